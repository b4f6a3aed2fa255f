-- The point lights (module id 26, `pointLight`): a fretboard of four strings
-- and fifteen frets on which the learner taps the positions to light. Each
-- change lights the chosen positions on the instrument at once.
--
-- Opened from the settings screen's custom-light button (entry
-- "customListh" true), the screen edits the instrument's idle markers: it
-- starts from the markers in force (the preference "CONTENTINFO", else the
-- twelve defaults), Save keeps the choice in "CONTENTINFO" (items joined by
-- "@") and Reset goes back to the defaults. Opened without the entry, it
-- only tries lights out: nothing is kept. Leaving lights the idle markers
-- again.

local Common = require "Game.Common"
local Screens = require "Game.Screens"
local StrumLessons = require "Game.StrumLessons"
local Texts = require "Game.Texts"

local PointLight = {}

local POINTLIGHT = 26

PointLight.strings = 4
PointLight.frets = 15
-- The instrument's own idle markers when "CONTENTINFO" holds none.
PointLight.defaults = { "2:3", "3:3", "2:5", "3:5", "2:7", "3:7", "2:10", "3:10", "1:12", "4:12", "2:15", "3:15" }

PointLight.chosen = {}   -- item ("string:fret") -> true
PointLight.custom = false

local shown = nil

-- The items of a stored marker text: split on "@", empty pieces dropped,
-- only well-formed items on the board kept.
function PointLight.Parse(text)
    local out = {}
    for piece in string.gmatch(text or "", "[^@]+") do
        local s, f = string.match(piece, "^%s*(%d+):(%d+)%s*$")
        s, f = tonumber(s), tonumber(f)
        if s and f and s >= 1 and s <= PointLight.strings and f >= 1 and f <= PointLight.frets then
            out[#out + 1] = s .. ":" .. f
        end
    end
    return out
end

-- The chosen items, string by string and fret by fret.
function PointLight.Items()
    local out = {}
    for s = 1, PointLight.strings do
        for f = 1, PointLight.frets do
            if PointLight.chosen[s .. ":" .. f] then out[#out + 1] = s .. ":" .. f end
        end
    end
    return out
end

local function stored()
    local items = PointLight.Parse(PlayerPrefs.GetString("CONTENTINFO", ""))
    if #items == 0 then return PointLight.defaults end
    return items
end

local function status(key)
    Common.SetText(shown, "lbStatus", Texts.Get(key, #PointLight.Items()))
end

local function point(s, f)
    if not shown then return nil end
    local t = shown:GetUINode("Board")
    local found = t and t.gameObject.transform:Find("point" .. s .. "_" .. f)
    return found and found.gameObject
end

local function paint()
    for s = 1, PointLight.strings do
        for f = 1, PointLight.frets do
            local go = point(s, f)
            local sprite = go and go:GetComponent("UISprite")
            if sprite then sprite.spriteName = PointLight.chosen[s .. ":" .. f] and "light_on" or "light_off" end
        end
    end
end

-- Lights the chosen positions on the instrument (the link raises the
-- string numbers for the ukulele and sends nothing while unconnected).
function PointLight.Send()
    local link = Common.Ble()
    if link then link:SendLeftData(PointLight.Items(), true) end
end

function PointLight.Set(items)
    PointLight.chosen = {}
    for _, item in ipairs(items) do PointLight.chosen[item] = true end
    paint()
    PointLight.Send()
end

function PointLight.Toggle(s, f)
    local item = s .. ":" .. f
    PointLight.chosen[item] = not PointLight.chosen[item] or nil
    paint()
    PointLight.Send()
    status("pointlight.count")
end

function PointLight.Save()
    local items = PointLight.Items()
    if #items == 0 then
        -- An empty choice would leave the instrument dark when idle.
        PlayerPrefs.DeleteKey("CONTENTINFO")
    else
        PlayerPrefs.SetString("CONTENTINFO", table.concat(items, "@"))
    end
    PlayerPrefs.Save()
    print("point lights saved: " .. table.concat(items, "@"))
    status("pointlight.saved")
end

function PointLight.Reset()
    PlayerPrefs.DeleteKey("CONTENTINFO")
    PlayerPrefs.Save()
    PointLight.Set(PointLight.defaults)
    status("pointlight.count")
end

-- The board's points: copies of the hidden template "btnPoint" under
-- "Board", named "point" .. string .. "_" .. fret; string 1 at the bottom.
local function build(screen)
    local proto = screen:GetUIButton("btnPoint")
    local board = screen:GetUINode("Board")
    if not proto or not board then
        Debug.LogError("[error] lua: the point-light template has no board")
        return
    end
    proto.gameObject:SetActive(false)
    for s = 1, PointLight.strings do
        for f = 1, PointLight.frets do
            local go = Common.Copy(proto.gameObject, "point" .. s .. "_" .. f, true)
            go:SetActive(true)
            go.transform.localPosition = Vector3.new(-700 + 100 * (f - 1), -150 + 100 * (s - 1), 0)
            local b = go:GetComponent("UIButton")
            if b then b:SetOnClick(function() PointLight.Toggle(s, f) end) end
        end
    end
end

Screens.handlers[POINTLIGHT] = {
    load = function(screen, data)
        shown = screen
        PointLight.custom = data ~= nil and data:GetData("customListh") == true
        build(screen)
        local function bind(name, fn, visible)
            local b = screen:GetUIButton(name)
            if not b then return end
            b.gameObject:SetActive(visible)
            b:SetOnClick(fn)
        end
        bind("btnBack", Common.Back, true)
        bind("btnSave", PointLight.Save, PointLight.custom)
        bind("btnReset", PointLight.Reset, PointLight.custom)
        bind("btnClear", function() PointLight.Set({}) status("pointlight.count") end, true)
        local title = screen:GetUILabel("lbHint")
        if title then
            title.text = Texts.Get(PointLight.custom and "pointlight.hintCustom" or "pointlight.hintTry")
        end
        PointLight.Set(PointLight.custom and stored() or {})
        status("pointlight.count")
        print("point lights opened" .. (PointLight.custom and " (idle markers)" or ""))
    end,
    unload = function(screen, destroy)
        shown = nil
        local link = Common.Ble()
        if link then link:ShowContentInfo(true) end
    end,
}

return PointLight
