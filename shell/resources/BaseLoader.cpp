/*
 * Holds the table that gives each resource type its folder, name prefix, extension, file type and
 * priority, and builds full names from it. InitLoader creates the file loader, runs the subclass's
 * preload step and then reads the table. Lookups go through GetPathConfig, and a type without a
 * row counts as file type AB with priority -1. UnpackLoad queues a handle on the file loader,
 * which OnUpdate drives once IsInited is set.
 */
#include "shell/resources/BaseLoader.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "shell/core/PathUtil.h"
#include "shell/resources/WWWFileLoader.h"

namespace zimbrel {

BaseLoader::BaseLoader() = default;
// Defined here because destroying wwwLoader needs the complete WWWFileLoader type, which the
// header only declares.
BaseLoader::~BaseLoader() = default;

void BaseLoader::OnUpdate() {
    if (IsInited && wwwLoader) wwwLoader->OnUpdate();
}

void BaseLoader::UnpackLoad(const ResHandlePtr& handle, ResCallBack callback) {
    if (!wwwLoader) InitWWWLoader();
    wwwLoader->AddLoading(handle, std::move(callback));
}

bool BaseLoader::InitWWWLoader() {
    wwwLoader = std::make_unique<WWWFileLoader>(this);
    return true;
}

void BaseLoader::LoadConfig() {
    auto persistent = Paths::Data() / ResPathConfig;
    SetTableFromJson(WWWFileLoader::ReadTextFile(persistent));
    if (!ResConfigMap.empty()) return;
    // A missing, damaged or empty persistent table would fail every resource:
    // the package's own table stands in until the boot step repairs the copy.
    auto packaged = Paths::Package() / ResPathConfig;
    std::error_code ec;
    if (!std::filesystem::exists(packaged, ec)) {
        Log::Error("[error] no usable resource path table: " + persistent.string() + " and " + packaged.string());
        return;
    }
    Log::Warning("resource path table " + persistent.string() + " is missing, damaged or empty; read from the package: " +
                 packaged.string());
    SetTableFromJson(WWWFileLoader::ReadTextFile(packaged));
}

void BaseLoader::SetTableFromJson(const std::string& text) {
    // Cleared before parsing, so text that is empty or does not decode leaves an empty table,
    // which is what LoadConfig tests for.
    ResConfigMap.clear();
    if (text.empty()) return;
    std::optional<std::vector<std::shared_ptr<ResConfig>>> rows;
    if (!json::FromJson(text, rows, "resource path table") || !rows) return;
    for (const auto& row : *rows) {
        if (!row) continue;
        if (ResConfigMap.count(row->RESID)) Log::Error(std::to_string(row->RESID));
        ResConfigMap[row->RESID] = *row;
    }
}

// Calls the pure virtual PreloadResource, so it must run from a subclass constructor or later, not
// from the constructor of BaseLoader.
void BaseLoader::InitLoader() {
    InitWWWLoader();
    PreloadResource();
    LoadConfig();
    IsInited = true;
}

// The pointer goes into the map: adding other rows keeps it valid, reloading the table does not.
const ResConfig* BaseLoader::GetPathConfig(int32_t resType) const {
    auto it = ResConfigMap.find(resType);
    return it == ResConfigMap.end() ? nullptr : &it->second;
}

EFileType BaseLoader::GetFileType(int32_t resTypeID) const {
    const ResConfig* c = GetPathConfig(resTypeID);
    return c ? EFileType(c->FileType) : EFileType::AB;
}

int32_t BaseLoader::GetLoadPriority(const ResHandle& handle) const {
    const ResConfig* c = GetPathConfig(handle.TypeID);
    return c ? c->Priority : -1;
}

void BaseLoader::SetPathConfig(int32_t id, const std::string& name, const std::string& path, int32_t fileType) {
    ResConfig row;
    row.RESID = id;
    row.Path = path;
    row.FileType = fileType;
    // Replaces the whole row, so an earlier HeadAdd, Extenstion and Priority fall back to their
    // defaults.
    ResConfigMap[id] = row;
}

// With Path "Textures/", HeadAdd "t_" and Extenstion "png", a bare name "icon" becomes
// "Textures/icon", then "Textures/t_icon", then "Textures/t_icon.png".
std::string BaseLoader::FullNameByTable(const ResHandle& handle) const {
    std::string name = PathUtil::GetNoExtensionFileName(handle.Name);
    const ResConfig* c = GetPathConfig(handle.TypeID);
    if (!c) return name;
    if (!c->Path.empty()) name = c->Path + name;
    if (!c->HeadAdd.empty()) {
        size_t slash = name.rfind('/');
        if (slash != std::string::npos) {
            // A last segment that already starts with HeadAdd is left alone, so "t_icon" does not
            // become "t_t_icon".
            if (name.compare(slash + 1, c->HeadAdd.size(), c->HeadAdd) != 0) name.insert(slash + 1, c->HeadAdd);
        } else if (name.compare(0, c->HeadAdd.size(), c->HeadAdd) != 0) {
            name = c->HeadAdd + name;
        }
    }
    if (!c->Extenstion.empty()) name += "." + c->Extenstion;
    return name;
}

}  // namespace zimbrel
