// The web client's request layer and usage reports against the local server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/Reachability.h"
#include "platform/scene/Engine.h"
#include "shell/config/UserDataUk.h"
#include "shell/core/JsonData.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/support/TestSupport.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {

using test::CannedReply;
using test::LocalHttpServer;

// Fixture whose tests send real requests to a local server. The address and header map are statics
// of JQZimbrelServer, so SetUp points them at this test's server and TearDown puts the old values
// back. Otherwise a later test in the same process would inherit them.
class RequestLayerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server_.running());
        saved_ = {JQZimbrelServer::serverUrl, JQZimbrelServer::header};
        JQZimbrelServer::serverUrl = server_.Url();
        // Assigning a whole map drops earlier header entries, so "lang" is the one entry left when
        // a test starts.
        JQZimbrelServer::header = {{"lang", "en"}};
    }
    void TearDown() override {
        JQZimbrelServer::serverUrl = saved_.first;
        JQZimbrelServer::header = saved_.second;
        // Cleared here rather than at the end of the test that sets it, because a failed ASSERT
        // leaves the test early while TearDown still runs.
        Settings::Clear("net.stall_timeout");
        EngineTest::TearDown();
    }
    // Ticks frames, with real time passing for the transfers, until pred holds.
    static bool PumpUntil(const std::function<bool()>& pred, double seconds = 10) { return test::PumpUntil(pred, seconds, 0.02); }
    // The count covers requests received since the test began, not since the last call. It says
    // that a request reached the server, not that the client has handled the reply.
    bool PumpRequests(size_t n) { return PumpUntil([&] { return server_.RequestCount() >= n; }); }

    LocalHttpServer server_;
    JQZimbrelServer client_;
    // First holds the server address, second the header map.
    std::pair<std::string, std::map<std::string, std::string>> saved_;
};

