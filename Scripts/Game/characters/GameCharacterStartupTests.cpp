// The machine's character on the core part, on the player and the default data set: its face,
// body and pupils; the speed faces, the shock and its particles, the breathing body and the
// distance while the character drives its wheels alone; the damping near rest; moods from the
// level's reaction table; voices with copies of the character's filters; the stillness watch;
// the character let go of by its carrier when their joint breaks.
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/characters/CharacterEvents.h"
#include "Scripts/Game/characters/CharacterPart.h"
#include "Scripts/Game/characters/FaceController.h"
#include "Scripts/Game/characters/FaceSpriteSelector.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Content/Manifest/parts/Character.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Engine/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace game_character_startup_tests
{
namespace
{
using namespace MachineTesting;
namespace Character = Manifest::Character;
using Cobblecart::CharacterPart;
using Cobblecart::IsAlive;
using ZizavEngine::Vector3;

std::string FaceShown(CharacterPart* character)
{
    ZizavEngine::Transform* face = character->get_Body()->Find(System::String::New(Level::kCoreFace));
    auto* selector = IsAlive(face) ? Cobblecart::GetComponentOf<Cobblecart::FaceSpriteSelector>(face->get_gameObject()) : nullptr;
    return selector != nullptr ? Text(selector->get_CurrentName()) : std::string();
}

float Speed(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

struct StillCounter
{
    static inline int still = 0;
    static inline int reset = 0;
    static inline int outside = 0;
    static void OnStill(System::Object*, const Cobblecart::MachineStillEvent& event) { ++(event.still ? still : reset); }
    static void OnOutside(System::Object*, const Cobblecart::MachineOutOfBoundsEvent&) { ++outside; }
};

class GameCharacterStartup : public MachineStartup
{
protected:
    CharacterPart* Character(Cobblecart::ContraptionController* machine) { return plat::do2rur::As<CharacterPart>(machine->FindPartOfType10()); }
};

TEST_F(GameCharacterStartup, TheCoreCarriesTheCharacterWithItsBodyFacePupilsAndEffects)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    CharacterPart* character = Character(machine);
    ASSERT_NE(nullptr, character);
    ASSERT_TRUE(IsAlive(character->get_Body()));
    EXPECT_EQ(std::string(Character::BodyChildName), Text(character->get_Body()->get_gameObject()->get_name()));
    ASSERT_TRUE(IsAlive(character->get_Pupil()));
    EXPECT_EQ(std::string(Level::kCoreFace), Text(character->get_Pupil()->get_parent()->get_gameObject()->get_name()));
    EXPECT_EQ(character->get_Body(), character->get_Pupil()->get_parent()->get_parent());
    EXPECT_TRUE(IsAlive(character->impactParticles));
    EXPECT_TRUE(IsAlive(character->drivenParticles));
    EXPECT_TRUE(IsAlive(character->shockParticles));
    EXPECT_FALSE(character->shockParticles->get_isPlaying());
    EXPECT_TRUE(character->get_CheckBounds());
    // Every expression shows a face sprite of its own (read in the frame it is set, before a
    // blink can close the eyes).
    for (std::int32_t kind = 0; kind < CharacterPart::kExpressionCount; ++kind)
    {
        if (kind == CharacterPart::kBlink)
            continue;
        std::string shown;
        ASSERT_TRUE(s_Harness->Step([&] {
            character->SetExpression(kind == CharacterPart::kNeutral ? CharacterPart::kGlad : CharacterPart::kNeutral);
            character->SetExpression(kind);
            shown = FaceShown(character);
        }));
        EXPECT_EQ(kind, character->get_CurrentExpression());
        EXPECT_EQ(std::string(Character::FaceNames[kind]), shown) << kind;
    }
    // A blink shuts the eyes for one frame, then the expression's face is back.
    bool blinked = false;
    bool reopened = false;
    for (int frame = 0; frame < 300 && !reopened; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        const std::string shown = FaceShown(character);
        if (shown == Character::FaceNames[CharacterPart::kBlink])
            blinked = true;
        else if (blinked)
            reopened = shown == Character::FaceNames[character->get_CurrentExpression()];
    }
    EXPECT_TRUE(blinked);
    EXPECT_TRUE(reopened);
}

TEST_F(GameCharacterStartup, DrivingItsWheelsAloneTheCharacterBreathesSweatsFacesItsSpeedAndCountsItsDistance)
{
    Cobblecart::ContraptionController* machine =
        Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kFrameBox}, {0, 2, PartTypes::kCore}, {0, 0, PartTypes::kMotorWheel}, {1, 0, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    CharacterPart* character = Character(machine);
    ASSERT_NE(nullptr, character);
    auto* back = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(0, 0));
    auto* front = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, back);
    ASSERT_NE(nullptr, front);
    const float aloneBefore = character->get_DistanceAlone();
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(20));
    // Nothing drives the machine yet: the body keeps its shape.
    EXPECT_NEAR(1.0f, character->get_Body()->get_localScale().x, 1e-3f);
    EXPECT_FALSE(character->drivenParticles->get_isPlaying());
    ASSERT_TRUE(s_Harness->Step([&] {
        back->Activate();
        front->Activate();
    }));
    bool swelled = false;
    bool moving = false;
    for (int frame = 0; frame < 180; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        swelled = swelled || character->get_Body()->get_localScale().x > 1.001f;
        moving = moving || character->get_CurrentExpression() == CharacterPart::kMoving || character->get_CurrentExpression() == CharacterPart::kCruising;
    }
    // The core powers the wheels with no engine: the character does the work.
    EXPECT_FALSE(machine->ComponentHasSourcePart(character->get_ConnectedComponentIndex()));
    EXPECT_TRUE(swelled);
    EXPECT_TRUE(character->drivenParticles->get_isPlaying());
    EXPECT_TRUE(moving);
    EXPECT_GT(character->get_DistanceAlone() - aloneBefore, 1.0f);
    EXPECT_FLOAT_EQ(0.0f, character->get_DistanceLinked());
    EXPECT_GT(character->get_ComponentTotal(), 3);
    // Switched off, the body eases back to its own shape and the sweat stops.
    ASSERT_TRUE(s_Harness->Step([&] {
        back->Activate();
        front->Activate();
    }));
    ASSERT_TRUE(s_Harness->Frames(120));
    EXPECT_FALSE(character->drivenParticles->get_isPlaying());
    EXPECT_NEAR(1.0f, character->get_Body()->get_localScale().x, 2e-3f);
    EXPECT_NEAR(0.0f, character->get_Body()->get_localPosition().y, 2e-3f);
}

