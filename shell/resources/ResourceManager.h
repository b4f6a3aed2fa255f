#pragma once
// Resources by name and type: cached with holder counts, concurrent requests
// for one resource joined into one load, a synchronous path for package
// resources, textures and atlases destroyed when their last holder lets go.
//
// A failed asynchronous load calls its requesters back with the failed
// handle (no object) and leaves no cache entry, so a later request loads
// again. Names must be relative and stay under their root: absolute names
// and ".." segments (either separator) are refused.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/resources/ResHandle.h"
#include "shell/resources/ResourceLoader.h"

namespace zimbrel {

class ResourceManager {
public:
    ResourceManager();
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    using Key = std::pair<std::string, int32_t>;  // (name, type)

    std::unique_ptr<ResourceLoader> loader;
    std::map<Key, ResHandlePtr> loadingObjs;
    std::map<const ResHandle*, std::vector<ResCallBack>> loadingCallBackMap;
    std::map<Key, ResHandlePtr> cacheObjs;

    bool LoadRes(const std::string& name, int32_t restype, ResCallBack callBack);
    bool LoadRes(const std::string& name, EResType restype, ResCallBack callBack) {
        return LoadRes(name, int32_t(restype), std::move(callBack));
    }
    void Load(const ResHandlePtr& reshandle, ResCallBack callBack);
    ResObject LoadSync(const std::string& name, int32_t restype);
    ResObject LoadSync(const std::string& name, EResType restype) { return LoadSync(name, int32_t(restype)); }
    bool Unload(const std::string& name, int32_t restype);
    bool Unload(const std::string& name, EResType restype) { return Unload(name, int32_t(restype)); }
    bool UnLoadUnUsed(int32_t restype);
    bool UnLoadUnUsed(EResType restype) { return UnLoadUnUsed(int32_t(restype)); }
    bool CancelLoad(const std::string& name) { return true; }
    void OnUpdate();
    std::string GetResFullPath(const ResHandle& handle);
    // The text form of a cache key: the name followed by the type number.
    static std::string GetResCacheID(const std::string& name, int32_t type);

    // The cached handle, or none (tests and diagnostics).
    ResHandlePtr GetCached(const std::string& name, int32_t type) const;
    ResHandlePtr GetLoading(const std::string& name, int32_t type) const;

private:
    void OnLoaded(const ResHandlePtr& handle);
    static void Call(const ResCallBack& cb, const ResHandlePtr& handle);
    std::shared_ptr<ResourceManager*> self_;
};

}  // namespace zimbrel
