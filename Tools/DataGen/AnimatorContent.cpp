// The garage's signalman: an Animator playing a two-layer controller over a float, a bool and
// a trigger parameter, driven by its script; each state plays a clip that moves the figure's
// torso, arm or root.
#include "Platform/ScriptRuntime/Metadata.h"
#include "Tools/DataGen/engine/AnimatorContent.h"

#include "Content/Manifest/engine/Signalman.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/clips/ClipSamplingBuilder.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/controller/ControllerConstantBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Content/SignalmanDriver.h"

#include <algorithm>
#include <string>

namespace
{
namespace S = Manifest::Signalman;
using namespace vuzuriz::animation;

// Describes a state that plays a single clip: its motion is a blend tree of one leaf, so there is
// nothing to blend. The clip number is a position in the controller's clip list, which follows the
// order of SignalmanClips.
StateDesc SignalmanState(const char* name, uint32_t clip, std::vector<TransitionDesc> transitions)
{
    StateDesc state;
    state.name = name;
    state.transitions = std::move(transitions);
    BlendNodeDesc leaf;
    leaf.clip = clip;
    state.motions = {{leaf}};
    return state;
}

Vector3f SignalmanVector(const float v[3])
{
    return Vector3f(v[0], v[1], v[2]);
}

// A curve through `from` at 0, `peak` at half time and `to` at 1, straight between the keys.
Vector3Curve SignalmanCurve(const char* path, const Vector3f& from, const Vector3f& peak, const Vector3f& to)
{
    KeyframeTpl<Vector3f> keys[3] = {KeyframeTpl<Vector3f>(0.0f, from), KeyframeTpl<Vector3f>(0.5f, peak), KeyframeTpl<Vector3f>(1.0f, to)};
    // Each half lasts 0.5 seconds, so the slope per second is twice the difference: a rise of 0.1
    // gives 0.2 on the way up and -0.2 on the way down. The middle key takes one slope from each
    // side, which leaves a sharp corner at the peak.
    keys[0].inSlope = keys[0].outSlope = keys[1].inSlope = (peak - from) * 2.0f;
    keys[1].outSlope = keys[2].inSlope = keys[2].outSlope = (to - peak) * 2.0f;
    Vector3Curve curve;
    curve.path = EngineString(path);
    curve.curve.Assign(keys, keys + 3);
    return curve;
}

// Makes a one-curve clip for the Animator. Unlike the garage's other clips it is not marked
// legacy.
AnimationClip& SignalmanClip(const char* name, const Vector3Curve& curve)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(name);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(2);
    clip->GetPositionCurves().push_back(curve);
    // The curve was pushed straight into the clip's list, so the clip is told that the time range
    // it had worked out no longer holds.
    clip->MarkRangeStale();
    return *clip;
}

// The clips in the controller's order (the states' clip indices).
std::vector<AnimationClip*> SignalmanClips()
{
    // The keys are absolute local positions, taken from the same manifest values that place the
    // torso and arm, so the clips start from the figure's resting pose.
    const Vector3f torso = SignalmanVector(S::kTorsoPosition);
    const Vector3f bob = torso + Vector3f(0, S::kIdleBob, 0);
    const Vector3f arm = SignalmanVector(S::kArmPosition);
    const Vector3f up = arm + Vector3f(0, S::kArmRaise, 0);
    const Vector3f out = up + Vector3f(S::kWaveSwing, 0, 0);
    const Vector3f zero(0, 0, 0), stride(0, 0, S::kWalkStride);
    // In order: the torso's bob, the walk, the arm held low, the arm held up, and the wave. Held
    // poses repeat one position in all three keys. The walk has an empty path and so moves the
    // Animator's own object; its middle key is half the stride, which keeps the speed constant.
    // Inserting a clip here shifts the indices used by the states and by the events below.
    std::vector<AnimationClip*> clips = {&SignalmanClip(S::kClips[0], SignalmanCurve(S::kTorso, torso, bob, torso)),
        &SignalmanClip(S::kClips[1], SignalmanCurve("", zero, stride * 0.5f, stride)), &SignalmanClip(S::kClips[2], SignalmanCurve(S::kArmPath, arm, arm, arm)),
        &SignalmanClip(S::kClips[3], SignalmanCurve(S::kArmPath, up, up, up)), &SignalmanClip(S::kClips[4], SignalmanCurve(S::kArmPath, up, out, up))};
    // Walk's footfalls and Waving's whole-event call reach the signalman's script.
    for (int i = 0; i < 2; ++i)
    {
        AnimationEvent step;
        step.time = S::kStepTimes[i];
        step.functionName = S::kStepEvent;
        step.floatParameter = S::kStepValues[i];
        clips[1]->InsertEvent(step);
    }
    // This event carries an integer and a string, where the footfalls carry a float.
    AnimationEvent pose;
    pose.time = S::kPoseTime;
    pose.functionName = S::kPoseEvent;
    pose.intParameter = S::kPoseInt;
    pose.data = S::kPoseString;
    clips[4]->InsertEvent(pose);
    // Stored with their compiled constants, as the Animator's clips ship; the wave's straight
    // segments keep their shape in frames.
    for (AnimationClip* clip : clips)
        vuzuriz::animation::StoreCompiledClip(*clip, clip == clips[4] ? vuzuriz::animation::ClipCurveData::Form::kDense
                                                                      : vuzuriz::animation::ClipCurveData::Form::kStreamed);
    return clips;
}