// prefix followed by exactly `digits` decimal digits.
bool PrefixAndDigits(const std::string& s, const std::string& prefix, size_t digits) {
    // The length check comes first, so the loop below sees exactly the wanted number of
    // characters, and a string shorter than the prefix is rejected before the comparison.
    if (s.size() != prefix.size() + digits || s.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Changes the time zone of the whole process for one scope. The destructor restores it, also when
// a scope is left early.
struct ScopedTz {
    explicit ScopedTz(const char* tz) {
        // The old value is copied before setenv, since the pointer from getenv may stop being
        // valid once the environment changes.
        if (const char* old = std::getenv("TZ")) saved = old;
        setenv("TZ", tz, 1);
        // The C library caches the zone. Without tzset a local time conversion could go on using
        // the previous one.
        tzset();
    }
    // A variable that was absent is removed again instead of being set to an empty string, because
    // the two can select different zones.
    ~ScopedTz() {
        if (saved) setenv("TZ", saved->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> saved;
};

TEST_F(RequestLayerTest, UniqueUrlCarriesTheLocalTimeInTicks) {
    // 2026-01-01 00:00:00 UTC.
    auto t = std::chrono::system_clock::time_point(std::chrono::seconds(1767225600)) +
             std::chrono::microseconds(1234567);
    {
        ScopedTz tz("UTC0");
        // A tick is 100 ns. The Unix epoch lies 621355968000000000 ticks after the start of year
        // 1; adding 1767225600 s as 17672256000000000 ticks and 1.234567 s as 12345670 gives the
        // expected number.
        EXPECT_EQ(JQZimbrelServer::LocalTicks(t), 639028224012345670LL);
    }
    {
        // POSIX zone strings count hours west of UTC as positive, so "-9" means nine hours ahead.
        // The same instant must therefore give nine hours more ticks.
        ScopedTz tz("<+09>-9");
        EXPECT_EQ(JQZimbrelServer::LocalTicks(t), 639028224012345670LL + 9LL * 3600 * 10000000);
    }
    std::string a = client_.GetUniqueUrl("https://svc.test/a/b");
    // Five microseconds are 50 ticks, enough for the second stamp to differ even on a clock that
    // counts whole microseconds.
    std::this_thread::sleep_for(std::chrono::microseconds(5));
    std::string b = client_.GetUniqueUrl("https://svc.test/a/b");
    // Tick values of this era have 18 digits, as in the expected number above.
    EXPECT_TRUE(PrefixAndDigits(a, "https://svc.test/a/b?p=", 18)) << a;
    EXPECT_NE(a, b);
}

// ReadReply succeeds only when there is no transfer error, the body is a JSON object and "success"
// is the JSON value true; null, a missing key and the string "true" all count as failure. The
// envelope is kept whenever the first two conditions hold, so a refused request still has its
// message available.
TEST_F(RequestLayerTest, EnvelopeRules) {
    struct Case {
        const char* error;
        const char* body;
        bool success;
        bool envelope;
    } cases[] = {
        {"", R"({"success":true,"message":"ok","userObj":{"userInfo":{"nickname":"ann"}}})", true, true},
        {"", R"({"success":true,"message":"ok"})", true, true},
        {"", R"({"success":false,"message":"no"})", false, true},
        {"", R"({"success":null})", false, true},
        {"", R"({"message":"no success key"})", false, true},
        {"", R"({"success":"true"})", false, true},
        {"", "<html>502 Bad Gateway</html>", false, false},
        {"", "[1,2]", false, false},
        {"", "", false, false},
        {"the server answered with status 500", R"({"success":true})", false, false},
    };
    for (auto& c : cases) {
        auto r = JQZimbrelServer::ReadReply(c.error, c.body);
        EXPECT_EQ(r.success, c.success) << c.body;
        EXPECT_EQ(bool(r.envelope), c.envelope) << c.body;
        // The raw body is kept in every case, even when it is not JSON or the transfer failed.
        EXPECT_EQ(r.text, c.body);
    }
    // A path into an absent "userObj" reads its default, without failing.
    auto r = JQZimbrelServer::ReadReply("", R"({"success":true})");
    EXPECT_EQ(JsonData::GetStringJsonData(r.envelope.get(), {"userObj", "userInfo", "nickname"}).value_or(""), "");
}

TEST_F(RequestLayerTest, DirectRequestRepliesInALaterFrameWithTheHeaderOfItsBuilding) {
    server_.Route("/login/loginbytoken", CannedReply{200, R"({"success":true,"userObj":{"token":"t"}})"});
    // Send must take its own copy of the headers. The language is "jp" when the request is built
    // and "en" before any frame runs, and the server still has to see "jp".
    JQZimbrelServer::header["lang"] = "jp";
    std::optional<JQZimbrelServer::Reply> got;
    int64_t startFrame = Engine::Get().frameCount();
    JQZimbrelServer::Request req;
    req.path = "/login/loginbytoken";
    req.kind = JQZimbrelServer::RequestKind::Direct;
    req.fields = {{"token", "abc"}, {"platform", "3"}};
    int64_t replyFrame = -1;
    // The lambda writes to locals of this test by reference, and the frame number it stores shows
    // when the reply was delivered.
    req.reply = [&](const JQZimbrelServer::Reply& r) {
        got = r;
        replyFrame = Engine::Get().frameCount();
    };
    client_.Send(req);
    JQZimbrelServer::header["lang"] = "en";  // switched before the reply
    EXPECT_FALSE(got);
    // Nothing moves between frames: the transfer and its reply step are
    // stepped by the frame loop only.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got);
    // No frame has ticked yet, so even the sending has not begun.
    EXPECT_EQ(server_.RequestCount(), 0u);
    ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }));
    EXPECT_GT(replyFrame, startFrame);
    EXPECT_TRUE(got->success);
    EXPECT_EQ(got->error, "");
    auto rec = server_.Requests().at(0);
    EXPECT_EQ(rec.method, "POST");
    EXPECT_EQ(rec.Header("lang"), "jp");
    // The fields go out in the order they were given. Sorted by name, "platform" would come before
    // "token".
    EXPECT_EQ(rec.body, "token=abc&platform=3");
    EXPECT_TRUE(PrefixAndDigits(rec.target, "/login/loginbytoken?p=", 18)) << rec.target;
}

// Three failures that differ in where they show. Status 500 and an unrouted path give a transfer
// error, while an HTML page with status 200 leaves the error empty and fails because its body is
// no JSON object.
TEST_F(RequestLayerTest, DirectRequestFailuresRunTheFailureBranch) {
    server_.Route("/e500", CannedReply{500, R"({"success":true})"});
    server_.Route("/html", CannedReply{200, "<html></html>", "text/html"});
    std::map<std::string, JQZimbrelServer::Reply> got;
    for (const char* path : {"/e500", "/html", "/absent"}) {
        JQZimbrelServer::Request req;
        req.path = path;
        req.kind = JQZimbrelServer::RequestKind::Direct;
        // The path is copied into the lambda because the loop variable is gone when the reply
        // arrives. Keying by path also makes the order of the replies irrelevant.
        req.reply = [&got, p = std::string(path)](const JQZimbrelServer::Reply& r) { got[p] = r; };
        client_.Send(req);
    }
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 3; }));
    EXPECT_NE(got["/e500"].error, "");
    EXPECT_FALSE(got["/e500"].success);
    EXPECT_EQ(got["/html"].error, "");
    EXPECT_FALSE(got["/html"].success);
    EXPECT_NE(got["/absent"].error, "");
    // No address set: a transfer error at once (in the next frame).
    JQZimbrelServer::serverUrl = "";
    std::optional<JQZimbrelServer::Reply> none;
    JQZimbrelServer::Request req;
    req.path = "/login/login";
    req.kind = JQZimbrelServer::RequestKind::Direct;
    req.reply = [&](const JQZimbrelServer::Reply& r) { none = r; };
    client_.Send(req);
    EXPECT_FALSE(none);
    // One tick is enough here, as no connection is involved, but the reply still must not run
    // inside Send.
    Engine::Get().Tick(0.02);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->error, "empty address");
}

