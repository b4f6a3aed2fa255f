// A take from the sing-along to my recordings in the whole app, headless,
// with the real scripts, a song of the library and the device library's
// recorder: the sing-along's
// record button, the song to its end, the recording window and its Save,
// then the saved "<song>_record.mp3" decoded (as long as the song's WAV "1",
// not silent) and listed in my recordings. Negative control: a save that
// cannot write the recording folder keeps no file and shows the failure
// prompt; the same window then saves once the folder can be written.
// The road from the song's start to the recording window logs no error
// (the chart's melody beats have notes and no chord; the window's sliders
// have nodes of their own names).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "platform/audio/AudioDecoder.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UIPointer.h"
#include "device/plugins/JQZimbrelRecord.h"
#include "shell/boot/AppScenes.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/prompt/PromptManager.h"
#include "tests/support/AppRoad.h"
#include "tests/support/WholeAppTest.h"
#include "tools/chordsynth/ChordSynth.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;
using namespace test::road;

constexpr int kMain = int(EModuleLayerUk::mainUI), kSing = int(EModuleLayerUk::gameSong),
              kMyRecording = int(EModuleLayerUk::myrecording);
constexpr int kRate = 44100;
// The song's backing track. The waits below are in virtual seconds, and
// generous: the loads and the save run on worker threads at their own pace.
constexpr double kSongSeconds = 44.0;

class RecordingRoadTest : public test::WholeAppTest {
protected:
    RecordingRoadTest() : WholeAppTest(VALIDMANAGER_LIBRARY) {}
    void SetUp() override {
        // The singer: the open A string plucked twice a second.
        voice_ = fs::temp_directory_path() / ("zimbrel-voice-" + std::to_string(::getpid()) + ".wav");
        chordsynth::Renderer r(8000, 3);
        std::vector<float> pcm(size_t(8000) * 30, 0.0f);
        for (int s = 0; s < 60; ++s) r.Pluck(pcm, int64_t(s) * 4000, 440.0, 0.5, 1.0);
        ASSERT_TRUE(chordsynth::WriteWav(voice_.string(), pcm, 8000));
        ::setenv("VALIDMANAGER_CAPTURE", ("file:" + voice_.string()).c_str(), 1);
        ::setenv("VALIDMANAGER_CAPTURE_PACE", "realtime", 1);
        WholeAppTest::SetUp();
        logId_ = Log::AddListener([this](const LogLine& l) {
            std::lock_guard lock(logMutex_);
            // Error lines proper: the ones marked "[error]" ("[Error]" in
            // the widget tables); the device's chatter is logged at error
            // level too.
            std::string t = l.text;
            for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (l.level == LogLevel::Error && t.find("[error]") != std::string::npos) errors_ += l.text + "\n";
        });
    }
    void TearDown() override {
        Log::RemoveListener(logId_);
        WholeAppTest::TearDown();
        JQZimbrelServer::islogin = false;
        std::error_code ec;
        fs::remove(voice_, ec);
    }
    static fs::path Data(const std::string& rel) { return Paths::Data() / rel; }

    // What a song's practice button does: the current-course names, then
    // the loading screen converting the backing track to WAV "1" and
    // opening the sing-along.
    static void OpenSingAlong() {
        UserDataUk::currentCourceName = "Frère Jacques";
        UserDataUk::currentCourceId = "frere_jacques";
        UserDataUk::currentCourceGtpName = "frere_jacques";
        UserDataUk::currentCourceMusicName = "frere_jacques";
        UserDataUk::currentCourceLyricName = "frere_jacques";
        UserDataUk::currentCourceSDataName = "synth_backing";
        auto request = std::make_shared<ModuleDataUkLoading>();
        request->loadList = {std::make_shared<ResHandle>("frere_jacques", int32_t(EResType::Cource)),
                             std::make_shared<ResHandle>("frere_jacques", int32_t(EResType::BGM))};
        request->BGMConvert.emplace_back(1, std::make_shared<ResHandle>("frere_jacques", int32_t(EResType::BGM)));
        request->moduleToLoad = UIDataFactory::GetUIData(EModuleLayerUk::gameSong);
        Zimbrel::GETINSTANCE->modulemanager->OpenModule(request, EModuleTransitionType::eFadeInOut);
    }
    static int WindowId() {
        UIBase* w = Zimbrel::GETINSTANCE->modulemanager->currentUIWindow.get();
        return w && w->gameObject()->activeSelf() ? w->moduleID() : -1;
    }
    static std::string Prompt(const char* label) {
        WindowPrompt* w = Zimbrel::GETINSTANCE->promptmanager->promptUI.get();
        UILabel* l = w ? w->GetUILabel(label) : nullptr;
        return l && l->gameObject()->activeInHierarchy() ? l->text() : std::string();
    }

    std::string Errors() {
        std::lock_guard lock(logMutex_);
        return errors_;
    }
    void ClearErrors() {
        std::lock_guard lock(logMutex_);
        errors_.clear();
    }

    fs::path voice_;
    int logId_ = 0;
    std::mutex logMutex_;
    std::string errors_;
};

