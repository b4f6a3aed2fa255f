/*
 * Builds small songs as JSON text, loads them into the sing-along screen and steps that screen
 * frame by frame. Chart and Lyric make the text, Song writes it to disk and puts its name in the
 * UserDataUk statics, and Open starts the module and ticks until loading ends. Track and Song
 * therefore come before Open, and Run after it. The row helpers then read the built sheet from the
 * scene tree. SetUp changes process-wide statics, and TearDown puts the saved flags back for the
 * next test.
 */
#pragma once
// The sing-along tests' world: the package's template, the recording devices
// and web client bound, a resource manager over a data folder holding the
// song's files, on the manual clock; made-up charts and lyrics.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "device/audio/AudioBindings.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Controls.h"
#include "play/base/PlayScreenKit.h"
#include "play/singalong/ModuleGameUkSing.h"
#include "play/widgets/PlayWidgets.h"
#include "shell/config/UserDataUk.h"
#include "shell/content/ContentJson.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"
#include "tests/fakes/play/PlayWorld.h"
#include "tests/support/TestSupport.h"
#include "tools/chordsynth/ChordSynth.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel::singtest {

namespace fs = std::filesystem;
using Sing = ModuleGameUkSing;

// One beat of a made-up chart: its chord, finger list, strum and length.
struct B {
    std::string chord;
    // Written to both defaultStrings and fingerStrings; an empty list gives [] in each.
    std::vector<int> fingers = {1, 0, 0, 0};
    int direction = -1;
    // In beats: at the chart's 120 bpm a length of 1 lasts 0.5 s, so a single rest of length 4
    // fills a 2 s measure in 4:4.
    float length = 1;
    // A rest: no chord and no stroke, so no timeline beat.
    bool rest = false;
};

// A chart at 120 bpm with one measure per list entry, loop 1..n unless given.
inline std::string Chart(const std::vector<std::vector<B>>& measures, const std::string& flag = "4:4",
                  std::string loop = "") {
    std::string m;
    for (size_t i = 0; i < measures.size(); ++i) {
        std::string beats;
        for (size_t k = 0; k < measures[i].size(); ++k) {
            const B& b = measures[i][k];
            std::string f;
            for (int x : b.fingers) f += (f.empty() ? "" : ",") + std::to_string(x);
            if (b.rest) {
                // A rest keeps its index and length, so the beats after it keep their place in
                // time.
                beats += std::string(beats.empty() ? "" : ",") + "{\"index\":" + std::to_string(k) +
                         ",\"length\":" + std::to_string(b.length) + "}";
                continue;
            }
            // Beat indices count from 0, while measure indices count from 1. Chord names go in
            // unescaped, so they must hold no quotes or backslashes.
            beats += std::string(beats.empty() ? "" : ",") + "{\"index\":" + std::to_string(k) +
                     ",\"length\":" + std::to_string(b.length) + ",\"chord\":{\"chordType\":\"" + b.chord +
                     "\",\"defaultStrings\":[" + f + "],\"fingerStrings\":[" + f +
                     "]},\"stroke\":{\"direction\":" + std::to_string(b.direction) + "}}";
        }
        m += std::string(m.empty() ? "" : ",") + "{\"index\":" + std::to_string(i + 1) + ",\"beats\":[" + beats + "]}";
    }
    // Three measures without a given loop yield "1@|@2@|@3", each measure played once in order.
    if (loop.empty())
        for (size_t i = 0; i < measures.size(); ++i) loop += (i ? "@|@" : "") + std::to_string(i + 1);
    return "{\"bpm\":120,\"beatFlag\":\"" + flag + "\",\"loop\":\"" + loop + "\",\"measures\":[" + m + "]}";
}

// A lyric file: lines of (start ms, words of (offset ms, text)).
inline std::string Lyric(const std::vector<std::pair<float, std::vector<std::pair<float, std::string>>>>& lines) {
    std::string out;
    for (const auto& [start, words] : lines) {
        std::string w;
        for (const auto& [at, txt] : words)
            w += std::string(w.empty() ? "" : ",") + "{\"stime\":" + std::to_string(at) + ",\"txt\":\"" + txt + "\"}";
        // to_string prints floats with six decimals, so a line starting at 1000 reads
        // "stime":1000.000000. No lines at all give "[]", the same text as Song's default lyric.
        out += std::string(out.empty() ? "" : ",") + "{\"stime\":" + std::to_string(start) + ",\"words\":[" + w + "]}";
    }
    return "[" + out + "]";
}

