/*
 * Packs and unpacks archives in temporary folders and checks what ZipHelper leaves on disk, hands
 * to callbacks and writes to the log. The tests build an archive with MakeZip, ZipWriter or
 * ZipHelper itself, extract it, and read the results back through Slurp. For refused archives they
 * check the return value and also that nothing landed on disk, since a false result alone would
 * not show that. A LogCapture is created ahead of the call whose messages it has to hold. The last
 * two tests cover the stream copy in ExtendUtility and the listener list of the shared
 * EventManager instance.
 */
#include "shell/core/ZipHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/zip/Zip.h"
#include "shell/core/EventManager.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipFiles.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;

// Returns void because ASSERT_TRUE leaves its enclosing function with a plain return. A failed
// write therefore marks the test as failed but ends just this helper; the calling test runs on.
void MakeZip(const fs::path& path, const test::ZipEntries& entries) { ASSERT_TRUE(test::WriteZip(path, entries)); }

// A file that cannot be read gives "<missing>", so a comparison with expected text fails with a
// readable message, and the EXPECT_NE checks below also hold for a file that was never created.
std::string Slurp(const fs::path& p) { return ReadFile(p).value_or("<missing>"); }

TEST(ZipHelperTest, FolderRoundTripWithPassword) {
    test::TempDir dir;
    const auto src = dir / "scripts";
    ASSERT_TRUE(WriteFileAtomic(src / "Main.lua", "Main = 1"));
    ASSERT_TRUE(WriteFileAtomic(src / "ui/Login.lua", "x"));
    ASSERT_TRUE(WriteFileAtomic(src / "ui/empty.lua", ""));
    ASSERT_TRUE(WriteFileAtomic(src / "notes.txt", "skip me"));
    const auto zip = (dir / "ldata").string();
    ASSERT_TRUE(ZipHelper::ZipFileDirectory(src.string(), zip, "pw", ".lua"));

    std::map<std::string, std::string> got;
    ASSERT_TRUE(ZipHelper::UnloadZipToSteam(zip, "pw", ".lua",
                                            [&](const std::string& n, const std::string& b) { got[n] = b; }));
    // Names are relative to the packed folder and use forward slashes. The empty script arrives as
    // "\n", not as an empty string, so a callback gets at least one character for it.
    EXPECT_EQ(got, (std::map<std::string, std::string>{
                       {"Main.lua", "Main = 1"}, {"ui/Login.lua", "x"}, {"ui/empty.lua", "\n"}}));

    const auto out = dir / "out";
    ASSERT_TRUE(ZipHelper::UnZip(zip, out.string(), "pw", false));
    EXPECT_EQ(Slurp(out / "ui/Login.lua"), "x");
    // UnZip is given no extension filter, so this shows that notes.txt was left out while packing
    // and not merely hidden by the ".lua" passed when reading.
    EXPECT_FALSE(fs::exists(out / "notes.txt"));

    LogCapture cap;
    EXPECT_FALSE(ZipHelper::UnloadZipToSteam(zip, "wrong", "", {}));
    EXPECT_FALSE(ZipHelper::UnZip(zip, (dir / "out2").string(), "wrong", false));
    // out2 is used by no other call, so a Main.lua there could only come from the extraction with
    // the wrong password.
    EXPECT_FALSE(fs::exists(dir / "out2/Main.lua"));
    EXPECT_FALSE(ZipHelper::UnloadZipToSteam((dir / "none").string(), "", "", {}));
    EXPECT_TRUE(cap.Contains((dir / "none").string()));
}

TEST(ZipHelperTest, ZipFileNamesTheEntryAfterTheFileAndReportsAMissingSource) {
    test::TempDir dir;
    ASSERT_TRUE(WriteFileAtomic(dir / "in/a.bin", std::string(10000, 'q')));
    // Variant 0 passes the two trailing numbers, variant 1 relies on their defaults. Each writes
    // its own archive, a0.zip or a1.zip, so neither can pass on the other's output.
    for (int variant = 0; variant < 2; ++variant) {
        const auto zip = (dir / ("a" + std::to_string(variant) + ".zip")).string();
        ASSERT_TRUE(variant ? ZipHelper::ZipFile((dir / "in/a.bin").string(), zip)
                            : ZipHelper::ZipFile((dir / "in/a.bin").string(), zip, 9, 100));
        ZipReader r;
        ASSERT_TRUE(r.OpenFile(zip));
        ASSERT_EQ(r.entries().size(), 1u);
        // The source lies in "in/", yet the entry is plain "a.bin": the folder part of the path is
        // dropped.
        EXPECT_EQ(r.entries()[0].name, "a.bin");
    }
    LogCapture cap;
    const auto missing = (dir / "nope.txt").string();
    EXPECT_FALSE(ZipHelper::ZipFile(missing, (dir / "n.zip").string()));
    EXPECT_TRUE(cap.Contains("指定要压缩的文件: " + missing + " 不存在!"));
    // A missing source must not leave an empty or partial archive at the target path.
    EXPECT_FALSE(fs::exists(dir / "n.zip"));
}

