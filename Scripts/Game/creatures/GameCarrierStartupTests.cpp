// The carrier creature on the player and the default data set: the drawn creature from the
// resources, in the first level, holds its crate, blinks on its rhythm, follows a target with its
// pupil, and drops the crate under physics when an active area effect knocks it out.
#include "Content/Manifest/levels/CarrierCreature.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/SpriteSheet.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/achievements/AchievementThresholdTable.h"
#include "Scripts/Game/creatures/CarrierCreature.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/TogglePart.h"
#include "Scripts/Game/sprites/MeshSprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace game_carrier_startup_tests
{
namespace
{
namespace Carrier = Manifest::CarrierCreature;
using Cobblecart::CarrierCreature;
using Cobblecart::IsAlive;
using ZizavEngine::Vector3;

// The face the selector shows next: the queued one, else the playing one.
std::string FaceOf(CarrierCreature* creature)
{
    Cobblecart::MeshSpriteSelector* selector = creature->faceSprites;
    Cobblecart::SpriteAnimation* shown = selector->get_Queued() != nullptr ? selector->get_Queued() : selector->get_Current();
    // With neither set the name comes back empty, so a comparison with an expected face fails
    // instead of reading through null.
    return shown != nullptr ? Text(shown->name) : std::string();
}

// All tests share one booted player, held in the static pointers; each test loads the level again
// and makes its own creature at its own spot. Engine objects are created and changed inside Step,
// and Frames then lets the player run, so a check placed after Frames sees what the creature's own
// update made of the change.
class GameCarrierStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The harness is built on the copied bundle, so the copy has to exist first.
        s_Bundle = CopyDataSetBundle("/tmp/cobble-carrier-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        // The player ends before its bundle is deleted, the reverse of the set-up order.
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    static bool LoadLevel()
    {
        LoadSceneOperation* load = nullptr;
        // The load is started inside a step and its operation kept, as the loop below polls it
        // from outside.
        if (!s_Harness->Step([&] { load = GetSceneManager().LoadScene(EngineString(Manifest::Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false); }) || load == nullptr)
            return false;
        // The bound keeps a load that never completes from hanging the suite; when it runs out,
        // control falls through to the scene name check, which decides the result.
        for (int frame = 0; frame < 20000 && !load->IsDone(); ++frame)
            if (!s_Harness->Frames(1))
                return false;
        // The chain stops at its first failure. The operation is released after the last IsDone
        // call, and two more frames pass before the active scene is compared by name.
        return s_Harness->Step([&] { load->Release(); }) && s_Harness->Frames(2) && ActiveScene() == Manifest::Level::kSceneName;
    }

    // The creature from the resources, high above the level so that nothing is in its way; the
    // level's building state gives it its crate.
    static CarrierCreature* MakeCreature(Vector3 position)
    {
        // Stays null if the prefab does not load or carries no creature, since the return inside
        // the lambda leaves just the lambda; the check after the step turns that into a null
        // result for the caller to assert on.
        CarrierCreature* creature = nullptr;
        if (!s_Harness->Step([&] {
                auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Carrier::kResource)));
                if (prefab == nullptr)
                    return;
                auto* object = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, position, ZizavEngine::Quaternion {0, 0, 0, 1}));
                creature = Cobblecart::GetComponentOf<CarrierCreature>(object);
            }) ||
            !s_Harness->Frames(1) || creature == nullptr)
            return nullptr;
        // The building event hides the creature until its next frame, so one more frame passes
        // before the caller gets to look at its body and crate.
        if (!s_Harness->Step([&] { creature->OnGameEvent(Cobblecart::GameState::Building); }) || !s_Harness->Frames(1))
            return nullptr;
        return creature;
    }

    // A toggle part with an area effect of the kind, switched off.
    static ZizavEngine::Collider* MakeEffect(Vector3 position, std::int32_t kind, Cobblecart::CurveEffect*& effect)
    {
        // The collider is what CheckHit takes, while the effect goes out through the reference so
        // that a test can change its settings between hits. If the step does not run, the collider
        // stays null and the caller's assertion stops the test.
        ZizavEngine::Collider* collider = nullptr;
        s_Harness->Step([&] {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("EffectToggle"));
            object->get_transform()->set_position(position);
            collider = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object);
            effect = Cobblecart::AddComponentTo<Cobblecart::CurveEffect>(object);
            effect->kind = kind;
            effect->active = false;
            Cobblecart::AddComponentTo<Cobblecart::TogglePart>(object);
        });
        return collider;
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameCarrierStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameCarrierStartup::s_Harness = nullptr;

