/*
 * Runs an HTTP or TLS server on its own thread and answers from a table of routes. Each request
 * that reaches Handle is recorded first, then matched by path, and the route's reply decides
 * between a plain answer, a stall, a redirect and a chunked body. One mutex guards the recorded
 * requests, the routes and the stop flag, since the test thread and the server's threads share
 * them. Held answers wait on a condition variable, so ReleaseStalls or the destructor can end them
 * early. Certificates for TLS are made with the openssl command on first use.
 */
#include "tests/fakes/net/LocalHttpServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace zimbrel::test {

// The multimap orders its keys by case, so find would miss a differently cased name; this scan
// ignores case. The first match wins, and a missing header gives the same empty string as an empty
// one.
std::string RecordedRequest::Header(const std::string& name) const {
    for (auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    return {};
}

// Fields are split on '&' and '=' before decoding, so an encoded separator stays inside its value.
// "a=1&b=x+y&c" gives (a, 1), (b, "x y") and (c, ""). Repeated names are kept, and a trailing '&'
// adds a pair of empty strings.
std::vector<std::pair<std::string, std::string>> RecordedRequest::Form() const {
    auto unescape = [](const std::string& t) {
        std::string out;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '+') {
                out += ' ';
            } else if (t[i] == '%' && i + 2 < t.size()) {
                out += char(std::stoi(t.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += t[i];
            }
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> fields;
    if (body.empty()) return fields;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        size_t eq = pair.find('=');
        fields.emplace_back(unescape(pair.substr(0, eq)), eq == std::string::npos ? "" : unescape(pair.substr(eq + 1)));
        start = end + 1;
    }
    return fields;
}

namespace {

// Only the exit status counts; the command's output is discarded, so a missing openssl simply
// shows up as false.
bool Run(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

// A key and a certificate signed by the CA in dir (ca.pem, ca.key).
bool MakeLeaf(const std::filesystem::path& dir, const std::string& name, const std::string& san,
              const std::string& ca) {
    std::string d = dir.string() + "/";
    {
        // The enclosing block closes the stream, so the extensions are written out before openssl
        // reads the file.
        std::ofstream ext(d + name + ".ext");
        ext << "basicConstraints=CA:FALSE\nsubjectAltName=" << san << "\nextendedKeyUsage=serverAuth\n";
    }
    // The first command makes the key and a signing request, the second signs it with the CA; &&
    // skips the signing if the request failed.
    return Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + d + name +
               ".key -out " + d + name + ".csr -subj /CN=" + name) &&
           Run("openssl x509 -req -in " + d + name + ".csr -CA " + d + ca + ".pem -CAkey " + d + ca +
               ".key -CAcreateserial -days 2 -out " + d + name + ".pem -extfile " + d + name + ".ext");
}

bool MakeCa(const std::filesystem::path& dir, const std::string& name) {
    std::string d = dir.string() + "/";
    return Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -keyout " + d +
               name + ".key -out " + d + name + ".pem -subj /CN=zimbrel-test-" + name +
               " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
}

// Each byte depends on its absolute offset alone, so the body is the same however it is cut into
// chunks: offset 27 is 'b' whether it starts a chunk or sits inside one.
std::string Generated(size_t offset, size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char('a' + (offset + i) % 26);
    return s;
}

}  // namespace

// The static's initialiser runs once, even when several threads call this together. The paths are
// filled in even if a step failed, so callers must check ok before using them.
const TestCertificates& TestCertificates::Get() {
    static TestCertificates c = [] {
        TestCertificates t;
        // The process id keeps test processes running at the same time out of each other's
        // directories.
        auto dir = std::filesystem::temp_directory_path() / ("zimbrel-test-ca-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        t.ok = MakeCa(dir, "ca") && MakeCa(dir, "other") &&
               MakeLeaf(dir, "server", "IP:127.0.0.1,DNS:localhost", "ca") &&
               MakeLeaf(dir, "wrongname", "DNS:wrong-name.test", "ca");
        t.caFile = (dir / "ca.pem").string();
        t.otherCaFile = (dir / "other.pem").string();
        t.certFile = (dir / "server.pem").string();
        t.keyFile = (dir / "server.key").string();
        t.wrongNameCertFile = (dir / "wrongname.pem").string();
        t.wrongNameKeyFile = (dir / "wrongname.key").string();
        // atexit takes a plain function, so the lambda cannot capture dir and builds the path
        // again. The error_code overload keeps a failed removal from throwing during exit.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("zimbrel-test-ca-" + std::to_string(::getpid())), ec);
        });
        return t;
    }();
    return c;
}

// Handlers run on the server's threads while the test adds routes and reads requests, so requests,
// routes and stopping are touched only with mutex held.
struct LocalHttpServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    std::vector<RecordedRequest> requests;
    std::map<std::string, std::function<CannedReply(const RecordedRequest&)>> routes;

    // Waits up to `seconds`, or until released; false when released.
    bool Hold(double seconds) {
        std::unique_lock lock(mutex);
        // wait_for returns the predicate's value, so a full wait gives true here and a release
        // gives false. If stopping is already set it returns at once.
        return !released.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r;
        r.method = req.method;
        r.path = req.path;
        r.target = req.target;
        r.headers.insert(req.headers.begin(), req.headers.end());
        // Puts back the content type that the pre-routing handler moved aside, so the test sees
        // the headers as the client sent them.
        if (auto it = r.headers.find("X-Test-Original-Content-Type"); it != r.headers.end()) {
            std::string original = it->second;
            r.headers.erase(it);
            r.headers.erase("Content-Type");
            r.headers.emplace("Content-Type", original);
        }
        r.body = req.body;
        // The route is copied out under the lock and called after it is released, so a slow route
        // blocks nobody and a route may itself call Requests or Route without deadlocking.
        std::function<CannedReply(const RecordedRequest&)> route;
        {
            std::lock_guard lock(mutex);
            // Recording comes before the lookup and any stall, so requests that end in 404 or are
            // still held are counted too.
            requests.push_back(r);
            if (auto it = routes.find(r.path); it != routes.end()) route = it->second;
        }
        if (!route) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        CannedReply reply = route(r);
        if (reply.stallSeconds > 0 && !Hold(reply.stallSeconds)) {
            res.status = 503;
            return;
        }
        res.status = reply.status;
        // A location overrides the reply's status and leaves out its body.
        if (!reply.location.empty()) {
            res.status = 302;
            res.set_header("Location", reply.location);
            return;
        }
        bool generated = reply.generatedSize > 0;
        size_t size = generated ? reply.generatedSize : reply.body.size();
        // Only a fixed body with no drop and no delay can be sent in one go; everything else needs
        // the provider below.
        if (!generated && reply.dropAfter < 0 && reply.chunkDelaySeconds <= 0) {
            res.set_content(reply.body, reply.contentType.c_str());
            return;
        }
        // The provider runs after Handle has returned and reply is gone, so it captures its own
        // copies.
        std::string body = reply.body;
        long dropAfter = reply.dropAfter;
        double delay = reply.chunkDelaySeconds;
        res.set_content_provider(size, reply.contentType.c_str(),
                                 [this, body, generated, dropAfter, delay](size_t offset, size_t length,
                                                                           httplib::DataSink& sink) {
                                     // The full size was announced, so stopping here leaves the
                                     // client with a short body. With dropAfter 0 no body byte is
                                     // sent.
                                     if (dropAfter >= 0 && offset >= size_t(dropAfter)) return false;
                                     // The first chunk goes out without delay; a release during a
                                     // later wait drops the connection.
                                     if (delay > 0 && offset > 0 && !Hold(delay)) return false;
                                     size_t n = std::min<size_t>(length, 64 * 1024);
                                     // With dropAfter 100000 the chunks are 65536 and then 34464
                                     // bytes, and the next call at offset 100000 ends the
                                     // transfer.
                                     if (dropAfter >= 0) n = std::min(n, size_t(dropAfter) - offset);
                                     std::string chunk = generated ? Generated(offset, n) : body.substr(offset, n);
                                     return sink.write(chunk.data(), chunk.size());
                                 });
    }
};