// The good entry comes first in each archive. An extraction that checked names while writing would
// already have put good.txt on disk, so its absence shows that the names are checked before
// anything reaches the destination.
TEST(ZipHelperTest, UnsafeEntriesRefuseTheWholeArchive) {
    // Both separators, a leading slash and a drive letter are covered. "a/../../evil.txt" goes
    // down one folder and up two: from dest it ends at evil.txt beside dest, which is the path
    // tested at the end of the loop.
    const std::vector<std::string> evil = {"../evil.txt", "/abs.txt", "a/../../evil.txt", "a\\..\\..\\evil.txt",
                                           "C:\\evil.txt", "..\\evil.txt"};
    for (const auto& name : evil) {
        SCOPED_TRACE(name);
        // A new folder for each name, so leftovers of one round cannot affect the checks of the
        // next.
        test::TempDir dir;
        const auto zip = dir / "evil.zip";
        MakeZip(zip, {{"good.txt", "ok"}, {name, "bad"}});
        LogCapture cap;
        EXPECT_FALSE(ZipHelper::UnZip(zip.string(), (dir / "dest").string(), "", true));
        EXPECT_TRUE(cap.Contains("[error] unsafe zip entry refused"));
        EXPECT_FALSE(fs::exists(dir / "dest/good.txt"));
        EXPECT_FALSE(fs::exists(dir / "evil.txt"));
    }
}

// A download unpacked into the data folder never lands on the app's own
// files there (what they hold chooses what runs, or keeps secrets); the same
// names one folder down are ordinary files.
TEST(ZipHelperTest, EntriesOverTheAppsOwnDataFilesAreRefused) {
    test::TempDir data;
    const auto oldData = Paths::Data();
    // The refusal depends on where Paths::Data points, so the temporary folder has to be set as
    // the data folder before extracting. The old value is kept to be put back at the end.
    Paths::SetData(data.path());
    ASSERT_TRUE(WriteFileAtomic(data / "settings.json", "{}"));
    for (const char* name : {"settings.json", "ldata", "protected.db", "protected.db-wal", "playerprefs.db"}) {
        SCOPED_TRACE(name);
        const auto zip = data / "down.zip";
        MakeZip(zip, {{"Cource/a.json", "ok"}, {name, "planted"}});
        LogCapture cap;
        EXPECT_FALSE(ZipHelper::UnZip(zip.string(), data.path().string(), "", true));
        EXPECT_TRUE(cap.Contains(std::string("[error] unsafe zip entry refused: ") + name));
        // Compared with "not planted" because just settings.json exists beforehand; the other
        // names normally read as "<missing>". Overwriting is on, so the file cannot have survived
        // merely because existing files are kept.
        EXPECT_NE(Slurp(data / name), "planted");
        std::istringstream stream(Slurp(zip));
        // The stream variant lets the callback choose the target. Here it maps names straight into
        // the data folder, so the same refusal must apply to mapped paths.
        EXPECT_FALSE(ZipHelper::UnzipFile(stream, true, [&](const std::string& f) { return (data / f).string(); }));
        EXPECT_NE(Slurp(data / name), "planted");
        EXPECT_TRUE(ZipHelper::UnZip(zip.string(), (data / "sub").string(), "", true));  // control
        EXPECT_EQ(Slurp(data / "sub" / name), "planted");
    }
    EXPECT_EQ(Slurp(data / "settings.json"), "{}");
    Paths::SetData(oldData);
}