TEST_F(GameCharacterStartup, AtRestTheBodyIsDampedAndASpeedJumpShowsTheShockForASecondWithSparksForFour)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    CharacterPart* character = Character(machine);
    ASSERT_NE(nullptr, character);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(90));
    ZizavEngine::Rigidbody* body = character->GetBody();
    ASSERT_TRUE(IsAlive(body));
    float speed = Speed(body->get_velocity());
    ASSERT_LT(speed, 1.0f);
    EXPECT_NEAR(CharacterPart::DragAt(speed), body->get_drag(), 0.05f);
    EXPECT_GT(body->get_drag(), 2.0f);
    EXPECT_GT(body->get_angularDrag(), 2.0f);

    // Thrown from rest to 8 units a second in one frame.
    ASSERT_TRUE(s_Harness->Step([&] { body->set_velocity(Vector3 {8.0f, 3.0f, 0.0f}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(character->shockParticles->get_isPlaying());
    EXPECT_GT(character->get_ShockTimer(), 3.8f);
    // Through the timed second the shock face is on show; the eyes keep blinking on their own
    // timer, and a blink shuts them for its one frame only (blinks come 1.5 s apart at least).
    const std::string shock = Character::FaceNames[CharacterPart::kShock];
    const std::string blink = Character::FaceNames[CharacterPart::kBlink];
    constexpr int kSampled = 50;
    int shockFrames = 0;
    std::string previous;
    for (int frame = 0; frame < kSampled; ++frame)
    {
        EXPECT_EQ(CharacterPart::kShock, character->get_CurrentExpression()) << frame;
        EXPECT_TRUE(character->get_ExpressionBusy()) << frame;
        const std::string shown = FaceShown(character);
        if (shown == shock)
            ++shockFrames;
        else
            EXPECT_TRUE(shown == blink && previous != blink) << frame << ": " << shown;
        previous = shown;
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    EXPECT_GE(shockFrames, kSampled - 1);
    // A second later the timed face is over; the sparks go on fading.
    ASSERT_TRUE(s_Harness->Frames(75 - kSampled));
    EXPECT_FALSE(character->get_ExpressionBusy());
    EXPECT_NE(CharacterPart::kShock, character->get_CurrentExpression());
    EXPECT_TRUE(character->shockParticles->get_isPlaying());
    ASSERT_TRUE(s_Harness->Frames(240));
    EXPECT_FALSE(character->shockParticles->get_isPlaying());
    EXPECT_LE(character->get_ShockTimer(), 0.0f);
}

// Any impact over 2 raises dust; an impact alone, however hard, changes no face and throws no
// sparks (the shock comes from a jump of speed).
TEST_F(GameCharacterStartup, AnImpactOverTwoRaisesDustAndLeavesTheFaceAndTheSparksAlone)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    CharacterPart* character = Character(machine);
    ASSERT_NE(nullptr, character);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(90));
    const struct
    {
        float speed;
        std::int32_t before;
        bool dust;
    } cases[] = {
        {8.0f, CharacterPart::kNeutral, true},
        {6.0f, CharacterPart::kFast, true},
        {2.5f, CharacterPart::kNeutral, true},
        {2.0f, CharacterPart::kNeutral, false},
        {2.0f, CharacterPart::kFast, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.before);
        ASSERT_TRUE(s_Harness->Frames(75));
        ASSERT_FALSE(character->get_ExpressionBusy());
        ASSERT_TRUE(s_Harness->Step([&] {
            for (ZizavEngine::ParticleSystem* system : {character->shockParticles, character->impactParticles})
                system->Stop(true, 0);
            character->SetExpression(c.before);
            auto* collision = plat::do2rur::New<ZizavEngine::Collision>();
            collision->m_RelativeVelocity = Vector3 {0.0f, -c.speed, 0.0f};
            collision->m_Contacts = plat::do2rur::NewArray<ZizavEngine::ContactPoint>(0);
            character->OnCollisionEnter(collision);
            EXPECT_EQ(c.before, character->get_CurrentExpression());
            EXPECT_FALSE(character->get_ExpressionBusy());
            EXPECT_FALSE(character->shockParticles->get_isPlaying());
            EXPECT_EQ(c.dust, character->impactParticles->get_isPlaying());
        }));
    }
}

// The speed changes the face at most once a second: a character whose face was just chosen
// keeps it while it moves fast, and shows the fast face only once a second has passed.
TEST_F(GameCharacterStartup, TheSpeedChangesTheFaceNoSoonerThanASecondAfterTheLastChange)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    CharacterPart* character = Character(machine);
    ASSERT_NE(nullptr, character);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(90));
    ASSERT_FALSE(character->get_ExpressionBusy());
    ZizavEngine::Rigidbody* body = character->GetBody();
    ASSERT_TRUE(IsAlive(body));
    const Vector3 fast {character->speedHigh + 2.0f, 0.0f, 0.0f};
    float chosenAt = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        character->SetExpression(CharacterPart::kNeutral);
        // Chosen just now, and already moving this fast: no jump of speed, so no shock.
        chosenAt = ZizavEngine::Time::get_time();
        character->expressionTime = chosenAt;
        character->lastSpeed = Speed(fast);
    }));
    float changedAt = -1.0f;
    for (int frame = 0; frame < 90 && changedAt < 0.0f; ++frame)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            body->set_velocity(fast);
            character->lastSpeed = Speed(fast);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_FALSE(character->get_ExpressionBusy()) << "a speed jump was taken for a shock";
        if (character->get_CurrentExpression() != CharacterPart::kNeutral)
            changedAt = ZizavEngine::Time::get_time();
    }
    ASSERT_GE(changedAt, 0.0f);
    EXPECT_EQ(CharacterPart::kFast, character->get_CurrentExpression());
    EXPECT_GE(changedAt - chosenAt, 1.0f);
    EXPECT_LT(changedAt - chosenAt, 1.2f);
}

