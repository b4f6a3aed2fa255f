// The fretboard link against the built library's simulated instrument.
#include "device/plugins/JQZimbrelBLE.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "device/plugins/NativeLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/support/TestSupport.h"
#include "validmanager/vm_test.h"

namespace zimbrel {
namespace {

const std::string kSimId = "sim-fretboard-1";

struct Prompt {
    std::string title, text;
    std::function<void()> confirm;
};

class BleLinkTest : public test::EngineTest {
protected:
    void SetUp() override {
        ::setenv("VALIDMANAGER_BLE", "sim", 1);
        EngineTest::SetUp();
        Settings::Set("validmanager.path", VALIDMANAGER_LIBRARY);
        JQZimbrelBLE::IsInit = false;
        JQZimbrelBLE::lastConnectBle.clear();
        JQZimbrelBLE::showPrompt = [this](const std::string& t, const std::string& x, std::function<void()> c) {
            prompts.push_back({t, x, std::move(c)});
        };
        ble = std::make_unique<JQZimbrelBLE>();
        Settle();
    }
    void TearDown() override {
        // The receivers a test set capture its locals, gone by now.
        if (ble) {
            ble->OnBleConnect = nullptr;
            ble->OnBleDisconnect = nullptr;
            ble->AfterBleDisconnect = nullptr;
        }
        VM_CALL(0, BLEDisconnect);
        Settle();
        VM_CALL(0, vmTestSimClear);
        ble.reset();
        JQZimbrelBLE::showPrompt = nullptr;
        EngineTest::TearDown();
    }
    // Lets the Bluetooth thread finish what was sent, then delivers its posts.
    void Settle() {
        VM_CALL(0, vmTestBLEFlush);
        Engine::Get().Tick(0.02);
    }
    std::vector<std::string> Frames() {
        VM_CALL(0, vmTestBLEFlush);
        int32_t n = VM_CALL(0, vmTestSimFrames, nullptr, 0);
        std::string text(size_t(n) + 1, '\0');
        VM_CALL(0, vmTestSimFrames, text.data(), n + 1);
        text.resize(size_t(n));
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        VM_CALL(0, vmTestSimClear);
        return lines;
    }
    void Connect() {
        ble->ConnectBLE(kSimId, nullptr, nullptr);
        Settle();
        ASSERT_TRUE(JQZimbrelBLE::IsBleConnect);
        prompts.clear();
    }

    std::unique_ptr<JQZimbrelBLE> ble;
    std::vector<Prompt> prompts;
};

TEST_F(BleLinkTest, InitReportsTheAdapterStateOnTheMainThread) {
    LogCapture log;
    JQZimbrelBLE::IsInit = false;
    ble->InitBle();
    EXPECT_FALSE(JQZimbrelBLE::IsInit);  // not before the post is delivered
    Settle();
    EXPECT_TRUE(JQZimbrelBLE::IsInit);
    EXPECT_TRUE(log.Contains("OnStateCallBackPoweredOn"));
    EXPECT_FALSE(JQZimbrelBLE::IsBleConnect);
}

TEST_F(BleLinkTest, ScanReportsTheInstrumentOnTheMainThread) {
    LogCapture log;
    std::vector<std::vector<std::string>> found;
    auto main = std::this_thread::get_id();
    bool onMain = true;
    ble->ScanBLEInfo([&](const std::string& id, const std::string& name, const std::string& mac) {
        onMain = onMain && std::this_thread::get_id() == main;
        found.push_back({id, name, mac});
    });
    Settle();
    ble->StopScanBLE();
    Settle();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0][0], kSimId);
    EXPECT_FALSE(found[0][1].empty());
    EXPECT_EQ(found[0][2], "5A:1D:00:00:00:01");
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(log.Contains("Start Scan"));
}

TEST_F(BleLinkTest, ConnectReportsTheLastRequestedId) {
    LogCapture log;
    std::vector<std::string> connected;
    int disconnects = 0;
    ble->SetOnDisconnet([&] { ++disconnects; });
    ble->ConnectBLE(kSimId, [&](const std::string& id) { connected.push_back(id); }, nullptr);
    EXPECT_EQ(JQZimbrelBLE::lastConnectBle, kSimId);
    Settle();
    EXPECT_TRUE(JQZimbrelBLE::IsBleConnect);
    EXPECT_EQ(connected, std::vector<std::string>{kSimId});
    EXPECT_EQ(disconnects, 0);
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(log.Contains(">>>Connect To Ble:" + kSimId));
    EXPECT_TRUE(log.Contains("OnConnectCallBack:True"));
}

