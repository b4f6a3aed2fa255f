-- The strum trainer's home (module id 23, `strike`), opened from the main
-- menu's strum button: one row per level of the course in force, each
-- opening that level's strum lessons (module 32); the chord-to-strum list
-- (module 33) and the finger course (module 41); Back to the menu.

local Common = require "Game.Common"
local Screens = require "Game.Screens"
local StrumLessons = require "Game.StrumLessons"
local Texts = require "Game.Texts"

local Strike = {}

local STRIKE, STRIKELEVEL, CHORDTOSTRIKE, GAMEFINGER = 23, 32, 33, 41

local function open(id, fill)
    local mm = Common.Modules()
    if not mm then return end
    local record = UIDataFactory.GetUIData(id)
    if not record then
        Debug.LogError("[error] lua: no screen for module " .. id)
        return
    end
    if fill then fill(record) end
    mm:OpenModule(record, EModuleTransitionType.eFadeInOut)
end

-- Opens the strum lessons of level `index` (0-based) of the course in force.
function Strike.OpenLevel(index)
    local levels = Config.Instance():gameCourseConfig()
    local level = levels and levels[index + 1]
    if not level then
        Debug.LogError("[error] lua: there is no strum level " .. index)
        return
    end
    open(STRIKELEVEL, function(record)
        record:AddData("levelData", level)
        record:AddData("levelIndex", index)
    end)
end

Screens.handlers[STRIKE] = {
    load = function(screen, data)
        local levels = Config.Instance():gameCourseConfig() or {}
        local rows = Common.Rows(screen, "btnStrikeLevel", #levels, 200, 130)
        for i, go in ipairs(rows) do
            local level = levels[i]
            local count = level.courses and #level.courses or 0
            Common.SetLabel(go, "lbLevel", level.name or "")
            Common.SetLabel(go, "lbLessons",
                Texts.Get("strike.lessons", count))
            Common.OnRowClick(go, nil, function() Strike.OpenLevel(i - 1) end)
        end
        local function bind(name, fn) Common.OnClick(screen, name, fn) end
        bind("btnChordToStrike", function() open(CHORDTOSTRIKE) end)
        bind("btnFinger", function() open(GAMEFINGER) end)
        bind("btnBack", Common.Back)
        print("strum home opened: " .. #levels .. " levels")
    end,
}

return Strike
