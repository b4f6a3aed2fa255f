// package/NOTICE covers every file of the package folder, and the licence
// files it names are there.
#include <gtest/gtest.h>
#include <fnmatch.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/FileUtil.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;

const fs::path kPackage = fs::path(ZIMBREL_SOURCE_DIR) / "package";

struct Notice {
    std::vector<std::string> patterns;  // every "Files:" line's names
    std::vector<std::string> licenceFiles;
};

Notice ReadNotice(const std::string& text) {
    Notice n;
    std::istringstream in(text);
    std::string line;
    auto words = [](const std::string& s) {
        std::vector<std::string> out;
        std::istringstream w(s);
        for (std::string x; w >> x;) out.push_back(x);
        return out;
    };
    while (std::getline(in, line)) {
        if (line.starts_with("Files:")) {
            for (auto& w : words(line.substr(6))) n.patterns.push_back(w);
        } else if (line.starts_with("Licence file:")) {
            auto w = words(line.substr(13));
            if (!w.empty()) n.licenceFiles.push_back(w[0]);
        }
    }
    return n;
}

// The files of the package folder that are not its build description.
std::vector<std::string> PackageFiles(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const std::string rel = fs::relative(e.path(), root).generic_string();
        if (rel != "CMakeLists.txt") out.push_back(rel);
    }
    return out;
}

std::vector<std::string> Uncovered(const Notice& n, const std::vector<std::string>& files) {
    std::vector<std::string> out;
    for (const auto& f : files) {
        bool covered = false;
        for (const auto& p : n.patterns) covered = covered || fnmatch(p.c_str(), f.c_str(), FNM_PATHNAME) == 0;
        if (!covered) out.push_back(f);
    }
    return out;
}

TEST(NoticeTest, EveryPackageFileHasAnEntryAndEveryLicenceFileIsThere) {
    const Notice n = ReadNotice(ReadFile(kPackage / "NOTICE").value_or(""));
    ASSERT_GE(n.patterns.size(), 10u);
    for (const auto& f : Uncovered(n, PackageFiles(kPackage))) ADD_FAILURE() << f << " has no entry in package/NOTICE";
    ASSERT_FALSE(n.licenceFiles.empty());
    for (const auto& f : n.licenceFiles) EXPECT_TRUE(fs::is_regular_file(kPackage / f)) << f;
}

// The negative control: a file that no entry names, one folder deeper than
// a pattern reaches, is found.
TEST(NoticeTest, AFileWithoutAnEntryIsFound) {
    const Notice n = ReadNotice("Files: Sounds/*.wav Fonts/a.ttf\nLicence file: Fonts/L.txt\n");
    EXPECT_EQ(Uncovered(n, {"Sounds/a.wav", "Sounds/x/b.wav", "Fonts/a.ttf", "Fonts/b.ttf"}),
              (std::vector<std::string>{"Sounds/x/b.wav", "Fonts/b.ttf"}));
}

}  // namespace
}  // namespace zimbrel
