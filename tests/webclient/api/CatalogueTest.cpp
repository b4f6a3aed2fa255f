// Catalogue queries, rankings, recordings and likes, feedback, questionnaire
// and messages, against the local server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/Log.h"
#include "platform/json/JsonWriter.h"
#include "platform/scene/Engine.h"
#include "shell/root/Zimbrel.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/support/TestSupport.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {

using test::CannedReply;
using Fields = std::vector<std::pair<std::string, std::string>>;
using Items = JQZimbrelServer::Items;

// Turns a callback's item list into compact JSON text, so a whole result can be compared with one
// string. A null entry is written as JSON null instead of being passed on as an empty object
// pointer, and an empty list gives "[]".
std::string Json(const Items& items) {
    auto a = json::MakeArray();
    for (auto& i : items) a->push_back(i ? json::Value(i) : json::Value());
    return json::Write(json::Value(a));
}

// Gives each test its own local server and client. The server address, the common header map and
// the ISFOREIGN flag are static, so they outlive the fixture: SetUp saves them and TearDown puts
// them back, or one test's settings would leak into the next.
class CatalogueTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server_.running());
        // The statics must be saved before the next two lines overwrite them; afterwards the old
        // values are gone.
        saved_ = {JQZimbrelServer::serverUrl, JQZimbrelServer::header};
        JQZimbrelServer::serverUrl = server_.Url();
        // Replaces the whole map, so "lang" is its only entry. The tests look for "jp" both as a
        // request header and, for some operations, as the first form field.
        JQZimbrelServer::header = {{"lang", "jp"}};
        // Saved for ShareFileUrl, the test that switches this flag both ways.
        foreign_ = Zimbrel::ISFOREIGN;
    }
    void TearDown() override {
        JQZimbrelServer::serverUrl = saved_.first;
        JQZimbrelServer::header = saved_.second;
        Zimbrel::ISFOREIGN = foreign_;
        EngineTest::TearDown();
    }
    static bool PumpUntil(const std::function<bool()>& pred, double seconds = 10) { return test::PumpUntil(pred, seconds, 0.02); }
    // The predicate is never true, so this pumps for the full 0.05 seconds. Use it before checking
    // that something did not happen, because late callbacks or requests need a chance to show up
    // first.
    static void Settle() { PumpUntil([] { return false; }, 0.05); }
    // Runs op and returns what the server recorded for it.
    test::RecordedRequest Sent(const std::function<void()>& op) {
        // The count before the operation is also the index of the first request it causes: with 3
        // requests recorded already, the new one is all[3]. Should an operation send several, only
        // the first is returned.
        size_t before = server_.RequestCount();
        op();
        EXPECT_TRUE(PumpUntil([&] { return server_.RequestCount() > before; }));
        auto all = server_.Requests();
        // The EXPECT above does not stop the function, so after a timeout this bound check
        // prevents a read past the end. The caller then compares an empty record and fails there
        // with its own message.
        return all.size() > before ? all[before] : test::RecordedRequest{};
    }
    // Gives the fixed paths one shared reply with status 200. The like path is not among them
    // because it contains the id of the liked item; tests that send a like add that route
    // themselves.
    void RouteAll(const std::string& body) {
        for (const char* p : {"/music/pagesearch", "/music/search/scenes", "/music/pagesearch/scene",
                              "/user/listsharefile", "/share/toplist", "/retroaction/labellist",
                              "/retroaction/createRetroaction", "/category/list", "/question/query",
                              "/question/createUserAnswer", "/inform/query", "/inform/queryreaded",
                              "/inform/updateStatus", "/inform/systemInform"})
            server_.Route(p, CannedReply{200, body});
    }

    // Declared before client_, so it is destroyed after it: the client never outlives the server
    // it talks to.
    test::LocalHttpServer server_;
    JQZimbrelServer client_;
    // The first part is the server address, the second the header map; TearDown relies on this
    // order.
    std::pair<std::string, std::map<std::string, std::string>> saved_;
    bool foreign_ = false;
};

