/*
 * Runs the window in which a take is previewed, aligned with its accompaniment, mixed to a file,
 * played back and shared. The setting panel plays the tracks "1" and "mix" together under the
 * offset and volume sliders; the finish panel plays the saved result. Init starts each opening
 * afresh, and preview and save then share bgmPosAdd, recordPosAdd and mixisconvert. Saving runs as
 * a RecordingMix job on a worker, which reports back through a posted step. Recorder events travel
 * through an EventBox into the single slot reciveEventType, which Update empties.
 */
#include "screens/recording/ModuleRecording.h"

#include <charconv>
#include <filesystem>

#include "device/audio/AudioManager.h"
#include "device/plugins/JQZimbrelRecord.h"
#include "device/plugins/PluginManager.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UITemplate.h"
#include "screens/recording/RecordingMix.h"
#include "shell/config/UserDataUk.h"
#include "shell/core/PathUtil.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/prompt/PromptManager.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;

// Shortest text that reads back as the same float ("0.75", "0.2").
std::string Num(float v) {
    // 32 characters are more than the shortest form of a float needs, so the error code of the
    // result is not examined.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Null while there is no root object, as with the lookups below; the small helpers after them then
// do nothing.
AudioManager* Audio() { return Zimbrel::GETINSTANCE ? Zimbrel::GETINSTANCE->audiomanager : nullptr; }
ResourceManager* Resources() { return Zimbrel::GETINSTANCE ? Zimbrel::GETINSTANCE->resourcemanager : nullptr; }
ModuleManager* Modules() { return Zimbrel::GETINSTANCE ? Zimbrel::GETINSTANCE->modulemanager : nullptr; }
PromptManager* Prompts() { return Zimbrel::GETINSTANCE ? Zimbrel::GETINSTANCE->promptmanager : nullptr; }
JQZimbrelRecord* Recorder() {
    PluginManager* p = Zimbrel::GETINSTANCE ? Zimbrel::GETINSTANCE->pluginmanager : nullptr;
    return p ? p->zimbrelRecord.get() : nullptr;
}

void Sound(const char* name) {
    if (AudioManager* a = Audio()) a->PlaySound(name);
}
void StopTracks() {
    if (AudioManager* a = Audio()) a->StopBGM();
}
void StopNativePreview() {
    if (JQZimbrelRecord* r = Recorder()) r->PstopKivMixerPreview();
}
void CloseLoading() {
    if (PromptManager* p = Prompts()) p->CloseLoading();
}
void ShowLoading() {
    if (PromptManager* p = Prompts()) p->ShowLoading();
}
// Closes the window with the transition it was opened with.
void CloseThisWindow() {
    if (ModuleManager* m = Modules()) m->CloseWindow(false, EModuleTransitionType::eFadeInOut);
}
void GoBack() {
    if (ModuleManager* m = Modules()) m->GoBack();
}

// -1 stands for missing, not a regular file or unreadable. An empty file gives 0, which the
// callers here accept as present.
int64_t FileSize(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return -1;
    auto n = fs::file_size(path, ec);
    return ec ? -1 : int64_t(n);
}

}  // namespace

// ---- paths ------------------------------------------------------------------

bool ModuleRecording::ResourcePath(const std::string& name, int32_t type, std::string& out) {
    // Two checks: the bare name before the resource manager sees it, then the path joined to the
    // persistent folder. out is left untouched when the result is false.
    ResourceManager* rm = Resources();
    if (!rm || !Paths::IsSafeRelative(name) || name.find('\\') != std::string::npos) {
        Log::Error("[error] Recording: refused file name: " + name);
        return false;
    }
    const std::string rel = rm->GetResFullPath(ResHandle(name, type));
    fs::path p;
    if (rel.empty() || !Paths::SafeJoin(PathUtil::GetPersistentPath(), rel, p)) {
        Log::Error("[error] Recording: refused path of " + name);
        return false;
    }
    out = p.string();
    return true;
}

// A song named "Song" gives the resource "Song_record". The name is read at each call, so the path
// follows the song that is current at that moment.
bool ModuleRecording::RecordingPath(std::string& out) {
    // The song's name is catalogue data: it becomes a path only through the
    // path rules, and a refused one names no file.
    return ResourcePath(UserDataUk::currentCourceMusicName + "_record", int32_t(EResType::RECORDING), out);
}

