// The animator controller asset: its reads and writes, damaged data refused, its strings and
// clip links, and the per-instance workspace built from its constant.

#include "Runtime/Animation/controller/AnimatorControllerTesting.h"
#include "Runtime/Animation/controller/StateMachine.h"
#include "Runtime/Animation/controller/StateMachineRuntime.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>
#include <string>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::animation;
using namespace animator_controller_testing;

TEST_F(AnimatorControllerTests, BinaryAndTypeCheckedReadsGiveBackTheWrittenController)
{
    // One set of bytes is read in two ways: by fixed field order, then field by field against a
    // type tree. Both must give the same controller.
    AnimatorController& source = MakeController(TwoLayerController());
    const dynamic_array<uint8_t> bytes = Write(source);

    AnimatorController* copy = CreateObjectOfType<AnimatorController>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    copy->TransferRead(read);
    EXPECT_FALSE(read.HasOverrun());
    // Ending exactly at the last byte shows that reader and writer agree on the layout; a field
    // skipped on reading would leave bytes over.
    EXPECT_EQ(bytes.size(), read.GetPosition());
    ASSERT_NE(nullptr, copy->GetAsset());
    ExpectSameController(*source.GetAsset(), *copy->GetAsset());
    EXPECT_EQ("Idle", std::string(copy->StringFromID(StateNameID("Idle")).c_str()));
    EXPECT_EQ("", std::string(copy->StringFromID(12345).c_str()));

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    // The tree is made from the source object, so it describes the layout of the bytes written
    // above.
    source.TransferGenerateTypeTree(build);
    AnimatorController* checked = CreateObjectOfType<AnimatorController>();
    CheckedReadTransfer safe(tree, bytes.data(), bytes.size(), 0);
    checked->TransferSafeRead(safe);
    ASSERT_NE(nullptr, checked->GetAsset());
    ExpectSameController(*source.GetAsset(), *checked->GetAsset());
    // The size given in MakeController travels with the data and is not worked out again on
    // reading.
    EXPECT_EQ(4096u, checked->GetControllerSize());

    // The copy is one self-contained blob: runtime state built from it starts in the defaults.
    memory::ChainedAllocator allocator(kMemAnimation, 4096);
    // The runtime state goes into an allocator of its own, apart from the constant it is built
    // from. The weight and the float below are Upper's 0.25 and Speed's 0.5.
    ControllerRuntimeState* runtime = CreateControllerRuntimeState(*copy->GetAsset(), allocator);
    EXPECT_EQ(0.25f, runtime->m_LayerWeights[1]);
    EXPECT_EQ(0.5f, runtime->m_Values->m_FloatValues[0]);
    // An index of -1 means no transition is under way.
    EXPECT_EQ(-1, runtime->m_StateMachineMemory[0]->m_TransitionIndex);
    EXPECT_EQ(1u, runtime->m_StateMachineMemory[0]->m_TransitionType);
}

TEST_F(AnimatorControllerTests, StatesStoredBeforeCycleOffsetsExistedReadWithoutOne)
{
    AnimatorController& source = MakeController(TwoLayerController());
    // A non-zero offset is needed: with 0, a value that was dropped could not be told from one
    // that was kept.
    source.GetAsset()->m_StateMachineArray[0]->m_StateConstantArray[0]->m_CycleOffset = 0.5f;
    const dynamic_array<uint8_t> bytes = Write(source);
    // The bytes are the same both times and still hold the offset. Only the version claimed by the
    // tree differs: under 1 the stored value must be ignored, under 3 it must be kept.
    for (const int16_t version : {int16_t(1), int16_t(3)})
    {
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        source.TransferGenerateTypeTree(build);
        // The version belongs to the type's node in the tree, so each node that describes a
        // StateConstant is changed before the read.
        for (int node = 0; node < tree.NodeCount(); ++node)
            if (std::strcmp(tree.Type(node), "StateConstant") == 0)
                tree.Node(node).m_Version = version;
        AnimatorController* copy = CreateObjectOfType<AnimatorController>();
        CheckedReadTransfer safe(tree, bytes.data(), bytes.size(), 0);
        copy->TransferSafeRead(safe);
        ASSERT_NE(nullptr, copy->GetAsset()) << version;
        const StateConstant& idle = *copy->GetAsset()->m_StateMachineArray[0]->m_StateConstantArray[0];
        EXPECT_EQ(version == 1 ? 0.0f : 0.5f, idle.m_CycleOffset) << version;
        // Clip IDs without leaf infos to renumber them stay as stored.
        EXPECT_EQ(1u, idle.GetBlendTree(0)->m_NodeArray[2]->m_ClipID) << version;
    }
}

