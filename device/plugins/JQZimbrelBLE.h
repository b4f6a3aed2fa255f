#pragma once
// The fretboard link: initialises the device library's Bluetooth transport,
// scans, connects and disconnects, turns the library's callbacks into
// main-thread events and sends light commands. Light items are texts
// "string:fret"; for the ukulele the string number goes out raised by 2.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "validmanager/validmanager.h"

namespace zimbrel {

// Adapter state as the transport reports it.
enum class BLEState : int32_t {
    Unknown = 0,
    Resetting = 1,
    Unsupported = 2,
    Unauthorized = 3,
    PoweredOff = 4,
    PoweredOn = 5,
    Error = 6,
};

// One scanned instrument as the library passes it (32 bytes, by value).
using BLEInfo = ::BLEInfo;
using StateCallback = ::StateCallback;
using ScanCallback = ::ScanCallback;
using ConnectCallback = ::ConnectCallback;

class JQZimbrelBLE {
public:
    using ScanAction = std::function<void(const std::string& uuid, const std::string& name,
                                          const std::string& macid)>;
    using ConnectAction = std::function<void(const std::string& uuid)>;

    // Sets IsBleConnect false and initialises the transport.
    JQZimbrelBLE();
    ~JQZimbrelBLE();
    JQZimbrelBLE(const JQZimbrelBLE&) = delete;
    JQZimbrelBLE& operator=(const JQZimbrelBLE&) = delete;

    ScanAction OnScanAction;
    ConnectAction OnBleConnect;
    std::function<void()> OnBleDisconnect;
    // Runs once when the user confirms the disconnection prompt.
    std::function<void()> AfterBleDisconnect;

    // Main-thread handlers of the library's callbacks, made on first use.
    std::function<void(int32_t)> delegateStateCallback;
    std::function<void(std::string, std::string, std::string)> delegateScanCallback;
    std::function<void(int32_t)> delegateConnectCallbac;
    // The C callbacks handed to the library.
    StateCallback ptrStateCallBack = nullptr;
    ScanCallback ptrScanCallback = nullptr;
    ConnectCallback ptrConnectCallback = nullptr;

    static inline std::string lastConnectBle;
    static inline std::string lastConnectBleDeviceName;
    static inline std::string lastConnectBleMacID;
    static inline bool IsInit = false;
    static inline bool IsBleConnect = false;
    static constexpr const char* dllimport = "validmanager";

    // The prompt window's one-button prompt (title key, text key, action on
    // confirmation). InstallBlePrompt (BlePrompt.h) fills it with the prompt
    // window's box; while it is empty the prompt is logged.
    static inline std::function<void(const std::string&, const std::string&, std::function<void()>)> showPrompt;

    void InitBle();
    void ScanBLEInfo(ScanAction onScanAction);
    void StopScanBLE();
    void ConnectBLE(const std::string& uuid, ConnectAction connectAction, std::function<void()> serviceAcition);
    void SetOnDisconnet(std::function<void()> onDisconnectAction);
    void DisconnectBLE(const std::string& name, std::function<void()> afterDisconnect);

    // Positions to light; nothing while not connected. False when an item
    // breaks the ukulele rule (then nothing is sent and the error is logged).
    bool SendLeftData(const std::vector<std::string>& wire_frets, bool uk);
    // The current beat's positions with its length in beats and the capo.
    bool SendRightData(const std::vector<std::string>& wire_frets, float beatlength, bool uk, int32_t capo);
    void SendCustomData(int32_t flag);
    void SendStrikingData() {}
    // The idle markers from "CONTENTINFO", else the twelve defaults.
    void ShowContentInfo(bool uk);

    // Ukulele rule: "2:3" -> "4:3". False when the item has no string and
    // fret part or the string part is not an integer.
    static bool UkuleleItem(const std::string& item, std::string& out);
    // Beat length in beats -> thousandths, truncated toward zero.
    static int32_t WireBeatLength(float beatlength);
    static const char* StateName(int32_t state);
    static const std::vector<std::string>& DefaultMarkers();

private:
    bool Prepare(const std::vector<std::string>& wire_frets, bool uk, std::vector<std::string>& out) const;
    void HandleConnect(int32_t flag);
    void ConfirmDisconnect();
};

}  // namespace zimbrel
