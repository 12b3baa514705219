#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "core/link/LinkSlot.h"

using namespace brennic;
using namespace std::chrono_literals;

TEST(LinkSlot, OneOperationAtATimeEachStartNumberedAndUnstopped) {
    LinkSlot slot;
    EXPECT_TRUE(slot.IsIdle());
    const uint64_t first = slot.TakeForStart(kRetrieveBit);
    EXPECT_EQ(first, 1u);
    // Whatever holds the link, nothing else takes it.
    for (uint32_t bit : {kRetrieveBit, kSendBit, kLiveBit, kSetDefaultBit, kConsoleBit}) {
        EXPECT_FALSE(slot.TryTake(bit)) << bit;
        EXPECT_EQ(slot.TakeForStart(bit), 0u) << bit;
    }
    EXPECT_EQ(slot.Bits(), kRetrieveBit);
    EXPECT_EQ(slot.CurrentStart(), first);
    slot.RequestStop();
    slot.Release(kRetrieveBit);
    EXPECT_TRUE(slot.IsIdle());
    // A new start clears the stop of the one before; a plain take leaves it alone.
    EXPECT_EQ(slot.TakeForStart(kLiveBit), 2u);
    EXPECT_FALSE(slot.StopRequested());
    EXPECT_TRUE(slot.Holds(kLiveBit));
    EXPECT_FALSE(slot.Holds(kTransferBits));
    slot.Release(kLiveBit);
    slot.RequestStop();
    EXPECT_TRUE(slot.TryTake(kSendBit));
    EXPECT_TRUE(slot.StopRequested());
    EXPECT_EQ(slot.CurrentStart(), 2u);
    slot.Release(kSendBit);
}

TEST(LinkSlot, AReleaseOnTheLinkThreadWakesTheWait) {
    LinkSlot slot;
    ASSERT_NE(slot.TakeForStart(kSendBit), 0u);
    slot.Run([&slot] {
        std::this_thread::sleep_for(50ms);
        slot.Release(kSendBit);
    });
    EXPECT_TRUE(slot.WaitUntil(10s, [&slot] { return !slot.Holds(kSendBit); }));
    slot.Join();
    // A wait for what never comes ends at its time-out.
    ASSERT_TRUE(slot.TryTake(kSendBit));
    EXPECT_FALSE(slot.WaitUntil(20ms, [&slot] { return slot.IsIdle(); }));
    slot.Release(kSendBit);
}

TEST(LinkSlot, ANewLinkThreadStartsItsWorkOnlyAfterTheOneBeforeEnded) {
    LinkSlot slot;
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<bool> firstMayEnd{false};
    ASSERT_NE(slot.TakeForStart(kLiveBit), 0u);
    slot.Run([&] {
        while (!firstMayEnd.load()) std::this_thread::sleep_for(1ms);
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(1);
    });
    // The first has freed its bit but is still in its last steps.
    slot.Release(kLiveBit);
    ASSERT_NE(slot.TakeForStart(kRetrieveBit), 0u);
    slot.Run([&] {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(2);
    });
    // The caller was not held up by the first thread.
    std::this_thread::sleep_for(30ms);
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(order.empty());
    }
    firstMayEnd = true;
    slot.Join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    slot.Release(kRetrieveBit);
}

TEST(LinkSlot, GoingAwayStopsAndJoinsTheRunningOperation) {
    std::atomic<bool> ended{false};
    {
        LinkSlot slot;
        ASSERT_NE(slot.TakeForStart(kRetrieveBit), 0u);
        const std::atomic<bool>& stop = slot.StopFlag();
        slot.Run([&stop, &ended] {
            while (!stop.load()) std::this_thread::sleep_for(1ms);
            ended = true;
        });
    }
    EXPECT_TRUE(ended.load());
}