// A folder inside the destination that links out of it: an entry through
// it would land outside, so the whole archive is refused.
TEST(ZipHelperTest, EntryThroughALinkedFolderIsRefused) {
    test::TempDir dir;
    const auto dest = dir / "dest";
    fs::create_directories(dest);
    fs::create_directories(dir / "outside");
    fs::create_directory_symlink(dir / "outside", dest / "link");
    const auto zip = dir / "a.zip";
    MakeZip(zip, {{"good.txt", "ok"}, {"link/evil.txt", "bad"}});
    LogCapture cap;
    EXPECT_FALSE(ZipHelper::UnZip(zip.string(), dest.string(), "", true));
    EXPECT_TRUE(cap.Contains("[error] unsafe zip entry refused: link/evil.txt"));
    EXPECT_FALSE(fs::exists(dir / "outside/evil.txt"));
    EXPECT_FALSE(fs::exists(dest / "good.txt"));
    // Control: a plain folder of the same name is fine.
    fs::remove(dest / "link");
    // fs::remove deletes the link itself, not the folder it points to, so this run can create
    // "link" as a real folder inside dest.
    EXPECT_TRUE(ZipHelper::UnZip(zip.string(), dest.string(), "", true));
    EXPECT_EQ(Slurp(dest / "link/evil.txt"), "bad");
}

