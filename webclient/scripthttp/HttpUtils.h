#pragma once
// Blocking HTTP for the scripts: each operation performs one GET or POST on
// the calling thread and returns when the answer is in. No "lang" header, no
// cache-buster, no token. Failures are raised as HttpUtilsError (the script
// binding turns them into Lua errors); readers and responses are released
// on the way out in every case.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"

namespace zimbrel {

class HttpUtilsError : public std::runtime_error {
public:
    enum class Kind { Argument, Transport, Timeout, Status, Certificate, Encoding };
    HttpUtilsError(Kind kind, const std::string& what, long status = 0)
        : std::runtime_error(what), kind(kind), status(status) {}
    Kind kind;
    long status;
};

// A response body as an open stream; Close releases the response.
class HttpStream {
public:
    explicit HttpStream(std::shared_ptr<const HttpResult> response) : response_(std::move(response)) {}
    // Up to n bytes from the current position; empty at the end.
    std::string Read(int64_t n);
    // The rest of the body.
    std::string ReadToEnd();
    // The next line without its end ("\n" or "\r\n"); none at the end.
    std::optional<std::string> ReadLine();
    bool EndOfStream() const;
    void Close();
    bool closed() const { return !response_; }

private:
    const std::string& Body() const;
    std::shared_ptr<const HttpResult> response_;
    size_t pos_ = 0;
};

// The answer of the full Get and Post forms.
class HttpWebResponse {
public:
    explicit HttpWebResponse(std::shared_ptr<const HttpResult> r) : response_(std::move(r)) {}
    long StatusCode() const;
    std::string ContentType() const;
    int64_t ContentLength() const;
    // A header of the answer by name (any case); empty when absent.
    std::string GetResponseHeader(const std::string& name) const;
    // The body as a stream; the stream keeps the body until it is closed.
    std::shared_ptr<HttpStream> GetResponseStream();
    void Close();

private:
    const HttpResult& R() const;
    std::shared_ptr<const HttpResult> response_;
};

class HttpUtils {
public:
    using Cookies = std::map<std::string, std::string>;
    static inline const std::string XmlContentType = "application/xml";
    static inline const std::string StreamContentType = "application/octet-stream";

    static std::string GetString(const std::string& url, const std::string& encoding, const std::string& contentType);
    static std::shared_ptr<HttpStream> Get(const std::string& url, const std::string& contentType);
    static std::shared_ptr<HttpWebResponse> Get(const std::string& url, const std::string& contentType,
                                                std::optional<int> timeout, const std::string& userAgent,
                                                const std::optional<Cookies>& cookies);
    static std::string PostString(const std::string& url, const std::string& parameters, const std::string& encoding,
                                  const std::string& contentType);
    static std::shared_ptr<HttpStream> Post(const std::string& url, const std::string& parameters,
                                            const std::string& encoding, const std::string& contentType);
    static std::shared_ptr<HttpWebResponse> Post(const std::string& url, const std::string& parameters,
                                                 std::optional<int> timeout, const std::string& userAgent,
                                                 const std::string& encoding, const std::string& contentType,
                                                 const std::optional<Cookies>& cookies);
    static std::shared_ptr<HttpWebResponse> Post(const std::string& url, const std::vector<uint8_t>& inputBytes,
                                                 std::optional<int> timeout, const std::string& userAgent,
                                                 const std::string& contentType, const std::optional<Cookies>& cookies);
    // "k1=v1&k2=v2" in the map's key order: keys as they are, values
    // form-encoded (UTF-8, space as "+"). A Lua table has no key order of
    // its own, so the scripts' tables arrive with their keys sorted.
    static std::string BuildPostParams(const std::map<std::string, std::string>& parameters);

    // Text between encodings (through iconv); "" and "UTF-8" pass UTF-8 as
    // it is. An unknown encoding is an argument error; a byte sequence the
    // source encoding does not have becomes U+FFFD, a character the target
    // cannot hold becomes '?'.
    static std::string Decode(const std::string& bytes, const std::string& encoding);
    static std::string Encode(const std::string& text, const std::string& encoding);

    // What the server-certificate check finds (several may be set).
    enum SslPolicyErrors { None = 0, RemoteCertificateNotAvailable = 1, RemoteCertificateNameMismatch = 2,
                           RemoteCertificateChainErrors = 4 };

private:
    static HttpSpec DoGetRequest(const std::string& url, const std::string& contentType, std::optional<int> timeout,
                                 const std::string& userAgent, const std::optional<Cookies>& cookies);
    static HttpSpec DoPostRequest(const std::string& url, const std::vector<uint8_t>& inputBytes,
                                  std::optional<int> timeout, const std::string& userAgent,
                                  const std::string& contentType, const std::optional<Cookies>& cookies);
    // Accepts a server certificate only when nothing is wrong with it.
    static bool CheckValidationResult(int errors);
    static std::shared_ptr<const HttpResult> Perform(const HttpSpec& desc);
    static std::string ReadAll(const std::shared_ptr<const HttpResult>& r, const std::string& encoding);
};

}  // namespace zimbrel
