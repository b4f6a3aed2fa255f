-- The lesson videos (module id 37, `videos`): one row per video of the
-- beginner course's levels, with its title and whether it is stored. A tap
-- plays it in the prompt window's video player through the web client,
-- which downloads it from the content server first when it is not stored
-- (with its loading overlay, time-out and failure prompt).

local Common = require "Game.Common"
local Screens = require "Game.Screens"
local Kit = require "Game.AccountKit"

local Videos = {}

local VIDEOS = 37
Videos.timeout = 30

-- { title, video } of each level that has a video, in course order.
function Videos.List()
    local out = {}
    local levels = Config.Instance():gameCourseConfig()
    for _, level in ipairs(levels or {}) do
        local v = level.video
        if v and v.video and v.video ~= "" then
            out[#out + 1] = { title = (v.title ~= "" and v.title) or level.name, video = v.video }
        end
    end
    return out
end

-- True when the video (in the interface language's name) is stored.
function Videos.Stored(video)
    local name = ConfigData.Instance():GetVideoName(video):gsub("%.mp4$", "")
    return PathUtil.FileExist(PathUtil.GetPersistentPath() .. "/Video/" .. name .. ".mp4")
end

function Videos.Play(entry)
    local server = Common.Server()
    if not server then
        Debug.LogError("[error] lua: the videos screen has no web client")
        return false
    end
    print("videos: playing " .. entry.video)
    server:PlayVideo(entry.video, false, Videos.timeout, nil, nil)
    return true
end

Screens.handlers[VIDEOS] = {
    load = function(screen, data)
        Common.BindBack(screen, Common.Back)
        Common.HideRows(screen, "rowVideo", 8)
        local list = Videos.List()
        for i, entry in ipairs(list) do
            if i > 8 then break end
            local row = Common.Row(screen, "rowVideo", i, 250, 130)
            if row then
                Common.SetLabel(row, "lbTitle", entry.title)
                Common.SetLabel(row, "lbState", Kit.Text(Videos.Stored(entry.video) and "videos.stored" or "videos.online"))
                Common.OnRowClick(row, nil, function() Videos.Play(entry) end)
            end
        end
        Common.SetText(screen, "lbEmpty", #list == 0 and Kit.Text("videos.empty") or "")
    end,
}

return Videos
