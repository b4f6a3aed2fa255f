// The frame-stepped HTTP client against the local test server.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/Engine.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

using test::CannedReply;
using test::LocalHttpServer;

// Runs each test with an engine to tick. Requests advance with its frames, so a test that only
// waited would never see one finish.
class HttpClientTest : public test::EngineTest {
protected:
    void TearDown() override {
        // Settings outlive a single test. Clearing them here rather than in the test bodies also
        // covers a test that a failed ASSERT ended early.
        for (auto* k : {"net.stall_timeout", "net.max_body", "net.ca_bundle"}) Settings::Clear(k);
        EngineTest::TearDown();
    }
    // Ticks frames (with real time passing) until the request is done.
    static bool Finish(const HttpRequestPtr& r, double seconds = 10) {
        // The limit is in real seconds on the steady clock. The 0.02 passed to Tick is simulated
        // time and does not count towards it.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!r->isDone() && std::chrono::steady_clock::now() < end) {
            Engine::Get().Tick(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks the request again instead of assuming success, so running out of time returns
        // false.
        return r->isDone();
    }
};

TEST_F(HttpClientTest, FormsArriveAsBuiltInTheirOrder) {
    LocalHttpServer server;
    ASSERT_TRUE(server.running());
    server.Route("/form", CannedReply{200, R"({"success":true})"});
    // The fields are not in alphabetical order, one value is empty, and others hold characters
    // with a meaning in a form body.
    auto post = HttpClient::PostForm(server.Url("/form"), {{"token", ""}, {"b", "x y"}, {"a", "1&2=ü"}},
                                     {{"lang", "jp"}});
    auto get = HttpClient::Get(server.Url("/form?x=1"));
    auto file = data_ / "take.mp3";
    // The temporary stream closes with this statement, so the file is complete before the
    // multipart request reads it.
    std::ofstream(file) << "ID3-bytes";
    auto multi = HttpClient::PostMultipart(
        server.Url("/form"), {HttpPart::Text("token", "t1"), HttpPart::Text("key", "k 1"),
                              HttpPart::File("file", file.string(), "take.mp3", "audio/mpeg")});
    // All three requests are in flight together, so the order in which the server records them is
    // not fixed.
    ASSERT_TRUE(Finish(post) && Finish(get) && Finish(multi));
    for (auto& r : {post, get, multi}) {
        EXPECT_EQ(r->error(), "");
        EXPECT_EQ(r->status(), 200);
        EXPECT_EQ(r->text(), R"({"success":true})");
        EXPECT_EQ(r->progress(), 1.f);
    }
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 3u);
    const test::RecordedRequest* p = nullptr;
    const test::RecordedRequest* g = nullptr;
    const test::RecordedRequest* m = nullptr;
    // Tells the requests apart by method and content type instead of by position. The pointers
    // refer into `reqs`, which must stay unchanged while they are used.
    for (auto& r : reqs) {
        if (r.method == "GET") g = &r;
        else if (r.Header("Content-Type").rfind("multipart/", 0) == 0) m = &r;
        else p = &r;
    }
    ASSERT_TRUE(p && g && m);
    // The fields keep the order in which they were given, and the empty token is still sent. A
    // space becomes "+", "&" becomes %26, "=" becomes %3D, and "ü" becomes its two UTF-8 bytes,
    // %C3%BC.
    EXPECT_EQ(p->body, "token=&b=x+y&a=1%262%3D%C3%BC");
    EXPECT_EQ(p->Header("lang"), "jp");
    EXPECT_EQ(p->Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(g->target, "/form?x=1");
    auto t = m->body.find("name=\"token\"");
    auto k = m->body.find("name=\"key\"");
    auto f = m->body.find("name=\"file\"; filename=\"take.mp3\"");
    EXPECT_TRUE(t != std::string::npos && k != std::string::npos && f != std::string::npos);
    // The parts must stand in the body in the order of the list, with the file last.
    EXPECT_TRUE(t < k && k < f) << m->body;
    EXPECT_NE(m->body.find("ID3-bytes"), std::string::npos);
    EXPECT_NE(m->body.find("audio/mpeg"), std::string::npos);
}

TEST_F(HttpClientTest, TransferErrorsCarryATextWithoutTheAddress) {
    LocalHttpServer server;
    server.Route("/boom", CannedReply{500, "oops"});
    // Set before the requests start; the reply of /big exceeds this limit.
    Settings::Set("net.max_body", "1000");
    server.Route("/big", CannedReply{200, "", "application/octet-stream", 0, 5000});
    server.Route("/drop", CannedReply{200, "", "application/octet-stream", 0, 300, 100});
    struct Case {
        std::string url;
        long status;
    };
    // A recognisable value in the query, searched for afterwards in the error texts and in the
    // log.
    std::string secret = "?token=s3cr3t-value";
    // Status and error are separate results. A closed port gives status 0 because no reply came,
    // while /big and /drop have a status of 200 and still end in an error, so a caller cannot
    // judge success by the status alone.
    std::vector<Case> cases = {
        {server.Url("/absent") + secret, 404},
        {server.Url("/boom") + secret, 500},
        {"http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x" + secret, 0},
        {server.Url("/big") + secret, 200},
        {server.Url("/drop") + secret, 200},
    };
    // Covers the whole loop, so the last check applies to what was logged for every case.
    LogCapture log;
    for (auto& c : cases) {
        auto r = HttpClient::Get(c.url);
        ASSERT_TRUE(Finish(r)) << c.url;
        EXPECT_NE(r->error(), "") << c.url;
        EXPECT_EQ(r->status(), c.status) << c.url;
        EXPECT_EQ(r->error().find("127.0.0.1"), std::string::npos) << r->error();
        EXPECT_EQ(r->error().find("s3cr3t"), std::string::npos) << r->error();
    }
    EXPECT_FALSE(log.Contains("s3cr3t"));
}

TEST_F(HttpClientTest, BodyOverTheLimitIsRefusedEvenWithoutALength) {
    LocalHttpServer server;
    // The body is 4000 bytes against a limit of 1000, and the excess can be noticed only by
    // counting while it arrives.
    Settings::Set("net.max_body", "1000");
    // Chunked (slow) bodies carry no length to check in advance.
    server.Route("/slow", CannedReply{200, std::string(4000, 'z'), "text/plain", 0, 0, -1, 0.001});
    auto r = HttpClient::Get(server.Url("/slow"));
    ASSERT_TRUE(Finish(r));
    EXPECT_EQ(r->error(), "the body is larger than net.max_body");
}

TEST_F(HttpClientTest, AStalledTransferEndsAfterTheStallTime) {
    LocalHttpServer server;
    // One second for the client against the 30 that the reply is held back.
    Settings::Set("net.stall_timeout", "1");
    server.Route("/silent", CannedReply{200, "late", "text/plain", 30});
    auto r = HttpClient::Get(server.Url("/silent"));
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Finish(r, 15));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_NE(r->error(), "");
    // Ending before 10 seconds shows that the stall limit stopped the transfer and not the late
    // reply. Finish gets 15 seconds so that a slow end fails here, with the time measured, and not
    // there.
    EXPECT_LT(took, 10.0);
    server.ReleaseStalls();
}

