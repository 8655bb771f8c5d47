// The running machine on the player and the default data set: switches, force pulses,
// connector displays, spring links and pushers, wheels, the parts' sprites, the run button, what
// the machine holds and the side widgets. Runs in a process of its own (the engine starts once).
#include "Classes/Zizav/DisplayManager.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/parts/MotorWheels.h"
#include "Content/Manifest/parts/Air.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/contraption/LevelBuildGrid.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/IntervalSoundPlayer.h"
#include "Scripts/Game/audio/LoopingSoundPool.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/parts/ConnectorDisplay.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Scripts/Game/parts/PartVariants.h"
#include "Scripts/Game/common/AutoCreateSingleton.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/contraption/LevelMachineRules.h"
#include "Scripts/Game/contraption/BuildScreenLayout.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/hanging/BalloonAnchor.h"
#include "Scripts/Game/hanging/BalloonPart.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/ExplosivePart.h"
#include "Scripts/Game/parts/ForcePulsePart.h"
#include "Scripts/Game/parts/GearboxPart.h"
#include "Scripts/Game/parts/SwitchableEffectPart.h"
#include "Content/Manifest/parts/Sparkler.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Game/hanging/HangingWeightPart.h"
#include "Scripts/Game/hanging/RocketPart.h"
#include "Scripts/Game/hanging/RopePart.h"
#include "Scripts/Game/parts/PowerTogglePart.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/parts/SpringLinkPart.h"
#include "Scripts/Game/parts/SpringPusherPart.h"
#include "Scripts/Game/parts/WheelPart.h"
#include "Scripts/Game/achievements/AchievementTracker.h"
#include "Scripts/Game/camera/CameraPath.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/CaptureZone.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Game/common/PartBehaviourBase.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/math/VectorMath.h"
#include "Scripts/Game/common/DebugCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace game_machine_startup_tests
{
using namespace MachineTesting;

namespace
{
// Builds small contraptions from lists of column, row and part type, runs them in the live engine
// and checks how parts, tray, sound and level state respond. A typical test calls Build, fetches
// parts by cell, calls Run, then alternates Step, which runs a lambda before it returns, with
// Frames, which lets engine time pass. The level, the harness and the Build and Run helpers are
// shared through the base fixture, so tests put back what outlives a machine, such as the pointer
// provider or the time scale. A fatal assertion inside a lambda leaves just that lambda, which is
// why pointers filled in a Step are checked again after it.
class GameMachineStartup : public MachineStartup
{
};

// Calls Activate directly instead of sending a pointer tap, so it checks the switch's own state
// and not the way from the screen to the part. The switch must start the run off and flip with
// each of the two calls: off, on, off.
TEST_F(GameMachineStartup, ATapFlipsASwitchOfTheRunningMachine)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kSwitch}});
    ASSERT_NE(nullptr, machine);
    auto* toggle = plat::do2rur::As<Cobblecart::PowerTogglePart>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, toggle);
    ASSERT_TRUE(Run());
    EXPECT_FALSE(toggle->IsPowerEnabled());
    ASSERT_TRUE(s_Harness->Step([&] { toggle->Activate(); }));
    EXPECT_TRUE(toggle->IsPowerEnabled());
    ASSERT_TRUE(s_Harness->Step([&] { toggle->Activate(); }));
    EXPECT_FALSE(toggle->IsPowerEnabled());
    // A switch with a curve effect of its own keeps the effect on exactly while it is on.
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SwitchWithEffect"));
        // The effect goes onto the object before the switch does. Nothing hands it over, so the
        // switch has to find it on its own object, and the check on GetCurveEffect shows that it
        // did.
        auto* effect = Cobblecart::AddComponentTo<Cobblecart::CurveEffect>(object);
        auto* lit = Cobblecart::AddComponentTo<Cobblecart::PowerTogglePart>(object);
        ASSERT_NE(nullptr, lit);
        EXPECT_EQ(effect, lit->GetCurveEffect());
        lit->SetPowered(true);
        EXPECT_TRUE(effect->active);
        lit->SetPowered(false);
        EXPECT_FALSE(effect->active);
        // Destroyed at once, so that the hand-made switch is gone before the step ends and does
        // not stay in the scene beside the machine.
        ZizavEngine::Object::DestroyImmediate(object);
    }));
}

// A tap on a button of the interface that lies over the running machine is the button's: the
// switch beneath stays off. With the button beside the tap, the tap flips the switch.
TEST_F(GameMachineStartup, ATapOnAButtonOfTheInterfaceOverTheRunningMachineClicksItAndLeavesThePartBeneath)
{
    // Each pass builds a new machine. With the button on the tap the expected result is one click
    // and a switch still off; with it moved aside, no click and a switch that is on.
    for (const bool onButton : {true, false})
    {
        SCOPED_TRACE(onButton ? "on the button" : "beside it");
        Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kSwitch}});
        ASSERT_NE(nullptr, machine);
        auto* toggle = plat::do2rur::As<Cobblecart::PowerTogglePart>(machine->FindPartAt(1, 0));
        ASSERT_NE(nullptr, toggle);
        ASSERT_TRUE(Run());
        // The tap point is worked out once, below, and then reused. The machine gets thirty frames
        // to settle first, because a part that still moved would no longer lie under the stored
        // point.
        ASSERT_TRUE(s_Harness->Frames(30));
        // From here the pointer input comes from the record in PointerTesting instead of the
        // screen. The record is reset on the next line so that the second pass does not start from
        // the first pass's press.
        Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
        PointerTesting::s_Pointer = Cobblecart::PointerRecord {};
        Cobblecart::MenuButton* button = nullptr;
        ZizavEngine::Vector3 tap {};
        ASSERT_TRUE(s_Harness->Step([&] {
            tap = PointerTesting::ScreenOf(toggle->Position().x, toggle->Position().y);
            // The second argument shifts the button away from the tap: 0 puts it right over the
            // switch, 3 leaves the tap clear of it.
            button = PointerTesting::InterfaceButtonAt(tap, onButton ? 0.0f : 3.0f);
        }));
        ASSERT_NE(nullptr, button);
        ASSERT_FALSE(toggle->IsPowerEnabled());
        ASSERT_TRUE(PointerTesting::PressPointer(*s_Harness, tap));
        // Read while the pointer is still down. Whether the press lies over the interface decides
        // who gets the tap, so it has to be known before the release.
        EXPECT_EQ(onButton, Cobblecart::GetPointerInput().overGui);
        ASSERT_TRUE(PointerTesting::ReleasePointer(*s_Harness));
        // One more frame after the release, so that the click or the switch's tap has been handled
        // before both are read.
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(!onButton, toggle->IsPowerEnabled());
        EXPECT_EQ(onButton ? 1 : 0, button->clickCount);
        ASSERT_TRUE(s_Harness->Step([&] {
            // Gives the input back to the engine's own source; a scripted pointer left in place
            // would feed the tests that follow. The button is removed as well, so that the next
            // pass counts clicks on its own button alone.
            Cobblecart::SetPointerProvider(nullptr);
            ZizavEngine::Object::Destroy(button->get_gameObject());
        }));
    }
}

// Two fingers coming down together, one on a button of the interface over a switch and one on
// another switch: only the second finger's switch flips, and the button takes the first. With
// the button beside the first finger, both switches flip.
TEST_F(GameMachineStartup, OfTwoFingersDownTogetherTheOneOnAButtonOfTheInterfaceLeavesItsSwitchBeneath)
{
    // The pass with the button beside the finger is the control: it shows that the first switch
    // can be reached by touch, so that its staying off in the other pass is the button's doing.
    for (const bool onButton : {true, false})
    {
        SCOPED_TRACE(onButton ? "on the button" : "beside it");
        Cobblecart::ContraptionController* machine =
            Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kSwitch}, {2, 0, PartTypes::kFrameBox}, {3, 0, PartTypes::kSwitch}});
        ASSERT_NE(nullptr, machine);
        auto* covered = plat::do2rur::As<Cobblecart::PowerTogglePart>(machine->FindPartAt(1, 0));
        auto* open = plat::do2rur::As<Cobblecart::PowerTogglePart>(machine->FindPartAt(3, 0));
        ASSERT_NE(nullptr, covered);
        ASSERT_NE(nullptr, open);
        ASSERT_TRUE(Run());
        Cobblecart::MenuButton* button = nullptr;
        std::vector<plat::ui::Point> points;
        ASSERT_TRUE(s_Harness->Step([&] {
            // The engine's own input: the fingers come from the screen.
            Cobblecart::SetPointerProvider(nullptr);
            const float w = static_cast<float>(ZizavEngine::Screen::get_width()), h = static_cast<float>(ZizavEngine::Screen::get_height());
            // The order matters: the covered switch comes first, so points[0] belongs to it and
            // the button is created at its place. The open switch gives points[1] and no button.
            for (Cobblecart::BasePart* part : {static_cast<Cobblecart::BasePart*>(covered), static_cast<Cobblecart::BasePart*>(open)})
            {
                // ViewPointOf gives two forms of the same place: the returned view point is what
                // the touches use, and the pixel written through the pointer is what places the
                // button.
                ZizavEngine::Vector3 pixel;
                points.push_back(ViewPointOf(*m_Level, part->Position(), &pixel));
                const float x = pixel.x, y = pixel.y;
                // True for the first part alone, which keeps the button off the second switch. The
                // pixel is rescaled from the real screen to the size PointerTesting works in: a
                // pixel a quarter of the way across lands a quarter of the way along kScreenWidth.
                if (button == nullptr)
                    button = PointerTesting::InterfaceButtonAt(
                        ZizavEngine::Vector3 {x / w * PointerTesting::kScreenWidth, y / h * PointerTesting::kScreenHeight, 0.0f}, onButton ? 0.0f : 3.0f);
            }
        }));
        ASSERT_NE(nullptr, button);
        ASSERT_EQ(2u, points.size());
        // Both fingers begin in one call, so they reach the game as one event with two touches.
        // The ids 5 and 6 tie each finger's end, further down, to its beginning.
        ASSERT_TRUE(s_Harness->Touches({{5, plat::ui::kTouchPhaseBegan, points[0]}, {6, plat::ui::kTouchPhaseBegan, points[1]}}));
        // A frame between beginning and end lets the game see the fingers down before they lift.
        // They lift where they landed, so neither turns into a drag.
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Touches({{5, plat::ui::kTouchPhaseEnded, points[0]}, {6, plat::ui::kTouchPhaseEnded, points[1]}}));
        ASSERT_TRUE(s_Harness->Frames(2));
        EXPECT_EQ(!onButton, covered->IsPowerEnabled());
        // The second finger has no button over it in either pass, so its switch must be on both
        // times, whatever became of the first finger.
        EXPECT_TRUE(open->IsPowerEnabled());
        EXPECT_EQ(onButton ? 1 : 0, button->clickCount);
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(button->get_gameObject()); }));
    }
}

// However a wing comes to be mirrored (turned toward the support beside it as it is placed,
// mirrored again on each tap, or stored mirrored in a layout), its flap stays on the near side:
// the flap's depth is mirrored exactly while the wing is.
TEST_F(GameMachineStartup, AWingMirroredByTheGridOrItsStoredLayoutKeepsItsFlapOnTheNearSide)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Reads the flap's local z through the child's name. A missing child is reported as a
        // failure and gives 0, so the lambda can go on without a null access.
        const auto flapDepth = [](Cobblecart::BasePart* part) {
            ZizavEngine::Transform* flap = part->get_transform()->Find(System::String::New(Manifest::Air::kWingFlap));
            EXPECT_NE(nullptr, flap);
            return flap != nullptr ? flap->get_localPosition().z : 0.0f;
        };
        Cobblecart::BasePart* wing = Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kWing);
        ASSERT_NE(nullptr, wing);
        const float plain = flapDepth(wing);
        // A depth of 0 would equal its own negative, and the mirrored and unmirrored checks below
        // could then not be told apart. It also catches a flap that was not found.
        ASSERT_NE(0.0f, plain);
        // The frame box on the left supports it: placing and orienting mirrors the wing toward it.
        machine->PlacePart(1, 0, wing);
        machine->OrientNewPart(wing);
        ASSERT_TRUE(wing->flipped);
        EXPECT_FLOAT_EQ(-plain, flapDepth(wing));
        // Records whether the taps ever reach the unmirrored state. Without it the loop could pass
        // with the wing mirrored on all four taps, and the plain depth would go unchecked.
        bool seenPlain = false;
        for (int tap = 0; tap < 4; ++tap)
        {
            // The expected sign follows the wing's state after the tap instead of a fixed order of
            // states, so the check holds however many steps a full round of taps has.
            machine->ReorientPart(wing);
            seenPlain = seenPlain || !wing->flipped;
            EXPECT_FLOAT_EQ(wing->flipped ? -plain : plain, flapDepth(wing)) << "tap " << tap;
        }
        EXPECT_TRUE(seenPlain);

        Cobblecart::ContraptionDatasetUnit unit;
        // Column 3 has no neighbour at column 2 or 4, so there is no support to turn toward. The
        // mirrored state can then come only from the stored flag.
        unit.x = 3;
        unit.partType = PartTypes::kWing;
        unit.flipped = true;
        Cobblecart::BasePart* stored = Cobblecart::LevelManager::PlaceDatasetPart(&unit, nullptr);
        ASSERT_NE(nullptr, stored);
        EXPECT_TRUE(stored->flipped);
        EXPECT_FLOAT_EQ(-plain, flapDepth(stored));
    }));
}

// The run's start records the machine with each part's variant, so that a variant the player
// placed comes back as that variant when the machine is restored or saved, whichever way it
// was placed (from its prefab, or from a stored layout).
TEST_F(GameMachineStartup, TheRunsRecordedLayoutKeepsTheVariantOfEachPart)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    // Variant prefabs of two kinds: the frame box's own set and a set of another part type.
    std::map<int, int> placed {{0, 0}};
    ASSERT_TRUE(s_Harness->Step([&] {
        // Both variants go in through PlacePart with false as its last argument, which places a
        // part without turning it toward its neighbours. The frame box takes column 1 and the wing
        // column 2.
        for (const auto& [x, type] : {std::pair {1, PartTypes::kFrameBox}, std::pair {2, PartTypes::kWing}})
        {
            Cobblecart::BasePart* variant = Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(type, 1);
            ASSERT_NE(nullptr, variant);
            // Variant 0 is what the plain core at column 0 records. A nonzero index is needed
            // here, or a layout that dropped the variants would still match.
            EXPECT_NE(0, variant->customPartIndex) << type;
            // The index is taken from the spawned part, not assumed to equal the 1 passed to
            // SpawnPartObject, so the test compares what was placed with what was recorded.
            placed[x] = variant->customPartIndex;
            machine->PlacePart(x, 0, variant, false);
        }
        // The second way in: a stored unit with variant 2 at column -1. The level places it
        // itself, so the recorded layout has to read the index from the part the level made.
        Cobblecart::ContraptionDatasetUnit unit;
        unit.x = -1;
        unit.partType = PartTypes::kFrameBox;
        unit.customPartIndex = 2;
        ASSERT_NE(nullptr, Cobblecart::LevelManager::PlaceDatasetPart(&unit, nullptr));
        placed[-1] = 2;
    }));
    // The recording is made as the run starts, so the parts have to be in place before this call.
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Step([&] {
        const Cobblecart::ListContainer* recorded = machine->GetRecordedLayout();
        ASSERT_NE(nullptr, recorded);
        std::map<int, int> variantAt;
        for (const Cobblecart::ContraptionDatasetUnit& unit : recorded->GetUnits())
            variantAt[unit.x] = unit.customPartIndex;
        // A column alone is enough as a key because the parts stand in one row. Comparing whole
        // maps also catches a part that is missing or recorded twice under another column: the
        // expected keys are -1, 0, 1 and 2.
        EXPECT_EQ(placed, variantAt);
    }));
}

