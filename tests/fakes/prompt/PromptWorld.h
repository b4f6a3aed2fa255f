#pragma once
// A small app for prompt and video tests: the root with its "Camera" and
// touch mask, the UI root, the node and module managers, templates read from
// the package's UI folder, and virtual video players whose media are known
// by URL. Create it after the engine was reset; destroy it before the next.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/ui/UITemplate.h"
#include "platform/video/VirtualVideoPlayer.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel::test {

class PromptWorld {
public:
    // The content server address the video tests use.
    static constexpr const char* kCourseUrl = "https://content.test/video";

    PromptWorld();
    ~PromptWorld();

    // Describes a video known to the virtual players by its remote address.
    static void AddRemoteVideo(const std::string& key, VirtualVideoPlayer::Media m);

    // Sounds asked of the prompt window, in order.
    std::vector<std::string> sounds;
    std::shared_ptr<GameObject> rootObj;
    Zimbrel* root = nullptr;
    std::unique_ptr<UINodeManager> nodes;
    std::unique_ptr<ModuleManager> modules;
    std::map<std::string, std::shared_ptr<UITemplate>> templates;
    // The texture player's object of a video key under the persistent parent.
    GameObject* VideoObject(const std::string& key) const;

private:
    bool foreign_ = false, android_ = false;
};

}  // namespace zimbrel::test