TEST_F(RequestLayerTest, ReportsSendTheirFieldsInOrder) {
    for (const char* p : {"/user/clientinfo", "/gather/music", "/gather/share", "/gather/finishlevel", "/gather/gameerror"})
        server_.Route(p, CannedReply{200, R"({"success":true})"});
    Engine::Get().platform = "Android";
    client_.UploadDeviceData();  // before any sign-in: empty token
    // No frame has run since the first report was made, yet its body must keep the empty token.
    // Each report thus takes the token at the moment of the call. The space in "tok 1" shows the
    // form encoding, as "tok+1".
    client_.userToken = "tok 1";
    client_.AnalyzSongInfo("42", "3");
    client_.AnalyzShareInfo("s-9", "1");
    client_.AnalyzLevelPass("course A");
    client_.AnalyzLevelFreqInfo("7", R"([{"beat":1}])");
    ASSERT_TRUE(PumpRequests(5));
    // The bodies are looked up by path, since the five transfers may arrive in any order.
    std::map<std::string, std::string> bodies;
    for (auto& r : server_.Requests()) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, r.path) << "no cache-buster";
        EXPECT_EQ(r.Header("lang"), "en");
        bodies[r.path] = r.body;
    }
    const std::string& info = bodies["/user/clientinfo"];
    auto model = info.find("&model=");
    auto version = info.find("&appversion=2.1.0&osversion=");
    EXPECT_EQ(info.rfind("token=&platform=Android&model=", 0), 0u) << info;
    // "&model=" has 7 characters, so a version position beyond model + 7 means that the model
    // value is not empty.
    EXPECT_TRUE(model != std::string::npos && version != std::string::npos && version > model + 7) << info;
    // The searched text from "&appversion=" to "&osversion=" is 28 characters long, so anything
    // beyond it is a non-empty system version.
    EXPECT_GT(info.size(), version + 28) << info;
    EXPECT_EQ(bodies["/gather/music"], "token=tok+1&musicid=42&time=3");
    EXPECT_EQ(bodies["/gather/share"], "token=tok+1&sharefileid=s-9&plattype=1");
    EXPECT_EQ(bodies["/gather/finishlevel"], "token=tok+1&levelid=course+A");
    EXPECT_EQ(bodies["/gather/gameerror"], "token=tok+1&levelid=7&errmsg=%5B%7B%22beat%22%3A1%7D%5D");
}

TEST_F(RequestLayerTest, ReportReceiversLogTheReplyOrTheError) {
    server_.Route("/gather/music", CannedReply{200, R"({"success":true,"message":"noted"})"});
    LogCapture log;
    client_.AnalyzSongInfo("1", "5");
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("Callback:"); }));
    EXPECT_TRUE(log.Contains(R"(Callback:{"success":true,"message":"noted"})"));

    // A silent server: the stall rule ends the transfer and the error
    // receivers run after the request layer's own line.
    Settings::Set("net.stall_timeout", "1");
    server_.Route("/gather/finishlevel", CannedReply{200, "{}", "application/json", 30});
    // Clears the first half's lines. The spelling also matters: success logs "Callback:" and
    // failure "CallBack Error:", and the searches tell them apart by case.
    log.Clear();
    client_.AnalyzLevelPass("L1");
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("CallBack Error:"); }, 15));
    auto lines = log.Lines();
    // -1 stands for a line that was not found. The first check below rules it out for the request
    // layer's line, and the order check then rules it out for the receiver's line as well.
    int urlError = -1, callbackError = -1;
    for (int i = 0; i < int(lines.size()); ++i) {
        if (lines[i].text.rfind("Url Error:" + server_.Url("/gather/finishlevel") + " -> ERROR:", 0) == 0) urlError = i;
        if (lines[i].text.rfind("CallBack Error:", 0) == 0) callbackError = i;
    }
    EXPECT_GE(urlError, 0);
    EXPECT_GT(callbackError, urlError);
    server_.ReleaseStalls();
}

