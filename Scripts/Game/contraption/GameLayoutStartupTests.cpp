// The machine's layout on the player and the default data set: the run's start flags, pulses,
// gearboxes, boosts, the core's accessory and component, group commands, the layout check, the
// part of type 9 and carried parts. Runs in a process of its own (the engine starts once).
#include "Classes/Zizav/DisplayManager.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Content/Manifest/parts/Character.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/contraption/MachineBounds.h"
#include "Scripts/Game/contraption/PartGroups.h"
#include "Scripts/Game/contraption/PartOrder.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/parts/ConnectorDisplay.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Scripts/Game/parts/ObjectAttractor.h"
#include "Scripts/Game/parts/PartVariants.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/contraption/LevelMachineRules.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/hanging/BalloonPart.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/ExplosivePart.h"
#include "Scripts/Game/parts/ForcePulsePart.h"
#include "Scripts/Game/parts/GearboxPart.h"
#include "Scripts/Game/hanging/HangingWeightPart.h"
#include "Scripts/Game/hanging/RocketPart.h"
#include "Scripts/Game/parts/PowerTogglePart.h"
#include "Scripts/Game/parts/SpringPusherPart.h"
#include "Scripts/Game/camera/CameraPath.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/level/CaptureZone.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Scripts/Game/collectibles/LevelPickup.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/math/VectorMath.h"
#include "Scripts/Game/common/DebugCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace game_layout_startup_tests
{
using namespace MachineTesting;

namespace
{
// A part that can carry another on top.
class CarrierProbe : public Cobblecart::BasePart
{
    DO2RUR_CLASS(CarrierProbe, Cobblecart::BasePart)
public:
    // With this answer the carrier keeps its cell when a CarriedProbe is dropped on it: the
    // carried-part test finds the carrier still at the cell and the other part paired on top.
    bool IsFlagE() override { return true; }
    DO2RUR_END
};

// A part that can be carried and leaves the layout incomplete.
class CarriedProbe : public Cobblecart::BasePart
{
    DO2RUR_CLASS(CarriedProbe, Cobblecart::BasePart)
public:
    // The counterpart of CarrierProbe's flag: the carrier says it can hold a part, this one says
    // it can be held, and PlacePart pairs the two.
    bool IsFlagF() override { return true; }
    // This answer turns CheckLayout false while the part is in the machine, even with a core
    // present; once the part is removed the check passes again.
    bool IsFlagH() override { return false; }
    DO2RUR_END
};
}
namespace
{
// A part of type 9 that counts its activations.
class NineProbe : public Cobblecart::PartType9
{
    DO2RUR_CLASS(NineProbe, Cobblecart::PartType9)
public:
    // Raised once per OnActivated, so the firing test can tell which of two probes a group command
    // reached, and that it was reached once and not twice.
    DO2RUR_FIELD(Public, std::int32_t, activations)
    void OnActivated() override { ++activations; }
    DO2RUR_END
};
}
// The assembly name must match the one given to the registration below. A new probe needs three
// entries: its class macro, a definition here and a Reg call.
DO2RUR_DEFINE(NineProbe, "CobblecartTests.dll", "", "NineProbe")
DO2RUR_DEFINE(CarrierProbe, "CobblecartTests.dll", "", "CarrierProbe")
DO2RUR_DEFINE(CarriedProbe, "CobblecartTests.dll", "", "CarriedProbe")

namespace
{
// BootSuite receives this function, so the probe classes are registered as part of the suite's
// start, before a test adds one of them to an object.
DO2RUR_ASSEMBLY(RegisterLayoutTestScripts, "CobblecartTests.dll")
{
    a.Reg<CarrierProbe>().Reg<CarriedProbe>().Reg<NineProbe>();
}

class GameLayoutStartup : public MachineStartup
{
protected:
    // gtest calls this once before the first test of the suite, not once per test, which fits an
    // engine that can start only once in a process. Each test then builds its own machine.
    static void SetUpTestSuite() { BootSuite(&RegisterLayoutTestScripts); }
};

// Two different questions are put to the same three parts: all of them, the spring link included,
// are collected at the start, while QueryPartAt answers true for the two frames alone.
TEST_F(GameLayoutStartup, TheRunsStartCollectsThePartsAnsweringTheFirstFlagAndOnlyFrameCellsSupport)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kSpringLink}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* left = machine->FindPartAt(0, 0);
    Cobblecart::BasePart* right = machine->FindPartAt(1, 0);
    // Building does not collect anything. The zero here shows that the three parts found later
    // come from the start of the run.
    EXPECT_EQ(0, machine->GetFlaggedPartCount());
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(3, machine->GetFlaggedPartCount());
    // The parts are copied into a vector and searched, so the test does not depend on the order in
    // which the start collects them.
    std::vector<Cobblecart::BasePart*> flagged {machine->GetFlaggedPart(0), machine->GetFlaggedPart(1), machine->GetFlaggedPart(2)};
    EXPECT_NE(flagged.end(), std::find(flagged.begin(), flagged.end(), left));
    EXPECT_NE(flagged.end(), std::find(flagged.begin(), flagged.end(), right));
    // With three parts the valid indices are 0 to 2; the index one past the end gives null.
    EXPECT_EQ(nullptr, machine->GetFlaggedPart(3));
    // A second start of the same machine collects them again, not on top of the first run's.
    ASSERT_TRUE(s_Harness->Step([&] { machine->EnterSimulation(); }));
    // Had the second start added to the old list, this would be 6 and index 3 would hold a part.
    EXPECT_EQ(3, machine->GetFlaggedPartCount());
    EXPECT_EQ(nullptr, machine->GetFlaggedPart(3));
    // Cell 0,1 holds the spring link and 5,5 holds nothing; both answer false, so a false answer
    // does not mean that the cell is empty.
    for (auto [x, y, supports] : {std::tuple {0, 0, true}, std::tuple {1, 0, true}, std::tuple {0, 1, false}, std::tuple {5, 5, false}})
        EXPECT_EQ(supports, machine->QueryPartAt(x, y)) << x << "," << y;
}

