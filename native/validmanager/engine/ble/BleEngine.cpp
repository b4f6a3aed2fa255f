#include "engine/ble/BleEngine.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <future>

#include "core/ble/LightProtocol.h"
#include "engine/ble/BluezTransport.h"
#include "engine/ble/SimInstrument.h"
#include "engine/media/VmLog.h"

namespace vm::ble {

// Through the library's log, so the host's log file gets these lines too.
void BleLog(std::string_view line) {
    std::string text(line);
    if (auto p = text.find("validmanager: "); p != std::string::npos) text.erase(p, 14);
    if (text.rfind("[error]", 0) == 0) vm::LogError(text);
    else vm::LogInfo(text);
}

namespace {

std::unique_ptr<Transport> MakeTransport() {
    const char* mode = std::getenv("VALIDMANAGER_BLE");
    std::string m = mode ? mode : "";
    if (m == "sim") return std::make_unique<SimInstrument>();
    if (m == "bluez") return std::make_unique<BluezTransport>();
    if (!m.empty()) BleLog("[error] validmanager: unknown VALIDMANAGER_BLE \"" + m.substr(0, 16) + "\", using auto");
    if (BluezTransport::SystemBusReachable()) return std::make_unique<BluezTransport>();
    BleLog("validmanager: no system bus, using the simulated instrument");
    return std::make_unique<SimInstrument>();
}

template <class Fn>
void Guarded(const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        BleLog(std::string("[error] validmanager: ") + what + ": " + e.what());
    } catch (...) {
        BleLog(std::string("[error] validmanager: ") + what + " failed");
    }
}

}  // namespace

BleEngine& BleEngine::Get() {
    static BleEngine engine;
    return engine;
}

BleEngine::~BleEngine() {
    {
        std::lock_guard l(mutex_);
        stop_ = true;
    }
    if (wakeFd_ >= 0) {
        uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof one);
    }
    if (thread_.joinable()) thread_.join();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void BleEngine::Post(std::function<void()> command) {
    std::lock_guard l(mutex_);
    if (stop_) return;
    if (!thread_.joinable()) {
        wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd_ < 0) {
            BleLog("[error] validmanager: cannot create the Bluetooth thread's wake-up");
            return;
        }
        thread_ = std::thread([this] { Run(); });
    }
    queue_.push_back(std::move(command));
    uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
}

void BleEngine::Run() {
    Guarded("Bluetooth back end", [&] { transport_ = MakeTransport(); });
    for (;;) {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard l(mutex_);
            if (stop_) break;
            batch.swap(queue_);
        }
        for (auto& c : batch) Guarded("Bluetooth command", c);
        if (transport_) Guarded("Bluetooth events", [&] { transport_->Process(); });

        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {-1, 0, 0}};
        int n = 1, timeout = -1;
        if (transport_ && transport_->PollFd() >= 0) {
            fds[1] = {transport_->PollFd(), transport_->PollEvents(), 0};
            n = 2;
            timeout = transport_->TimeoutMs();
        }
        {
            std::lock_guard l(mutex_);
            if (stop_) break;
            if (!queue_.empty()) continue;
        }
        ::poll(fds, nfds_t(n), timeout);
        uint64_t v;
        while (::read(wakeFd_, &v, sizeof v) > 0) {
        }
    }
    Guarded("Bluetooth shutdown", [&] { transport_.reset(); });
}

void BleEngine::EnsureStarted() {
    if (state_ != VM_BLE_STATE_UNKNOWN || !transport_) return;
    state_ = transport_->Start(*this);
}

void BleEngine::Init(StateCallback cb) {
    if (cb) stateCb_ = cb;
    Post([this] {
        // A transport that could not start (or lost its bus) is tried afresh.
        if (state_ == VM_BLE_STATE_UNSUPPORTED || state_ == VM_BLE_STATE_ERROR) {
            transport_.reset();
            Guarded("Bluetooth back end", [&] { transport_ = MakeTransport(); });
            state_ = VM_BLE_STATE_UNKNOWN;
        }
        if (!transport_) {
            state_ = VM_BLE_STATE_UNSUPPORTED;
        } else {
            EnsureStarted();
        }
        State(state_);
    });
}

