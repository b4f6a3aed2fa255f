// The recording upload against the local server: the token request, the
// multipart form as it arrives, the share page address, the failure prompts
// and what the log holds.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Localization.h"
#include "shell/prompt/PromptManager.h"
#include "shell/prompt/WindowPrompt.h"
#include "shell/root/Zimbrel.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/fakes/prompt/PromptWorld.h"
#include "tests/support/TestSupport.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {

using test::CannedReply;
using test::LocalHttpServer;

// The token the fake server hands out. It is a distinctive text, so a search of the log for it
// can't hit some other line by chance.
constexpr const char* kToken = "up-T0KEN-7f3a9c";

// One part of a multipart body as it arrived.
struct Part {
    std::string name;
    // None when the disposition line has no filename parameter, which tells a plain field from a
    // file with an empty name.
    std::optional<std::string> fileName;
    std::string contentType;
    std::string body;
};

// The value of `key="..."` in a header line; none when absent.
std::optional<std::string> Param(const std::string& header, const std::string& key) {
    std::string lead = key + "=\"";
    for (size_t at = header.find(lead); at != std::string::npos; at = header.find(lead, at + 1)) {
        // Looking for name=" also hits inside filename=", where the character before the match is
        // an 'e'. Such a hit is passed over and the search goes on; only the line start, a space
        // or a semicolon may come before the key.
        if (at > 0 && header[at - 1] != ' ' && header[at - 1] != ';') continue;
        size_t start = at + lead.size();
        size_t end = header.find('"', start);
        // A value without its closing quote counts as absent.
        if (end == std::string::npos) return std::nullopt;
        return header.substr(start, end - start);
    }
    return std::nullopt;
}

// Splits the body at the boundary named in Content-Type. Another content type gives an empty list,
// and a part that is cut off ends the walk with the parts before it kept. Everything is cut by
// position and length, so NULs and line ends in a body survive.
std::vector<Part> Parts(const test::RecordedRequest& r) {
    std::vector<Part> out;
    std::string type = r.Header("Content-Type");
    size_t b = type.find("boundary=");
    if (type.rfind("multipart/form-data", 0) != 0 || b == std::string::npos) return out;
    // 9 is the length of "boundary=". The rest of the header is taken as it stands, so the
    // boundary must be the last parameter and unquoted. In the body each delimiter carries two
    // more dashes in front.
    std::string boundary = "--" + type.substr(b + 9);
    const std::string& body = r.body;
    size_t pos = body.find(boundary);
    while (pos != std::string::npos) {
        pos += boundary.size();
        // Two dashes behind the boundary mark the closing delimiter.
        if (body.compare(pos, 2, "--") == 0) break;
        pos += 2;  // CRLF
        size_t headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string::npos) break;
        std::string headers = body.substr(pos, headersEnd - pos);
        // The CR LF before a delimiter belongs to the delimiter, not to the content. Searching
        // from headersEnd + 4 also finds it at once when the body is empty, which then gets length
        // 0.
        size_t next = body.find("\r\n" + boundary, headersEnd + 4);
        if (next == std::string::npos) break;
        Part p;
        p.body = body.substr(headersEnd + 4, next - headersEnd - 4);
        size_t lineStart = 0;
        while (lineStart < headers.size()) {
            size_t lineEnd = headers.find("\r\n", lineStart);
            if (lineEnd == std::string::npos) lineEnd = headers.size();
            std::string line = headers.substr(lineStart, lineEnd - lineStart);
            if (line.rfind("Content-Disposition:", 0) == 0) {
                p.name = Param(line, "name").value_or("");
                // Stays an optional, unlike the name above, which falls back to an empty string.
                p.fileName = Param(line, "filename");
            } else if (line.rfind("Content-Type:", 0) == 0) {
                // 13 is the length of "Content-Type:"; the blanks behind it are stripped next.
                p.contentType = line.substr(13);
                while (!p.contentType.empty() && p.contentType.front() == ' ') p.contentType.erase(0, 1);
            }
            lineStart = lineEnd + 2;
        }
        out.push_back(std::move(p));
        // Steps over the CR LF only, so pos stands on the boundary's dashes, as the top of the
        // loop expects.
        pos = next + 2;
    }
    return out;
}

