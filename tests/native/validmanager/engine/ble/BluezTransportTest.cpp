// The BlueZ transport against a fake org.bluez (python3-dbusmock's bluez5
// template plus a GATT service and characteristic) on a private dbus-daemon.
#include "engine/ble/BluezTransport.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/ble/LightProtocol.h"
#include "validmanager/validmanager.h"
#include "validmanager/vm_test.h"

namespace vm::ble {
namespace {

// BlueZ names a device object after its address with the colons turned into underscores, so
// AA:BB:CC:DD:EE:01 ends this path. The transport uses the path as the device id, and the tests
// compare against it literally.
const std::string kFret = "/org/bluez/hci0/dev_AA_BB_CC_DD_EE_01";
const std::string kPlain = "/org/bluez/hci0/dev_AA_BB_CC_DD_EE_02";

// Unlocked because the tests pump the transport on their own thread. The state that Start returns
// is not repeated through State, so `states` holds only later changes.
struct Recorder : TransportEvents {
    std::vector<int32_t> states;
    std::vector<std::vector<std::string>> found;
    std::vector<bool> connected;
    void State(int32_t s) override { states.push_back(s); }
    void Found(const std::string& id, const std::string& name, const std::string& mac, int32_t) override {
        found.push_back({id, name, mac});
    }
    void Connected(bool c) override { connected.push_back(c); }
};

// execv searches no PATH, so args[0] must be a full path. A negative outFd leaves the child's
// stdout alone. If the exec fails, _exit ends the child with 127 without running the exit handlers
// it inherited from the test process.
pid_t Spawn(const std::vector<std::string>& args, int outFd) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (outFd >= 0) ::dup2(outFd, 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the argument list by this null.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// The guard matters: kill with 0 or -1 would signal the whole process group or every process it
// may reach. Waiting reaps the child, and resetting pid makes a second Stop do nothing.
void Stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

// Returns the command's standard output. A non-zero exit replaces whatever was printed with
// "FAILED", so a caller that expects an empty string also checks the exit status.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        if (::pclose(p) != 0) out = "FAILED";
    }
    return out;
}

class BluezTransportTest : public ::testing::Test {
protected:
    // The order is fixed: the daemon must print its address before the environment can name it,
    // the mock inherits that environment when it is forked, and the setup script needs the mock on
    // the bus. A missing prerequisite only records a reason in skip_, which SetUp turns into a
    // skip of each test.
    static void SetUpTestSuite() {
        if (::access("/usr/bin/dbus-daemon", X_OK) != 0) {
            skip_ = "dbus-daemon is not installed";
            return;
        }
        if (std::system("/usr/bin/python3 -c 'import dbus, dbusmock' 2>/dev/null") != 0) {
            skip_ = "python3-dbusmock is not installed";
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            skip_ = "no pipe";
            return;
        }
        // The parent closes its write end right after this, or the read loop below would never see
        // end of file if the daemon died without printing.
        daemon_ = Spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address"}, fds[1]);
        ::close(fds[1]);
        std::string address;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') address += c;
        ::close(fds[0]);
        // The loop stops at the newline or at end of file, so an empty string means that no
        // address came.
        if (address.empty()) {
            skip_ = "dbus-daemon did not start";
            return;
        }
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
        // Close-on-exec applies to this descriptor only; the copy that Spawn puts on the mock's
        // stdout stays open across the exec. If the open fails, -1 makes Spawn keep the inherited
        // stdout.
        int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        mock_ = Spawn({"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "bluez5"}, quiet);
        if (quiet >= 0) ::close(quiet);
        // The UUIDs come from the transport itself, so the fake service cannot drift from what the
        // transport looks for.
        std::string setup = Shell(std::string("/usr/bin/python3 ") + FAKE_BLUEZ + " setup " +
                                BluezTransport::ServiceUuid() + " " + BluezTransport::CharacteristicUuid());
        if (setup == "FAILED") skip_ = "the fake org.bluez could not be set up";
    }
    // Reverse order of the start: the mock leaves while its bus still runs. Stop ignores a process
    // that was never started, as its pid is still -1.
    static void TearDownTestSuite() {
        Stop(mock_);
        Stop(daemon_);
        ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
    }

    // Runs the transport's event loop until done() holds; false if it never does.
    static bool PumpUntil(BluezTransport& t, const std::function<bool()>& done) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);  // hang guard only
        // done() is tested again straight after Process, so a condition that has just come true
        // does not first wait in poll.
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            t.Process();
            if (done()) break;
            // The descriptor and its events are asked for on each pass, since Process may change
            // what the transport waits for.
            pollfd p{t.PollFd(), t.PollEvents(), 0};
            // A negative timeout means no deadline of the transport's own. The wait is capped at
            // 50 ms so that done() and the hang guard are looked at regularly: -1 and 200 both
            // become 50, while 10 stays 10.
            int timeout = t.TimeoutMs();
            ::poll(&p, 1, timeout < 0 || timeout > 50 ? 50 : timeout);
        }
        // One more turn after the condition holds, so that a surplus event already waiting can
        // still show up in the caller's exact counts.
        t.Process();
        return true;
    }
    // One line for each write the fake has logged, as hex bytes and a type word. The fake is
    // shared by the suite, so a test notes the line count first and reads only what follows.
    static std::vector<std::string> Writes() {
        std::istringstream in(Shell(std::string("/usr/bin/python3 ") + FAKE_BLUEZ + " writes"));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // True means that an answer came, not that the link is up; the answer is the last entry of
    // r.connected. The count is taken before the call because a refusal can be reported from
    // inside Connect.
    static bool Connect(BluezTransport& t, Recorder& r, const std::string& id) {
        size_t before = r.connected.size();
        t.Connect(id);
        return PumpUntil(t, [&] { return r.connected.size() > before; });
    }

    static inline std::string skip_;
    static inline pid_t daemon_ = -1;
    static inline pid_t mock_ = -1;
};

TEST_F(BluezTransportTest, StartsPoweredOnAndScanReportsTheDevices) {
    BluezTransport t;
    Recorder r;
    ASSERT_EQ(t.Start(r), VM_BLE_STATE_POWERED_ON);
    t.StartScan();
    ASSERT_TRUE(PumpUntil(t, [&] { return r.found.size() >= 2; }));
    t.StopScan();
    // Looked up by id, since the order in which the devices are reported is not fixed here.
    std::vector<std::string> fret;
    for (auto& f : r.found)
        if (f[0] == kFret) fret = f;
    EXPECT_EQ(fret, (std::vector<std::string>{kFret, "Fretboard", "AA:BB:CC:DD:EE:01"}));
    EXPECT_EQ(r.found.size(), 2u);  // each device once
}

TEST_F(BluezTransportTest, ConnectResolvesTheLightCharacteristicAndWritesWithoutResponseInOrder) {
    BluezTransport t;
    Recorder r;
    ASSERT_EQ(t.Start(r), VM_BLE_STATE_POWERED_ON);
    size_t already = Writes().size();
    ASSERT_TRUE(Connect(t, r, kFret));
    ASSERT_EQ(r.connected, std::vector<bool>{true});
    EXPECT_TRUE(t.IsConnected());
    // An ATT write spends 3 bytes on its header, so an MTU of 23 leaves the 20 bytes that each
    // piece is checked against below.
    EXPECT_EQ(t.Mtu(), 23u);

    Frame left;
    left.items = {{3, 1}, {4, 2}};
    Frame right;
    right.command = Command::Right;
    right.beatLength = 750;
    // Strings cycle through 3 to 6 while the second number counts up: i = 5 gives 4:5, and i = 11
    // gives 6:11.
    for (int i = 0; i < 12; ++i) right.items.push_back({uint8_t(3 + i % 4), uint8_t(i)});  // several pieces
    Frame custom;
    custom.command = Command::Custom;
    custom.custom = 2;
    for (auto* f : {&left, &right, &custom})
        for (auto& piece : Chunk(Encode(*f), t.Mtu())) ASSERT_TRUE(t.Write(piece));

    // Nothing pumps the transport after the last Write, so the pieces must have reached the fake
    // through Write itself.
    auto lines = Writes();
    ASSERT_GT(lines.size(), already);
    // One decoder for all the lines, because a frame may span several writes. A lost or reordered
    // piece would therefore change the frames listed at the end.
    FrameDecoder dec;
    std::vector<std::string> frames;
    for (size_t i = already; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        std::string hex, type;
        in >> hex >> type;
        // BlueZ calls a write without response "command"; one that waits for an answer is a
        // "request".
        EXPECT_EQ(type, "command");
        EXPECT_LE(hex.size() / 2, 20u);
        std::vector<uint8_t> bytes;
        // Two hex digits make a byte, so "1f" gives 31.
        for (size_t k = 0; k + 1 < hex.size(); k += 2) bytes.push_back(uint8_t(std::stoi(hex.substr(k, 2), nullptr, 16)));
        for (auto& f : dec.Feed(bytes.data(), bytes.size())) frames.push_back(Describe(f));
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"L 3:1 4:2",
                                                "R 750 0 3:0 4:1 5:2 6:3 3:4 4:5 5:6 6:7 3:8 4:9 5:10 6:11",
                                                "C 2"}));

    t.Disconnect();
    // No pump in between: Disconnect reports the lost link before it returns.
    EXPECT_EQ(r.connected, (std::vector<bool>{true, false}));
    EXPECT_FALSE(t.IsConnected());
    EXPECT_FALSE(t.Write({1, 2, 3}));
}

