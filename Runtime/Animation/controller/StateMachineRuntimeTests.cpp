/*
 * Checks the controller memory functions against small controllers that are built in the tests:
 * copying into one block, restoring in place, and returning every allocation. The constants live
 * in a chained allocator, while the runtime records use a separate one and are released
 * explicitly. Copies are also moved with memcpy before they are read, which works only if their
 * offsets stay within the block. A last test covers cloning a value table and two lookups in the
 * fixed name table.
 */
#include "Runtime/Animation/controller/StateMachineRuntime.h"

#include "Runtime/Animation/controller/ControllerConstantBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::animation;

// True when the whole object lies in the block, not just its first byte. In a block of 64 bytes a
// float at offset 60 passes, as 60 + 4 is 64, while one at offset 61 does not.
template<class T>
bool Inside(const void* block, size_t size, const T* p)
{
    const auto* begin = static_cast<const uint8_t*>(block);
    const auto* at = reinterpret_cast<const uint8_t*>(p);
    return at >= begin && at + sizeof(T) <= begin + size;
}

TEST(StateMachineRuntimeTests, ADeepCopyHoldsEveryStateMachineAndTheParametersInOneBlockThatOutlivesItsSource)
{
    memory::ChainedAllocator constants(kMemAnimation, 4096);
    ControllerDesc desc;
    // One parameter for each of three arrays: "Speed" lands among the floats with 2.5, "Count"
    // among the ints with 7, and the trigger "Jump" among the bools. No position, quaternion or
    // scale is declared, so those arrays stay empty.
    desc.parameters = {{"Speed", kFloatType, 2.5f}, {"Jump", kTriggerType}, {"Count", kIntType, 0, 7}};
    for (uint32_t m = 0; m < 2; ++m)
    {
        StateMachineDesc machine;
        machine.name = m == 0 ? "Base" : "Upper";
        for (const char* name : {"A", "B", "C"})
        {
            StateDesc state;
            state.name = name;
            machine.states.push_back(state);
        }
        // The machines differ in both numbers: the first starts in state 1 with one motion set,
        // the second in state 2 with two. A copy that mixed up the records would show in the loop
        // below.
        machine.defaultState = m + 1;
        machine.motionSetCount = m + 1;
        desc.stateMachines.push_back(machine);
    }
    desc.layers = {LayerDesc {0, 0, 1.0f}, LayerDesc {1, 1, 0.25f}};
    const ControllerConstant* constant = BuildControllerConstant(desc, constants);

    memory::VuzurizAllocator allocator(kMemAnimation);
    ControllerRuntimeState* source = CreateControllerRuntimeState(*constant, allocator);
    StateMachineRuntimeState& upper = *source->m_StateMachineMemory[1].Get();
    // The default state has become the current one, and the next three checks read the idle
    // transition values that a new record starts with.
    EXPECT_EQ(2u, upper.m_CurrentStateIndex);
    EXPECT_EQ(-1, upper.m_TransitionIndex);
    EXPECT_EQ(-1, upper.m_TransitionSourceStateIndex);
    EXPECT_EQ(1u, upper.m_TransitionType);
    // Values that a new record does not have, so finding them in the copy shows that it was taken
    // from the live state and not rebuilt from the constant.
    upper.m_InTransition = true;
    upper.m_TransitionTime = 0.75f;
    upper.m_MotionSetAutoWeightArray[1] = 0.5f;
    source->m_FirstEval = 1;

    // Measured while the source still exists; the bounds checks and the later move both need the
    // size.
    const size_t size = ControllerRuntimeStateCopySize(*source);
    ControllerRuntimeState* copy = CopyControllerRuntimeState(*source, allocator);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(copy) % 16);
    // The source goes before the copy is read, so any pointer still leading into it would now
    // refer to freed memory.
    ReleaseControllerMemory(source, allocator);

    ASSERT_EQ(2u, copy->m_StateMachineCount);
    EXPECT_EQ(1, copy->m_FirstEval);
    ASSERT_EQ(2u, copy->m_LayerCount);
    // Tests the last of the two weights, so the array has to lie in the block to its end.
    ASSERT_TRUE(Inside(copy, size, copy->m_LayerWeights.Get() + 1));
    EXPECT_EQ(0.25f, copy->m_LayerWeights[1]);
    for (uint32_t m = 0; m < 2; ++m)
    {
        const StateMachineRuntimeState* machine = copy->m_StateMachineMemory[m].Get();
        ASSERT_TRUE(Inside(copy, size, machine)) << m;
        EXPECT_EQ(m + 1, machine->m_CurrentStateIndex);
        ASSERT_EQ(m + 1, machine->m_MotionSetCount);
        // Machine m has m + 1 weights, so index m is the last one.
        EXPECT_TRUE(Inside(copy, size, machine->m_MotionSetAutoWeightArray.Get() + m));
    }
    const StateMachineRuntimeState& copied = *copy->m_StateMachineMemory[1].Get();
    EXPECT_TRUE(copied.m_InTransition);
    EXPECT_EQ(0.75f, copied.m_TransitionTime);
    EXPECT_EQ(0.5f, copied.m_MotionSetAutoWeightArray[1]);

    const ValueArray* values = copy->m_Values.Get();
    ASSERT_TRUE(Inside(copy, size, values));
    ASSERT_EQ(1u, values->m_FloatCount);
    ASSERT_EQ(1u, values->m_IntCount);
    ASSERT_EQ(1u, values->m_BoolCount);
    EXPECT_TRUE(Inside(copy, size, values->m_FloatValues.Get()));
    EXPECT_TRUE(Inside(copy, size, values->m_BoolValues.Get()));
    EXPECT_EQ(2.5f, values->m_FloatValues[0]);
    EXPECT_EQ(7, values->m_IntValues[0]);
    EXPECT_EQ(nullptr, values->m_PositionValues.Get()) << "an empty array stays null";

    // Moved as a whole, the copy still reads the same: its offsets point inside it.
    void* moved = allocator.Allocate(size, 16);
    std::memcpy(moved, copy, size);
    // The first copy is freed before the moved one is read, so the reads below cannot be served by
    // the old block.
    DestroyControllerRuntimeStateCopy(copy, allocator);
    const auto* relocated = static_cast<const ControllerRuntimeState*>(moved);
    EXPECT_EQ(0.75f, relocated->m_StateMachineMemory[1]->m_TransitionTime);
    EXPECT_EQ(2.5f, relocated->m_Values->m_FloatValues[0]);
    // The moved copy is still one block, so it goes back with a single call and no walk through
    // its parts.
    allocator.Deallocate(moved);
}

