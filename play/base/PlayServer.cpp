/*
 * Sends the play screens' web calls to the bound server or, when none is bound, to a facade over
 * the root's web client.
 */
#include "play/base/PlayServer.h"

#include "device/plugins/PluginManager.h"
#include "platform/core/Log.h"
#include "shell/root/Zimbrel.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {

IPlayServer* g_server = nullptr;

JQZimbrelServer* RootServer() {
    auto* root = Zimbrel::GETINSTANCE;
    return root && root->pluginmanager ? root->pluginmanager->zimbrelServer.get() : nullptr;
}

void NoServer(const char* op) { Log::Error(std::string("[error] play: no web client for ") + op); }

}  // namespace

void FacadePlayServer::PlayVideo(const std::string& videoname, bool directPlay, float loading,
                                 std::function<void()> onFinish, std::function<void()> onclose) {
    // Without a web client neither callback runs, so a caller must not depend on onFinish or
    // onclose to go on.
    if (server) server->PlayVideo(videoname, directPlay, loading, std::move(onFinish), std::move(onclose));
    else NoServer("PlayVideo");
}
void FacadePlayServer::AnalyzSongInfo(const std::string& musicid, const std::string& time) {
    if (server) server->AnalyzSongInfo(musicid, time);
    else NoServer("AnalyzSongInfo");
}
void FacadePlayServer::AnalyzLevelPass(const std::string& levelid) {
    if (server) server->AnalyzLevelPass(levelid);
    else NoServer("AnalyzLevelPass");
}
void FacadePlayServer::AnalyzLevelFreqInfo(const std::string& levelid, const std::string& data) {
    if (server) server->AnalyzLevelFreqInfo(levelid, data);
    else NoServer("AnalyzLevelFreqInfo");
}

IPlayServer& PlayServer::Server() {
    if (g_server) return *g_server;
    static FacadePlayServer root;
    // The one static facade is aimed again at each call, so a web client made or replaced after
    // the first call is still found.
    root.server = RootServer();
    return root;
}

// Just the pointer is kept: unbind before the bound server is destroyed.
void PlayServer::Bind(IPlayServer* server) { g_server = server; }

}  // namespace zimbrel
