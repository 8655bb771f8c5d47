/*
 * Checks that event records own their command names through copying and assignment, and that the
 * queue keeps its order and tolerates removing too much. The queue tests use a local queue except
 * the last, which works on the process-wide one.
 */
#include "Runtime/Modules/GUIEventManager.h"
#include "Runtime/Modules/InputEventRecord.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST(InputEventRecord, NewRecordIsEmptyWithTypeIgnore)
{
    InputEventRecord record(2);
    EXPECT_EQ(InputEventRecord::kIgnore, record.type);
    EXPECT_EQ(2, record.displayIndex);
    EXPECT_EQ(0.0f, record.mousePosition.x);
    EXPECT_EQ(0, record.button);
    EXPECT_EQ(nullptr, record.GetCommandName());
}

TEST(InputEventRecord, CopiesOwnTheirCommandName)
{
    // Held on the heap so that it can be destroyed before the copies are read; a copy that shared
    // its name would then point at freed memory.
    auto source = std::make_unique<InputEventRecord>(0);
    source->SetCommandName("Copy");
    source->button = 3;
    InputEventRecord copy(*source);
    InputEventRecord assigned(1);
    assigned.SetCommandName("Old");
    assigned = *source;
    source.reset();
    EXPECT_STREQ("Copy", copy.GetCommandName());
    EXPECT_STREQ("Copy", assigned.GetCommandName());
    EXPECT_EQ(3, assigned.button);
    EXPECT_EQ(0, assigned.displayIndex);

    // Self-assignment must not free the name it is about to copy.
    assigned = assigned;
    EXPECT_STREQ("Copy", assigned.GetCommandName());
    InputEventRecord empty;
    assigned = empty;
    EXPECT_EQ(nullptr, assigned.GetCommandName());
}

TEST(GUIEventManager, FirstInFirstOut)
{
    GUIEventManager queue;
    InputEventRecord out;
    EXPECT_FALSE(queue.PopFront(out));
    for (int i = 0; i < 4; ++i)
    {
        InputEventRecord record(0);
        record.button = i;
        queue.Push(record);
    }
    EXPECT_EQ(4, queue.Count());
    EXPECT_EQ(1, queue.At(1).button);
    ASSERT_TRUE(queue.PopFront(out));
    EXPECT_EQ(0, out.button);
    // After the pop, buttons 1, 2 and 3 are left; removing two leaves only 3.
    queue.EraseFront(2);
    ASSERT_EQ(1, queue.Count());
    EXPECT_EQ(3, queue.At(0).button);
    queue.EraseFront(5);
    EXPECT_EQ(0, queue.Count());
    queue.Push(InputEventRecord(0));
    queue.Clear();
    EXPECT_EQ(0, queue.Count());
}

TEST(GUIEventManager, TheProcessQueueIsOneObject)
{
    GUIEventManager& queue = GetGUIEventManager();
    EXPECT_EQ(&queue, &GetGUIEventManager());
    // Leaves the shared queue empty for whatever uses it next.
    queue.Clear();
}
}
