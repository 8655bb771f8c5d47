// The part hint on the player, in the first level of the default data set: once the player
// builds and the camera rests, a listed part present for a second draws the hand with its
// turning ring over it, the hand follows the part when it moves, and the hint is done for good
// in this level once the part is turned the way the level expects.
#include "Scripts/Game/testing/MachineTesting.h"

#include "Content/Manifest/levels/Tutorial.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/camera/CameraLetterbox.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/tutorial/HintSequence.h"
#include "Scripts/Game/tutorial/TutorialHint.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"

#include <cmath>
#include <string>

namespace game_tutorial_hint_startup_tests
{
using namespace MachineTesting;

namespace
{
namespace Tutorial = Manifest::Tutorial;
using Cobblecart::IsAlive;
using Cobblecart::TutorialHint;

class GameTutorialHintStartup : public MachineStartup
{
protected:
    // A fresh level whose hint has never been done.
    void Load()
    {
        ASSERT_TRUE(s_Harness->Step([] {
            System::String* scene = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->GetCurrentSceneName();
            Cobblecart::GameProgress::DeleteKey((scene != nullptr ? scene->ToUtf8() : std::string()) + TutorialHint::kKeySuffix);
        }));
        ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}}));
        m_Hint = ScriptOn<TutorialHint>(Tutorial::kPartHintObject);
        ASSERT_NE(nullptr, m_Hint);
    }
    // Frames until the hint's mode is `mode`; false when it never comes.
    bool WaitForMode(std::int32_t mode, int frames = 600)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            if (m_Hint->mode == mode)
                return true;
            if (!s_Harness->Frames(1))
                return false;
        }
        return m_Hint->mode == mode;
    }
    Cobblecart::BasePart* Place(int x, int y, int partType)
    {
        Cobblecart::BasePart* part = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            part = Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(partType);
            m_Level->get_Contraption()->PlacePart(x, y, part, false);
        }));
        return part;
    }
    // Where the hint puts the hand for a part at `at`: under it on the level camera, on the GUI camera.
    static ZizavEngine::Vector3 HandPointFor(ZizavEngine::Vector3 at)
    {
        ZizavEngine::Camera* level = Cobblecart::GetComponentOf<ZizavEngine::Camera>(Cobblecart::CachedBehaviour::get_sceneRef0()->get_gameObject());
        const ZizavEngine::Vector3 screen = level->WorldToScreenPoint(ZizavEngine::Vector3 {at.x, at.y - 0.3f, at.z});
        return Cobblecart::CachedBehaviour::get_taggedCamera()->ScreenToWorldPoint(screen);
    }

    TutorialHint* m_Hint = nullptr;
};
}

