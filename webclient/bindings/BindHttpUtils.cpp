#include "platform/script/LuaBind.h"
#include "webclient/bindings/WebClientBindings.h"
#include "webclient/scripthttp/HttpUtils.h"

namespace zimbrel {
namespace {

using Cookies = std::optional<HttpUtils::Cookies>;
using Timeout = std::optional<int>;

// Calls f with the Lua arguments from index 1, converted to its parameters.
template <class R, class... A>
int Call(lua_State* L, const char* name, std::function<R(A...)> f) {
    return lua::detail::CallWith(L, f, 1, name, std::index_sequence_for<A...>{});
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Get(url, contentType) gives the body as a stream; Get(url, contentType,
// timeout, userAgent, cookies) the response.
int Get(lua_State* L) {
    if (lua_gettop(L) <= 2)
        return Call(L, "HttpUtils.Get", std::function([](std::string url, std::string contentType) {
                        return HttpUtils::Get(url, contentType);
                    }));
    return Call(L, "HttpUtils.Get",
                std::function([](std::string url, std::string contentType, Timeout timeout, std::string userAgent,
                                 Cookies cookies) { return HttpUtils::Get(url, contentType, timeout, userAgent, cookies); }));
}

int PostBytes(lua_State* L) {
    return Call(L, "HttpUtils.Post",
                std::function([](std::string url, std::string inputBytes, Timeout timeout, std::string userAgent,
                                 std::string contentType, Cookies cookies) {
                    return HttpUtils::Post(url, Bytes(inputBytes), timeout, userAgent, contentType, cookies);
                }));
}

// Post(url, parameters, encoding, contentType): the body as a stream;
// Post(url, parameters, timeout, userAgent, encoding, contentType, cookies):
// the response; Post(url, inputBytes, timeout, userAgent, contentType,
// cookies): the response to a body of bytes (also PostBytes).
int Post(lua_State* L) {
    int n = lua_gettop(L);
    if (n <= 4)
        return Call(L, "HttpUtils.Post",
                    std::function([](std::string url, std::string parameters, std::string encoding,
                                     std::string contentType) {
                        return HttpUtils::Post(url, parameters, encoding, contentType);
                    }));
    if (n == 6) return PostBytes(L);
    return Call(L, "HttpUtils.Post",
                std::function([](std::string url, std::string parameters, Timeout timeout, std::string userAgent,
                                 std::string encoding, std::string contentType, Cookies cookies) {
                    return HttpUtils::Post(url, parameters, timeout, userAgent, encoding, contentType, cookies);
                }));
}

void SetStatic(lua_State* L, const char* name, int (*body)(lua_State*)) {
    lua::detail::PushCallable(L, std::string("HttpUtils.") + name, body);
    lua::detail::SetStatic(L, lua::TypeOf<HttpUtils>(), name);
}

}  // namespace

// The blocking HTTP utility and the stream and response it hands out. Its
// failures reach the scripts as Lua errors.
void BindHttpUtils(lua_State* L) {
    lua::LuaClass<HttpStream>(L, "HttpStream")
        .Method("Read", &HttpStream::Read)
        .Method("ReadToEnd", &HttpStream::ReadToEnd)
        .Method("ReadLine", &HttpStream::ReadLine)
        .Method("Close", &HttpStream::Close)
        .ReadOnly<bool>("EndOfStream", Fn([](HttpStream* s) { return s->EndOfStream(); }));
    lua::LuaClass<HttpWebResponse>(L, "HttpWebResponse")
        .ReadOnly<long>("StatusCode", Fn([](HttpWebResponse* r) { return r->StatusCode(); }))
        .ReadOnly<std::string>("ContentType", Fn([](HttpWebResponse* r) { return r->ContentType(); }))
        .ReadOnly<int64_t>("ContentLength", Fn([](HttpWebResponse* r) { return r->ContentLength(); }))
        .Method("GetResponseHeader", &HttpWebResponse::GetResponseHeader)
        .Method("GetResponseStream", &HttpWebResponse::GetResponseStream)
        .Method("Close", &HttpWebResponse::Close);
    lua::LuaClass<HttpUtils>(L, "HttpUtils")
        .StaticProperty<std::string>("XmlContentType", Fn([] { return HttpUtils::XmlContentType; }), nullptr)
        .StaticProperty<std::string>("StreamContentType", Fn([] { return HttpUtils::StreamContentType; }), nullptr)
        .Static("GetString", &HttpUtils::GetString)
        .Static("PostString", &HttpUtils::PostString)
        .Static("BuildPostParams", &HttpUtils::BuildPostParams);
    SetStatic(L, "Get", Get);
    SetStatic(L, "Post", Post);
    SetStatic(L, "PostBytes", PostBytes);
}

}  // namespace zimbrel
