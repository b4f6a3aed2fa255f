#pragma once
// The small app of the social tests: the prompt window, the sign-in and share
// service over a web client that talks to a local server, and fakes of the
// social SDK, the push service, the WeChat code source and the Android calls.
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "shell/core/ZTimer.h"
#include "shell/prompt/PromptManager.h"
#include "shell/prompt/WindowPrompt.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/fakes/prompt/PromptWorld.h"
#include "tests/fakes/sdk/FakePlatformSdks.h"
#include "tests/fakes/sdk/FakeSocialSdk.h"
#include "tests/support/TestSupport.h"
#include "webclient/api/JQZimbrelServer.h"
#include "webclient/social/JQZimbrelShareSDK.h"

namespace zimbrel::test {

class SocialTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Requests the web service received on a path.
    std::vector<RecordedRequest> On(const std::string& path) const;
    std::string PromptTitle() const;
    std::string PromptText() const;
    bool PromptOpen() const;
    void Press(const char* button);  // "2AttentionBtnYes", "2AttentionBtnNo", "1AttentionBtnYes"

    LocalHttpServer service;
    FakePushService::Installation push;
    FakeSocialSdk::Installation sdk;
    FakeWeChatCodeSource::Installation codes;
    FakeAndroidCalls::Installation android;
    std::unique_ptr<PromptWorld> world;
    std::unique_ptr<PromptManager> prompts;
    JQZimbrelServer client;
    std::unique_ptr<JQZimbrelShareSDK> bridge;
    std::string savedServer;
    bool savedForeign = false, savedPublish = true;
};

}  // namespace zimbrel::test
