// The passenger part on the player and the default data set: a part type of its own whose
// prefab carries the eyes, face and pupils; its face on a hard landing in the run, with the hit's
// sparks fading out; the impacts' particles; the cheer's short reaction; its damped body.
#include "Content/Manifest/parts/Passenger.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/creatures/EyeController.h"
#include "Scripts/Game/characters/CharacterEvents.h"
#include "Scripts/Game/characters/CharacterPart.h"
#include "Scripts/Game/characters/PassengerCharacterPart.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/sprites/MeshSprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace game_passenger_startup_tests
{
namespace
{
using namespace MachineTesting;
using Cobblecart::IsAlive;
using Passenger = Cobblecart::Passengers::CharacterPart;
using ZizavEngine::Vector3;

// Gives an empty string when the selector is not alive, nothing is selected or the animation has
// no name, so a comparison with a face's name then fails as an ordinary expectation instead of
// dereferencing null.
std::string FaceShown(Passenger* passenger)
{
    // The face selected last: shown once the one on show ends.
    Cobblecart::MeshSpriteSelector* face = passenger->get_Face();
    // A queued animation wins over the current one, so a face that was just set is reported even
    // while the previous one is still finishing.
    Cobblecart::SpriteAnimation* current = !IsAlive(face) ? nullptr : face->get_Queued() != nullptr ? face->get_Queued()
                                                                                                    : face->get_Current();
    return current != nullptr && current->name != nullptr ? Text(current->name) : std::string();
}

class GamePassengerStartup : public MachineStartup
{
protected:
    // The default cell (0, 1) is the one above the frame box in RunningPassenger's layout; a test
    // that places the passenger elsewhere has to pass its cell. The machine is dereferenced
    // unchecked, so callers rule out null first.
    Passenger* Rider(Cobblecart::ContraptionController* machine, std::int32_t x = 0, std::int32_t y = 1) { return plat::do2rur::As<Passenger>(machine->FindPartAt(x, y)); }
    // A passenger on a frame box, a second and a half into the run; null when it was not built.
    Passenger* RunningPassenger()
    {
        Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kPassenger}});
        Passenger* passenger = machine != nullptr ? Rider(machine) : nullptr;
        // The order matters: the run starts only once the passenger was found, and frames are
        // stepped only once the run has started. A failure at either step also comes back as null,
        // which the callers' ASSERT_NE turns into the end of the test.
        return passenger != nullptr && Run() && s_Harness->Frames(90) ? passenger : nullptr;
    }
};

TEST_F(GamePassengerStartup, ThePassengerIsAPartTypeOfItsOwnClassWithEyesFaceAndPupils)
{
    // Both classes are called CharacterPart, so the namespace is what tells the passenger's own
    // class from the general one.
    EXPECT_STREQ("Cobblecart.Passengers", do2rur_class_get_namespace(Passenger::StaticClass()));
    EXPECT_STREQ("Cobblecart", do2rur_class_get_namespace(Cobblecart::CharacterPart::StaticClass()));
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kPassenger}});
    ASSERT_NE(nullptr, machine);
    Passenger* passenger = Rider(machine);
    ASSERT_NE(nullptr, passenger);
    EXPECT_EQ(Passenger::kResting, passenger->get_Expression());
    ASSERT_TRUE(IsAlive(passenger->get_Eyes()));
    EXPECT_STREQ(Manifest::Passenger::kEyesChild, Text(passenger->get_Eyes()->get_gameObject()->get_name()).c_str());
    ASSERT_TRUE(IsAlive(passenger->get_Pupils()));
    // The pupils hang directly under the eyes, so their local position, which the blink test
    // measures, is an offset from the eyes.
    EXPECT_EQ(passenger->get_Eyes()->get_transform(), passenger->get_Pupils()->get_parent());
    ASSERT_TRUE(IsAlive(passenger->get_Face()));
    for (int code = 0; code < Manifest::Passenger::kExpressionCodes; ++code)
    {
        // A code may have no sprite, in which case the name is null and the code passes; code 2 is
        // one of these. A code that does have a name must be found in the selector.
        const char* name = Passenger::ExpressionSpriteName(code);
        EXPECT_TRUE(name == nullptr || passenger->get_Face()->FindByName(System::String::New(name)) != nullptr) << code;
    }
    // The three systems must be idle before the run, or a later check that an impact set them
    // playing would prove nothing.
    for (ZizavEngine::ParticleSystem* system : {passenger->impactParticles, passenger->scaredImpactParticles, passenger->hitParticles})
    {
        ASSERT_TRUE(IsAlive(system));
        EXPECT_FALSE(system->get_isPlaying());
    }
    // Only the sign is checked here, so the two thresholds can be tuned without touching this
    // test.
    EXPECT_GT(passenger->scaredSpeed, 0.0f);
    EXPECT_GT(passenger->scaredFallSpeed, 0.0f);
    ASSERT_NE(nullptr, passenger->hitSounds);
    EXPECT_EQ(1, passenger->hitSounds->Length());
    ASSERT_NE(nullptr, passenger->scaredSounds);
    EXPECT_EQ(1, passenger->scaredSounds->Length());
    // Its body for the run is damped beyond a plain part's.
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(3));
    // Read after the run has started and stepped three frames, since the damping checked is that
    // of the body used in the run.
    ZizavEngine::Rigidbody* body = passenger->GetBody();
    ASSERT_TRUE(IsAlive(body));
    EXPECT_FLOAT_EQ(0.5f, body->get_drag());
    EXPECT_FLOAT_EQ(1.0f, body->get_angularDrag());
}

