/*
 * Reads, writes and tears down an animator controller, and keeps the animation set bindings built
 * from its clips. `Transfer` reads the controller constant into `m_Allocator` and validates it,
 * and a constant that fails is dropped. `OnLoaded` then builds the bindings, or
 * `GetAnimationSetBindings` does on first request. A change to a motion, or its deletion, arrives
 * as a message and discards the bindings, so that the next request builds them anew. Playing nodes
 * are released before the memory of the constant wherever that memory is given up.
 */
#include "Runtime/Animation/controller/AnimatorController.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/controller/ControllerConstant.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Animation/AnimationNameTable.h"
#include "Runtime/Serialize/MapTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_OBJECT_CLASS(AnimatorController)
IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)

using vuzuriz::animation::ControllerConstant;

namespace
{
constexpr size_t kControllerBlockSize = 4096;
// The stored size only sizes the first block; a damaged size must not reserve gigabytes.
constexpr uint32_t kMaxReservedControllerSize = 1u << 20;

void ForwardMotionChange(Object* receiver, int, MessageData&)
{
    // The cast holds because the callback is registered for `AnimatorController` only.
    static_cast<AnimatorController*>(receiver)->DropAnimationSet();
}

void InitializeAnimatorControllerClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(TypeOf<AnimatorController>(), kOnDidModifyMotion, &ForwardMotionChange, nullptr);
    handler.RegisterMessageCallback(TypeOf<AnimatorController>(), kOnDidDeleteMotion, &ForwardMotionChange, nullptr);
    vuzuriz::animation::RegisterVuzurizFieldRenames();
}
}

template<class TransferFunction>
void StateMachineBehaviourVectorDescription::Ranges::Transfer(TransferFunction& transfer)
{
    TransferPairsAsMap<Entry>(transfer, entries);
}

template<class TransferFunction>
void StateMachineBehaviourVectorDescription::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StateMachineBehaviourRanges, "m_StateMachineBehaviourRanges");
    transfer.Transfer(m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices");
    transfer.Align();
}

void AnimatorController::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeAnimatorControllerClass;
    RegisterObjectClass<AnimatorController>(91, "AnimatorController", options);
}

// A null `m_Controller` means that nothing usable is loaded: no bindings are built, and writing
// stores an empty constant. The constant and the bindings have separate allocators, so resetting
// the one leaves the other alone.
AnimatorController::AnimatorController(MemLabelId label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode)
    , m_AnimationClips(kMemAnimation)
    , m_ClipFlag(true)
    , m_Allocator(label, kControllerBlockSize)
    , m_Controller(nullptr)
    , m_ControllerSize(0)
    , m_AnimationSetAllocator(kMemAnimation)
    , m_AnimationSet(nullptr)
    , m_MultiThreadedStateMachine(true)
    , m_StateMachineBehaviours(kMemAnimation)
{
    (void)m_ClipFlag;
}

AnimatorController::~AnimatorController()
{
    // The nodes go first, while the constant in `m_Allocator` still exists, and the pointer is
    // cleared before its memory goes.
    ReleasePlayingNodes();
    ReleaseAnimationSetBindings(m_AnimationSet);
    m_Controller = nullptr;
    m_Allocator.Reset();
}

void AnimatorController::PreDestroyCleanup()
{
    // This notifies the controller's users, so it comes first, while the constant, names and clips
    // are still in place.
    DropAnimationSet();
    ReleasePlayingNodes();
    m_Controller = nullptr;
    m_TOS.clear();
    m_Allocator.Reset();
    m_AnimationClips.clear();
    m_StateMachineBehaviours.clear();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges.entries.clear();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices.clear();
    m_MultiThreadedStateMachine = true;
    Super::PreDestroyCleanup();
}

void AnimatorController::OnLoaded(int)
{
    // A controller refused during reading has a null constant, so it gets no bindings here.
    if (m_AnimationSet == nullptr && m_Controller != nullptr)
    {
        RegisterClipUsers();
        GetAnimationSetBindings();
    }
}

