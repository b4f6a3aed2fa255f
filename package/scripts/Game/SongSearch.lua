-- The song search (module id 27, `songSearch`): the learner types a title or
-- a singer on the screen's keyboard (letter keys "key_A" to "key_Z",
-- "key_space", "btnDelete", "btnClear") and the songs of the library whose
-- title or singer holds the text are shown as cards while typing, from the
-- same list as the song library. "lbNone" says when nothing matches, "lbHint"
-- asks for a text while there is none. Back returns to the caller.

local Screens = require "Game.Screens"
local SongList = require "Game.SongList"
local Common = require "Game.Common"

local SONGSEARCH = 27

local SongSearch = {}

SongSearch.query = ""
SongSearch.maxLength = 24
SongSearch.keyWidth = 120
SongSearch.keyHeight = 100
SongSearch.rows = { "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM" }
-- One row of three result cards above the keyboard.
SongSearch.layout = { perPage = 3, columns = 3, cardWidth = 560, cardHeight = 330 }

local grid, songs, shown = nil, {}, nil

local function setShown(name, on)
    local l = shown and shown:GetUILabel(name)
    if l then l.gameObject:SetActive(on) end
end

local function refresh()
    if not shown then return end
    local l = shown:GetUILabel("lbQuery")
    if l then l.text = SongSearch.query end
    local hits = SongList.Search(songs, SongSearch.query)
    if grid then grid:Show(hits) end
    local typed = SongList.Fold(SongSearch.query) ~= ""
    setShown("lbHint", not typed)
    setShown("lbNone", typed and #hits == 0)
    print("song search: \"" .. SongSearch.query .. "\" finds " .. #hits .. " songs")
end

-- Sets the query (typed text, limited in length) and shows what it finds.
function SongSearch.SetQuery(text)
    SongSearch.query = utf8.len(text or "") and text or ""
    while utf8.len(SongSearch.query) > SongSearch.maxLength do
        SongSearch.query = SongSearch.query:sub(1, utf8.offset(SongSearch.query, -1) - 1)
    end
    refresh()
end

function SongSearch.Type(text)
    SongSearch.SetQuery(SongSearch.query .. text)
end

function SongSearch.Delete()
    local q = SongSearch.query
    if q == "" then return end
    SongSearch.SetQuery(q:sub(1, utf8.offset(q, -1) - 1))
end

-- The keyboard: one copy of the key template "btnKey" per letter, in three
-- rows, and a space bar.
local function buildKeys(screen)
    local template = screen:GetUIButton("btnKey")
    if not template then return end
    local go0 = template.gameObject
    go0:SetActive(false)
    local holder = go0.parent
    local base = go0.transform.localPosition
    local function key(name, text, x, y)
        local go = Common.Copy(go0, name)
        go:SetActive(true)
        go.transform.localPosition = Vector3.new(x, y, 0)
        Common.SetLabel(go, "lbKey", text)
        local b = go:GetComponent("UIButton")
        if b then b:SetOnClick(function() SongSearch.Type(text == "" and " " or text) end) end
    end
    for r, letters in ipairs(SongSearch.rows) do
        local x0 = base.x + (r - 1) * SongSearch.keyWidth / 2
        for i = 1, #letters do
            local c = letters:sub(i, i)
            key("key_" .. c, c, x0 + (i - 1) * SongSearch.keyWidth, base.y - (r - 1) * SongSearch.keyHeight)
        end
    end
    -- The space bar: five keys wide under the middle of the letters.
    key("key_space", "", base.x + 4.5 * SongSearch.keyWidth, base.y - 3 * SongSearch.keyHeight)
    local s = holder.transform:Find("key_space").gameObject:GetComponent("UISprite")
    if s then
        s.spriteName = "search_space"
        s.width = 5 * SongSearch.keyWidth
    end
end

Screens.handlers[SONGSEARCH] = {
    load = function(screen, data)
        shown = screen
        if grid then grid:Release() end
        grid = SongList.Grid.new(screen, SongSearch.layout)
        local mine = grid
        songs = SongList.Load(function(all)
            if grid == mine then
                songs = all
                refresh()
            end
        end)
        buildKeys(screen)
        local function bind(name, fn) Common.OnClick(screen, name, fn) end
        bind("btnDelete", SongSearch.Delete)
        bind("btnClear", function() SongSearch.SetQuery("") end)
        Common.BindBack(screen)
        -- A new search starts empty; coming back from a song keeps the text.
        if not (data and data.isBack) then SongSearch.query = "" end
        refresh()
    end,
    unload = function(screen, destroy)
        if grid then
            grid:Release()
            grid = nil
        end
        shown = nil
    end,
}

return SongSearch
