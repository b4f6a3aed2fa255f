/*
 * Finds a Bluetooth adapter through BlueZ, reports the devices of a scan and holds at most one
 * link to the light characteristic. Signal and reply handlers run while Process() drains the bus,
 * so they share the state flags without locks. Connect() only begins an attempt; the reply or a
 * property change then leads to ResolveLight(), which completes it. Fail() is the common end of
 * attempts and links, and parks proxies in retired_ until Process() can free them. Start() has to
 * come first, since it stores the event sink and opens the bus.
 */
#include "engine/ble/BluezTransport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/ble/BleEngine.h"
#include "validmanager/validmanager.h"

namespace vm::ble {

namespace {

constexpr const char* kBluez = "org.bluez";
constexpr const char* kObjectManager = "org.freedesktop.DBus.ObjectManager";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kAdapter = "org.bluez.Adapter1";
constexpr const char* kDevice = "org.bluez.Device1";
constexpr const char* kService = "org.bluez.GattService1";
constexpr const char* kCharacteristic = "org.bluez.GattCharacteristic1";
// Bounds the blocking calls: the Bluetooth thread stands still for up to this long while BlueZ
// answers.
constexpr auto kCallTimeout = std::chrono::seconds(5);
// Used twice by Connect(): for the reply to the call, and for the deadline that also covers the
// wait for the services afterwards.
constexpr auto kConnectTimeout = std::chrono::seconds(20);

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// A variable that is set but empty counts as unset and gives the default.
std::string Env(const char* name, const char* def) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : def;
}

// Leaves `out` untouched when the key is absent or holds another type, so callers preset it with
// their default. The type test comes first because get() throws on a mismatch.
template <class T>
bool Read(const std::map<std::string, sdbus::Variant>& props, const char* key, T& out) {
    auto it = props.find(key);
    if (it == props.end() || !it->second.containsValueOfType<T>()) return false;
    out = it->second.get<T>();
    return true;
}

// The characters of a D-Bus object path; Connect() refuses an id with any other before building a
// proxy from it.
bool PathChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/'; }

}  // namespace

