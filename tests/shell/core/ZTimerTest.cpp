/*
 * Drives the timer by ticking the engine by hand, and checks delayed actions, coroutines, worker
 * threads and id creation. Actions and coroutines advance only inside a tick, so those tests post
 * work, tick, and compare what ran. Work given to RunAsync runs on other threads, so those tests
 * poll or block until it is done. The worker limit is static and shared: a test that changes it
 * sets it back to 8, and workers must end before the locals they refer to go away.
 */
#include "shell/core/ZTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "shell/core/IDCreater.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

using ZTimerTest = test::EngineTest;

// With time scale 0 the scaled clock stands still, so the 0.5 second action is held however long
// the engine runs. Delays of zero or less are due at once and need no clock movement, and the
// action that ignores the scale runs once a real second is pumped.
TEST_F(ZTimerTest, TimeScaleRules) {
    auto* t = ZTimer::Instance();
    std::vector<std::string> ran;
    Engine::Get().SetTimeScale(0);
    t->RunOnMainThread([&] { ran.push_back("zero"); }, 0);
    t->RunOnMainThread([&] { ran.push_back("held"); }, 0.5f);
    t->RunOnMainThread([&] { ran.push_back("negative"); }, -1.0f);
    t->RunOnMainThreadIgnoreTimeScale([&] { ran.push_back("real"); }, 0.5f);
    Engine::Get().Tick(0.02);
    EXPECT_EQ(ran, (std::vector<std::string>{"zero", "negative"}));
    Engine::Get().Pump(1.0);
    EXPECT_EQ(ran.back(), "real");
    EXPECT_EQ(ran.size(), 3u);
    Engine::Get().SetTimeScale(1);
    Engine::Get().Pump(0.6);
    EXPECT_EQ(ran.back(), "held");
}

TEST_F(ZTimerTest, DueActionsRunInPostingOrder) {
    auto* t = ZTimer::Instance();
    std::vector<int> ran;
    t->RunOnMainThread([&] { ran.push_back(1); }, 0.10f);
    t->RunOnMainThread([&] { ran.push_back(2); }, 0.05f);
    t->RunOnMainThread([&] {
        ran.push_back(3);
        t->RunOnMainThread([&] { ran.push_back(4); }, 0);
    }, 0);
    // One tick of 0.2 passes both delays, so all three are due in the same frame. Action 1 runs
    // before action 2 although its delay is longer, because posting order decides and not due
    // time.
    Engine::Get().Tick(0.2);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));  // posted inside waits a frame
    Engine::Get().Tick(0.02);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ZTimerTest, CancelBeforeAfterTwiceAndWithinFrame) {
    auto* t = ZTimer::Instance();
    int a = 0, b = 0, c = 0;
    int idA = t->RunOnMainThread([&] { ++a; }, 0.1f);
    t->RemoveTimerMethod(idA);
    t->RemoveTimerMethod(idA);
    // Declared before the lambda and captured by reference, since the id is known only after the
    // second post. By the time the lambda runs, it holds the real id.
    int idC = 0;
    t->RunOnMainThread([&] { ++b; t->RemoveTimerMethod(idC); }, 0);
    idC = t->RunOnMainThread([&] { ++c; }, 0);
    Engine::Get().Pump(0.5);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 1);  // already taken as due in that frame
    t->RemoveTimerMethod(idC);  // after it ran: nothing
    EXPECT_EQ(t->PendingCount(), 0u);
}

// An exception is caught around each single action, so it neither leaves the tick nor drops the
// actions posted after it.
TEST_F(ZTimerTest, ThrowingActionIsLoggedAndOthersStillRun) {
    LogCapture cap;
    auto* t = ZTimer::Instance();
    int after = 0;
    t->RunOnMainThread([] { throw std::runtime_error("bad action"); }, 0);
    t->RunOnMainThread([&] { ++after; }, 0);
    Engine::Get().Tick(0.02);
    EXPECT_TRUE(cap.Contains("bad action"));
    EXPECT_EQ(after, 1);
}

