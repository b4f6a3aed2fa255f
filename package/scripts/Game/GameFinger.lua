-- The finger course (module id 41, `gamefinger`), opened from the strum
-- home: the levels of the finger course in force (`gameCourseConfigFinger`,
-- the lists "Config/Cource/fingercourses.json" and "fingercourses_en.json")
-- with their lessons, each opening the chord practice (module 36), where the
-- fingers learn one chord after another and then the changes in time.
--
-- The progress record keeps one star table, that of the course in force:
-- a finger lesson is the course's lesson of the same name, and its stars
-- are stored there. A finger lesson the course does not hold is shown
-- without stars and not opened (its stars would land on another lesson).

local Common = require "Game.Common"
local Screens = require "Game.Screens"
local StrumLessons = require "Game.StrumLessons"

local GameFinger = {}

local GAMEFINGER = 41

-- The course's level and lesson indices (0-based) of the lesson named `name`.
function GameFinger.CoursePlace(name)
    local levels = Config.Instance():gameCourseConfig() or {}
    for l, level in ipairs(levels) do
        for k, lesson in ipairs(level.courses or {}) do
            if lesson.name == name then return l - 1, k - 1 end
        end
    end
    return nil
end

-- The finger lessons in order: { title, data = courcedata, level, lesson }.
function GameFinger.Lessons()
    local out = {}
    for _, level in ipairs(Config.Instance():gameCourseConfigFinger() or {}) do
        for _, lesson in ipairs(level.courses or {}) do
            local l, k = GameFinger.CoursePlace(lesson.name)
            out[#out + 1] = { levelName = level.name or "", data = lesson, level = l, lesson = k }
        end
    end
    return out
end

function GameFinger.Open(entry)
    if not entry.level then
        Debug.LogError("[error] lua: finger lesson " .. (entry.data.name or "?") ..
            " is not a lesson of the course; it has no place for its stars")
        return nil
    end
    return StrumLessons.OpenPractice(entry.level, entry.lesson, entry.data)
end

Screens.handlers[GAMEFINGER] = {
    load = function(screen, data)
        Common.BindBack(screen, Common.Back)
        local lessons = GameFinger.Lessons()
        local rows = Common.Rows(screen, "btnFingerLesson", #lessons, 260, 120)
        for i, go in ipairs(rows) do
            local entry = lessons[i]
            local lesson = entry.data
            Common.SetLabel(go, "lbLesson", lesson.title or lesson.name or "")
            Common.SetLabel(go, "lbChords", StrumLessons.ChordsText(lesson))
            Common.SetLabel(go, "lbStars",
                entry.level and StrumLessons.StarsText(entry.level, entry.lesson) or "")
            Common.OnRowClick(go, nil, function() GameFinger.Open(entry) end)
        end
        local empty = screen:GetUILabel("lbEmpty")
        if empty then empty.gameObject:SetActive(#lessons == 0) end
        print("finger course opened: " .. #lessons .. " lessons")
    end,
}

return GameFinger