// A stand-in MP3: every byte value, NULs and CR LF included.
std::string Mp3Bytes() {
    std::string s = "ID3\x04";
    // 7 and 256 share no factor, so each run of 256 steps gives every byte value once: 0, 7, 14,
    // 21 and so on. 4096 steps make 16 such rounds.
    for (int i = 0; i < 4096; ++i) s.push_back(char(i * 7 % 256));
    // Looks like a delimiter line, so the form must be split at its real boundary only.
    s += "\r\n--not-a-boundary\r\n";
    return s;
}

// Runs the client against a local server with a real prompt window. The addresses and the edition
// flag are static, so each test saves them, changes them and puts them back.
class RecordingUploadTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server.running());
        world = std::make_unique<test::PromptWorld>();
        // Built on the world's modules, so the world has to exist first; TearDown drops the two in
        // the opposite order.
        prompts = std::make_unique<PromptManager>(world->modules.get());
        world->root->promptmanager = prompts.get();
        saved = {JQZimbrelServer::serverUrl, JQZimbrelServer::uploadUrl};
        savedForeign = Zimbrel::ISFOREIGN;
        // The address ends in /api, which is why the token and share paths in the tests start with
        // it.
        JQZimbrelServer::serverUrl = server.Url("/api");
        JQZimbrelServer::uploadUrl = server.Url("/upload");
        client.userToken = "session-42";
        Engine::Get().Pump(0.5);  // the prompt window's opening fade
    }
    void TearDown() override {
        JQZimbrelServer::serverUrl = saved[0];
        JQZimbrelServer::uploadUrl = saved[1];
        Zimbrel::ISFOREIGN = savedForeign;
        // The root holds a plain pointer to the manager, so it is cleared before prompts gives the
        // object up.
        world->root->promptmanager = nullptr;
        server.ReleaseStalls();
        prompts.reset();
        world.reset();
        EngineTest::TearDown();
    }
    void RouteToken(bool success = true) {
        server.Route("/api/user/getuptoken",
                     CannedReply{200, std::string("{\"success\":") + (success ? "true" : "false") +
                                          ",\"message\":\"\",\"userObj\":\"" + kToken + "\"}"});
    }
    // The status is 200 whatever the body says; a refusal is told by the JSON, not by the status.
    void RouteUpload(const std::string& body) { server.Route("/upload", CannedReply{200, body}); }
    // Uploads and pumps until a result or a prompt shows.
    void Upload(const std::string& courseId, std::string bytes = Mp3Bytes()) {
        // Each call of the finish action adds an entry, so the size of results shows both whether
        // and how often it ran.
        client.UploadFile("My take", courseId, std::move(bytes), [this](std::string url) { results.push_back(url); });
        // The outcome of the wait is not returned: after 10 seconds the test goes on, and its own
        // checks on results or the prompt have to catch the timeout.
        test::PumpUntil([this] { return !results.empty() || PromptShown(); }, 10);
    }
    // Goes by the label's text, not by the window being visible. Text left by an earlier prompt
    // therefore counts as shown until ClearPrompt empties it.
    bool PromptShown() {
        WindowPrompt* w = prompts->promptUI.get();
        UILabel* l = w ? w->GetUILabel("AttentionText1") : nullptr;
        return l && !l->text().empty();
    }
    void ClearPrompt() {
        prompts->ClosePrompt();
        WindowPrompt* w = prompts->promptUI.get();
        // Closing alone is not enough, since PromptShown reads the label's text.
        if (UILabel* l = w ? w->GetUILabel("AttentionText1") : nullptr) l->SetText("");
    }
    std::string PromptText() {
        WindowPrompt* w = prompts->promptUI.get();
        UILabel* l = w ? w->GetUILabel("AttentionText1") : nullptr;
        return l ? l->text() : "<none>";
    }
    // Keeps the order of arrival. It compares the path alone; the tests check the target
    // separately to see that nothing was appended.
    std::vector<test::RecordedRequest> On(const std::string& path) {
        std::vector<test::RecordedRequest> out;
        for (auto& r : server.Requests())
            if (r.path == path) out.push_back(r);
        return out;
    }

    // Declared first, so it is destroyed after the other members.
    LocalHttpServer server;
    std::unique_ptr<test::PromptWorld> world;
    std::unique_ptr<PromptManager> prompts;
    JQZimbrelServer client;
    std::vector<std::string> results;
    // Server address at 0, upload address at 1; TearDown reads them by these positions.
    std::vector<std::string> saved;
    bool savedForeign = false;
};

