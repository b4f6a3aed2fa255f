/*
 * Runs HTTP transfers on libcurl, either stepped from a per-frame engine hook or to completion on
 * the calling thread. Both ways go through Configure, which checks the request and sets up the
 * curl handle, and through Outcome, which turns curl's code and the HTTP status into one error
 * text. Curl's callbacks fill the result while the transfer runs. A stepped request sits in the
 * shared client's live list, which owns it while curl holds raw pointers to it; finishing frees
 * the curl side and keeps the result. The shared client has no lock, so the stepped calls belong
 * on one thread.
 */
#include "platform/net/HttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"

namespace zimbrel {

// Curl keeps raw pointers to this object, its body and its header list, so it must neither move
// nor die before the transfer has ended. The result it points to belongs to the request or to
// SendBlocking's frame.
struct HttpRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    std::string body;  // request body (kept alive for the transfer)
    HttpResult* result = nullptr;
    size_t maxBody = 0;
    bool tooLarge = false;
    bool loopbackOnly = false;  // every address connected to must be loopback
    curl_off_t dlNow = 0, dlTotal = 0, ulNow = 0, ulTotal = 0;
    // The stall rule: the last moment a byte moved either way.
    std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration stallLimit{};
    bool stalled = false;
    CURLM* multi = nullptr;  // set while the transfer is in the client's multi handle

    ~Transfer() {
        // The order matters: the handle leaves the multi handle before its cleanup, and the header
        // list and form go last because the easy handle still refers to them.
        if (multi) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
        if (mime) curl_mime_free(mime);
    }
};

namespace {

constexpr long kMaxRedirects = 5;
const char* kTooLarge = "the body is larger than net.max_body";

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

// Body bytes received by the stepped transfers (main thread only).
size_t g_received = 0;

size_t OnBody(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<HttpRequest::Transfer*>(user);
    size_t len = size * n;
    // Counts the bytes actually received, so the limit holds even when the server announced no
    // length. A body of exactly maxBody bytes passes, and bytes stored before the limit was hit
    // stay in the result.
    if (t->result->body.size() + len > t->maxBody) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    if (t->result->body.empty()) {
        // Room for the announced length at once, not by repeated growth.
        curl_off_t announced = -1;
        curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced > 0 && size_t(announced) <= t->maxBody) t->result->body.reserve(size_t(announced));
    }
    t->result->body.append(data, len);
    if (t->multi) g_received += len;
    return len;
}

// Curl calls this once per header line, line end included, which Trim removes. The blank line that
// closes the headers has no colon and is passed over. A repeated header gives one entry per line,
// while contentType keeps the last.
size_t OnHeader(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<HttpRequest::Transfer*>(user);
    size_t len = size * n;
    std::string_view line(data, len);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a redirect or an interim answer): start afresh.
        t->result->headers.clear();
        t->result->contentType.clear();
        return len;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return len;
    std::string name = Lower(Trim(line.substr(0, colon)));
    std::string value = Trim(line.substr(colon + 1));
    if (name == "content-type") t->result->contentType = value;
    t->result->headers.emplace_back(std::move(name), std::move(value));
    return len;
}

int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    auto* t = static_cast<HttpRequest::Transfer*>(user);
    auto now = std::chrono::steady_clock::now();
    // A change in either counter restarts the clock. lastMove starts when the Transfer is built,
    // so time spent connecting counts towards the stall as well.
    if (dlNow != t->dlNow || ulNow != t->ulNow) t->lastMove = now;
    t->dlTotal = dlTotal;
    t->dlNow = dlNow;
    t->ulTotal = ulTotal;
    t->ulNow = ulNow;
    if (now - t->lastMove > t->stallLimit) {
        t->stalled = true;
        return 1;  // ends the transfer
    }
    return 0;
}