// Each failure returns early with port_ still 0, so running() tells a test whether the server came
// up.
LocalHttpServer::LocalHttpServer(Kind kind) : impl_(std::make_unique<Impl>()), kind_(kind) {
    if (kind == Kind::Http) {
        impl_->server = std::make_unique<httplib::Server>();
    } else {
        auto& c = TestCertificates::Get();
        if (!c.ok) return;
        bool wrong = kind == Kind::HttpsWrongName;
        impl_->server = std::make_unique<httplib::SSLServer>((wrong ? c.wrongNameCertFile : c.certFile).c_str(),
                                                             (wrong ? c.wrongNameKeyFile : c.keyFile).c_str());
        if (!impl_->server->is_valid()) return;
    }
    auto& s = *impl_->server;
    // Multipart bodies are recorded raw: the server would otherwise parse
    // them into parts and lose the bytes as sent.
    s.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        // The request arrives const, but its headers must change before the server reads the body
        // and picks a parser by content type.
        auto& r = const_cast<httplib::Request&>(req);
        std::string ct = r.get_header_value("Content-Type");
        if (ct.rfind("multipart/", 0) == 0) {
            r.headers.erase("Content-Type");
            r.headers.emplace("Content-Type", "application/octet-stream");
            r.headers.emplace("X-Test-Original-Content-Type", ct);
        }
        // Unhandled passes the request on to the normal handlers.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->Handle(req, res); };
    s.Get(".*", handler);
    s.Post(".*", handler);
    // One request a connection: stopping never waits for an idle keep-alive.
    s.set_keep_alive_max_count(1);
    // Binding before the thread starts makes the port known here, and a failure can return with no
    // thread to join.
    int port = s.bind_to_any_port("127.0.0.1");
    if (port <= 0) return;
    impl_->thread = std::thread([this] { impl_->server->listen_after_bind(); });
    while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Set last, once the server is accepting, so a test can connect as soon as the constructor
    // returns.
    port_ = port;
}

