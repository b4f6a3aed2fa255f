-- The level select (module id 9, `levelSelect`): the course's levels, one
-- button each ("btnLevel1" ...) with the level's name and how many of its
-- lessons are passed; a level opens its level-type selection (10) with the
-- level's course data as "levelData", over this screen so that Back returns
-- here. The main menu's Course button opens this screen.

local Screens = require "Game.Screens"
local Common = require "Game.Common"

local LEVELSELECT, GAMETYPESELECT = 9, 10

local LevelSelect = {}

LevelSelect.rowHeight = 150

-- True while this screen lies in the module history under a level it
-- opened (its Back pops it): the level-type selection's Back returns here
-- then, else to the main menu.
LevelSelect.inHistory = false

-- Lessons of level `index` (0-based) passed, and the lessons it has.
function LevelSelect.Passed(index, level)
    local user = UserDataUk.GetUserData()
    local passed, total = 0, 0
    for d = 1, #(level.courses or {}) do
        total = total + 1
        if user:IsLevelPass(index, d - 1) then passed = passed + 1 end
    end
    return passed, total
end

function LevelSelect.Open(level)
    local mm = Common.Modules()
    if not mm or not level then return end
    local record = UIDataFactory.GetUIData(GAMETYPESELECT)
    record:AddData("levelData", level)
    if mm:OpenModule(record, EModuleTransitionType.eFadeInOut) then LevelSelect.inHistory = true end
end

Screens.handlers[LEVELSELECT] = {
    load = function(screen, data)
        local back = screen:GetUIButton("btnBack")
        if back then
            back:SetOnClick(function()
                LevelSelect.inHistory = false
                Common.GoBack()
            end)
        end
        local template = screen:GetUIButton("btnLevel")
        if not template then return end
        local go0 = template.gameObject
        go0:SetActive(false)
        local base = go0.transform.localPosition
        local levels = Config.Instance():gameCourseConfig() or {}
        if #levels == 0 then Debug.LogError("[error] lua: the level select has no course level to show") end
        for i, level in ipairs(levels) do
            local go = Common.Copy(go0, "btnLevel" .. i)
            go:SetActive(true)
            go.transform.localPosition = Vector3.new(base.x, base.y - LevelSelect.rowHeight * (i - 1), 0)
            local passed, total = LevelSelect.Passed(i - 1, level)
            Common.SetLabel(go, "lbLevel", level.name or "")
            Common.SetLabel(go, "lbLevelInfo", passed .. " / " .. total)
            local b = go:GetComponent("UIButton")
            if b then b:SetOnClick(function() LevelSelect.Open(level) end) end
        end
    end,
}

return LevelSelect
