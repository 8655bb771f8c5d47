// The goal gem on the player and the default data set: the lantern lays one on the machine's way,
// at the height of its core. Parts of the types that never collect touch it in vain; the stored
// solution's run then drives the core into it: the pick-up sound plays, the gem swells and
// rises, its burst's legacy sparks fly and fade, the level counts one goal item and the gem and
// its burst go, while the run still ends at the goal.
// Runs in a process of its own.
#include "Content/Manifest/levels/GoalItems.h"
#include "Content/Manifest/levels/Level.h"
#include "Modules/ParticleSystem/legacy/LegacyParticles.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/collectibles/PickupEffect.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/GameTesting.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

namespace game_goal_gem_startup_tests
{
namespace
{
namespace Goal = Manifest::GoalItems;
namespace Level = Manifest::Level;
using Cobblecart::IsAlive;
using Cobblecart::PickupEffect;

// The lantern's place in the episode.
constexpr int kLanternIndex = 6;

class GoalGemStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-goalgem-XXXXXX");
        // The burst's sparks are read back from the frame.
        SetPresentReadbackGLES(true);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    // The live pick-ups of the level named as a level lays its gem.
    static std::vector<PickupEffect*> LaidGems()
    {
        std::vector<PickupEffect*> gems;
        EXPECT_TRUE(s_Harness->Step([&] {
            plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<PickupEffect>());
            for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
                if (auto* found = plat::do2rur::As<PickupEffect>((*all)[i]); IsAlive(found) && found->get_gameObject()->get_name()->ToUtf8() == Goal::kPlacedName)
                    gems.push_back(found);
        }));
        return gems;
    }

    // The burst's emitter that is emitting, or null.
    static EllipsoidParticleEmitter* EmittingBurst()
    {
        dynamic_array<Object*> emitters(kMemTempAlloc);
        Object::FindObjectsOfType(TypeOf<EllipsoidParticleEmitter>(), emitters);
        for (Object* object : emitters)
            if (auto* emitter = static_cast<EllipsoidParticleEmitter*>(object);
                emitter->GetGameObject().IsSelfActive() && emitter->GetEmit() && std::string(emitter->GetGameObject().GetName()) == std::string(Goal::kBurstEffect) + "(Clone)")
                return emitter;
        return nullptr;
    }

