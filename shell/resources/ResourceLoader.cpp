/*
 * Loads resources of file type AB from the package within the call and, in Load, passes other file
 * types to the file loader. Load and LoadSync build the full name from the path table; LoadPackage
 * cuts it at the first dot, checks it and picks a function by resource type. Those functions sit
 * in one table shared by all ResourceLoader instances, which RegisterPackageLoader changes. For AB
 * resources the completion has already run when Load returns.
 */
#include "shell/resources/ResourceLoader.h"

#include <map>

#include "platform/audio/AudioDecoder.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/image/ImageDecoder.h"
#include "platform/ui/UIAtlas.h"
#include "shell/resources/ResPaths.h"

namespace zimbrel {
namespace {

// 256 shifted left by 20 bits is 268,435,456 bytes (256 MiB), the limit passed to each package
// file read.
constexpr size_t kMaxPackageFile = size_t(256) << 20;

// Only the first extension found is tried: if "icon.png" exists but does not decode, "icon.jpg" is
// not looked at.
ResObject LoadPackageTexture(const std::string& name) {
    auto path = ResourceLoader::FindPackageFile(name, {".png", ".jpg", ".jpeg"});
    if (!path) return {};
    auto bytes = ReadFile(*path, kMaxPackageFile);
    if (!bytes) return {};
    std::string err;
    auto tex = DecodeImage(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), &err);
    if (!tex) {
        Log::Error("[error] package texture " + name + ": " + err);
        return {};
    }
    tex->name = name;
    // The destroyer runs only through ResObject::Destroy; dropping or resetting the ResObject just
    // releases the pointer.
    return ResObject(tex, std::function<void(Texture2D&)>([](Texture2D& t) { t.Destroy(); }));
}

// An atlas packed at build time: "<name>.json" and "<name>.png" in the
// package's "Atlases" folder, else in the build's atlas folder.
ResObject LoadPackageAtlas(const std::string& name) {
    namespace fs = std::filesystem;
    for (const fs::path& dir : {Paths::Package() / "Atlases", fs::path(ResourceLoader::BuiltAtlasDir())}) {
        std::error_code ec;
        fs::path table = dir / (name + ".json"), image = dir / (name + ".png");
        // Both files must be in the same folder. A table without its image moves the search on to
        // the next folder.
        if (!fs::is_regular_file(table, ec) || !fs::is_regular_file(image, ec)) continue;
        auto text = ReadFile(table, kMaxPackageFile);
        auto bytes = ReadFile(image, kMaxPackageFile);
        // Once a complete pair is found the search is settled: a read or decode error gives no
        // object instead of trying the other folder.
        if (!text || !bytes) return {};
        std::string err;
        auto tex = DecodeImage(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), &err);
        if (!tex) {
            Log::Error("[error] atlas " + name + ": " + err);
            return {};
        }
        tex->name = name;
        auto atlas = UIAtlas::Parse(*text, tex, &err);
        if (!atlas) {
            Log::Error("[error] atlas " + name + ": " + err);
            return {};
        }
        atlas->name = name;
        return ResObject(atlas, std::function<void(UIAtlas&)>([](UIAtlas& a) {
                             // The atlas is the only cached object here, so destroying it must
                             // also destroy the texture it was parsed with.
                             if (a.texture) a.texture->Destroy();
                         }));
    }
    return {};
}

ResObject LoadPackageSound(const std::string& name) {
    auto path = ResourceLoader::FindPackageFile(name, {".mp3", ".wav"});
    if (!path) return {};
    auto bytes = ReadFile(*path, kMaxPackageFile);
    if (!bytes) return {};
    std::string err;
    auto clip = AudioDecoder::Decode(name, reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), &err);
    if (!clip) {
        Log::Error("[error] package sound " + name + ": " + err);
        return {};
    }
    // No destroyer is given, so the clip is freed when its last shared pointer goes.
    return ResObject(clip);
}

// A static inside the function is built on first use, so a registration made during static
// initialisation elsewhere still finds the built-in entries in place.
std::map<int32_t, ResourceLoader::PackageLoadFn>& Loaders() {
    static std::map<int32_t, ResourceLoader::PackageLoadFn> table = {
        {int32_t(EResType::Texture2D), LoadPackageTexture},
        {int32_t(EResType::Audio), LoadPackageSound},
        {int32_t(EResType::Atlas), LoadPackageAtlas},
    };
    return table;
}

}  // namespace

// At this point virtual calls reach the overrides of ResourceLoader, so InitLoader can call
// PreloadResource.
ResourceLoader::ResourceLoader() { InitLoader(); }

