/*
 * Writes preferences and protected values through the two stores, then reopens them so that what
 * is read back has to come from disk. Each test works in the data folder the fixture supplies as
 * data_, and the stores place their files, playerprefs.db and protected.db, inside it. The stores
 * are reached through static calls and keep their state between calls, which is why tests that put
 * a file in place by hand call Reopen before using the store. Several tests also look past the
 * interface, at file modes, raw bytes and the log.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/ProtectedStore.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

using StorageTest = test::EngineTest;

TEST_F(StorageTest, PreferencesSurviveAReopen) {
    PlayerPrefs::SetInt("LOGINPLATFORM", 3);
    PlayerPrefs::SetFloat("volume", 0.75f);
    PlayerPrefs::SetString("Language", "Japanese");
    // Quotes and SQL punctuation must come back unchanged, which shows the text is stored as data
    // and not run as part of a statement.
    PlayerPrefs::SetString("quote", "it's \"odd\"; DROP TABLE prefs; --");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::Save();
    // Deleted after a first Save has stored it, so the second Save must carry the removal to the
    // file. Deleting a key that was never saved would prove less.
    PlayerPrefs::DeleteKey("gone");
    PlayerPrefs::Save();
    PlayerPrefs::Reopen();

    EXPECT_EQ(PlayerPrefs::FilePath(), data_.path() / "playerprefs.db");
    EXPECT_EQ(PlayerPrefs::GetInt("LOGINPLATFORM", -1), 3);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("Language"), "Japanese");
    EXPECT_EQ(PlayerPrefs::GetString("quote"), "it's \"odd\"; DROP TABLE prefs; --");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // The default is -1 and not 0, so a missing key can't be mistaken for a stored zero.
    EXPECT_EQ(PlayerPrefs::GetInt("missing", -1), -1);
}

TEST_F(StorageTest, ReopenSavesPendingChangesAndNewDataFolderStartsEmpty) {
    PlayerPrefs::SetInt("pending", 7);
    PlayerPrefs::Reopen();  // no explicit Save: closing writes what is pending
    EXPECT_EQ(PlayerPrefs::GetInt("pending"), 7);

    test::TempDir other;
    // Changing the data folder switches the preferences to another file without an explicit
    // Reopen. Going back at the end must find 7 again, so the switch may neither lose the first
    // folder's values nor carry them into the second.
    Paths::SetData(other.path());
    EXPECT_FALSE(PlayerPrefs::HasKey("pending"));
    EXPECT_EQ(PlayerPrefs::FilePath(), other.path() / "playerprefs.db");
    Paths::SetData(data_.path());
    EXPECT_EQ(PlayerPrefs::GetInt("pending"), 7);
}

// An unreadable store is kept under another name and a fresh one made, so
// the run keeps its preferences from then on; a good store is never moved.
TEST_F(StorageTest, UnreadableStoreIsMovedAsideAndAFreshOneMade) {
    const auto db = data_.path() / "playerprefs.db";
    // 34 characters of text and 5000 filler bytes make 5034, a size checked below to show that the
    // file was kept whole.
    const std::string garbage = "this is not a database file at all" + std::string(5000, '\x5a');
    {
        std::FILE* f = std::fopen(db.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(garbage.data(), 1, garbage.size(), f);
        std::fclose(f);
    }
    LogCapture log;
    PlayerPrefs::Reopen();
    EXPECT_EQ(log.Count("could not be read; kept as"), 1);
    PlayerPrefs::SetString("Language", "Japanese");
    PlayerPrefs::Save();
    PlayerPrefs::Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("Language"), "Japanese");
    // Still one after another Reopen, so the fresh store was readable and was not moved aside in
    // its turn.
    EXPECT_EQ(log.Count("could not be read"), 1);
    int kept = 0;
    // rfind with position 0 matches only at the start of the name, so it works as a prefix test,
    // and whatever follows the dash is left open.
    for (auto& e : std::filesystem::directory_iterator(data_.path()))
        if (e.path().filename().string().rfind("playerprefs.db.unreadable-", 0) == 0) {
            ++kept;
            EXPECT_EQ(std::filesystem::file_size(e.path()), garbage.size());
        }
    EXPECT_EQ(kept, 1);
}

TEST_F(StorageTest, OneValuePerKeyWhateverItsKind) {
    // The fields i, f and s are what the three getters should return after write. Only the kind
    // written last gives its value, and the other two give the caller's default: after "int then
    // float" the results are -1, 2.5 and "def".
    struct Case {
        const char* name;
        std::function<void()> write;
        int32_t i;
        float f;
        std::string s;
    };
    const std::vector<Case> cases = {
        {"float then int", [] { PlayerPrefs::SetFloat("k", 1.5f); PlayerPrefs::SetInt("k", 4); }, 4, -1.0f, "def"},
        {"int then float", [] { PlayerPrefs::SetInt("k", 4); PlayerPrefs::SetFloat("k", 2.5f); }, -1, 2.5f, "def"},
        {"int then text", [] { PlayerPrefs::SetInt("k", 4); PlayerPrefs::SetString("k", "x"); }, -1, -1.0f, "x"},
        {"text then int", [] { PlayerPrefs::SetString("k", "x"); PlayerPrefs::SetInt("k", 9); }, 9, -1.0f, "def"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the key "k", so a value left from the previous case could pass for this
        // one's result.
        PlayerPrefs::DeleteAll();
        c.write();
        PlayerPrefs::Save();
        PlayerPrefs::Reopen();
        EXPECT_EQ(PlayerPrefs::GetInt("k", -1), c.i);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("k", -1.0f), c.f);
        EXPECT_EQ(PlayerPrefs::GetString("k", "def"), c.s);
    }
}

TEST_F(StorageTest, DeleteAllClearsTheFile) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::Save();
    PlayerPrefs::DeleteAll();
    // Set between DeleteAll and Save, so a single Save has to both clear "a" from the file and
    // write "b".
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::Save();
    PlayerPrefs::Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
}

TEST_F(StorageTest, ProtectedStoreFileIsPrivateAndValuesAreNotLogged) {
    LogCapture cap;
    ASSERT_TRUE(ProtectedStore::Set("LOGINTOKEN", "secret-token-123"));
    EXPECT_EQ(ProtectedStore::FilePath(), data_.path() / "protected.db");
    struct stat st {};
    ASSERT_EQ(::stat(ProtectedStore::FilePath().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. 0600 means read and write for
    // the owner and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ProtectedStore::Reopen();
    EXPECT_TRUE(ProtectedStore::Has("LOGINTOKEN"));
    EXPECT_EQ(ProtectedStore::Get("LOGINTOKEN", ""), "secret-token-123");
    EXPECT_TRUE(ProtectedStore::Delete("LOGINTOKEN"));
    ProtectedStore::Reopen();
    EXPECT_FALSE(ProtectedStore::Has("LOGINTOKEN"));
    // Without a default, Get returns an optional, so a missing token can be told apart from an
    // empty one.
    EXPECT_FALSE(ProtectedStore::Get("LOGINTOKEN").has_value());
    EXPECT_FALSE(cap.Contains("secret-token-123"));
    // Kept apart from the preferences.
    EXPECT_FALSE(PlayerPrefs::HasKey("LOGINTOKEN"));
}

// A removed (or replaced) token is in no file of the data folder: not in
// free pages of the store, not in its write-ahead log.
TEST_F(StorageTest, ADeletedTokenLeavesNoCopyOnDisk) {
    // The three texts differ so that a raw byte search can't mix them up: one is deleted, one is
    // overwritten, and one stays as the control.
    const std::string gone = "tok-7f3a9c-gone", old = "tok-old-51d2", kept = "tok-kept-0b44";
    PlayerPrefs::SetString("Language", "English");
    PlayerPrefs::Save();
    ASSERT_TRUE(ProtectedStore::Set("LOGINTOKEN", gone));
    ASSERT_TRUE(ProtectedStore::Set("WECHATACCESSTOKEN", old));
    ASSERT_TRUE(ProtectedStore::Set("WECHATACCESSTOKEN", kept));
    ASSERT_TRUE(ProtectedStore::Delete("LOGINTOKEN"));
    // Reads each regular file under the data folder as raw bytes and returns the names of those
    // holding the text. An empty result means no file has it, and a failed check shows which file
    // does.
    auto onDisk = [&](const std::string& text) {
        std::string where;
        for (auto& e : std::filesystem::recursive_directory_iterator(data_.path())) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (bytes.find(text) != std::string::npos) where += e.path().filename().string() + " ";
        }
        return where;
    };
    // Scanned while the store is still open, before Reopen, so closing the store can't be what
    // removes the old bytes.
    EXPECT_EQ(onDisk(gone), "");
    EXPECT_EQ(onDisk(old), "");
    EXPECT_NE(onDisk(kept), "");  // the scan sees what is stored
    ProtectedStore::Reopen();
    EXPECT_FALSE(ProtectedStore::Has("LOGINTOKEN"));
    EXPECT_EQ(ProtectedStore::Get("WECHATACCESSTOKEN", ""), kept);
}

// The store is never opened through a symbolic link planted in its place.
TEST_F(StorageTest, ProtectedStoreRefusesALink) {
    test::TempDir elsewhere;
    // The link's target does not exist yet. Opening the store through the link would create it,
    // which the exists check below would catch.
    std::filesystem::create_symlink(elsewhere / "target.db", data_.path() / "protected.db");
    LogCapture log;
    ProtectedStore::Reopen();
    EXPECT_FALSE(ProtectedStore::Set("LOGINTOKEN", "tok-through-link"));
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "target.db"));
    EXPECT_TRUE(log.Contains("[error] cannot open the protected store: it is a symbolic link"));
}

TEST_F(StorageTest, ExistingProtectedFileIsMadePrivate) {
    {
        // The file is made beforehand and given mode 0644 explicitly, so the starting mode does
        // not depend on the umask. The store then has to tighten a file it did not create.
        FILE* f = std::fopen((data_.path() / "protected.db").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    ::chmod((data_.path() / "protected.db").c_str(), 0644);
    ProtectedStore::Reopen();
    ASSERT_TRUE(ProtectedStore::Set("k", "v"));
    struct stat st {};
    ASSERT_EQ(::stat((data_.path() / "protected.db").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace zimbrel
