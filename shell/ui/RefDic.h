#pragma once
// The node registry of a UI template: per component kind, the named nodes of
// the template (RefDic), gathered on the template's root (RefDicObj).
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace zimbrel {

class RefDicObj;

// Type keys: a stable name per component kind ("UILabel", "UINode", ...).
// Kinds are registered once with the name templates use for them.
class UITypeRegistry {
public:
    using Finder = std::function<std::vector<Component*>(GameObject&)>;
    template <class T>
    static void Register(const std::string& name) {
        Names()[std::type_index(typeid(T))] = name;
        Finders()[name] = [](GameObject& g) {
            std::vector<Component*> out;
            for (T* c : g.GetComponents<T>()) out.push_back(c);
            return out;
        };
    }
    template <class T>
    static std::string NameOf() {
        EnsureDefaults();
        auto it = Names().find(std::type_index(typeid(T)));
        return it == Names().end() ? std::string(typeid(T).name()) : it->second;
    }
    // Components of the named kind on an object (empty for an unknown kind).
    static std::vector<Component*> Find(const std::string& name, GameObject& g);
    static bool Known(const std::string& name);
    static std::vector<std::string> KnownNames();
    // Registers the toolkit's kinds and the registry's own.
    static void EnsureDefaults();

private:
    static std::unordered_map<std::type_index, std::string>& Names();
    static std::map<std::string, Finder>& Finders();
};

// The names of a registry's entries, in order. Copies share one list until
// one of them changes it, so that a template's many copies do not each
// carry their own strings.
class KeyList {
public:
    using value_type = std::string;
    using const_iterator = std::vector<std::string>::const_iterator;
    using iterator = const_iterator;

    KeyList() = default;
    KeyList(std::initializer_list<std::string> keys)
        : list_(std::make_shared<std::vector<std::string>>(keys)) {}

    const std::vector<std::string>& list() const { return list_ ? *list_ : Empty(); }
    const_iterator begin() const { return list().begin(); }
    const_iterator end() const { return list().end(); }
    size_t size() const { return list().size(); }
    bool empty() const { return list().empty(); }
    const std::string& operator[](size_t i) const { return list()[i]; }
    void push_back(std::string key) { Own().push_back(std::move(key)); }
    void clear() { list_.reset(); }

    friend bool operator==(const KeyList& a, const KeyList& b) { return a.list() == b.list(); }
    friend bool operator==(const KeyList& a, const std::vector<std::string>& b) { return a.list() == b; }

private:
    static const std::vector<std::string>& Empty() {
        static const std::vector<std::string> none;
        return none;
    }
    std::vector<std::string>& Own() {
        if (!list_) list_ = std::make_shared<std::vector<std::string>>();
        else if (list_.use_count() > 1) list_ = std::make_shared<std::vector<std::string>>(*list_);
        return *list_;
    }
    std::shared_ptr<std::vector<std::string>> list_;
};

class RefDic {
public:
    RefDic() = default;
    // A copy carries the entries, not the name map: a template's copy is
    // re-pointed after cloning and builds its own map on its first lookup.
    RefDic(const RefDic& o) : keys(o.keys), values(o.values), type(o.type) {}
    RefDic& operator=(const RefDic& o) {
        keys = o.keys;
        values = o.values;
        type = o.type;
        ResetMap();
        return *this;
    }
    RefDic(RefDic&&) = default;
    RefDic& operator=(RefDic&&) = default;

    KeyList keys;
    std::vector<Weak<Component>> values;
    std::string type;

    // The component under key when it is a T; null otherwise.
    template <class T>
    T* GetValue(const std::string& key) {
        BuildMap(UITypeRegistry::NameOf<T>());
        auto it = map_.find(key);
        if (it == map_.end()) return nullptr;
        return dynamic_cast<T*>(values[it->second].get());
    }
    // As long as values: each value that is a T, null where it is not.
    template <class T>
    std::vector<T*> GetAllValues() const {
        std::vector<T*> out;
        out.reserve(values.size());
        for (auto& v : values) out.push_back(dynamic_cast<T*>(v.get()));
        return out;
    }
    // The kind named by `type` when it is registered, else empty.
    std::string UIType() const;
    // A registry of T's nodes that belong to root (see RefDicObj).
    template <class T>
    static RefDic InitTypeData(GameObject& root);
    static RefDic InitTypeData(const std::string& typeName, GameObject& root);
    // Drops the name map (rebuilt on the next lookup).
    void ResetMap() {
        if (!mapBuilt_) return;
        map_.clear();
        mapBuilt_ = false;
    }

private:
    void BuildMap(const std::string& requestedType);
    std::unordered_map<std::string, size_t> map_;
    bool mapBuilt_ = false;
};

class RefDicObj : public Cloneable<RefDicObj> {
public:
    RefDicObj() = default;
    // Copies the registry without its type map (rebuilt on the first lookup).
    RefDicObj(const RefDicObj& o) : Cloneable<RefDicObj>(o), Refs(o.Refs) {}

    std::vector<RefDic> Refs;

    template <class T>
    T* GetUINode(const std::string& nodename) {
        RefDic* d = Find(UITypeRegistry::NameOf<T>());
        if (!d) {
            Log::Error("[error] No Such Node :" + nodename);
            return nullptr;
        }
        return d->GetValue<T>(nodename);
    }
    // Every node registered under T's key (nulls where a value is not a T);
    // nothing when the kind is not registered.
    template <class T>
    std::optional<std::vector<T*>> GetAllTypeNodes() {
        RefDic* d = Find(UITypeRegistry::NameOf<T>());
        if (!d) return std::nullopt;
        return d->GetAllValues<T>();
    }
    // Forgets the type map; the next lookup rebuilds it from Refs.
    void Clear() {
        if (!typeMapBuilt_) return;
        typeMap_.clear();
        typeMapBuilt_ = false;
    }
    // Fills Refs from the tree below (every registered kind with nodes).
    void BuildFromChildren();

    // Scripts' getters.
    class UILabel* GetUILabel(const std::string& name);
    class UITexture* GetUITex(const std::string& name);
    class UISprite* GetUISprite(const std::string& name);
    class UIBasicSprite* GetUIBasicSprite(const std::string& name);
    class UIButton* GetUIButton(const std::string& name);
    class UINode* GetUINode(const std::string& name);
    RefDicObj* GetUIRefdic(const std::string& name);

    void OnCloned(const GameObject& src, GameObject& dst) override;

private:
    RefDic* Find(const std::string& typeKey);
    std::unordered_map<std::string, size_t> typeMap_;
    bool typeMapBuilt_ = false;
};

template <class T>
RefDic RefDic::InitTypeData(GameObject& root) {
    return InitTypeData(UITypeRegistry::NameOf<T>(), root);
}

// Registers the template reader of RefDicObj, UINode and UILanguageNode.
void RegisterRegistryTemplates();

}  // namespace zimbrel
