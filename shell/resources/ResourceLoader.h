#pragma once
// The package resource loader: resources whose file type is AB are package
// objects, found by a loader registered for their resource type (the UI area
// registers templates and atlases, the audio area the mixer); textures and
// interface sounds have built-in loaders that read image and sound files
// from the package folder. Every other file type goes to the persistent
// file loader.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/resources/BaseLoader.h"

namespace zimbrel {

class ResourceLoader : public BaseLoader {
public:
    // Finds the package object for a package name (the full name up to its
    // first '.'); gives an empty ResObject when there is none.
    using PackageLoadFn = std::function<ResObject(const std::string& packageName)>;

    ResourceLoader();

    // Registers (or replaces) the package loader of a resource type; an empty
    // function removes it. Built in: Texture2D (".png", ".jpg", ".jpeg"),
    // Audio (".mp3", ".wav") and Atlas (a UIAtlas from "<name>.json" and
    // "<name>.png" in the package's "Atlases" folder or the built atlases).
    static void RegisterPackageLoader(int32_t resType, PackageLoadFn fn);
    static void RegisterPackageLoader(EResType resType, PackageLoadFn fn) {
        RegisterPackageLoader(int32_t(resType), std::move(fn));
    }
    static bool HasPackageLoader(int32_t resType);
    // Where the build writes the packed atlases.
    static std::string BuiltAtlasDir();
    // The package file "<name><ext>" for the first extension that exists,
    // refusing names that leave the package folder.
    static std::optional<std::filesystem::path> FindPackageFile(const std::string& name,
                                                                const std::vector<std::string>& extensions);

    void PreloadResource() override {}
    bool Load(const ResHandlePtr& handle, ResCallBack completion) override;
    ResObject LoadSync(const ResHandlePtr& handle) override;
    void OnResLoading(const ResHandlePtr& handle) override {}
    bool Unload(const ResHandlePtr& handle) override { return true; }
    void UnloadUnused() override {}
    std::string GetResFullName(const ResHandle& handle) override { return FullNameByTable(handle); }

    // The package name of a full name: up to its first '.', unless that is
    // the first character.
    static std::string PackageName(const std::string& fullName);

private:
    // Runs the type's package loader; errors are logged and give none.
    ResObject LoadPackage(const ResHandle& handle, const std::string& fullName);
};

}  // namespace zimbrel
