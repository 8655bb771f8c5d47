// The player on the default data set shows the first scene's legacy embers: the ellipsoid
// emitter fills its particles at its rate, the animator ages, lifts and colours them, the
// particle renderer draws them where they are, and switching emission off through the script
// call lets them die out and the drawing stop. Runs in a process of its own (the engine starts
// once).
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/ParticleRendering.h"
#include "Modules/ParticleSystem/legacy/LegacyParticles.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"

#include <gtest/gtest.h>

namespace legacy_particle_startup_tests
{
namespace
{
namespace R = Manifest::ParticleRendering;

// Pixels of the screen square around a point that differ between two frames.
int DifferingAround(const plat::CapturedFrame& a, const plat::CapturedFrame& b, const Camera& camera, const Vector3f& centre, float reach)
{
    const std::pair<int, int> low = frameprobe::FramePoint(a, camera, centre - Vector3f(reach, reach, 0));
    const std::pair<int, int> high = frameprobe::FramePoint(a, camera, centre + Vector3f(reach, reach, 0));
    int differing = 0;
    for (int y = std::min(low.second, high.second); y <= std::max(low.second, high.second); ++y)
        for (int x = std::min(low.first, high.first); x <= std::max(low.first, high.first); ++x)
            differing += a.Pixel(uint32_t(x), uint32_t(y)) != b.Pixel(uint32_t(x), uint32_t(y)) ? 1 : 0;
    return differing;
}

TEST(LegacyParticleStartup, TheFirstScenesEmbersRiseGlowAndDieOut)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, [] { RegisterZizavEngineParticleSystemModule(); }));
        ASSERT_TRUE(harness.Frames(2));
        GameObject* embers = frameprobe::FindSceneRoot(R::kEmbers);
        ASSERT_NE(nullptr, embers);
        auto* emitter = embers->QueryComponent<EllipsoidParticleEmitter>();
        auto* animator = embers->QueryComponent<ParticleAnimator>();
        auto* renderer = embers->QueryComponent<ParticleRenderer>();
        ASSERT_NE(nullptr, emitter);
        ASSERT_NE(nullptr, animator);
        ASSERT_NE(nullptr, renderer);
        EXPECT_TRUE(emitter->GetEmit());
        EXPECT_EQ(kRendererParticle, renderer->GetRendererType());
        EXPECT_NE(0, renderer->GetMaterial(0));

        // Two seconds: the emitter runs at its rate and the oldest have died again.
        ASSERT_TRUE(harness.Frames(120));
        std::vector<LegacyParticle>& particles = emitter->GetParticles();
        const float rate = 0.5f * (emitter->minEmission + emitter->maxEmission);
        const float life = 0.5f * (emitter->minEnergy + emitter->maxEnergy);
        EXPECT_NEAR(rate * life, float(particles.size()), rate * life * 0.35f);
        const Vector3f origin(R::kEmbersPosition[0], R::kEmbersPosition[1], R::kEmbersPosition[2]);
        float highest = -1e9f;
        bool coloured = false;
        for (const LegacyParticle& p : particles)
        {
            EXPECT_GT(p.energy, 0.0f);
            EXPECT_LE(p.energy, p.startEnergy + 0.002f);
            highest = std::max(highest, p.position.y);
            coloured = coloured || (p.color.r == 255 && p.color.b < 150);
        }
        EXPECT_GT(highest, origin.y + 0.8f) << "the embers rise";
        EXPECT_TRUE(coloured) << "the animator's keys colour them";

        // Drawn: a frame with the renderer against one without it differs around the embers.
        GameObject* eye = frameprobe::FindSceneRoot(Manifest::Garage::kCamera);
        ASSERT_NE(nullptr, eye);
        const Camera& camera = *eye->QueryComponent<Camera>();
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame with = plat::LastPresentedFrame();
        renderer->SetEnabled(false);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame without = plat::LastPresentedFrame();
        renderer->SetEnabled(true);
        const Vector3f around = origin + Vector3f(0, 1.0f, 0);
        EXPECT_GT(DifferingAround(with, without, camera, around, 1.2f), 200);
        // The bounds follow the particles.
        const AABB& bounds = renderer->GetWorldAABB();
        EXPECT_NEAR(origin.x, bounds.m_Center.x, 0.6f);
        EXPECT_GT(bounds.m_Center.y + bounds.m_Extent.y, origin.y + 0.8f);

        // Emission off through the script call: the particles die out within their longest life
        // and nothing is drawn.
        auto* script = static_cast<ZizavEngine::ParticleEmitter*>(Scripting::ScriptingWrapperFor(emitter));
        ASSERT_NE(nullptr, script);
        script->set_emit(false);
        EXPECT_FALSE(emitter->GetEmit());
        ASSERT_TRUE(harness.Frames(int(emitter->maxEnergy * 60.0f) + 5));
        EXPECT_EQ(0u, particles.size());
        const plat::CapturedFrame spent = plat::LastPresentedFrame();
        renderer->SetEnabled(false);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(0, DifferingAround(spent, plat::LastPresentedFrame(), camera, around, 1.2f));
        renderer->SetEnabled(true);
        script->set_emit(true);
        ASSERT_TRUE(harness.Frames(10));
        EXPECT_GT(particles.size(), 0u);

        // The record a frame's node reads carries the camera's velocity in the particles' space,
        // which the stretched modes take off the particles' own.
        Camera& moving = *eye->QueryComponent<Camera>();
        // The camera slides sideways for a few frames.
        Transform& cameraTransform = eye->GetTransform();
        for (int i = 0; i < 3; ++i)
        {
            cameraTransform.SetPosition(cameraTransform.GetPosition() + Vector3f(0.05f, 0, 0));
            ASSERT_TRUE(harness.Frames(1));
        }
        const Vector3f velocity = moving.GetVelocity();
        ASSERT_GT(Magnitude(velocity), 0.5f);

        RenderNodeQueue queue;
        queue.nodes.resize_initialized(1);
        GetRenderManager().SetCurrent(moving.GetInstanceID(), nullptr);
        renderer->SetRenderNodeDraw(queue, 0);
        GetRenderManager().SetCurrent(0, nullptr);
        const auto* data = static_cast<const LegacyParticleRenderData*>(queue.nodes[0].drawData);
        ASSERT_NE(nullptr, data);
        const Vector3f expected = emitter->GetInfo().useWorldSpace ? velocity : embers->GetTransform().InverseTransformDirection(velocity);
        EXPECT_NEAR(expected.x, data->cameraVelocity.x, 1e-4f);
        EXPECT_NEAR(expected.y, data->cameraVelocity.y, 1e-4f);
        EXPECT_NEAR(expected.z, data->cameraVelocity.z, 1e-4f);
        queue.Clear();

        // A scene load starts the generators again: the scene loaded twice fills its embers with
        // the same particles. An emitter kept across the load also steps while the scene is
        // integrated, once more than the frames that ran.
        EllipsoidParticleEmitter* kept = nullptr;
        ASSERT_TRUE(harness.Step([&] {
            GameObject& object = CreateGameObjectWithComponents("Kept embers", "Transform", "EllipsoidParticleEmitter", nullptr);
            GetSceneManager().DontDestroyOnLoad(&object);
            kept = object.QueryComponent<EllipsoidParticleEmitter>();
            kept->minEnergy = kept->maxEnergy = 100.0f;
            kept->minEmission = kept->maxEmission = 1.0f;
            kept->m_OneShot = true;
            AddComponent(object, TypeOf<ParticleAnimator>());
        }));
        ASSERT_TRUE(harness.Frames(2));
        ASSERT_EQ(1u, kept->GetParticles().size());
        kept->SetEmit(false);
        const auto reloaded = [&](int& frames) {
            const float before = kept->GetParticles()[0].energy;
            LoadSceneOperation* load = nullptr;
            EXPECT_TRUE(harness.Step([&] { load = GetSceneManager().LoadScene(EngineString(Manifest::kTestScene), -1, RuntimeSceneManager::kLoadSingle, false); }));
            frames = 0;
            for (int i = 0; i < 20000 && load != nullptr && !load->IsDone(); ++i)
            {
                EXPECT_TRUE(harness.Frames(1));
                ++frames;
                Thread::Sleep(0.0005);
            }
            EXPECT_TRUE(load != nullptr && load->IsDone());
            harness.Step([&] { load->Release(); });
            const float stepped = (before - kept->GetParticles()[0].energy) * 60.0f;
            EXPECT_TRUE(harness.Frames(30));
            GameObject* again = frameprobe::FindSceneRoot(R::kEmbers);
            EXPECT_NE(nullptr, again);
            std::vector<LegacyParticle> out;
            if (again != nullptr)
                out = again->QueryComponent<EllipsoidParticleEmitter>()->GetParticles();
            return std::pair {out, stepped};
        };
        int firstFrames = 0, secondFrames = 0;
        const auto [first, firstSteps] = reloaded(firstFrames);
        const auto [second, secondSteps] = reloaded(secondFrames);
        EXPECT_NEAR(float(firstFrames + 1), firstSteps, 0.05f);
        EXPECT_NEAR(float(secondFrames + 1), secondSteps, 0.05f);
        ASSERT_GT(first.size(), 0u);
        ASSERT_EQ(first.size(), second.size());
        for (size_t i = 0; i < first.size(); ++i)
        {
            EXPECT_EQ(first[i].position, second[i].position) << i;
            EXPECT_EQ(first[i].size, second[i].size) << i;
            EXPECT_EQ(first[i].startEnergy, second[i].startEnergy) << i;
        }

        // The room an emitter reserved stays its room: with a lower rate it still fills what its
        // particles left of it.
        EllipsoidParticleEmitter* fading = nullptr;
        ASSERT_TRUE(harness.Step([&] {
            GameObject& object = CreateGameObjectWithComponents("Fading embers", "Transform", "EllipsoidParticleEmitter", nullptr);
            fading = object.QueryComponent<EllipsoidParticleEmitter>();
            fading->minEnergy = fading->maxEnergy = 100.0f;
            fading->minEmission = fading->maxEmission = 60.0f;
        }));
        ASSERT_TRUE(harness.Frames(20));
        ASSERT_TRUE(harness.Step([&] {
            fading->minEmission = fading->maxEmission = 10.0f;
            fading->minEnergy = fading->maxEnergy = 1.0f;
        }));
        // 10 a second for a second, into room the first settings made; the new ones last a second.
        const size_t before = fading->GetParticles().size();
        ASSERT_GT(before, 11u);
        ASSERT_TRUE(harness.Frames(30));
        EXPECT_NEAR(float(before + 5), float(fading->GetParticles().size()), 1.0f);
        ASSERT_TRUE(harness.Step([&] { DestroyGameObjectHierarchy(fading->GetGameObject()); }));
    }
}

}
}
