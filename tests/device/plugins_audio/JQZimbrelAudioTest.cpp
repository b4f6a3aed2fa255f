#include "device/plugins/JQZimbrelAudio.h"
#include "device/plugins/JQZimbrelBLE.h"
#include "device/plugins/JQZimbrelRecord.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeAnalyser.h"
#include "device/plugins/NativeLibrary.h"
#include "device/plugins/PluginManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "shell/core/ZTimer.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class JQZimbrelAudioTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        NativeLibrary::Get().Unload();
        Settings::Set("validmanager.path", FAKE_ANALYSER_LIBRARY);
        NativeLibrary::Get().Function<void()>("fakeAnalyserReset")();
        // Points at a global inside the library, so it is valid only until TearDown unloads the
        // library.
        state_ = NativeLibrary::Get().Function<FakeAnalyserState*()>("fakeAnalyserState")();
        raise_ = NativeLibrary::Get().Function<void(int32_t, int32_t, int32_t, int32_t)>("fakeAnalyserRaise");
        audio_ = std::make_unique<JQZimbrelAudio>();
    }
    void TearDown() override {
        // A test may already have destroyed the facade to watch what that does, hence the check.
        if (audio_) {
            audio_->PSetCallBack(nullptr);
            audio_->PStopValidateManager();
            // Destroying the facade can call stopValidateManager, so it has to happen while the
            // library is still loaded.
            audio_.reset();
        }
        NativeLibrary::Get().Unload();
        Settings::Set("validmanager.path", "");
        test::EngineTest::TearDown();
    }
    // One engine step of 20 ms; posted verdicts are delivered and the mixer's output is handed on
    // during it.
    void Frame() { Engine::Get().Tick(0.02); }

    FakeAnalyserState* state_ = nullptr;
    void (*raise_)(int32_t, int32_t, int32_t, int32_t) = nullptr;
    std::unique_ptr<JQZimbrelAudio> audio_;
};

TEST_F(JQZimbrelAudioTest, HandlerIsRegisteredOncePerStartStopCycle) {
    LogCapture log;
    audio_->PStartValidateManager(8000, 2048, 1, "");
    audio_->PStartValidateManager(8000, 1024, 1, "");
    EXPECT_EQ(state_->starts, 2);
    // The second start reaches the library with its new frame length but adds no handler, because
    // hasAddHandler is already set.
    EXPECT_EQ(state_->adds, 1);
    // Logged by its tag: no address of the process in the log.
    EXPECT_EQ(log.Count("Add Handler :tag 0"), 1);
    EXPECT_FALSE(log.Contains("0x"));
    EXPECT_EQ(state_->lastFrame, 1024);
    audio_->PStopValidateManager();
    audio_->PStopValidateManager();  // stopped: calls nothing
    EXPECT_EQ(state_->stops, 1);
    EXPECT_FALSE(audio_->isValiding);
    EXPECT_FALSE(audio_->hasAddHandler);
    audio_->PStartValidateManager(8000, 2048, 1, "");
    // Stopping cleared the flag and the library dropped its handler, so this start has to register
    // again or no verdict would arrive.
    EXPECT_EQ(state_->adds, 2);
    EXPECT_TRUE(audio_->isValiding);
}

TEST_F(JQZimbrelAudioTest, VerdictKeepsItsWrongFrequenciesAfterTheLibraryReusesItsBuffer) {
    std::vector<ResultInfo> got;
    audio_->PStartValidateManager(8000, 2048, 1, "");
    audio_->PSetCallBack([&](const ResultInfo& r) { got.push_back(r); });
    // raise_ joins the library's thread before it returns, so the verdict is already posted here.
    // The record carries 100, 200 and 300, and the buffer behind them is filled with -1 once the
    // handler is back.
    raise_(5, 0, 3, 3);
    EXPECT_TRUE(got.empty());  // delivered on the main thread, not in the callback
    Frame();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].index, 5);
    EXPECT_EQ(got[0].error, 3);
    EXPECT_EQ(got[0].errFreqSize, 3);
    // Had the facade kept the pointer instead of copying the values in the callback, this would
    // read -1 or freed stack memory.
    EXPECT_EQ(got[0].errFreq, (std::vector<float>{100.0f, 200.0f, 300.0f}));
}

