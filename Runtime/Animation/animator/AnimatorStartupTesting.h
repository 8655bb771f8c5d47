#pragma once

// What the booted animator suites share: one boot of the player on the default data set, the
// test scene with the garage signalman, figures of the signalman's shape made on its
// controller, and readings of a layer's states.
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/Signalman.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/controller/ControllerConstantBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Content/SignalmanDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
namespace S = Manifest::Signalman;

inline int32_t PathHash(const char* machine, const char* state)
{
    return Animator::StringToHash((std::string(machine) + "." + state).c_str());
}

struct LayerState
{
    int32_t current = 0;
    bool inTransition = false;
    int32_t next = 0;
    float time = 0;
    float nextTime = 0;
};

constexpr float kWriteTolerance = 1e-3f;

// Up to `peak` at half time and back down, once per loop.
inline float Triangle(float normalizedTime, float peak)
{
    const float f = normalizedTime - std::floor(normalizedTime);
    return f < 0.5f ? 2.0f * f * peak : 2.0f * (1.0f - f) * peak;
}

inline Vector3f At(const float v[3])
{
    return Vector3f(v[0], v[1], v[2]);
}

inline void ExpectAt(const Vector3f& expected, const Vector3f& actual, int frame, const char* what)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(expected[k], actual[k], kWriteTolerance) << what << " [" << k << "] in frame " << frame;
}

inline LayerState Layer(const Animator& animator, int layer)
{
    LayerState state;
    AnimatorStateInfo info;
    if (animator.GetAnimatorStateInfo(layer, Animator::kCurrentStateInfo, info))
        state.current = info.fullPathHash, state.time = info.normalizedTime;
    state.inTransition = animator.IsInTransition(layer);
    if (animator.GetAnimatorStateInfo(layer, Animator::kNextStateInfo, info))
        state.next = info.fullPathHash, state.nextTime = info.normalizedTime;
    return state;
}

// The engine starts once per process: the cases share one boot of the data set.
class AnimatorStartupBase : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        s_Harness = new plat::testing::LifecycleHarness(s_Bundle->Options());
        s_Booted = BootTestScene(*s_Harness, RegisterScriptModules);
    }
    static void TearDownTestSuite()
    {
        delete s_Harness;
        delete s_Bundle;
        s_Harness = nullptr;
        s_Bundle = nullptr;
    }

    // The test scene with the signalman in it: the first scene arrives with the player's first
    // frames, so a case run alone runs them here.
    static RuntimeScene* SignalmansScene()
    {
        for (int frame = 0; frame < 20 && FindSignalman() == nullptr; ++frame)
            if (!s_Harness->Frames(1))
                break;
        return FindSignalman() != nullptr ? GetSceneManager().GetActiveScene() : nullptr;
    }

    // The test scene loaded afresh, its signalman's script from its first update and the note
    // it keeps empty: for a case that watches the script from the start after others ran frames.
    static bool ReloadSignalmansScene()
    {
        LoadSceneOperation* operation = nullptr;
        if (!s_Harness->Step([&] { operation = GetSceneManager().LoadScene(EngineString(Manifest::kTestScene), -1, RuntimeSceneManager::kLoadSingle, false); }) || operation == nullptr)
            return false;
        for (int i = 0; i < 20000 && !operation->IsDone(); ++i)
        {
            if (!s_Harness->Frames(1))
                return false;
            Thread::Sleep(0.0005);
        }
        const bool done = operation->IsDone();
        // The old signalman's events reach the note until its scene is gone.
        Garage::GetSignalmanNote() = Garage::SignalmanNote {};
        s_Harness->Step([&] { operation->Release(); });
        return done && FindSignalman() != nullptr;
    }

    static GameObject* FindSignalman()
    {
        RuntimeScene* scene = GetSceneManager().GetActiveScene();
        return scene != nullptr ? scene->FindRoot(S::kObject) : nullptr;
    }

    static inline PlayerBundle* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline bool s_Booted = false;
};

// A figure of the signalman's shape (a torso, and an arm under it unless left out) on the data
// set's controller; its parts are drawn with the badge's sprite when `drawn`.
struct Figure
{
    GameObject* root = nullptr;
    Transform* torso = nullptr;
    Animator* animator = nullptr;
};

inline Figure MakeFigure(const char* name, RuntimeAnimatorController* controller, bool withArm, bool drawn, const Vector3f& at)
{
    Figure figure;
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    const GameObject* badge = scene != nullptr ? scene->FindRoot(Manifest::Garage::kBadge) : nullptr;
    const SpriteRenderer* badgeRenderer = badge != nullptr ? badge->QueryComponent<SpriteRenderer>() : nullptr;
    auto part = [&](const char* partName, Transform* parent, const Vector3f& position) {
        GameObject& made = CreateGameObjectWithComponents(partName, "Transform", nullptr);
        if (parent != nullptr)
            made.GetTransform().SetParent(parent, Transform::kKeepLocalValues);
        made.GetTransform().SetLocalPosition(position);
        if (drawn && badgeRenderer != nullptr)
        {
            auto* renderer = static_cast<SpriteRenderer*>(AddComponent(made, TypeOf<SpriteRenderer>()));
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(badgeRenderer->GetMaterial(0), 0);
            renderer->SetSprite(PPtr<Sprite>::FromInstanceID(badgeRenderer->GetSpriteInstanceID()));
        }
        return &made;
    };
    figure.root = part(name, nullptr, at);
    figure.torso = &part(S::kTorso, &figure.root->GetTransform(), At(S::kTorsoPosition))->GetTransform();
    if (withArm)
        part(S::kArm, figure.torso, At(S::kArmPosition));
    figure.animator = static_cast<Animator*>(AddComponent(*figure.root, TypeOf<Animator>()));
    figure.animator->SetRuntimeAnimatorController(controller);
    return figure;
}

inline float TorsoHeight(float time)
{
    return S::kTorsoPosition[1] + Triangle(time, S::kIdleBob);
}

// Behind the garage camera, where the signalman stands.
inline Vector3f Hidden()
{
    return At(S::kPosition) + Vector3f(2, 0, 0);
}

// Beside the badge, in the camera's view.
inline Vector3f InView()
{
    return Vector3f(Manifest::Garage::kBadgePosition[0] + 1.0f, Manifest::Garage::kBadgePosition[1] - S::kTorsoPosition[1], Manifest::Garage::kBadgePosition[2]);
}

// A controller of one layer whose machine holds one state playing the given clip.
inline AnimatorController* OneStateController(const char* name, const char* machineName, const char* stateName, AnimationClip* clip)
{
    using namespace vuzuriz::animation;
    ControllerDesc desc;
    StateMachineDesc machine;
    machine.name = machineName;
    StateDesc state;
    state.name = stateName;
    BlendNodeDesc leaf;
    leaf.clip = 0;
    state.motions = {{leaf}};
    machine.states = {state};
    desc.stateMachines = {machine};
    desc.layers = {LayerDesc {}};
    AnimatorController* controller = CreateObjectOfType<AnimatorController>();
    controller->SetName(name);
    controller->SetController(BuildControllerConstant(desc, controller->GetAllocator()), 0);
    controller->GetAnimationClipsRef().push_back(clip);
    return controller;
}

inline RuntimeAnimatorController* SignalmansController(RuntimeScene* scene)
{
    GameObject* signalman = scene != nullptr ? scene->FindRoot(S::kObject) : nullptr;
    Animator* animator = signalman != nullptr ? signalman->QueryComponent<Animator>() : nullptr;
    return animator != nullptr ? animator->GetRuntimeAnimatorController() : nullptr;
}
}
