// The player on the default data set: a receiver of the garage worker's "OnAnimatorIK" sets the
// left foot goal on a point the leg reaches (the foot drawn up toward the hip while the worker
// stands straight-legged, then swung forward about the hip while held mid-stride); that frame the
// solve brings the foot there and the pose is written, and the next frame, with no goal set, the
// clip's pose is back. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Worker.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/animator/AvatarBinding.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace avatar_ik_startup_tests
{
namespace
{
namespace W = Manifest::Worker;

constexpr int kLeftFootBone = 11;

// Stands in for a script that handles "OnAnimatorIK": on layer 0, while armed, it asks for the
// left foot swung `swing` radians forward about the hip and drawn to `reach` of its distance.
class IKProbe : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(IKProbe, Zizav::Component)
public:
    IKProbe(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}
    uint32_t QueryMessageMask() override { return 1u << kAnimatorIK.messageID; }

    static void InitializeClass() { GetMessageHandler().RegisterMessageCallback(TypeOf<IKProbe>(), kAnimatorIK, &OnIK, &PlainTypes::Int); }
    static void OnIK(Object* receiver, int, MessageData& data)
    {
        IKProbe& probe = *static_cast<IKProbe*>(receiver);
        probe.layers.push_back(static_cast<int>(data.data));
        if (!probe.armed || data.data != 0)
            return;
        AvatarSet* pose = probe.animator->GetOutput()->GetBinding()->GetAvatarPose();
        vuzuriz::human::HumanPose* ik = pose != nullptr ? pose->GetIKPose() : nullptr;
        if (ik == nullptr)
            return;
        const Vector3f hip = probe.hip->GetPosition();
        const Vector3f leg = (probe.foot->GetPosition() - hip) * probe.reach;
        const float c = std::cos(probe.swing), s = std::sin(probe.swing);
        // About the world x axis: the foot goes forward, the leg keeps its length.
        probe.goal = hip + Vector3f(leg.x, c * leg.y - s * leg.z, s * leg.y + c * leg.z);
        const Vector3f local = pose->GetRoot().InverseTransformPoint(probe.goal);
        vuzuriz::human::HumanGoal& goal = ik->m_GoalArray[vuzuriz::human::kLeftFootGoal];
        goal.m_X.t = {local.x, local.y, local.z, 0};
        goal.m_WeightT = 1.0f;
    }

    Animator* animator = nullptr;
    Transform* hip = nullptr;
    Transform* foot = nullptr;
    bool armed = false;
    float swing = 0.3f;
    float reach = 1.0f;
    Vector3f goal;
    std::vector<int> layers;
};
RuntimeTypeInfo IKProbe::s_RuntimeTypeInfo;
}

TEST(AvatarIKStartup, AFootGoalSetInTheWorkersIKCallbackIsReachedThatFrameAndLetGoTheNext)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    ObjectClassOptions options;
    options.initializeClass = &IKProbe::InitializeClass;
    RegisterObjectClass<IKProbe>(5211, "IKProbe", options);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness));
    ASSERT_TRUE(harness.Frames(2));
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    ASSERT_NE(nullptr, scene);
    GameObject* worker = scene->FindRoot(W::kObject);
    ASSERT_NE(nullptr, worker);
    Animator* animator = worker->QueryComponent<Animator>();
    ASSERT_NE(nullptr, animator);
    ASSERT_TRUE(animator->IsHuman());
    SkinnedMeshRenderer* renderer = worker->QueryComponent<SkinnedMeshRenderer>();
    ASSERT_NE(nullptr, renderer);
    Transform* hip = renderer->GetBone(W::kLeftUpperLegBone);
    Transform* foot = renderer->GetBone(kLeftFootBone);
    ASSERT_NE(nullptr, hip);
    ASSERT_NE(nullptr, foot);
    auto* probe = static_cast<IKProbe*>(AddComponent(*worker, TypeOf<IKProbe>()));
    ASSERT_NE(nullptr, probe);
    probe->animator = animator;
    probe->hip = hip;
    probe->foot = foot;

    // Where the knee stands off the line from the hip to the foot, in the worker's own space.
    Transform* knee = renderer->GetBone(W::kLeftLowerLegBone);
    ASSERT_NE(nullptr, knee);
    Transform& root = animator->GetOutput()->GetBinding()->GetAvatarPose()->GetRoot();
    auto kneeOff = [&] {
        const Vector3f hipAt = root.InverseTransformPoint(hip->GetPosition());
        const Vector3f kneeAt = root.InverseTransformPoint(knee->GetPosition()) - hipAt;
        const Vector3f line = Normalize(root.InverseTransformPoint(foot->GetPosition()) - hipAt);
        return kneeAt - line * Dot(kneeAt, line);
    };

    // Standing, the leg straight: the knee folds on its hinge to the side the stride bends it to
    // (along the worker's x) and the foot reaches the goal.
    animator->SetSpeed(0);
    ASSERT_TRUE(harness.Frames(1));
    const Vector3f upright = foot->GetPosition();
    probe->swing = 0;
    probe->reach = 0.8f;
    probe->armed = true;
    ASSERT_TRUE(harness.Frames(1));
    probe->armed = false;
    EXPECT_GT(Magnitude(probe->goal - upright), 0.1f);
    EXPECT_NEAR(0, Magnitude(foot->GetPosition() - probe->goal), 2e-3f);
    const Vector3f folded = kneeOff();
    EXPECT_GT(folded.x, 0.1f) << folded.x << " " << folded.y << " " << folded.z;
    ASSERT_TRUE(harness.Frames(1));
    EXPECT_NEAR(0, Magnitude(foot->GetPosition() - upright), 1e-4f);
    animator->SetSpeed(1);
    probe->swing = 0.3f;
    probe->reach = 1.0f;

    // Striding, then the foot swung forward on the bent leg.
    ASSERT_EQ(Animator::kParameterDone, animator->SetFloat(Animator::StringToHash(W::kPace), 1.0f));
    ASSERT_TRUE(harness.Frames(20));
    // Held mid-stride, so every frame's clip pose is the same.
    animator->SetSpeed(0);
    // Unarmed: the worker's layers give their callbacks and the clip poses the leg.
    ASSERT_TRUE(harness.Frames(1));
    ASSERT_FALSE(probe->layers.empty());
    EXPECT_EQ(0, probe->layers.front());
    const Vector3f standing = foot->GetPosition();
    EXPECT_GT(kneeOff().x, 0.01f) << "the stride bends the knee toward the worker's x";

    probe->armed = true;
    ASSERT_TRUE(harness.Frames(1));
    probe->armed = false;
    const Vector3f reached = foot->GetPosition();
    EXPECT_GT(Magnitude(probe->goal - standing), 0.1f);
    EXPECT_NEAR(0, Magnitude(reached - probe->goal), 2e-3f) << reached.x << " " << reached.y << " " << reached.z;

    ASSERT_TRUE(harness.Frames(1));
    EXPECT_NEAR(0, Magnitude(foot->GetPosition() - standing), 1e-4f);
}
}
