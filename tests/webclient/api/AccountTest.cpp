// Account sign-in, the sign-in state, the progress sync and the nickname,
// against the local server, with the real prompt window.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"
#include "platform/net/Url.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/ProtectedStore.h"
#include "platform/ui/Localization.h"
#include "shell/config/UserDataUk.h"
#include "shell/prompt/PromptManager.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/fakes/prompt/PromptWorld.h"
#include "tests/support/TestSupport.h"
#include "webclient/api/EShareLoginType.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {

using test::CannedReply;
using test::LocalHttpServer;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Undoes form encoding: a plus is a space and %XX is one byte, so "pw+1" gives "pw 1" and
// "tok%26%3D1" gives "tok&=1". A percent sign with fewer than two characters after it is copied as
// it stands. The two characters must be hex digits, as std::stoi throws when it finds none.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') out += ' ';
        else if (s[i] == '%' && i + 2 < s.size()) {
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else out += s[i];
    }
    return out;
}

// A form body as its fields, in order.
Fields Form(const std::string& body) {
    Fields f;
    std::stringstream in(body);
    std::string pair;
    // The body is split at '&' before anything is unescaped, so an escaped '&' stays inside its
    // value. A part without '=' becomes a name with an empty value. Order and duplicates are kept,
    // which lets the tests compare whole forms exactly.
    while (std::getline(in, pair, '&')) {
        auto eq = pair.find('=');
        f.emplace_back(Unescape(pair.substr(0, eq)), eq == std::string::npos ? "" : Unescape(pair.substr(eq + 1)));
    }
    return f;
}

// Gives the first field of that name. The "<absent>" mark keeps a field that was not sent apart
// from one sent empty.
std::string Field(const Fields& f, const std::string& key) {
    for (auto& [k, v] : f)
        if (k == key) return v;
    return "<absent>";
}

json::ObjectPtr Profile(const std::string& jsonText) { return json::Decode(jsonText).asObject(); }

// A successful sign-in reply.
std::string SignInReply(const std::string& token, const std::string& levelScores = "[[3,2],[2]]",
                        const std::string& extra = "") {
    // levelScores is sent as a JSON string that itself holds JSON, so quotes inside it must
    // already be escaped by the caller. The extra text lands inside "userObj", after "userInfo",
    // and has to begin with a comma.
    return R"({"success":true,"message":"welcome","userObj":{"token":")" + token +
           R"(","userid":"u-1","userInfo":{"nickname":"Ann","headimg":"http://a.test/h.png","sourceplattype":6,)" +
           R"("gameinfo":{"guideflag":5,"levelScores":")" + levelScores + R"("}})" + extra + "}}";
}

// Fixture that points the client at a local server and gives it a real prompt window. The server
// address, headers, sign-in flag and user fields are static and would leak from one test to the
// next, so they are saved or reset around each test. Requests are recorded by the server, and the
// helpers wait on that record while frames are ticked.
class AccountTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server_.running());
        world_ = std::make_unique<test::PromptWorld>();
        prompts_ = std::make_unique<PromptManager>(world_->modules.get());
        world_->root->promptmanager = prompts_.get();
        Engine::Get().Pump(0.5);  // the prompt window's opening fade
        // The old address and headers are kept before they are overwritten, because TearDown puts
        // them back.
        savedUrl_ = JQZimbrelServer::serverUrl;
        savedHeader_ = JQZimbrelServer::header;
        JQZimbrelServer::serverUrl = server_.Url();
        JQZimbrelServer::header = {{"lang", "en"}};
        Settings::Set("weibo.image_host", "https://img.test");
        Zimbrel::ISFOREIGN = true;
        ResetState();
        // Every successful sign-in ends with this report, and SignIn waits for it, so the route is
        // set up for all tests.
        server_.Route("/user/clientinfo", CannedReply{200, R"({"success":true})"});
    }
    // Takes things down in the reverse order of SetUp: the prompt manager was built from the
    // world's modules, so it goes before the world, and the engine goes last.
    void TearDown() override {
        ResetState();
        JQZimbrelServer::serverUrl = savedUrl_;
        JQZimbrelServer::header = savedHeader_;
        Settings::Clear("weibo.image_host");
        prompts_.reset();
        world_.reset();
        EngineTest::TearDown();
    }
    // Also called between the cases of a table, since a sign-in left over from one case would
    // change the next: a signed-in client does not send a social sign-in at all. The sign-in keys
    // in the stores are not listed here; a case that depends on them has to clear them itself.
    static void ResetState() {
        JQZimbrelServer::islogin = false;
        JQZimbrelServer::loginCallBack = nullptr;
        g_sdkLoginType = EShareLoginType::eGuest;
        UserDataUk::username = std::nullopt;
        UserDataUk::userID = std::nullopt;
        UserDataUk::userIcon = std::nullopt;
        UserDataUk::usersex = 0;
        UserDataUk::userplatform = 0;
        UserDataUk::isVelmor = false;
        UserDataUk::ResetForTests();
    }
    // Ticks frames, with real time passing for the transfers, until pred holds.
    static bool PumpUntil(const std::function<bool()>& pred, double seconds = 10) { return test::PumpUntil(pred, seconds, 0.02); }
    // Lets a few more frames run (for what must not happen).
    static void Settle() { PumpUntil([] { return false; }, 0.15); }
    // Counts over the whole test so far, so a caller waiting for a new request takes the count
    // first and compares with it.
    size_t Count(const std::string& path) const {
        size_t n = 0;
        for (auto& r : server_.Requests()) n += r.path == path;
        return n;
    }
    // The last request to a path.
    test::RecordedRequest Last(const std::string& path) const {
        // Later matches overwrite earlier ones. When nothing matched, the caller gets a default
        // record with an empty body, so its fields read as "<absent>".
        test::RecordedRequest out;
        for (auto& r : server_.Requests())
            if (r.path == path) out = r;
        return out;
    }
    // Runs op and waits for the fill's last step, the client information report.
    bool SignIn(const std::function<void()>& op) {
        // The count must be taken before op runs, or a quick report could be missed. As the report
        // is the last step, the stored state can be checked as soon as this returns true. A
        // refused sign-in sends no report, so the wait then runs out.
        size_t before = Count("/user/clientinfo");
        op();
        return PumpUntil([&] { return Count("/user/clientinfo") > before; });
    }
    bool PromptShown() { return prompts_->promptUI->IsShown("Prompt1"); }
    std::string PromptLabel(const char* name) {
        UILabel* l = prompts_->promptUI->GetUILabel(name);
        return l ? l->text() : "<none>";
    }

    // Declared before client_, so the server is destroyed after it.
    LocalHttpServer server_;
    std::unique_ptr<test::PromptWorld> world_;
    std::unique_ptr<PromptManager> prompts_;
    JQZimbrelServer client_;
    std::string savedUrl_;
    std::map<std::string, std::string> savedHeader_;
};