// ---- opening and closing ----------------------------------------------------

void ModuleRecording::LoadModule(UIDataPtr) {
    SetModuleActive(true);
    Init();
}

void ModuleRecording::Init() {
    // Zero for both matches the middle position the offset slider is given further down.
    bgmPosAdd = 0;
    recordPosAdd = 0;
    // The take's WAV is made again on first use in each opening, by a preview or by a save.
    mixisconvert = false;
    // -1 means that no event is waiting.
    reciveEventType = -1;
    RecordPanel.Reset(refNodes());

    // A receiver of an earlier opening posts nothing to this one.
    events_ = std::make_shared<EventBox>();
    events_->window.Reset(this);
    // The recorder can keep the callback longer than the window lives, so the callback shares
    // ownership of the box; the box's weak handle tells whether the window is still there.
    std::shared_ptr<EventBox> box = events_;
    JQZimbrelRecord::Receiver receiver = [box](int32_t code) { PostEvent(box, code); };
    // Both branches set the same two callbacks, through the plug-in when there is one and
    // otherwise in the static slots.
    if (JQZimbrelRecord* r = Recorder()) {
        r->PsetKivMixerCallBack(receiver);
        r->PsetKivMixerPCMPlayCallBack(nullptr);
    } else {
        JQZimbrelRecord::callBackA.Set(receiver);
        JQZimbrelRecord::callBackB.Set(nullptr);
    }

    auto slider = [this](const char* node) { return Weak<UISlider>(GetUINode<UISlider>(node)); };
    btnRecondPlay.Reset(GetUIButton("BtnPreview"));
    btnRecondPause.Reset(GetUIButton("BtnPreviewPause"));
    btnRecondExit.Reset(GetUIButton("BtnExit"));
    btnRecondMix.Reset(GetUIButton("BtnSave"));
    slGuitarOffset = slider("OffsetSlider");
    slGuitarVolume = slider("VolmuleSlider");
    slPlayprocessSlider = slider("PlayprocessSlider");
    slFinsihMixPlayprocessSlider = slider("FinishPlayprocessSlider");
    btnFinishPlay.Reset(GetUIButton("BtnFinishPlay"));
    btnFinishPause.Reset(GetUIButton("BtnFinishPause"));
    btnFinishExit.Reset(GetUIButton("BtnFinishExit"));
    btnFinishBackSetting.Reset(GetUIButton("BtnResetting"));
    btnFinishShare.Reset(GetUIButton("BtnShare"));

    // Seeking is tied to the end of a drag. onChange leads to an empty handler, so the SetValue
    // calls that Update makes during playback do not seek.
    if (UISlider* s = slPlayprocessSlider.get()) {
        AddHandler(s->onChange, "OnChangePreviewMp3Process", [this] { OnChangePreviewMp3Process(); });
        s->onDragFinished = [this] { OnChangeRecordPlayBackProcess(); };
    }
    if (UISlider* s = slFinsihMixPlayprocessSlider.get()) {
        AddHandler(s->onChange, "OnChangePreviewMp3Process", [this] { OnChangePreviewMp3Process(); });
        s->onDragFinished = [this] { OnChangeFinishMixPlaybackProcess(); };
    }
    if (UISlider* s = slGuitarOffset.get()) {
        AddHandler(s->onChange, "OnChangeOffset", [this] { OnChangeOffset(); });
        s->onDragFinished = [this] { OnSlideGuitarOffset(); };
    }
    if (UISlider* s = slGuitarVolume.get()) {
        AddHandler(s->onChange, "OnChangeVolume", [this] { OnChangeVolume(); });
        s->onDragFinished = [this] { OnSlideGuitarVolume(); };
    }
    // The middle means offset 0 and a volume weight of 0.2. The label is set explicitly below, so
    // it does not depend on SetValue reporting a change.
    if (UISlider* s = slGuitarOffset.get()) s->SetValue(0.5f);
    if (UISlider* s = slGuitarVolume.get()) s->SetValue(0.5f);
    SetOffsetLabel();

    AddClick("BtnPreview", "OnClickRecondPlay", [this] { OnClickRecondPlay(); });
    AddClick("BtnPreviewPause", "OnClickRecondPause", [this] { OnClickRecondPause(); });
    AddClick("BtnExit", "OnClickRecondExit", [this] { OnClickRecondExit(); });
    AddClick("BtnSave", "OnClickRecondMix", [this] { OnClickRecondMix(); });
    AddClick("BtnFinishPlay", "OnClickFinishPlay", [this] { OnClickFinishPlay(); });
    AddClick("BtnFinishPause", "OnClickFinishPause", [this] { OnClickFinishPause(); });
    AddClick("BtnFinishExit", "OnClickFinishExit", [this] { OnClickFinishExit(); });
    AddClick("BtnResetting", "OnClickFinishBackSetting", [this] { OnClickFinishBackSetting(); });
    AddClick("BtnShare", "OnClickFinishShare", [this] { OnClickFinishShare(); });
    // The template's own re-record buttons, when it has them.
    AddClick("BtnRerecord", "OnClickRerecord", [this] { OnClickRerecord(); });
    AddClick("BtnFinishRerecord", "OnClickFinishRerecord", [this] { OnClickFinishRerecord(); });

    // Comes last because it resets the playback slider through the handle filled above.
    OpenRecordSettingUI();
}

