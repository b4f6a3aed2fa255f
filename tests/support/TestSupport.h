#pragma once
// Shared test helpers: a fresh engine per test, temporary folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace zimbrel::test {

// A unique empty folder under the system temp dir, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& s) const { return path_ / s; }

private:
    std::filesystem::path path_;
};

// Ticks frames of dt seconds, with real time passing (1 ms a frame) for
// transfers and threads, until pred holds or `seconds` of real time are up.
bool PumpUntil(const std::function<bool()>& pred, double seconds = 10, double dt = 0.02);

// Resets the engine before and after each test and points the data folder
// at a fresh temporary folder.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TempDir data_;
};

}  // namespace zimbrel::test
