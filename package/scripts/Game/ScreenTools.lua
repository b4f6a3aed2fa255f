-- Small steps the song and course screens share: copies of a template node
-- made once and found again, texts of a copy's labels, and the Back button
-- that goes back through the module history.

local ScreenTools = {}

-- The copy `name` of the template object beside it: found when an earlier
-- opening made it, else made (inactive until shown).
function ScreenTools.Copy(template, name)
    local holder = template.parent
    local found = holder.transform:Find(name)
    local go = found and found.gameObject
    if not go then
        go = Tool.InitPrefab(template, holder, false)
        go.name = name
    end
    return go
end

-- The component `kind` of the child `name` of `go`, or nil.
function ScreenTools.Child(go, name, kind)
    local t = go.transform:Find(name)
    return t and t.gameObject:GetComponent(kind)
end

function ScreenTools.SetLabel(go, name, text)
    local l = ScreenTools.Child(go, name, "UILabel")
    if l then l.text = text end
end

function ScreenTools.GoBack()
    local mm = Managers and Managers.modulemanager
    return mm ~= nil and mm:GoBack()
end

-- Binds the screen's "btnBack" to going back.
function ScreenTools.BindBack(screen)
    local b = screen:GetUIButton("btnBack")
    if b then b:SetOnClick(ScreenTools.GoBack) end
end

return ScreenTools