bool LoopbackAddress(const sockaddr* a) {
    if (a->sa_family == AF_INET) {
        auto* in = reinterpret_cast<const sockaddr_in*>(a);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (a->sa_family == AF_INET6) {
        auto* in6 = reinterpret_cast<const sockaddr_in6*>(a);
        return IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
    }
    return false;
}

// Guards every connection (redirects included) of a transfer bound to loopback.
curl_socket_t OnOpenSocket(void* user, curlsocktype, curl_sockaddr* addr) {
    auto* t = static_cast<HttpRequest::Transfer*>(user);
    // This tests the resolved address, so a host name that passed the check in Configure but
    // resolves elsewhere is refused here.
    if (t->loopbackOnly && !LoopbackAddress(&addr->addr)) return CURL_SOCKET_BAD;
    return ::socket(addr->family, addr->socktype, addr->protocol);
}

std::string CurlError(CURLcode code, const HttpRequest::Transfer& t) {
    // The flags come first because a callback that stops the transfer leaves curl with only a
    // general write or abort code.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return kTooLarge;
    if (t.stalled) return "the transfer stalled: no byte moved for net.stall_timeout seconds";
    // curl's own detail text names hosts and ports; its code text does not.
    return std::string(curl_easy_strerror(code));
}

std::string StatusError(long status) { return "the server answered with status " + std::to_string(status); }

// Builds the easy handle of a transfer; returns a non-empty error when the
// request is refused before anything is sent.
std::string Configure(const HttpSpec& desc, HttpRequest::Transfer& t) {
    // These checks run before curl is touched, so a refused request leaves t.easy null and the
    // destructor of Transfer has nothing to clean up.
    if (desc.url.empty()) return "empty address";
    std::string scheme = Url::Scheme(desc.url);
    std::string host = Url::Host(desc.url);
    if (host.empty()) return "the address has no host";
    bool loopback = Url::IsLoopbackHost(host);
    if (scheme != "https" && !(scheme == "http" && loopback)) return "only https addresses are allowed";
    bool loopbackOnly = Settings::Bool("net.loopback_only", false);
    if (loopbackOnly && !loopback) return "the host is not a loopback address (net.loopback_only)";
    if (desc.method != "GET" && desc.method != "POST") return "unsupported method";

    GlobalInit();
    t.easy = curl_easy_init();
    if (!t.easy) return "cannot create a transfer";
    CURL* e = t.easy;
    // A negative setting becomes 0, and the default is 512 << 20 = 536870912 bytes. At 0 curl's
    // own size check below is off, yet OnBody still refuses the first byte.
    t.maxBody = size_t(std::max<long long>(0, Settings::Int("net.max_body", 512ll << 20)));
    // Plain http goes only to loopback, and stays there through redirects.
    t.loopbackOnly = loopbackOnly || scheme == "http";

    curl_easy_setopt(e, CURLOPT_URL, desc.url.c_str());
    // A request that starts on https cannot be redirected down to http. One that starts on http
    // may move to https, but OnOpenSocket still binds it to loopback.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, scheme == "http" ? "http,https" : "https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "http" ? "http,https" : "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    std::string ca = Settings::TrustedPath("net.ca_bundle");  // whom to trust: never the data folder's say
    if (!ca.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(e, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(std::max<long long>(1, Settings::Int("net.connect_timeout", 30))));
    long stall = long(std::max<long long>(1, Settings::Int("net.stall_timeout", 120)));
    t.stallLimit = std::chrono::seconds(stall);
    // The progress callback applies the rule exactly; curl's own low-speed
    // check (an average over a few seconds) stays as a backstop.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, stall);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.maxBody));
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 512L * 1024L);
    if (desc.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, desc.timeoutMs);
    if (desc.http10) curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    if (!desc.userAgent.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, desc.userAgent.c_str());
    if (!desc.cookies.empty()) curl_easy_setopt(e, CURLOPT_COOKIE, desc.cookies.c_str());

    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t);

    bool hasContentType = false;
    for (auto& [k, v] : desc.headers) {
        if (Lower(k) == "content-type") hasContentType = true;
        t.headers = curl_slist_append(t.headers, (k + ": " + v).c_str());
    }
    // No "Expect: 100-continue" round trip before a body.
    t.headers = curl_slist_append(t.headers, "Expect:");

    if (desc.method == "POST") {
        if (!desc.parts.empty()) {
            t.mime = curl_mime_init(e);
            for (auto& p : desc.parts) {
                curl_mimepart* part = curl_mime_addpart(t.mime);
                curl_mime_name(part, p.name.c_str());
                if (!p.filePath.empty()) {
                    if (curl_mime_filedata(part, p.filePath.c_str()) != CURLE_OK) return "cannot read a file part";
                    // curl_mime_filedata also sets the sent name to the last component of the
                    // path, so this call must follow it: a given name replaces that one, and null
                    // removes it.
                    curl_mime_filename(part, p.fileName.empty() ? nullptr : p.fileName.c_str());
                } else {
                    curl_mime_data(part, p.value.data(), p.value.size());
                    if (!p.fileName.empty()) curl_mime_filename(part, p.fileName.c_str());
                }
                if (!p.contentType.empty()) curl_mime_type(part, p.contentType.c_str());
            }
            curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
        } else {
            // Curl does not copy POSTFIELDS, so the bytes must live in t and not in desc. The size
            // is passed separately because a body may contain zero bytes.
            t.body = desc.body;
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
            if (!hasContentType) {
                std::string ct = desc.contentType.empty() ? "application/x-www-form-urlencoded" : desc.contentType;
                t.headers = curl_slist_append(t.headers, ("Content-Type: " + ct).c_str());
            }
        }
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        if (!desc.contentType.empty() && !hasContentType)
            t.headers = curl_slist_append(t.headers, ("Content-Type: " + desc.contentType).c_str());
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    return {};
}

// The outcome of an ended transfer.
std::string Outcome(CURLcode code, HttpRequest::Transfer& t) {
    long status = 0;
    // Stays 0 when no response arrived. It is stored for failures too, so a 404 leaves status,
    // body and error together in the result.
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.result->status = status;
    t.result->certificateRejected = code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE ||
                                    code == CURLE_SSL_ISSUER_ERROR;
    // Curl's time-out code also covers the connect limit and the low-speed check. A stall found by
    // OnProgress ends with an abort code instead, hence the flag.
    t.result->timedOut = code == CURLE_OPERATION_TIMEDOUT || t.stalled;
    if (code != CURLE_OK) return CurlError(code, t);
    if (status >= 400) return StatusError(status);
    return {};
}

struct Client {
    CURLM* multi = nullptr;
    std::vector<HttpRequestPtr> live;
    uint64_t engine = 0;
    int hook = 0;
    // At process end the multi handle is left to the system: requests held
    // elsewhere may still name it.
};

Client& C() {
    static Client c;
    return c;
}

// Hooks into the current engine; a fresh engine (tests reset it) drops what
// the old one had in flight.
void EnsureHooked() {
    auto& c = C();
    Engine& e = Engine::Get();
    // A different serial means the recorded hook belongs to another engine; a hook of 0 means none
    // was made yet.
    if (c.engine == e.serial() && c.hook) return;
    HttpClient::CancelAll();
    c.engine = e.serial();
    c.hook = e.AddHook(Phase::EarlyUpdate, [] { HttpClient::Step(); }, -50);
}

}  // namespace

