// zimbrel: the app. Headless runs use the virtual clock; otherwise the real
// clock runs until the app quits, in a window when a display is present.
// Options follow the usual conventions (getopt_long): "--seconds 2" and
// "--seconds=2" alike, "-h", "--version".
#include <getopt.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/App.h"

#ifndef ZIMBREL_VERSION
// Used when the build does not define a version of its own.
#define ZIMBREL_VERSION "0"
#endif

namespace {

void Usage() {
    std::puts(
        "usage: zimbrel [options]\n"
        "  --headless        run on the virtual clock (no window, no sound card needed)\n"
        "  --real-clock      headless, but on the wall clock (a capture file plays in real time)\n"
        "  --seconds S       stop after S seconds, S > 0 (default: headless 10, otherwise until quit);\n"
        "                    on the virtual clock these are virtual seconds\n"
        "  --window WxH      the window's size in pixels (default 1280x720)\n"
        "  --hold-sign-in    test option: print the sign-in screen's layout once it is shown\n"
        "  --package DIR     the app package folder (default: the staged package beside the\n"
        "                    program: ../share/zimbrel/package installed, build/package in a build)\n"
        "  --data DIR        the persistent data folder (default: $XDG_DATA_HOME/zimbrel or\n"
        "                    ~/.local/share/zimbrel; made private to the user)\n"
        "  --taps A,B,...    tap each named button or toggle in turn once it is shown, enabled and not masked\n"
        "                    (A=text taps the text field A and types the text into it)\n"
        "  --until-module N  exit 0 when module N opens, else 1 when the run ends\n"
        "  -h, --help        this text\n"
        "  --version         the program's version\n"
        "environment:\n"
        "  ZIMBREL_PACKAGE   the package folder when --package is not given\n"
        "  ZIMBREL_DATA      the data folder when --data is not given\n"
        "  XDG_DATA_HOME     where the data folder is made (zimbrel/ in it)\n"
        "  XDG_STATE_HOME    where the log is kept: $XDG_STATE_HOME/zimbrel/zimbrel.log,\n"
        "                    by default ~/.local/state/zimbrel/zimbrel.log\n"
        "  ZIMBREL_<KEY>     any setting, e.g. ZIMBREL_VALIDMANAGER_PATH for validmanager.path\n"
        "                    (see the README for every key)");
}

// Status 2 marks a wrong command line, apart from the 1 that RunApp returns for a run that failed.
int Refuse(const std::string& what) {
    std::fprintf(stderr, "usage: zimbrel %s (see --help)\n", what.c_str());
    return 2;
}

// The long options; each option's value is handled in Apply below.
enum Opt : int {
    // Starts above the range of a char, so no long option can be mistaken for 'h' or for the ':'
    // and '?' that getopt_long returns on errors.
    kHeadless = 1000,
    kSeconds,
    kWindow,
    kHoldSignIn,
    kPackage,
    kData,
    kVersion,
    kRealClock,
    kTaps,
    kUntilModule,
};

// The all-zero last entry tells getopt_long where the table ends. "help" returns 'h', so the long
// and the short form share one case in Apply.
const option kOptions[] = {
    {"headless", no_argument, nullptr, kHeadless},
    {"seconds", required_argument, nullptr, kSeconds},
    {"window", required_argument, nullptr, kWindow},
    {"hold-sign-in", no_argument, nullptr, kHoldSignIn},
    {"package", required_argument, nullptr, kPackage},
    {"data", required_argument, nullptr, kData},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"real-clock", no_argument, nullptr, kRealClock},
    {"taps", required_argument, nullptr, kTaps},
    {"until-module", required_argument, nullptr, kUntilModule},
    {nullptr, 0, nullptr, 0},
};

// Applies one option; returns -1 to go on, else the exit status.
int Apply(int opt, const char* v, zimbrel::AppOptions& o) {
    switch (opt) {
        // Status 0 ends the program at once, so options after this one are not looked at.
        case 'h': Usage(); return 0;
        case kVersion: std::printf("zimbrel %s\n", ZIMBREL_VERSION); return 0;
        case kHeadless: o.headless = true; return -1;
        case kHoldSignIn: o.holdSignIn = true; return -1;
        case kPackage: o.packageDir = v; return -1;
        case kData: o.dataDir = v; return -1;
        case kRealClock: o.realClock = true; return -1;
        case kTaps: {
            const std::string list = v;
            size_t start = 0;
            // Empty entries are dropped: "A,,B" gives A and B. For the last name comma becomes the
            // list's size, so start ends one past it and the loop stops. A second --taps adds to
            // the first list.
            while (start <= list.size()) {
                size_t comma = list.find(',', start);
                if (comma == std::string::npos) comma = list.size();
                if (comma > start) o.taps.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
            return -1;
        }
        case kUntilModule: {
            char* end = nullptr;
            long id = std::strtol(v, &end, 10);
            // The end pointer must have moved and must stand on the terminator, so an empty value
            // and "12x" are both refused. Negative ids are refused too, which keeps -1 free to
            // mean that no module was asked for.
            if (!end || end == v || *end || id < 0 || id > 1000) return Refuse("--until-module N: a module id");
            o.untilModule = int(id);
            return -1;
        }
        case kSeconds: {
            char* end = nullptr;
            o.seconds = std::strtod(v, &end);
            // Zero would run for ever (flat out on the virtual clock): refused.
            if (!end || end == v || *end || !std::isfinite(o.seconds) || o.seconds <= 0)
                return Refuse("--seconds S: S is a number of seconds above 0");
            return -1;
        }
        case kWindow: {
            int w = 0, h = 0;
            char tail = 0;
            // The extra %c catches trailing text: "800x600" fills two fields and passes, while
            // "800x600p" fills three and is refused. Both sides must lie between 64 and 8192.
            if (std::sscanf(v, "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192)
                return Refuse("--window WxH: a size such as 1280x720");
            o.windowWidth = w;
            o.windowHeight = h;
            return -1;
        }
        default: return 2;  // getopt_long has said what is wrong
    }
}

}  // namespace

int main(int argc, char** argv) {
    zimbrel::AppOptions opt;
    // Keeps getopt_long from printing its own messages; the loop below words them through Refuse
    // instead.
    opterr = 0;
    int c;
    // The leading '+' stops at the first argument that is not an option, and the ':' after it
    // makes a missing value come back as ':' rather than '?'.
    while ((c = getopt_long(argc, argv, "+:h", kOptions, nullptr)) != -1) {
        const std::string arg = argv[optind - 1] ? argv[optind - 1] : "";
        if (c == ':') return Refuse(arg + " needs a value");
        // For long options, optopt holds the option's value when it was given an argument it does
        // not take, as in "--headless=1", and 0 when the name is not known.
        if (c == '?') return Refuse(optopt ? arg + " takes no value" : "unknown option " + arg);
        if (int status = Apply(c, optarg, opt); status >= 0) return status;
    }
    // Parsing stopped at a word that is not an option, so "zimbrel foo --headless" is refused with
    // foo named.
    if (optind < argc) return Refuse(std::string("unexpected argument ") + argv[optind]);
    return zimbrel::RunApp(opt);
}
