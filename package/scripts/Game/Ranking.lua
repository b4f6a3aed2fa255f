-- The ranking (module id 16, `ranking`): the shared recordings the web
-- service ranks, over all or for one song (the record's entries
-- "isSongRank" and "songid", or the fields of a ModuleDataUkRanking).
-- Each row shows the place, the title, who shared it and its likes, with a
-- like button. The screen says so plainly when the service cannot be
-- reached: at once when no request can go out, else when no reply came
-- within the deadline (a failed transfer calls nothing back).

local Common = require "Game.Common"
local Screens = require "Game.Screens"
local Kit = require "Game.AccountKit"

local Ranking = {}

local RANKING = 16
Ranking.rows = 8

Ranking.items = {}
Ranking.state = ""   -- "waiting", "shown", "empty", "unreachable"

local shown = nil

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
        Common.SetText(shown, "lbStatus", text or "")
        Common.Show(shown, "btnRetry", state == "unreachable" or state == "empty")
    end
end

local replies = Common.Replies(function() setState("unreachable", Kit.Text("ranking.unreachable")) end)

local function fill(items)
    Ranking.items = items or {}
    if not shown then return end
    Common.HideRows(shown, "rowRank", Ranking.rows)
    for i = 1, math.min(#Ranking.items, Ranking.rows) do
        local item = Ranking.items[i]
        local row = Common.Row(shown, "rowRank", i, 260, 80)
        if row then
            Common.SetLabel(row, "lbPlace", tostring(i))
            Common.SetLabel(row, "lbTitle", Ranking.Title(item))
            Common.SetLabel(row, "lbOwner", Ranking.Owner(item))
            local likes = Ranking.Likes(item)
            Common.SetLabel(row, "lbLikes", tostring(likes))
            local liked = false
            Common.OnRowClick(row, "btnLike", function()
                local server = Common.Server()
                local id = field(item, "id", "shareid", "fileid")
                if not server or not id then return end
                liked = not liked
                server:GiveGood(tostring(id), liked)
                Common.SetLabel(row, "lbLikes", tostring(likes + (liked and 1 or 0)))
            end)
        end
    end
end

-- Asks the web service for the ranking and shows what comes back.
function Ranking.Load(songRank, songid)
    local mine = replies:Renew()
    fill({})
    if not Common.ServiceReachable() then
        replies.unreachable()
        return
    end
    setState("waiting", Kit.Text("ranking.loading"))
    Common.Server():SearchRanking(songRank, songid or "", Ranking.rows, function(totalPages, items)
        if not replies:Live(mine) or not shown then return end
        replies:Stop()
        fill(items)
        if #Ranking.items == 0 then setState("empty", Kit.Text("ranking.empty"))
        else setState("shown", "") end
    end)
    replies:Wait(function() return shown and Ranking.state == "waiting" end)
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
        Common.SetText(screen, "Title", Kit.Text(songRank and "ranking.song" or "ranking.title"))
        Common.BindBack(screen, Common.Back)
        Common.OnClick(screen, "btnRetry", function() Ranking.Load(songRank, songid) end)
        Ranking.Load(songRank, songid)
    end,
    unload = function(screen, destroy)
        replies:Renew()
        shown = nil
    end,
}

return Ranking
