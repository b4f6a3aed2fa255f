#!/usr/bin/env python3
"""Writes the charts and lyrics of the package's own content.

    python3 tools/songcharts/make_charts.py           # writes the files
    python3 tools/songcharts/make_charts.py --check   # exit 1 when a file differs

Reads the chord list (package/Config/chord.json) and writes, into
package/Cource/, one chart per course lesson ("lesson_<name>.json") and, for
every song of the song library, its chart ("<name>.json") and its lyrics
("<name>.prc"); then the song library list package/Config/songlibrary.json.
The written files are committed; run this again after changing a tune below.
The backing tracks are made from the charts at build time (tools/samplesong).

A tune is written as measures of events:
    "[C]"      the chord in force from here on
    "D" "U"    a strum down or up, one beat; "D2", "U.5" give the length
    "e4" "f#4" a single note (name, optional # or b, octave), one beat;
               "e4:2", "c5:.5" give the length
    "-" "-:2"  a rest
Lyrics give one syllable per melody note: a word sung over several notes
has its syllables joined by "/" ("Yan/kee"), "~" stands for a space within a
word sung as one ("Com/me~u/ne"), "_" is a note without a syllable. Each
word is timed at its first note.
"""
import json
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
COURCE = os.path.join(ROOT, "package", "Cource")
SDATA = "synth_backing"  # the analyser settings shared by every chart here

with open(os.path.join(ROOT, "package", "Config", "chord.json"), encoding="utf-8") as f:
    CHORDS = {}
    for m in json.load(f)["measures"]:
        for b in m["beats"]:
            CHORDS[b["chord"]["chordType"]] = b["chord"]

NOTE = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}


