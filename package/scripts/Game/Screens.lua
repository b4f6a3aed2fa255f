-- The script screens: module ids whose screens have no native class. Each is
-- registered with its template name from the configuration; a new screen
-- gets the three hooks of the script screen base.

local Common = require "Game.Common"

local Screens = {}

-- login, bluetooth, mainUI, tune, levelSelect, gameTypeSelect, songLibrary,
-- usercenter, ranking, myrecording, cache, util, strike, pointLight,
-- songSearch, strikeLevel, chordToStrike, gameFinish, strikePause, videos, faq,
-- gamefinger
Screens.ids = { 2, 3, 4, 8, 9, 10, 11, 15, 16, 18, 20, 21, 23, 26, 27, 32, 33, 34, 35, 37, 40, 41 }

-- Per module id: an optional table of handlers { load(screen, data),
-- unload(screen, destroy), transitioned(screen) } set by the screens. An
-- unload that returns nothing is followed by the screen's own unload (the
-- usual case: the handler lets go of what it holds); one that returns a
-- verdict has unloaded the screen itself, or refused.
Screens.handlers = {}

-- login (2): Game/SignIn.lua.

-- bluetooth (3): Game/Pairing.lua.

-- mainUI: Course opens the level select (Game/LevelSelect.lua); the
-- beginner course opens the course map over the menu, whose Back returns.
-- The other buttons open their screens over the menu the same way.
Screens.handlers[4] = {
    load = function(screen, data)
        local entries = {
            btnNewcomer = "newComer", btnCourse = "levelSelect", btnSettings = "setting",
            btnChordLibrary = "chordLibrary", btnLibrary = "songLibrary", btnSongSearch = "songSearch",
            btnStrike = "strike", btnUserCenter = "usercenter", btnTuner = "tune", btnUtil = "util",
        }
        for button, layer in pairs(entries) do
            Common.OnClick(screen, button, function() Common.Open(EModuleLayerUk[layer]) end)
        end
    end,
}

-- tune (8): Game/Tuner.lua.

-- gameTypeSelect (10): Game/GameTypeSelect.lua.

-- gameFinish (34): Game/GameFinish.lua; strikePause (35): Game/StrikePause.lua.

-- Template names from the configuration; ids it does not name yet are
-- left out (their screens cannot be made without a template).
function Screens.Types()
    local names = Config.Instance().moduleIdToResNameMap
    local types = {}
    for _, id in ipairs(Screens.ids) do
        local name = names[tostring(id)]
        if name then types[id] = name end
    end
    return types
end

-- Sets the three hooks of a new script screen.
function Screens.Init(data, screen)
    local id = screen.ModuleID
    local handler = Screens.handlers[id] or {}
    screen.OnLoadModule = function(moduledata)
        screen:SetModuleActive(true)
        if handler.load then handler.load(screen, moduledata) end
    end
    screen.OnUnloadModule = function(destroy)
        if handler.unload then
            local verdict = handler.unload(screen, destroy)
            if verdict ~= nil then return verdict end
        end
        screen:Unload(destroy)
        return true
    end
    screen.OnDisfinishTrans = function()
        if handler.transitioned then handler.transitioned(screen) end
    end
end

function Screens.Register()
    local types = Screens.Types()
    if UIDataLua then
        UIDataLua.LuaModuleTypes = types
        UIDataLua.LuaModuleInit = Screens.Init
    end
    return types
end

return Screens
