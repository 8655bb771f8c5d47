#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Animation/AnimationMixer.h"
#include "Runtime/Animation/AnimationOutput.h"
#include "Runtime/Animation/AnimationHumanoidNames.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/AvatarBinding.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/ClipSamplingBuilder.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Animation/ControllerConstantBuilder.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/ControllerConstantTransfer.h"
#include "Runtime/Animation/StateMachine.h"
#include "Runtime/Animation/StateMachineRuntime.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <cmath>
#include <functional>
#include <limits>
#include <iterator>
#include <cstring>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::animation;

namespace
{
// A component with one animated field that, told of its animated values as a script may be,
// destroys the object it is given at once.
class NotedFieldProbe : public Behaviour
{
    DECLARE_OBJECT_CLASS(NotedFieldProbe, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    NotedFieldProbe(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode) {}

    void AddToManager() override {}
    void RemoveFromManager() override {}
    void OnLoaded(int mode) override
    {
        Super::OnLoaded(mode);
        if (mode != 16)
            return;
        if (Object* victim = Object::IDToPointer(destroyWhenNoted))
        {
            destroyWhenNoted = 0;
            DestroyObjectImmediate(victim, false);
        }
    }

    float speed = 0.0f;
    int32_t destroyWhenNoted = 0;
};
inline RuntimeTypeInfo NotedFieldProbe::s_RuntimeTypeInfo;
IMPLEMENT_OBJECT_SERIALIZE_WITH(inline, NotedFieldProbe)

template<class TransferFunction>
void NotedFieldProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(speed, "m_Speed");
}

// Where the tests' own animation sets come from.
vuzuriz::memory::Allocator& SetMemory()
{
    static vuzuriz::memory::VuzurizAllocator memory(kMemAnimation);
    return memory;
}
}

ControllerDesc TwoLayerController()
{
    ControllerDesc desc;
    desc.parameters = {{"Speed", kFloatType, 0.5f}, {"Grounded", kBoolType, 0, 0, true}, {"Jump", kTriggerType}, {"Lives", kIntType, 0, 3}};
    StateMachineDesc base;
    base.name = "Base";
    StateDesc idle;
    idle.name = "Idle";
    BlendNodeDesc root;
    root.parameter = "Speed";
    root.thresholds = {0, 1};
    root.children = {1, 2};
    BlendNodeDesc slow, fast;
    slow.clip = 0;
    fast.clip = 1;
    idle.motions = {{root, slow, fast}};
    TransitionDesc toJump;
    toJump.destination = 1;
    toJump.conditions = {{kConditionIf, "Jump"}};
    toJump.interruptionSource = 3;
    idle.transitions = {toJump};
    StateDesc jump;
    jump.name = "Jump";
    BlendNodeDesc leaf;
    leaf.clip = 1;
    jump.motions = {{leaf}};
    base.states = {idle, jump};
    StateMachineDesc upper;
    upper.name = "Upper";
    StateDesc wave;
    wave.name = "Wave";
    upper.states = {wave};
    desc.stateMachines = {base, upper};
    desc.layers = {LayerDesc {0, 0, 1}, LayerDesc {1, 0, 0.25f}};
    return desc;
}

class AnimatorControllerTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        // An animator's culling looks for renderers; an earlier suite may have registered the class.
        Renderer::RegisterClass();
        Behaviour::RegisterClass();
        Motion::RegisterClass();
        AnimationClip::RegisterClass();
        RuntimeAnimatorController::RegisterClass();
        AnimatorController::RegisterClass();
    }

    AnimatorController& MakeController(const ControllerDesc& desc)
    {
        AnimatorController* controller = CreateObjectOfType<AnimatorController>();
        controller->SetName("Hero");
        controller->SetController(BuildControllerConstant(desc, controller->GetAllocator()), 4096);
        controller->AddString(StateNameID("Idle"), "Idle");
        return *controller;
    }

    static dynamic_array<uint8_t> Write(AnimatorController& controller)
    {
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, 0);
        controller.TransferWrite(write);
        return bytes;
    }

    static void ExpectSameController(const ControllerConstant& a, const ControllerConstant& b)
    {
        ASSERT_EQ(a.m_LayerCount, b.m_LayerCount);
        ASSERT_EQ(a.m_StateMachineCount, b.m_StateMachineCount);
        EXPECT_EQ(0.25f, b.m_LayerArray[1]->m_DefaultWeight);
        EXPECT_TRUE(b.m_LayerArray[1]->m_IKPass);
        EXPECT_EQ(1u, b.m_LayerArray[1]->m_StateMachineIndex);
        const StateConstant& idle = *b.m_StateMachineArray[0]->m_StateConstantArray[0];
        EXPECT_EQ(StateNameID("Base.Idle"), idle.m_PathID);
        ASSERT_EQ(1u, idle.m_TransitionConstantCount);
        const TransitionConstant& toJump = *idle.m_TransitionConstantArray[0];
        EXPECT_EQ(3, toJump.m_InterruptionSource);
        EXPECT_EQ(0.9f, toJump.m_ExitTime);
        ASSERT_EQ(1u, toJump.m_ConditionConstantCount);
        EXPECT_EQ(ValueNameID("Jump"), toJump.m_ConditionConstantArray[0]->m_EventID);
        const BlendTreeConstant* tree = idle.GetBlendTree(0);
        ASSERT_NE(nullptr, tree);
        ASSERT_EQ(3u, tree->m_NodeCount);
        ASSERT_EQ(2u, tree->m_NodeArray[0]->m_Blend1dData->m_ChildCount);
        EXPECT_EQ(1.0f, tree->m_NodeArray[0]->m_Blend1dData->m_ChildThresholdArray[1]);
        EXPECT_EQ(1u, tree->m_NodeArray[2]->m_ClipID);
        ASSERT_EQ(4u, b.m_Values->m_Count);
        for (uint32_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(a.m_Values->m_ValueArray[i].m_ID, b.m_Values->m_ValueArray[i].m_ID);
            EXPECT_EQ(a.m_Values->m_ValueArray[i].m_Type, b.m_Values->m_ValueArray[i].m_Type);
        }
        EXPECT_EQ(0.5f, b.m_DefaultValues->m_FloatValues[0]);
        EXPECT_EQ(3, b.m_DefaultValues->m_IntValues[0]);
        ASSERT_EQ(2u, b.m_DefaultValues->m_BoolCount);
        EXPECT_TRUE(b.m_DefaultValues->m_BoolValues[0]);
        EXPECT_FALSE(b.m_DefaultValues->m_BoolValues[1]);
    }
};

TEST_F(AnimatorControllerTests, BinaryAndTypeCheckedReadsGiveBackTheWrittenController)
{
    AnimatorController& source = MakeController(TwoLayerController());
    const dynamic_array<uint8_t> bytes = Write(source);

    AnimatorController* copy = CreateObjectOfType<AnimatorController>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    copy->TransferRead(read);
    EXPECT_FALSE(read.HasOverrun());
    EXPECT_EQ(bytes.size(), read.GetPosition());
    ASSERT_NE(nullptr, copy->GetAsset());
    ExpectSameController(*source.GetAsset(), *copy->GetAsset());
    EXPECT_EQ("Idle", std::string(copy->StringFromID(StateNameID("Idle")).c_str()));
    EXPECT_EQ("", std::string(copy->StringFromID(12345).c_str()));

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    source.TransferGenerateTypeTree(build);
    AnimatorController* checked = CreateObjectOfType<AnimatorController>();
    CheckedReadTransfer safe(tree, bytes.data(), bytes.size(), 0);
    checked->TransferSafeRead(safe);
    ASSERT_NE(nullptr, checked->GetAsset());
    ExpectSameController(*source.GetAsset(), *checked->GetAsset());
    EXPECT_EQ(4096u, checked->GetControllerSize());

    // The copy is one self-contained blob: runtime state built from it starts in the defaults.
    memory::ChainedAllocator allocator(kMemAnimation, 4096);
    ControllerRuntimeState* runtime = CreateControllerRuntimeState(*copy->GetAsset(), allocator);
    EXPECT_EQ(0.25f, runtime->m_LayerWeights[1]);
    EXPECT_EQ(0.5f, runtime->m_Values->m_FloatValues[0]);
    EXPECT_EQ(-1, runtime->m_StateMachineMemory[0]->m_TransitionIndex);
    EXPECT_EQ(1u, runtime->m_StateMachineMemory[0]->m_TransitionType);
}

TEST_F(AnimatorControllerTests, StatesStoredBeforeCycleOffsetsExistedReadWithoutOne)
{
    AnimatorController& source = MakeController(TwoLayerController());
    source.GetAsset()->m_StateMachineArray[0]->m_StateConstantArray[0]->m_CycleOffset = 0.5f;
    const dynamic_array<uint8_t> bytes = Write(source);
    for (const int16_t version : {int16_t(1), int16_t(3)})
    {
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        source.TransferGenerateTypeTree(build);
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
    source.GetAsset()->m_LayerArray[0]->m_SkeletonMask.Set(nullptr);
    const dynamic_array<uint8_t> bytes = Write(source);
    AnimatorController* copy = CreateObjectOfType<AnimatorController>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    copy->TransferRead(read);
    ASSERT_NE(nullptr, copy->GetAsset());
    ASSERT_FALSE(copy->GetAsset()->m_LayerArray[0]->m_SkeletonMask.IsNull());
    EXPECT_EQ(0u, copy->GetAsset()->m_LayerArray[0]->m_SkeletonMask->m_Count);
}

TEST_F(AnimatorControllerTests, DamagedControllersAreRefusedWithTheirFault)
{
    struct Damage
    {
        const char* fault;
        void (*apply)(ControllerConstant&);
        void (*describe)(ControllerDesc&) = nullptr;
    };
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
                BlendNodeDesc& root = d.stateMachines[0].states[0].motions[0][0];
                root.children = {1, 2, 2, 2};
                root.thresholds = {0, 1, 2, 3};
            }},
    };
    for (const Damage& damage : damages)
    {
        ControllerDesc desc = TwoLayerController();
        if (damage.describe != nullptr)
            damage.describe(desc);
        AnimatorController& source = MakeController(desc);
        damage.apply(*source.GetAsset());
        const dynamic_array<uint8_t> bytes = Write(source);
        ScopedLogCapture logs;
        AnimatorController* copy = CreateObjectOfType<AnimatorController>();
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        copy->TransferRead(read);
        EXPECT_EQ(nullptr, copy->GetAsset()) << damage.fault;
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
        ScopedLogCapture logs;
        AnimatorController* copy = CreateObjectOfType<AnimatorController>();
        BinaryReadTransfer read(bytes.data(), length, 0);
        copy->TransferRead(read);
        EXPECT_TRUE(read.HasOverrun() || length == bytes.size()) << length;
        DestroySingleObject(copy);
    }
    // A huge layer count after the name and the controller size.
    dynamic_array<uint8_t> damaged = bytes;
    const uint32_t huge = 0x7FFFFFF0u;
    const size_t nameBytes = 4 + 4;
    std::memcpy(&damaged[nameBytes + 4], &huge, 4);
    ScopedLogCapture logs;
    AnimatorController* copy = CreateObjectOfType<AnimatorController>();
    BinaryReadTransfer read(damaged.data(), damaged.size(), 0);
    copy->TransferRead(read);
    EXPECT_TRUE(read.HasOverrun() || copy->GetAsset() == nullptr || copy->GetAsset()->m_LayerCount == 0);
}

TEST_F(AnimatorControllerTests, StringTableKeepsTheFirstTextOfAKey)
{
    AnimatorController& other = MakeController(TwoLayerController());
    other.AddString(7, "First");
    dynamic_array<uint8_t> twoKeys = Write(other);
    AnimatorController* copy = CreateObjectOfType<AnimatorController>();
    copy->AddString(7, "Stale");
    BinaryReadTransfer read(twoKeys.data(), twoKeys.size(), 0);
    copy->TransferRead(read);
    EXPECT_EQ(std::string("First"), copy->StringFromID(7).c_str());
    EXPECT_EQ(2u, copy->GetStringCount());
}

TEST_F(AnimatorControllerTests, ClipListCopiesAreIndependentAndClipsAreLinkedOnce)
{
    AnimatorController& controller = MakeController(TwoLayerController());
    AnimationClip* walk = CreateObjectOfType<AnimationClip>();
    controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(walk));
    controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>::FromInstanceID(987654));
    AnimationClipVector copy = controller.GetAnimationClips();
    copy.clear();
    EXPECT_EQ(2u, controller.GetAnimationClipsRef().size());

    controller.RegisterClipUsers();
    controller.RegisterClipUsers();
    EXPECT_EQ(1u, walk->GetUsers().GetCount());
    EXPECT_EQ(1u, controller.GetClipLinks().GetCount());
    DestroySingleObject(&controller);
    EXPECT_EQ(0u, walk->GetUsers().GetCount());
}

class AnimatorTests : public AnimatorControllerTests
{
protected:
    void RegisterTestClasses() override
    {
        AnimatorControllerTests::RegisterTestClasses();
        Animator::RegisterClass();
        Avatar::RegisterClass();
    }
    void SetUp() override
    {
        AnimatorControllerTests::SetUp();
        CreateDirectorManager();
    }
    void TearDown() override
    {
        // The animators let go of their graphs first.
        AnimatorControllerTests::TearDown();
        DestroyDirectorManager();
    }

    Animator& MakeAnimator(AnimatorController& controller)
    {
        Animator& animator = AddComponentOf<Animator>(MakeObject("Hero"));
        animator.SetRuntimeAnimatorController(&controller);
        return animator;
    }
};

TEST_F(AnimatorTests, AnAvatarThatChangesOrGoesDropsTheBindingsAndTheNextUpdateBindsAgain)
{
    AnimatorController& controller = MakeController(TwoLayerController());
    Animator& animator = MakeAnimator(controller);
    const std::vector<AvatarBoneDesc> oneBone = {{"Arm", -1, -1, {0, 1, 0}}};
    const std::vector<AvatarBoneDesc> twoBones = {{"Arm", -1, -1, {0, 1, 0}}, {"Hand", 0, -1, {0, 1, 0}}};
    Avatar* avatar = CreateObjectOfType<Avatar>();
    avatar->SetData(BuildAvatarFromBones(oneBone, false, 1.0f).data);
    animator.SetAvatar(avatar);
    EXPECT_EQ(nullptr, animator.GetAvatarConstant());
    animator.UpdatePass(0.1f);
    ASSERT_TRUE(animator.IsBound());
    ASSERT_EQ(avatar->GetAsset(), animator.GetAvatarConstant());
    EXPECT_EQ(1u, avatar->GetUsers().GetCount());
    EXPECT_FALSE(animator.IsHuman());

    // New data: the animator lets go and binds through the new constant at its next update.
    avatar->SetData(BuildAvatarFromBones(twoBones, false, 1.0f).data);
    EXPECT_FALSE(animator.IsBound());
    EXPECT_EQ(nullptr, animator.GetAvatarConstant());
    animator.UpdatePass(0.1f);
    ASSERT_TRUE(animator.IsBound());
    ASSERT_NE(nullptr, animator.GetAvatarConstant());
    EXPECT_EQ(3u, animator.GetAvatarConstant()->m_AvatarSkeleton->nodeCount);

    // A destroyed avatar leaves nothing behind to read.
    DestroySingleObject(avatar);
    EXPECT_FALSE(animator.IsBound());
    animator.UpdatePass(0.1f);
    EXPECT_TRUE(animator.IsBound());
    EXPECT_EQ(nullptr, animator.GetAvatarConstant());
}

TEST_F(AnimatorTests, ParametersAnswerResultCodesAndDriveTheStateMachines)
{
    AnimatorController& controller = MakeController(TwoLayerController());
    Animator& animator = MakeAnimator(controller);
    EXPECT_EQ(Animator::kParameterDone, animator.SetFloat(Animator::StringToHash("Speed"), 0.75f));
    EXPECT_EQ(Animator::kParameterTypeMismatch, animator.SetFloat(Animator::StringToHash("Lives"), 1));
    EXPECT_EQ(Animator::kParameterNotFound, animator.SetBool(Animator::StringToHash("Nothing"), true));
    int32_t lives = 0;
    EXPECT_EQ(Animator::kParameterDone, animator.GetInteger(Animator::StringToHash("Lives"), lives));
    EXPECT_EQ(3, lives);
    EXPECT_EQ(2, animator.GetLayerCount());

    animator.UpdatePass(0.125f);
    AnimatorStateInfo info;
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, info));
    EXPECT_EQ(int32_t(StateNameID("Base.Idle")), info.fullPathHash);
    EXPECT_EQ(0.25f, animator.GetLayerWeight(1));
    ASSERT_TRUE(animator.GetAnimatorStateInfo(1, Animator::kCurrentStateInfo, info));
    EXPECT_EQ(int32_t(StateNameID("Upper.Wave")), info.fullPathHash);

    // The trigger fires Idle's transition once and is used up.
    EXPECT_EQ(Animator::kParameterDone, animator.SetTrigger(Animator::StringToHash("Jump")));
    animator.UpdatePass(0.125f);
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, info));
    EXPECT_EQ(int32_t(StateNameID("Base.Jump")), info.fullPathHash);
    bool jump = true;
    EXPECT_EQ(Animator::kParameterDone, animator.GetBool(Animator::StringToHash("Jump"), jump));
    EXPECT_FALSE(jump);

    // A script cross-fade by path hash.
    animator.CrossFade(int32_t(StateNameID("Base.Idle")), 0.5f, 0, 0);
    animator.UpdatePass(0.125f);
    EXPECT_TRUE(animator.IsInTransition(0));
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, Animator::kNextStateInfo, info));
    EXPECT_EQ(int32_t(StateNameID("Idle")), info.shortNameHash);
}

// The layer mixer plays layer 0 whole whatever weight the runtime state holds for it, the
// other layers by their weight times their motion set's share; blending mode 1 and no other makes a layer additive. The
// weight query answers the runtime state's value.
TEST_F(AnimatorTests, LayerZeroPlaysWholeAndOnlyBlendingModeOneAdds)
{
    // Wave plays a clip, so the upper layer's motion set contributes whole.
    ControllerDesc desc = TwoLayerController();
    BlendNodeDesc waveLeaf;
    waveLeaf.clip = 0;
    desc.stateMachines[1].states[0].motions = {{waveLeaf}};
    AnimatorController& controller = MakeController(desc);
    Animator& animator = MakeAnimator(controller);
    animator.UpdatePass(0.125f);
    AnimatorControllerPlayable* node = animator.GetControllerPlayable();
    ASSERT_NE(nullptr, node);
    AnimationLayerMixerPlayable* layers = node->GetLayerMixer();
    ASSERT_NE(nullptr, layers);
    const struct
    {
        int32_t mode;
        float weight0, weight1;
        bool additive;
    } cases[] = {
        {0, 1.0f, 0.25f, false},
        {1, 0.5f, 0.75f, true},
        {2, 0.0f, 1.0f, false},
        {-1, 0.25f, 0.0f, false},
    };
    for (const auto& c : cases)
    {
        controller.GetAsset()->m_LayerArray[0]->m_LayerBlendingMode = c.mode;
        controller.GetAsset()->m_LayerArray[1]->m_LayerBlendingMode = c.mode;
        node->SetLayerWeight(0, c.weight0);
        node->SetLayerWeight(1, c.weight1);
        const std::string what = "mode " + std::to_string(c.mode);
        EXPECT_EQ(1.0f, layers->GetInputWeight(0)) << what;
        EXPECT_EQ(1.0f, layers->GetLayerWeight(0)) << what;
        EXPECT_EQ(c.weight1, layers->GetInputWeight(1)) << what;
        EXPECT_EQ(c.weight1, layers->GetLayerWeight(1)) << what;
        EXPECT_EQ(c.additive, layers->GetLayerConst(0).additive) << what;
        EXPECT_EQ(c.additive, layers->GetLayerConst(1).additive) << what;
        EXPECT_EQ(c.weight0, animator.GetLayerWeight(0)) << what;
        EXPECT_EQ(c.weight1, animator.GetLayerWeight(1)) << what;
    }
}