bool ModuleRecording::UnloadModule(bool destroy) {
    // Playback stops before the release, since UnLoadUnUsed is asked to drop clips that are no
    // longer in use.
    StopTracks();
    if (ResourceManager* rm = Resources()) {
        rm->UnLoadUnUsed(EResType::BGM);
        rm->UnLoadUnUsed(EResType::WavBGM);
    }
    Unload(destroy);
    return true;
}

// ---- panels and readings ----------------------------------------------------

void ModuleRecording::Show(const char* node, bool shown) {
    GameObject* go = nullptr;
    // The name is tried as a plain node first and then as a button; one that matches neither is
    // logged and changes nothing.
    if (UINode* n = GetUINode(node)) go = n->gameObject();
    else if (UIButton* b = GetUIButton(node)) go = b->gameObject();
    if (go) go->SetActive(shown);
    else Log::Error(std::string("[error] Recording: no node ") + node);
}

void ModuleRecording::OpenRecordSettingUI() {
    Show("RecordSetting", true);
    Show("RecordFinish", false);
    Show("BtnPreview", true);
    Show("BtnPreviewPause", false);
    if (UISlider* s = slPlayprocessSlider.get()) {
        // Raised while code moves the slider, so OnChangeRecordPlayBackProcess does not take the
        // reset for a seek by the user.
        slPlayprocessSliderByBack = true;
        s->SetValue(0);
        s->ForceUpdate();  // the knob too when the value was 0 already
        slPlayprocessSliderByBack = false;
    }
}

// The finish panel has a slider and a flag of its own. A save calls this before the recording
// exists, with the loading overlay up.
void ModuleRecording::OpenRecordFinishUI() {
    Show("RecordSetting", false);
    Show("RecordFinish", true);
    Show("BtnFinishPlay", true);
    Show("BtnFinishPause", false);
    if (UISlider* s = slFinsihMixPlayprocessSlider.get()) {
        slFinsihMixPlayprocessSliderByBack = true;
        s->SetValue(0);
        s->ForceUpdate();
        slFinsihMixPlayprocessSliderByBack = false;
    }
}

// Each 0.01 away from the middle is worth 20: 0.75 is 25 steps and gives 500, 0.25 gives -500, and
// the ends give -1000 and 1000. The cast cuts any fraction toward zero. Without a slider the
// result is 0.
int32_t ModuleRecording::GetSlideGuitarOffset() {
    const float v = slGuitarOffset ? slGuitarOffset->value() : 0.5f;
    const float steps = (v - 0.5f) / 0.01f;
    const float value = steps * 20.0f;
    return int32_t(value);
}

// Runs against the slider: position 0 gives 0.4, the middle 0.2 and position 1 gives 0. The
// preview passes it to SetBGMVolume and the save passes it to the mix as w, so both use the same
// weight.
float ModuleRecording::GetSlideGuitarVolume() {
    const float v = slGuitarVolume ? slGuitarVolume->value() : 0.5f;
    return (1.0f - v) * 0.4f;
}

void ModuleRecording::SetOffsetLabel() {
    if (UILabel* l = GetUILabel("OffsetLabel")) l->SetText(std::to_string(GetSlideGuitarOffset()) + "mm");
}

