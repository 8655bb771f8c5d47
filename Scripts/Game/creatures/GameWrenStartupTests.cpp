// The wren on the player and the default data set, in the first level: the drawn wren and its
// launcher from the resources sleep through noise while the run is young, stir and announce it
// once the noise of a looping sound near them has built up, calm down again when it stops, and,
// fully awake, go through jumping in, aiming, the launch and the flight to rest. The indicators
// from the drawn prefab point at a wren out of view and draw its wake ring.
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"

#include "Content/Manifest/levels/Wren.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLevel.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/creatures/StateEffects.h"
#include "Scripts/Game/creatures/Wren.h"
#include "Scripts/Game/creatures/WrenIndicator.h"
#include "Scripts/Game/screens/TargetMarkers.h"
#include "Scripts/Game/creatures/WrenLauncher.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/sprites/MeshSprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game_wren_startup_tests
{
using namespace MachineTesting;

namespace
{
namespace WrenNames = Manifest::Wren;
using Cobblecart::IsAlive;
using Cobblecart::Wren;
using Cobblecart::WrenIndicator;
using ZizavEngine::Vector3;

std::vector<Wren*> s_Woken;
void OnWakeUp(System::Object*, const Cobblecart::WrenWakeUpEvent& event)
{
    s_Woken.push_back(event.wren);
}

// The ring's points as the engine holds them (scripts cannot read them back).
int RingCount(ZizavEngine::LineRenderer* ring)
{
    return static_cast<::LineRenderer*>(ring->GetCachedPtr())->GetPositionsCount();
}
Vector3 RingPoint(ZizavEngine::LineRenderer* ring, int index)
{
    const Vector3f p = static_cast<::LineRenderer*>(ring->GetCachedPtr())->GetPosition(index);
    return Vector3 {p.x, p.y, p.z};
}

ZizavEngine::GameObject* Spawn(const char* resource, Vector3 at)
{
    auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(resource)));
    EXPECT_NE(nullptr, prefab) << resource;
    if (prefab == nullptr)
        return nullptr;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    made->get_transform()->set_position(at);
    return made;
}

class GameWrenStartup : public MachineStartup
{
protected:
    void SetUp() override
    {
        s_Woken.clear();
        Cobblecart::TypedEvent<Cobblecart::WrenWakeUpEvent>::AddListener(nullptr, &OnWakeUp);
        m_Machine = Build({{0, 0, PartTypes::kCore}, {1, 0, PartTypes::kFrameBox}});
        ASSERT_NE(nullptr, m_Machine);
    }
    void TearDown() override { Cobblecart::TypedEvent<Cobblecart::WrenWakeUpEvent>::RemoveListener(nullptr, &OnWakeUp); }

    Vector3 CorePosition()
    {
        Cobblecart::BasePart* core = m_Machine->FindPartOfType10();
        return IsAlive(core) ? core->get_transform()->get_position() : Vector3 {0, 0, 0};
    }
    // A looping copy of the level's rolling sound under a new object at the place, as loud as
    // the sound level makes it.
    ZizavEngine::GameObject* LoudLoop(Vector3 at, float factor)
    {
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_RollSound)->get_gameObject()));
        prefab->SetActive(false);
        // The rolling loop carries the machine's sound level; this copy is as loud as asked.
        auto* level = Cobblecart::GetComponentOf<Cobblecart::SoundLevel>(prefab);
        if (level == nullptr)
            level = Cobblecart::AddComponentTo<Cobblecart::SoundLevel>(prefab);
        level->factor = factor;
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("NoiseMaker"));
        holder->get_transform()->set_position(at);
        auto* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
        return sounds->PlayLoopingSound(Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(prefab), holder->get_transform());
    }

    // The level counts run time only once the machine has left its start: a push sends it off.
    bool RunAndPush()
    {
        return Run() && s_Harness->Frames(2, 1.0f / 60.0f) && s_Harness->Step([&] {
            for (std::int32_t i = 0; i < m_Machine->GetPartCount(); ++i)
                if (Cobblecart::BasePart* part = m_Machine->GetPart(i); IsAlive(part) && IsAlive(part->GetBody()))
                    part->GetBody()->set_velocity(Vector3 {4.0f, 0.0f, 0.0f});
        });
    }

    // The summit through the flow, built: null when it did not come.
    Cobblecart::LevelManager* LoadSummit()
    {
        if (!episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness))
            return nullptr;
        int index = -1;
        EXPECT_TRUE(s_Harness->Step([&] {
            Cobblecart::EpisodeData* episode = episodesuite::Flow()->get_LevelData()->GetEpisode(0);
            for (int i = 0; i < episode->ListedLevelCount(); ++i)
                if (Text(episode->GetLevel(i)->name) == WrenNames::kLevelName)
                    index = i;
        }));
        return index >= 0 ? episodesuite::LoadLevel(*s_Harness, index) : nullptr;
    }

    Cobblecart::ContraptionController* m_Machine = nullptr;
};