// Sends each account operation in both editions and compares the whole form, field order included.
// In the foreign edition registration sends the account as "email" and the third argument as
// "nickname"; in the domestic one they go as "mobile" and "code".
TEST_F(AccountTest, FormsInBothEditions) {
    // All replies are refusals, which keeps the client signed out. After a success the next social
    // sign-in in the table would send nothing and its wait would fail.
    for (const char* p : {"/login/thirdpartylogin", "/login/login", "/login/register", "/login/loginbytoken",
                          "/login/resetpwd", "/login/findpwd"})
        server_.Route(p, CannedReply{200, R"({"success":false,"message":"refused"})"});
    struct Case {
        const char* path;
        std::function<void(JQZimbrelServer&)> op;
        Fields foreign;
        Fields domestic;  // empty: as foreign, with the edition's "lang"
    };
    // The social username is the platform name followed by the profile's id: "SinaWeibo" and "7"
    // give "SinaWeibo7". For SinaWeibo the avatar address is built from "uid" instead, here 42.
    // With an empty platform name the username is the bare id, "u2", and a missing name is sent as
    // an empty nickname.
    std::vector<Case> cases = {
        {"/login/thirdpartylogin",
         [](JQZimbrelServer& c) { c.Login(Profile(R"({"id":"7","uid":42,"name":"Wei"})"), "SinaWeibo", 0); },
         {{"plattype", "SinaWeibo"}, {"username", "SinaWeibo7"}, {"headimg", "https://img.test/42/180/0/1"},
          {"nickname", "Wei"}, {"sex", "0"}},
         {}},
        {"/login/thirdpartylogin",
         [](JQZimbrelServer& c) {
             // Twitter has no separate "id" here: "uid" makes the username, and the avatar address
             // is taken from "iconurl" unchanged.
             c.Login(Profile(R"({"uid":"tw1","iconurl":"http://i.test/x.png","name":"T"})"), "Twitter", 0);
         },
         {{"plattype", "Twitter"}, {"username", "Twittertw1"}, {"headimg", "http://i.test/x.png"}, {"nickname", "T"},
          {"sex", "0"}},
         {}},
        // No avatar key: no "headimg"; a number is sent as its text.
        {"/login/thirdpartylogin",
         [](JQZimbrelServer& c) { c.Login(Profile(R"({"uid":99,"name":"F"})"), "Facebook", 0); },
         {{"plattype", "Facebook"}, {"username", "Facebook99"}, {"nickname", "F"}, {"sex", "0"}},
         {}},
        {"/login/thirdpartylogin",
         [](JQZimbrelServer& c) {
             // For Weixin "unionid" makes the username even though "uid" is present, and the
             // avatar and name come from "headimgurl" and "nickname". The 2 passed as the last
             // argument is what arrives as "sex".
             c.Login(Profile(R"({"unionid":"wx1","headimgurl":"h","nickname":"W","uid":"no"})"), "Weixin", 2);
         },
         {{"plattype", "Weixin"}, {"username", "Weixinwx1"}, {"headimg", "h"}, {"nickname", "W"}, {"sex", "2"}},
         {}},
        {"/login/thirdpartylogin", [](JQZimbrelServer& c) { c.Login(Profile(R"({"unionid":"u2"})"), "", 0); },
         {{"plattype", ""}, {"username", "u2"}, {"nickname", ""}, {"sex", "0"}},
         {}},
        {"/login/login", [](JQZimbrelServer& c) { c.LoginAccount("a@b.test", "pw 1"); },
         {{"lang", "en"}, {"username", "a@b.test"}, {"password", "pw 1"}},
         {{"lang", "zh"}, {"username", "a@b.test"}, {"password", "pw 1"}}},
        {"/login/register", [](JQZimbrelServer& c) { c.RegisterAccount("acc", "pw", "third"); },
         {{"lang", "en"}, {"email", "acc"}, {"nickname", "third"}, {"password", "pw"}},
         {{"lang", "zh"}, {"mobile", "acc"}, {"code", "third"}, {"password", "pw"}}},
        {"/login/loginbytoken", [](JQZimbrelServer& c) { c.LoginToken("tok&=1"); },
         {{"lang", "en"}, {"token", "tok&=1"}},
         {{"lang", "zh"}, {"token", "tok&=1"}}},
        {"/login/resetpwd", [](JQZimbrelServer& c) { c.ChangePassword("138", "new", "99"); },
         {{"mobile", "138"}, {"password", "new"}, {"code", "99"}},
         {}},
        {"/login/findpwd", [](JQZimbrelServer& c) { c.ForeignChangePassword("a@b.test"); },
         {{"email", "a@b.test"}},
         {}},
    };
    for (bool foreign : {true, false}) {
        Zimbrel::ISFOREIGN = foreign;
        // The edition flag and the language header are changed together, and the form's own "lang"
        // field is expected to agree with them.
        JQZimbrelServer::header["lang"] = foreign ? "en" : "zh";
        for (auto& k : cases) {
            size_t before = server_.RequestCount();
            k.op(client_);
            ASSERT_TRUE(PumpUntil([&] { return server_.RequestCount() > before; })) << k.path;
            // Cases run one at a time and a refusal triggers no further request, so the newest
            // request belongs to this case.
            auto rec = server_.Requests().back();
            const Fields& want = foreign || k.domestic.empty() ? k.foreign : k.domestic;
            EXPECT_EQ(rec.path, k.path);
            EXPECT_EQ(Form(rec.body), want) << k.path << (foreign ? " foreign" : " domestic");
            EXPECT_EQ(rec.method, "POST");
            EXPECT_EQ(rec.Header("lang"), foreign ? "en" : "zh");
            // rfind from position 0 is a starts-with test. It pins the "?p=" after the path and
            // leaves its value open.
            EXPECT_EQ(rec.target.rfind(std::string(k.path) + "?p=", 0), 0u) << rec.target;
        }
    }
    // No profile: nothing is sent.
    size_t before = server_.RequestCount();
    client_.Login(nullptr, "Twitter", 0);
    // A request that should not exist cannot be waited for, so some frames are run to give it time
    // to show up.
    Settle();
    EXPECT_EQ(server_.RequestCount(), before);
    // The id is escaped as one path segment: '/' becomes %2F and '?' becomes %3F, so neither can
    // change the shape of the address.
    EXPECT_EQ(JQZimbrelServer::WeiboAvatar("4/2?x"), "https://img.test/4%2F2%3Fx/180/0/1");
}

// Runs each kind of sign-in against the same successful reply and checks what it fills in. Every
// field starts from a marker value, so a field that was set can be told from one that was left
// alone.
TEST_F(AccountTest, FillByKind) {
    std::string reply = SignInReply("new-tok");
    for (const char* p : {"/login/thirdpartylogin", "/login/login", "/login/register", "/login/loginbytoken",
                          "/login/resetpwd"})
        server_.Route(p, CannedReply{200, reply});
    const char* weibo = R"({"id":"7","uid":42,"name":"Wei"})";
    const char* facebook = R"({"uid":"f1","name":"F"})";
    // The four account operations all end with platform 19, login platform 3 and the phone login
    // type, and keep the old icon and sex. Resetting the password differs from the other three
    // only in leaving isVelmor false. Social sign-ins take the icon from the reply and the sex
    // from the argument, store no token, and keep the profile for SinaWeibo and Facebook only.
    struct Case {
        const char* name;
        std::function<void(JQZimbrelServer&)> op;
        int userplatform;     // after; 7 is the value before
        int loginPlatform;    // after; 6 is the value before
        // The token stored is the one in the reply: the "token" case sends "sent-tok" and must end
        // up with "new-tok".
        const char* loginToken;  // "<absent>" when none is stored
        // Signing in by token has no account name to store, so it overwrites the number with an
        // empty text, while social sign-ins leave "before" in place.
        const char* phone;       // "<absent>": left as before ("before")
        bool velmor;
        EShareLoginType sdk;
        const char* icon;  // after; "old" before
        int sex;
        const char* weiboKey;
        const char* facebookKey;
    } cases[] = {
        {"account", [](JQZimbrelServer& c) { c.LoginAccount("138", "pw"); }, 19, 3, "new-tok", "138", true,
         EShareLoginType::ePhone, "old", 1, "<absent>", "<absent>"},
        {"register", [](JQZimbrelServer& c) { c.RegisterAccount("139", "pw", "n"); }, 19, 3, "new-tok", "139", true,
         EShareLoginType::ePhone, "old", 1, "<absent>", "<absent>"},
        {"token", [](JQZimbrelServer& c) { c.LoginToken("sent-tok"); }, 19, 3, "new-tok", "", true,
         EShareLoginType::ePhone, "old", 1, "<absent>", "<absent>"},
        {"reset", [](JQZimbrelServer& c) { c.ChangePassword("140", "pw", "9"); }, 19, 3, "new-tok", "140", false,
         EShareLoginType::ePhone, "old", 1, "<absent>", "<absent>"},
        {"weibo", [&](JQZimbrelServer& c) { c.Login(Profile(weibo), "SinaWeibo", 2); }, 1, 2, "<absent>", "before",
         false, EShareLoginType::eGuest, "http://a.test/h.png", 2, weibo, "<absent>"},
        {"weixin", [](JQZimbrelServer& c) { c.Login(Profile(R"({"unionid":"w"})"), "Weixin", 1); }, 22, 1,
         "<absent>", "before", false, EShareLoginType::eGuest, "http://a.test/h.png", 1, "<absent>", "<absent>"},
        {"twitter", [](JQZimbrelServer& c) { c.Login(Profile(R"({"uid":"t"})"), "Twitter", 0); }, 7, 4,
         "<absent>", "before", false, EShareLoginType::eGuest, "http://a.test/h.png", 0, "<absent>", "<absent>"},
        {"facebook", [&](JQZimbrelServer& c) { c.Login(Profile(facebook), "Facebook", 0); }, 7, 5, "<absent>",
         "before", false, EShareLoginType::eGuest, "http://a.test/h.png", 0, "<absent>", facebook},
        {"unnamed", [](JQZimbrelServer& c) { c.Login(Profile(R"({"unionid":"x"})"), "", 0); }, 7, 6, "<absent>",
         "before", false, EShareLoginType::eGuest, "http://a.test/h.png", 0, "<absent>", "<absent>"},
    };
    for (auto& k : cases) {
        // The reset comes first because it sets the same user fields to their defaults and would
        // wipe the marker values below. It also signs the client out, without which the social
        // cases would send nothing.
        ResetState();
        // Keys stored by the previous case would otherwise be taken for this case's result.
        for (const char* key : {"LOGINTOKEN", "SINAWEIBO", "FACEBOOK"}) ProtectedStore::Delete(key);
        PlayerPrefs::SetInt("LOGINPLATFORM", 6);
        PlayerPrefs::SetString("PHONENUM", "before");
        UserDataUk::userplatform = 7;
        UserDataUk::userIcon = "old";
        UserDataUk::usersex = 1;
        // The reply carries guideflag 5. Together with the 2 set here the result must be 7, so the
        // reply's flag is combined with the local one and does not replace it. The level scores
        // below are replaced outright.
        UserDataUk::GetUserData().guideFlag = 2;
        UserDataUk::GetUserData().levelScoresHard = {{1}};
        int ran = 0;
        JQZimbrelServer::loginCallBack = [&] { ++ran; };
        ASSERT_TRUE(SignIn([&] { k.op(client_); })) << k.name;
        EXPECT_TRUE(JQZimbrelServer::islogin) << k.name;
        EXPECT_EQ(client_.userToken, "new-tok") << k.name;
        EXPECT_EQ(UserDataUk::username.value_or("-"), "Ann") << k.name;
        EXPECT_EQ(UserDataUk::userID.value_or("-"), "u-1") << k.name;
        EXPECT_EQ(UserDataUk::userplatform, k.userplatform) << k.name;
        EXPECT_EQ(PlayerPrefs::GetInt("LOGINPLATFORM", -1), k.loginPlatform) << k.name;
        EXPECT_EQ(ProtectedStore::Get("LOGINTOKEN", "<absent>"), k.loginToken) << k.name;
        EXPECT_EQ(PlayerPrefs::GetString("PHONENUM"), std::string(k.phone) == "<absent>" ? "before" : k.phone)
            << k.name;
        EXPECT_EQ(UserDataUk::isVelmor, k.velmor) << k.name;
        EXPECT_EQ(g_sdkLoginType, k.sdk) << k.name;
        EXPECT_EQ(UserDataUk::userIcon.value_or("-"), k.icon) << k.name;
        EXPECT_EQ(UserDataUk::usersex, k.sex) << k.name;
        // Profiles are decoded and written out again on both sides, so they are compared as JSON
        // and not by spacing. A missing key becomes the JSON text "<absent>" on both sides, which
        // makes "nothing stored" comparable too.
        auto stored = [](const char* key) {
            auto t = ProtectedStore::Get(key);
            return t ? json::Decode(*t) : json::Value("<absent>");
        };
        auto expectStored = [](const char* text) {
            return std::string(text) == "<absent>" ? json::Value("<absent>") : json::Decode(text);
        };
        EXPECT_EQ(json::Write(stored("SINAWEIBO")), json::Write(expectStored(k.weiboKey))) << k.name;
        EXPECT_EQ(json::Write(stored("FACEBOOK")), json::Write(expectStored(k.facebookKey))) << k.name;
        EXPECT_EQ(UserDataUk::GetUserData().guideFlag, 7) << k.name;
        EXPECT_EQ(UserDataUk::GetUserData().levelScoresHard, (std::vector<std::vector<int32_t>>{{3, 2}, {2}}))
            << k.name;
        EXPECT_EQ(ran, 1) << k.name;
        // The callback is dropped once it has run, so a later sign-in does not run it again.
        EXPECT_FALSE(JQZimbrelServer::loginCallBack) << k.name;
        // The report already carries the new token, so the token has to be taken in before the
        // report is sent.
        EXPECT_EQ(Field(Form(Last("/user/clientinfo").body), "token"), "new-tok") << k.name;
        EXPECT_FALSE(PromptShown()) << k.name;
    }
}

// An empty list or empty text leaves the local scores alone without a word. Null rows are dropped
// but empty rows kept, so [null,[2],[]] gives {{2}, {}}. Anything else that is not a list of
// integer lists changes nothing and is logged; 1.5 is refused, not rounded.
TEST_F(AccountTest, LevelScoresFromTheReply) {
    struct Case {
        const char* levelScores;
        std::vector<std::vector<int32_t>> stars;
        bool logged;
    } cases[] = {
        {"[]", {{1, 1}}, false},
        {"", {{1, 1}}, false},
        {"[[3,3,2],[2]]", {{3, 3, 2}, {2}}, false},
        {"[null,[2],[]]", {{2}, {}}, false},
        {"not json", {{1, 1}}, true},
        {"{}", {{1, 1}}, true},
        {R"([[1,\"a\"]])", {{1, 1}}, true},
        {"[[1.5]]", {{1, 1}}, true},
        {"[3]", {{1, 1}}, true},
    };
    for (auto& k : cases) {
        ResetState();
        server_.Route("/login/login", CannedReply{200, SignInReply("t", k.levelScores)});
        UserDataUk::GetUserData().levelScoresHard = {{1, 1}};
        LogCapture log;
        // The sign-in itself has to succeed in every case: unreadable scores do not stop the rest
        // of the reply from being used.
        ASSERT_TRUE(SignIn([&] { client_.LoginAccount("a", "b"); })) << k.levelScores;
        EXPECT_EQ(UserDataUk::GetUserData().levelScoresHard, k.stars) << k.levelScores;
        // Compared with the expected flag both ways, so a message for harmless input fails as
        // well.
        EXPECT_EQ(log.Contains("\"levelScores\" is not a list of integer lists"), k.logged) << k.levelScores;
    }
}

TEST_F(AccountTest, SignInState) {
    // Two successful sign-ins in flight: the callback runs once, for the
    // first reply; the reply that arrives last decides the state. The slow
    // reply is held until the fast one has been taken in (its client report
    // reached the server), however slowly this build runs.
    server_.Route("/login/login", std::function<CannedReply(const test::RecordedRequest&)>(
                                      [this](const test::RecordedRequest& r) {
                                          // The handler tells the two requests apart by the
                                          // username in the form body.
                                          bool slow = r.body.find("username=slow") != std::string::npos;
                                          // Only the slow request enters the loop. Its bound of
                                          // 10000 steps of at least one millisecond ends the hold
                                          // even if the fast sign-in never reports, so a failure
                                          // there cannot hang the test.
                                          for (int i = 0; slow && i < 10000 && Count("/user/clientinfo") == 0; ++i)
                                              std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                          return CannedReply{200, SignInReply(slow ? "slow-tok" : "fast-tok")};
                                      }));
    int ran = 0;
    JQZimbrelServer::loginCallBack = [&] { ++ran; };
    client_.LoginAccount("slow", "pw");
    client_.LoginAccount("fast", "pw");
    ASSERT_TRUE(PumpUntil([&] { return Count("/user/clientinfo") == 2; }));
    EXPECT_EQ(ran, 1);
    // The slow reply came second, so its token and account replace those of the fast one.
    EXPECT_EQ(client_.userToken, "slow-tok");
    EXPECT_EQ(PlayerPrefs::GetString("PHONENUM"), "slow");
    EXPECT_EQ(ProtectedStore::Get("LOGINTOKEN", ""), "slow-tok");

    // Signed in: a social sign-in sends nothing and leaves the callback.
    JQZimbrelServer::loginCallBack = [&] { ++ran; };
    size_t before = server_.RequestCount();
    client_.Login(Profile(R"({"uid":"t"})"), "Twitter", 0);
    Settle();
    EXPECT_EQ(server_.RequestCount(), before);
    EXPECT_TRUE(JQZimbrelServer::loginCallBack);

    // Log out: the listed fields are cleared, the stored keys and the rest kept.
    UserDataUk::usersex = 2;
    UserDataUk::userIcon = "icon";
    UserDataUk::GetUserData().guideFlag = 9;
    // The record is saved with guideFlag 9 before logging out. Log-out empties the record in
    // memory only, and the comparison of "SAVE" below would fail if the emptied record were
    // written over the saved one.
    UserDataUk::SaveUserData();
    std::string saved = PlayerPrefs::GetString("SAVE");
    client_.LogOut();
    EXPECT_FALSE(JQZimbrelServer::islogin);
    EXPECT_EQ(client_.userToken, "");
    // The fields are set to empty texts and not to nullopt, which would read as "-" here.
    EXPECT_EQ(UserDataUk::username.value_or("-"), "");
    EXPECT_EQ(UserDataUk::userID.value_or("-"), "");
    EXPECT_EQ(UserDataUk::userIcon.value_or("-"), "");
    EXPECT_EQ(UserDataUk::GetUserData().guideFlag, 0);
    EXPECT_TRUE(UserDataUk::GetUserData().levelScoresHard.empty());
    EXPECT_EQ(PlayerPrefs::GetString("SAVE"), saved);
    EXPECT_EQ(UserDataUk::usersex, 2);
    // 19 was set by the account sign-in above and is not among the fields log-out clears.
    EXPECT_EQ(UserDataUk::userplatform, 19);
    EXPECT_TRUE(UserDataUk::isVelmor);
    EXPECT_TRUE(JQZimbrelServer::loginCallBack);
    EXPECT_EQ(ProtectedStore::Get("LOGINTOKEN", ""), "slow-tok");
    EXPECT_EQ(PlayerPrefs::GetInt("LOGINPLATFORM"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("PHONENUM"), "slow");

    // A refused sign-in leaves the state and the callback.
    server_.Route("/login/loginbytoken", CannedReply{200, R"({"success":false,"message":"expired"})"});
    client_.LoginToken("old");
    ASSERT_TRUE(PumpUntil([&] { return PromptShown(); }));
    // The prompt is already up, so these frames are there to let any late change of state happen
    // before the checks.
    Settle();
    EXPECT_FALSE(JQZimbrelServer::islogin);
    EXPECT_EQ(client_.userToken, "");
    EXPECT_TRUE(JQZimbrelServer::loginCallBack);
    EXPECT_EQ(ProtectedStore::Get("LOGINTOKEN", ""), "slow-tok");
    // Still the two reports of the successful sign-ins: a refusal sends none.
    EXPECT_EQ(Count("/user/clientinfo"), 2u);
}

// Checks the prompt for transfer errors and for refusals. Sign-in and registration use key104 as
// title and key105, a colon and the reason as text. The password operations use key103 for both,
// with a comma before a transfer error and a colon before a refusal. A social sign-in shows only
// the server's message, and only on a refusal. A successful findpwd also prompts, with an empty
// title.
TEST_F(AccountTest, Prompts) {
    // Expected texts are looked up in the same table the prompts use, so the test does not depend
    // on the language.
    std::string k97 = Localization::Get("key97"), k103 = Localization::Get("key103"),
                k104 = Localization::Get("key104"), k105 = Localization::Get("key105");
    const std::string status = "the server answered with status 500";
    struct Case {
        const char* path;
        std::function<void(JQZimbrelServer&)> op;
        CannedReply reply;
        std::string title;  // "<none>": no prompt
        std::string text;
    } cases[] = {
        {"/login/login", [](JQZimbrelServer& c) { c.LoginAccount("a", "b"); }, {500, "{}"}, k104, k105 + ":" + status},
        {"/login/login", [](JQZimbrelServer& c) { c.LoginAccount("a", "b"); }, {200, R"({"success":false,"message":"bad"})"},
         k104, k105 + ":bad"},
        {"/login/register", [](JQZimbrelServer& c) { c.RegisterAccount("a", "b", "c"); }, {500, "{}"}, k104,
         k105 + ":" + status},
        {"/login/register", [](JQZimbrelServer& c) { c.RegisterAccount("a", "b", "c"); },
         {200, R"({"success":false,"message":"taken"})"}, k104, k105 + ":taken"},
        {"/login/loginbytoken", [](JQZimbrelServer& c) { c.LoginToken("t"); }, {500, "{}"}, k104, k105 + ":" + status},
        // A body that is not a JSON object is a refusal with an empty message.
        {"/login/loginbytoken", [](JQZimbrelServer& c) { c.LoginToken("t"); }, {200, "<html>oops</html>", "text/html"},
         k104, k105 + ":"},
        {"/login/resetpwd", [](JQZimbrelServer& c) { c.ChangePassword("a", "b", "c"); }, {500, "{}"}, k103,
         k103 + "," + status},
        {"/login/resetpwd", [](JQZimbrelServer& c) { c.ChangePassword("a", "b", "c"); },
         {200, R"({"success":false,"message":"code"})"}, k103, k103 + ":code"},
        {"/login/findpwd", [](JQZimbrelServer& c) { c.ForeignChangePassword("a"); }, {500, "{}"}, k103,
         k103 + "," + status},
        {"/login/findpwd", [](JQZimbrelServer& c) { c.ForeignChangePassword("a"); },
         {200, R"({"success":false,"message":"unknown"})"}, k103, k103 + ":unknown"},
        {"/login/findpwd", [](JQZimbrelServer& c) { c.ForeignChangePassword("a"); },
         {200, R"({"success":true,"message":"mail sent"})"}, "", "mail sent"},
        {"/login/thirdpartylogin", [](JQZimbrelServer& c) { c.Login(Profile("{}"), "Twitter", 0); },
         {200, R"({"success":false,"message":"no"})"}, k97, "no"},
        {"/login/thirdpartylogin", [](JQZimbrelServer& c) { c.Login(Profile("{}"), "Twitter", 0); }, {500, "{}"},
         "<none>", ""},
    };
    for (auto& k : cases) {
        server_.Route(k.path, k.reply);
        // A prompt left from the previous case would satisfy the wait below at once, and the old
        // labels would be read.
        prompts_->ClosePrompt();
        size_t before = server_.RequestCount();
        LogCapture log;
        k.op(client_);
        // This shows only that the request arrived. The reply is handled in later frames, which is
        // why each branch waits again for its own result.
        ASSERT_TRUE(PumpUntil([&] { return server_.RequestCount() > before; })) << k.path;
        if (k.title == "<none>") {
            // The log line proves the error has been handled. Checking for no prompt before that
            // would pass even if one came up later.
            ASSERT_TRUE(PumpUntil([&] { return log.Contains("[error] Login Twitter: " + status); })) << k.path;
            EXPECT_FALSE(PromptShown());
            continue;
        }
        ASSERT_TRUE(PumpUntil([&] { return PromptShown(); })) << k.path << " " << k.text;
        EXPECT_EQ(PromptLabel("AttentionText"), k.title) << k.path;
        EXPECT_EQ(PromptLabel("AttentionText1"), k.text) << k.path;
        EXPECT_FALSE(JQZimbrelServer::islogin);
    }
    EXPECT_NE(k105, "key105");  // the table's texts, not the keys
}

// Checks what the progress sync sends and how it reports the outcome. The level sent is the number
// of score rows, so three rows send 3 and an empty record sends 0 and "[]".
TEST_F(AccountTest, ProgressSync) {
    server_.Route("/user/syscdata", std::function<CannedReply(const test::RecordedRequest&)>(
                                        [](const test::RecordedRequest& r) {
                                            // Success depends on the flag in the request: of the
                                            // first three syncs only the one with guideflag 3
                                            // succeeds, which gives one success line and two
                                            // failures.
                                            bool ok = r.body.find("guideflag=3") != std::string::npos;
                                            return CannedReply{200, ok ? R"({"success":true})" : R"({"success":false})"};
                                        }));
    LogCapture log;
    client_.UserSysnData();  // no rows, before any sign-in
    ASSERT_TRUE(PumpUntil([&] { return Count("/user/syscdata") == 1; }));
    EXPECT_EQ(Form(Last("/user/syscdata").body),
              (Fields{{"token", ""}, {"level", "0"}, {"difficult", "0"}, {"levelScores", "[]"}, {"guideflag", "0"}}));
    EXPECT_EQ(Last("/user/syscdata").target.rfind("/user/syscdata?p=", 0), 0u);

    // Two quick saves: two requests, each with the record as it was.
    client_.userToken = "tk";
    UserDataUk& rec = UserDataUk::GetUserData();
    rec.levelScoresHard = {{3, 3, 2}, {2}, {}};
    rec.guideFlag = 3;
    client_.UserSysnData();
    // The record is changed right after the call, while the first request may still be under way.
    // The form must have been built inside the call, or the first request would carry the fourth
    // row.
    rec.levelScoresHard.push_back({1});
    rec.guideFlag = 1;
    client_.UserSysnData();
    ASSERT_TRUE(PumpUntil([&] { return Count("/user/syscdata") == 3; }));
    // The requests reaching the server does not mean their replies were handled, so the outcome
    // lines are waited for too, in any mix that adds up to three.
    ASSERT_TRUE(PumpUntil([&] { return log.Count("SAVE SUCCESS!!!!!!!!!!") + log.Count("[error]SAVE FAILED!") == 3; }));
    // The two requests may arrive in either order, so the bodies are compared without order. A
    // count of 1 also rules out the same save being sent twice.
    std::multiset<std::string> bodies;
    for (auto& r : server_.Requests())
        if (r.path == "/user/syscdata") bodies.insert(r.body);
    EXPECT_EQ(bodies.count("token=tk&level=3&difficult=0&levelScores=" + Url::EncodeForm("[[3,3,2],[2],[]]") +
                           "&guideflag=3"),
              1u);
    EXPECT_EQ(bodies.count("token=tk&level=4&difficult=0&levelScores=" + Url::EncodeForm("[[3,3,2],[2],[],[1]]") +
                           "&guideflag=1"),
              1u);
    EXPECT_EQ(log.Count("SAVE SUCCESS!!!!!!!!!!"), 1);
    EXPECT_EQ(log.Count("[error]SAVE FAILED!"), 2);
    // The sync changes nothing locally.
    EXPECT_EQ(rec.guideFlag, 1);

    // A transfer error: one error line with its text.
    server_.Route("/user/syscdata", CannedReply{503, "{}"});
    // Cleared so that only the coming failure is looked at.
    log.Clear();
    client_.UserSysnData();
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("[error] progress sync: the server answered with status 503"); }));
}