// A part of the figure drawn with the badge's sprite and material.
GameObject& SignalmanPart(const char* name, Transform& parent, const float position[3], const GameObject& badge, std::vector<Object*>& objects)
{
    // The name is more than a label: the clips find the torso and arm by their path below the
    // Animator, so it must agree with the paths in the curves.
    GameObject& part = CreateGameObjectWithComponents(name, "Transform", nullptr);
    part.GetTransform().SetParent(&parent, Transform::kKeepLocalValues);
    // Set after parenting, so the position is relative to the parent: the arm's is measured from
    // the torso.
    part.GetTransform().SetLocalPosition(SignalmanVector(position));
    SpriteRenderer* renderer = static_cast<SpriteRenderer*>(AddComponent(part, TypeOf<SpriteRenderer>()));
    renderer->SetMaterialCount(1);
    if (const SpriteRenderer* badgeRenderer = badge.QueryComponent<SpriteRenderer>())
    {
        renderer->SetMaterial(badgeRenderer->GetMaterial(0), 0);
        renderer->SetSprite(PPtr<Sprite>::FromInstanceID(badgeRenderer->GetSpriteInstanceID()));
    }
    objects.insert(objects.end(), {&part, &part.GetTransform(), renderer});
    return part;
}

// Describes a transition with one condition. The destination is a state's index within the same
// machine, and a duration of 0 switches at once without a crossfade.
TransitionDesc SignalmanTransition(uint32_t destination, ConditionDesc condition, float duration)
{
    TransitionDesc transition;
    transition.destination = destination;
    transition.conditions = {condition};
    transition.duration = duration;
    return transition;
}

// Describes two machines that run side by side: the body stands or walks by speed, and the arms
// are low, raised or waving. Conditions name their parameters by text, so they use the same
// manifest constants as the parameter list.
ControllerDesc SignalmanController()
{
    ControllerDesc desc;
    desc.parameters = {{S::kSpeed, kFloatType}, {S::kRaised, kBoolType}, {S::kWave, kTriggerType}};
    StateMachineDesc body;
    body.name = S::kBody;
    // Walking starts above 0.5 and ends below it. At exactly 0.5 neither condition holds, so the
    // current state stays.
    body.states = {SignalmanState(S::kBodyStates[0], 0, {SignalmanTransition(1, {kConditionGreater, S::kSpeed, 0.5f}, S::kWalkFade)}),
        SignalmanState(S::kBodyStates[1], 1, {SignalmanTransition(0, {kConditionLess, S::kSpeed, 0.5f}, S::kWalkFade)})};
    StateMachineDesc arms;
    arms.name = S::kArms;
    // The way out of the wave has no condition: it is taken when the clip has played once, at
    // normalized time 1. It leads to the raised state, so a wave begun with the arm low goes on
    // from there to the low state.
    TransitionDesc backUp;
    backUp.destination = 1;
    backUp.hasExitTime = true;
    backUp.exitTime = 1.0f;
    arms.states = {SignalmanState(S::kArmsStates[0], 2, {SignalmanTransition(1, {kConditionIf, S::kRaised}, 0)}),
        SignalmanState(S::kArmsStates[1], 3, {SignalmanTransition(0, {kConditionIfNot, S::kRaised}, 0)}), SignalmanState(S::kArmsStates[2], 4, {backUp})};
    // Starting from any state, the wave needs no transition of its own in the low and raised
    // states.
    arms.anyStateTransitions = {SignalmanTransition(2, {kConditionIf, S::kWave}, 0)};
    desc.stateMachines = {body, arms};
    // The first number picks the machine from the list above, which makes the body layer 0 and the
    // arms layer 1. The behaviours attached later use these layer numbers.
    desc.layers = {LayerDesc {0, 0, 1.0f}, LayerDesc {1, 0, S::kArmsWeight}};
    return desc;
}
}