// ---- review panel -----------------------------------------------------------

void ModuleRecording::OnClickRecondPlay() {
    Sound("button1");
    Show("BtnPreview", false);
    Show("BtnPreviewPause", true);
    std::string mix;
    if (!ResourcePath("mix", int32_t(EResType::WavBGM), mix)) return;
    // The flag is shared with the save: once either has dealt with the take, the other skips this
    // step.
    if (!mixisconvert) {
        mixisconvert = true;
        std::string copy;
        const std::string take = JQZimbrelRecord::GetMp3FilePath() + "/mix.pcm";
        if (FileSize(take) < 0) Log::Error("[error] Recording: no take at " + take);
        else if (ResourcePath("mix_temp", int32_t(EResType::WavBGM), copy)) RecordingMix::TakeToWav(take, copy, mix);
    }
    // Reached even when no take was found or its conversion failed, so the file itself decides
    // whether there is anything to play.
    if (FileSize(mix) < 0) return;
    ResourceManager* rm = Resources();
    if (!rm) return;
    // The load can finish after the window has closed, so the callback goes through a weak handle
    // and looks the audio manager up again.
    Weak<ModuleRecording> self(this);
    rm->Load(std::make_shared<ResHandle>("mix", int32_t(EResType::WavBGM)), [self](const ResHandlePtr& h) {
        ModuleRecording* me = self.get();
        AudioManager* a = Audio();
        if (!me || !a || !h || h->HandleState == EResHandleState::Fail) return;
        // 1 and 4 are the track numbers that ApplyOffset later passes to SetBgmSample. Both tracks
        // are started first, and the call at the end of this callback moves them apart by the
        // chosen offset.
        a->PlayBGM("1", true, 1, 1);
        a->PlayBGM("mix", true, 4, 1);
        a->SetBGMVolume(me->GetSlideGuitarVolume());
        Log::Info("Mp3Loaded");
        me->OnSlideGuitarOffset();
    });
}

void ModuleRecording::OnClickRecondPause() {
    Sound("button1");
    Show("BtnPreview", true);
    Show("BtnPreviewPause", false);
    // Stops the tracks; the next press of BtnPreview loads "mix" and starts both again.
    StopTracks();
}

// Closes the window and also goes back one screen, whereas OnClickRerecord closes the window
// alone.
void ModuleRecording::OnClickRecondExit() {
    Sound("button2");
    CloseThisWindow();
    GoBack();
}

void ModuleRecording::OnClickRerecord() {
    StopTracks();
    Sound("button1");
    StopNativePreview();
    CloseThisWindow();
}

// The label follows the drag; the tracks are moved when the drag ends.
void ModuleRecording::OnChangeOffset() {
    Log::Info("Recording Change Offset:" + Num(slGuitarOffset ? slGuitarOffset->value() : 0.5f));
    SetOffsetLabel();
}

void ModuleRecording::OnSlideGuitarOffset() { ApplyOffset(); }

// Turns the slider into a lead for one track and stores it for the save, even without an audio
// manager. The distance from the middle is doubled: 0.75 gives recordPosAdd = 0.5 and puts track 4
// ahead, 0.25 gives bgmPosAdd = 0.5 and puts track 1 ahead. The other value becomes 0, so the two
// are never both above 0.
void ModuleRecording::ApplyOffset() {
    SetOffsetLabel();
    AudioManager* a = Audio();
    const float v = slGuitarOffset ? slGuitarOffset->value() : 0.5f;
    if (v > 0.5f) {
        recordPosAdd = (v - 0.5f) * 2.0f;
        bgmPosAdd = 0;
        Log::Info("recordPosAdd  Offset:" + Num(recordPosAdd));
        if (a) a->SetBgmSample(4, a->GetBgmSample() + RecordingMix::LeadFrames(recordPosAdd));
    } else {
        recordPosAdd = 0;
        bgmPosAdd = (0.5f - v) * 2.0f;
        if (a) {
            // Read once before either track moves, so both new positions come from the same
            // moment. Track 4 is set as well, which removes a lead it had from an earlier offset.
            const int p = a->GetBgmSample();
            a->SetBgmSample(1, p + RecordingMix::LeadFrames(bgmPosAdd));
            a->SetBgmSample(4, p);
        }
    }
}