TEST_F(AnimatorTests, WithoutAUsableControllerParametersReportIt)
{
    AnimatorController& empty = *CreateObjectOfType<AnimatorController>();
    empty.SetName("Empty");
    Animator& animator = MakeAnimator(empty);
    ScopedLogCapture logs;
    EXPECT_EQ(Animator::kControllerNotValid, animator.SetFloat(Animator::StringToHash("Speed"), 1));
    animator.UpdatePass(0.1f);
    animator.UpdatePass(0.1f);
    // Said once, when the node was built.
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ("The Animator Controller (Empty) you have used is not valid. Animations will not play", logs.Messages()[0]);
    AnimatorStateInfo info;
    EXPECT_FALSE(animator.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, info));
    EXPECT_FALSE(animator.IsInTransition(0));
}

// Without an output (no director to make one) or without a controller node the parameter
// calls answer their own codes and the queries their neutral values; an invalid layer of a
// valid controller is warned about.
TEST_F(AnimatorTests, ParameterCallsAnswerWhatTheAnimatorLacks)
{
    DestroyDirectorManager();
    Animator& orphan = AddComponentOf<Animator>(MakeObject("Orphan"));
    EXPECT_EQ(Animator::kNoBoundOutput, orphan.SetTrigger(Animator::StringToHash("Jump")));
    EXPECT_EQ(-1.0f, orphan.GetLayerWeight(0));
    CreateDirectorManager();

    // Without a controller its own output has no source, so no output is bound to it.
    Animator& bare = AddComponentOf<Animator>(MakeObject("Bare"));
    ScopedLogCapture logs;
    EXPECT_EQ(Animator::kNoBoundOutput, bare.SetTrigger(Animator::StringToHash("Jump")));
    EXPECT_EQ(Animator::kNoBoundOutput, bare.ResetTrigger(Animator::StringToHash("Jump")));
    EXPECT_EQ(0, bare.GetLayerCount());
    EXPECT_EQ(-1.0f, bare.GetLayerWeight(0));
    AnimatorStateInfo info;
    info.length = 5;
    EXPECT_FALSE(bare.GetAnimatorStateInfo(0, Animator::kNextStateInfo, info));
    EXPECT_EQ(0.0f, info.length);
    EXPECT_EQ(0u, logs.Count());

    Animator& animator = MakeAnimator(MakeController(TwoLayerController()));
    animator.UpdatePass(0.1f);
    EXPECT_EQ(1.0f, animator.GetLayerWeight(0));
    EXPECT_EQ(0u, logs.Count());
    EXPECT_EQ(0.0f, animator.GetLayerWeight(5));
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ("Invalid Layer Index '5'", logs.Messages()[0]);
    // Outside a transition there is no next state.
    EXPECT_FALSE(animator.GetAnimatorStateInfo(0, Animator::kNextStateInfo, info));
}

TEST_F(AnimatorTests, DestroyingTheControllerUnbindsItsAnimators)
{
    AnimatorController& controller = MakeController(TwoLayerController());
    Animator& animator = MakeAnimator(controller);
    animator.UpdatePass(0.1f);
    ASSERT_TRUE(animator.IsBound());
    EXPECT_EQ(1u, controller.GetUsers().GetCount());
    DestroySingleObject(&controller);
    EXPECT_FALSE(animator.IsBound());
    animator.UpdatePass(0.1f);
    EXPECT_FALSE(animator.IsBound());
}

TEST_F(AnimatorTests, SerializedFieldsRoundTrip)
{
    AnimatorController& controller = MakeController(TwoLayerController());
    Animator& animator = MakeAnimator(controller);
    animator.SetCullingMode(Animator::kCullCompletely);
    animator.SetUpdateMode(Animator::kUnscaledTime);
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    animator.TransferWrite(write);
    Animator& copy = MakeAnimator(controller);
    copy.SetRuntimeAnimatorController(nullptr);
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    copy.TransferRead(read);
    EXPECT_FALSE(read.HasOverrun());
    EXPECT_EQ(Animator::kCullCompletely, copy.GetCullingMode());
    EXPECT_EQ(Animator::kUnscaledTime, copy.GetUpdateMode());
    EXPECT_EQ(&controller, copy.GetRuntimeAnimatorController());
}
}

namespace
{
// Data of class version 2 chose the fixed step with "m_AnimatePhysics" after the velocity
// blending flag: true reads as update mode 1, false or missing as 0, whatever else was stored.
TEST_F(AnimatorTests, VersionTwoDataTakesTheUpdateModeFromTheAnimatePhysicsFlag)
{
    AnimatorController& controller = MakeController(TwoLayerController());
    Animator& source = MakeAnimator(controller);
    source.SetUpdateMode(Animator::kUnscaledTime);
    auto written = [&](bool apply) {
        source.SetApplyRootMotion(apply);
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, 0);
        source.TransferWrite(write);
        return bytes;
    };
    const dynamic_array<uint8_t> off = written(false);
    const dynamic_array<uint8_t> bytes = written(true);
    ASSERT_EQ(off.size(), bytes.size());
    size_t applyAt = 0;
    while (applyAt < bytes.size() && bytes[applyAt] == off[applyAt])
        ++applyAt;
    ASSERT_LT(applyAt + 2, bytes.size());
    struct Case
    {
        int flag; // -1: the field is missing
        int mode;
    };
    const Case cases[] = {{1, Animator::kAnimatePhysics}, {0, Animator::kNormal}, {-1, Animator::kNormal}};
    for (const Case& c : cases)
    {
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        source.TransferGenerateTypeTree(build);
        tree.Node(0).m_Version = 2;
        dynamic_array<uint8_t> stored = bytes;
        if (c.flag >= 0)
        {
            // The flag takes the first padding byte after the velocity blending flag.
            const int blending = tree.FindChild(0, "m_LinearVelocityBlending");
            ASSERT_GE(blending, 0);
            TypeTreeNode flag = tree.Node(blending);
            tree.Node(blending).m_MetaFlag &= ~uint32_t(kAlignBytesMetaFlag);
            tree.Nodes().insert(tree.Nodes().begin() + blending + 1, flag);
            tree.SetNodeNames(blending + 1, "bool", "m_AnimatePhysics");
            stored[applyAt + 2] = uint8_t(c.flag);
        }
        Animator& copy = MakeAnimator(controller);
        CheckedReadTransfer safe(tree, stored.data(), stored.size(), 0);
        copy.TransferSafeRead(safe);
        EXPECT_EQ(c.mode, copy.GetUpdateMode()) << c.flag;
        EXPECT_TRUE(copy.GetApplyRootMotion()) << c.flag;
        EXPECT_EQ(&controller, copy.GetRuntimeAnimatorController()) << c.flag;
    }
}

// Reset puts back the modes, the root motion and the hierarchy flag, and nothing else.
TEST_F(AnimatorTests, ResetLeavesTheReferencesAndTheOtherFlagsAsTheyWere)
{
    AnimatorController& controller = MakeController(TwoLayerController());
    Animator& animator = MakeAnimator(controller);
    animator.SetCullingMode(Animator::kCullCompletely);
    animator.SetUpdateMode(Animator::kAnimatePhysics);
    animator.SetApplyRootMotion(true);
    animator.SetHasTransformHierarchy(false);
    animator.Reset();
    EXPECT_EQ(Animator::kAlwaysAnimate, animator.GetCullingMode());
    EXPECT_EQ(Animator::kNormal, animator.GetUpdateMode());
    EXPECT_FALSE(animator.GetApplyRootMotion());
    EXPECT_TRUE(animator.HasTransformHierarchy());
    EXPECT_EQ(&controller, animator.GetRuntimeAnimatorController());
}
}

namespace
{
class AnimatorWriteTests : public AnimatorTests
{
protected:
    static Vector3Curve Travel(const char* path, const Vector3f& from, const Vector3f& to)
    {
        Vector3Curve curve;
        curve.path = EngineString(path);
        KeyframeTpl<Vector3f> keys[2] = {KeyframeTpl<Vector3f>(0.0f, from), KeyframeTpl<Vector3f>(1.0f, to)};
        keys[0].outSlope = keys[0].inSlope = keys[1].inSlope = keys[1].outSlope = to - from;
        curve.curve.Assign(keys, keys + 2);
        return curve;
    }
    // A rotation held at `q` over the second.
    static QuaternionCurve HeldRotation(const char* path, const Quaternionf& q)
    {
        QuaternionCurve curve;
        curve.path = EngineString(path);
        KeyframeTpl<Quaternionf> keys[2] = {KeyframeTpl<Quaternionf>(0.0f, q), KeyframeTpl<Quaternionf>(1.0f, q)};
        for (KeyframeTpl<Quaternionf>& key : keys)
            key.inSlope = key.outSlope = Quaternionf(0, 0, 0, 0);
        curve.curve.Assign(keys, keys + 2);
        return curve;
    }
    // A float property of `classID` at `path` going from `from` to `to` over the second.
    static FloatCurve PropertyCurve(const char* path, const char* attribute, int32_t classID, float from, float to)
    {
        FloatCurve curve;
        curve.path = EngineString(path);
        curve.attribute = EngineString(attribute);
        curve.classID.classID = classID;
        Keyframe keys[2] = {Keyframe(0.0f, from), Keyframe(1.0f, to)};
        curve.curve.Assign(keys, keys + 2);
        return curve;
    }
    // An object reference of `classID` at `path` set to `value` from the start.
    static PPtrCurve ReferenceCurve(const char* path, const char* attribute, int32_t classID, const Object& value)
    {
        PPtrCurve curve;
        curve.path = EngineString(path);
        curve.attribute = EngineString(attribute);
        curve.classID.classID = classID;
        PPtrKeyframe key;
        key.time = 0;
        key.value = PPtr<Object>::FromInstanceID(value.GetInstanceID());
        curve.curve.push_back(key);
        return curve;
    }
    // One-second looping clips.
    AnimationClip& Clip(std::initializer_list<Vector3Curve> curves)
    {
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        clip->SetWrapMode(2);
        for (const Vector3Curve& curve : curves)
            clip->GetPositionCurves().push_back(curve);
        clip->MarkRangeStale();
        return *clip;
    }
    // "Hero" with its child "Arm"; the controller's Idle blends clip 0 and 1 by Speed (0.5).
    Animator& Hero(AnimationClip& slow, AnimationClip& fast)
    {
        AnimatorController& controller = MakeController(TwoLayerController());
        controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&slow));
        controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&fast));
        GameObject& hero = MakeObject("Hero");
        hero.GetTransform().SetLocalPosition(Vector3f(1, 0, 0));
        MakeObject("Arm", &hero.GetTransform()).GetTransform().SetLocalPosition(Vector3f(0, 7, 0));
        Animator& animator = AddComponentOf<Animator>(hero);
        animator.SetRuntimeAnimatorController(&controller);
        return animator;
    }
    // "Hero" with its child "Arm" under `controller`, whose clips hold the arm at each x.
    Animator& HeroHolding(AnimatorController& controller, std::initializer_list<float> xs)
    {
        for (float x : xs)
            controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&Clip({Travel("Arm", Vector3f(x, 0, 0), Vector3f(x, 0, 0))})));
        GameObject& hero = MakeObject("Hero");
        MakeObject("Arm", &hero.GetTransform());
        Animator& animator = AddComponentOf<Animator>(hero);
        animator.SetRuntimeAnimatorController(&controller);
        return animator;
    }
    static void Step(Animator& animator, float dt)
    {
        animator.UpdatePass(dt);
        animator.EvaluatePass(0);
    }
    static Transform& Arm(Animator& animator) { return animator.GetGameObject().GetTransform().GetChild(0); }
    // Hero, and another graph whose controller node (two layers, each over `held`) reaches
    // Hero's animator through an output of weight 0.5.
    struct OtherGraph
    {
        Animator* animator;
        AnimatorController* controller;
        PlayableGraph* graph;
        AnimatorControllerPlayable* node;
    };
    OtherGraph HeroWithAnotherGraph(AnimationClip& held)
    {
        AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
        AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
        Animator& animator = Hero(slow, fast);
        AnimatorController& second = MakeController(TwoLayerController());
        second.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&held));
        second.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&held));
        PlayableGraph* graph = GetDirectorManager().CreateGraph();
        auto* node = graph->CreatePlayable<AnimatorControllerPlayable>();
        node->SetOutputCount(1);
        node->SetController(&second);
        auto* output = graph->CreateOutput<AnimationPlayableOutput>("Other");
        output->SetTarget(&animator.GetGameObject());
        output->SetSourcePlayable(node);
        output->SetWeight(0.5f);
        return {&animator, &second, graph, node};
    }
};

TEST_F(AnimatorWriteTests, TheStatesClipsAreWrittenToTheBoundTransformsAndMissingPathsAreSkipped)
{
    // Half of each clip by Speed: the slow one travels x from 0 to 2, the fast one holds 10;
    // both hold y at 0 over the arm's own 7; "Nowhere" names no transform.
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0)), Travel("Nowhere", Vector3f(0, 0, 0), Vector3f(1, 1, 1))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    struct Case
    {
        float dt;
        float armX;
    };
    const Case cases[] = {{0.0f, 5.0f}, {0.25f, 5.25f}, {0.5f, 5.75f}, {0.5f, 5.25f}};
    for (const Case& c : cases)
    {
        Step(animator, c.dt);
        EXPECT_NEAR(c.armX, Arm(animator).GetLocalPosition().x, 1e-4f) << "after " << c.dt;
        EXPECT_NEAR(0.0f, Arm(animator).GetLocalPosition().y, 1e-4f);
    }
    // Speed 1 plays the fast clip alone from the next frame on.
    EXPECT_EQ(Animator::kParameterDone, animator.SetFloat(Animator::StringToHash("Speed"), 1));
    Step(animator, 0.1f);
    EXPECT_NEAR(10.0f, Arm(animator).GetLocalPosition().x, 1e-4f);
}

// A child the animator animates is destroyed: its binding is let go, the next frames write
// nothing to it (the sanitizer sees no use of the freed transform) and go on with the others.
TEST_F(AnimatorWriteTests, ADestroyedAnimatedChildIsLetGoAndTheOthersGoOn)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0)), Travel("Leg", Vector3f(0, 0, 0), Vector3f(4, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0)), Travel("Leg", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    GameObject& leg = MakeObject("Leg", &animator.GetGameObject().GetTransform());
    Step(animator, 0.0f);
    ASSERT_TRUE(animator.IsBound());
    EXPECT_NEAR(5.0f, leg.GetTransform().GetLocalPosition().x, 1e-4f);
    DestroyGameObjectHierarchy(leg);
    const float before = Arm(animator).GetLocalPosition().x;
    Step(animator, 0.25f);
    Step(animator, 0.25f);
    EXPECT_TRUE(animator.IsBound());
    EXPECT_NEAR(before + 0.5f, Arm(animator).GetLocalPosition().x, 1e-4f);
}

// A bound target hears of its destruction from the binding once: the entries that held it are
// cleared at once, before any write, and the callbacks on the targets still held go with the
// bindings.
TEST_F(AnimatorWriteTests, TheControllerBindingsClearADestroyedTargetAtOnceAndTheirCallbacksGoWithThem)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0)), Travel("Leg", Vector3f(0, 0, 0), Vector3f(4, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0)), Travel("Leg", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    GameObject& leg = MakeObject("Leg", &animator.GetGameObject().GetTransform());
    const Transform* legTransform = &leg.GetTransform();
    Step(animator, 0.0f);
    ASSERT_TRUE(animator.IsBound());
    auto holding = [&](const Transform* transform) {
        int count = 0;
        for (const ControllerBindings::TransformEntry& entry : animator.GetOutput()->GetBinding()->GetControllerBindings().transforms)
            count += entry.transform == transform ? 1 : 0;
        return count;
    };
    ASSERT_EQ(1, holding(legTransform));
    ASSERT_EQ(1, holding(&Arm(animator)));

    DestroyGameObjectHierarchy(leg);
    EXPECT_EQ(0, holding(legTransform)) << "cleared as it went, not at the next write";
    EXPECT_EQ(1, holding(&Arm(animator)));
    const size_t tracked = GetLiveEventEntryCount();
    animator.ClearBindings();
    EXPECT_EQ(tracked - 1, GetLiveEventEntryCount()) << "the arm's callback went with the bindings";
    Step(animator, 0.25f);
    EXPECT_TRUE(animator.IsBound());
    EXPECT_EQ(tracked, GetLiveEventEntryCount());
}

TEST_F(AnimatorWriteTests, AnEventAddedToAPlayedClipTurnsTheEventPassOn)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    AnimationClip& other = Clip({Travel("Arm", Vector3f(3, 0, 0), Vector3f(3, 0, 0))});
    Animator& animator = Hero(slow, fast);
    Step(animator, 0.1f);
    EXPECT_FALSE(animator.HasAnimationEvents()) << "no clip of the controller has events";
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "Tick";
    other.InsertEvent(event);
    EXPECT_FALSE(animator.HasAnimationEvents()) << "a clip the controller does not play";
    fast.InsertEvent(event);
    EXPECT_TRUE(animator.HasAnimationEvents());
    // Binding again finds the event from the clips themselves.
    animator.ClearBindings();
    Step(animator, 0.1f);
    EXPECT_TRUE(animator.HasAnimationEvents());
}

