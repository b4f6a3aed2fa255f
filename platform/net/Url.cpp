/*
 * Escapes text for URLs and form bodies, and cuts schemes, hosts and query-free prefixes out of
 * URL strings. The cutting functions search for delimiters instead of validating the whole URL,
 * and Scheme and Host give an empty string when "://" is not found. No state is kept between
 * calls.
 */
#include "platform/net/Url.h"

#include <cctype>

namespace zimbrel {
namespace {
const char kHex[] = "0123456789ABCDEF";

void PutEscaped(std::string& out, unsigned char c) {
    out += '%';
    // The high four bits come first: '/' is 0x2F, so it becomes "%2F".
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

std::string Url::Encode(std::string_view s, bool keepSlash) {
    std::string out;
    out.reserve(s.size());
    // Bytes are read as unsigned because isalnum is undefined for negative values, and the shifts
    // in PutEscaped index kHex directly.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || (keepSlash && c == '/'))
            out += char(c);
        else
            PutEscaped(out, c);
    }
    return out;
}

std::string Url::EncodeForm(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_')
            out += char(c);
        else if (c == ' ')
            out += '+';
        else
            PutEscaped(out, c);
    }
    return out;
}

std::string Url::FormBody(const HttpFields& fields) {
    std::string out;
    for (auto& [k, v] : fields) {
        // The '=' added for each pair makes out non-empty even after an empty key and value, so
        // the separator is never missed.
        if (!out.empty()) out += '&';
        out += EncodeForm(k);
        out += '=';
        out += EncodeForm(v);
    }
    return out;
}

std::string Url::Scheme(std::string_view url) {
    auto colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0) return {};
    for (char c : url.substr(0, colon))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    return Lower(url.substr(0, colon));
}

std::string Url::Host(std::string_view url) {
    auto start = url.find("://");
    if (start == std::string_view::npos) return {};
    std::string_view rest = url.substr(start + 3);
    // The authority is cut off first, so an '@' or ':' in the path or query cannot be taken for
    // part of the host.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // User information ends at the last '@': "u@v@Host:80" leaves "Host:80", then "host".
    if (auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    // An IPv6 address contains colons, so it is cut at its bracket and not at the first ':'.
    if (!rest.empty() && rest.front() == '[') {
        auto close = rest.find(']');
        if (close == std::string_view::npos) return {};
        return Lower(rest.substr(1, close - 1));
    }
    return Lower(rest.substr(0, rest.find(':')));
}

// Compares exactly, so it expects the lower-case, bracketless form that Host returns.
bool Url::IsLoopbackHost(std::string_view host) {
    return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

std::string Url::WithoutQuery(std::string_view url) { return std::string(url.substr(0, url.find_first_of("?#"))); }

}  // namespace zimbrel