TEST_F(GameWrenStartup, NoiseWakesTheWrenWhichJumpsInAimsIsLaunchedAndFliesToRest)
{
    Wren* wren = nullptr;
    Cobblecart::WrenLauncher* launcher = nullptr;
    ZizavEngine::GameObject* noise = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        const Vector3 core = CorePosition();
        launcher = Cobblecart::GetComponentOf<Cobblecart::WrenLauncher>(Spawn(WrenNames::kLauncherResource, core + Vector3 {-9.0f, 1.0f, 0.0f}));
        wren = Cobblecart::GetComponentOf<Wren>(Spawn(WrenNames::kResource, core + Vector3 {-11.0f, 1.5f, 0.0f}));
        ASSERT_NE(nullptr, launcher);
        ASSERT_NE(nullptr, wren);
    }));
    ASSERT_TRUE(s_Harness->Frames(2, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Set up: kinematic at its depth, the nearest launcher found, the launch force scaled by
        // the factor, the mass and a quarter; the alert mark hidden.
        EXPECT_EQ(launcher, wren->get_Launcher());
        const Vector3 seat = launcher->get_transform()->get_position();
        EXPECT_NEAR(seat.y + Wren::kLaunchHeight, wren->get_LaunchPoint().y, 1e-4f);
        EXPECT_FLOAT_EQ(300.0f * WrenNames::kMass * 0.25f, wren->get_LaunchForce());
        EXPECT_TRUE(wren->get_rigidbody()->get_isKinematic());
        EXPECT_FLOAT_EQ(Wren::kDepth, wren->get_transform()->get_position().z);
        ASSERT_NE(nullptr, wren->get_AlertMark());
        EXPECT_FALSE(wren->get_AlertMark()->get_activeSelf());
        EXPECT_FLOAT_EQ(WrenNames::kRadius, wren->get_Radius());
        noise = LoudLoop(wren->get_transform()->get_position() + Vector3 {0.5f, 0.0f, 0.0f}, 2.0f);
        ASSERT_NE(nullptr, noise);
        EXPECT_GT(Wren::NoiseAt(wren->get_transform()->get_position()), 0.5f);
    }));
    // While building, the level's run time stays at 0: the noise does not wake it.
    ASSERT_TRUE(s_Harness->Frames(60, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(0.0f, wren->get_Wakefulness());
        EXPECT_TRUE(wren->get_IsAsleep());
    }));
    ASSERT_TRUE(RunAndPush());
    std::vector<std::int32_t> states {wren->get_State()};
    bool alertShown = false, stirred = false;
    for (int frame = 0; frame < 1200 && wren->get_State() != Wren::kResting; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1, 1.0f / 60.0f));
        ASSERT_TRUE(s_Harness->Step([&] {
            if (states.back() != wren->get_State())
                states.push_back(wren->get_State());
            stirred = stirred || wren->get_IsStirring();
            alertShown = alertShown || wren->get_AlertMark()->get_activeSelf();
            // Once stirred, the noise is taken away: awake it needs no more.
            if (wren->get_State() == Wren::kAwake && IsAlive(noise))
                ZizavEngine::Object::Destroy(noise);
        }));
    }
    EXPECT_EQ(std::vector<std::int32_t>({Wren::kAsleep, Wren::kAwake, Wren::kJumping, Wren::kAiming, Wren::kLaunched, Wren::kFlying, Wren::kResting}), states);
    EXPECT_TRUE(stirred);
    EXPECT_TRUE(alertShown);
    // Passing 1 from below sent the wake-up event once, carrying the wren.
    EXPECT_EQ(std::vector<Wren*> {wren}, s_Woken);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Released by the launch, free again; the wren rests on its own layer, dynamic.
        EXPECT_TRUE(launcher->get_IsFree());
        EXPECT_FALSE(wren->get_rigidbody()->get_isKinematic());
        EXPECT_EQ(ZizavEngine::LayerMask::NameToLayer(System::String::New(WrenNames::kRestLayer)), wren->get_gameObject()->get_layer());
        EXPECT_FALSE(wren->get_IsInFlight());
        // Aiming turned it towards the machine, which lies to its right.
        EXPECT_TRUE(wren->get_IsFlipped());
        ZizavEngine::Object::Destroy(wren->get_gameObject());
        ZizavEngine::Object::Destroy(launcher->get_gameObject());
    }));
}