TEST_F(ZTimerTest, PostsFromManyThreads) {
    auto* t = ZTimer::Instance();
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 500; ++k) t->RunOnMainThread([&] { ++ran; }, 0);
        });
    // The main thread ticks while the eight threads are still posting, so taking and adding
    // actions overlap. The target is 8 × 500 = 4000, and a lost post would keep this loop from
    // ending.
    while (ran < 4000) {
        Engine::Get().Tick(0.02);
        std::this_thread::yield();
    }
    for (auto& th : threads) th.join();
    // One more tick after all posts are in shows that no action runs a second time.
    Engine::Get().Tick(0.02);
    EXPECT_EQ(ran.load(), 4000);
}

TEST_F(ZTimerTest, StepReportsSmoothProgress) {
    std::vector<float> got;
    ZTimer::Instance();
    Engine::Get().Tick(0.25);
    ZTimer::GetAddACorotine(ZTimer::Step(1, [&](float v) { got.push_back(v); }));
    for (int i = 0; i < 5; ++i) Engine::Get().Tick(0.25);
    ASSERT_EQ(got.size(), 4u);
    // Progress is eased as 3t² − 2t³. At t = 0.25 that is 0.1875 − 0.03125 = 0.15625, at 0.5 it is
    // 0.5, and at 0.75 it is 1.6875 − 0.84375 = 0.84375. Five ticks give four reports, the last
    // being 1.
    EXPECT_FLOAT_EQ(got[0], 0.15625f);
    EXPECT_FLOAT_EQ(got[1], 0.5f);
    EXPECT_FLOAT_EQ(got[2], 0.84375f);
    EXPECT_FLOAT_EQ(got[3], 1.0f);
}

TEST_F(ZTimerTest, QueuedCoroutinesStartAtNextUpdate) {
    int steps = 0;
    // The counter is passed as a parameter and not captured, because a coroutine keeps its
    // parameters in its own frame while captures stay in the lambda object. The referenced int
    // must still outlive the task.
    auto body = [](int& s) -> Task {
        ++s;
        co_return;
    };
    ZTimer::AddACoroutine(body(steps));
    EXPECT_EQ(steps, 0);
    Engine::Get().Tick(0.02);
    EXPECT_EQ(steps, 1);
}

// Four threads take ids at once: every id is handed out once and together
// they are one unbroken run below the last id before them.
TEST(IDCreaterTest, CountsDownAtomically) {
    constexpr int kThreads = 4, kEach = 2000;
    int32_t before = IDCreater::GetID();
    std::vector<std::vector<int32_t>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&got, t] {
            // Each thread appends only to its own inner vector, and the outer one has its full
            // size before the threads start, so no lock is needed.
            for (int i = 0; i < kEach; ++i) got[size_t(t)].push_back(IDCreater::GetID());
        });
    for (auto& th : threads) th.join();
    std::vector<int32_t> all;
    for (auto& g : got) all.insert(all.end(), g.begin(), g.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), size_t(kThreads * kEach));
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    // With 8000 ids, no duplicates, and ends at before − 1 and before − 8000, there is no room for
    // a gap.
    EXPECT_EQ(all.back(), before - 1);
    EXPECT_EQ(all.front(), before - kThreads * kEach);
    EXPECT_LT(before, IDCreater::kStart);
}

TEST_F(ZTimerTest, WorkerPoolIsBounded) {
    auto* t = ZTimer::Instance();
    ZTimer::maxThreads = 2;
    std::atomic<int> peak{0}, now{0}, done{0};
    // RunAsync blocks its caller while all slots are taken, so the six posts are made from a
    // separate thread.
    std::thread poster([&] {
        for (int i = 0; i < 6; ++i)
            t->RunAsync([&] {
                int n = ++now;
                int p = peak.load();
                // Raises peak to n without losing a higher value from another worker. A failed
                // exchange reloads p, so the loop ends once peak is at least n or the exchange
                // succeeds.
                while (n > p && !peak.compare_exchange_weak(p, n)) {}
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                --now;
                ++done;
            });
    });
    poster.join();
    while (done < 6) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_LE(peak.load(), 2);
    // The limit is static, and another test asserts that it is 8 before it starts.
    ZTimer::maxThreads = 8;
}

