-- The ranking (module id 16, `ranking`): the shared recordings the web
-- service ranks, over all or for one song (the record's entries
-- "isSongRank" and "songid", or the fields of a ModuleDataUkRanking).
-- Each row shows the place, the title, who shared it and its likes, with a
-- like button. The screen says so plainly when the service cannot be
-- reached: at once when no request can go out, else when no reply came
-- within the deadline (a failed transfer calls nothing back).

local Screens = require "Game.Screens"
local Kit = require "Game.AccountKit"

local Ranking = {}

local RANKING = 16
Ranking.rows = 8

Ranking.items = {}
Ranking.state = ""   -- "waiting", "shown", "empty", "unreachable"

local shown = nil
local generation = 0
local cancelDeadline = nil

-- The first of several keys an item may carry its value under.
local function field(item, ...)
    for _, k in ipairs({ ... }) do
        local v = item[k]
        if v ~= nil and v ~= "" then return v end
    end
    return nil
end

function Ranking.Title(item)
    return tostring(field(item, "title", "name", "filename", "coursename") or "")
end

function Ranking.Owner(item)
    return tostring(field(item, "nickname", "username", "userName", "user") or "")
end

function Ranking.Likes(item)
    return tonumber(field(item, "likes", "likecount", "goodcount", "good") or 0) or 0
end

local function setState(state, text)
    Ranking.state = state
    print("ranking: " .. state)
    if shown then
        Kit.SetText(shown, "lbStatus", text or "")
        Kit.Show(shown, "btnRetry", state == "unreachable" or state == "empty")
    end
end

local function fill(items)
    Ranking.items = items or {}
    if not shown then return end
    Kit.HideRows(shown, "rowRank", Ranking.rows)
    for i = 1, math.min(#Ranking.items, Ranking.rows) do
        local item = Ranking.items[i]
        local row = Kit.Row(shown, "rowRank", i, 260, 80)
        if row then
            Kit.RowLabel(row, "lbPlace", tostring(i))
            Kit.RowLabel(row, "lbTitle", Ranking.Title(item))
            Kit.RowLabel(row, "lbOwner", Ranking.Owner(item))
            local likes = Ranking.Likes(item)
            Kit.RowLabel(row, "lbLikes", tostring(likes))
            local liked = false
            Kit.RowClick(row, "btnLike", function()
                local server = Kit.Server()
                local id = field(item, "id", "shareid", "fileid")
                if not server or not id then return end
                liked = not liked
                server:GiveGood(tostring(id), liked)
                Kit.RowLabel(row, "lbLikes", tostring(likes + (liked and 1 or 0)))
            end)
        end
    end
end

-- Asks the web service for the ranking and shows what comes back.
function Ranking.Load(songRank, songid)
    generation = generation + 1
    local mine = generation
    if cancelDeadline then cancelDeadline() end
    cancelDeadline = nil
    fill({})
    if not Kit.ServiceReachable() then
        setState("unreachable", Kit.Text("ranking.unreachable"))
        return
    end
    setState("waiting", Kit.Text("ranking.loading"))
    Kit.Server():SearchRanking(songRank, songid or "", Ranking.rows, function(totalPages, items)
        if mine ~= generation or not shown then return end
        if cancelDeadline then cancelDeadline() end
        cancelDeadline = nil
        fill(items)
        if #Ranking.items == 0 then setState("empty", Kit.Text("ranking.empty"))
        else setState("shown", "") end
    end)
    cancelDeadline = Kit.After(Kit.replyDeadline, function()
        if mine == generation and shown and Ranking.state == "waiting" then
            setState("unreachable", Kit.Text("ranking.unreachable"))
        end
    end)
end

-- What the caller asked for: a song's ranking or the general one.
local function request(data)
    if not data then return false, "" end
    local ok, songRank = pcall(function() return data.isSongRank end)
    if ok and songRank ~= nil then return songRank, data.songid or "" end
    return data:GetData("isSongRank") == true, data:GetData("songid") or ""
end

Screens.handlers[RANKING] = {
    load = function(screen, data)
        shown = screen
        local songRank, songid = request(data)
        Kit.SetText(screen, "Title", Kit.Text(songRank and "ranking.song" or "ranking.title"))
        Kit.OnClick(screen, "btnBack", Kit.Back)
        Kit.OnClick(screen, "btnRetry", function() Ranking.Load(songRank, songid) end)
        Ranking.Load(songRank, songid)
    end,
    unload = function(screen, destroy)
        generation = generation + 1
        if cancelDeadline then cancelDeadline() end
        cancelDeadline = nil
        shown = nil
        screen:Unload(destroy)
        return true
    end,
}

return Ranking