TEST_F(RecordingRoadTest, ARecordedSongIsSavedAsAPlayableMp3AndListedInMyRecordings) {
    RegisterAppScenes();
    Engine::Get().LoadScene(0);
    ASSERT_TRUE(Frames(20, [&] { return Said("sign-in screen opened"); })) << Narrated();
    ASSERT_TRUE(TapTo({"btnGuest", "btnSkip"}, kMain)) << Narrated();
    ASSERT_TRUE(Zimbrel::ISPUBLISH);
    JQZimbrelServer::islogin = true;  // recording is offered to a signed-in user
    ClearErrors();
    OpenSingAlong();
    ASSERT_TRUE(Frames(120, [] { return OpenModule() == kSing; })) << OpenModule();

    // Record from the start; the song plays to its end and hands the take
    // to the recording window.
    ASSERT_TRUE(Tap("btnRecord", 60)) << [] {
        GameObject* b = FindShown("btnRecord");
        if (!b) return std::string("not shown");
        Vec3 at = b->transform().position();
        UIWidget* top = UIPointer::HitTest({at.x, at.y});
        return std::string("top: ") + (top ? top->gameObject()->name : "none") + " in " +
               (top && top->gameObject()->parent() ? top->gameObject()->parent()->name : "");
    }();
    ASSERT_TRUE(Frames(10 * kSongSeconds, [] { return WindowId() == int(EModuleLayerUk::recording); }))
        << Narrated();
    EXPECT_EQ(Errors(), "") << "the sing-along and the recording window open with no error";
    const fs::path saved = Data("Record/frere_jacques_record.mp3");
    ASSERT_FALSE(fs::exists(saved));
    std::error_code size_ec;
    EXPECT_GT(fs::file_size(JQZimbrelRecord::GetMp3FilePath() + "/mix.pcm", size_ec), 0u) << "the recorder heard the singer";

    // Negative control: "Record" cannot be a folder (a file stands there),
    // so nothing is saved, and the failure is told.
    std::error_code ec;
    fs::remove_all(Data("Record"), ec);
    ASSERT_TRUE(WriteFileAtomic(Data("Record"), "in the way"));
    ASSERT_TRUE(Tap("BtnSave"));
    ASSERT_TRUE(Frames(120, [] { return !Prompt("AttentionText1").empty(); }));
    EXPECT_EQ(Prompt("AttentionText"), Localization::Get("recording.failed"));
    EXPECT_EQ(Prompt("AttentionText1"), Localization::Get("recording.failed.text"));
    EXPECT_FALSE(fs::is_directory(Data("Record")));
    EXPECT_FALSE(Zimbrel::GETINSTANCE->promptmanager->IsLoading());
    ASSERT_TRUE(Tap("1AttentionBtnYes"));

    // Back to the settings, the folder free again: Save writes the file.
    ASSERT_TRUE(fs::remove(Data("Record")));
    ASSERT_TRUE(Tap("BtnResetting"));
    ASSERT_TRUE(Tap("BtnSave"));
    ASSERT_TRUE(Frames(300, [&] { return fs::exists(saved) && !Zimbrel::GETINSTANCE->promptmanager->IsLoading(); }));
    EXPECT_EQ(Prompt("AttentionText1"), "") << "no failure this time";

    // Playable: it decodes at the song's rate and channels, as long as WAV
    // "1" (the take starts at the song's start) within the encoder's delay
    // and a frame, and it is not silent.
    const auto mp3 = ReadFile(saved);
    ASSERT_TRUE(mp3);
    std::string error;
    AudioClipPtr clip = AudioDecoder::DecodeMp3("saved", reinterpret_cast<const uint8_t*>(mp3->data()), mp3->size(),
                                                &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frequency(), kRate);
    EXPECT_EQ(clip->channels(), 2);
    const auto wav = ReadFile(Data("Wav/1.wav"));
    ASSERT_TRUE(wav);
    AudioClipPtr song = AudioDecoder::DecodeWav("1", reinterpret_cast<const uint8_t*>(wav->data()), wav->size());
    ASSERT_TRUE(song);
    EXPECT_NEAR(double(clip->samples()), double(song->samples()), 2 * 1152 + 576) << clip->length() << " s";
    double sum = 0;
    for (float v : clip->data()) sum += double(v) * v;
    EXPECT_GT(std::sqrt(sum / double(clip->data().size())), 0.005) << "not silent";

    // My recordings lists it under the song's title.
    ASSERT_TRUE(Tap("BtnFinishExit"));
    ASSERT_TRUE(Frames(5, [] { return WindowId() != int(EModuleLayerUk::recording) && OpenModule() != kSing; }))
        << OpenModule();
    Zimbrel::GETINSTANCE->modulemanager->OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::myrecording),
                                                    EModuleTransitionType::eFadeInOut);
    ASSERT_TRUE(Frames(5, [] { return OpenModule() == kMyRecording && Shown("rowRecording1"); }));
    EXPECT_EQ(LabelText("lbTitle"), "Frère Jacques");
    EXPECT_FALSE(Shown("rowRecording2"));
}

}  // namespace
}  // namespace zimbrel
