// Course level 6 as a player takes it: guest sign-in, the simulated
// instrument paired, the main menu, the course map with level 5 passed, and
// level 6 tapped. The real device library hears a take through the capture
// file at its real pace while the app runs on the wall clock. The right take
// (silence through the introduction, each open string plucked again and
// again through its stretch, then strums of the four open strings) passes
// the level: "newLevelProcess" becomes 6, Back goes past the map to the main
// menu, and the instrument got the string lights 4, 3, 2, 1 (raised by 2 on
// the wire) and at the end its idle markers. The wrong take (string 1 where
// string 4 is asked, and fretted notes that match no open string) never gets
// past string 4.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/TapDriver.h"
#include "device/plugins/JQZimbrelBLE.h"
#include "device/plugins/NativeLibrary.h"
#include "device/plugins/PluginManager.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "screens/course/ModuleNewcomerLevelUk.h"
#include "shell/boot/AppScenes.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/Zimbrel.h"
#include "tests/support/SimFrames.h"
#include "tests/support/WholeAppTest.h"
#include "tools/chordsynth/ChordSynth.h"
#include "validmanager/vm_test.h"

namespace zimbrel {
namespace {

namespace cs = chordsynth;

constexpr int kRate = 8000;
// The take in check time. The library opens its capture source at each
// analyser start, and a file source plays from its first sample each time,
// so every check of the level hears the take from its start: a lead of
// silence (the first string's window opens half a second after its
// analyser start, with its voice's end), then the stretches of strings 4, 3,
// 2 and 1, each plucked again and again so that a window opened a little
// late still hears it, then strums of the four open strings. Each string's
// check walks through the stretches before its own, which never match it.
constexpr double kLead = 0.6, kStretch = 2.0, kStrumsFrom = kLead + 4 * kStretch, kTakeEnd = kStrumsFrom + 10;

std::vector<float> RenderTake(bool right) {
    cs::Renderer r(kRate, right ? 5 : 6);
    std::vector<float> pcm(size_t(kTakeEnd * kRate), 0.0f);
    auto pluckEvery = [&](double from, double to, double freq) {
        for (double t = from; t < to - 0.1; t += 0.5) r.Pluck(pcm, int64_t(t * kRate), freq, 0.3, 0.6);
    };
    for (int i = 0; i < 4; ++i) {
        const double from = kLead + i * kStretch, to = from + kStretch;
        if (right) {
            pluckEvery(from, to, cs::OpenFreq(4 - i));  // strings 4, 3, 2, 1
        } else {
            // String 1 where string 4 is asked, then fretted notes off every open string.
            const double wrong[] = {cs::OpenFreq(1), cs::FretFreq(4, 1), cs::FretFreq(3, 1), cs::FretFreq(2, 2)};
            pluckEvery(from, to, wrong[i]);
        }
    }
    const cs::Chord open{"open", {0, 0, 0, 0}};
    const cs::Chord wrongChord{"wrong", {1, 1, 2, 1}};
    cs::StrumOptions o;
    o.level = 0.2;
    for (double t = kStrumsFrom; t < kTakeEnd - 1; t += 1.0)
        r.Strum(pcm, int64_t(t * kRate), right ? open : wrongChord, o);
    return pcm;
}

struct RoadResult {
    bool started = false;
    int lowestWire = 99;  // lowest wireIndex seen
    int rightTimes = 0;
    bool passed = false;  // left the level with three strums
    int moduleAfter = -1;
    std::vector<double> accepts;  // when each string or strum was accepted, from the start
};

class Level6RoadTest : public test::WholeAppTest {
protected:
    Level6RoadTest() : WholeAppTest(VALIDMANAGER_TEST_LIBRARY) {}

    static std::string StringFrame(int wire) {
        std::string f = "L";
        for (int fret = 1; fret <= 18; ++fret) f += " " + std::to_string(wire) + ":" + std::to_string(fret);
        return f;
    }
    int OpenModule() const {
        auto* mm = Zimbrel::GETINSTANCE ? Zimbrel::GETINSTANCE->modulemanager : nullptr;
        return mm && mm->CurrentActiveModule ? mm->CurrentActiveModule->moduleID() : -1;
    }
    template <class F>
    bool Tick(double seconds, F until) {
        for (int i = 0; i < int(seconds / 0.02); ++i) {
            if (until()) return true;
            Engine::Get().Tick(0.02);
        }
        return until();
    }