TEST_F(GameLayoutStartup, APulseSquashesItsOwnVisualWhenItHasOneAndLeavesThePartUnscaled)
{
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {0, 0, PartTypes::kForcePulse}});
    ASSERT_NE(nullptr, machine);
    auto* pulse = plat::do2rur::As<Cobblecart::ForcePulsePart>(machine->FindPartAt(0, 0));
    ASSERT_NE(nullptr, pulse);
    ZizavEngine::GameObject* visual = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The visual is an object of its own, not created under the part, so the test destroys it
        // at the end. It is assigned before the run starts.
        visual = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("bellows"));
        pulse->squashVisual = visual->get_transform();
    }));
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(30));
    ASSERT_TRUE(s_Harness->Step([&] { pulse->Activate(); }));
    // Between half a second and 0.8 s into the pulse the squash holds at its deepest.
    ASSERT_TRUE(s_Harness->Frames(39));
    // 39 frames fall inside that window as long as a frame lasts between about 0.013 s (0.5 / 39)
    // and 0.0205 s (0.8 / 39). A harness with another frame time would need another count.
    float visualHeight = 0.0f;
    float partHeight = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        visualHeight = visual->get_transform()->get_localScale().y;
        partHeight = pulse->get_transform()->get_localScale().y;
    }));
    // The two heights are read in the same step: the visual is down to 0.3 of its height while the
    // part's own transform stays at 1, so the squash went to the visual instead of the part.
    EXPECT_NEAR(0.3f, visualHeight, 1e-3f);
    EXPECT_FLOAT_EQ(1.0f, partHeight);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(visual); }));
}

// The child objects directly under the part's object named like the level's boost visual.
int BoostVisualsOn(Cobblecart::BasePart* part)
{
    // Counting by name lets the boost test tell a second visual from a first one: a repeated
    // switch must leave 1, not 2.
    return ConnectorObjectsOn(part, Level::kBoostVisual);
}

