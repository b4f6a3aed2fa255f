-- What the script screens share: the managers, the screen's named controls,
-- copies of a hidden template row made once and found again, the ways
-- between screens (open over, back, main menu), the two prompts a screen
-- asks with, and the deadline of a request to the web service.

local Common = {}

function Common.Modules()
    return Managers and Managers.modulemanager
end

-- The web client, or nil.
function Common.Server()
    local pm = Managers and Managers.pluginmanager
    return pm and pm.zimbrelServer
end

-- The instrument's link, or nil.
function Common.Ble()
    local pm = Managers and Managers.pluginmanager
    return pm and pm.zimbrelBle
end

-- The screen's controls by node name ----------------------------------------

function Common.SetText(screen, name, text)
    local l = screen and screen:GetUILabel(name)
    if l then l.text = text or "" end
end

function Common.SetSprite(screen, name, sprite)
    local s = screen and screen:GetUISprite(name)
    if s then s.spriteName = sprite end
end

function Common.OnClick(screen, name, fn)
    local b = screen and screen:GetUIButton(name)
    if b then b:SetOnClick(fn) end
    return b
end

-- The object of a named node of the screen's registry: a button, sprite
-- or label of that name.
function Common.Find(screen, name)
    if not screen then return nil end
    local c = screen:GetUIButton(name) or screen:GetUISprite(name) or screen:GetUILabel(name)
    return c and c.gameObject
end

function Common.Show(screen, name, on)
    local go = Common.Find(screen, name)
    if go then go:SetActive(on) end
end

-- The text field of that name (its object carries the UIInput).
function Common.Input(screen, name)
    local go = Common.Find(screen, name)
    return go and go:GetComponent("UIInput")
end

-- Copies of a template and their children ------------------------------------

-- The copy `name` of the template object beside it: found when an earlier
-- opening made it, else made (active as `active` says; inactive by default).
function Common.Copy(template, name, active)
    local holder = template.parent
    local found = holder.transform:Find(name)
    local go = found and found.gameObject
    if not go then
        go = Tool.InitPrefab(template, holder, active == true)
        go.name = name
    end
    return go
end

-- The component `kind` of the child `name` of `go`, or nil.
function Common.Child(go, name, kind)
    local t = go and go.transform:Find(name)
    return t and t.gameObject:GetComponent(kind)
end

function Common.SetLabel(go, name, text)
    local l = Common.Child(go, name, "UILabel")
    if l then l.text = text or "" end
end

-- The click of `go` itself (child nil) or of its child `child`.
function Common.OnRowClick(go, child, fn)
    local b
    if child then b = Common.Child(go, child, "UIButton") else b = go and go:GetComponent("UIButton") end
    if b then b:SetOnClick(fn) end
end

-- A copy of the template row `template` (an object) named `name`, shown,
-- `step` units below `top` for each place before `place` (from 0).
local function placeRow(template, name, place, top, step)
    local go = Common.Copy(template, name, true)
    go:SetActive(true)
    go.transform.localPosition = Vector3.new(template.transform.localPosition.x, top - step * place, 0)
    return go
end

-- Row i (from 1) of a list: a copy of the hidden template row `template`,
-- named template .. i, placed `step` units below the one before.
function Common.Row(screen, template, i, top, step)
    local go0 = Common.Find(screen, template)
    if not go0 then return nil end
    return placeRow(go0, template .. i, i - 1, top, step)
end

-- Hides the template row and every row made from it.
function Common.HideRows(screen, template, max)
    local t = Common.Find(screen, template)
    if not t then return end
    t:SetActive(false)
    local holder = t.parent
    for i = 1, max or 32 do
        local found = holder.transform:Find(template .. i)
        if found then found.gameObject:SetActive(false) end
    end
end