TEST_F(AnimatorWriteTests, TheStateATransitionLeavesReportsItsClipsForTheUpdateItWasLeftIn)
{
    // Idle plays both clips; the jump's transition takes no time, so Idle is left in the very
    // update the trigger is seen, after playing on through it.
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    Step(animator, 0.0f);
    Step(animator, 0.25f);
    const int32_t idle = int32_t(StateNameID("Base.Idle"));
    const int32_t jump = int32_t(StateNameID("Base.Jump"));
    auto collect = [&animator](int32_t state) {
        std::vector<AnimatorClipEventRecord> records, ofState;
        animator.GetControllerPlayable()->CollectClipEvents(records);
        for (const AnimatorClipEventRecord& record : records)
            if (record.stateInfo.fullPathHash == state)
                ofState.push_back(record);
        return ofState;
    };
    ASSERT_EQ(2u, collect(idle).size());
    EXPECT_EQ(Animator::kParameterDone, animator.SetTrigger(Animator::StringToHash("Jump")));
    animator.UpdatePass(0.25f);
    AnimatorStateInfo now;
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, now));
    ASSERT_EQ(jump, now.fullPathHash);
    const std::vector<AnimatorClipEventRecord> left = collect(idle);
    ASSERT_EQ(2u, left.size());
    for (const AnimatorClipEventRecord& record : left)
    {
        EXPECT_TRUE(record.clip == &slow || record.clip == &fast);
        EXPECT_NEAR(0.25f, record.previousTime, 1e-5f);
        EXPECT_GT(record.time, record.previousTime);
    }
    EXPECT_FALSE(collect(jump).empty());
    // One update later Idle is gone from the records.
    animator.EvaluatePass(0);
    Step(animator, 0.25f);
    EXPECT_TRUE(collect(idle).empty());
}

TEST_F(AnimatorWriteTests, RootMotionMovesTheAnimatorByTheRootCurvesTravelAcrossLoops)
{
    // The root travels z by 2 per loop; the arm curve is written as usual.
    AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2)), Travel("Arm", Vector3f(0, 0, 0), Vector3f(0, 0, 0))});
    for (const bool apply : {false, true})
    {
        Animator& animator = Hero(walk, walk);
        animator.SetApplyRootMotion(apply);
        Transform& root = animator.GetGameObject().GetTransform();
        Step(animator, 0.0f);
        float travelled = 0;
        for (int frame = 0; frame < 6; ++frame)
        {
            Step(animator, 0.25f);
            travelled += 0.5f;
            if (apply)
            {
                // Moved by the travel, not placed on the curve; x stays where the hero stood.
                EXPECT_NEAR(travelled, root.GetLocalPosition().z, 1e-4f) << "frame " << frame;
                EXPECT_NEAR(1.0f, root.GetLocalPosition().x, 1e-4f);
                EXPECT_NEAR(0.5f, animator.GetDeltaPosition().z, 1e-4f);
            }
            else
                EXPECT_NEAR(std::fmod(travelled, 2.0f), root.GetLocalPosition().z, 1e-4f) << "frame " << frame;
        }
    }
}
}

namespace
{
// In the fixed step the root's own curves are written with its root motion, before the physics
// step, and the systems listening for animated changes (the physics one does) hear of them
// then; the pose written after the step leaves the root where the step put it. In the other
// modes the root is written with the pose.
TEST_F(AnimatorWriteTests, TheFixedStepWritesTheRootsOwnCurvesBeforeThePhysicsStep)
{
    AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2)), Travel("Arm", Vector3f(0, 0, 0), Vector3f(4, 0, 0))});
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int system = dispatch.RegisterSystem("AnimatedWatch", TransformChangeDispatch::kAnimatedBit);
    ASSERT_GE(system, 0);
    struct Case
    {
        int mode;
        bool beforeStep;
    };
    for (const Case& c : {Case {Animator::kAnimatePhysics, true}, Case {Animator::kNormal, false}, Case {Animator::kUnscaledTime, false}})
    {
        Animator& animator = Hero(walk, walk);
        animator.SetUpdateMode(c.mode);
        Transform& root = animator.GetGameObject().GetTransform();
        TransformHierarchy& hierarchy = *root.GetHierarchyInternal();
        for (int entry = 0; entry != -1; entry = hierarchy.nextIndex[entry])
            dispatch.SetSystemInterested(hierarchy, entry, system, true);
        Step(animator, 0.0f);
        dynamic_array<TransformRef> changed;
        dispatch.GetChangedTransforms(system, changed);
        changed.clear();
        animator.UpdatePass(0.25f);
        EXPECT_NEAR(c.beforeStep ? 0.5f : 0.0f, root.GetLocalPosition().z, 1e-4f) << "mode " << c.mode;
        dispatch.GetChangedTransforms(system, changed);
        std::vector<Transform*> heard;
        for (const TransformRef& ref : changed)
            heard.push_back(ref.hierarchy->transforms[ref.index]);
        // The root, and the arm it carries.
        const std::vector<Transform*> carried = c.beforeStep ? std::vector<Transform*> {&root, &Arm(animator)} : std::vector<Transform*> {};
        EXPECT_EQ(carried, heard) << "mode " << c.mode;
        // Where the physics step leaves the root.
        const Vector3f stepped(3, 0, 9);
        root.SetLocalPosition(stepped);
        animator.EvaluatePass(0);
        EXPECT_NEAR(1.0f, Arm(animator).GetLocalPosition().x, 1e-4f) << "mode " << c.mode;
        const Vector3f expected = c.beforeStep ? stepped : Vector3f(0, 0, 0.5f);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(expected[k], root.GetLocalPosition()[k], 1e-4f) << "mode " << c.mode << " axis " << k;
    }
    dispatch.UnregisterSystem(system);
}
}

namespace
{
// Blended as displacements, a clip played at twice its speed travels twice as far each frame;
// with linear velocity blending its travel is its velocity over the frame's delta time.
TEST_F(AnimatorWriteTests, LinearVelocityBlendingCarriesTheClipsVelocityOverTheFramesDeltaTime)
{
    AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2))});
    struct Case
    {
        bool linearVelocity;
        float speed;
        float perFrame;
    };
    const Case cases[] = {{false, 1.0f, 0.5f}, {true, 1.0f, 0.5f}, {false, 2.0f, 1.0f}, {true, 2.0f, 0.5f}, {true, 0.5f, 0.5f}};
    for (const Case& c : cases)
    {
        Animator& animator = Hero(walk, walk);
        animator.SetApplyRootMotion(true);
        animator.SetLinearVelocityBlending(c.linearVelocity);
        animator.SetSpeed(c.speed);
        Transform& root = animator.GetGameObject().GetTransform();
        Step(animator, 0.0f);
        for (int frame = 1; frame <= 3; ++frame)
        {
            Step(animator, 0.25f);
            const std::string what = std::string(c.linearVelocity ? "velocities" : "displacements") + " at speed " + std::to_string(c.speed);
            EXPECT_NEAR(c.perFrame * float(frame), root.GetLocalPosition().z, 1e-4f) << what << " frame " << frame;
            EXPECT_NEAR(c.perFrame, animator.GetDeltaPosition().z, 1e-4f) << what;
            EXPECT_NEAR(c.perFrame / 0.25f, animator.GetVelocity().z, 1e-3f) << what;
        }
    }
}

// A quarter turn of the root about its y axis over the frame: the angular velocity is the
// turn's rotation vector per second in world space, where the hero's own tilt about x carries
// its y axis onto z.
TEST_F(AnimatorWriteTests, TheRootsTurnGivesTheAngularVelocityInWorldSpace)
{
    AnimationClip* turn = CreateObjectOfType<AnimationClip>();
    QuaternionCurve curve;
    const float half = 0.25f * 3.14159265f;
    KeyframeTpl<Quaternionf> keys[2] = {
        KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)), KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, std::sin(half), 0, std::cos(half)))};
    for (KeyframeTpl<Quaternionf>& key : keys)
        key.inSlope = key.outSlope = Quaternionf(0, 0, 0, 0);
    curve.curve.Assign(keys, keys + 2);
    turn->GetRotationCurves().push_back(curve);
    turn->MarkRangeStale();
    Animator& animator = Hero(*turn, *turn);
    animator.SetApplyRootMotion(true);
    const float tilt = 0.25f * 3.14159265f;
    animator.GetGameObject().GetTransform().SetLocalRotation(Quaternionf(std::sin(tilt), 0, 0, std::cos(tilt)));
    Step(animator, 0.0f);
    EXPECT_NEAR(0.0f, Magnitude(animator.GetAngularVelocity()), 1e-6f) << "nothing turned yet";
    // Two seconds over the one-second clip, which holds its end.
    Step(animator, 2.0f);
    const Vector3f spin = animator.GetAngularVelocity();
    EXPECT_NEAR(0.0f, spin.x, 1e-4f);
    EXPECT_NEAR(0.0f, spin.y, 1e-4f);
    EXPECT_NEAR(0.25f * 3.14159265f, spin.z, 1e-4f);
}

TEST_F(AnimatorWriteTests, TheAnimationSetSortsItsValuesAndSharesOneRotationBetweenEulerAndQuaternionCurves)
{
    AnimationClip& euler = Clip({Travel("B", Vector3f(0, 0, 0), Vector3f(1, 0, 0)), Travel("A", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
    euler.GetEulerCurves().push_back(Travel("A", Vector3f(0, 0, 0), Vector3f(0, 90, 0)));
    euler.GetScaleCurves().push_back(Travel("", Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
    AnimationClip& quaternion = Clip({});
    QuaternionCurve rotation;
    rotation.path = EngineString("A");
    KeyframeTpl<Quaternionf> keys[2] = {KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)), KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, 0, 0, 1))};
    rotation.curve.Assign(keys, keys + 2);
    quaternion.GetRotationCurves().push_back(rotation);
    quaternion.MarkRangeStale();

    const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&euler, &quaternion}, SetMemory()));
    ASSERT_EQ(4u, set->values.size());
    // Positions by unsigned path hash, then the one rotation, then the scale.
    EXPECT_EQ(uint32_t(kPositionType), set->values[0].type);
    EXPECT_EQ(uint32_t(kPositionType), set->values[1].type);
    EXPECT_LT(set->values[0].pathHash, set->values[1].pathHash);
    EXPECT_EQ(uint32_t(kQuaternionType), set->values[2].type);
    EXPECT_STREQ("A", set->values[2].path.c_str());
    EXPECT_EQ(uint32_t(kScaleType), set->values[3].type);
    ASSERT_EQ(2u, set->clipTable.size());
    EXPECT_GE(set->clipTable[0].bindings.eulers[0], 0);
    EXPECT_EQ(-1, set->clipTable[0].bindings.quaternions[0]);
    EXPECT_EQ(-1, set->clipTable[1].bindings.eulers[0]);
    EXPECT_GE(set->clipTable[1].bindings.quaternions[0], 0);
    EXPECT_EQ(-1, set->clipTable[1].bindings.positions[0]);
    EXPECT_FALSE(set->hasRootMotionCurves);
}

// A (arm x 4), B (x 12) and C (x 20). A cross-fades to B over a second on Go; Cut sends any
// state to C over a second, and may cut into A's fade.
ControllerDesc CutController()
{
    ControllerDesc desc;
    desc.parameters = {{"Go", kTriggerType}, {"Cut", kTriggerType}};
    StateMachineDesc base;
    base.name = "Base";
    auto state = [](const char* name, uint32_t clip) {
        StateDesc state;
        state.name = name;
        BlendNodeDesc leaf;
        leaf.clip = clip;
        state.motions = {{leaf}};
        return state;
    };
    auto fade = [](uint32_t destination, const char* trigger) {
        TransitionDesc transition;
        transition.destination = destination;
        transition.conditions = {{kConditionIf, trigger}};
        transition.duration = 1.0f;
        transition.hasFixedDuration = true;
        transition.interruptionSource = 1;
        return transition;
    };
    StateDesc a = state("A", 0);
    a.transitions = {fade(1, "Go")};
    base.states = {a, state("B", 1), state("C", 2)};
    base.anyStateTransitions = {fade(2, "Cut")};
    desc.stateMachines = {base};
    desc.layers = {LayerDesc {}};
    return desc;
}

TEST_F(AnimatorWriteTests, AnInterruptedFadeGoesOnFromThePoseFrozenWhereItWasCut)
{
    AnimatorController& controller = MakeController(CutController());
    Animator& animator = HeroHolding(controller, {4.0f, 12.0f, 20.0f});
    Step(animator, 0.0f);
    // The fade to B runs a quarter per update; Cut comes when it is half way (x 8). C's fade
    // starts from that frozen 8, not from A's 4 nor from the rest pose's 0.
    animator.SetTrigger(Animator::StringToHash("Go"));
    const float expected[] = {4, 6, 8, 8, 11, 14, 17, 20, 20};
    for (size_t frame = 0; frame < std::size(expected); ++frame)
    {
        if (frame == 3)
            animator.SetTrigger(Animator::StringToHash("Cut"));
        Step(animator, 0.25f);
        EXPECT_NEAR(expected[frame], Arm(animator).GetLocalPosition().x, 1e-4f) << "frame " << frame;
    }
    AnimatorStateInfo now;
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, now));
    EXPECT_EQ(int32_t(StateNameID("Base.C")), now.fullPathHash);
    // The interruption has ended: the pose is back in its slot and C's own mixer plays.
    const AnimationStateMachineMixerPlayable* machineMixer = dynamic_cast<const AnimationStateMachineMixerPlayable*>(
        animator.GetControllerPlayable()->GetLayerMixer()->ResolveInput(0));
    ASSERT_NE(nullptr, machineMixer);
    EXPECT_EQ(2, machineMixer->GetPoseSlot());
}

// The cut controller under a second, overriding layer of weight 0.5 whose only state holds the
// arm at x 100 (clip 3).
ControllerDesc CutControllerUnderALiftLayer()
{
    ControllerDesc desc = CutController();
    StateMachineDesc upper;
    upper.name = "Upper";
    StateDesc lift;
    lift.name = "Lift";
    BlendNodeDesc leaf;
    leaf.clip = 3;
    lift.motions = {{leaf}};
    upper.states = {lift};
    desc.stateMachines.push_back(upper);
    desc.layers = {LayerDesc {}, LayerDesc {1, 0, 0.5f}};
    return desc;
}

// A layer's interrupted fade goes on from that layer's own frozen pose: the layers above it
// blend over it once, not once more over their own blend.
TEST_F(AnimatorWriteTests, AnInterruptedLayerFreezesItsOwnPoseNotTheBlendOfTheLayers)
{
    AnimatorController& controller = MakeController(CutControllerUnderALiftLayer());
    Animator& animator = HeroHolding(controller, {4.0f, 12.0f, 20.0f, 100.0f});
    Step(animator, 0.0f);
    animator.SetTrigger(Animator::StringToHash("Go"));
    // The base layer as it plays alone; the lift layer takes half over it.
    const float base[] = {4, 6, 8, 8, 11, 14, 17, 20, 20};
    for (size_t frame = 0; frame < std::size(base); ++frame)
    {
        if (frame == 3)
            animator.SetTrigger(Animator::StringToHash("Cut"));
        Step(animator, 0.25f);
        EXPECT_NEAR(base[frame] * 0.5f + 50.0f, Arm(animator).GetLocalPosition().x, 1e-3f) << "frame " << frame;
    }
}

// A layer's skeleton mask limits the transforms it writes: masked to another transform, the
// lift layer leaves the arm to the base layer.
TEST_F(AnimatorWriteTests, ALayersSkeletonMaskKeepsItOffTheTransformsItLeavesOut)
{
    for (const bool masked : {false, true})
    {
        AnimatorController& controller = MakeController(CutControllerUnderALiftLayer());
        if (masked)
        {
            SkeletonMask* mask = NewBlobRecord<SkeletonMask>(controller.GetAllocator());
            SkeletonMaskElement* leg = NewBlobRecord<SkeletonMaskElement>(controller.GetAllocator());
            leg->m_PathHash = Animator::StringToHash("Leg");
            leg->m_Weight = 1.0f;
            mask->m_Count = 1;
            mask->m_Data.Set(leg);
            controller.GetAsset()->m_LayerArray[1]->m_SkeletonMask.Set(mask);
        }
        Animator& animator = HeroHolding(controller, {4.0f, 12.0f, 20.0f, 100.0f});
        GameObject& hero = animator.GetGameObject();
        Step(animator, 0.0f);
        Step(animator, 0.25f);
        EXPECT_NEAR(masked ? 4.0f : 52.0f, Arm(animator).GetLocalPosition().x, 1e-3f) << (masked ? "masked" : "unmasked");
        const AnimationLayerMixerPlayable* layers = animator.GetControllerPlayable()->GetLayerMixer();
        ASSERT_NE(nullptr, layers);
        const AnimationSkeletonMask* copy = layers->GetLayerConst(1).skeletonMask;
        if (!masked)
        {
            EXPECT_EQ(nullptr, copy);
            DestroyGameObjectHierarchy(hero);
            continue;
        }
        ASSERT_NE(nullptr, copy);
        ASSERT_EQ(1u, copy->count);
        EXPECT_EQ(uint32_t(Animator::StringToHash("Leg")), copy->elements[0].pathHash);
        EXPECT_EQ(1.0f, copy->elements[0].weight);
        DestroyGameObjectHierarchy(hero);
    }
}

// A float curve of the animator's own object named after a parameter drives it: the parameter
// reads the animated value, and a script's setter is refused with the curve's code.
TEST_F(AnimatorWriteTests, AParameterAnimatedByACurveOfTheAnimatorReadsTheCurveAndRefusesSetters)
{
    for (const bool driven : {false, true})
    {
        AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
        AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
        if (driven)
            for (AnimationClip* clip : {&slow, &fast})
            {
                // Speed goes from 0.25 to 0.75 over the second in both of Idle's clips.
                FloatCurve speed;
                speed.attribute = EngineString("Speed");
                speed.classID.classID = TypeOf<Animator>()->classID;
                Keyframe keys[2] = {Keyframe(0.0f, 0.25f), Keyframe(1.0f, 0.75f)};
                keys[0].outSlope = keys[0].inSlope = keys[1].inSlope = keys[1].outSlope = 0.5f;
                speed.curve.Assign(keys, keys + 2);
                clip->GetFloatCurves().push_back(speed);
                clip->MarkRangeStale();
            }
        Animator& animator = Hero(slow, fast);
        const int32_t speed = Animator::StringToHash("Speed");
        Step(animator, 0.0f);
        Step(animator, 0.5f);
        float value = -1;
        EXPECT_EQ(Animator::kParameterDone, animator.GetFloat(speed, value));
        // Half way the curve passes the default's 0.5.
        EXPECT_NEAR(0.5f, value, 1e-4f);
        Step(animator, 0.25f);
        EXPECT_EQ(Animator::kParameterDone, animator.GetFloat(speed, value));
        EXPECT_NEAR(driven ? 0.625f : 0.5f, value, 1e-4f) << (driven ? "driven" : "free");
        EXPECT_EQ(driven ? int(AnimatorControllerPlayable::kParameterDrivenByCurve) : int(Animator::kParameterDone), animator.SetFloat(speed, 1.0f));
        EXPECT_EQ(Animator::kParameterDone, animator.GetFloat(speed, value));
        EXPECT_NEAR(driven ? 0.625f : 1.0f, value, 1e-4f);
        // Another parameter stays free.
        EXPECT_EQ(Animator::kParameterDone, animator.SetInteger(Animator::StringToHash("Lives"), 2));
        DestroyGameObjectHierarchy(animator.GetGameObject());
    }
}