// Checks the outgoing side only: path, method, headers, form and query of each operation. The
// reply is a plain refusal, since nothing here looks at what comes back.
TEST_F(CatalogueTest, EveryOperationsRequest) {
    RouteAll(R"({"success":false})");
    server_.Route("/share/like/s1", CannedReply{200, "{}"});
    // Set before the table runs, so each form that carries a token must show "tk".
    client_.userToken = "tk";
    // These callbacks do nothing but must exist: a search without its callback is logged and never
    // sent, and Sent would then wait for a request that cannot come.
    auto paged = [](int32_t, int32_t, int32_t, Items) {};
    auto counted = [](int32_t, Items) {};
    auto list = [](Items) {};
    auto text = [](std::string) {};
    struct Case {
        const char* path;
        std::function<void(JQZimbrelServer&)> op;
        const char* method;
        bool direct;  // with the cache-buster
        // Compared as a list of pairs, so order counts as well as content: a field that is moved,
        // repeated or added fails the case. It is empty for the one GET.
        Fields fields;
    } cases[] = {
        {"/music/pagesearch", [&](JQZimbrelServer& c) { c.SearchLibrary(2, 20, paged, 3, 1, "sun"); }, "POST", true,
         {{"token", "tk"}, {"page", "2"}, {"pagesize", "20"}, {"phaseid", "3"}, {"difficulty", "1"}, {"name", "sun"}}},
        {"/music/pagesearch", [&](JQZimbrelServer& c) { c.velmorSearchLibrary(2, 20, paged, 3, 1, "sun"); }, "POST",
         true,
         {{"token", "tk"}, {"page", "2"}, {"pagesize", "20"}, {"phaseid", "3"}, {"origin", "1"}, {"difficulty", "1"},
          {"name", "sun"}}},
        {"/music/search/scenes", [&](JQZimbrelServer& c) { c.SearchScene(list); }, "GET", true, {}},
        {"/music/pagesearch/scene", [&](JQZimbrelServer& c) { c.SearchSceneMusic(1, 8, paged, "t9", 2); }, "POST",
         true, {{"token", "tk"}, {"page", "1"}, {"pagesize", "8"}, {"typeid", "t9"}, {"difficulty", "2"}}},
        {"/user/listsharefile", [&](JQZimbrelServer& c) { c.SearchRecording(4, 12, counted); }, "POST", true,
         {{"token", "tk"}, {"page", "4"}, {"pagesize", "12"}}},
        {"/share/toplist", [&](JQZimbrelServer& c) { c.SearchRanking(true, "c7", 50, counted); }, "POST", true,
         {{"token", "tk"}, {"courseid", "c7"}}},
        {"/share/like/s1", [](JQZimbrelServer& c) { c.GiveGood("s1", true); }, "POST", true,
         {{"token", "tk"}, {"like", "true"}}},
        {"/retroaction/labellist", [&](JQZimbrelServer& c) { c.retroactionList(list); }, "POST", false,
         {{"lang", "jp"}, {"page", "1"}, {"pagesize", "6"}}},
        {"/retroaction/createRetroaction", [&](JQZimbrelServer& c) { c.sendRetroaction("too loud", "L2", text); },
         "POST", false, {{"lang", "jp"}, {"text", "too loud"}, {"labelId", "L2"}, {"token", "tk"}}},
        {"/category/list", [](JQZimbrelServer& c) { c.categoryList([](json::ObjectPtr) {}); }, "POST", false,
         {{"lang", "jp"}}},
        {"/question/query", [&](JQZimbrelServer& c) { c.questionQuery(list); }, "POST", false,
         {{"lang", "jp"}, {"page", "1"}, {"pagesize", "20"}}},
        {"/question/createUserAnswer", [&](JQZimbrelServer& c) { c.questionCreateUserAnswer("1:a|2:b", text); },
         "POST", false, {{"lang", "jp"}, {"questions", "1:a|2:b"}, {"token", "tk"}, {"platform", "tavindor"}}},
        {"/inform/query", [&](JQZimbrelServer& c) { c.informQuery(list, text); }, "POST", false,
         {{"page", "1"}, {"pagesize", "10"}, {"token", "tk"}}},
        {"/inform/queryreaded", [&](JQZimbrelServer& c) { c.informQueryreaded(list); }, "POST", false,
         {{"page", "1"}, {"pagesize", "10"}, {"token", "tk"}}},
        {"/inform/updateStatus", [&](JQZimbrelServer& c) { c.informUpdateStatus("m5", text); }, "POST", false,
         {{"id", "m5"}, {"status", "1"}, {"token", "tk"}}},
        {"/inform/systemInform", [&](JQZimbrelServer& c) { c.informSystemInform(text); }, "POST", false,
         {{"page", "1"}, {"pagesize", "10"}}},
    };
    // To cover a new operation, add a row to the table and, if its path is new, a route; without
    // the row nothing here notices it.
    for (auto& k : cases) {
        auto r = Sent([&] { k.op(client_); });
        EXPECT_EQ(r.path, k.path);
        EXPECT_EQ(r.method, k.method) << k.path;
        // The language header is expected on all requests, including the searches and message
        // calls whose forms have no "lang" field.
        EXPECT_EQ(r.Header("lang"), "jp") << k.path;
        EXPECT_EQ(r.Form(), k.fields) << k.path;
        std::string buster = std::string(k.path) + "?p=";
        // rfind with start 0 can match only at the beginning, so this is a prefix test.
        // "/music/pagesearch?p=..." passes for a direct case, whatever value follows "p=".
        EXPECT_EQ(r.target.rfind(buster, 0) == 0, k.direct) << r.target;
        // The other half of the check: a case that is not direct must arrive with no query string
        // at all, so "/category/list" has to be the entire target.
        EXPECT_EQ(r.target == k.path, !k.direct) << r.target;
    }
}