// Nothing follows the drag; OnSlideGuitarVolume applies the volume when it ends.
void ModuleRecording::OnChangeVolume() {}

void ModuleRecording::OnSlideGuitarVolume() {
    const float w = GetSlideGuitarVolume();
    Log::Info("Recording Change Volume:" + Num(w));
    if (AudioManager* a = Audio()) a->SetBGMVolume(w);
}

void ModuleRecording::OnChangeRecordPlayBackProcess() {
    if (slPlayprocessSliderByBack || !slPlayprocessSlider) return;
    const float value = slPlayprocessSlider->value();
    Log::Info("slPlayprocessSlider: " + Num(value));
    // The slider is a share of the length: 0.5 with a length of 180 seeks to 90. ApplyOffset then
    // puts the lead between the two tracks back.
    if (AudioManager* a = Audio()) a->SetBGMPos(value * a->GetBGMLength());
    ApplyOffset();
}

void ModuleRecording::OnChangePreviewMp3Process() {}

void ModuleRecording::Update() {
    // Comes before the early returns, so events are handled without an audio manager, during a
    // drag and while nothing plays.
    UpdateRecording();
    AudioManager* a = Audio();
    if (!a) return;
    // While a knob is held, its value belongs to the user; writing the playback position would
    // pull it away.
    const bool pressed = (slPlayprocessSlider && slPlayprocessSlider->isPressed()) ||
                         (slFinsihMixPlayprocessSlider && slFinsihMixPlayprocessSlider->isPressed());
    const float pos = a->GetBGMPos();
    if (pressed || !(pos > 0)) return;
    const float length = a->GetBGMLength();
    // The negated form rejects NaN as well as 0 and protects the divisions below. At 45 of 180 the
    // sliders stand at 0.25.
    if (!(length > 0)) return;
    if (UISlider* s = slPlayprocessSlider.get()) s->SetValue(pos / length);
    if (UISlider* s = slFinsihMixPlayprocessSlider.get()) s->SetValue(pos / length);
}

// ---- recorder events --------------------------------------------------------

void ModuleRecording::OnCallBackEvent(int32_t eventType) { PostEvent(events_, eventType); }

// Can be called on the recorder's thread, so the window is looked up inside the posted step and
// not here. The step compares boxes, which drops an event that belongs to an earlier opening. A
// null box, as before the first Init, posts nothing.
void ModuleRecording::PostEvent(const std::shared_ptr<EventBox>& box, int32_t code) {
    if (!box) return;
    ZTimer::PostFromAnyThread([box, code] {
        if (ModuleRecording* me = box->window.get(); me && me->events_ == box) me->ReceiveEvent(code);
    });
}

void ModuleRecording::ReceiveEvent(int32_t code) {
    Log::Info("OnCallBack  Event  : " + std::to_string(code));
    // There is one slot: a second event before the next Update is logged and replaces the first.
    if (reciveEventType != -1) Log::Error("[error] More Than One CallBack Event Recive");
    reciveEventType = code;
}

void ModuleRecording::UpdateRecording() {
    // Codes 5 and 1 bring the play button back, on the finish panel and on the setting panel. Code
    // 2 logs the recording's size and closes the loading overlay; other codes change nothing.
    switch (reciveEventType) {
        case 5:
            Show("BtnFinishPlay", true);
            Show("BtnFinishPause", false);
            break;
        case 2: {
            std::string path;
            if (RecordingPath(path)) {
                const int64_t size = FileSize(path);
                Log::Error("Path:" + path + "  Exist:" + (size >= 0 ? "True" : "False"));
                if (size >= 0) Log::Error("FileSize:" + std::to_string(size));
            }
            // Stands outside the path test, so a refused name does not leave the overlay up.
            CloseLoading();
            break;
        }
        case 1:
            Show("BtnPreview", true);
            Show("BtnPreviewPause", false);
            break;
        default: break;
    }
    // Emptied after handling, so an event acts once.
    reciveEventType = -1;
}

void ModuleRecording::OnCallBackPCMPlay(int32_t process) {
    // Repeats of the same value are dropped, which leaves one log line per change.
    if (process == lastPlayCallBackProcess) return;
    lastPlayCallBackProcess = process;
    Log::Info("OnCallBackPCMPlay : " + std::to_string(process));
}