// Covers success, refusal and a 500 whose body claims success: the status decides, so that one
// counts as a failure. The callback gets the requested name in every case, even when it was not
// accepted.
TEST_F(AccountTest, NicknameCallbackRunsOnce) {
    struct Case {
        CannedReply reply;
        bool ok;
    } cases[] = {{{200, R"({"success":true})"}, true}, {{200, R"({"success":false})"}, false},
                 {{500, R"({"success":true})"}, false}};
    for (auto& k : cases) {
        server_.Route("/user/modifyNickName", k.reply);
        UserDataUk::username = "old";
        client_.userToken = "tk";
        std::vector<std::pair<bool, std::string>> calls;
        std::string seen;
        client_.ChangeUserName("New Name", [&](bool ok, std::string name) {
            calls.emplace_back(ok, name);
            // Records the stored name at the moment of the call. It is still "old" on success, so
            // the callback runs before the name is changed, and a caller must use the name it is
            // given.
            seen = UserDataUk::username.value_or("-");
        });
        ASSERT_TRUE(PumpUntil([&] { return !calls.empty(); }));
        // Extra frames after the first call give a second one the chance to appear; the list
        // compared below must hold exactly one entry.
        Settle();
        EXPECT_EQ(calls, (std::vector<std::pair<bool, std::string>>{{k.ok, "New Name"}}));
        EXPECT_EQ(seen, "old");
        EXPECT_EQ(UserDataUk::username.value_or("-"), k.ok ? "New Name" : "old");
        EXPECT_EQ(Form(Last("/user/modifyNickName").body), (Fields{{"nickname", "New Name"}, {"token", "tk"}}));
    }
    // Without a callback the name still changes on success.
    server_.Route("/user/modifyNickName", CannedReply{200, R"({"success":true})"});
    size_t before = Count("/user/modifyNickName");
    // Null is allowed as the callback, so the change of name itself is what the test waits for.
    client_.ChangeUserName("Solo", nullptr);
    ASSERT_TRUE(PumpUntil([&] { return UserDataUk::username.value_or("") == "Solo"; }));
    EXPECT_EQ(Count("/user/modifyNickName"), before + 1);
}