TEST_F(GameLayoutStartup, AGearboxCarriesTheMachineIntoTheWheelOnItsAxisAndTheBoundsHoldOnlyTheMainComponents)
{
    // The wheel joins nothing on its side; the gearbox passes the machine on to it. The frame
    // on the gearbox's other side is not a part that takes power from it.
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kMotorWheel}, {1, 1, PartTypes::kGearbox}, {2, 1, PartTypes::kFrameBox},
        {2, 2, PartTypes::kCore}, {6, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* wheel = machine->FindPartAt(0, 1);
    auto* gearbox = plat::do2rur::As<Cobblecart::GearboxPart>(machine->FindPartAt(1, 1));
    Cobblecart::BasePart* frame = machine->FindPartAt(2, 1);
    Cobblecart::BasePart* core = machine->FindPartAt(2, 2);
    Cobblecart::BasePart* loose = machine->FindPartAt(6, 0);
    ASSERT_NE(nullptr, gearbox);
    ASSERT_TRUE(Run());
    // The gearbox list and the components are read after the run has started; the expectations
    // below describe the machine as the start left it.
    ASSERT_EQ(1, machine->GetGearboxCount());
    EXPECT_EQ(gearbox, machine->GetGearbox(0));
    EXPECT_EQ(wheel, gearbox->get_FirstPart());
    EXPECT_EQ(nullptr, gearbox->get_SecondPart());
    // The wheel is one component, the gearbox with the frame and the core is the second, and the
    // loose frame at column 6 is the third.
    EXPECT_EQ(3, machine->GetComponentCount());
    EXPECT_NE(wheel->get_ConnectedComponentIndex(), core->get_ConnectedComponentIndex());
    // The wheel has another component index than the core and still counts as main, because the
    // gearbox links the two components. Comparing indices alone would leave it out.
    EXPECT_TRUE(machine->IsInMainComponents(wheel));
    EXPECT_TRUE(machine->IsInMainComponents(frame));
    EXPECT_FALSE(machine->IsInMainComponents(loose));
    EXPECT_TRUE(machine->AreComponentsLinked(core, wheel));
    EXPECT_FALSE(machine->AreComponentsLinked(core, loose));
    EXPECT_TRUE(machine->PartComponentHasGearbox(core));
    EXPECT_EQ(gearbox, machine->GetPartComponentGearbox(core));
    // The gearbox belongs to the core's component. The wheel's component is linked through it but
    // does not own one, so the question is not symmetric.
    EXPECT_FALSE(machine->PartComponentHasGearbox(wheel));

    // Before any physics step: the wheel's box and the core's, not the loose frame's.
    const Cobblecart::BoundsRect bounds = machine->GetMachineBounds();
    const ZizavEngine::Vector3 w = wheel->Position();
    const ZizavEngine::Vector3 c = core->Position();
    // Each box reaches half a unit from its part's centre. The wheel in column 0 sets the left and
    // lower edges, the core in column 2 the right and upper ones; counting the loose frame would
    // carry the right edge on to column 6.
    EXPECT_NEAR(w.x - 0.5f, bounds.x, 1e-4f);
    EXPECT_NEAR(w.y - 0.5f, bounds.y, 1e-4f);
    EXPECT_NEAR(c.x + 0.5f, bounds.x + bounds.width, 1e-4f);
    EXPECT_NEAR(c.y + 0.5f, bounds.y + bounds.height, 1e-4f);

    // Decoupled, the gearbox passes nothing on once the components are rebuilt. Told to wait,
    // the reaction marks the loss at once and starts the rebuild on the next frame.
    ASSERT_FALSE(machine->get_PartLostFlag());
    // The flag has to be clear beforehand, or finding it set after the reaction would prove
    // nothing.
    ASSERT_TRUE(s_Harness->Step([&] {
        gearbox->SetDecoupled(true);
        machine->StartPartLossReaction(true);
        EXPECT_TRUE(machine->get_PartLostFlag());
        EXPECT_FALSE(machine->IsRebuilding());
    }));
    // The rebuild spreads over frames, so the test polls for at most ten and stops as soon as the
    // wheel has dropped out. If it never does, the loop still ends and the expectation after it
    // fails.
    for (int frame = 0; frame < 10 && machine->IsInMainComponents(wheel); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(machine->IsInMainComponents(wheel));
    EXPECT_TRUE(machine->IsInMainComponents(frame));
    // Without waiting, the rebuild is under way at once.
    ASSERT_FALSE(machine->IsRebuilding());
    // The gearbox is still decoupled here, so this second rebuild must reach the same result as
    // the first; only the moment at which it starts differs.
    ASSERT_TRUE(s_Harness->Step([&] {
        machine->StartPartLossReaction(false);
        EXPECT_TRUE(machine->IsRebuilding());
    }));
    for (int frame = 0; frame < 10 && machine->IsRebuilding(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(machine->IsRebuilding());
    EXPECT_FALSE(machine->IsInMainComponents(wheel));
    EXPECT_TRUE(machine->IsInMainComponents(frame));

    // Without its core part the machine's bounds are the focus part's own box.
    ASSERT_TRUE(s_Harness->Step([&] { machine->SetFocusPart(loose); }));
    // The focus is now a frame standing apart, so the rectangle shrinks from the main components
    // to a single box of 1 x 1 around it.
    const Cobblecart::BoundsRect own = machine->GetMachineBounds();
    EXPECT_NEAR(loose->Position().x - 0.5f, own.x, 1e-4f);
    EXPECT_FLOAT_EQ(1.0f, own.width);
    EXPECT_FLOAT_EQ(1.0f, own.height);
}

TEST_F(GameLayoutStartup, TheBoostRaisesThePowerOfTheSourcesWithAVisualOnEachAndStartsWithItsSoundOnce)
{
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kCore}, {2, 1, PartTypes::kFrameBox},
        {0, 0, PartTypes::kMotorWheel}, {2, 0, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* core = machine->FindPartAt(1, 1);
    Cobblecart::BasePart* wheel = machine->FindPartAt(0, 0);
    // Playing sounds are found by the name of their source, which is the copy prefix followed by
    // the sound's own name.
    const std::string sound = std::string(Level::kSoundCopyPrefix) + Level::kBoostSound;
    // The boost is switched on while the machine is still being built. The multiplier, the visual
    // and the sound are there at once, and the run started later takes the raised power over.
    ASSERT_TRUE(s_Harness->Step([&] { machine->SetBoostActive(true); }));
    EXPECT_TRUE(machine->get_BoostActive());
    EXPECT_FLOAT_EQ(Level::kBoostFactor, machine->get_PowerMultiplier());
    EXPECT_EQ(1, BoostVisualsOn(core));
    EXPECT_EQ(0, BoostVisualsOn(wheel)); // not a power source
    EXPECT_EQ(1, PlayingSourcesNamed(sound));
    // Switching on what is already on must change nothing: a second visual or a second playing
    // source would make either count 2.
    ASSERT_TRUE(s_Harness->Step([&] { machine->SetBoostActive(true); }));
    EXPECT_EQ(1, BoostVisualsOn(core));
    EXPECT_EQ(1, PlayingSourcesNamed(sound));

    // Output 2 x 2 against the wheels' demand of 2: the factor of a ratio of 2.
    ASSERT_TRUE(Run());
    // The ratio is raised to the power 0.585, so a ratio of 2 gives a factor of about 1.5 and not
    // 2: surplus power helps less than in proportion.
    EXPECT_NEAR(std::pow(2.0f, 0.585f), machine->GetComponentPowerFactor(wheel), 1e-4f);

    ASSERT_TRUE(s_Harness->Step([&] { machine->SetBoostActive(false); }));
    EXPECT_FLOAT_EQ(1.0f, machine->get_PowerMultiplier());
    // The multiplier is back at 1 straight after the call; the visual is given a frame to
    // disappear before it is counted.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, BoostVisualsOn(core));
}

namespace
{
// Whether every renderer of the core's face is on (true) or off (false); false without a face.
bool FaceShown(Cobblecart::BasePart* core, bool shown)
{
    // The face stands on the character's body.
    const std::string path = std::string(Manifest::Character::BodyChildName) + "/" + Level::kCoreFace;
    ZizavEngine::Transform* face = core->get_transform()->Find(System::String::New(path.c_str()));
    // A missing face answers false for both values of shown, so neither FaceShown(core, true) nor
    // FaceShown(core, false) can pass by accident on a core without one.
    if (!Cobblecart::IsAlive(face))
        return false;
    // The last argument takes in inactive children too, so what counts is each renderer's own
    // enabled switch, whether or not its object is active.
    plat::do2rur::Array<ZizavEngine::Component*>* drawn = face->get_gameObject()->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::Renderer>(), true);
    // Without this test an empty list would run through the loop below and report true for a face
    // that draws nothing.
    if (drawn == nullptr || drawn->Length() == 0)
        return false;
    // One renderer that differs decides the answer. With one on and one off the result is false
    // for either value of shown, so a half-hidden face fails both ways.
    for (std::int32_t i = 0; i < drawn->Length(); ++i)
        if (plat::do2rur::As<ZizavEngine::Renderer>((*drawn)[i])->get_enabled() != shown)
            return false;
    return true;
}
}

TEST_F(GameLayoutStartup, TheAccessoryHangsUnderTheCoresMountInPlaceOfItsFaceAndFollowsANewCore)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* core = machine->FindPartAt(0, 1);
    const std::string sound = std::string(Level::kSoundCopyPrefix) + Level::kAccessorySound;
    // Sources of this name may be playing already, so the later checks compare with this count and
    // not with zero.
    const int soundsBefore = PlayingSourcesNamed(sound);
    EXPECT_TRUE(FaceShown(core, true));
    ZizavEngine::GameObject* worn = nullptr;
    // A failed ASSERT inside the lambda leaves the lambda, not the whole test; the outer
    // ASSERT_TRUE looks at what Step returns.
    ASSERT_TRUE(s_Harness->Step([&] {
        machine->SetAccessoryEnabled(true);
        worn = machine->get_AccessoryInstance();
        ASSERT_TRUE(Cobblecart::IsAlive(worn));
        // The chain is accessory, mount, core: the accessory's parent carries the mount's name,
        // and the mount's parent is the core's transform.
        ZizavEngine::Transform* mount = worn->get_transform()->get_parent();
        ASSERT_TRUE(Cobblecart::IsAlive(mount));
        EXPECT_EQ(std::string(Level::kAccessoryMount), mount->get_gameObject()->get_name()->ToUtf8());
        EXPECT_EQ(core->get_transform(), mount->get_parent());
        const ZizavEngine::Vector3 at = worn->get_transform()->get_localPosition();
        EXPECT_FLOAT_EQ(0.0f, at.x);
        EXPECT_FLOAT_EQ(0.02f, at.y);
        EXPECT_FLOAT_EQ(1.0f, worn->get_transform()->get_localScale().x);
        EXPECT_TRUE(FaceShown(core, false));
        // Switched on again: nothing changes and nothing sounds.
        machine->SetAccessoryEnabled(true);
        // The same object is still worn, so the second call neither rebuilt nor replaced it. The
        // sound count after the step confirms this with a rise of exactly one.
        EXPECT_EQ(worn, machine->get_AccessoryInstance());
    }));
    EXPECT_EQ(soundsBefore + 1, PlayingSourcesNamed(sound));

    // A new core in the old one's place wears the accessory in its turn.
    ASSERT_TRUE(s_Harness->Step([&] {
        // RemovePartAtCell takes the part out of the layout and hands it back alive; destroying
        // its object is left to the caller.
        Cobblecart::BasePart* removed = machine->RemovePartAtCell(0, 1);
        ASSERT_EQ(core, removed);
        ZizavEngine::Object::Destroy(removed->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The accessory hung below the old core and was destroyed with it. The option itself stays on,
    // which is why the next core gets one without another call.
    EXPECT_FALSE(Cobblecart::IsAlive(worn));
    ASSERT_TRUE(s_Harness->Step([&] {
        core = Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kCore);
        // Placing the core is enough: PlacePart puts the accessory on it and hides its face before
        // it returns.
        machine->PlacePart(0, 1, core, false);
        ASSERT_TRUE(Cobblecart::IsAlive(machine->get_AccessoryInstance()));
        EXPECT_EQ(core->get_transform(), machine->get_AccessoryInstance()->get_transform()->get_parent()->get_parent());
        EXPECT_TRUE(FaceShown(core, false));
        // The pointer is taken again before switching off, since the machine's own reference is
        // null afterwards and the test still has to see this second instance destroyed.
        worn = machine->get_AccessoryInstance();
        machine->SetAccessoryEnabled(false);
        EXPECT_EQ(nullptr, machine->get_AccessoryInstance());
        EXPECT_TRUE(FaceShown(core, true));
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(worn));
    // No second copy: the first one may have ended by now, as its clip plays in real time.
    EXPECT_LE(PlayingSourcesNamed(sound), soundsBefore + 1);
}

TEST_F(GameLayoutStartup, TheCoreComponentPullsThePickupToTheCoreOnlyInTheRun)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* core = machine->FindPartAt(0, 1);
    auto* pickup = ScriptOn<Cobblecart::LevelPickup>(Level::kPickup);
    ASSERT_NE(nullptr, pickup);
    const std::string sound = std::string(Level::kSoundCopyPrefix) + Level::kOptionSound;
    const int soundsBefore = PlayingSourcesNamed(sound);
    Cobblecart::ObjectAttractor* attractor = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        machine->SetCoreComponentEnabled(true);
        // The component is added to the core's own object within the call, together with a marker
        // child, so both can be looked up in the same step.
        attractor = Cobblecart::GetComponentOf<Cobblecart::ObjectAttractor>(core->get_gameObject());
        ASSERT_NE(nullptr, attractor);
        EXPECT_TRUE(Cobblecart::IsAlive(core->get_transform()->Find(System::String::New(Level::kAttractorMarker))));
        // Switched on again, the core keeps its one component.
        machine->SetCoreComponentEnabled(true);
        EXPECT_EQ(1, core->get_gameObject()->GetComponents(Cobblecart::TypeOfClass<Cobblecart::ObjectAttractor>())->Length());
        // The pickup is parked 3 units to the right of the core and half a unit above it, which
        // makes a pull visible as a falling x.
        pickup->get_transform()->set_position(core->Position() + ZizavEngine::Vector3 {3.0f, 0.5f, 0.0f});
    }));
    EXPECT_EQ(soundsBefore + 1, PlayingSourcesNamed(sound));
    const ZizavEngine::Vector3 parked = pickup->get_transform()->get_position();
    // While the machine is built nothing is taken in.
    ASSERT_TRUE(s_Harness->Frames(60));
    // Sixty frames with the component in place must leave the pickup untaken and its x unchanged:
    // having the component is not enough, the run must have started.
    EXPECT_EQ(0, attractor->GetCapturedCount());
    EXPECT_FLOAT_EQ(parked.x, pickup->get_transform()->get_position().x);

    ASSERT_TRUE(Run());
    // The wait ends when the pickup is collected, or after 300 frames at the latest, so a pull
    // that never works shows up as a failure and not as a hang.
    for (int frame = 0; frame < 300 && !pickup->get_Collected(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1, attractor->GetCapturedCount());
    EXPECT_TRUE(pickup->get_Collected());
    // The core started 3 units to the left, so more than 1 unit of movement that way shows that
    // the pickup was drawn in.
    EXPECT_LT(pickup->get_transform()->get_position().x, parked.x - 1.0f);
}

TEST_F(GameLayoutStartup, TheCoreComponentGoesWithItsOptionAndComesWithANewCore)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(s_Harness->Step([&] {
        machine->SetCoreComponentEnabled(true);
        // A second core joins while the option is on, and the first one stays. PlacePart gives the
        // newcomer its component at once.
        Cobblecart::BasePart* second = Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kCore);
        machine->PlacePart(1, 1, second, false);
        EXPECT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::ObjectAttractor>(second->get_gameObject()));
        machine->SetCoreComponentEnabled(false);
        EXPECT_FALSE(machine->get_CoreComponentEnabled());
    }));
    // The option reads false within the step; the components are looked for a frame later, on both
    // cores, as switching off must reach each of them and not just the latest.
    ASSERT_TRUE(s_Harness->Frames(1));
    for (Cobblecart::BasePart* core : {machine->FindPartAt(0, 1), machine->FindPartAt(1, 1)})
    {
        EXPECT_EQ(nullptr, Cobblecart::GetComponentOf<Cobblecart::ObjectAttractor>(core->get_gameObject()));
        // The marker went when the component was switched off.
        EXPECT_FALSE(Cobblecart::IsAlive(core->get_transform()->Find(System::String::New(Level::kAttractorMarker))));
    }
}