// The switch's arms point at the sides it joins as the machine is built: a frame on its left
// shows the left arm; left on its own it stands on its default arm.
TEST_F(GameMachineStartup, ASwitchShowsTheArmsTowardTheSidesItJoinsAsTheMachineIsBuilt)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PowerTogglePart* toggle = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        toggle = plat::do2rur::As<Cobblecart::PowerTogglePart>(Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kSwitch));
        ASSERT_NE(nullptr, toggle);
        machine->PlacePart(1, 0, toggle);
    }));
    ASSERT_NE(nullptr, toggle);
    // The expected strings below number the arms of an unturned switch, so a switch that the grid
    // had rotated would make them meaningless.
    ASSERT_EQ(0, toggle->rotation);
    // Writes the eight arm slots as one string: a dash for a slot without an arm, 1 for a shown
    // arm, 0 for a hidden one. "10000000" therefore means that arm 0 exists and is shown, and that
    // the other seven exist and are hidden.
    const auto shownArms = [&] {
        std::string text;
        for (std::int32_t i = 0; i < 8; ++i)
            text += toggle->GetArm(i) == nullptr ? '-' : toggle->GetArm(i)->get_activeSelf() ? '1'
                                                                                             : '0';
        return text;
    };
    // Confirms that the machine counts the left side as joinable before the arm is read. If this
    // fails, the fault lies in the joining rules and not in the arms.
    ASSERT_TRUE(machine->CanConnectInDirection(toggle, Cobblecart::kLeft));
    EXPECT_EQ("10000000", shownArms());
    ASSERT_TRUE(s_Harness->Step([&] { machine->RemovePartAtCell(0, 0); }));
    // With the box gone the display has moved from arm 0 to arm 3 without a call on the switch
    // itself: removing a neighbour is enough to refresh it.
    EXPECT_EQ("00010000", shownArms());
}

// Follows one sparkler through its states: idle, tapped on, paused, tapped off, sparks dying out.
// The one at column 3 serves as the untouched control and is later broken off. Last, the level
// goes back to building and runs again to check that the machine's count starts fresh.
TEST_F(GameMachineStartup, ATappedSparklerSparklesHumsAndShakesUntilTappedAgainAndStaysOffOnceBroken)
{
    namespace Sparkler = Manifest::Sparkler;
    Cobblecart::ContraptionController* machine =
        Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kSparkler}, {2, 0, PartTypes::kSparkler}, {3, 0, PartTypes::kSparkler}});
    ASSERT_NE(nullptr, machine);
    auto* sparkler = plat::do2rur::As<Cobblecart::SwitchableEffectPart>(machine->FindPartAt(1, 0));
    auto* other = plat::do2rur::As<Cobblecart::SwitchableEffectPart>(machine->FindPartAt(3, 0));
    ASSERT_NE(nullptr, sparkler);
    ASSERT_NE(nullptr, other);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Its loop is the level's sparkler sound; it is drawn, and so is its head.
        ASSERT_NE(nullptr, Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_SwitchableLoops));
        // Entry 2 of the shared loops is the one for this kind of sparkler. The clip is compared
        // by identity here and by name on the next line, so a reordered list and a renamed clip
        // both show up.
        EXPECT_EQ((*Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_SwitchableLoops))[2], sparkler->get_LoopClip());
        EXPECT_EQ(Sparkler::kLoopSounds[2], sparkler->get_LoopClip()->get_name()->ToUtf8());
        // GetCachedPtr goes from the script-side object to the engine's native one, because
        // QueryComponent and the sprite's instance id belong to the native side.
        auto* look = static_cast<GameObject*>(sparkler->get_gameObject()->GetCachedPtr());
        ASSERT_NE(nullptr, look->QueryComponent<SpriteRenderer>());
        EXPECT_NE(0, look->QueryComponent<SpriteRenderer>()->GetSpriteInstanceID());
        EXPECT_FALSE(sparkler->get_IsOn());
    }));
    ASSERT_TRUE(Run());
    ZizavEngine::Vector3 rest {};
    ASSERT_TRUE(s_Harness->Step([&] {
        // Nothing has been tapped yet and the count is already 3: it counts the switchable parts
        // taking part in the run, not the ones that are on.
        EXPECT_EQ(3, machine->get_RunningSwitchableCount());
        ASSERT_NE(nullptr, sparkler->get_ShakeChild());
        EXPECT_EQ(Sparkler::kHeadChild, sparkler->get_ShakeChild()->get_name()->ToUtf8());
        // The rest position is the centre of the shaking and is read before the sparkler goes on,
        // while the head has not moved.
        rest = sparkler->get_RestPosition();
        EXPECT_FALSE(sparkler->particlesA->get_isPlaying());
        sparkler->Activate();
        EXPECT_TRUE(sparkler->get_IsOn());
        EXPECT_TRUE(sparkler->IsPowerEnabled());
        EXPECT_TRUE(sparkler->particlesA->get_isPlaying());
        EXPECT_TRUE(sparkler->particlesB->get_isPlaying());
        EXPECT_FALSE(other->get_IsOn());
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Three sparklers in the run: the hum's pitch is clamped to 1.
        ASSERT_TRUE(Cobblecart::IsAlive(sparkler->get_LoopSource()));
        // The pitch depends on the number of sparklers in the run, not on how many are lit. It is
        // 0.8 plus 0.1 for each, capped at 1: three would give 1.1 and so play at 1, although only
        // one is humming.
        EXPECT_FLOAT_EQ(1.0f, Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(sparkler->get_LoopSource())->get_pitch());
        EXPECT_EQ(nullptr, other->get_LoopSource());
        const ZizavEngine::Vector3 at = sparkler->get_ShakeChild()->get_localPosition();
        // The shake moves the head in x and y within a circle around its rest position. The small
        // allowance covers rounding at the circle's edge, and the depth must not change, or the
        // head could swap order with its body.
        EXPECT_LE(std::hypot(at.x - rest.x, at.y - rest.y), Cobblecart::SwitchableEffectPart::kShakeDistance + 1e-5f);
        EXPECT_FLOAT_EQ(rest.z, at.z);
        // Stops game time for the pause check. It has to be set back to 1 before the frames
        // further down, which wait for sparks to die out and for a second run.
        ZizavEngine::Time::set_timeScale(0.0f);
    }));
    // Paused, the head stays where the last shake left it.
    ZizavEngine::Vector3 paused {};
    // One frame passes before the position is stored, so that the stored value is one taken
    // entirely under the stopped clock.
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { paused = sparkler->get_ShakeChild()->get_localPosition(); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(s_Harness->Step([&] {
        const ZizavEngine::Vector3 still = sparkler->get_ShakeChild()->get_localPosition();
        // Compared exactly and not within a tolerance: a paused head is not moved at all, so even
        // a tiny difference would mean that the shake still ran.
        EXPECT_EQ(paused.x, still.x);
        EXPECT_EQ(paused.y, still.y);
        ZizavEngine::Time::set_timeScale(1.0f);
        // Tapped again it goes off and gives its hum back.
        sparkler->Activate();
        EXPECT_FALSE(sparkler->get_IsOn());
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(nullptr, sparkler->get_LoopSource()); }));
    // Its sparks stop coming; the last ones die out.
    bool playing = true;
    // The time the last sparks need is not fixed, so the loop asks frame by frame and gives up
    // after 300 frames. If they still play then, the check after the loop fails.
    for (int frame = 0; frame < 300 && playing; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] { playing = sparkler->particlesA->get_isPlaying() || sparkler->particlesB->get_isPlaying(); }));
    }
    EXPECT_FALSE(playing);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Broken off the machine it leaves the count and cannot be switched on.
        other->SetOn(true);
        // The part was switched on just before, so the break has something to turn off. The count
        // falls from 3 to 2 within the same call, and a later SetOn has no effect.
        other->Break(0.0f, false);
        EXPECT_TRUE(other->get_Broken());
        EXPECT_FALSE(other->get_IsOn());
        EXPECT_EQ(2, machine->get_RunningSwitchableCount());
        other->SetOn(true);
        EXPECT_FALSE(other->get_IsOn());
    }));
    // Back to building and running again, the machine counts its sparklers afresh.
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->SetGameState(Cobblecart::GameState::Building); }));
    // Gives the level a few frames to return to building before it is run a second time.
    ASSERT_TRUE(s_Harness->Frames(5));
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The machine is fetched from the level again instead of through the earlier pointer,
        // because going back to building may leave the level with another machine object.
        ASSERT_TRUE(Cobblecart::IsAlive(m_Level->get_Contraption()));
        EXPECT_EQ(3, m_Level->get_Contraption()->get_RunningSwitchableCount());
    }));
    // One running sparkler more or less moves the pitch: 0.9 with one, 1.0 from two on.
    EXPECT_FLOAT_EQ(0.9f, Cobblecart::SwitchableEffectPart::LoopPitch(1));
    // The three direct calls fix the formula at its ends: 0.8 with none, 0.1 more for each part,
    // and the cap reached at two.
    EXPECT_FLOAT_EQ(1.0f, Cobblecart::SwitchableEffectPart::LoopPitch(2));
    EXPECT_FLOAT_EQ(0.8f, Cobblecart::SwitchableEffectPart::LoopPitch(0));
}

// Compares two pulse parts under the same taps: one under a box, which must push the machine up
// and then stop, and one standing alone, which must stay quiet. Along the way it checks the
// neighbour rule, the counter slots, the defaults of a part made in code and the pause between
// pulses.
TEST_F(GameMachineStartup, ATappedForcePulsePushesItsMachineAlongItsDirection)
{
    // A pulse part under a box, pushing up; a lone one never pulses.
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {0, 0, PartTypes::kForcePulse}, {3, 0, PartTypes::kForcePulse}});
    ASSERT_NE(nullptr, machine);
    auto* pulse = plat::do2rur::As<Cobblecart::ForcePulsePart>(machine->FindPartAt(0, 0));
    auto* lone = plat::do2rur::As<Cobblecart::ForcePulsePart>(machine->FindPartAt(3, 0));
    ASSERT_NE(nullptr, pulse);
    ASSERT_NE(nullptr, lone);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_TRUE(pulse->IsAttached());
    EXPECT_FALSE(lone->IsAttached());
    EXPECT_TRUE(pulse->HasSupportingNeighbour());
    ZizavEngine::ParticleSystem* puff = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Without the level's neighbour rule every part counts; with it, only one beside a
        // supporting neighbour.
        ASSERT_TRUE(Cobblecart::IsAlive(m_Level));
        // The level's own setting is saved before it is forced both ways and put back afterwards,
        // so the pulse below runs under the rule the level came with.
        const bool rule = Cobblecart::LevelMachineRules::Of(m_Level)->neighbourRuleFlag;
        Cobblecart::LevelMachineRules::Of(m_Level)->neighbourRuleFlag = false;
        EXPECT_TRUE(lone->HasSupportingNeighbour());
        Cobblecart::LevelMachineRules::Of(m_Level)->neighbourRuleFlag = true;
        EXPECT_FALSE(lone->HasSupportingNeighbour());
        Cobblecart::LevelMachineRules::Of(m_Level)->neighbourRuleFlag = rule;
        // Parts facing the same way share a counter slot.
        const std::int32_t turn = lone->rotation;
        // The slot is the rotation modulo 4, so a rotation of 6 lands in slot 2. The part's real
        // rotation is put back right after, because the push depends on how the part is turned.
        lone->rotation = 6;
        EXPECT_EQ(2, lone->GetCounterSlot());
        lone->rotation = turn;
        EXPECT_EQ(turn % 4, lone->GetCounterSlot());
        // A pulse part made in code starts pushing up with force 10.
        auto* made = Cobblecart::AddComponentTo<Cobblecart::ForcePulsePart>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("MadePulse")));
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(10.0f, made->pushForce);
        EXPECT_EQ(1.0f, made->pushDirection.y);
        EXPECT_EQ(0.0f, made->pushDirection.x);
        ZizavEngine::Object::DestroyImmediate(made->get_gameObject());
        // A particle system of the test's own takes the place of the part's puff. It is stopped
        // and cleared first, so the count starts from 0 and the single particle seen after the tap
        // must come from the pulse.
        auto* puffObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Puff"));
        puffObject->get_transform()->SetParent(pulse->get_transform(), false);
        puff = Cobblecart::AddComponentTo<ZizavEngine::ParticleSystem>(puffObject);
        ASSERT_NE(nullptr, puff);
        puff->Stop(true, 0);
        puff->Clear(true);
        pulse->puff = puff;
    }));
    // Taken after the settling frames and before the tap, so the rise measured later is the work
    // of the pulse alone.
    const float start = pulse->Position().y;
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(0, puff->get_particleCount());
        pulse->Activate();
        lone->Activate();
        // The pulse puffs one particle; the lone part does not pulse.
        EXPECT_EQ(1, puff->get_particleCount());
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(pulse->IsPushing());
    EXPECT_FALSE(lone->IsPushing());
    ASSERT_TRUE(s_Harness->Frames(25));
    // Roughly 27 frames after the tap the part must have climbed by at least 0.3 units, which
    // shows that the push acts on the body and is not merely flagged.
    EXPECT_GT(pulse->Position().y, start + 0.3f);
    ASSERT_TRUE(s_Harness->Frames(60));
    // The push ends by itself; nothing in the test switches it off.
    EXPECT_FALSE(pulse->IsPushing());
    // A second after its last pulse a normal part refuses a trigger; a fast one pulses again.
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const bool fast : {false, true})
        {
            pulse->fastVariant = fast;
            // Sets the last pulse to exactly one second ago and triggers. An accepted trigger
            // writes the present time into pulseStartTime and a refused one leaves it, so the
            // field alone tells them apart: now for the fast variant, now minus 1 for the normal
            // one.
            const float now = ZizavEngine::Time::get_time();
            pulse->pulseStartTime = now - 1.0f;
            pulse->Trigger();
            EXPECT_FLOAT_EQ(fast ? now : now - 1.0f, pulse->pulseStartTime) << (fast ? "fast" : "normal");
        }
        pulse->fastVariant = false;
    }));
}