    RoadResult Play(bool right, double seconds) {
        RoadResult out;
        const auto take = data_.path() / "level6_take.wav";
        EXPECT_TRUE(cs::WriteWav(take.string(), RenderTake(right), kRate));
        ::setenv("VALIDMANAGER_CAPTURE", ("file:" + take.string()).c_str(), 1);
        ::setenv("VALIDMANAGER_CAPTURE_PACE", "realtime", 1);

        RegisterAppScenes();
        Engine::Get().LoadScene(0);
        EXPECT_TRUE(Tick(20, [&] { return Said("sign-in screen opened"); }));
        if (!Zimbrel::GETINSTANCE) return out;
        TapDriver guest({"btnGuest"});
        EXPECT_TRUE(Tick(20, [&] {
            guest.Step();
            return OpenModule() == int(EModuleLayerUk::bluetooth);
        }));
        Zimbrel::GETINSTANCE->pluginmanager->zimbrelBle->ConnectBLE("sim-fretboard-1", nullptr, nullptr);
        EXPECT_TRUE(Tick(2, [] { return JQZimbrelBLE::IsBleConnect; }));
        PlayerPrefs::SetInt("newLevelProcess", 5);
        TapDriver toMap({"btnSkip", "btnNewcomer"});
        EXPECT_TRUE(Tick(20, [&] {
            toMap.Step();
            return toMap.done() && OpenModule() == 38;
        })) << Narrated();
        test::SimFrames();

        // The level, on the wall clock, from the tap on its button.
        auto& engine = Engine::Get();
        auto* mm = Zimbrel::GETINSTANCE->modulemanager;
        TapDriver level6({"level6"});
        std::chrono::steady_clock::time_point t0;
        auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
        int wire = 99, times = 0;
        const int hook = engine.AddHook(Phase::AfterLateUpdate, [&] {
            level6.Step();
            auto* s = dynamic_cast<ModuleNewcomerLevelUk*>(mm->Instance(39));
            if (!s) return;
            if (!out.started && !s->timerIdArray.empty() && s->levelIndex == 5) {
                out.started = true;
                t0 = std::chrono::steady_clock::now();
                wire = s->wireIndex;
            }
            if (!out.started) return;
            if (s->wireIndex < wire || s->rightTimes > times) out.accepts.push_back(since());
            wire = s->wireIndex;
            times = s->rightTimes;
            out.lowestWire = std::min(out.lowestWire, wire);
            out.rightTimes = std::max(out.rightTimes, times);
            if (OpenModule() != 39 && OpenModule() != 38 && OpenModule() > 0) {
                out.passed = times > 2;
                engine.Quit();
            }
        });
        engine.Run(seconds, true);
        engine.RemoveHook(hook);
        out.moduleAfter = OpenModule();
        std::printf("level 6 road (%s take): accepted at", right ? "right" : "wrong");
        for (double a : out.accepts) std::printf(" %.2f", a);
        std::printf(" s\n");
        return out;
    }
};

TEST_F(Level6RoadTest, TheRightTakePassesTheLevelAndTheInstrumentShowsEachString) {
    RoadResult r = Play(true, 90);
    ASSERT_TRUE(r.started) << Narrated();
    EXPECT_EQ(r.lowestWire, -1);
    EXPECT_EQ(r.rightTimes, 3);
    EXPECT_TRUE(r.passed);
    EXPECT_EQ(r.moduleAfter, int(EModuleLayerUk::mainUI));  // past the course map
    EXPECT_EQ(PlayerPrefs::GetInt("newLevelProcess"), 6);
    EXPECT_TRUE(UserDataUk::UNLOCK_NEW_LEVEL);

    const std::vector<std::string> frames = test::SimFrames();
    // The strings in order, each first lit as it is asked, strings raised by 2.
    std::vector<std::string> order;
    for (const auto& f : frames)
        if (order.size() < 4 && (order.empty() || f != order.back()) && f.rfind("L ", 0) == 0) order.push_back(f);
    EXPECT_EQ(order, (std::vector<std::string>{StringFrame(6), StringFrame(5), StringFrame(4), StringFrame(3)}));
    // The idle markers last: what the link sends for them.
    ASSERT_FALSE(frames.empty());
    Zimbrel::GETINSTANCE->pluginmanager->zimbrelBle->ShowContentInfo(true);
    const std::vector<std::string> idle = test::SimFrames();
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_EQ(frames.back(), idle[0]);
    EXPECT_EQ(idle[0].find(" 6:1 6:2"), std::string::npos);
}

TEST_F(Level6RoadTest, TheWrongTakeNeverGetsPastString4) {
    RoadResult r = Play(false, 4 + kTakeEnd + 4);
    ASSERT_TRUE(r.started) << Narrated();
    EXPECT_EQ(r.lowestWire, 3);
    EXPECT_EQ(r.rightTimes, 0);
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(PlayerPrefs::GetInt("newLevelProcess"), 5);
}

}  // namespace
}  // namespace zimbrel