TEST_F(GameLayoutStartup, TheGroupCommandsSwitchTheMotorWheelsAndTheCountersFollowTheSwitchableParts)
{
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kCore}, {2, 1, PartTypes::kFrameBox},
        {0, 0, PartTypes::kMotorWheel}, {2, 0, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* left = machine->FindPartAt(0, 0);
    Cobblecart::BasePart* right = machine->FindPartAt(2, 0);
    ASSERT_TRUE(Run());
    EXPECT_TRUE(machine->HasConsumerCount(PartTypes::kMotorWheel, 0));
    EXPECT_FALSE(machine->HasOtherCount(PartTypes::kMotorWheel, 0));
    // Two wheels of the same type make one group, so the number of groups is not the number of
    // parts.
    EXPECT_EQ(1, machine->CountConsumerGroups());
    ASSERT_TRUE(s_Harness->Step([&] {
        // The starting state is read and not assumed: the command has to flip both wheels from
        // whatever they share.
        const bool before = left->IsPowerEnabled();
        EXPECT_EQ(before, right->IsPowerEnabled());
        machine->ActivatePartGroup(PartTypes::kMotorWheel, 0);
        EXPECT_NE(before, left->IsPowerEnabled());
        EXPECT_NE(before, right->IsPowerEnabled());
        EXPECT_EQ(!before, machine->HasEnabledPartOf(PartTypes::kMotorWheel, 0));
        // The second argument tells apart groups of one type: both wheels answer to 0 and none to
        // 1.
        EXPECT_FALSE(machine->HasEnabledPartOf(PartTypes::kMotorWheel, 1));
        // With one of them off, the machine-wide toggle switches on the one that is off.
        left->SetPowered(false);
        right->SetPowered(true);
        // One wheel off is enough to make this false, although the other is running.
        EXPECT_FALSE(machine->AllPowerUsersReady());
        machine->ActivatePartGroup(16, 0);
        // From a mixed state the command brings everything on. Flipping each wheel for itself
        // would have left the right one off.
        EXPECT_TRUE(left->IsPowerEnabled());
        EXPECT_TRUE(right->IsPowerEnabled());
        EXPECT_TRUE(machine->AllPowerUsersReady());
        EXPECT_TRUE(machine->HasActivePowerUser());
        // With all consumers on, the same kind of toggle now goes the other way and switches them
        // off.
        machine->ToggleAllConsumers();
        EXPECT_FALSE(left->IsPowerEnabled());
        EXPECT_FALSE(machine->HasActivePowerUser());
        // The return value is the number of parts switched, here both wheels. They were off, so
        // they are on afterwards and SwitchAllOff has something to do.
        EXPECT_EQ(2, machine->ToggleComponentConsumers(left->get_ConnectedComponentIndex()));
        EXPECT_TRUE(machine->ComponentHasActiveConsumer(left->get_ConnectedComponentIndex()));
        machine->SwitchAllOff();
        EXPECT_FALSE(machine->ComponentHasActiveConsumer(left->get_ConnectedComponentIndex()));
    }));
    // The controls' summaries: the frames and the core in groups of their own, the wheels in one.
    bool sawWheels = false;
    for (int i = 0; i < machine->GetPartGroupCount(); ++i)
        if (const Cobblecart::PartGroupSummary group = machine->GetPartGroup(i); group.category == PartTypes::kMotorWheel)
        {
            sawWheels = true;
            EXPECT_EQ(2, group.count);
            // The group's x is the mean of its members' positions, which puts it midway between
            // the two wheels.
            EXPECT_NEAR((left->Position().x + right->Position().x) * 0.5f, group.x, 1e-4f);
        }
    EXPECT_TRUE(sawWheels);
    // Five parts fall into three groups: two frames, one core and two wheels.
    EXPECT_EQ(3, machine->GetPartGroupCount());
}