void BleEngine::Scan(ScanCallback cb) {
    if (cb) scanCb_ = cb;
    Post([this] {
        EnsureStarted();
        if (transport_ && state_ == VM_BLE_STATE_POWERED_ON)
            transport_->StartScan();
        else
            BleLog("[error] validmanager: cannot scan: the adapter is not powered on (state " +
                   std::to_string(state_) + ")");
    });
}

void BleEngine::StopScan() {
    Post([this] {
        if (transport_ && state_ == VM_BLE_STATE_POWERED_ON) transport_->StopScan();
    });
}

void BleEngine::Connect(std::string id, ConnectCallback cb) {
    if (cb) connectCb_ = cb;
    Post([this, id = std::move(id)] {
        EnsureStarted();
        if (!transport_ || state_ != VM_BLE_STATE_POWERED_ON || id.empty()) {
            BleLog("[error] validmanager: cannot connect \"" + id.substr(0, 64) + "\": no adapter");
            Connected(false);
            return;
        }
        transport_->Connect(id);
    });
}

void BleEngine::Disconnect() {
    Post([this] {
        if (transport_) transport_->Disconnect();
    });
}

void BleEngine::SendFrame(Frame& frame) {
    if (!transport_ || !transport_->IsConnected()) return;
    frame.sequence = sequence_++;
    auto bytes = Encode(frame);
    for (auto& piece : Chunk(bytes, transport_->Mtu())) {
        if (!transport_->Write(piece)) {
            BleLog("[error] validmanager: light write failed");
            return;
        }
    }
}

void BleEngine::SendLeft(const char* const* items, int32_t count) {
    // The caller's texts live only for this call: parse them now.
    auto parsed = ParseItems(items, count, BleLog);
    if (parsed.empty()) return;
    Post([this, parsed = std::move(parsed)] {
        Frame f;
        f.command = Command::Left;
        f.items = parsed;
        SendFrame(f);
    });
}

void BleEngine::SendRight(const char* const* items, int32_t count, int32_t beatLength, int32_t capo) {
    auto parsed = ParseItems(items, count, BleLog);
    if (parsed.empty()) return;
    Frame f;
    f.command = Command::Right;
    f.items = std::move(parsed);
    f.beatLength = WireBeatLength(beatLength, BleLog);
    f.capo = WireCapo(capo, BleLog);
    Post([this, f]() mutable { SendFrame(f); });
}

void BleEngine::SendCustom(int32_t command) {
    Post([this, command] {
        Frame f;
        f.command = Command::Custom;
        f.custom = command;
        SendFrame(f);
    });
}

void BleEngine::Flush() {
    if (std::this_thread::get_id() == thread_.get_id()) return;
    auto done = std::make_shared<std::promise<void>>();
    auto fut = done->get_future();
    {
        std::lock_guard l(mutex_);
        if (stop_) return;
    }
    Post([done] { done->set_value(); });
    if (thread_.joinable()) fut.wait();
}

void BleEngine::DropLink() {
    Post([this] {
        if (transport_) transport_->DropLink();
    });
}

void BleEngine::State(int32_t state) {
    state_ = state;
    if (auto cb = stateCb_.load()) cb(state);
}

void BleEngine::Found(const std::string& id, const std::string& name, const std::string& mac,
                      int32_t rssi) {
    BLEInfo info{id.c_str(), name.c_str(), mac.c_str(), rssi};
    if (auto cb = scanCb_.load()) cb(info);
}

void BleEngine::Connected(bool connected) {
    if (auto cb = connectCb_.load()) cb(connected ? 1 : 0);
}

}  // namespace vm::ble
