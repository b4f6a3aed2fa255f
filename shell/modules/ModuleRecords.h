#pragma once
// The screen input records. Each names its module id and kind and creates
// its screen from the template the configuration names for that id, active
// under the UI parent. Screens whose class is not built yet have no
// template carrying them, so creating one logs and gives none.
#include <cstdint>
#include <functional>
#include <string>

#include "shell/content/CourseData.h"
#include "shell/modules/UIData.h"

namespace zimbrel {

// A record of module id Id and kind Kind with no fields of its own.
template <EModuleLayerUk Id, EModuleType Kind = EModuleType::module>
class ModuleRecord : public UIData {
public:
    static constexpr int32_t kModuleId = int32_t(Id);
    int32_t moduleID() const override { return kModuleId; }
    EModuleType moduleType() const override { return Kind; }
    UIBase* CreateInstance() override { return CreateModule(GetModuleName(), ScreenParent(), true); }
};

class ModuleDataUkLogin : public ModuleRecord<EModuleLayerUk::login> {};
class ModuleDataUkBluetooth : public ModuleRecord<EModuleLayerUk::bluetooth> {};
class ModuleDataUkMain : public ModuleRecord<EModuleLayerUk::mainUI> {};
class ModuleDataUkTune : public ModuleRecord<EModuleLayerUk::tune> {};
class ModuleDataUkSelectLevel : public ModuleRecord<EModuleLayerUk::levelSelect> {};
class ModuleDataUkGameTypeSelect : public ModuleRecord<EModuleLayerUk::gameTypeSelect> {
public:
    Ref<ukCourseData> levelData;
    bool UnlockNewLevel = false;
    int32_t unlockLevel = 0;
};
class ModuleDataUkSongLibrary : public ModuleRecord<EModuleLayerUk::songLibrary> {};
class ModuleDataUKUserCenter : public ModuleRecord<EModuleLayerUk::usercenter> {};
class ModuleDataUkRanking : public ModuleRecord<EModuleLayerUk::ranking> {
public:
    bool isSongRank = false;
    Text songid;
};
class ModuleDataUKMyRecording : public ModuleRecord<EModuleLayerUk::myrecording> {};
class ModuleDataUkCache : public ModuleRecord<EModuleLayerUk::cache> {};
class ModuleDataUkUtil : public ModuleRecord<EModuleLayerUk::util> {};
class ModuleDataViZovir : public ModuleRecord<EModuleLayerUk::sharePanel, EModuleType::window> {
public:
    Text shareId;
};
class ModuleDataUkStrike : public ModuleRecord<EModuleLayerUk::strike> {};
class ModuleDataSongSearchUk : public ModuleRecord<EModuleLayerUk::songSearch> {};
class ModuleDataStrikeLevelUk : public ModuleRecord<EModuleLayerUk::strikeLevel> {};
class ModuleDataVideoUk : public ModuleRecord<EModuleLayerUk::videos> {};

// The prompt window's record: the fixed template "UI_Prompt" under the
// static UI parent, inactive; built only by the prompt manager.
class ModuleDataPrompt : public UIData {
public:
    bool loading = false;
    int32_t moduleID() const override { return int32_t(EModuleLayerUk::none); }
    EModuleType moduleType() const override { return EModuleType::window; }
    UIBase* CreateInstance() override { return CreateModule(std::string("UI_Prompt"), StaticScreenParent(), false); }
};

// --- play modes ---
class ModuleDataUkGameFall : public ModuleRecord<EModuleLayerUk::gameFall> {
public:
    bool isRestart = false;
    bool fromLib = false;
    Text keyChord;
    int32_t keyChordPercent = 0;
    int32_t reqPassPercent = 0;
    Ref<videoData> videoPath;
    bool shouldPlay = false;
};
class ModuleDataGamePracticeUk : public ModuleRecord<EModuleLayerUk::gamePractice> {
public:
    Text keyChord;
    int32_t keyChordPercent = 0;
    int32_t reqPassPercent = 0;
    Ref<videoData> videoPath;
    bool isRestart = false;
    bool shouldPlay = false;
};
class ModuledatalibSongInfo : public ModuleRecord<EModuleLayerUk::libSongInfo> {
public:
    std::string currentStroke = "0,0,0,0";
};
class ModuleDataUkGameEnd : public ModuleRecord<EModuleLayerUk::gameEnd, EModuleType::window> {
public:
    int32_t startCount = 1;
    std::string keyChord;
    std::string failText;
    bool fromLib = false;
    int32_t StarCount = 0;
    bool lastLevel = false;
    int32_t keyPercent = 0;
    int32_t scorePercent = 0;
    int32_t keyReq = 0;
    int32_t scoreReq = 0;
    std::function<void()> restartAction;
};
// Shown with OpenWindow by the play screens: a window.
class ModuleDataUkGamePause : public ModuleRecord<EModuleLayerUk::gamePause, EModuleType::window> {
public:
    std::function<void()> onGamePause;
    std::function<void()> onGameResume;
    std::function<void()> onGameRestart;
    std::function<void()> onGoback;
};
class ModuleDataUkGameSing : public ModuleRecord<EModuleLayerUk::gameSong> {};

// --- lessons and side screens ---
class ModuleDataUkSetting : public ModuleRecord<EModuleLayerUk::setting> {};
class ModuleDataUKChordLibrary : public ModuleRecord<EModuleLayerUk::chordLibrary> {};
class ModuleDataPointLightUk : public ModuleRecord<EModuleLayerUk::pointLight> {
public:
    bool customListh = false;
};
class ModuledataRecordingUk : public ModuleRecord<EModuleLayerUk::recording, EModuleType::window> {};
class ModuleDataNewcomerUk : public ModuleRecord<EModuleLayerUk::newComer> {};
class ModuleDataNewcomerLevelUk : public ModuleRecord<EModuleLayerUk::newComerLevel> {
public:
    int32_t levleIndex = 0;
};

}  // namespace zimbrel
