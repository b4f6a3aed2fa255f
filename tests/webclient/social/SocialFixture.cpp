#include "tests/webclient/social/SocialFixture.h"

#include "shell/modules/UIDataFactory.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel::test {

void SocialTest::SetUp() {
    EngineTest::SetUp();
    ASSERT_TRUE(service.running());
    savedForeign = Zimbrel::ISFOREIGN;
    savedPublish = Zimbrel::ISPUBLISH;
    world = std::make_unique<PromptWorld>();
    prompts = std::make_unique<PromptManager>(world->modules.get());
    world->root->promptmanager = prompts.get();
    ZTimer::Instance();
    savedServer = JQZimbrelServer::serverUrl;
    JQZimbrelServer::serverUrl = service.Url();
    JQZimbrelServer::islogin = false;
    JQZimbrelServer::loginCallBack = nullptr;
    JQZimbrelShareSDK::sdkLoginType = EShareLoginType::eGuest;
    service.Route("/login/thirdpartylogin",
                  CannedReply{200, R"({"success":true,"userObj":{"token":"t","userid":"1","userInfo":{"nickname":"n"}}})"});
    service.Route("/user/clientinfo", CannedReply{200, R"({"success":true})"});
    bridge = std::make_unique<JQZimbrelShareSDK>();
    bridge->zimbrelServer = &client;
    Engine::Get().Pump(0.5);  // the prompt window's opening fade
}

void SocialTest::TearDown() {
    bridge.reset();
    JQZimbrelShareSDK::IsInstallAppTable.clear();
    JQZimbrelShareSDK::getcodeCb = nullptr;
    JQZimbrelShareSDK::getCodCallBackIntptr = nullptr;
    JQZimbrelShareSDK::sdkLoginType = EShareLoginType::eGuest;
    JQZimbrelServer::serverUrl = savedServer;
    JQZimbrelServer::islogin = false;
    JQZimbrelServer::loginCallBack = nullptr;
    world->root->promptmanager = nullptr;
    service.ReleaseStalls();
    prompts.reset();
    world.reset();
    Zimbrel::ISFOREIGN = savedForeign;
    Zimbrel::ISPUBLISH = savedPublish;
    EngineTest::TearDown();
}

std::vector<RecordedRequest> SocialTest::On(const std::string& path) const {
    std::vector<RecordedRequest> out;
    for (auto& r : service.Requests())
        if (r.path == path) out.push_back(r);
    return out;
}

std::string SocialTest::PromptTitle() const {
    WindowPrompt* w = prompts->promptUI.get();
    UILabel* l = w ? w->GetUILabel("AttentionText") : nullptr;
    return l ? l->text() : "<none>";
}

std::string SocialTest::PromptText() const {
    WindowPrompt* w = prompts->promptUI.get();
    UILabel* l = w ? w->GetUILabel("AttentionText1") : nullptr;
    return l ? l->text() : "<none>";
}

bool SocialTest::PromptOpen() const { return !PromptText().empty() && PromptText() != "<none>"; }

void SocialTest::Press(const char* button) {
    WindowPrompt* w = prompts->promptUI.get();
    UIButton* b = w ? w->GetUIButton(button) : nullptr;
    ASSERT_NE(b, nullptr) << button;
    b->OnClick();
    if (UILabel* l = w->GetUILabel("AttentionText1")) l->SetText("");
    Engine::Get().Pump(0.5);
}

}  // namespace zimbrel::test