TEST_F(GameLayoutStartup, TheLayoutCheckWantsACompleteMachineWithItsCoreAndWhatTheLevelDemands)
{
    Cobblecart::ContraptionController* machine =
        Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kFrameBox}, {2, 1, PartTypes::kFrameBox}, {1, 2, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(machine->CheckLayout());
        // Unchanged layout: the cached answer, whatever the level now demands.
        Cobblecart::LevelMachineRules::Of(m_Level)->requirePartType36 = true;
        EXPECT_TRUE(machine->CheckLayout());
        // This demand is dropped before the layout changes. The next placement makes the check
        // look afresh, and only the connection rule should then decide.
        Cobblecart::LevelMachineRules::Of(m_Level)->requirePartType36 = false;
        Cobblecart::LevelMachineRules::Of(m_Level)->requireConnectedLayout = true;
        // The frames end at column 2, so one at column 4 leaves a gap at column 3 and is not
        // joined to the rest. Taking it away restores a passing layout.
        machine->PlacePart(4, 1, Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kFrameBox), false);
        EXPECT_FALSE(machine->CheckLayout());
        machine->RemovePartAtCell(4, 1);
        EXPECT_TRUE(machine->CheckLayout());
        machine->RemovePartAtCell(1, 2);
        EXPECT_FALSE(machine->CheckLayout()); // no core part
        machine->PlacePart(1, 2, Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kCore), false);
        EXPECT_TRUE(machine->CheckLayout());
        Cobblecart::LevelMachineRules::Of(m_Level)->requirePartType42 = true;
        // This frame touches the one at column 2, so the layout stays connected and has its core;
        // what fails is the demand for a part of type 42. Placing it also ends the cached answer.
        machine->PlacePart(3, 1, Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kFrameBox), false);
        EXPECT_FALSE(machine->CheckLayout());
        Cobblecart::LevelMachineRules::Of(m_Level)->requirePartType42 = false;
        Cobblecart::LevelMachineRules::Of(m_Level)->requireConnectedLayout = false;
    }));
}

