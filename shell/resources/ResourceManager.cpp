/*
 * Shares loaded resources by name and type and counts their users. A request is answered from
 * cacheObjs, joins a load in loadingObjs, or starts a new one with its callbacks kept in
 * loadingCallBackMap. OnLoaded ends each load started by Load: it takes the handle out of the
 * loading maps, caches it on success and then runs the callbacks. LoadSync caches its result
 * directly. Unload gives one reference back, while UnLoadUnUsed empties the cache of a whole type.
 */
#include "shell/resources/ResourceManager.h"

#include "platform/core/Log.h"
#include "shell/resources/ResPaths.h"

namespace zimbrel {

ResourceManager::ResourceManager()
    : loader(std::make_unique<ResourceLoader>()), self_(std::make_shared<ResourceManager*>(this)) {}

ResourceManager::~ResourceManager() = default;

std::string ResourceManager::GetResCacheID(const std::string& name, int32_t type) {
    return name + std::to_string(type);
}

// Exceptions stop here, so one failing callback does not keep the later ones in OnLoaded from
// running.
void ResourceManager::Call(const ResCallBack& cb, const ResHandlePtr& handle) {
    if (!cb) return;
    try {
        cb(handle);
    } catch (const std::exception& e) {
        Log::Error("[error] resource callback raised for " + handle->Name + ": " + e.what());
    } catch (...) {
        Log::Error("[error] resource callback raised for " + handle->Name);
    }
}

// Returns true on both paths, even for a refused name; the outcome is in the handle passed to the
// callback. For a cached resource the callback runs before this returns.
bool ResourceManager::LoadRes(const std::string& name, int32_t restype, ResCallBack callBack) {
    auto it = cacheObjs.find(Key{name, restype});
    if (it != cacheObjs.end()) {
        ResHandlePtr h = it->second;
        ++h->RefCount;
        Call(callBack, h);
        return true;
    }
    Load(std::make_shared<ResHandle>(name, restype), std::move(callBack));
    return true;
}

void ResourceManager::Load(const ResHandlePtr& reshandle, ResCallBack callBack) {
    if (!reshandle) return;
    Key key{reshandle->Name, reshandle->TypeID};
    if (auto it = cacheObjs.find(key); it != cacheObjs.end()) {
        // This copy keeps the handle alive if the callback unloads the resource and so erases the
        // cache entry.
        ResHandlePtr h = it->second;
        ++h->RefCount;
        if (callBack)
            Call(callBack, h);
        else
            Log::Error("[error]" + reshandle->Name + " type:" + std::to_string(reshandle->TypeID) + "  Null CallBack");
        return;
    }
    if (auto it = loadingObjs.find(key); it != loadingObjs.end()) {
        // The handle passed in is not used further: the callback will receive the one already
        // loading, which also carries the count. Two requests for the same key thus cause one load
        // and a RefCount of 2.
        ++it->second->RefCount;
        if (callBack) loadingCallBackMap[it->second.get()].push_back(std::move(callBack));
        return;
    }
    if (!respaths::IsSafeResName(reshandle->Name)) {
        Log::Error("[error] resource name refused: " + reshandle->Name);
        reshandle->HandleState = EResHandleState::Fail;
        Call(callBack, reshandle);
        return;
    }
    reshandle->HandleState = EResHandleState::Start;
    // The loading entry, the callbacks and the count must be in place before loader->Load, since a
    // package resource calls OnLoaded before that call returns.
    loadingObjs[key] = reshandle;
    auto& cbs = loadingCallBackMap[reshandle.get()];
    cbs.clear();
    if (callBack) cbs.push_back(std::move(callBack));
    ++reshandle->RefCount;
    // The loader may keep the completion longer than this manager lives. The weak pointer expires
    // with self_, and a late result is then ignored.
    std::weak_ptr<ResourceManager*> alive = self_;
    loader->Load(reshandle, [alive](const ResHandlePtr& h) {
        if (auto self = alive.lock()) (*self)->OnLoaded(h);
    });
}

// The handle leaves both loading maps and its state is settled before any callback runs, so a
// callback may ask for the same resource again: it gets the cached handle after a success and
// starts a new load after a failure.
void ResourceManager::OnLoaded(const ResHandlePtr& handle) {
    Key key{handle->Name, handle->TypeID};
    std::vector<ResCallBack> callbacks;
    if (auto it = loadingCallBackMap.find(handle.get()); it != loadingCallBackMap.end()) {
        callbacks = std::move(it->second);
        loadingCallBackMap.erase(it);
    }
    if (auto it = loadingObjs.find(key); it != loadingObjs.end() && it->second == handle) loadingObjs.erase(it);

    if (handle->HandleState == EResHandleState::Success) {
        cacheObjs[key] = handle;
        // Changed before the callbacks run, so they see Cache, not Success.
        handle->HandleState = EResHandleState::Cache;
        if (callbacks.empty()) Log::Error("[error]" + handle->Name + "  Not Found CallBack");
    } else {
        Log::Error("[error]" + handle->Name + "  LoadFail  State:" + EResHandleStateName(handle->HandleState));
        // A failed handle is not cached, but its callbacks still run and find Ref empty.
        handle->Clear();
    }
    for (const auto& cb : callbacks) Call(cb, handle);
}

ResObject ResourceManager::LoadSync(const std::string& name, int32_t restype) {
    Key key{name, restype};
    if (auto it = cacheObjs.find(key); it != cacheObjs.end()) {
        ++it->second->RefCount;
        return it->second->Ref;
    }
    if (auto it = loadingObjs.find(key); it != loadingObjs.end()) {
        ++it->second->RefCount;
        Log::Error("[error]一个相同资源正在加载中,无法直接返回,请检查资源:" + name);
        return {};
    }
    if (!respaths::IsSafeResName(name)) {
        Log::Error("[error] resource name refused: " + name);
        return {};
    }
    auto h = std::make_shared<ResHandle>(name, restype);
    ResObject obj = loader->LoadSync(h);
    // Only a loaded object enters the cache, so a failed name is looked up again on the next
    // request.
    if (obj) {
        cacheObjs[key] = h;
        ++h->RefCount;
        return obj;
    }
    Log::Error("[error] No Suck Sync Resource:" + name);
    return {};
}

bool ResourceManager::Unload(const std::string& name, int32_t restype) {
    Key key{name, restype};
    if (auto it = loadingObjs.find(key); it != loadingObjs.end()) {
        // Lowers the count only; the load goes on and its handle is still cached if it succeeds.
        --it->second->RefCount;
        return true;
    }
    if (auto it = cacheObjs.find(key); it != cacheObjs.end()) {
        ResHandlePtr h = it->second;
        --h->RefCount;
        // Only textures and atlases are freed when their count runs out: after two loads, the
        // second Unload takes RefCount from 1 to 0 and destroys the object. Other types stay
        // cached until UnLoadUnUsed is called for them.
        if (h->RefCount <= 0 && (restype == int32_t(EResType::Texture2D) || restype == int32_t(EResType::Atlas))) {
            // Destroy must come before Clear, because Clear resets Ref and that discards the
            // destroyer without running it.
            h->Ref.Destroy();
            h->Clear();
            cacheObjs.erase(it);
        }
    }
    return true;
}

// Removes each cached handle of the type whatever its RefCount; loads still in progress are not
// touched.
bool ResourceManager::UnLoadUnUsed(int32_t restype) {
    for (auto it = cacheObjs.begin(); it != cacheObjs.end();) {
        if (it->first.second == restype) {
            it->second->Ref.Destroy();
            it->second->Clear();
            // Continues from the iterator erase returns, as the erased one is no longer valid.
            it = cacheObjs.erase(it);
        } else {
            ++it;
        }
    }
    loader->UnloadUnused();
    return true;
}

void ResourceManager::OnUpdate() { loader->OnUpdate(); }

std::string ResourceManager::GetResFullPath(const ResHandle& handle) { return loader->GetResFullName(handle); }

// Only looks: RefCount is not raised, so no Unload is owed for the result.
ResHandlePtr ResourceManager::GetCached(const std::string& name, int32_t type) const {
    auto it = cacheObjs.find(Key{name, type});
    return it == cacheObjs.end() ? nullptr : it->second;
}

ResHandlePtr ResourceManager::GetLoading(const std::string& name, int32_t type) const {
    auto it = loadingObjs.find(Key{name, type});
    return it == loadingObjs.end() ? nullptr : it->second;
}

}  // namespace zimbrel
