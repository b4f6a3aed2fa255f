#pragma once
// The device library's analyser behind the play screens, as the end-to-end
// tests use it: the library at `library` loaded afresh, captures read at
// their real pace, and the facade bound with `lights` as the fretboard. The
// capture file is the test's own ("VALIDMANAGER_CAPTURE"). Close (or the
// destructor) unbinds, stops and unloads the library and forgets both
// capture settings.
#include <cstdlib>
#include <memory>

#include "device/plugins/JQZimbrelAudio.h"
#include "device/plugins/NativeLibrary.h"
#include "platform/core/Settings.h"
#include "play/music/PlayDevices.h"

namespace zimbrel::test {

class LibraryAnalyser {
public:
    void Open(const char* library, IPlayFretboard* lights) {
        NativeLibrary::Get().Unload();
        Settings::Set("validmanager.path", library);
        ::setenv("VALIDMANAGER_CAPTURE_PACE", "realtime", 1);
        audio = std::make_unique<JQZimbrelAudio>();
        analyser.audio = audio.get();
        PlayDevices::Bind(&analyser, lights);
    }
    void Close() {
        if (!audio) return;
        PlayDevices::Bind(nullptr, nullptr);
        audio->PSetCallBack(nullptr);
        audio->PStopValidateManager();
        analyser.audio = nullptr;
        audio.reset();
        NativeLibrary::Get().Unload();
        Settings::Set("validmanager.path", "");
        ::unsetenv("VALIDMANAGER_CAPTURE");
        ::unsetenv("VALIDMANAGER_CAPTURE_PACE");
    }
    ~LibraryAnalyser() { Close(); }

    std::unique_ptr<JQZimbrelAudio> audio;
    FacadePlayAnalyser analyser;
};

}  // namespace zimbrel::test
