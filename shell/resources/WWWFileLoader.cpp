#include "shell/resources/WWWFileLoader.h"

#include <fstream>
#include <sstream>

#include "platform/audio/AudioDecoder.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/image/ImageDecoder.h"
#include "shell/core/ZTimer.h"
#include "shell/resources/BaseLoader.h"
#include "shell/core/PathUtil.h"
#include "shell/resources/ResPaths.h"

namespace zimbrel {
namespace {

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

std::string Utf16ToUtf8(const std::string& b, size_t start, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t i) -> uint32_t {
        auto hi = uint8_t(b[i + (bigEndian ? 0 : 1)]), lo = uint8_t(b[i + (bigEndian ? 1 : 0)]);
        return (uint32_t(hi) << 8) | lo;
    };
    for (size_t i = start; i + 1 < b.size(); i += 2) {
        uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
            uint32_t l = unit(i + 2);
            if (l >= 0xDC00 && l <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (l - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    return out;
}

// What a worker produced for one file.
struct Job {
    std::filesystem::path path;
    std::string name;
    int32_t type = 0;
    EFileType fileType = EFileType::AB;
    std::atomic<bool> done{false};
    // results
    std::string error;
    std::string text;
    ResObject object;
    std::shared_ptr<std::vector<uint8_t>> bytes;

    void Run() {
        auto data = ReadFile(path, WWWFileLoader::kMaxFileBytes);
        WWWFileLoader::filesRead.fetch_add(1);
        if (!data) {
            error = "cannot read " + path.string();
            return;
        }
        const auto* u = reinterpret_cast<const uint8_t*>(data->data());
        std::string why;
        switch (fileType) {
            case EFileType::Png: {
                auto tex = DecodeImage(u, data->size(), &why);
                if (!tex) {
                    error = why;
                    return;
                }
                tex->name = name;
                object = ResObject(tex, std::function<void(Texture2D&)>([](Texture2D& t) { t.Destroy(); }));
                return;
            }
            case EFileType::Text: text = WWWFileLoader::BytesToText(*data); return;
            case EFileType::Mp3:
                if (type == int32_t(EResType::Audio) || type == int32_t(EResType::BGM) ||
                    type == int32_t(EResType::RECORDING)) {
                    auto clip = AudioDecoder::DecodeMp3(name, u, data->size(), &why);
                    if (!clip) {
                        error = why;
                        return;
                    }
                    object = ResObject(clip);
                }
                return;
            case EFileType::PCM:
                if (type == int32_t(EResType::WavBGM)) {
                    auto clip = AudioDecoder::DecodeWav(name, u, data->size(), &why);
                    if (!clip) {
                        error = why;
                        return;
                    }
                    object = ResObject(clip);
                }
                return;
            default:
                bytes = std::make_shared<std::vector<uint8_t>>(u, u + data->size());
                return;
        }
    }
};

// Ends a load whose task was stopped before it finished (ClearAllCoroutine,
// StopCorotine) as failed, at the next update: otherwise the handle would
// stay among the loads in flight and every later request for it would join
// a load that never ends.
class StoppedLoad {
public:
    StoppedLoad() = default;
    StoppedLoad(const StoppedLoad&) = delete;
    StoppedLoad& operator=(const StoppedLoad&) = delete;
    void Arm(std::weak_ptr<WWWFileLoader*> alive, ResHandlePtr handle, ResCallBack callback) {
        alive_ = std::move(alive);
        handle_ = std::move(handle);
        callback_ = std::move(callback);
        armed_ = true;
    }
    void Disarm() { armed_ = false; }
    ~StoppedLoad() {
        if (!armed_ || alive_.expired()) return;
        ZTimer* timer = ZTimer::_instance;
        if (!timer || timer->destroyed()) return;
        timer->RunOnMainThread(
            [alive = alive_, handle = handle_, callback = callback_] {
                auto self = alive.lock();
                if (!self) return;
                --(*self)->runningWWW;
                Log::Error("[error] WWWFileLoader: the load of " + handle->Name + " was stopped");
                handle->HandleState = EResHandleState::Fail;
                if (callback) callback(handle);
            },
            0);
    }

private:
    bool armed_ = false;
    std::weak_ptr<WWWFileLoader*> alive_;
    ResHandlePtr handle_;
    ResCallBack callback_;
};

}  // namespace

WWWFileLoader::WWWFileLoader(BaseLoader* owner)
    : currentLoader(owner), self_(std::make_shared<WWWFileLoader*>(this)) {}

WWWFileLoader::~WWWFileLoader() = default;

void WWWFileLoader::AddLoading(const ResHandlePtr& handle, ResCallBack callback) {
    ZTimer::AddACoroutine(WWWLoadFile(handle, std::move(callback)));
}

Task WWWFileLoader::WWWLoadFile(ResHandlePtr handle, ResCallBack callback) {
    return LoadTask(self_, std::move(handle), std::move(callback));
}

// A static coroutine holding only a weak token to its loader: the loader may
// be gone when the task starts or resumes, and then the task ends quietly.
Task WWWFileLoader::LoadTask(std::weak_ptr<WWWFileLoader*> alive, ResHandlePtr handle, ResCallBack callback) {
    StoppedLoad stopped;
    std::string fullName;
    EFileType fileType = EFileType::AB;
    {
        auto self = alive.lock();
        if (!self) co_return;
        WWWFileLoader* loader = *self;
        stopped.Arm(alive, handle, callback);
        ++loader->runningWWW;
        fullName = loader->currentLoader->GetResFullName(*handle);
        fileType = loader->currentLoader->GetFileType(handle->TypeID);
    }
    std::string url = PathUtil::GetPersistentFilePath(fullName);
    bool ok = false;
    std::string failLine;

    std::filesystem::path path;
    if (fileType == EFileType::AB) {
        failLine = "[error] WWWFileLoader: package resources are not loaded by WWWFileLoader: " + handle->Name;
    } else if (fullName.empty() || !respaths::ResolveUnder(Paths::Data(), fullName, path)) {
        failLine = "[error] WWWFileLoader: " + handle->Name + " " +
                   (fullName.empty() ? std::string("empty full name") : "path leaves the persistent folder: " + fullName);
    } else {
        auto job = std::make_shared<Job>();
        job->path = path;
        job->name = handle->Name;
        job->type = handle->TypeID;
        job->fileType = fileType;
        // Never blocks the frame: with every worker busy the task waits a
        // frame and tries again.
        Task submit = ZTimer::RunAsyncWhenFree([job] {
            job->Run();
            job->done.store(true, std::memory_order_release);
        });
        co_await std::move(submit);
        // A named awaitable: temporaries inside a co_await expression are not
        // destroyed reliably by every compiler we build with.
        std::function<bool()> finished = [job] { return job->done.load(std::memory_order_acquire); };
        WaitCondition wait = WaitUntil(finished);
        co_await wait;
        if (alive.expired()) {
            stopped.Disarm();
            co_return;
        }
        if (!job->error.empty()) {
            failLine = "[error] WWWFileLoader file request failed: " + job->error + "     \n>>>handleName:   " +
                       handle->Name + "  url: " + url;
        } else {
            ok = true;
            handle->Ref = std::move(job->object);
            handle->ResConfigData = std::move(job->text);
            handle->ResDatas = std::move(job->bytes);
        }
    }
    stopped.Disarm();
    if (!ok) Log::Error(failLine);
    handle->HandleState = ok ? EResHandleState::Success : EResHandleState::Fail;
    if (callback) {
        try {
            callback(handle);
        } catch (const std::exception& e) {
            Log::Error(std::string("[error] WWWFileLoader callback raised: ") + e.what());
        }
    }
    if (auto self = alive.lock()) --(*self)->runningWWW;
}

std::string WWWFileLoader::BytesToText(const std::string& b) {
    if (b.size() >= 3 && uint8_t(b[0]) == 0xEF && uint8_t(b[1]) == 0xBB && uint8_t(b[2]) == 0xBF) return b.substr(3);
    if (b.size() >= 2 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xFE) return Utf16ToUtf8(b, 2, false);
    if (b.size() >= 2 && uint8_t(b[0]) == 0xFE && uint8_t(b[1]) == 0xFF) return Utf16ToUtf8(b, 2, true);
    return b;
}

std::string WWWFileLoader::ReadTextFile(const std::filesystem::path& fullPath) {
    try {
        std::ifstream in(fullPath, std::ios::binary);  // read-only
        if (!in) {
            Log::Warning("[error]WWWFileLoader  ReadFile OpenFile Faild Path: " + fullPath.string());
            Log::Warning("cannot open the file for reading");
            return {};
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        if (in.bad()) {
            Log::Warning("[error]WWWFileLoader  ReadFile OpenFile Faild Path: " + fullPath.string());
            Log::Warning("read error");
            return {};
        }
        return BytesToText(ss.str());
    } catch (const std::exception& e) {
        Log::Error(std::string("[error]WWWFileLoader ReadFile: ") + e.what());
    }
    return {};
}

}  // namespace zimbrel