HttpPart HttpPart::Text(std::string name, std::string value) {
    HttpPart p;
    p.name = std::move(name);
    p.value = std::move(value);
    return p;
}

HttpPart HttpPart::Bytes(std::string name, std::string bytes, std::string fileName, std::string contentType) {
    HttpPart p;
    p.name = std::move(name);
    p.value = std::move(bytes);
    p.fileName = std::move(fileName);
    p.contentType = std::move(contentType);
    return p;
}

// Only the path is kept. Curl reads the file while sending, so it must stay in place until the
// request is done.
HttpPart HttpPart::File(std::string name, std::string path, std::string fileName, std::string contentType) {
    HttpPart p;
    p.name = std::move(name);
    p.filePath = std::move(path);
    p.fileName = std::move(fileName);
    p.contentType = std::move(contentType);
    return p;
}

// Defined here because destroying t_ needs the full Transfer type, which the header only declares.
HttpRequest::~HttpRequest() = default;

// Done means 1 even for a failed or cancelled request. Without an announced length dlTotal is 0,
// so the value stays 0 until then; 300 of 1200 bytes gives 0.25.
float HttpRequest::progress() const {
    if (done_) return 1.f;
    if (!t_ || t_->dlTotal <= 0) return 0.f;
    return std::clamp(float(double(t_->dlNow) / double(t_->dlTotal)), 0.f, 1.f);
}

float HttpRequest::uploadProgress() const {
    if (done_) return 1.f;
    if (!t_ || t_->ulTotal <= 0) return 0.f;
    return std::clamp(float(double(t_->ulNow) / double(t_->ulTotal)), 0.f, 1.f);
}

// Ends the request once: the first call sets the error, and later ones do nothing. Resetting t_
// takes the handle out of the multi handle and frees it, so Outcome must have read it before. The
// body received so far stays in result_.
void HttpRequest::Finish(std::string error) {
    if (done_) return;
    result_.error = std::move(error);
    done_ = true;
    t_.reset();
}

void HttpRequest::Cancel() {
    if (done_) return;
    // Finish runs before the erase because the list may hold the last pointer to this object.
    Finish("cancelled");
    auto& live = C().live;
    live.erase(std::remove_if(live.begin(), live.end(), [this](const HttpRequestPtr& r) { return r.get() == this; }),
               live.end());
}

