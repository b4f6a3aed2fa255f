/*
 * Builds package and data URLs from relative or absolute paths, and queries files and directories
 * below a temporary tree. The fixture sets the global package and data paths before each test, and
 * the path functions read them from there. One test closes the loop by writing files to disk and
 * reading them back through the URLs built for them.
 */
#include "shell/core/PathUtil.h"

#include <gtest/gtest.h>

#include "platform/core/FileRequest.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class PathUtilTest : public ::testing::Test {
protected:
    // Both paths are global state, so they are set again for each test. This also undoes the
    // package path that a test may have replaced.
    void SetUp() override {
        Paths::SetPackage("/pkg/app.apk");
        Paths::SetData(data_.path());
    }
    test::TempDir data_;
};

TEST_F(PathUtilTest, UrlForms) {
    const std::string d = data_.path().string();  // "/tmp/..."
    const std::string durl = "file:///" + d.substr(1);
    struct Case {
        std::string got, want;
    };
    // A relative path, one with leading slashes and one that already starts with the root must
    // give the same form of URL, with the root and the slash appearing once. The second case is
    // the raw template, whose {0} stands where the package path goes.
    const std::vector<Case> cases = {
        {PathUtil::GetFileHeader(), "jar:file://"},
        {PathUtil::GetUnpackFileHeader(), "jar:file://{0}!/assets/"},
        {PathUtil::GetUnpackPath(), "/pkg/app.apk"},
        {PathUtil::GetUnpackFilePath("Config/project.manifest"), "jar:file:///pkg/app.apk!/assets/Config/project.manifest"},
        {PathUtil::GetUnpackFilePath("/pkg/app.apk/Config/project.manifest"),
         "jar:file:///pkg/app.apk!/assets/Config/project.manifest"},
        {PathUtil::GetUnpackFilePath("//a.txt"), "jar:file:///pkg/app.apk!/assets/a.txt"},
        {PathUtil::GetPersistentPath(), d},
        {PathUtil::GetPersistentFilePath("course/1.json"), durl + "/course/1.json"},
        {PathUtil::GetPersistentFilePath(d + "/course/1.json"), durl + "/course/1.json"},
        {PathUtil::GetPersistentFilePath("/course/1.json"), durl + "/course/1.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(PathUtilTest, NoExtensionFileName) {
    // Only the last dot of the last path part counts. So "dir.v2/file" keeps its directory dot,
    // and "a/x.json.json" loses just one ending.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a/b.c.json", "a/b.c"},
        {"noext", "noext"},
        {"dir.v2/file", "dir.v2/file"},
        {"song.mp3", "song"},
        {"a/x.json.json", "a/x.json"},
        {"trailing.", "trailing"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(PathUtil::GetNoExtensionFileName(in), want) << in;
}

TEST_F(PathUtilTest, FileQueries) {
    const auto root = data_.path() / "tree";
    // Writing creates missing parent directories, so only the directory without files has to be
    // made by hand.
    ASSERT_TRUE(WriteFileAtomic(root / "a.json", "12345"));
    ASSERT_TRUE(WriteFileAtomic(root / "sub/b.json", "1"));
    ASSERT_TRUE(WriteFileAtomic(root / "sub/c.txt", "1"));
    std::filesystem::create_directories(root / "empty");

    auto all = PathUtil::GetAllFiles(root.string(), "json");
    ASSERT_TRUE(all.has_value());
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ(PathUtil::GetFullName((*all)[0]), (root / "a.json").string());
    EXPECT_EQ(PathUtil::GetFiLength((*all)[0]), 5);
    // A missing directory gives no value, which callers can tell apart from a directory without
    // matches.
    EXPECT_FALSE(PathUtil::GetAllFiles((root / "missing").string(), "json").has_value());
    EXPECT_EQ(PathUtil::GetFilesPath(root.string(), "txt"), std::vector<std::string>{(root / "sub/c.txt").string()});

    auto subs = PathUtil::GetAllSubDirectorys(root.string());
    ASSERT_TRUE(subs.has_value());
    // The expected order is by name, although "empty" was created after "sub".
    EXPECT_EQ(*subs, (std::vector<std::string>{(root / "empty").string(), (root / "sub").string()}));
    EXPECT_FALSE(PathUtil::GetAllSubDirectorys((root / "missing").string()).has_value());

    EXPECT_TRUE(PathUtil::FileExist((root / "a.json").string()));
    EXPECT_FALSE(PathUtil::FileExist(root.string()));
    EXPECT_TRUE(PathUtil::DirectoryExist(root.string()));
    EXPECT_TRUE(PathUtil::DirectoryExists(root.string()));
    EXPECT_FALSE(PathUtil::DirectoryExists((root / "a.json").string()));
    EXPECT_EQ(PathUtil::GetFileLength((root / "a.json").string()), 5);
    // A missing file has length 0, the same as an empty one, so length alone does not tell whether
    // a file exists.
    EXPECT_EQ(PathUtil::GetFileLength((root / "nope").string()), 0);
    EXPECT_EQ(PathUtil::GetDirectoryName("a/b/c.txt"), "a/b");
    EXPECT_NE(PathUtil::GetCreationTime(PathUtil::newFileInfo((root / "a.json").string())),
              std::chrono::system_clock::time_point{});
}

TEST_F(PathUtilTest, UnpackUrlResolvesThroughTheFileRequest) {
    test::TempDir pkg;
    // The package is a plain directory here. The URL contains "!/assets/", yet the file lies
    // directly below the package directory, so the reader must leave that part out when it
    // resolves the path.
    Paths::SetPackage(pkg.path());
    ASSERT_TRUE(WriteFileAtomic(pkg / "Config/project.manifest", "{}"));
    EXPECT_EQ(ReadFileRequest(PathUtil::GetUnpackFilePath("Config/project.manifest")), "{}");
    ASSERT_TRUE(WriteFileAtomic(data_ / "x.bin", "p"));
    EXPECT_EQ(ReadFileRequest(PathUtil::GetPersistentFilePath("x.bin")), "p");
}

TEST(FormatIndexedTest, ReplacesMarkers) {
    EXPECT_EQ(FormatIndexed("a{0}b{1}{0}", {"X", "Y"}), "aXbYX");
    // With one argument only {0} is valid. A marker whose index is out of range, or that holds no
    // number, stays in the text unchanged.
    EXPECT_EQ(FormatIndexed("{2}{x}{}", {"X"}), "{2}{x}{}");
}

}  // namespace
}  // namespace zimbrel
