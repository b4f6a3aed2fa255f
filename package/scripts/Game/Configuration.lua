-- The configuration and the course lists: Config.Init with the package's
-- "Config/config.json", then the three course lists, each from the copy the
-- boot update stored in the persistent folder when there is one, else from
-- the package; then the chord list.

local Configuration = {}

local function readText(relative)
    local stored = PathUtil.GetPersistentPath() .. "/" .. relative
    if File.Exists(stored) then
        local text = File.ReadAllText(stored)
        if text then return text end
    end
    return File.ReadAllText(PathUtil.GetUnpackPath() .. "/" .. relative)
end
-- A package text, the boot update's stored copy first.
Configuration.ReadText = readText

Configuration.courseFiles = {
    { file = "Config/Cource/newcourses.json", loader = "LoadGameCourse" },
    { file = "Config/Cource/newcourses_en.json", loader = "LoadGameCourseEN" },
    { file = "Config/Cource/newcourses_jp.json", loader = "LoadGameCourseJP" },
    -- The finger course (module 41): Chinese, and English for the foreign edition.
    { file = "Config/Cource/fingercourses.json", loader = "LoadGameCourseFinger" },
    { file = "Config/Cource/fingercourses_en.json", loader = "LoadGameCourseENFinger" },
}

-- The game-sound switch the user set on the settings screen survives a
-- restart: the native half starts unmuted and leaves restoring it to us.
function Configuration.RestoreSwitches()
    UserDataUk.audiomute = PlayerPrefs.GetInt("AUDIOMUTE", 0) == 1
end

function Configuration.Load()
    Configuration.RestoreSwitches()
    local text = File.ReadAllText(PathUtil.GetUnpackPath() .. "/Config/config.json")
    if not text then
        Debug.LogError("[error] lua: Config/config.json is missing from the package")
        return false
    end
    Config.Init(text)
    local config = Config.Instance()
    for _, c in ipairs(Configuration.courseFiles) do
        local course = readText(c.file)
        if course then
            config[c.loader](config, course)
        else
            Debug.LogError("[error] lua: course list missing: " .. c.file)
        end
    end
    -- The chord list ("Config/chord.json"), through the root's resource
    -- manager: the strum lessons' beats take their chord "C" from it.
    if Managers and Managers.resourcemanager then Config.LoadChordData() end
    return true
end

return Configuration
