/*
 * Lets Lua scripts watch and drive the recording window. Its plain values are bound as properties
 * by member pointer, its buttons and sliders as read-only getters made by two small helpers, and
 * its handlers as methods, so a script can run the same steps as the window's controls. Nothing
 * here keeps state of its own: each access goes to the window object the script passes in.
 */
#include "platform/script/LuaBind.h"
#include "screens/bindings/ScreensBindings.h"
#include "screens/recording/ModuleRecording.h"

namespace zimbrel {

// The recording window: its state, its nodes and every step. The recorder
// event receiver OnCallBackEvent only posts, so scripts may call it too.
void BindModuleRecording(lua_State* L) {
    using M = ModuleRecording;
    // Turns a pointer to a button member into a getter. The getter runs after this function has
    // returned, so it captures f by value; a reference would dangle. It resolves the Weak at each
    // read, so a script sees the button the window holds at that moment, or null when it holds
    // none.
    auto button = [](Weak<UIButton> M::*f) { return Fn([f](M* m) { return (m->*f).get(); }); };
    // The same for sliders; the member pointer has another type, so the button helper cannot take
    // them.
    auto slider = [](Weak<UISlider> M::*f) { return Fn([f](M* m) { return (m->*f).get(); }); };
    // The quoted names are what scripts look up, so when a member is renamed its string must stay,
    // or the scripts must change with it. Nodes are read-only: a script can act on a button or
    // slider but cannot make the window point at another one.
    lua::LuaClass<M>(L, "ModuleRecording")
        .Base<UIBaseWindow>()
        .Property("reciveEventType", &M::reciveEventType)
        .Property("shareUrl", &M::shareUrl)
        .Property("lastPlayCallBackProcess", &M::lastPlayCallBackProcess)
        .Property("slPlayprocessSliderByBack", &M::slPlayprocessSliderByBack)
        .Property("slFinsihMixPlayprocessSliderByBack", &M::slFinsihMixPlayprocessSliderByBack)
        .Property("mixisconvert", &M::mixisconvert)
        .Property("bgmPosAdd", &M::bgmPosAdd)
        .Property("recordPosAdd", &M::recordPosAdd)
        .ReadOnly<UIButton*>("btnRecondPlay", button(&M::btnRecondPlay))
        .ReadOnly<UIButton*>("btnRecondPause", button(&M::btnRecondPause))
        .ReadOnly<UIButton*>("btnRecondExit", button(&M::btnRecondExit))
        .ReadOnly<UIButton*>("btnRecondMix", button(&M::btnRecondMix))
        .ReadOnly<UIButton*>("btnFinishPlay", button(&M::btnFinishPlay))
        .ReadOnly<UIButton*>("btnFinishPause", button(&M::btnFinishPause))
        .ReadOnly<UIButton*>("btnFinishExit", button(&M::btnFinishExit))
        .ReadOnly<UIButton*>("btnFinishBackSetting", button(&M::btnFinishBackSetting))
        .ReadOnly<UIButton*>("btnFinishShare", button(&M::btnFinishShare))
        .ReadOnly<UISlider*>("slGuitarOffset", slider(&M::slGuitarOffset))
        .ReadOnly<UISlider*>("slGuitarVolume", slider(&M::slGuitarVolume))
        .ReadOnly<UISlider*>("slPlayprocessSlider", slider(&M::slPlayprocessSlider))
        .ReadOnly<UISlider*>("slFinsihMixPlayprocessSlider", slider(&M::slFinsihMixPlayprocessSlider))
        .Method("Init", &M::Init)
        .Method("OpenRecordSettingUI", &M::OpenRecordSettingUI)
        .Method("OpenRecordFinishUI", &M::OpenRecordFinishUI)
        .Method("GetSlideGuitarOffset", &M::GetSlideGuitarOffset)
        .Method("GetSlideGuitarVolume", &M::GetSlideGuitarVolume)
        .Method("OnClickRecondPlay", &M::OnClickRecondPlay)
        .Method("OnClickRecondPause", &M::OnClickRecondPause)
        .Method("OnClickRecondExit", &M::OnClickRecondExit)
        .Method("OnClickRecondMix", &M::OnClickRecondMix)
        .Method("OnClickRerecord", &M::OnClickRerecord)
        .Method("OnChangeOffset", &M::OnChangeOffset)
        .Method("OnSlideGuitarOffset", &M::OnSlideGuitarOffset)
        .Method("OnChangeVolume", &M::OnChangeVolume)
        .Method("OnSlideGuitarVolume", &M::OnSlideGuitarVolume)
        .Method("OnChangeRecordPlayBackProcess", &M::OnChangeRecordPlayBackProcess)
        .Method("OnChangePreviewMp3Process", &M::OnChangePreviewMp3Process)
        .Method("OnCallBackEvent", &M::OnCallBackEvent)
        .Method("OnCallBackPCMPlay", &M::OnCallBackPCMPlay)
        .Method("UpdateRecording", &M::UpdateRecording)
        .Method("OnClickFinishPlay", &M::OnClickFinishPlay)
        .Method("OnClickFinishPause", &M::OnClickFinishPause)
        .Method("OnChangeFinishMixPlaybackProcess", &M::OnChangeFinishMixPlaybackProcess)
        .Method("OnClickFinishBackSetting", &M::OnClickFinishBackSetting)
        .Method("OnClickFinishExit", &M::OnClickFinishExit)
        .Method("OnClickFinishRerecord", &M::OnClickFinishRerecord)
        .Method("OnClickFinishShare", &M::OnClickFinishShare)
        .Method("OnFInishUpload", &M::OnFInishUpload)
        .Method("PlayMixedMp3", &M::PlayMixedMp3);
}

}  // namespace zimbrel
