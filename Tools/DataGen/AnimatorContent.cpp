// The garage's signalman: an Animator playing a two-layer controller over a float, a bool and
// a trigger parameter, driven by its script.
#include "Tools/DataGen/AnimatorContent.h"

#include "Content/Manifest.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ControllerConstantBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Content/SignalmanDriver.h"

#include <string>

namespace
{
namespace S = Manifest::Signalman;
using namespace vuzuriz::animation;

StateDesc SignalmanState(const char* name, std::vector<TransitionDesc> transitions)
{
    StateDesc state;
    state.name = name;
    state.transitions = std::move(transitions);
    return state;
}

TransitionDesc SignalmanTransition(uint32_t destination, ConditionDesc condition, float duration)
{
    TransitionDesc transition;
    transition.destination = destination;
    transition.conditions = {condition};
    transition.duration = duration;
    return transition;
}

ControllerDesc SignalmanController()
{
    ControllerDesc desc;
    desc.parameters = {{S::kSpeed, kFloatType}, {S::kRaised, kBoolType}, {S::kWave, kTriggerType}};
    StateMachineDesc body;
    body.name = S::kBody;
    body.states = {SignalmanState(S::kBodyStates[0], {SignalmanTransition(1, {kConditionGreater, S::kSpeed, 0.5f}, S::kWalkFade)}),
        SignalmanState(S::kBodyStates[1], {SignalmanTransition(0, {kConditionLess, S::kSpeed, 0.5f}, S::kWalkFade)})};
    StateMachineDesc arms;
    arms.name = S::kArms;
    TransitionDesc backUp;
    backUp.destination = 1;
    backUp.hasExitTime = true;
    backUp.exitTime = 1.0f;
    arms.states = {SignalmanState(S::kArmsStates[0], {SignalmanTransition(1, {kConditionIf, S::kRaised}, 0)}),
        SignalmanState(S::kArmsStates[1], {SignalmanTransition(0, {kConditionIfNot, S::kRaised}, 0)}), SignalmanState(S::kArmsStates[2], {backUp})};
    arms.anyStateTransitions = {SignalmanTransition(2, {kConditionIf, S::kWave}, 0)};
    desc.stateMachines = {body, arms};
    desc.layers = {LayerDesc {0, 0, 1.0f}, LayerDesc {1, 0, S::kArmsWeight}};
    return desc;
}
}

AnimatorContent MakeAnimatorContent()
{
    AnimatorContent content;
    AnimatorController* controller = CreateObjectOfType<AnimatorController>();
    controller->SetName(S::kController);
    const ControllerDesc desc = SignalmanController();
    controller->SetController(BuildControllerConstant(desc, controller->GetAllocator()), 0);
    for (const StateMachineDesc& machine : desc.stateMachines)
        for (const StateDesc& state : machine.states)
        {
            const std::string path = machine.name + "." + state.name;
            controller->AddString(StateNameID(state.name), state.name.c_str());
            controller->AddString(StateNameID(path), path.c_str());
        }
    for (const ParameterDesc& parameter : desc.parameters)
        controller->AddString(StateNameID(parameter.name), parameter.name.c_str());

    NuboScript* script = CreateObjectOfType<NuboScript>();
    const plat::do2rur::Class& klass = *Garage::SignalmanDriver::StaticClass();
    script->SetName(klass.name);
    script->SetNames(klass.image->fileName.c_str(), klass.nameSpace, klass.name);

    GameObject& signalman = CreateGameObjectWithComponents(S::kObject, "Transform", nullptr);
    signalman.GetTransform().SetLocalPosition(Vector3f(S::kPosition[0], S::kPosition[1], S::kPosition[2]));
    Animator* animator = static_cast<Animator*>(AddComponent(signalman, TypeOf<Animator>()));
    animator->SetRuntimeAnimatorController(controller);
    NuboBehaviour* driver = CreateObjectOfType<NuboBehaviour>();
    driver->AssignScriptReference(PPtr<NuboScript>(script));
    signalman.AttachComponentQuietly(driver);

    content.assets = {controller, script};
    content.objects = {controller, script, &signalman, &signalman.GetTransform(), animator, driver};
    content.roots = {&signalman};
    return content;
}
