-- My recordings (module id 18, `myrecording`): the takes the recording
-- window saved as "Record/<song>_record.mp3", newest name order, six to a
-- page. Each row plays its take, shares it (uploaded through the web
-- client, then the share window 22 with the page address) or removes it
-- after a confirmation. The window keeps each take's title under the
-- preference "<song>_record" and its course id under "<song>_record_id".

local Common = require "Game.Common"
local Screens = require "Game.Screens"
local Kit = require "Game.AccountKit"

local MyRecording = {}

local MYRECORDING = 18
MyRecording.perPage = 6

-- { path, key, title, id, bytes } of every saved take, by file name.
MyRecording.items = {}
MyRecording.page = 1
MyRecording.playing = nil  -- key of the take playing

local shown = nil

local function folder()
    return PathUtil.GetPersistentPath() .. "/Record"
end

-- The saved takes now on disk.
function MyRecording.Scan()
    local items = {}
    for _, f in ipairs(PathUtil.GetAllFiles(folder(), "mp3") or {}) do
        local key = PathUtil.GetNoExtensionFileName(f.Name)
        local song = key:gsub("_record$", "")
        if key ~= song then
            local title = PlayerPrefs.GetString(key, "")
            items[#items + 1] = {
                path = f.FullName,
                key = key,
                title = (title ~= "" and title) or song,
                id = PlayerPrefs.GetString(key .. "_id", ""),
                bytes = PathUtil.GetFiLength(f),
            }
        end
    end
    MyRecording.items = items
    return items
end

local function stopPlaying()
    if MyRecording.playing and Managers.audiomanager then Managers.audiomanager:StopBGM() end
    MyRecording.playing = nil
end

-- Plays a take through the backing-track player (a copy named
-- "temp_record", as the recording window's finish panel plays it).
function MyRecording.Play(item)
    stopPlaying()
    local bytes = File.ReadAllText(item.path)
    if not bytes or not File.WriteAllText("Cource/temp_record.mp3", bytes) then
        Debug.LogError("[error] lua: my recordings cannot play " .. item.key)
        return false
    end
    local rm = Managers.resourcemanager
    if not rm then return false end
    -- A clip cached by an earlier play holds the earlier take.
    rm:UnLoadUnUsed(EResType.BGM)
    MyRecording.playing = item.key
    rm:LoadRes("temp_record", EResType.BGM, function(handle)
        if not shown or MyRecording.playing ~= item.key or not Managers.audiomanager then return end
        Managers.audiomanager:PlayBGM("temp_record", false, AudioManager.BGM_BASE, 1)
        print("my recordings: playing " .. item.key)
    end)
    return true
end

-- Uploads a take and opens the share window with the address the upload
-- gave. A failed upload shows the web client's own transfer prompt.
function MyRecording.Share(item)
    local server = Common.Server()
    local bytes = File.ReadAllText(item.path)
    if not server or not bytes then
        Debug.LogError("[error] lua: my recordings cannot share " .. item.key)
        return false
    end
    stopPlaying()
    local prompts = Managers.promptmanager
    if prompts then prompts:ShowLoading() end
    server:UploadFile(item.title, item.id, bytes, function(shareId)
        if prompts then prompts:CloseLoading() end
        print("my recordings: shared " .. item.key)
        local mm = Common.Modules()
        if not mm then return end
        local record = ModuleDataViZovir.new()
        record.shareId = shareId
        mm:OpenWindow(record, EModuleTransitionType.eFadeInOut)
    end)
    return true
end

-- Removes a take and its two preference entries.
function MyRecording.Remove(item)
    if MyRecording.playing == item.key then stopPlaying() end
    if not File.Delete(item.path) then return false end
    PlayerPrefs.DeleteKey(item.key)
    PlayerPrefs.DeleteKey(item.key .. "_id")
    PlayerPrefs.Save()
    print("my recordings: removed " .. item.key)
    MyRecording.Show()
    return true
end

local function confirmRemove(item)
    Common.Confirm(Kit.Text("myrecording.remove"), Kit.Text("myrecording.remove.text", item.title),
        function() return MyRecording.Remove(item) end)
end

-- Fills the page's rows from the takes on disk.
function MyRecording.Show()
    if not shown then return end
    local items = MyRecording.Scan()
    local pages = math.max(1, math.ceil(#items / MyRecording.perPage))
    MyRecording.page = math.max(1, math.min(MyRecording.page, pages))
    Common.HideRows(shown, "rowRecording", MyRecording.perPage)
    local first = (MyRecording.page - 1) * MyRecording.perPage
    for i = 1, MyRecording.perPage do
        local item = items[first + i]
        if not item then break end
        local row = Common.Row(shown, "rowRecording", i, 250, 110)
        if row then
            Common.SetLabel(row, "lbTitle", item.title)
            Common.SetLabel(row, "lbInfo", string.format("%.1f MB", item.bytes / 1048576))
            Common.OnRowClick(row, "btnPlay", function() MyRecording.Play(item) end)
            Common.OnRowClick(row, "btnShare", function() MyRecording.Share(item) end)
            Common.OnRowClick(row, "btnDelete", function() confirmRemove(item) end)
        end
    end
    Common.SetText(shown, "lbEmpty", #items == 0 and Kit.Text("myrecording.empty") or "")
    Common.SetText(shown, "lbPage", pages > 1 and string.format("%d / %d", MyRecording.page, pages) or "")
    Common.Show(shown, "btnPrev", MyRecording.page > 1)
    Common.Show(shown, "btnNext", MyRecording.page < pages)
end

Screens.handlers[MYRECORDING] = {
    load = function(screen, data)
        shown = screen
        MyRecording.page = 1
        Common.BindBack(screen, Common.Back)
        Common.OnClick(screen, "btnPrev", function() MyRecording.page = MyRecording.page - 1; MyRecording.Show() end)
        Common.OnClick(screen, "btnNext", function() MyRecording.page = MyRecording.page + 1; MyRecording.Show() end)
        MyRecording.Show()
    end,
    unload = function(screen, destroy)
        stopPlaying()
        shown = nil
    end,
}

return MyRecording