TEST_F(BleLinkTest, AFailedConnectShowsThePromptAndCallsTheDisconnectReceiver) {
    LogCapture log;
    int connects = 0, disconnects = 0;
    ble->SetOnDisconnet([&] { ++disconnects; });
    ble->ConnectBLE("no-such-device", [&](const std::string&) { ++connects; }, nullptr);
    Settle();
    EXPECT_FALSE(JQZimbrelBLE::IsBleConnect);
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(disconnects, 1);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].title, "key126");
    EXPECT_EQ(prompts[0].text, "key127");
    EXPECT_TRUE(log.Contains("OnConnectCallBack:False"));
}

struct LightCase {
    const char* name;
    std::map<std::string, std::string> prefs;
    std::function<bool(JQZimbrelBLE&)> send;
    std::vector<std::string> frames;
};

const char* const kDefaults = "L 4:3 5:3 4:5 5:5 4:7 5:7 4:10 5:10 3:12 6:12 4:15 5:15";

TEST_F(BleLinkTest, LightsReachTheInstrumentAsFrames) {
    using V = std::vector<std::string>;
    const LightCase cases[] = {
        {"left, ukulele", {}, [](JQZimbrelBLE& b) { return b.SendLeftData({"1:1", "2:2"}, true); }, {"L 3:1 4:2"}},
        {"left, wire numbers", {}, [](JQZimbrelBLE& b) { return b.SendLeftData({"3:1", "6:12"}, false); },
         {"L 3:1 6:12"}},
        {"idle markers from the preference", {{"CONTENTINFO", "1:1@@2:2"}},
         [](JQZimbrelBLE& b) { b.ShowContentInfo(true); return true; }, {"L 3:1 4:2"}},
        {"idle markers unset", {}, [](JQZimbrelBLE& b) { b.ShowContentInfo(true); return true; }, {kDefaults}},
        {"idle markers only separators", {{"CONTENTINFO", "@@@"}},
         [](JQZimbrelBLE& b) { b.ShowContentInfo(true); return true; }, {kDefaults}},
        {"idle markers not for the ukulele", {{"CONTENTINFO", "1:1"}},
         [](JQZimbrelBLE& b) { b.ShowContentInfo(false); return true; }, {}},
        {"right, 0.75 beats", {}, [](JQZimbrelBLE& b) { return b.SendRightData({"1:1"}, 0.75f, true, 0); },
         {"R 750 0 3:1"}},
        {"right, 1.9999 beats", {}, [](JQZimbrelBLE& b) { return b.SendRightData({"1:1"}, 1.9999f, true, 0); },
         {"R 1999 0 3:1"}},
        {"right with a capo", {}, [](JQZimbrelBLE& b) { return b.SendRightData({"5:2"}, 1.0f, false, 3); },
         {"R 1000 3 5:2"}},
        {"custom command 2", {}, [](JQZimbrelBLE& b) { b.SendCustomData(2); return true; }, {"C 2"}},
        {"empty left list", {}, [](JQZimbrelBLE& b) { return b.SendLeftData({}, true); }, {}},
        {"empty right list", {}, [](JQZimbrelBLE& b) { return b.SendRightData({}, 1.0f, true, 0); }, {}},
        {"ukulele rule broken", {}, [](JQZimbrelBLE& b) { return !b.SendLeftData({"1:1", "x:2"}, true); }, {}},
        {"item out of range skipped by the library", {},
         [](JQZimbrelBLE& b) { return b.SendLeftData({"3:1", "9:1", "3:x"}, false); }, {"L 3:1"}},
        {"several commands keep their order", {},
         [](JQZimbrelBLE& b) {
             b.SendCustomData(2);
             b.SendLeftData({"1:1"}, true);
             return b.SendRightData({"2:2"}, 0.5f, true, 0);
         },
         {"C 2", "L 3:1", "R 500 0 4:2"}},
    };
    Connect();
    Frames();
    for (auto& c : cases) {
        PlayerPrefs::DeleteKey("CONTENTINFO");
        for (auto& [k, v] : c.prefs) PlayerPrefs::SetString(k, v);
        EXPECT_TRUE(c.send(*ble)) << c.name;
        EXPECT_EQ(Frames(), V(c.frames)) << c.name;
    }
}

TEST_F(BleLinkTest, ABrokenUkuleleItemSendsNothingAndLogs) {
    Connect();
    LogCapture log;
    EXPECT_FALSE(ble->SendRightData({"1:1", "2"}, 1.0f, true, 0));
    EXPECT_TRUE(log.Contains("[error] JQZimbrelBLE: bad light item \"2\""));
    EXPECT_TRUE(Frames().empty());
}

TEST_F(BleLinkTest, AListPassedInIsNeverChanged) {
    Connect();
    const std::vector<std::string> original{"1:1", "2:2"};
    std::vector<std::string> items = original;
    ble->SendLeftData(items, true);
    ble->SendRightData(items, 1.0f, true, 0);
    ble->SendLeftData(items, true);
    EXPECT_EQ(items, original);
    EXPECT_EQ(Frames(), (std::vector<std::string>{"L 3:1 4:2", "R 1000 0 3:1 4:2", "L 3:1 4:2"}));
}