// Fires four pulse parts with different tags and reads from the sound manager which clips were
// started, and in what order. Each part has its own column, so the tags of one cannot reach
// another.
TEST_F(GameMachineStartup, APulsePartsTagsChooseTheSoundsOfItsPulse)
{
    // Four pulse parts in a row under boxes, each given its own tags before it pulses.
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kFrameBox}, {2, 1, PartTypes::kFrameBox}, {3, 1, PartTypes::kFrameBox},
        {0, 0, PartTypes::kForcePulse}, {1, 0, PartTypes::kForcePulse}, {2, 0, PartTypes::kForcePulse}, {3, 0, PartTypes::kForcePulse}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(30));
    using Library = Cobblecart::SoundLibrary;
    // A number of 0 or more is the id of a single sound; a negative one is the negated id of a set
    // of sounds. A set with id 0 could not be written this way. The chime tag adds its sound
    // before the plain pulse, while the thump tag replaces the plain pulse. With both tags the
    // chime comes first, although the thump is listed first.
    const struct
    {
        std::vector<const char*> tags;
        std::vector<std::int32_t> sounds;
    } cases[] = {{{}, {Library::kPulseSound}},
        {{Manifest::Level::kPulseChimeTag}, {-Library::kPulseChimeSounds, Library::kPulseSound}},
        {{Manifest::Level::kPulseThumpTag}, {-Library::kPulseThumpSounds}},
        {{Manifest::Level::kPulseThumpTag, Manifest::Level::kPulseChimeTag}, {-Library::kPulseChimeSounds, -Library::kPulseThumpSounds}}};
    // The case number is also the column of the part it uses, so a new case needs another box and
    // another pulse part in the Build call.
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(std::size(cases)); ++c)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* pulse = plat::do2rur::As<Cobblecart::ForcePulsePart>(machine->FindPartAt(c, 0));
            ASSERT_NE(nullptr, pulse);
            ASSERT_TRUE(pulse->IsAttached());
            // The tag array is replaced as a whole, sized to the case. The first case gets an
            // empty array, not a null one.
            pulse->tags = plat::do2rur::NewArray<System::String*>(static_cast<std::int32_t>(cases[c].tags.size()));
            for (std::size_t t = 0; t < cases[c].tags.size(); ++t)
                (*pulse->tags)[static_cast<std::int32_t>(t)] = System::String::New(cases[c].tags[t]);
            Library* library = Library::Shared();
            auto* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
            ASSERT_NE(nullptr, library);
            ASSERT_NE(nullptr, sounds);
            // The manager's list already holds the sounds of earlier cases, so the sounds of this
            // pulse are found from this count on: the first at before, the second at before + 1.
            const std::int32_t before = sounds->GetPositionedCount();
            pulse->Activate();
            // Each pulse sound played at the part, in order: a single, or the one clip of a set.
            ASSERT_EQ(before + static_cast<std::int32_t>(cases[c].sounds.size()), sounds->GetPositionedCount()) << c;
            for (std::size_t i = 0; i < cases[c].sounds.size(); ++i)
            {
                const std::int32_t sound = cases[c].sounds[i];
                // The sign picks the lookup. For a set the first entry is expected, which is sure
                // to be the one played only because the set holds a single clip.
                ZizavEngine::AudioSource* expected = sound >= 0 ? library->GetSound(sound) : (*library->GetSoundArray(-sound))[0];
                ASSERT_TRUE(Cobblecart::IsAlive(expected)) << c;
                ZizavEngine::AudioSource* played = sounds->GetPositionedSource(before + static_cast<std::int32_t>(i));
                ASSERT_TRUE(Cobblecart::IsAlive(played)) << c;
                // The clips are compared and not the sources, since the source that plays at the
                // part need not be the library's own object.
                EXPECT_EQ(expected->get_clip(), played->get_clip()) << c << " sound " << i;
            }
        }));
        // Past the manager's guard against one clip starting twice within 0.15 s of real time.
        ASSERT_TRUE(s_Harness->Frames(12));
    }
}

// Runs the display through both styles on one machine: 2 shows the first kind of connector object,
// 3 the second. It checks that the count follows the grid when a part is removed and that stopping
// the display clears it.
TEST_F(GameMachineStartup, TheConnectorDisplayShowsOneConnectorPerJoinableSide)
{
    // Two connector parts side by side, a box to the right of the second and one above it.
    Cobblecart::ContraptionController* machine =
        Build({{0, 1, PartTypes::kConnector}, {1, 1, PartTypes::kConnector}, {2, 1, PartTypes::kFrameBox}, {1, 2, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* first = machine->FindPartAt(0, 1);
    Cobblecart::BasePart* second = machine->FindPartAt(1, 1);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_TRUE(s_Harness->Step([&] { machine->StartConnectorDisplay(2); }));
    EXPECT_TRUE(machine->get_IsHelperActive());
    EXPECT_TRUE(machine->IsDisplayStyleA());
    EXPECT_TRUE(machine->HasVisibleConnectors());
    // The first shows the one between the two; the second its right and upper sides.
    EXPECT_EQ(1, ConnectorObjectsOn(first, Level::kConnectorA));
    EXPECT_EQ(2, ConnectorObjectsOn(second, Level::kConnectorA));
    auto* achievements = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, achievements);
    // Showing the display is itself an achievement, reported in full as soon as it starts, so no
    // run is needed to earn it.
    EXPECT_EQ(100.0, achievements->GetProgress(System::String::New(Manifest::Achievements::kConnectorDisplay)));

    // The display follows the machine: the box on the right goes, and its connector with it.
    ASSERT_TRUE(s_Harness->Step([&] {
        // RemovePartAtCell takes the part off the grid and hands it back still alive. Its object
        // is destroyed separately, or the box would stay in the scene without a cell.
        Cobblecart::BasePart* removed = machine->RemovePartAtCell(2, 1);
        ASSERT_NE(nullptr, removed);
        ZizavEngine::Object::Destroy(removed->get_gameObject());
    }));
    EXPECT_EQ(1, ConnectorObjectsOn(second));
    // The second style uses the other connector object.
    ASSERT_TRUE(s_Harness->Step([&] { machine->StartConnectorDisplay(3); }));
    EXPECT_TRUE(machine->IsDisplayStyleB());
    // The style was changed without stopping the display first. The objects of the first style
    // must be gone and not merely joined by those of the second.
    EXPECT_EQ(0, ConnectorObjectsOn(second, Level::kConnectorA));
    EXPECT_EQ(1, ConnectorObjectsOn(second, Level::kConnectorB));
    EXPECT_EQ(1, ConnectorObjectsOn(first, Level::kConnectorB));
    ASSERT_TRUE(s_Harness->Step([&] { machine->StopConnectorDisplay(); }));
    EXPECT_FALSE(machine->get_IsHelperActive());
    EXPECT_FALSE(machine->HasVisibleConnectors());
    EXPECT_EQ(0, ConnectorObjectsOn(first));
    EXPECT_EQ(0, ConnectorObjectsOn(second));
}

// Covers the display's three outcomes: connectors shown, a neighbour that cannot be joined, which
// changes the mode from 2 to 1, and a machine without connector parts. It also checks that a
// rebuild removes its own connector objects and not other children of the part.
TEST_F(GameMachineStartup, TheConnectorDisplayMarksANeighbourItCannotJoinAndLeavesOtherChildrenInPlace)
{
    // A connector with a box on its right and one above it.
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kConnector}, {1, 1, PartTypes::kFrameBox}, {0, 2, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* connector = machine->FindPartAt(0, 1);
    Cobblecart::BasePart* right = machine->FindPartAt(1, 1);
    ASSERT_NE(nullptr, connector);
    ASSERT_NE(nullptr, right);
    Cobblecart::ConnectorDisplay* display = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        machine->StartConnectorDisplay(2);
        display = machine->GetConnectorDisplay();
    }));
    ASSERT_NE(nullptr, display);
    EXPECT_EQ(2, display->get_Mode());
    EXPECT_EQ(2, ConnectorObjectsOn(connector, Level::kConnectorA));
    // A child of another name on the right side, then the box on the right joins nowhere: its
    // connector goes, the one above and the other child stay, and the display is marked.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The extra child sits half a unit to the right, on the side whose connector is about to
        // go. If the rebuild picked children by place instead of by name, this one would vanish
        // too.
        auto* other = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestConnectorNeighbour"));
        other->get_transform()->SetParent(connector->get_transform(), false);
        other->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.5f, 0.0f, 0.0f});
        // The value is changed in the part's grid data, which the display reads when it rebuilds.
        // Nothing else announces the change, hence the direct call to Rebuild.
        right->Grid().primaryConnection = 7;
        display->Rebuild(machine, 2);
    }));
    // The rebuild was asked for style 2 but ends in mode 1, so the mode is an outcome as well as a
    // request. Callers that pass the current mode back in keep the mark.
    EXPECT_EQ(1, display->get_Mode());
    EXPECT_EQ(1, ConnectorObjectsOn(connector, Level::kConnectorA));
    EXPECT_EQ(1, ConnectorObjectsOn(connector, "TestConnectorNeighbour"));
    // A rebuild in the marked mode shows nothing new.
    ASSERT_TRUE(s_Harness->Step([&] {
        right->Grid().primaryConnection = 0;
        // The right box can be joined again, yet passing mode 1 back in leaves the count at one:
        // the mark is not lifted by the neighbour's recovery.
        display->Rebuild(machine, display->get_Mode());
    }));
    EXPECT_EQ(1, display->get_Mode());
    EXPECT_EQ(1, ConnectorObjectsOn(connector, Level::kConnectorA));

    // A machine without connector parts is left as it was; the display takes the style.
    Cobblecart::ContraptionController* plain = Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, plain);
    ASSERT_TRUE(s_Harness->Step([&] { plain->StartConnectorDisplay(3); }));
    ASSERT_NE(nullptr, plain->GetConnectorDisplay());
    // The requested style is kept even though there is nothing to show, so the mode alone does not
    // tell whether connectors are visible; HasVisibleConnectors does.
    EXPECT_EQ(3, plain->GetConnectorDisplay()->get_Mode());
    EXPECT_FALSE(plain->HasVisibleConnectors());
    for (const Cell& cell : {Cell {0, 1, 0}, Cell {1, 1, 0}})
        EXPECT_EQ(0, ConnectorObjectsOn(plain->FindPartAt(cell.x, cell.y)));
}

// A connector part tapped during the run turns the display on in its second style, with one object
// for each of its two boxes, and makes the machine's joints unbreakable.
TEST_F(GameMachineStartup, ATappedConnectorDisplayPartShowsTheDisplayAndHoldsTheJoints)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kConnector}, {2, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(Run());
    // The two joints are the ones between the connector and the boxes beside it. The exact count
    // also makes sure that the loop at the end has joints to look at.
    ASSERT_EQ(2, machine->GetJointCount());
    ASSERT_TRUE(s_Harness->Step([&] { machine->FindPartAt(1, 0)->Activate(); }));
    EXPECT_TRUE(machine->IsDisplayStyleB());
    EXPECT_EQ(2, ConnectorObjectsOn(machine->FindPartAt(1, 0), Level::kConnectorB));
    for (int i = 0; i < machine->GetJointCount(); ++i)
        EXPECT_TRUE(std::isinf(machine->GetJoint(i)->get_breakForce()));
}

// A bomb that belongs to the level and not to the machine must move the machine's parts and still
// stay out of its part count. It is created in code and started by hand, since it is not on the
// grid.
TEST_F(GameMachineStartup, ALevelExplosivePushesTheMachineWithoutTakingPartInIt)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(10));
    Cobblecart::BasePart* right = machine->FindPartAt(1, 0);
    ASSERT_NE(nullptr, right);
    const ZizavEngine::Vector3 start = right->Position();
    Cobblecart::LevelImpactExplosive* bomb = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Level Explosive"));
        // Two units to the right of the right box, inside the radius of 3 given below. The blast
        // comes from the right, so the box must move toward smaller x.
        object->get_transform()->set_position(ZizavEngine::Vector3 {start.x + 2.0f, start.y, start.z});
        bomb = Cobblecart::AddComponentTo<Cobblecart::LevelImpactExplosive>(object);
        ASSERT_NE(nullptr, bomb);
        bomb->force = 12.0f;
        bomb->radius = 3.0f;
        // Called by hand because the bomb was made after the run had started and is not one of the
        // machine's parts.
        bomb->OnEnterSimulation();
        bomb->Explode();
    }));
    EXPECT_TRUE(bomb->HasExploded());
    EXPECT_EQ(2, machine->GetPartCount());
    ASSERT_TRUE(s_Harness->Frames(20));
    // The 0.3 units are a margin against the small movements of a machine that is only settling.
    EXPECT_LT(right->Position().x, start.x - 0.3f);
    // A reset clears its flag (without a curve effect it went at once).
    ASSERT_TRUE(s_Harness->Step([&] {
        bomb->OnReset();
        EXPECT_FALSE(bomb->HasExploded());
    }));
    ASSERT_TRUE(s_Harness->Frames(60));
    // The pointer itself keeps its value when the engine destroys the object; IsAlive is what
    // tells whether the object behind it still exists.
    EXPECT_FALSE(Cobblecart::IsAlive(bomb));
}

// Checks the link at rest, while stretched and after it has sprung back. The joint must be the one
// the machine lists, tied to the box, with a break force of 250 and a sliding limit of 0.1.
TEST_F(GameMachineStartup, ASpringLinkHoldsThePartBelowOnItsSliderJointAndSpringsBack)
{
    LinkOnBox built;
    ASSERT_TRUE(RunLinkOnBox(built));
    Cobblecart::ContraptionController* machine = built.machine;
    Cobblecart::SpringLinkPart* link = built.link;
    Cobblecart::BasePart* box = built.box;
    ZizavEngine::ConfigurableJoint* joint = link->GetJoint();
    ASSERT_TRUE(Cobblecart::IsAlive(joint));
    ASSERT_EQ(1, machine->GetJointCount());
    EXPECT_EQ(joint, machine->GetJoint(0));
    EXPECT_EQ(box->GetBody(), joint->get_connectedBody());
    EXPECT_EQ(250.0f, joint->get_breakForce());
    EXPECT_FLOAT_EQ(0.1f, joint->get_linearLimit().get_limit());
    ASSERT_TRUE(s_Harness->Frames(60));
    const float rest = Distance(link->Position(), box->Position());
    // One cell apart, give or take what the spring yields under the link's weight. The measured
    // value, not the ideal 1, is the baseline for the checks that follow.
    EXPECT_NEAR(1.0f, rest, 0.15f);
    // Thrown up, the link slides out along its axis and springs back.
    ASSERT_TRUE(s_Harness->Step([&] { link->GetBody()->set_velocity(ZizavEngine::Vector3 {0, 3.0f, 0}); }));
    float farthest = rest;
    // The greatest stretch lasts only a moment, so the distance is sampled on each of the 90
    // frames and the largest value kept.
    for (int frame = 0; frame < 90; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        farthest = std::max(farthest, Distance(link->Position(), box->Position()));
    }
    EXPECT_GT(farthest, rest + 0.02f);
    // The two bounds frame the stretch: more than 0.02 shows that the joint slides, and less than
    // a full unit shows that the spring held it back.
    EXPECT_LT(farthest, rest + 1.0f);
    EXPECT_NEAR(rest, Distance(link->Position(), box->Position()), 0.05f);
    // The joint lets the link slide along its axis and not sideways, so after the bounce it must
    // still stand above the box.
    EXPECT_NEAR(box->Position().x, link->Position().x, 0.05f);
    EXPECT_FALSE(link->IsBroken());
    // The same joint object as at the start: the link neither broke nor joined itself to something
    // new during the bounce.
    EXPECT_EQ(joint, link->GetJoint());
    // The stretch visual spans the two ends.
    ASSERT_NE(nullptr, link->GetStretchVisual());
    // The visual's y scale is the distance between the link's two ends, so it grows and shrinks
    // with the spring.
    EXPECT_NEAR(Distance(link->OwnEnd(), link->OtherEnd()), link->GetStretchVisual()->get_transform()->get_localScale().y, 1e-3f);
}

