#include "Runtime/Scripting/NativeMessageQueue.h"

#include <gtest/gtest.h>
#include <thread>

TEST(NativeMessageQueue, KeepsArrivalOrderAndCopiesTheTexts)
{
    TakeQueuedNativeMessages();
    std::string object = "Rewards";
    QueueNativeSendMessage(object.c_str(), "OnReward", "5,1");
    object = "changed after the call";
    QueueNativeSendMessage(nullptr, nullptr, nullptr);
    std::vector<NativeMessage> taken = TakeQueuedNativeMessages();
    ASSERT_EQ(2u, taken.size());
    EXPECT_EQ("Rewards", taken[0].objectName);
    EXPECT_EQ("OnReward", taken[0].methodName);
    EXPECT_EQ("5,1", taken[0].value.stringValue);
    EXPECT_EQ("", taken[1].objectName);
    EXPECT_EQ("", taken[1].value.stringValue);
    EXPECT_TRUE(TakeQueuedNativeMessages().empty());
}

TEST(NativeMessageQueue, AcceptsMessagesFromSeveralThreads)
{
    TakeQueuedNativeMessages();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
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
        EXPECT_GT(value % 1000, last[value / 1000]);
        last[value / 1000] = value % 1000;
    }
}

namespace
{
std::vector<std::string>& DeliveredTexts()
{
    static std::vector<std::string> texts;
    return texts;
}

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
    EXPECT_EQ((std::vector<std::string> {"A", "B", "C", "D"}), DeliveredTexts());
    EXPECT_TRUE(TakeQueuedNativeMessages().empty());
}
