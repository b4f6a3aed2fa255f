#pragma once
// Small generic helpers.
#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace zimbrel {

class Extensions {
public:
    // A shuffled copy of list (Fisher-Yates), seeded from the hash of a fresh
    // unique id; the input is left as it is.
    template <class T>
    static std::vector<T> shuffle(const std::vector<T>& list) {
        std::vector<T> out(list);
        std::mt19937_64 rng(FreshSeed());
        for (size_t i = out.size(); i > 1; --i) {
            std::uniform_int_distribution<size_t> pick(0, i - 1);
            std::swap(out[i - 1], out[pick(rng)]);
        }
        return out;
    }

private:
    static uint64_t FreshSeed() {
        static std::atomic<uint64_t> counter{0};
        std::random_device rd;
        std::string id = std::to_string(rd()) + "-" + std::to_string(counter++) + "-" +
                         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
                         std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
        return std::hash<std::string>{}(id);
    }
};

}  // namespace zimbrel
