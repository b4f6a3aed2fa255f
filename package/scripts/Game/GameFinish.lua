-- The end of the course (module id 34, `gameFinish`): a play screen jumps
-- here, instead of opening its result window, when the last lesson of the
-- last level has been passed with both requirements met (3 stars). It
-- congratulates, shows the stars of every lesson of the course and leads
-- home (the main menu) or back to the screen the lesson was chosen on.
--
-- The result window is what stores a run's stars, and it does not open
-- here: so the course's end stores the last lesson's 3 stars itself, the
-- way the result window would (the first pass reported, the record saved
-- and synced), or the pass that finished the course would be lost.

local Common = require "Game.Common"
local Screens = require "Game.Screens"
local StrumLessons = require "Game.StrumLessons"
local Texts = require "Game.Texts"

local GameFinish = {}

local GAMEFINISH = 34
-- The play screens that hand over here: the chord chart, the strum trainer
-- and the chord practice (by their records' module ids).
local PLAYSCREENS = { [5] = true, [31] = true, [36] = true }

-- Stars earned over the whole course in force, and the most there are.
function GameFinish.Stars()
    local earned, most = 0, 0
    for l, level in ipairs(Config.Instance():gameCourseConfig() or {}) do
        for k = 1, #(level.courses or {}) do
            earned = earned + math.min(3, math.max(0, UserDataUk.GetUserData():GetLevelStar(l - 1, k - 1)))
            most = most + 3
        end
    end
    return earned, most
end

-- Stores the 3 stars of the lesson just passed (the progress record's
-- current selection) when they beat the stored ones.
function GameFinish.StorePass()
    local user = UserDataUk.GetUserData()
    local level, lesson = user.currentSelectLevel, user.currentSelectDiffuclut
    local before = user:GetLevelStar(level, lesson)
    if before >= 3 then return false end
    local pm = Managers and Managers.pluginmanager
    if before <= 1 and pm and pm.zimbrelServer then pm.zimbrelServer:AnalyzLevelPass(UserDataUk.currentCourceName) end
    user:SetLevelStar(level, lesson, 3)
    UserDataUk.SaveUserData()
    UserDataUk.UNLOCK_NEW_LEVEL = true
    print("course finished with lesson " .. level .. "/" .. lesson .. ": 3 stars stored")
    return true
end

Screens.handlers[GAMEFINISH] = {
    load = function(screen, data)
        -- Loading runs inside the hand-over, while the play screen's record
        -- is still the current one.
        local mm = Common.Modules()
        local from = mm and mm.CurrentActiveModule
        if not (data and data.isBack) and from and PLAYSCREENS[from:moduleID()] then GameFinish.StorePass() end
        local earned, most = GameFinish.Stars()
        Common.SetText(screen, "lbStars", Texts.Get("finish.stars", earned, most))
        Common.OnClick(screen, "btnHome", Common.OpenMain)
        Common.BindBack(screen, Common.Back)
        -- The fretboard rests with its idle markers.
        local link = Common.Ble()
        if link then link:ShowContentInfo(true) end
        print("course finished: " .. earned .. " of " .. most .. " stars")
    end,
}

return GameFinish
