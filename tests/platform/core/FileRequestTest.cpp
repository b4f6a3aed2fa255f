/*
 * Runs a table of addresses through ReadFileRequest and compares the content each one yields. The
 * fixture first points Paths at two temporary directories, a package and a data folder, with one
 * known file in each. Addresses that resolve inside them give that file's text, and the others
 * give nullopt.
 */
#include "platform/core/FileRequest.h"

#include <gtest/gtest.h>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class FileRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetPackage(pkg_.path());
        Paths::SetData(data_.path());
        // Written without "assets": in a jar address "!/assets/" stands for the package root.
        ASSERT_TRUE(WriteFileAtomic(pkg_ / "Config/project.manifest", "pkg"));
        ASSERT_TRUE(WriteFileAtomic(data_ / "down/a.txt", "data"));
    }
    test::TempDir pkg_, data_;
};

TEST_F(FileRequestTest, MapsTheAppUrlFormsToRealFiles) {
    const std::string pkg = pkg_.path().string();
    const std::string data = data_.path().string();
    struct Case {
        std::string url;
        std::optional<std::string> content;
    };
    // The refused rows climb out with ".." or backslashes, name another package, lack the
    // "!/assets/" part, name a host, or point outside both folders.
    const std::vector<Case> cases = {
        {"jar:file://" + pkg + "!/assets/Config/project.manifest", "pkg"},
        {"file://" + data + "/down/a.txt", "data"},
        {data + "/down/a.txt", "data"},
        {"jar:file://" + pkg + "!/assets/../secret", std::nullopt},
        {"jar:file://" + pkg + "!/assets/Config\\..\\..\\x", std::nullopt},
        {"jar:file:///elsewhere!/assets/Config/project.manifest", std::nullopt},
        {"jar:file://" + pkg + "/Config/project.manifest", std::nullopt},
        {"file://" + data + "/../x", std::nullopt},
        {"file://host/etc/passwd", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"", std::nullopt},
    };
    // Created before the loop so that it sees the refusals logged there.
    LogCapture cap;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(ReadFileRequest(c.url), c.content);
    }
    EXPECT_TRUE(cap.Contains("[error] file request refused"));
}

}  // namespace
}  // namespace zimbrel
