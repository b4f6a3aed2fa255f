// Every entry point the app binds resolves by name from the built library.
// Each family lists its own in entrypoints_<family>.inc, one VM_ENTRY(name)
// per line; the name must be declared by the public header.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "device/plugins/NativeLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "validmanager/validmanager.h"
#include "validmanager/vm_test.h"

namespace zimbrel {
namespace {

struct EntryPoint {
    const char* family;
    const char* name;
};

#define VM_ENTRY(name) EntryPoint{VM_FAMILY, #name},
const EntryPoint kEntryPoints[] = {
#define VM_FAMILY "ble"
#include "tests/device/plugins/entrypoints_ble.inc"
#undef VM_FAMILY
#if __has_include("tests/device/plugins/entrypoints_analyser.inc")
#define VM_FAMILY "analyser"
#include "tests/device/plugins/entrypoints_analyser.inc"
#undef VM_FAMILY
#endif
#if __has_include("tests/device/plugins/entrypoints_media.inc")
#define VM_FAMILY "media"
#include "tests/device/plugins/entrypoints_media.inc"
#undef VM_FAMILY
#endif
};
#undef VM_ENTRY

// The same lists again, checked against the header at compile time.
#define VM_ENTRY(name) static_assert(std::is_function_v<decltype(::name)>, #name " is declared");
#include "tests/device/plugins/entrypoints_ble.inc"
#if __has_include("tests/device/plugins/entrypoints_analyser.inc")
#include "tests/device/plugins/entrypoints_analyser.inc"
#endif
#if __has_include("tests/device/plugins/entrypoints_media.inc")
#include "tests/device/plugins/entrypoints_media.inc"
#endif
#undef VM_ENTRY

class EntryPointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        NativeLibrary::Get().Unload();
        Settings::Set("validmanager.path", VALIDMANAGER_LIBRARY);
    }
    void TearDown() override {
        NativeLibrary::Get().Unload();
        Settings::Set("validmanager.path", VALIDMANAGER_LIBRARY);
    }
};

TEST_F(EntryPointsTest, EveryEntryPointResolvesFromTheBuiltLibrary) {
    LogCapture log;
    ASSERT_TRUE(NativeLibrary::Get().Loaded());
    for (auto& e : kEntryPoints) EXPECT_NE(NativeLibrary::Get().Symbol(e.name), nullptr) << e.family << ": " << e.name;
    EXPECT_FALSE(log.Contains("missing entry point"));
}

TEST_F(EntryPointsTest, AMissingEntryPointGivesTheNamedErrorAndTheDefault) {
    Settings::Set("validmanager.path", VALIDMANAGER_STUB_LIBRARY);
    LogCapture log;
    int32_t got = VM_CALL(-7, vmTestSimFrames, nullptr, 0);
    EXPECT_EQ(got, -7);
    VM_CALL(0, BLEStopScanBLE);
    EXPECT_TRUE(log.Contains("[error] validmanager: missing entry point vmTestSimFrames"));
    EXPECT_TRUE(log.Contains("[error] validmanager: missing entry point BLEStopScanBLE"));
    // The stand-in itself was loaded: its one entry point answers.
    static int32_t reported = -1;
    reported = -1;
    VM_CALL(0, BLEInit, [](int32_t s) { reported = s; });
    EXPECT_EQ(reported, VM_BLE_STATE_UNSUPPORTED);
    // A missing entry point is named once: later calls fail at once, silently.
    log.Clear();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(VM_CALL(-7, vmTestSimFrames, nullptr, 0), -7);
    EXPECT_EQ(log.Count("missing entry point vmTestSimFrames"), 0);
    // Loading the library afresh names it again.
    NativeLibrary::Get().Unload();
    EXPECT_EQ(VM_CALL(-7, vmTestSimFrames, nullptr, 0), -7);
    EXPECT_EQ(log.Count("missing entry point vmTestSimFrames"), 1);
}

TEST_F(EntryPointsTest, NoLibraryAtAllFailsEveryCallWithItsDefault) {
    Settings::Set("validmanager.path", "/nonexistent/libvalidmanager.so");
    LogCapture log;
    ASSERT_FALSE(NativeLibrary::Get().Loaded()) << "a path that is set is the only one tried";
    EXPECT_EQ(VM_CALL(-1, vmTestSimFrames, nullptr, 0), -1);
    // One line names the cause, the path searched and the setting; no line per entry point.
    EXPECT_EQ(log.Count("[error] validmanager: library not found"), 1);
    EXPECT_TRUE(log.Contains("/nonexistent/libvalidmanager.so: no such file"));
    EXPECT_TRUE(log.Contains("ZIMBREL_VALIDMANAGER_PATH"));
    EXPECT_FALSE(log.Contains("missing entry point"));
}

TEST(RecordLayouts, BLEInfoIs32BytesWithItsOffsets) {
    EXPECT_EQ(sizeof(BLEInfo), 32u);
    EXPECT_EQ(offsetof(BLEInfo, uuid), 0u);
    EXPECT_EQ(offsetof(BLEInfo, name), 8u);
    EXPECT_EQ(offsetof(BLEInfo, macid), 16u);
    EXPECT_EQ(offsetof(BLEInfo, rssi), 24u);
}

}  // namespace
}  // namespace zimbrel