// The device report has no receivers. A good reply leaves no log line, and a failed transfer
// leaves only the request layer's "Url Error:" line.
TEST_F(RequestLayerTest, HttpInfoWithoutReceivers) {
    server_.Route("/user/clientinfo", CannedReply{200, R"({"success":true})"});
    LogCapture log;
    client_.UploadDeviceData();
    ASSERT_TRUE(PumpRequests(1));
    // The server counts a request before the client has handled the answer, so more frames must
    // pass before the absence of a log line means anything.
    for (int i = 0; i < 20; ++i) Engine::Get().Tick(0.02);
    EXPECT_FALSE(log.Contains("Callback:"));
    EXPECT_FALSE(log.Contains("Error"));

    JQZimbrelServer::serverUrl = "http://127.0.0.1:" + std::to_string(test::ClosedPort());
    client_.UploadDeviceData();
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("Url Error:"); }));
    // A repeated error line would have these frames to appear in; the count below must stay at 1.
    for (int i = 0; i < 5; ++i) Engine::Get().Tick(0.02);
    EXPECT_EQ(log.Count("Url Error:" + JQZimbrelServer::serverUrl + "/user/clientinfo -> ERROR:"), 1);
    EXPECT_FALSE(log.Contains("CallBack Error:"));
}

// Both times are cut to whole seconds before they are subtracted. From 12.9 to 15.2 gives 15 - 12
// = 3, though only 2.3 seconds passed, and from 1.99 to 2.0 gives 1.
TEST_F(RequestLayerTest, SongTimeRule) {
    struct Case {
        double start, now;
        const char* text;
    } cases[] = {{12.9, 15.2, "3"}, {0, 0.99, "0"}, {5, 5, "0"}, {1.99, 2.0, "1"}, {59.5, 120.01, "61"}};
    for (auto& c : cases) EXPECT_EQ(JQZimbrelServer::PlayedSeconds(c.start, c.now), c.text) << c.start;

    server_.Route("/gather/music", CannedReply{200, "{}"});
    // ReportSongTime takes no arguments: the song id and the start time come from these two
    // statics.
    UserDataUk::currentCourceId = "song-5";
    UserDataUk::lastRecordTime = float(Engine::Get().realtimeSinceStartup());
    Engine::Get().Pump(2.5);
    client_.ReportSongTime();
    ASSERT_TRUE(PumpRequests(1));
    EXPECT_EQ(server_.Requests().at(0).body, "token=&musicid=song-5&time=2");
}

// LoadSettings appends a fixed path to the course and cover addresses and takes the upload and
// audio addresses as they are. With no setting the first two become empty, not a bare path.
TEST_F(RequestLayerTest, SettingsAtLoadAndReachability) {
    Settings::Set("course.bucket", "https://bucket.test");
    Settings::Set("cover.server", "https://covers.test");
    Settings::Set("upload.url", "https://upload.test/form");
    Settings::Set("audio.server", "https://audio.test");
    JQZimbrelServer::LoadSettings();
    EXPECT_EQ(JQZimbrelServer::courseUrl, "https://bucket.test/gameres/course");
    EXPECT_EQ(JQZimbrelServer::coverUrl, "https://covers.test/tavindor");
    EXPECT_EQ(JQZimbrelServer::uploadUrl, "https://upload.test/form");
    EXPECT_EQ(JQZimbrelServer::audioPlayUrl, "https://audio.test");
    for (auto* k : {"course.bucket", "cover.server", "upload.url", "audio.server"}) Settings::Clear(k);
    // The addresses are copies made at load time, so clearing the settings shows only after
    // another load.
    JQZimbrelServer::LoadSettings();
    EXPECT_EQ(JQZimbrelServer::courseUrl, "");
    EXPECT_EQ(JQZimbrelServer::coverUrl, "");

    Reachability::SetFake(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(JQZimbrelServer::NetAvalible());
    Reachability::SetFake(NetworkReachability::NotReachable);
    EXPECT_FALSE(JQZimbrelServer::NetAvalible());
    // Removes the fake state, which would otherwise stay in force for later tests.
    Reachability::SetFake(std::nullopt);
}

}  // namespace
}  // namespace zimbrel