TEST_F(HttpClientTest, RefusedAtOnceWithoutAConnection) {
    LocalHttpServer server;
    server.Route("/ok", CannedReply{200, "{}"});
    struct Case {
        const char* url;
        const char* why;
    };
    // Two rules are at work. Plain http to another host and any ftp address fail on the scheme,
    // the latter even on loopback. An https address passes that rule but is then stopped by
    // net.loopback_only, as is the IPv6 literal, which is one off the loopback address.
    for (auto c : {Case{"", "empty address"}, Case{"https://example.com/a", "net.loopback_only"},
                   Case{"http://example.com/a", "only https"}, Case{"ftp://127.0.0.1/a", "only https"},
                   Case{"https://[::2]:1/a", "net.loopback_only"}}) {
        auto r = HttpClient::Get(c.url);
        // Checked without a single Tick: a refused request is already done when Get returns it.
        EXPECT_TRUE(r->isDone()) << c.url;
        EXPECT_NE(r->error().find(c.why), std::string::npos) << c.url << ": " << r->error();
    }
    // Loopback names pass the rule.
    auto r = HttpClient::Get("http://localhost:" + std::to_string(server.port()) + "/ok");
    ASSERT_TRUE(Finish(r));
    EXPECT_EQ(r->error(), "");
    // The localhost request is the only one that the server saw.
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(HttpClientTest, ARedirectMayNotLeaveLoopbackOrHttps) {
    LocalHttpServer server;
    CannedReply away;
    // An address from a block reserved for documentation, so the test depends on no real host. It
    // breaks the rule twice, being neither loopback nor https.
    away.location = "http://192.0.2.1/elsewhere";
    server.Route("/away", away);
    CannedReply here;
    // A relative target stays on the same server, so this redirect is followed to its end.
    here.location = "/ok";
    server.Route("/here", here);
    server.Route("/ok", CannedReply{200, "fine", "text/plain"});
    auto a = HttpClient::Get(server.Url("/away"));
    auto h = HttpClient::Get(server.Url("/here"));
    ASSERT_TRUE(Finish(a) && Finish(h));
    EXPECT_NE(a->error(), "");
    EXPECT_EQ(h->error(), "");
    EXPECT_EQ(h->text(), "fine");
}

TEST_F(HttpClientTest, CertificatesAreVerified) {
    auto& certs = test::TestCertificates::Get();
    ASSERT_TRUE(certs.ok) << "openssl could not make the test certificates";
    LocalHttpServer good(LocalHttpServer::Kind::Https);
    LocalHttpServer wrongName(LocalHttpServer::Kind::HttpsWrongName);
    ASSERT_TRUE(good.running() && wrongName.running());
    good.Route("/ok", CannedReply{200, "secure"});
    wrongName.Route("/ok", CannedReply{200, "secure"});

    // A bundle with a different authority: the server's name is right, but its certificate has no
    // trusted issuer.
    Settings::Set("net.ca_bundle", certs.otherCaFile);
    auto unknownCa = HttpClient::Get(good.Url("/ok"));
    // Finished before the bundle is changed below, so this request cannot be judged by the new
    // one.
    ASSERT_TRUE(Finish(unknownCa));
    EXPECT_NE(unknownCa->error(), "");

    Settings::Set("net.ca_bundle", certs.caFile);
    // Now the issuer is trusted and only the host name is wrong, so this error comes from the name
    // check. The request after it, with both right, shows that the bundle itself works.
    auto mismatch = HttpClient::Get(wrongName.Url("/ok"));
    auto accepted = HttpClient::Get(good.Url("/ok"));
    ASSERT_TRUE(Finish(mismatch) && Finish(accepted));
    EXPECT_NE(mismatch->error(), "");
    EXPECT_EQ(accepted->error(), "");
    EXPECT_EQ(accepted->text(), "secure");
    // Neither refused request reached a handler.
    EXPECT_EQ(good.RequestCount(), 1u);
    EXPECT_EQ(wrongName.RequestCount(), 0u);
}

TEST_F(HttpClientTest, ProgressCancelAndTheAwaitable) {
    LocalHttpServer server;
    // A body of 1 MiB sent slowly, which leaves time to see the transfer half done.
    server.Route("/slow", CannedReply{200, "", "application/octet-stream", 0, 1 << 20, -1, 0.01});
    auto r = HttpClient::Get(server.Url("/slow"));
    float seen = 0;
    // Stops at the first progress above zero, or after 2000 rounds, which is at least four seconds
    // of sleeping.
    for (int i = 0; i < 2000 && seen == 0; ++i) {
        Engine::Get().Tick(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        seen = r->progress();
    }
    EXPECT_GT(seen, 0.f);
    // Below 1 the transfer is still running, so the Cancel that follows really interrupts
    // something.
    EXPECT_LT(seen, 1.f);
    r->Cancel();
    // Cancel takes effect at once: the request is done and no longer counted as in flight, with no
    // Tick in between.
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "cancelled");
    EXPECT_EQ(HttpClient::InFlight(), 0u);

    server.Route("/ok", CannedReply{200, "done"});
    std::string got;
    // Stays at -1 unless the coroutine gets past its co_await.
    int64_t resumedIn = -1;
    // The captures live in the lambda object and not in the coroutine's frame, so `task` must be a
    // named variable that outlives the running coroutine. Calling a temporary lambda would leave
    // the references dangling after the first suspension.
    auto task = [&]() -> Task {
        auto req = HttpClient::Get(server.Url("/ok"));
        co_await WaitForRequest(req);
        got = req->text();
        resumedIn = Engine::Get().frameCount();
    };
    Tasks::Start(task());
    EXPECT_EQ(got, "");  // never within the starting call
    for (int i = 0; i < 5000 && got.empty(); ++i) {
        Engine::Get().Tick(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(got, "done");
    EXPECT_GT(resumedIn, 0);
}

TEST_F(HttpClientTest, BlockingVariant) {
    LocalHttpServer server;
    // This route is a function of the recorded request, so the reply proves that the body arrived
    // unchanged.
    server.Route("/echo", [](const test::RecordedRequest& r) { return CannedReply{200, r.body, "text/plain"}; });
    HttpSpec s;
    s.method = "POST";
    s.url = server.Url("/echo");
    s.body = "raw body";
    s.contentType = "text/plain";
    s.userAgent = "zimbrel-test";
    s.cookies = "a=1; b=2";
    // No frames are ticked here: the call returns only when the exchange is over, and gives a
    // plain result instead of a request to poll.
    auto r = HttpClient::SendBlocking(s);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.body, "raw body");
    EXPECT_EQ(r.contentType, "text/plain");
    auto req = server.Requests().at(0);
    EXPECT_EQ(req.Header("User-Agent"), "zimbrel-test");
    EXPECT_EQ(req.Header("Cookie"), "a=1; b=2");
    // The spec is reused with only its address changed. No route answers there, and the blocking
    // form must report that as an error too.
    s.url = server.Url("/none");
    EXPECT_NE(HttpClient::SendBlocking(s).error, "");
}

}  // namespace
}  // namespace zimbrel
