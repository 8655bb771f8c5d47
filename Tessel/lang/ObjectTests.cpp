/*
 * Checks how the reference counts of lang::Object behave when objects are shared through Ptr.
 * Tracked adds one to a caller's counter in its destructor, so a test sees both that an object
 * died and that it died once. The tests read referenceCount() while something still keeps the
 * object alive and turn to the counter afterwards.
 */
#include "Tessel/lang/Object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

struct Tracked : lang::Object
{
    explicit Tracked(int* destroyed)
        : destroyed(destroyed) {}
    ~Tracked() override { ++*destroyed; }
    // Not owned: the int must outlive the object, because the destructor writes through it.
    int* destroyed;
};

struct Derived : Tracked
{
    using Tracked::Tracked;
};

TEST(Object, TwoPtrsFromOneRawPointerShareOneCount)
{
    int destroyed = 0;
    auto* raw = new Tracked(&destroyed);
    {
        lang::Ptr<Tracked> a(raw);
        {
            // This goes through claim() a second time, which finds the installed block and raises
            // strong from 1 to 2.
            lang::Ptr<Tracked> b(raw);
            EXPECT_EQ(raw->referenceCount(), 2);
        }
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(raw->referenceCount(), 1);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(Object, UnsharedObjectNeverGetsACountBlock)
{
    int destroyed = 0;
    {
        Tracked onStack(&destroyed);
        EXPECT_FALSE(onStack.hasCountBlock());
        EXPECT_EQ(onStack.referenceCount(), 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(Object, CopyMoveAndConversion)
{
    int destroyed = 0;
    lang::Ptr<Derived> first(new Derived(&destroyed));
    lang::Ptr<Tracked> copy = first;
    EXPECT_EQ(first->referenceCount(), 2);

    lang::Ptr<Tracked> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(moved->referenceCount(), 2);
    copy.reset(); // releasing a moved-from Ptr touches nothing

    first.reset();
    EXPECT_EQ(destroyed, 0);
    moved = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TEST(Object, CopiedObjectDoesNotShareCounts)
{
    int destroyed = 0;
    lang::Ptr<Tracked> original(new Tracked(&destroyed));
    // Object's copy constructor leaves m_block null, so the copy starts unclaimed although the
    // original has a block.
    Tracked copy(*original);
    EXPECT_FALSE(copy.hasCountBlock());
}

TEST(Object, ConcurrentFirstClaimsInstallOneBlock)
{
    for (int round = 0; round < 200; ++round)
    {
        int destroyed = 0;
        auto* raw = new Tracked(&destroyed);
        std::atomic<int> ready {0};
        lang::Ptr<Tracked> a, b;
        auto claim = [&](lang::Ptr<Tracked>& into) {
            // Each thread spins until the other has arrived, so that the two claim() calls overlap
            // closely and can race to install the block.
            ready.fetch_add(1);
            while (ready.load() < 2)
            {
            }
            into = lang::Ptr<Tracked>(raw);
        };
        std::thread t1(claim, std::ref(a));
        std::thread t2(claim, std::ref(b));
        t1.join();
        t2.join();
        ASSERT_EQ(raw->referenceCount(), 2);
        a.reset();
        b.reset();
        ASSERT_EQ(destroyed, 1);
    }
}

} // namespace
