-- The tuner screen (module id 8, `tune`): the learner picks one of the four
-- strings, plays it open, and a needle shows how far the heard pitch is from
-- the string's note. The analyser judges "in tune" itself (its tuner band);
-- the needle spans half a semitone each way.
--
-- The tuner opens over a paused play screen as well as from the menus: it
-- keeps the analyser running when it found it running and hands the verdict
-- receiver back on leaving; otherwise it starts the analyser and stops it.

local Common = require "Game.Common"
local Screens = require "Game.Screens"
local Texts = require "Game.Texts"

local Tuner = {}

local TUNE = 8

-- Standard ukulele tuning, first string (nearest the floor) to fourth.
Tuner.strings = {
    { note = "A4", freq = 440.00 },
    { note = "E4", freq = 329.63 },
    { note = "C4", freq = 261.63 },
    { note = "G4", freq = 392.00 },
}

-- Cents at the needle's full swing and its angle there (degrees).
Tuner.needleCents = 50
Tuner.needleAngle = 60

Tuner.current = 1
Tuner.state = ""       -- "in tune", "tune up", "tune down", "" (nothing heard)

local shown = nil
local startedHere = false
local previousReceiver = nil

local function audio()
    local pm = Managers and Managers.pluginmanager
    return pm and pm.zimbrelAudio
end

local function label(name, text)
    Common.SetText(shown, name, text)
end

local function setNeedle(cents)
    if not shown then return end
    local s = shown:GetUISprite("tuneNeedle")
    if not s then return end
    local c = math.max(-Tuner.needleCents, math.min(Tuner.needleCents, cents))
    -- Sharp swings right (clockwise, a negative angle about z).
    s.gameObject.transform.localEulerAngles = Vector3.new(0, 0, -c / Tuner.needleCents * Tuner.needleAngle)
end

local function setLight(on)
    Common.SetSprite(shown, "tuneLight", on and "tune_lightOn" or "tune_lightOff")
end

-- Cents from `target` to `heard` (both above 0).
function Tuner.Cents(heard, target)
    return 1200 * math.log(heard / target, 2)
end

-- One tuner verdict of the analyser: `freqInfo` the heard pitch (0 when
-- nothing is heard), `validFlag` within the analyser's band.
function Tuner.OnVerdict(info)
    if not shown or not info or info.index ~= -1 or info.error ~= 0 then return end
    local s = Tuner.strings[Tuner.current]
    local heard = info.freqInfo or 0
    local state
    if heard <= 0 then
        state = ""
        label("lbFreq", "")
        label("lbTuneState", Texts.Get("tuner.play", s.note))
        setNeedle(0)
    else
        local cents = Tuner.Cents(heard, s.freq)
        label("lbFreq", Texts.Get("tuner.heard", string.format("%.1f", heard)))
        setNeedle(cents)
        -- A verdict judged against the string chosen before may still be
        -- on its way: a pass counts only near the current string's note.
        if info.validFlag and math.abs(cents) < Tuner.needleCents then
            state = "in tune"
            label("lbTuneState", Texts.Get("tuner.inTune"))
        elseif cents < 0 then
            state = "tune up"
            label("lbTuneState", Texts.Get("tuner.tooLow"))
        else
            state = "tune down"
            label("lbTuneState", Texts.Get("tuner.tooHigh"))
        end
    end
    setLight(state == "in tune")
    if state ~= Tuner.state and state ~= "" then
        print(string.format("tuner: string %d (%s) %s", Tuner.current, s.note, state))
    end
    Tuner.state = state
end

-- Chooses the string to tune (1..4) and sends its note to the analyser.
function Tuner.Choose(i)
    local s = Tuner.strings[i]
    if not s then return end
    Tuner.current = i
    Tuner.state = ""
    label("lbString", Texts.Get("tuner.string", i, s.note, string.format("%.2f", s.freq)))
    label("lbTuneState", Texts.Get("tuner.play", s.note))
    label("lbFreq", "")
    setNeedle(0)
    setLight(false)
    if shown then
        for j = 1, #Tuner.strings do
            local b = shown:GetUISprite("btnString" .. j)
            if b then b.spriteName = (j == i) and "tune_stringOn" or "tune_string" end
        end
    end
    local a = audio()
    if a then a:PSetTuningValidInfo(s.freq, JQZimbrelAudio.processorTag) end
end

Screens.handlers[TUNE] = {
    load = function(screen, data)
        shown = screen
        local a = audio()
        if not a then
            Debug.LogError("[error] lua: the tuner has no analyser")
        else
            previousReceiver = JQZimbrelAudio.OnValidCakkBack
            startedHere = not a.isValiding
            if startedHere then
                a:PStartValidateManager(JQZimbrelAudio.kiv_gameSampleRate, JQZimbrelAudio.kiv_gameDataLength,
                    ANALYTIC_TYPE.ANALYTIC_TYPE_ROUGH)
            end
            a:PSetCallBack(Tuner.OnVerdict)
        end
        for i = 1, #Tuner.strings do
            local b = screen:GetUIButton("btnString" .. i)
            if b then b:SetOnClick(function() Tuner.Choose(i) end) end
        end
        Common.BindBack(screen, Common.Back)
        Tuner.Choose(Tuner.current)
    end,
    unload = function(screen, destroy)
        local a = audio()
        if a and shown then
            a:PSetTuningValidInfo(0, JQZimbrelAudio.processorTag)
            a:PSetCallBack(previousReceiver)
            if startedHere then a:PStopValidateManager() end
        end
        previousReceiver = nil
        startedHere = false
        shown = nil
    end,
}

return Tuner
