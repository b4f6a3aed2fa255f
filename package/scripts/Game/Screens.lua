-- The script screens: module ids whose screens have no native class. Each is
-- registered with its template name from the configuration; a new screen
-- gets the three hooks of the script screen base.

local Screens = {}

-- login, bluetooth, mainUI, tune, levelSelect, gameTypeSelect, songLibrary,
-- usercenter, ranking, myrecording, cache, util, strike, pointLight,
-- songSearch, strikeLevel, chordToStrike, gameFinish, strikePause, videos, faq,
-- gamefinger
Screens.ids = { 2, 3, 4, 8, 9, 10, 11, 15, 16, 18, 20, 21, 23, 26, 27, 32, 33, 34, 35, 37, 40, 41 }

-- Per module id: an optional table of handlers { load(screen, data),
-- unload(screen, destroy) -> bool, transitioned(screen) } set by the screens.
Screens.handlers = {}

local function setText(screen, name, text)
    local l = screen:GetUILabel(name)
    if l then l.text = text end
end

local function onClick(screen, name, fn)
    local b = screen:GetUIButton(name)
    if b then b:SetOnClick(fn) end
end

local function modules()
    return Managers and Managers.modulemanager
end

local function goBack()
    local mm = modules()
    if mm then mm:GoBack() end
end

local function openMain()
    local mm = modules()
    if mm then mm:JumpModule(UIDataFactory.GetUIData(EModuleLayerUk.mainUI), EModuleTransitionType.eFadeInOut) end
end

-- Opens the screen of module `id` with a fresh record of its own, keeping
-- the current screen in the history for its Back.
local function open(id)
    local mm = modules()
    if mm then mm:OpenModule(UIDataFactory.GetUIData(id), EModuleTransitionType.eFadeInOut) end
end

-- login (2): Game/SignIn.lua.

-- bluetooth (3): Game/Pairing.lua.

-- mainUI: Course opens the level select (Game/LevelSelect.lua); the
-- beginner course opens the course map over the menu, whose Back returns.
-- The other buttons open their screens over the menu the same way.
Screens.handlers[4] = {
    load = function(screen, data)
        onClick(screen, "btnNewcomer", function() open(EModuleLayerUk.newComer) end)
        onClick(screen, "btnCourse", function() open(EModuleLayerUk.levelSelect) end)
        onClick(screen, "btnSettings", function() open(EModuleLayerUk.setting) end)
        onClick(screen, "btnChordLibrary", function() open(EModuleLayerUk.chordLibrary) end)
        onClick(screen, "btnLibrary", function() open(EModuleLayerUk.songLibrary) end)
        onClick(screen, "btnSongSearch", function() open(EModuleLayerUk.songSearch) end)
        onClick(screen, "btnStrike", function() open(EModuleLayerUk.strike) end)
        onClick(screen, "btnUserCenter", function() open(EModuleLayerUk.usercenter) end)
        onClick(screen, "btnTuner", function() open(EModuleLayerUk.tune) end)
        onClick(screen, "btnUtil", function() open(EModuleLayerUk.util) end)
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
        if handler.unload then return handler.unload(screen, destroy) end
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
