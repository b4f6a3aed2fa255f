-- The strum screens' own readings: the stored markers the point lights
-- accept, the arrows of a strum pattern, the names a lesson leaves on the
-- progress record, and where the finger course keeps a lesson's stars.
local PointLight = require "Game.PointLight"
local StrumLessons = require "Game.StrumLessons"
local GameFinger = require "Game.GameFinger"
local ChordToStrike = require "Game.ChordToStrike"

describe("PointLight.Parse", function()
    -- Empty pieces, spaces, other words and positions off the board
    -- (string 5, fret 0 or 16) are left out.
    local cases = {
        { "1:1@@ 2:3 @x@5:1@4:0@4:16@4:15@", { "1:1", "2:3", "4:15" } },
        { "@@", {} },
        { "", {} },
        { "3:12", { "3:12" } },
    }
    for _, c in ipairs(cases) do
        it("reads " .. string.format("%q", c[1]), function()
            assert.same(c[2], PointLight.Parse(c[1]), table.concat(PointLight.Parse(c[1]), ","))
        end)
    end
end)

describe("StrumLessons.PatternText", function()
    it("shows a rest as a dot and skips empty pieces", function()
        assert.equal("↓ · ↓ ↑ · ↑", StrumLessons.PatternText("-1,0,-1,1,,0,1"))
    end)
    it("shows any other stroke as up", function()
        assert.equal("↑ ↓", StrumLessons.PatternText("2, -1"))
    end)
    it("shows nothing for a lesson without a pattern", function()
        assert.equal("", StrumLessons.PatternText(nil))
    end)
end)

describe("StrumLessons.SetCurrentCourse", function()
    it("leaves nothing of the lesson before", function()
        StrumLessons.SetCurrentCourse({ name = "c_am", gtp = "lesson_c_am", sdata = "synth_backing",
                                        bgm = "lesson_c_am", lyric = "l", voice = "v", bgmAll = "a" })
        StrumLessons.SetCurrentCourse({ name = "song", id = "42", gtp = "g", bgm = "b" })
        assert.equal("song", UserDataUk.currentCourceName)
        assert.equal("42", UserDataUk.currentCourceId)
        assert.equal("g", UserDataUk.currentCourceGtpName)
        assert.equal("b", UserDataUk.currentCourceMusicName)
        assert.equal("", UserDataUk.currentCourceSDataName)
        assert.equal("", UserDataUk.currentCourceLyricName)
        assert.equal("", UserDataUk.currentCourceMusicName_Voice)
        assert.equal("", UserDataUk.currentCourceMusicName_ALL)
    end)
    it("takes the name as the id, and a blank id without a name", function()
        StrumLessons.SetCurrentCourse({ name = "island" })
        assert.equal("island", UserDataUk.currentCourceId)
        StrumLessons.SetCurrentCourse(nil)
        assert.equal("", UserDataUk.currentCourceName)
        assert.equal(" ", UserDataUk.currentCourceId)
    end)
end)

describe("the strum lists", function()
    it("find a finger lesson's place in the course, and none for a stranger", function()
        local level, lesson = GameFinger.CoursePlace("c_am")
        assert.equal(1, level)
        assert.equal(0, lesson)
        assert.equal(nil, GameFinger.CoursePlace("no_such_lesson"))
    end)
    it("list every lesson of the course with chords, in course order", function()
        local names = {}
        for _, e in ipairs(ChordToStrike.Lessons()) do names[#names + 1] = e.data.name end
        assert.equal("open_strings,c_chord,am_chord,c_am,f_g,four_chords,down_strum,down_up,island",
                     table.concat(names, ","))
    end)
end)