// A controller of `machines` state machines of three states each, one layer per machine, and
// a float, a trigger and an int parameter (plus a second float when `extraParameter`).
const ControllerConstant* SmallController(memory::ChainedAllocator& constants, uint32_t machines, bool extraParameter)
{
    ControllerDesc desc;
    desc.parameters = {{"Speed", kFloatType, 2.5f}, {"Jump", kTriggerType}, {"Count", kIntType, 0, 7}};
    if (extraParameter)
        desc.parameters.push_back({"Lean", kFloatType, 0.0f});
    // Every machine gets one more motion set than the one before it, so with two machines the
    // second has weights at index 0 and 1. No default state is set here, unlike in the first test.
    for (uint32_t m = 0; m < machines; ++m)
    {
        StateMachineDesc machine;
        machine.name = m == 0 ? "Base" : "Upper";
        for (const char* name : {"A", "B", "C"})
        {
            StateDesc state;
            state.name = name;
            machine.states.push_back(state);
        }
        machine.motionSetCount = m + 1;
        desc.stateMachines.push_back(machine);
        desc.layers.push_back(LayerDesc {m, m, 1.0f});
    }
    return BuildControllerConstant(desc, constants);
}

// A moved copy of a frame goes back into the live records in place, which then read what the
// copy held; a copy of another controller's shape is refused and changes nothing.
TEST(StateMachineRuntimeTests, ACopyIsRestoredInPlaceOnlyIntoRecordsOfItsShape)
{
    memory::ChainedAllocator constants(kMemAnimation, 4096);
    const ControllerConstant* constant = SmallController(constants, 2, false);
    memory::VuzurizAllocator allocator(kMemAnimation);
    ControllerRuntimeState* live = CreateControllerRuntimeState(*constant, allocator);
    // This reference stays valid through the restore, because the records are overwritten where
    // they are and not allocated anew.
    StateMachineRuntimeState& upper = *live->m_StateMachineMemory[1];
    upper.m_CurrentStateIndex = 2;
    upper.m_CurrentStatePreviousTime = 0.4f;
    upper.m_InTransition = true;
    upper.m_MotionSetAutoWeightArray[1] = 0.5f;
    live->m_LayerWeights[1] = 0.25f;
    live->m_Values->m_FloatValues[0] = 9.0f;
    live->m_Values->m_IntValues[0] = 3;
    live->m_FirstEval = 2;
    const size_t size = ControllerRuntimeStateCopySize(*live);
    ControllerRuntimeState* copy = CopyControllerRuntimeState(*live, allocator);
    // The frame is read from a moved block, as it would be after being stored elsewhere, and the
    // block it was copied from is already freed when the restore runs.
    void* moved = allocator.Allocate(size, 16);
    std::memcpy(moved, copy, size);
    DestroyControllerRuntimeStateCopy(copy, allocator);
    const auto& frame = *static_cast<const ControllerRuntimeState*>(moved);

    // The animator plays on before the frame is put back.
    float* weights = upper.m_MotionSetAutoWeightArray.Get();
    // Each value stored in the frame, apart from m_FirstEval, is now changed to something else:
    // the state from 2 to 1, the weight from 0.5 to 1, the float from 9 to -1. The checks after
    // the restore can then pass only if the values really came back.
    upper.m_CurrentStateIndex = 1;
    upper.m_CurrentStatePreviousTime = 3.0f;
    upper.m_InTransition = false;
    weights[1] = 1.0f;
    live->m_LayerWeights[1] = 1.0f;
    live->m_Values->m_FloatValues[0] = -1.0f;
    live->m_Values->m_IntValues[0] = 0;
    ASSERT_TRUE(RestoreControllerRuntimeState(*live, frame));
    EXPECT_EQ(2u, upper.m_CurrentStateIndex);
    EXPECT_EQ(0.4f, upper.m_CurrentStatePreviousTime);
    EXPECT_TRUE(upper.m_InTransition);
    EXPECT_EQ(weights, upper.m_MotionSetAutoWeightArray.Get()) << "the live record keeps its own array";
    EXPECT_EQ(0.5f, weights[1]);
    EXPECT_EQ(0.25f, live->m_LayerWeights[1]);
    EXPECT_EQ(9.0f, live->m_Values->m_FloatValues[0]);
    EXPECT_EQ(3, live->m_Values->m_IntValues[0]);
    EXPECT_EQ(2, live->m_FirstEval);

    // The first case has one machine against the frame's two. The second has the same two machines
    // but an extra float, two against one, so only the comparison of the parameter counts can
    // refuse it.
    for (const auto& [machines, extra] : {std::pair {1u, false}, std::pair {2u, true}})
    {
        const ControllerConstant* other = SmallController(constants, machines, extra);
        ControllerRuntimeState* otherState = CreateControllerRuntimeState(*other, allocator);
        // A marker that differs from the 9 held by the frame; if it is still 5 after the refusal,
        // the parameters were not written.
        otherState->m_Values->m_FloatValues[0] = 5.0f;
        EXPECT_FALSE(RestoreControllerRuntimeState(*otherState, frame)) << machines << extra;
        EXPECT_EQ(5.0f, otherState->m_Values->m_FloatValues[0]);
        ReleaseControllerMemory(otherState, allocator);
    }
    // Freed only now because `frame` refers to this block and the loop above still reads it.
    allocator.Deallocate(moved);
    ReleaseControllerMemory(live, allocator);
}