TEST_F(AnimatorControllerTests, ANullSkeletonMaskIsWrittenAsAnEmptyMask)
{
    AnimatorController& source = MakeController(TwoLayerController());
    // Layer 0 loses its mask after the constant is built, so the write meets a null pointer where
    // a mask should be.
    source.GetAsset()->m_LayerArray[0]->m_SkeletonMask.Set(nullptr);
    const dynamic_array<uint8_t> bytes = Write(source);
    AnimatorController* copy = CreateObjectOfType<AnimatorController>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    copy->TransferRead(read);
    ASSERT_NE(nullptr, copy->GetAsset());
    // Null does not survive the round trip: the copy gets a real mask with no elements, which can
    // be dereferenced without a null check.
    ASSERT_FALSE(copy->GetAsset()->m_LayerArray[0]->m_SkeletonMask.IsNull());
    EXPECT_EQ(0u, copy->GetAsset()->m_LayerArray[0]->m_SkeletonMask->m_Count);
}

TEST_F(AnimatorControllerTests, DamagedControllersAreRefusedWithTheirFault)
{
    struct Damage
    {
        const char* fault;
        // Changes the finished constant just before it is written. This suits faults that only
        // need a wrong value in an existing field.
        void (*apply)(ControllerConstant&);
        // Changes the description before the constant is built, for faults that need larger arrays
        // than the usual controller has. Left null by most entries.
        void (*describe)(ControllerDesc&) = nullptr;
    };
    // Each entry breaks one thing, so one error is expected. The numbers in a message are those
    // found in the data: "child 0" is the bad index stored in the second child slot, not the slot.
    // Lives is the only int, so its one valid place is 0 and an index of 2 lies past the end.
    const Damage damages[] = {
        {"layer 1 plays state machine 7 of 2", [](ControllerConstant& c) { c.m_LayerArray[1]->m_StateMachineIndex = 7; }},
        {"state machine 0 starts in state 5 of 2", [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_DefaultState = 5; }},
        {"state machine 0 has a transition to state 9, which does not exist",
            [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_DestinationState = 9; }},
        {"state machine 0 has a transition to state 30004, which does not exist",
            [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_DestinationState = 30004; }},
        {"blend tree node 0 has child 0, which is not a later node of the tree",
            [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->GetBlendTree(0)->m_NodeArray[0]->m_ChildIndices[1] = 0; }},
        {"blend tree node 0 has no threshold for each of its children",
            [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->GetBlendTree(0)->m_NodeArray[0]->m_Blend1dData->m_ChildCount = 1; }},
        {"state 0 of state machine 0 names blend tree 4 of 1", [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantIndexArray[0] = 4; }},
        {"parameter 3 is stored at 2, past the values of its type", [](ControllerConstant& c) { c.m_Values->m_ValueArray[3].m_Index = 2; }},
        {"parameter 0 has the unknown type 2", [](ControllerConstant& c) { c.m_Values->m_ValueArray[0].m_Type = 2; }},
        {"blend tree node 0 has 4 children but only 2 later nodes", [](ControllerConstant&) {},
            [](ControllerDesc& d) {
                // A reference, so the edit reaches the description itself. The indices are state
                // machine, state, motion and node.
                BlendNodeDesc& root = d.stateMachines[0].states[0].motions[0][0];
                // Each index is a valid later node and each child gets a threshold, so only the
                // number of children is wrong: four, where two nodes follow the root.
                root.children = {1, 2, 2, 2};
                root.thresholds = {0, 1, 2, 3};
            }},
    };
    for (const Damage& damage : damages)
    {
        ControllerDesc desc = TwoLayerController();
        if (damage.describe != nullptr)
            damage.describe(desc);
        // Built afresh for each case, because the damage is done in place and would otherwise
        // carry over into the next.
        AnimatorController& source = MakeController(desc);
        damage.apply(*source.GetAsset());
        const dynamic_array<uint8_t> bytes = Write(source);
        // Capture begins after the source is built and written, so only messages from the read are
        // counted.
        ScopedLogCapture logs;
        AnimatorController* copy = CreateObjectOfType<AnimatorController>();
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        copy->TransferRead(read);
        EXPECT_EQ(nullptr, copy->GetAsset()) << damage.fault;
        // Must stop the test on failure, since the next line takes the first error.
        ASSERT_EQ(1u, logs.Errors().size()) << damage.fault;
        EXPECT_EQ(std::string("The animator controller 'Hero' is damaged (") + damage.fault + "); it is not used.", logs.Errors()[0]);
    }
}