TEST_F(GameLayoutStartup, InARaceTheLayoutCheckAlsoWantsAPartOfType48)
{
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {0, 2, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(s_Harness->Step([&] {
        // The level begins in the ordinary play mode, where this layout passes. That makes the
        // later failure the doing of the race mode.
        EXPECT_NE(nullptr, plat::do2rur::As<Cobblecart::PlayGameMode>(m_Level->get_GameMode()));
        EXPECT_TRUE(machine->CheckLayout());
        Cobblecart::GameMode::InstallOn(m_Level, plat::do2rur::New<Cobblecart::CakeRaceMode>(m_Level));
        // A frame box more makes the check look again, now in the race.
        machine->PlacePart(1, 1, Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kFrameBox), false);
        EXPECT_FALSE(machine->CheckLayout());
        // The data set's race flag answers it.
        auto* flag = Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kRaceFlag);
        ASSERT_NE(nullptr, flag);
        machine->PlacePart(2, 1, flag, false);
        EXPECT_TRUE(machine->CheckLayout());
        Cobblecart::GameMode::InstallOn(m_Level, plat::do2rur::New<Cobblecart::PlayGameMode>(m_Level));
        // The play mode is back, and removing a part changes the layout so that the check works
        // its answer out again. The flag stays in the machine and does no harm outside a race.
        machine->RemovePartAtCell(1, 1);
        EXPECT_TRUE(machine->CheckLayout());
    }));
}