TEST_F(GamePassengerStartup, AHardLandingInTheRunShowsTheHitFaceForASecondAndItsSparksFadeOut)
{
    // The passenger beside the box, so that it lands on the ground itself.
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kPassenger}});
    ASSERT_NE(nullptr, machine);
    Passenger* passenger = Rider(machine, 1, 0);
    ASSERT_NE(nullptr, passenger);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(90));
    // Together with the next check this shows that settling on the ground left no hit behind, so
    // the kHit awaited below must come from the throw.
    ASSERT_FALSE(passenger->get_ExpressionLocked());
    ASSERT_NE(Passenger::kHit, passenger->get_Expression());
    // Lifted and thrown down hard onto the ground.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Parts with a live body get the same lift and the same velocity, so the box and the
        // passenger come down together and keep their places relative to each other.
        for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
            if (ZizavEngine::Rigidbody* part = machine->GetPart(i)->GetBody(); IsAlive(part))
            {
                ZizavEngine::Transform* at = machine->GetPart(i)->get_transform();
                const Vector3 p = at->get_position();
                at->set_position(Vector3 {p.x, p.y + 2.0f, p.z});
                // At 14 units a second the lift of 2 units is covered in about 0.14 s, some 9
                // frames, well inside the 60 frames waited below.
                part->set_velocity(Vector3 {0.0f, -14.0f, 0.0f});
            }
    }));
    int frames = 0;
    // Stops at the first frame that shows the hit, so the checks below see the impact while it is
    // fresh. The limit of 60 frames keeps a missed impact from looping forever; the assertion
    // after the loop then reports it.
    while (frames < 60 && passenger->get_Expression() != Passenger::kHit)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ++frames;
    }
    ASSERT_EQ(Passenger::kHit, passenger->get_Expression()) << "no hard impact within a second";
    EXPECT_TRUE(passenger->get_ExpressionLocked());
    EXPECT_EQ(Manifest::Passenger::kFaceNames[Passenger::kHit], FaceShown(passenger));
    EXPECT_TRUE(passenger->hitParticles->get_isPlaying());
    EXPECT_TRUE(passenger->impactParticles->get_isPlaying());
    // The emission time counts down from the hit. It is still above 3.5 here, and 80 + 240 = 320
    // frames later, about 5.3 s, it has to be at zero or below with the sparks stopped.
    EXPECT_GT(passenger->get_HitEmissionTime(), 3.5f);
    // A second later the timed face is over; the sparks go on fading, then stop.
    ASSERT_TRUE(s_Harness->Frames(80));
    // 80 frames are about 1.3 s, past the one second of the face but well short of the end of the
    // sparks, so the two are shown to end separately.
    EXPECT_FALSE(passenger->get_ExpressionLocked());
    EXPECT_TRUE(passenger->hitParticles->get_isPlaying());
    ASSERT_TRUE(s_Harness->Frames(240));
    EXPECT_FALSE(passenger->hitParticles->get_isPlaying());
    EXPECT_LE(passenger->get_HitEmissionTime(), 0.0f);
}