// A controller node built in a graph plays its default states' clips from the start: they are
// on the current state mixers' clip nodes before any frame ran.
TEST_F(AnimatorWriteTests, ANewControllerNodeHoldsItsDefaultStatesClipsBeforeItsFirstFrame)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    AnimatorController& controller = MakeController(TwoLayerController());
    controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&slow));
    controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&fast));
    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* node = graph->CreatePlayable<AnimatorControllerPlayable>();
    node->SetController(&controller);
    ASSERT_NE(nullptr, node->GetLayerMixer());
    const AnimationPlayable* machineMixer = node->GetLayerMixer()->ResolveInput(0);
    ASSERT_NE(nullptr, machineMixer);
    const AnimationPlayable* current = machineMixer->ResolveInput(0);
    ASSERT_NE(nullptr, current);
    // Idle blends the two clips; the slot after them is the pose.
    ASSERT_EQ(3, current->GetInputCount());
    const AnimationClip* expected[] = {&slow, &fast};
    for (int k = 0; k < 2; ++k)
    {
        const auto* clipNode = dynamic_cast<const AnimationClipPlayable*>(current->ResolveInput(k));
        ASSERT_NE(nullptr, clipNode);
        EXPECT_EQ(expected[k], clipNode->GetClip()) << "slot " << k;
    }
    graph->Destroy();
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
    noBools.stateMachines[0].states[0].transitions.clear();
    ControllerDesc cut = CutController();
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
            EXPECT_EQ(controller.GetAsset()->m_StateMachineArray[s]->m_MotionSetCount, scratch->stateMachines[s]->scratchSet.motionSetCount);
            // Each state machine has a result of its own, every flag clear.
            ASSERT_NE(nullptr, scratch->results[s]);
            EXPECT_FALSE(scratch->results[s]->ikOnFeet || scratch->results[s]->defaultPose || scratch->results[s]->interrupted || scratch->results[s]->completed);
            for (uint32_t t = 0; t < s; ++t)
                EXPECT_NE(scratch->results[t], scratch->results[s]);
        }
        EXPECT_NE(nullptr, scratch->results);
        EXPECT_EQ(c.flags, scratch->triggerFlagCount);
        EXPECT_EQ(c.flags == 0, scratch->consumedTriggers == nullptr);
        for (uint32_t i = 0; i < c.flags; ++i)
            EXPECT_EQ(0, scratch->consumedTriggers[i]);
        EXPECT_EQ(c.motionSets, scratch->motionSetWeightCount);
        ASSERT_NE(nullptr, scratch->motionSetWeights);
    }
}

// Each bound kind's curve count: the transform kinds by their vector, every other kind one.
TEST(AnimationSetBindingsTests, EachBoundKindHasItsCurveComponentCount)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 3}, {2, 4}, {3, 3}, {4, 3}, {5, 1}, {6, 1}, {7, 1}, {10, 1}, {14, 1}, {0, 1}};
    for (const auto& [kind, count] : cases)
        EXPECT_EQ(count, CurveComponentCount(kind)) << kind;
}

// A muscle curve is the humanoid evaluation's: the set gives it no value, while another float
// curve of the animator is a float value, from the curve lists and from the stored clip alike.
TEST_F(AnimatorWriteTests, TheAnimationSetLeavesMuscleCurvesToTheHumanoidEvaluation)
{
    for (const bool stored : {false, true})
    {
        AnimationClip& clip = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
        clip.GetFloatCurves().push_back(PropertyCurve("", GetMuscleName(3), TypeOf<Animator>()->classID, 0.25f, 0.75f));
        clip.GetFloatCurves().push_back(PropertyCurve("", "Speed", TypeOf<Animator>()->classID, 0.25f, 0.75f));
        clip.MarkRangeStale();
        if (stored)
            vuzuriz::animation::StoreCompiledClip(clip);
        const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&clip}, SetMemory()));
        ASSERT_EQ(1u, set->floatBindings.size()) << stored;
        EXPECT_EQ(AnimationBindingHash("Speed"), set->floatBindings[0]->attributeHash) << stored;
        EXPECT_EQ(1u, set->transformCount) << stored;
    }
}

// Every record of a set lies in the one block it takes from its allocator, and the block goes
// back in one free.
TEST_F(AnimatorWriteTests, TheAnimationSetIsOneBlockFromItsAllocatorCarvedInOrder)
{
    struct CountingAllocator : vuzuriz::memory::Allocator
    {
        vuzuriz::memory::VuzurizAllocator memory {kMemAnimation};
        std::vector<std::pair<void*, size_t>> taken;
        std::vector<void*> given;
        void* Allocate(size_t size, size_t alignment) override
        {
            void* block = memory.Allocate(size, alignment);
            taken.emplace_back(block, size);
            return block;
        }
        void Deallocate(void* block) override
        {
            given.push_back(block);
            memory.Deallocate(block);
        }
    } allocator;
    AnimationClip& first = Clip({Travel("Arm", Vector3f(3, 4, 5), Vector3f(3, 4, 5)), Travel("Leg", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
    first.GetRotationCurves().push_back(HeldRotation("Arm", Quaternionf(0, 0.6f, 0, 0.8f)));
    first.GetFloatCurves().push_back(PropertyCurve("", "Speed", TypeOf<Animator>()->classID, 0.25f, 0.75f));
    first.GetPPtrCurves().push_back(ReferenceCurve("", "m_Controller", TypeOf<Animator>()->classID, first));
    first.MarkRangeStale();
    AnimationClip& second = Clip({Travel("Leg", Vector3f(0, 0, 0), Vector3f(0, 1, 0))});

    AnimationSetBindings* set = BuildAnimationSetBindings({&first, &second}, allocator);
    ASSERT_NE(nullptr, set);
    ASSERT_EQ(1u, allocator.taken.size()) << "one block for the whole set";
    const auto* block = static_cast<const uint8_t*>(allocator.taken[0].first);
    const size_t size = allocator.taken[0].second;
    EXPECT_EQ(static_cast<const void*>(block), static_cast<const void*>(set)) << "the header starts the block";
    EXPECT_EQ(size, set->blockSize);
    auto inside = [&](const void* from, size_t bytes) {
        const auto* at = static_cast<const uint8_t*>(from);
        return at >= block && at + bytes <= block + size;
    };
    const void* previous = set + 1;
    // The arrays in the order they are carved, each behind the one before.
    struct Carved
    {
        const char* name;
        const void* at;
        size_t bytes;
    };
    const Carved carved[] = {
        {"values", set->values.data(), set->values.size() * sizeof(AnimationSetValue)},
        {"floats", set->floatBindings.data(), set->floatBindings.size() * sizeof(void*)},
        {"object references", set->pptrBindings.data(), set->pptrBindings.size() * sizeof(void*)},
        {"transforms", set->transformBindings.data(), set->transformBindings.size() * sizeof(AnimationSetBindings::TransformBinding)},
        {"held values", set->constantValues.data(), set->constantValues.size() * sizeof(float)},
        {"clip table", set->clipTable.data(), set->clipTable.size() * sizeof(AnimationClipBindingEntry)},
        {"generic bindings", set->genericBindings.data(), set->genericBindings.size() * sizeof(AnimationGenericBindingEntry)},
        {"index maps", set->clipTable[1].bindings.positions, sizeof(int16_t)},
        {"value array", set->valueConstant, sizeof(vuzuriz::animation::ValueArrayConstant)},
        {"value entries", set->valueConstant->m_ValueArray.Get(), set->valueConstant->m_Count * sizeof(vuzuriz::animation::ValueConstant)},
    };
    for (const Carved& c : carved)
    {
        ASSERT_NE(nullptr, c.at) << c.name;
        EXPECT_TRUE(inside(c.at, c.bytes)) << c.name;
        EXPECT_GE(c.at, previous) << c.name;
        previous = c.at;
    }
    // The second clip has the leg only: its map holds the leg's curve, the arm's is absent.
    const uint32_t leg = AnimationBindingHash("Leg");
    for (uint32_t p = 0; p < 2; ++p)
        EXPECT_EQ(set->transformBindings[p].pathHash == leg, set->clipTable[1].bindings.positions[p] >= 0) << p;
    ReleaseAnimationSetBindings(set);
    ASSERT_EQ(1u, allocator.given.size()) << "released in one free";
    EXPECT_EQ(allocator.taken[0].first, allocator.given[0]);
}

// Out of memory, the records a binding evaluates with are not made: each allocation refused in
// turn gives null and every block taken before it goes back, where a write into the refused
// block would crash.
TEST_F(AnimatorWriteTests, ABindingsEvaluationRecordsRefusedAnAllocationAreNullAndGiveBackWhatTheyTook)
{
    struct RefusingAllocator : vuzuriz::memory::Allocator
    {
        vuzuriz::memory::VuzurizAllocator memory {kMemAnimation};
        int grantsLeft = 0;
        int outstanding = 0;
        void* Allocate(size_t size, size_t alignment) override
        {
            if (grantsLeft-- <= 0)
                return nullptr;
            ++outstanding;
            return memory.Allocate(size, alignment);
        }
        void Deallocate(void* block) override
        {
            --outstanding;
            memory.Deallocate(block);
        }
    };
    AnimationClip& clip = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
    clip.GetFloatCurves().push_back(PropertyCurve("", "Speed", TypeOf<Animator>()->classID, 0.25f, 0.75f));
    clip.MarkRangeStale();
    const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&clip}, SetMemory()));
    ASSERT_NE(nullptr, set);
    AnimationEvaluationConstant constant;
    constant.values = set->valueConstant;
    constant.humanoid = true;
    constant.noSecondHumanPose = false;
    struct Case
    {
        const char* name;
        int allocations;
        std::function<bool(RefusingAllocator&)> make;
    };
    const Case cases[] = {
        {"evaluation record", 3,
            [&](RefusingAllocator& a) {
                BindingEvaluationRecord* record = CreateBindingEvaluationRecord(*set, nullptr, a);
                DestroyBindingEvaluationRecord(record, a);
                return record != nullptr;
            }},
        {"humanoid result", 6,
            [&](RefusingAllocator& a) {
                AnimationEvaluationResult* result = CreatePlayableOutput(constant, a);
                DestroyPlayableOutput(result, a);
                return result != nullptr;
            }},
    };
    for (const Case& c : cases)
        for (int granted = 0; granted <= c.allocations; ++granted)
        {
            RefusingAllocator allocator;
            allocator.grantsLeft = granted;
            EXPECT_EQ(granted == c.allocations, c.make(allocator)) << c.name << " with " << granted << " allocations granted";
            EXPECT_EQ(0, allocator.outstanding) << c.name << " with " << granted << " allocations granted";
        }
}

// The set lists its values by kind (transforms with their attribute, floats, object references)
// and, in the transform values' order, the values its constant transforms are held at: three
// floats for a position or scale, four for a rotation.
TEST_F(AnimatorWriteTests, TheAnimationSetListsItsValuesByKindAndTheHeldValuesOfItsConstantTransforms)
{
    AnimationClip& clip = Clip({Travel("Arm", Vector3f(3, 4, 5), Vector3f(3, 4, 5)), Travel("Leg", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
    clip.GetRotationCurves().push_back(HeldRotation("Arm", Quaternionf(0, 0.6f, 0, 0.8f)));
    clip.GetScaleCurves().push_back(Travel("", Vector3f(2, 2, 2), Vector3f(2, 2, 2)));
    clip.GetFloatCurves().push_back(PropertyCurve("", "Speed", TypeOf<Animator>()->classID, 0.25f, 0.75f));
    clip.GetPPtrCurves().push_back(ReferenceCurve("", "m_Controller", TypeOf<Animator>()->classID, clip));
    clip.MarkRangeStale();

    const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&clip}, SetMemory()));
    ASSERT_EQ(4u, set->transformCount);
    ASSERT_EQ(4u, set->transformBindings.size());
    EXPECT_EQ(1u, set->floatCount);
    ASSERT_EQ(1u, set->floatBindings.size());
    EXPECT_STREQ("Speed", set->floatBindings[0]->attribute.c_str());
    EXPECT_EQ(0u, set->intCount);
    EXPECT_EQ(1u, set->pptrCount);
    ASSERT_EQ(1u, set->pptrBindings.size());
    EXPECT_TRUE(set->pptrBindings[0]->object);
    // What each transform value is held at, by its path and attribute; the leg moves.
    const uint32_t arm = AnimationBindingHash("Arm"), leg = AnimationBindingHash("Leg"), root = AnimationBindingHash("");
    struct Held
    {
        uint32_t pathHash, attribute;
        std::vector<float> values;
    };
    const Held expected[] = {{arm, 1, {3, 4, 5}}, {leg, 1, {}}, {arm, 2, {0, 0.6f, 0, 0.8f}}, {root, 3, {2, 2, 2}}};
    std::vector<float> all;
    uint32_t attribute = 0;
    for (uint32_t t = 0; t < set->transformCount; ++t)
    {
        const AnimationSetBindings::TransformBinding& binding = set->transformBindings[t];
        EXPECT_LE(attribute, binding.attribute) << "positions, then rotations, then scales";
        attribute = binding.attribute;
        const Held* held = nullptr;
        for (const Held& e : expected)
            if (e.pathHash == binding.pathHash && e.attribute == binding.attribute)
                held = &e;
        ASSERT_NE(nullptr, held) << t;
        EXPECT_EQ(!held->values.empty(), set->transformConstancy[t].constant) << t;
        all.insert(all.end(), held->values.begin(), held->values.end());
    }
    EXPECT_EQ(10u, set->constantValueCount);
    ASSERT_EQ(all.size(), set->constantValues.size());
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_NEAR(all[i], set->constantValues[i], 1e-6f) << i;
}

// The set's value array lists the floats, then the object references, then the transforms,
// a property known by its attribute's hash and a transform value by its path's; the gravity
// weight is found at its place in that list.
TEST_F(AnimatorWriteTests, TheAnimationSetsValueArrayListsPropertiesBeforeTransforms)
{
    AnimationClip& clip = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
    clip.GetScaleCurves().push_back(Travel("", Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
    const int32_t animatorClass = TypeOf<Animator>()->classID;
    clip.GetFloatCurves().push_back(PropertyCurve("Arm", "GravityWeight", animatorClass, 0.25f, 0.75f));
    clip.GetFloatCurves().push_back(PropertyCurve("", "Speed", animatorClass, 0.25f, 0.75f));
    clip.GetPPtrCurves().push_back(ReferenceCurve("", "m_Controller", animatorClass, clip));
    clip.MarkRangeStale();

    const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&clip}, SetMemory()));
    // Floats by path hash within their class.
    const bool speedFirst = AnimationBindingHash("") < AnimationBindingHash("Arm");
    struct Row
    {
        uint32_t id, type, index;
    };
    const Row expected[] = {
        {AnimationBindingHash(speedFirst ? "Speed" : "GravityWeight"), kFloatType, 0},
        {AnimationBindingHash(speedFirst ? "GravityWeight" : "Speed"), kFloatType, 1},
        {AnimationBindingHash("m_Controller"), kIntType, 0},
        {AnimationBindingHash("Arm"), kPositionType, 0},
        {AnimationBindingHash(""), kScaleType, 0},
    };
    ASSERT_EQ(std::size(expected), size_t(set->valueConstant->m_Count));
    ASSERT_EQ(std::size(expected), set->genericBindings.size());
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const vuzuriz::animation::ValueConstant& value = set->valueConstant->m_ValueArray[i];
        EXPECT_EQ(expected[i].id, value.m_ID) << i;
        EXPECT_EQ(expected[i].type, value.m_Type) << i;
        EXPECT_EQ(expected[i].index, value.m_Index) << i;
        // The binding entries follow the same order.
        EXPECT_EQ(expected[i].type, set->genericBindings[i].type) << i;
        EXPECT_EQ(expected[i].index, set->genericBindings[i].index) << i;
    }
    EXPECT_EQ(speedFirst ? 1 : 0, set->gravityWeightIndex);
}

// Two stored bindings of one path, class and attribute that reach their property through
// different custom bindings are two values, ordered by the custom binding after the class and
// the object-reference flag.
TEST_F(AnimatorWriteTests, StoredBindingsOfDifferentCustomBindingsAreValuesOfTheirOwn)
{
    struct Case
    {
        const char* what;
        uint8_t first, second;
        uint32_t floats;
    };
    const Case cases[] = {{"two custom bindings", 2, 1, 2}, {"one custom binding", 3, 3, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimationClip& clip = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
        for (const char* attribute : {"A", "B"})
            clip.GetFloatCurves().push_back(PropertyCurve("", attribute, TypeOf<Renderer>()->classID, 0.0f, 1.0f));
        clip.MarkRangeStale();
        vuzuriz::animation::StoreCompiledClip(clip);
        dynamic_array<GenericBinding>& stored = clip.GetBindingConstant().genericBindings;
        ASSERT_EQ(3u, stored.size());
        const uint8_t customTypes[2] = {c.first, c.second};
        for (int k = 0; k < 2; ++k)
        {
            GenericBinding& binding = stored[1 + k];
            binding.path = 0;
            binding.classID = TypeOf<Renderer>()->classID;
            binding.attribute = 77;
            binding.isPPtrCurve = false;
            binding.customType = customTypes[k];
        }
        const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&clip}, SetMemory()));
        ASSERT_TRUE(set->clipData[0]->IsStored());
        ASSERT_EQ(c.floats, set->floatCount);
        EXPECT_EQ(std::min(c.first, c.second), set->floatBindings[0]->customType);
        if (c.floats == 2)
        {
            EXPECT_EQ(std::max(c.first, c.second), set->floatBindings[1]->customType);
            // Each value takes its own curve of the clip.
            EXPECT_NE(set->clipTable[0].bindings.floats[0], set->clipTable[0].bindings.floats[1]);
        }
    }
}

