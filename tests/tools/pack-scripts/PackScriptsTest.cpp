/*
 * Packs a small script tree into a password-protected zip and reads it back with the right and the
 * wrong password, then checks that a missing source folder fails and leaves no output.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/zip/Zip.h"
#include "tests/support/TestSupport.h"
#include "tools/pack-scripts/ScriptPacker.h"

namespace zimbrel {
namespace {

TEST(PackScriptsTest, PacksLuaFilesByRelativeNameInOrderWithThePassword) {
    test::TempDir src, out;
    std::filesystem::create_directories(src / "Bridge");
    std::filesystem::create_directories(src / "Game/Sub");
    ASSERT_TRUE(WriteFileAtomic(src / "Main.lua", "function Main() end"));
    ASSERT_TRUE(WriteFileAtomic(src / "Bridge/Frame.lua", "return {}"));
    ASSERT_TRUE(WriteFileAtomic(src / "Game/Sub/Deep.lua", "return 1"));
    ASSERT_TRUE(WriteFileAtomic(src / "Game/notes.txt", "not a script"));
    auto r = tools::PackScripts(src.path(), out / "pkg/ldata", "pw345678");
    ASSERT_TRUE(r.ok);
    // Names are relative with forward slashes and sorted, and notes.txt is left out because only
    // .lua files are packed.
    EXPECT_EQ(r.entries, (std::vector<std::string>{"Bridge/Frame.lua", "Game/Sub/Deep.lua", "Main.lua"}));

    ZipReader zr;
    ASSERT_TRUE(zr.OpenFile(out / "pkg/ldata", "pw345678"));
    ASSERT_EQ(zr.entries().size(), 3u);
    // Entry 2 is Main.lua, the last in sorted order.
    EXPECT_TRUE(zr.entries()[2].encrypted);
    std::string bytes;
    ASSERT_TRUE(zr.Read(zr.entries()[2].index, bytes));
    EXPECT_EQ(bytes, "function Main() end");

    LogCapture log;
    ZipReader wrong;
    // Opening succeeds even with the wrong password, because the entry list can be read without
    // it; only reading an entry's bytes fails.
    ASSERT_TRUE(wrong.OpenFile(out / "pkg/ldata", "wrongpw1"));
    EXPECT_FALSE(wrong.Read(wrong.entries()[2].index, bytes));
}

TEST(PackScriptsTest, MissingFolderFails) {
    test::TempDir out;
    LogCapture log;
    EXPECT_FALSE(tools::PackScripts(out / "nothing", out / "ldata", "pw345678").ok);
    EXPECT_TRUE(log.Contains("[error] script folder not found"));
    EXPECT_FALSE(std::filesystem::exists(out / "ldata"));
}

}  // namespace
}  // namespace zimbrel