// Column 1 is empty, so the link has no neighbour. It must then hang on a body of its own, a child
// of its object, by a joint that cannot break.
TEST_F(GameMachineStartup, ASpringLinkWithNothingToJoinHangsOnAnUnbreakableAnchorOfItsOwn)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {2, 0, PartTypes::kSpringLink}});
    ASSERT_NE(nullptr, machine);
    auto* link = plat::do2rur::As<Cobblecart::SpringLinkPart>(machine->FindPartAt(2, 0));
    ASSERT_NE(nullptr, link);
    ASSERT_TRUE(Run());
    ZizavEngine::ConfigurableJoint* joint = link->GetJoint();
    ASSERT_TRUE(Cobblecart::IsAlive(joint));
    ZizavEngine::Rigidbody* anchor = link->GetConnectedBody();
    ASSERT_TRUE(Cobblecart::IsAlive(anchor));
    EXPECT_EQ(anchor, joint->get_connectedBody());
    EXPECT_EQ(link->get_transform(), anchor->get_transform()->get_parent());
    EXPECT_TRUE(std::isinf(joint->get_breakForce()));
    // The link's own anchor joint is not entered in the machine's list, so code that counts or
    // destroys the machine's joints does not see it.
    EXPECT_EQ(0, machine->GetJointCount());
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_FALSE(link->IsBroken());
    EXPECT_LT(Distance(link->OwnEnd(), link->OtherEnd()), 1.5f);
}

// Tears the link by distance instead of force. Moving the box 6 units sideways from one unit below
// leaves the parts about 6.1 apart, well past three, and the link must then count as broken and
// hold no joint in the machine.
TEST_F(GameMachineStartup, ASpringLinkTornFartherThanThreeUnitsBreaksOffForGood)
{
    LinkOnBox built;
    ASSERT_TRUE(RunLinkOnBox(built));
    Cobblecart::ContraptionController* machine = built.machine;
    Cobblecart::SpringLinkPart* link = built.link;
    Cobblecart::BasePart* box = built.box;
    ASSERT_TRUE(s_Harness->Frames(10));
    ASSERT_EQ(1, machine->GetJointsOf(link)->Length());
    ASSERT_TRUE(s_Harness->Step([&] {
        const ZizavEngine::Vector3 at = box->Position();
        box->get_transform()->set_position(ZizavEngine::Vector3 {at.x + 6.0f, at.y, at.z});
        // The transform and the physics body are both moved, so that drawing code and physics
        // agree on the new place within the same step.
        box->GetBody()->set_position(ZizavEngine::Vector3 {at.x + 6.0f, at.y, at.z});
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(link->IsBroken());
    EXPECT_EQ(0, machine->GetJointsOf(link)->Length());
}

// Breaks the joint by force and not by distance: a thrown link overloads the joint, and the link
// must answer by hanging on a new anchor of its own instead of going back to the box.
TEST_F(GameMachineStartup, ASpringLinkWhoseJointBreaksReanchorsHalfAUnitFromItsOldBody)
{
    LinkOnBox built;
    ASSERT_TRUE(RunLinkOnBox(built));
    Cobblecart::SpringLinkPart* link = built.link;
    Cobblecart::BasePart* box = built.box;
    ASSERT_TRUE(s_Harness->Frames(10));
    // Kept so that the new joint can be told from the old one and so that the loop below can watch
    // for the old one's end.
    ZizavEngine::ConfigurableJoint* first = link->GetJoint();
    // Far more than the joint's 250 in one step.
    ASSERT_TRUE(s_Harness->Step([&] { link->GetBody()->set_velocity(ZizavEngine::Vector3 {0, 40.0f, 0}); }));
    // The break comes in a physics step, whose place among the frames is not fixed. The loop waits
    // up to ten frames and ends as soon as the joint is gone.
    for (int frame = 0; frame < 10 && Cobblecart::IsAlive(first); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_FALSE(Cobblecart::IsAlive(first));
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::ConfigurableJoint* second = link->GetJoint();
    ASSERT_TRUE(Cobblecart::IsAlive(second));
    EXPECT_NE(first, second);
    EXPECT_NE(box->GetBody(), link->GetConnectedBody());
    // The replacement cannot break, unlike the first joint with its limit of 250, so this kind of
    // re-anchoring does not repeat through force.
    EXPECT_TRUE(std::isinf(second->get_breakForce()));
    EXPECT_EQ(link->get_transform(), link->GetConnectedBody()->get_transform()->get_parent());
}

// Takes the pusher through one full cycle. Phase 0 is armed with the piston hidden, 1 is pushed
// out, 2 is on the way back, and then 0 follows again. The box in front must lose its joint on the
// way.
TEST_F(GameMachineStartup, ATappedSpringPusherKnocksThePartInFrontLooseHoldsThePistonOutAndReArms)
{
    // Unturned, the pusher faces down onto the box.
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kPusher}});
    ASSERT_NE(nullptr, machine);
    auto* pusher = plat::do2rur::As<Cobblecart::SpringPusherPart>(machine->FindPartAt(0, 1));
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, pusher);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_EQ(box, pusher->GetFrontPart());
    EXPECT_TRUE(pusher->IsReady());
    ASSERT_TRUE(Cobblecart::IsAlive(pusher->GetPiston()));
    EXPECT_FALSE(pusher->GetPiston()->get_activeInHierarchy());
    EXPECT_EQ(0, pusher->GetPhase());
    ASSERT_EQ(1, machine->GetJointsOf(box)->Length());
    // The absolute value is used because the pusher faces down and the piston moves along its own
    // y; only the distance travelled matters.
    const float rest = std::fabs(pusher->GetPiston()->get_transform()->get_localPosition().y);
    // Raised once when armed, kept on every later re-arm.
    const std::int32_t iterations = pusher->GetPistonBody()->get_solverIterations();

    // With no delay the push starts in the tap's own frame; a second tap while fired does nothing.
    ASSERT_TRUE(s_Harness->Step([&] {
        pusher->Activate();
        EXPECT_TRUE(pusher->IsFired());
        EXPECT_EQ(1, pusher->GetPhase());
        pusher->Activate();
    }));
    EXPECT_TRUE(pusher->GetPiston()->get_activeInHierarchy());
    EXPECT_TRUE(pusher->GetRodVisual()->get_activeInHierarchy());
    ASSERT_TRUE(s_Harness->Frames(20));
    // The box had exactly one joint before the tap, the one to the pusher, so a count of zero
    // means that the push broke it off.
    EXPECT_EQ(0, machine->GetJointsOf(box)->Length());
    EXPECT_GT(std::fabs(pusher->GetPiston()->get_transform()->get_localPosition().y), rest + 0.3f);
    EXPECT_EQ(1, pusher->GetPhase());

    // Held out for a second, then pulled back and re-armed.
    bool returned = false;
    // Waits for the cycle to end, at most 240 frames. Phase 2 is short and is looked for on each
    // frame, because it would be missed by checking only at the end.
    for (int frame = 0; frame < 240 && pusher->IsFired(); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        returned = returned || pusher->GetPhase() == 2;
    }
    EXPECT_TRUE(returned);
    EXPECT_FALSE(pusher->IsFired());
    EXPECT_EQ(0, pusher->GetPhase());
    EXPECT_FALSE(pusher->GetPiston()->get_activeInHierarchy());
    EXPECT_FALSE(pusher->GetRodVisual()->get_activeInHierarchy());
    EXPECT_EQ(iterations, pusher->GetPistonBody()->get_solverIterations());
}

// The motor wheel on the left drives and the plain wheel on the right is the one under test, so
// its turning comes from the ground and not from a motor of its own.
TEST_F(GameMachineStartup, APlainWheelTurnsItsRimAndSoundsAsTheMachineRollsOnlyInTheRun)
{
    Cobblecart::ContraptionController* machine =
        Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kFrameBox}, {0, 2, PartTypes::kCore}, {0, 0, PartTypes::kMotorWheel}, {1, 0, PartTypes::kWheel}});
    ASSERT_NE(nullptr, machine);
    auto* motor = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(0, 0));
    auto* wheel = plat::do2rur::As<Cobblecart::WheelPart>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, motor);
    ASSERT_NE(nullptr, wheel);
    ASSERT_NE(nullptr, wheel->GetRollingChild());
    ASSERT_NE(nullptr, wheel->GetWobbleChild());
    EXPECT_NEAR(0.45f, wheel->GetRadius(), 1e-4f);
    // While the machine is built nothing turns and nothing sounds.
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_EQ(0.0f, wheel->GetRollAngle());
    // The sound source is created on demand. While building there is none, so code that reads it
    // has to expect null.
    EXPECT_EQ(nullptr, wheel->GetRollingSound());

    ASSERT_TRUE(Run());
    // The machine gets time to land before the motor starts, so that the wheels have ground to
    // roll on.
    ASSERT_TRUE(s_Harness->Frames(20));
    ASSERT_TRUE(s_Harness->Step([&] { motor->Activate(); }));
    // The sound follows the speed frame by frame: it is heard while the machine rolls fast.
    // The front may lift as the motor pulls hard, so the probe is asked frame by frame.
    float loudest = 0.0f;
    int touchingFrames = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        if (Cobblecart::IsAlive(wheel->GetRollingSound()))
            loudest = std::max(loudest, wheel->GetRollingSound()->get_volume());
        touchingFrames += wheel->IsTouching() ? 1 : 0;
    }
    EXPECT_GT(loudest, 0.0f);
    EXPECT_GT(wheel->Position().x, 1.5f);
    // More than half of the 60 frames is enough: the pulling motor may lift the plain wheel now
    // and then, and asking for contact in each frame would fail for a healthy machine.
    EXPECT_GT(touchingFrames, 30);
    // Rolling right turns the rim clockwise.
    EXPECT_LT(wheel->GetRollAngle(), -30.0f);
    const ZizavEngine::Quaternion rim = wheel->GetRollingChild()->get_localRotation();
    // The roll angle is a number kept by the wheel; this checks that it also reached the rotation
    // of the child that is drawn.
    EXPECT_GT(std::fabs(rim.z), 0.05f);
    ZizavEngine::AudioSource* sound = wheel->GetRollingSound();
    ASSERT_TRUE(Cobblecart::IsAlive(sound));
    Cobblecart::GameSoundManager* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    Cobblecart::LoopingSoundPool* pool = sounds->FindPool((*Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_RollingSounds))[0]);
    ASSERT_NE(nullptr, pool);
    // One emitter in the rolling pool, although the machine stands on two wheels: the motor wheel
    // takes none from it.
    EXPECT_EQ(1, pool->GetEmitterCount());
}

// Gets a plain wheel rolling, lifts the whole machine off the ground and checks what happens to
// speed, angle and sound on each frame. The loss is tied to physics steps and not to frames, so
// the test works out how many steps passed instead of assuming one.
TEST_F(GameMachineStartup, APlainWheelLiftedOffTheGroundCoastsTwoPercentSlowerEachPhysicsStepStillTurningAndSilent)
{
    Cobblecart::ContraptionController* machine =
        Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kFrameBox}, {0, 2, PartTypes::kCore}, {0, 0, PartTypes::kMotorWheel}, {1, 0, PartTypes::kWheel}});
    ASSERT_NE(nullptr, machine);
    auto* motor = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(0, 0));
    auto* wheel = plat::do2rur::As<Cobblecart::WheelPart>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, motor);
    ASSERT_NE(nullptr, wheel);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(20));
    ASSERT_TRUE(s_Harness->Step([&] { motor->Activate(); }));
    // Waits until the wheel touches, sounds and rolls faster than 2 all at once, for at most 120
    // frames. The three assertions after the loop repeat the conditions one by one, so a timeout
    // says which was missing.
    for (int frame = 0; frame < 120 && !(wheel->IsTouching() && Cobblecart::IsAlive(wheel->GetRollingSound()) && std::fabs(wheel->GetRollSpeed()) > 2.0f); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(wheel->IsTouching());
    ASSERT_TRUE(Cobblecart::IsAlive(wheel->GetRollingSound()));
    ASSERT_GT(std::fabs(wheel->GetRollSpeed()), 2.0f);
    // The whole machine held high above the ground, where the probe toward the last contact
    // finds nothing.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Each live body is made kinematic before it is moved, so that neither gravity nor the
        // joints pull it back down. The whole machine rises by the same 8 units and the parts keep
        // their places relative to each other.
        plat::do2rur::Array<Cobblecart::BasePart*>* parts = machine->get_Parts();
        for (std::int32_t i = 0; i < parts->Length(); ++i)
        {
            ZizavEngine::Rigidbody* body = Cobblecart::IsAlive((*parts)[i]) ? (*parts)[i]->GetBody() : nullptr;
            if (!Cobblecart::IsAlive(body))
                continue;
            body->set_isKinematic(true);
            const ZizavEngine::Vector3 at = body->get_position();
            body->set_position(ZizavEngine::Vector3 {at.x, at.y + 8.0f, at.z});
        }
    }));
    // One frame for the wheel to notice that the ground is gone. The starting speed, angle and
    // sound are read only after it.
    ASSERT_TRUE(s_Harness->Frames(1));
    ZizavEngine::AudioSource* sound = wheel->GetRollingSound();
    float speed = wheel->GetRollSpeed();
    float angle = wheel->GetRollAngle();
    int steps = 0;
    for (int frame = 0; frame < 20; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_FALSE(wheel->IsTouching()) << frame;
        // Each physics step of the frame took two percent off: the ratio is a whole power of 0.98.
        const float ratio = wheel->GetRollSpeed() / speed;
        // The logarithm below needs a positive ratio. A negative one would mean that the wheel
        // reversed and zero that it stopped dead, and neither is coasting.
        ASSERT_GT(ratio, 0.0f) << frame;
        // Turns the ratio into a count of physics steps: two steps leave 0.98 times 0.98, or
        // 0.9604, of the speed, and the division of logarithms gives 2. A frame without a physics
        // step leaves a ratio of 1 and gives 0, which the check accepts.
        const float power = std::log(ratio) / std::log(0.98f);
        EXPECT_NEAR(std::round(power), power, 0.01f) << frame << " ratio " << ratio;
        steps += static_cast<int>(std::lround(power));
        // The rim turns on with the shrinking speed, the way it rolled.
        EXPECT_NE(angle, wheel->GetRollAngle()) << frame;
        // A positive speed lowers the angle, the same direction as a wheel rolling right, so the
        // two comparisons must agree on each frame.
        EXPECT_EQ(speed > 0.0f, wheel->GetRollAngle() < angle) << frame;
        // The baselines move on with each frame, so each ratio covers one frame's steps and not
        // the whole time in the air.
        speed = wheel->GetRollSpeed();
        angle = wheel->GetRollAngle();
        // Heard no more, but kept.
        ASSERT_EQ(sound, wheel->GetRollingSound()) << frame;
        ASSERT_TRUE(Cobblecart::IsAlive(sound)) << frame;
        EXPECT_EQ(0.0f, sound->get_volume()) << frame;
    }
    // Since a frame may hold no physics step, the loop could pass without any slowing at all. At
    // least 15 steps over the 20 frames rules that out.
    EXPECT_GE(steps, 15);
}