TEST_F(GameTutorialHintStartup, TheHandPointsAtAListedPartFollowsItAndIsDoneForGoodOnceThePartIsTurned)
{
    Load();
    ASSERT_NE(nullptr, m_Hint->hand);
    EXPECT_EQ(Tutorial::kPartHintOrientation, m_Hint->expectedOrientation);
    // The hand and its ring wait hidden; the press effect is off.
    EXPECT_FALSE(m_Hint->handObject->get_activeSelf());
    EXPECT_FALSE(m_Hint->indicatorObject->get_activeSelf());
    EXPECT_FALSE(m_Hint->pressEffectObject->get_activeSelf());
    // Building with the camera at rest arms the hint; a frame box alone shows nothing.
    ASSERT_TRUE(WaitForMode(TutorialHint::kModeArmed));
    ASSERT_TRUE(s_Harness->Frames(90));
    EXPECT_EQ(TutorialHint::kModeArmed, m_Hint->mode);
    EXPECT_FLOAT_EQ(1.0f, m_Hint->timer);

    // A rope for a second of frames places the hint over it.
    Cobblecart::BasePart* rope = Place(1, 0, PartTypes::kRope);
    ASSERT_NE(nullptr, rope);
    ASSERT_TRUE(WaitForMode(TutorialHint::kModeShowing, 200));
    EXPECT_EQ(rope, m_Hint->target);
    EXPECT_TRUE(m_Hint->handObject->get_activeSelf());
    EXPECT_TRUE(m_Hint->indicatorObject->get_activeSelf());
    const ZizavEngine::Vector3 point = HandPointFor(rope->get_transform()->get_position());
    // The move step starts the hand on its one-point path.
    const ZizavEngine::Vector3 handAt = m_Hint->handObject->get_transform()->get_position();
    EXPECT_NEAR(point.x, handAt.x, 1e-3f);
    EXPECT_NEAR(point.y, handAt.y, 1e-3f);
    const ZizavEngine::Vector3 ringAt = m_Hint->indicatorObject->get_transform()->get_position();
    EXPECT_NEAR(handAt.x + 0.25f, ringAt.x, 1e-3f);
    EXPECT_NEAR(handAt.y - 2.75f, ringAt.y, 1e-3f);

    // The loop presses (the effect shows at the hand), waits, and starts again.
    bool pressed = false;
    Cobblecart::ChildList* first = m_Hint->sequence;
    for (int frame = 0; frame < 200 && !pressed; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        pressed = m_Hint->pressEffectObject->get_activeSelf();
    }
    EXPECT_TRUE(pressed);
    // Meanwhile the ring turns backwards by a degree a second of (scaled) frame time.
    const float ringBefore = ZizavEngine::QuaternionMath::EulerAngles(m_Hint->indicatorObject->get_transform()->get_localRotation()).z;
    float turned = 0.0f;
    for (int frame = 0; frame < 120; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        turned += ZizavEngine::Time::get_deltaTime();
    }
    const float ringAfter = ZizavEngine::QuaternionMath::EulerAngles(m_Hint->indicatorObject->get_transform()->get_localRotation()).z;
    EXPECT_GT(turned, 0.5f);
    EXPECT_NEAR(std::fmod(ringBefore - turned + 720.0f, 360.0f), ringAfter, 0.05f);
    EXPECT_EQ(TutorialHint::kModeShowing, m_Hint->mode);
    EXPECT_EQ(first, m_Hint->sequence);

    // The part moves: the hint is placed again at its new place.
    ZizavEngine::Vector3 moved {};
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Vector3 at = rope->get_transform()->get_position();
        at.x += 1.5f;
        rope->get_transform()->set_position(at);
        moved = at;
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_NE(first, m_Hint->sequence);
    EXPECT_FLOAT_EQ(moved.x, m_Hint->targetPosition.x);
    EXPECT_NEAR(HandPointFor(moved).x, m_Hint->handObject->get_transform()->get_position().x, 1e-3f);

    // Turned the way the level expects: the hand goes and the level remembers.
    ASSERT_TRUE(s_Harness->Step([&] { rope->rotation = 1; }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(TutorialHint::kModeDone, m_Hint->mode);
    EXPECT_FALSE(m_Hint->handObject->get_activeSelf());
    EXPECT_FALSE(m_Hint->indicatorObject->get_activeSelf());
    const std::string key = m_Hint->get_ProgressKey()->ToUtf8();
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(key, false));

    // The level again: the hint is done before it starts and makes no hand.
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kDetacher}}));
    m_Hint = ScriptOn<TutorialHint>(Tutorial::kPartHintObject);
    ASSERT_NE(nullptr, m_Hint);
    EXPECT_EQ(TutorialHint::kModeDone, m_Hint->mode);
    EXPECT_EQ(nullptr, m_Hint->hand);
    ASSERT_TRUE(s_Harness->Frames(120));
    EXPECT_EQ(TutorialHint::kModeDone, m_Hint->mode);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::DeleteKey(key); }));
}

TEST_F(GameTutorialHintStartup, EachListedTypePresentCountsTheDelayDownOnceAFrameAndLeavingTheBuildHidesTheHand)
{
    Load();
    ASSERT_TRUE(WaitForMode(TutorialHint::kModeArmed));
    // The hint looks for the rope, then 39, then the detacher.
    ASSERT_EQ(3, m_Hint->partTypes->Length());
    EXPECT_EQ(PartTypes::kRope, (*m_Hint->partTypes)[0]);
    EXPECT_EQ(39, (*m_Hint->partTypes)[1]);
    EXPECT_EQ(PartTypes::kDetacher, (*m_Hint->partTypes)[2]);
    ASSERT_NE(nullptr, Place(1, 0, PartTypes::kRope));
    ASSERT_TRUE(s_Harness->Frames(1));
    float before = m_Hint->timer;
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_NEAR(before - ZizavEngine::Time::get_deltaTime(), m_Hint->timer, 1e-5f);
    // This level has one of the three types; listed twice, it counts twice a frame.
    auto* types = m_Hint->partTypes;
    auto* twice = plat::do2rur::NewArray<std::int32_t>(3);
    (*twice)[0] = PartTypes::kRope;
    (*twice)[1] = PartTypes::kRope;
    (*twice)[2] = PartTypes::kDetacher;
    m_Hint->partTypes = twice;
    before = m_Hint->timer;
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_NEAR(before - 2.0f * ZizavEngine::Time::get_deltaTime(), m_Hint->timer, 1e-5f);
    m_Hint->partTypes = types;
    ASSERT_TRUE(WaitForMode(TutorialHint::kModeShowing, 200));
    EXPECT_EQ(PartTypes::kRope, m_Hint->target->partType);

    // Any state but building stops the hint and hides the hand.
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(TutorialHint::kModeIdle, m_Hint->mode);
    EXPECT_FALSE(m_Hint->handObject->get_activeSelf());
    EXPECT_FALSE(m_Hint->indicatorObject->get_activeSelf());
}