TEST_F(BluezTransportTest, ADeviceWithoutTheLightCharacteristicFailsToConnect) {
    BluezTransport t;
    Recorder r;
    ASSERT_EQ(t.Start(r), VM_BLE_STATE_POWERED_ON);
    // Connect succeeds here because an answer arrived; the answer itself is the false checked
    // next.
    ASSERT_TRUE(Connect(t, r, kPlain));
    EXPECT_EQ(r.connected, std::vector<bool>{false});
    EXPECT_FALSE(t.IsConnected());
}

TEST_F(BluezTransportTest, AMacAddressNamesTheDeviceAndBadIdsAreRefused) {
    BluezTransport t;
    Recorder r;
    ASSERT_EQ(t.Start(r), VM_BLE_STATE_POWERED_ON);
    // Neither id is a MAC address or a plain device path; the second has the right prefix but
    // climbs with "..". Both are answered false inside the call, without a pump.
    t.Connect("../../etc");
    t.Connect("/org/bluez/hci0/dev_AA/../x");
    EXPECT_EQ(r.connected, (std::vector<bool>{false, false}));
    ASSERT_TRUE(Connect(t, r, "AA:BB:CC:DD:EE:01"));
    EXPECT_EQ(r.connected.back(), true);
    // Asking again for the instrument already linked keeps the link.
    t.Connect(kFret);
    // The link was made by MAC address and asked for again by path, so the two forms must be
    // matched to one device. The repeat is answered true at once, with no false before it.
    EXPECT_EQ(r.connected, (std::vector<bool>{false, false, true, true}));
    t.Disconnect();
}

