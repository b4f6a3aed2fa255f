-- The song list of the song library and the search: folding and matching,
-- the catalogue joined to the package, pages, and what a chart tells of its
-- strums and key chord.
local SongList = require "Game.SongList"

local songs = {
    { title = "Frère Jacques", singer = "Traditional" },
    { title = "Yankee Doodle", singer = "Traditional" },
    { title = "Greensleeves", singer = "Anon." },
    { title = "When the Saints Go Marching In", singer = "Traditional" },
}
local function titles(list)
    local t = {}
    for _, s in ipairs(list) do t[#t + 1] = s.title end
    return table.concat(t, "|")
end

describe("SongList.Search", function()
    it("folds case, accents and blanks", function()
        assert.equal("frere jacques", SongList.Fold("  FRÈRE   Jacques "))
        assert.equal("aeioucn", SongList.Fold("ÀÉÎÕÜÇÑ"))
    end)
    local cases = {
        { "FRERE", "Frère Jacques" },          -- typed without the accent
        { "frère", "Frère Jacques" },
        { "doo", "Yankee Doodle" },
        { "anon", "Greensleeves" },            -- the singer
        { "go  marching", "When the Saints Go Marching In" },
        { "tradition", "Frère Jacques|Yankee Doodle|When the Saints Go Marching In" },
        { "", "" },                             -- nothing typed finds nothing
        { "   ", "" },
        { "QXZ", "" },                          -- nonsense
        { "(", "" },                            -- plain text, not a pattern
        { "%a", "" },
    }
    for _, c in ipairs(cases) do
        it("'" .. c[1] .. "'", function() assert.equal(c[2], titles(SongList.Search(songs, c[1]))) end)
    end
end)

describe("SongList.Merge", function()
    it("adds the catalogue's songs that the package does not hold by title", function()
        local cat = SongList.FromCatalogue({
            { id = 7, name = "Yankee doodle", singer = "Web" },     -- a twin by title
            { id = "s12", title = "Scarborough Fair", author = "Traditional", cover = "sf" },
            { name = "No id" },                                    -- cannot be fetched
            "not a table",
        })
        assert.equal(2, #cat)
        assert.equal("7", cat[1].id)
        assert.equal("7", cat[1].gtp, "a package names its files by the song's id")
        assert.equal("catalogue", cat[1].source)
        assert.equal("Traditional", cat[2].singer)
        assert.equal("sf", cat[2].coverName)
        local all = SongList.Merge(songs, cat)
        assert.equal(titles(songs) .. "|Scarborough Fair", titles(all))
        assert.equal(nil, all[2].source, "the package's copy is kept")
        assert.equal(0, #SongList.Merge(nil, nil))
    end)
end)

describe("SongList.Page", function()
    local seven = {}
    for i = 1, 7 do seven[i] = { title = "s" .. i } end
    local cases = {   -- page asked, page given, pages, titles
        { 1, 1, 2, "s1|s2|s3|s4|s5|s6" }, { 2, 2, 2, "s7" }, { 9, 2, 2, "s7" }, { 0, 1, 2, "s1|s2|s3|s4|s5|s6" },
    }
    for _, c in ipairs(cases) do
        it("page " .. c[1] .. " of seven songs", function()
            local shown, pages, page = SongList.Page(seven, c[1], 6)
            assert.equal(c[2], page)
            assert.equal(c[3], pages)
            assert.equal(c[4], titles(shown))
        end)
    end
    it("an empty list has one empty page", function()
        local shown, pages, page = SongList.Page({}, 3, 6)
        assert.equal(0, #shown)
        assert.equal(1, pages)
        assert.equal(1, page)
    end)
end)

describe("SongList.ChartFacts", function()
    local function beat(dir, chord)
        return { stroke = dir and { direction = dir } or nil, chord = chord and { chordType = chord } or nil }
    end
    it("takes the first strummed measure in the loop's order and the chord on most beats", function()
        local chart = Json.Decode(Json.Encode({
            loop = "3@|@1@|@2",
            measures = {
                { index = 1, beats = { beat(-1, "G"), beat(nil, "G"), beat(1, "C"), beat(-1, "C") } },
                { index = 2, beats = { beat(-1, "C"), beat(-1, "C") } },
                { index = 3, beats = { beat(nil, "Am"), beat(nil, nil) } },   -- played first, no strum
            },
        }))
        local stroke, key = SongList.ChartFacts(chart)
        assert.equal("-1,0,1,-1", stroke)
        assert.equal("C", key)   -- four beats of C, two of G, one of Am
    end)
    it("gives rests and no key chord without a chart, and the measures' order without a loop", function()
        local s, k = SongList.ChartFacts(nil)
        assert.equal("0,0,0,0", s)
        assert.equal("", k)
        s, k = SongList.ChartFacts({ measures = { { index = 1, beats = { beat(nil, "F") } } } })
        assert.equal("0,0,0,0", s)
        assert.equal("F", k)
    end)
    it("finds strums and a key chord in every song of the package", function()
        local package = SongList.Package()
        assert.truthy(#package >= 5, #package .. " songs")
        for _, song in ipairs(package) do
            local text = File.ReadAllText(PathUtil.GetUnpackPath() .. "/Cource/" .. song.gtp .. ".json")
            local stroke, key = SongList.ChartFacts(Json.Decode(text))
            assert.truthy(stroke ~= "0,0,0,0" and stroke:find("^[-01,]+$"), song.gtp .. ": " .. stroke)
            assert.truthy(key ~= "", song.gtp .. " has a key chord")
        end
    end)
end)
