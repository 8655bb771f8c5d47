/*
 * Exercises the stack, the queue and the capped semaphore, first on one thread with exact expected
 * results, then under contention. The concurrent tests give each record or payload a distinct
 * number, join their threads, and only then check that each number turned up once. Records and
 * nodes are locals declared before the threads that use them, so they outlive all access by the
 * lists.
 */
#include "Runtime/Jobs/CappedSemaphore.h"
#include "Runtime/Jobs/LockFreeQueue.h"
#include "Runtime/Jobs/LockFreeStack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace
{
// next has to stay the first member, because the stack reads and writes the first word of a record
// as its link.
struct Record
{
    Record* next;
    int value;
};

TEST(LockFreeStack, PopsInReverseOrderOfPushes)
{
    LockFreeStack stack;
    Record a {0, 1}, b {0, 2}, c {0, 3};
    EXPECT_TRUE(stack.IsEmpty());
    stack.Push(&a);
    stack.Push(&b);
    stack.Push(&c);
    EXPECT_EQ(&c, stack.Pop());
    EXPECT_EQ(&b, stack.Pop());
    EXPECT_EQ(&a, stack.Pop());
    EXPECT_EQ(nullptr, stack.Pop());
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(LockFreeStack, PushChainAndPopAllKeepTheLinks)
{
    LockFreeStack stack;
    Record c {0, 3}, b {&c, 2}, a {&b, 1}, d {0, 4};
    stack.Push(&d);
    stack.PushChain(&a, &c);
    // PushChain overwrote the null link of c with the old head d, which joins the chain to what
    // was already on the stack.
    EXPECT_EQ(&d, c.next);
    Record* all = static_cast<Record*>(stack.PopAll());
    EXPECT_TRUE(stack.IsEmpty());
    std::vector<int> values;
    // The walk ends at d, whose link became null when it was pushed onto the empty stack.
    for (Record* r = all; r; r = r->next)
        values.push_back(r->value);
    EXPECT_EQ((std::vector<int> {1, 2, 3, 4}), values);
}

// Records move between two stacks from several threads; none is lost or duplicated.
TEST(LockFreeStack, ConcurrentPushAndPopLoseNothing)
{
    const int kRecords = 256, kThreads = 4, kRounds = 20000;
    std::vector<Record> records(kRecords);
    LockFreeStack stack;
    for (int i = 0; i < kRecords; ++i)
    {
        records[i].value = i;
        stack.Push(&records[i]);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i)
            {
                // Popping and pushing the same few records makes a head address return quickly
                // while other threads still hold an old copy of it, the case the tag has to catch.
                // A null pop is legal here, as the other threads may be holding records.
                if (void* r = stack.Pop())
                    stack.Push(r);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // With the threads joined, the stack is drained by one thread. A failed insert means a record
    // came out twice, and a set smaller than 256 means one was lost.
    std::set<int> seen;
    while (Record* r = static_cast<Record*>(stack.Pop()))
        EXPECT_TRUE(seen.insert(r->value).second);
    EXPECT_EQ(static_cast<size_t>(kRecords), seen.size());
}

TEST(LockFreeQueue, DequeueHandsOutTheHeadNodeWithTheNextPayload)
{
    AtomicNode dummy {}, a {}, b {};
    LockFreeQueue queue(&dummy);
    EXPECT_TRUE(queue.IsEmpty());
    a.data[0] = reinterpret_cast<void*>(1);
    b.data[0] = reinterpret_cast<void*>(2);
    queue.Enqueue(&a);
    queue.Enqueue(&b);
    EXPECT_FALSE(queue.IsEmpty());

    AtomicNode* first = queue.Dequeue();
    // The node handed out is the old head, not the one enqueued with this payload: dummy leaves
    // carrying the 1 from a, and a becomes the new head.
    EXPECT_EQ(&dummy, first);
    EXPECT_EQ(reinterpret_cast<void*>(1), first->data[0]);
    AtomicNode* second = queue.Dequeue();
    EXPECT_EQ(&a, second);
    EXPECT_EQ(reinterpret_cast<void*>(2), second->data[0]);
    EXPECT_EQ(nullptr, queue.Dequeue());
    // Two dequeues moved the head from dummy to a to b, so b is the node the queue still holds.
    EXPECT_EQ(&b, queue.ReleaseDummy());
}

TEST(LockFreeQueue, EnqueueChainKeepsOrder)
{
    AtomicNode dummy {}, nodes[3] {};
    LockFreeQueue queue(&dummy);
    for (int i = 0; i < 3; ++i)
    {
        nodes[i].data[0] = reinterpret_cast<void*>(static_cast<intptr_t>(i + 1));
        if (i > 0)
            nodes[i - 1].next = &nodes[i];
    }
    queue.EnqueueChain(&nodes[0], &nodes[2]);
    // The payloads 1, 2, 3 arrive in dummy, nodes[0] and nodes[1]; nodes[2] stays behind as the
    // head.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reinterpret_cast<void*>(static_cast<intptr_t>(i + 1)), queue.Dequeue()->data[0]);
    EXPECT_TRUE(queue.IsEmpty());
}

// Several producers and consumers: every payload comes out exactly once, and each
// producer's payloads come out in the order it enqueued them.
TEST(LockFreeQueue, ConcurrentProducersAndConsumers)
{
    const int kProducers = 3, kConsumers = 3, kPerProducer = 20000;
    // One node more than there are payloads, 60001 in all, because the last one serves as the
    // dummy.
    std::vector<AtomicNode> nodes(kProducers * kPerProducer + 1);
    LockFreeQueue queue(&nodes.back());
    std::atomic<int> consumed(0);
    std::vector<std::vector<intptr_t>> seen(kConsumers);
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
    {
        // p is captured by value, since the loop changes it while the thread is already running.
        threads.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i)
            {
                AtomicNode& n = nodes[p * kPerProducer + i];
                n.SetData(0, reinterpret_cast<void*>(static_cast<intptr_t>(p * kPerProducer + i)));
                queue.Enqueue(&n);
            }
        });
    }
    for (int c = 0; c < kConsumers; ++c)
    {
        threads.emplace_back([&, c] {
            // A null dequeue does not end a consumer, as producers may still be enqueuing; only
            // the shared count of 60000 does.
            while (consumed.load() < kProducers * kPerProducer)
            {
                if (AtomicNode* n = queue.Dequeue())
                {
                    // Each consumer writes only to its own list, so the lists need no lock.
                    seen[c].push_back(reinterpret_cast<intptr_t>(n->GetData(0)));
                    consumed.fetch_add(1);
                }
            }
        });
    }
    for (auto& t : threads)
        t.join();
    std::vector<int> count(kProducers * kPerProducer, 0);
    for (const auto& list : seen)
    {
        // Starting at -1 lets payload 0 pass the strict comparison. Order is checked per consumer,
        // because the lists of different consumers have no common order.
        std::vector<intptr_t> lastOfProducer(kProducers, -1);
        for (intptr_t v : list)
        {
            count[v]++;
            // Payloads are p * 20000 + i, so the division recovers the producer: 45000 / 20000
            // gives 2.
            int producer = static_cast<int>(v / kPerProducer);
            EXPECT_LT(lastOfProducer[producer], v);
            lastOfProducer[producer] = v;
        }
    }
    for (int c : count)
        EXPECT_EQ(1, c);
}