TEST_F(GameCharacterStartup, ReactionsNearbyRaiseItsMoodsByTheLevelsTableAndReliefTakesThemBack)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    CharacterPart* character = Character(machine);
    ASSERT_NE(nullptr, character);
    // While building, a reaction at the character itself: it looks, stares and takes the
    // entry's moods (the fright: 10 joy, 60 fear).
    ASSERT_TRUE(s_Harness->Step([&] { character->set_Moods(0.0f, 0.0f); }));
    const Vector3 at = character->get_transform()->get_position();
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::CharacterReactionEvent>::Send(Cobblecart::CharacterReactionEvent {2, at}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(character->get_Staring());
    EXPECT_GT(character->get_MoodB(), 59.0f);
    EXPECT_LE(character->get_MoodB(), 100.0f);
    EXPECT_GT(character->get_MoodA(), 9.0f);
    const float fear = character->get_MoodB();
    // Relief of the fright: both moods lose the entry again, not below 0.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::CharacterReliefEvent>::Send(Cobblecart::CharacterReliefEvent {2}); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_NEAR(fear - 60.0f, character->get_MoodB(), 1.0f);
    EXPECT_GE(character->get_MoodA(), 0.0f);
    // An id the table does not hold changes no mood.
    const float joy = character->get_MoodA();
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::CharacterReactionEvent>::Send(Cobblecart::CharacterReactionEvent {99, at}); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_LE(character->get_MoodA(), joy);
    // A cheer shows the glad face for three seconds.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::CharacterCheerEvent>::Send(Cobblecart::CharacterCheerEvent {0}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(CharacterPart::kGlad, character->get_CurrentExpression());
    EXPECT_TRUE(character->get_ExpressionBusy());
}

