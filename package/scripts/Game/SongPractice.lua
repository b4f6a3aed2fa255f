-- "enterVelmorPractice": the song information screen's practice button. The
-- learner plays the song shown there in the chord-chart screen against its
-- backing track, every beat judged, and sees the result window in its song
-- layout (nothing is stored in the course progress); its back-to-song
-- button comes back to the song information screen. The song is the one the song library
-- or the search opened (`SongList.current`); its key chord is the chord on
-- the most beats.

local SongList = require "Game.SongList"

local SongPractice = {}

-- The shares a take needs to pass, in percent.
SongPractice.keyChordPercent = 60
SongPractice.reqPassPercent = 60

function SongPractice.Start()
    local mm = Managers and Managers.modulemanager
    local song = SongList.current
    if not mm then return end
    if not song then
        Debug.LogError("[error] lua: enterVelmorPractice without a song opened")
        return
    end
    SongList.SetCurrent(song)
    local game = ModuleDataUkGameFall.new()
    game.fromLib = true
    game.keyChord = song.keyChord or ""
    game.keyChordPercent = SongPractice.keyChordPercent
    game.reqPassPercent = SongPractice.reqPassPercent
    print("song practice: \"" .. song.title .. "\" in the chord chart, key chord " .. game.keyChord)
    mm:OpenModule(SongList.LoadingFor(song, game), EModuleTransitionType.eFadeInOut)
end

function enterVelmorPractice()
    SongPractice.Start()
end

return SongPractice
