/*
 * Checks how a resource's name and type number become a file path, and how the files behind those
 * paths are read as text. A table row supplies the folder, name prefix, extension and file type
 * for one type number, and ResourceLoader looks rows up by that number. The tests feed it tables
 * as JSON, through the persistent data folder or from the package, then query the names and types
 * that result. The last two tests call the static text and path helpers directly. LogCapture
 * objects are made before the call whose messages they check.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "shell/core/PathUtil.h"
#include "shell/resources/ResourceLoader.h"
#include "shell/resources/WWWFileLoader.h"
#include "tests/support/TestSupport.h"

using namespace zimbrel;

namespace {

class PathTableTest : public test::EngineTest {};

TEST_F(PathTableTest, FullNames) {
    ResourceLoader l;
    // Row 9 has all fields, row 8 has no folder and row 7 has neither prefix nor extension. Type 4
    // has no row here, which gives the defaults checked below.
    l.SetTableFromJson(R"([{"RESID":9,"Path":"music/","HeadAdd":"bg_","Extenstion":"mp3","FileType":4},
                           {"RESID":8,"HeadAdd":"bg_","Extenstion":"mp3","FileType":4},
                           {"RESID":7,"Path":"c/","FileType":2}])");
    // The name loses its last extension, the prefix goes on the last path part unless that part
    // already starts with it, then folder and extension are added. So "a/song" with row 8 gives
    // "a/bg_song.mp3", while "xbg_song" still gains the prefix. A dot in a folder name, as in
    // "lesson.a/intro", is no extension.
    struct Case {
        const char* name;
        int32_t type;
        const char* full;
    } cases[] = {
        {"song.mp3", 9, "music/bg_song.mp3"}, {"bg_song", 9, "music/bg_song.mp3"},
        {"a/song", 8, "a/bg_song.mp3"},       {"xbg_song", 8, "bg_xbg_song.mp3"},
        {"intro.mp4", 4, "intro"},            {"lesson.a/intro", 4, "lesson.a/intro"},
        {"a/b.c.json", 7, "c/a/b.c"},         {"song", 7, "c/song"},
    };
    for (const auto& c : cases) EXPECT_EQ(l.GetResFullName(ResHandle(c.name, c.type)), c.full) << c.name;
    EXPECT_EQ(l.GetFileType(9), EFileType::Mp3);
    EXPECT_EQ(l.GetFileType(4), EFileType::AB);
    EXPECT_EQ(l.GetLoadPriority(ResHandle("x", 4)), -1);

    l.SetPathConfig(9, "ignored", "other/", 2);  // replaces the whole row
    // The old row would have given "other/bg_song.mp3" had its prefix and extension been kept.
    EXPECT_EQ(l.GetResFullName(ResHandle("song", 9)), "other/song");
    EXPECT_EQ(l.GetFileType(9), EFileType::Text);
    EXPECT_EQ(l.GetLoadPriority(ResHandle("x", 9)), 0);
}

TEST_F(PathTableTest, DuplicatesAndBadTables) {
    ResourceLoader l;
    {
        LogCapture cap;
        l.SetTableFromJson(R"([{"RESID":3,"Path":"a/"},{"RESID":3,"Path":"b/"}])");
        bool bare = false;
        // The whole line must equal the repeated id, since a search for "3" could match inside
        // another message.
        for (auto& line : cap.Lines()) bare |= line.text == "3";
        EXPECT_TRUE(bare);
        EXPECT_EQ(l.GetPathConfig(3)->Path, "b/");
    }
    LogCapture cap;
    l.SetTableFromJson("{ not json");
    // Row 3 was present until now, so a table that fails to decode also clears the rows loaded
    // before it.
    EXPECT_TRUE(l.ResConfigMap.empty());
    EXPECT_TRUE(cap.Contains("[error] JSON decode failed (resource path table)"));
}

TEST_F(PathTableTest, PackageTableServesTheCallers) {
    ResourceLoader l;  // fresh data folder: the package's own table is read
    ASSERT_FALSE(l.ResConfigMap.empty());
    for (int t : {5, 6, 7, 8}) EXPECT_EQ(l.GetFileType(t), EFileType::Text) << t;
    EXPECT_EQ(l.GetFileType(9), EFileType::Mp3);
    EXPECT_EQ(l.GetFileType(10), EFileType::Mp3);
    EXPECT_EQ(l.GetFileType(12), EFileType::PCM);
    for (int t : {1, 13, 14}) EXPECT_EQ(l.GetFileType(t), EFileType::AB) << t;
}

// A persistent table that would fail every resource gives way to the
// package's, with one logged line; a good one is used as it is.
TEST_F(PathTableTest, UnusablePersistentTableFallsBackToThePackage) {
    const auto table = Paths::Data() / "Config/config_res_path_config.json";
    const auto packaged = ReadFile(Paths::Package() / "Config/config_res_path_config.json").value_or("");
    ASSERT_FALSE(packaged.empty());
    // The cases are bytes that are no JSON, an empty file, valid JSON without rows, and the
    // package's table cut in half.
    for (std::string bad : {std::string("\x01\xffgarbage"), std::string(), std::string("[]"),
                            packaged.substr(0, packaged.size() / 2)}) {
        SCOPED_TRACE(bad.substr(0, 20));
        ASSERT_TRUE(WriteFileAtomic(table, bad));
        LogCapture cap;
        ResourceLoader l;
        EXPECT_EQ(l.GetFileType(7), EFileType::Text);
        EXPECT_EQ(l.GetFileType(12), EFileType::PCM);
        EXPECT_EQ(cap.Count("read from the package"), 1);
    }
    ASSERT_TRUE(WriteFileAtomic(table, R"([{"RESID":7,"Path":"mine/","FileType":2}])"));
    LogCapture cap;
    ResourceLoader l;
    EXPECT_EQ(l.GetResFullName(ResHandle("song", 7)), "mine/song");
    // The package's rows are not merged in: type 12, which the package's table has, is absent
    // here.
    EXPECT_EQ(l.GetPathConfig(12), nullptr);
    EXPECT_FALSE(cap.Contains("read from the package"));
}

TEST_F(PathTableTest, TextFiles) {
    ASSERT_TRUE(WriteFileAtomic(Paths::Data() / "u8.txt", "\xEF\xBB\xBFhi"));
    // A little-endian UTF-16 mark, then "h" and U+4E2D, which is E4 B8 AD in UTF-8. The explicit
    // length of 6 keeps the zero byte from ending the string.
    ASSERT_TRUE(WriteFileAtomic(Paths::Data() / "u16.txt", std::string("\xFF\xFEh\0\x2d\x4e", 6)));
    EXPECT_EQ(WWWFileLoader::ReadTextFile(Paths::Data() / "u8.txt"), "hi");
    EXPECT_EQ(WWWFileLoader::ReadTextFile(Paths::Data() / "u16.txt"), "h\xe4\xb8\xad");
    LogCapture cap;
    EXPECT_EQ(WWWFileLoader::ReadTextFile(Paths::Data() / "none.txt"), "");
    EXPECT_TRUE(cap.Contains("[error]WWWFileLoader  ReadFile OpenFile Faild Path: "));
}

TEST_F(PathTableTest, PathForms) {
    EXPECT_EQ(PathUtil::GetNoExtensionFileName("a/b.c.json"), "a/b.c");
    EXPECT_EQ(PathUtil::GetNoExtensionFileName("plain"), "plain");
    EXPECT_EQ(PathUtil::GetNoExtensionFileName("lesson.a/intro"), "lesson.a/intro");
    std::string root = Paths::Data().string();
    std::string url = PathUtil::GetPersistentFilePath("Cource/x.json");
    EXPECT_EQ(url, "file:///" + root.substr(1) + "/Cource/x.json");
    EXPECT_EQ(PathUtil::GetPersistentFilePath(root + "/Cource/x.json"), url);
}

}  // namespace
