// Device model and system version from what Linux reports.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/DeviceInfo.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// The temporary stream closes at the end of its statement, so the text is in the file before the
// next DeviceInfo call reads it.
void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

TEST(DeviceInfoTest, ReadsFirmwareDeviceTreeAndOsRelease) {
    test::TempDir root;
    DeviceInfo::SetRoot(root.path());
    // Nothing there: the machine type and the kernel stand in.
    EXPECT_FALSE(DeviceInfo::Model().empty());
    // rfind with position 0 matches only at the start, which makes this a prefix test; the kernel
    // release after it varies by machine.
    EXPECT_EQ(DeviceInfo::OperatingSystem().rfind("Linux ", 0), 0u) << DeviceInfo::OperatingSystem();

    // The explicit length 14 keeps the NUL that ends a device-tree string; Model must drop it.
    Write(root / "proc/device-tree/model", std::string("Board Model 4\0", 14));
    EXPECT_EQ(DeviceInfo::Model(), "Board Model 4");
    // A firmware placeholder is no product name, so the device tree still wins.
    Write(root / "sys/devices/virtual/dmi/id/product_name", "To Be Filled By O.E.M.\n");
    EXPECT_EQ(DeviceInfo::Model(), "Board Model 4");
    Write(root / "sys/devices/virtual/dmi/id/product_name", "ThinkBook 14\n");
    Write(root / "sys/devices/virtual/dmi/id/sys_vendor", "Maker Inc.\n");
    EXPECT_EQ(DeviceInfo::Model(), "Maker Inc. ThinkBook 14");

    Write(root / "etc/os-release", "NAME=Debian\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n");
    std::string os = DeviceInfo::OperatingSystem();
    EXPECT_EQ(os.rfind("Debian GNU/Linux 12 (bookworm) (Linux ", 0), 0u) << os;
    // The root is static state, so it is reset for later tests.
    DeviceInfo::SetRoot({});
    EXPECT_FALSE(DeviceInfo::OperatingSystem().empty());
}

}  // namespace
}  // namespace zimbrel