TEST_F(GameWrenStartup, AStirringWrenCalmsDownWhenTheNoiseStopsAndAnnouncesEachNewStir)
{
    Wren* wren = nullptr;
    ZizavEngine::GameObject* noise = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // No launcher: awake it would wait; asleep is all this shows.
        wren = Cobblecart::GetComponentOf<Wren>(Spawn(WrenNames::kResource, CorePosition() + Vector3 {-12.0f, 2.0f, 0.0f}));
        ASSERT_NE(nullptr, wren);
    }));
    ASSERT_TRUE(RunAndPush());
    ASSERT_TRUE(s_Harness->Frames(90, 1.0f / 60.0f));
    const auto stirWith = [&](float factor) {
        EXPECT_TRUE(s_Harness->Step([&] { noise = LoudLoop(wren->get_transform()->get_position(), factor); }));
        for (int frame = 0; frame < 600 && !wren->get_IsStirring(); ++frame)
            EXPECT_TRUE(s_Harness->Frames(1, 1.0f / 60.0f));
        EXPECT_TRUE(s_Harness->Step([&] {
            EXPECT_TRUE(wren->get_IsStirring());
            EXPECT_TRUE(wren->get_IsAsleep());
            EXPECT_GE(wren->get_Wakefulness(), 1.0f);
            EXPECT_LT(wren->get_Wakefulness(), Wren::kFullyAwake);
            ZizavEngine::Object::Destroy(noise);
        }));
    };
    // A soft sound: 0.02 over 0.1 units is 0.2, below the calm threshold; it still falls.
    ASSERT_TRUE(s_Harness->Step([&] { noise = LoudLoop(wren->get_transform()->get_position(), 0.02f); }));
    ASSERT_TRUE(s_Harness->Frames(30, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(0.0f, wren->get_Wakefulness());
        ZizavEngine::Object::Destroy(noise);
    }));
    stirWith(0.1f);
    ASSERT_EQ(1u, s_Woken.size());
    // Quiet: it falls back below 1, the value halves there, and the sleeping state returns.
    float before = 0.0f;
    for (int frame = 0; frame < 300 && wren->get_IsStirring(); ++frame)
    {
        before = wren->get_Wakefulness();
        ASSERT_TRUE(s_Harness->Frames(1, 1.0f / 60.0f));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(wren->get_IsStirring());
        EXPECT_NEAR((before - 2.0f / 60.0f) * 0.5f, wren->get_Wakefulness(), 0.02f);
        EXPECT_TRUE(wren->get_IsAsleep());
    }));
    stirWith(0.1f);
    EXPECT_EQ(std::vector<Wren*>({wren, wren}), s_Woken);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(wren->get_gameObject()); }));
}

