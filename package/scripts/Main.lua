-- The scripts' entry. The native hand-off runs this file and calls Main with
-- the seven managers.

local Frame = require "Frame"
local Configuration = require "Game.Configuration"
local Screens = require "Game.Screens"
require "Game.SignIn"
require "Game.Pairing"
require "Game.Tuner"
require "Game.Strike"
require "Game.StrikeLevel"
require "Game.ChordToStrike"
require "Game.GameFinger"
require "Game.PointLight"
require "Game.StrikePause"
require "Game.GameFinish"
require "Game.UserCenter"
require "Game.MyRecording"
require "Game.Ranking"
require "Game.Cache"
require "Game.Util"
require "Game.Videos"
require "Game.Faq"
require "Game.LevelSelect"
require "Game.GameTypeSelect"
require "Game.SongLibrary"
require "Game.SongSearch"
require "Game.SongPractice"

Managers = {}

-- Calls obj:name() when the manager is there and offers that step.
local function step(obj, name)
    if obj == nil then return end
    local fn = obj[name]
    if fn then fn(obj) end
end

function Main(modulemanager, scenemanager, resourcemanager, audiomanager, promptmanager, uinodemanager, pluginmanager)
    Managers = {
        modulemanager = modulemanager,
        scenemanager = scenemanager,
        resourcemanager = resourcemanager,
        audiomanager = audiomanager,
        promptmanager = promptmanager,
        uinodemanager = uinodemanager,
        pluginmanager = pluginmanager,
    }
    Configuration.Load()
    Screens.Register()

    Frame.AddUpdate(function()
        step(scenemanager, "OnUpdate")
        step(resourcemanager, "OnUpdate")
        step(uinodemanager, "OnUpdate")
    end)
    Frame.AddLateUpdate(function()
        step(scenemanager, "OnLateUpdate")
    end)

    if scenemanager then scenemanager:Start() end
end