TEST_F(GameCharacterStartup, ItsVoicesCarryCopiesOfItsFiltersAndAPresetReverbCopiesOnlyItsPreset)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    CharacterPart* character = Character(machine);
    ASSERT_NE(nullptr, character);
    ZizavEngine::GameObject* own = character->get_gameObject();
    // The character takes its filters when it wakes: a copy of a core that wears them.
    CharacterPart* fresh = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Filters go on an object that plays sound.
        Cobblecart::AddComponentTo<ZizavEngine::AudioSource>(own);
        auto* low = Cobblecart::AddComponentTo<ZizavEngine::AudioLowPassFilter>(own);
        low->set_cutoffFrequency(1234.0f);
        low->set_lowpassResonanceQ(2.5f);
        auto* reverb = Cobblecart::AddComponentTo<ZizavEngine::AudioReverbFilter>(own);
        reverb->set_reverbPreset(3);
        reverb->set_room(-500.0f);
        auto* copy = ZizavEngine::Object::Instantiate(own);
        fresh = plat::do2rur::As<CharacterPart>(Cobblecart::PartOf(copy));
        machine->DestroyAllParts();
        machine->PlacePart(0, 0, Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kFrameBox), false);
        machine->PlacePart(0, 1, fresh, false);
    }));
    ASSERT_NE(nullptr, fresh);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(30));
    // In the run an expression plays its voice under the character.
    ASSERT_TRUE(s_Harness->Step([&] { fresh->SetExpression(fresh->get_CurrentExpression() == CharacterPart::kGlad ? CharacterPart::kFast : CharacterPart::kGlad); }));
    ZizavEngine::AudioSource* voice = fresh->get_CurrentVoice();
    ASSERT_TRUE(IsAlive(voice));
    ZizavEngine::GameObject* voiceObject = voice->get_gameObject();
    auto* low = Cobblecart::GetComponentOf<ZizavEngine::AudioLowPassFilter>(voiceObject);
    ASSERT_NE(nullptr, low);
    // The copy's cutoff then follows its own source's distance curve, from the copied value.
    EXPECT_NEAR(1234.0f, low->get_cutoffFrequency(), 60.0f);
    EXPECT_FLOAT_EQ(2.5f, low->get_lowpassResonanceQ());
    auto* reverb = Cobblecart::GetComponentOf<ZizavEngine::AudioReverbFilter>(voiceObject);
    ASSERT_NE(nullptr, reverb);
    EXPECT_EQ(3, reverb->get_reverbPreset());
    EXPECT_NE(-500.0f, reverb->get_room());
    EXPECT_EQ(nullptr, Cobblecart::GetComponentOf<ZizavEngine::AudioEchoFilter>(voiceObject));
    // An expression without a voice of its own still ends the last one.
    ASSERT_NE(nullptr, fresh->voiceSetSizes);
    ASSERT_TRUE(voice->get_isPlaying());
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int i = 0; i < fresh->voiceSetSizes->Length(); ++i)
            (*fresh->voiceSetSizes)[i] = 0;
        fresh->SetExpression(fresh->get_CurrentExpression() == CharacterPart::kFalling ? CharacterPart::kNeutral : CharacterPart::kFalling);
    }));
    EXPECT_FALSE(IsAlive(voice) && voice->get_isPlaying());
    EXPECT_EQ(nullptr, fresh->get_CurrentVoice());
}

TEST_F(GameCharacterStartup, AMachineStandingStillForFiveSecondsIsReportedOnce)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    ASSERT_NE(nullptr, Character(machine));
    StillCounter::still = StillCounter::reset = StillCounter::outside = 0;
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::MachineStillEvent>::AddListener(nullptr, &StillCounter::OnStill); }));
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(240));
    EXPECT_EQ(0, StillCounter::still);
    ASSERT_TRUE(s_Harness->Frames(120));
    EXPECT_EQ(1, StillCounter::still);
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_EQ(1, StillCounter::still);
    // The reset event tells that the watch starts again.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::CharacterStillResetEvent>::Send(Cobblecart::CharacterStillResetEvent {0}); }));
    EXPECT_EQ(1, StillCounter::reset);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::MachineStillEvent>::RemoveListener(nullptr, &StillCounter::OnStill); }));
}

