-- What the strum screens share: the current-course names a lesson sets on
-- the progress record, the two ways a lesson is opened (the strum trainer,
-- module 31, and the chord practice, module 36, each through the loading
-- screen), and the texts of a lesson's row.
--
-- A lesson is opened with OpenModule on the loading screen, so the screen
-- that chose it stays in the history: the loading screen jumps on to the
-- play screen (replacing itself), and the play screen's Back, its result
-- window's Home and its pause window's Leave come back to the chooser.

local Common = require "Game.Common"

local StrumLessons = {}

local GAMESTRIKE, GAMEPRACTICE = 31, 36

-- The current-course names of one lesson or song (a `courcedata` or a table
-- with the same field names). Every name is set, absent ones to "", so
-- nothing of an earlier lesson or song is left over: the play screens load
-- the chart, analyser text, backing track and lyric by these names, the
-- result window reports the name and the usage reports the id.
function StrumLessons.SetCurrentCourse(lesson)
    local name = (lesson and lesson.name) or ""
    UserDataUk.currentCourceName = name
    UserDataUk.currentCourceId = (lesson and lesson.id) or (name ~= "" and name) or " "
    UserDataUk.currentCourceGtpName = (lesson and lesson.gtp) or ""
    UserDataUk.currentCourceSDataName = (lesson and lesson.sdata) or ""
    UserDataUk.currentCourceMusicName = (lesson and lesson.bgm) or ""
    UserDataUk.currentCourceMusicName_ALL = (lesson and lesson.bgmAll) or ""
    UserDataUk.currentCourceMusicName_Voice = (lesson and lesson.voice) or ""
    UserDataUk.currentCourceLyricName = (lesson and lesson.lyric) or ""
end

-- Level and lesson indices (0-based) select where the result window stores
-- the stars: the course list the lesson came from.
local function select(levelIndex, lessonIndex)
    local user = UserDataUk.GetUserData()
    user.currentSelectLevel = levelIndex
    user.currentSelectDiffuclut = lessonIndex
end

local function load(record, withMusic)
    local mm = Common.Modules()
    if not mm then return nil end
    local request = ModuleDataUkLoading.new()
    local list = { ResHandle.new(UserDataUk.currentCourceGtpName, EResType.Cource) }
    if withMusic and UserDataUk.currentCourceMusicName ~= "" then
        list[#list + 1] = ResHandle.new(UserDataUk.currentCourceMusicName, EResType.BGM)
        -- The play screens play the WAV resource "1".
        request:AddBGMConvert(1, ResHandle.new(UserDataUk.currentCourceMusicName, EResType.BGM))
    end
    request.loadList = list
    request.moduleToLoad = record
    mm:OpenModule(request, EModuleTransitionType.eFadeInOut)
    return record
end

-- The key chord and pass marks a play screen's record takes from its lesson.
local function marks(record, lesson)
    record.keyChord = lesson.keychord or ""
    record.keyChordPercent = lesson.keychordpercent or 0
    record.reqPassPercent = lesson.req or 0
    return record
end

local function usable(lesson, what)
    if not lesson or not lesson.gtp or lesson.gtp == "" then
        Debug.LogError("[error] lua: " .. what .. ": the lesson has no chart")
        return false
    end
    return true
end

-- The strum trainer for one lesson: its pattern (`beats`) and tempo, then
-- its song. fromChord: opened from the chord-to-strum list.
function StrumLessons.OpenStrum(levelIndex, lessonIndex, lesson, fromChord)
    if not usable(lesson, "strum lesson") then return nil end
    if not lesson.beats or lesson.beats == "" then
        Debug.LogError("[error] lua: strum lesson " .. (lesson.name or "?") .. " has no strum pattern")
        return nil
    end
    StrumLessons.SetCurrentCourse(lesson)
    select(levelIndex, lessonIndex)
    local record = ModuleDataGameStrikeUk.new()
    record.ukStrikeData = lesson
    record.fromChord = fromChord == true
    marks(record, lesson)
    print("strum lesson opened: " .. (lesson.name or ""))
    return load(record, true)
end

-- The chord practice for one lesson: its chords one by one, then in time.
function StrumLessons.OpenPractice(levelIndex, lessonIndex, lesson)
    if not usable(lesson, "chord practice") then return nil end
    StrumLessons.SetCurrentCourse(lesson)
    -- The chord practice plays no backing track.
    UserDataUk.currentCourceMusicName = ""
    select(levelIndex, lessonIndex)
    local record = marks(ModuleDataGamePracticeUk.new(), lesson)
    print("chord practice opened: " .. (lesson.name or ""))
    return load(record, false)
end

-- A lesson's chords, two spaces apart.
function StrumLessons.ChordsText(lesson)
    local chords = {}
    for _, c in ipairs(lesson.chords or {}) do chords[#chords + 1] = c end
    return table.concat(chords, "  ")
end

-- A strum pattern as arrows: down for -1, up for other strokes, a dot for a
-- rest (the stroke before rings on).
function StrumLessons.PatternText(beats)
    local out = {}
    for piece in string.gmatch(beats or "", "[^,]+") do
        local v = tonumber(piece)
        if v == -1 then out[#out + 1] = "↓"
        elseif v == 0 then out[#out + 1] = "·"
        elseif v then out[#out + 1] = "↑" end
    end
    return table.concat(out, " ")
end

-- "★★★" for a lesson's stored stars (passed at more than 1), "" when not played.
function StrumLessons.StarsText(levelIndex, lessonIndex)
    local stars = UserDataUk.GetUserData():GetLevelStar(levelIndex, lessonIndex)
    if stars <= 0 then return "" end
    return string.rep("★", math.min(stars, 3))
end

return StrumLessons