// Stalls are released before stopping, because a handler still held would keep the join waiting
// for its full stall. The null check covers a TLS server whose certificates could not be made.
LocalHttpServer::~LocalHttpServer() {
    ReleaseStalls();
    if (impl_->server) impl_->server->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return std::string(kind_ == Kind::Http ? "http" : "https") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::Route(const std::string& path, CannedReply reply) {
    Route(path, [reply](const RecordedRequest&) { return reply; });
}

// A second call for the same path replaces the first, and routes may change while the server runs.
void LocalHttpServer::Route(const std::string& path, std::function<CannedReply(const RecordedRequest&)> fn) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes[path] = std::move(fn);
}

// Returns a copy, so the caller can go through it while more requests arrive.
std::vector<RecordedRequest> LocalHttpServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

size_t LocalHttpServer::RequestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests.size();
}

// The flag is set under the mutex so that a waiter between its check and its sleep cannot miss the
// notification. It stays set: later stalls on this server answer 503 at once.
void LocalHttpServer::ReleaseStalls() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->released.notify_all();
}

int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back.
    a.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    int port = ntohs(a.sin_port);
    ::close(fd);  // bound, never listened: connections are refused
    return port;
}

}  // namespace zimbrel::test

// The server library comes prebuilt, without the thread sanitizer's
// instrumentation, so the sanitizer cannot see its threads hand work to one
// another; what it reports from inside that library alone is not ours to
// mend. Only this test server uses that library.
extern "C" const char* __tsan_default_suppressions() { return "race:libcpp-httplib.so\n"; }