// An entry that fails half-way (its data damaged) leaves the destination as
// it was: the earlier entries never reach it, files it would replace keep
// their bytes, and no staging folder is left behind.
TEST(ZipHelperTest, FailureHalfWayLeavesTheDestinationAsItWas) {
    test::TempDir dir;
    const auto zip = dir / "a.zip";
    {
        ZipWriter w;
        ASSERT_TRUE(w.Create(zip));
        ASSERT_TRUE(w.Add("a.txt", "new a", 0));
        ASSERT_TRUE(w.Add("sub/b.txt", "new b", 0));
        // The last argument 0 leaves the data uncompressed in the archive. The search for this
        // text in the raw bytes further down depends on that.
        ASSERT_TRUE(w.Add("c.txt", "DAMAGED-ENTRY-DATA", 0));
        ASSERT_TRUE(w.Commit());
    }
    const auto dest = dir / "dest";
    ASSERT_TRUE(WriteFileAtomic(dest / "a.txt", "old a"));
    // Lists the whole temporary folder, not just dest, so a staging folder left beside dest shows
    // up too. Sorted because directory iteration has no fixed order.
    auto listing = [&] {
        std::vector<std::string> names;
        for (auto& e : fs::recursive_directory_iterator(dir.path())) names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto good = ReadFile(zip).value_or("");
    auto bytes = good;
    size_t at = bytes.find("DAMAGED-ENTRY-DATA");
    ASSERT_NE(at, std::string::npos);
    // One byte is replaced and none added, so the offsets in the archive still hold and the fault
    // appears only when this third entry is read, after a.txt and sub/b.txt.
    bytes[at] = 'X';  // the stored data no longer matches its checksum
    ASSERT_TRUE(WriteFileAtomic(zip, bytes));
    // Taken after the damaged archive is in place, so a difference can only come from UnZip.
    const auto before = listing();
    LogCapture cap;
    EXPECT_FALSE(ZipHelper::UnZip(zip.string(), dest.string(), "", true));
    EXPECT_EQ(Slurp(dest / "a.txt"), "old a");
    EXPECT_EQ(listing(), before);
    // Control: the undamaged archive goes in whole.
    ASSERT_TRUE(WriteFileAtomic(zip, good));
    ASSERT_TRUE(ZipHelper::UnZip(zip.string(), dest.string(), "", true));
    EXPECT_EQ(Slurp(dest / "a.txt"), "new a");
    EXPECT_EQ(Slurp(dest / "sub/b.txt"), "new b");
    EXPECT_EQ(Slurp(dest / "c.txt"), "DAMAGED-ENTRY-DATA");
}

TEST(ZipHelperTest, BackslashIsASeparatorAndExistingFilesAreKept) {
    test::TempDir dir;
    const auto zip = dir / "a.zip";
    MakeZip(zip, {{"course\\1\\chart.json", "new"}, {"course/2/x.json", "new"}, {"course/", ""}});
    const auto dest = dir / "dest";
    ASSERT_TRUE(WriteFileAtomic(dest / "course/2/x.json", "old"));
    // With overwriting off the call still succeeds: the absent chart.json is written and the
    // existing x.json is passed over.
    ASSERT_TRUE(ZipHelper::UnZip(zip.string(), dest.string(), "", false));
    EXPECT_EQ(Slurp(dest / "course/1/chart.json"), "new");
    EXPECT_EQ(Slurp(dest / "course/2/x.json"), "old");
    ASSERT_TRUE(ZipHelper::UnZip(zip.string(), dest.string(), "", true));
    EXPECT_EQ(Slurp(dest / "course/2/x.json"), "new");
}

// The callback gets just the last part of an entry name, so a/x.json and b/x.json both ask for
// "x.json" and meet at one target. Without overwriting the first stays, with it the second
// replaces it. The folder entry is never asked about.
TEST(ZipHelperTest, UnzipFileDropsFoldersAndSkipsTheSecondOfTheSameTarget) {
    test::TempDir dir;
    const auto zip = dir / "a.zip";
    MakeZip(zip, {{"a/x.json", "first"}, {"b/x.json", "second"}, {"dir/", ""}});
    std::vector<std::string> asked;
    auto map = [&](const std::string& f) {
        asked.push_back(f);
        return (dir / "out" / f).string();
    };
    for (bool overWrite : {false, true}) {
        SCOPED_TRACE(overWrite);
        asked.clear();
        // Each round starts without the output of the one before; otherwise the round with
        // overwriting off would find an x.json already there.
        fs::remove_all(dir / "out");
        std::ifstream in(zip, std::ios::binary);
        LogCapture cap;
        ASSERT_TRUE(ZipHelper::UnzipFile(in, overWrite, map));
        EXPECT_EQ(asked, (std::vector<std::string>{"x.json", "x.json"}));
        EXPECT_EQ(Slurp(dir / "out/x.json"), overWrite ? "second" : "first");
        EXPECT_TRUE(cap.Contains("a/x.json  SIZE : 5"));
        EXPECT_TRUE(cap.Contains("  pathToZip : " + (dir / "out/x.json").string()));
    }
    std::istringstream junk("junk");
    EXPECT_FALSE(ZipHelper::UnzipFile(junk, true, map));
}

TEST(ZipHelperTest, CopyToReportsProgress) {
    struct Case {
        size_t bytes;
        std::vector<float> reports;
    };
    // The values before the last one fit the copied share less 0.01: half of 32768 bytes gives
    // 0.49, all of them 0.99. The 1.0 is a separate final report, and the only one for an empty
    // stream.
    const std::vector<Case> cases = {
        {32768, {0.49f, 0.99f, 1.0f}},
        {0, {1.0f}},
        {100, {0.99f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string data(c.bytes, 'z');
        std::istringstream in(data);
        std::ostringstream out;
        std::vector<float> got;
        ASSERT_TRUE(ExtendUtility::CopyTo(in, out, [&](float p) { got.push_back(p); }));
        EXPECT_EQ(out.str(), data);
        ASSERT_EQ(got.size(), c.reports.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.reports[i], 1e-5);
    }
    test::TempDir dir;
    std::istringstream in("abc");
    std::ofstream file(dir / "f.bin", std::ios::binary);
    ASSERT_TRUE(ExtendUtility::CopyTo(in, file));
    // CopyTo closes a file stream it was given, so the content can be read back at once; a caller
    // cannot go on writing to it.
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(Slurp(dir / "f.bin"), "abc");
}

TEST(EventManagerTest, ListenersInOrderRemovalAndNull) {
    auto& em = EventManager::Instance();
    em.Clear();
    std::vector<std::string> seen;
    int a = em.AddListener<GamePauseEvent>([&](const GamePauseEvent& e) { seen.push_back(e.pause ? "a1" : "a0"); });
    em.AddListener<GamePauseEvent>([&](const GamePauseEvent& e) { seen.push_back(e.pause ? "b1" : "b0"); });
    // "base" never shows up in seen: raising a GamePauseEvent does not reach a listener registered
    // for EventArgs.
    em.AddListener<EventArgs>([&](const EventArgs&) { seen.push_back("base"); });
    GamePauseEvent pause(true);
    em.Raise(pause);
    em.RemoveListener<GamePauseEvent>(a);
    // Removing the same id again must change nothing; the second listener still gets the next
    // event.
    em.RemoveListener<GamePauseEvent>(a);
    em.Raise(GamePauseEvent(false));
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "b0"}));
    LogCapture cap;
    em.Raise(static_cast<const GamePauseEvent*>(nullptr));
    EXPECT_TRUE(cap.Contains("e"));
    // The listeners hold a reference to the local seen, so they must not stay in the shared
    // manager once this test returns.
    em.Clear();
    em.Raise(pause);
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace zimbrel