TEST_F(GameCharacterStartup, ACharacterOutsideTheLevelsAreaIsReportedEveryFrameUnlessItsCheckIsOff)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    CharacterPart* character = Character(machine);
    ASSERT_NE(nullptr, character);
    StillCounter::outside = 0;
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::MachineOutOfBoundsEvent>::AddListener(nullptr, &StillCounter::OnOutside); }));
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(0, StillCounter::outside);
    // Far below the level's area.
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int i = 0; i < machine->GetPartCount(); ++i)
            if (ZizavEngine::Rigidbody* body = machine->GetPart(i)->GetBody(); IsAlive(body))
            {
                body->set_isKinematic(true);
                body->set_position(Vector3 {0.0f, -500.0f, 0.0f});
            }
    }));
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_GE(StillCounter::outside, 8);
    ASSERT_TRUE(s_Harness->Step([&] { character->set_CheckBounds(false); }));
    const int counted = StillCounter::outside;
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_EQ(counted, StillCounter::outside);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::MachineOutOfBoundsEvent>::RemoveListener(nullptr, &StillCounter::OnOutside); }));
}
}

namespace
{
TEST_F(GameCharacterStartup, WhenTheJointToItsCarrierBreaksTheCharacterIsLetGoAndSweepsForContactsAgain)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    CharacterPart* character = Character(machine);
    ASSERT_NE(nullptr, character);
    // The box carries the character.
    ASSERT_TRUE(s_Harness->Step([&] { box->Grid().SetPairedPart(&character->Grid()); }));
    ASSERT_TRUE(Run());
    ASSERT_EQ(box, character->get_LinkedPart());
    const auto detection = [&] {
        const auto* body = static_cast<const Rigidbody*>(Scripting::GetCachedPtrFromScriptingWrapper(character->GetBody()));
        return body != nullptr ? body->GetCollisionDetectionMode() : -1;
    };
    EXPECT_EQ(0, detection());
    EXPECT_FALSE(machine->get_PartLostFlag());
    int joint = -1;
    for (int i = 0; i < machine->GetJointCount(); ++i)
    {
        const bool boxAndCharacter = (machine->GetJointPartA(i) == box && machine->GetJointPartB(i) == character) ||
                                     (machine->GetJointPartA(i) == character && machine->GetJointPartB(i) == box);
        if (boxAndCharacter)
            joint = i;
    }
    ASSERT_NE(-1, joint);
    const int joints = machine->GetJointCount();
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(machine->GetJoint(joint)); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // The record is gone, the pairing undone both ways, and alone the character's body sweeps.
    EXPECT_TRUE(machine->get_PartLostFlag());
    EXPECT_EQ(joints - 1, machine->GetJointCount());
    EXPECT_EQ(nullptr, character->get_LinkedPart());
    EXPECT_EQ(nullptr, box->Grid().pairedPart);
    EXPECT_EQ(1, detection());
}
}

namespace
{
int Detection(Cobblecart::BasePart* part)
{
    const auto* body = static_cast<const Rigidbody*>(Scripting::GetCachedPtrFromScriptingWrapper(part->GetBody()));
    return body != nullptr ? body->GetCollisionDetectionMode() : -1;
}

TEST_F(GameCharacterStartup, ABlastBesideTheCharacterTearsItFromItsCarrierAndItsNeighboursSweepForContacts)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}, {1, 1, PartTypes::kExplosive}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    CharacterPart* character = Character(machine);
    ASSERT_NE(nullptr, box);
    ASSERT_NE(nullptr, character);
    ASSERT_TRUE(s_Harness->Step([&] { box->Grid().SetPairedPart(&character->Grid()); }));
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(5));
    ASSERT_EQ(box, character->get_LinkedPart());
    ASSERT_EQ(0, Detection(character));
    ASSERT_EQ(0, Detection(box));
    ASSERT_GT(machine->GetJointCount(), 0);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Cobblecart::kDetonateCommand}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // Both lay within the blast: their joints are gone and, loose, their bodies sweep.
    EXPECT_EQ(0, machine->GetJointCount());
    EXPECT_TRUE(machine->get_PartLostFlag());
    EXPECT_EQ(nullptr, character->get_LinkedPart());
    EXPECT_EQ(1, Detection(character));
    EXPECT_EQ(1, Detection(box));
}
}
}