// Curves without keys, or whose keys reach an infinite or undefined time, animate nothing:
// the set has no value for them and the clips' other curves keep theirs.
TEST_F(AnimatorWriteTests, CurvesWithoutAFiniteKeyRangeGiveTheSetNoValue)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float undefined = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        float firstTime, lastTime;
        bool keys;
    };
    const Case cases[] = {
        {"finite", 0.0f, 1.0f, true},
        {"no keys", 0.0f, 1.0f, false},
        {"ends at infinity", 0.0f, infinity, true},
        {"starts at minus infinity", -infinity, 1.0f, true},
        {"undefined end", 0.0f, undefined, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimationClip& clip = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
        Vector3Curve leg;
        leg.path = EngineString("Leg");
        if (c.keys)
        {
            KeyframeTpl<Vector3f> keys[2] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0)), KeyframeTpl<Vector3f>(1.0f, Vector3f(1, 0, 0))};
            leg.curve.Assign(keys, keys + 2);
            // As loaded data may hold them: assigning drops such keys.
            leg.curve.GetKey(0).time = c.firstTime;
            leg.curve.GetKey(1).time = c.lastTime;
        }
        clip.GetPositionCurves().push_back(leg);
        FloatCurve weight = PropertyCurve("", "Weight", TypeOf<Animator>()->classID, 0.0f, 1.0f);
        if (c.keys)
        {
            weight.curve.GetKey(0).time = c.firstTime;
            weight.curve.GetKey(1).time = c.lastTime;
        }
        else
            weight.curve = AnimationCurve();
        clip.GetFloatCurves().push_back(weight);
        clip.MarkRangeStale();
        const bool usable = c.keys && std::isfinite(c.firstTime) && std::isfinite(c.lastTime);
        const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&clip}, SetMemory()));
        EXPECT_EQ(usable ? 2u : 1u, set->transformCount);
        EXPECT_EQ(usable ? 1u : 0u, set->floatCount);
        ASSERT_GE(set->transformCount, 1u);
        bool arm = false;
        for (const AnimationSetBindings::TransformBinding& binding : set->transformBindings)
            arm = arm || binding.pathHash == AnimationBindingHash("Arm");
        EXPECT_TRUE(arm);
    }
}

// A transform value two clips hold at values within 1e-6 of each other is constant for the
// set; further apart, or moving in either clip, it varies.
TEST_F(AnimatorWriteTests, AValueTheClipsHoldAtOneValueIsConstantForTheSet)
{
    struct Case
    {
        float apart;
        bool moving;
        bool constant;
    };
    const Case cases[] = {{0.0f, false, true}, {5e-7f, false, true}, {2e-6f, false, false}, {0.0f, true, false}};
    for (const Case& c : cases)
    {
        AnimationClip& first = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(0, 7, 0))});
        const Vector3f held(c.apart, 7, 0);
        AnimationClip& second = Clip({Travel("Arm", held, c.moving ? Vector3f(1, 7, 0) : held)});
        const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&first, &second}, SetMemory()));
        ASSERT_EQ(1u, set->transformConstancy.size());
        EXPECT_EQ(c.constant, set->transformConstancy[0].constant) << c.apart << (c.moving ? " moving" : "");
        EXPECT_EQ(c.constant ? 0u : 1u, set->evaluatedTransformCount) << c.apart;
    }
}

// Each frame a clip samples its curves only up to the last one the set does not hold constant:
// a value every clip holds at one value is left out, one the clips hold apart is sampled.
TEST_F(AnimatorWriteTests, AClipSamplesItsCurvesOnlyUpToTheLastOneTheSetDoesNotHoldConstant)
{
    for (const bool apart : {false, true})
    {
        AnimationClip& first = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0)), Travel("Leg", Vector3f(0, 7, 0), Vector3f(0, 7, 0))});
        const Vector3f held(apart ? 1.0f : 0.0f, 7, 0);
        AnimationClip& second = Clip({Travel("Leg", held, held)});
        const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&first, &second}, SetMemory()));
        ASSERT_EQ(2u, set->clipTable.size());
        EXPECT_EQ(apart ? 6u : 3u, set->clipTable[0].sampledCurveCount) << apart;
        EXPECT_EQ(apart ? 3u : 0u, set->clipTable[1].sampledCurveCount) << apart;
    }
}

// An animator leaves out a trailing constant value its transform already holds within 1e-5:
// it is neither evaluated nor written, so the transform keeps what it is given later; further
// off, the value is written every frame.
TEST_F(AnimatorWriteTests, ATrailingConstantValueTheTransformAlreadyHoldsIsLeftOut)
{
    struct Case
    {
        float off;
        uint32_t evaluated;
    };
    const Case cases[] = {{5e-6f, 0u}, {2e-5f, 1u}};
    for (const Case& c : cases)
    {
        const Vector3f held(0, 7 + c.off, 0);
        AnimationClip& clip = Clip({Travel("Arm", held, held)});
        Animator& animator = Hero(clip, clip);
        Step(animator, 0.0f);
        ASSERT_NE(nullptr, animator.GetOutput()->GetBinding());
        EXPECT_EQ(c.evaluated, animator.GetOutput()->GetBinding()->GetEvaluatedTransformCount()) << c.off;
        const Vector3f moved(3, 3, 3);
        Arm(animator).SetLocalPosition(moved);
        Step(animator, 0.1f);
        const Vector3f expected = c.evaluated == 0 ? moved : held;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(expected[k], Arm(animator).GetLocalPosition()[k], 1e-7f) << c.off;
    }
}

// A rotation two clips hold by Euler angles of one order at one value is constant; held as
// angles by one clip and as a quaternion by the other, or by angles of two orders, it varies.
TEST_F(AnimatorWriteTests, ARotationHeldInDifferentFormsVaries)
{
    enum Form
    {
        kEulerYXZ,
        kEulerZXY,
        kQuaternion
    };
    struct Case
    {
        Form first, second;
        bool constant;
    };
    const Case cases[] = {{kEulerZXY, kEulerZXY, true}, {kEulerZXY, kQuaternion, false}, {kQuaternion, kEulerZXY, false}, {kEulerZXY, kEulerYXZ, false}};
    auto holding = [&](Form form) -> AnimationClip& {
        AnimationClip& clip = Clip({});
        if (form == kQuaternion)
            clip.GetRotationCurves().push_back(HeldRotation("Arm", Quaternionf(0, 0, 0, 1)));
        else
        {
            clip.GetEulerCurves().push_back(Travel("Arm", Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
            clip.GetEulerCurves()[0].curve.SetRotationOrder(form == kEulerYXZ ? kOrderYXZ : kOrderZXY);
        }
        clip.MarkRangeStale();
        return clip;
    };
    for (const Case& c : cases)
    {
        const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&holding(c.first), &holding(c.second)}, SetMemory()));
        ASSERT_EQ(1u, set->transformCount);
        EXPECT_EQ(c.constant, set->transformConstancy[0].constant) << c.first << " " << c.second;
        EXPECT_EQ(c.constant ? 3u : 0u, set->constantValueCount) << c.first << " " << c.second;
    }
}

// A trailing rotation the clips hold by Euler angles is compared in degrees with the
// transform's rotation in the curves' order: left out when the transform already holds it,
// written every frame when it does not.
TEST_F(AnimatorWriteTests, ATrailingConstantEulerRotationTheTransformAlreadyHoldsIsLeftOut)
{
    const Vector3f degrees(10, 30, -20);
    for (const bool holds : {true, false})
    {
        AnimationClip& clip = Clip({});
        clip.GetEulerCurves().push_back(Travel("Arm", degrees, degrees));
        clip.MarkRangeStale();
        const int order = clip.GetEulerCurves()[0].curve.GetRotationOrder();
        Animator& animator = Hero(clip, clip);
        Quaternionf held(0, 0, 0, 1);
        EulerToQuaternion(held, degrees * (3.14159265f / 180.0f), order);
        held = Normalize(held);
        if (holds)
            Arm(animator).SetLocalRotation(held);
        Step(animator, 0.0f);
        const AnimationOutputBinding* binding = animator.GetOutput()->GetBinding();
        ASSERT_NE(nullptr, binding);
        ASSERT_EQ(1u, binding->GetSet().transformCount);
        EXPECT_EQ(uint32_t(AnimationSetBindings::kEulerAttribute), binding->GetSet().transformBindings[0].attribute);
        EXPECT_TRUE(binding->GetSet().transformConstancy[0].constant);
        ASSERT_EQ(3u, binding->GetSet().constantValueCount);
        EXPECT_EQ(holds ? 0u : 1u, binding->GetEvaluatedTransformCount()) << holds;
        EXPECT_EQ(holds, binding->AllConstantsDropped()) << holds;
        // Turned away, the arm stays turned only when the rotation is no longer written.
        const Quaternionf away(0, 1, 0, 0);
        Arm(animator).SetLocalRotation(away);
        Step(animator, 0.1f);
        const Quaternionf now = Arm(animator).GetLocalRotation();
        const Quaternionf expected = holds ? away : held;
        EXPECT_NEAR(1.0f, std::fabs(Dot(expected, now)), 1e-5f) << holds;
    }
}

// A match carries the root onto its target over its window by the share of what is left that
// each frame covers: nothing before the window opens, the target when it closes. Leaving the
// state before then completes the match in that frame.
TEST_F(AnimatorWriteTests, TargetMatchingCarriesTheRootOntoItsTargetOverItsWindow)
{
    AnimationClip& travel = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(2, 7, 0))});
    const Quaternionf turned(0, std::sin(0.25f * 3.14159265f), 0, std::cos(0.25f * 3.14159265f));
    for (const bool leave : {false, true})
    {
        Animator& animator = Hero(travel, travel);
        animator.SetApplyRootMotion(true);
        Transform& root = animator.GetGameObject().GetTransform();
        Step(animator, 0.0f);
        animator.MatchTarget(Vector3f(5, 0, 0), turned, Vector3f(1, 0, 1), 1.0f, 0.25f, 0.75f);
        ASSERT_TRUE(animator.IsMatchingTarget());
        // State times 0.125 and 0.25: the window has not opened or covers nothing yet.
        for (int frame = 0; frame < 2; ++frame)
        {
            Step(animator, 0.125f);
            EXPECT_NEAR(1.0f, root.GetPosition().x, 1e-5f) << frame;
        }
        Step(animator, 0.125f);
        EXPECT_NEAR(2.0f, root.GetPosition().x, 1e-4f);
        if (leave)
        {
            EXPECT_EQ(Animator::kParameterDone, animator.SetTrigger(Animator::StringToHash("Jump")));
            Step(animator, 0.125f);
            EXPECT_FALSE(animator.IsMatchingTarget());
        }
        else
        {
            for (const float x : {3.0f, 4.0f})
            {
                Step(animator, 0.125f);
                EXPECT_NEAR(x, root.GetPosition().x, 1e-4f);
                EXPECT_TRUE(animator.IsMatchingTarget());
            }
            Step(animator, 0.125f);
            EXPECT_FALSE(animator.IsMatchingTarget());
        }
        EXPECT_NEAR(5.0f, root.GetPosition().x, 1e-4f) << (leave ? "left" : "window");
        // The y axis has no weight.
        EXPECT_NEAR(0.0f, root.GetPosition().y, 1e-5f);
        const Quaternionf q = root.GetRotation();
        EXPECT_NEAR(1.0f, std::fabs(q.x * turned.x + q.y * turned.y + q.z * turned.z + q.w * turned.w), 1e-4f);
        // Matching is over: the root stays.
        Step(animator, 0.125f);
        EXPECT_NEAR(5.0f, root.GetPosition().x, 1e-4f);
    }
}

// Without root motion (no root curves, no avatar, root motion not applied) there is no motion to
// correct: the match neither moves the root nor ends, however far the state plays; applying
// root motion lets it run its window.
TEST_F(AnimatorWriteTests, TargetMatchingWaitsWhileTheAnimatorFindsNoRootMotion)
{
    AnimationClip& travel = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(2, 7, 0))});
    for (const bool apply : {false, true})
    {
        Animator& animator = Hero(travel, travel);
        animator.SetApplyRootMotion(apply);
        Transform& root = animator.GetGameObject().GetTransform();
        Step(animator, 0.0f);
        animator.MatchTarget(Vector3f(5, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 0, 1), 0.0f, 0.25f, 0.75f);
        ASSERT_TRUE(animator.IsMatchingTarget());
        for (int frame = 0; frame < 8; ++frame)
            Step(animator, 0.125f);
        EXPECT_EQ(!apply, animator.IsMatchingTarget()) << apply;
        EXPECT_NEAR(apply ? 5.0f : 1.0f, root.GetPosition().x, 1e-4f) << apply;
    }
}

// An extra output bound by another graph makes the animator build a set of its own over every
// output's clips in place of the controller's shared one, and blend the two by weight; with the
// output gone it binds against the shared set again.
TEST_F(AnimatorWriteTests, AnExtraOutputIsBlendedOverASetBuiltFromEveryOutputsClips)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    AnimationClip& held = Clip({Travel("Arm", Vector3f(3, 1, 0), Vector3f(3, 1, 0)), Travel("", Vector3f(0, 4, 0), Vector3f(0, 4, 0))});
    Animator& animator = Hero(slow, fast);
    Step(animator, 0.0f);
    const AnimationSetBindings* shared = animator.GetRuntimeAnimatorController()->GetAnimationSetBindings();
    ASSERT_NE(nullptr, shared);
    ASSERT_NE(nullptr, animator.GetOutput()->GetBinding());
    EXPECT_EQ(shared, &animator.GetOutput()->GetBinding()->GetSet());
    // The animator keeps the set and its controller bindings itself.
    EXPECT_EQ(&animator.GetControllerBindingSet(), &animator.GetOutput()->GetBinding()->GetControllerBindingSet());
    EXPECT_EQ(shared, animator.GetControllerBindingSet().animationSet);
    EXPECT_EQ(1u, animator.GetControllerBindingSet().bindings.transformCount);
    // The controller's set lives with the controller: nothing releases it with the bindings.
    EXPECT_EQ(nullptr, animator.GetControllerBindingSet().release);
    EXPECT_EQ(kMemAnimation, animator.GetControllerBindingSet().label);

    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* clip = graph->CreatePlayable<AnimationClipPlayable>(&held);
    clip->SetOutputCount(1);
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Extra");
    output->SetTarget(&animator.GetGameObject());
    output->SetSourcePlayable(clip);
    output->SetWeight(0.5f);
    animator.GetOutput()->SetWeight(0.5f);
    Step(animator, 0.1f);
    const AnimationOutputBinding* binding = animator.GetOutput()->GetBinding();
    ASSERT_NE(nullptr, binding);
    EXPECT_NE(shared, &binding->GetSet());
    EXPECT_EQ(3u, binding->GetSet().clipTable.size());
    EXPECT_EQ(&ReleaseAnimationSetBindings, animator.GetControllerBindingSet().release) << "a set of its own goes with the bindings";
    EXPECT_EQ(&binding->GetSet(), animator.GetControllerBindingSet().animationSet);
    // The controller puts the arm at half of 0.2 and half of 10; the extra clip at (3, 1).
    EXPECT_NEAR(0.5f * 5.1f + 0.5f * 3.0f, Arm(animator).GetLocalPosition().x, 1e-4f);
    EXPECT_NEAR(0.5f * 0.0f + 0.5f * 1.0f, Arm(animator).GetLocalPosition().y, 1e-4f);
    // Only the extra clip moves the root: the rest (1, 0, 0) makes up the other half.
    EXPECT_NEAR(0.5f, animator.GetGameObject().GetTransform().GetLocalPosition().x, 1e-4f);
    EXPECT_NEAR(2.0f, animator.GetGameObject().GetTransform().GetLocalPosition().y, 1e-4f);

    output->SetTarget(nullptr);
    EXPECT_EQ(1u, animator.GetBoundOutputs().size());
    animator.GetOutput()->SetWeight(1.0f);
    Step(animator, 0.1f);
    ASSERT_NE(nullptr, animator.GetOutput()->GetBinding());
    EXPECT_EQ(shared, &animator.GetOutput()->GetBinding()->GetSet());
    EXPECT_NEAR(0.5f * 0.4f + 0.5f * 10.0f, Arm(animator).GetLocalPosition().x, 1e-4f);
    EXPECT_NEAR(1.0f, animator.GetGameObject().GetTransform().GetLocalPosition().x, 1e-4f) << "back at rest";
    // Cleared bindings leave nothing behind in the animator's set.
    animator.ClearBindings();
    EXPECT_EQ(nullptr, animator.GetControllerBindingSet().animationSet);
    EXPECT_EQ(nullptr, animator.GetControllerBindingSet().release);
    EXPECT_TRUE(animator.GetControllerBindingSet().bindings.transforms.empty());
    EXPECT_EQ(nullptr, animator.GetControllerBindingSet().bindings.block);
    graph->Destroy();
}

// The controller's clips leave the root alone; another graph's clip carries it z by 2 per
// loop, so the animator moves by that travel times the extra output's weight.
TEST_F(AnimatorWriteTests, AnExtraOutputsRootMotionMovesTheAnimatorByItsWeight)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2))});
    struct Case
    {
        float own, extra;
    };
    for (const Case& c : {Case {1.0f, 1.0f}, Case {1.0f, 0.5f}, Case {0.5f, 0.25f}, Case {1.0f, 0.0f}})
    {
        Animator& animator = Hero(slow, fast);
        animator.SetApplyRootMotion(true);
        Transform& root = animator.GetGameObject().GetTransform();
        PlayableGraph* graph = GetDirectorManager().CreateGraph();
        auto* clip = graph->CreatePlayable<AnimationClipPlayable>(&walk);
        clip->SetOutputCount(1);
        auto* output = graph->CreateOutput<AnimationPlayableOutput>("Walker");
        output->SetTarget(&animator.GetGameObject());
        output->SetSourcePlayable(clip);
        output->SetWeight(c.extra);
        animator.GetOutput()->SetWeight(c.own);
        Step(animator, 0.0f);
        const float start = root.GetLocalPosition().z;
        for (int frame = 1; frame <= 6; ++frame)
        {
            // The graph's frame, as the director starts it.
            graph->AdvanceFrameID();
            clip->SetTime(0.25 * frame);
            Step(animator, 0.25f);
            EXPECT_NEAR(c.extra * 0.5f * float(frame), root.GetLocalPosition().z - start, 1e-4f) << "weights " << c.own << " and " << c.extra << ", frame " << frame;
            EXPECT_NEAR(c.extra * 0.5f, animator.GetDeltaPosition().z, 1e-4f);
            // A second pass within the graph's frame (another fixed step) takes no more of it.
            Step(animator, 0.25f);
            EXPECT_NEAR(c.extra * 0.5f * float(frame), root.GetLocalPosition().z - start, 1e-4f) << "second pass, frame " << frame;
            EXPECT_NEAR(0.0f, animator.GetDeltaPosition().z, 1e-4f);
        }
        EXPECT_NEAR(1.0f, root.GetLocalPosition().x, 1e-4f);
        graph->Destroy();
    }
}

