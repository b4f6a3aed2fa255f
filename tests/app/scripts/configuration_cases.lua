-- The configuration and the course lists the scripts load at start.
local Configuration = require "Game.Configuration"

describe("Configuration", function()
    it("loads the three course lists from the package", function()
        assert.truthy(Configuration.Load(), "Load")
        local config = Config.Instance()
        local levels = config:gameCourseConfig()
        assert.truthy(levels and #levels > 0, "course levels")
        for _, level in ipairs(levels) do
            assert.truthy(level.name and level.name ~= "", "a level's name")
            assert.truthy(level.courses and #level.courses > 0, level.name .. "'s lessons")
        end
    end)

    it("prefers the copy the boot update stored in the data folder", function()
        -- Each list stored under a new first level name.
        local saved = {}
        for _, c in ipairs(Configuration.courseFiles) do
            local stored = PathUtil.GetPersistentPath() .. "/" .. c.file
            local package = File.ReadAllText(PathUtil.GetUnpackPath() .. "/" .. c.file)
            assert.truthy(package, c.file .. " in the package")
            saved[stored] = File.Exists(stored) and File.ReadAllText(stored) or package
            local renamed, n = package:gsub('"name"%s*:%s*"[^"]*"', '"name":"Stored level"', 1)
            assert.equal(1, n, "a level name to replace in " .. c.file)
            assert.truthy(File.WriteAllText(stored, renamed), "writing " .. stored)
        end
        Configuration.Load()
        local first = Config.Instance():gameCourseConfig()[1]
        for stored, text in pairs(saved) do File.WriteAllText(stored, text) end
        Configuration.Load()
        assert.equal("Stored level", first.name)
        assert.truthy(Config.Instance():gameCourseConfig()[1].name ~= "Stored level", "the stored copies put back")
    end)

    it("restores the game-sound switch from the preferences", function()
        for _, on in ipairs({ 1, 0 }) do
            PlayerPrefs.SetInt("AUDIOMUTE", on)
            Configuration.RestoreSwitches()
            assert.equal(on == 1, UserDataUk.audiomute, "AUDIOMUTE " .. on)
        end
    end)
end)