// Every part of a controller's memory (each state machine's record, the lists, the layer
// weights, the parameter values and the record itself) goes back to the allocator it came from.
TEST(StateMachineRuntimeTests, ReleasingTheControllerMemoryReturnsEveryPartOfIt)
{
    // Passes requests on to a real allocator and keeps a list of the blocks that are out, so both
    // a forgotten block and one freed twice become visible.
    struct Counting : memory::Allocator
    {
        memory::VuzurizAllocator inner {kMemAnimation};
        std::vector<void*> live;
        void* Allocate(size_t size, size_t alignment) override
        {
            void* block = inner.Allocate(size, alignment);
            live.push_back(block);
            return block;
        }
        void Deallocate(void* block) override
        {
            // Null is never a recorded block, so it is let through before the search would report
            // it.
            if (block == nullptr)
                return;
            const auto at = std::find(live.begin(), live.end(), block);
            // A failed ASSERT leaves the function at once, so an unknown block is neither erased
            // from the list nor passed on to the inner allocator.
            ASSERT_NE(live.end(), at) << "a block it did not hand out";
            live.erase(at);
            inner.Deallocate(block);
        }
    };
    memory::ChainedAllocator constants(kMemAnimation, 4096);
    for (const uint32_t machines : {1u, 2u})
    {
        Counting allocator;
        ControllerRuntimeState* state = CreateControllerRuntimeState(*SmallController(constants, machines, true), allocator);
        ASSERT_NE(nullptr, state);
        // Makes sure the empty list at the end means something. With one machine there are already
        // five blocks besides the parameter values: the record, the layer weights, the machine
        // list, the machine and its weights.
        EXPECT_LT(size_t(3), allocator.live.size()) << machines;
        ReleaseControllerMemory(state, allocator);
        EXPECT_TRUE(allocator.live.empty()) << machines << ": " << allocator.live.size() << " blocks kept";
        ReleaseControllerMemory(nullptr, allocator);
    }
}