HttpRequestPtr HttpClient::Send(HttpSpec desc) {
    EnsureHooked();
    auto r = HttpRequestPtr(new HttpRequest());
    r->t_ = std::make_unique<HttpRequest::Transfer>();
    r->t_->result = &r->result_;
    std::string refused = Configure(desc, *r->t_);
    if (!refused.empty()) {
        // A refused request comes back as a finished object with its error, not as null, and never
        // enters the live list.
        r->Finish(std::move(refused));
        return r;
    }
    auto& c = C();
    if (!c.multi) c.multi = curl_multi_init();
    if (!c.multi || curl_multi_add_handle(c.multi, r->t_->easy) != CURLM_OK) {
        r->Finish("cannot start the transfer");
        return r;
    }
    // Step finds the request again through this pointer. multi is set only after the add
    // succeeded, so the destructor removes only a handle that was added.
    curl_easy_setopt(r->t_->easy, CURLOPT_PRIVATE, r.get());
    r->t_->multi = c.multi;
    c.live.push_back(r);
    return r;
}

HttpRequestPtr HttpClient::Get(std::string url, HttpFields headers) {
    HttpSpec s;
    s.url = std::move(url);
    s.headers = std::move(headers);
    return Send(std::move(s));
}

HttpRequestPtr HttpClient::PostForm(std::string url, const HttpFields& fields, HttpFields headers) {
    HttpSpec s;
    s.method = "POST";
    s.url = std::move(url);
    s.headers = std::move(headers);
    s.body = Url::FormBody(fields);
    s.contentType = "application/x-www-form-urlencoded";
    return Send(std::move(s));
}

HttpRequestPtr HttpClient::PostMultipart(std::string url, std::vector<HttpPart> parts, HttpFields headers) {
    HttpSpec s;
    s.method = "POST";
    s.url = std::move(url);
    s.headers = std::move(headers);
    s.parts = std::move(parts);
    // Without parts Configure takes the plain body branch, which would otherwise label the empty
    // body as a urlencoded form.
    if (s.parts.empty()) s.contentType = "multipart/form-data";
    return Send(std::move(s));
}

void HttpClient::Step() {
    auto& c = C();
    if (!c.multi || c.live.empty()) return;
    // Drain what has arrived, within a small share of the frame: a socket
    // refills between frames, so one pass per frame would bound a download
    // by the socket buffer times the frame rate.
    using Clock = std::chrono::steady_clock;
    // At 3000 microseconds the loop repeats until nothing is ready or 3 ms have passed; 0 still
    // gives one pass. The clock is read between passes, so a long pass can overrun the budget.
    auto budget = std::chrono::microseconds(std::max<long long>(0, Settings::Int("net.step_budget_us", 3000)));
    auto until = Clock::now() + budget;
    int running = 0;
    for (;;) {
        size_t before = g_received;
        curl_multi_perform(c.multi, &running);
        if (running == 0 || Clock::now() >= until) break;
        // While a body is flowing, wait a moment for more within the budget;
        // otherwise only look whether something is there already.
        int wait = g_received != before ? 1 : 0;
        int ready = 0;
        if (curl_multi_wait(c.multi, nullptr, 0, wait, &ready) != CURLM_OK || ready == 0) break;
    }
    CURLMsg* msg = nullptr;
    int left = 0;
    std::vector<std::pair<HttpRequest*, CURLcode>> ended;
    // Ended requests are only collected here: finishing one removes its handle from the multi
    // handle, after which curl's message for it is no longer valid.
    while ((msg = curl_multi_info_read(c.multi, &left)))
        if (msg->msg == CURLMSG_DONE) {
            HttpRequest* r = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
            if (r) ended.emplace_back(r, msg->data.result);
        }
    for (auto [r, code] : ended) {
        std::string outcome = Outcome(code, *r->t_);
        r->Finish(std::move(outcome));
    }
    // The list is pruned last, since ended holds raw pointers to requests that it keeps alive.
    c.live.erase(std::remove_if(c.live.begin(), c.live.end(), [](const HttpRequestPtr& r) { return r->isDone(); }),
                 c.live.end());
}

size_t HttpClient::InFlight() { return C().live.size(); }

void HttpClient::CancelAll() {
    auto live = std::move(C().live);
    C().live.clear();
    for (auto& r : live) r->Finish("cancelled");
}

// t.multi stays null here, so OnBody leaves the shared counter alone and the destructor has no
// multi handle to leave. The transfer never enters the live list, so CancelAll does not reach it.
HttpResult HttpClient::SendBlocking(const HttpSpec& desc) {
    HttpResult result;
    HttpRequest::Transfer t;
    t.result = &result;
    std::string refused = Configure(desc, t);
    if (!refused.empty()) {
        result.error = std::move(refused);
        return result;
    }
    CURLcode code = curl_easy_perform(t.easy);
    result.error = Outcome(code, t);
    return result;
}

WaitCondition WaitForRequest(HttpRequestPtr request) {
    // The lambda shares ownership, so the request lasts through the wait even if the caller lets
    // go of it. A null request counts as done, so a task does not hang on it.
    return WaitUntil([r = std::move(request)] { return !r || r->isDone(); });
}

}  // namespace zimbrel