// The part carries a wish in switchWanted and the level has a single switch; starting the run or
// calling SyncSwitch copies the wish to the switch. With the accessory option on, the copying is
// left out.
TEST_F(GameMachineStartup, AConnectorDisplayPartKeepsTheLevelSwitchInStepWithItsWish)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kConnector}});
    ASSERT_NE(nullptr, machine);
    auto* display = plat::do2rur::As<Cobblecart::ConnectorDisplayPart>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, display);
    Cobblecart::LevelSwitch* levelSwitch = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Level Switch"));
        levelSwitch = Cobblecart::AddComponentTo<Cobblecart::LevelSwitch>(holder);
        // Only the wish is set here. The switch itself must still be off until the run starts and
        // brings it into line.
        display->switchWanted = true;
    }));
    ASSERT_NE(nullptr, levelSwitch);
    EXPECT_EQ(levelSwitch, Cobblecart::LevelSwitch::get_Instance());
    EXPECT_FALSE(levelSwitch->get_IsOn());
    ASSERT_TRUE(Run());
    EXPECT_TRUE(levelSwitch->get_IsOn());
    ASSERT_TRUE(s_Harness->Step([&] {
        // With the accessory option the part leaves the switch alone.
        display->switchWanted = false;
        // The wish is now off while the switch is on. With the accessory option the sync leaves
        // that difference standing, and without it the next sync turns the switch off.
        machine->SetAccessoryEnabled(true);
        display->SyncSwitch();
        EXPECT_TRUE(levelSwitch->get_IsOn());
        machine->SetAccessoryEnabled(false);
        display->SyncSwitch();
        EXPECT_FALSE(levelSwitch->get_IsOn());
        // Turns the switch on again, since SwitchOffIfOn would otherwise have nothing to do and
        // the check after it would prove little.
        levelSwitch->Toggle();
        Cobblecart::ConnectorDisplayPart::SwitchOffIfOn();
        EXPECT_FALSE(levelSwitch->get_IsOn());
        ZizavEngine::Object::DestroyImmediate(levelSwitch->get_gameObject());
    }));
    // The shared instance is cleared along with its object, so later code finds null and not a
    // destroyed switch.
    EXPECT_EQ(nullptr, Cobblecart::LevelSwitch::get_Instance());
}

// Enabled behaviours share one list sorted by object name, and a behaviour's number is its place
// in that list counted from 1. The numbers therefore change when another behaviour leaves and are
// not lasting ids.
TEST_F(GameMachineStartup, NumberedBehavioursAreNumberedByTheirObjectsNames)
{
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::PartBehaviourBase* made[3] = {};
    ASSERT_TRUE(s_Harness->Step([&] {
        // Created out of order on purpose: B, A, C must come out as 2, 1, 3, which neither the
        // order of creation nor its reverse would give.
        const char* names[] = {"B", "A", "C"};
        for (int i = 0; i < 3; ++i)
            made[i] = Cobblecart::AddComponentTo<Cobblecart::PartBehaviourBase>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(names[i])));
    }));
    ASSERT_NE(nullptr, made[2]);
    EXPECT_EQ(3, Cobblecart::PartBehaviourBase::GetAll()->Count());
    EXPECT_EQ(2, made[0]->get_Number());
    EXPECT_EQ(1, made[1]->get_Number());
    EXPECT_EQ(3, made[2]->get_Number());
    // Index 0 of the list holds number 1, so a number is one more than its index.
    EXPECT_EQ(made[1], (*Cobblecart::PartBehaviourBase::GetAll())[0]);
    // A scene behaviour with the common caches; the list is the runtime's own list type, and its
    // order is the name order's.
    EXPECT_EQ(do2rur_class_get_parent(Cobblecart::PartBehaviourBase::StaticClass()), Cobblecart::CachedBehaviour::StaticClass());
    EXPECT_STREQ(do2rur_class_get_name(do2rur_object_get_class(Cobblecart::PartBehaviourBase::GetAll())), "List`1");
    auto* order = plat::do2rur::New<Cobblecart::PartBehaviourBase::NameOrder>();
    EXPECT_LT(order->Compare(made[1], made[0]), 0);
    EXPECT_GT(order->Compare(made[2], made[0]), 0);
    // An item must compare equal to itself; a sort is entitled to rely on that.
    EXPECT_EQ(order->Compare(made[0], made[0]), 0);
    // Dropping number 1 renumbers the others.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate(made[1]->get_gameObject()); }));
    EXPECT_EQ(2, Cobblecart::PartBehaviourBase::GetAll()->Count());
    // With A gone, B moves from 2 to 1 and C from 3 to 2, so the numbers stay without gaps.
    EXPECT_EQ(1, made[0]->get_Number());
    EXPECT_EQ(2, made[2]->get_Number());
    // One never enabled keeps 0.
    Cobblecart::PartBehaviourBase* loose = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("0"));
        // The object is switched off before the component is added, so the behaviour is not
        // enabled at any time. Its name would sort ahead of the others, and had it joined the list
        // its number would be 1 and not 0.
        holder->SetActive(false);
        loose = Cobblecart::AddComponentTo<Cobblecart::PartBehaviourBase>(holder);
    }));
    ASSERT_NE(nullptr, loose);
    EXPECT_EQ(0, loose->get_Number());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::DestroyImmediate(made[0]->get_gameObject());
        ZizavEngine::Object::DestroyImmediate(made[2]->get_gameObject());
        ZizavEngine::Object::DestroyImmediate(loose->get_gameObject());
    }));
    // The list is shared by the whole process, so it is left empty for whatever runs next.
    EXPECT_EQ(0, Cobblecart::PartBehaviourBase::GetAll()->Count());
}

// A footprint lets a part cover cells beside its own. The tray must lead a covered cell back to
// the part that owns it and clear the cells a new wide part needs. The footprint is set by hand on
// ordinary boxes to get such parts.
TEST_F(GameMachineStartup, APartCoveringTwoCellsIsFoundFromEitherAndFreesTheOtherWhenPlaced)
{
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {2, 1, PartTypes::kFrameBox}, {3, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* screen = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, screen);
    Cobblecart::BasePart* wide = machine->FindPartAt(0, 1);
    ASSERT_NE(nullptr, wide);
    // The box at column 0 now covers columns 0 and 1 of its row. Column 1 has no part of its own,
    // so a lookup there can only succeed through the footprint.
    wide->footprintMaxX = 1;
    // A cell the wide part covers resolves to its own cell; others stay as they are.
    const struct
    {
        // Of the five cells only (1, 1) changes, to (0, 1). The cells directly above and below it,
        // and an empty one farther off, must come back as they went in.
        int x, y, resolvedX, resolvedY;
    } cases[] = {{1, 1, 0, 1}, {0, 1, 0, 1}, {1, 2, 1, 2}, {4, 1, 4, 1}, {1, 0, 1, 0}};
    for (const auto& c : cases)
    {
        std::int32_t x = c.x, y = c.y;
        // The coordinates are passed by reference and overwritten, which is why each case works on
        // copies.
        screen->ResolveCell(x, y);
        EXPECT_EQ(c.resolvedX, x) << c.x << "," << c.y;
        EXPECT_EQ(c.resolvedY, y) << c.x << "," << c.y;
    }
    // A part two cells wide placed at column 2 takes column 3 from the box there.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::BasePart* incoming = Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kFrameBox);
        ASSERT_NE(nullptr, incoming);
        incoming->footprintMaxX = 1;
        // The new part is only asked about and not placed. The box at column 3 has to go because
        // the footprint reaches it, while the one at column 2, the part's own cell, is left alone.
        // Three parts become two.
        screen->ClearFootprint(2, 1, incoming);
        ZizavEngine::Object::Destroy(incoming->get_gameObject());
    }));
    EXPECT_EQ(nullptr, machine->FindPartAt(3, 1));
    EXPECT_NE(nullptr, machine->FindPartAt(2, 1));
    EXPECT_EQ(2, machine->GetPartCount());
}

// The order of the result is part of what is checked: left, right, below, above, with empty sides
// left out. The cell asked about may itself be empty, as (0, 0) and (2, 1) are here.
TEST_F(GameMachineStartup, ACellsNeighboursAreItsLivePartsLeftRightBelowAndAbove)
{
    // Parts left of, below and above (1, 1), none right of it; (3, 0) stands apart.
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {1, 2, PartTypes::kFrameBox}, {1, 1, PartTypes::kFrameBox}, {3, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    const struct
    {
        int x, y;
        std::vector<std::pair<int, int>> neighbours;
    } cases[] = {
        {1, 1, {{0, 1}, {1, 0}, {1, 2}}},
        {2, 1, {{1, 1}}},
        {0, 0, {{1, 0}, {0, 1}}},
        {3, 0, {}},
    };
    for (const auto& c : cases)
    {
        // For (1, 1) this gives the parts at (0, 1), (1, 0) and (1, 2): nothing stands on the
        // right, so the part below moves up to second place.
        plat::do2rur::Array<Cobblecart::BasePart*>* found = machine->GetNeighbours(c.x, c.y);
        ASSERT_NE(nullptr, found);
        ASSERT_EQ(static_cast<std::int32_t>(c.neighbours.size()), found->Length()) << c.x << "," << c.y;
        for (std::int32_t i = 0; i < found->Length(); ++i)
            EXPECT_EQ(machine->FindPartAt(c.neighbours[i].first, c.neighbours[i].second), (*found)[i]) << c.x << "," << c.y << " #" << i;
    }
    // A destroyed neighbour is not among them.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate(machine->FindPartAt(1, 0)->get_gameObject()); }));
    // Three neighbours become two although nobody took the destroyed part off the grid, so the
    // search has to check that a part is alive and not merely that a cell is filled.
    EXPECT_EQ(2, machine->GetNeighbours(1, 1)->Length());
}

// Reaching the goal normally involves the machine's core part. Here there is none, and the level
// must still close, sink the goal and stay closed.
TEST_F(GameMachineStartup, AMachineWithoutItsPilotStillClosesTheLevelAndTheGoalSinks)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    ASSERT_EQ(nullptr, machine->FindPartOfType10());
    GameObject* goalView = FindRoot(Level::kGoalView);
    ASSERT_NE(nullptr, goalView);
    const float top = goalView->GetTransform().GetPosition().y;
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::LevelFinish::Of(m_Level)->ReachGoal(); }));
    // Half way through its sinking time the box is on its way down.
    ASSERT_TRUE(s_Harness->Frames(45));
    const float halfway = goalView->GetTransform().GetPosition().y;
    // The one-unit margins at both ends show the goal in motion: it has clearly left the top and
    // has not yet arrived at the bottom.
    EXPECT_LT(halfway, top - 1.0f);
    EXPECT_GT(halfway, top - Cobblecart::LevelFinish::kFinishSink + 1.0f);
    EXPECT_EQ(Cobblecart::GameState::GoalReached, m_Level->get_GameState());
    ASSERT_TRUE(s_Harness->Frames(60));
    // The sink must end at its exact depth, not pass it or stop short, hence the tight tolerance.
    EXPECT_NEAR(top - Cobblecart::LevelFinish::kFinishSink, goalView->GetTransform().GetPosition().y, 1e-4f);
    // The closing sound's wait over, the level stays closed.
    ASSERT_TRUE(s_Harness->Frames(120));
    EXPECT_EQ(Cobblecart::GameState::GoalReached, m_Level->get_GameState());
}

// Checks the part prefabs first and then one placed part, since a prefab with the right sprite
// does not prove that its copy is drawn at the right place and size.
TEST_F(GameMachineStartup, EveryPartTypeIsDrawnWithASpriteOfItsOwnOneUnitAcross)
{
    ASSERT_NE(nullptr, Build({}));
    ASSERT_NE(nullptr, Cobblecart::LevelPartLibrary::Of(m_Level)->partPrefabs);
    // The list of names and the list of prefabs are matched by index below, so they must have the
    // same length before the loop starts.
    ASSERT_EQ(static_cast<int>(std::size(Level::kPrefabNames)), Cobblecart::LevelPartLibrary::Of(m_Level)->partPrefabs->Length());
    std::vector<std::string> seen;
    for (int i = 0; i < Cobblecart::LevelPartLibrary::Of(m_Level)->partPrefabs->Length(); ++i)
    {
        auto* prefab = static_cast<GameObject*>((*Cobblecart::LevelPartLibrary::Of(m_Level)->partPrefabs)[i]->GetCachedPtr());
        ASSERT_NE(nullptr, prefab) << i;
        SpriteRenderer* drawn = prefab->QueryComponent<SpriteRenderer>();
        ASSERT_NE(nullptr, drawn) << prefab->GetName();
        EXPECT_EQ(nullptr, prefab->QueryComponent<MeshRenderer>()) << prefab->GetName();
        // The renderer holds only an instance id. It is turned back into an object, and the cast
        // gives null if the id belongs to something that is not a sprite.
        auto* sprite = dynamic_cast<Sprite*>(Object::IDToPointer(drawn->GetSpriteInstanceID()));
        ASSERT_NE(nullptr, sprite) << prefab->GetName();
        EXPECT_STREQ(Level::kPrefabNames[i], sprite->GetName());
        // As many pixels wide as there are pixels to a unit means exactly one unit wide: 128
        // pixels at 128 to the unit, for example. A sprite of another size would overlap its
        // neighbours or leave gaps in the grid.
        EXPECT_FLOAT_EQ(sprite->GetRect().width, sprite->GetPixelsToUnits()) << prefab->GetName();
        EXPECT_EQ(seen.end(), std::find(seen.begin(), seen.end(), std::string(sprite->GetName())));
        seen.push_back(sprite->GetName());
    }
    // A placed part shows its sprite where it stands.
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, box);
    auto* placed = static_cast<GameObject*>(box->get_gameObject()->GetCachedPtr());
    SpriteRenderer* drawn = placed->QueryComponent<SpriteRenderer>();
    ASSERT_NE(nullptr, drawn);
    EXPECT_TRUE(drawn->GetEnabled());
    const AABB& bounds = drawn->GetWorldAABB();
    // The extent is half the size, so 0.5 stands for a part one unit across.
    EXPECT_NEAR(0.5f, bounds.m_Extent.x, 1e-3f);
    EXPECT_NEAR(0.5f, bounds.m_Extent.y, 1e-3f);
    EXPECT_NEAR(box->Position().x, bounds.m_Center.x, 1e-3f);
}

