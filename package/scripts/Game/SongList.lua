-- The songs a learner can pick: the package's song library
-- ("Config/songlibrary.json", covers "Cover/<name>.png") and, when signed in
-- and online, the web service's catalogue. Shared by the song library (11)
-- and the song search (27): the list, the search, a page of song cards, and
-- opening a song on the song information screen (30) through the loading
-- screen. The song last opened is `SongList.current`, which the song
-- information screen's practice button plays ("enterVelmorPractice").

local Configuration = require "Game.Configuration"
local Common = require "Game.Common"
local StrumLessons = require "Game.StrumLessons"

local SongList = {}

local LIBSONGINFO = 30

-- Songs per page of cards, and the cards' grid (three across, two down).
SongList.perPage = 6
SongList.columns = 3
SongList.cardWidth = 560
SongList.cardHeight = 330

-- The catalogue's page asked for: the first 60 songs of any phase.
SongList.cataloguePageSize = 60

SongList.current = nil

local function str(v)
    if type(v) == "string" then return v end
    if type(v) == "number" then return tostring(math.tointeger(v) or v) end
    return ""
end

-- The package's songs, in the list's order; each a plain table with the
-- fields of a library song and `source` "package".
function SongList.Package()
    local text = Configuration.ReadText("Config/songlibrary.json")
    if not text then
        Debug.LogError("[error] lua: Config/songlibrary.json is missing")
        return {}
    end
    local data = Json.Decode(text)
    if type(data) ~= "table" or type(data.songData) ~= "table" then
        Debug.LogError("[error] lua: Config/songlibrary.json holds no song list")
        return {}
    end
    local songs = {}
    for _, s in ipairs(data.songData) do
        if type(s) == "table" and str(s.gtp) ~= "" then
            songs[#songs + 1] = {
                title = str(s.title), singer = str(s.singer), coverName = str(s.coverName),
                bgm = str(s.bgm), gtp = str(s.gtp), lyric = str(s.lyric), sdata = str(s.sdata),
                source = "package",
            }
        end
    end
    return songs
end