TEST_F(GamePassengerStartup, ImpactsThrowDustAboveFourSparksFromSixAndAFrightenedPassengerItsOwnParticles)
{
    Passenger* passenger = RunningPassenger();
    ASSERT_NE(nullptr, passenger);
    // The rows sit on the limits: exactly 6 already counts as a hit, exactly 4 raises no dust
    // while 4.5 does. A frightened passenger throws its own particles at 4 and even at 2, without
    // dust.
    const struct
    {
        float speed;
        // The expression set just before the impact; when the impact is no hit, it must still be
        // there afterwards.
        std::int32_t before;
        // Stands for three results at once: the hit face, the locked expression and the sparks.
        bool hit;
        bool dust;
        bool frightened;
    } cases[] = {
        {6.0f, Passenger::kResting, true, true, false},
        {4.0f, Passenger::kResting, false, false, false},
        {4.5f, Passenger::kResting, false, true, false},
        {4.0f, Passenger::kScared, false, false, true},
        {2.0f, Passenger::kScared, false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.before);
        // 75 frames are 1.25 s, enough for the one-second face of a preceding hit to run out, so
        // that a row does not start with the expression still locked.
        ASSERT_TRUE(s_Harness->Frames(75));
        ASSERT_FALSE(passenger->get_ExpressionLocked());
        ASSERT_TRUE(s_Harness->Step([&] {
            // Stopped and cleared, so that only this impact can set them playing.
            for (ZizavEngine::ParticleSystem* system : {passenger->hitParticles, passenger->impactParticles, passenger->scaredImpactParticles})
                system->Stop(true, 0);
            passenger->SetExpression(c.before);
            auto* collision = plat::do2rur::New<ZizavEngine::Collision>();
            // The collision is built by hand and passed straight to the handler, so the speed is
            // exact: a row with 4.5 gives (0, -4.5, 0). The contact array is present but empty,
            // which leaves the relative velocity to decide the outcome.
            collision->m_RelativeVelocity = Vector3 {0.0f, -c.speed, 0.0f};
            collision->m_Contacts = plat::do2rur::NewArray<ZizavEngine::ContactPoint>(0);
            passenger->OnCollisionEnter(collision);
            // Checked within the same step, right after the handler returns, so the face and
            // particles must change at once and not on a later frame.
            EXPECT_EQ(c.hit ? Passenger::kHit : c.before, passenger->get_Expression());
            EXPECT_EQ(c.hit, passenger->get_ExpressionLocked());
            EXPECT_EQ(c.hit, passenger->hitParticles->get_isPlaying());
            EXPECT_EQ(c.dust, passenger->impactParticles->get_isPlaying());
            EXPECT_EQ(c.frightened, passenger->scaredImpactParticles->get_isPlaying());
        }));
    }
}

TEST_F(GamePassengerStartup, TheCheerShowsTheShortReactionForTwoAndAHalfSecondsAndTheSameExpressionSoundsOnce)
{
    Passenger* passenger = RunningPassenger();
    ASSERT_NE(nullptr, passenger);
    // Sent as an event and not called on the passenger, so this also covers that the passenger
    // listens for it during the run.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::CharacterCheerEvent>::Send(Cobblecart::CharacterCheerEvent {0}); }));
    EXPECT_EQ(Passenger::kCheer, passenger->get_Expression());
    EXPECT_TRUE(passenger->get_ExpressionLocked());
    EXPECT_EQ(Manifest::Passenger::kFaceNames[Passenger::kCheer], FaceShown(passenger));
    // The two waits enclose the 2.5 s: after 135 frames (2.25 s) the reaction must still hold, and
    // after 30 more (2.75 s in total) it must be over.
    ASSERT_TRUE(s_Harness->Frames(135));
    EXPECT_TRUE(passenger->get_ExpressionLocked());
    EXPECT_EQ(Passenger::kCheer, passenger->get_Expression());
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_FALSE(passenger->get_ExpressionLocked());

    // The frightened face's sound plays once, however often the face is set.
    ASSERT_TRUE(s_Harness->Frames(75));
    ZizavEngine::AudioSource* first = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Starting from the resting face makes the first kScared a real change, which starts the
        // sound; the second kScared repeats the expression already set.
        passenger->SetExpression(Passenger::kResting);
        passenger->SetExpression(Passenger::kScared);
        first = passenger->get_ExpressionSound();
        passenger->SetExpression(Passenger::kScared);
    }));
    EXPECT_TRUE(IsAlive(first));
    // Compared by identity: had the repeated call started the sound again on another source, the
    // pointer would differ from the one noted after the first call.
    EXPECT_EQ(first, passenger->get_ExpressionSound());
}