TEST_F(GameLayoutStartup, TheFarthestPartOfType9FiresOnlyWhenItIsReady)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kCore}, {2, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    NineProbe* near = nullptr;
    NineProbe* far = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        near = Cobblecart::AddComponentTo<NineProbe>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Near")));
        far = Cobblecart::AddComponentTo<NineProbe>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Far")));
        ASSERT_NE(nullptr, near);
        ASSERT_NE(nullptr, far);
        // These probes are made by hand and not from a level prefab, so their type has to be set
        // here; the group command below finds them by it.
        near->partType = 9;
        far->partType = 9;
        // The core stands in column 1, so the probes are 2 and 4 columns away from it.
        machine->PlacePart(3, 0, near, false);
        machine->PlacePart(5, 0, far, false);
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The run starts and the commands follow in one step, so no frame passes between them that
        // could move the parts or change their readiness.
        Cobblecart::LevelFinish::Of(m_Level)->StartRun();
        ASSERT_TRUE(machine->get_IsPhysicsActive());
        // The test never sets this to true itself: after the start the part is ready, and the
        // set_IsReady calls below take that away.
        EXPECT_TRUE(far->get_IsReady());
        machine->ActivatePartGroup(9, 0);
        EXPECT_EQ(1, far->activations);
        EXPECT_EQ(0, near->activations);
        // A part that is not ready is passed over: the nearer one fires instead.
        far->set_IsReady(false);
        machine->ActivatePartGroup(9, 0);
        EXPECT_EQ(1, far->activations);
        EXPECT_EQ(1, near->activations);
        // With neither part ready the command fires nothing, and both counts stay where they were.
        near->set_IsReady(false);
        machine->ActivatePartGroup(9, 0);
        EXPECT_EQ(1, far->activations);
        EXPECT_EQ(1, near->activations);
    }));
}

