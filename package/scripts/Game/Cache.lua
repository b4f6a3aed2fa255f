-- The cache (module id 20, `cache`): what the app downloaded or made and
-- can fetch or make again, by kind with its size, each with a button that
-- removes it: the lesson videos ("Video/"), the song covers ("Cover/") and
-- the backing tracks converted for play ("Wav/", made again by the loading
-- screen before a lesson). Songs, courses and recordings are not cache and
-- stay, and so does every file the package itself placed there (the assets
-- its manifest lists, such as the library's covers).

local Common = require "Game.Common"
local Screens = require "Game.Screens"
local Kit = require "Game.AccountKit"

local Cache = {}

local CACHE = 20

Cache.kinds = {
    { name = "Videos", folder = "Video", ext = "mp4", key = "cache.videos" },
    { name = "Covers", folder = "Cover", ext = "png", key = "cache.covers" },
    { name = "Tracks", folder = "Wav", ext = "wav", key = "cache.tracks" },
}

local shown = nil

-- The data folder's names of the package's own assets.
local function packaged()
    local names = {}
    local text = File.ReadAllText("Config/project.manifest")
    local manifest = text and Json.Decode(text)
    for _, entry in ipairs((manifest and manifest.assets) or {}) do
        for name in pairs(entry) do names[name] = true end
    end
    return names
end

local function files(kind)
    local own = packaged()
    local out = {}
    for _, f in ipairs(PathUtil.GetAllFiles(PathUtil.GetPersistentPath() .. "/" .. kind.folder, kind.ext) or {}) do
        if not own[kind.folder .. "/" .. f.Name] then out[#out + 1] = f end
    end
    return out
end

-- Count and bytes of one kind.
function Cache.Measure(kind)
    local count, bytes = 0, 0
    for _, f in ipairs(files(kind)) do
        count = count + 1
        bytes = bytes + PathUtil.GetFiLength(f)
    end
    return count, bytes
end

function Cache.SizeText(bytes)
    if bytes >= 1048576 then return string.format("%.1f MB", bytes / 1048576) end
    if bytes >= 1024 then return string.format("%.0f KB", bytes / 1024) end
    return string.format("%d B", bytes)
end

-- Removes every file of one kind; returns how many went.
function Cache.Clear(kind)
    local removed = 0
    for _, f in ipairs(files(kind)) do
        if File.Delete(f.FullName) then removed = removed + 1 end
    end
    if kind.folder == "Wav" and Managers.resourcemanager then
        Managers.resourcemanager:UnLoadUnUsed(EResType.WavBGM)
    end
    print(string.format("cache: removed %d %s", removed, kind.name))
    Cache.Show()
    return removed
end

function Cache.ClearAll()
    for _, kind in ipairs(Cache.kinds) do Cache.Clear(kind) end
end

function Cache.Show()
    if not shown then return end
    local total = 0
    for _, kind in ipairs(Cache.kinds) do
        local count, bytes = Cache.Measure(kind)
        total = total + bytes
        Common.SetText(shown, "lb" .. kind.name, Kit.Text(kind.key, count, Cache.SizeText(bytes)))
        Common.Show(shown, "btnClear" .. kind.name, count > 0)
    end
    Common.SetText(shown, "lbTotal", Kit.Text("cache.total", Cache.SizeText(total)))
    Common.Show(shown, "btnClearAll", total > 0)
end

Screens.handlers[CACHE] = {
    load = function(screen, data)
        shown = screen
        Common.BindBack(screen, Common.Back)
        for _, kind in ipairs(Cache.kinds) do
            Common.OnClick(screen, "btnClear" .. kind.name, function() Cache.Clear(kind) end)
        end
        Common.OnClick(screen, "btnClearAll", function()
            Common.Confirm(Kit.Text("cache.clear"), Kit.Text("cache.clear.text"), Cache.ClearAll)
        end)
        Cache.Show()
    end,
    unload = function(screen, destroy)
        shown = nil
    end,
}

return Cache
