#pragma once
// BlueZ over the D-Bus system bus (sdbus-c++), driven from the Bluetooth
// thread's poll loop: adapter state, LE discovery, connect with the light
// service and characteristic resolved, writes without response.
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

#include "engine/ble/Transport.h"

namespace vm::ble {

class BluezTransport : public Transport {
public:
    // A system bus address is configured or its socket exists.
    static bool SystemBusReachable();
    // UUIDs of the light service and characteristic (lower case).
    static std::string ServiceUuid();
    static std::string CharacteristicUuid();

    BluezTransport();
    ~BluezTransport() override;

    int32_t Start(TransportEvents& events) override;
    void StartScan() override;
    void StopScan() override;
    void Connect(const std::string& id) override;
    void Disconnect() override;
    bool IsConnected() const override { return connected_; }
    size_t Mtu() const override { return mtu_; }
    bool Write(const std::vector<uint8_t>& piece) override;

    int PollFd() const override;
    short PollEvents() const override;
    int TimeoutMs() const override;
    void Process() override;

private:
    using Props = std::map<std::string, sdbus::Variant>;
    using Ifaces = std::map<std::string, Props>;
    using Objects = std::map<sdbus::ObjectPath, Ifaces>;

    Objects ManagedObjects();
    // Drops every proxy and the bus connection.
    void ReleaseBus();
    void OnInterfacesAdded(const sdbus::ObjectPath& path, const Ifaces& ifaces);
    void ReportDevice(const std::string& path, const Props& device);
    void OnAdapterChanged(const std::string& iface, const Props& changed);
    void OnDeviceChanged(const std::string& iface, const Props& changed);
    void OnConnectReply(const sdbus::Error* error);
    void ResolveLight(bool servicesResolved);
    // Ends a connection attempt or a link: reports false once.
    void Fail(const std::string& why);

    TransportEvents* events_ = nullptr;
    std::unique_ptr<sdbus::IConnection> bus_;
    std::unique_ptr<sdbus::IProxy> root_;
    std::unique_ptr<sdbus::IProxy> adapter_;
    std::unique_ptr<sdbus::IProxy> device_;
    std::unique_ptr<sdbus::IProxy> characteristic_;
    std::vector<std::unique_ptr<sdbus::IProxy>> retired_;  // freed outside their callbacks
    std::string adapterPath_, devicePath_;
    std::set<std::string> reported_;
    std::string namePrefix_;
    bool powered_ = false;
    bool scanning_ = false;
    bool connecting_ = false;
    bool connected_ = false;
    std::chrono::steady_clock::time_point deadline_{};
    size_t mtu_ = 23;
};

}  // namespace vm::ble
