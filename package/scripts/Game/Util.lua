-- "More" (module id 21, `util`): the entries that do not fit the main menu:
-- questions and feedback, the lesson videos, the cache, the tuner and the
-- settings. Each opens over this screen; Back returns to the caller.

local Common = require "Game.Common"
local Screens = require "Game.Screens"

local UTIL, TUNE, SETTING, CACHE, VIDEOS, FAQ = 21, 8, 14, 20, 37, 40

Screens.handlers[UTIL] = {
    load = function(screen, data)
        Common.BindBack(screen, Common.Back)
        Common.OnClick(screen, "btnFaq", function() Common.Open(FAQ) end)
        Common.OnClick(screen, "btnVideos", function() Common.Open(VIDEOS) end)
        Common.OnClick(screen, "btnCache", function() Common.Open(CACHE) end)
        Common.OnClick(screen, "btnTuner", function() Common.Open(TUNE) end)
        Common.OnClick(screen, "btnSettings", function() Common.Open(SETTING) end)
    end,
}

return {}
