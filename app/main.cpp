// zimbrel: the app. Headless runs use the virtual clock; otherwise the real
// clock runs until the app quits, in a window when a display is present.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/App.h"

namespace {

void Usage() {
    std::puts(
        "usage: zimbrel [--headless] [--real-clock] [--seconds S] [--package DIR] [--data DIR] [--window WxH]\n"
        "               [--taps A,B,...] [--until-module N]\n"
        "  --headless      run on the virtual clock (no window, no sound card needed)\n"
        "  --real-clock    headless, but on the wall clock (a capture file plays in real time)\n"
        "  --window WxH    the window's size in pixels (default 1280x720)\n"
        "  --hold-sign-in  test option: print the sign-in screen's layout once it is shown\n"
        "  --seconds S     stop after S seconds, S > 0 (default: headless 10, otherwise until quit)\n"
        "  --package DIR   the app package folder (default: the staged package beside the program's folder)\n"
        "  --data DIR      the persistent data folder (default: $XDG_DATA_HOME/zimbrel or\n"
        "                  ~/.local/share/zimbrel; made private to the user)\n"
        "  --taps A,B,...  tap each named button in turn once it is shown, enabled and not masked\n"
        "  --until-module N  exit 0 when module N opens, else 1 when the run ends\n"
        "  --help          this text");
}

}  // namespace

int main(int argc, char** argv) {
    zimbrel::AppOptions opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zimbrel: %s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--headless") {
            opt.headless = true;
        } else if (a == "--seconds") {
            char* end = nullptr;
            const char* v = next("--seconds");
            opt.seconds = std::strtod(v, &end);
            // Zero would run for ever (flat out on the virtual clock): refused.
            if (!end || end == v || *end || !std::isfinite(opt.seconds) || opt.seconds <= 0) {
                std::fprintf(stderr, "usage: zimbrel --seconds S: S is a number of seconds above 0 (see --help)\n");
                return 2;
            }
        } else if (a == "--real-clock") {
            opt.realClock = true;
        } else if (a == "--taps") {
            std::string list = next("--taps");
            size_t start = 0;
            while (start <= list.size()) {
                size_t comma = list.find(',', start);
                if (comma == std::string::npos) comma = list.size();
                if (comma > start) opt.taps.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
        } else if (a == "--until-module") {
            char* end = nullptr;
            const char* v = next("--until-module");
            long id = std::strtol(v, &end, 10);
            if (!end || *end || id < 0 || id > 1000) {
                std::fprintf(stderr, "zimbrel: --until-module takes a module id\n");
                return 2;
            }
            opt.untilModule = int(id);
        } else if (a == "--window") {
            const char* v = next("--window");
            int w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(v, "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
                std::fprintf(stderr, "zimbrel: --window takes a size such as 1280x720\n");
                return 2;
            }
            opt.windowWidth = w;
            opt.windowHeight = h;
        } else if (a == "--hold-sign-in") {
            opt.holdSignIn = true;
        } else if (a == "--package") {
            opt.packageDir = next("--package");
        } else if (a == "--data") {
            opt.dataDir = next("--data");
        } else {
            std::fprintf(stderr, "zimbrel: unknown option %s (see --help)\n", a.c_str());
            return 2;
        }
    }
    return zimbrel::RunApp(opt);
}