TEST_F(JQZimbrelAudioTest, ReceiverIsReadAtDelivery) {
    int first = 0, second = 0;
    audio_->PStartValidateManager(8000, 2048, 1, "");
    audio_->PSetCallBack([&](const ResultInfo&) { ++first; });
    raise_(1, 1, 0, 0);
    audio_->PSetCallBack(nullptr);  // cleared between post and delivery
    Frame();
    EXPECT_EQ(first, 0);
    audio_->PSetCallBack([&](const ResultInfo&) { ++first; });
    raise_(2, 1, 0, 0);
    // Verdict 2 was posted while the first receiver was set; it goes to the second because the
    // receiver is looked up at delivery.
    audio_->PSetCallBack([&](const ResultInfo&) { ++second; });  // replaced in the gap
    Frame();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // No receiver when the callback runs: dropped at once, nothing posted.
    audio_->PSetCallBack(nullptr);
    // The receiver set on the next line comes too late for this verdict, so second stays at 1.
    raise_(3, 1, 0, 0);
    audio_->PSetCallBack([&](const ResultInfo&) { ++second; });
    Frame();
    EXPECT_EQ(second, 1);
}

TEST_F(JQZimbrelAudioTest, ReceiverMayClearItselfWhileCalled) {
    int calls = 0;
    audio_->PStartValidateManager(8000, 2048, 1, "");
    audio_->PSetCallBack([&](const ResultInfo& r) {
        JQZimbrelAudio::OnValidCakkBack = nullptr;  // frees nothing that is running
        ++calls;
        EXPECT_EQ(r.index, 7);
    });
    raise_(7, 1, 0, 0);
    // Both verdicts are queued before the frame. Delivering 7 clears the receiver, so 8 finds none
    // and calls stays at 1.
    raise_(8, 1, 0, 0);
    Frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(JQZimbrelAudioTest, GoingAwayStopsTheAnalyserWithAVerdictInFlight) {
    int got = 0;
    audio_->PStartValidateManager(8000, 2048, 1, "");
    audio_->PSetCallBack([&](const ResultInfo&) { ++got; });
    // From here a library thread raises a verdict about once a millisecond, so the 20 ms sleep
    // leaves several of them posted but undelivered.
    NativeLibrary::Get().Function<void()>("fakeAnalyserStream")();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    audio_.reset();  // the library's thread is still raising verdicts
    // The destructor stopped the analyser, and that stop joins the streaming thread, so no
    // callback can still be running at this point.
    EXPECT_EQ(state_->stops, 1);
    // Counted after the facade is gone; an unchanged count 20 ms later shows that the stream has
    // really ended.
    const size_t pending = ZTimer::Instance()->PendingCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ZTimer::Instance()->PendingCount(), pending);  // nothing posted after it went away
    Frame();
    EXPECT_GT(got, 0);  // those posted before still arrive, on the main thread
    // The lambda refers to the local got, and the static receiver would otherwise outlive it:
    // TearDown skips its own clearing when audio_ is null.
    JQZimbrelAudio::OnValidCakkBack = nullptr;
}

TEST_F(JQZimbrelAudioTest, WhatTheMixerRendersIsHandedOverAsTheReferenceWhileValidating) {
    AudioSystem& sys = AudioSystem::Get();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(state_->referenceCalls, 0);  // not validating
    audio_->PStartValidateManager(8000, 2048, 1, "");
    Frame();  // the first frame only marks where the tap stands
    // Taken after the marking frame, so the difference below covers exactly the ten frames that
    // follow.
    const int64_t from = sys.framesRendered();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_GT(state_->referenceCalls, 0);
    EXPECT_EQ(state_->referenceFrames, sys.framesRendered() - from);
    EXPECT_EQ(state_->referenceChannels, 2);
    EXPECT_EQ(state_->referenceRate, sys.configuration().sampleRate);
    audio_->PStopValidateManager();
    const int32_t calls = state_->referenceCalls;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(state_->referenceCalls, calls);
}

TEST_F(JQZimbrelAudioTest, WindowFrequenciesAsNativeBlocks) {
    audio_->PSetFreqValidInfo(4, {}, 0, {}, 0, 0, 0);
    // An empty array is passed as a null pointer, not as a pointer to zero elements.
    EXPECT_EQ(state_->notesNull, 1);
    EXPECT_EQ(state_->chordNull, 1);
    audio_->PSetFreqValidInfo(6, {523, 329, 261, 392}, 4, {261.6f, 329.6f, 392.0f}, 3, 3, 0);
    EXPECT_EQ(state_->lastIndex, 6);
    EXPECT_EQ(state_->notesNull, 0);
    EXPECT_EQ(state_->lastSize, 4);
    EXPECT_EQ(state_->lastCsize, 3);
    EXPECT_EQ(state_->lastCount, 3);
    EXPECT_FLOAT_EQ(state_->firstNote, 523.0f);
    EXPECT_FLOAT_EQ(state_->firstChord, 261.6f);
    // A count beyond its array is cut to the array.
    audio_->PSetFreqValidInfo(7, {440}, 9, {}, 2, 1, 0);
    // The count of 9 becomes 1 for the single note, and the 2 becomes 0 for the empty chord array.
    EXPECT_EQ(state_->lastSize, 1);
    EXPECT_EQ(state_->lastCsize, 0);
}