-- The rows of a whole list at once: row `i` (1-based) is a copy of the
-- hidden template button `template`, called template .. (i - 1), `step`
-- units below the one before. Rows of an earlier opening beyond `count`
-- are hidden.
function Common.Rows(screen, template, count, top, step)
    local proto = screen:GetUIButton(template)
    if not proto then
        Debug.LogError("[error] lua: the template has no row " .. template)
        return {}
    end
    local go0 = proto.gameObject
    go0:SetActive(false)
    local rows = {}
    for i = 1, count do rows[i] = placeRow(go0, template .. (i - 1), i - 1, top, step) end
    local i = count
    while true do
        local found = go0.parent.transform:Find(template .. i)
        if not found then break end
        found.gameObject:SetActive(false)
        i = i + 1
    end
    return rows
end

-- Ways between screens ---------------------------------------------------------

-- Opens module `id` over the current screen (kept in the history for Back),
-- with the given entries in its record.
function Common.Open(id, entries)
    local mm = Common.Modules()
    local record = UIDataFactory.GetUIData(id)
    if not mm or not record then
        Debug.LogError("[error] lua: cannot open module " .. tostring(id))
        return false
    end
    for k, v in pairs(entries or {}) do record:AddData(k, v) end
    mm:OpenModule(record, EModuleTransitionType.eFadeInOut)
    return true
end

function Common.OpenMain()
    local mm = Common.Modules()
    if mm then mm:JumpModule(UIDataFactory.GetUIData(EModuleLayerUk.mainUI), EModuleTransitionType.eFadeInOut) end
end

-- Back through the history; true when there was somewhere to go.
function Common.GoBack()
    local mm = Common.Modules()
    return mm ~= nil and mm:GoBack()
end

-- Back through the history; the main menu when there is none (a screen
-- reached by a jump).
function Common.Back()
    if Common.Modules() and not Common.GoBack() then Common.OpenMain() end
end

-- Binds the screen's "btnBack" to `fn`, going back through the history by
-- default.
function Common.BindBack(screen, fn)
    return Common.OnClick(screen, "btnBack", fn or Common.GoBack)
end

-- Prompts ----------------------------------------------------------------------

-- Asks before `fn` runs (OK and Cancel); without the prompts it runs at once.
function Common.Confirm(title, text, fn)
    local prompts = Managers and Managers.promptmanager
    if not prompts then return fn() end
    prompts:ShowPrompt(EAlterType.twoButton, title, text, fn, nil)
end

-- Tells the learner something (one OK button).
function Common.Tell(title, text)
    local prompts = Managers and Managers.promptmanager
    if prompts then prompts:ShowPrompt(EAlterType.oneButton, title, text, nil, nil) end
end

-- Time and replies -------------------------------------------------------------

-- Runs `fn` after `seconds` of game time unless cancelled; returns a cancel.
function Common.After(seconds, fn)
    local live = true
    ZTimer.Instance():RunOnMainThread(function() if live then fn() end end, seconds)
    return function() live = false end
end

-- Seconds a web-service screen waits for a reply before it says the service
-- could not be reached (the web client calls nothing back on a failed
-- transfer).
Common.replyDeadline = 15

-- True when a request to the web service can go out at all.
function Common.ServiceReachable()
    return Common.Server() ~= nil and JQZimbrelServer.serverUrl ~= "" and JQZimbrelServer.NetAvalible()
end

-- One screen's replies from the web service: a reply counts only while its
-- generation is the screen's (a new request or leaving the screen starts a
-- new one), and a request still waiting at the deadline ends in
-- `unreachable()`.
local Replies = {}
Replies.__index = Replies

function Common.Replies(unreachable)
    return setmetatable({ generation = 0, cancel = nil, unreachable = unreachable }, Replies)
end

-- Stops the deadline in force.
function Replies:Stop()
    if self.cancel then self.cancel() end
    self.cancel = nil
end

-- A new generation: earlier replies and deadlines no longer count.
function Replies:Renew()
    self.generation = self.generation + 1
    self:Stop()
    return self.generation
end

function Replies:Live(mine)
    return mine == self.generation
end

-- Arms the deadline of a request of this generation: when it passes and
-- `waiting()` still holds, the screen says the service could not be reached.
function Replies:Wait(waiting)
    local mine = self.generation
    self:Stop()
    self.cancel = Common.After(Common.replyDeadline, function()
        if mine == self.generation and waiting() then self.unreachable() end
    end)
end

return Common