TEST_F(BluezTransportTest, PoweringTheAdapterOffIsReportedAndDropsTheLink) {
    BluezTransport t;
    Recorder r;
    ASSERT_EQ(t.Start(r), VM_BLE_STATE_POWERED_ON);
    ASSERT_TRUE(Connect(t, r, kFret));
    // Empty output stands for success, since Shell turns a failing exit into "FAILED".
    ASSERT_EQ(Shell(std::string("/usr/bin/python3 ") + FAKE_BLUEZ + " power off"), "");
    ASSERT_TRUE(PumpUntil(t, [&] { return !r.states.empty(); }));
    EXPECT_EQ(r.states, std::vector<int32_t>{VM_BLE_STATE_POWERED_OFF});
    // The dropped link must have been reported by the time the pump for the state change returns.
    EXPECT_EQ(r.connected, (std::vector<bool>{true, false}));
    Shell(std::string("/usr/bin/python3 ") + FAKE_BLUEZ + " power on");
    // No second Start: the transport goes on watching the adapter while it is off.
    ASSERT_TRUE(PumpUntil(t, [&] { return r.states.size() == 2; }));
    EXPECT_EQ(r.states.back(), VM_BLE_STATE_POWERED_ON);
}

// The whole road: entry points, the library's Bluetooth thread and BlueZ.
struct LibraryEvents {
    // The callbacks run on the library's thread, so the vectors are filled under m. They are plain
    // C functions without a context argument, which is why the record has to be a global.
    std::mutex m;
    std::condition_variable cv;
    std::vector<int32_t> states;
    std::vector<std::string> found;
    std::vector<int32_t> connected;
    // done() runs with m held: it may read the vectors directly but must not lock m again. False
    // means that 30 seconds passed.
    template <class Fn>
    bool Wait(Fn done) {  // hang guard only
        std::unique_lock l(m);
        return cv.wait_for(l, std::chrono::seconds(30), [&] { return done(); });
    }
};
LibraryEvents g_lib;