TEST_F(CatalogueTest, FormRules) {
    RouteAll(R"({"success":false})");
    // The route uses the escaped form of the id "a/b?c", with "/" as %2F and "?" as %3F, because
    // that is how the path must arrive.
    server_.Route("/share/like/a%2Fb%3Fc", CannedReply{200, "{}"});
    auto paged = [](int32_t, int32_t, int32_t, Items) {};
    auto counted = [](int32_t, Items) {};
    // Before a sign-in the catalogue sends one blank; after it, the token.
    EXPECT_EQ(Sent([&] { client_.SearchLibrary(1, 10, paged, 1, 0, ""); }).Form(),
              (Fields{{"token", " "}, {"page", "1"}, {"pagesize", "10"}, {"phaseid", "1"}}));
    EXPECT_EQ(Sent([&] { client_.SearchRecording(1, 5, counted); }).Form().at(0), (std::pair<std::string, std::string>{"token", " "}));
    // The message query differs from the catalogue in two ways: without a sign-in its token is
    // empty, not a blank, and it is sent even when both callbacks are null. Index 2 is the token,
    // after page and pagesize.
    EXPECT_EQ(Sent([&] { client_.informQuery(nullptr, nullptr); }).Form().at(2), (std::pair<std::string, std::string>{"token", ""}));
    client_.userToken = "tk";
    // Optional search fields are left out when they say nothing: difficulty goes out only above
    // zero, name only when not empty. A name of one blank is not empty, so {0, " "} still sends
    // it, and {3, "a b"} sends both fields with the space intact.
    struct Search {
        int32_t diff;
        const char* name;
        Fields tail;  // after "phaseid"
    } searches[] = {
        {0, "", {}}, {-1, "", {}}, {1, "", {{"difficulty", "1"}}}, {0, " ", {{"name", " "}}},
        {3, "a b", {{"difficulty", "3"}, {"name", "a b"}}},
    };
    for (auto& k : searches) {
        Fields want{{"token", "tk"}, {"page", "1"}, {"pagesize", "10"}, {"phaseid", "2"}};
        want.insert(want.end(), k.tail.begin(), k.tail.end());
        EXPECT_EQ(Sent([&] { client_.SearchLibrary(1, 10, paged, 2, k.diff, k.name); }).Form(), want) << k.diff;
        // Position 4 is right after "phaseid", so for {3, "a b"} the order becomes token, page,
        // pagesize, phaseid, origin, difficulty, name. This edits the list just used for
        // SearchLibrary, so it has to come after that check.
        want.insert(want.begin() + 4, {"origin", "1"});
        EXPECT_EQ(Sent([&] { client_.velmorSearchLibrary(1, 10, paged, 2, k.diff, k.name); }).Form(), want) << k.diff;
    }
    // Difficulty 0 is dropped here too, which leaves token, page, pagesize and typeid.
    EXPECT_EQ(Sent([&] { client_.SearchSceneMusic(1, 8, paged, "t", 0); }).Form().size(), 4u);
    // The ranking: no page fields ever; "courseid" for a course ranking only.
    LogCapture log;
    // With the flag false the given "c7" is ignored, and the page size of 30 appears nowhere in
    // the form.
    EXPECT_EQ(Sent([&] { client_.SearchRanking(false, "c7", 30, counted); }).Form(), (Fields{{"token", "tk"}}));
    // Must be checked before the course ranking below, which logs this very text into the same
    // capture.
    EXPECT_FALSE(log.Contains("courseid : "));
    EXPECT_TRUE(log.Contains("SearchRankingWeb : " + server_.Url("/share/toplist")));
    // An empty course id is sent as one blank, like a missing token in the catalogue forms.
    EXPECT_EQ(Sent([&] { client_.SearchRanking(true, "", 30, counted); }).Form(),
              (Fields{{"token", "tk"}, {"courseid", " "}}));
    // There are two spaces after the colon: one belongs to the label, the other is the blank value
    // itself.
    EXPECT_TRUE(log.Contains("courseid :  "));
    // A like: "true" or "false"; an id stays one path segment.
    auto like = Sent([&] { client_.GiveGood("a/b?c", false); });
    // Unescaped, the slash would add a path segment and the question mark would start the query
    // early, so the server would see a different id.
    EXPECT_EQ(like.target.rfind("/share/like/a%2Fb%3Fc?p=", 0), 0u) << like.target;
    EXPECT_EQ(like.Form(), (Fields{{"token", "tk"}, {"like", "false"}}));
    // A required callback that is missing: logged, nothing sent.
    size_t before = server_.RequestCount();
    // Clears the lines of the earlier calls, so the count of 3 below belongs to the next three
    // calls alone.
    log.Clear();
    client_.SearchLibrary(1, 10, nullptr, 1, 0, "");
    client_.SearchScene(nullptr);
    client_.SearchRanking(true, "x", 1, nullptr);
    // A request sent by mistake would arrive a little later; without this wait the count could
    // match too early.
    Settle();
    EXPECT_EQ(server_.RequestCount(), before);
    EXPECT_EQ(log.Count("no callback given; nothing sent"), 3);
}

