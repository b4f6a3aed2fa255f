#pragma once
// The recording window (module 28), opened over the sing-along screen when a
// recorded song ends. The review panel "RecordSetting" plays the take against
// the accompaniment with a lead of up to 2 s either way and the
// accompaniment's level; Save mixes both with that lead and level, encodes
// the mix as "<song>_record.mp3" off the main thread and shows the finish
// panel "RecordFinish", which plays the saved file and shares it.
//
// The recorder's events arrive on the recorder's thread; they are only
// posted to the main thread, where the newest waiting code is acted on at
// the next frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shell/modules/UIBase.h"
#include "shell/modules/UIData.h"

namespace zimbrel {

class ModuleRecording : public Cloneable<ModuleRecording, UIBaseWindow> {
public:
    int32_t reciveEventType = -1;
    UIData::Text shareUrl;
    Weak<RefDicObj> RecordPanel;
    Weak<UIButton> btnRecondPlay;
    Weak<UIButton> btnRecondPause;
    Weak<UIButton> btnRecondExit;
    Weak<UIButton> btnRecondMix;
    int32_t lastPlayCallBackProcess = 0;
    Weak<UISlider> slGuitarOffset;
    Weak<UISlider> slGuitarVolume;
    Weak<UISlider> slPlayprocessSlider;
    bool slPlayprocessSliderByBack = false;
    Weak<UISlider> slFinsihMixPlayprocessSlider;
    bool slFinsihMixPlayprocessSliderByBack = false;
    Weak<UIButton> btnFinishPlay;
    Weak<UIButton> btnFinishPause;
    Weak<UIButton> btnFinishExit;
    Weak<UIButton> btnFinishBackSetting;
    Weak<UIButton> btnFinishShare;
    bool mixisconvert = false;
    float bgmPosAdd = 0;
    float recordPosAdd = 0;

    void LoadModule(UIDataPtr data) override;
    bool UnloadModule(bool destroy) override;
    int32_t moduleID() const override { return 28; }
    void Update() override;

    void Init();
    void OpenRecordSettingUI();
    void OpenRecordFinishUI();
    // The offset label value: -1000..1000 (shown followed by "mm").
    int32_t GetSlideGuitarOffset();
    // The accompaniment's weight w: 0.4 at the volume slider's left end, 0 at its right.
    float GetSlideGuitarVolume();

    // Review panel.
    void OnClickRecondPlay();
    void OnClickRecondPause();
    void OnClickRecondExit();
    void OnClickRecondMix();
    void OnClickRerecord();
    void OnChangeOffset();
    void OnSlideGuitarOffset();
    void OnChangeVolume();
    void OnSlideGuitarVolume();
    void OnChangeRecordPlayBackProcess();
    void OnChangePreviewMp3Process();
    // The recorder's event receiver: runs on the recorder's thread and only
    // posts the code to the main thread.
    void OnCallBackEvent(int32_t eventType);
    void OnCallBackPCMPlay(int32_t process);
    void UpdateRecording();

    // Finish panel.
    void OnClickFinishPlay();
    void OnClickFinishPause();
    void OnChangeFinishMixPlaybackProcess();
    void OnClickFinishBackSetting();
    void OnClickFinishExit();
    void OnClickFinishRerecord();
    void OnClickFinishShare();
    void OnFInishUpload(const std::string& shareurl);
    void PlayMixedMp3();

    // Full path of a resource of the data folder by name and type; false
    // (logged) when the name or its path is refused by the path rules.
    static bool ResourcePath(const std::string& name, int32_t type, std::string& out);
    // The recording of the current song; false (logged) for a refused name.
    static bool RecordingPath(std::string& out);

    // The web client's recording upload: (title, id, the file's bytes, the
    // action that gets the share page's URL). The composition root sets it;
    // a failed upload shows the web client's own prompt and never calls back.
    using UploadFinish = std::function<void(const std::string&)>;
    using Uploader = std::function<void(const std::string&, const std::string&, std::string, UploadFinish)>;
    static inline Uploader uploadFile;

    // Title and text keys of the prompt after a failed save.
    static constexpr const char* kSaveFailedTitleKey = "recording.failed";
    static constexpr const char* kSaveFailedTextKey = "recording.failed.text";

    // Registers the template reader of this window ("ModuleRecording").
    static void RegisterTemplate();

private:
    // What the recorder's thread may hold: a weak handle read only by the
    // steps posted to the main thread.
    struct EventBox {
        Weak<ModuleRecording> window;
    };
    static void PostEvent(const std::shared_ptr<EventBox>& box, int32_t code);
    void ReceiveEvent(int32_t code);
    void ApplyOffset();
    void SetOffsetLabel();
    void Show(const char* node, bool shown);
    static void WriteRecordingEntries(const std::string& recording, const std::string& title, const std::string& id);
    // On the main thread after a save: the overlay closed, and the prompt
    // when it failed. Needs no window: the save may end after it closed.
    static void SaveFinished(bool ok);
    std::shared_ptr<EventBox> events_;
};

}  // namespace zimbrel
