#pragma once
// The input record a screen is opened with: its module id and kind, typed
// fields in the derived records and a key/value map of further entries; it
// also creates the screen instance from the module's template.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "platform/core/Log.h"
#include "shell/modules/ModuleTypes.h"

namespace zimbrel {

class UIBase;
class Transform;
class GameObject;

class UIData : public std::enable_shared_from_this<UIData> {
public:
    using Text = std::optional<std::string>;
    virtual ~UIData() = default;

    bool FirstTime = false;
    bool isBack = false;
    // Further entries: values of any kind, also values from the scripts.
    std::map<std::string, std::any> moduleDatas;

    virtual int32_t moduleID() const = 0;
    virtual EModuleType moduleType() const { return EModuleType::module; }
    virtual UIBase* CreateInstance() = 0;
    // The module's template name from the configuration.
    virtual Text GetModuleName() const;

    // Loads the template synchronously, instantiates it under parent (active
    // or not) and returns the copy's screen component; none when the
    // template cannot be loaded or carries no screen.
    UIBase* CreateModule(const Text& moduleName, Transform* parent, bool active);

    void AddData(const std::string& key, std::any value) { moduleDatas[key] = std::move(value); }
    // The entry, or an empty value when there is none.
    std::any GetData(const std::string& key) const {
        auto it = moduleDatas.find(key);
        return it == moduleDatas.end() ? std::any() : it->second;
    }
    // The entry as T; none when absent; an entry of another type is logged
    // as a type error and gives none.
    template <class T>
    std::optional<T> GetTypeData(const std::string& key) const {
        auto it = moduleDatas.find(key);
        if (it == moduleDatas.end() || !it->second.has_value()) return std::nullopt;
        if (const T* v = std::any_cast<T>(&it->second)) return *v;
        Log::Error("[error] UIData entry \"" + key + "\" is a " + it->second.type().name() +
                   ", not the type asked for");
        return std::nullopt;
    }

    // Where templates come from: the resource manager installs a loader of
    // UI templates (synchronous); tests may install their own.
    using TemplateLoader = std::function<GameObject*(const std::string& name)>;
    static inline TemplateLoader templateLoader;
};
using UIDataPtr = std::shared_ptr<UIData>;

// The record of a script screen.
class UIDataLua : public UIData {
public:
    int32_t templateId = 0;
    static inline std::map<int32_t, std::string> LuaModuleTypes;
    // The scripts get the record itself (shared), not a plain pointer that
    // could outlive it.
    static inline std::function<void(std::shared_ptr<UIDataLua>, UIBase*)> LuaModuleInit;

    int32_t moduleID() const override { return templateId; }
    UIBase* CreateInstance() override;
};

// The UI parent of ordinary screens (UINodeManager.UIParent of the root).
Transform* ScreenParent();
// The static UI parent of the prompt window (UINodeManager.StaticUIParent).
Transform* StaticScreenParent();

}  // namespace zimbrel
