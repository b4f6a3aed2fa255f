-- "More" (module id 21, `util`): the entries that do not fit the main menu:
-- questions and feedback, the lesson videos, the cache, the tuner and the
-- settings. Each opens over this screen; Back returns to the caller.

local Screens = require "Game.Screens"
local Kit = require "Game.AccountKit"

local UTIL, TUNE, SETTING, CACHE, VIDEOS, FAQ = 21, 8, 14, 20, 37, 40

Screens.handlers[UTIL] = {
    load = function(screen, data)
        Kit.OnClick(screen, "btnBack", Kit.Back)
        Kit.OnClick(screen, "btnFaq", function() Kit.Open(FAQ) end)
        Kit.OnClick(screen, "btnVideos", function() Kit.Open(VIDEOS) end)
        Kit.OnClick(screen, "btnCache", function() Kit.Open(CACHE) end)
        Kit.OnClick(screen, "btnTuner", function() Kit.Open(TUNE) end)
        Kit.OnClick(screen, "btnSettings", function() Kit.Open(SETTING) end)
    end,
}

return {}