// Another graph's clip turns the root a quarter round about y per loop (keys every quarter
// second): applied as root motion the animator turns by that share of the turn its output's
// weight gives, the loop's end included, and its travel follows the way it faces.
TEST_F(AnimatorWriteTests, AClipsRootRotationTurnsTheAnimatorByItsWeight)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    AnimationClip& turn = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2))});
    const float quarter = 0.5f * 3.14159265f;
    const auto yaw = [](float angle) { return Quaternionf(0, std::sin(0.5f * angle), 0, std::cos(0.5f * angle)); };
    QuaternionCurve rotation;
    std::vector<KeyframeTpl<Quaternionf>> keys;
    for (int k = 0; k <= 4; ++k)
        keys.push_back(KeyframeTpl<Quaternionf>(0.25f * float(k), yaw(quarter * 0.25f * float(k))));
    rotation.curve.Assign(keys.data(), keys.data() + keys.size());
    turn.GetRotationCurves().push_back(rotation);
    turn.MarkRangeStale();
    for (const float weight : {1.0f, 0.5f})
    {
        Animator& animator = Hero(slow, fast);
        animator.SetApplyRootMotion(true);
        Transform& root = animator.GetGameObject().GetTransform();
        PlayableGraph* graph = GetDirectorManager().CreateGraph();
        auto* clip = graph->CreatePlayable<AnimationClipPlayable>(&turn);
        clip->SetOutputCount(1);
        auto* output = graph->CreateOutput<AnimationPlayableOutput>("Turner");
        output->SetTarget(&animator.GetGameObject());
        output->SetSourcePlayable(clip);
        output->SetWeight(weight);
        Step(animator, 0.0f);
        for (int frame = 1; frame <= 6; ++frame)
        {
            graph->AdvanceFrameID();
            clip->SetTime(0.25 * frame);
            Step(animator, 0.25f);
            const Quaternionf expected = yaw(weight * quarter * 0.25f * float(frame));
            const Quaternionf q = root.GetRotation();
            EXPECT_NEAR(1.0f, std::fabs(q.x * expected.x + q.y * expected.y + q.z * expected.z + q.w * expected.w), 1e-5f)
                << "weight " << weight << ", frame " << frame;
        }
        // Facing away from z, the last frame's travel is no longer along it alone.
        EXPECT_GT(std::fabs(animator.GetDeltaPosition().x), 0.05f * weight) << weight;
        graph->Destroy();
    }
}

// The nodes a controller builds for itself are no source for another output; the controller's
// own node is.
TEST_F(AnimatorWriteTests, AControllersOwnNodesAreRefusedAsAnOutputsSource)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    Animator& animator = Hero(slow, slow);
    Step(animator, 0.0f);
    AnimatorControllerPlayable* controller = animator.GetControllerPlayable();
    ASSERT_NE(nullptr, controller);
    ASSERT_GT(controller->GetInputCount(), 0);
    Playable* layers = controller->GetInput(0).source;
    ASSERT_NE(nullptr, layers);
    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Borrower");
    EXPECT_FALSE(output->SetSourcePlayable(layers));
    EXPECT_EQ(nullptr, output->GetSourcePlayable());
    EXPECT_TRUE(output->SetSourcePlayable(controller));
    EXPECT_EQ(controller, output->GetSourcePlayable());
    output->SetSourcePlayable(nullptr);
    graph->Destroy();
}

TEST_F(AnimatorWriteTests, AnimatorsOfOneControllerBindAgainstTheControllersSharedSet)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 1))});
    Animator& first = Hero(slow, fast);
    Step(first, 0.0f);
    Animator& second = AddComponentOf<Animator>(MakeObject("Twin"));
    second.SetRuntimeAnimatorController(first.GetRuntimeAnimatorController());
    Step(second, 0.0f);
    ASSERT_NE(nullptr, first.GetOutput()->GetBinding());
    ASSERT_NE(nullptr, second.GetOutput()->GetBinding());
    const AnimationSetBindings* shared = first.GetRuntimeAnimatorController()->GetAnimationSetBindings();
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(shared, &first.GetOutput()->GetBinding()->GetSet());
    EXPECT_EQ(shared, &second.GetOutput()->GetBinding()->GetSet());
    EXPECT_TRUE(shared->hasRootMotionCurves);
    // The twin has no arm: that value stays unbound and is skipped; its root takes half of the
    // root clip (Speed blends the two) over the rest pose.
    Step(second, 0.25f);
    EXPECT_NEAR(0.125f, second.GetGameObject().GetTransform().GetLocalPosition().z, 1e-4f);
}
}

namespace
{
TEST_F(AnimatorWriteTests, TheUpdateModeChoosesTheDirectorStagesAndTheClock)
{
    // The arm travels x by 2 per second of state time; frames scale time by 0.5 (game 0.1 s,
    // unscaled 0.2 s), fixed steps are 0.05 s. The first update of an animator takes no time.
    struct Case
    {
        int mode;
        bool fixedSteps;
        float armX;
    };
    const Case cases[] = {
        {Animator::kNormal, false, 0.2f},
        {Animator::kUnscaledTime, false, 0.4f},
        {Animator::kAnimatePhysics, true, 0.1f},
        // Frames do not run an animator that animates physics, nor fixed steps a normal one.
        {Animator::kAnimatePhysics, false, 7.0f},
        {Animator::kNormal, true, 7.0f},
    };
    AnimationClip& travel = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(2, 7, 0))});
    // The director runs its stages only while the player plays a frame.
    SetPlayingThisFrame(true);
    for (const Case& c : cases)
    {
        Animator& animator = Hero(travel, travel);
        Arm(animator).SetLocalPosition(Vector3f(7, 7, 0));
        animator.SetUpdateMode(c.mode);
        DirectorManager& director = GetDirectorManager();
        for (int step = 0; step < 2; ++step)
        {
            if (c.fixedSteps)
            {
                director.SetFixedStepTimes(0.5f, 0.05f, 0.1f);
                director.RunStage(0);
                director.RunStage(1);
            }
            else
            {
                director.SetFrameTimes(0.5f, 0.1f, 0.2f);
                director.RunStage(3);
                director.RunStage(4);
            }
        }
        EXPECT_NEAR(c.armX, Arm(animator).GetLocalPosition().x, 1e-4f) << "mode " << c.mode << (c.fixedSteps ? " in fixed steps" : " in frames");
    }
    SetPlayingThisFrame(false);
}
}

namespace
{
// Another graph's output on an animator asks for the stages the animator runs in: around the
// physics step for animate physics, the frame's otherwise; a new update mode moves it along.
TEST_F(AnimatorWriteTests, AnotherGraphsOutputRunsInTheStagesOfItsAnimatorsUpdateMode)
{
    AnimationClip& travel = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(2, 7, 0))});
    Animator& animator = Hero(travel, travel);
    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* clip = graph->CreatePlayable<AnimationClipPlayable>(&travel);
    clip->SetOutputCount(1);
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Other");
    output->SetTarget(&animator.GetGameObject());
    output->SetSourcePlayable(clip);
    graph->Play();
    GetDirectorManager().ProcessCommands();
    ASSERT_EQ(&animator, output->GetBoundAnimator());
    struct Case
    {
        int mode;
        int evaluateStage, eventsStage;
    };
    for (const Case& c : {Case {Animator::kAnimatePhysics, 0, 1}, Case {Animator::kNormal, 3, 4}, Case {Animator::kUnscaledTime, 3, 4},
             Case {Animator::kAnimatePhysics, 0, 1}})
    {
        animator.SetUpdateMode(c.mode);
        dynamic_array<PlayableOutputStageCallback> callbacks;
        output->CollectEvaluationSteps(callbacks);
        ASSERT_EQ(2u, callbacks.size());
        EXPECT_EQ(&AnimationPlayableOutput::EvaluateOutputs, callbacks[0].callback);
        EXPECT_EQ(c.evaluateStage, callbacks[0].stage) << "mode " << c.mode;
        EXPECT_EQ(&AnimationPlayableOutput::CollectOutputEvents, callbacks[1].callback);
        EXPECT_EQ(c.eventsStage, callbacks[1].stage) << "mode " << c.mode;
    }
    graph->Destroy();
}

// Both callbacks' stages by update mode and playing flag: stopped, every mode takes the same
// stages, animate physics too.
TEST(AnimationPlayableOutputStages, FollowTheUpdateModeWhilePlayingOnly)
{
    struct Case
    {
        int mode;
        bool playing;
        int evaluateStage, eventsStage;
    };
    const Case cases[] = {
        {Animator::kNormal, true, 3, 4},
        {Animator::kNormal, false, 2, 5},
        {Animator::kUnscaledTime, true, 3, 4},
        {Animator::kUnscaledTime, false, 2, 5},
        {Animator::kAnimatePhysics, true, 0, 1},
        {Animator::kAnimatePhysics, false, 2, 5},
    };
    for (const Case& c : cases)
    {
        int evaluate = -1, events = -1;
        AnimationPlayableOutput::ChooseStages(c.mode, c.playing, evaluate, events);
        EXPECT_EQ(c.evaluateStage, evaluate) << "mode " << c.mode << " playing " << c.playing;
        EXPECT_EQ(c.eventsStage, events) << "mode " << c.mode << " playing " << c.playing;
    }
}
}

namespace
{
// A system that listens for animated changes (the physics one does) hears of the transforms an
// animator moved only when it animates physics, and only when a value changed.
TEST_F(AnimatorWriteTests, WritesInTheFixedStepMarkTheTransformsAnimated)
{
    AnimationClip& travel = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(2, 7, 0))});
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int system = dispatch.RegisterSystem("AnimatedWatch", TransformChangeDispatch::kAnimatedBit);
    ASSERT_GE(system, 0);
    struct Case
    {
        int mode;
        bool heard;
    };
    for (const Case& c : {Case {Animator::kNormal, false}, Case {Animator::kAnimatePhysics, true}, Case {Animator::kUnscaledTime, false}})
    {
        Animator& animator = Hero(travel, travel);
        animator.SetUpdateMode(c.mode);
        Transform& arm = Arm(animator);
        TransformHierarchy& hierarchy = *arm.GetHierarchyInternal();
        for (int entry = 0; entry != -1; entry = hierarchy.nextIndex[entry])
            dispatch.SetSystemInterested(hierarchy, entry, system, true);
        Step(animator, 0.0f);
        dynamic_array<TransformRef> changed;
        dispatch.GetChangedTransforms(system, changed);
        changed.clear();
        Step(animator, 0.1f);
        dispatch.GetChangedTransforms(system, changed);
        std::vector<Transform*> heard;
        for (const TransformRef& ref : changed)
            heard.push_back(ref.hierarchy->transforms[ref.index]);
        EXPECT_EQ(c.heard ? std::vector<Transform*> {&arm} : std::vector<Transform*> {}, heard) << "mode " << c.mode;
        // The same pose again changes nothing.
        changed.clear();
        Step(animator, 0.0f);
        dispatch.GetChangedTransforms(system, changed);
        EXPECT_EQ(0u, changed.size()) << "mode " << c.mode;
        // Put back at rest, the arm is heard of the same way.
        animator.WriteDefaultValues();
        EXPECT_EQ(7.0f, arm.GetLocalPosition().y) << "mode " << c.mode;
        EXPECT_EQ(0.0f, arm.GetLocalPosition().x) << "mode " << c.mode;
        dispatch.GetChangedTransforms(system, changed);
        EXPECT_EQ(c.heard ? 1u : 0u, changed.size()) << "defaults, mode " << c.mode;
    }
    dispatch.UnregisterSystem(system);
}
}

namespace
{
TEST_F(AnimatorWriteTests, CulledAnimatorsWithoutAVisibleRendererWriteNothing)
{
    // The hero has no renderer, so it is never visible: only culling mode 0 animates it; mode 1
    // still advances its states, mode 2 stops them after the first update that takes time.
    AnimationClip& travel = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(2, 7, 0))});
    struct Case
    {
        int culling;
        float armX;
        float stateTime;
    };
    const Case cases[] = {{Animator::kAlwaysAnimate, 1.0f, 0.5f}, {Animator::kCullUpdateTransforms, 7.0f, 0.5f}, {Animator::kCullCompletely, 7.0f, 0.25f}};
    for (const Case& c : cases)
    {
        Animator& animator = Hero(travel, travel);
        Arm(animator).SetLocalPosition(Vector3f(7, 7, 0));
        animator.SetCullingMode(c.culling);
        Step(animator, 0.0f);
        Step(animator, 0.25f);
        Step(animator, 0.25f);
        EXPECT_NEAR(c.armX, Arm(animator).GetLocalPosition().x, 1e-4f) << "culling " << c.culling;
        AnimatorStateInfo info;
        ASSERT_TRUE(animator.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, info));
        EXPECT_NEAR(c.stateTime, info.normalizedTime, 1e-4f) << "culling " << c.culling;
    }
}

// Culled completely, an animator seen in frames that take time owes no update: from the frame
// it is no longer seen its states stand still, and seen again it goes on from there.
TEST_F(AnimatorWriteTests, AFullyCulledAnimatorStopsInTheFirstFrameItIsNotSeen)
{
    AnimationClip& travel = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(2, 7, 0))});
    Animator& animator = Hero(travel, travel);
    animator.SetCullingMode(Animator::kCullCompletely);
    Step(animator, 0.0f);
    animator.SetVisible(true);
    auto frame = [&](float dt) {
        animator.UpdatePass(dt);
        animator.EvaluatePass(dt);
        AnimatorStateInfo info;
        EXPECT_TRUE(animator.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, info));
        return info.normalizedTime;
    };
    struct Case
    {
        bool seen;
        float stateTime;
    };
    const Case frames[] = {{true, 0.25f}, {true, 0.5f}, {false, 0.5f}, {false, 0.5f}, {true, 0.75f}};
    int at = 0;
    for (const Case& c : frames)
    {
        animator.SetVisible(c.seen);
        EXPECT_NEAR(c.stateTime, frame(0.25f), 1e-4f) << "frame " << at;
        ++at;
    }
}

// Another graph's source that targets a fully culled, unseen animator pauses with the
// animator's own; one that culling lets play plays, without its delay.
TEST_F(AnimatorWriteTests, EveryBoundOutputsSourcePausesWhileTheAnimatorIsCulled)
{
    AnimationClip& travel = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(2, 7, 0))});
    for (const int culling : {int(Animator::kCullCompletely), int(Animator::kAlwaysAnimate)})
    {
        Animator& animator = Hero(travel, travel);
        animator.SetCullingMode(culling);
        Step(animator, 0.0f);
        PlayableGraph* graph = GetDirectorManager().CreateGraph();
        auto* clip = graph->CreatePlayable<AnimationClipPlayable>(&travel);
        clip->SetOutputCount(1);
        clip->SetDelay(2.0);
        auto* output = graph->CreateOutput<AnimationPlayableOutput>("Other");
        output->SetSourcePlayable(clip);
        output->SetTarget(&animator.GetGameObject());
        ASSERT_EQ(2u, animator.GetBoundOutputs().size());
        const bool culled = culling == Animator::kCullCompletely;
        EXPECT_EQ(culled ? int(Playable::kPaused) : int(Playable::kPlaying), clip->GetPlayState()) << "culling " << culling;
        EXPECT_EQ(0.0, clip->GetDelay());
        EXPECT_EQ(culled ? int(Playable::kPaused) : int(Playable::kPlaying), animator.GetControllerPlayable()->GetPlayState());
        graph->Destroy();
        DestroyGameObjectHierarchy(animator.GetGameObject());
    }
}

// A mirrored state plays its clips mirrored: the state's flag reaches the clip nodes it plays
// (a leaf mirrored in its tree plays unmirrored there), and a state that is not leaves them be.
TEST_F(AnimatorWriteTests, AMirroredStateMirrorsTheClipsItPlays)
{
    for (const bool stateMirror : {false, true})
    {
        AnimatorController& controller = MakeController(TwoLayerController());
        StateConstant& idle = *controller.GetAsset()->m_StateMachineArray[0]->m_StateConstantArray[0];
        idle.m_Mirror = stateMirror;
        const_cast<BlendTreeConstant*>(idle.GetBlendTree(0))->m_NodeArray[2].Get()->m_Mirror = true;
        AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
        AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
        controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&slow));
        controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&fast));
        GameObject& hero = MakeObject("Hero");
        MakeObject("Arm", &hero.GetTransform());
        Animator& animator = AddComponentOf<Animator>(hero);
        animator.SetRuntimeAnimatorController(&controller);
        Step(animator, 0.1f);
        std::vector<AnimationClipPlayable*> nodes;
        animator.GetControllerPlayable()->CollectClipNodes(nodes);
        int playing = 0;
        for (const AnimationClipPlayable* node : nodes)
        {
            if (node->GetClip() == &slow)
            {
                EXPECT_EQ(stateMirror, node->GetMirror()) << "slow, state mirrored " << stateMirror;
            }
            if (node->GetClip() == &fast)
            {
                EXPECT_EQ(!stateMirror, node->GetMirror()) << "fast, state mirrored " << stateMirror;
            }
            playing += node->GetClip() != nullptr ? 1 : 0;
        }
        EXPECT_EQ(2, playing);
        DestroyGameObjectHierarchy(hero);
    }
}

// The controller node may run off the main thread as its controller says when it is assigned:
// true before, and a later change of the controller's flag waits for the next assignment.
TEST_F(AnimatorWriteTests, TheControllerNodeRunsMultithreadedAsItsControllerSaid)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    EXPECT_TRUE(AnimatorControllerPlayable().CanRunMultithreaded());
    for (const bool multithreaded : {false, true})
    {
        Animator& animator = Hero(slow, fast);
        auto* controller = static_cast<AnimatorController*>(animator.GetRuntimeAnimatorController());
        controller->SetMultiThreadedStateMachine(multithreaded);
        animator.ClearBindings();
        animator.SetRuntimeAnimatorController(nullptr);
        animator.SetRuntimeAnimatorController(controller);
        Step(animator, 0.1f);
        ASSERT_NE(nullptr, animator.GetControllerPlayable());
        EXPECT_EQ(multithreaded, animator.GetControllerPlayable()->CanRunMultithreaded());
        controller->SetMultiThreadedStateMachine(!multithreaded);
        Step(animator, 0.1f);
        EXPECT_EQ(multithreaded, animator.GetControllerPlayable()->CanRunMultithreaded());
        DestroyGameObjectHierarchy(animator.GetGameObject());
    }
}

// A graph runs on worker threads only while each of its nodes may: a controller node whose
// controller keeps its state machines on the main thread keeps its graph there, whether the
// controller comes before the graph plays or while it plays, and through a later native check;
// a multithreaded controller assigned to the node lets the graph go back to the workers.
TEST_F(AnimatorWriteTests, AControllerNodeKeepsItsGraphOnTheMainThreadWhileItsControllerSaysSo)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& first = Hero(slow, fast);
    Animator& second = Hero(slow, fast);
    auto* threaded = static_cast<AnimatorController*>(first.GetRuntimeAnimatorController());
    auto* mainOnly = static_cast<AnimatorController*>(second.GetRuntimeAnimatorController());
    mainOnly->SetMultiThreadedStateMachine(false);
    auto native = [](const PlayableGraph& graph) { return (graph.GetFlags() & PlayableGraph::kAllNative) != 0; };
    for (AnimatorController* before : {threaded, mainOnly})
    {
        const char* what = before == threaded ? "multithreaded first" : "main thread first";
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        auto* node = graph.CreatePlayable<AnimatorControllerPlayable>();
        node->SetOutputCount(1);
        graph.CreateOutput<AnimationPlayableOutput>("Other")->SetSourcePlayable(node);
        node->SetController(before);
        graph.Play();
        GetDirectorManager().ProcessCommands();
        EXPECT_EQ(before == threaded, native(graph)) << what;
        node->SetController(before == threaded ? mainOnly : threaded);
        GetDirectorManager().ProcessCommands();
        EXPECT_EQ(before != threaded, native(graph)) << what;
        node->SetController(mainOnly);
        graph.RequestNativeCheck();
        GetDirectorManager().ProcessCommands();
        EXPECT_FALSE(native(graph)) << what;
        graph.Destroy();
        GetDirectorManager().ProcessCommands();
    }
    DestroyGameObjectHierarchy(first.GetGameObject());
    DestroyGameObjectHierarchy(second.GetGameObject());
}