// The run button is drawn over the area a tap on it takes, as wide as that area, while building;
// it follows the area where the level's data moves it. In the run, where a tap on it does
// nothing, it is hidden with the arrows and the tray's panel, and it comes back with building.
TEST_F(GameMachineStartup, TheRunButtonIsASpriteDrawnOverItsTapArea)
{
    // The core is there so that the machine has something to run with; the button itself belongs
    // to the tray and not to the machine.
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    ASSERT_NE(nullptr, tray->GetRunButtonVisual());
    auto* button = static_cast<GameObject*>(tray->GetRunButtonVisual()->GetCachedPtr());
    ASSERT_NE(nullptr, button);
    SpriteRenderer* drawn = button->QueryComponent<SpriteRenderer>();
    ASSERT_NE(nullptr, drawn);
    auto* sprite = dynamic_cast<Sprite*>(Object::IDToPointer(drawn->GetSpriteInstanceID()));
    ASSERT_NE(nullptr, sprite);
    // Reads the layout and the drawn bounds anew on each call, so the same check serves before the
    // move, after it and after the run. An extent of 0.6 is half the width: the button is 1.2
    // units across.
    const auto expectOverTapArea = [&](const char* when) {
        EXPECT_TRUE(button->IsActiveInHierarchy()) << when;
        EXPECT_TRUE(drawn->GetEnabled()) << when;
        const AABB& bounds = drawn->GetWorldAABB();
        EXPECT_NEAR(Cobblecart::GetComponentOf<Cobblecart::BuildScreenLayout>(m_Level->get_gameObject())->runButton.x, bounds.m_Center.x, 1e-3f) << when;
        EXPECT_NEAR(Cobblecart::GetComponentOf<Cobblecart::BuildScreenLayout>(m_Level->get_gameObject())->runButton.y, bounds.m_Center.y, 1e-3f) << when;
        EXPECT_NEAR(0.6f, bounds.m_Extent.x, 1e-3f) << when;
        EXPECT_NEAR(0.6f, bounds.m_Extent.y, 1e-3f) << when;
    };
    expectOverTapArea("at the start");
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GetComponentOf<Cobblecart::BuildScreenLayout>(m_Level->get_gameObject())->runButton = ZizavEngine::Vector3 {7.0f, -1.0f, -2.0f}; }));
    // The tray places the button as frames pass and not at the moment the data changes, so the new
    // position is checked two frames later.
    ASSERT_TRUE(s_Harness->Frames(2));
    expectOverTapArea("moved");
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::LevelFinish::Of(m_Level)->StartRun(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(button->IsActiveInHierarchy());
    // The button is hidden through its parent, which also holds the other widgets. That is why the
    // parent's own flag is checked as well as the button's state in the hierarchy.
    GameObject* widgets = button->GetTransform().GetParent()->GetGameObjectPtr();
    ASSERT_NE(nullptr, widgets);
    EXPECT_STREQ(Level::kWidgetRoot, widgets->GetName());
    EXPECT_FALSE(widgets->IsSelfActive());
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->SetGameState(Cobblecart::GameState::Building); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    expectOverTapArea("back to building");
}

// Collects the questions the rest of the game asks of a machine: which part types it holds, how
// many parts remain, which marks are set and how much power it needs. The last part checks what
// the start of the run resets or adds up.
TEST_F(GameMachineStartup, TheMachineAnswersWhatItHoldsKeepsItsMarksAndSumsItsPowerDemandAtTheStart)
{
    Cobblecart::ContraptionController* machine =
        Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}, {0, -1, PartTypes::kMotorWheel}, {1, -1, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* wheel = machine->FindPartAt(1, -1);
    ASSERT_NE(nullptr, wheel);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Only one of the two motor wheels gets index 3. The lookups by type and index below must
        // then match both on the same part: a frame box with index 3 is not found, nor is a wheel
        // with index 4.
        wheel->customPartIndex = 3;
        const struct
        {
            // The balloon, which the machine does not have, covers the empty answer: a count of 0,
            // no match and a null part.
            int partType, count;
        } holds[] = {{PartTypes::kFrameBox, 2}, {PartTypes::kCore, 1}, {PartTypes::kMotorWheel, 2}, {PartTypes::kBalloon, 0}};
        for (const auto& h : holds)
        {
            EXPECT_EQ(h.count, machine->CountPartsOfType(h.partType)) << h.partType;
            EXPECT_EQ(h.count > 0, machine->HasPartOfType(h.partType)) << h.partType;
            Cobblecart::BasePart* found = machine->FindPartOfType(h.partType);
            EXPECT_EQ(h.count > 0, found != nullptr) << h.partType;
            if (found != nullptr)
            {
                EXPECT_EQ(h.partType, found->partType);
            }
            EXPECT_EQ(found, machine->FindAnyPartOfType(h.partType)) << h.partType;
        }
        EXPECT_TRUE(machine->HasPartOfTypeAndIndex(PartTypes::kMotorWheel, 3));
        EXPECT_FALSE(machine->HasPartOfTypeAndIndex(PartTypes::kMotorWheel, 4));
        EXPECT_FALSE(machine->HasPartOfTypeAndIndex(PartTypes::kFrameBox, 3));
        EXPECT_EQ(5, machine->GetRemainingPartCount());
        machine->CountLostPart();
        EXPECT_EQ(4, machine->GetRemainingPartCount());

        // A key's mark is replaced, not added beside it.
        EXPECT_FALSE(machine->HasMarkerOne());
        // The first number is the mark and the second its key. Key 7 goes from 2 to 1 to 5, so a
        // mark of 1 exists only in between; then key 8 takes 1 and the answer is yes again. Had
        // the marks piled up, the answer would have stayed yes after the 5.
        machine->SetMarker(2, 7);
        EXPECT_FALSE(machine->HasMarkerOne());
        machine->SetMarker(1, 7);
        EXPECT_TRUE(machine->HasMarkerOne());
        machine->SetMarker(5, 7);
        EXPECT_FALSE(machine->HasMarkerOne());
        machine->SetMarker(1, 8);
        EXPECT_TRUE(machine->HasMarkerOne());

        // Both flags are set before the run on purpose: the lost flag must be cleared by the
        // start, which could not be seen if it had been clear already.
        machine->SetPartLostFlag();
        machine->SetMainContactFlag(true);
    }));
    EXPECT_TRUE(machine->get_PartLostFlag());
    EXPECT_TRUE(machine->get_MainContactFlag());
    ASSERT_TRUE(Run());
    // The run's start clears the lost flag, sums the demand and centres on the core part.
    EXPECT_FALSE(machine->get_PartLostFlag());
    EXPECT_FALSE(machine->IsBlocked());
    float demand = 0;
    for (int i = 0; i < machine->GetPartCount(); ++i)
        demand += machine->GetPart(i)->powerDemand;
    // A demand of zero on both sides would match without showing that anything had been added up.
    EXPECT_GT(demand, 0.0f);
    EXPECT_FLOAT_EQ(demand, machine->GetTotalPowerDemand());
    EXPECT_EQ(machine->FindPartOfType(PartTypes::kCore), machine->GetFocusPart());

    // Without joints the destruction below would pass with nothing to destroy.
    ASSERT_GT(machine->GetJointCount(), 0);
    // Held where the collector sees them once the machine forgets them.
    plat::do2rur::Array<ZizavEngine::Joint*>* joints = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        joints = plat::do2rur::NewArray<ZizavEngine::Joint*>(machine->GetJointCount());
        for (int i = 0; i < machine->GetJointCount(); ++i)
            (*joints)[i] = machine->GetJoint(i);
        machine->DestroyAllJoints();
    }));
    EXPECT_EQ(0, machine->GetJointCount());
    // The machine forgets its joints at once, but the engine's joint objects are gone only after a
    // frame, so they are checked later than the count.
    ASSERT_TRUE(s_Harness->Frames(1));
    for (int i = 0; i < joints->Length(); ++i)
        EXPECT_FALSE(Cobblecart::IsAlive((*joints)[i])) << i;
}

// A component is a group of parts held together by joints, and power is shared within it. The test
// reads the groups during a run, breaks one wheel off and follows the rebuild, which leaves the
// old groups in force until the new ones are complete.
TEST_F(GameMachineStartup, TheRunningMachinesComponentsCarryItsPowerAndARebuildPublishesOnlyWhenDone)
{
    // Four boxes on four motor wheels under the core part: the core's output of 2 against a
    // demand of 4.
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {2, 0, PartTypes::kFrameBox},
        {3, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}, {0, -1, PartTypes::kMotorWheel}, {1, -1, PartTypes::kMotorWheel},
        {2, -1, PartTypes::kMotorWheel}, {3, -1, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(s_Harness->Step([&] {
        // The layer whose parts take no taps, found by its name.
        EXPECT_EQ(Level::kNoTapLayer, machine->ignoredLayer);
        // While building no part is in a component: the per-component operations find none.
        EXPECT_EQ(0, machine->GetComponentCount());
        // A part outside a component has index -1. The per-component calls accept that value and
        // answer with nothing, so callers need not check for it first.
        EXPECT_EQ(-1, machine->FindPartAt(3, -1)->get_ConnectedComponentIndex());
        EXPECT_EQ(0, machine->ToggleComponentConsumers(-1));
        EXPECT_FALSE(machine->ComponentHasActiveConsumer(-1));
        // Joints strong enough to hold, but breakable, so that one part's can be destroyed.
        auto* strong = plat::do2rur::NewArray<float>(5);
        for (int i = 0; i < 5; ++i)
            (*strong)[i] = 1.0e6f;
        // The joints get their strengths as the run starts, so the table has to be set beforehand.
        // With weaker joints the machine could come apart by itself and change the groups the test
        // counts.
        machine->SetJointStrengths(strong);
    }));
    ASSERT_TRUE(Run());
    Cobblecart::BasePart* core = machine->FindPartOfType(PartTypes::kCore);
    Cobblecart::BasePart* lastWheel = machine->FindPartAt(3, -1);
    ASSERT_NE(nullptr, core);
    ASSERT_NE(nullptr, lastWheel);
    ASSERT_EQ(1, machine->GetComponentCount());
    const int c = core->get_ConnectedComponentIndex();
    ASSERT_EQ(0, c);
    // Four boxes, the core and four wheels, all in one group.
    EXPECT_EQ(9, machine->GetComponentPartCount(c));
    EXPECT_TRUE(machine->IsInMainComponents(lastWheel));
    // The core part drives but is no source of its own kind.
    EXPECT_FALSE(machine->ComponentHasSourcePart(c));
    // Output over demand is 2 / 4, raised to 0.75, which gives about 0.595: with half the power a
    // wheel runs at more than half strength.
    EXPECT_NEAR(std::pow(0.5f, 0.75f), machine->GetComponentPowerFactor(lastWheel), 1e-4f);
    ASSERT_TRUE(s_Harness->Step([&] {
        // The wheels go on together, and off together.
        const bool wasOn = machine->ComponentHasActiveConsumer(c);
        EXPECT_EQ(4, machine->ToggleComponentConsumers(c));
        EXPECT_NE(wasOn, machine->ComponentHasActiveConsumer(c));
        // The test does not assume whether the wheels start on or off. If the first toggle turned
        // them off, a second one turns them on, so the last toggle below starts from a known
        // state.
        if (!machine->ComponentHasActiveConsumer(c))
            machine->ToggleComponentConsumers(c);
        EXPECT_TRUE(machine->ComponentHasActiveConsumer(c));
        // The return value is the number of consumers switched, here the four wheels; the core and
        // the boxes are not among them.
        EXPECT_EQ(4, machine->ToggleComponentConsumers(c));
        EXPECT_FALSE(machine->ComponentHasActiveConsumer(c));
        // A component with an index out of range answers nothing.
        EXPECT_FALSE(machine->ComponentHasActiveConsumer(1));
        EXPECT_FALSE(machine->ComponentHasSourcePart(-1));
        EXPECT_EQ(0.0f, machine->GetComponentContactTime(1));
    }));

    // The last wheel comes loose: a rebuild advances a step a frame and publishes nothing until
    // it is done.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The wheel hangs on a single joint, so destroying it separates the wheel completely. The
        // groups do not follow by themselves in this step; the rebuild is started explicitly.
        EXPECT_EQ(1, machine->DestroyJointsOf(lastWheel));
        machine->StartComponentRebuild();
    }));
    EXPECT_TRUE(machine->IsRebuilding());
    // One group is still reported although the wheel is already loose: during a rebuild readers
    // see the previous complete result, never a half-finished one.
    EXPECT_EQ(1, machine->GetComponentCount());
    for (int frame = 0; frame < 10 && machine->IsRebuilding(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(machine->IsRebuilding());
    ASSERT_EQ(2, machine->GetComponentCount());
    // The group numbers may change in a rebuild, so the core's index is read again instead of
    // reusing the earlier one.
    EXPECT_EQ(8, machine->GetComponentPartCount(core->get_ConnectedComponentIndex()));
    EXPECT_FALSE(machine->IsInMainComponents(lastWheel));
    EXPECT_TRUE(machine->IsInMainComponents(core));
    EXPECT_EQ(0.0f, machine->GetComponentPowerFactor(lastWheel));
    // The loose wheel no longer draws on the core, so the demand falls from 4 to 3 and the factor
    // rises to (2 / 3) to the power 0.75, about 0.738. The wheel, cut off from the core, gets 0.
    EXPECT_NEAR(std::pow(2.0f / 3.0f, 0.75f), machine->GetComponentPowerFactor(core), 1e-4f);

    // Finished on demand, a rebuild publishes at once.
    ASSERT_TRUE(s_Harness->Step([&] {
        machine->StartComponentRebuild();
        EXPECT_TRUE(machine->IsRebuilding());
        // For callers that need the groups now and cannot wait for the frames a rebuild would
        // otherwise take.
        machine->FinishComponentRebuild();
        EXPECT_FALSE(machine->IsRebuilding());
        EXPECT_EQ(2, machine->GetComponentCount());
        EXPECT_TRUE(machine->IsInMainComponents(core));
        // The parts in placing order, as the machine lists them.
        plat::do2rur::Array<Cobblecart::BasePart*>* parts = machine->get_Parts();
        ASSERT_EQ(machine->GetPartCount(), parts->Length());
        for (int i = 0; i < parts->Length(); ++i)
            EXPECT_EQ(machine->GetPart(i), (*parts)[i]) << i;
    }));
}

// The widgets' places are worked out from the machine's position, so they are checked once where
// the machine stands and once after it has been moved 2.5 units to the right.
TEST_F(GameMachineStartup, TheSideWidgetsStandBesideTheBuildAreaHalfwayUpAndFollowTheMachine)
{
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}}));
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    Cobblecart::ContraptionController* machine = m_Level->get_Contraption();
    ZizavEngine::GameObject* left = tray->GetSideWidget(-1);
    ZizavEngine::GameObject* right = tray->GetSideWidget(1);
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, right);
    // Rows are counted from 0 and a row's number is the height of its centre, so the middle lies
    // at half of the last row's number: with five rows, at 2.
    const float middle = (Level::kBuildHeight - 1) * 0.5f;
    const float depth = left->get_transform()->get_position().z;
    for (const float shift : {0.0f, 2.5f})
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            ZizavEngine::Vector3 at = machine->get_transform()->get_position();
            at.x += shift;
            machine->get_transform()->set_position(at);
        }));
        // The widgets are moved when the tray next updates, so a frame must pass after the
        // machine's move.
        ASSERT_TRUE(s_Harness->Frames(1));
        const ZizavEngine::Vector3 origin = machine->get_transform()->get_position();
        const ZizavEngine::Vector3 l = left->get_transform()->get_position();
        const ZizavEngine::Vector3 r = right->get_transform()->get_position();
        // One column outside the build area and then the widget's own offset beyond that; the
        // right side mirrors this from the last column.
        EXPECT_NEAR(origin.x + Level::kBuildFirstColumn - 1 - Cobblecart::PartTrayController::kSideWidgetOffset, l.x, 1e-4f) << shift;
        EXPECT_NEAR(origin.x + Level::kBuildLastColumn + 1 + Cobblecart::PartTrayController::kSideWidgetOffset, r.x, 1e-4f) << shift;
        EXPECT_NEAR(origin.y + middle, l.y, 1e-4f) << shift;
        EXPECT_NEAR(origin.y + middle, r.y, 1e-4f) << shift;
        // Each keeps its own depth.
        EXPECT_FLOAT_EQ(depth, l.z) << shift;
    }
}

