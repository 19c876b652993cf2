#include "WorkerThread.h"

#include "TestWait.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Work that blocks until released: work still under way when its runner goes.
struct Gate {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::future<void> hasEntered = entered.get_future();
    std::atomic<bool> left = false;

    std::function<void()> work()
    {
        return [this, released = released] {
            entered.set_value();
            released.wait();
            left = true;
        };
    }
};

} // namespace

TEST(WorkerThread, runsWorkInOrderOffTheCallingThreadAndHandsResultsBack)
{
    WorkerThread runner(QStringLiteral("test"));
    QObject context;
    std::vector<int> order;
    std::vector<bool> onCaller;
    std::vector<bool> workOnCaller;
    for (int i = 0; i < 3; ++i)
        runner.run<int>(
            &context,
            [i, &workOnCaller, &runner] {
                workOnCaller.push_back(!runner.isCurrentThread());
                return i;
            },
            [&](int result) {
                order.push_back(result);
                onCaller.push_back(QThread::currentThread() == context.thread());
            });
    ASSERT_TRUE(waitUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(onCaller, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(workOnCaller, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(runner.isCurrentThread());
}

// Quitting must not wait on work in flight, nor hand its result to what is gone.
TEST(WorkerThread, aStoppedRunnerDropsItsResultsAndQueuedWorkWithoutWaiting)
{
    struct Row {
        const char *tag;
        bool destroy;  // the owner goes, rather than telling the runner to stop
    };
    const Row rows[] = {{"stopped", false}, {"destroyed", true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        auto runner = std::make_unique<WorkerThread>(QStringLiteral("test"));
        QObject context;
        Gate gate;
        bool delivered = false;
        auto queuedRan = std::make_shared<std::atomic<bool>>(false);
        runner->run(&context, gate.work(), [&delivered] { delivered = true; });
        runner->run([queuedRan] { *queuedRan = true; });
        ASSERT_EQ(gate.hasEntered.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        const WorkerThread::StopFlag flag = runner->stopFlag();
        EXPECT_FALSE(flag.isRaised());

        // Returns while the work is still blocked: nothing waited for it.
        if (row.destroy)
            runner.reset();
        else
            runner->stop();
        EXPECT_FALSE(gate.left);
        EXPECT_TRUE(flag.isRaised());

        gate.release.set_value();
        ASSERT_TRUE(waitUntil([&] { return gate.left.load(); }));
        // Anything the work could have posted has had the chance to arrive.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(delivered);
        EXPECT_FALSE(*queuedRan);
        if (runner) {
            // No more work is taken.
            runner->run([queuedRan] { *queuedRan = true; });
            EXPECT_FALSE(*queuedRan);
        }
    }
}

TEST(WorkerThread, aResultForAContextThatWentIsDropped)
{
    WorkerThread runner(QStringLiteral("test"));
    auto context = std::make_unique<QObject>();
    Gate gate;
    bool delivered = false;
    runner.run(context.get(), gate.work(), [&delivered] { delivered = true; });
    bool laterDelivered = false;
    QObject other;
    runner.run(&other, [] {}, [&laterDelivered] { laterDelivered = true; });
    context.reset();
    gate.release.set_value();
    ASSERT_TRUE(waitUntil([&] { return laterDelivered; }));
    EXPECT_FALSE(delivered);
}

TEST(WorkerThread, theLastStepOfAStopRunsOnTheThreadAfterTheWorkUnderWay)
{
    auto runner = std::make_unique<WorkerThread>(QStringLiteral("test"));
    Gate gate;
    runner->run(gate.work());
    ASSERT_EQ(gate.hasEntered.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    std::promise<bool> lastRan;
    std::future<bool> lastRanOn = lastRan.get_future();
    runner->stop([&lastRan, &gate] { lastRan.set_value(gate.left.load()); });
    runner.reset();
    EXPECT_FALSE(gate.left);
    gate.release.set_value();
    ASSERT_EQ(lastRanOn.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(lastRanOn.get());
}

// What short work uses by reference, freed by its owner right after the runner goes: the work
// under way must have ended by then.
TEST(WorkerThread, stoppingAndWaitingEndsTheWorkUnderWayBeforeTheOwnerFreesWhatItUses)
{
    struct Engine {
        std::atomic<bool> alive = true;
    };
    struct Owner {
        explicit Owner(Engine &engine) : engine(engine) {}
        ~Owner() { runner.stopAndWait(); }
        Engine &engine;
        WorkerThread runner{QStringLiteral("test")};
    };
    auto engine = std::make_unique<Engine>();
    auto owner = std::make_unique<Owner>(*engine);
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<bool> sawAlive;
    std::future<bool> seen = sawAlive.get_future();
    bool queuedRan = false;
    owner->runner.run([&engine = owner->engine, &entered, released, &sawAlive] {
        entered.set_value();
        released.wait();
        sawAlive.set_value(engine.alive.load());
    });
    owner->runner.run([&queuedRan] { queuedRan = true; });
    entered.get_future().wait();
    // The owner goes while the work is under way; the work is let go only once the stop began.
    std::thread releaser([&release, stopped = owner->runner.stopFlag()] {
        while (!stopped.isRaised())
            std::this_thread::yield();
        release.set_value();
    });
    owner.reset();
    // Freed as the owner's maker would: the engine reads as dead from here on.
    engine->alive = false;
    releaser.join();
    ASSERT_EQ(seen.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_TRUE(seen.get());
    EXPECT_FALSE(queuedRan);
}

// Work given to another runner (a test's, another owner's thread) still comes home through the
// runner it was given to: to its home thread, dropped once it stopped, never run once it stopped
// before the work began.
TEST(WorkerThread, workRunElsewhereComesHomeThroughItsRunner)
{
    auto home = std::make_unique<WorkerThread>(QStringLiteral("test"));
    WorkerThread elsewhere(QStringLiteral("elsewhere"));
    QObject context;
    std::vector<std::function<void()>> held;
    const WorkerThread::Runner later = [&held](std::function<void()> work) { held.push_back(std::move(work)); };
    std::optional<int> answer;
    bool onHome = false;
    bool ranElsewhere = false;
    home->run<int>(
        elsewhere.runner(), &context,
        [&elsewhere, &ranElsewhere] {
            ranElsewhere = elsewhere.isCurrentThread();
            return 7;
        },
        [&](int result) {
            answer = result;
            onHome = QThread::currentThread() == context.thread();
        });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, 7);
    EXPECT_TRUE(ranElsewhere);
    EXPECT_TRUE(onHome);

    // Run later by the test: through the event loop, not at once.
    bool delivered = false;
    home->run<int>(later, &context, [] { return 1; }, [&delivered](int) { delivered = true; });
    ASSERT_EQ(held.size(), 1u);
    held[0]();
    EXPECT_FALSE(delivered);
    ASSERT_TRUE(waitUntil([&] { return delivered; }));

    // Stopped before the work began: it never runs, and nothing comes home.
    bool ran = false;
    delivered = false;
    home->run<int>(later, &context, [&ran] { ran = true; return 2; }, [&delivered](int) { delivered = true; });
    home->stop();
    held[1]();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(delivered);
}

// What work reports on its way reaches the home thread in order, while the context is there and
// the runner has not stopped; a post from another thread (a library's callback) too.
TEST(WorkerThread, aHomeHandsReportsBackWhileItsContextAndRunnerLast)
{
    auto runner = std::make_unique<WorkerThread>(QStringLiteral("test"));
    auto context = std::make_unique<QObject>();
    const WorkerThread::Home home = runner->home(context.get());
    std::vector<int> reports;
    std::vector<bool> onHome;
    std::thread library([home, &reports, &onHome] {
        for (int i = 0; i < 3; ++i)
            home.post([i, &reports, &onHome] {
                reports.push_back(i);
                onHome.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
            });
    });
    library.join();
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 3; }));
    EXPECT_EQ(reports, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(onHome, (std::vector<bool>{true, true, true}));

    // Posted, then the context goes before the report arrives: dropped.
    home.post([&reports] { reports.push_back(3); });
    context.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.size(), 3u);

    // The runner stopped: nothing more arrives, and the home says so to the work.
    QObject other;
    const WorkerThread::Home otherHome = runner->home(&other);
    otherHome.post([&reports] { reports.push_back(4); });
    runner->stop();
    EXPECT_TRUE(otherHome.isStopped());
    otherHome.post([&reports] { reports.push_back(5); });
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.size(), 3u);
}
