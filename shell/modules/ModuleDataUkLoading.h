#pragma once
// The request to the loading screen: downloads, backing tracks to convert,
// resources to preload, the target screen and the completion action.
#include <functional>
#include <map>
#include <vector>

#include "shell/modules/ModuleRecords.h"
#include "shell/resources/ResHandle.h"

namespace zimbrel {

class ModuleDataUkLoading : public ModuleRecord<EModuleLayerUk::loading> {
public:
    bool loginLoading = false;
    bool downloadRes = false;
    bool downCourseData = false;
    bool downVideo = false;
    Text downLoadID;
    Text doadLoadID2;
    std::vector<ResHandlePtr> loadList;
    // Key k names the WAV resource "k" (WavBGM) converted from the MP3 handle;
    // converted in the order of adding.
    std::vector<std::pair<int32_t, ResHandlePtr>> BGMConvert;
    ResHandlePtr SPEEDConvert;
    UIDataPtr moduleToLoad;
    std::function<void()> CallBack;
    // Not offered to the scripts: set by the start-up request, whose failed
    // preload would otherwise leave the app on the loading screen for good.
    // A failed preload then shows the prompt window, whose button goes on
    // without the resource.
    bool promptOnFailure = false;
};

}  // namespace zimbrel
