/*
 * Loads settings from a package file and a data-folder file that disagree, then checks which
 * source Settings::TrustedPath accepts. Environment variables and values set in the program are
 * tried on top of them. Paths and Settings are shared by the whole process, so the test puts them
 * back at its end.
 */
#include "platform/core/Settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// What code runs and whom the app trusts is never the data folder's say:
// its settings file may set everything else, not these.
TEST(SettingsTest, TrustedPathsIgnoreTheDataFolderFile) {
    test::TempDir pkg, data;
    const auto oldPkg = Paths::Package(), oldData = Paths::Data();
    Paths::SetPackage(pkg.path());
    Paths::SetData(data.path());
    ASSERT_TRUE(WriteFileAtomic(pkg / "settings.json",
                                R"({"validmanager": {"path": "/pkg/libvalidmanager.so"}, "script": {"cmod_dir": "rel/dir"}})"));
    ASSERT_TRUE(WriteFileAtomic(data / "settings.json",
                                R"({"validmanager": {"path": "/planted/lib.so"}, "net": {"ca_bundle": "/planted/ca.pem",
                                    "timeout": "7"}})"));
    Settings::Load();
    LogCapture log;
    EXPECT_EQ(Settings::TrustedPath("validmanager.path"), "/pkg/libvalidmanager.so");
    // Only the data folder's file names a bundle, which counts as not set, so the fallback is
    // returned.
    EXPECT_EQ(Settings::TrustedPath("net.ca_bundle", "/etc/ca.pem"), "/etc/ca.pem");
    EXPECT_EQ(Settings::String("net.timeout"), "7");  // other settings still come from it
    EXPECT_EQ(Settings::TrustedPath("script.cmod_dir", "/usr/lib/lua"), "/usr/lib/lua");  // relative: refused
    EXPECT_TRUE(log.Contains("[error] setting script.cmod_dir must be an absolute path; ignored: rel/dir"));
    ::setenv("ZIMBREL_NET_CA_BUNDLE", "/env/ca.pem", 1);
    // The variable's name is the key in capitals, with the dot as an underscore and ZIMBREL_ in
    // front.
    EXPECT_EQ(Settings::TrustedPath("net.ca_bundle"), "/env/ca.pem");
    ::unsetenv("ZIMBREL_NET_CA_BUNDLE");
    Settings::Set("validmanager.path", "/cli/lib.so");
    EXPECT_EQ(Settings::TrustedPath("validmanager.path"), "/cli/lib.so");
    Settings::Clear("validmanager.path");
    Paths::SetPackage(oldPkg);
    Paths::SetData(oldData);
    // Load comes after the old folders are restored, so that it reads their files and not the
    // test's.
    Settings::Load();
}

}  // namespace
}  // namespace zimbrel