TEST_F(GameTutorialHintStartup, TheHandsLoopRunsOnTheGameClockAndHoldsStillWhileTheGameIsPaused)
{
    Load();
    ASSERT_TRUE(WaitForMode(TutorialHint::kModeArmed));
    ASSERT_NE(nullptr, Place(1, 0, PartTypes::kRope));
    ASSERT_TRUE(WaitForMode(TutorialHint::kModeShowing, 200));
    Cobblecart::HintSequence* sequence = m_Hint->sequence;
    ASSERT_NE(nullptr, sequence);
    ASSERT_EQ(m_Hint->hand, sequence->hand);
    // A loop of move, press and wait lasts about a second; paused for longer, nothing in it moves.
    struct Snapshot
    {
        std::int32_t current;
        float elapsed;
        float markerTime;
        float ring;
    };
    const auto snap = [&] {
        Snapshot shot {};
        EXPECT_TRUE(s_Harness->Step([&] {
            shot.current = sequence->current;
            auto* wait = plat::do2rur::As<Cobblecart::WaitStep>((*sequence->steps)[sequence->current]);
            auto* move = plat::do2rur::As<Cobblecart::PathStep>((*sequence->steps)[sequence->current]);
            shot.elapsed = wait != nullptr ? wait->elapsed : (move != nullptr ? move->elapsed : -1.0f);
            shot.markerTime = m_Hint->hand->markerTime;
            shot.ring = ZizavEngine::QuaternionMath::EulerAngles(m_Hint->indicatorObject->get_transform()->get_localRotation()).z;
        }));
        return shot;
    };
    ASSERT_TRUE(s_Harness->Step([] { ZizavEngine::Time::set_timeScale(0.0f); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    const Snapshot paused = snap();
    ASSERT_TRUE(s_Harness->Frames(90));
    const Snapshot still = snap();
    ASSERT_TRUE(s_Harness->Step([] { ZizavEngine::Time::set_timeScale(1.0f); }));
    EXPECT_EQ(paused.current, still.current);
    EXPECT_EQ(paused.elapsed, still.elapsed);
    EXPECT_EQ(paused.markerTime, still.markerTime);
    EXPECT_EQ(paused.ring, still.ring);
    EXPECT_EQ(sequence, m_Hint->sequence);
    EXPECT_EQ(TutorialHint::kModeShowing, m_Hint->mode);
    // Running again, the loop goes on.
    ASSERT_TRUE(s_Harness->Frames(10));
    const Snapshot running = snap();
    EXPECT_GT(running.markerTime, still.markerTime);
    EXPECT_TRUE(running.current != still.current || running.elapsed > still.elapsed);
}

TEST_F(GameTutorialHintStartup, WithoutItsPressEffectTheHandStillPressesLoopsAndHides)
{
    Load();
    ASSERT_TRUE(WaitForMode(TutorialHint::kModeArmed));
    ASSERT_NE(nullptr, Place(1, 0, PartTypes::kRope));
    ASSERT_TRUE(WaitForMode(TutorialHint::kModeShowing, 200));
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate(m_Hint->pressEffectObject); }));
    ASSERT_FALSE(IsAlive(m_Hint->hand->tapMarker));
    // The loop presses (the hand shrinks) and is ticked past the effect's half second.
    bool pressed = false;
    for (int frame = 0; frame < 200 && !pressed; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        pressed = m_Hint->hand->markerShown;
    }
    ASSERT_TRUE(pressed);
    EXPECT_FLOAT_EQ(Cobblecart::HintHand::kPressedScale, m_Hint->handObject->get_transform()->get_localScale().x);
    bool cleared = false;
    for (int frame = 0; frame < 120 && !cleared; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        cleared = !m_Hint->hand->markerShown;
    }
    EXPECT_TRUE(cleared);
    EXPECT_EQ(TutorialHint::kModeShowing, m_Hint->mode);
    EXPECT_TRUE(m_Hint->handObject->get_activeSelf());
    // Leaving the build hides the hand and its ring all the same.
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(TutorialHint::kModeIdle, m_Hint->mode);
    EXPECT_FALSE(m_Hint->handObject->get_activeSelf());
    EXPECT_FALSE(m_Hint->indicatorObject->get_activeSelf());
}
}
