#pragma once
// The loaders' common base: the resource path table (read once from
// "Config/config_res_path_config.json" in the persistent folder), the full
// name of a handle, and the persistent file loader it hands files to.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "shell/resources/ResHandle.h"
#include "shell/resources/ResTypes.h"

namespace zimbrel {

class WWWFileLoader;

class BaseLoader {
public:
    BaseLoader();
    virtual ~BaseLoader();
    BaseLoader(const BaseLoader&) = delete;
    BaseLoader& operator=(const BaseLoader&) = delete;

    bool IsInited = false;
    std::string ResPathConfig = "Config/config_res_path_config.json";
    std::unique_ptr<WWWFileLoader> wwwLoader;
    std::map<int32_t, ResConfig> ResConfigMap;

    virtual void PreloadResource() = 0;
    // Starts a load; `completion` is called once the handle has its final state.
    virtual bool Load(const ResHandlePtr& handle, ResCallBack completion) = 0;
    virtual ResObject LoadSync(const ResHandlePtr& handle) = 0;
    virtual void OnResLoading(const ResHandlePtr& handle) {}
    virtual void OutputResList() {}
    virtual bool Unload(const ResHandlePtr& handle) = 0;
    virtual bool UnloadOfType(int32_t restype) { return true; }
    // Engine-wide release of unreferenced assets: every loaded object here is
    // reference counted, so there is nothing left to sweep.
    virtual void UnloadUnused() {}
    virtual void OnUpdate();
    virtual std::string GetResFullName(const ResHandle& handle) = 0;

    void UnpackLoad(const ResHandlePtr& handle, ResCallBack callback);
    void UnpackUnload(const ResHandlePtr& handle) {}
    bool InitWWWLoader();
    // Reads the path table. A persistent table that is missing, does not
    // decode or holds no rows is logged once and the package's own copy is
    // read instead, so that start-up can go on.
    void LoadConfig();
    void InitLoader();

    // --- the path table ---
    const ResConfig* GetPathConfig(int32_t resType) const;
    EFileType GetFileType(int32_t resTypeID) const;
    int32_t GetLoadPriority(const ResHandle& handle) const;
    void SetPathConfig(int32_t id, const std::string& name, const std::string& path, int32_t fileType);
    // Fills the table from its JSON text (rows in file order; a repeated
    // RESID is logged as the bare number and the later row kept).
    void SetTableFromJson(const std::string& text);

protected:
    // The full-name rule of the table (extension dropped, Path, HeadAdd, Extenstion).
    std::string FullNameByTable(const ResHandle& handle) const;
};

}  // namespace zimbrel
