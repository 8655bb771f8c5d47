/*
 * Exercises registration, removal and invocation of callback arrays, with and without event
 * arguments, and the shared GlobalCallbacks record. The callbacks append text to s_Calls, so a
 * test compares that list to learn which ones ran and in what order. Tests clear the list just
 * before invoking, as it is shared between them.
 */
#include "Runtime/Misc/CallbackArray.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace callback_array_tests
{
std::vector<std::string> s_Calls;

void CallA()
{
    s_Calls.push_back("A");
}
void CallB()
{
    s_Calls.push_back("B");
}
void CallWith(const void* data)
{
    // Reads the user data as a C string, so it must be registered with a null-terminated one.
    s_Calls.push_back(static_cast<const char*>(data));
}

TEST(CallbackArray, HoldsSixtyFiveEntriesAndRefusesTheNext)
{
    CallbackArray array;
    for (int i = 0; i < 65; ++i)
        array.Register(&CallA, nullptr, nullptr);
    // Capturing starts after the array is full, so the expected error comes from the 66th
    // registration.
    ScopedLogCapture log;
    // Register returns 0 either way; the count and the log are what show the refusal.
    EXPECT_EQ(0, array.Register(&CallB, nullptr, nullptr));
    EXPECT_EQ(65u, array.GetCount());
    EXPECT_EQ(std::vector<std::string> {"Callback registration failed. Increase kMaxCallback."}, log.Errors());
}

TEST(CallbackArray, UnregisterNeedsFunctionAndUserDataAndKeepsTheOrder)
{
    CallbackArray array;
    static const char kFirst[] = "first";
    static const char kSecond[] = "second";
    array.Register(nullptr, &CallWith, kFirst);
    array.Register(&CallA, nullptr, nullptr);
    array.Register(nullptr, &CallWith, kSecond);
    // User data is compared by address. kSecond + 1 matches no entry, so all three remain.
    array.Unregister(reinterpret_cast<void*>(&CallWith), kSecond + 1);
    EXPECT_EQ(3u, array.GetCount());
    // Removing the first entry moves CallA and the second CallWith up without swapping them, hence
    // "A" before "second".
    array.Unregister(reinterpret_cast<void*>(&CallWith), kFirst);
    ASSERT_EQ(2u, array.GetCount());
    s_Calls.clear();
    array.Invoke();
    EXPECT_EQ((std::vector<std::string> {"A", "second"}), s_Calls);
}

TEST(CallbackArray, APlainCallbackWinsOverTheUserDataOne)
{
    CallbackArray array;
    static const char kData[] = "data";
    array.Register(&CallB, &CallWith, kData);
    EXPECT_FALSE(array.GetEntry(0).takesUserData);
    // The user data is stored even though the plain callback doesn't receive it, so Unregister
    // must still be given the same pointer.
    EXPECT_EQ(kData, array.GetEntry(0).userData);
    s_Calls.clear();
    array.Invoke();
    EXPECT_EQ(std::vector<std::string> {"B"}, s_Calls);
}

void RecordArgument(int value)
{
    s_Calls.push_back(std::to_string(value));
}
void RecordDataAndArgument(const void* data, int value)
{
    s_Calls.push_back(std::string(static_cast<const char*>(data)) + std::to_string(value));
}

TEST(CallbackArray, TheEventsArgumentsFollowTheUserData)
{
    CallbackArrayWith<int> array;
    static const char kData[] = "data";
    array.Register(&RecordArgument, nullptr, nullptr);
    array.Register(nullptr, &RecordDataAndArgument, kData);
    s_Calls.clear();
    // The plain entry gets 7 alone; the other gets kData and then 7, giving "data7".
    array.Invoke(7);
    EXPECT_EQ((std::vector<std::string> {"7", "data7"}), s_Calls);
}

TEST(GlobalCallbacks, OneRecordForTheProcess)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    EXPECT_EQ(&callbacks, &GlobalCallbacks::Get());
    callbacks.methodLookupsInvalidated.Register(&CallA, nullptr, nullptr);
    s_Calls.clear();
    GlobalCallbacks::Get().methodLookupsInvalidated.Invoke();
    // The record lives beyond this test, so CallA has to be removed. The Invoke that follows
    // proves it is gone, as "A" is recorded just once.
    callbacks.methodLookupsInvalidated.Unregister(reinterpret_cast<void*>(&CallA), nullptr);
    GlobalCallbacks::Get().methodLookupsInvalidated.Invoke();
    EXPECT_EQ(std::vector<std::string> {"A"}, s_Calls);
}
}
