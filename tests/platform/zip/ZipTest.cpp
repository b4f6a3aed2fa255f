/*
 * Exercises the zip writer and reader together on archives made in a temporary folder. Each
 * archive is filled with Add and finished with Commit, then opened and read entry by entry by
 * index. The tests cover passwords, opening from a file or from memory, unusable input and the
 * size limit of a read.
 */
#include "platform/zip/Zip.h"

#include <gtest/gtest.h>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

TEST(ZipTest, RoundTripWithPasswordFromFileAndMemory) {
    test::TempDir dir;
    const auto path = dir / "a.zip";
    std::string big(100000, 'x');
    {
        ZipWriter w;
        ASSERT_TRUE(w.Create(path, "pw-123"));
        ASSERT_TRUE(w.Add("Main.lua", "print('hi')", 9));
        ASSERT_TRUE(w.Add("sub/stored.bin", big, 0));
        ASSERT_TRUE(w.Commit());
    }
    auto bytes = ReadFile(path);
    ASSERT_TRUE(bytes.has_value());
    // The same checks run on the file and on its bytes in memory, so both ways of opening must
    // give the same entries in the order they were added.
    for (bool fromMemory : {false, true}) {
        SCOPED_TRACE(fromMemory ? "memory" : "file");
        ZipReader r;
        ASSERT_TRUE(fromMemory ? r.OpenMemory(*bytes, "pw-123") : r.OpenFile(path, "pw-123"));
        ASSERT_EQ(r.entries().size(), 2u);
        EXPECT_EQ(r.entries()[0].name, "Main.lua");
        EXPECT_TRUE(r.entries()[0].encrypted);
        std::string out;
        ASSERT_TRUE(r.Read(0, out));
        EXPECT_EQ(out, "print('hi')");
        // out still holds the first entry, so this also checks that Read replaces the text and
        // does not append to it.
        ASSERT_TRUE(r.Read(1, out));
        EXPECT_EQ(out, big);
    }
}

TEST(ZipTest, WrongOrMissingPasswordAndDamagedArchiveFail) {
    test::TempDir dir;
    {
        ZipWriter w;
        ASSERT_TRUE(w.Create(dir / "a.zip", "right"));
        ASSERT_TRUE(w.Add("x.txt", "secret text"));
        ASSERT_TRUE(w.Commit());
    }
    LogCapture cap;
    for (const char* pw : {"wrong", ""}) {
        ZipReader r;
        // Opening succeeds even with a wrong or empty password; the failure shows only when an
        // entry is read, and out stays empty.
        ASSERT_TRUE(r.OpenFile(dir / "a.zip", pw));
        std::string out;
        EXPECT_FALSE(r.Read(0, out));
        EXPECT_TRUE(out.empty());
    }
    // The archive's real password must not turn up in the log lines of the failed reads.
    EXPECT_FALSE(cap.Contains("right"));
    ZipReader bad;
    EXPECT_FALSE(bad.OpenMemory("not a zip at all"));
    EXPECT_FALSE(bad.OpenFile(dir / "missing.zip"));
    EXPECT_TRUE(cap.Contains("[error] cannot open zip"));
}

TEST(ZipTest, EntryLargerThanTheLimitIsRefused) {
    test::TempDir dir;
    ZipWriter w;
    ASSERT_TRUE(w.Create(dir / "a.zip"));
    ASSERT_TRUE(w.Add("big", std::string(5000, 'a')));
    ASSERT_TRUE(w.Commit());
    ZipReader r;
    // The writer is still alive here, so Commit alone must have completed the file.
    ASSERT_TRUE(r.OpenFile(dir / "a.zip"));
    std::string out;
    // The entry holds 5000 bytes and the caller allows 4096.
    EXPECT_FALSE(r.Read(0, out, 4096));
}

}  // namespace
}  // namespace zimbrel
