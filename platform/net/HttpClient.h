#pragma once
// The HTTP client: libcurl's multi interface, stepped once per frame by an
// EarlyUpdate hook of the engine, so a request started in a frame moves
// during the following frames and never blocks one. SendBlocking performs
// one request on the calling thread instead (the scripts' blocking utility).
//
// Rules every transfer follows:
//   - https only, redirects too (at most 5); plain http only to a loopback
//     host (the local test servers);
//   - certificates and host names always verified ("net.ca_bundle" names a
//     CA file to use instead of the system's);
//   - "net.connect_timeout" seconds to connect (default 30);
//   - a transfer that moves no byte for "net.stall_timeout" seconds (default
//     120) ends as a transfer error: the app adds no time-out of its own and
//     retries nothing, yet a silent server cannot hold a caller for ever;
//   - a body larger than "net.max_body" bytes (default 512 MiB) is an error;
//   - with "net.loopback_only" true, any host but 127.0.0.1, ::1 or
//     localhost fails at once, before any connection (tests);
//   - status >= 400 is an error; error texts never hold the URL, and nothing
//     here logs a body, a header or a query string.
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Url.h"
#include "platform/tasks/Task.h"

namespace zimbrel {

// One part of a multipart form: a text field, a file read from filePath, or
// bytes held in value sent as a file named fileName.
struct HttpPart {
    std::string name;
    std::string value;
    std::string filePath;
    std::string fileName;
    std::string contentType;
    static HttpPart Text(std::string name, std::string value);
    static HttpPart File(std::string name, std::string path, std::string fileName, std::string contentType = {});
    static HttpPart Bytes(std::string name, std::string bytes, std::string fileName, std::string contentType = {});
};

struct HttpSpec {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    HttpFields headers;  // sent in this order
    // A POST sends `parts` as multipart when there are any, else `body`
    // (none when empty) with `contentType`.
    std::string body;
    std::string contentType;
    std::vector<HttpPart> parts;
    long timeoutMs = 0;  // whole-transfer limit; 0: none beyond the stall rule
    std::string userAgent;
    std::string cookies;  // "name=value; name2=value2"
    bool http10 = false;
};

struct HttpResult {
    long status = 0;
    std::string body;
    std::string error;  // empty on success
    std::string contentType;
    HttpFields headers;  // response headers of the last response, names in lower case
    // The server's certificate (or its name) did not validate.
    bool certificateRejected = false;
    // The whole-transfer limit (timeoutMs) or the stall rule ended it.
    bool timedOut = false;
    bool ok() const { return error.empty(); }
};

class HttpRequest {
public:
    ~HttpRequest();
    bool isDone() const { return done_; }
    // 0..1: the share of the body received (of what was sent for an upload
    // still sending); 1 once done.
    float progress() const;
    float uploadProgress() const;
    long status() const { return result_.status; }
    const std::string& text() const { return result_.body; }
    const std::string& error() const { return result_.error; }
    const HttpResult& result() const { return result_; }
    // Ends the transfer now with the error "cancelled".
    void Cancel();

    struct Transfer;

private:
    friend class HttpClient;
    HttpRequest() = default;
    void Finish(std::string error);
    std::unique_ptr<Transfer> t_;
    HttpResult result_;
    bool done_ = false;
};
using HttpRequestPtr = std::shared_ptr<HttpRequest>;

class HttpClient {
public:
    static HttpRequestPtr Send(HttpSpec desc);
    static HttpRequestPtr Get(std::string url, HttpFields headers = {});
    // Urlencoded body, fields in the given order.
    static HttpRequestPtr PostForm(std::string url, const HttpFields& fields, HttpFields headers = {});
    static HttpRequestPtr PostMultipart(std::string url, std::vector<HttpPart> parts, HttpFields headers = {});
    // Performs the request on this thread and returns when it has ended.
    static HttpResult SendBlocking(const HttpSpec& desc);
    // Moves every transfer in flight; the engine calls it once per frame.
    static void Step();
    static size_t InFlight();
    // Ends every transfer in flight (engine reset, shutdown).
    static void CancelAll();
};

// For stepwise tasks: resumes in the first frame that finds the request done.
WaitCondition WaitForRequest(HttpRequestPtr request);

}  // namespace zimbrel
