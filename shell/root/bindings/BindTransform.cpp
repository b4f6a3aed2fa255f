/*
 * Gives scripts an object's transform: position, rotation and scale, its place in the hierarchy,
 * and conversion of points. Vectors cross in both directions as copies, made by Copy and unpacked
 * by Value from BindSupport.h.
 */
#include "platform/scene/GameObject.h"
#include "platform/script/LuaBind.h"
#include "shell/root/bindings/BindSupport.h"

namespace zimbrel {

// Transforms are held through their object: gone once it is destroyed.
void BindTransform(lua_State* L) {
    using bind::Copy;
    using bind::Value;
    using V3 = std::shared_ptr<Vec3>;
    // Kept in a variable because ValueProperty takes the class object by reference and can't be
    // part of a chain.
    lua::LuaClass<Transform> c(L, "Transform");
    // Reading yields a separate vector, so changing its x leaves the transform where it was until
    // the script assigns the vector back. Assigning nil raises an error that names the property.
    bind::ValueProperty(c, "localPosition", &Transform::localPosition);
    bind::ValueProperty(c, "localEulerAngles", &Transform::localEulerAngles);
    bind::ValueProperty(c, "localScale", &Transform::localScale);
    c.ReadOnly<GameObject*>("gameObject", Fn([](Transform* t) { return t->gameObject(); }))
        .Property<V3>("position", Fn([](Transform* t) { return Copy(t->position()); }),
                      Fn([](Transform* t, V3 v) { t->SetPosition(Value(v, "position")); }))
        .ReadOnly<V3>("lossyScale", Fn([](Transform* t) { return Copy(t->lossyScale()); }))
        .Property<Transform*>("parent", Fn([](Transform* t) { return t->parent(); }),
                              Fn([](Transform* t, Transform* p) { t->SetParent(p); }))
        .ReadOnly<int>("childCount", Fn([](Transform* t) { return t->childCount(); }))
        .Method("SetParent", Fn([](Transform* t, Transform* p, std::optional<bool> worldPositionStays) {
                    // A left-out flag counts as false here, whereas assigning to parent calls
                    // SetParent with no flag at all.
                    t->SetParent(p, worldPositionStays.value_or(false));
                }))
        .Method("GetChild", &Transform::GetChild)
        .Method("Find", Fn([](Transform* t, std::string path) { return t->Find(path); }))
        .Method("TransformPoint", Fn([](Transform* t, V3 p) { return Copy(t->TransformPoint(Value(p, "point"))); }))
        .Method("InverseTransformPoint",
                Fn([](Transform* t, V3 p) { return Copy(t->InverseTransformPoint(Value(p, "point"))); }));
}

}  // namespace zimbrel