TEST_F(BluezTransportTest, TheLibraryDrivesBluezOnItsOwnThread) {
    ::setenv("VALIDMANAGER_BLE", "bluez", 1);
    void* lib = ::dlopen(VALIDMANAGER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << ::dlerror();
    auto sym = [&](const char* n) { return ::dlsym(lib, n); };
    // decltype takes the signature from the public header without linking to the function; the
    // address comes from the loaded library.
    auto init = reinterpret_cast<decltype(&::BLEInit)>(sym("BLEInit"));
    auto scan = reinterpret_cast<decltype(&::BLEScanBLEInfo)>(sym("BLEScanBLEInfo"));
    auto stopScan = reinterpret_cast<decltype(&::BLEStopScanBLE)>(sym("BLEStopScanBLE"));
    auto connect = reinterpret_cast<decltype(&::BLEConnect)>(sym("BLEConnect"));
    auto disconnect = reinterpret_cast<decltype(&::BLEDisconnect)>(sym("BLEDisconnect"));
    auto left = reinterpret_cast<decltype(&::BLESendLeftData)>(sym("BLESendLeftData"));
    auto right = reinterpret_cast<decltype(&::BLESendRightData)>(sym("BLESendRightData"));
    auto custom = reinterpret_cast<decltype(&::BLESendCustomData)>(sym("BLESendCustomData"));
    auto flush = reinterpret_cast<decltype(&::vmTestBLEFlush)>(sym("vmTestBLEFlush"));
    ASSERT_TRUE(init && scan && stopScan && connect && disconnect && left && right && custom && flush);

    size_t already = Writes().size();
    init([](int32_t s) {
        std::lock_guard l(g_lib.m);
        g_lib.states.push_back(s);
        g_lib.cv.notify_all();
    });
    ASSERT_TRUE(g_lib.Wait([] { return !g_lib.states.empty(); }));
    EXPECT_EQ(g_lib.states[0], VM_BLE_STATE_POWERED_ON);
    // Each device is kept as id|name|mac; a null name or macid becomes an empty field.
    scan([](BLEInfo info) {
        std::lock_guard l(g_lib.m);
        g_lib.found.push_back(std::string(info.uuid) + "|" + (info.name ? info.name : "") + "|" +
                              (info.macid ? info.macid : ""));
        g_lib.cv.notify_all();
    });
    ASSERT_TRUE(g_lib.Wait([] { return g_lib.found.size() >= 2; }));
    stopScan();
    EXPECT_NE(std::find(g_lib.found.begin(), g_lib.found.end(), kFret + "|Fretboard|AA:BB:CC:DD:EE:01"),
              g_lib.found.end());
    // The callback stays registered after the first answer: it also receives the 0 that the
    // disconnect below causes.
    connect(kFret.c_str(), [](int32_t c) {
        std::lock_guard l(g_lib.m);
        g_lib.connected.push_back(c);
        g_lib.cv.notify_all();
    });
    ASSERT_TRUE(g_lib.Wait([] { return !g_lib.connected.empty(); }));
    ASSERT_EQ(g_lib.connected[0], 1);

    // The malformed item is dropped and its neighbours are still sent, giving "L 3:1 4:2". The
    // right-hand call passes a count of 1 and so sends only 3:1.
    const char* items[] = {"3:1", "bad", "4:2"};
    left(items, 3);
    right(items, 1, 750, 0);
    custom(2);
    // The sends are carried out on the library's thread, so the fake's log is complete only after
    // this.
    flush();
    FrameDecoder dec;
    std::vector<std::string> frames;
    auto lines = Writes();
    for (size_t i = already; i < lines.size(); ++i) {
        std::vector<uint8_t> bytes;
        // The hex part ends at the space before the type word, which must not be parsed as bytes.
        for (size_t k = 0; k + 1 < lines[i].size() && lines[i][k] != ' '; k += 2)
            bytes.push_back(uint8_t(std::stoi(lines[i].substr(k, 2), nullptr, 16)));
        for (auto& f : dec.Feed(bytes.data(), bytes.size())) frames.push_back(Describe(f));
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"L 3:1 4:2", "R 750 0 3:1", "C 2"}));

    disconnect();
    ASSERT_TRUE(g_lib.Wait([] { return g_lib.connected.size() == 2; }));
    EXPECT_EQ(g_lib.connected[1], 0);
    flush();
    ::unsetenv("VALIDMANAGER_BLE");
    // The library stays loaded: its thread lives until the process ends.
}

