#include "Platform/Testing/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace
{
using plat::testing::Gate;

// A test that ends before it opens its gate (a failed assertion) ends the gate with handlers
// still waiting at it: they go through, and the end returns. The end runs on a thread of its
// own, so that a gate that never lets them through fails the test instead of hanging it.
TEST(GateTests, EndingTheGateLetsItsWaitingCallersThrough)
{
    auto gate = std::make_shared<std::unique_ptr<Gate>>(std::make_unique<Gate>());
    auto through = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < 2; ++i)
    {
        std::thread([gate = gate->get(), through] {
            gate->Pass();
            ++*through;
        }).detach();
    }
    (*gate)->AwaitWaiters(2);
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> end = ended->get_future();
    std::thread([gate, ended] {
        gate->reset();
        ended->set_value();
    }).detach();
    ASSERT_EQ(std::future_status::ready, end.wait_for(std::chrono::seconds(20)));
    // They count themselves once out of the gate's hands.
    for (int i = 0; i < 2000 && through->load() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(2, through->load());
}
}
