-- The level-type selection (module id 10, `gameTypeSelect`): the lessons of
-- one level ("btnLesson0" ...), each with its title and its stars; a lesson
-- not yet open (the one before it not passed) is greyed and cannot be
-- tapped. A lesson plays in the chord-chart screen through the loading
-- screen. The level select passes the level's course data ("levelData");
-- the result and pause windows pass it too, with "UnlockNewLevel" when the
-- level was just unlocked. Back returns to the level select.

local Screens = require "Game.Screens"
local Common = require "Game.Common"
local LevelSelect = require "Game.LevelSelect"
local StrumLessons = require "Game.StrumLessons"

local GAMETYPESELECT, MAINUI = 10, 4

local GameTypeSelect = {}

GameTypeSelect.rowHeight = 120

-- Index (0-based) of `level` in the course, or -1.
function GameTypeSelect.LevelIndex(level)
    local levels = Config.Instance():gameCourseConfig()
    if not levels or not level then return -1 end
    for i, l in ipairs(levels) do
        if l.name == level.name then return i - 1 end
    end
    return -1
end

-- The chord-chart screen's record of one lesson and the loading request
-- that opens it. The loading screen converts the backing track named under
-- key 1 of BGMConvert to the WAV resource "1", which the play screens load.
function GameTypeSelect.OpenLesson(levelIndex, lessonIndex, lesson)
    local mm = Common.Modules()
    if not mm or not lesson then return end
    StrumLessons.SetCurrentCourse(lesson)
    local user = UserDataUk.GetUserData()
    user.currentSelectLevel = levelIndex
    user.currentSelectDiffuclut = lessonIndex

    local game = ModuleDataUkGameFall.new()
    game.fromLib = false
    game.keyChord = lesson.keychord or ""
    game.keyChordPercent = lesson.keychordpercent or 0
    game.reqPassPercent = lesson.req or 0
    local request = ModuleDataUkLoading.new()
    request.loadList = {
        ResHandle.new(UserDataUk.currentCourceGtpName, EResType.Cource),
        ResHandle.new(UserDataUk.currentCourceMusicName, EResType.BGM),
    }
    request.moduleToLoad = game
    request:AddBGMConvert(1, ResHandle.new(UserDataUk.currentCourceMusicName, EResType.BGM))
    mm:JumpModule(request, EModuleTransitionType.eFadeInOut)
end

-- Back returns to the level select the level was chosen on, else (a level
-- reached another way) to the main menu.
local function back()
    local mm = Common.Modules()
    if not mm then return end
    if LevelSelect.inHistory and Common.GoBack() then return end
    mm:JumpModule(UIDataFactory.GetUIData(MAINUI), EModuleTransitionType.eFadeInOut)
end

Screens.handlers[GAMETYPESELECT] = {
    load = function(screen, data)
        local level = data and data:GetData("levelData")
        local l = screen:GetUILabel("lbLevelName")
        if l then l.text = (level and level.name) or "" end
        local unlocked = data and data:GetData("UnlockNewLevel") == true
        local node = screen:GetUINode("unlockNew")
        if node then node.gameObject:SetActive(unlocked) end
        local b = screen:GetUIButton("btnBack")
        if b then b:SetOnClick(back) end

        local template = screen:GetUIButton("btnLesson")
        local levelIndex = GameTypeSelect.LevelIndex(level)
        if not template then return end
        local go0 = template.gameObject
        local holder = go0.parent
        -- Copies left from another level are hidden first.
        for i = 0, 31 do
            local found = holder.transform:Find("btnLesson" .. i)
            if found then found.gameObject:SetActive(false) end
        end
        -- A level the course list does not hold has no lessons to play.
        if not level or not level.courses or levelIndex < 0 then
            print("level-type selection: no lessons for " .. ((level and level.name) or "no level"))
            return
        end
        local user = UserDataUk.GetUserData()
        local base = go0.transform.localPosition
        for i, lesson in ipairs(level.courses) do
            local go = Common.Copy(go0, "btnLesson" .. (i - 1))
            go:SetActive(true)
            go.transform.localPosition = Vector3.new(base.x, base.y + 40 - GameTypeSelect.rowHeight * (i - 1), 0)
            Common.SetLabel(go, "lbLesson", lesson.title or lesson.name or "")
            local stars = user:GetLevelStar(levelIndex, i - 1)
            local open = user:IsLevelOpen(levelIndex, i - 1)
            local star = Common.Child(go, "lessonStar", "UISprite")
            if star then star.spriteName = stars > 1 and "lesson_starOn" or "lesson_starOff" end
            local lock = go.transform:Find("lessonLock")
            if lock then lock.gameObject:SetActive(not open) end
            local button = go:GetComponent("UIButton")
            if button then
                button.isEnabled = open
                button:SetOnClick(function() GameTypeSelect.OpenLesson(levelIndex, i - 1, lesson) end)
            end
        end
    end,
}

return GameTypeSelect
