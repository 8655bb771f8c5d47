#include "Scripts/Binding/MlnSdkCallbacks.h"

#include "mln/session/CloudTestSupport.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace MlnBinding
{
namespace
{
struct Owner
{
    MlnSdkPendingCalls pendingCalls;
};

struct Group
{
    Owner* owner = nullptr;
    bool progress = false;
};

using MlnSdkCallbacks = mln::testing::CloudFixture;

// Each case registers one group, does something to it before the answer, then answers its handle
// (or the zero handle) twice.
TEST_F(MlnSdkCallbacks, AnAnswerReachesItsLiveGroupOnceAndIsDroppedOtherwise)
{
    struct Case
    {
        const char* name;
        bool zeroHandle;
        bool disposeFirst;
        bool progress;
        bool throws;
        int expectedRuns;
        size_t expectedLeft;
        const char* expectedLog;
    };
    const Case cases[] = {
        {"answered", false, false, false, false, 1, 0, nullptr},
        {"zero handle", true, false, false, false, 0, 1, "An answer came without a callback handle"},
        {"owner disposed", false, true, false, false, 0, 0, nullptr},
        {"progress stays", false, false, true, false, 2, 1, nullptr},
        {"callback threw", false, false, false, true, 1, 0, "A script callback failed: boom"},
    };
    for (const Case& test : cases)
    {
        Owner owner;
        Group group;
        group.owner = &owner;
        group.progress = test.progress;
        const std::uintptr_t handle = owner.pendingCalls.Add(std::make_shared<Group>(group));
        if (test.disposeFirst)
        {
            bool disposed = false;
            owner.pendingCalls.RemoveAll(disposed);
            EXPECT_TRUE(disposed) << test.name;
        }
        int runs = 0;
        const auto invoke = [&](Group&) {
            ++runs;
            if (test.throws)
                throw std::runtime_error("boom");
        };
        void* answered = test.zeroHandle ? nullptr : MlnSdkCallbackTable::AsHandle(handle);
        for (int i = 0; i < 2; ++i)
            MlnSdkPendingCalls::Answer<Group>(answered, "Test", invoke, nullptr, [](const Group& g) { return g.progress; });
        EXPECT_EQ(test.expectedRuns, runs) << test.name;
        EXPECT_EQ(test.expectedLeft, owner.pendingCalls.Count()) << test.name;
        if (test.expectedLog != nullptr)
        {
            EXPECT_TRUE(Logged(test.expectedLog)) << test.name;
        }
        bool disposed = false;
        owner.pendingCalls.RemoveAll(disposed);
        EXPECT_EQ(nullptr, MlnSdkCallbackTable::Find(MlnSdkCallbackTable::AsHandle(handle), "Test")) << test.name;
    }
}
}
}