-- Catalogue items (the web service's keys) as songs. A song package holds
-- its chart, track, lyric and analyser text under the song's id unless the
-- item names them. Items without an id cannot be fetched and are left out.
function SongList.FromCatalogue(items)
    local songs = {}
    for _, it in ipairs(items or {}) do
        local id = type(it) == "table" and str(it.id or it.songid or it.musicid) or ""
        if id ~= "" then
            songs[#songs + 1] = {
                id = id,
                title = str(it.title or it.name),
                singer = str(it.singer or it.author),
                coverName = str(it.coverName or it.cover or it.img),
                bgm = str(it.bgm) ~= "" and str(it.bgm) or id,
                gtp = str(it.gtp) ~= "" and str(it.gtp) or id,
                lyric = str(it.lyric) ~= "" and str(it.lyric) or id,
                sdata = str(it.sdata) ~= "" and str(it.sdata) or id,
                source = "catalogue",
            }
        end
    end
    return songs
end

-- Accented Latin letters folded to their base letter (two-byte UTF-8
-- sequences of U+00C0 to U+00FF), so that "frere" finds "Frère".
local folds = {}
do
    local groups = {
        a = "ÀÁÂÃÄÅàáâãäå", c = "Çç", e = "ÈÉÊËèéêë", i = "ÌÍÎÏìíîï", n = "Ññ",
        o = "ÒÓÔÕÖØòóôõöø", u = "ÙÚÛÜùúûü", y = "Ýýÿ",
    }
    for base, letters in pairs(groups) do
        for _, cp in utf8.codes(letters) do folds[utf8.char(cp)] = base end
    end
end

-- The text as the search compares it: lower case, accents folded, runs of
-- blanks as one, no blanks at the ends.
function SongList.Fold(text)
    local s = str(text):gsub("[\xC3][\x80-\xBF]", folds):lower()
    s = s:gsub("%s+", " "):gsub("^ ", ""):gsub(" $", "")
    return s
end

-- The songs whose title or singer holds the query (plain text, not a
-- pattern); an empty query finds nothing.
function SongList.Search(songs, query)
    local q = SongList.Fold(query)
    local hits = {}
    if q == "" then return hits end
    for _, s in ipairs(songs or {}) do
        if SongList.Fold(s.title):find(q, 1, true) or SongList.Fold(s.singer):find(q, 1, true) then
            hits[#hits + 1] = s
        end
    end
    return hits
end

-- The package's songs first (they play offline), then the catalogue's that
-- are not already there by title.
function SongList.Merge(package, catalogue)
    local all, seen = {}, {}
    for _, s in ipairs(package or {}) do
        all[#all + 1] = s
        seen[SongList.Fold(s.title)] = true
    end
    for _, s in ipairs(catalogue or {}) do
        local key = SongList.Fold(s.title)
        if not seen[key] then
            all[#all + 1] = s
            seen[key] = true
        end
    end
    return all
end

-- Pages of `perPage` songs: the number of pages (at least 1) and the songs
-- of page `page` (1-based, limited to the pages there are) with that page.
function SongList.Page(songs, page, perPage)
    perPage = perPage or SongList.perPage
    local pages = math.max(1, (#songs + perPage - 1) // perPage)
    page = math.max(1, math.min(page or 1, pages))
    local out = {}
    for i = (page - 1) * perPage + 1, math.min(#songs, page * perPage) do out[#out + 1] = songs[i] end
    return out, pages, page
end

-- From a chart's decoded JSON: the strum pattern of its first strummed
-- measure in play order ("-1" down, "1" up, "0" a beat without a strum) and
-- the chord on the most beats (the first met wins a tie).
function SongList.ChartFacts(chart)
    if type(chart) ~= "table" or type(chart.measures) ~= "table" then return "0,0,0,0", "" end
    local byIndex = {}
    for _, m in ipairs(chart.measures) do
        if type(m) == "table" and m.index ~= nil then byIndex[math.tointeger(m.index) or m.index] = m end
    end
    local order = {}
    for piece in str(chart.loop):gmatch("[^@|]+") do
        local m = byIndex[math.tointeger(tonumber(piece))]
        if m then order[#order + 1] = m end
    end
    if #order == 0 then order = chart.measures end
    local stroke, counts, first = nil, {}, {}
    for _, m in ipairs(order) do
        local slots, strummed = {}, false
        for _, b in ipairs(type(m.beats) == "table" and m.beats or {}) do
            local d = type(b.stroke) == "table" and math.tointeger(b.stroke.direction) or 0
            if d ~= -1 and d ~= 1 then d = 0 end
            strummed = strummed or d ~= 0
            slots[#slots + 1] = tostring(d)
            local name = type(b.chord) == "table" and str(b.chord.chordType) or ""
            if name ~= "" then
                if not counts[name] then
                    counts[name] = 0
                    first[#first + 1] = name
                end
                counts[name] = counts[name] + 1
            end
        end
        if not stroke and strummed then stroke = table.concat(slots, ",") end
    end
    local key, most = "", 0
    for _, name in ipairs(first) do
        if counts[name] > most then key, most = name, counts[name] end
    end
    return stroke or "0,0,0,0", key
end

-- Reads the chart of a package song (nil for a song whose chart is not
-- stored yet: a catalogue song before its package is fetched).
local function chartOf(song)
    local text = Configuration.ReadText("Cource/" .. song.gtp .. ".json")
    return text and Json.Decode(text) or nil
end

-- Makes `song` the current one: the progress record's current-course names
-- name its chart, track, lyric and analyser text.
function SongList.SetCurrent(song)
    SongList.current = song
    StrumLessons.SetCurrentCourse({
        name = song.title, id = song.id or song.gtp, gtp = song.gtp,
        sdata = song.sdata, bgm = song.bgm, lyric = song.lyric,
    })
end

-- A loading request for the current song that ends on `target`: the chart,
-- the analyser text and the backing track (converted to the WAV "1" the
-- play screens load); a catalogue song's package is fetched first.
function SongList.LoadingFor(song, target)
    local request = ModuleDataUkLoading.new()
    request.loadList = {
        ResHandle.new(song.gtp, EResType.Cource),
        ResHandle.new(song.bgm, EResType.BGM),
    }
    request:AddBGMConvert(1, ResHandle.new(song.bgm, EResType.BGM))
    if song.source == "catalogue" then
        request.downloadRes = true
        request.downLoadID = song.id
    end
    request.moduleToLoad = target
    return request
end

-- Opens the song information screen for `song`, keeping the caller in the
-- history so that its Back returns there.
function SongList.Open(song)
    local mm = Common.Modules()
    if not mm or not song then return end
    SongList.SetCurrent(song)
    local stroke, key = SongList.ChartFacts(chartOf(song))
    song.stroke, song.keyChord = stroke, key
    local info = UIDataFactory.GetUIData(LIBSONGINFO)
    info.currentStroke = stroke
    info:AddData("isVelmor", true)
    print("song library: opening \"" .. song.title .. "\" (strums " .. stroke .. ", key chord " .. key .. ")")
    mm:OpenModule(SongList.LoadingFor(song, info), EModuleTransitionType.eFadeInOut)
end

-- The songs of the package and, when signed in and online, the catalogue's
-- first page, which arrives later through `onCatalogue(all)`.
function SongList.Load(onCatalogue)
    local package = SongList.Package()
    local server = Common.Server()
    if server and JQZimbrelServer.islogin and JQZimbrelServer.NetAvalible() then
        server:SearchLibrary(1, SongList.cataloguePageSize, function(_, _, _, items)
            local all = SongList.Merge(package, SongList.FromCatalogue(items))
            print("song library: the catalogue adds " .. (#all - #package) .. " songs")
            if onCatalogue then onCatalogue(all) end
        end, 0, 0, "")
    end
    return package
end

-- A page of song cards on a screen: the card template "btnSong" (a button
-- with the cover "texCover", the labels "lbTitle" and "lbSinger") is copied
-- as "btnSong1" to "btnSong6"; "btnPrev", "btnNext" and "lbPage" turn the
-- pages. `Grid.new(screen, layout)` (layout: perPage, columns, cardWidth,
-- cardHeight; SongList's by default), then `grid:Show(songs)`;
-- `grid:Release()` when the screen closes lets the covers go.
local Grid = {}
Grid.__index = Grid
SongList.Grid = Grid

function Grid.new(screen, layout)
    layout = layout or {}
    local g = setmetatable({
        screen = screen, songs = {}, page = 1, covers = {},
        perPage = layout.perPage or SongList.perPage, columns = layout.columns or SongList.columns,
        cardWidth = layout.cardWidth or SongList.cardWidth, cardHeight = layout.cardHeight or SongList.cardHeight,
    }, Grid)
    local template = screen:GetUIButton("btnSong")
    g.template = template and template.gameObject
    if g.template then g.template:SetActive(false) end
    local prev, nxt = screen:GetUIButton("btnPrev"), screen:GetUIButton("btnNext")
    if prev then prev:SetOnClick(function() g:Turn(-1) end) end
    if nxt then nxt:SetOnClick(function() g:Turn(1) end) end
    return g
end

function Grid:Card(i)
    if not self.template then return nil end
    local go = Common.Copy(self.template, "btnSong" .. i)
    local base = self.template.transform.localPosition
    local col, row = (i - 1) % self.columns, (i - 1) // self.columns
    go.transform.localPosition = Vector3.new(base.x + col * self.cardWidth, base.y - row * self.cardHeight, 0)
    return go
end

-- Shows the cover `name` on the texture: the web client's cover download
-- reads a stored cover ("Cover/<name>.png", the package's among them) at
-- once and fetches a catalogue song's from the cover server. One request
-- per cover and screen; a reply for a screen left since is dropped.
function Grid:Cover(tex, name)
    if not tex then return end
    tex.mainTexture = nil
    local server = Common.Server()
    if not server or name == "" then return end
    local cover = self.covers[name]
    if cover and cover.texture then
        tex.mainTexture = cover.texture
        return
    end
    if cover then
        cover.waiting[#cover.waiting + 1] = tex
        return
    end
    cover = { waiting = { tex } }
    self.covers[name] = cover
    server:DownloadCover(name, function(texture)
        if self.covers[name] ~= cover or not texture then return end
        cover.texture = texture
        for _, t in ipairs(cover.waiting) do t.mainTexture = texture end
        cover.waiting = {}
    end)
end

function Grid:Show(songs, page)
    self.songs = songs or {}
    local shown, pages
    shown, pages, self.page = SongList.Page(self.songs, page or 1, self.perPage)
    for i = 1, self.perPage do
        local go = self:Card(i)
        local song = shown[i]
        if go then
            go:SetActive(song ~= nil)
            if song then
                Common.SetLabel(go, "lbTitle", song.title)
                Common.SetLabel(go, "lbSinger", song.singer)
                self:Cover(Common.Child(go, "texCover", "UITexture"), song.coverName)
                local b = go:GetComponent("UIButton")
                if b then b:SetOnClick(function() SongList.Open(song) end) end
            end
        end
    end
    local label = self.screen:GetUILabel("lbPage")
    if label then label.text = (#self.songs > 0) and (self.page .. " / " .. pages) or "" end
    for name, show in pairs({ btnPrev = self.page > 1, btnNext = self.page < pages }) do
        local b = self.screen:GetUIButton(name)
        if b then b.gameObject:SetActive(show) end
    end
end

function Grid:Turn(step)
    self:Show(self.songs, self.page + step)
end

function Grid:Release()
    for i = 1, self.perPage do
        local go = self:Card(i)
        local tex = go and Common.Child(go, "texCover", "UITexture")
        if tex then tex.mainTexture = nil end
    end
    self.covers = {}
end

return SongList
