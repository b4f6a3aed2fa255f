#pragma once
// URL pieces: the one percent-encoder of the app, form bodies and host tests.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zimbrel {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

class Url {
public:
    // Percent-encodes every byte but the unreserved ones (letters, digits,
    // '-', '_', '.', '~'); with keepSlash, '/' stays too (path segments).
    static std::string Encode(std::string_view s, bool keepSlash = false);
    // The urlencoded form rule for one value: UTF-8 bytes, space as '+',
    // letters, digits and "*-._" as they are, every other byte as %XX.
    static std::string EncodeForm(std::string_view s);
    // "k1=v1&k2=v2" in the given order, keys and values form-encoded.
    static std::string FormBody(const HttpFields& fields);
    // The scheme ("http", "https"), lower case; empty when there is none.
    static std::string Scheme(std::string_view url);
    // The host of an absolute URL, lower case, without brackets or port;
    // empty when the URL has none.
    static std::string Host(std::string_view url);
    // 127.0.0.1, ::1 and localhost.
    static bool IsLoopbackHost(std::string_view host);
    // The URL without its query and fragment (what may be logged).
    static std::string WithoutQuery(std::string_view url);
};

}  // namespace zimbrel
