/*
 * Registers the two vector types and the colour, each with a static new and its components as
 * writable properties. Since a script holds a copy, changing x on a vector it has read leaves the
 * source as it was; the vector has to be assigned back.
 */
#include "platform/scene/Math.h"
#include "platform/script/LuaBind.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

// Vectors and colours reach scripts as their own copies.
void BindMath(lua_State* L) {
    lua::LuaClass<Vec3>(L, "Vector3")
        .Static("new", Fn([](std::optional<float> x, std::optional<float> y, std::optional<float> z) {
                    // Omitted components become 0, so Vector3.new(1, 2) gives (1, 2, 0). The
                    // shared_ptr form is the one the other bindings accept as a vector argument.
                    return std::make_shared<Vec3>(Vec3{x.value_or(0), y.value_or(0), z.value_or(0)});
                }))
        .Property("x", &Vec3::x)
        .Property("y", &Vec3::y)
        .Property("z", &Vec3::z)
        .ReadOnly<float>("magnitude", Fn([](Vec3* v) { return v->magnitude(); }));
    lua::LuaClass<Vec2>(L, "Vector2")
        .Static("new", Fn([](std::optional<float> x, std::optional<float> y) {
                    return std::make_shared<Vec2>(Vec2{x.value_or(0), y.value_or(0)});
                }))
        .Property("x", &Vec2::x)
        .Property("y", &Vec2::y);
    lua::LuaClass<Color>(L, "Color")
        .Static("new", Fn([](float r, float g, float b, std::optional<float> a) {
                    // Red, green and blue are required; a missing alpha becomes 1, so Color.new(1,
                    // 0, 0) is opaque red.
                    return std::make_shared<Color>(Color{r, g, b, a.value_or(1)});
                }))
        .Property("r", &Color::r)
        .Property("g", &Color::g)
        .Property("b", &Color::b)
        .Property("a", &Color::a);
}

}  // namespace zimbrel
