#pragma once
// UI templates: node trees with components and their fields, authored as JSON
// under package/ and instantiated by cloning.
//
//   { "name": "Root", "active": true, "tag": "Untagged", "layer": 5,
//     "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//     "components": [ {"type": "UILabel", "text": "Hi", "fontSize": 30}, ... ],
//     "children": [ { ... } ] }
//
// Component fields carry the members' names. Fields that point at other
// nodes hold a path from the template root ("" is the root, "a/b" a child
// path). Component kinds register a reader by type name; the toolkit's own
// kinds are registered on first use.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/GameObject.h"

namespace zimbrel {

class UISprite;

class TemplateContext {
public:
    explicit TemplateContext(GameObject* root) : root_(root) {}
    GameObject* root() const { return root_; }
    void SetRoot(GameObject* r) { root_ = r; }
    // The node at a path from the root; null (logged) when missing.
    GameObject* ObjectAt(std::string_view path) const;
    template <class T>
    T* ComponentAt(std::string_view path) const {
        GameObject* g = ObjectAt(path);
        return g ? g->GetComponent<T>() : nullptr;
    }
    // Runs after the whole tree exists (for references between nodes).
    void Defer(std::function<void(TemplateContext&)> f) { deferred_.push_back(std::move(f)); }
    void RunDeferred();
    std::string name;

private:
    GameObject* root_;
    std::vector<std::function<void(TemplateContext&)>> deferred_;
};

// Field readers: leave the value unchanged when the key is missing or of
// another kind.
namespace tpl {
void Read(const nlohmann::json& j, const char* key, int& v);
void Read(const nlohmann::json& j, const char* key, float& v);
void Read(const nlohmann::json& j, const char* key, bool& v);
void Read(const nlohmann::json& j, const char* key, std::string& v);
void Read(const nlohmann::json& j, const char* key, Vec2& v);
void Read(const nlohmann::json& j, const char* key, Vec3& v);
void Read(const nlohmann::json& j, const char* key, Color& v);
// An enumeration by its value's name (names[i] is value i).
template <class E>
void ReadEnum(const nlohmann::json& j, const char* key, E& v, std::initializer_list<const char*> names) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return;
    int i = 0;
    for (const char* n : names) {
        if (*it == n) {
            v = E(i);
            return;
        }
        ++i;
    }
}
// The fields of an atlas sprite (widget, sprite kind and fill, atlas, name).
void ReadSprite(UISprite& s, const nlohmann::json& f);
// Reads a path field and sets a weak handle to that node's component T later.
template <class T, class H>
void ReadRef(const nlohmann::json& j, const char* key, H& handle, TemplateContext& ctx) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return;
    std::string path = *it;
    ctx.Defer([&handle, path](TemplateContext& c) {
        if constexpr (std::is_same_v<T, GameObject>) handle.Reset(c.ObjectAt(path));
        else handle.Reset(c.ComponentAt<T>(path));
    });
}
}  // namespace tpl

class UITemplate {
public:
    using Reader = std::function<Component*(GameObject& go, const nlohmann::json& fields, TemplateContext& ctx)>;
    static void Register(const std::string& type, Reader reader);
    static bool IsRegistered(const std::string& type);

    // Builds a template from JSON text; null (logged) on bad input.
    static std::shared_ptr<UITemplate> Parse(std::string_view json, std::string name = {});
    static std::shared_ptr<UITemplate> FromJson(const nlohmann::json& j, std::string name = {});
    ~UITemplate();

    // The template's root object, parked under an inactive holder.
    GameObject* root() const { return root_; }
    const std::string& name() const { return name_; }
    // A copy of the whole tree under parent (scene root when null); the copy's
    // active state follows the template root's.
    std::shared_ptr<GameObject> Instantiate(GameObject* parent) const;

private:
    UITemplate() = default;
    std::shared_ptr<GameObject> holder_;
    GameObject* root_ = nullptr;
    std::string name_;
};

}  // namespace zimbrel