TEST_F(ZTimerTest, FailingWorkerIsLoggedAndSlotReturned) {
    LogCapture cap;
    auto* t = ZTimer::Instance();
    t->RunAsync([] { throw std::runtime_error("worker broke"); });
    // Waits up to about a second for the slot to come back, so a slot lost to the exception shows
    // as a failed check and not as a hang.
    for (int i = 0; i < 1000 && ZTimer::numThreads.load() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ZTimer::numThreads.load(), 0);
    EXPECT_TRUE(cap.Contains("Async Thread Error:worker broke"));
}

TEST_F(ZTimerTest, NinthRunAsyncBlocksUntilAWorkerFinishes) {
    auto* t = ZTimer::Instance();
    ASSERT_EQ(ZTimer::maxThreads.load(), 8);
    std::mutex m;
    std::condition_variable cv;
    int release = 0;
    std::atomic<int> started{0}, ninthRan{0};
    // Each worker consumes one unit of release before it ends. Setting release to 1 therefore lets
    // exactly one worker go, even though notify_all wakes them all.
    auto hold = [&] {
        ++started;
        std::unique_lock l(m);
        cv.wait(l, [&] { return release > 0; });
        --release;
    };
    for (int i = 0; i < 8; ++i) t->RunAsync(hold);
    std::atomic<bool> returned{false};
    std::thread ninth([&] {
        t->RunAsync([&] { ++ninthRan; });
        returned = true;
    });
    while (started < 8) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Gives the ninth call time to reach its wait; without the pause, returned could be false just
    // because the thread had not run yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(returned.load());  // all eight slots are taken
    EXPECT_EQ(ZTimer::numThreads.load(), 8);
    {
        std::lock_guard l(m);
        release = 1;
    }
    cv.notify_all();
    // The join ends only if the ninth call returns, which needs the slot of the one released
    // worker.
    ninth.join();
    EXPECT_TRUE(returned.load());
    {
        std::lock_guard l(m);
        // More than the seven workers still waiting, so none of them stays blocked.
        release = 100;
    }
    cv.notify_all();
    // All workers must be gone before the test returns, because they use the mutex, condition
    // variable and counters on this stack.
    while (ZTimer::numThreads.load() != 0 || ninthRan == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ninthRan.load(), 1);
}

TEST(IDCreaterTest, FirstIdsFromTheStart) {
    // Resets the shared counter so the numbers do not depend on earlier tests. Ids given out
    // before this can now be given out again in the same process.
    IDCreater::ID = IDCreater::kStart;
    EXPECT_EQ(IDCreater::GetID(), 1073741823 - 1);
    EXPECT_EQ(IDCreater::GetID(), 1073741823 - 2);
}

TEST_F(ZTimerTest, StepWithZeroDurationReportsOneOnce) {
    std::vector<float> got;
    ZTimer::GetAddACorotine(ZTimer::Step(0, [&](float v) { got.push_back(v); }));
    // Three ticks are run to show that the single report of 1 is not repeated in later frames.
    for (int i = 0; i < 3; ++i) Engine::Get().Tick(0.02);
    EXPECT_EQ(got, std::vector<float>{1.0f});
}