// Feeds the wheel's counter by hand with angles and times instead of turning a real wheel over, so
// the bounds can be hit exactly. The real part of the set-up is the run, which the wheel needs to
// resolve its layers.
TEST_F(GameMachineStartup, AMotorWheelReportsItsAchievementOnceAfterMoreThanThreeSecondsUpsideDownOnTheGround)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, -1, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    auto* wheel = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(0, -1));
    ASSERT_NE(nullptr, wheel);
    auto* achievements = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, achievements);
    // The wheel resolves the layers it looks through when the run starts.
    ASSERT_TRUE(Run());
    EXPECT_FALSE(wheel->IsLayerDriven(Level::kPartLayer));
    EXPECT_TRUE(wheel->IsLayerDriven(0));
    // The rows depend on each other, since the time carries over. The three resets leave 0, then
    // 1.5 and 1.5 make exactly 3, which is not enough, and a further 0.1 makes 3.1 and reports. An
    // angle of 100 does not count as upside down while 101 and 259 do.
    const struct
    {
        float z;
        bool grounded;
        float seconds, expectedTime;
        bool reported;
    } frames[] = {
        {180, true, 1.0f, 1.0f, false},
        {90, true, 1.0f, 0.0f, false},   // upright again: the count starts over
        {180, false, 1.0f, 0.0f, false}, // in the air
        {100, true, 1.0f, 0.0f, false},  // the bounds are not upside down
        {101, true, 1.5f, 1.5f, false},
        {259, true, 1.5f, 3.0f, false}, // exactly three seconds is not yet more
        {180, true, 0.1f, 3.1f, true},
        {180, true, 5.0f, 0.0f, true}, // reported once: the count stays at zero
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        System::String* id = System::String::New(Manifest::Achievements::kUpsideDownWheel);
        // The run may already have added to the counter, so it is cleared before the first row.
        wheel->upsideDownTime = 0;
        for (const auto& f : frames)
        {
            // Set before each call because TrackUpsideDown needs both: the angle comes in as an
            // argument, the contact from the wheel's own field.
            wheel->isGrounded = f.grounded;
            wheel->TrackUpsideDown(f.z, f.seconds);
            EXPECT_NEAR(f.expectedTime, wheel->GetUpsideDownTime(), 1e-5f) << f.z << " " << f.seconds;
            EXPECT_EQ(f.reported, wheel->get_AchievementReported()) << f.z << " " << f.seconds;
            // The reporter's progress is checked beside the wheel's flag: the achievement must
            // arrive in full with the report and not build up before it.
            EXPECT_EQ(f.reported ? 100.0 : 0.0, achievements->GetProgress(id)) << f.z << " " << f.seconds;
        }
    }));
}

// A wheel keeps the body of the thing it stands on, but the level's fixed ground does not count as
// one. The two passes differ only in the layer of the same piece of ground, so the layer alone
// decides the result.
TEST_F(GameMachineStartup, AMotorWheelTakesTheBodyOfWhatItStandsOnUnlessItIsTheLevelsGroundLayer)
{
    for (const int layer : {Level::kGroundLayer, 0})
    {
        SCOPED_TRACE(layer);
        // The ground gets a body and perhaps another layer in each pass, and the next pass
        // requires it to be without a body again, so each pass depends on Build giving a fresh
        // level.
        Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kMotorWheel}, {0, 1, PartTypes::kCore}});
        ASSERT_NE(nullptr, machine);
        auto* wheel = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(0, 0));
        ASSERT_NE(nullptr, wheel);
        ASSERT_TRUE(Run());
        ASSERT_TRUE(s_Harness->Frames(30));
        ZizavEngine::Rigidbody* ground = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            ASSERT_TRUE(wheel->IsGrounded()) << "the wheel landed";
            ZizavEngine::RaycastHit hit {};
            // Finds the piece of ground from the wheel's hub downward. The mask leaves out the
            // layer of the parts, or the ray could stop at the machine itself.
            ASSERT_TRUE(ZizavEngine::Physics::Raycast(wheel->get_Hub()->get_position(), ZizavEngine::Vector3 {0.0f, -1.0f, 0.0f}, &hit, 3.0f, ~(1 << Level::kPartLayer), 1));
            ZizavEngine::GameObject* piece = hit.get_collider()->get_gameObject();
            ASSERT_EQ(Level::kGroundLayer, piece->get_layer());
            ASSERT_EQ(nullptr, hit.get_collider()->get_attachedRigidbody()) << "the level's ground has no body of its own";
            // A body of its own, held still.
            ground = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(piece);
            ground->set_useGravity(false);
            ground->set_isKinematic(true);
            // In the first pass this sets the layer the piece already has; in the second it takes
            // the piece out of the ground layer.
            piece->set_layer(layer);
            // The core is held still so that the powered wheel does not drive the machine off the
            // piece under test before it is read.
            machine->FindPartOfType10()->GetBody()->set_isKinematic(true);
            wheel->SetPowered(true);
        }));
        ASSERT_NE(nullptr, ground);
        ASSERT_TRUE(s_Harness->Frames(5));
        EXPECT_TRUE(wheel->IsGrounded());
        // Null on the ground layer even though the piece has a body there too, which shows that
        // the body is refused and not merely absent.
        EXPECT_EQ(layer == Level::kGroundLayer ? nullptr : ground, wheel->groundBody);
    }
}

// A wheel learns where to look for ground from its contacts. Without a first contact it must have
// no direction, no hit and no ground, and the spin shown is then simply the top speed, with the
// gearbox deciding its sign.
TEST_F(GameMachineStartup, AMotorWheelThatNeverTouchedAnythingFindsNoGroundAndShowsItsTopSpeedReversedByItsGearbox)
{
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kCore}, {2, 1, PartTypes::kFrameBox},
        {0, 0, PartTypes::kMotorWheel}, {2, 0, PartTypes::kMotorWheel}, {1, 2, PartTypes::kGearbox}});
    ASSERT_NE(nullptr, machine);
    auto* wheel = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(0, 0));
    Cobblecart::BasePart* gearbox = machine->FindPartAt(1, 2);
    ASSERT_NE(nullptr, wheel);
    ASSERT_NE(nullptr, gearbox);
    // High above the level the machine falls for a long while before anything touches it.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The machine is lifted before the run starts, so that no part has touched anything by the
        // time the wheel is read.
        ZizavEngine::Transform* place = machine->get_transform();
        place->set_position(place->get_position() + ZizavEngine::Vector3 {0.0f, 60.0f, 0.0f});
    }));
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Step([&] { wheel->SetPowered(true); }));
    ASSERT_TRUE(s_Harness->Frames(5));
    ASSERT_GT(wheel->GetMaxSpeed(), 0.0f);
    const ZizavEngine::Vector3 aim = wheel->get_CastDirection();
    // The squared length is exactly 0 only for a direction that was not set, so no tolerance is
    // used.
    EXPECT_EQ(0.0f, aim.x * aim.x + aim.y * aim.y + aim.z * aim.z);
    EXPECT_FALSE(wheel->IsGrounded());
    EXPECT_FALSE(wheel->rayHit);
    EXPECT_FLOAT_EQ(wheel->GetMaxSpeed(), wheel->spinSpeed);
    // A switched-on gearbox turns the shown spin the other way; switched off, the wheel coasts.
    ASSERT_TRUE(s_Harness->Step([&] { gearbox->Activate(); }));
    ASSERT_TRUE(gearbox->IsPowerEnabled());
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FLOAT_EQ(-wheel->GetMaxSpeed(), wheel->spinSpeed);
    ASSERT_TRUE(s_Harness->Step([&] { wheel->SetPowered(false); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // Two frames after the power went off the spin must lie between the full reversed speed and
    // zero: it is fading and neither stopped at once nor ran on unchanged.
    EXPECT_LT(wheel->spinSpeed, 0.0f);
    EXPECT_GT(wheel->spinSpeed, -wheel->GetMaxSpeed());
}

// Calls the collision handler directly with made-up contacts, which gives control over their order
// and over whose collider each belongs to.
TEST_F(GameMachineStartup, AMotorWheelAimsItsGroundSearchAtTheFirstContactThatIsNotItsOwnCollider)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, -1, PartTypes::kMotorWheel}, {1, 0, PartTypes::kFrameBox}, {1, -1, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    auto* wheel = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(0, -1));
    auto* neighbour = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(1, -1));
    ASSERT_NE(nullptr, wheel);
    ASSERT_NE(nullptr, neighbour);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Collider* own = wheel->get_OwnCollider();
        ZizavEngine::Collider* frame = Cobblecart::GetComponentOf<ZizavEngine::Collider>(machine->FindPartAt(0, 0)->get_gameObject());
        // Another wheel's own collider is ground like any other to this one.
        ZizavEngine::Collider* other = neighbour->get_OwnCollider();
        ASSERT_NE(nullptr, own);
        ASSERT_NE(nullptr, frame);
        ASSERT_NE(nullptr, other);
        const ZizavEngine::Vector3 up {0, 1, 0}, down {0, -1, 0}, left {-1, 0, 0}, right {1, 0, 0};
        // The cases run in this order and share the wheel's aim, so where the wheel's own collider
        // is the only contact the expected direction is the one the case before left behind: down
        // in the second case, right in the fifth.
        const struct
        {
            std::vector<std::pair<ZizavEngine::Collider*, ZizavEngine::Vector3>> contacts;
            ZizavEngine::Vector3 aim;
        } cases[] = {
            {{{frame, down}}, down},
            {{{own, up}}, down}, // its own collider says nothing: the aim stays
            {{{own, up}, {frame, left}}, left},
            {{{own, right}, {own, up}, {other, right}}, right},
            {{{own, down}}, right},
            {{{frame, up}, {own, left}}, up},
        };
        // The hub is placed away from the origin, so that a direction taken from the contact point
        // alone, without subtracting the hub, would come out wrong.
        wheel->hubPosition = ZizavEngine::Vector3 {2.0f, 3.0f, 0.0f};
        wheel->castDirection = ZizavEngine::Vector3 {0, 0, 0};
        int index = 0;
        for (const auto& c : cases)
        {
            auto* collision = plat::do2rur::New<ZizavEngine::Collision>();
            collision->m_Contacts = plat::do2rur::NewArray<ZizavEngine::ContactPoint>(static_cast<std::int32_t>(c.contacts.size()));
            for (std::size_t i = 0; i < c.contacts.size(); ++i)
            {
                ZizavEngine::ContactPoint& contact = (*collision->m_Contacts)[static_cast<std::int32_t>(i)];
                // Contacts half a unit from the hub, in their direction.
                contact.m_Point = wheel->hubPosition + c.contacts[i].second * 0.5f;
                // A contact names its collider by instance id and not by pointer, and the wheel
                // recognises its own collider by that id.
                contact.m_OtherColliderInstanceID = c.contacts[i].first->GetInstanceID();
            }
            wheel->OnCollisionStay(collision);
            // The aim is a unit direction although the contacts lie half a unit away: with the hub
            // at (2, 3, 0) a contact at (2, 2.5, 0) must give (0, -1, 0).
            const ZizavEngine::Vector3 aim = wheel->get_CastDirection();
            EXPECT_NEAR(c.aim.x, aim.x, 1e-5f) << "case " << index;
            EXPECT_NEAR(c.aim.y, aim.y, 1e-5f) << "case " << index;
            EXPECT_NEAR(c.aim.z, aim.z, 1e-5f) << "case " << index;
            ++index;
        }
    }));
}

// Within 1e-4 on each axis.
::testing::AssertionResult Near(ZizavEngine::Vector3 expected, ZizavEngine::Vector3 actual)
{
    // Written with less-than, so a coordinate that is not a number makes the comparison false and
    // the check fails instead of passing unnoticed.
    if (std::fabs(expected.x - actual.x) < 1e-4f && std::fabs(expected.y - actual.y) < 1e-4f && std::fabs(expected.z - actual.z) < 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// One hinge and one fixed joint on the same left box allow a comparison: the hinge's two parts
// both ask for preprocessing, while for the fixed joint only the left box does.
TEST_F(GameMachineStartup, ATightHingeMeetsAtTheMidpointInEachPartsOwnSpaceAndPreprocessesOnlyWhenBothPartsAskForIt)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {0, -1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* left = machine->FindPartAt(0, 0);
    Cobblecart::BasePart* right = machine->FindPartAt(1, 0);
    Cobblecart::BasePart* below = machine->FindPartAt(0, -1);
    ASSERT_TRUE(left != nullptr && right != nullptr && below != nullptr);
    ASSERT_TRUE(s_Harness->Step([&] {
        // The left box is turned a quarter: its own space differs from the world's.
        left->SetRotation(1);
        // The kind set on the right box alone is enough to make their shared joint a hinge. The
        // box below keeps its default kind and gets a fixed joint, and its flag stays unset.
        right->jointKind = 1;
        left->jointFlag = true;
        right->jointFlag = true;
    }));
    ASSERT_TRUE(Run());
    ASSERT_EQ(2, machine->GetJointCount());
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* hinge = plat::do2rur::As<ZizavEngine::HingeJoint>(machine->GetJoint(0));
        ASSERT_NE(nullptr, hinge);
        EXPECT_EQ(left, machine->GetJointPartA(0));
        EXPECT_FALSE(hinge->get_autoConfigureConnectedAnchor());
        // The right box lies one unit along the world's x: along the turned box's -y.
        EXPECT_TRUE(Near(ZizavEngine::Vector3 {0.0f, -0.5f, 0.0f}, hinge->get_anchor()));
        // The right box is not turned, so the midpoint between the two lies at -0.5 along its own
        // x. The same world point is (0, -0.5, 0) for the turned left box.
        EXPECT_TRUE(Near(ZizavEngine::Vector3 {-0.5f, 0.0f, 0.0f}, hinge->get_connectedAnchor()));
        EXPECT_TRUE(hinge->get_useLimits());
        EXPECT_TRUE(hinge->get_enablePreprocessing());
        auto* fixed = plat::do2rur::As<ZizavEngine::FixedJoint>(machine->GetJoint(1));
        ASSERT_NE(nullptr, fixed);
        EXPECT_EQ(below, Cobblecart::PartOf(fixed->get_connectedBody()->get_gameObject()));
        EXPECT_FALSE(fixed->get_enablePreprocessing());
        // The part's joints listed for others are its fixed and sprung ones, not the tight hinge.
        plat::do2rur::Array<ZizavEngine::Joint*>* listed = machine->GetJointsOf(right);
        // The right box is held by a joint and still lists none, so an empty list here does not
        // mean that a part is loose.
        EXPECT_EQ(0, listed->Length());
        listed = machine->GetJointsOf(below);
        ASSERT_EQ(1, listed->Length());
        EXPECT_EQ(static_cast<ZizavEngine::Joint*>(fixed), (*listed)[0]);
    }));
}

