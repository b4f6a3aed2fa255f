#include "webclient/scripthttp/HttpUtils.h"

#include <iconv.h>
#include <strings.h>

#include <cerrno>

#include "platform/core/Settings.h"
#include "platform/net/Url.h"

namespace zimbrel {
namespace {

using Kind = HttpUtilsError::Kind;

bool IsUtf8(const std::string& encoding) {
    return encoding.empty() || strcasecmp(encoding.c_str(), "UTF-8") == 0 || strcasecmp(encoding.c_str(), "UTF8") == 0;
}

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
size_t Utf8Length(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

std::string Convert(const std::string& in, const std::string& from, const std::string& to, bool toUtf8) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == iconv_t(-1)) throw HttpUtilsError(Kind::Argument, "unknown encoding: " + (toUtf8 ? from : to));
    std::string out;
    out.reserve(in.size() * 2 + 16);
    char buf[4096];
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    const std::string bad = toUtf8 ? "\xEF\xBF\xBD" : "?";
    for (;;) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t rc = left ? iconv(cd, &src, &left, &dst, &room) : iconv(cd, nullptr, nullptr, &dst, &room);
        out.append(buf, size_t(dst - buf));
        if (rc != size_t(-1)) {
            if (!left) break;
            continue;
        }
        if (errno == E2BIG) continue;
        if (errno == EILSEQ || errno == EINVAL) {
            // Skip what cannot be read or written and mark its place.
            size_t skip = toUtf8 ? 1 : std::min(left, Utf8Length(static_cast<unsigned char>(*src)));
            src += skip;
            left -= skip;
            if (toUtf8) {
                out += bad;
            } else {
                // The mark in the target encoding ('?' is in every one we take).
                std::string q = Convert("?", "UTF-8", to, false);
                out += q;
            }
            continue;
        }
        iconv_close(cd);
        throw HttpUtilsError(Kind::Encoding, "cannot convert text");
    }
    iconv_close(cd);
    return out;
}

std::string CookieHeader(const std::optional<HttpUtils::Cookies>& cookies) {
    std::string out;
    if (!cookies) return out;
    for (auto& [k, v] : *cookies) {
        if (!out.empty()) out += "; ";
        out += k + "=" + v;
    }
    return out;
}

void RequireUrl(const std::string& url) {
    if (url.empty()) throw HttpUtilsError(Kind::Argument, "url: a value is required");
}

long DefaultTimeoutMs() { return long(Settings::Int("net.blocking_timeout_ms", 100000)); }

}  // namespace

// ---- streams and responses -------------------------------------------------

const std::string& HttpStream::Body() const {
    if (!response_) throw HttpUtilsError(Kind::Argument, "the stream is closed");
    return response_->body;
}

std::string HttpStream::Read(int64_t n) {
    const std::string& b = Body();
    if (n <= 0 || pos_ >= b.size()) return {};
    size_t take = std::min(size_t(n), b.size() - pos_);
    std::string out = b.substr(pos_, take);
    pos_ += take;
    return out;
}

std::string HttpStream::ReadToEnd() {
    const std::string& b = Body();
    std::string out = pos_ < b.size() ? b.substr(pos_) : std::string();
    pos_ = b.size();
    return out;
}