// Runs every account operation, successful and failing, with values that are easy to search for,
// then looks for them in the log and in the preferences file. The marker appears only in replies,
// so a log line that printed a reply would be caught by it.
TEST_F(AccountTest, NoSecretReachesTheLog) {
    const std::string password = "S3cretPw", token = "T0kenXYZ", profileId = "PR0F1LEid", marker = "R3PLYmark";
    std::string reply = SignInReply(token, "[[2]]", R"(,"echo":")" + marker + R"(")");
    LogCapture log;
    for (const char* p : {"/login/thirdpartylogin", "/login/login", "/login/register", "/login/loginbytoken",
                          "/login/resetpwd", "/login/findpwd", "/user/syscdata", "/user/modifyNickName"})
        server_.Route(p, CannedReply{200, reply});
    auto profile = Profile(R"({"id":")" + profileId + R"(","uid":"1","name":"n"})");
    // The social sign-in goes first because it is sent only while signed out. The account
    // operations after it are sent even when already signed in.
    ASSERT_TRUE(SignIn([&] { client_.Login(profile, "SinaWeibo", 0); }));
    ASSERT_TRUE(SignIn([&] { client_.LoginAccount("acc", password); }));
    ASSERT_TRUE(SignIn([&] { client_.RegisterAccount("acc", password, "code"); }));
    ASSERT_TRUE(SignIn([&] { client_.LoginToken(token); }));
    ASSERT_TRUE(SignIn([&] { client_.ChangePassword("acc", password, "code"); }));
    client_.ForeignChangePassword("acc");
    client_.UserSysnData();
    client_.ChangeUserName("n", nullptr);
    // These three operations end without a client report, so SignIn cannot wait for them and their
    // requests are counted instead.
    ASSERT_TRUE(PumpUntil([&] { return Count("/login/findpwd") + Count("/user/syscdata") + Count("/user/modifyNickName") == 3; }));
    Settle();
    // Failures: refusals, error pages and transfer errors that echo the secrets.
    std::string refusal = R"({"success":false,"message":"no","token":")" + token + R"(","m":")" + marker + R"("})";
    for (const char* p : {"/login/thirdpartylogin", "/login/login", "/login/loginbytoken", "/user/syscdata"})
        server_.Route(p, CannedReply{200, refusal});
    // The successful round left the client signed in, and the social sign-in below would otherwise
    // not be sent.
    JQZimbrelServer::islogin = false;
    size_t before = server_.RequestCount();
    client_.Login(profile, "SinaWeibo", 0);
    client_.LoginAccount("acc", password);
    client_.LoginToken(token);
    client_.UserSysnData();
    ASSERT_TRUE(PumpUntil([&] { return server_.RequestCount() >= before + 4; }));
    ASSERT_TRUE(PumpUntil([&] { return log.Count("[error]SAVE FAILED!") == 1; }));
    // The error page is the full successful reply, so the token and the marker now also pass
    // through the path for transfer errors.
    server_.Route("/login/login", CannedReply{500, reply});
    // The refusals above open prompts too; closing them lets the wait below depend on the new
    // failure.
    prompts_->ClosePrompt();
    client_.LoginAccount("acc", password);
    ASSERT_TRUE(PumpUntil([&] { return PromptShown(); }));
    for (auto& line : log.Lines())
        for (const std::string& secret : {password, token, profileId, marker})
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    EXPECT_TRUE(log.Contains("SAVE SUCCESS!!!!!!!!!!"));  // the capture saw the operations
    // The token and the profile are in the protected store, not the preferences.
    PlayerPrefs::Save();
    EXPECT_EQ(ProtectedStore::Get("LOGINTOKEN", ""), token);
    EXPECT_NE(ProtectedStore::Get("SINAWEIBO", "").find(profileId), std::string::npos);
    std::string bytes;
    // The "-wal" file beside a SQLite database holds writes not yet moved into the main file, so
    // both are searched. If it does not exist, the stream reads nothing and adds no bytes.
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream prefs(PlayerPrefs::FilePath().string() + suffix, std::ios::binary);
        bytes.append(std::istreambuf_iterator<char>(prefs), {});
    }
    // Without this an unreadable file would pass the search below, since nothing can be found in
    // an empty text.
    EXPECT_FALSE(bytes.empty());
    for (const std::string& secret : {password, token, profileId})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    EXPECT_FALSE(PlayerPrefs::HasKey("LOGINTOKEN"));
}

}  // namespace
}  // namespace zimbrel
