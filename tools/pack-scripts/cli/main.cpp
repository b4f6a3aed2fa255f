// pack-scripts <script folder> <archive>
// The password is read from the environment variable
// ZIMBREL_SCRIPT_ARCHIVE_PASSWORD (never from the command line, never printed).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/pack-scripts/ScriptPacker.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pack-scripts <script folder> <archive>\n");
        return 2;
    }
    const char* pw = std::getenv("ZIMBREL_SCRIPT_ARCHIVE_PASSWORD");
    if (!pw || !*pw) {
        std::fprintf(stderr, "pack-scripts: ZIMBREL_SCRIPT_ARCHIVE_PASSWORD is not set\n");
        return 2;
    }
    std::string password = pw;
    if (password.size() != 8)
        std::fprintf(stderr, "pack-scripts: warning: the archive password is expected to have 8 characters\n");
    auto r = zimbrel::tools::PackScripts(argv[1], argv[2], password);
    if (!r.ok) {
        std::fprintf(stderr, "pack-scripts: failed\n");
        return 1;
    }
    std::printf("pack-scripts: %zu scripts into %s\n", r.entries.size(), argv[2]);
    return 0;
}
