// The scripts' blocking HTTP utility, from C++ and from Lua.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/script/LuaState.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/support/TestSupport.h"
#include "webclient/bindings/WebClientBindings.h"
#include "webclient/scripthttp/HttpUtils.h"

namespace zimbrel {
namespace {

using test::CannedReply;
using test::LocalHttpServer;

// Fixture for calls that block until the reply is there, so no test here ticks frames. Scripts
// find the server's address in the global BASE.
class HttpUtilsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server_.running());
        BindHttpUtils(lua_.L());
        // Sends the received body bytes straight back, so a test can compare what it posted with
        // what it reads.
        server_.Route("/echo", [](const test::RecordedRequest& r) { return CannedReply{200, r.body, "text/plain"}; });
        server_.Route("/text", CannedReply{200, "line one\r\nline two\nend", "text/plain; charset=utf-8"});
        server_.Route("/slow", CannedReply{200, "late", "text/plain", 5});
        SetGlobal("BASE", server_.Url());
    }
    void TearDown() override {
        // The timeout test leaves a reply waiting on the server; it is released before the server
        // is destroyed.
        server_.ReleaseStalls();
        Settings::Clear("net.ca_bundle");
        EngineTest::TearDown();
    }
    void SetGlobal(const char* name, const std::string& v) {
        // Passing the length keeps the whole string, zero bytes included.
        lua_pushlstring(lua_.L(), v.data(), v.size());
        lua_setglobal(lua_.L(), name);
    }
    // False when the script raises an error, so a failed Lua assert fails the C++ check around it.
    bool Lua(const std::string& code) { return lua_.DoString(code); }

    LocalHttpServer server_;
    LuaState lua_;
};

TEST_F(HttpUtilsTest, BuildPostParams) {
    using M = std::map<std::string, std::string>;
    struct Case {
        M in;
        const char* out;
    } cases[] = {
        {{{"a", "x y"}, {"b", "1&2"}}, "a=x+y&b=1%262"},
        {{}, ""},
        {{{"z", "1"}, {"a", "é"}}, "a=%C3%A9&z=1"},
        {{{"k k", "="}}, "k k=%3D"},
    };
    // Values are form-encoded but keys are written as they are: the key "k k" keeps its space
    // while its value "=" becomes %3D. The map sorts its keys, so "a" comes before "z", and "é" is
    // encoded as its two UTF-8 bytes.
    for (auto& c : cases) EXPECT_EQ(HttpUtils::BuildPostParams(c.in), c.out);
    // A Lua table has no key order: the keys go sorted.
    EXPECT_TRUE(Lua(R"(assert(HttpUtils.BuildPostParams({b = "1&2", a = "x y"}) == "a=x+y&b=1%262"))"));
}

