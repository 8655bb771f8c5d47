/*
 * Starts and stops the animation module and implements the interface through which other modules
 * reach it. Start-up creates the binding cache first and then installs what needs it: the module
 * interface, callbacks, player-loop slots, script calls and skinning hooks. Clean-up takes the
 * callbacks and hooks out before it frees the objects and tables behind them. s_Module serves both
 * as the installed instance and as the sign that start-up has run.
 */
#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/AnimatedPropertyEvaluator.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/scripting/AnimationBindings.h"
#include "Runtime/Animation/scripting/AnimationPlayableBindings.h"
#include "Runtime/Animation/scripting/AnimatorBindings.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/avatar/AnimationHumanoidNames.h"
#include "Runtime/Animation/scripting/AnimationScriptingClasses.h"
#include "Runtime/Animation/legacy/AnimationState.h"
#include "Runtime/Animation/legacy/AnimationStateNetworkProvider.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/animator/AnimatorSkinning.h"
#include "Runtime/Animation/avatar/Avatar.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/renderer/RendererAnimationBinding.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Transform/RectTransformPropertyBinding.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include "Platform/ScriptRuntime/Api.h"

#include <cstdio>

bool VuzurizAnimation::GetSkeletonIndicesFromBoneHashes(const Animator& animator, const uint32_t* hashes, uint32_t count, int16_t* indices)
{
    AnimatorSkinningSource source;
    // Bone hashes are resolved only for an animator without a transform hierarchy that has a
    // skeleton to search; any other case returns false without a message.
    if (animator.HasTransformHierarchy() || !animator.GetSkinningSource(source) || source.skeleton == nullptr)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        indices[i] = static_cast<int16_t>(vuzuriz::skeleton::SkeletonFindNode(*source.skeleton, hashes[i]));
        // -1 means that no skeleton node has this hash. The first such bone is logged and ends the
        // call, so the entries of `indices` after it are not written.
        if (indices[i] != -1)
            continue;
        const Avatar* avatar = animator.GetAvatar();
        char message[512];
        std::snprintf(message, sizeof(message),
            "The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is generated in optimized mode, or if the Avatar is "
            "valid for the attached SkinnedMeshRenderer.",
            avatar != nullptr ? avatar->GetName() : "NULL");
        LogString(message, 0, __FILE__, __LINE__, kLogModeError, avatar != nullptr ? avatar->GetInstanceID() : 0);
        return false;
    }
    return true;
}

void VuzurizAnimation::RegisterIAnimationBinding(const RuntimeTypeInfo* type, int kind, IAnimationBinding* binding)
{
    // Without the cache the registration is dropped silently, so bindings have to be registered
    // after InitializeAnimationModule has created it.
    if (GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache())
        cache->RegisterIAnimationBinding(type, kind, binding);
}

AnimatedPropertyEvaluator* VuzurizAnimation::CreateAnimatedPropertyEvaluator(AnimationClip* clip, ScriptingObjectPtr object)
{
    return AnimatedPropertyEvaluator::Create(clip, object);
}

void VuzurizAnimation::DestroyAnimatedPropertyEvaluator(AnimatedPropertyEvaluator*& evaluator)
{
    // The pointer is taken by reference and cleared, so the caller is not left holding the deleted
    // evaluator.
    ZIZAV_DELETE(evaluator, kMemAnimation);
    evaluator = nullptr;
}

namespace
{
VuzurizAnimation* s_Module = nullptr;
// Start-up fills these two slots and clean-up empties them, so both must use the same constants.
constexpr int kFixedSlot = 43;
constexpr int kFrameSlot = 66;

// A script world without the animation assembly has no behaviours to classify, and its
// required classes would each be reported missing.
void ClassifyScriptClass(NuboScriptCache* cache)
{
    if (cache == nullptr || cache->klass == nullptr || do2rur_domain_assembly_open(do2rur_domain_get(), "ZizavEngine.AnimationModule.dll") == nullptr)
        return;
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    // Both flags are assigned on every call; a class that was not found gives false rather than
    // leaving an old value.
    cache->isStateMachineBehaviour =
        classes.stateMachineBehaviour != nullptr && scripting_class_is_subclass_of(cache->klass, classes.stateMachineBehaviour);
    cache->sharedBetweenAnimators = classes.sharedBetweenAnimatorsAttribute != nullptr &&
                                    scripting_class_has_attribute(cache->klass, classes.sharedBetweenAnimatorsAttribute);
}

void OnClipChanged(AnimationClip* clip, AnimationClip::LegacyUsers& users)
{
    for (ListNode<AnimationState>* node = users.begin(); node != users.end();)
    {
        AnimationState* state = node->GetData();
        // Moves on before the state is told, because the state may take its node out of the list
        // while it handles the change.
        node = node->GetNext();
        state->OnClipChanged(clip);
    }
}
}

void InitializeAnimationModule()
{
    // A second start changes nothing; otherwise the hooks and callbacks would be registered twice.
    if (s_Module != nullptr)
        return;
    // Comes before everything that registers bindings, such as the renderer and rect transform
    // calls further down, which need the cache to be there.
    CreateGenericAnimationBindingCache();
    BuildHumanCurveNames();
    BuildHumanDisplayNames();
    s_Module = new VuzurizAnimation();
    // An interface installed before start-up (a test's stand-in) keeps the modules' bindings.
    if (GetIAnimation() == nullptr)
        SetIAnimation(s_Module);
    AnimationClip::SetClipChangedHook(&OnClipChanged);
    InstallAnimationStateNetworkProvider();
    GlobalCallbacks::Get().scriptCacheCreated.Register(&ClassifyScriptClass, nullptr, nullptr);
    gPlayerLoopCallbacks.entries[kFixedSlot] = &Animation::UpdateAnimationLists;
    gPlayerLoopCallbacks.entries[kFrameSlot] = &Animation::UpdateAnimationLists;
    RegisterAnimationInternalCalls();
    RegisterAnimationPlayableInternalCalls();
    RegisterAnimatorInternalCalls();
    // The renderer and rect transform types start before this module; their bindings join now.
    InitializeRendererAnimationBindings();
    UI::InitializeRectTransformAnimationBinding();
    gAnimatorSkinningHooks.bind = &BindAnimatorSkinning;
    gAnimatorSkinningHooks.prepare = &PrepareAnimatorSkinningRequest;
    gAnimatorSkinningHooks.skinMatrices = &AnimatorSkinMatrices;
}

void CleanupAnimationModule()
{
    // The ways into the module are closed first, so that nothing calls into it while its objects
    // are taken down.
    gAnimatorSkinningHooks = AnimatorSkinningHooks {};
    gPlayerLoopCallbacks.entries[kFixedSlot] = nullptr;
    gPlayerLoopCallbacks.entries[kFrameSlot] = nullptr;
    AnimationClip::SetClipChangedHook(nullptr);
    RemoveAnimationStateNetworkProvider();
    GlobalCallbacks::Get().scriptCacheCreated.Unregister(reinterpret_cast<void*>(&ClassifyScriptClass), nullptr);
    Animation::CleanupUpdateLists();
    // An interface that was installed before start-up is not ours and stays; our own is withdrawn
    // before it is deleted below.
    if (GetIAnimation() == s_Module)
        SetIAnimation(nullptr);
    delete s_Module;
    s_Module = nullptr;
    FreeHumanDisplayNames();
    FreeHumanCurveNames();
    DestroyGenericAnimationBindingCache();
}