// An animator without a controller of its own, or without a graph at all, is driven by another
// graph's controller node: the queries and the clip info answer from that node, and it has
// bound playables only while that output targets it (its own output has no source).
TEST_F(AnimatorWriteTests, AnotherGraphsControllerNodeAnswersForAnAnimatorWithoutOne)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    for (const bool withGraph : {true, false})
    {
        if (!withGraph)
            DestroyDirectorManager();
        Animator& driver = Hero(slow, fast);
        auto* controller = static_cast<AnimatorController*>(driver.GetRuntimeAnimatorController());
        GameObject& figure = MakeObject("Figure");
        MakeObject("Arm", &figure.GetTransform());
        Animator& bare = AddComponentOf<Animator>(figure);
        EXPECT_FALSE(bare.HasBoundPlayables());
        EXPECT_EQ(Animator::kNoBoundOutput, bare.SetTrigger(Animator::StringToHash("Jump")));
        if (!withGraph)
            CreateDirectorManager();

        PlayableGraph* graph = GetDirectorManager().CreateGraph();
        auto* node = graph->CreatePlayable<AnimatorControllerPlayable>();
        node->SetOutputCount(1);
        node->SetController(controller);
        auto* output = graph->CreateOutput<AnimationPlayableOutput>("Other");
        output->SetTarget(&figure);
        output->SetSourcePlayable(node);
        graph->Evaluate(0.1f);
        EXPECT_TRUE(bare.HasBoundPlayables());
        EXPECT_EQ(nullptr, bare.GetControllerPlayable());
        EXPECT_EQ(2, bare.GetLayerCount());
        AnimatorStateInfo info;
        ASSERT_TRUE(bare.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, info));
        EXPECT_EQ(int32_t(StateNameID("Base.Idle")), info.fullPathHash);
        std::vector<AnimatorClipInfo> asked, fromNode;
        ASSERT_TRUE(node->GetClipInfo(0, true, fromNode));
        ASSERT_FALSE(fromNode.empty());
        ASSERT_TRUE(bare.GetAnimatorClipInfo(0, Animator::kCurrentStateInfo, asked));
        ASSERT_EQ(fromNode.size(), asked.size()) << (withGraph ? "with" : "without") << " a graph of its own";
        for (size_t i = 0; i < asked.size(); ++i)
        {
            EXPECT_EQ(fromNode[i].clipInstanceID, asked[i].clipInstanceID);
            EXPECT_EQ(fromNode[i].weight, asked[i].weight);
        }
        EXPECT_EQ(Animator::kParameterDone, bare.SetTrigger(Animator::StringToHash("Jump")));

        // A parameter call made its graph once there was a director; its output has no source.
        output->SetTarget(nullptr);
        EXPECT_FALSE(bare.HasBoundPlayables());
        EXPECT_FALSE(bare.GetAnimatorClipInfo(0, Animator::kCurrentStateInfo, asked));
        graph->Destroy();
        DestroyGameObjectHierarchy(figure);
        DestroyGameObjectHierarchy(driver.GetGameObject());
    }
}

// Another graph's controller and clips on an animator tell it of their changes: a changed
// controller or a renamed clip of that graph drops the animator's bindings, which its next
// update builds again.
// Controller nodes without state-machine behaviours, the animator's own and another graph's:
// the animator has no behaviour messages to deliver, before and after the other node comes.
TEST_F(AnimatorWriteTests, AnAnimatorWhoseControllerNodesHaveNoBehavioursDeliversNoneOfTheirMessages)
{
    AnimationClip& held = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(0, 7, 0))});
    const OtherGraph other = HeroWithAnotherGraph(held);
    Step(*other.animator, 0.1f);
    ASSERT_EQ(2u, other.animator->GetControllerPlayables().size());
    EXPECT_FALSE(other.animator->HasStateMachineBehaviours());
    other.graph->Destroy();
    Step(*other.animator, 0.1f);
    EXPECT_FALSE(other.animator->HasStateMachineBehaviours());
    DestroyGameObjectHierarchy(other.animator->GetGameObject());
}

TEST_F(AnimatorWriteTests, AnotherGraphsControllerAndClipsTellTheAnimatorOfTheirChanges)
{
    AnimationClip& held = Clip({Travel("Arm", Vector3f(5, 0, 0), Vector3f(5, 0, 0))});
    const OtherGraph other = HeroWithAnotherGraph(held);
    Animator& animator = *other.animator;
    AnimatorController& second = *other.controller;
    PlayableGraph* graph = other.graph;
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    ASSERT_EQ(2u, animator.GetBoundOutputs().size());

    second.DropAnimationSet();
    EXPECT_FALSE(animator.IsBound()) << "the other graph's controller changed";
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    held.SetName("Renamed");
    EXPECT_FALSE(animator.IsBound()) << "a clip of the other graph changed";
    Step(animator, 0.1f);
    EXPECT_TRUE(animator.IsBound());
    graph->Destroy();
    DestroyGameObjectHierarchy(animator.GetGameObject());
}

// A controller played by another graph's node on an animator is destroyed: the node lets go of
// the controller's data before it goes (under the sanitizer nothing reads it after) and answers
// as a node without a valid controller; the animator and both graphs go on.
TEST_F(AnimatorWriteTests, AnotherGraphsNodeLetsGoOfItsDestroyedControllersData)
{
    AnimationClip& held = Clip({Travel("Arm", Vector3f(5, 0, 0), Vector3f(5, 0, 0))});
    const OtherGraph other = HeroWithAnotherGraph(held);
    Animator& animator = *other.animator;
    AnimatorController& second = *other.controller;
    PlayableGraph* graph = other.graph;
    AnimatorControllerPlayable* node = other.node;
    Step(animator, 0.1f);
    graph->Evaluate(0.1f);
    ASSERT_TRUE(node->IsValid());
    const int32_t jump = Animator::StringToHash("Jump");
    EXPECT_EQ(Animator::kParameterDone, animator.SetTrigger(jump));

    DestroySingleObject(&second);
    EXPECT_FALSE(node->IsValid());
    for (int frame = 0; frame < 2; ++frame)
    {
        Step(animator, 0.1f);
        graph->Evaluate(0.1f);
    }
    EXPECT_TRUE(animator.IsBound());
    EXPECT_EQ(Animator::kParameterDone | Animator::kControllerNotValid, animator.SetTrigger(jump));
    EXPECT_EQ(0, node->GetLayerCount());
    graph->Destroy();
    DestroyGameObjectHierarchy(animator.GetGameObject());
}

// An output on a figure is bound to the figure's animator only while it has a source: before
// one is set, and once it is taken away, the animator has no output of it.
TEST_F(AnimatorWriteTests, AnOutputIsBoundToItsTargetsAnimatorOnlyWhileItHasASource)
{
    AnimationClip& lift = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    GameObject& figure = MakeObject("Figure");
    MakeObject("Arm", &figure.GetTransform());
    Animator& bare = AddComponentOf<Animator>(figure);
    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Other");
    output->SetTarget(&figure);
    EXPECT_EQ(nullptr, output->GetBoundAnimator());
    EXPECT_FALSE(bare.HasBoundPlayables());
    auto* clip = graph->CreatePlayable<AnimationClipPlayable>(&lift);
    clip->SetOutputCount(1);
    ASSERT_TRUE(output->SetSourcePlayable(clip));
    EXPECT_EQ(&bare, output->GetBoundAnimator());
    ASSERT_EQ(1u, bare.GetBoundOutputs().size());
    EXPECT_EQ(output, bare.GetBoundOutputs()[0]);
    bare.AddBoundOutput(output);
    EXPECT_EQ(1u, bare.GetBoundOutputs().size()) << "added twice, kept once";
    ASSERT_TRUE(output->SetSourcePlayable(nullptr));
    EXPECT_EQ(nullptr, output->GetBoundAnimator());
    EXPECT_FALSE(bare.HasBoundPlayables());
    graph->Destroy();
    DestroyGameObjectHierarchy(figure);
}

// Without its transform hierarchy and without an avatar there is no skeleton to pose: the
// animator stays unbound and writes nothing until it has its transforms back.
TEST_F(AnimatorWriteTests, AnOptimizedAnimatorWithoutAnAvatarStaysUnbound)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    animator.SetHasTransformHierarchy(false);
    Step(animator, 0.1f);
    EXPECT_FALSE(animator.IsBound());
    EXPECT_EQ(nullptr, animator.GetControllerPlayable());
    EXPECT_EQ(7.0f, Arm(animator).GetLocalPosition().y);
    EXPECT_EQ(Animator::kNoBoundOutput, animator.SetFloat(Animator::StringToHash("Speed"), 1));
    animator.SetHasTransformHierarchy(true);
    Step(animator, 0.1f);
    EXPECT_TRUE(animator.IsBound());
    EXPECT_NEAR(0.0f, Arm(animator).GetLocalPosition().y, 1e-5f);
}

// Clearing the bindings of an enabled animator keeps its controller node, so its parameters
// carry on, yet it is unbound until it binds again, through its avatar check: without its
// transforms and an avatar it stays unbound with the node kept. A disabled one lets the node go.
TEST_F(AnimatorWriteTests, AnEnabledAnimatorKeepsItsNodeOverClearedBindingsAndBindsAgainThroughItsAvatarCheck)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    const int32_t speed = Animator::StringToHash("Speed");
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    ASSERT_TRUE(animator.IsAddedToManager());
    const AnimatorControllerPlayable* node = animator.GetControllerPlayable();
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(Animator::kParameterDone, animator.SetFloat(speed, 1.0f));
    // Listeners on the animator hear of the clearing as event 3.
    std::vector<int> events;
    const ObjectEventCallback listen = [](void* userData, Object*, int kind) { static_cast<std::vector<int>*>(userData)->push_back(kind); };
    animator.AddEvent(listen, &events);

    animator.ClearBindings();
    EXPECT_EQ(std::vector<int> {3}, events);
    animator.RemoveEvent(listen, &events);
    EXPECT_FALSE(animator.IsBound()) << "the kept node does not make the animator look bound";
    EXPECT_EQ(node, animator.GetControllerPlayable());
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    EXPECT_EQ(node, animator.GetControllerPlayable());
    float value = 0;
    EXPECT_EQ(Animator::kParameterDone, animator.GetFloat(speed, value));
    EXPECT_EQ(1.0f, value) << "the parameters carried on";
    EXPECT_NEAR(10.0f, Arm(animator).GetLocalPosition().x, 1e-4f);

    animator.SetHasTransformHierarchy(false);
    Arm(animator).SetLocalPosition(Vector3f(42, 0, 0));
    Step(animator, 0.1f);
    EXPECT_FALSE(animator.IsBound());
    EXPECT_EQ(node, animator.GetControllerPlayable());
    EXPECT_EQ(42.0f, Arm(animator).GetLocalPosition().x) << "an unbound animator writes nothing";
    animator.SetHasTransformHierarchy(true);
    Step(animator, 0.1f);
    EXPECT_TRUE(animator.IsBound());

    animator.SetEnabled(false);
    ASSERT_FALSE(animator.IsAddedToManager());
    animator.ClearBindings();
    EXPECT_FALSE(animator.IsBound());
    EXPECT_EQ(nullptr, animator.GetControllerPlayable());
}

// Clips resolved anew (an override changed them) rebuild only the controller bindings: the node
// and its parameters carry on over bindings built again.
TEST_F(AnimatorWriteTests, ChangedOverrideClipsRebindTheControllerBindingsOnly)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    const int32_t speed = Animator::StringToHash("Speed");
    EXPECT_EQ(Animator::kParameterDone, animator.SetFloat(speed, 1.0f));
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    EXPECT_NEAR(10.0f, Arm(animator).GetLocalPosition().x, 1e-4f);
    const AnimatorControllerPlayable* node = animator.GetControllerPlayable();
    const uint32_t build = animator.GetOutput()->GetBindingBuild();

    animator.GetGameObject().SendMessage(kOnDidModifyOverrideClip);
    EXPECT_TRUE(animator.IsBound());
    EXPECT_EQ(node, animator.GetControllerPlayable());
    Step(animator, 0.1f);
    EXPECT_NE(build, animator.GetOutput()->GetBindingBuild()) << "bound again";
    float value = 0;
    EXPECT_EQ(Animator::kParameterDone, animator.GetFloat(speed, value));
    EXPECT_EQ(1.0f, value);
    EXPECT_NEAR(10.0f, Arm(animator).GetLocalPosition().x, 1e-4f);
}

// A loaded animator binds there and then, against the hierarchy as loaded, not only when first
// updated; its node carries on over a later load.
TEST_F(AnimatorWriteTests, ALoadedAnimatorIsBoundBeforeItsFirstUpdate)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    ASSERT_FALSE(animator.IsBound());
    animator.OnLoaded(0);
    EXPECT_TRUE(animator.IsBound()) << "bound on load";
    const AnimatorControllerPlayable* node = animator.GetControllerPlayable();
    ASSERT_NE(nullptr, node);
    Step(animator, 0.1f);
    animator.OnLoaded(0);
    EXPECT_TRUE(animator.IsBound());
    EXPECT_EQ(node, animator.GetControllerPlayable());
}

// Binding builds the controller bindings at once: their defaults are the hierarchy as it stood
// when the animator bound, not as it stands at its first evaluation.
TEST_F(AnimatorWriteTests, BindingBuildsTheControllerBindingsWithTheDefaultsOfThatMoment)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    animator.OnLoaded(0);
    ASSERT_TRUE(animator.IsBound());
    ASSERT_NE(nullptr, animator.GetOutput()->GetBinding()) << "the bindings exist before any pass";
    const uint32_t build = animator.GetOutput()->GetBindingBuild();
    Arm(animator).SetLocalPosition(Vector3f(9, 9, 9));
    Step(animator, 0.1f);
    EXPECT_EQ(build, animator.GetOutput()->GetBindingBuild()) << "the first pass binds nothing again";
    // The first pass samples the clips' start: half of 0 and half of 10.
    EXPECT_NEAR(5.0f, Arm(animator).GetLocalPosition().x, 1e-4f);
    animator.WriteDefaultValues();
    EXPECT_NEAR(0.0f, Arm(animator).GetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(7.0f, Arm(animator).GetLocalPosition().y, 1e-5f);
    EXPECT_NEAR(0.0f, Arm(animator).GetLocalPosition().z, 1e-5f);
}

// The controller bindings list the transform values positions first, then rotations, then
// scales, and know which of them pose the avatar root itself (none of a kind: -1).
TEST_F(AnimatorWriteTests, TheControllerBindingsKnowWhichTransformValuesPoseTheAvatarRoot)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0)), Travel("", Vector3f(0, 0, 0), Vector3f(3, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    const AnimationOutputBinding* binding = animator.GetOutput()->GetBinding();
    ASSERT_NE(nullptr, binding);
    const ControllerBindings& bindings = binding->GetControllerBindings();
    ASSERT_EQ(2u, bindings.transformCount);
    EXPECT_EQ(2u, bindings.positionCount);
    EXPECT_EQ(0u, bindings.rotationCount);
    ASSERT_GE(bindings.rootPositionIndex, 0);
    const ControllerBindings::TransformEntry& root = bindings.transforms[uint32_t(bindings.rootPositionIndex)];
    EXPECT_EQ(&animator.GetGameObject().GetTransform(), root.transform);
    EXPECT_EQ(ControllerBindings::kPosition, root.attribute);
    EXPECT_EQ(&Arm(animator), bindings.transforms[uint32_t(1 - bindings.rootPositionIndex)].transform);
    EXPECT_EQ(-1, bindings.rootRotationIndex);
    EXPECT_EQ(-1, bindings.rootScaleIndex);
    ASSERT_NE(nullptr, bindings.evaluation);
    EXPECT_TRUE(bindings.evaluation->nodeCurveIndices.empty()) << "no skeleton";
}

// The passes read the root's bindings and which root motion is tracked from the context the
// binding leaves: a clip moving the root, or applied root motion, tracks a generic root; nothing
// of it is left once the bindings go.
TEST_F(AnimatorWriteTests, TheEvaluationContextIsTakenFromTheBindingsAndClearedWithThem)
{
    struct Case
    {
        bool rootCurve;
        bool apply;
        bool generic;
    };
    const Case cases[] = {{true, false, true}, {false, false, false}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases)
    {
        AnimationClip& arm = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
        AnimationClip& root = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0)), Travel("", Vector3f(0, 0, 0), Vector3f(3, 0, 0))});
        Animator& animator = Hero(c.rootCurve ? root : arm, arm);
        animator.SetApplyRootMotion(c.apply);
        EXPECT_EQ(nullptr, animator.GetEvaluationContext().animator) << "unbound";
        Step(animator, 0.1f);
        ASSERT_TRUE(animator.IsBound());
        const AnimatorEvaluationContext& context = animator.GetEvaluationContext();
        EXPECT_EQ(&animator, context.animator) << c.rootCurve << c.apply;
        EXPECT_EQ(animator.GetAvatarSet(), context.avatarSet);
        EXPECT_FALSE(context.humanoidRootMotion);
        EXPECT_EQ(c.generic, context.genericRootMotion) << c.rootCurve << c.apply;
        EXPECT_EQ(c.rootCurve, context.rootMotionCurves) << c.rootCurve << c.apply;
        EXPECT_EQ(c.rootCurve, context.hasRootBinding) << c.rootCurve << c.apply;
        EXPECT_EQ(animator.GetOutput()->GetBinding()->GetControllerBindings().rootPositionIndex, context.rootPositionIndex);
        EXPECT_EQ(-1, context.rootRotationIndex);
        EXPECT_EQ(-1, context.rootScaleIndex);
        EXPECT_FALSE(context.sourcesOverrideRoot) << "the output has weight 1";

        animator.ClearBindings();
        const AnimatorEvaluationContext& cleared = animator.GetEvaluationContext();
        EXPECT_EQ(nullptr, cleared.animator);
        EXPECT_EQ(nullptr, cleared.avatarSet);
        EXPECT_FALSE(cleared.genericRootMotion || cleared.rootMotionCurves || cleared.hasRootBinding || cleared.sourcesOverrideRoot);
        EXPECT_EQ(0, cleared.rootPositionIndex);
    }
}