    // The pixels of the square of the given reach around a world point that differ between two
    // frames the main camera drew; -1 when the point is off the frame.
    static int DifferingAround(const plat::CapturedFrame& a, const plat::CapturedFrame& b, const ZizavEngine::Vector3& centre, float reach)
    {
        ZizavEngine::Camera* eye = ZizavEngine::Camera::get_main();
        if (eye == nullptr || a.Empty() || a.width != b.width || a.height != b.height)
            return -1;
        const ZizavEngine::Vector3 low = eye->WorldToScreenPoint(ZizavEngine::Vector3 {centre.x - reach, centre.y - reach, centre.z});
        const ZizavEngine::Vector3 high = eye->WorldToScreenPoint(ZizavEngine::Vector3 {centre.x + reach, centre.y + reach, centre.z});
        const int left = std::max(0, int(std::min(low.x, high.x))), right = std::min(int(a.width) - 1, int(std::max(low.x, high.x)));
        const int bottom = std::max(0, int(std::min(low.y, high.y))), top = std::min(int(a.height) - 1, int(std::max(low.y, high.y)));
        if (left > right || bottom > top)
            return -1;
        int differing = 0;
        for (int y = bottom; y <= top; ++y)
            for (int x = left; x <= right; ++x)
            {
                const std::uint32_t row = a.height - 1 - std::uint32_t(y);
                differing += a.Pixel(std::uint32_t(x), row) != b.Pixel(std::uint32_t(x), row) ? 1 : 0;
            }
        return differing;
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GoalGemStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GoalGemStartup::s_Harness = nullptr;

TEST_F(GoalGemStartup, TheLanternsGemIsPickedUpByTheStoredSolutionsCoreNeverByTheNonCollectingPartTypes)
{
    Cobblecart::LevelManager* level = episodesuite::LoadLevel(*s_Harness, kLanternIndex);
    ASSERT_NE(nullptr, level);
    ASSERT_EQ(std::string(Goal::kLevelName), Cobblecart::LevelSetup::Of(level)->GetLevelName()->ToUtf8());
    ASSERT_TRUE(s_Harness->Frames(2));

    // One gem, drawn where the level lays it, waiting.
    const std::vector<PickupEffect*> gems = LaidGems();
    ASSERT_EQ(1u, gems.size());
    PickupEffect* gem = gems[0];
    ZizavEngine::GameObject* gemObject = gem->get_gameObject();
    EXPECT_TRUE(gemObject->get_activeInHierarchy());
    EXPECT_FALSE(gem->get_Triggered());
    const ZizavEngine::Vector3 laid = gem->get_transform()->get_position();
    EXPECT_FLOAT_EQ(Goal::kLevelGemAt[0], laid.x);
    EXPECT_FLOAT_EQ(Goal::kLevelGemAt[1], laid.y);
    const float laidScale = gem->get_transform()->get_localScale().x;
    auto* drawn = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(gemObject);
    ASSERT_NE(nullptr, drawn);
    EXPECT_TRUE(drawn->get_enabled());
    ASSERT_NE(nullptr, drawn->get_sprite());
    auto* trigger = Cobblecart::GetComponentOf<ZizavEngine::Collider>(gemObject);
    ASSERT_NE(nullptr, trigger);
    EXPECT_TRUE(trigger->get_isTrigger());

    solutiontesting::Solution solution;
    ASSERT_TRUE(episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution));
    const std::string sound = std::string(Level::kSoundCopyPrefix) + Level::kCollectSound;
    // Looping, the copy still plays when counted.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::SoundLibrary::Shared()->get_PickupSound()->set_loop(true); }));
    const int soundsBefore = MachineTesting::PlayingSourcesNamed(sound);
    // The run as stored, its parts switched on; the machine is still on its way to the gem.
    ASSERT_TRUE(solutiontesting::StartSolutionRun(*s_Harness, level, solution));
    Cobblecart::ContraptionController* machine = level->GetGameModeValueB();
    ASSERT_NE(nullptr, machine);

    // The frame box under the core touches the gem as a part of each type that never collects.
    for (int type : {1, 2, 3})
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::BasePart* box = machine->FindPartAt(1, 1);
            ASSERT_NE(nullptr, box);
            const int own = box->partType;
            box->partType = type;
            gem->OnTriggerEnter(Cobblecart::GetComponentOf<ZizavEngine::Collider>(box->get_gameObject()));
            box->partType = own;
        }));
        EXPECT_FALSE(gem->get_Triggered()) << type;
    }
    EXPECT_EQ(soundsBefore, MachineTesting::PlayingSourcesNamed(sound));
    EXPECT_EQ(0, Cobblecart::LevelFinish::Of(level)->get_GoalItemsCollected());

    // On: the core's row drives into the gem.
    bool soundOnTrigger = false, sparksAgeAndFade = false;
    int burstFrames = 0, sparksDrawn = -1;
    float coreAwayOnTrigger = -1.0f, highest = laid.y, widest = laidScale;
    int collectedWhileBursting = -1;
    for (int frame = 0; frame < 2400 && IsAlive(gemObject); ++frame)
    {
        const bool before = gem->get_Triggered();
        ASSERT_TRUE(s_Harness->Frames(1));
        if (!IsAlive(gemObject))
            break;
        if (!before && gem->get_Triggered())
        {
            soundOnTrigger = MachineTesting::PlayingSourcesNamed(sound) == soundsBefore + 1;
            const ZizavEngine::Vector3 core = machine->FindPartOfType10()->get_transform()->get_position();
            coreAwayOnTrigger = std::hypot(core.x - laid.x, core.y - laid.y);
        }
        highest = std::max(highest, gem->get_transform()->get_position().y);
        widest = std::max(widest, gem->get_transform()->get_localScale().x);
        if (EllipsoidParticleEmitter* burst = EmittingBurst(); burst != nullptr && !burst->GetParticles().empty())
        {
            collectedWhileBursting = Cobblecart::LevelFinish::Of(level)->get_GoalItemsCollected();
            EXPECT_FALSE(drawn->get_enabled()) << "the gem hides as it bursts";
            auto* renderer = burst->GetGameObject().QueryComponent<ParticleRenderer>();
            ASSERT_NE(nullptr, renderer);
            // A tenth of a second into the burst, with the game held still, the frame with the
            // sparks against one without them differs around the burst.
            if (++burstFrames == 6)
            {
                const Vector3f at = burst->GetGameObject().GetTransform().GetPosition();
                ASSERT_TRUE(s_Harness->Step([] { ZizavEngine::Time::set_timeScale(0.0f); }));
                ASSERT_TRUE(s_Harness->Frames(2));
                const plat::CapturedFrame with = plat::LastPresentedFrame();
                renderer->SetEnabled(false);
                ASSERT_TRUE(s_Harness->Frames(1));
                const plat::CapturedFrame without = plat::LastPresentedFrame();
                renderer->SetEnabled(true);
                ASSERT_TRUE(s_Harness->Step([] { ZizavEngine::Time::set_timeScale(1.0f); }));
                sparksDrawn = DifferingAround(with, without, ZizavEngine::Vector3 {at.x, at.y, at.z}, 1.0f);
            }
            // The animator's keys fade the older sparks.
            for (const LegacyParticle& spark : burst->GetParticles())
                sparksAgeAndFade = sparksAgeAndFade || (spark.energy < spark.startEnergy && spark.color.a < 255);
        }
    }
    EXPECT_FALSE(IsAlive(gemObject)) << "the run never picked the gem up";
    EXPECT_TRUE(soundOnTrigger);
    EXPECT_GE(coreAwayOnTrigger, 0.0f);
    EXPECT_LT(coreAwayOnTrigger, PickupEffect::kReach + Goal::kSize * 0.5f);
    // The swell: 34 steps growing and rising by 0.1 s² each.
    float grown = 0.0f;
    for (float s = 1.0f; s > 0.0f; s -= PickupEffect::kSwellStep)
        grown += 0.1f * s * s;
    EXPECT_NEAR(laidScale + grown, widest, 1e-3f);
    EXPECT_NEAR(laid.y + grown, highest, 1e-3f);
    EXPECT_EQ(0, collectedWhileBursting) << "counted once the burst is over";
    EXPECT_GT(sparksDrawn, 50) << "the sparks are drawn";
    EXPECT_TRUE(sparksAgeAndFade);
    EXPECT_EQ(1, Cobblecart::LevelFinish::Of(level)->get_GoalItemsCollected());
    EXPECT_EQ(nullptr, EmittingBurst()) << "the burst goes with the gem";

    // The run still ends at the goal.
    for (int frame = 0; frame < 2400 && level->get_GameState() == Cobblecart::GameState::Running; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(Cobblecart::GameState::GoalReached, level->get_GameState());
    EXPECT_EQ(1, Cobblecart::LevelFinish::Of(level)->get_GoalItemsCollected());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::SoundLibrary::Shared()->get_PickupSound()->set_loop(false); }));
}
}
}