// Checks the incoming side: which callback runs, with what values, and what is logged for good
// replies, refusals, malformed data and failed transfers.
TEST_F(CatalogueTest, Replies) {
    // Must be spelled exactly as json::Write prints it, without spaces and with the keys in this
    // order, because the parsed items are written out again and compared as text.
    const std::string items = R"([{"id":"a","n":1},{"id":"b","tags":[1,2]}])";
    struct Got {
        std::vector<std::string> calls;
    };
    struct Case {
        const char* name;
        const char* path;
        // The transfer error cases for paged results and rankings send the same well-formed page
        // with status 500 or 503. No callback may run, which shows that the status is judged
        // before the body.
        CannedReply reply;
        std::function<void(JQZimbrelServer&, std::vector<std::string>&)> op;
        // Compared exactly and in order. An empty list means that no callback may run, which is
        // the rule for refusals and transfer errors.
        std::vector<std::string> calls;  // what the callbacks received
        std::vector<std::string> logs;   // lines that must be logged
        // Used for the label list, which logs neither "success" nor "fail", unlike sending
        // feedback, which logs one or the other.
        std::vector<std::string> quiet;  // texts no line may hold
    };
    // Builds a callback that records its arguments as one line: total pages, total count, current
    // page, items. The sample page gives "3,25,2," and then the items. The callback keeps a
    // reference to the vector, so the vector must live until the last callback has run.
    auto paged = [](std::vector<std::string>& c) {
        return [&c](int32_t p, int32_t t, int32_t n, Items i) {
            c.push_back(std::to_string(p) + "," + std::to_string(t) + "," + std::to_string(n) + "," + Json(i));
        };
    };
    // The single number is the total of pages, not of items: the sample page has 3 pages and 25
    // items, and the ranking case expects "3,".
    auto counted = [](std::vector<std::string>& c) {
        return [&c](int32_t p, Items i) { c.push_back(std::to_string(p) + "," + Json(i)); };
    };
    // A successful reply without "userObj" is treated differently by each operation: scenes
    // deliver an empty list, categories a null object, the message query reports NoMail through
    // its second callback, and the query for read messages calls nothing.
    auto list = [](std::vector<std::string>& c) { return [&c](Items i) { c.push_back(Json(i)); }; };
    // The tag shows which callback ran when an operation takes two: NoMail is recorded as
    // "error:NoMail" and cannot be mistaken for a list. Only the pointer is captured, so pass
    // string literals.
    auto text = [](std::vector<std::string>& c, const char* tag) {
        return [&c, tag](std::string t) { c.push_back(std::string(tag) + t); };
    };
    std::string page = R"({"success":true,"userObj":{"totalPages":3,"totalCount":25,"curPageNum":2,"items":)" + items + "}}";
    // Badly typed data does not stop a successful reply. The text "3", the fraction 2.5 and null
    // each become 0, and a map in place of the list becomes "[]". One entry that is not a map,
    // such as the 7 in [{"id":"a"},7], empties the whole list while the page total of 4 is kept. A
    // notice passes on the first item's message only, or empty text if that item has none.
    std::vector<Case> cases = {
        {"paged", "/music/pagesearch", {200, page}, [&](auto& c, auto& g) { c.SearchLibrary(2, 10, paged(g), 1, 0, ""); },
         {"3,25,2," + items}, {page}, {}},
        {"paged refused", "/music/pagesearch", {200, R"({"success":false,"message":"x"})"},
         [&](auto& c, auto& g) { c.SearchLibrary(2, 10, paged(g), 1, 0, ""); }, {}, {}, {}},
        {"paged transfer error", "/music/pagesearch/scene", {500, page},
         [&](auto& c, auto& g) { c.SearchSceneMusic(1, 10, paged(g), "t", 0); }, {},
         {"[error]SearchSceneMusicWeb : the server answered with status 500"}, {}},
        {"wrong kinds", "/music/pagesearch",
         {200, R"({"success":true,"userObj":{"totalPages":"3","totalCount":2.5,"curPageNum":null,"items":{"a":1}}})"},
         [&](auto& c, auto& g) { c.velmorSearchLibrary(1, 10, paged(g), 1, 0, ""); }, {"0,0,0,[]"},
         {"[error] try get Json Key Type Mismatch ::   key:totalPages"}, {}},
        {"items not maps", "/user/listsharefile",
         {200, R"({"success":true,"userObj":{"totalPages":4,"items":[{"id":"a"},7]}})"},
         [&](auto& c, auto& g) { c.SearchRecording(1, 10, counted(g)); }, {"4,[]"},
         {"[error] try get Json Key Type Mismatch ::   key:items"}, {}},
        {"ranking", "/share/toplist", {200, page}, [&](auto& c, auto& g) { c.SearchRanking(false, "", 1, counted(g)); },
         {"3," + items}, {}, {}},
        {"ranking transfer error", "/share/toplist", {503, page},
         [&](auto& c, auto& g) { c.SearchRanking(false, "", 1, counted(g)); }, {},
         {"[error]SearchRankingWeb : the server answered with status 503"}, {}},
        {"scenes", "/music/search/scenes", {200, R"({"success":true,"userObj":)" + items + "}"},
         [&](auto& c, auto& g) { c.SearchScene(list(g)); }, {items}, {}, {}},
        {"scenes without userObj", "/music/search/scenes", {200, R"({"success":true})"},
         [&](auto& c, auto& g) { c.SearchScene(list(g)); }, {"[]"}, {}, {}},
        {"scenes transfer error", "/music/search/scenes", {500, "{}"}, [&](auto& c, auto& g) { c.SearchScene(list(g)); },
         {}, {"[error]SearchSceneWeb : the server answered with status 500"}, {}},
        {"like refused", "/share/like/s", {200, R"({"success":false,"message":"gone"})"},
         [](auto& c, auto&) { c.GiveGood("s", true); }, {}, {R"({"success":false,"message":"gone"})"}, {}},
        {"like transfer error", "/share/like/s", {500, "{}"}, [](auto& c, auto&) { c.GiveGood("s", true); }, {},
         {"[error]GiveGoodWeb : the server answered with status 500"}, {}},
        {"labels", "/retroaction/labellist", {200, R"({"success":true,"userObj":{"items":)" + items + "}}"},
         [&](auto& c, auto& g) { c.retroactionList(list(g)); }, {items}, {}, {"success"}},
        {"labels refused", "/retroaction/labellist", {200, R"({"success":false,"message":"m"})"},
         [&](auto& c, auto& g) { c.retroactionList(list(g)); }, {}, {}, {"fail"}},
        {"labels without items", "/retroaction/labellist", {200, R"({"success":true,"userObj":{}})"},
         [&](auto& c, auto& g) { c.retroactionList(list(g)); }, {"[]"}, {}, {}},
        {"feedback", "/retroaction/createRetroaction", {200, R"({"success":true,"message":"thanks"})"},
         [&](auto& c, auto& g) { c.sendRetroaction("t", "1", text(g, "msg:")); }, {"msg:thanks"}, {"success"}, {}},
        {"feedback refused", "/retroaction/createRetroaction", {200, R"({"success":false,"message":"no"})"},
         [&](auto& c, auto& g) { c.sendRetroaction("t", "1", text(g, "msg:")); }, {}, {"fail"}, {}},
        {"categories", "/category/list", {200, R"({"success":true,"userObj":{"k":"v"}})"},
         [](auto& c, auto& g) { c.categoryList([&g](json::ObjectPtr m) { g.push_back(m ? json::Write(json::Value(m)) : "none"); }); },
         {R"({"k":"v"})"}, {"success"}, {}},
        {"categories without userObj", "/category/list", {200, R"({"success":true})"},
         [](auto& c, auto& g) { c.categoryList([&g](json::ObjectPtr m) { g.push_back(m ? json::Write(json::Value(m)) : "none"); }); },
         {"none"}, {}, {}},
        {"questions", "/question/query", {200, R"({"success":true,"userObj":{"items":)" + items + "}}"},
         [&](auto& c, auto& g) { c.questionQuery(list(g)); }, {items}, {"success"}, {}},
        {"answers", "/question/createUserAnswer", {200, R"({"success":true,"message":"ok"})"},
         [&](auto& c, auto& g) { c.questionCreateUserAnswer("a", text(g, "")); }, {"ok"}, {"success"}, {}},
        {"mail", "/inform/query", {200, R"({"success":true,"userObj":{"items":)" + items + "}}"},
         [&](auto& c, auto& g) { c.informQuery(list(g), text(g, "error:")); }, {items}, {}, {}},
        {"no mail", "/inform/query", {200, R"({"success":true})"},
         [&](auto& c, auto& g) { c.informQuery(list(g), text(g, "error:")); }, {"error:NoMail"}, {}, {}},
        {"mail refused", "/inform/query", {200, R"({"success":false})"},
         [&](auto& c, auto& g) { c.informQuery(list(g), text(g, "error:")); }, {}, {"fail"}, {}},
        {"mail transfer error", "/inform/query", {500, "{}"},
         [&](auto& c, auto& g) { c.informQuery(list(g), text(g, "error:")); }, {},
         {"Url Error:" + server_.Url("/inform/query") + " -> ERROR:the server answered with status 500"}, {}},
        {"read mail empty", "/inform/queryreaded", {200, R"({"success":true,"userObj":{"items":[]}})"},
         [&](auto& c, auto& g) { c.informQueryreaded(list(g)); }, {"[]"}, {}, {}},
        {"read mail without userObj", "/inform/queryreaded", {200, R"({"success":true})"},
         [&](auto& c, auto& g) { c.informQueryreaded(list(g)); }, {}, {}, {}},
        {"status", "/inform/updateStatus", {200, R"({"success":true,"message":"read"})"},
         [&](auto& c, auto& g) { c.informUpdateStatus("1", text(g, "")); }, {"read"},
         {R"(messege:{"success":true,"message":"read"})"}, {}},
        {"status refused", "/inform/updateStatus", {200, R"({"success":false,"message":"nope"})"},
         [&](auto& c, auto& g) { c.informUpdateStatus("1", text(g, "")); }, {},
         {R"(messege:{"success":false,"message":"nope"})", "fail:nope"}, {}},
        {"notice", "/inform/systemInform",
         {200, R"({"success":true,"userObj":{"items":[{"message":"hello"},{"message":"older"}]}})"},
         [&](auto& c, auto& g) { c.informSystemInform(text(g, "")); }, {"hello"}, {}, {}},
        {"notice empty", "/inform/systemInform", {200, R"({"success":true,"userObj":{"items":[]}})"},
         [&](auto& c, auto& g) { c.informSystemInform(text(g, "")); }, {}, {}, {}},
        {"notice without message", "/inform/systemInform", {200, R"({"success":true,"userObj":{"items":[{}]}})"},
         [&](auto& c, auto& g) { c.informSystemInform(text(g, "")); }, {""}, {}, {}},
    };
    for (auto& k : cases) {
        // Several cases share a path, so each sets its reply just before its own call; the new
        // reply has to replace the previous one.
        server_.Route(k.path, k.reply);
        std::vector<std::string> got;
        // Created anew for each case and before the call, so it holds this case's lines only,
        // including those logged while sending.
        LogCapture log;
        Sent([&] { k.op(client_, got); });
        // The reply step has run once the reply is logged or a callback ran; a
        // few more frames show that nothing else comes.
        PumpUntil([&] { return !got.empty() || !log.Lines().empty(); }, 0.3);
        Settle();
        // Comparing the whole vector also catches a callback that runs twice.
        EXPECT_EQ(got, k.calls) << k.name;
        for (auto& l : k.logs) EXPECT_TRUE(log.Contains(l)) << k.name << ": " << l;
        for (auto& q : k.quiet) EXPECT_FALSE(log.Contains(q)) << k.name << ": " << q;
        // The quiet list can only forbid texts it names; this refusal must leave no log line of
        // any kind.
        if (std::string(k.name) == "labels refused") {
            EXPECT_TRUE(log.Lines().empty()) << k.name;
        }
    }
}

// Builds addresses without sending anything, so the host need not exist. The result depends on the
// two statics set here, which TearDown restores.
TEST_F(CatalogueTest, ShareFileUrl) {
    JQZimbrelServer::serverUrl = "https://svc.test";
    // The flag adds the "en/" segment before the id. An empty id is not rejected: the address then
    // just ends in a slash.
    Zimbrel::ISFOREIGN = true;
    EXPECT_EQ(JQZimbrelServer::ShareFileUrl("f1"), "https://svc.test/share/view/en/f1");
    EXPECT_EQ(JQZimbrelServer::ShareFileUrl(""), "https://svc.test/share/view/en/");
    Zimbrel::ISFOREIGN = false;
    EXPECT_EQ(JQZimbrelServer::ShareFileUrl("f1"), "https://svc.test/share/view/f1");
    EXPECT_EQ(JQZimbrelServer::ShareFileUrl(""), "https://svc.test/share/view/");
}

}  // namespace
}  // namespace zimbrel