std::string ResourceLoader::BuiltAtlasDir() { return Paths::Atlases().string(); }

void ResourceLoader::RegisterPackageLoader(int32_t resType, PackageLoadFn fn) {
    // An empty function is erased, not stored, so HasPackageLoader answers false for the type and
    // LoadPackage never calls an empty std::function.
    if (fn)
        Loaders()[resType] = std::move(fn);
    else
        Loaders().erase(resType);
}

bool ResourceLoader::HasPackageLoader(int32_t resType) { return Loaders().count(resType) > 0; }

std::optional<std::filesystem::path> ResourceLoader::FindPackageFile(const std::string& name,
                                                                     const std::vector<std::string>& extensions) {
    for (const auto& ext : extensions) {
        std::filesystem::path p;
        // A name that does not resolve below the package folder ends the search at once, without
        // trying the remaining extensions.
        if (!respaths::ResolveUnder(Paths::Package(), name + ext, p)) return std::nullopt;
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

// "ui/icon.v2.png" gives "ui/icon", while ".icon" stays whole because cutting at position 0 would
// leave an empty name. The extension from the path table is dropped here too; the built-in loaders
// add their own.
std::string ResourceLoader::PackageName(const std::string& fullName) {
    size_t dot = fullName.find('.');
    if (dot == std::string::npos || dot == 0) return fullName;
    return fullName.substr(0, dot);
}

ResObject ResourceLoader::LoadPackage(const ResHandle& handle, const std::string& fullName) {
    std::string name = PackageName(fullName);
    // Checked here although ResourceManager checks the requested name, because the table's Path
    // and HeadAdd have been added since then.
    if (!respaths::IsSafeResName(name)) {
        Log::Error("[error] package resource name refused: " + name);
        return {};
    }
    auto it = Loaders().find(handle.TypeID);
    if (it == Loaders().end()) return {};
    // Registered functions may throw. Turning that into an empty result lets Load still set Fail
    // and run the completion, so the handle does not stay in Loading.
    try {
        return it->second(name);
    } catch (const std::exception& e) {
        Log::Error(std::string("[error] ResourceLoader exception: ") + e.what());
    } catch (...) {
        Log::Error("[error] ResourceLoader exception");
    }
    return {};
}

// The result does not tell whether the resource was found: a missing package object returns true,
// and only an empty full name returns false. Callers must read HandleState in the completion.
bool ResourceLoader::Load(const ResHandlePtr& handle, ResCallBack completion) {
    if (GetFileType(handle->TypeID) != EFileType::AB) {
        // From here the file loader holds the handle and the completion; this method leaves the
        // state untouched.
        UnpackLoad(handle, std::move(completion));
        return true;
    }
    handle->HandleState = EResHandleState::Loading;
    std::string fullName = GetResFullName(*handle);
    if (fullName.empty()) {
        Log::Warning("ResourceLoader::Load fullName is empty");
        handle->HandleState = EResHandleState::Fail;
        if (completion) completion(handle);
        return false;
    }
    ResObject obj = LoadPackage(*handle, fullName);
    if (obj) {
        handle->Ref = std::move(obj);
        handle->HandleState = EResHandleState::Success;
    } else {
        // A missing package resource is a failure: nothing is cached, so a
        // later request looks again, and requesters see no object.
        handle->HandleState = EResHandleState::Fail;
        Log::Warning("ResourceLoader::Load package resource not found: " + fullName);
    }
    if (completion) completion(handle);
    return true;
}

ResObject ResourceLoader::LoadSync(const ResHandlePtr& handle) {
    if (GetFileType(handle->TypeID) != EFileType::AB) {
        Log::Error("[error] LoadSync loads only package resources (file type AB): " + handle->Name + " type:" +
                   std::to_string(handle->TypeID));
        handle->HandleState = EResHandleState::Fail;
        return {};
    }
    handle->HandleState = EResHandleState::Loading;
    std::string fullName = GetResFullName(*handle);
    // An empty full name skips the package lookup and ends in the same Fail branch as a missing
    // object.
    ResObject obj = fullName.empty() ? ResObject() : LoadPackage(*handle, fullName);
    if (obj) {
        // Copied, not moved as in Load, because the object is also the return value.
        handle->Ref = obj;
        handle->HandleState = EResHandleState::Success;
    } else {
        handle->HandleState = EResHandleState::Fail;
        Log::Error("[error] resource LoadSync Fail:" + handle->Name + "  Path:" + fullName);
    }
    return obj;
}

}  // namespace zimbrel
