-- What the strum screens share: the current-course names a lesson sets on
-- the progress record, the two ways a lesson is opened (the strum trainer,
-- module 31, and the chord practice, module 36, each through the loading
-- screen), and the rows of a list made from a template row.
--
-- A lesson is opened with OpenModule on the loading screen, so the screen
-- that chose it stays in the history: the loading screen jumps on to the
-- play screen (replacing itself), and the play screen's Back, its result
-- window's Home and its pause window's Leave come back to the chooser.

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

local function modules()
    return Managers and Managers.modulemanager
end

-- Level and lesson indices (0-based) select where the result window stores
-- the stars: the course list the lesson came from.
local function select(levelIndex, lessonIndex)
    local user = UserDataUk.GetUserData()
    user.currentSelectLevel = levelIndex
    user.currentSelectDiffuclut = lessonIndex
end

local function load(record, withMusic)
    local mm = modules()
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
    record.keyChord = lesson.keychord or ""
    record.keyChordPercent = lesson.keychordpercent or 0
    record.reqPassPercent = lesson.req or 0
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
    local record = ModuleDataGamePracticeUk.new()
    record.keyChord = lesson.keychord or ""
    record.keyChordPercent = lesson.keychordpercent or 0
    record.reqPassPercent = lesson.req or 0
    print("chord practice opened: " .. (lesson.name or ""))
    return load(record, false)
end

-- Row `i` (1-based) of a list: a copy of the hidden template button named
-- `template`, called template .. (i - 1), `step` units below the one
-- before, made once and reused on later openings. Rows of an earlier
-- opening beyond `count` are hidden.
function StrumLessons.Rows(screen, template, count, top, step)
    local proto = screen:GetUIButton(template)
    if not proto then
        Debug.LogError("[error] lua: the template has no row " .. template)
        return {}
    end
    proto.gameObject:SetActive(false)
    local holder = proto.gameObject.parent
    local rows = {}
    local i = 1
    while true do
        local name = template .. (i - 1)
        local found = holder.transform:Find(name)
        local go = found and found.gameObject
        if i > count then
            if not go then break end
            go:SetActive(false)
        else
            if not go then
                go = Tool.InitPrefab(proto.gameObject, holder, true)
                go.name = name
            end
            go:SetActive(true)
            go.transform.localPosition = Vector3.new(proto.gameObject.transform.localPosition.x, top - step * (i - 1), 0)
            rows[i] = go
        end
        i = i + 1
    end
    return rows
end

-- The component of a row's child, or nil.
function StrumLessons.Child(go, name, component)
    local t = go and go.transform:Find(name)
    return t and t.gameObject:GetComponent(component)
end

function StrumLessons.SetRowText(go, name, text)
    local l = StrumLessons.Child(go, name, "UILabel")
    if l then l.text = text end
end

function StrumLessons.OnRowClick(go, fn)
    local b = go and go:GetComponent("UIButton")
    if b then b:SetOnClick(fn) end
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

-- The screen's Back: back through the history, or the main menu when the
-- screen was reached by a jump and there is nothing to go back to.
function StrumLessons.Back()
    local mm = modules()
    if not mm then return end
    if not mm:GoBack() then
        mm:JumpModule(UIDataFactory.GetUIData(EModuleLayerUk.mainUI), EModuleTransitionType.eFadeInOut)
    end
end

return StrumLessons