TEST(StateMachineRuntimeTests, AClonedValueConstantKeepsTheFirstEntriesOnly)
{
    memory::VuzurizAllocator allocator(kMemAnimation);
    ValueArrayConstant* source = CreateValueArrayConstant(4, kFloatType, allocator);
    // The names alternate, so without the added index entries 0 and 2 would have the same
    // identifier, as would 1 and 3. The types change halfway, from float to bool, which makes a
    // wrongly chosen entry show up in the type as well.
    for (uint32_t i = 0; i < 4; ++i)
        source->m_ValueArray[i] = ValueConstant {ValueNameID(i % 2 == 0 ? "Even" : "Odd") + i, i < 2 ? kFloatType : kBoolType, i};
    const struct
    {
        // Asking for 2 of the 4 entries keeps 2, asking for none gives an empty clone, and asking
        // for 9 is cut to the 4 that exist.
        uint32_t asked, kept;
    } cases[] = {{2, 2}, {0, 0}, {9, 4}};
    for (const auto& c : cases)
    {
        ValueArrayConstant* clone = CloneValueArrayConstant(*source, c.asked, allocator);
        ASSERT_EQ(c.kept, clone->m_Count) << c.asked;
        for (uint32_t i = 0; i < c.kept; ++i)
        {
            EXPECT_EQ(source->m_ValueArray[i].m_ID, clone->m_ValueArray[i].m_ID);
            EXPECT_EQ(source->m_ValueArray[i].m_Type, clone->m_ValueArray[i].m_Type);
            EXPECT_EQ(i, clone->m_ValueArray[i].m_Index);
        }
        // The clone has its own list, so destroying it in each round leaves the source intact for
        // the next one.
        EXPECT_NE(source->m_ValueArray.Get(), clone->m_ValueArray.Get());
        DestroyValueArrayConstant(clone, allocator);
    }
    // Ties the table to its indices at two points: the first name, and the one that
    // kGravityWeightNameId stands for.
    EXPECT_EQ(ValueNameID("T"), GetNameId(0));
    EXPECT_EQ(ValueNameID("GravityWeight"), GetNameId(kGravityWeightNameId));
    DestroyValueArrayConstant(source, allocator);
}
}