TEST_F(GameWrenStartup, AnIndicatorPointsAtAWrenOutOfViewDrawsItsWakeRingAndFinishesWhenItFalls)
{
    Wren* wren = nullptr;
    Cobblecart::WrenIndicatorManager* manager = nullptr;
    float halfWidth = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Camera* camera = ZizavEngine::Camera::get_main();
        ASSERT_NE(nullptr, camera);
        const Vector3 c = camera->get_transform()->get_position();
        const float aspect = static_cast<float>(ZizavEngine::Screen::get_width()) / static_cast<float>(ZizavEngine::Screen::get_height());
        halfWidth = 10.0f * aspect;
        // Right of the view, at the camera's height.
        wren = Cobblecart::GetComponentOf<Wren>(Spawn(WrenNames::kResource, Vector3 {c.x + camera->get_orthographicSize() * aspect + 40.0f, c.y, 0.0f}));
        ASSERT_NE(nullptr, wren);
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("WrenIndicators"));
        // A stale child goes when the manager starts.
        plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Stale"))->get_transform()->set_parent(holder->get_transform());
        manager = Cobblecart::AddComponentTo<Cobblecart::WrenIndicatorManager>(holder);
        manager->indicatorPrefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(WrenNames::kIndicatorResource)));
        ASSERT_NE(nullptr, manager->indicatorPrefab);
    }));
    ASSERT_TRUE(s_Harness->Frames(3, 1.0f / 60.0f));
    WrenIndicator* indicator = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_NE(nullptr, manager->get_Indicators());
        ASSERT_EQ(1, manager->get_Indicators()->Length());
        indicator = (*manager->get_Indicators())[0];
        ASSERT_NE(nullptr, indicator);
        EXPECT_EQ(wren, indicator->get_Wren());
        EXPECT_EQ(1, manager->get_transform()->get_childCount());
        EXPECT_TRUE(indicator->get_gameObject()->get_activeSelf());
        EXPECT_FALSE(indicator->IsWrenOnScreen());
        EXPECT_FLOAT_EQ(halfWidth, indicator->get_HalfWidth());
        // About the anchor under the level's camera, at the half width plus the margin, at its
        // own depth.
        const Vector3 at = indicator->get_transform()->get_position();
        const Vector3 eye = ZizavEngine::Camera::get_main()->get_transform()->get_position();
        EXPECT_NEAR(eye.x + halfWidth + WrenNames::kIndicatorMargin, at.x, 1e-3f);
        EXPECT_NEAR(eye.y, at.y, 1e-3f);
        EXPECT_NEAR(-98.0f, at.z, 1e-3f);
        // Asleep: one point at the top, and the asleep frame and icon.
        auto* ring = Cobblecart::GetComponentOf<ZizavEngine::LineRenderer>(indicator->get_transform()->Find(System::String::New(WrenNames::kRingChild))->get_gameObject());
        ASSERT_NE(nullptr, ring);
        EXPECT_EQ(1, RingCount(ring));
        const Vector3 top = RingPoint(ring, 0);
        EXPECT_NEAR(0.0f, top.x, 1e-5f);
        EXPECT_NEAR(WrenIndicator::kRingRadius, top.y, 1e-5f);
        auto* icon = Cobblecart::GetComponentOf<Cobblecart::MeshSpriteSelector>(indicator->get_gameObject());
        ASSERT_NE(nullptr, icon);
        const Cobblecart::SpriteAnimation* shown = icon->get_Queued() != nullptr ? icon->get_Queued() : icon->get_Current();
        ASSERT_NE(nullptr, shown);
        EXPECT_EQ(std::string(WrenNames::kKindNames[0]) + WrenNames::kAsleepSuffix, Text(shown->name));
        // The arrow points right, along the way to the wren.
        const Vector3 up = indicator->get_transform()->GetChild(0)->TransformPoint(Vector3 {0, 1, 0}) - indicator->get_transform()->GetChild(0)->get_position();
        EXPECT_GT(up.x, 0.0f);
        EXPECT_NEAR(0.0f, up.y, 1e-3f);
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Brought into view, the indicator goes off but is not finished.
        ZizavEngine::Camera* camera = ZizavEngine::Camera::get_main();
        wren->get_transform()->set_position(camera->get_transform()->get_position() + Vector3 {0.0f, 0.0f, 5.0f});
    }));
    ASSERT_TRUE(s_Harness->Frames(1, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(indicator->get_gameObject()->get_activeSelf());
        EXPECT_FALSE(indicator->get_Finished());
        // Fallen far below the level: off for good.
        wren->get_transform()->set_position(Vector3 {0.0f, WrenIndicator::kFallLimit - 200.0f, 0.0f});
    }));
    ASSERT_TRUE(s_Harness->Frames(3, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(indicator->get_Finished());
        EXPECT_FALSE(indicator->get_gameObject()->get_activeSelf());
        ZizavEngine::Object::Destroy(manager->get_gameObject());
        ZizavEngine::Object::Destroy(wren->get_gameObject());
    }));
}

