/*
 * Makes a fresh, empty input record for a module id. Ids listed in LuaModuleTypes become script
 * records; the others go through a table of makers that Register can extend or override. The
 * caller fills in the fields before opening the screen.
 */
#include "shell/modules/UIDataFactory.h"

#include "shell/modules/ModuleDataGameStrikeUk.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/ModuleRecords.h"

namespace zimbrel {
namespace {

// Each call of the maker builds a new record, so two openings of one module do not share fields.
template <class R>
UIDataFactory::Maker Make() {
    return [] { return std::make_shared<R>(); };
}

std::map<int32_t, UIDataFactory::Maker>& Table() {
    // Built on first use, so Register also works during static initialisation. Ids without an
    // entry, such as 34 or 40, give a null record unless one is registered.
    static std::map<int32_t, UIDataFactory::Maker> t = {
        {1, Make<ModuleDataUkLoading>()},         {2, Make<ModuleDataUkLogin>()},          {3, Make<ModuleDataUkBluetooth>()},
        {4, Make<ModuleDataUkMain>()},           {5, Make<ModuleDataUkGameFall>()},
        {6, Make<ModuleDataUkGameEnd>()},        {7, Make<ModuleDataUkGamePause>()},
        {8, Make<ModuleDataUkTune>()},           {9, Make<ModuleDataUkSelectLevel>()},
        {10, Make<ModuleDataUkGameTypeSelect>()}, {11, Make<ModuleDataUkSongLibrary>()},
        {12, Make<ModuleDataUkGameSing>()},      {14, Make<ModuleDataUkSetting>()},
        {15, Make<ModuleDataUKUserCenter>()},    {16, Make<ModuleDataUkRanking>()},
        {18, Make<ModuleDataUKMyRecording>()},   {19, Make<ModuleDataUKChordLibrary>()},
        {20, Make<ModuleDataUkCache>()},         {21, Make<ModuleDataUkUtil>()},
        {22, Make<ModuleDataViZovir>()},         {23, Make<ModuleDataUkStrike>()},
        {26, Make<ModuleDataPointLightUk>()},    {27, Make<ModuleDataSongSearchUk>()},
        {28, Make<ModuledataRecordingUk>()},     {30, Make<ModuledatalibSongInfo>()},
        {31, Make<ModuleDataGameStrikeUk>()},
        {36, Make<ModuleDataGamePracticeUk>()},  {38, Make<ModuleDataNewcomerUk>()},
        {39, Make<ModuleDataNewcomerLevelUk>()},
    };
    return t;
}

}  // namespace

// Replaces an existing maker for the id. The maker must be callable, since GetUIData calls it
// without a check.
void UIDataFactory::Register(int32_t moduleId, Maker maker) { Table()[moduleId] = std::move(maker); }

UIDataPtr UIDataFactory::GetUIData(int32_t moduleId) {
    // Script screens take precedence: if LuaModuleTypes holds 14, id 14 yields a UIDataLua with
    // templateId 14 and not the built-in setting record.
    if (UIDataLua::LuaModuleTypes.count(moduleId)) {
        auto r = std::make_shared<UIDataLua>();
        r->templateId = moduleId;
        return r;
    }
    auto& t = Table();
    // Uses find because indexing would insert an empty maker for an unknown id, and calling that
    // would throw.
    auto it = t.find(moduleId);
    return it == t.end() ? nullptr : it->second();
}

}  // namespace zimbrel