// ---- save -------------------------------------------------------------------

void ModuleRecording::WriteRecordingEntries(const std::string& recording, const std::string& title,
                                            const std::string& id) {
    // The file's name without its extension: the path table's prefix and
    // the song's name followed by "_record".
    const std::string key = fs::path(recording).stem().string();
    // For "X_record.mp3" the title goes under "X_record" and the id under "X_record_id"; saving
    // the same song again overwrites both. stem() removes the last extension alone, so other dots
    // in the name stay.
    PlayerPrefs::SetString(key, title);
    PlayerPrefs::SetString(key + "_id", id);
    PlayerPrefs::Save();
}

void ModuleRecording::OnClickRecondMix() {
    StopTracks();
    Sound("button1");
    // From here on each way out has to end in SaveFinished, which takes the overlay down; a bare
    // return would leave it up.
    ShowLoading();
    OpenRecordFinishUI();
    const float w = GetSlideGuitarVolume();
    Log::Error("SavePath:" + UserDataUk::currentCourceMusicName + "_record.mp3");
    Log::Error("srcVol:" + Num(w));
    Log::Error("desVol:" + Num(1 - w));
    // An offset of 500 logs 22050. The largest product, 1000 * 44100 = 44100000, fits in 32 bits.
    Log::Error("offset:" + std::to_string(GetSlideGuitarOffset() * 44100 / 1000));

    RecordingMix job;
    // Saved before any preview: the take's WAV is made first, on the worker.
    if (!mixisconvert) {
        // Filled in for a take not yet converted; after a preview these two fields keep their
        // defaults.
        job.takePcm = JQZimbrelRecord::GetMp3FilePath() + "/mix.pcm";
        if (!ResourcePath("mix_temp", int32_t(EResType::WavBGM), job.takeCopy)) {
            SaveFinished(false);
            return;
        }
        mixisconvert = true;
    }
    job.w = w;
    // These come from the last ApplyOffset, which runs when a drag ends and when a preview starts;
    // the slider is not read again here.
    job.bgmPosAdd = bgmPosAdd;
    job.recordPosAdd = recordPosAdd;
    job.mixed = (fs::path(PathUtil::GetPersistentPath()) / "temp.wav").string();
    // The remaining paths are settled before the job starts, so a refused one fails the save
    // before the worker has written anything.
    if (!RecordingPath(job.recording) || !ResourcePath("1", int32_t(EResType::WavBGM), job.accompaniment) ||
        !ResourcePath("mix", int32_t(EResType::WavBGM), job.take)) {
        SaveFinished(false);
        return;
    }
    // The entries name the file once it is there: a failed first save
    // leaves no entry for a file that does not exist.
    ZTimer::Instance()->RunAsync(
        [job, title = UserDataUk::currentCourceName, id = UserDataUk::currentCourceId] {
            // Works on copies. Title and id were taken at the click, since the current lesson can
            // change while the mix runs, and no pointer to the window is held, so the window can
            // close in the meantime.
            const bool ok = job.Run();
            // Preferences, overlay and prompt are touched in this posted step, not on the worker.
            ZTimer::PostFromAnyThread([ok, recording = job.recording, title, id] {
                if (ok) WriteRecordingEntries(recording, title, id);
                SaveFinished(ok);
            });
        });
}

void ModuleRecording::SaveFinished(bool ok) {
    CloseLoading();
    if (ok) return;
    // A failed save is told: a missing file must not pass for saved.
    if (PromptManager* p = Prompts())
        p->ShowPrompt(EAlterType::oneButton, Localization::Get(kSaveFailedTitleKey),
                      Localization::Get(kSaveFailedTextKey), nullptr, nullptr);
}

// ---- finish panel -----------------------------------------------------------

void ModuleRecording::OnClickFinishPlay() {
    Show("BtnFinishPlay", false);
    Show("BtnFinishPause", true);
    PlayMixedMp3();
}