// Four beats of one chord per measure.
inline std::vector<B> Bar(const std::string& chord) { return {{chord}, {chord}, {chord}, {chord}}; }

class SingTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PlayWorld>();
        RegisterPlayWidgetTemplates();
        Sing::RegisterTemplate();
        // Saved ahead of the first ASSERT, because TearDown runs even when SetUp fails and would
        // otherwise write back the member defaults.
        foreign_ = Zimbrel::ISFOREIGN;
        publish_ = Zimbrel::ISPUBLISH;
        login_ = JQZimbrelServer::islogin;
        // Stands in for the load-failure dialog: it counts the refusal and confirms at once, so no
        // test waits for a click. The count also ends Open's loop.
        ModuleGameBase::showLoadFailedPrompt = [this](const std::string&, const std::string&, std::function<void()> ok) {
            ++refusals;
            if (ok) ok();
        };
        fs::create_directories(data_.path() / "Config");
        // copy_file throws when the target exists, so the data folder must start without these
        // files.
        fs::copy_file(fs::path(ZIMBREL_SOURCE_DIR) / "package/Config/config_res_path_config.json",
                      data_.path() / "Config/config_res_path_config.json");
        fs::create_directories(data_.path() / "Cource");
        fs::create_directories(data_.path() / "Wav");
        const fs::path pkg = fs::path(ZIMBREL_SOURCE_DIR) / "package" / "Cource";
        for (const char* ext : {".json", ".txt", ".prc"})
            fs::copy_file(pkg / ("sample_song" + std::string(ext)), data_.path() / "Cource" / ("sample_song" + std::string(ext)));
        // 8000 samples at 8000 Hz make one second; a test that needs a longer backing track calls
        // Track.
        std::vector<float> silence(8000, 0.0f);
        ASSERT_TRUE(chordsynth::WriteWav((data_.path() / "Wav" / "1.wav").string(), silence, 8000));
        resources = std::make_unique<ResourceManager>();
        // A raw pointer that does not own the manager; TearDown clears it before the manager goes.
        world->prompt.root->resourcemanager = resources.get();
        // Backing tracks come from the data folder, as the app loads them.
        AudioBindings::Get().loadClipSync = [m = resources.get()](const std::string& name, AudioResType type) {
            return m->LoadSync(name, int32_t(type)).Get<AudioClip>();
        };
        UseSong("sample_song", "sample_song");
        UserDataUk::currentCourceSDataName = "sample_song";
        UserDataUk::currentCourceMusicName_Voice = "";
        UserDataUk::currentCourceId = "77";
    }
    void TearDown() override {
        ModuleGameBase::showLoadFailedPrompt = nullptr;
        Zimbrel::ISFOREIGN = foreign_;
        Zimbrel::ISPUBLISH = publish_;
        JQZimbrelServer::islogin = login_;
        // Reached through world, so it must be cleared before world is reset. The manager is freed
        // last, once nothing in world can still use it.
        world->prompt.root->resourcemanager = nullptr;
        world.reset();
        resources.reset();
        EngineTest::TearDown();
    }
    void UseSong(const std::string& chart, const std::string& lyric) {
        UserDataUk::currentCourceGtpName = chart;
        UserDataUk::currentCourceLyricName = lyric;
    }
    // Writes a chart and its lyric under the data folder and selects them.
    void Song(const std::string& chart, const std::string& lyric = "[]") {
        // Static, so the number grows across the tests of a process and each call writes a fresh
        // pair of files, even when one test builds a song per case.
        static int n = 0;
        const std::string name = "song" + std::to_string(++n);
        // A failed ASSERT leaves only this helper: the earlier song stays selected and the calling
        // test runs on.
        ASSERT_TRUE(WriteFileAtomic(data_.path() / "Cource" / (name + ".json"), chart));
        ASSERT_TRUE(WriteFileAtomic(data_.path() / "Cource" / (name + ".prc"), lyric));
        UseSong(name, name);
    }
    // Opens the main menu and over it module 12, then frames until the
    // sheet is built or the chain stopped.
    Sing* Open(bool firstTime = false) {
        world->modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI),
                                    EModuleTransitionType::eDirectOpen);
        auto record = UIDataFactory::GetUIData(EModuleLayerUk::gameSong);
        record->FirstTime = firstTime;
        auto* s = dynamic_cast<Sing*>(world->modules().OpenModule(record, EModuleTransitionType::eDirectOpen));
        if (!s) return nullptr;
        // A tick may close and destroy the screen, for instance after a refusal, so the raw
        // pointer is not used past this point.
        Weak<Sing> screen(s);
        // The limit is wall time, while the engine advances 0.02 s per pass whatever the real
        // delay.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // refusals is not reset here, so after one refusal a later Open skips the loop unless the
        // test zeroes it.
        while (screen && !screen->sheetBuilt() && !screen->loadFailed() && refusals == 0 &&
               std::chrono::steady_clock::now() < end) {
            resources->OnUpdate();
            Engine::Get().Tick(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        resources->OnUpdate();
        Engine::Get().Tick(0.02);
        // Null if the screen died. A non-null result does not prove the sheet was built, since a
        // failed load or the timeout can also end here.
        return screen.get();
    }
    // Track "1": `seconds` of silence.
    void Track(double seconds) {
        std::vector<float> silence(size_t(seconds * 8000), 0.0f);
        ASSERT_TRUE(chordsynth::WriteWav((data_.path() / "Wav" / "1.wav").string(), silence, 8000));
    }
    // Frames of 0.02 s (the resource manager stepped too) for `seconds`.
    void Run(double seconds) {
        // Rounded because the quotient can fall just below a whole number: Run(4.04) must give 202
        // frames, where truncation could give 201.
        for (int i = 0, n = int(std::lround(seconds / 0.02)); i < n; ++i) {
            resources->OnUpdate();
            Engine::Get().Tick(0.02);
        }
    }
    bool Active(Sing* s, const char* node) {
        // A missing node also reads as false, so a misspelt name passes an EXPECT_FALSE.
        GameObject* go = play::FindNode(*s, node);
        return go && go->activeInHierarchy();
    }
    static GameObject* Row(Sing* s, int i) {
        auto it = s->measureIndex2SingleRow.find(i);
        return it == s->measureIndex2SingleRow.end() || !it->second ? nullptr : it->second->gameObject();
    }
    // Depth-first: a child's whole subtree is searched before its next sibling, and the first
    // match wins. The name of g itself is not tested, and destroyed children are skipped with all
    // below them.
    static GameObject* Child(GameObject* g, const std::string& name) {
        if (!g) return nullptr;
        for (auto& c : g->children()) {
            if (c->destroyed()) continue;
            if (c->name == name) return c.get();
            if (auto* f = Child(c.get(), name)) return f;
        }
        return nullptr;
    }
    static std::vector<GameObject*> Kids(GameObject* g) {
        std::vector<GameObject*> out;
        // Null gives an empty list, so Labels and Words also return empty for a missing row or
        // node.
        if (g)
            for (auto& c : g->children())
                if (!c->destroyed()) out.push_back(c.get());
        return out;
    }
    // The chord labels of a row (the template excepted).
    static std::vector<GameObject*> Labels(GameObject* row) {
        std::vector<GameObject*> out;
        for (GameObject* c : Kids(Child(row, "ChordNode")))
            if (c->activeSelf()) out.push_back(c);
        return out;
    }
    // The words of a row (the template excepted).
    static std::vector<GameObject*> Words(GameObject* row) {
        std::vector<GameObject*> out;
        for (GameObject* c : Kids(Child(row, "LycNode")))
            if (c->activeSelf()) out.push_back(c);
        return out;
    }

    // Plain member destruction would free resources before world; the explicit resets in TearDown
    // reverse that.
    std::unique_ptr<test::PlayWorld> world;
    std::unique_ptr<ResourceManager> resources;
    int refusals = 0;
    bool foreign_ = false, publish_ = true, login_ = false;
};

}  // namespace zimbrel::singtest