TEST_F(GameWrenStartup, TheRingFillsWithWakefulnessOnePointPerFiveDegrees)
{
    struct Case
    {
        float fraction;
        int points;
    };
    const Case cases[] = {{0.0f, 1}, {0.25f, 19}, {0.5f, 37}, {1.0f, 73}};
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* made = plat::do2rur::As<ZizavEngine::GameObject>(
            ZizavEngine::Object::Instantiate(ZizavEngine::Resources::Load(System::String::New(WrenNames::kIndicatorResource))));
        ASSERT_NE(nullptr, made);
        auto* indicator = Cobblecart::GetComponentOf<WrenIndicator>(made);
        auto* ring = Cobblecart::GetComponentOf<ZizavEngine::LineRenderer>(made->get_transform()->Find(System::String::New(WrenNames::kRingChild))->get_gameObject());
        ASSERT_NE(nullptr, ring);
        for (const Case& c : cases)
        {
            indicator->DrawRing(c.fraction);
            EXPECT_EQ(c.points, RingCount(ring)) << c.fraction;
            // Clockwise from the top: the last point at the filled part's end.
            const Vector3 last = RingPoint(ring, c.points - 1);
            const float angle = 1.5707964f - static_cast<float>(c.points - 1) * Cobblecart::TargetMarker::kArcStep;
            EXPECT_NEAR(std::cos(angle) * WrenIndicator::kRingRadius, last.x, 1e-4f) << c.fraction;
            EXPECT_NEAR(std::sin(angle) * WrenIndicator::kRingRadius, last.y, 1e-4f) << c.fraction;
        }
        ZizavEngine::Object::Destroy(made);
    }));
}
// The summit's wren sleeps past the goal beside its launcher, with the level's indicator
// manager: from the build view it is out of sight, so its indicator stands at the view's edge
// pointing at it; brought into view, the indicator goes off.
TEST_F(GameWrenStartup, TheSummitsWrenOutOfViewHasItsIndicatorAtTheViewsEdge)
{
    Cobblecart::LevelManager* level = LoadSummit();
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(s_Harness->Frames(3, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        std::vector<Wren*> wrens = AllOf<Wren>();
        ASSERT_EQ(1u, wrens.size());
        Wren* wren = wrens[0];
        EXPECT_TRUE(wren->get_IsAsleep());
        const Vector3 perch = wren->get_transform()->get_position();
        EXPECT_FLOAT_EQ(WrenNames::kLevelWrenAt[0], perch.x);
        EXPECT_FLOAT_EQ(WrenNames::kLevelWrenAt[1], perch.y);
        EXPECT_EQ(1u, AllOf<Cobblecart::WrenLauncher>().size());
        std::vector<Cobblecart::WrenIndicatorManager*> managers = AllOf<Cobblecart::WrenIndicatorManager>();
        ASSERT_EQ(1u, managers.size());
        ASSERT_NE(nullptr, managers[0]->get_Indicators());
        ASSERT_EQ(1, managers[0]->get_Indicators()->Length());
        WrenIndicator* indicator = (*managers[0]->get_Indicators())[0];
        ASSERT_NE(nullptr, indicator);
        EXPECT_EQ(wren, indicator->get_Wren());
        EXPECT_FALSE(indicator->IsWrenOnScreen());
        EXPECT_TRUE(indicator->get_gameObject()->get_activeSelf());
        // On the way from the view's middle to the wren, at the view's edge less the margin.
        const Vector3 eye = ZizavEngine::Camera::get_main()->get_transform()->get_position();
        const float dx = perch.x - eye.x, dy = perch.y - eye.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        const float ux = dx / length, uy = dy / length;
        const float reach = std::min(std::fabs(indicator->get_HalfWidth() / ux), std::fabs(10.0f / uy)) + WrenNames::kIndicatorMargin;
        const Vector3 at = indicator->get_transform()->get_position();
        EXPECT_NEAR(eye.x + ux * reach, at.x, 1e-3f);
        EXPECT_NEAR(eye.y + uy * reach, at.y, 1e-3f);
        const Vector3 up = indicator->get_transform()->GetChild(0)->TransformPoint(Vector3 {0, 1, 0}) - indicator->get_transform()->GetChild(0)->get_position();
        EXPECT_GT(up.x, 0.0f);
        // Drawn: the indicators' own camera under the level's camera sees their layer, and the
        // indicator stands inside its view, between its clip planes, at the view's edge; the
        // level's camera, nearer the level, has it behind.
        ZizavEngine::Transform* holder = ZizavEngine::Camera::get_main()->get_transform()->Find(System::String::New(WrenNames::kIndicatorCamera));
        ASSERT_NE(nullptr, holder);
        auto* camera = Cobblecart::GetComponentOf<ZizavEngine::Camera>(holder->get_gameObject());
        ASSERT_NE(nullptr, camera);
        EXPECT_TRUE(camera->get_isActiveAndEnabled());
        EXPECT_GT(camera->get_depth(), ZizavEngine::Camera::get_main()->get_depth()) << "drawn over the level";
        const std::int32_t layer = ZizavEngine::LayerMask::NameToLayer(System::String::New(WrenNames::kIndicatorLayer));
        EXPECT_EQ(layer, indicator->get_gameObject()->get_layer());
        EXPECT_NE(0, camera->get_cullingMask() & (1 << layer));
        const Vector3 seen = camera->WorldToViewportPoint(at);
        EXPECT_GT(seen.x, 0.5f);
        EXPECT_LT(seen.x, 1.0f);
        EXPECT_GT(seen.y, 0.0f);
        EXPECT_LT(seen.y, 1.0f);
        EXPECT_GT(seen.z, camera->get_nearClipPlane());
        EXPECT_LT(seen.z, camera->get_farClipPlane());
        EXPECT_LT(ZizavEngine::Camera::get_main()->WorldToViewportPoint(at).z, 0.0f);
    }));
    // The frame's culling: the indicator's pictures were drawn.
    ASSERT_TRUE(s_Harness->Frames(1, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        WrenIndicator* indicator = (*AllOf<Cobblecart::WrenIndicatorManager>()[0]->get_Indicators())[0];
        ZizavEngine::Transform* own = indicator->get_transform();
        for (ZizavEngine::Transform* part : {own, own->GetChild(0), own->Find(System::String::New(WrenNames::kFrameChild))})
        {
            ASSERT_NE(nullptr, part);
            auto* look = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(part->get_gameObject());
            ASSERT_NE(nullptr, look) << Text(part->get_name());
            EXPECT_TRUE(static_cast<::Renderer*>(look->GetCachedPtr())->IsVisibleInScene()) << Text(part->get_name());
        }
        Wren* wren = AllOf<Wren>()[0];
        const Vector3 eye = ZizavEngine::Camera::get_main()->get_transform()->get_position();
        // Brought into view, the indicator goes off.
        wren->get_transform()->set_position(Vector3 {eye.x, eye.y, wren->get_transform()->get_position().z});
    }));
    ASSERT_TRUE(s_Harness->Frames(1, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        WrenIndicator* indicator = (*AllOf<Cobblecart::WrenIndicatorManager>()[0]->get_Indicators())[0];
        EXPECT_FALSE(indicator->get_gameObject()->get_activeSelf());
        EXPECT_FALSE(indicator->get_Finished());
    }));
}