TEST_F(GameLayoutStartup, ACarrierTakesACarriedPartOnTopAndACarriedPartLeavesTheLayoutIncomplete)
{
    Cobblecart::ContraptionController* machine = Build({{1, 2, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* carrier = Cobblecart::AddComponentTo<CarrierProbe>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Carrier")));
        auto* carried = Cobblecart::AddComponentTo<CarriedProbe>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Carried")));
        ASSERT_NE(nullptr, carrier);
        ASSERT_NE(nullptr, carried);
        // A lone core already counts as a complete layout, so the failure further down comes from
        // the carried part.
        EXPECT_TRUE(machine->CheckLayout());
        EXPECT_EQ(nullptr, machine->PlacePart(0, 0, carrier, false));
        // Dropped on the carrier, the carried part goes on top and the carrier keeps the cell.
        EXPECT_EQ(nullptr, machine->PlacePart(0, 0, carried, false));
        EXPECT_EQ(carrier, machine->FindPartAt(0, 0));
        // The link is kept between the grid entries: the carrier's entry points to that of the
        // part on top.
        EXPECT_EQ(&carried->Grid(), carrier->Grid().pairedPart);
        // The core, the carrier and the carried part are all counted, although a lookup at cell
        // 0,0 reports just the carrier.
        EXPECT_EQ(3, machine->GetPartCount());
        EXPECT_FALSE(machine->CheckLayout());
        // Removing at the cell takes the top part and leaves the carrier.
        EXPECT_EQ(carried, machine->RemovePartAtCell(0, 0));
        EXPECT_EQ(carrier, machine->FindPartAt(0, 0));
        EXPECT_EQ(nullptr, carrier->Grid().pairedPart);
        EXPECT_TRUE(machine->CheckLayout());
    }));
}
}

namespace
{
// A balloon equal to everything makes the comparison non-transitive: the frame at 3 equals the
// balloon, the balloon equals the frame at 2, yet 3 comes after 2. The result therefore depends on
// the sorting method, and std::sort, which needs a consistent order, could not stand in for it.
TEST_F(GameLayoutStartup, SortingThePartsOrdersThemLeftToRightWithABalloonEqualToEveryPart)
{
    Cobblecart::ContraptionController* machine = Build({{3, 0, PartTypes::kFrameBox}, {0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kBalloon},
        {2, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    // The list is read anew at each call and in its own order, so the same lambda serves before
    // and after the sort.
    const auto cells = [&] {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < machine->GetPartCount(); ++i)
            out.emplace_back(machine->GetPart(i)->x, machine->GetPart(i)->y);
        return out;
    };
    // The parts start in the order in which they were given to Build. The expected result rests on
    // that: 0 moves before 3, then 2 and 1 come after the balloon, stop at it and are ordered
    // among themselves.
    ASSERT_EQ((std::vector<std::pair<int, int>> {{3, 0}, {0, 0}, {0, 1}, {2, 0}, {1, 0}}), cells());
    ASSERT_TRUE(s_Harness->Step([&] { machine->SortParts(&Cobblecart::PartOrder::Compare); }));
    // The balloon (category 1) stops every part that would pass it: the frames on either side of
    // it are each in order, but not across it.
    EXPECT_EQ((std::vector<std::pair<int, int>> {{0, 0}, {3, 0}, {0, 1}, {1, 0}, {2, 0}}), cells());
    // The sorted list is the machine's: the cells still find their parts, and it runs.
    for (const auto& [x, y] : cells())
        EXPECT_NE(nullptr, machine->FindPartAt(x, y)) << x << "," << y;
    // Starting the run on the sorted list must neither lose nor double a part, so the count is
    // still the five that were built.
    ASSERT_TRUE(Run());
    EXPECT_EQ(5, machine->GetPartCount());
}
}
}