def midi(name):
    m = re.fullmatch(r"([a-g])([#b]?)(\d)", name)
    if not m:
        raise ValueError("bad note " + name)
    p = NOTE[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + p


def light(p):
    """The string and fret a beginner plays a pitch on (G C E A, re-entrant)."""
    if p == 67:
        return 4, 0  # the open G string
    if 60 <= p <= 63:
        return 3, p - 60
    if 64 <= p <= 68:
        return 2, p - 64
    if 69 <= p <= 77:
        return 1, p - 69
    raise ValueError("pitch %d is out of the ukulele's first frets" % p)


def chord_record(name):
    c = CHORDS[name]
    return {"chordType": name, "defaultStrings": list(c["defaultStrings"]),
            "fingerStrings": list(c["fingerStrings"])}


def chord_items(name):
    return "".join("%d:%d@|@" % (s + 1, max(0, f)) for s, f in enumerate(CHORDS[name]["defaultStrings"]))


def length_of(tok, sep):
    if sep not in tok:
        return tok, 1.0
    head, tail = tok.split(sep, 1)
    return head, float(tail)


def parse_measure(text, chord):
    """Events of one measure: (kind, length, chord, pitch); kind strum/note/rest."""
    events = []
    for tok in text.split():
        if tok.startswith("["):
            chord = tok.strip("[]")
            if chord not in CHORDS:
                raise ValueError("chord %s is not in the chord list" % chord)
            continue
        if tok[0] in "DU":
            n = float(tok[1:]) if len(tok) > 1 else 1.0
            events.append(("strum", n, chord, -1 if tok[0] == "D" else 1))
        elif tok[0] == "-":
            _, n = length_of(tok, ":")
            events.append(("rest", n, chord, None))
        else:
            name, n = length_of(tok, ":")
            events.append(("note", n, chord, midi(name)))
    return events, chord


def beat_json(index, ev):
    kind, n, chord, arg = ev
    b = {"group": "", "index": index, "length": n}
    if kind == "strum":
        b["chord"] = chord_record(chord)
        b["note"] = {"noteInfo": chord_items(chord), "effect": ""}
        b["stroke"] = {"direction": arg, "strokeStringInfo": [1, 2, 3, 4], "strokSpecial": ""}
    elif kind == "note":
        s, fret = light(arg)
        b["note"] = {"noteInfo": "%d:%d@|@" % (s, fret), "effect": ""}
    return b


def chart_json(title, key, bpm, flag, kind, measures):
    per = int(flag.split(":")[0])
    out, chord = [], None
    for i, text in enumerate(measures, 1):
        events, chord = parse_measure(text, chord)
        total = sum(e[1] for e in events)
        if abs(total - per) > 1e-6:
            raise ValueError("%s: measure %d holds %g beats, not %d" % (title, i, total, per))
        out.append({"index": i, "beats": [beat_json(k, e) for k, e in enumerate(events)]})
    return {"key": key, "title": title, "bpm": bpm, "beatFlag": flag, "type": kind,
            "loop": "@|@".join(str(m["index"]) for m in out), "capo": 0, "measures": out}


CHECK = "--check" in sys.argv[1:]
STALE = []


def write_json(path, value):
    text = json.dumps(value, ensure_ascii=False, indent=1) + "\n"
    if CHECK:
        try:
            with open(path, encoding="utf-8") as f:
                same = f.read() == text
        except OSError:
            same = False
        if not same:
            STALE.append(os.path.relpath(path, ROOT))
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


# --- the course's lessons: (name, bpm, measures); the chords and tempo are the
# lesson's own in the course files, the strum lessons strum their pattern.

def repeat(pattern, chords):
    return ["[%s] %s" % (c, pattern) for c in chords]


LESSONS = [
    ("open_strings", 60, ["g4 g4 g4 g4", "c4 c4 c4 c4", "e4 e4 e4 e4", "a4 a4 a4 a4",
                          "g4 c4 e4 a4", "[C] D D D D"]),
    ("c_chord", 70, ["[C] D4", "D4", "D2 D2", "D2 D2", "D D D D", "D D D D", "D D D D", "D4"]),
    ("am_chord", 70, ["[Am] D4", "D4", "D2 D2", "D2 D2", "D D D D", "D D D D", "D D D D", "D4"]),
    ("c_am", 80, ["[C] D2 D2", "D2 D2", "[Am] D2 D2", "D2 D2", "[C] D D D D", "[Am] D D D D",
                  "[C] D D D D", "[Am] D D D D", "[C] D4"]),
    ("f_g", 80, ["[F] D2 D2", "D2 D2", "[G] D2 D2", "D2 D2", "[F] D D D D", "[G] D D D D",
                 "[F] D D D D", "[G] D D D D", "[F] D4"]),
    ("four_chords", 90, repeat("D D D D", ["C", "G", "Am", "F", "C", "G", "Am", "F"]) + ["[C] D4"]),
    ("down_strum", 90, repeat("D D D D", ["C", "C", "G", "G", "C", "G", "C", "G", "C"])),
    ("down_up", 90, repeat("D U D U", ["C", "Am", "F", "G", "C", "Am", "F", "G", "C"])),
    ("island", 100, repeat("D D.5 U U.5 D.5 U.5", ["C", "Am", "Dm", "G7", "C", "Am", "Dm", "G7", "C"])),
]


# --- the song library: traditional tunes (their origin is in package/CONTENT.md).
# Each tune is written once as melody measures with chords; the chart plays it
# twice: first strummed (the strum pattern of the song, the chord in force at
# each strum), then as its melody, each chord change struck as a strum on the
# note it falls on and every other note picked.

SONGS = [
    {
        "name": "frere_jacques", "title": "Frère Jacques", "key": "C", "bpm": 96, "flag": "4:4",
        "strum": "D D U D",
        "tune": ["[C] c4 d4 e4 c4", "c4 d4 e4 c4", "e4 f4 g4:2", "e4 f4 g4:2",
                 "g4:.5 a4:.5 g4:.5 f4:.5 e4 c4", "g4:.5 a4:.5 g4:.5 f4:.5 e4 c4",
                 "c4 [G7] g4 [C] c4:2", "c4 [G7] g4 [C] c4:2"],
        "words": "Frè/re Jac/ques, Frè/re Jac/ques, dor/mez-/vous? dor/mez-/vous? "
                 "Son/nez les ma/ti/nes, son/nez les ma/ti/nes, ding, daing, dong. ding, daing, dong.",
    },
    {
        "name": "ah_vous_dirai_je", "title": "Ah ! vous dirai-je, maman", "key": "C", "bpm": 100, "flag": "4:4",
        "strum": "D D U D",
        "tune": ["[C] c4 c4 g4 g4", "[F] a4 a4 [C] g4:2", "[F] f4 f4 [C] e4 e4", "[G7] d4 d4 [C] c4:2",
                 "[C] g4 g4 [F] f4 f4", "[C] e4 e4 [G7] d4:2", "[C] g4 g4 [F] f4 f4", "[C] e4 e4 [G7] d4:2",
                 "[C] c4 c4 g4 g4", "[F] a4 a4 [C] g4:2", "[F] f4 f4 [C] e4 e4", "[G7] d4 d4 [C] c4:2"],
        "words": "Ah! vous di/rai-/je, ma/man, ce qui cau/se mon tour/ment? "
                 "Pa/pa veut que je rai/sonne, com/me~u/ne gran/de per/sonne. "
                 "Moi je dis que les bon/bons va/lent mieux que la rai/son.",
    },
    {
        "name": "when_the_saints", "title": "When the Saints Go Marching In", "key": "C", "bpm": 112,
        "flag": "4:4", "strum": "D D U D",
        "tune": ["[C] - c4 e4 f4", "g4:4", "- c4 e4 f4", "g4:4", "- c4 e4 f4", "g4:2 e4:2",
                 "c4:2 e4:2", "[G7] d4:4", "[C] - e4 e4 d4", "c4:3 c4", "[C7] e4:2 g4 g4", "[F] f4:2 f4:2",
                 "[C] - e4 f4 g4", "e4:2 c4:2", "[G7] d4:4", "[C] c4:4"],
        "words": "Oh when the saints, oh when the saints, oh when the saints go mar/ching in, "
                 "Oh Lord, I want to be in that num/ber, when the saints go mar/ching in.",
    },
    {
        "name": "yankee_doodle", "title": "Yankee Doodle", "key": "F", "bpm": 108, "flag": "4:4",
        "strum": "D D U D",
        "tune": ["[F] f4 f4 g4 a4", "f4 a4 [C7] g4 c4", "[F] f4 f4 g4 a4", "f4:2 [C7] e4:2",
                 "[F] f4 f4 g4 a4", "[Bb] bb4 a4 g4 f4", "[C7] e4 c4 d4 e4", "[F] f4:2 f4:2"],
        "words": "Yan/kee Doo/dle went to town a ri/ding on a po/ny, "
                 "stuck a fea/ther in his cap and called it ma/ca/ro/ni.",
    },
    {
        "name": "greensleeves", "title": "Greensleeves", "key": "Am", "bpm": 120, "flag": "3:4",
        "strum": "D D U",
        "tune": ["[Am] - - a4", "[Am] c5:2 d5", "[C] e5:1.5 f5:.5 e5", "[G] d5:2 b4", "[Em] g4:1.5 a4:.5 b4",
                 "[Am] c5:2 a4", "[Am] a4:1.5 g#4:.5 a4", "[E] b4:2 g#4", "e4:2 [Am] a4",
                 "[Am] c5:2 d5", "[C] e5:1.5 f5:.5 e5", "[G] d5:2 b4", "[Em] g4:1.5 a4:.5 b4",
                 "[Am] c5:1.5 b4:.5 a4", "[E] g#4:1.5 f#4:.5 g#4", "[Am] a4:3"],
        "words": "A/las, my love, you do me wrong, to cast me off dis/cour/teous/ly, _ _ _ "
                 "for I have loved you well and long, de/light/ing in your com/pa/ny. _ _",
    },
]


def words_of(song):
    """One entry per melody note: the word that starts on it, or None."""
    out = []
    for tok in song["words"].split():
        if tok == "_":
            out.append(None)
            continue
        syllables = tok.split("/")
        out.append("".join(syllables).replace("~", " "))
        out.extend([None] * (len(syllables) - 1))
    return out


def tune_events(song):
    """The tune's measures as event lists, with the chord change points marked."""
    out, chord = [], None
    for text in song["tune"]:
        events, after = [], chord
        for tok in text.split():
            if tok.startswith("["):
                after = tok.strip("[]")
                events.append(("chord", after))
                continue
            events.append(("tok", tok))
        out.append(events)
        chord = after
    return out


def strummed(song):
    """The tune's measures strummed: the song's pattern, each strum on the
    chord in force where it falls."""
    per = int(song["flag"].split(":")[0])
    pattern = [("D" if t[0] == "D" else "U", float(t[1:]) if len(t) > 1 else 1.0) for t in song["strum"].split()]
    assert abs(sum(n for _, n in pattern) - per) < 1e-6
    measures, chord = [], None
    for text in song["tune"]:
        changes, at = [], 0.0  # (beat, chord)
        for tok in text.split():
            if tok.startswith("["):
                changes.append((at, tok.strip("[]")))
            else:
                at += length_of(tok, ":")[1]
        toks, at = [], 0.0
        for d, n in pattern:
            for when, c in changes:
                if when <= at + 1e-6:
                    chord = c
            toks.append("[%s] %s%s" % (chord, d, "" if n == 1 else ("%g" % n)))
            at += n
        measures.append(" ".join(toks))
    return measures


def melody(song):
    """The tune's measures as a melody: a note where a chord changes becomes a
    strum of that chord, the other notes are picked."""
    measures = []
    for events in tune_events(song):
        toks, pending = [], None
        for kind, v in events:
            if kind == "chord":
                pending = v
                continue
            if pending and not v.startswith("-"):
                n = length_of(v, ":")[1]
                toks.append("[%s] D%s" % (pending, "" if n == 1 else ("%g" % n)))
                pending = None
            else:
                toks.append(v)
        measures.append(" ".join(toks))
    return measures


def lyrics(song):
    """One line per two measures of each pass, a word on every melody note."""
    unit = 4.0 / int(song["flag"].split(":")[1]) * 60.0 / song["bpm"] * 1000.0
    per = int(song["flag"].split(":")[0])
    onsets = []  # (ms from the chart's start, measure number) of each tune note
    tune_measures = len(song["tune"])
    for rep in range(2):
        for i, text in enumerate(song["tune"]):
            at = (rep * tune_measures + i) * per
            for tok in text.split():
                if tok.startswith("["):
                    continue
                name, n = length_of(tok, ":")
                if name != "-":
                    onsets.append((at * unit, rep * tune_measures + i))
                at += n
    words = words_of(song)
    notes_per_pass = len(onsets) // 2
    if len(words) != notes_per_pass:
        raise ValueError("%s: %d syllables for %d notes" % (song["title"], len(words), notes_per_pass))
    # A word lasts until the next word starts (or its line ends).
    lines = {}
    for k, (ms, measure) in enumerate(onsets):
        w = words[k % notes_per_pass]
        if w is None:
            continue
        lines.setdefault(measure // 2, []).append((ms, w))
    out = []
    for line in sorted(lines):
        start = line * 2 * per * unit
        ws = lines[line]
        items = []
        for j, (ms, w) in enumerate(ws):
            end = ws[j + 1][0] if j + 1 < len(ws) else start + 2 * per * unit
            items.append({"stime": round(ms - start, 1), "duration": round(end - ms, 1), "txt": w})
        out.append({"stime": round(start, 1), "duration": round(2 * per * unit, 1), "words": items})
    return out


def main():
    for name, bpm, measures in LESSONS:
        write_json(os.path.join(COURCE, "lesson_%s.json" % name),
                   chart_json(name, "C", bpm, "4:4", "lesson", measures))
    library = {"libVersion": "1.0", "songData": []}
    for song in SONGS:
        # Both passes, then the key's chord struck once for the whole last measure.
        ending = "[%s] D%s" % (song["key"], song["flag"].split(":")[0])
        chart = chart_json(song["title"], song["key"], song["bpm"], song["flag"], "song",
                           strummed(song) + melody(song) + [ending])
        write_json(os.path.join(COURCE, song["name"] + ".json"), chart)
        write_json(os.path.join(COURCE, song["name"] + ".prc"), lyrics(song))
        library["songData"].append({"title": song["title"], "singer": "Traditional", "coverName": song["name"],
                                    "bgm": song["name"], "gtp": song["name"], "lyric": song["name"],
                                    "sdata": SDATA})
    write_json(os.path.join(ROOT, "package", "Config", "songlibrary.json"), library)
    for path in STALE:
        print("make_charts: %s differs from what tools/songcharts/make_charts.py writes" % path, file=sys.stderr)
    return 1 if STALE else 0


if __name__ == "__main__":
    sys.exit(main())
