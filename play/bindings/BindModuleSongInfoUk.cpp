/*
 * Makes the song information screen usable from Lua: plain fields are bound as properties, actions
 * as methods, and ParseStroke as a static that needs no screen. The button, the strokes and the
 * chord entries are held through handles in C++, so lambdas unwrap them to raw pointers first.
 */
#include <functional>
#include <vector>

#include "platform/script/LuaBind.h"
#include "play/bindings/PlayBindings.h"
#include "play/songinfo/ModuleSongInfoUk.h"

namespace zimbrel {

// The song information screen: its state, its buttons, the guide and the
// chord check.
void BindModuleSongInfoUk(lua_State* L) {
    using S = ModuleSongInfoUk;
    // The three ReadOnly entries give scripts the objects but no way to replace the handles, which
    // stay under the screen's control.
    lua::LuaClass<S>(L, "ModuleSongInfoUk")
        .Base<UIBaseModule>()
        .Property("strokeConfig", &S::strokeConfig)
        .Property("currentChordIndex", &S::currentChordIndex)
        .Property("isChordAni", &S::isChordAni)
        .Property("isGuide", &S::isGuide)
        .Property("currentGuideStep", &S::currentGuideStep)
        .Property("isVelmor", &S::isVelmor)
        .ReadOnly<UIButton*>("currentGuideButton",
                             std::function<UIButton*(S*)>([](S* s) { return s->currentGuideButton.get(); }))
        .ReadOnly<std::vector<UISprite*>>("allStrokes", std::function<std::vector<UISprite*>(S*)>([](S* s) {
                                              // Each read builds a new list, so adding to or
                                              // removing from it in a script leaves allStrokes as
                                              // it was. A script that loops should read the
                                              // property once and keep the result.
                                              std::vector<UISprite*> out;
                                              // One entry is pushed per handle, without filtering,
                                              // so positions match those in allStrokes.
                                              for (auto& w : s->allStrokes) out.push_back(w.get());
                                              return out;
                                          }))
        .ReadOnly<std::vector<RefDicObj*>>("allChordInfos", std::function<std::vector<RefDicObj*>(S*)>([](S* s) {
                                               // Built anew at each read like allStrokes, with the
                                               // chord entries in the order of allChordInfos.
                                               std::vector<RefDicObj*> out;
                                               for (auto& w : s->allChordInfos) out.push_back(w.get());
                                               return out;
                                           }))
        .Method("InitSongInfo", &S::InitSongInfo)
        .Static("ParseStroke", &S::ParseStroke)
        .Method("OnClickGameStart", &S::OnClickGameStart)
        .Method("OnClickStartPractice", &S::OnClickStartPractice)
        .Method("OnClickBack", &S::OnClickBack)
        .Method("OnClickSorvane", &S::OnClickSorvane)
        .Method("OnClickCloseSorvane", &S::OnClickCloseSorvane)
        .Method("OnClickPlayStrokeInfo", &S::OnClickPlayStrokeInfo)
        .Method("OnClickPauseStrokeInfo", &S::OnClickPauseStrokeInfo)
        .Method("OnClickTipOk", &S::OnClickTipOk)
        .Method("StrokeSlotTime", &S::StrokeSlotTime)
        .Method("StartGuide", &S::StartGuide)
        .Method("GuidePlayNext", &S::GuidePlayNext)
        .Method("ShowGuide", &S::ShowGuide)
        .Method("OnClickChord", &S::OnClickChord)
        .Method("OnClickChordCheckLeft", &S::OnClickChordCheckLeft)
        .Method("OnClickChordCheckRight", &S::OnClickChordCheckRight)
        .Method("OnCloseChordCheck", &S::OnCloseChordCheck);
}

}  // namespace zimbrel
