/*
 * Library callbacks arrive on the library's thread, where the trampolines copy their arguments and
 * post an action to the main thread. That action finds the current facade through g_live and calls
 * its delegate, which updates the flags and runs the stored user actions. Requests go the other
 * way: scanning, connecting and disconnecting store their action first and call the library
 * second, so a quick answer finds it. Light commands are checked and turned into C strings before
 * they are sent.
 */
#include "device/plugins/JQZimbrelBLE.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "device/plugins/NativeLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/storage/PlayerPrefs.h"
#include "shell/core/ZTimer.h"

namespace zimbrel {

namespace {

// The live facade; read and written on the main thread only.
JQZimbrelBLE* g_live = nullptr;

void PostToMain(std::function<void()> action) { ZTimer::PostFromAnyThread(std::move(action)); }

// Library thread: copy the arguments and post.
void StateTrampoline(int32_t state) {
    // g_live is tested inside the posted action, not here: it belongs to the main thread, and the
    // facade may be gone by the time the action runs.
    PostToMain([state] {
        if (g_live && g_live->delegateStateCallback) g_live->delegateStateCallback(state);
    });
}

void ScanTrampoline(BLEInfo info) {
    // The texts are copied now because the posted action runs later, when the library's pointers
    // may no longer hold. A null pointer becomes an empty string.
    auto text = [](const char* p) { return p ? std::string(p) : std::string(); };
    PostToMain([uuid = text(info.uuid), name = text(info.name), mac = text(info.macid)] {
        if (g_live && g_live->delegateScanCallback) g_live->delegateScanCallback(uuid, name, mac);
    });
}

void ConnectTrampoline(int32_t connected) {
    Log::Info(std::string("OnConnectCallBack:") + (connected ? "True" : "False"));
    PostToMain([connected] {
        if (g_live && g_live->delegateConnectCallbac) g_live->delegateConnectCallbac(connected);
    });
}

// Passes the app's transport settings to the library, once, before it starts;
// variables already set in the environment win.
void ExportTransportSettings() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::pair<const char*, const char*> map[] = {
        {"ble.transport", "VALIDMANAGER_BLE"},
        {"ble.service", "VALIDMANAGER_BLE_SERVICE"},
        {"ble.characteristic", "VALIDMANAGER_BLE_CHAR"},
        {"ble.name", "VALIDMANAGER_BLE_NAME"},
    };
    for (auto& [key, env] : map) {
        std::string v = Settings::String(key);
        if (!v.empty()) ::setenv(env, v.c_str(), 0);
    }
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

// The order matters: g_live is set before BLEInit so that the first reported state finds a facade,
// and the settings are exported before it so that they are in place when the transport starts.
JQZimbrelBLE::JQZimbrelBLE() {
    g_live = this;
    IsBleConnect = false;
    ZTimer::Instance();  // exists before any library thread posts to it
    ExportTransportSettings();
    InitBle();
}

JQZimbrelBLE::~JQZimbrelBLE() {
    // A newer facade may already have taken g_live; only the current one clears it.
    if (g_live == this) g_live = nullptr;
}

const char* JQZimbrelBLE::StateName(int32_t state) {
    static const char* names[] = {"Unknown", "Resetting", "Unsupported", "Unauthorized",
                                  "PoweredOff", "PoweredOn", "Error"};
    // Null for a number outside 0 to 6, such as 7; InitBle then logs the number itself.
    return state >= 0 && state <= 6 ? names[state] : nullptr;
}

void JQZimbrelBLE::InitBle() {
    if (!ptrStateCallBack) {
        delegateStateCallback = [](int32_t state) {
            const char* name = StateName(state);
            Log::Info(std::string("OnStateCallBack") + (name ? name : std::to_string(state)));
            IsInit = true;
        };
        ptrStateCallBack = &StateTrampoline;
    }
    VM_CALL(0, BLEInit, ptrStateCallBack);
}

void JQZimbrelBLE::ScanBLEInfo(ScanAction onScanAction) {
    OnScanAction = std::move(onScanAction);
    Log::Info("Start Scan");
    if (!ptrScanCallback) {
        delegateScanCallback = [this](std::string uuid, std::string name, std::string mac) {
            if (OnScanAction) OnScanAction(uuid, name, mac);
        };
        ptrScanCallback = &ScanTrampoline;
    }
    VM_CALL(0, BLEScanBLEInfo, ptrScanCallback);
}

void JQZimbrelBLE::StopScanBLE() { VM_CALL(0, BLEStopScanBLE); }

void JQZimbrelBLE::ConnectBLE(const std::string& uuid, ConnectAction connectAction,
                              std::function<void()> serviceAcition) {
    (void)serviceAcition;  // accepted for the scripts; the link reports only the connection
    OnBleConnect = std::move(connectAction);
    Log::Info(">>>Connect To Ble:" + uuid);
    // Kept before the call because the connect callback brings only a flag; HandleConnect passes
    // this uuid to OnBleConnect.
    lastConnectBle = uuid;
    if (!ptrConnectCallback) {
        delegateConnectCallbac = [this](int32_t flag) { HandleConnect(flag); };
        ptrConnectCallback = &ConnectTrampoline;
    }
    VM_CALL(0, BLEConnect, uuid.c_str(), ptrConnectCallback);
}

void JQZimbrelBLE::SetOnDisconnet(std::function<void()> onDisconnectAction) {
    OnBleDisconnect = std::move(onDisconnectAction);
}

void JQZimbrelBLE::DisconnectBLE(const std::string& name, std::function<void()> afterDisconnect) {
    Log::Info(">>>DisconnectBLE :" + name);
    AfterBleDisconnect = std::move(afterDisconnect);
    VM_CALL(0, BLEDisconnect);
}

// A nonzero flag runs OnBleConnect. A zero flag opens the prompt and then runs OnBleDisconnect
// without waiting for the confirmation; only AfterBleDisconnect waits for it.
void JQZimbrelBLE::HandleConnect(int32_t flag) {
    IsBleConnect = flag != 0;
    if (!flag) {
        if (showPrompt) {
            // Looks up g_live on confirmation instead of capturing this, as the prompt can outlive
            // the facade.
            showPrompt("key126", "key127", [] {
                if (g_live) g_live->ConfirmDisconnect();
            });
        } else {
            Log::Warning("JQZimbrelBLE: no prompt window for \"key126\"/\"key127\"");
        }
        if (OnBleDisconnect) OnBleDisconnect();
        return;
    }
    if (OnBleConnect) OnBleConnect(lastConnectBle);
}

void JQZimbrelBLE::ConfirmDisconnect() {
    // Cleared before it runs, so it runs once even if it opens another prompt.
    auto action = std::exchange(AfterBleDisconnect, nullptr);
    if (action) action();
}

// Splits at ':' and drops empty pieces, so "2:3" and ":2::3" both give "4:3"; pieces after the
// second are ignored. The first piece must be an integer, with blanks around it and a leading '+'
// allowed; the second is copied as it stands. out is written only on success.
bool JQZimbrelBLE::UkuleleItem(const std::string& item, std::string& out) {
    std::vector<std::string_view> pieces;
    std::string_view rest(item);
    while (!rest.empty()) {
        auto c = rest.find(':');
        auto piece = rest.substr(0, c);
        if (!piece.empty()) pieces.push_back(piece);
        if (c == std::string_view::npos) break;
        rest.remove_prefix(c + 1);
    }
    if (pieces.size() < 2) return false;
    auto s = Trim(pieces[0]);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int32_t n = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // from_chars stops at the first character that does not fit the number, so p must reach the
    // end: "2x" parses as 2 but is refused.
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return false;
    if (n > std::numeric_limits<int32_t>::max() - 2) return false;
    out = std::to_string(n + 2) + ":" + std::string(pieces[1]);
    return true;
}

// A length of 0.5 gives 500 and 1.5 gives 1500; NaN and infinity give 0.
int32_t JQZimbrelBLE::WireBeatLength(float beatlength) {
    float product = beatlength * 1000.0f;
    if (!std::isfinite(product)) {
        Log::Error("[error] JQZimbrelBLE: beat length is not a number, sent as 0");
        return 0;
    }
    // Casting a float beyond the int32_t range is undefined, hence the clamp: 3000000 beats would
    // make 3000000000 and go out as 2147483647. The bound is 2 to the 31st, which a float holds
    // exactly.
    if (product >= 2147483648.0f || product <= -2147483648.0f) {
        Log::Error("[error] JQZimbrelBLE: beat length out of range, clamped");
        return product > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(product);  // truncates toward zero
}

// All or nothing: one bad ukulele item empties out and returns false, so a partial pattern is not
// sent. Without uk the items are copied unchecked.
bool JQZimbrelBLE::Prepare(const std::vector<std::string>& wire_frets, bool uk,
                           std::vector<std::string>& out) const {
    out.clear();
    out.reserve(wire_frets.size());
    for (auto& item : wire_frets) {
        if (!uk) {
            out.push_back(item);
            continue;
        }
        std::string raised;
        if (!UkuleleItem(item, raised)) {
            Log::Error("[error] JQZimbrelBLE: bad light item \"" + item.substr(0, 32) + "\", nothing sent");
            out.clear();
            return false;
        }
        out.push_back(std::move(raised));
    }
    return true;
}

bool JQZimbrelBLE::SendLeftData(const std::vector<std::string>& wire_frets, bool uk) {
    // True means that no error was found, not that anything was sent: without a connection the
    // items are not even looked at.
    if (!IsBleConnect) return true;
    std::vector<std::string> items;  // the caller's list stays as it is
    if (!Prepare(wire_frets, uk, items)) return false;
    if (items.empty()) return true;
    // The pointers lead into items, which must neither change nor go away until the library call
    // returns.
    std::vector<const char*> ptrs;
    for (auto& s : items) ptrs.push_back(s.c_str());
    VM_CALL(0, BLESendLeftData, ptrs.data(), int32_t(ptrs.size()));
    return true;
}

bool JQZimbrelBLE::SendRightData(const std::vector<std::string>& wire_frets, float beatlength, bool uk,
                                 int32_t capo) {
    std::vector<std::string> items;
    if (!Prepare(wire_frets, uk, items)) return false;
    if (items.empty()) return true;
    int32_t length = WireBeatLength(beatlength);
    std::vector<const char*> ptrs;
    for (auto& s : items) ptrs.push_back(s.c_str());
    VM_CALL(0, BLESendRightData, ptrs.data(), int32_t(ptrs.size()), length, capo);
    return true;
}

void JQZimbrelBLE::SendCustomData(int32_t flag) { VM_CALL(0, BLESendCustomData, flag); }

const std::vector<std::string>& JQZimbrelBLE::DefaultMarkers() {
    static const std::vector<std::string> markers{"2:3", "3:3", "2:5",  "3:5",  "2:7",  "3:7",
                                                  "2:10", "3:10", "1:12", "4:12", "2:15", "3:15"};
    return markers;
}

// Stored items are separated by '@': "2:3@@3:5" gives "2:3" and "3:5", the empty piece being
// skipped. The defaults replace only an empty list; one malformed stored item makes SendLeftData
// refuse the whole list. Items are kept unraised, so the default "2:3" goes out as "4:3".
void JQZimbrelBLE::ShowContentInfo(bool uk) {
    if (!uk) return;
    std::vector<std::string> items;
    std::string stored = PlayerPrefs::GetString("CONTENTINFO");
    size_t start = 0;
    while (start <= stored.size() && !stored.empty()) {
        size_t at = stored.find('@', start);
        std::string piece = stored.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!piece.empty()) items.push_back(std::move(piece));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    if (items.empty()) items = DefaultMarkers();
    SendLeftData(items, true);
}

}  // namespace zimbrel