// The run collects its parts from the objects under the machine and not only from the grid. A box
// attached by hand must therefore be given a cell and a joint like the others.
TEST_F(GameMachineStartup, TheRunTakesItsPartsFromTheMachinesObjectsAndSetsUpTheMachinesOwnBody)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* stray = nullptr;
    ZizavEngine::Rigidbody* own = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // A box put under the machine's object by hand, never placed on the grid.
        stray = Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kFrameBox);
        stray->get_transform()->SetParent(machine->get_transform(), false);
        stray->get_transform()->set_localPosition(ZizavEngine::Vector3 {1.0f, 0.0f, -0.1f});
        own = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(machine->get_gameObject());
        // These three settings are the opposite of what the run should leave behind, so each check
        // at the end proves that the run really wrote the value.
        own->set_isKinematic(true);
        own->set_useGravity(true);
        own->set_interpolation(0);
    }));
    ASSERT_NE(nullptr, stray);
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(nullptr, machine->FindPartAt(1, 0));
    ASSERT_TRUE(Run());
    // The cell comes from the box's local position: x of 1 and y of 0 put it at column 1, row 0,
    // and its small depth offset plays no part.
    EXPECT_EQ(stray, machine->FindPartAt(1, 0));
    EXPECT_EQ(2, machine->GetPartCount());
    ASSERT_EQ(1, machine->GetJointCount());
    EXPECT_EQ(stray, machine->GetJointPartB(0));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The settings are read from the native body behind the script object, where the physics
        // engine keeps them.
        const auto* body = static_cast<const Rigidbody*>(Scripting::GetCachedPtrFromScriptingWrapper(own));
        ASSERT_NE(nullptr, body);
        EXPECT_FALSE(body->GetIsKinematic());
        EXPECT_FALSE(body->GetUseGravity());
        EXPECT_EQ(1, body->GetInterpolation());
    }));
}

// The last argument of PlacePart decides whether the grid may turn the new part. Two identical
// boxes go into the same cell, one each way, so the rotation can differ only because of that
// argument.
TEST_F(GameMachineStartup, APartPlacedWithoutNoticeKeepsItsRotationWhileANoticedOneTurnsTowardItsNeighbour)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    // A box that joins only on its top and turns toward a neighbour it can attach to.
    const auto topJoiner = [&] {
        Cobblecart::BasePart* part = Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kFrameBox);
        // The part's own fields and its grid data are set to the same values, so that it makes no
        // difference which of the two the joining rules read.
        part->primaryConnection = part->Grid().primaryConnection = 2;
        part->autoOrientMode = part->Grid().autoOrientMode = 1;
        return part;
    };
    Cobblecart::BasePart* quiet = nullptr;
    Cobblecart::BasePart* noticed = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        quiet = topJoiner();
        machine->PlacePart(1, 0, quiet, false);
        EXPECT_EQ(0, quiet->rotation);
        // Frees the cell for the second box. The first one leaves the grid but its object stays
        // alive, which is why it is destroyed at the end of the step.
        machine->RemovePartAtCell(1, 0);
        noticed = topJoiner();
        machine->PlacePart(1, 0, noticed, true);
        // Its left neighbour joins: side 3 for a top-joining kind is one quarter turn.
        EXPECT_EQ(1, noticed->rotation);
        EXPECT_TRUE(machine->CanConnectInDirection(noticed, 2));
        ZizavEngine::Object::Destroy(quiet->get_gameObject());
    }));
}

// A part's constructor sets the defaults every kind shares; a kind's own constructor must run it
// too, or its prefab keeps zeros where the data leaves them (a rope with no reach for taps).
TEST_F(GameMachineStartup, EveryPartPrefabKeepsTheDefaultsItsDataLeavesUnset)
{
    ASSERT_NE(nullptr, Build({}));
    ASSERT_NE(nullptr, Cobblecart::LevelPartLibrary::Of(m_Level)->partPrefabs);
    for (int i = 0; i < Cobblecart::LevelPartLibrary::Of(m_Level)->partPrefabs->Length(); ++i)
    {
        // Each entry in the library is read as a part, whatever its kind, because the two values
        // checked below belong to the shared base.
        Cobblecart::BasePart* part = Cobblecart::PartOf((*Cobblecart::LevelPartLibrary::Of(m_Level)->partPrefabs)[i]);
        ASSERT_NE(nullptr, part) << Level::kPrefabNames[i];
        EXPECT_FLOAT_EQ(1.0f, part->mass) << Level::kPrefabNames[i];
        EXPECT_FLOAT_EQ(0.5f, part->reach) << Level::kPrefabNames[i];
    }
}

// Creates parts in code, with no prefab data over them, so what is read here is what the
// constructors and the waking of the object set up. The second half checks how turning and
// mirroring share one rotation.
TEST_F(GameMachineStartup, ANewPartStartsWithItsDefaultsAndTheMirrorReplacesItsTurn)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("FreshPart"));
        auto* part = Cobblecart::AddComponentTo<Cobblecart::BasePart>(object);
        ASSERT_NE(nullptr, part);
        EXPECT_FLOAT_EQ(1.0f, part->mass);
        EXPECT_FLOAT_EQ(0.5f, part->reach);
        EXPECT_EQ(2, part->connectionRule);
        EXPECT_EQ(7, part->secondaryConnection);
        EXPECT_EQ(0, part->rotation);
        EXPECT_EQ(-1, part->get_ConnectedComponentIndex());
        // -1 means that the part belongs to no component and has no second index; 0 would already
        // be a valid component.
        EXPECT_EQ(-1, part->get_AuxIndex());
        // No saved flag: both marks, set by default, make it marked.
        EXPECT_TRUE(part->flagA && part->flagB);
        EXPECT_TRUE(part->IsMarked());
        // Being marked takes both flags, so clearing one is enough to undo it.
        part->flagB = false;
        EXPECT_FALSE(part->IsMarked());
        EXPECT_TRUE(part->get_AwakeDone());
        // A static value shared by all parts, which has been looked up by the time a part has
        // woken.
        EXPECT_NE(-1, Cobblecart::BasePart::layerA);
        auto* wheel = Cobblecart::AddComponentTo<Cobblecart::MotorWheel>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("FreshWheel")));
        ASSERT_NE(nullptr, wheel);
        EXPECT_FLOAT_EQ(200.0f, wheel->pressForce);
        EXPECT_FLOAT_EQ(0.1f, wheel->slideDamping);
        // A new wheel counts as grounded before it has touched anything; the value is a starting
        // state and not the result of a search.
        EXPECT_TRUE(wheel->IsGrounded());
        EXPECT_FLOAT_EQ(1.0f, wheel->mass);
        // A balloon lifts by 10 up to 10 units a second, stands for one balloon, and its own
        // body only smooths its drawn pose (the run's set-up gives it its mass and drags).
        auto* balloon = Cobblecart::AddComponentTo<Cobblecart::BalloonPart>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("FreshBalloon")));
        ASSERT_NE(nullptr, balloon);
        EXPECT_FLOAT_EQ(10.0f, balloon->liftForce);
        EXPECT_FLOAT_EQ(10.0f, balloon->speedLimit);
        EXPECT_TRUE(balloon->flagK);
        EXPECT_EQ(1, balloon->balloonCount);
        EXPECT_FLOAT_EQ(1.0f, balloon->liftDirection.y);
        EXPECT_FLOAT_EQ(0.0f, balloon->liftDirection.x);
        EXPECT_FLOAT_EQ(1.0f, balloon->mass);
        // The balloon has no body until it is asked for one, so this must come before GetBody is
        // read.
        balloon->EnsureRigidbody();
        ASSERT_NE(nullptr, balloon->GetBody());
        const auto* balloonBody = static_cast<const Rigidbody*>(Scripting::GetCachedPtrFromScriptingWrapper(balloon->GetBody()));
        ASSERT_NE(nullptr, balloonBody);
        EXPECT_EQ(1, balloonBody->GetInterpolation());
        ZizavEngine::Object::Destroy(balloon->get_gameObject());

        part->SetRotation(1);
        part->SetFlipped(true);
        const ZizavEngine::Quaternion mirrored = part->get_transform()->get_localRotation();
        EXPECT_NEAR(0.0f, mirrored.x, 1e-6f);
        // A half turn about y has a y of 1 or -1 and zeros elsewhere, and both signs describe the
        // same rotation, hence the absolute value. A quarter turn mixed into it would show up in
        // x, so the mirror has replaced the turn.
        EXPECT_NEAR(1.0f, std::fabs(mirrored.y), 1e-6f);
        EXPECT_NEAR(0.0f, mirrored.z, 1e-6f);
        EXPECT_NEAR(0.0f, mirrored.w, 1e-6f);
        part->SetFlipped(false);
        const ZizavEngine::Quaternion plain = part->get_transform()->get_localRotation();
        // Taking the mirror off gives the unturned rotation and not the quarter turn set before
        // it, although the rotation field still says 1. Code that wants the turn back has to set
        // it again.
        EXPECT_NEAR(1.0f, std::fabs(plain.w), 1e-6f);
        EXPECT_EQ(1, part->rotation);
        ZizavEngine::Object::Destroy(object);
        ZizavEngine::Object::Destroy(wheel->get_gameObject());
    }));
}

// Lets a powered wheel run for 60 frames and then compares what is drawn with what the wheel
// computes. The hub and spoke angles are worked out here by the same static functions, so the test
// checks that they were applied and not the formulas themselves.
TEST_F(GameMachineStartup, ARunningMotorWheelSpinsItsHubAndRocksItsSpokesAndLooksPastItsOwnLayers)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, -1, PartTypes::kMotorWheel}, {1, 0, PartTypes::kFrameBox}, {1, -1, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    auto* wheel = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(0, -1));
    ASSERT_NE(nullptr, wheel);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Step([&] { wheel->SetPowered(true); }));
    ASSERT_TRUE(s_Harness->Frames(60));
    ASSERT_TRUE(s_Harness->Step([&] {
        namespace M = Manifest::MotorWheels;
        ASSERT_NE(nullptr, wheel->get_Hub());
        ASSERT_NE(nullptr, wheel->get_Wobble());
        ASSERT_NE(nullptr, wheel->get_OwnCollider());
        EXPECT_EQ(std::string(M::kHubChild), wheel->get_Hub()->get_gameObject()->get_name()->ToUtf8());
        EXPECT_TRUE(wheel->get_OwnCollider()->get_isTrigger());
        // The layers are looked up by name, as the numbers depend on the project's settings.
        for (const char* name : M::kIgnoredLayers)
            EXPECT_FALSE(wheel->IsLayerDriven(ZizavEngine::LayerMask::NameToLayer(System::String::New(name)))) << name;
        EXPECT_TRUE(wheel->IsLayerDriven(Level::kGroundLayer));
        EXPECT_EQ(ZizavEngine::LayerMask::NameToLayer(System::String::New(M::kNoPressLayer)), wheel->get_NoPressLayer());
        EXPECT_EQ(Level::kGroundLayer, Cobblecart::BasePart::layerA);
        // The wheel has turned with its spin.
        EXPECT_NE(0.0f, wheel->get_SpinAngle());
        // The wheel's own world angle goes into both formulas, since the hub hangs below the wheel
        // and would otherwise turn with it.
        const float z = ZizavEngine::QuaternionMath::EulerAngles(wheel->get_transform()->get_rotation()).z;
        // A rotation about z has the sine of half its angle in z and the cosine in w, so the angle
        // is halved and put in radians: 90 degrees become about 0.785, and both parts about 0.707.
        const float half = Cobblecart::MotorWheel::HubAngle(wheel->get_SpinAngle(), z) * 0.5f * 0.017453292f;
        const ZizavEngine::Quaternion hub = wheel->get_Hub()->get_localRotation();
        // Absolute values, because a rotation and its negated form are the same and either may be
        // stored.
        EXPECT_NEAR(std::fabs(std::sin(half)), std::fabs(hub.z), 1e-3f);
        EXPECT_NEAR(std::fabs(std::cos(half)), std::fabs(hub.w), 1e-3f);
        const float rock = Cobblecart::MotorWheel::WobbleAngle(wheel->get_SpinAngle(), z) * 0.5f * 0.017453292f;
        const ZizavEngine::Quaternion spokes = wheel->get_Wobble()->get_localRotation();
        EXPECT_NEAR(std::fabs(std::sin(rock)), std::fabs(spokes.z), 1e-3f);
    }));
}
// The machines' boost, joint strengths, connectors, core marker and part effects are the game data
// object's, the level scene's as the menu scene's: a level entered from the menus has them too.
TEST_F(GameMachineStartup, TheGameDataOfTheLevelAndOfTheMenusHoldsTheMachinesBoostJointsConnectorsAndEffects)
{
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}}));
    // Pairs a member of the game data with the name its prefab should have. A further prefab needs
    // only a row here to be checked in both scenes.
    const struct
    {
        ZizavEngine::GameObject* Cobblecart::LevelCatalog::*prefab;
        const char* name;
    } prefabs[] = {{&Cobblecart::LevelCatalog::boostPrefab, Level::kBoostVisual}, {&Cobblecart::LevelCatalog::attractorMarker, Level::kAttractorMarker},
        {&Cobblecart::LevelCatalog::connectorPrefabA, Level::kConnectorA}, {&Cobblecart::LevelCatalog::connectorPrefabB, Level::kConnectorB},
        {&Cobblecart::LevelCatalog::impactEffect, Level::kImpactEffect}, {&Cobblecart::LevelCatalog::breakEffect, Level::kBreakEffect},
        {&Cobblecart::LevelCatalog::coreBreakEffect, Level::kCoreBreakEffect}};
    // Fetches the game data itself on each call, because the second scene brings its own object
    // and a pointer kept from the first would not test it.
    const auto check = [&](const char* scene) {
        Cobblecart::LevelCatalog* data = Cobblecart::LevelFeedback::GameData();
        ASSERT_NE(nullptr, data) << scene;
        EXPECT_EQ(Level::kBoostFactor, data->boostFactor) << scene;
        ASSERT_NE(nullptr, data->jointStrengths) << scene;
        // The lengths are compared first, so the loop below cannot read past the expected values
        // and a longer table does not go unnoticed.
        ASSERT_EQ(static_cast<std::int32_t>(std::size(Level::kJointStrengths)), data->jointStrengths->Length()) << scene;
        for (std::int32_t i = 0; i < data->jointStrengths->Length(); ++i)
            EXPECT_EQ(Level::kJointStrengths[i], (*data->jointStrengths)[i]) << scene << " strength class " << i;
        for (const auto& entry : prefabs)
        {
            ZizavEngine::GameObject* prefab = data->*entry.prefab;
            ASSERT_TRUE(Cobblecart::IsAlive(prefab)) << scene << " " << entry.name;
            EXPECT_EQ(std::string(entry.name), prefab->get_name()->ToUtf8()) << scene;
            // Prefabs wait inactive; the game shows copies of them.
            EXPECT_FALSE(prefab->get_activeSelf()) << scene << " " << entry.name;
        }
    };
    check("level");
    // Loads the menu scene by itself, so the data object found by the second check cannot be the
    // one left over from the level.
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Manifest::Menus::kMainMenuScene));
    check("menu");
}
}
}