// Returns null without a loaded controller. The result belongs to this object and is valid only
// until the next `DropAnimationSet`, so callers must ask again after a change.
AnimationSetBindings* AnimatorController::GetAnimationSetBindings()
{
    if (m_AnimationSet == nullptr && m_Controller != nullptr)
    {
        std::vector<AnimationClip*> clips;
        for (const PPtr<AnimationClip>& clip : m_AnimationClips)
            clips.push_back(clip);
        m_AnimationSet = BuildAnimationSetBindings(clips, m_AnimationSetAllocator);
    }
    return m_AnimationSet;
}

void AnimatorController::DropAnimationSet()
{
    // Users hear of the change while the old bindings still exist, so they can let go of them
    // before the release. The null afterwards is what makes the next request rebuild.
    NotifyObjectUsers(kOnDidModifyAnimatorController);
    ReleaseAnimationSetBindings(m_AnimationSet);
    m_AnimationSet = nullptr;
}

EngineString AnimatorController::StringFromID(uint32_t id) const
{
    const auto found = m_TOS.find(id);
    // An unknown ID gives an empty string and not an error.
    return found == m_TOS.end() ? EngineString() : found->second;
}

AnimationClipVector AnimatorController::GetAnimationClips() const
{
    // The caller gets a copy and can change it without touching the controller's own list.
    AnimationClipVector copy(kMemAnimation);
    copy.assign(m_AnimationClips.begin(), m_AnimationClips.end());
    return copy;
}

// Leaves the object alive but without a constant, in the same state as before anything was read.
// `reason` is only used for the message, which `snprintf` cuts off if it does not fit.
void AnimatorController::RefuseDamagedController(const char* reason)
{
    char message[512];
    std::snprintf(message, sizeof(message), "The animator controller '%s' is damaged (%s); it is not used.", GetName(), reason);
    LogString(message, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    ReleasePlayingNodes();
    m_Controller = nullptr;
    m_Allocator.Reset();
}

template<class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kRemapPPtr)
    {
        // A remapping pass visits only these two lists of object references and leaves the
        // constant as it is.
        transfer.Transfer(m_AnimationClips, "m_AnimationClips");
        transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
        return;
    }
    else
    {
        transfer.Align();
        transfer.Transfer(m_ControllerSize, "m_ControllerSize");
        if constexpr (kind == TransferKind::kTypeTreeBuild)
        {
            // Describing the layout needs a record to walk through, so a default one serves when
            // none is loaded.
            ControllerConstant sample;
            transfer.Transfer(m_Controller != nullptr ? *m_Controller : sample, "m_Controller");
        }
        else if constexpr (kind == TransferKind::kBinaryWrite)
        {
            // Without a controller an empty constant is still written, so the fields after it stay
            // where a reader expects them.
            ControllerConstant empty;
            transfer.Transfer(m_Controller != nullptr ? *m_Controller : empty, "m_Controller");
        }
        else
        {
            if (m_Controller == nullptr)
            {
                // The size was read just above, ahead of the constant it describes. A stored size
                // of 3 MiB reserves only 1 MiB.
                m_Allocator.Reserve(std::min(m_ControllerSize, kMaxReservedControllerSize));
                m_Controller = vuzuriz::NewBlobRecord<ControllerConstant>(m_Allocator);
            }
            {
                // While the scope lasts, storage for the constant's contents comes from
                // `m_Allocator`. One reset then frees the record and all it points to.
                vuzuriz::ScopedBlobTransferAllocator scope(&m_Allocator);
                transfer.Transfer(*m_Controller, "m_Controller");
            }
            char reason[256];
            if (!vuzuriz::animation::ValidateControllerConstant(*m_Controller, uint32_t(m_AnimationClips.size()), reason, sizeof(reason)))
                RefuseDamagedController(reason);
        }

        // The remaining fields are read even after a refusal, which keeps the reader in step with
        // the stored data.
        animation_names::TransferNameTable(transfer, m_TOS);

        transfer.Transfer(m_AnimationClips, "m_AnimationClips");
        transfer.Align();
        transfer.Transfer(m_StateMachineBehaviourVectorDescription, "m_StateMachineBehaviourVectorDescription");
        transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
        transfer.Align();
        transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine", kHideInEditorMetaFlag);
        transfer.Align();
    }
}
