/*
 * Exercises the process-wide message queue: copying of texts and nested values, arrival order,
 * queueing from several threads, and delivery while a receiver queues more. Each test drains the
 * queue before it starts, because the queue outlives the tests and would carry over leftovers.
 */
#include "Runtime/Scripting/NativeMessageQueue.h"

#include <gtest/gtest.h>
#include <thread>

TEST(NativeMessageQueue, KeepsArrivalOrderAndCopiesTheTexts)
{
    TakeQueuedNativeMessages();
    std::string object = "Rewards";
    QueueNativeSendMessage(object.c_str(), "OnReward", "5,1");
    // Overwrites the string whose pointer was passed, so the check below holds only if the queue
    // made its own copy.
    object = "changed after the call";
    QueueNativeSendMessage(nullptr, nullptr, nullptr);
    std::vector<NativeMessage> taken = TakeQueuedNativeMessages();
    ASSERT_EQ(2u, taken.size());
    EXPECT_EQ("Rewards", taken[0].objectName);
    EXPECT_EQ("OnReward", taken[0].methodName);
    EXPECT_EQ("5,1", taken[0].value.stringValue);
    EXPECT_EQ("", taken[1].objectName);
    EXPECT_EQ("", taken[1].value.stringValue);
    EXPECT_EQ(NativeMessageValue::kString, taken[1].value.kind);
    EXPECT_TRUE(TakeQueuedNativeMessages().empty());
}

TEST(NativeMessageQueue, PushAppendsDeepCopiesOfTheEntriesInTheirOrder)
{
    TakeQueuedNativeMessages();
    QueueNativeSendMessage("First", "M", "a");
    NativeMessage pushed[2];
    pushed[0].objectName = "Second";
    pushed[0].value.kind = NativeMessageValue::kList;
    pushed[0].value.list.resize(1);
    pushed[0].value.list[0].kind = NativeMessageValue::kString;
    pushed[0].value.list[0].stringValue = "inner";
    pushed[1].objectName = "Third";
    GetNativeMessageQueue().Push(2, pushed);
    // Changes a nested list element after the push; a shallow copy would show the new text in the
    // taken message.
    pushed[0].value.list[0].stringValue = "changed after the call";
    const std::vector<NativeMessage> taken = TakeQueuedNativeMessages();
    ASSERT_EQ(3u, taken.size());
    EXPECT_EQ("First", taken[0].objectName);
    EXPECT_EQ("Second", taken[1].objectName);
    ASSERT_EQ(1u, taken[1].value.list.size());
    EXPECT_EQ("inner", taken[1].value.list[0].stringValue);
    EXPECT_EQ("Third", taken[2].objectName);
    // The third entry never had its kind set, so it keeps the default through the push.
    EXPECT_EQ(NativeMessageValue::kNone, taken[2].value.kind);
}

TEST(NativeMessageQueue, AcceptsMessagesFromSeveralThreads)
{
    TakeQueuedNativeMessages();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // The text encodes sender and sequence: thread 2's message 57 is 2057, which the check
            // splits again into 2057 / 1000 = 2 and 2057 % 1000 = 57.
            for (int i = 0; i < 100; ++i)
                QueueNativeSendMessage("Object", "Method", std::to_string(t * 1000 + i).c_str());
        });
    for (std::thread& thread : threads)
        thread.join();
    std::vector<NativeMessage> taken = TakeQueuedNativeMessages();
    ASSERT_EQ(400u, taken.size());
    // Each sender's messages stay in its own order.
    std::vector<int> last(4, -1);
    for (const NativeMessage& message : taken)
    {
        int value = std::stoi(message.value.stringValue);
        // The last number seen starts at -1, so a sender's message 0 passes too. Messages of
        // different senders may interleave freely.
        EXPECT_GT(value % 1000, last[value / 1000]);
        last[value / 1000] = value % 1000;
    }
}

namespace
{
// The deliverer is a plain function pointer and cannot capture, so the delivered texts are
// gathered in a static.
std::vector<std::string>& DeliveredTexts()
{
    static std::vector<std::string> texts;
    return texts;
}

// Queues from inside the delivery, which takes the queue's lock a second time on the same thread
// and so needs it to be recursive. Just "B" triggers it; a receiver that queued for each message
// would keep the pass from ending.
void RecordAndRequeueOnce(const NativeMessage& message)
{
    DeliveredTexts().push_back(message.value.stringValue);
    if (message.value.stringValue == "B")
        QueueNativeSendMessage("Object", "Method", "D");
}
}

TEST(NativeMessageQueue, DeliveryTakesMessagesQueuedDuringThePassInTheSamePass)
{
    TakeQueuedNativeMessages();
    DeliveredTexts().clear();
    for (const char* text : {"A", "B", "C"})
        QueueNativeSendMessage("Object", "Method", text);
    DeliverQueuedNativeMessages(&RecordAndRequeueOnce);
    // "D" is queued while "B" is delivered but lands behind "C": the loop reads the size again and
    // finds four entries instead of three.
    EXPECT_EQ((std::vector<std::string> {"A", "B", "C", "D"}), DeliveredTexts());
    EXPECT_TRUE(TakeQueuedNativeMessages().empty());
}