// Looks only for signs of a bus and opens nothing; Start() can still fail to connect. A non-empty
// address variable is enough, without a look at the sockets.
bool BluezTransport::SystemBusReachable() {
    if (const char* a = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"); a && *a) return true;
    struct stat st {};
    return ::stat("/run/dbus/system_bus_socket", &st) == 0 || ::stat("/var/run/dbus/system_bus_socket", &st) == 0;
}

// Lowered because ResolveLight() lowers the UUIDs it reads before comparing; an override may thus
// be written in either case.
std::string BluezTransport::ServiceUuid() {
    return Lower(Env("VALIDMANAGER_BLE_SERVICE", "7a1f0001-5a3e-4c1b-9e0d-2b6f6c8e4d10"));
}

std::string BluezTransport::CharacteristicUuid() {
    return Lower(Env("VALIDMANAGER_BLE_CHAR", "7a1f0002-5a3e-4c1b-9e0d-2b6f6c8e4d10"));
}

BluezTransport::BluezTransport() : namePrefix_(Env("VALIDMANAGER_BLE_NAME", "")) {}

BluezTransport::~BluezTransport() {
    // Calls the device directly instead of going through Fail(), so the event sink hears nothing
    // during destruction.
    if ((connected_ || connecting_) && device_) {
        try {  // leave the instrument free for the next start
            device_->callMethod("Disconnect").onInterface(kDevice).withTimeout(kCallTimeout);
        } catch (const std::exception&) {
        }
    }
    ReleaseBus();
}

// The proxies were made on *bus_ and use it, so they must all be gone before the connection is.
// Afterwards the null pointers make Connect(), StartScan() and the poll hooks take their "no bus"
// paths.
void BluezTransport::ReleaseBus() {
    characteristic_.reset();
    device_.reset();
    adapter_.reset();
    root_.reset();
    retired_.clear();
    bus_.reset();
}

// Reads BlueZ's whole object tree in one blocking call. Needs root_, and throws when the call
// fails, so each caller wraps it in its own try block.
BluezTransport::Objects BluezTransport::ManagedObjects() {
    Objects objects;
    root_->callMethod("GetManagedObjects").onInterface(kObjectManager).withTimeout(kCallTimeout).storeResultsTo(objects);
    return objects;
}

int32_t BluezTransport::Start(TransportEvents& events) {
    events_ = &events;
    try {
        bus_ = sdbus::createSystemBusConnection();
    } catch (const std::exception& e) {
        BleLog(std::string("validmanager: no system bus (") + e.what() + ")");
        return VM_BLE_STATE_UNSUPPORTED;
    }
    Objects objects;
    try {
        root_ = sdbus::createProxy(*bus_, kBluez, "/");
        root_->uponSignal("InterfacesAdded").onInterface(kObjectManager).call(
            [this](const sdbus::ObjectPath& path, const Ifaces& ifaces) { OnInterfacesAdded(path, ifaces); });
        root_->finishRegistration();
        objects = ManagedObjects();
    } catch (const std::exception& e) {
        BleLog(std::string("validmanager: BlueZ is not reachable (") + e.what() + ")");
        return VM_BLE_STATE_UNSUPPORTED;
    }
    // The map is sorted by path, so the first adapter wins: /org/bluez/hci0 is taken before
    // /org/bluez/hci1. An absent "Powered" leaves powered_ false.
    for (auto& [path, ifaces] : objects) {
        auto it = ifaces.find(kAdapter);
        if (it == ifaces.end()) continue;
        adapterPath_ = path;
        Read(it->second, "Powered", powered_);
        break;
    }
    if (adapterPath_.empty()) {
        BleLog("validmanager: no Bluetooth adapter");
        return VM_BLE_STATE_UNSUPPORTED;
    }
    // The signal subscription keeps powered_ current after the first reading above.
    adapter_ = sdbus::createProxy(*bus_, kBluez, adapterPath_);
    adapter_->uponSignal("PropertiesChanged").onInterface(kProperties).call(
        [this](const std::string& iface, const Props& changed, const std::vector<std::string>&) {
            OnAdapterChanged(iface, changed);
        });
    adapter_->finishRegistration();
    BleLog("validmanager: adapter " + adapterPath_ + (powered_ ? " powered on" : " powered off"));
    return powered_ ? VM_BLE_STATE_POWERED_ON : VM_BLE_STATE_POWERED_OFF;
}

void BluezTransport::OnAdapterChanged(const std::string& iface, const Props& changed) {
    if (iface != kAdapter) return;
    // Preset with the current value and compared after the read, so that changes to other adapter
    // properties and repeats of the same power state report nothing.
    bool powered = powered_;
    if (!Read(changed, "Powered", powered) || powered == powered_) return;
    powered_ = powered;
    if (!powered_) {
        // Cleared here so that a later StopScan() makes no call for a discovery that ended with
        // the power. The link's loss is reported before the new adapter state.
        scanning_ = false;
        if (connecting_ || connected_) Fail("adapter powered off");
    }
    events_->State(powered_ ? VM_BLE_STATE_POWERED_ON : VM_BLE_STATE_POWERED_OFF);
}

void BluezTransport::StartScan() {
    if (!adapter_) return;
    // Each scan starts with an empty set, so a device reported in an earlier scan is reported
    // again.
    reported_.clear();
    // Has to be set before the device list is read below, since ReportDevice() drops everything
    // while no scan is on.
    scanning_ = true;
    try {
        std::map<std::string, sdbus::Variant> filter{{"Transport", sdbus::Variant(std::string("le"))}};
        adapter_->callMethod("SetDiscoveryFilter").onInterface(kAdapter).withTimeout(kCallTimeout).withArguments(filter);
    } catch (const std::exception& e) {
        // Not fatal: discovery is still started, only without the restriction to LE.
        BleLog(std::string("validmanager: discovery filter not set (") + e.what() + ")");
    }
    try {
        adapter_->callMethod("StartDiscovery").onInterface(kAdapter).withTimeout(kCallTimeout);
    } catch (const std::exception& e) {
        BleLog(std::string("[error] validmanager: scan not started (") + e.what() + ")");
    }
    // Devices BlueZ already knows are not added again: report them now.
    try {
        for (auto& [path, ifaces] : ManagedObjects())
            if (auto it = ifaces.find(kDevice); it != ifaces.end()) ReportDevice(path, it->second);
    } catch (const std::exception& e) {
        BleLog(std::string("[error] validmanager: device list not read (") + e.what() + ")");
    }
}

void BluezTransport::StopScan() {
    if (!adapter_ || !scanning_) return;
    scanning_ = false;
    try {
        adapter_->callMethod("StopDiscovery").onInterface(kAdapter).withTimeout(kCallTimeout);
    } catch (const std::exception& e) {
        BleLog(std::string("validmanager: scan not stopped (") + e.what() + ")");
    }
}

// Fires for new objects of many kinds; only those carrying the device interface go on.
void BluezTransport::OnInterfacesAdded(const sdbus::ObjectPath& path, const Ifaces& ifaces) {
    if (auto it = ifaces.find(kDevice); it != ifaces.end()) ReportDevice(path, it->second);
}

void BluezTransport::ReportDevice(const std::string& path, const Props& device) {
    // One report per path and scan. A device turned away by a later test is not recorded, so it
    // can still be reported if BlueZ adds it again with a fitting name.
    if (!scanning_ || reported_.count(path)) return;
    sdbus::ObjectPath adapter;
    // BlueZ lists the devices of all adapters in one tree; those of another adapter could not be
    // connected through adapterPath_. A device without the property passes.
    if (Read(device, "Adapter", adapter) && adapter != adapterPath_) return;
    std::string name, address;
    if (!Read(device, "Name", name)) Read(device, "Alias", name);
    Read(device, "Address", address);
    // rfind() from position 0 tests for a prefix; an empty prefix lets every name pass.
    if (!namePrefix_.empty() && name.rfind(namePrefix_, 0) != 0) return;
    // Stays 0 when BlueZ gives no signal strength, as can happen with a device it knows but does
    // not hear.
    int16_t rssi = 0;
    Read(device, "RSSI", rssi);
    reported_.insert(path);
    events_->Found(path, name, address, rssi);
}

// Takes a path as given to Found() or a MAC address. Refusals and an existing link to the same
// device are answered at once through Connected(); otherwise the result comes later, from
// ResolveLight() or Fail().
void BluezTransport::Connect(const std::string& id) {
    if (!bus_ || adapterPath_.empty()) {
        BleLog("[error] validmanager: cannot connect: no adapter");
        events_->Connected(false);
        return;
    }
    std::string path = id;
    // A MAC address names the device under the adapter.
    if (path.size() == 17 && path.find('/') == std::string::npos) {
        path = adapterPath_ + "/dev_" + id;
        std::replace(path.begin(), path.end(), ':', '_');
    }
    if (connected_ && path == devicePath_) {
        events_->Connected(true);  // already linked to that instrument
        return;
    }
    // Ends the old attempt or link first, so its false report comes before any result of the new
    // one.
    if (connecting_ || connected_) Disconnect();
    // The prefix keeps the id under this adapter, and the character test keeps out strings that
    // are no object path.
    bool valid = path.rfind(adapterPath_ + "/dev_", 0) == 0 && path.size() < 256 &&
                 std::all_of(path.begin(), path.end(), PathChar);
    if (!valid) {
        BleLog("[error] validmanager: not a device of this adapter: \"" + id.substr(0, 64) + "\"");
        events_->Connected(false);
        return;
    }
    devicePath_ = path;
    // Set before the call goes out, because the handlers and Fail() ignore whatever arrives while
    // no attempt is on.
    connecting_ = true;
    deadline_ = std::chrono::steady_clock::now() + kConnectTimeout;
    try {
        device_ = sdbus::createProxy(*bus_, kBluez, devicePath_);
        device_->uponSignal("PropertiesChanged").onInterface(kProperties).call(
            [this](const std::string& iface, const Props& changed, const std::vector<std::string>&) {
                OnDeviceChanged(iface, changed);
            });
        device_->finishRegistration();
        // Asynchronous, since linking can take many seconds and the thread must go on serving the
        // bus meanwhile.
        device_->callMethodAsync("Connect").onInterface(kDevice).withTimeout(kConnectTimeout).uponReplyInvoke(
            [this](const sdbus::Error* error) { OnConnectReply(error); });
    } catch (const std::exception& e) {
        Fail(std::string("connect failed (") + e.what() + ")");
    }
}

void BluezTransport::OnConnectReply(const sdbus::Error* error) {
    // The attempt may be over already, for example timed out or completed through the property
    // signal.
    if (!connecting_) return;
    if (error) {
        Fail("connect failed (" + error->getMessage() + ")");
        return;
    }
    // A reply without error means linked, not that the services are known. If they already are, no
    // further change signal may come, so the property is read here; otherwise, or if the read
    // fails, OnDeviceChanged() or the deadline decides.
    bool resolved = false;
    try {
        sdbus::Variant v = device_->getProperty("ServicesResolved").onInterface(kDevice);
        resolved = v.containsValueOfType<bool>() && v.get<bool>();
    } catch (const std::exception&) {
    }
    if (resolved) ResolveLight(true);
}

void BluezTransport::OnDeviceChanged(const std::string& iface, const Props& changed) {
    if (iface != kDevice) return;
    bool flag = false;
    // The flags keep out a "Connected" false that arrives after Fail() has already ended the link.
    if (Read(changed, "Connected", flag) && !flag && (connecting_ || connected_)) {
        Fail("link lost");
        return;
    }
    // Only during an attempt: on a finished link the characteristic is already in place.
    if (Read(changed, "ServicesResolved", flag) && flag && connecting_) ResolveLight(true);
}

// The last step of an attempt: looks up the service under the device, then the characteristic
// under that service, and reports true. Both the reply and the property signal can lead here; the
// first success clears connecting_, so a second call does nothing.
void BluezTransport::ResolveLight(bool servicesResolved) {
    if (!connecting_) return;
    std::string servicePath, charPath;
    uint16_t mtu = 0;
    try {
        const Objects objects = ManagedObjects();
        // The first object of interface `iface` with the UUID `want` whose
        // `ownerKey` property is `owner`: its path and properties.
        const Props* found = nullptr;
        // Matching the owner as well as the UUID matters because two known instruments carry the
        // same UUIDs. `found` points into `objects` and must not be used beyond this block.
        auto find = [&](const char* iface, const std::string& want, const char* ownerKey, const std::string& owner,
                        std::string& outPath) {
            found = nullptr;
            for (const auto& [path, ifaces] : objects) {
                auto it = ifaces.find(iface);
                if (it == ifaces.end()) continue;
                std::string uuid;
                sdbus::ObjectPath of;
                if (Read(it->second, "UUID", uuid) && Lower(uuid) == want && Read(it->second, ownerKey, of) &&
                    of == owner) {
                    outPath = path;
                    found = &it->second;
                    return;
                }
            }
        };
        find(kService, ServiceUuid(), "Device", devicePath_, servicePath);
        if (!servicePath.empty()) {
            find(kCharacteristic, CharacteristicUuid(), "Service", servicePath, charPath);
            if (found) Read(*found, "MTU", mtu);
        }
    } catch (const std::exception& e) {
        Fail(std::string("services not read (") + e.what() + ")");
        return;
    }
    if (charPath.empty()) {
        if (servicesResolved) Fail(servicePath.empty() ? "light service not found" : "light characteristic not found");
        return;
    }
    characteristic_ = sdbus::createProxy(*bus_, kBluez, charPath);
    characteristic_->finishRegistration();
    // 23 is the smallest ATT MTU of an LE link. It stands in when BlueZ gives no "MTU" (0 stays
    // below 23); a reported 247 is kept.
    mtu_ = mtu >= 23 ? mtu : 23;
    connecting_ = false;
    connected_ = true;
    BleLog("validmanager: connected to " + devicePath_ + " (MTU " + std::to_string(mtu_) + ")");
    events_->Connected(true);
}

void BluezTransport::Fail(const std::string& why) {
    bool wasConnected = connected_;
    if (!connecting_ && !connected_) return;
    // The flags fall before the sink is told, so a Connect() made from its handler finds no
    // attempt or link left to end.
    connecting_ = false;
    connected_ = false;
    BleLog((wasConnected ? "validmanager: " : "[error] validmanager: ") + why);
    if (device_) {
        try {
            device_->callMethod("Disconnect").onInterface(kDevice).withTimeout(kCallTimeout);
        } catch (const std::exception&) {
        }
        // Fail() can run inside a handler of this very proxy; destroying it here would pull it
        // away under the running callback.
        retired_.push_back(std::move(device_));
    }
    if (characteristic_) retired_.push_back(std::move(characteristic_));
    events_->Connected(false);
}

void BluezTransport::Disconnect() {
    if (!connecting_ && !connected_) return;
    Fail("disconnected");
}

// A failed write returns false but leaves the link up; its loss is noticed through the device's
// signals.
bool BluezTransport::Write(const std::vector<uint8_t>& piece) {
    if (!connected_ || !characteristic_) return false;
    try {
        std::map<std::string, sdbus::Variant> options{{"type", sdbus::Variant(std::string("command"))}};
        characteristic_->callMethod("WriteValue").onInterface(kCharacteristic).withTimeout(kCallTimeout).withArguments(
            piece, options);
        return true;
    } catch (const std::exception& e) {
        BleLog(std::string("[error] validmanager: write failed (") + e.what() + ")");
        return false;
    }
}

int BluezTransport::PollFd() const { return bus_ ? bus_->getEventLoopPollData().fd : -1; }

short BluezTransport::PollEvents() const { return bus_ ? bus_->getEventLoopPollData().events : 0; }

// The shorter of the bus's own timeout and the time left to the connect deadline. A negative bus
// value means no limit, so then the deadline alone counts.
int BluezTransport::TimeoutMs() const {
    int t = bus_ ? bus_->getEventLoopPollData().getPollTimeout() : -1;
    if (connecting_) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
        // The cast cuts fractions off, so 12.7 ms left becomes 12; adding 1 gives 13 and the
        // thread wakes after the deadline, not just before it. A passed deadline gives 1.
        int ms = int(std::max<long long>(0, left.count()) + 1);
        t = t < 0 ? ms : std::min(t, ms);
    }
    return t;
}

void BluezTransport::Process() {
    if (!bus_) return;
    try {
        // One wake-up can bring several messages; the loop runs until none is pending.
        while (bus_->processPendingRequest()) {
        }
    } catch (const std::exception& e) {
        // The bus went away: stop polling it and say so once.
        BleLog(std::string("[error] validmanager: system bus lost (") + e.what() + ")");
        // Remembered before the flags are cleared, as only an attempt or a link owes the sink a
        // false report.
        bool linked = connecting_ || connected_;
        connecting_ = connected_ = scanning_ = powered_ = false;
        ReleaseBus();
        if (linked) events_->Connected(false);
        events_->State(VM_BLE_STATE_ERROR);
        return;
    }
    // No handler is running here, so proxies parked by Fail() can go. One parked by the timeout on
    // the next line waits for the next call.
    retired_.clear();
    if (connecting_ && std::chrono::steady_clock::now() >= deadline_) Fail("connect timed out");
}

}  // namespace vm::ble