// Plays a copy named "temp_record", because the loader takes a resource name and type and not a
// path. The copy is renewed at each play, so it follows the latest save.
void ModuleRecording::PlayMixedMp3() {
    std::string recording, copy;
    if (!RecordingPath(recording) || !ResourcePath("temp_record", int32_t(EResType::BGM), copy)) return;
    if (FileSize(recording) < 0) {
        Log::Error("[error] Recording: nothing to play at " + recording);
        return;
    }
    if (!RecordingMix::CopyOver(recording, copy) || FileSize(copy) < 0) return;
    ResourceManager* rm = Resources();
    if (!rm) return;
    // A clip cached by an earlier play of this opening holds the earlier save.
    rm->UnLoadUnUsed(EResType::BGM);
    Weak<ModuleRecording> self(this);
    rm->Load(std::make_shared<ResHandle>("temp_record", int32_t(EResType::BGM)), [self](const ResHandlePtr& h) {
        AudioManager* a = Audio();
        if (!self || !a || !h || h->HandleState == EResHandleState::Fail) return;
        a->PlayBGM("temp_record", false, 1, 1);
        Log::Info("Mp3Loaded");
    });
}

void ModuleRecording::OnClickFinishPause() {
    StopTracks();
    Show("BtnFinishPlay", true);
    Show("BtnFinishPause", false);
}

// One track plays on this panel, so the seek needs no ApplyOffset after it.
void ModuleRecording::OnChangeFinishMixPlaybackProcess() {
    if (slFinsihMixPlayprocessSliderByBack || !slFinsihMixPlayprocessSlider) return;
    const float value = slFinsihMixPlayprocessSlider->value();
    Log::Info("FinishMixPlaybackProcessSlider: " + Num(value));
    if (AudioManager* a = Audio()) a->SetBGMPos(value * a->GetBGMLength());
}

// Switches the panels without OpenRecordSettingUI, so offset, volume and playback position stay
// where they were. mixisconvert stays set too, and the next save reuses the take's WAV.
void ModuleRecording::OnClickFinishBackSetting() {
    StopTracks();
    Sound("button2");
    StopNativePreview();
    Show("RecordSetting", true);
    Show("RecordFinish", false);
}

void ModuleRecording::OnClickFinishExit() {
    Sound("button2");
    StopNativePreview();
    CloseThisWindow();
    GoBack();
}

// Puts the panels back, then leaves stopping the sound and closing the window to OnClickRerecord.
void ModuleRecording::OnClickFinishRerecord() {
    Sound("button1");
    Show("RecordSetting", true);
    Show("RecordFinish", false);
    OnClickRerecord();
}

void ModuleRecording::OnClickFinishShare() {
    StopTracks();
    Sound("button1");
    std::string recording;
    if (!RecordingPath(recording)) return;
    // The second argument works out to 268435456 bytes, or 256 MiB. The file is held in memory as
    // a whole for the upload.
    auto bytes = ReadFile(recording, size_t(256) << 20);
    if (!bytes) {
        Log::Error("[error] Recording: nothing to share at " + recording);
        return;
    }
    // Tested before the overlay goes up, since without an uploader no callback would come to take
    // it down.
    if (!uploadFile) {
        Log::Error("[error] Recording: no upload is wired; nothing is shared");
        return;
    }
    ShowLoading();
    WriteRecordingEntries(recording, UserDataUk::currentCourceName, UserDataUk::currentCourceId);
    Weak<ModuleRecording> self(this);
    // The buffer is moved and not copied, so bytes must not be read after this call.
    uploadFile(UserDataUk::currentCourceName, UserDataUk::currentCourceId, std::move(*bytes),
               [self](const std::string& shareurl) {
                   if (ModuleRecording* me = self.get()) me->OnFInishUpload(shareurl);
               });
}

// The order matters: the window is closed and the screen left before the share window opens, or
// CloseWindow and GoBack could act on the share window. After the close the method uses its
// argument and locals, not its members.
void ModuleRecording::OnFInishUpload(const std::string& shareurl) {
    CloseLoading();
    shareUrl = shareurl;
    CloseThisWindow();
    GoBack();
    auto share = std::make_shared<ModuleDataViZovir>();
    share->shareId = shareurl;
    if (ModuleManager* m = Modules()) m->OpenWindow(share, EModuleTransitionType::eMoveVerticle);
}

void ModuleRecording::RegisterTemplate() {
    UITemplate::Register("ModuleRecording", [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
        return go.AddComponent<ModuleRecording>();
    });
}

}  // namespace zimbrel