TEST_F(AnimatorControllerTests, TruncatedAndOversizedCountsReadSafely)
{
    AnimatorController& source = MakeController(TwoLayerController());
    const dynamic_array<uint8_t> bytes = Write(source);
    // Every prefix of the data reads without touching memory outside it.
    for (size_t length = 0; length < bytes.size(); length += 7)
    {
        // Lengths go up in sevens from 0, so the cuts fall at each offset within a four-byte
        // field: 7, 14, 21 and 28 leave remainders 3, 2, 1 and 0.
        ScopedLogCapture logs;
        AnimatorController* copy = CreateObjectOfType<AnimatorController>();
        BinaryReadTransfer read(bytes.data(), length, 0);
        copy->TransferRead(read);
        EXPECT_TRUE(read.HasOverrun() || length == bytes.size()) << length;
        // Each round's copy is destroyed at once rather than kept until the end of the test.
        DestroySingleObject(copy);
    }
    // A huge layer count after the name and the controller size.
    dynamic_array<uint8_t> damaged = bytes;
    // Just below the largest signed 32-bit number, so it stays positive when taken as signed, yet
    // far exceeds the bytes that follow.
    const uint32_t huge = 0x7FFFFFF0u;
    // A four-byte length and the four letters of "Hero", which need no padding. Another name in
    // MakeController would move the offset.
    const size_t nameBytes = 4 + 4;
    // The controller size takes bytes 8 to 11, so the layer count starts at byte 12.
    std::memcpy(&damaged[nameBytes + 4], &huge, 4);
    ScopedLogCapture logs;
    AnimatorController* copy = CreateObjectOfType<AnimatorController>();
    BinaryReadTransfer read(damaged.data(), damaged.size(), 0);
    copy->TransferRead(read);
    // The test leaves open how the count is turned down: an overrun, a refused constant or a
    // controller without layers all pass.
    EXPECT_TRUE(read.HasOverrun() || copy->GetAsset() == nullptr || copy->GetAsset()->m_LayerCount == 0);
}

TEST_F(AnimatorControllerTests, StringTableKeepsTheFirstTextOfAKey)
{
    AnimatorController& other = MakeController(TwoLayerController());
    other.AddString(7, "First");
    dynamic_array<uint8_t> twoKeys = Write(other);
    AnimatorController* copy = CreateObjectOfType<AnimatorController>();
    // AddString uses emplace, which keeps the text already stored under a key. If the read merged
    // into the old table in the same way, "Stale" would survive, so this shows that the stored
    // text replaces it.
    copy->AddString(7, "Stale");
    BinaryReadTransfer read(twoKeys.data(), twoKeys.size(), 0);
    copy->TransferRead(read);
    EXPECT_EQ(std::string("First"), copy->StringFromID(7).c_str());
    // Key 7 and the "Idle" entry from MakeController.
    EXPECT_EQ(2u, copy->GetStringCount());
}

TEST_F(AnimatorControllerTests, ClipListCopiesAreIndependentAndClipsAreLinkedOnce)
{
    AnimatorController& controller = MakeController(TwoLayerController());
    AnimationClip* walk = CreateObjectOfType<AnimationClip>();
    controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(walk));
    // An instance ID that belongs to no object, standing for a clip that cannot be found. It stays
    // in the list but must not be linked.
    controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>::FromInstanceID(987654));
    AnimationClipVector copy = controller.GetAnimationClips();
    // GetAnimationClips returns by value, so clearing the result must leave the controller's two
    // entries alone.
    copy.clear();
    EXPECT_EQ(2u, controller.GetAnimationClipsRef().size());

    controller.RegisterClipUsers();
    // The second call must add nothing. The clip then has one user and the controller one link,
    // the missing clip counting for neither.
    controller.RegisterClipUsers();
    EXPECT_EQ(1u, walk->GetUsers().GetCount());
    EXPECT_EQ(1u, controller.GetClipLinks().GetCount());
    DestroySingleObject(&controller);
    // Destroying the controller has to take it off the clip's user list, or the clip would go on
    // pointing at a dead object.
    EXPECT_EQ(0u, walk->GetUsers().GetCount());
}

