-- Small helpers shared by the account and "More" screens (user centre,
-- my recordings, ranking, cache, util, videos, FAQ/feedback): texts by
-- localisation key, buttons, list rows made from a hidden template row,
-- and the way back.

local Kit = {}

-- The localised text of a key, with {1}, {2}, ... replaced by the arguments.
function Kit.Text(key, ...)
    local text = UINodeManager.Get(key) or key
    local args = { ... }
    return (text:gsub("{(%d+)}", function(n)
        local v = args[tonumber(n)]
        return v ~= nil and tostring(v) or ""
    end))
end

-- Breaks a text into lines of at most `width` characters (labels do not
-- wrap by themselves): at spaces, or anywhere in a text without spaces.
function Kit.Wrap(text, width)
    local lines, line = {}, ""
    local function push() if line ~= "" then lines[#lines + 1] = line end line = "" end
    if text:find(" ") then
        for word in text:gmatch("%S+") do
            local joined = line == "" and word or (line .. " " .. word)
            if line ~= "" and utf8.len(joined) > width then
                push()
                line = word
            else
                line = joined
            end
        end
    else
        for _, c in utf8.codes(text) do
            if utf8.len(line) >= width then push() end
            line = line .. utf8.char(c)
        end
    end
    push()
    return table.concat(lines, "\n")
end

function Kit.SetText(screen, name, text)
    local l = screen and screen:GetUILabel(name)
    if l then l.text = text or "" end
end

function Kit.OnClick(screen, name, fn)
    local b = screen and screen:GetUIButton(name)
    if b then b:SetOnClick(fn) end
    return b
end

-- The object of a named node of the screen's registry: a button, sprite
-- or label of that name.
function Kit.Find(screen, name)
    if not screen then return nil end
    local c = screen:GetUIButton(name) or screen:GetUISprite(name) or screen:GetUILabel(name)
    return c and c.gameObject
end

function Kit.Show(screen, name, on)
    local go = Kit.Find(screen, name)
    if go then go:SetActive(on) end
end

function Kit.Modules()
    return Managers and Managers.modulemanager
end

function Kit.Server()
    local pm = Managers and Managers.pluginmanager
    return pm and pm.zimbrelServer
end

-- The text field of that name (its object carries the UIInput).
function Kit.Input(screen, name)
    local go = Kit.Find(screen, name)
    return go and go:GetComponent("UIInput")
end

-- Opens module `id` over the current screen (kept in the history for Back),
-- with the given entries in its record.
function Kit.Open(id, entries)
    local mm = Kit.Modules()
    local record = UIDataFactory.GetUIData(id)
    if not mm or not record then
        Debug.LogError("[error] lua: cannot open module " .. tostring(id))
        return false
    end
    for k, v in pairs(entries or {}) do record:AddData(k, v) end
    mm:OpenModule(record, EModuleTransitionType.eFadeInOut)
    return true
end

-- Back through the history; the main menu when there is none.
function Kit.Back()
    local mm = Kit.Modules()
    if not mm then return end
    if not mm:GoBack() then
        mm:JumpModule(UIDataFactory.GetUIData(EModuleLayerUk.mainUI), EModuleTransitionType.eFadeInOut)
    end
end

-- Row i (from 1) of a list: a copy of the hidden template row `template`,
-- named template .. i, placed `step` units below the one before.
function Kit.Row(screen, template, i, top, step)
    local go0 = Kit.Find(screen, template)
    if not go0 then return nil end
    local holder = go0.parent
    local name = template .. i
    local found = holder.transform:Find(name)
    local go = found and found.gameObject
    if not go then
        go = Tool.InitPrefab(go0, holder, true)
        go.name = name
    end
    go:SetActive(true)
    go.transform.localPosition = Vector3.new(go0.transform.localPosition.x, top - step * (i - 1), 0)
    return go
end

-- Hides the template row and every row made from it.
function Kit.HideRows(screen, template, max)
    local t = Kit.Find(screen, template)
    if not t then return end
    t:SetActive(false)
    local holder = t.parent
    for i = 1, max or 32 do
        local found = holder.transform:Find(template .. i)
        if found then found.gameObject:SetActive(false) end
    end
end

-- The label or button of a child of a row.
function Kit.RowLabel(row, child, text)
    local c = row and row.transform:Find(child)
    local l = c and c.gameObject:GetComponent("UILabel")
    if l then l.text = text or "" end
end

function Kit.RowClick(row, child, fn)
    local go = row
    if child then
        local c = row and row.transform:Find(child)
        go = c and c.gameObject
    end
    local b = go and go:GetComponent("UIButton")
    if b then b:SetOnClick(fn) end
end

-- Runs `fn` after `seconds` of game time unless cancelled; returns a cancel.
function Kit.After(seconds, fn)
    local live = true
    ZTimer.Instance():RunOnMainThread(function() if live then fn() end end, seconds)
    return function() live = false end
end

-- Seconds a web-service screen waits for a reply before it says the service
-- could not be reached (the web client calls nothing back on a failed
-- transfer).
Kit.replyDeadline = 15

-- True when a request to the web service can go out at all.
function Kit.ServiceReachable()
    return Kit.Server() ~= nil and JQZimbrelServer.serverUrl ~= "" and JQZimbrelServer.NetAvalible()
end

return Kit