// A private copy of the library: its own engine, started in this test.
void* FreshLibrary(const std::string& name) {
    // dlopen on the original path would return the library already loaded, with its state. A copy
    // is a different file and gets its own globals; the pid keeps parallel runs apart.
    auto copy = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".so");
    std::filesystem::copy_file(VALIDMANAGER_LIBRARY, copy, std::filesystem::copy_options::overwrite_existing);
    void* lib = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    // The mapping outlives the directory entry, so the file can go as soon as it is loaded.
    std::filesystem::remove(copy);
    return lib;
}

// Separate from g_lib, whose library stays loaded and may still call back.
LibraryEvents g_retry;

TEST_F(BluezTransportTest, WithoutABusInitReportsUnsupportedAndALaterInitTriesAgain) {
    // Copied into a string, because the setenv below may invalidate the pointer that getenv
    // returned.
    std::string address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    ::setenv("VALIDMANAGER_BLE", "bluez", 1);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/zimbrel-no-bus", 1);
    void* lib = FreshLibrary("libvalidmanager-retry");
    ASSERT_NE(lib, nullptr) << ::dlerror();
    auto init = reinterpret_cast<decltype(&::BLEInit)>(::dlsym(lib, "BLEInit"));
    auto connect = reinterpret_cast<decltype(&::BLEConnect)>(::dlsym(lib, "BLEConnect"));
    auto flush = reinterpret_cast<decltype(&::vmTestBLEFlush)>(::dlsym(lib, "vmTestBLEFlush"));
    ASSERT_TRUE(init && connect && flush);
    auto onState = [](int32_t s) {
        std::lock_guard l(g_retry.m);
        g_retry.states.push_back(s);
        g_retry.cv.notify_all();
    };
    init(onState);  // returns at once; the report comes from the library's thread
    connect(kFret.c_str(), [](int32_t c) {
        std::lock_guard l(g_retry.m);
        g_retry.connected.push_back(c);
        g_retry.cv.notify_all();
    });
    // Waits for both the init and the connect, so the exact comparisons below cannot run too
    // early.
    flush();
    {
        std::lock_guard l(g_retry.m);
        EXPECT_EQ(g_retry.states, std::vector<int32_t>{VM_BLE_STATE_UNSUPPORTED});
        EXPECT_EQ(g_retry.connected, std::vector<int32_t>{0});
    }
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    // The same engine is asked again with the bus back. The first failure must not be remembered
    // as final, and its report stays first in the list.
    init(onState);
    flush();
    {
        std::lock_guard l(g_retry.m);
        EXPECT_EQ(g_retry.states, (std::vector<int32_t>{VM_BLE_STATE_UNSUPPORTED, VM_BLE_STATE_POWERED_ON}));
    }
    ::unsetenv("VALIDMANAGER_BLE");
}

// Without the fixture, so it runs even where dbus-daemon or dbusmock is missing.
TEST(BluezTransportNoBus, NoSystemBusReportsUnsupportedAtOnce) {
    const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    std::string saved = old ? old : "";
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/zimbrel-no-bus", 1);
    {
        // The inner scope destroys the transport before the address is restored.
        BluezTransport t;
        Recorder r;
        EXPECT_EQ(t.Start(r), VM_BLE_STATE_UNSUPPORTED);
        // After a failed Start the calls must still be harmless: the scan does nothing visible,
        // Connect answers false at once and Write refuses. The descriptor is -1, which poll
        // ignores.
        t.StartScan();
        t.Connect(kFret);
        EXPECT_EQ(r.connected, std::vector<bool>{false});
        EXPECT_FALSE(t.Write({1}));
        EXPECT_EQ(t.PollFd(), -1);
    }
    if (old)
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", saved.c_str(), 1);
    else
        ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

}  // namespace
}  // namespace vm::ble