// Takes one creature through holding, blinking, looking and two resets. The order matters: the
// last part clears the creature's prefab, after which it can no longer be given a fresh crate.
TEST_F(GameCarrierStartup, TheCreatureHoldsItsCrateBlinksOnItsRhythmAndFollowsItsTarget)
{
    ASSERT_TRUE(LoadLevel());
    const Vector3 at {40.0f, 60.0f, 0.0f};
    CarrierCreature* creature = MakeCreature(at);
    ASSERT_NE(nullptr, creature);
    EXPECT_TRUE(IsAlive(creature->burst));
    ASSERT_TRUE(IsAlive(creature->faceSprites));
    ASSERT_TRUE(IsAlive(creature->item));
    EXPECT_EQ(Carrier::kItemPrefab, Text(creature->item->get_name()));
    // The crate has to hang from the holder and be kinematic, or physics would pull it away while
    // it is held.
    EXPECT_EQ(creature->holder->get_transform(), creature->item->get_transform()->get_parent());
    EXPECT_TRUE(Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(creature->item)->get_isKinematic());
    const Vector3 hung = creature->item->get_transform()->get_position();
    EXPECT_NEAR(at.x, hung.x, 1e-4f);
    // The crate's centre lies half its size below the creature, which puts its top edge at the
    // creature's own height of 60.
    EXPECT_NEAR(at.y - Carrier::kItemHalfSize, hung.y, 1e-3f);
    EXPECT_TRUE(creature->body->get_activeSelf());
    EXPECT_TRUE(IsAlive(creature->burst));
    ASSERT_TRUE(IsAlive(creature->faceSprites));
    ASSERT_EQ(CarrierCreature::kBlinkLength, creature->blinkSequence->Length());
    ASSERT_EQ(5, creature->probePoints->Count());
    // Probe points are in world coordinates: number 1 lies one radius to the right of the
    // creature, at 40 plus the radius.
    EXPECT_NEAR(at.x + Carrier::kRadius, (*creature->probePoints)[1].x, 1e-4f);

    // Codes 1, 2 and 0 in turn: the first face for 0.4 s, the second for 0.9 s, then open eyes for 3 to 6 s.
    std::int32_t start = -1;
    // Looks for the first place where the three codes follow one another. The i + 2 bound keeps
    // the last read inside the array, and start stays -1 when there is no such run, which the
    // assertion below catches before it is used as an index.
    for (std::int32_t i = 0; i + 2 < creature->blinkSequence->Length() && start < 0; ++i)
        if ((*creature->blinkSequence)[i] == 1 && (*creature->blinkSequence)[i + 1] == 2 && (*creature->blinkSequence)[i + 2] == 0)
            start = i;
    ASSERT_LE(0, start);
    // Moves the creature to the start of that run, so the next three times its timer runs out it
    // reads 1, 2 and 0, wherever the sequence stood before.
    creature->blinkIndex = start;
    struct Step
    {
        const char* face;
        float low, high;
    };
    // Low and high bound the timer value left after the change. For the first two faces they are
    // equal, so the timer must hold exactly 0.4 or 0.9: it is set anew in that frame and not also
    // counted down. The open eyes get a range because their length varies.
    for (const Step& step : {Step {Carrier::kFirstFace, 0.4f, 0.4f}, Step {Carrier::kSecondFace, 0.9f, 0.9f}, Step {Carrier::kDefaultFace, 3.0f, 6.0f}})
    {
        // Leaves so little time that a single frame uses it up, which saves waiting through up to
        // six seconds of open eyes.
        creature->blinkTimer = 0.001f;
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(step.face, FaceOf(creature));
        EXPECT_LE(step.low, creature->blinkTimer) << step.face;
        EXPECT_GE(step.high, creature->blinkTimer) << step.face;
    }
    // Each time the timer ran out the index moved on by one, so three changes leave it just past
    // the run.
    EXPECT_EQ(start + 3, creature->blinkIndex);
    // While the timer runs the eyes are open.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(Carrier::kDefaultFace, FaceOf(creature));

    // The pupil: a near target moves it by its distance times the reach, a far one by the reach.
    ZizavEngine::GameObject* target = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        target = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Target"));
        target->get_transform()->set_position(at + Vector3 {0.5f, 0, 0});
        creature->lookTarget = target;
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // At half a unit the pupil moves half its reach. At ten units, below, it moves one whole reach
    // and not ten, so the distance counts up to 1 and no further.
    EXPECT_NEAR(0.5f * CarrierCreature::kPupilReach, creature->pupil->get_transform()->get_localPosition().x, 1e-5f);
    // Going from right to straight down also shows that the offset is worked out afresh: x must
    // return to 0 and not keep the earlier shift.
    ASSERT_TRUE(s_Harness->Step([&] { target->get_transform()->set_position(at + Vector3 {0, -10.0f, 0}); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_NEAR(0.0f, creature->pupil->get_transform()->get_localPosition().x, 1e-5f);
    EXPECT_NEAR(-CarrierCreature::kPupilReach, creature->pupil->get_transform()->get_localPosition().y, 1e-5f);

    // The building state gives it a fresh crate and hides it until its next frame.
    ZizavEngine::GameObject* first = creature->item;
    // The hidden state is checked inside the step, because the frame that follows shows the body
    // again.
    ASSERT_TRUE(s_Harness->Step([&] {
        creature->OnGameEvent(1);
        EXPECT_FALSE(creature->body->get_activeSelf());
        EXPECT_FALSE(creature->get_collider()->get_enabled());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Checking the old pointer shows that the first crate was destroyed; a living item alone would
    // not tell a new crate from the old one.
    EXPECT_FALSE(IsAlive(first));
    EXPECT_TRUE(IsAlive(creature->item));
    EXPECT_TRUE(creature->body->get_activeSelf());

    // A level item it holds (one of the kept kind) survives a reset and hangs under it again.
    ZizavEngine::GameObject* levelItem = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        levelItem = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("LevelItem"));
        // The item starts 3 units to the side, so finding it under the creature afterwards proves
        // that the reset moved it.
        levelItem->get_transform()->set_position(at + Vector3 {3.0f, 0, 0});
        Cobblecart::AddComponentTo<ZizavEngine::SphereCollider>(levelItem)->set_radius(0.25f);
        Cobblecart::AddComponentTo<Cobblecart::Collectible>(levelItem);
        // Without a prefab the reset has no crate of its own to make, so the item it already holds
        // is what has to come through.
        creature->itemPrefab = nullptr;
        creature->item = levelItem;
        creature->ResetCreature();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(IsAlive(levelItem));
    EXPECT_EQ(levelItem, creature->item);
    EXPECT_NEAR(at.x, levelItem->get_transform()->get_position().x, 1e-3f);
    // The item's sphere has a radius of 0.25, so its centre hangs at 59.75, by the same rule that
    // places the crate half its size down.
    EXPECT_NEAR(at.y - 0.25f, levelItem->get_transform()->get_position().y, 1e-3f);
    // Everything made here is destroyed, and one frame run, so that nothing is left over for the
    // tests that share this player.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(creature->get_gameObject()); ZizavEngine::Object::Destroy(target); ZizavEngine::Object::Destroy(levelItem); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// The face draws its lids from the sprite sheet: each face animation has its own quad of the
// sheet's entry, about as wide as the face; a blink shows the shut lids and a squint the half-shut
// ones for a moment, then the open eyes come back.
TEST_F(GameCarrierStartup, EachBlinkShowsItsLidsFromTheSheetAndThenTheOpenEyesAgain)
{
    namespace Sheet = Manifest::SpriteSheet;
    ASSERT_TRUE(LoadLevel());
    CarrierCreature* creature = MakeCreature(Vector3 {20.0f, 60.0f, 0.0f});
    ASSERT_NE(nullptr, creature);
    Cobblecart::MeshSpriteSelector* selector = creature->faceSprites;
    ASSERT_TRUE(IsAlive(selector));
    auto* filter = Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(creature->face);
    ASSERT_TRUE(IsAlive(filter));
    struct Face
    {
        // The animation name finds the face in the selector, entry is the index of its picture in
        // the sheet's entries, and code is the number that stands for it in the blink sequence.
        const char* animation;
        int entry;
        std::int32_t code;
    };
    // The rows must stay in code order. The meshes are collected in this order and looked up by
    // code further down, so meshes[1] has to belong to code 1.
    const Face faces[] = {{Carrier::kDefaultFace, Sheet::kPictureCarrierOpen, 0}, {Carrier::kFirstFace, Sheet::kPictureCarrierBlink, 1},
        {Carrier::kSecondFace, Sheet::kPictureCarrierSquint, 2}};
    std::vector<ZizavEngine::Mesh*> meshes;
    for (const Face& face : faces)
    {
        SCOPED_TRACE(face.animation);
        Cobblecart::SpriteAnimation* animation = selector->FindByName(System::String::New(face.animation));
        ASSERT_NE(nullptr, animation);
        // With exactly one frame per animation, its mesh identifies the face.
        ASSERT_EQ(1, animation->frames->Count());
        Cobblecart::SpriteFrame* frame = (*animation->frames)[0];
        EXPECT_EQ(Sheet::kEntries[face.entry], Text(frame->spriteName));
        ASSERT_TRUE(IsAlive(frame->mesh));
        // The waits below tell faces apart by mesh pointer alone, so two faces sharing a mesh
        // would make them pass without any change on screen.
        for (ZizavEngine::Mesh* other : meshes)
            EXPECT_NE(other, frame->mesh);
        // Extents are half sizes, hence the doubling to get the width.
        EXPECT_NEAR(Carrier::kFaceSpan, 2.0f * frame->mesh->get_bounds().m_Extents.x, 0.03f);
        meshes.push_back(frame->mesh);
    }
    // The open eyes have to be showing at the start, or the first wait could succeed on a face
    // left from earlier.
    EXPECT_EQ(meshes[0], filter->get_sharedMesh());

    // Looks before each frame, so a mesh that is already showing costs no frame, and once more
    // after the last one. A limit of 60 therefore means up to 61 looks with 60 frames between
    // them; a frame that fails to run ends the wait with false.
    const auto waitFor = [&](ZizavEngine::Mesh* mesh, int frames) {
        for (int i = 0; i < frames; ++i)
        {
            if (filter->get_sharedMesh() == mesh)
                return true;
            if (!s_Harness->Frames(1))
                return false;
        }
        return filter->get_sharedMesh() == mesh;
    };
    for (const Face& face : {faces[1], faces[2]})
    {
        SCOPED_TRACE(face.animation);
        std::int32_t index = -1;
        // The first place in the sequence with this code will do, as here the codes around it play
        // no part in the choice.
        for (std::int32_t i = 0; i < creature->blinkSequence->Length() && index < 0; ++i)
            if ((*creature->blinkSequence)[i] == face.code)
                index = i;
        ASSERT_LE(0, index);
        creature->blinkIndex = index;
        creature->blinkTimer = 0.001f;
        // The code serves as the index into meshes. The wait allows some frames because the
        // selector may still have the new face queued when the creature has already chosen it.
        EXPECT_TRUE(waitFor(meshes[static_cast<size_t>(face.code)], 60));
        // The open eyes are back while the creature's timer still runs.
        EXPECT_TRUE(waitFor(meshes[0], 120));
        EXPECT_LT(0.0f, creature->blinkTimer);
    }
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(creature->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// Without a prefab of its own, a reset takes the level item its sphere cast along its forward axis
// meets: the item hangs under it, kinematic and upright; a collider without the item's component
// on that line is left alone.
TEST_F(GameCarrierStartup, WithoutAPrefabItTakesTheLevelItemItsCastMeets)
{
    ASSERT_TRUE(LoadLevel());
    const Vector3 at {60.0f, 60.0f, 0.0f};
    CarrierCreature* creature = MakeCreature(at);
    ASSERT_NE(nullptr, creature);
    // Takes away both the crate and the prefab, so that a reset has to search the level. The item
    // is set to null as well, so the reset does not find a crate that is on its way out.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(creature->item);
        creature->item = nullptr;
        creature->itemPrefab = nullptr;
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    const auto makeItem = [&](const char* name, bool collectible) {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
        // The creature is made with no rotation, so its forward axis is world z and this point
        // lies 1.5 units straight along its cast.
        object->get_transform()->set_position(at + Vector3 {0, 0, 1.5f});
        // These are the sine and cosine of 22.5 degrees, so the object starts turned by 45 degrees
        // about z. Without that tilt the later check for an upright item would prove nothing.
        object->get_transform()->set_rotation(ZizavEngine::Quaternion {0, 0, 0.3826834f, 0.9238795f});
        Cobblecart::AddComponentTo<ZizavEngine::SphereCollider>(object)->set_radius(0.25f);
        // Both objects have the same place, tilt and collider; the two components added here are
        // the whole difference between one that is taken and one that is left.
        if (collectible)
        {
            Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(object);
            Cobblecart::AddComponentTo<Cobblecart::Collectible>(object);
        }
        return object;
    };

    ZizavEngine::GameObject* stone = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { stone = makeItem("Stone", false); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] { creature->ResetCreature(); }));
    EXPECT_FALSE(IsAlive(creature->item));
    // The stone stands exactly where the level item will be put, so it has to be gone before the
    // second cast, and two frames pass to let that happen.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(stone); }));
    ASSERT_TRUE(s_Harness->Frames(2));

    ZizavEngine::GameObject* levelItem = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { levelItem = makeItem("LevelItem", true); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] { creature->ResetCreature(); }));
    ASSERT_TRUE(IsAlive(creature->item));
    EXPECT_EQ(levelItem, creature->item);
    EXPECT_TRUE(Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(levelItem)->get_isKinematic());
    const ZizavEngine::Quaternion turned = levelItem->get_transform()->get_rotation();
    // A w of 1 means no rotation; the item was made with 0.92, so the reset must have straightened
    // it.
    EXPECT_NEAR(1.0f, turned.w, 1e-5f);
    const Vector3 hung = levelItem->get_transform()->get_position();
    EXPECT_NEAR(at.x, hung.x, 1e-3f);
    // Again the radius of 0.25 sets the drop, from 60 to 59.75, and the item has also left its
    // place 1.5 units ahead.
    EXPECT_NEAR(at.y - 0.25f, hung.y, 1e-3f);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(creature->get_gameObject()); ZizavEngine::Object::Destroy(levelItem); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// Calls KnockOut three times within a single step, once outside play and twice in it, so that no
// frame runs while the flow's state is forced.
TEST_F(GameCarrierStartup, KnockOutsCountWhileTheFlowPlaysAndEarnTheAchievementPastItsThreshold)
{
    ASSERT_TRUE(LoadLevel());
    CarrierCreature* creature = MakeCreature(Vector3 {0.0f, 60.0f, 0.0f});
    ASSERT_NE(nullptr, creature);
    // The saved count rises only while the flow plays a level; the achievement comes once the
    // count passes its threshold.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
        auto* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
        auto* table = Cobblecart::GenericSingleton<Cobblecart::AchievementThresholdTable>::GetInstance();
        // This and the threshold check come before the flow is touched, because a failed assertion
        // leaves the lambda at once and would skip the line that puts the state back.
        ASSERT_TRUE(IsAlive(flow) && IsAlive(reporter) && IsAlive(table));
        System::String* id = System::String::New(Carrier::kAchievement);
        const std::int32_t threshold = table->GetThreshold(id);
        ASSERT_LT(0, threshold);
        const std::int32_t state = flow->state;
        // Any state other than playing would serve; one above it is certain to differ.
        flow->state = Cobblecart::kFlowPlaying + 1;
        const std::int32_t before = Cobblecart::GameProgress::GetInt(Carrier::kKnockOutKey, 0);
        creature->KnockOut();
        EXPECT_EQ(before, Cobblecart::GameProgress::GetInt(Carrier::kKnockOutKey, 0));
        flow->state = Cobblecart::kFlowPlaying;
        // Starts one short of the threshold so that two calls cover both sides of it. If it were
        // 10, the count would go from 9 to 10 with progress still 0, then to 11 with progress 100:
        // reaching the threshold is not enough, it has to be passed.
        Cobblecart::GameProgress::SetInt(Carrier::kKnockOutKey, threshold - 1);
        creature->KnockOut();
        EXPECT_EQ(threshold, Cobblecart::GameProgress::GetInt(Carrier::kKnockOutKey, 0));
        EXPECT_EQ(0.0, reporter->GetProgress(id));
        // No reset is needed between the calls, as KnockOut is expected to count again on a
        // creature that is already out.
        creature->KnockOut();
        EXPECT_EQ(threshold + 1, Cobblecart::GameProgress::GetInt(Carrier::kKnockOutKey, 0));
        EXPECT_EQ(100.0, reporter->GetProgress(id));
        // The flow gets its own state back before the next frame, so the shared player goes on as
        // it was.
        flow->state = state;
    }));
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(creature->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameCarrierStartup, AnActiveEffectKnocksItOutAndItsCrateFalls)
{
    ASSERT_TRUE(LoadLevel());
    const Vector3 at {-40.0f, 60.0f, 0.0f};
    CarrierCreature* creature = MakeCreature(at);
    ASSERT_NE(nullptr, creature);
    Cobblecart::CurveEffect* effect = nullptr;
    // The toggle stands 30 units above the creature, far beyond the range of 0.1 set below, so
    // distance alone gives the narrow cone nothing to reach.
    ZizavEngine::Collider* toggle = MakeEffect(at + Vector3 {0, 30.0f, 0}, 0, effect);
    ASSERT_NE(nullptr, toggle);
    ZizavEngine::GameObject* crate = creature->item;
    ASSERT_TRUE(IsAlive(crate));

    // Switched off, the effect does nothing; a cone that reaches nothing and an unknown kind neither.
    struct Miss
    {
        std::int32_t kind;
        bool active;
    };
    // Kind 0 is tried here switched off, since the same kind switched on is the hit at the end of
    // the test. The kind is printed on failure to tell which row broke.
    for (const Miss& miss : {Miss {0, false}, Miss {1, true}, Miss {2, true}})
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            effect->kind = miss.kind;
            effect->active = miss.active;
            effect->range = 0.1f;
            effect->borderWidth = 0.0f;
            effect->angle = 10.0f;
            creature->CheckHit(toggle);
        }));
        EXPECT_FALSE(creature->knockedOut) << miss.kind;
        EXPECT_TRUE(creature->body->get_activeSelf()) << miss.kind;
    }
    // A cone wide enough for every direction reaches its probe points.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The effect is still active with a range of 0.1 and no border from the last row, so
        // beside the kind it is the angle that turns the miss into a hit.
        effect->kind = 1;
        effect->angle = 361.0f;
        creature->CheckHit(toggle);
    }));
    EXPECT_TRUE(creature->knockedOut);
    // The creature has to be whole again, or the next hit would find knockedOut already true and
    // prove nothing.
    ASSERT_TRUE(s_Harness->Step([&] { creature->ResetCreature(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Read again because the reset may have replaced the crate, which would leave the earlier
    // pointer on a destroyed object.
    crate = creature->item;
    ASSERT_FALSE(creature->knockedOut);

    // An active circle knocks it out at once: the body goes, the burst plays, the crate falls.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Range and distance are unchanged, so this expects a circle to hit without regard to
        // either.
        effect->kind = 0;
        effect->active = true;
        creature->CheckHit(toggle);
    }));
    EXPECT_TRUE(creature->knockedOut);
    EXPECT_FALSE(creature->body->get_activeSelf());
    EXPECT_FALSE(creature->get_collider()->get_enabled());
    EXPECT_TRUE(creature->burst->get_isPlaying());
    EXPECT_FALSE(Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(crate)->get_isKinematic());
    // Taken before any frame runs, so it is the height at which the crate was let go.
    const float heldAt = crate->get_transform()->get_position().y;
    // At a gravity of 9.81 a fall of half a unit takes about 0.32 s, so these frames together must
    // cover at least that much time.
    ASSERT_TRUE(s_Harness->Frames(40));
    EXPECT_LT(crate->get_transform()->get_position().y, heldAt - 0.5f);
    // Knocked out, it stays hidden frame after frame.
    EXPECT_FALSE(creature->body->get_activeSelf());
}
}
}
