#include "Scripts/Engine/playables/AnimationPlayables.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine::Animations
{
AnimationClipPlayable AnimationClipPlayable::Create(Playables::PlayableGraph graph, AnimationClip* clip)
{
    DO2RUR_ICALL(bool (*)(const void*, AnimationClip*, void*),
        "ZizavEngine.Animations.AnimationClipPlayable::CreateHandleInternal_Injected");
    AnimationClipPlayable playable {};
    playable.m_Handle = Playables::PlayableHandle::get_Null();
    icall(&graph, clip, &playable.m_Handle);
    return playable;
}

AnimationClip* AnimationClipPlayable::GetAnimationClip() const
{
    DO2RUR_ICALL(AnimationClip * (*)(const void*), "ZizavEngine.Animations.AnimationClipPlayable::GetAnimationClipInternal_Injected");
    return icall(&m_Handle);
}

void AnimationClipPlayable::SetSpeed(float speed) const
{
    DO2RUR_ICALL(void (*)(const void*, float), "ZizavEngine.Animations.AnimationClipPlayable::SetSpeedInternal_Injected");
    icall(&m_Handle, speed);
}

AnimationMixerPlayable AnimationMixerPlayable::Create(Playables::PlayableGraph graph, std::int32_t inputCount)
{
    DO2RUR_ICALL(bool (*)(const void*, std::int32_t, void*),
        "ZizavEngine.Animations.AnimationMixerPlayable::CreateHandleInternal_Injected");
    AnimationMixerPlayable playable {};
    playable.m_Handle = Playables::PlayableHandle::get_Null();
    icall(&graph, inputCount, &playable.m_Handle);
    return playable;
}

AnimationPlayableOutput AnimationPlayableOutput::Create(Playables::PlayableGraph graph, System::String* name, GameObject* target)
{
    DO2RUR_ICALL(bool (*)(const void*, System::String*, void*),
        "ZizavEngine.Animations.AnimationPlayableOutput::Create_Injected");
    AnimationPlayableOutput output {};
    output.m_Handle = Playables::PlayableOutputHandle::get_Null();
    icall(&graph, name, &output.m_Handle);
    output.SetTarget(target);
    return output;
}

GameObject* AnimationPlayableOutput::GetTarget() const
{
    DO2RUR_ICALL(GameObject * (*)(const void*), "ZizavEngine.Animations.AnimationPlayableOutput::InternalGetTarget_Injected");
    return icall(&m_Handle);
}

void AnimationPlayableOutput::SetTarget(GameObject* target) const
{
    DO2RUR_ICALL(void (*)(const void*, GameObject*), "ZizavEngine.Animations.AnimationPlayableOutput::InternalSetTarget_Injected");
    icall(&m_Handle, target);
}
}

DO2RUR_DEFINE(ZizavEngine::Animations::AnimationClipPlayable, "ZizavEngine.AnimationModule.dll", "ZizavEngine.Animations", "AnimationClipPlayable")
DO2RUR_DEFINE(ZizavEngine::Animations::AnimationMixerPlayable, "ZizavEngine.AnimationModule.dll", "ZizavEngine.Animations", "AnimationMixerPlayable")
DO2RUR_DEFINE(ZizavEngine::Animations::AnimationLayerMixerPlayable, "ZizavEngine.AnimationModule.dll", "ZizavEngine.Animations", "AnimationLayerMixerPlayable")
DO2RUR_DEFINE(ZizavEngine::Animations::AnimationMotionXToDeltaPlayable, "ZizavEngine.AnimationModule.dll", "ZizavEngine.Animations", "AnimationMotionXToDeltaPlayable")
DO2RUR_DEFINE(ZizavEngine::Animations::AnimationOffsetPlayable, "ZizavEngine.AnimationModule.dll", "ZizavEngine.Animations", "AnimationOffsetPlayable")
DO2RUR_DEFINE(ZizavEngine::Animations::AnimatorControllerPlayable, "ZizavEngine.AnimationModule.dll", "ZizavEngine.Animations", "AnimatorControllerPlayable")
DO2RUR_DEFINE(ZizavEngine::Animations::AnimationPlayableOutput, "ZizavEngine.AnimationModule.dll", "ZizavEngine.Animations", "AnimationPlayableOutput")
DO2RUR_DEFINE(ZizavEngine::SharedBetweenAnimatorsAttribute, "ZizavEngine.AnimationModule.dll", "ZizavEngine", "SharedBetweenAnimatorsAttribute")

namespace
{
DO2RUR_ASSEMBLY(RegisterAnimationModuleClasses, "ZizavEngine.AnimationModule.dll")
{
    using namespace ZizavEngine::Animations;
    ZizavEngine::RegisterAnimationScriptClasses(a);
    a.Reg<AnimationClipPlayable>().Reg<AnimationMixerPlayable>().Reg<AnimationLayerMixerPlayable>().Reg<AnimationMotionXToDeltaPlayable>().Reg<AnimationOffsetPlayable>().Reg<AnimatorControllerPlayable>().Reg<AnimationPlayableOutput>().Reg<ZizavEngine::SharedBetweenAnimatorsAttribute>();
}
}

void RegisterZizavEngineAnimationModule()
{
    RegisterZizavEngineCoreModule();
    RegisterAnimationModuleClasses();
}