TEST_F(RecordingUploadTest, TheTokenFormThenThePartsInOrderWithTheFileIntact) {
    RouteToken();
    RouteUpload(R"({"success":true,"message":"","userObj":{"id":"abc"}})");
    // Kept for the comparison below, as Upload takes its own copy.
    const std::string bytes = Mp3Bytes();
    Upload("1024", bytes);
    ASSERT_EQ(results.size(), 1u);

    auto token = On("/api/user/getuptoken");
    ASSERT_EQ(token.size(), 1u);
    EXPECT_EQ(token[0].method, "POST");
    // A plain request: no cache-buster, no "lang" header.
    EXPECT_EQ(token[0].target, "/api/user/getuptoken");
    EXPECT_EQ(token[0].Header("lang"), "");
    // The whole form is compared, so a second field would fail here as well as a wrong session
    // token.
    EXPECT_EQ(token[0].Form(), (std::vector<std::pair<std::string, std::string>>{{"token", "session-42"}}));

    auto upload = On("/upload");
    ASSERT_EQ(upload.size(), 1u);
    EXPECT_EQ(upload[0].target, "/upload");
    EXPECT_EQ(upload[0].Header("lang"), "");
    auto parts = Parts(upload[0]);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].name, "token");
    // The form carries the token from the first reply, not the session token that the first
    // request sent.
    EXPECT_EQ(parts[0].body, kToken);
    EXPECT_EQ(parts[1].name, "x:title");
    EXPECT_EQ(parts[1].body, "My take");
    EXPECT_EQ(parts[2].name, "x:courseid");
    EXPECT_EQ(parts[2].body, "1024");
    EXPECT_EQ(parts[3].name, "file");
    EXPECT_EQ(parts[3].fileName, "1024.mp3");
    EXPECT_EQ(parts[3].contentType, "application/octet-stream");
    // Both sides are strings with a length, so bytes behind a NUL are compared too.
    EXPECT_EQ(parts[3].body, bytes);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(parts[size_t(i)].fileName) << parts[size_t(i)].name;
}

// The file name is the course id plus ".mp3": "1024" gives "1024.mp3", an empty id just ".mp3".
// The empty id field is still sent, so the form keeps its four parts.
TEST_F(RecordingUploadTest, AnEmptyCourseIdNamesTheFileDotMp3) {
    RouteToken();
    RouteUpload(R"({"success":true,"userObj":{"id":"abc"}})");
    Upload("");
    auto upload = On("/upload");
    ASSERT_EQ(upload.size(), 1u);
    auto parts = Parts(upload[0]);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[2].body, "");
    EXPECT_EQ(parts[3].fileName, ".mp3");
}

TEST_F(RecordingUploadTest, SuccessHandsTheShareAddressOnceByEdition) {
    struct Case {
        bool foreign;
        std::string reply, address;
    };
    // The expected address is the server address, /share/view/, an extra en/ for the foreign
    // edition, then the id from the upload reply.
    for (const Case& c : {Case{false, R"({"success":true,"userObj":{"id":"abc"}})", "/api/share/view/abc"},
                          Case{true, R"({"success":true,"userObj":{"id":"abc"}})", "/api/share/view/en/abc"},
                          // No id: the empty default, the bare prefix.
                          Case{false, R"({"success":true,"userObj":{}})", "/api/share/view/"}}) {
        Zimbrel::ISFOREIGN = c.foreign;
        // Without this the wait in Upload would end at once on the result of the row before.
        results.clear();
        RouteToken();
        RouteUpload(c.reply);
        Upload("7");
        // Leaves time for a second call or a late prompt to show up before the checks.
        Engine::Get().Pump(0.5);
        ASSERT_EQ(results.size(), 1u) << c.reply;
        EXPECT_EQ(results[0], server.Url(c.address)) << c.reply;
        EXPECT_FALSE(PromptShown());
    }
}

