-- From chords to strumming (module id 33, `chordToStrike`), opened from the
-- strum home: every lesson of the course in force with its chords, so a
-- learner picks the chords they want to play. A row opens the strum trainer
-- (module 31, record `fromChord` set) for the lesson: its pattern, then its
-- song with those chords; the row's "btnPractice" opens the chord practice
-- (module 36) for the same lesson first, to learn the chord changes.

local Common = require "Game.Common"
local Screens = require "Game.Screens"
local StrumLessons = require "Game.StrumLessons"

local ChordToStrike = {}

local CHORDTOSTRIKE = 33

-- Every lesson of the course in force that names chords, in course order:
-- { level = index, lesson = index, data = courcedata } (0-based indices).
function ChordToStrike.Lessons()
    local out = {}
    local levels = Config.Instance():gameCourseConfig() or {}
    for l, level in ipairs(levels) do
        for k, lesson in ipairs(level.courses or {}) do
            if lesson.chords and #lesson.chords > 0 then
                out[#out + 1] = { level = l - 1, lesson = k - 1, data = lesson }
            end
        end
    end
    return out
end

Screens.handlers[CHORDTOSTRIKE] = {
    load = function(screen, data)
        Common.BindBack(screen, Common.Back)
        local lessons = ChordToStrike.Lessons()
        local rows = Common.Rows(screen, "btnChordLesson", #lessons, 318, 95)
        for i, go in ipairs(rows) do
            local entry = lessons[i]
            local lesson = entry.data
            Common.SetLabel(go, "lbChords", StrumLessons.ChordsText(lesson))
            Common.SetLabel(go, "lbLesson", lesson.title or lesson.name or "")
            Common.SetLabel(go, "lbPattern", StrumLessons.PatternText(lesson.beats))
            Common.OnRowClick(go, nil, function()
                StrumLessons.OpenStrum(entry.level, entry.lesson, lesson, true)
            end)
            -- Each row's practice button gets a name of its own, so a tap
            -- can name it.
            local practice = go.transform:Find("btnPractice") or go.transform:Find("btnPractice" .. (i - 1))
            if practice then
                practice.gameObject.name = "btnPractice" .. (i - 1)
                local b = practice.gameObject:GetComponent("UIButton")
                if b then
                    b:SetOnClick(function() StrumLessons.OpenPractice(entry.level, entry.lesson, lesson) end)
                end
            end
        end
        print("chord-to-strum list opened: " .. #lessons .. " lessons")
    end,
}

return ChordToStrike