// Whether the outputs leave the root alone is found again each pass: a weight set between
// frames counts in the next one.
TEST_F(AnimatorWriteTests, TheContextFindsEachPassWhetherAnyOutputOfWeightDrivesTheRoot)
{
    AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2))});
    Animator& animator = Hero(walk, walk);
    Step(animator, 0.1f);
    EXPECT_FALSE(animator.GetEvaluationContext().sourcesOverrideRoot);
    animator.GetOutput()->SetWeight(0.0f);
    animator.UpdatePass(0.1f);
    EXPECT_TRUE(animator.GetEvaluationContext().sourcesOverrideRoot);
    animator.GetOutput()->SetWeight(1.0f);
    animator.EvaluatePass(0);
    EXPECT_FALSE(animator.GetEvaluationContext().sourcesOverrideRoot);
}

// Played back, the animator's input advances by no frame time: the recorded frame says where
// everything stands. Recording, it takes the frame's delta.
TEST_F(AnimatorWriteTests, PlayedBackTheAvatarInputTakesNoFrameTime)
{
    AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2))});
    Animator& animator = Hero(walk, walk);
    animator.GetRecording().GetRecorder().SetFrameCount(0);
    animator.GetRecording().SetMode(2);
    for (int frame = 0; frame < 4; ++frame)
        Step(animator, 0.25f);
    ASSERT_NE(nullptr, animator.GetAvatarSet());
    EXPECT_EQ(0.25f, animator.GetAvatarSet()->GetInput().m_DeltaTime);
    animator.GetRecording().SetMode(1);
    animator.GetRecording().SetTime(0.5f);
    Step(animator, 0.25f);
    EXPECT_EQ(0.0f, animator.GetAvatarSet()->GetInput().m_DeltaTime) << "mode 1";
    animator.GetRecording().SetMode(2);
    animator.SetSpeed(-1.0f);
    Step(animator, 0.25f);
    EXPECT_EQ(0.0f, animator.GetAvatarSet()->GetInput().m_DeltaTime) << "recording at a negative speed";
}

// A new controller gets a node of its own at once; a clip deleted while the animator plays it
// (its controller's or another graph's) unbinds the animator, which binds again without it and
// never reads it (the sanitizer sees no use of the freed clip).
TEST_F(AnimatorWriteTests, ASwappedControllerOrADeletedClipRebindsAndTheDeletedClipIsNeverRead)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());

    AnimationClip& held = Clip({Travel("Arm", Vector3f(5, 0, 0), Vector3f(5, 0, 0))});
    AnimationClip& other = Clip({Travel("Arm", Vector3f(5, 0, 0), Vector3f(5, 0, 0))});
    AnimatorController& second = MakeController(TwoLayerController());
    second.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&held));
    second.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&other));
    animator.SetRuntimeAnimatorController(&second);
    EXPECT_FALSE(animator.IsBound());
    EXPECT_EQ(nullptr, animator.GetControllerPlayable()) << "the node ran the previous controller";
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    ASSERT_NE(nullptr, animator.GetControllerPlayable());
    EXPECT_EQ(&second, animator.GetControllerPlayable()->GetController());
    EXPECT_NEAR(5.0f, Arm(animator).GetLocalPosition().x, 1e-4f);

    // Another graph's clip node plays a clip on the animator too.
    AnimationClip& lift = Clip({Travel("Arm", Vector3f(1, 0, 0), Vector3f(1, 0, 0))});
    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* clipNode = graph->CreatePlayable<AnimationClipPlayable>(&lift);
    clipNode->SetOutputCount(1);
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Other");
    output->SetTarget(&animator.GetGameObject());
    ASSERT_TRUE(output->SetSourcePlayable(clipNode));
    output->SetWeight(0.5f);
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    const int32_t liftID = lift.GetInstanceID();
    const int32_t heldID = held.GetInstanceID();
    DestroySingleObject(&lift);
    EXPECT_FALSE(animator.IsBound());
    EXPECT_EQ(nullptr, clipNode->GetClip());
    DestroySingleObject(&held);
    EXPECT_FALSE(animator.IsBound());
    for (int frame = 0; frame < 3; ++frame)
        Step(animator, 0.1f);
    EXPECT_TRUE(animator.IsBound());
    std::vector<AnimatorClipInfo> clips;
    animator.GetAnimatorClipInfo(0, Animator::kCurrentStateInfo, clips);
    for (const AnimatorClipInfo& info : clips)
    {
        EXPECT_NE(heldID, info.clipInstanceID);
        EXPECT_NE(liftID, info.clipInstanceID);
    }
    graph->Destroy();
}

// The controller bindings are one 64-byte aligned block: the transform entries, then the float,
// object-reference and integer curves, each right behind the one before.
TEST_F(AnimatorWriteTests, TheControllerBindingsAreOneBlockCarvedInOrder)
{
    struct Case
    {
        const char* what;
        bool properties;
    };
    const Case cases[] = {{"transforms only", false}, {"transforms and properties", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimationClip& clip = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
        clip.GetScaleCurves().push_back(Travel("", Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
        if (c.properties)
        {
            // On a path nothing stands at, so that nothing is written.
            clip.GetFloatCurves().push_back(PropertyCurve("Nowhere", "m_Weight", TypeOf<Renderer>()->classID, 0.0f, 1.0f));
            clip.GetPPtrCurves().push_back(ReferenceCurve("Nowhere", "m_Controller", TypeOf<Animator>()->classID, clip));
        }
        clip.MarkRangeStale();
        Animator& animator = Hero(clip, clip);
        Step(animator, 0.0f);
        ASSERT_NE(nullptr, animator.GetOutput()->GetBinding());
        const ControllerBindings& bindings = animator.GetOutput()->GetBinding()->GetControllerBindings();
        ASSERT_NE(nullptr, bindings.block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(bindings.block) % 64);
        ASSERT_EQ(2u, bindings.transforms.size());
        EXPECT_EQ(bindings.block, static_cast<const void*>(bindings.transforms.begin()));
        const uintptr_t transformsEnd = reinterpret_cast<uintptr_t>(bindings.transforms.end());
        const uintptr_t floatsAt = reinterpret_cast<uintptr_t>(bindings.floatCurves.begin());
        EXPECT_LE(transformsEnd, floatsAt);
        EXPECT_LT(floatsAt - transformsEnd, alignof(ControllerBindings::CurveEntry));
        EXPECT_EQ(bindings.floatCurves.end(), bindings.pptrCurves.begin());
        EXPECT_EQ(bindings.pptrCurves.end(), bindings.intCurves.begin());
        EXPECT_EQ(c.properties ? 1u : 0u, bindings.floatCurves.size());
        EXPECT_EQ(c.properties ? 1u : 0u, bindings.pptrCurves.size());
        EXPECT_EQ(bindings.pptrCurves.size(), bindings.intCurves.size());
        // The arm is bound and animated through its entry.
        Step(animator, 0.25f);
        EXPECT_GT(Arm(animator).GetLocalPosition().x, 0.0f);
    }
}

class AnimatorNoteTests : public AnimatorWriteTests
{
protected:
    void RegisterTestClasses() override
    {
        AnimatorWriteTests::RegisterTestClasses();
        RegisterObjectClass<NotedFieldProbe>(5104, "NotedFieldProbe");
    }
};

// Another graph's output gets a new source: the animator puts its hierarchy back at rest first,
// and a target told of its rest values cannot destroy the animator while it writes them (the
// writes after the note would reach a freed binding); it is told to destroy later instead.
TEST_F(AnimatorNoteTests, ATargetToldOfItsRestValuesCannotDestroyTheAnimatorMidWrite)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    auto& probe = *static_cast<NotedFieldProbe*>(AddComponent(animator.GetGameObject(), TypeOf<NotedFieldProbe>()));
    AnimationClip& lift = Clip({Travel("Arm", Vector3f(1, 0, 0), Vector3f(1, 0, 0))});
    lift.GetFloatCurves().push_back(PropertyCurve("", "m_Speed", TypeOf<NotedFieldProbe>()->classID, 5.0f, 5.0f));
    lift.MarkRangeStale();
    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* first = graph->CreatePlayable<AnimationClipPlayable>(&lift);
    first->SetOutputCount(1);
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Other");
    output->SetTarget(&animator.GetGameObject());
    ASSERT_TRUE(output->SetSourcePlayable(first));
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    ASSERT_FLOAT_EQ(5.0f, probe.speed);

    const int32_t id = animator.GetInstanceID();
    probe.destroyWhenNoted = id;
    auto* second = graph->CreatePlayable<AnimationClipPlayable>(&lift);
    second->SetOutputCount(1);
    ScopedLogCapture logs;
    ASSERT_TRUE(output->SetSourcePlayable(second));
    EXPECT_EQ(&animator, Object::IDToPointer(id));
    EXPECT_FLOAT_EQ(0.0f, probe.speed) << "the rest value";
    const std::vector<std::string> errors = logs.Errors();
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("You must use Destroy instead."));
    // The animator goes on with the new source.
    Step(animator, 0.1f);
    EXPECT_TRUE(animator.IsBound());
    EXPECT_FLOAT_EQ(5.0f, probe.speed);
    graph->Destroy();
}

// A controller node in a graph of its own, on a figure without an animator: the events of the
// clips its states play carry the state's record, and their speed is the state's.
TEST_F(AnimatorWriteTests, EventsOfAControllersClipsCarryTheStateTheyPlayFor)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = EngineString("OnStep");
    slow.InsertEvent(event);
    Animator& driver = Hero(slow, fast);
    auto* controller = static_cast<AnimatorController*>(driver.GetRuntimeAnimatorController());
    GameObject& puppet = MakeObject("Puppet");
    MakeObject("Arm", &puppet.GetTransform());

    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* node = graph->CreatePlayable<AnimatorControllerPlayable>();
    node->SetOutputCount(1);
    node->SetController(controller);
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Puppet");
    output->SetTarget(&puppet);
    output->SetSourcePlayable(node);
    std::vector<AnimationEventRecord> records;
    for (int frame = 0; frame < 4 && records.empty(); ++frame)
    {
        graph->Evaluate(0.25);
        output->EvaluateAndWrite();
        output->CollectFrameEvents();
        records = output->GetFrameEvents();
    }
    ASSERT_FALSE(records.empty());
    const AnimationEventRecord& record = records[0];
    EXPECT_EQ(&slow, record.clip);
    EXPECT_EQ(int32_t(StateNameID("Base.Idle")), record.stateInfo.fullPathHash);
    EXPECT_EQ(int32_t(StateNameID("Idle")), record.stateInfo.shortNameHash);
    EXPECT_EQ(1.0f, record.stateInfo.speed);
    EXPECT_EQ(record.stateInfo.speedMultiplier, record.speed);
    EXPECT_GT(record.stateInfo.length, 0.0f);

    // The same clip played by a clip node outside a state machine carries a zero record.
    auto* loose = graph->CreatePlayable<AnimationClipPlayable>(&slow);
    loose->SetOutputCount(1);
    output->SetSourcePlayable(loose);
    loose->SetTime(0.2);
    loose->SetTime(0.6);
    output->EvaluateAndWrite();
    output->CollectFrameEvents();
    ASSERT_EQ(1u, output->GetFrameEvents().size());
    EXPECT_EQ(0, output->GetFrameEvents()[0].stateInfo.fullPathHash);
    EXPECT_EQ(1.0f, output->GetFrameEvents()[0].speed);
    graph->Destroy();
}

// A blend tree whose first leaf has no weight: the state its other leaves play for is still
// known, to the clip info of its layer and to the events of its clips.
TEST_F(AnimatorWriteTests, AStateWhoseFirstLeafHasNoWeightIsStillKnownToItsClips)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = EngineString("OnStep");
    fast.InsertEvent(event);
    Animator& driver = Hero(slow, fast);
    auto* controller = static_cast<AnimatorController*>(driver.GetRuntimeAnimatorController());
    // Speed 1 plays the fast clip, the tree's second leaf, alone.
    EXPECT_EQ(Animator::kParameterDone, driver.SetFloat(Animator::StringToHash("Speed"), 1));
    Step(driver, 0.1f);
    std::vector<AnimatorClipInfo> clips;
    ASSERT_TRUE(driver.GetAnimatorClipInfo(0, Animator::kCurrentStateInfo, clips));
    ASSERT_EQ(1u, clips.size());
    EXPECT_EQ(fast.GetInstanceID(), clips[0].clipInstanceID);
    EXPECT_EQ(1.0f, clips[0].weight);

    GameObject& puppet = MakeObject("Puppet");
    MakeObject("Arm", &puppet.GetTransform());
    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* node = graph->CreatePlayable<AnimatorControllerPlayable>();
    node->SetOutputCount(1);
    node->SetController(controller);
    EXPECT_EQ(Animator::kParameterDone, node->SetFloat(Animator::StringToHash("Speed"), 1));
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Puppet");
    output->SetTarget(&puppet);
    output->SetSourcePlayable(node);
    std::vector<AnimationEventRecord> records;
    for (int frame = 0; frame < 8 && records.empty(); ++frame)
    {
        graph->Evaluate(0.25);
        output->EvaluateAndWrite();
        output->CollectFrameEvents();
        records = output->GetFrameEvents();
    }
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(&fast, records[0].clip);
    EXPECT_EQ(int32_t(StateNameID("Base.Idle")), records[0].stateInfo.fullPathHash);
    EXPECT_EQ(int32_t(StateNameID("Idle")), records[0].stateInfo.shortNameHash);
    graph->Destroy();
}

namespace
{
uint32_t s_MoveRestrictions = 0;
int s_MoveCalls = 0;

void DestroyOwnerOnAnimatorMove(Object* receiver, int, MessageData&)
{
    ++s_MoveCalls;
    s_MoveRestrictions = GetExecutionRestrictions();
    DestroyObjectImmediate(&static_cast<RecordingComponent*>(receiver)->GetGameObject());
}

class AnimatorMoveTests : public AnimatorWriteTests
{
protected:
    void RegisterMessageCallbacks() override
    {
        AnimatorWriteTests::RegisterMessageCallbacks();
        GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kAnimatorMove, &DestroyOwnerOnAnimatorMove, nullptr);
    }
};
}

// "OnAnimatorMove" runs with immediate destruction refused: a script that destroys the
// animator's game object there is told to use Destroy, and the root-motion stage goes on with
// its animator alive, the root moved by the built-in motion.
TEST_F(AnimatorMoveTests, AScriptCannotDestroyTheAnimatorImmediatelyFromOnAnimatorMove)
{
    AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2))});
    Animator& animator = Hero(walk, walk);
    animator.SetApplyRootMotion(true);
    AddComponentOf<RecordingComponent>(animator.GetGameObject());
    const int32_t id = animator.GetGameObject().GetInstanceID();
    s_MoveCalls = 0;
    ScopedLogCapture logs;
    Step(animator, 0.0f);
    Step(animator, 0.25f);
    EXPECT_EQ(2, s_MoveCalls);
    EXPECT_EQ(kDisableImmediateDestruction, s_MoveRestrictions);
    EXPECT_EQ(0u, GetExecutionRestrictions());
    ASSERT_EQ(&animator.GetGameObject(), Object::IDToPointer(id));
    ASSERT_EQ(2u, logs.Count());
    EXPECT_EQ("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy "
              "instead.",
        logs.Messages()[1]);
    // A handler of "OnAnimatorMove" takes the root motion over: the root stays.
    EXPECT_NEAR(1.0f, animator.GetGameObject().GetTransform().GetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(0.0f, animator.GetGameObject().GetTransform().GetLocalPosition().z, 1e-5f);
    EXPECT_NEAR(0.5f, animator.GetDeltaPosition().z, 1e-4f);
}

namespace
{
int s_BuiltinMoves = 0;
float s_BuiltinGravityWeight = -1;

void CountBuiltinMove(Object*, int, MessageData& data)
{
    ++s_BuiltinMoves;
    s_BuiltinGravityWeight = reinterpret_cast<const RootMotionData*>(data.data)->gravityWeight;
}

class AnimatorBuiltinMoveTests : public AnimatorWriteTests
{
protected:
    void RegisterMessageCallbacks() override
    {
        AnimatorWriteTests::RegisterMessageCallbacks();
        GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kAnimatorMoveBuiltin, &CountBuiltinMove, nullptr);
    }
};
}

// While its output has a weight the walk's root motion is offered to the components (a body
// would take it over) and moves the root; with every output at weight 0 nothing drives the
// root: no motion is offered, and the root stands still.
TEST_F(AnimatorBuiltinMoveTests, WithNoOutputOfAnyWeightTheRootIsOfferedNoMotion)
{
    AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2))});
    Animator& animator = Hero(walk, walk);
    animator.SetApplyRootMotion(true);
    AddComponentOf<RecordingComponent>(animator.GetGameObject());
    s_BuiltinMoves = 0;
    Step(animator, 0.0f);
    Step(animator, 0.25f);
    EXPECT_EQ(2, s_BuiltinMoves);
    const float walked = animator.GetGameObject().GetTransform().GetLocalPosition().z;
    EXPECT_NEAR(0.5f, walked, 1e-4f);

    animator.GetOutput()->SetWeight(0.0f);
    s_BuiltinMoves = 0;
    Step(animator, 0.25f);
    Step(animator, 0.25f);
    EXPECT_EQ(0, s_BuiltinMoves);
    EXPECT_NEAR(walked, animator.GetGameObject().GetTransform().GetLocalPosition().z, 1e-5f);
    EXPECT_NEAR(1.0f, animator.GetGameObject().GetTransform().GetLocalPosition().x, 1e-5f);
}

// The motion offered to a body carries the share of gravity the clips leave it: all of it,
// unless a clip animates the gravity weight, whose value it then carries. Without it a body
// driven by a walk would hover, gravity cancelled.
TEST_F(AnimatorBuiltinMoveTests, TheOfferedMotionCarriesTheClipsGravityWeight)
{
    struct Case
    {
        const char* what;
        bool animated;
        float weight;
    };
    for (const Case& c : {Case {"walk", false, 1.0f}, Case {"walk with a gravity weight", true, 0.25f}})
    {
        AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2))});
        if (c.animated)
        {
            walk.GetFloatCurves().push_back(PropertyCurve("", "GravityWeight", TypeOf<Animator>()->classID, 0.25f, 0.25f));
            walk.MarkRangeStale();
        }
        Animator& animator = Hero(walk, walk);
        animator.SetApplyRootMotion(true);
        AddComponentOf<RecordingComponent>(animator.GetGameObject());
        s_BuiltinMoves = 0;
        s_BuiltinGravityWeight = -1;
        Step(animator, 0.0f);
        Step(animator, 0.25f);
        EXPECT_EQ(2, s_BuiltinMoves) << c.what;
        EXPECT_NEAR(c.weight, s_BuiltinGravityWeight, 1e-5f) << c.what;
    }
}

TEST_F(AnimatorControllerTests, ANewControllerAttachesNoBehaviours)
{
    AnimatorController* controller = CreateObjectOfType<AnimatorController>();
    const StateMachineBehaviourVectorDescription& attached = controller->GetBehaviourDescription();
    EXPECT_TRUE(attached.m_StateMachineBehaviourIndices.empty());
    EXPECT_TRUE(attached.m_StateMachineBehaviourRanges.entries.empty());
    EXPECT_TRUE(controller->GetBehaviours().empty());
}
}