TEST(CappedSemaphore, BanksAtMostTheMaximum)
{
    CappedSemaphore semaphore(3);
    // Starting from 0, only 3 of the 10 signals are kept, and the further one below changes
    // nothing. The three waits then return without blocking.
    semaphore.Signal(10);
    EXPECT_EQ(3, semaphore.GetCount());
    semaphore.Signal(1);
    EXPECT_EQ(3, semaphore.GetCount());
    semaphore.Wait();
    semaphore.Wait();
    semaphore.Wait();
    EXPECT_EQ(0, semaphore.GetCount());
}

TEST(CappedSemaphore, SignalReleasesOnlyBlockedWaiters)
{
    CappedSemaphore semaphore(4);
    std::atomic<int> woken(0);
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] { semaphore.Wait(); woken.fetch_add(1); });
    // A negative count is the number of waiters, so -2 means both threads have arrived. Signalling
    // earlier could leave a count other than the -1 expected below.
    while (semaphore.GetCount() != -2)
        std::this_thread::yield();

    semaphore.Signal(1);
    // One waiter released; the count still shows the other one blocked.
    EXPECT_EQ(-1, semaphore.GetCount());
    semaphore.Signal(10);
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(2, woken.load());
    // Releasing one blocked waiter out of 10 leaves the maximum banked.
    EXPECT_EQ(4, semaphore.GetCount());
}
}