TEST_F(JQZimbrelAudioTest, ValidationWindowAndSamplePosition) {
    audio_->PSetInValidating(true, 0.0f, 0.36f, 0);
    EXPECT_EQ(state_->lastFlag, 1);
    EXPECT_FLOAT_EQ(state_->lastLength, 0.36f);
    audio_->PSetInValidating(false, 0, 0, 0);
    EXPECT_EQ(state_->lastFlag, 0);
    audio_->PsetPlaySamplePosition(1.5f);
    // Seconds become a sample index at 44100 Hz: 1.5 * 44100 = 66150.
    EXPECT_EQ(state_->samplePosition, 66150);
    EXPECT_TRUE(audio_->PisValiateRecorderInited());
}

TEST_F(JQZimbrelAudioTest, MissingEntryPointFailsThatCallWithItsName) {
    LogCapture logs;
    audio_->PstartStriking(0);
    EXPECT_TRUE(logs.Contains("[error] validmanager: missing entry point startStriking"));
    // The media family goes through the same checked call: named once each.
    std::vector<float> data{1.0f, 2.0f};
    // The second round makes the same failing calls again; the counts of 1 below show that a name
    // is reported once.
    for (int i = 0; i < 2; ++i) {
        audio_->PPlayEffect("weak");
        // A missing entry point gives the zero of its return type and leaves the caller's buffer
        // as it was.
        EXPECT_EQ(audio_->PfillBuffer(data, 0, 0), 0);
    }
    EXPECT_EQ(data, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(logs.Count("missing entry point playEffect"), 1);
    EXPECT_EQ(logs.Count("missing entry point fillBuffer"), 1);
}

TEST(ResultInfoTest, ToStringTable) {
    // The frequency is printed with at most seven significant digits: 261.6256 stays whole, 440
    // gets no decimals, and 1234567.8 is rounded to 1234568 without an exponent.
    struct Case {
        int32_t index;
        bool valid;
        int32_t error;
        float freq;
        const char* text;
    } cases[] = {
        {3, true, 0, 440.0f, "3:True:0:440"},
        {-1, false, 3, 0.0f, "-1:False:3:0"},
        {12, false, 2, 261.6256f, "12:False:2:261.6256"},
        {0, true, 0, 1234567.8f, "0:True:0:1234568"},
    };
    for (const auto& c : cases) {
        ResultInfo r;
        r.index = c.index;
        r.validFlag = c.valid;
        r.error = c.error;
        r.freqInfo = c.freq;
        EXPECT_EQ(r.ToString(), c.text);
    }
}

TEST(ResultInfoTest, CopiesOnlyWhatTheRecordCarries) {
    float buf[2] = {1.5f, 2.5f};
    ::ResultInfo n{};
    // A negative size with a valid buffer must give an empty list; used as an unsigned length it
    // would be huge.
    n.errFreqSize = -4;
    n.errFreq = buf;
    EXPECT_TRUE(ResultInfo(n).errFreq.empty());
    // Now the size is positive but the pointer null: the copy also sets its size to 0, so size and
    // list agree.
    n.errFreqSize = 2;
    n.errFreq = nullptr;
    EXPECT_EQ(ResultInfo(n).errFreqSize, 0);
    n.errFreq = buf;
    EXPECT_EQ(ResultInfo(n).errFreq, (std::vector<float>{1.5f, 2.5f}));
}

TEST_F(JQZimbrelAudioTest, PluginManagerCreatesItsBridges) {
    // Set beforehand, so that the check at the end can tell a cleared receiver from one that was
    // never there.
    JQZimbrelAudio::OnValidCakkBack = [](const ResultInfo&) {};
    PluginManager pm;
    EXPECT_NE(pm.zimbrelAudio, nullptr);
    EXPECT_NE(pm.zimbrelBle, nullptr);
    EXPECT_NE(pm.zimbrelRecord, nullptr);
    EXPECT_NE(pm.zimbrelShareSDK, nullptr);
    EXPECT_NE(pm.zimbrelServer, nullptr);
    EXPECT_FALSE(pm.zimbrelAudio->isValiding);
    EXPECT_FALSE(static_cast<bool>(JQZimbrelAudio::OnValidCakkBack));  // creation clears the receiver
    EXPECT_EQ(JQZimbrelServer::header.at("lang"), "en");
}

}  // namespace
}  // namespace zimbrel