TEST_F(RecordingUploadTest, EachStepFailsIntoItsOwnPrompt) {
    struct Case {
        const char* what;
        CannedReply token;
        CannedReply upload;
        // False where the token step fails: the recording must then not be sent at all.
        bool uploadReached;
        // key278 belongs to the token step, key277 to the upload step, whatever the kind of
        // failure.
        const char* key;
        const char* logLead;  // a line that must be there; none: no error line of the steps
    };
    // A good token reply, for the rows that have to get as far as the upload.
    const std::string okToken = std::string(R"({"success":true,"userObj":")") + kToken + "\"}";
    const std::vector<Case> cases = {
        {"token refused", CannedReply{200, R"({"success":false,"message":"no"})"}, CannedReply{200, "{}"}, false,
         "key278", nullptr},
        {"token transfer error", CannedReply{500, "oops"}, CannedReply{200, "{}"}, false, "key278",
         "[error] UploadFileAndShare getuptoken :"},
        {"token not JSON", CannedReply{200, "<html>"}, CannedReply{200, "{}"}, false, "key278", nullptr},
        {"upload refused", CannedReply{200, okToken}, CannedReply{200, R"({"success":false,"message":"full"})"}, true,
         "key277", "uploadFInish:{\"success\":false"},
        {"upload transfer error", CannedReply{200, okToken}, CannedReply{503, "busy"}, true, "key277",
         "[error] UploadFileAndShare  Upload:"},
        {"token stalled", CannedReply{200, okToken, "application/json", 30}, CannedReply{200, "{}"}, false, "key278",
         "[error] UploadFileAndShare getuptoken :"},
        {"upload stalled", CannedReply{200, okToken}, CannedReply{200, "{}", "application/json", 30}, true, "key277",
         "[error] UploadFileAndShare  Upload:"},
        {"upload dropped", CannedReply{200, okToken}, CannedReply{200, std::string(4096, 'x'), "text/plain", 0, 0, 10},
         true, "key277", "[error] UploadFileAndShare  Upload:"},
    };
    // A silent server ends as a transfer error of its step.
    Settings::Set("net.stall_timeout", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each row starts with no recorded requests, so the upload count below
        // belongs to this row alone.
        LocalHttpServer s;
        ASSERT_TRUE(s.running());
        JQZimbrelServer::serverUrl = s.Url("/api");
        JQZimbrelServer::uploadUrl = s.Url("/upload");
        s.Route("/api/user/getuptoken", c.token);
        s.Route("/upload", c.upload);
        // Has to come before the upload, or the wait below would take the last row's text for this
        // row's prompt.
        ClearPrompt();
        Engine::Get().Pump(0.5);
        results.clear();
        LogCapture log;
        client.UploadFile("t", "1", Mp3Bytes(), [this](std::string url) { results.push_back(url); });
        // Waits for the prompt alone, as no row may finish. The stalled rows hold their reply for
        // 30 against a stall setting of 1, so their prompt must come from the timeout and not from
        // the reply.
        test::PumpUntil([this] { return PromptShown(); }, 10);
        Engine::Get().Pump(0.2);
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(PromptText(), Localization::Get(c.key));
        size_t uploads = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (auto& r : s.Requests()) uploads += r.path == "/upload";
        EXPECT_EQ(uploads, c.uploadReached ? 1u : 0u);
        if (c.logLead) {
            EXPECT_TRUE(log.Contains(c.logLead)) << c.logLead;
        }
        s.ReleaseStalls();
    }
    // The setting is shared, and the short timeout would otherwise carry over into later tests.
    Settings::Clear("net.stall_timeout");
}

TEST_F(RecordingUploadTest, AnUnsetUploadAddressFailsAtOnceAsTheUploadStep) {
    RouteToken();
    // The token route still answers, so the missing upload address is the one thing that can fail.
    // TearDown puts the address back.
    JQZimbrelServer::uploadUrl.clear();
    Upload("1");
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(PromptText(), Localization::Get("key277"));
}

TEST_F(RecordingUploadTest, TheTokenIsInNoLogLineAndTheReplyIsInUploadFinish) {
    RouteToken();
    RouteUpload(R"({"success":true,"userObj":{"id":"abc"}})");
    // Starts before the upload, so the lines of both steps are captured.
    LogCapture log;
    Upload("1024");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(log.Count(kToken), 0);
    bool found = false;
    for (auto& l : log.Lines()) {
        // The whole line is compared: the prefix and then the reply exactly as it came, with
        // nothing added.
        if (l.text == R"(uploadFInish:{"success":true,"userObj":{"id":"abc"}})") {
            found = true;
            // The reply is logged at error level even when the upload succeeds.
            EXPECT_EQ(l.level, LogLevel::Error);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(RecordingUploadTest, WithoutAFinishActionNothingIsSent) {
    RouteToken();
    LogCapture log;
    client.UploadFile("t", "1", Mp3Bytes(), nullptr);
    Engine::Get().Pump(0.2);
    // The token route is ready and frames have run, so a count of 0 means the client stopped
    // before its first step.
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(log.Contains("[error] UploadFile: no finishAction given; nothing sent"));
}

}  // namespace
}  // namespace zimbrel
