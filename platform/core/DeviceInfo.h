#pragma once
// The device model and the operating system's name and version, as Linux
// reports them (the web client's device report sends both).
#include <filesystem>
#include <string>

namespace zimbrel {

class DeviceInfo {
public:
    // The firmware's vendor and product name ("LENOVO 20XW"), else the
    // device tree's model, else the machine type from uname ("x86_64").
    static std::string Model();
    // The system's name and kernel release: "Debian GNU/Linux 12 (bookworm)
    // (Linux 6.1.0-18-amd64)"; the kernel's alone when os-release is absent.
    static std::string OperatingSystem();
    // Reads from another root (tests): <root>/sys/..., <root>/etc/os-release;
    // empty restores "/".
    static void SetRoot(std::filesystem::path root);
};

}  // namespace zimbrel
