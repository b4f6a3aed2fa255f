// pack-atlas: the build's art step.
//   pack-atlas pack NAME OUTDIR BORDERS.json IMAGE.png...
//   pack-atlas check UIDIR ATLASDIR TEXTURESDIR STAMP
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/FileUtil.h"
#include "tools/pack-atlas/AtlasPacker.h"

// Exit codes: 0 for success, 1 when packing or the check fails, 2 for a wrong command line.
int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "pack" && argc >= 5) {
        std::vector<fs::path> pngs(argv + 5, argv + argc);
        std::string err;
        // The command line puts OUTDIR before BORDERS.json, but PackFiles takes the borders first,
        // hence argv[4] before argv[3].
        if (!zimbrel::art::PackFiles(argv[2], pngs, argv[4], argv[3], err)) {
            std::fprintf(stderr, "pack-atlas: %s: %s\n", argv[2], err.c_str());
            return 1;
        }
        return 0;
    }
    if (mode == "check" && argc == 6) {
        std::string err;
        auto missing = zimbrel::art::CheckTemplates(argv[2], argv[3], argv[4], err);
        // Tested before the list, which may be incomplete after an error; an empty list alone does
        // not mean the check passed.
        if (!err.empty()) {
            std::fprintf(stderr, "art check: %s\n", err.c_str());
            return 1;
        }
        for (const auto& m : missing) std::fprintf(stderr, "art check: %s\n", m.Describe().c_str());
        if (!missing.empty()) {
            std::fprintf(stderr, "art check: %zu missing; add an SVG under package/art/<atlas>/ named after the sprite, "
                                 "or a texture under package/Textures/\n", missing.size());
            return 1;
        }
        // The stamp is written only when nothing is missing, so a build step that depends on it
        // does not count a failed check as done.
        if (!zimbrel::WriteFileAtomic(argv[5], std::string("ok\n"))) return 1;
        return 0;
    }
    std::fprintf(stderr,
                 "usage: pack-atlas pack NAME OUTDIR BORDERS.json IMAGE.png...\n"
                 "       pack-atlas check UIDIR ATLASDIR TEXTURESDIR STAMP\n");
    return 2;
}