TEST_F(BleLinkTest, WithoutAConnectionNothingReachesTheInstrument) {
    ASSERT_FALSE(JQZimbrelBLE::IsBleConnect);
    PlayerPrefs::SetString("CONTENTINFO", "1:1");
    EXPECT_TRUE(ble->SendLeftData({"1:1"}, true));
    ble->ShowContentInfo(true);
    ble->SendRightData({"1:1"}, 1.0f, true, 0);
    ble->SendCustomData(2);
    EXPECT_TRUE(Frames().empty());
}

TEST_F(BleLinkTest, DisconnectPromptRunsTheAfterActionOnceOnConfirmation) {
    Connect();
    LogCapture log;
    int after = 0, disconnects = 0;
    ble->SetOnDisconnet([&] { ++disconnects; });
    ble->DisconnectBLE("Fretboard", [&] { ++after; });
    EXPECT_TRUE(log.Contains(">>>DisconnectBLE :Fretboard"));
    Settle();
    EXPECT_FALSE(JQZimbrelBLE::IsBleConnect);
    EXPECT_EQ(disconnects, 1);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].title, "key126");
    EXPECT_EQ(prompts[0].text, "key127");
    EXPECT_EQ(after, 0);  // only when the user confirms
    prompts[0].confirm();
    EXPECT_EQ(after, 1);
    prompts[0].confirm();
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(ble->AfterBleDisconnect);
    // Lights are dropped again now.
    ble->SendLeftData({"1:1"}, true);
    EXPECT_TRUE(Frames().empty());
}

TEST_F(BleLinkTest, ALostLinkPromptsAndDoesNotReconnect) {
    Connect();
    int disconnects = 0, connects = 0;
    ble->SetOnDisconnet([&] { ++disconnects; });
    ble->OnBleConnect = [&](const std::string&) { ++connects; };
    VM_CALL(0, vmTestSimDropLink);
    Settle();
    Engine::Get().Pump(0.5);
    EXPECT_FALSE(JQZimbrelBLE::IsBleConnect);
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(prompts.size(), 1u);
}

TEST_F(BleLinkTest, WithoutAPromptWindowTheDisconnectIsLogged) {
    Connect();
    JQZimbrelBLE::showPrompt = nullptr;
    LogCapture log;
    int after = 0;
    ble->DisconnectBLE("x", [&] { ++after; });
    Settle();
    EXPECT_TRUE(log.Contains("\"key126\"/\"key127\""));
    EXPECT_EQ(after, 0);
}

TEST_F(BleLinkTest, ACallbackPostedForAFacadeThatIsGoneIsDropped) {
    Connect();
    int connects = 0;
    ble->OnBleConnect = [&](const std::string&) { ++connects; };
    ble->ConnectBLE(kSimId, [&](const std::string&) { ++connects; }, nullptr);
    VM_CALL(0, vmTestBLEFlush);
    ble.reset();
    Engine::Get().Tick(0.02);
    EXPECT_EQ(connects, 0);
}

TEST(JQZimbrelBLERules, UkuleleRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"2:3", "4:3"},  {"1:12", "3:12"}, {"1::3", "3:3"}, {"1:3:5", "3:3"}, {"+1:2", "3:2"},
        {"-1:2", "1:2"}, {"2:x", "4:x"},   {":3", nullptr}, {"3", nullptr},   {"a:3", nullptr},
        {"", nullptr},   {"2147483646:1", nullptr},
    };
    for (auto& [in, want] : cases) {
        std::string out;
        bool ok = JQZimbrelBLE::UkuleleItem(in, out);
        EXPECT_EQ(ok, want != nullptr) << in;
        if (want && ok) {
            EXPECT_EQ(out, want) << in;
        }
    }
}

TEST(JQZimbrelBLERules, BeatLengthIsThousandthsTruncatedTowardZero) {
    const std::pair<float, int32_t> cases[] = {
        {1.0f, 1000}, {0.5f, 500}, {0.75f, 750}, {1.9999f, 1999}, {-0.5f, -500}, {0.0f, 0},
        {NAN, 0},     {1e12f, 2147483647},
    };
    for (auto& [beats, want] : cases) EXPECT_EQ(JQZimbrelBLE::WireBeatLength(beats), want) << beats;
}

TEST(JQZimbrelBLERules, StateNames) {
    EXPECT_STREQ(JQZimbrelBLE::StateName(5), "PoweredOn");
    EXPECT_STREQ(JQZimbrelBLE::StateName(2), "Unsupported");
    EXPECT_EQ(JQZimbrelBLE::StateName(9), nullptr);
}

}  // namespace
}  // namespace zimbrel
