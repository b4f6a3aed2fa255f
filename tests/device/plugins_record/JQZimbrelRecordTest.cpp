#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "device/plugins/JQZimbrelRecord.h"
#include "device/plugins/NativeLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "tests/device/plugins_record/fake/FakeMediaCalls.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

using namespace test::fakemedia;

class RecordFacade : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        NativeLibrary::Get().Unload();
        Settings::Set("validmanager.path", FAKE_MEDIA_LIBRARY);
        // The tests' own dlopen handle is never closed, so unloading through NativeLibrary does
        // not clear the library's globals; the counters have to be reset by hand.
        Fake<void()>("fakeReset")();
        // The receivers are static and may still hold lambdas over locals of an earlier test.
        JQZimbrelRecord::callBackA.Set(nullptr);
        JQZimbrelRecord::callBackB.Set(nullptr);
    }
    void TearDown() override {
        NativeLibrary::Get().Unload();
        test::EngineTest::TearDown();
    }
};

TEST_F(RecordFacade, CreationPreparesTheFolderAndTheWritablePath) {
    JQZimbrelRecord rec;
    EXPECT_EQ(JQZimbrelRecord::GetMp3FilePath(), (Paths::Data() / "record").string());
    EXPECT_TRUE(std::filesystem::is_directory(Paths::Data() / "record" / "usr_mp3"));
    EXPECT_EQ(Count("setKivMixerWriteAblePath"), 1);
    // The library is given the folder with a trailing slash, which GetMp3FilePath itself leaves
    // off.
    EXPECT_EQ(LastText(), JQZimbrelRecord::GetMp3FilePath() + "/");
    EXPECT_FALSE(rec.isRecording);
}

TEST_F(RecordFacade, StopCallsTheLibraryOnlyWhileRecording) {
    JQZimbrelRecord rec;
    rec.PstopKivMixer();
    EXPECT_EQ(Count("stopKivMixer"), 0);
    rec.PstartKivMixer();
    EXPECT_TRUE(rec.isRecording);
    rec.PstopKivMixer();
    EXPECT_EQ(Count("stopKivMixer"), 1);
    // The first stop cleared isRecording, so a repeated stop goes no further than the facade.
    rec.PstopKivMixer();
    EXPECT_EQ(Count("stopKivMixer"), 1);
    EXPECT_FALSE(rec.isRecording);
}

TEST_F(RecordFacade, RecorderStartIsSkippedWhileRecording) {
    JQZimbrelRecord rec;
    rec.PstartKivMixerRecorder(44100, 4096);
    EXPECT_EQ(Count("startKivMixerRecorder"), 1);
    EXPECT_EQ(LastInt(0), 44100);
    EXPECT_EQ(LastInt(1), 4096);
    rec.PstartKivMixer();
    // PstartKivMixer has set isRecording, so this call is dropped and the count stays at 1; after
    // the stop below the same call goes through.
    rec.PstartKivMixerRecorder(44100, 4096);
    EXPECT_EQ(Count("startKivMixerRecorder"), 1);
    rec.PstopKivMixer();
    rec.PstartKivMixerRecorder(44100, 4096);
    EXPECT_EQ(Count("startKivMixerRecorder"), 2);
}

TEST_F(RecordFacade, EventsReachTheReceiverSetNowOnTheLibraryThread) {
    JQZimbrelRecord rec;
    // Atomic because the receivers write them from the library's thread.
    std::atomic<int32_t> first{-1}, second{-1};
    std::atomic<bool> otherThread{false};
    auto mainId = std::this_thread::get_id();
    rec.PsetKivMixerCallBack([&](int32_t c) {
        first = c;
        otherThread = std::this_thread::get_id() != mainId;
    });
    // Raise waits for that thread to finish, so the values can be checked right away.
    Raise(2);
    EXPECT_EQ(first.load(), 2);
    EXPECT_TRUE(otherThread.load());
    rec.PsetKivMixerCallBack([&](int32_t c) { second = c; });
    // The first receiver keeps its 2: replacing it leaves one receiver, not a list.
    Raise(5);
    EXPECT_EQ(first.load(), 2);
    EXPECT_EQ(second.load(), 5);
    EXPECT_EQ(Count("setKivMixerCallBack"), 2);  // registered again on every call
    EXPECT_EQ(rec.ptrMixCallBack != nullptr, true);

    LogCapture log;
    rec.PsetKivMixerCallBack(nullptr);
    // The library may still raise events after the receiver is cleared, so an empty receiver has
    // to be tolerated on its thread.
    Raise(1);  // no receiver: dropped without a message
    EXPECT_EQ(second.load(), 5);
    EXPECT_FALSE(log.Contains("[error]"));
}

TEST_F(RecordFacade, PlaybackProgressHasItsOwnReceiver) {
    JQZimbrelRecord rec;
    std::atomic<int32_t> got{-1}, code{-1};
    rec.PsetKivMixerCallBack([&](int32_t c) { code = c; });
    rec.PsetKivMixerPCMPlayCallBack([&](int32_t v) { got = v; });
    Progress(42);
    EXPECT_EQ(got.load(), 42);
    // Progress went to its own receiver; the event receiver still has its initial -1.
    EXPECT_EQ(code.load(), -1);
}

TEST_F(RecordFacade, ScriptOperationsPassTheirValues) {
    JQZimbrelRecord rec;
    rec.PkivMixerPreview(120, 3000);
    EXPECT_EQ(LastInt(0), 120);
    EXPECT_EQ(LastInt(1), 3000);
    rec.PplayKivMixerMp3("a.mp3", 30);
    EXPECT_EQ(LastText(), "a.mp3");
    EXPECT_EQ(LastInt(0), 30);
    rec.PmixToMp3("out.mp3", 0.5f, 1.0f, 80);
    EXPECT_EQ(LastText(), "out.mp3");
    EXPECT_EQ(LastInt(0), 80);
    EXPECT_TRUE(rec.PisKivMixerHeadSetOn());
    EXPECT_FALSE(rec.PisKivMixerInPreview());
    rec.PpauseKivMixer();
    rec.PresumeKivMixer();
    EXPECT_EQ(Count("pauseKivMixer"), 1);
    EXPECT_EQ(Count("resumeKivMixer"), 1);
}

TEST_F(RecordFacade, MissingLibraryAnswersDefaults) {
    // The new path counts from the next load on, so whatever is loaded has to go first.
    NativeLibrary::Get().Unload();
    Settings::Set("validmanager.path", "/nonexistent/libvalidmanager.so");
    LogCapture log;
    JQZimbrelRecord rec;
    EXPECT_FALSE(rec.PisKivMixerHeadSetOn());
    rec.PstartKivMixer();
    rec.PstopKivMixer();
    // One line says why the library is missing; no line per entry point.
    EXPECT_EQ(log.Count("[error] validmanager: library not found"), 1);
    EXPECT_FALSE(log.Contains("missing entry point"));
}

}  // namespace
}  // namespace zimbrel
