#pragma once
// What the play screens use of the web client: the lesson video and the
// usage reports. By default the calls go to the plug-in holder's web client
// of the root; tests bind their own (a recording fake).
#include <functional>
#include <string>

namespace zimbrel {

class JQZimbrelServer;

class IPlayServer {
public:
    virtual ~IPlayServer() = default;
    virtual void PlayVideo(const std::string& videoname, bool directPlay, float loading,
                           std::function<void()> onFinish, std::function<void()> onclose) = 0;
    virtual void AnalyzSongInfo(const std::string& musicid, const std::string& time) = 0;
    virtual void AnalyzLevelPass(const std::string& levelid) = 0;
    virtual void AnalyzLevelFreqInfo(const std::string& levelid, const std::string& data) = 0;
};

// Forwards to one web client (not owned).
class FacadePlayServer : public IPlayServer {
public:
    explicit FacadePlayServer(JQZimbrelServer* server = nullptr) : server(server) {}
    JQZimbrelServer* server;
    void PlayVideo(const std::string& videoname, bool directPlay, float loading, std::function<void()> onFinish,
                   std::function<void()> onclose) override;
    void AnalyzSongInfo(const std::string& musicid, const std::string& time) override;
    void AnalyzLevelPass(const std::string& levelid) override;
    void AnalyzLevelFreqInfo(const std::string& levelid, const std::string& data) override;
};

class PlayServer {
public:
    // The bound web client, else the root's plug-in holder's; never null
    // (calls without any web client are logged and do nothing).
    static IPlayServer& Server();
    // Binds (not owned) or, with null, unbinds.
    static void Bind(IPlayServer* server);
};

}  // namespace zimbrel