std::optional<std::string> HttpStream::ReadLine() {
    const std::string& b = Body();
    if (pos_ >= b.size()) return std::nullopt;
    size_t end = b.find('\n', pos_);
    std::string line = b.substr(pos_, end == std::string::npos ? std::string::npos : end - pos_);
    pos_ = end == std::string::npos ? b.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool HttpStream::EndOfStream() const { return pos_ >= Body().size(); }

void HttpStream::Close() { response_.reset(); }

const HttpResult& HttpWebResponse::R() const {
    if (!response_) throw HttpUtilsError(Kind::Argument, "the response is closed");
    return *response_;
}

long HttpWebResponse::StatusCode() const { return R().status; }
std::string HttpWebResponse::ContentType() const { return R().contentType; }
int64_t HttpWebResponse::ContentLength() const { return int64_t(R().body.size()); }

std::string HttpWebResponse::GetResponseHeader(const std::string& name) const {
    for (auto& [k, v] : R().headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    return {};
}

std::shared_ptr<HttpStream> HttpWebResponse::GetResponseStream() {
    R();  // refuses a closed response
    return std::make_shared<HttpStream>(response_);
}

void HttpWebResponse::Close() { response_.reset(); }

// ---- requests --------------------------------------------------------------

HttpSpec HttpUtils::DoGetRequest(const std::string& url, const std::string& contentType, std::optional<int> timeout,
                                 const std::string& userAgent, const std::optional<Cookies>& cookies) {
    RequireUrl(url);
    HttpSpec s;
    s.method = "GET";
    s.url = url;
    s.contentType = contentType;
    s.userAgent = userAgent;
    s.timeoutMs = timeout ? std::max(1, *timeout) : DefaultTimeoutMs();
    s.cookies = CookieHeader(cookies);
    return s;
}

HttpSpec HttpUtils::DoPostRequest(const std::string& url, const std::vector<uint8_t>& inputBytes,
                                  std::optional<int> timeout, const std::string& userAgent,
                                  const std::string& contentType, const std::optional<Cookies>& cookies) {
    RequireUrl(url);
    HttpSpec s;
    s.method = "POST";
    s.url = url;
    // Secure posts go as HTTP/1.0; their certificate is checked below.
    s.http10 = Url::Scheme(url) == "https";
    s.contentType = contentType.empty() ? "application/x-www-form-urlencoded" : contentType;
    s.userAgent = userAgent;
    s.timeoutMs = timeout ? std::max(1, *timeout) : DefaultTimeoutMs();
    s.cookies = CookieHeader(cookies);
    // An empty body sends none (Content-Length 0).
    s.body.assign(inputBytes.begin(), inputBytes.end());
    return s;
}

bool HttpUtils::CheckValidationResult(int errors) { return errors == None; }

std::shared_ptr<const HttpResult> HttpUtils::Perform(const HttpSpec& desc) {
    auto r = std::make_shared<HttpResult>(HttpClient::SendBlocking(desc));
    if (r->ok()) return r;
    // The transport verifies every certificate; what it rejected is a chain
    // or name fault, which the check refuses.
    if (r->certificateRejected && !CheckValidationResult(RemoteCertificateChainErrors))
        throw HttpUtilsError(Kind::Certificate, "the server's certificate did not validate: " + r->error);
    if (r->timedOut) throw HttpUtilsError(Kind::Timeout, "the request timed out");
    if (r->status >= 400) throw HttpUtilsError(Kind::Status, r->error, r->status);
    throw HttpUtilsError(Kind::Transport, r->error);
}

std::string HttpUtils::ReadAll(const std::shared_ptr<const HttpResult>& r, const std::string& encoding) {
    HttpStream stream(r);
    std::string bytes = stream.ReadToEnd();
    stream.Close();
    return Decode(bytes, encoding);
}

std::string HttpUtils::GetString(const std::string& url, const std::string& encoding, const std::string& contentType) {
    auto r = Perform(DoGetRequest(url, contentType, std::nullopt, "", std::nullopt));
    return ReadAll(r, encoding);
}

std::shared_ptr<HttpStream> HttpUtils::Get(const std::string& url, const std::string& contentType) {
    return Get(url, contentType, std::nullopt, "", std::nullopt)->GetResponseStream();
}

std::shared_ptr<HttpWebResponse> HttpUtils::Get(const std::string& url, const std::string& contentType,
                                                std::optional<int> timeout, const std::string& userAgent,
                                                const std::optional<Cookies>& cookies) {
    return std::make_shared<HttpWebResponse>(Perform(DoGetRequest(url, contentType, timeout, userAgent, cookies)));
}

std::string HttpUtils::PostString(const std::string& url, const std::string& parameters, const std::string& encoding,
                                  const std::string& contentType) {
    auto response = Post(url, parameters, std::nullopt, "", encoding, contentType, std::nullopt);
    auto stream = response->GetResponseStream();
    response->Close();
    std::string bytes = stream->ReadToEnd();
    stream->Close();
    return Decode(bytes, encoding);
}

std::shared_ptr<HttpStream> HttpUtils::Post(const std::string& url, const std::string& parameters,
                                            const std::string& encoding, const std::string& contentType) {
    return Post(url, parameters, std::nullopt, "", encoding, contentType, std::nullopt)->GetResponseStream();
}

std::shared_ptr<HttpWebResponse> HttpUtils::Post(const std::string& url, const std::string& parameters,
                                                 std::optional<int> timeout, const std::string& userAgent,
                                                 const std::string& encoding, const std::string& contentType,
                                                 const std::optional<Cookies>& cookies) {
    RequireUrl(url);
    std::string bytes = Encode(parameters, encoding);
    return Post(url, std::vector<uint8_t>(bytes.begin(), bytes.end()), timeout, userAgent, contentType, cookies);
}

std::shared_ptr<HttpWebResponse> HttpUtils::Post(const std::string& url, const std::vector<uint8_t>& inputBytes,
                                                 std::optional<int> timeout, const std::string& userAgent,
                                                 const std::string& contentType, const std::optional<Cookies>& cookies) {
    return std::make_shared<HttpWebResponse>(
        Perform(DoPostRequest(url, inputBytes, timeout, userAgent, contentType, cookies)));
}

std::string HttpUtils::BuildPostParams(const std::map<std::string, std::string>& parameters) {
    std::string out;
    for (auto& [k, v] : parameters) out += "&" + k + "=" + Url::EncodeForm(v);
    return out.empty() ? out : out.substr(1);
}

std::string HttpUtils::Decode(const std::string& bytes, const std::string& encoding) {
    if (IsUtf8(encoding)) return bytes;
    return Convert(bytes, encoding, "UTF-8", true);
}

std::string HttpUtils::Encode(const std::string& text, const std::string& encoding) {
    if (IsUtf8(encoding)) return text;
    return Convert(text, "UTF-8", encoding, false);
}

}  // namespace zimbrel