TEST_F(HttpUtilsTest, PostsWithTheirContentTypeBodyAndEncoding) {
    EXPECT_TRUE(Lua(R"(
        assert(HttpUtils.PostString(BASE .. "/echo", "a=1&b=2", "UTF-8", "") == "a=1&b=2")
        assert(HttpUtils.PostString(BASE .. "/echo", "", "UTF-8", HttpUtils.XmlContentType) == "")
        assert(HttpUtils.PostString(BASE .. "/echo", "\u{4E2D}", "GBK", "text/plain") == "\u{4E2D}")
        local r = HttpUtils.Post(BASE .. "/echo", "\0\1\2", 2000, "zimbrel-script", HttpUtils.StreamContentType,
                                 {session = "s1", theme = "dark"})
        assert(r.StatusCode == 200 and r.ContentLength == 3)
        r:Close()
    )"));
    // The calls have returned, so their requests are already recorded and in the order of the
    // script.
    auto reqs = server_.Requests();
    ASSERT_EQ(reqs.size(), 4u);
    // The script passed an empty content type, which selects the form type.
    EXPECT_EQ(reqs[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(reqs[0].body, "a=1&b=2");
    EXPECT_EQ(reqs[1].Header("Content-Type"), "application/xml");
    EXPECT_EQ(reqs[1].body, "");
    EXPECT_EQ(reqs[1].Header("Content-Length"), "0");
    // The script's UTF-8 text is converted before sending, and the echoed bytes are converted
    // back, which is why the script sees its own character again.
    EXPECT_EQ(reqs[2].body, "\xD6\xD0");  // GBK on the wire
    // The length is needed because the body begins with a zero byte.
    EXPECT_EQ(reqs[3].body, std::string("\0\1\2", 3));
    EXPECT_EQ(reqs[3].Header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(reqs[3].Header("User-Agent"), "zimbrel-script");
    // The cookie table becomes one header, its pairs joined by a semicolon and a space.
    EXPECT_EQ(reqs[3].Header("Cookie"), "session=s1; theme=dark");
}

// The two-argument Get returns a text reader, the longer form a response. ReadLine drops the line
// ending, while Read and ReadToEnd carry on from where the last read stopped. A body stream taken
// from a response stays readable after that response is closed, but a closed reader raises an
// error.
TEST_F(HttpUtilsTest, StreamsReadToTheirEndAndCloseTheResponse) {
    EXPECT_TRUE(Lua(R"(
        local s = HttpUtils.Get(BASE .. "/text", "")
        assert(s:ReadLine() == "line one")
        assert(s:Read(4) == "line")
        assert(s:ReadToEnd() == " two\nend")
        assert(s.EndOfStream and s:ReadLine() == nil)
        s:Close()
        local ok, err = pcall(function() return s:Read(1) end)
        assert(not ok and err:find("closed"), err)

        local r = HttpUtils.Get(BASE .. "/text", "", nil, "", nil)
        assert(r.StatusCode == 200 and r.ContentType:find("text/plain"))
        assert(r:GetResponseHeader("content-type") == r.ContentType)
        local body = r:GetResponseStream()
        r:Close()
        assert(body:ReadToEnd() == "line one\r\nline two\nend")
        body:Close()
        assert(HttpUtils.GetString(BASE .. "/text", "UTF-8", "") == "line one\r\nline two\nend")
    )"));
    // GBK replies decode to UTF-8.
    server_.Route("/gbk", CannedReply{200, "\xD6\xD0\xCE\xC4", "text/plain; charset=gbk"});
    // Two bytes per character in GBK: four bytes come in and two characters come out as UTF-8.
    EXPECT_EQ(HttpUtils::GetString(server_.Url("/gbk"), "GBK", ""), "\u4E2D\u6587");
}

TEST_F(HttpUtilsTest, FailuresAreLuaErrors) {
    auto& certs = test::TestCertificates::Get();
    ASSERT_TRUE(certs.ok);
    LocalHttpServer tls(LocalHttpServer::Kind::Https);
    tls.Route("/ok", CannedReply{200, "secure"});
    SetGlobal("TLS", tls.Url());
    // The first round uses the certificate of another authority, so the secure server cannot be
    // verified.
    Settings::Set("net.ca_bundle", certs.otherCaFile);
    // The helper runs each call through pcall and matches the error text, so a wrong kind of
    // failure is caught too. The slow route is called with a limit of 300, which runs out before
    // the reply comes.
    EXPECT_TRUE(Lua(R"(
        local function fails(pattern, f, ...)
            local ok, err = pcall(f, ...)
            assert(not ok, "expected an error matching " .. pattern)
            assert(tostring(err):find(pattern), tostring(err))
        end
        fails("url", HttpUtils.GetString, "", "UTF-8", "")
        fails("url", HttpUtils.PostString, "", "a=1", "UTF-8", "")
        fails("404", HttpUtils.GetString, BASE .. "/absent", "UTF-8", "")
        fails("timed out", HttpUtils.Get, BASE .. "/slow", "", 300, "", nil)
        fails("certificate", HttpUtils.PostString, TLS .. "/ok", "a=1", "UTF-8", "")
        fails("certificate", HttpUtils.GetString, TLS .. "/ok", "UTF-8", "")
        fails("encoding", HttpUtils.PostString, BASE .. "/echo", "x", "no-such-encoding", "")
    )"));
    // Verification fails during the handshake, before any request or posted body is sent.
    EXPECT_EQ(tls.RequestCount(), 0u);
    // The same secure post goes through with the right CA.
    Settings::Set("net.ca_bundle", certs.caFile);
    EXPECT_TRUE(Lua(R"(assert(HttpUtils.PostString(TLS .. "/ok", "a=1", "UTF-8", "") == "secure"))"));
    EXPECT_EQ(tls.RequestCount(), 1u);
}

}  // namespace
}  // namespace zimbrel
