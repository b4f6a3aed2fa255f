-- The strum trainer's pause window (module id 35, `strikePause`), opened by
-- the trainer's exit button with its restart as the entry
-- "repracticeAction". The window holds the game: time scale 0 stops the
-- trainer's clocks and its delayed steps while it is open (the trainer has
-- paused its backing track itself). Continue closes the window and lets
-- the game run on, the backing track too in the song stage; Practise again
-- runs the restart (the trainer closes the window and reloads the lesson);
-- Leave goes back to the screen the lesson was chosen on. However the
-- window goes, game time runs again.

local Common = require "Game.Common"
local Screens = require "Game.Screens"
local StrumLessons = require "Game.StrumLessons"

local StrikePause = {}

local STRIKEPAUSE, GAMESTRIKE = 35, 31
local SONG_STAGE = 3 -- ModuleGameStrike.EGameStrikeState.eGameStart

-- The trainer under the window, when it is the current screen.
local function trainer()
    local mm = Common.Modules()
    local current = mm and mm.currentUIModule
    if current and current:GetModuleID() == GAMESTRIKE then return current end
    return nil
end

function StrikePause.Continue()
    local mm = Common.Modules()
    if not mm then return end
    Time.timeScale = 1
    mm:CloseWindow(false, EModuleTransitionType.eFadeInOut)
    local game = trainer()
    if not game then return end
    -- The exit button hid the moon; it comes back with the game.
    local moon = game:GetUISprite("Moon_Anim6")
    if moon then moon.gameObject:SetActive(true) end
    if game.currentState == SONG_STAGE and Managers.audiomanager then Managers.audiomanager:ResumeBGM() end
    print("strum pause: continue")
end

function StrikePause.Leave()
    local mm = Common.Modules()
    if not mm then return end
    Time.timeScale = 1
    mm:CloseWindow(false, EModuleTransitionType.eDirectOpen)
    print("strum pause: leave")
    Common.Back()
end

Screens.handlers[STRIKEPAUSE] = {
    load = function(screen, data)
        Time.timeScale = 0
        local function bind(name, fn) Common.OnClick(screen, name, fn) end
        bind("btnGo", StrikePause.Continue)
        bind("btnRestart", function()
            local restart = data and data:GetData("repracticeAction")
            if not restart then
                Debug.LogError("[error] lua: the strum pause window has no restart")
                return
            end
            print("strum pause: practise again")
            restart()
        end)
        bind("btnReturn", StrikePause.Leave)
        print("strum pause opened")
    end,
    unload = function(screen, destroy)
        Time.timeScale = 1
    end,
}

return StrikePause