// The controller's per-instance workspace: one per state machine, a flag per bool or trigger
// parameter (none without such parameters) and room for the largest motion-set count.
TEST_F(AnimatorControllerTests, TheControllerScratchIsSizedFromTheConstant)
{
    struct Case
    {
        ControllerDesc desc;
        uint32_t machines, flags, motionSets;
    };
    ControllerDesc noBools = TwoLayerController();
    noBools.parameters = {{"Speed", kFloatType, 0.5f}, {"Lives", kIntType, 0, 3}};
    // Idle's transition waits for Jump, which is no longer among the parameters, so it has to go
    // too.
    noBools.stateMachines[0].states[0].transitions.clear();
    ControllerDesc cut = CutController();
    // The numbers are machines, flags and motion sets. Grounded and Jump make two flags in the
    // first case, and Go and Cut make two in the last.
    const Case cases[] = {{TwoLayerController(), 2, 2, 1}, {noBools, 2, 0, 1}, {cut, 1, 2, 1}};
    for (const Case& c : cases)
    {
        AnimatorController& controller = MakeController(c.desc);
        ControllerScratch* scratch = CreateControllerScratch(*controller.GetAsset(), controller.GetAllocator());
        ASSERT_NE(nullptr, scratch);
        EXPECT_EQ(c.machines, scratch->stateMachineCount);
        for (uint32_t s = 0; s < c.machines; ++s)
        {
            ASSERT_NE(nullptr, scratch->stateMachines[s]);
            // Each machine's scratch follows its own motion-set count, not the largest one in the
            // controller.
            EXPECT_EQ(controller.GetAsset()->m_StateMachineArray[s]->m_MotionSetCount, scratch->stateMachines[s]->scratchSet.motionSetCount);
            // Each state machine has a result of its own, every flag clear.
            ASSERT_NE(nullptr, scratch->results[s]);
            EXPECT_FALSE(scratch->results[s]->ikOnFeet || scratch->results[s]->defaultPose || scratch->results[s]->interrupted || scratch->results[s]->completed);
            // Compares with the earlier machines only, which still covers every pair. A shared
            // result would let one machine overwrite another's flags.
            for (uint32_t t = 0; t < s; ++t)
                EXPECT_NE(scratch->results[t], scratch->results[s]);
        }
        EXPECT_NE(nullptr, scratch->results);
        EXPECT_EQ(c.flags, scratch->triggerFlagCount);
        // Holds in both directions: the pointer is null exactly when there are no flags. The loop
        // below then does not run, so null is never read.
        EXPECT_EQ(c.flags == 0, scratch->consumedTriggers == nullptr);
        for (uint32_t i = 0; i < c.flags; ++i)
            EXPECT_EQ(0, scratch->consumedTriggers[i]);
        // The largest count and not the sum: the two-layer controller has two machines and still
        // expects 1.
        EXPECT_EQ(c.motionSets, scratch->motionSetWeightCount);
        ASSERT_NE(nullptr, scratch->motionSetWeights);
    }
}

TEST_F(AnimatorControllerTests, ANewControllerAttachesNoBehaviours)
{
    AnimatorController* controller = CreateObjectOfType<AnimatorController>();
    const StateMachineBehaviourVectorDescription& attached = controller->GetBehaviourDescription();
    // Fails if the array's memory label is ever taken for an element, which would leave one index
    // in a new controller.
    EXPECT_TRUE(attached.m_StateMachineBehaviourIndices.empty());
    EXPECT_TRUE(attached.m_StateMachineBehaviourRanges.entries.empty());
    EXPECT_TRUE(controller->GetBehaviours().empty());
}
}
