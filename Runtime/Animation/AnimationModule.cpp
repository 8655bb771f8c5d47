#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBindings.h"
#include "Runtime/Animation/AnimationPlayableBindings.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationHumanoidNames.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
class AnimationModule : public IAnimation
{
public:
    void RegisterCustomBinding(const RuntimeTypeInfo* type, int kind, IAnimationBinding* binding) override
    {
        if (GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache())
            cache->RegisterIAnimationBinding(type, kind, binding);
    }
};

AnimationModule* s_Module = nullptr;
constexpr int kFixedSlot = 43;
constexpr int kFrameSlot = 66;

void OnClipChanged(AnimationClip* clip, AnimationClip::LegacyUsers& users)
{
    for (AnimationState* state : users)
        state->OnClipChanged(clip);
}
}

void InitializeAnimationModule()
{
    if (s_Module != nullptr)
        return;
    CreateGenericAnimationBindingCache();
    BuildHumanCurveNames();
    BuildHumanDisplayNames();
    s_Module = new AnimationModule();
    // An interface installed before start-up (a test's stand-in) keeps the modules' bindings.
    if (GetIAnimation() == nullptr)
        SetIAnimation(s_Module);
    AnimationClip::SetClipChangedHook(&OnClipChanged);
    InstallAnimationStateNetworkProvider();
    gPlayerLoopCallbacks.entries[kFixedSlot] = &Animation::UpdateAnimationLists;
    gPlayerLoopCallbacks.entries[kFrameSlot] = &Animation::UpdateAnimationLists;
    RegisterAnimationInternalCalls();
    RegisterAnimationPlayableInternalCalls();
    RegisterAnimatorInternalCalls();
    // The renderer type starts before this module; its bindings join now.
    InitializeRendererAnimationBindings();
}

void CleanupAnimationModule()
{
    gPlayerLoopCallbacks.entries[kFixedSlot] = nullptr;
    gPlayerLoopCallbacks.entries[kFrameSlot] = nullptr;
    AnimationClip::SetClipChangedHook(nullptr);
    RemoveAnimationStateNetworkProvider();
    Animation::CleanupUpdateLists();
    if (GetIAnimation() == s_Module)
        SetIAnimation(nullptr);
    delete s_Module;
    s_Module = nullptr;
    FreeHumanDisplayNames();
    ReleaseHumanCurveNames();
    DestroyGenericAnimationBindingCache();
}