TEST_F(ZTimerTest, ClearAllStopsRunningButKeepsQueued) {
    int running = 0, queued = 0;
    auto loop = [](int& n) -> Task {
        for (;;) {
            ++n;
            co_await NextFrame();
        }
    };
    ZTimer::GetAddACorotine(loop(running));
    Engine::Get().Tick(0.02);
    int before = running;
    ASSERT_GT(before, 0);
    // This task is still waiting in the queue when the clear comes, so the clear does not reach it
    // and the next tick starts it.
    ZTimer::AddACoroutine(loop(queued));
    ZTimer::ClearAllCoroutine();
    Engine::Get().Tick(0.02);
    Engine::Get().Tick(0.02);
    EXPECT_EQ(running, before);
    EXPECT_GT(queued, 0);
    ZTimer::ClearAllCoroutine();  // the queued one now runs: stop it too
}

TEST_F(ZTimerTest, AStepThatStartsManyTasksEndsCleanly) {
    // A reply step that starts further requests: the task list grows (and
    // moves) while the step runs.
    int done = 0, started = 0;
    auto leaf = [](int& n) -> Task {
        ++n;
        co_await NextFrame();
    };
    // This lambda captures by reference, and the coroutine reads leaf and started through it after
    // being suspended. The lambda object must therefore stay alive until the task ends, which a
    // temporary would not.
    auto parent = [&](int& d) -> Task {
        co_await NextFrame();
        for (int i = 0; i < 200; ++i) ZTimer::GetAddACorotine(leaf(started));
        ++d;
    };
    ZTimer::GetAddACorotine(parent(done));
    for (int i = 0; i < 4; ++i) Engine::Get().Tick(0.02);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(started, 200);
}

// Tasks started on the scheduler's object by any road stop with it.
TEST_F(ZTimerTest, ClearAllStopsTasksStartedOnTheSchedulerDirectly) {
    int n = 0;
    auto loop = [](int& c) -> Task {
        for (;;) {
            ++c;
            co_await NextFrame();
        }
    };
    Tasks::Start(loop(n), ZTimer::Instance()->gameObject());
    ZTimer::ClearAllCoroutine();
    // Read after the clear, so the check does not depend on how often the loop ran before it, only
    // that it runs no more.
    int stoppedAt = n;
    Engine::Get().Tick(0.02);
    EXPECT_EQ(n, stoppedAt);
}

// A caller blocked in RunAsync with every slot taken goes on once maxThreads
// is raised, though no worker finished.
TEST_F(ZTimerTest, RaisingMaxThreadsWakesAWaitingCaller) {
    auto* t = ZTimer::Instance();
    ZTimer::maxThreads = 1;
    std::atomic<bool> release{false}, second{false};
    // Holds the only slot until release is set, so the second call has to wait.
    t->RunAsync([&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::thread caller([&] { t->RunAsync([&] { second = true; }); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(second.load());
    // Nothing else is called here, so the assignment itself has to wake the waiting caller.
    ZTimer::maxThreads = 2;
    // The deadline turns a missed wake into a failed check. Setting release afterwards frees the
    // first slot, which lets the waiting caller go on in that case too.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!second && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(second.load());
    release = true;
    caller.join();
    while (ZTimer::numThreads.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ZTimer::maxThreads = 8;
}

// The main-thread submission never holds the frame: with no slot it waits
// for one frame after another and runs once a slot is there.
TEST_F(ZTimerTest, RunAsyncWhenFreeWaitsWithoutBlocking) {
    // A limit of 0 means no slot can be had, so the three ticks below must all return while the
    // work stays pending.
    ZTimer::maxThreads = 0;
    std::atomic<bool> ran{false};
    ZTimer::GetAddACorotine(ZTimer::RunAsyncWhenFree([&] { ran = true; }));
    for (int i = 0; i < 3; ++i) Engine::Get().Tick(0.02);
    EXPECT_FALSE(ran.load());
    ZTimer::maxThreads = 8;
    // The waiting coroutine looks for a slot again only when a frame runs, so raising the limit
    // needs this tick before the work can start on a worker thread.
    Engine::Get().Tick(0.02);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ran && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(ran.load());
    while (ZTimer::numThreads.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace
}  // namespace zimbrel
