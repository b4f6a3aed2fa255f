#pragma once
// A switchable coloured log. It is off for the whole run: the one SetLog call
// (when the component is created) turns logging and error logging off, so
// Log and LogError write nothing. Lines the system must show go to the
// engine's log (zimbrel::Log) directly.
#include <map>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace zimbrel {

class Console : public Component {
public:
    enum ELogColor { green = 0, yellow = 1, blue = 2, boldGreen = 3, boldYellow = 4, boldBlue = 5 };

    static inline bool logOpen = false;
    static inline bool errorOpen = false;
    static inline bool writeOpen = false;
    static const std::map<ELogColor, std::string>& COLORMAP();

    // The log component; made on a new object when there is none.
    static Console* instance();

    static void SetLog(bool blogOpen, bool berrorOpen, bool bWriteToDisk);
    static void Log(std::string_view message, ELogColor color = green);
    static void LogError(std::string_view message);
    static void WriteToDisk(std::string_view message);

    void Awake() override;
    void OnDestroy() override;

private:
    static inline Console* instance_ = nullptr;
};

}  // namespace zimbrel