// Builds the controller first, then its clips and state behaviours, and last the figure that plays
// it. The description is kept until the names are registered, since the ids must come from the
// same texts as the states.
AnimatorContent MakeAnimatorContent(const GameObject& badge)
{
    AnimatorContent content;
    AnimatorController* controller = CreateObjectOfType<AnimatorController>();
    controller->SetName(S::kController);
    const ControllerDesc desc = SignalmanController();
    // The constant is built with the controller's own allocator, because the controller keeps it
    // after the description is gone.
    controller->SetController(BuildControllerConstant(desc, controller->GetAllocator()), 0);
    for (const StateMachineDesc& machine : desc.stateMachines)
        for (const StateDesc& state : machine.states)
        {
            // Both the short name and the full one, machine and state joined by a dot, are
            // registered, so the text can be found from either id.
            const std::string path = machine.name + "." + state.name;
            controller->AddString(StateNameID(state.name), state.name.c_str());
            controller->AddString(StateNameID(path), path.c_str());
        }
    for (const ParameterDesc& parameter : desc.parameters)
        controller->AddString(StateNameID(parameter.name), parameter.name.c_str());
    // Pushed in the order in which they were made, since states refer to clips by position.
    const std::vector<AnimationClip*> clips = SignalmanClips();
    for (AnimationClip* clip : clips)
        controller->GetAnimationClipsRef().push_back(PPtr<AnimationClip>(clip));

    // Waving's behaviour: a script data object the controller lists for that state of the arms
    // layer; each animator plays it through a copy of its own.
    NuboScript* watchScript = CreateObjectOfType<NuboScript>();
    const plat::do2rur::Class& watchClass = *Garage::SignalmanWaveWatch::StaticClass();
    watchScript->SetName(watchClass.name);
    watchScript->SetNames(watchClass.image->fileName.c_str(), watchClass.nameSpace, watchClass.name);
    // The names must be set before this call, and it precedes SetScript, so that the behaviour
    // receives a script already tied to its class.
    watchScript->Rebuild();
    NuboBehaviour* watch = CreateObjectOfType<NuboBehaviour>();
    watch->SetScript(PPtr<NuboScript>(watchScript), nullptr);
    watch->SetName(S::kWaveWatch);
    controller->GetBehaviours().push_back(PPtr<NuboBehaviour>(watch));
    StateMachineBehaviourVectorDescription& attached = controller->GetBehaviourDescription();
    StateMachineBehaviourVectorDescription::Entry waving;
    // The state is identified by the id of its full name, not the short one, and has to match the
    // machine and state names in the description.
    waving.first.m_StateID = StateNameID(std::string(S::kArms) + "." + S::kArmsStates[2]);
    waving.first.m_LayerIndex = 1;
    // A range points into the index list, and that list points into the behaviours. Here start 0
    // and count 1 give index entry 0, which holds 0, the wave's behaviour.
    waving.second.m_StartIndex = 0;
    waving.second.m_Count = 1;
    attached.m_StateMachineBehaviourRanges.entries.push_back(waving);
    attached.m_StateMachineBehaviourIndices.push_back(0);

    // Walk's behaviour, of a class shared between animators: every animator plays this object.
    NuboScript* walkScript = CreateObjectOfType<NuboScript>();
    const plat::do2rur::Class& walkClass = *Garage::SignalmanWalkWatch::StaticClass();
    walkScript->SetName(walkClass.name);
    walkScript->SetNames(walkClass.image->fileName.c_str(), walkClass.nameSpace, walkClass.name);
    walkScript->Rebuild();
    NuboBehaviour* walkWatch = CreateObjectOfType<NuboBehaviour>();
    walkWatch->SetScript(PPtr<NuboScript>(walkScript), nullptr);
    walkWatch->SetName(S::kWalkWatch);
    controller->GetBehaviours().push_back(PPtr<NuboBehaviour>(walkWatch));
    StateMachineBehaviourVectorDescription::Entry walking;
    walking.first.m_StateID = StateNameID(std::string(S::kBody) + "." + S::kBodyStates[1]);
    walking.first.m_LayerIndex = 0;
    // The same two steps for the walk: index entry 1 holds 1, the second behaviour pushed. A
    // further behaviour would need its own entry in both lists.
    walking.second.m_StartIndex = 1;
    walking.second.m_Count = 1;
    attached.m_StateMachineBehaviourRanges.entries.push_back(walking);
    attached.m_StateMachineBehaviourIndices.push_back(1);
    // The senders look ranges up by (state, layer) in this order.
    std::sort(attached.m_StateMachineBehaviourRanges.entries.begin(), attached.m_StateMachineBehaviourRanges.entries.end(),
        [](const StateMachineBehaviourVectorDescription::Entry& a, const StateMachineBehaviourVectorDescription::Entry& b) {
            // Ids come from names, so their order has nothing to do with the order of insertion.
            // Sorting moves whole entries and leaves the index list alone, so the start positions
            // remain right.
            return a.first.m_StateID != b.first.m_StateID ? a.first.m_StateID < b.first.m_StateID : a.first.m_LayerIndex < b.first.m_LayerIndex;
        });

    NuboScript* script = CreateObjectOfType<NuboScript>();
    const plat::do2rur::Class& klass = *Garage::SignalmanDriver::StaticClass();
    script->SetName(klass.name);
    script->SetNames(klass.image->fileName.c_str(), klass.nameSpace, klass.name);

    GameObject& signalman = CreateGameObjectWithComponents(S::kObject, "Transform", nullptr);
    signalman.GetTransform().SetLocalPosition(Vector3f(S::kPosition[0], S::kPosition[1], S::kPosition[2]));
    Animator* animator = static_cast<Animator*>(AddComponent(signalman, TypeOf<Animator>()));
    animator->SetRuntimeAnimatorController(controller);
    // The walk's movement is applied to the object as root motion, so each loop carries the figure
    // one stride further instead of returning it to the start.
    animator->SetApplyRootMotion(true);
    NuboBehaviour* driver = CreateObjectOfType<NuboBehaviour>();
    driver->AssignScriptReference(PPtr<NuboScript>(script));
    signalman.AttachComponentQuietly(driver);

    std::vector<Object*> parts;
    // The arm hangs from the torso and therefore follows its bob. This nesting must match the
    // arm's path in the clips.
    GameObject& torso = SignalmanPart(S::kTorso, signalman.GetTransform(), S::kTorsoPosition, badge, parts);
    SignalmanPart(S::kArm, torso.GetTransform(), S::kArmPosition, badge, parts);

    content.assets = {controller, script, watchScript, watch, walkScript, walkWatch};
    content.assets.insert(content.assets.end(), clips.begin(), clips.end());
    // The objects list repeats the assets and adds the figure and its parts. The parts are not
    // roots, because they are reached through the signalman.
    content.objects = {controller, script, watchScript, watch, walkScript, walkWatch};
    content.objects.insert(content.objects.end(), clips.begin(), clips.end());
    content.objects.insert(content.objects.end(), {&signalman, &signalman.GetTransform(), animator, driver});
    content.objects.insert(content.objects.end(), parts.begin(), parts.end());
    content.roots = {&signalman};
    return content;
}
