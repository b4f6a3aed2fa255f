#pragma once
// The local server of every web-client test: cpp-httplib on 127.0.0.1 at an
// ephemeral port, plain or TLS (a test CA and certificates made at test
// time). Every request is recorded as it arrived (method, target with its
// query, headers, raw body, so field order can be checked); routes answer
// with canned replies, statuses, stalls, dropped connections, slow and
// large bodies.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zimbrel::test {

struct RecordedRequest {
    std::string method;
    std::string path;    // without the query
    std::string target;  // path and query as sent
    std::multimap<std::string, std::string> headers;
    std::string body;  // raw, as received
    std::string Header(const std::string& name) const;
    // The urlencoded body as its fields, in the order sent, decoded.
    std::vector<std::pair<std::string, std::string>> Form() const;
};

struct CannedReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Holds the answer back this long (seconds) before any byte is sent.
    double stallSeconds = 0;
    // A generated body of this many bytes (instead of `body`), sent in chunks.
    size_t generatedSize = 0;
    // Sends this many bytes of the body, then drops the connection.
    long dropAfter = -1;
    // Waits this long between chunks of 64 KiB (a slow body).
    double chunkDelaySeconds = 0;
    // Redirect: answer 302 to this address.
    std::string location;
};

// Certificates for the TLS server, made once per test process.
struct TestCertificates {
    std::string caFile;        // the CA that signed `certFile`
    std::string otherCaFile;   // a CA that signed nothing here
    std::string certFile;      // for 127.0.0.1 and localhost
    std::string keyFile;
    std::string wrongNameCertFile;  // signed by caFile, for another name only
    std::string wrongNameKeyFile;
    bool ok = false;
    static const TestCertificates& Get();
};

class LocalHttpServer {
public:
    enum class Kind { Http, Https, HttpsWrongName };
    explicit LocalHttpServer(Kind kind = Kind::Http);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https); path appended.
    std::string Url(const std::string& path = "") const;

    // The reply for a path (any method); unknown paths answer 404.
    void Route(const std::string& path, CannedReply reply);
    void Route(const std::string& path, std::function<CannedReply(const RecordedRequest&)> fn);

    std::vector<RecordedRequest> Requests() const;
    size_t RequestCount() const;
    // Frees every held answer at once (stalls end early on shutdown too).
    void ReleaseStalls();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    Kind kind_;
};

// A port on 127.0.0.1 where nothing listens.
int ClosedPort();

}  // namespace zimbrel::test
