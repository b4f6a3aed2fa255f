-- One strum level (module id 32, `strikeLevel`), opened from the strum home
-- with the entries "levelData" (the level's `ukCourseData`) and
-- "levelIndex" (its place in the course list): one row per lesson with its
-- title, tempo, strum pattern as arrows and the stars it earned; a row
-- opens the strum trainer (module 31) for that lesson. A lesson practised
-- before (the trainer's preference "STRIKE" + name) shows a mark.

local Common = require "Game.Common"
local Screens = require "Game.Screens"
local StrumLessons = require "Game.StrumLessons"

local StrikeLevel = {}

local STRIKELEVEL = 32

Screens.handlers[STRIKELEVEL] = {
    load = function(screen, data)
        local level = data and data:GetData("levelData")
        local index = data and data:GetData("levelIndex")
        local title = screen:GetUILabel("lbLevelName")
        if title then title.text = (level and level.name) or "" end
        Common.BindBack(screen, Common.Back)
        if not level or type(index) ~= "number" then
            Debug.LogError("[error] lua: the strum level screen was opened without its level")
            Common.Rows(screen, "btnStrikeLesson", 0, 0, 0)
            return
        end
        local lessons = level.courses or {}
        local rows = Common.Rows(screen, "btnStrikeLesson", #lessons, 200, 140)
        for i, go in ipairs(rows) do
            local lesson = lessons[i]
            Common.SetLabel(go, "lbLesson", lesson.title or lesson.name or "")
            Common.SetLabel(go, "lbPattern", StrumLessons.PatternText(lesson.beats))
            Common.SetLabel(go, "lbBpm", (lesson.bpm or 0) .. " BPM")
            Common.SetLabel(go, "lbStars", StrumLessons.StarsText(index, i - 1))
            local mark = go.transform:Find("practised")
            if mark then
                mark.gameObject:SetActive(PlayerPrefs.GetInt("STRIKE" .. (lesson.name or ""), 0) == 1)
            end
            Common.OnRowClick(go, nil, function() StrumLessons.OpenStrum(index, i - 1, lesson, false) end)
        end
        print("strum level opened: " .. (level.name or "") .. ", " .. #lessons .. " lessons")
    end,
}

return StrikeLevel