// The summit's wren hears the player's machine: the rolling loops of the stored solution's
// wheels carry the machine's sound level, so while it is built the wren sleeps, and as the
// machine drives towards the goal its noise stirs and wakes the wren, which jumps into its
// launcher and is shot off at the machine. The machine still reaches the goal.
TEST_F(GameWrenStartup, TheSummitsMachineWakesItsWrenWithItsRollingNoiseAndTheWrenFliesAtIt)
{
    Cobblecart::LevelManager* level = LoadSummit();
    ASSERT_NE(nullptr, level);
    solutiontesting::Solution solution;
    ASSERT_TRUE(episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution));
    Wren* wren = nullptr;
    ASSERT_TRUE(s_Harness->Frames(30, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        std::vector<Wren*> wrens = AllOf<Wren>();
        ASSERT_EQ(1u, wrens.size());
        wren = wrens[0];
        EXPECT_TRUE(wren->get_IsAsleep());
        EXPECT_EQ(0.0f, wren->get_Wakefulness());
    }));
    ASSERT_NE(nullptr, wren);
    s_Woken.clear();
    std::vector<std::int32_t> states {wren->get_State()};
    float loudest = 0.0f;
    const auto watch = [&] {
        loudest = std::max(loudest, Wren::NoiseAt(wren->get_transform()->get_position()));
        if (states.back() != wren->get_State())
            states.push_back(wren->get_State());
    };
    ASSERT_TRUE(solutiontesting::RunSolutionToGoal(*s_Harness, level, solution, 3000, watch));
    // Past the goal the wren's flight goes on until it is shot off.
    for (int frame = 0; frame < 600 && wren->get_State() < Wren::kFlying; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1, 1.0f / 60.0f));
        ASSERT_TRUE(s_Harness->Step(watch));
    }
    EXPECT_GT(loudest, 0.5f) << "the rolling machine is loud at the wren";
    // Bumps lift the wheels off the ground and quieten them: each stir is announced.
    EXPECT_FALSE(s_Woken.empty());
    EXPECT_EQ(s_Woken.size(), static_cast<size_t>(std::count(s_Woken.begin(), s_Woken.end(), wren)));
    ASSERT_GE(states.size(), 6u);
    EXPECT_EQ(std::vector<std::int32_t>({Wren::kAsleep, Wren::kAwake, Wren::kJumping, Wren::kAiming, Wren::kLaunched, Wren::kFlying}),
        std::vector<std::int32_t>(states.begin(), states.begin() + 6));
}
}
}