TEST_F(GamePassengerStartup, ABriefExpressionRestoresItsCodeAndAnAnimatedOneLastsItsFacesFrames)
{
    Passenger* passenger = RunningPassenger();
    ASSERT_NE(nullptr, passenger);
    // A brief expression holds for a second, then its restore code shows.
    ASSERT_TRUE(s_Harness->Step([&] { passenger->ShowExpressionBriefly(Passenger::kCheer, Passenger::kScared); }));
    EXPECT_EQ(Passenger::kCheer, passenger->get_Expression());
    EXPECT_TRUE(passenger->get_ExpressionLocked());
    ASSERT_TRUE(s_Harness->Frames(75));
    EXPECT_FALSE(passenger->get_ExpressionLocked());
    EXPECT_EQ(Passenger::kScared, passenger->get_Expression());

    // The hit's face runs one frame of a second: the animated expression holds for that long.
    ASSERT_TRUE(s_Harness->Frames(75));
    Cobblecart::SpriteAnimation* hit = passenger->get_Face()->FindByName(System::String::New(Passenger::ExpressionSpriteName(Passenger::kHit)));
    ASSERT_NE(nullptr, hit);
    ASSERT_EQ(1, hit->frames->Count());
    // The end time of the single frame is the length of the whole animation, and the waits below
    // rest on it: still locked after 50 frames (0.83 s), released after 75 (1.25 s).
    EXPECT_FLOAT_EQ(1.0f, (*hit->frames)[0]->endTime);
    ASSERT_TRUE(s_Harness->Step([&] { passenger->StartCoroutine(passenger->PlayExpressionAnimation(Passenger::kHit)); }));
    EXPECT_EQ(Passenger::kHit, passenger->get_Expression());
    EXPECT_TRUE(passenger->get_ExpressionLocked());
    ASSERT_TRUE(s_Harness->Frames(50));
    EXPECT_TRUE(passenger->get_ExpressionLocked());
    ASSERT_TRUE(s_Harness->Frames(25));
    EXPECT_FALSE(passenger->get_ExpressionLocked());

    // A code without a face sprite plays nothing.
    ASSERT_TRUE(s_Harness->Frames(75));
    const std::int32_t before = passenger->get_Expression();
    // The precondition of this part: if code 2 were given a face, the test would stop here and
    // another code without one would have to be used.
    ASSERT_EQ(nullptr, Passenger::ExpressionSpriteName(2));
    ASSERT_TRUE(s_Harness->Step([&] { passenger->StartCoroutine(passenger->PlayExpressionAnimation(2)); }));
    EXPECT_FALSE(passenger->get_ExpressionLocked());
    EXPECT_EQ(before, passenger->get_Expression());
}

TEST_F(GamePassengerStartup, AtRestItBlinksEveryFewSecondsThenOpensItsEyesWithItsPupilsNearTheCentreAndItsEyesWander)
{
    Passenger* passenger = RunningPassenger();
    ASSERT_NE(nullptr, passenger);
    ASSERT_TRUE(passenger->get_Eyes()->get_HasTarget());
    const std::string blink = Manifest::Passenger::kFaceNames[Passenger::kBlink];
    int blinks = 0;
    // Far enough below zero that, if no blink was seen, lastBlink + 15 stays negative and the
    // second loop simply ends at frame 390.
    int lastBlink = -1000;
    bool wasBlinking = false;
    // Six seconds at rest: a blink every 2.5 to 5 seconds, each ending on open eyes.
    for (int frame = 0; frame < 360; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_EQ(Passenger::kResting, passenger->get_Expression()) << frame;
        const Vector3 p = passenger->get_Pupils()->get_localPosition();
        // The pupils may wander within a circle of radius 0.05 around their centre; the small
        // addition allows for float rounding.
        EXPECT_LE(std::sqrt(p.x * p.x + p.y * p.y), 0.05f + 1e-5f) << frame;
        EXPECT_EQ(0.0f, p.z);
        Cobblecart::MeshSpriteSelector* face = passenger->get_Face();
        // Frame 0 of the blink is the shut one and frame 1 the open one, so this is true only
        // while the eyes are closed, not for as long as the blink face is selected.
        const bool blinking = FaceShown(passenger) == blink && face->get_FrameIndex() == 0;
        // Counts the change from open to shut. The shut frame lasts 0.15 s, about 9 steps of this
        // loop, and would otherwise be counted as many blinks.
        if (blinking && !wasBlinking)
        {
            ++blinks;
            lastBlink = frame;
        }
        wasBlinking = blinking;
    }
    // The first blink can fall anywhere in the window because the run is already under way. With
    // gaps of 5 s at most, six seconds hold at least one; with gaps of 2.5 s, blinks at 0.5, 3 and
    // 5.5 s make three.
    EXPECT_GE(blinks, 1);
    EXPECT_LE(blinks, 3);
    // Half a second more, and long enough after the last blink began for its shut frame (0.15 s)
    // to be over: the next blink is at least 2.5 s away, so none can begin meanwhile.
    for (int frame = 360; frame < 390 || frame < lastBlink + 15; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        const bool blinking = FaceShown(passenger) == blink && passenger->get_Face()->get_FrameIndex() == 0;
        // A blink that begins in this stretch moves the end of the loop: one starting at frame 385
        // keeps it going through frame 399, by which time the eyes must be open again.
        if (blinking && !wasBlinking)
            lastBlink = frame;
        wasBlinking = blinking;
    }
    // If another face has replaced the blink there is nothing left to check; if the blink is still
    // selected, it must have moved on to its open frame.
    if (FaceShown(passenger) == blink)
    {
        EXPECT_EQ(1, passenger->get_Face()->get_FrameIndex()) << "the eyes stay shut after the blink";
    }
}
}
}
