-- The song library (module id 11, `songLibrary`): a page of song cards, each
-- with its cover, title and singer; the package's songs, and the catalogue's
-- when the learner is signed in and online. A card opens the song on the
-- song information screen; Back returns to the caller (the main menu).

local Screens = require "Game.Screens"
local SongList = require "Game.SongList"
local Common = require "Game.Common"

local SONGLIBRARY = 11

local SongLibrary = {}

local grid = nil

Screens.handlers[SONGLIBRARY] = {
    load = function(screen, data)
        if grid then grid:Release() end
        grid = SongList.Grid.new(screen)
        local mine = grid
        local songs = SongList.Load(function(all)
            -- The catalogue's reply may come after the screen was left.
            if grid == mine then grid:Show(all, grid.page) end
        end)
        -- Back from the song information screen keeps the page it left.
        local page = (data and data.isBack and SongLibrary.page) or 1
        grid:Show(songs, page)
        Common.BindBack(screen)
        print("song library: " .. #songs .. " songs")
    end,
    unload = function(screen, destroy)
        if grid then
            SongLibrary.page = grid.page
            grid:Release()
            grid = nil
        end
    end,
}

return SongLibrary
