// The part types of the first playable level on the player and the default data set: a row
// of frame boxes whose joints are too weak for the load breaks apart and the machine's
// components are rebuilt over frames; an explosive pushes its neighbours away with its
// falloff and drops its joints; a balloon lifts the box it is tied to and pops; a switch
// flips on a tap; a rocket burns and fades, a rope hangs its load and breaks, a weight hangs
// and drops. Each machine is built through the controller in a fresh load of the level.
// Runs in a process of its own (the engine starts once).
#include "Classes/ShellMain.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Scripts/Game/GameBootTesting.h"
#include "Scripts/Game/GameTesting.h"
#include "Scripts/Game/PointerTesting.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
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
#include "Scripts/Game/audio/AudioFader.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/IntervalSoundPlayer.h"
#include "Scripts/Game/audio/LoopingSoundPool.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/level/AssetRef.h"
#include "Scripts/Game/level/AssetSourceCache.h"
#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/level/AchievementReporter.h"
#include "Scripts/Game/parts/ConnectorDisplay.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Scripts/Game/parts/ObjectAttractor.h"
#include "Scripts/Game/parts/PartVariants.h"
#include "Scripts/Game/common/EventChannel.h"
#include "Scripts/Game/common/AutoCreateSingleton.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/PointerInput.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BalloonAnchor.h"
#include "Scripts/Game/parts/BalloonPart.h"
#include "Scripts/Game/parts/RopeComponent.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/ExplosivePart.h"
#include "Scripts/Game/parts/ForcePulsePart.h"
#include "Scripts/Game/parts/GearboxPart.h"
#include "Scripts/Game/parts/HangingWeightPart.h"
#include "Scripts/Game/parts/RocketPart.h"
#include "Scripts/Game/parts/RopePart.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/contraption/ContraptionDataset.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Game/parts/PowerTogglePart.h"
#include "Scripts/Game/parts/SpringLinkPart.h"
#include "Scripts/Game/parts/SpringPusherPart.h"
#include "Scripts/Game/parts/TimedEffects.h"
#include "Scripts/Game/parts/WheelPart.h"
#include "Scripts/Game/level/AchievementTable.h"
#include "Scripts/Game/level/AchievementTracker.h"
#include "Scripts/Game/level/CameraPath.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/level/LevelCamera.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/level/GameProgress.h"
#include "Scripts/Game/level/CaptureZone.h"
#include "Scripts/Game/common/PartBehaviourBase.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/ui/TrayLabel.h"
#include "Scripts/Game/ui/TrayView.h"
#include "Platform/GameKit/Achievement.h"
#include "Platform/GameKit/GameCenterFake.h"
#include "Scripts/Game/level/LevelPickup.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/GeometryMath.h"
#include "Scripts/Game/common/DebugCheck.h"
#include "Scripts/Game/level/CameraLetterbox.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// A manager made on first use; it counts its set-ups and can be told to fail the next one.
class AutoMadeProbe : public Cobblecart::AutoCreateSingleton<AutoMadeProbe>
{
    DO2RUR_CLASS(AutoMadeProbe, Cobblecart::AutoCreateSingleton<AutoMadeProbe>)
public:
    // Counted before the throw below, so a set-up that fails still counts: one failed and one
    // repeated set-up leave it at 2.
    DO2RUR_FIELD(Public, std::int32_t, setUps)
    DO2RUR_FIELD(Public, bool, failNextSetUp)
    DO2RUR_END

protected:
    // What the singleton base runs to set a new instance up. The request to fail is taken back
    // before the exception leaves, so it spoils one set-up and the next goes through without
    // anyone clearing the flag.
    void InitializeInstance() override
    {
        ++setUps;
        if (failNextSetUp)
        {
            failNextSetUp = false;
            plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", "set-up failed"));
        }
    }
};
}

namespace
{
// A part that can carry another on top.
class CarrierProbe : public Cobblecart::BasePart
{
    DO2RUR_CLASS(CarrierProbe, Cobblecart::BasePart)
public:
    // With this answer the controller accepts a part answering IsFlagF on the same cell: PlacePart
    // pairs the two instead of replacing the one that stands there.
    bool IsFlagE() override { return true; }
    DO2RUR_END
};

// A part that can be carried and leaves the layout incomplete.
class CarriedProbe : public Cobblecart::BasePart
{
    DO2RUR_CLASS(CarriedProbe, Cobblecart::BasePart)
public:
    // The counterpart of the carrier's flag: dropped on a cell held by a carrier, this part goes
    // on top. Its other answer, false, is what makes CheckLayout refuse the machine while the part
    // is on it.
    bool IsFlagF() override { return true; }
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
    // Raised by the override below and read by the test of the farthest part, which tells from the
    // two probes' counts which one a group command reached.
    DO2RUR_FIELD(Public, std::int32_t, activations)
    void OnActivated() override { ++activations; }
    DO2RUR_END
};
}
DO2RUR_DEFINE(NineProbe, "CobblecartTests.dll", "", "NineProbe")
DO2RUR_DEFINE(CarrierProbe, "CobblecartTests.dll", "", "CarrierProbe")
DO2RUR_DEFINE(CarriedProbe, "CobblecartTests.dll", "", "CarriedProbe")

template<>
void Cobblecart::AutoCreateSingleton<AutoMadeProbe>::DefineClass(::plat::do2rur::ClassBuilder& builder)
{
    ::plat::do2rur::ClassBuilderT<Cobblecart::AutoCreateSingleton<AutoMadeProbe>> b(builder, "CobblecartTests.dll", "Cobblecart", "AutoCreateSingleton`1[AutoMadeProbe]");
    // The closed generic base needs its class definition written out by hand, since the defining
    // macro used for the other probes covers a plain class. It adds no members; the name it
    // registers carries the type argument in brackets.
    b.Finish();
}
DO2RUR_DEFINE(AutoMadeProbe, "CobblecartTests.dll", "", "AutoMadeProbe")

namespace
{
// Handed to BootPlayer, which is how the scripting side comes to know the probes. A probe class
// added to these tests has to be registered here too before AddComponentTo or FindObjectsOfType
// can work with it.
DO2RUR_ASSEMBLY(RegisterGameTestScripts, "CobblecartTests.dll")
{
    // The generic base goes in ahead of the class that derives from it.
    a.Reg<Cobblecart::AutoCreateSingleton<AutoMadeProbe>>().Reg<AutoMadeProbe>();
    a.Reg<CarrierProbe>().Reg<CarriedProbe>().Reg<NineProbe>();
}

namespace Level = Manifest::Level;
namespace PartTypes = Manifest::PartTypes;

// One part of a machine to build: its grid cell and its type. Coordinates may be negative, as the
// machines with wheels in row -1 show. One test uses cells as bare coordinates and leaves the type
// at 0.
struct Cell
{
    int x, y, partType;
};

// Looks among the root objects of the active scene alone, so a child object is not found by its
// name. Null both when no scene is active and when no root has the name; callers handle the two
// alike.
GameObject* FindRoot(const char* name)
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    return scene != nullptr ? scene->FindRoot(name) : nullptr;
}

// Finds the script by walking the native components of the level's object and asking each script
// component for its managed instance. Null while the object or its script is not there yet, which
// Build relies on when it polls for the level during a load.
Cobblecart::LevelManager* LevelScript()
{
    GameObject* object = FindRoot(Level::kLevelObject);
    if (object == nullptr)
        return nullptr;
    // The cast to a script component passes over the object's other components, and the managed
    // cast passes over scripts of other classes, so the order of the components does not matter.
    for (int i = 0; i < object->GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<NuboBehaviour*>(&object->GetComponentAtIndex(i)))
            if (auto* level = plat::do2rur::As<Cobblecart::LevelManager>(behaviour->GetInstance()))
                return level;
    return nullptr;
}

// The children of the part's object named like one of the two connector objects.
int ConnectorObjectsOn(Cobblecart::BasePart* part, const char* name)
{
    auto* object = static_cast<GameObject*>(part->get_gameObject()->GetCachedPtr());
    int count = 0;
    Transform& own = object->GetTransform();
    // Direct children that are switched on themselves. A connector that was made but switched off
    // is left out, so the count says what is shown and not what exists. BoostVisualsOn counts the
    // boost's visuals through the same loop.
    for (int i = 0; i < own.GetChildCount(); ++i)
        if (std::string(own.GetChild(i).GetGameObject().GetName()) == name && own.GetChild(i).GetGameObject().IsSelfActive())
            ++count;
    return count;
}

// Both styles together, for checks that care how many connectors a part shows and not in which
// style.
int ConnectorObjectsOn(Cobblecart::BasePart* part)
{
    return ConnectorObjectsOn(part, Level::kConnectorA) + ConnectorObjectsOn(part, Level::kConnectorB);
}

// The audio sources that are playing under the name.
int PlayingSourcesNamed(const std::string& name)
{
    dynamic_array<Object*> sources(kMemTempAlloc);
    // Goes over the loaded audio sources of the whole player, not just the level's, so copies from
    // an earlier machine that still sound are included. Tests that need an exact number take a
    // count beforehand or wait for the old copies to end.
    Object::FindObjectsOfType(TypeOf<AudioSource>(), sources);
    int count = 0;
    for (Object* object : sources)
    {
        auto* source = static_cast<AudioSource*>(object);
        // The name must match exactly. The sound manager's copies carry a prefix before the
        // prefab's name, so callers pass the prefixed name, as CopyOf builds it.
        if (source->GetGameObject().GetName() == name && source->IsPlaying())
            ++count;
    }
    return count;
}

// One player serves the whole suite, since the engine starts once in a process. A test gets its
// own state by calling Build, which loads the level anew; what lives outside the level (the sound
// manager, saved preferences, listeners, the pointer provider) carries over, so a test that
// changes it puts it back.
class GamePartsStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The player runs on a copy of the data set in a temporary folder, which TearDownTestSuite
        // removes.
        s_Bundle = CopyDataSetBundle("/tmp/cobble-parts-XXXXXX");
        plat::testing::HarnessOptions options("ZizavAppController");
        options.bundlePath = s_Bundle->string();
        // The suite outlives each test: their failures must reach the output at once.
        options.captureStdout = false;
        s_Harness = new plat::testing::LifecycleHarness(options);
        // Boots with the probes' registration, so their classes are known before the first test
        // asks for one.
        ASSERT_TRUE(BootPlayer(*s_Harness, &RegisterGameTestScripts));
    }
    static void TearDownTestSuite()
    {
        // The player ends before its bundle is deleted, because it may hold files in there open
        // until then.
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    // A fresh load of the level; its stored machine is cleared and this one built instead.
    Cobblecart::ContraptionController* Build(const std::vector<Cell>& cells)
    {
        // The load runs beside the frames, so it is polled. The operation is used until it reports
        // done and let go only after that; releasing it earlier would leave the loop asking a
        // dropped object.
        LoadSceneOperation* load = nullptr;
        // EXPECT and not ASSERT throughout this function: a failed ASSERT returns without a value,
        // which a function returning a pointer cannot do. The way out on failure is a null
        // machine, so each caller asserts on the result before using it.
        EXPECT_TRUE(s_Harness->Step([&] { load = GetSceneManager().LoadScene(EngineString(Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false); }));
        if (load == nullptr)
            return nullptr;
        // The preload thread reads the level while frames run; until it is in, the level found
        // would be the previous test's.
        for (int frame = 0; frame < 20000 && !load->IsDone(); ++frame)
        {
            EXPECT_TRUE(s_Harness->Frames(1));
            // Gives the preload thread time to work between frames. The cap on the loop ends the
            // wait if the load never completes, and the check after it then reports that.
            Thread::Sleep(0.0005);
        }
        EXPECT_TRUE(load->IsDone());
        EXPECT_TRUE(s_Harness->Step([&] { load->Release(); }));
        EXPECT_TRUE(s_Harness->Frames(1));
        // May still be null here, or the level of the previous load; the loop that follows keeps
        // asking until a different level with a machine of its own turns up.
        m_Level = LevelScript();
        // The level builds its machine when it starts; on a loaded machine that may take a few
        // frames more. On a busy machine the earlier load's level may still be about.
        for (int frame = 0; frame < 300 && (m_Level == nullptr || m_Level == s_LastLevel || m_Level->get_Contraption() == nullptr); ++frame)
        {
            EXPECT_TRUE(s_Harness->Frames(1));
            m_Level = LevelScript();
        }
        // The loop above can also end by running out of its 300 frames, so its three conditions
        // are asked once more. Handing out the previous level's machine would let a test pass or
        // fail on an object about to be destroyed.
        if (m_Level == nullptr || m_Level == s_LastLevel || m_Level->get_Contraption() == nullptr)
            return nullptr;
        // A player's tap skips the level's intro.
        EXPECT_TRUE(PointerTesting::SkipIntro(*s_Harness, m_Level));
        // Remembered only for a level that was accepted; the next Build compares against it to
        // tell the new level from this one.
        s_LastLevel = m_Level;
        Cobblecart::ContraptionController* machine = m_Level->get_Contraption();
        // Clearing and placing happen in one step, so no frame runs with a half-built machine.
        // Parts go straight to the controller, past the tray, which therefore neither counts them
        // nor refreshes its arrows until a test asks it to.
        EXPECT_TRUE(s_Harness->Step([&] {
            machine->DestroyAllParts();
            for (const Cell& cell : cells)
                machine->PlacePart(cell.x, cell.y, m_Level->SpawnPartObject(cell.partType), false);
        }));
        EXPECT_TRUE(s_Harness->Frames(1));
        // Each cell of the list must end up as one part, so a list naming a cell twice does not
        // fit. An empty list is fine and is how tests get a bare level: Build({}) expects 0 parts.
        EXPECT_EQ(static_cast<int>(cells.size()), machine->GetPartCount());
        return machine;
    }
    // The run state's entry starts the machine; unlike the run button it asks no layout check,
    // so machines without a core part run too.
    bool Run()
    {
        // The state change acts within the step: joints, components and physics are there as soon
        // as this returns, so tests check them without running a frame. It needs m_Level, hence a
        // successful Build first.
        return s_Harness->Step([&] { m_Level->SetGameState(Cobblecart::kStateRunning); });
    }
    // The key goes down for a frame, then up.
    ::testing::AssertionResult PressKey(int code)
    {
        // The frame between down and up is what lets the polled input see the key. The chain stops
        // at the first part that did not run, and the result then names the key.
        const bool pressed = s_Harness->Step([&] { GetInputManager().SetKeyState(code, true); }) && s_Harness->Frames(1) &&
                             s_Harness->Step([&] { GetInputManager().SetKeyState(code, false); }) && s_Harness->Frames(1);
        return pressed ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "the frames of key " << code << " did not run";
    }

    // A frame box with a spring link on it, built and set running.
    struct LinkOnBox
    {
        // What RunLinkOnBox hands back. The box is the link's support in cell (0, 0) and the link
        // stands on it in (0, 1).
        Cobblecart::ContraptionController* machine = nullptr;
        Cobblecart::SpringLinkPart* link = nullptr;
        Cobblecart::BasePart* box = nullptr;
    };
    ::testing::AssertionResult RunLinkOnBox(LinkOnBox& out)
    {
        // Returns a result and not a plain bool so that a failure says which stage went wrong. On
        // success the run has started but no frame has passed; each caller decides how long the
        // link settles.
        out.machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kSpringLink}});
        if (out.machine == nullptr)
            return ::testing::AssertionFailure() << "the machine was not built";
        out.link = plat::do2rur::As<Cobblecart::SpringLinkPart>(out.machine->FindPartAt(0, 1));
        out.box = out.machine->FindPartAt(0, 0);
        if (out.link == nullptr)
            return ::testing::AssertionFailure() << "no spring link above the box";
        if (!Run())
            return ::testing::AssertionFailure() << "the run did not start";
        return ::testing::AssertionSuccess();
    }

    // Owned by the suite: made in SetUpTestSuite, used by the tests that look into the data
    // folder, and deleted after the player has ended.
    static std::filesystem::path* s_Bundle;
    // The one running player. Code that touches engine or script objects mostly goes through its
    // Step, which runs it inside the player, and time moves only by its Frames. A frame is a
    // sixtieth of a second of game time: a fade at 0.5 a second gains 0.25 in 30 frames.
    static plat::testing::LifecycleHarness* s_Harness;
    // Static data, so the collector keeps it and no later level takes its address.
    static inline Cobblecart::LevelManager* s_LastLevel = nullptr;
    // The level of the latest Build; Run and most tests reach the machine's surroundings through
    // it. After a second Build in the same test it points to the new level, so parts kept from the
    // old one are no longer related to it.
    Cobblecart::LevelManager* m_Level = nullptr;
};
std::filesystem::path* GamePartsStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GamePartsStartup::s_Harness = nullptr;

// The wheel stands under the middle box, so the machine hangs together by three joints: box to box
// twice and box to wheel once. Losing any one of them splits it, since no two parts are linked by
// a second way.
TEST_F(GamePartsStartup, WeakJointsBreakUnderTheLoadAndTheComponentsAreRebuiltOverFrames)
{
    // A tower of boxes standing on a wheel at the bottom: with break forces of a tenth of a
    // newton its joints cannot hold the weight.
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kFrameBox}, {2, 1, PartTypes::kFrameBox}, {1, 0, PartTypes::kWheel}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(s_Harness->Step([&] {
        // One entry per strength class, all equal, so every joint is equally weak whatever classes
        // its parts have. A joint adds the strengths of its two parts: 0.05 + 0.05 = 0.1. They are
        // set before the run because its start creates the joints.
        auto* weak = plat::do2rur::NewArray<float>(5);
        for (int i = 0; i < 5; ++i)
            (*weak)[i] = 0.05f;
        machine->SetJointStrengths(weak);
    }));
    ASSERT_TRUE(Run());
    ASSERT_EQ(3, machine->GetJointCount());
    EXPECT_EQ(1, machine->GetComponentCount());
    // Stops at the first break instead of running a fixed time, so that the rebuild the break sets
    // off can still be caught under way in the loop below.
    for (int frame = 0; frame < 120 && machine->GetJointCount() == 3; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_LT(machine->GetJointCount(), 3);
    // The rebuild takes a few steps a frame, so it spans frames.
    bool sawRebuild = false;
    // The rebuild need not be visible in the very frame after the break, so three are allowed for
    // it to show.
    for (int frame = 0; frame < 3 && !sawRebuild; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        sawRebuild = machine->IsRebuilding();
    }
    EXPECT_TRUE(sawRebuild);
    for (int frame = 0; frame < 60 && machine->IsRebuilding(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(machine->IsRebuilding());
    // How many pieces remain depends on which joints gave way, so only the split itself is
    // checked.
    EXPECT_GT(machine->GetComponentCount(), 1);
}

// The bomb sits between two boxes, with one joint to each. After the blast nothing links the boxes
// any more, and they should fly off in opposite directions.
TEST_F(GamePartsStartup, AnExplosivePushesItsNeighboursAwayAndDropsItsJoints)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kExplosive}, {2, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(Run());
    ASSERT_EQ(2, machine->GetJointCount());
    // The machine comes to rest on the ground first, so the movement measured later comes from the
    // blast and not from the drop.
    ASSERT_TRUE(s_Harness->Frames(10));
    Cobblecart::BasePart* left = machine->FindPartAt(0, 0);
    Cobblecart::BasePart* right = machine->FindPartAt(2, 0);
    auto* bomb = plat::do2rur::As<Cobblecart::ExplosivePart>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, right);
    ASSERT_NE(nullptr, bomb);
    // Taken before the blast; the pushes are measured against these. The boxes stay findable by
    // their cells, but their positions are read from the bodies' world places.
    const float leftX = left->Position().x;
    const float rightX = right->Position().x;
    // Sent on the game's command channel and not to the bomb, so this also covers that a running
    // explosive listens. It goes off inside the same step: both checks after it run before any
    // further frame.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::EventChannel<Cobblecart::GameCommand>::Send(Cobblecart::GameCommand {Cobblecart::kDetonateCommand}); }));
    EXPECT_TRUE(bomb->HasExploded());
    EXPECT_EQ(0, machine->GetJointCount());
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_LT(left->Position().x, leftX - 0.5f);
    EXPECT_GT(right->Position().x, rightX + 0.5f);
    ASSERT_TRUE(s_Harness->Frames(60));
    // The bomb's object outlives its blast for a while and is gone 80 frames after it. The two
    // boxes are then a component each, which makes the expected 2.
    EXPECT_FALSE(Cobblecart::IsAlive(bomb));
    EXPECT_FALSE(machine->IsRebuilding());
    EXPECT_EQ(2, machine->GetComponentCount());
}

// A balloon on one box: the spring drags the box up while the balloon lives, and the box comes
// back to the ground once it has popped.
TEST_F(GamePartsStartup, ABalloonLiftsTheBoxItIsTiedToAndPops)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kBalloon}});
    ASSERT_NE(nullptr, machine);
    auto* balloon = plat::do2rur::As<Cobblecart::BalloonPart>(machine->FindPartAt(0, 1));
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, balloon);
    ASSERT_TRUE(Run());
    // The run's start ties the balloon to the part under it and turns it into the flying type,
    // which is the type its counter is kept under; while building it still has the tray's type.
    EXPECT_EQ(box, balloon->GetAnchor());
    ASSERT_NE(nullptr, balloon->GetSpring());
    EXPECT_EQ(Cobblecart::BalloonPart::kFlyingType, balloon->partType);
    // Height at the start of the run. The lift is asked to exceed it by half a unit after 90
    // frames, one and a half seconds, and the fall after the pop to end within 0.2 of it.
    const float start = box->Position().y;
    ASSERT_TRUE(s_Harness->Frames(90));
    EXPECT_GT(box->Position().y, start + 0.5f);
    ASSERT_TRUE(s_Harness->Step([&] { balloon->Pop(); }));
    EXPECT_TRUE(balloon->IsPopped());
    ASSERT_TRUE(s_Harness->Frames(90));
    EXPECT_FALSE(Cobblecart::IsAlive(balloon));
    EXPECT_LT(box->Position().y, start + 0.2f);
}

// Follows one anchor through its whole life: two balloons share its joint, the first pop leaves
// the joint standing for the other, and the last one takes it down. The saved pop counter and its
// achievement are followed alongside.
TEST_F(GamePartsStartup, TwoBalloonsOnOneBoxShareItsAnchorJointHangOnRopesAndCountTheirPops)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kBalloon}, {0, 2, PartTypes::kBalloon}});
    ASSERT_NE(nullptr, machine);
    auto* lower = plat::do2rur::As<Cobblecart::BalloonPart>(machine->FindPartAt(0, 1));
    auto* upper = plat::do2rur::As<Cobblecart::BalloonPart>(machine->FindPartAt(0, 2));
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, lower);
    ASSERT_NE(nullptr, upper);
    System::String* key = nullptr;
    auto* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    // Nine pops so far: the next one reaches the second threshold.
    ASSERT_TRUE(s_Harness->Step([&] {
        key = System::String::New(Level::kPopCountKey);
        ZizavEngine::PlayerPrefs::SetInt(key, 9);
    }));
    ASSERT_TRUE(Run());
    // Both tie to the box, through one joint of the box's anchor.
    EXPECT_EQ(box, lower->GetAnchor());
    EXPECT_EQ(box, upper->GetAnchor());
    auto* anchor = Cobblecart::GetComponentOf<Cobblecart::BalloonAnchor>(box->get_gameObject());
    ASSERT_NE(nullptr, anchor);
    // The anchor component sits on the box and counts the balloons tied to it. The number feeds
    // the joint's swing limit and decides when the joint is no longer needed.
    EXPECT_EQ(2, anchor->GetBalloonCount());
    ZizavEngine::ConfigurableJoint* joint = anchor->GetJoint();
    ASSERT_NE(nullptr, joint);
    EXPECT_EQ(-1.0f, joint->get_lowAngularXLimit().get_limit());
    // The run's start gave each balloon its share of the two: 2 balloons x 20 degrees x 1/2.
    EXPECT_FLOAT_EQ(20.0f, joint->get_highAngularXLimit().get_limit());
    // The share set last holds for the joint as a whole: 2 balloons x 20 degrees x 1.5 = 60, where
    // the start's share of 1/2 had given 20.
    ASSERT_TRUE(s_Harness->Step([&] { lower->SetSwingLimit(1.5f); }));
    EXPECT_EQ(60.0f, joint->get_highAngularXLimit().get_limit());
    // Each hangs on a rope from its bottom to the top of the box, where its spring holds on.
    for (Cobblecart::BalloonPart* balloon : {lower, upper})
    {
        Cobblecart::RopeComponent* rope = balloon->GetRope();
        ASSERT_NE(nullptr, rope);
        EXPECT_EQ(box->get_transform(), rope->anchor);
        EXPECT_NEAR(0.5f, balloon->GetLocalAnchor().y, 1e-4f);
        EXPECT_NEAR(0.5f, rope->endPoint.y, 1e-4f);
        EXPECT_NEAR(1.1f, rope->endPoint.z, 1e-4f);
        EXPECT_NEAR(-0.5f, rope->startPoint.y, 1e-4f);
        EXPECT_FALSE(balloon->GetSpring()->get_autoConfigureConnectedAnchor());
    }
    // The upper balloon started above the lower one and stays its own height up.
    EXPECT_GT(upper->Position().y, lower->Position().y + 0.5f);

    // Popping the lower balloon must not disturb the upper one, so the anchor falls to 1 and keeps
    // its joint.
    ASSERT_TRUE(s_Harness->Step([&] { lower->Pop(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(1, anchor->GetBalloonCount());
    EXPECT_TRUE(Cobblecart::IsAlive(joint));
    // 9 + 1 = 10, which meets the second threshold exactly. The first threshold was jumped by
    // writing the counter directly, so no pop reached it and its progress stays at 0.
    EXPECT_EQ(10, ZizavEngine::PlayerPrefs::GetInt(key, 0));
    EXPECT_EQ(100.0, reporter->GetProgress(System::String::New(Manifest::Achievements::kBalloonPops[1].id)));
    EXPECT_EQ(0.0, reporter->GetProgress(System::String::New(Manifest::Achievements::kBalloonPops[0].id)));

    // A second pop of the same balloon counts nothing; the last balloon takes the joint along.
    ASSERT_TRUE(s_Harness->Step([&] {
        upper->Pop();
        upper->Pop();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(0, anchor->GetBalloonCount());
    EXPECT_FALSE(Cobblecart::IsAlive(joint));
    EXPECT_EQ(11, ZizavEngine::PlayerPrefs::GetInt(key, 0));
}

// The active game objects of the name.
int ActiveObjectsNamed(const char* name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<GameObject>(), objects);
    int count = 0;
    // Counts objects that are really shown: one switched off by a parent is left out, which
    // ActiveInHierarchy covers and the object's own flag would not.
    for (Object* object : objects)
        if (auto* gameObject = static_cast<GameObject*>(object); std::string(gameObject->GetName()) == name && gameObject->IsActiveInHierarchy())
            ++count;
    return count;
}

// The level's effect pool plays an effect's particle holder, named after the effect.
int ActivePooledEffects(const char* effect)
{
    return ActiveObjectsNamed((std::string(effect) + "Particles").c_str());
}

// The name a copy of the sound carries while the sound manager plays it; PlayingSourcesNamed needs
// it in this form.
std::string CopyOf(const char* sound)
{
    return std::string(Level::kSoundCopyPrefix) + sound;
}

// One part placed as a balloon of three becomes three parts when the run starts. The copies have
// to be full members of the machine: tied to the box, counted in the control's slot and known to
// the controller.
TEST_F(GamePartsStartup, ABalloonClusterSplitsIntoSingleBalloonsThatShareTheirAnchorsSwing)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kBalloon}});
    ASSERT_NE(nullptr, machine);
    auto* cluster = plat::do2rur::As<Cobblecart::BalloonPart>(machine->FindPartAt(0, 1));
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, cluster);
    EXPECT_EQ(PartTypes::kBalloon, cluster->partType);
    // Set while the machine is still being built, because the split takes place at the run's start
    // and reads the number then. Setting it later would leave the single balloon as it is.
    ASSERT_TRUE(s_Harness->Step([&] {
        cluster->balloonCount = 3;
        cluster->randomPopSound = true;
    }));
    ASSERT_TRUE(Run());
    // Three single balloons now, each of the run's type 1, counted in slot 0 and tied to the box.
    ASSERT_EQ(4, machine->GetPartCount());
    std::vector<Cobblecart::BalloonPart*> balloons;
    // The new balloons are gathered by class and not by cell, since all three came from one cell.
    for (int i = 0; i < machine->GetPartCount(); ++i)
        if (auto* balloon = plat::do2rur::As<Cobblecart::BalloonPart>(machine->GetPart(i)))
            balloons.push_back(balloon);
    ASSERT_EQ(3u, balloons.size());
    for (Cobblecart::BalloonPart* balloon : balloons)
    {
        EXPECT_EQ(Cobblecart::BalloonPart::kFlyingType, balloon->partType);
        EXPECT_EQ(box, balloon->GetAnchor());
        EXPECT_NE(nullptr, balloon->GetSpring());
        EXPECT_EQ(machine, balloon->get_Contraption());
        EXPECT_TRUE(balloon->get_enabled());
    }
    // Counters are kept by part type and slot. All three balloons belong to slot 0, so one control
    // shows them as a group of three.
    EXPECT_EQ(3, machine->GetSlotCount(Cobblecart::BalloonPart::kFlyingType, 0));
    auto* anchor = Cobblecart::GetComponentOf<Cobblecart::BalloonAnchor>(box->get_gameObject());
    ASSERT_NE(nullptr, anchor);
    EXPECT_EQ(3, anchor->GetBalloonCount());
    // 3 balloons x 20 degrees x their share 1/3.
    ASSERT_NE(nullptr, anchor->GetJoint());
    EXPECT_FLOAT_EQ(20.0f, anchor->GetJoint()->get_highAngularXLimit().get_limit());
    // The recorded layout keeps the one balloon the player placed.
    EXPECT_EQ(2u, machine->GetRecordedLayout()->GetUnits().size());
    // Each pop takes one off the counter, once, with a random one of the pop sounds and the
    // pop effect.
    const int popEffects = ActiveObjectsNamed(Level::kPopEffect);
    // Which of the two pop sounds is drawn cannot be known, so they are counted together. One pop
    // raises the sum by 1 whichever it was, and the fixed pop sound must stay where it was.
    const auto randomPops = [] { return PlayingSourcesNamed(CopyOf(Level::kPopSounds[0])) + PlayingSourcesNamed(CopyOf(Level::kPopSounds[1])); };
    const int randomBefore = randomPops();
    const int singleBefore = PlayingSourcesNamed(CopyOf(Level::kPopSound));
    // The second call on a balloon that is already popped has to change nothing: the slot goes
    // from 3 to 2 and not to 1, with one more effect and one more sound.
    ASSERT_TRUE(s_Harness->Step([&] {
        balloons[0]->Pop();
        balloons[0]->Pop();
    }));
    EXPECT_EQ(2, machine->GetSlotCount(Cobblecart::BalloonPart::kFlyingType, 0));
    EXPECT_EQ(popEffects + 1, ActiveObjectsNamed(Level::kPopEffect));
    EXPECT_EQ(randomBefore + 1, randomPops());
    EXPECT_EQ(singleBefore, PlayingSourcesNamed(CopyOf(Level::kPopSound)));
    ASSERT_TRUE(s_Harness->Step([&] {
        balloons[1]->Pop();
        balloons[2]->Pop();
    }));
    EXPECT_EQ(0, machine->GetSlotCount(Cobblecart::BalloonPart::kFlyingType, 0));
    // At 0 the counter no longer counts as present, which is how the controls know that nothing is
    // left to pop.
    EXPECT_FALSE(machine->HasCount(Cobblecart::BalloonPart::kFlyingType, 0));
}

// Seen from the core at (1, 0), the balloon at (0, 1) is about 1.4 cells away and the one at (2,
// 2) about 2.2, so the first command takes the second balloon and the next command the first.
TEST_F(GamePartsStartup, TheBalloonCommandPopsTheBalloonFarthestFromTheMachinesMiddle)
{
    Cobblecart::ContraptionController* machine =
        Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kCore}, {2, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kBalloon}, {2, 2, PartTypes::kBalloon}});
    ASSERT_NE(nullptr, machine);
    auto* nearer = plat::do2rur::As<Cobblecart::BalloonPart>(machine->FindPartAt(0, 1));
    auto* farther = plat::do2rur::As<Cobblecart::BalloonPart>(machine->FindPartAt(2, 2));
    ASSERT_NE(nullptr, nearer);
    ASSERT_NE(nullptr, farther);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Step([&] { machine->ActivatePartGroup(Cobblecart::BalloonPart::kFlyingType, 0); }));
    EXPECT_TRUE(farther->IsPopped());
    EXPECT_FALSE(nearer->IsPopped());
    // A frame lets the popped balloon leave before the group is asked again, so the second command
    // chooses among those that remain.
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { machine->ActivatePartGroup(Cobblecart::BalloonPart::kFlyingType, 0); }));
    EXPECT_TRUE(nearer->IsPopped());
}

// Nothing stands beside the balloon, so it ties to nothing and flies by itself. The two rounds
// cover its two ends: pulled down onto the ground, and rising into a tagged hazard.
TEST_F(GamePartsStartup, AFreeBalloonPopsOnTheGroundAndOnAHazard)
{
    for (const bool hazard : {false, true})
    {
        Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kBalloon}});
        ASSERT_NE(nullptr, machine);
        auto* balloon = plat::do2rur::As<Cobblecart::BalloonPart>(machine->FindPartAt(0, 1));
        ASSERT_NE(nullptr, balloon);
        ASSERT_TRUE(s_Harness->Step([&] {
            // In the first round turning the lift downward is enough and no hazard is made. The
            // second round leaves the lift alone, so the balloon has to climb to the object built
            // below.
            if (!hazard)
            {
                // Pulled down onto the ground.
                balloon->liftDirection = ZizavEngine::Vector3 {0.0f, -1.0f, 0.0f};
                return;
            }
            // A hazard over the balloon, out of the ground's layer.
            ZizavEngine::GameObject* spikes = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Spikes"));
            // The centre is 2.5 above the balloon and the collider is 1 high, so its underside
            // waits 2.0 above: the balloon flies for a while before it touches. The width of 3
            // allows for sideways drift.
            spikes->get_transform()->set_position(balloon->Position() + ZizavEngine::Vector3 {0.0f, 2.5f, 0.0f});
            spikes->set_tag(System::String::New(Level::kHazardTag));
            auto* box = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(spikes);
            // Inside a step's lambda a failed ASSERT leaves the lambda alone; the test goes on
            // after the step.
            ASSERT_NE(nullptr, box);
            box->set_size(ZizavEngine::Vector3 {3.0f, 1.0f, 3.0f});
        }));
        ASSERT_TRUE(Run());
        EXPECT_EQ(nullptr, balloon->GetAnchor());
        for (int frame = 0; frame < 300 && Cobblecart::IsAlive(balloon); ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        // The balloon's object is destroyed, yet IsPopped can still be asked: the managed part
        // outlives its engine object. That tells a pop apart from a balloon that merely vanished.
        EXPECT_FALSE(Cobblecart::IsAlive(balloon)) << hazard;
        EXPECT_TRUE(balloon->IsPopped()) << hazard;
        EXPECT_EQ(0, machine->GetSlotCount(Cobblecart::BalloonPart::kFlyingType, 0)) << hazard;
    }
}

// Both conditions are needed, so the cases switch one off at a time: the right tag with the
// collider off, a different tag, and no tag list at all.
TEST_F(GamePartsStartup, APartIsSpecialOnlyWithItsTagAndAnEnabledCollider)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, box);
    auto* collider = Cobblecart::GetComponentOf<ZizavEngine::Collider>(box->get_gameObject());
    ASSERT_NE(nullptr, collider);
    const struct
    {
        const char* tag;
        bool colliderOn, special;
    } cases[] = {{Level::kSpecialPartTag, true, true}, {Level::kSpecialPartTag, false, false}, {"Plain", true, false}, {nullptr, true, false}};
    for (const auto& c : cases)
    {
        // Starts as the opposite of what is expected, so a step that never filled it in cannot
        // pass by chance.
        bool special = !c.special;
        ASSERT_TRUE(s_Harness->Step([&] {
            box->tags = nullptr;
            if (c.tag != nullptr)
            {
                // Two entries with the first left null: the tag has to be found past an empty
                // element, and that element must not upset the search.
                box->tags = plat::do2rur::NewArray<System::String*>(2);
                (*box->tags)[1] = System::String::New(c.tag);
            }
            collider->set_enabled(c.colliderOn);
            special = box->CheckSpecial();
        }));
        EXPECT_EQ(c.special, special) << (c.tag != nullptr ? c.tag : "no tags") << c.colliderOn;
    }
}

// Losing the box is not a pop. The balloon lives on without a spring, but it no longer belongs to
// the machine and so leaves the slot's count.
TEST_F(GamePartsStartup, ABalloonWhoseAnchorBrokeAwayLeavesTheCounter)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kBalloon}});
    ASSERT_NE(nullptr, machine);
    auto* balloon = plat::do2rur::As<Cobblecart::BalloonPart>(machine->FindPartAt(0, 1));
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, balloon);
    ASSERT_TRUE(Run());
    EXPECT_EQ(1, machine->GetSlotCount(Cobblecart::BalloonPart::kFlyingType, 0));
    // Destroy takes effect at the end of the frame, and the balloon finds out after that; hence
    // the frames before the checks.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(box->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(5));
    EXPECT_EQ(nullptr, balloon->GetSpring());
    EXPECT_EQ(0, machine->GetSlotCount(Cobblecart::BalloonPart::kFlyingType, 0));
    EXPECT_FALSE(balloon->IsPopped());
}

// The same button is pressed twice, first without and then with a core part. The refusal has to
// leave everything as it was: building state, physics off and no joints made.
TEST_F(GamePartsStartup, TheRunButtonRefusesAMachineWithoutItsCorePart)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kMotorWheel}, {0, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    const std::string refusal = std::string(Level::kSoundCopyPrefix) + Level::kRefuseSound;
    // Counted beforehand, because a refusal sounded in an earlier level may still be playing.
    const int refusedBefore = PlayingSourcesNamed(refusal);
    // Preset to true so that a step which never reached StartRun is not taken for a refusal.
    bool started = true;
    ASSERT_TRUE(s_Harness->Step([&] { started = m_Level->StartRun(); }));
    EXPECT_FALSE(started);
    EXPECT_EQ(Cobblecart::kStateBuilding, m_Level->get_GameState());
    EXPECT_FALSE(machine->get_IsPhysicsActive());
    EXPECT_EQ(refusedBefore + 1, PlayingSourcesNamed(refusal));
    EXPECT_EQ(0, machine->GetJointCount());

    // With the core part on top the same machine starts.
    ASSERT_TRUE(s_Harness->Step([&] { machine->PlacePart(0, 2, m_Level->SpawnPartObject(PartTypes::kCore), false); }));
    ASSERT_TRUE(s_Harness->Step([&] { started = m_Level->StartRun(); }));
    EXPECT_TRUE(started);
    EXPECT_EQ(Cobblecart::kStateRunning, m_Level->get_GameState());
    EXPECT_TRUE(machine->get_IsPhysicsActive());
    // Wheel to box and box to core: two joints for the stack of three.
    EXPECT_EQ(2, machine->GetJointCount());
}

// The tag has to reach the children as well, because a collider that sits on a child is what
// others touch. The wheel is used for this since it has children.
TEST_F(GamePartsStartup, TheRunsStartTagsEveryPartAndItsChildrenAsTheMachines)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kWheel}, {0, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    System::String* tag = System::String::New(Level::kMachinePartTag);
    Cobblecart::BasePart* wheel = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, wheel);
    ASSERT_GT(wheel->get_transform()->get_childCount(), 0);
    // Not tagged while building, so the tags found later were put on by the run's start.
    EXPECT_FALSE(wheel->get_gameObject()->CompareTag(tag));
    ASSERT_TRUE(Run());
    for (int i = 0; i < machine->GetPartCount(); ++i)
        EXPECT_TRUE(machine->GetPart(i)->get_gameObject()->CompareTag(tag)) << i;
    for (int i = 0; i < wheel->get_transform()->get_childCount(); ++i)
        EXPECT_TRUE(wheel->get_transform()->GetChild(i)->get_gameObject()->CompareTag(tag)) << i;
}

// Covers two things the start does to each part: it makes a body with fixed settings, and it moves
// a part shown over a dialog to the overlay's machine layer, children included.
TEST_F(GamePartsStartup, EveryPartOfTheRunGetsItsBodySettingsAndAPartOverADialogItsMachineLayer)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kWheel}, {0, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    // A part shown over a dialog takes its children to the overlay's machine layer; the others
    // keep theirs.
    Cobblecart::BasePart* wheel = machine->FindPartAt(0, 0);
    Cobblecart::BasePart* box = machine->FindPartAt(0, 1);
    ASSERT_NE(nullptr, wheel);
    ASSERT_NE(nullptr, box);
    ASSERT_GT(wheel->get_transform()->get_childCount(), 0);
    // Sets the layer of the wheel's own object and not of its children. Finding the children on
    // the machine layer afterwards therefore shows that the run's start carried it down.
    wheel->get_gameObject()->set_layer(Level::kOverlayLayer);
    const std::int32_t boxLayer = box->get_gameObject()->get_layer();
    ASSERT_TRUE(Run());
    EXPECT_EQ(Level::kOverlayMachineLayer, wheel->get_gameObject()->get_layer());
    for (std::int32_t i = 0; i < wheel->get_transform()->get_childCount(); ++i)
        EXPECT_EQ(Level::kOverlayMachineLayer, wheel->get_transform()->GetChild(i)->get_gameObject()->get_layer()) << i;
    EXPECT_EQ(boxLayer, box->get_gameObject()->get_layer());
    ASSERT_EQ(2, machine->GetPartCount());
    for (int i = 0; i < machine->GetPartCount(); ++i)
    {
        Cobblecart::BasePart* part = machine->GetPart(i);
        ASSERT_NE(nullptr, part->GetBody()) << i;
        // The settings are read from the engine's own body behind the script wrapper, so they are
        // the values the physics works with.
        const auto* body = static_cast<const Rigidbody*>(Scripting::GetCachedPtrFromScriptingWrapper(part->GetBody()));
        ASSERT_NE(nullptr, body) << i;
        // Frozen along z and about x and y.
        EXPECT_EQ(56, body->GetConstraints()) << i;
        EXPECT_EQ(part->mass, body->GetMass()) << i;
        EXPECT_FLOAT_EQ(0.2f, body->GetDrag()) << i;
        EXPECT_FLOAT_EQ(0.05f, body->GetAngularDrag()) << i;
        EXPECT_EQ(1, body->GetInterpolation()) << i;
    }
}

// One core is carried by the box and one stands free. The special layer is for the carried one,
// and then only when the level's option is on; the free one keeps the part layer in both rounds.
TEST_F(GamePartsStartup, ACarriedCorePartGoesToItsOwnLayerOnlyWhenTheLevelAsks)
{
    for (const bool asked : {false, true})
    {
        Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kCore}, {2, 0, PartTypes::kCore}});
        ASSERT_NE(nullptr, machine);
        Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
        Cobblecart::BasePart* carried = machine->FindPartAt(1, 0);
        Cobblecart::BasePart* alone = machine->FindPartAt(2, 0);
        ASSERT_NE(nullptr, carried);
        ASSERT_NE(nullptr, alone);
        ASSERT_TRUE(s_Harness->Step([&] {
            // The pairing is made by hand through the box's grid entry, before the run, because
            // the start reads both it and the level's option when it hands out layers.
            box->Grid().SetPairedPart(&carried->Grid());
            m_Level->separateCarriedCore = asked;
        }));
        ASSERT_TRUE(Run());
        EXPECT_EQ(asked ? Level::kCarriedCoreLayer : Level::kPartLayer, carried->get_gameObject()->get_layer()) << asked;
        EXPECT_EQ(Level::kPartLayer, alone->get_gameObject()->get_layer()) << asked;
    }
}

// With the grid's rules switched off for the middle part, any joint it still has must come from
// the rule for its neighbourhood. It has frames to the left, to the right and above; the first two
// are to be joined and the third is not.
TEST_F(GamePartsStartup, APartWithATwoRowNeighbourhoodIsJoinedToTheFramesBesideIt)
{
    Cobblecart::ContraptionController* machine =
        Build({{0, 0, PartTypes::kConnector}, {1, 0, PartTypes::kFrameBox}, {2, 0, PartTypes::kConnector}, {1, 1, PartTypes::kConnector}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* middle = machine->FindPartAt(1, 0);
    Cobblecart::BasePart* left = machine->FindPartAt(0, 0);
    Cobblecart::BasePart* right = machine->FindPartAt(2, 0);
    ASSERT_NE(nullptr, middle);
    // A type of its own that joins nothing through the grid.
    ASSERT_TRUE(s_Harness->Step([&] {
        middle->partType = 32;
        middle->Grid().partType = 32;
        middle->connectionRule = 0;
        middle->Grid().connectionRule = 0;
    }));
    ASSERT_TRUE(Run());
    // The frames beside it in its own row are joined to it rigidly; the one above is not.
    std::vector<int> carried;
    // Joints made by that rule name the middle part as their first side, which sets them apart
    // from joints made through the grid. They come in the order left, then right.
    for (int i = 0; i < machine->GetJointCount(); ++i)
        if (machine->GetJointPartA(i) == middle)
            carried.push_back(i);
    ASSERT_EQ(2u, carried.size());
    EXPECT_EQ(left, machine->GetJointPartB(carried[0]));
    EXPECT_EQ(right, machine->GetJointPartB(carried[1]));
    // A joint's break force is the sum of its two parts' strengths, each looked up by the part's
    // own class, so parts of different classes still give one well-defined value.
    const float expected = Level::kJointStrengths[middle->jointStrengthClass] + Level::kJointStrengths[left->jointStrengthClass];
    EXPECT_EQ(expected, machine->GetJoint(carried[0])->get_breakForce());
    // A fixed joint leaves no play between the two bodies, unlike the hinges and sliders other
    // parts use.
    EXPECT_NE(nullptr, plat::do2rur::As<ZizavEngine::FixedJoint>(machine->GetJoint(carried[0])));
    // It does not collide with the frame in the row above; the ones beside it it may touch.
    const auto shapeOf = [](Cobblecart::BasePart* part) {
        return static_cast<Collider*>(Cobblecart::GetComponentOf<ZizavEngine::Collider>(part->get_gameObject())->GetCachedPtr());
    };
    EXPECT_TRUE(shapeOf(middle)->IsIgnoring(shapeOf(machine->FindPartAt(1, 1))));
    EXPECT_FALSE(shapeOf(middle)->IsIgnoring(shapeOf(left)));
}

// The two drops differ in height alone. The impact speed chooses the sound set, so each round
// expects exactly one copy from its own set and none from the other.
TEST_F(GamePartsStartup, APartLandingOnTheGroundSoundsItsImpactByItsSpeedAndRaisesDust)
{
    // Dropped from two rows the box lands softly; from seven, hard enough for the hard set.
    const struct
    {
        int row;
        bool hard;
    } drops[] = {{2, false}, {7, true}};
    for (const auto& drop : drops)
    {
        Cobblecart::ContraptionController* machine = Build({{0, drop.row, PartTypes::kFrameBox}});
        ASSERT_NE(nullptr, machine);
        Cobblecart::BasePart* box = machine->FindPartAt(0, drop.row);
        ASSERT_NE(nullptr, box);
        // Set explicitly, so that the two heights fall on either side of a known speed whatever
        // the prefab says.
        box->hardImpactThreshold = Cobblecart::BasePart::kHardImpactSpeed;
        // The earlier drop's sounds have run out.
        for (int frame = 0; frame < 100 && PlayingSourcesNamed(CopyOf(Level::kImpactSounds[0])) + PlayingSourcesNamed(CopyOf(Level::kImpactSounds[1])) > 0; ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(Run());
        EXPECT_FALSE(box->get_InContactA());
        // The effect is short, so the highest number seen on any frame is kept. A count taken once
        // after landing could come too late for it.
        int dust = 0;
        for (int frame = 0; frame < 200 && !box->get_InContactA(); ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            dust = std::max(dust, ActivePooledEffects(Level::kImpactEffect));
        }
        ASSERT_TRUE(box->get_InContactA()) << drop.row;
        EXPECT_TRUE(box->get_TouchingB()) << drop.row;
        EXPECT_EQ(drop.hard ? 0 : 1, PlayingSourcesNamed(CopyOf(Level::kImpactSounds[0]))) << drop.row;
        EXPECT_EQ(drop.hard ? 1 : 0, PlayingSourcesNamed(CopyOf(Level::kImpactSounds[1]))) << drop.row;
        EXPECT_EQ(drop.hard, box->get_HardImpactReported()) << drop.row;
        // The dust stands in front of the part, one unit toward the viewer.
        EXPECT_EQ(1, std::max(dust, ActivePooledEffects(Level::kImpactEffect))) << drop.row;
    }
}

// Drives the box by its body's velocity, then takes it off the ground, so both halves of the
// rolling sound can be compared with the formulas the part itself offers.
TEST_F(GamePartsStartup, APartSlidingOnTheGroundPlaysItsRollingSoundWhichFadesWhenItStops)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, box);
    ASSERT_TRUE(Run());
    for (int frame = 0; frame < 100 && !box->get_TouchingB(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(box->get_TouchingB());
    // Resting on the ground is not enough for the sound: its source is made when the box first
    // slides.
    EXPECT_EQ(nullptr, box->GetRollingSource());
    ASSERT_TRUE(s_Harness->Step([&] { box->GetBody()->set_velocity(ZizavEngine::Vector3 {6.0f, 0.0f, 0.0f}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::AudioSource* rolling = box->GetRollingSource();
    ASSERT_NE(nullptr, rolling);
    EXPECT_EQ(box->get_transform(), rolling->get_transform()->get_parent());
    ASSERT_TRUE(s_Harness->Frames(1));
    // Read after the same frame that set the volume. The tolerance of 0.03 covers the speed lost
    // to friction between the moment the part measured it and this reading.
    const float speed = ZizavEngine::Magnitude(box->GetBody()->get_velocity());
    ASSERT_GT(speed, 1.0f);
    EXPECT_NEAR(Cobblecart::BasePart::RollingVolume(speed), rolling->get_volume(), 0.03f);
    // Lifted off the ground the sound fades with the time since the last contact.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Kinematic first, so the box stays where it is put and cannot fall back into contact
        // while the fade is measured.
        box->GetBody()->set_isKinematic(true);
        box->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 8.0f, 0.0f});
    }));
    int fading = 0;
    float quieter = 1.0f;
    for (int frame = 0; frame < 10; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ZizavEngine::AudioSource* source = box->GetRollingSource();
        // The source is destroyed once it has faded out, so the later frames have nothing to
        // compare and are skipped. The check on the number of fading frames makes sure they were
        // not all skipped.
        if (!Cobblecart::IsAlive(source))
            continue;
        // The fade is a function of the time since the last contact and not of the frames counted,
        // so it is worked out again for each frame.
        const float since = ZizavEngine::Time::get_time() - box->get_LastContactTime();
        EXPECT_NEAR(Cobblecart::BasePart::RollingFadeVolume(since), source->get_volume(), 1e-4f) << since;
        // The first frame of the fade has no predecessor to be quieter than; from the second on
        // each must fall below the one before.
        if (fading > 0)
        {
            EXPECT_LT(source->get_volume(), quieter) << since;
        }
        quieter = source->get_volume();
        ++fading;
    }
    EXPECT_GT(fading, 0);
    EXPECT_FALSE(box->get_TouchingB());
}

// Three breaks in one step: two with effects, for the plain and the core variant, and one without.
// All three go into the saved counter whether or not they are shown.
TEST_F(GamePartsStartup, ABreakingPartSoundsItsBreakSpawnsItsEffectAndIsCounted)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kCore}, {2, 0, PartTypes::kWheel}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    Cobblecart::BasePart* core = machine->FindPartAt(1, 0);
    Cobblecart::BasePart* wheel = machine->FindPartAt(2, 0);
    System::String* key = System::String::New(Level::kBreakCountKey);
    // Set to 0 so the three breaks land on known counts, and so on known achievement thresholds,
    // whatever earlier tests broke.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::PlayerPrefs::SetInt(key, 0); }));
    ASSERT_TRUE(Run());
    // Taken before the breaks, since the pool serves the whole level and may already be playing
    // some. The checks ask for one more and, at the end, for this same number again.
    const int splinters = ActivePooledEffects(Level::kBreakEffect);
    const int sparks = ActivePooledEffects(Level::kCoreBreakEffect);
    ASSERT_TRUE(s_Harness->Step([&] {
        box->Break(0.0f, true);
        core->Break(0.0f, true);
        // Without effects the break is only counted.
        wheel->Break(0.0f, false);
    }));
    EXPECT_EQ(splinters + 1, ActivePooledEffects(Level::kBreakEffect));
    EXPECT_EQ(sparks + 1, ActivePooledEffects(Level::kCoreBreakEffect));
    // Box and core knock with the first sound set: the second break within the repeat guard's
    // interval is not heard.
    EXPECT_EQ(1, PlayingSourcesNamed(CopyOf(Level::kBreakSounds[0])));
    EXPECT_EQ(0, PlayingSourcesNamed(CopyOf(Level::kBreakSounds[1])));
    EXPECT_EQ(3, ZizavEngine::PlayerPrefs::GetInt(key, 0));
    auto* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    // The third break reaches the entry at index 2, while the one at index 1 is not reached by
    // this count.
    EXPECT_EQ(100.0, reporter->GetProgress(System::String::New(Manifest::Achievements::kPartBreaks[2].id)));
    EXPECT_EQ(0.0, reporter->GetProgress(System::String::New(Manifest::Achievements::kPartBreaks[1].id)));
    // The effects go after their lifetime.
    ASSERT_TRUE(s_Harness->Frames(200));
    EXPECT_EQ(splinters, ActivePooledEffects(Level::kBreakEffect));
}

namespace
{
Cobblecart::AssetRef* SoundRef(const char* path, const char* source = "")
{
    return plat::do2rur::New<Cobblecart::AssetRef>(System::String::New(source), System::String::New(path));
}

std::string SoundPath(const char* name)
{
    return std::string(Level::kSoundResourcePrefix) + name;
}

// A library whose every reference names nothing, as a new data asset.
Cobblecart::SoundLibrary* EmptyLibrary()
{
    // Every slot gets a reference that names nothing instead of being left null, because LoadAll
    // raises on a null reference. Tests then overwrite just the slots they care about.
    auto* library = plat::do2rur::As<Cobblecart::SoundLibrary>(ZizavEngine::ScriptableObject::CreateInstance(Cobblecart::TypeOfClass<Cobblecart::SoundLibrary>()));
    library->onDemand = plat::do2rur::NewArray<Cobblecart::AssetRef*>(Cobblecart::SoundLibrary::kOnDemandCount);
    for (std::int32_t i = 0; i < Cobblecart::SoundLibrary::kOnDemandCount; ++i)
        (*library->onDemand)[i] = SoundRef("");
    library->singles = plat::do2rur::NewArray<Cobblecart::AssetRef*>(Cobblecart::SoundLibrary::kSingleCount);
    for (std::int32_t i = 0; i < Cobblecart::SoundLibrary::kSingleCount; ++i)
        (*library->singles)[i] = SoundRef("");
    library->arrays = plat::do2rur::NewArray<Cobblecart::AssetRefSet*>(Cobblecart::SoundLibrary::kArrayCount);
    for (std::int32_t i = 0; i < Cobblecart::SoundLibrary::kArrayCount; ++i)
    {
        (*library->arrays)[i] = plat::do2rur::New<Cobblecart::AssetRefSet>();
        (*library->arrays)[i]->refs = plat::do2rur::NewArray<Cobblecart::AssetRef*>(0);
    }
    return library;
}
}

// First looks at the library the level loaded for itself, then fills a fresh one to pin down what
// LoadAll does with repeated paths, missing sounds and arrays with gaps.
TEST_F(GamePartsStartup, TheSoundLibraryLoadsItsReferencesInOrderAndIndexesTheFirstSourceOfEachPath)
{
    ASSERT_NE(nullptr, Build({}));
    // The level's library was loaded when the level started.
    ASSERT_NE(nullptr, m_Level->soundLibrary);
    ASSERT_NE(nullptr, m_Level->soundLibrary->get_CaptureSound());
    EXPECT_EQ(std::string(Level::kCaptureSound), m_Level->soundLibrary->get_CaptureSound()->get_gameObject()->get_name()->ToUtf8());
    ASSERT_NE(nullptr, m_Level->soundLibrary->get_PickupSound());
    EXPECT_EQ(std::string(Level::kCollectSound), m_Level->soundLibrary->get_PickupSound()->get_gameObject()->get_name()->ToUtf8());
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::string capture = SoundPath(Level::kCaptureSound);
        const std::string pickup = SoundPath(Level::kCollectSound);
        Cobblecart::SoundLibrary* library = EmptyLibrary();
        Cobblecart::AssetRef* first = SoundRef(capture.c_str());
        // Before LoadAll there is nothing to look up; asking early gives null and does not load on
        // demand.
        EXPECT_EQ(nullptr, library->FindSound(first));
        EXPECT_EQ(nullptr, library->GetSound(0));

        // Two references of one path: the index keeps the first source loaded.
        (*library->singles)[0] = first;
        (*library->singles)[1] = SoundRef(capture.c_str());
        (*library->singles)[2] = SoundRef(pickup.c_str());
        // A source that is not there, and a path naming nothing, load nothing.
        (*library->singles)[3] = SoundRef(capture.c_str(), "bundle");
        (*library->singles)[4] = SoundRef("Sounds/Nothing");
        // An array whose second element names nothing comes out one shorter.
        auto* set = plat::do2rur::NewArray<Cobblecart::AssetRef*>(3);
        (*set)[0] = SoundRef(pickup.c_str());
        (*set)[1] = SoundRef("Sounds/Nothing");
        (*set)[2] = SoundRef(capture.c_str());
        (*library->arrays)[0]->refs = set;
        (*library->onDemand)[5] = SoundRef(pickup.c_str());
        // Loads everything set up above in one go; the lookups after it read what it left behind
        // and load nothing themselves, apart from the on-demand ones.
        library->LoadAll();
        ZizavEngine::AudioSource* captured = library->GetSound(0);
        ASSERT_NE(nullptr, captured);
        // Slots 0 and 1 hold different references with the same path, and both answer with one
        // source: the lookup goes by path and not by reference.
        EXPECT_EQ(captured, library->GetSound(1));
        EXPECT_EQ(captured, library->FindSound((*library->singles)[1]));
        ASSERT_NE(nullptr, library->GetSound(2));
        EXPECT_NE(captured, library->GetSound(2));
        EXPECT_EQ(nullptr, library->GetSound(3));
        EXPECT_EQ(nullptr, library->GetSound(4));
        plat::do2rur::Array<ZizavEngine::AudioSource*>* loaded = library->GetSoundArray(0);
        ASSERT_NE(nullptr, loaded);
        // Three references, of which the middle one names nothing: 2 sources come out, closed up,
        // with the order of the others kept.
        ASSERT_EQ(2, loaded->Length());
        EXPECT_EQ(library->GetSound(2), (*loaded)[0]);
        EXPECT_EQ(captured, (*loaded)[1]);
        EXPECT_EQ(0, library->GetSoundArray(1)->Length());
        // On-demand references give the prefab on every call.
        EXPECT_EQ(library->GetSound(2)->get_gameObject(), library->GetOnDemand(5));
        EXPECT_EQ(nullptr, library->GetOnDemand(0));
    }));
}

// Follows a bundle through loading, reuse and both kinds of release, then shows which names are
// refused. Only a plain file name in the data folder may name a source.
TEST_F(GamePartsStartup, ANamedSourceIsTheDataFoldersBundleOfThatNameKeptUntilItIsReleased)
{
    namespace Bundles = Manifest::Bundles;
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The data folder scripts see is the bundle's.
        EXPECT_EQ((*s_Bundle / "Data").string(), ZizavEngine::Application::get_dataPath()->ToUtf8());
        System::String* parts = System::String::New(Bundles::kPartsName);
        // Released first, so the load below has to open the bundle even if an earlier test left it
        // loaded. Releasing one that is not loaded does no harm here.
        Cobblecart::AssetSourceCache::Unload(parts, true);
        ZizavEngine::GameObject* wheel = SoundRef(Bundles::kWheelPrefabPath, Bundles::kPartsName)->LoadGameObject();
        ASSERT_TRUE(Cobblecart::IsAlive(wheel));
        EXPECT_EQ(std::string(Bundles::kWheel), wheel->get_name()->ToUtf8());
        EXPECT_TRUE(Cobblecart::AssetSourceCache::IsLoaded(parts));
        // The source stays loaded: its asset comes again from the same bundle.
        ZizavEngine::AssetBundle* bundle = Cobblecart::AssetSourceCache::Get(parts);
        ASSERT_NE(nullptr, bundle);
        EXPECT_EQ(bundle, Cobblecart::AssetSourceCache::Get(parts));
        // The same prefab is reached by its full path and by its bare name, and is the same object
        // both times because the bundle stayed loaded in between.
        EXPECT_EQ(wheel, SoundRef(Bundles::kWheel, Bundles::kPartsName)->LoadGameObject());
        // Released keeping what was loaded, the prefab stays.
        Cobblecart::AssetSourceCache::Unload(parts, true);
        // Passing true gives up the bundle and leaves the objects from it alone. The false at the
        // end of the test destroys them along with it.
        EXPECT_FALSE(Cobblecart::AssetSourceCache::IsLoaded(parts));
        EXPECT_TRUE(Cobblecart::IsAlive(wheel));

        // Names that are no plain file name name no source, whatever lies where they point.
        const std::string up = std::string("../Data/") + Bundles::kPartsName;
        // Points at the real bundle file, as the other odd names also do in their own way, so a
        // refusal here is about the form of the name and not about a file that is not there.
        const std::string absolute = ZizavEngine::Application::get_dataPath()->ToUtf8() + "/" + Bundles::kPartsName;
        for (const std::string& name : {up, absolute, std::string("Data/") + Bundles::kPartsName, std::string(".") + Bundles::kPartsName, std::string("missing")})
        {
            EXPECT_EQ(nullptr, SoundRef(Bundles::kWheelPrefabPath, name.c_str())->LoadGameObject()) << name;
            EXPECT_FALSE(Cobblecart::AssetSourceCache::IsLoaded(System::String::New(name.c_str()))) << name;
        }

        // Loading the sound library releases the designated reference's source at its end,
        // keeping what came from it.
        Cobblecart::SoundLibrary* library = EmptyLibrary();
        (*library->singles)[0] = SoundRef(Bundles::kWheelPrefabPath, Bundles::kPartsName);
        (*library->singles)[Cobblecart::SoundLibrary::kReleasedSourceSingle] = SoundRef(Bundles::kWheelPrefabPath, Bundles::kPartsName);
        library->LoadAll();
        // Another slot of the library still referred to the same bundle, and it is released all
        // the same: the designated slot decides, not how many references use the source.
        EXPECT_FALSE(Cobblecart::AssetSourceCache::IsLoaded(parts));
        ZizavEngine::GameObject* loaded = SoundRef(Bundles::kWheelPrefabPath, Bundles::kPartsName)->LoadGameObject();
        EXPECT_TRUE(Cobblecart::IsAlive(loaded));
        Cobblecart::AssetSourceCache::Unload(parts, false);
        EXPECT_FALSE(Cobblecart::IsAlive(loaded));
    }));
}

// LoadAll works through fixed runs of singles and arrays, so where it stops shows in what is
// filled. The null sits at single 13, with loaded things on both sides of it.
TEST_F(GamePartsStartup, AMissingSoundReferenceStopsTheLoadThereAndLeavesTheLaterOnesUnloaded)
{
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::string capture = SoundPath(Level::kCaptureSound);
        Cobblecart::SoundLibrary* library = EmptyLibrary();
        // The first single of the third run follows the first run's 13 singles and the
        // second run's 2 arrays.
        for (std::int32_t single : {0, 14})
            (*library->singles)[single] = SoundRef(capture.c_str());
        auto* set = plat::do2rur::NewArray<Cobblecart::AssetRef*>(1);
        (*set)[0] = SoundRef(capture.c_str());
        (*library->arrays)[1]->refs = set;
        (*library->arrays)[2]->refs = set;
        (*library->singles)[13] = nullptr;
        // Singles 0 to 12 come first, then arrays 0 and 1, then single 13, which raises. So single
        // 0 and array 1 are loaded, and single 14 and array 2 are not. What was loaded before the
        // exception is kept.
        EXPECT_THROW(library->LoadAll(), plat::do2rur::ManagedException);
        EXPECT_NE(nullptr, library->GetSound(0));
        EXPECT_EQ(1, library->GetSoundArray(1)->Length());
        EXPECT_EQ(nullptr, library->GetSound(14));
        EXPECT_EQ(nullptr, library->GetSoundArray(2));
    }));
}

// The steps walk a closed loop, from (1, 1) over (2, 1), (2, 2) and (1, 2) back to (1, 1), which
// tries each key once and ends where the check of the running machine starts.
TEST_F(GamePartsStartup, TheArrowKeysShiftTheMachineBeingBuiltAndNotTheRunningOne)
{
    Cobblecart::ContraptionController* machine = Build({{1, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* box = machine->FindPartAt(1, 1);
    ASSERT_NE(nullptr, box);
    using ZizavEngine::KeyCode;
    const struct
    {
        KeyCode key;
        int x, y;
    } steps[] = {{KeyCode::RightArrow, 2, 1}, {KeyCode::UpArrow, 2, 2}, {KeyCode::LeftArrow, 1, 2}, {KeyCode::DownArrow, 1, 1}};
    for (const auto& step : steps)
    {
        ASSERT_TRUE(PressKey(static_cast<int>(step.key)));
        EXPECT_EQ(box, machine->FindPartAt(step.x, step.y)) << static_cast<int>(step.key);
    }
    ASSERT_TRUE(Run());
    // The same key as the first step, now in the run: the grid cells have to stay as they were, so
    // the box is still found in its own cell.
    ASSERT_TRUE(PressKey(static_cast<int>(KeyCode::RightArrow)));
    EXPECT_EQ(box, machine->FindPartAt(1, 1));
    EXPECT_EQ(nullptr, machine->FindPartAt(2, 1));
}

// Activate is called on the part itself, so this covers the switch's flip alone; finding the part
// under a finger has a test of its own.
TEST_F(GamePartsStartup, ATapFlipsASwitchOfTheRunningMachine)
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
}

// Two limits on the copies: how many may live at once, and for how long. The last part covers the
// mute, where plain and positioned sounds behave differently.
TEST_F(GamePartsStartup, TheSoundManagerKeepsAtMostTwentyCopiesForTheirClipsLengthAndPlaysNoneMuted)
{
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::GameSoundManager* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    // The manager outlives scene loads: the copies earlier loads played run out first.
    for (int frame = 0; frame < 60 && sounds->GetPositionedCount() > 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    int played = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Five more than the limit are asked for in one step, so none can end in between: 25
        // requests, 20 copies and 5 nulls.
        for (int i = 0; i < Cobblecart::GameSoundManager::kLiveLimit + 5; ++i)
            played += sounds->PlaySoundAt(m_Level->placeSound, ZizavEngine::Vector3 {static_cast<float>(i), 0, 0}) != nullptr ? 1 : 0;
    }));
    EXPECT_EQ(Cobblecart::GameSoundManager::kLiveLimit, played);
    EXPECT_EQ(Cobblecart::GameSoundManager::kLiveLimit, sounds->GetPositionedCount());
    // The clips last a fifth of a second of game time.
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(0, sounds->GetPositionedCount());

    ASSERT_TRUE(s_Harness->Step([&] {
        sounds->ToggleMute();
        // While muted a plain sound is refused with null, but a positioned one is made with its
        // source muted, so that it could be heard again if the mute ended during it. Callers must
        // expect null from the first.
        EXPECT_TRUE(sounds->IsMuted());
        EXPECT_EQ(nullptr, sounds->PlaySound(m_Level->placeSound));
        ZizavEngine::AudioSource* positioned = sounds->PlaySoundAt(m_Level->placeSound, ZizavEngine::Vector3 {0, 0, 0});
        ASSERT_NE(nullptr, positioned);
        EXPECT_TRUE(positioned->get_mute());
        // The manager outlives this level, so the mute is taken back for the tests that follow.
        sounds->ToggleMute();
    }));
    EXPECT_FALSE(sounds->IsMuted());
}

// The same part twice: one joined under a box and one alone. Both are tapped, and only the joined
// one may push, because a pulse needs a machine to act on.
TEST_F(GamePartsStartup, ATappedForcePulsePushesItsMachineAlongItsDirection)
{
    // A pulse part under a box, pushing up; a lone one never pulses.
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {0, 0, PartTypes::kForcePulse}, {3, 0, PartTypes::kForcePulse}});
    ASSERT_NE(nullptr, machine);
    auto* pulse = plat::do2rur::As<Cobblecart::ForcePulsePart>(machine->FindPartAt(0, 0));
    auto* lone = plat::do2rur::As<Cobblecart::ForcePulsePart>(machine->FindPartAt(3, 0));
    ASSERT_NE(nullptr, pulse);
    ASSERT_NE(nullptr, lone);
    ASSERT_TRUE(Run());
    // Settled first, so that the height gained later is the pulse's work.
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_TRUE(pulse->IsAttached());
    EXPECT_FALSE(lone->IsAttached());
    EXPECT_TRUE(pulse->HasSupportingNeighbour());
    const float start = pulse->Position().y;
    ASSERT_TRUE(s_Harness->Step([&] {
        pulse->Activate();
        lone->Activate();
    }));
    // The push is applied by later frames and not by the tap, so it shows after the two frames run
    // here.
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(pulse->IsPushing());
    EXPECT_FALSE(lone->IsPushing());
    ASSERT_TRUE(s_Harness->Frames(25));
    EXPECT_GT(pulse->Position().y, start + 0.3f);
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_FALSE(pulse->IsPushing());
}

// Two wheels with the same rolling prefab must not sound twice. Each keeps a silent emitter whose
// volume says how loud it wants to be, and their pool plays one copy for them all.
TEST_F(GamePartsStartup, RollingMotorWheelsShareOneAudibleCopyOfTheirLoopingSound)
{
    Cobblecart::ContraptionController* machine =
        Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kFrameBox}, {0, 2, PartTypes::kCore}, {0, 0, PartTypes::kMotorWheel}, {1, 0, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    auto* back = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(0, 0));
    auto* front = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, back);
    ASSERT_NE(nullptr, front);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(20));
    ASSERT_TRUE(s_Harness->Step([&] {
        back->Activate();
        front->Activate();
    }));
    ASSERT_TRUE(s_Harness->Frames(60));
    Cobblecart::GameSoundManager* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    // Pools are kept per prefab, so both wheels are found under the one rolling sound and the pool
    // holds 2 emitters.
    Cobblecart::LoopingSoundPool* pool = sounds->FindPool(m_Level->rollSound);
    ASSERT_NE(nullptr, pool);
    EXPECT_EQ(2, pool->GetEmitterCount());
    EXPECT_GT(back->Position().x, 1.0f);
    // Each wheel's emitter stays silent; one copy plays for both, at a volume from both.
    ASSERT_NE(nullptr, back->GetRollSound());
    ASSERT_NE(nullptr, front->GetRollSound());
    EXPECT_FALSE(back->GetRollSound()->get_isPlaying());
    EXPECT_FALSE(front->GetRollSound()->get_isPlaying());
    const std::string audible = std::string(Level::kPooledCopyPrefix) + Level::kRollSound;
    EXPECT_EQ(1, PlayingSourcesNamed(audible));
    ZizavEngine::GameObject* current = pool->GetCurrent();
    ASSERT_TRUE(Cobblecart::IsAlive(current));
    auto* currentSource = Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(current);
    ASSERT_NE(nullptr, currentSource);
    // The two wishes added together. The copy may be quieter than that, since the pool combines
    // them in its own way, but never louder than their sum or than full volume.
    const float weights = back->GetRollSound()->get_volume() + front->GetRollSound()->get_volume();
    EXPECT_GT(currentSource->get_volume(), 0.0f);
    EXPECT_LE(currentSource->get_volume(), std::min(weights, 1.0f) + 1e-4f);
    // The copy sits on one of the wheels.
    ZizavEngine::Transform* on = current->get_transform()->get_parent();
    EXPECT_TRUE(on == back->get_transform() || on == front->get_transform());

    // Without emitters the copy stops.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Taken out by the emitter's object, which is the handle the pool knows a source by. With
        // the second one gone it has no one to play for and its copy falls silent at once.
        sounds->RemoveLoopingSource(m_Level->rollSound, back->GetRollSound()->get_gameObject());
        sounds->RemoveLoopingSource(m_Level->rollSound, front->GetRollSound()->get_gameObject());
    }));
    EXPECT_EQ(0, pool->GetEmitterCount());
    EXPECT_EQ(0, PlayingSourcesNamed(audible));
}

// The display is derived from the layout each time it changes. A side shared by two connector
// parts is drawn once, by one of them, so the numbers per part differ although both have the same
// neighbour relation.
TEST_F(GamePartsStartup, TheConnectorDisplayShowsOneConnectorPerJoinableSide)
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
    EXPECT_EQ(100.0, achievements->GetProgress(System::String::New(Manifest::Achievements::kConnectorDisplay)));

    // The display follows the machine: the box on the right goes, and its connector with it.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Removing a part from the machine leaves its object alive and hands it to the caller, who
        // has to destroy it.
        Cobblecart::BasePart* removed = machine->RemovePartAtCell(2, 1);
        ASSERT_NE(nullptr, removed);
        ZizavEngine::Object::Destroy(removed->get_gameObject());
    }));
    EXPECT_EQ(1, ConnectorObjectsOn(second));
    // The second style uses the other connector object.
    ASSERT_TRUE(s_Harness->Step([&] { machine->StartConnectorDisplay(3); }));
    EXPECT_TRUE(machine->IsDisplayStyleB());
    // Changing the style replaces the connectors instead of adding to them: the first style's
    // count drops to 0 as the second's appears.
    EXPECT_EQ(0, ConnectorObjectsOn(second, Level::kConnectorA));
    EXPECT_EQ(1, ConnectorObjectsOn(second, Level::kConnectorB));
    EXPECT_EQ(1, ConnectorObjectsOn(first, Level::kConnectorB));
    ASSERT_TRUE(s_Harness->Step([&] { machine->StopConnectorDisplay(); }));
    EXPECT_FALSE(machine->get_IsHelperActive());
    EXPECT_FALSE(machine->HasVisibleConnectors());
    EXPECT_EQ(0, ConnectorObjectsOn(first));
    EXPECT_EQ(0, ConnectorObjectsOn(second));
}

// Tapping the part in the run brings up the display and, for as long as it is held, makes the
// joints unbreakable, which shows as an infinite break force on every joint.
TEST_F(GamePartsStartup, ATappedConnectorDisplayPartShowsTheDisplayAndHoldsTheJoints)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kConnector}, {2, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(Run());
    ASSERT_EQ(2, machine->GetJointCount());
    ASSERT_TRUE(s_Harness->Step([&] { machine->FindPartAt(1, 0)->Activate(); }));
    EXPECT_TRUE(machine->IsDisplayStyleB());
    EXPECT_EQ(2, ConnectorObjectsOn(machine->FindPartAt(1, 0), Level::kConnectorB));
    for (int i = 0; i < machine->GetJointCount(); ++i)
        EXPECT_TRUE(std::isinf(machine->GetJoint(i)->get_breakForce()));
}

// An explosive that belongs to the level and not to the machine: it moves the parts, but it is not
// counted among them and has to be driven by hand here.
TEST_F(GamePartsStartup, ALevelExplosivePushesTheMachineWithoutTakingPartInIt)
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
        // Two units to the right of the right box, within the radius of 3 set below, so the box is
        // pushed to the left.
        object->get_transform()->set_position(ZizavEngine::Vector3 {start.x + 2.0f, start.y, start.z});
        bomb = Cobblecart::AddComponentTo<Cobblecart::LevelImpactExplosive>(object);
        ASSERT_NE(nullptr, bomb);
        bomb->force = 12.0f;
        bomb->radius = 3.0f;
        // The machine would call this for its own parts at the run's start. This explosive is no
        // part of it, so the call is made here before it may go off.
        bomb->OnEnterSimulation();
        bomb->Explode();
    }));
    EXPECT_TRUE(bomb->HasExploded());
    EXPECT_EQ(2, machine->GetPartCount());
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_LT(right->Position().x, start.x - 0.3f);
    // Reset, it can go off again before its effect removes it.
    ASSERT_TRUE(s_Harness->Step([&] {
        bomb->OnReset();
        EXPECT_FALSE(bomb->HasExploded());
    }));
    // Resetting clears the exploded mark but does not call off the removal the blast had already
    // set going, so the object still goes.
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_FALSE(Cobblecart::IsAlive(bomb));
}

float Distance(const ZizavEngine::Vector3& a, const ZizavEngine::Vector3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The joint between link and box is a slider with a spring. The test pulls it out by throwing the
// link upward, then asks that it comes back to its rest length without breaking.
TEST_F(GamePartsStartup, ASpringLinkHoldsThePartBelowOnItsSliderJointAndSpringsBack)
{
    LinkOnBox built;
    ASSERT_TRUE(RunLinkOnBox(built));
    Cobblecart::ContraptionController* machine = built.machine;
    Cobblecart::SpringLinkPart* link = built.link;
    Cobblecart::BasePart* box = built.box;
    ZizavEngine::ConfigurableJoint* joint = link->GetJoint();
    ASSERT_TRUE(Cobblecart::IsAlive(joint));
    ASSERT_EQ(1, machine->GetJointCount());
    // The link's own joint and the machine's first joint are the same object, so the machine's
    // break handling and joint counts cover it.
    EXPECT_EQ(joint, machine->GetJoint(0));
    EXPECT_EQ(box->GetBody(), joint->get_connectedBody());
    EXPECT_EQ(250.0f, joint->get_breakForce());
    EXPECT_FLOAT_EQ(0.1f, joint->get_linearLimit().get_limit());
    ASSERT_TRUE(s_Harness->Frames(60));
    const float rest = Distance(link->Position(), box->Position());
    EXPECT_NEAR(1.0f, rest, 0.15f);
    // Thrown up, the link slides out along its axis and springs back.
    ASSERT_TRUE(s_Harness->Step([&] { link->GetBody()->set_velocity(ZizavEngine::Vector3 {0, 3.0f, 0}); }));
    // The greatest distance is followed over all 90 frames because the peak falls somewhere in
    // between; at the end the link is back near rest, and a single reading there would show no
    // stretch.
    float farthest = rest;
    for (int frame = 0; frame < 90; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        farthest = std::max(farthest, Distance(link->Position(), box->Position()));
    }
    EXPECT_GT(farthest, rest + 0.02f);
    EXPECT_LT(farthest, rest + 1.0f);
    EXPECT_NEAR(rest, Distance(link->Position(), box->Position()), 0.05f);
    EXPECT_NEAR(box->Position().x, link->Position().x, 0.05f);
    EXPECT_FALSE(link->IsBroken());
    EXPECT_EQ(joint, link->GetJoint());
    // The stretch visual spans the two ends.
    ASSERT_NE(nullptr, link->GetStretchVisual());
    // The visual is stretched along its own y axis to the distance between the two ends, so its
    // scale there must equal that distance on any frame.
    EXPECT_NEAR(Distance(link->OwnEnd(), link->OtherEnd()), link->GetStretchVisual()->get_transform()->get_localScale().y, 1e-3f);
}

// The box is two cells away, out of reach. The link then makes a body of its own to hang on, under
// its own object, so that it moves with the link and disappears with it.
TEST_F(GamePartsStartup, ASpringLinkWithNothingToJoinHangsOnAnUnbreakableAnchorOfItsOwn)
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
    // The joint to its own anchor is the link's private matter and is not entered with the
    // machine, unlike a joint to another part.
    EXPECT_EQ(0, machine->GetJointCount());
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_FALSE(link->IsBroken());
    EXPECT_LT(Distance(link->OwnEnd(), link->OtherEnd()), 1.5f);
}

// Distance alone breaks the link here: the box is set 6 units aside, beyond the limit of 3,
// without any force having to exceed the joint's strength.
TEST_F(GamePartsStartup, ASpringLinkTornFartherThanThreeUnitsBreaksOffForGood)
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
        // The drawn transform and the physics body are both moved, so neither pulls the other back
        // to the old place on the next step.
        box->get_transform()->set_position(ZizavEngine::Vector3 {at.x + 6.0f, at.y, at.z});
        box->GetBody()->set_position(ZizavEngine::Vector3 {at.x + 6.0f, at.y, at.z});
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(link->IsBroken());
    EXPECT_EQ(0, machine->GetJointsOf(link)->Length());
}

// Here it is force that breaks the joint, and the outcome differs from being torn too far: the
// link takes a new anchor of its own and carries on.
TEST_F(GamePartsStartup, ASpringLinkWhoseJointBreaksReanchorsHalfAUnitFromItsOldBody)
{
    LinkOnBox built;
    ASSERT_TRUE(RunLinkOnBox(built));
    Cobblecart::SpringLinkPart* link = built.link;
    Cobblecart::BasePart* box = built.box;
    ASSERT_TRUE(s_Harness->Frames(10));
    // Kept to recognise it later: the new joint must be another object, not the old one repaired.
    ZizavEngine::ConfigurableJoint* first = link->GetJoint();
    // Far more than the joint's 250 in one step.
    ASSERT_TRUE(s_Harness->Step([&] { link->GetBody()->set_velocity(ZizavEngine::Vector3 {0, 40.0f, 0}); }));
    for (int frame = 0; frame < 10 && Cobblecart::IsAlive(first); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_FALSE(Cobblecart::IsAlive(first));
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::ConfigurableJoint* second = link->GetJoint();
    ASSERT_TRUE(Cobblecart::IsAlive(second));
    EXPECT_NE(first, second);
    // The link must not tie itself to the box it just lost. Its new body hangs under its own
    // object, and the new joint cannot break, so this happens once for a box.
    EXPECT_NE(box->GetBody(), link->GetConnectedBody());
    EXPECT_TRUE(std::isinf(second->get_breakForce()));
    EXPECT_EQ(link->get_transform(), link->GetConnectedBody()->get_transform()->get_parent());
}

// Follows the pusher through its phases: 0 armed, 1 out, 2 coming back, then 0 again. The piston
// and the rod are switched on only while it is fired.
TEST_F(GamePartsStartup, ATappedSpringPusherKnocksThePartInFrontLooseHoldsThePistonOutAndReArms)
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
    // The piston's resting offset. Its size is taken without the sign because the pusher faces
    // down, so moving out makes the local y more negative.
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
    // The box is knocked off by the piston, so its one joint is gone, while the pusher still holds
    // the piston out 20 frames later.
    EXPECT_EQ(0, machine->GetJointsOf(box)->Length());
    EXPECT_GT(std::fabs(pusher->GetPiston()->get_transform()->get_localPosition().y), rest + 0.3f);
    EXPECT_EQ(1, pusher->GetPhase());

    // Held out for a second, then pulled back and re-armed.
    bool returned = false;
    // Phase 2 passes by between two longer phases, so it is noted on any frame it is seen. The
    // loop ends when the pusher is armed again or after 240 frames, four seconds.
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
    // The piston body's iterations are raised when it is first armed. Raising them again on each
    // re-arm would make them grow with every shot.
    EXPECT_EQ(iterations, pusher->GetPistonBody()->get_solverIterations());
}

// Three kinds of sound are started together and the pause treats them differently: a plain one is
// muted and stopped for good, while positioned and looping ones go on afterwards.
TEST_F(GamePartsStartup, PausingStopsPlainSoundsForGoodAndResumesTheOthersWhereTheyWere)
{
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::GameSoundManager* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    ZizavEngine::AudioSource* plain = nullptr;
    ZizavEngine::AudioSource* positioned = nullptr;
    ZizavEngine::GameObject* looping = nullptr;
    // All three start in one step, so they share the moment of the pause. The finish sound is the
    // positioned one, so it and the plain sound come from different prefabs.
    ASSERT_TRUE(s_Harness->Step([&] {
        plain = sounds->PlaySound(m_Level->placeSound);
        positioned = sounds->PlaySoundAt(m_Level->finishSound, ZizavEngine::Vector3 {1, 0, 0});
        looping = sounds->PlayLoopingSound(m_Level->rollSound, m_Level->get_transform());
    }));
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, positioned);
    ASSERT_NE(nullptr, looping);
    auto* loop = Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(looping);
    ASSERT_NE(nullptr, loop);
    EXPECT_TRUE(loop->get_isPlaying());
    EXPECT_EQ(1, sounds->GetLoopingCount());
    // The same parent and prefab reuse the copy named after the clip.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(looping, sounds->PlayLoopingSound(m_Level->rollSound, m_Level->get_transform())); }));

    // A source's time is the audio kit's mixing position, which its output thread moves on the
    // real clock, not with the harness's frames: on a busy machine three frames can pass before
    // it mixes its first block. Frames run until it has.
    ASSERT_TRUE(s_Harness->Frames(3));
    for (int frame = 0; frame < 20000 && loop->get_time() <= 0.0f; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        Thread::Sleep(0.0005);
    }
    // Read after the loop has surely been mixed for a while. With 0 here, a sound started over on
    // resuming could not be told from one that went on.
    const float loopTimeBeforePause = loop->get_time();
    ASSERT_TRUE(s_Harness->Step([&] { sounds->SetPaused(true); }));
    EXPECT_TRUE(sounds->IsPaused());
    ASSERT_GT(loopTimeBeforePause, 0.0f);
    EXPECT_FALSE(plain->get_isPlaying());
    EXPECT_TRUE(plain->get_mute());
    EXPECT_FALSE(positioned->get_isPlaying());
    EXPECT_FALSE(loop->get_isPlaying());
    ASSERT_TRUE(s_Harness->Step([&] { sounds->SetPaused(false); }));
    EXPECT_FALSE(plain->get_isPlaying());
    EXPECT_TRUE(positioned->get_isPlaying());
    EXPECT_TRUE(loop->get_isPlaying());
    // Resumed where it was paused, not started again.
    EXPECT_GE(loop->get_time(), loopTimeBeforePause);

    // Stopping a looping sound drops it from the list; transient sounds go silent at once.
    ASSERT_TRUE(s_Harness->Step([&] {
        // After this the loop's entry is gone from the manager, so a later pause and resume would
        // not bring it back.
        sounds->StopLoopingSound(loop);
        sounds->StopTransientSounds();
    }));
    EXPECT_FALSE(loop->get_isPlaying());
    EXPECT_FALSE(positioned->get_isPlaying());
    EXPECT_TRUE(positioned->get_mute());
}

// Separates three questions: whether an instance is stored, which one is stored, and the accessor
// that may search for one. The first two must have no side effect, since asking during a shutdown
// would otherwise bring a manager back.
TEST_F(GamePartsStartup, OnlyTheAccessorSearchesTheScenesForAManager)
{
    ASSERT_NE(nullptr, Build({}));
    using Reporters = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>;
    Cobblecart::AchievementReporter* loaded = Reporters::GetInstance();
    ASSERT_NE(nullptr, loaded);
    // Forgotten but still in the level: asking whether it exists must not find it.
    Reporters::SetPersistentInstance(nullptr);
    EXPECT_FALSE(Reporters::IsInstantiated());
    EXPECT_EQ(nullptr, Reporters::GetStoredInstance());
    // The search finds the one still in the level and stores it again, after which the plain
    // question answers yes.
    EXPECT_EQ(loaded, Reporters::GetInstance());
    EXPECT_TRUE(Reporters::IsInstantiated());
}

// Progress goes up only. A lower value is valid and accepted but does not replace the stored one:
// 40, then 25, still reads 40.
TEST_F(GamePartsStartup, TheAchievementReporterKeepsTheHighestValidProgress)
{
    ASSERT_NE(nullptr, Build({}));
    auto* achievements = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, achievements);
    ASSERT_TRUE(s_Harness->Step([&] {
        System::String* id = System::String::New("test.progress");
        EXPECT_TRUE(achievements->ReportProgress(id, 40.0));
        EXPECT_TRUE(achievements->ReportProgress(id, 25.0));
        EXPECT_EQ(40.0, achievements->GetProgress(id));
        // Below the range, above it, and not a number. The last one fails every comparison, so a
        // check written just as two comparisons for refusal would let it through.
        const double refused[] = {-1.0, 100.5, std::nan("")};
        for (double value : refused)
            EXPECT_FALSE(achievements->ReportProgress(id, value)) << value;
        EXPECT_FALSE(achievements->ReportProgress(System::String::New(""), 50.0));
        EXPECT_FALSE(achievements->ReportProgress(nullptr, 50.0));
        EXPECT_TRUE(achievements->ReportProgress(id, 100.0));
        EXPECT_EQ(100.0, achievements->GetProgress(id));
        EXPECT_EQ(0.0, achievements->GetProgress(System::String::New("test.never")));
    }));
}

// A wheel without a motor is rolled along by the motor wheel beside it. Its rim, its sound and its
// contact all follow the real movement, so the motor is what gets activated here and the wheel is
// only watched.
TEST_F(GamePartsStartup, APlainWheelTurnsItsRimAndSoundsAsTheMachineRollsOnlyInTheRun)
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
    // Ten frames of building leave the angle at exactly 0 and no sound made, so what shows later
    // comes from the run.
    EXPECT_EQ(0.0f, wheel->GetRollAngle());
    EXPECT_EQ(nullptr, wheel->GetRollingSound());

    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(20));
    ASSERT_TRUE(s_Harness->Step([&] { motor->Activate(); }));
    // The sound follows the speed frame by frame: it is heard while the machine rolls fast.
    // The front may lift as the motor pulls hard, so the probe is asked frame by frame.
    float loudest = 0.0f;
    // Half of the 60 frames must touch the ground; the rest is left for the front lifting under
    // the motor's pull.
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
    EXPECT_GT(touchingFrames, 30);
    // Rolling right turns the rim clockwise.
    EXPECT_LT(wheel->GetRollAngle(), -30.0f);
    const ZizavEngine::Quaternion rim = wheel->GetRollingChild()->get_localRotation();
    // The rim's picture must turn as well and not just the stored angle. The z of a rotation about
    // the viewing axis is the sine of half the angle, away from 0 unless the rim happens to be
    // near a full turn.
    EXPECT_GT(std::fabs(rim.z), 0.05f);
    ZizavEngine::AudioSource* sound = wheel->GetRollingSound();
    ASSERT_TRUE(Cobblecart::IsAlive(sound));
    Cobblecart::GameSoundManager* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    Cobblecart::LoopingSoundPool* pool = sounds->FindPool((*m_Level->rollingSounds)[0]);
    ASSERT_NE(nullptr, pool);
    // One emitter, the plain wheel's. The motor wheel uses a different rolling sound and so a
    // different pool.
    EXPECT_EQ(1, pool->GetEmitterCount());
}

// The script component of the type on a root object of the scene.
template<class T>
T* ScriptOn(const char* rootName)
{
    // Passes on to the helper of the same name outside this namespace, which takes an object and
    // not a name.
    return ::ScriptOn<T>(FindRoot(rootName));
}

int LiveObjectsNamed(const char* name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<GameObject>(), objects);
    int count = 0;
    // Requires the object to be active in the scene, so pooled objects waiting switched off are
    // not counted.
    for (Object* object : objects)
        if (std::string(static_cast<GameObject*>(object)->GetName()) == name && static_cast<GameObject*>(object)->IsActiveInHierarchy())
            ++count;
    return count;
}

// One part entering takes in everything connected to it. The second machine stands apart and must
// stay out, although it belongs to the same controller.
TEST_F(GamePartsStartup, ACaptureZoneTakesInTheWholeGroupOfTheEnteringPartAndNoOther)
{
    // Two machines apart: a box with the core on it at column 0, a lone box at column 3.
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}, {3, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    auto* zone = ScriptOn<Cobblecart::CaptureZone>(Level::kCaptureZone);
    ASSERT_NE(nullptr, zone);
    // -1 stands for a zone that has not yet seen a run; after a run's change of state the number
    // starts from 0.
    EXPECT_EQ(-1, zone->GetCapturedCount());
    auto* core = plat::do2rur::As<Cobblecart::TypeTenPart>(machine->FindPartAt(0, 1));
    ASSERT_NE(nullptr, core);
    EXPECT_TRUE(core->get_BoundsCheck());
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    Cobblecart::BasePart* lone = machine->FindPartAt(3, 0);
    // The zone is moved over column 0 only. The clip lasts a fifth of a second of real mixing
    // time, which a loaded machine can spend within the frame that plays it: the copy loops so
    // that it still plays when it is counted (it lives for the clip's length of game time).
    ASSERT_TRUE(s_Harness->Step([&] {
        m_Level->soundLibrary->get_CaptureSound()->set_loop(true);
        // Narrowed and moved over column 0 so that the box in column 3 never touches it. If that
        // box were captured, it would have to be through a wrong grouping.
        zone->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 1.5f, 0.0f});
        zone->get_transform()->set_localScale(ZizavEngine::Vector3 {0.3f, 1.0f, 1.0f});
    }));
    ASSERT_TRUE(Run());
    for (int frame = 0; frame < 30 && !zone->HasCaptured(core); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(zone->HasCaptured(box));
    EXPECT_TRUE(zone->HasCaptured(core));
    EXPECT_FALSE(zone->HasCaptured(lone));
    // The group, then the entering part once more.
    EXPECT_EQ(3, zone->GetCapturedCount());
    EXPECT_FALSE(core->get_BoundsCheck());
    auto* achievements = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, achievements);
    EXPECT_EQ(100.0, achievements->GetProgress(System::String::New(Manifest::Achievements::kCaptureZone)));
    // The effect may carry its prefab's name with or without the mark of a copy, so both names are
    // counted and together they make one.
    EXPECT_EQ(1, LiveObjectsNamed((std::string(Level::kCaptureEffect) + "(Clone)").c_str()) + LiveObjectsNamed(Level::kCaptureEffect));
    EXPECT_EQ(1, PlayingSourcesNamed(std::string(Level::kSoundCopyPrefix) + Level::kCaptureSound));

    // A new run forgets what was taken in.
    ASSERT_TRUE(s_Harness->Step([&] { zone->OnGameStateChanged(Cobblecart::kStateRunning, Cobblecart::kStateBuilding); }));
    EXPECT_EQ(0, zone->GetCapturedCount());
}

bool ArrowShown(Cobblecart::PartTrayController* tray, int dx, int dy)
{
    ZizavEngine::GameObject* arrow = tray->GetArrow(dx, dy);
    auto* drawn = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(arrow);
    auto* trigger = Cobblecart::GetComponentOf<ZizavEngine::Collider>(arrow);
    // What is drawn and what takes a tap must be switched together, or a hidden arrow could still
    // be tapped. Checked on every use of the helper.
    EXPECT_EQ(drawn->get_enabled(), trigger->get_enabled());
    return drawn->get_enabled();
}

// Goes from showing all arrows, through single refreshes and shifts, to the edge of the build area
// and an empty machine. Commands are sent on the screen's channel, as the arrows themselves do.
TEST_F(GamePartsStartup, TheArrowsShowWhereTheMachineCanStillShiftAndRefreshAfterEachEdit)
{
    // Two boxes in the corner of the build area, placed past the build screen.
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = m_Level->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    // In the order of the arrow names in the manifest: left, right, up, down. The index is used
    // for both lists.
    const int directions[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    for (size_t i = 0; i < std::size(directions); ++i)
    {
        ZizavEngine::GameObject* arrow = tray->GetArrow(directions[i][0], directions[i][1]);
        ASSERT_NE(nullptr, arrow) << i;
        EXPECT_EQ(std::string(Level::kArrowNames[i]), arrow->get_name()->ToUtf8());
        // All four show although the boxes stand in the corner, because Build placed them past the
        // build screen and no refresh has happened yet.
        EXPECT_TRUE(ArrowShown(tray, directions[i][0], directions[i][1])) << i;
    }
    // There is an arrow for each of the four directions and none for a diagonal.
    EXPECT_EQ(nullptr, tray->GetArrow(1, 1));

    // A cell in the first column of the bottom row refreshes the left and the down arrows only.
    ASSERT_TRUE(s_Harness->Step([&] { tray->RefreshArrowsAfter(0, 0); }));
    EXPECT_FALSE(ArrowShown(tray, -1, 0));
    EXPECT_FALSE(ArrowShown(tray, 0, -1));
    EXPECT_TRUE(ArrowShown(tray, 1, 0));
    EXPECT_TRUE(ArrowShown(tray, 0, 1));

    // Shifting right shows the left arrow again; up, the down arrow. Each shift is an action.
    const int actions = tray->get_ActionCount();
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::EventChannel<Cobblecart::ScreenCommand>::Send(Cobblecart::ScreenCommand {Cobblecart::kShiftRightCommand});
        Cobblecart::EventChannel<Cobblecart::ScreenCommand>::Send(Cobblecart::ScreenCommand {Cobblecart::kShiftUpCommand});
    }));
    // The boxes at (0, 0) and (1, 0) go right to columns 1 and 2, then up to row 1, so the second
    // stands at (2, 1) and the corner is empty.
    ASSERT_NE(nullptr, machine->FindPartAt(2, 1));
    EXPECT_EQ(nullptr, machine->FindPartAt(0, 0));
    EXPECT_EQ(actions + 2, tray->get_ActionCount());
    for (const auto& direction : directions)
        EXPECT_TRUE(ArrowShown(tray, direction[0], direction[1])) << direction[0] << "," << direction[1];

    // Up against the top and the last column those arrows hide; a further shift that way is
    // refused and keeps every part on its cell.
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::EventChannel<Cobblecart::ScreenCommand>::Send(Cobblecart::ScreenCommand {Cobblecart::kShiftUpCommand});
        Cobblecart::EventChannel<Cobblecart::ScreenCommand>::Send(Cobblecart::ScreenCommand {Cobblecart::kShiftRightCommand});
        Cobblecart::EventChannel<Cobblecart::ScreenCommand>::Send(Cobblecart::ScreenCommand {Cobblecart::kShiftRightCommand});
    }));
    ASSERT_NE(nullptr, machine->FindPartAt(Level::kBuildLastColumn, Level::kBuildHeight - 1));
    EXPECT_FALSE(ArrowShown(tray, 1, 0));
    EXPECT_FALSE(ArrowShown(tray, 0, 1));
    EXPECT_TRUE(ArrowShown(tray, -1, 0));
    EXPECT_TRUE(ArrowShown(tray, 0, -1));
    const int before = tray->get_ActionCount();
    // With the box at the last column one more shift is refused as a whole: both boxes keep their
    // cells, and the refused command is no action.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::EventChannel<Cobblecart::ScreenCommand>::Send(Cobblecart::ScreenCommand {Cobblecart::kShiftRightCommand}); }));
    EXPECT_EQ(before, tray->get_ActionCount());
    EXPECT_EQ(2, machine->GetPartCount());
    ASSERT_NE(nullptr, machine->FindPartAt(Level::kBuildLastColumn, Level::kBuildHeight - 1));
    ASSERT_NE(nullptr, machine->FindPartAt(Level::kBuildLastColumn - 1, Level::kBuildHeight - 1));

    // A removal through the build screen refreshes the arrows; with at most one part left, only
    // the right one.
    ASSERT_TRUE(s_Harness->Step([&] { tray->RemovePartAt(Level::kBuildLastColumn - 1, Level::kBuildHeight - 1); }));
    EXPECT_EQ(1, machine->GetPartCount());
    EXPECT_FALSE(ArrowShown(tray, 1, 0));
    // The last part goes. Its own arrows are refreshed to hidden, while the left one, which this
    // removal does not touch, keeps showing.
    ASSERT_TRUE(s_Harness->Step([&] { tray->RemovePartAt(Level::kBuildLastColumn, Level::kBuildHeight - 1); }));
    EXPECT_EQ(0, machine->GetPartCount());
    // An empty machine cannot shift.
    EXPECT_FALSE(ArrowShown(tray, 1, 0));
    EXPECT_FALSE(ArrowShown(tray, 0, 1));
    EXPECT_TRUE(ArrowShown(tray, -1, 0));
}

// A camera of its own flies the paths: the level's camera has its path and controller.
ZizavEngine::GameObject* MakePathCamera()
{
    // Starts at the level's view centre with its own camera component, so the depth the path must
    // keep is known.
    auto* eye = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Path Camera"));
    eye->get_transform()->set_position(ZizavEngine::Vector3 {Level::kViewCenter[0], Level::kViewCenter[1], Level::kViewCenter[2]});
    Cobblecart::AddComponentTo<ZizavEngine::Camera>(eye)->set_orthographic(true);
    return eye;
}

// The level's numbers come as a flat list in threes: x, y and view size. They replace the path's
// own waypoints when there is at least one complete group.
TEST_F(GamePartsStartup, DuringPlayTheCameraPathTakesTheLevelsOwnWaypoints)
{
    ASSERT_NE(nullptr, Build({}));
    ZizavEngine::GameObject* eyeObject = nullptr;
    Cobblecart::CameraPath* path = nullptr;
    // Three waypoints and a trailing part of a fourth, which is left out.
    const float route[] = {-3.0f, 4.0f, 5.0f, 2.0f, 3.0f, 5.0f, 6.0f, 2.0f, 4.0f, 9.0f};
    ASSERT_TRUE(s_Harness->Step([&] {
        // Ten numbers hold three whole waypoints, 9 values, and one left over, which is dropped.
        m_Level->cameraRoute = plat::do2rur::NewArray<float>(static_cast<std::int32_t>(std::size(route)));
        for (size_t i = 0; i < std::size(route); ++i)
            (*m_Level->cameraRoute)[static_cast<std::int32_t>(i)] = route[i];
        eyeObject = MakePathCamera();
        path = Cobblecart::AddComponentTo<Cobblecart::CameraPath>(eyeObject);
        ASSERT_NE(nullptr, path);
        // The path's own waypoints give way to the level's.
        path->AddWaypoint(20.0f, 20.0f, 1.0f);
        Cobblecart::AddComponentTo<Cobblecart::CameraPathStart>(eyeObject);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The three, the end points doubled.
    ASSERT_EQ(5, path->GetWaypointCount());
    const int expected[] = {0, 0, 1, 2, 2};
    for (int i = 0; i < 5; ++i)
    {
        // Each entry is found in the flat list by its waypoint's number: entry 3 is waypoint 2,
        // which starts at index 6 and reads 6, 2, 4.
        const float* at = &route[3 * expected[i]];
        EXPECT_EQ(at[0], path->GetWaypoint(i)->x) << i;
        EXPECT_EQ(at[1], path->GetWaypoint(i)->y) << i;
        EXPECT_EQ(at[2], path->GetWaypoint(i)->size) << i;
    }
    // The doubled ends are the same object twice and not two equal ones, so changing one end point
    // changes its double as well.
    EXPECT_EQ(path->GetWaypoint(0), path->GetWaypoint(1));
    EXPECT_EQ(path->GetWaypoint(3), path->GetWaypoint(4));
    // The start component puts the camera on the first waypoint at once, so no flight is needed to
    // see it there.
    const ZizavEngine::Vector3 at = eyeObject->get_transform()->get_position();
    EXPECT_FLOAT_EQ(-3.0f, at.x);
    EXPECT_FLOAT_EQ(4.0f, at.y);

    // Without a whole waypoint of the level's, the path's own list is the one.
    std::int32_t count = 0;
    // Two numbers are less than one waypoint. The count handed back, 5, is then the path's own
    // list, which by now already has its ends doubled.
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->cameraRoute = plat::do2rur::NewArray<float>(2); }));
    plat::do2rur::Array<Cobblecart::CameraPathWaypoint*>* own = path->GetWaypoints(count);
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(path->GetWaypoint(0), (*own)[0]);
    EXPECT_EQ(5, count);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(eyeObject); }));
}

// First a whole flight through the component that moves the camera each frame, then a second path
// stepped by hand, where the time given to each step is exact and the spline can be recomputed.
TEST_F(GamePartsStartup, TheCameraFliesItsPathThroughTheWaypointsAndFasterOnATouch)
{
    ASSERT_NE(nullptr, Build({}));
    ZizavEngine::GameObject* eyeObject = nullptr;
    Cobblecart::CameraPath* path = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        eyeObject = MakePathCamera();
        path = Cobblecart::AddComponentTo<Cobblecart::CameraPath>(eyeObject);
        ASSERT_NE(nullptr, path);
        // Four waypoints make three segments between them, so each takes 0.6 / 3 = 0.2 seconds.
        path->duration = 0.6f;
        path->easing = 3;
        path->AddWaypoint(0.0f, 2.0f, 6.0f);
        path->AddWaypoint(4.0f, 3.0f, 5.0f);
        path->AddWaypoint(8.0f, 2.0f, 4.0f);
        path->AddWaypoint(12.0f, 1.0f, 3.0f);
        Cobblecart::AddComponentTo<Cobblecart::CameraPathStart>(eyeObject);
        Cobblecart::AddComponentTo<Cobblecart::CameraPathFlight>(eyeObject);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The end points are doubled: three segments.
    ASSERT_EQ(6, path->GetWaypointCount());
    EXPECT_EQ(path->GetWaypoint(0), path->GetWaypoint(1));
    EXPECT_EQ(path->GetWaypoint(4), path->GetWaypoint(5));
    EXPECT_NEAR(0.2f, path->GetSegmentTime(), 1e-6f);
    auto* lens = Cobblecart::GetComponentOf<ZizavEngine::Camera>(eyeObject);
    ASSERT_NE(nullptr, lens);
    for (int frame = 0; frame < 600 && !path->get_IsDone(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(path->get_IsDone());
    EXPECT_EQ(1, path->GetSpeedMultiplier());
    const ZizavEngine::Vector3 at = eyeObject->get_transform()->get_position();
    // The flight ends on the frame that reaches the end and not exactly on the point, hence the
    // wide tolerance. The depth, which the path must not touch, is checked closely.
    EXPECT_NEAR(12.0f, at.x, 0.5f);
    EXPECT_NEAR(1.0f, at.y, 0.5f);
    EXPECT_NEAR(Level::kViewCenter[2], at.z, 1e-4f);
    EXPECT_NEAR(3.0f, lens->get_orthographicSize(), 0.5f);

    // A second path, flown with the finger down, runs six times faster.
    Cobblecart::CameraPath* fast = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Made without a game object, so no frame drives it: Awake, Prepare and the steps are all
        // called here. Prepare comes after the waypoints because it doubles the ends and divides
        // the duration.
        fast = plat::do2rur::New<Cobblecart::CameraPath>();
        fast->Awake();
        fast->duration = 3.0f;
        fast->AddWaypoint(0.0f, 0.0f, 6.0f);
        fast->AddWaypoint(10.0f, 0.0f, 6.0f);
        fast->AddWaypoint(20.0f, 0.0f, 6.0f);
        fast->Prepare();
        ZizavEngine::Vector3 position {0, 0, -10};
        float size = 6.0f;
        fast->StepBy(position, size, 0.1f, false);
        EXPECT_EQ(1, fast->GetSpeedMultiplier());
        // Linear easing over a 1.5 s segment, on the spline from the doubled first point.
        EXPECT_NEAR(Cobblecart::CameraPath::CatmullRom(0.0f, 0.0f, 10.0f, 20.0f, 0.1f / 1.5f), position.x, 1e-4f);
        // With the finger down the same tenth of a second counts six times: 0.1 + 6 x 0.1 = 0.7
        // seconds into the segment of 1.5.
        fast->StepBy(position, size, 0.1f, true);
        EXPECT_EQ(6, fast->GetSpeedMultiplier());
        EXPECT_NEAR(Cobblecart::CameraPath::CatmullRom(0.0f, 0.0f, 10.0f, 20.0f, 0.7f / 1.5f), position.x, 1e-4f);
        EXPECT_EQ(-10.0f, position.z);
    }));
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(eyeObject); }));
}

namespace
{
// The mouse as the level camera's tests move it: each frame hands out the state they set.
Cobblecart::PointerRecord s_CameraPointer;

Cobblecart::PointerRecord CameraPointer()
{
    // The copy is taken before the flags are cleared, so the reader sees a press or a release once
    // and the next reading no longer has it. The held state and the position stay until the test
    // changes them.
    Cobblecart::PointerRecord record = s_CameraPointer;
    record.screenWidth = 1024.0f;
    record.screenHeight = 768.0f;
    s_CameraPointer.pressed = false;
    s_CameraPointer.released = false;
    return record;
}

ZizavEngine::Vector3 CameraAt(Cobblecart::LevelCamera* camera)
{
    return camera->get_transform()->get_position();
}

float CameraSize(Cobblecart::LevelCamera* camera)
{
    return Cobblecart::GetComponentOf<ZizavEngine::Camera>(camera->get_gameObject())->get_orthographicSize();
}

// The machine of the level's solution: three boxes, the core on the middle one, a motor wheel
// under each outer one.
const std::vector<Cell> kDrivingMachine = {{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kFrameBox}, {2, 1, PartTypes::kFrameBox}, {1, 2, PartTypes::kCore},
    {0, 0, PartTypes::kMotorWheel}, {2, 0, PartTypes::kMotorWheel}};
}

// Checks three things the camera sets up for a building level: the view it rests in, the path it
// prepares for the intro, and the way it maps screen points into the world.
TEST_F(GamePartsStartup, TheLevelCameraHoldsTheBuildingViewAndGetsAPathFromTheStartOverTheLevelToTheGoal)
{
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(Cobblecart::LevelCamera::kModeBuilding, camera->GetMode());
    EXPECT_TRUE(camera->IsSettled(0.01f));
    const ZizavEngine::Vector3 at = CameraAt(camera);
    EXPECT_NEAR(Level::kViewCenter[0], at.x, 1e-3f);
    EXPECT_NEAR(Level::kViewCenter[1], at.y, 1e-3f);
    EXPECT_FLOAT_EQ(Cobblecart::LevelCamera::kDepth, at.z);
    EXPECT_NEAR(Level::kViewHalfHeight, CameraSize(camera), 1e-3f);
    // Five points: the start twice, the level's centre, the goal twice (the path doubles its end
    // points for its spline); the building view is where the machine's start and the goal lead.
    auto* path = Cobblecart::GetComponentOf<Cobblecart::CameraPath>(camera->get_gameObject());
    ASSERT_NE(nullptr, path);
    // The five points with both ends doubled for the spline: 5 + 2 = 7 entries.
    ASSERT_EQ(7, path->GetWaypointCount());
    // Entry 3, the level's centre, is left out; it has its own checks below, for being the widest
    // view and for lying to the right of the building view.
    for (int i : {0, 1, 2, 4, 5, 6})
    {
        EXPECT_NEAR(Level::kViewCenter[0], path->GetWaypoint(i)->x, 1e-4f) << i;
        EXPECT_NEAR(Level::kViewCenter[1], path->GetWaypoint(i)->y, 1e-4f) << i;
    }
    // The factors cancel out, so the flight starts at the same size as the building view it ends
    // in.
    EXPECT_EQ(2.0f * Level::kViewHalfHeight * 0.5f, path->GetWaypoint(0)->size);
    EXPECT_EQ(Level::kViewHalfHeight, path->GetWaypoint(6)->size);
    EXPECT_EQ(camera->GetMaxSize(), path->GetWaypoint(3)->size);
    EXPECT_GT(path->GetWaypoint(3)->x, Level::kViewCenter[0]);
    // A screen point maps to the world through the camera.
    const ZizavEngine::Vector3 middle = camera->ScreenToWorld(ZizavEngine::Vector3 {512.0f, 384.0f, 0.0f}, 1024.0f, 768.0f);
    EXPECT_NEAR(at.x, middle.x, 1e-4f);
    const ZizavEngine::Vector3 corner = camera->ScreenToWorld(ZizavEngine::Vector3 {1024.0f, 768.0f, 0.0f}, 1024.0f, 768.0f);
    // The screen's corner lies half a view away from the centre. Half the height is the camera's
    // size, and half the width is that times 1024 / 768, or 4/3 of it.
    EXPECT_NEAR(at.x + CameraSize(camera) * 1024.0f / 768.0f, corner.x, 1e-3f);
    EXPECT_NEAR(at.y + CameraSize(camera), corner.y, 1e-3f);
}

// The size is reduced first, because a view larger than the level could not be placed inside it at
// all. Only then is the position moved in.
TEST_F(GamePartsStartup, TheLevelCameraKeepsTheViewInsideTheLevelShrinkingTooLargeASizeFirst)
{
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, camera);
    ASSERT_TRUE(s_Harness->Step([&] {
        // The bounds depend on the width of the view, so the player's own screen shape is used and
        // not a fixed one.
        const float aspect = static_cast<float>(ZizavEngine::Screen::get_width()) / static_cast<float>(ZizavEngine::Screen::get_height());
        // Far past the level's right and bottom with a size the level cannot show.
        ZizavEngine::Vector3 at {500.0f, -500.0f, 3.0f};
        float size = 400.0f;
        camera->ClampToBounds(at, size);
        // Whatever size comes out, the position must match it: the edge check below uses the
        // reduced size and not the one passed in.
        EXPECT_LT(size, 400.0f);
        EXPECT_FLOAT_EQ(Cobblecart::LevelCamera::kDepth, at.z);
        // The view's right edge on the level's right edge (the ground's end).
        const float groundRight = Level::kGroundCenter[0] + Level::kGroundSize[0] * 0.5f;
        EXPECT_NEAR(groundRight, at.x + aspect * size, 1e-3f);
        // Inside already: nothing moves.
        ZizavEngine::Vector3 inside {Level::kViewCenter[0], Level::kViewCenter[1], 0.0f};
        float building = Level::kViewHalfHeight;
        camera->ClampToBounds(inside, building);
        EXPECT_FLOAT_EQ(Level::kViewCenter[0], inside.x);
        EXPECT_FLOAT_EQ(Level::kViewCenter[1], inside.y);
        EXPECT_FLOAT_EQ(Level::kViewHalfHeight, building);
    }));
}

// The motor wheels are switched on one by one through their taps, and the view is then judged
// against where the core has got to.
TEST_F(GamePartsStartup, TheLevelCameraFollowsTheRunningMachineAheadOfItsCore)
{
    Cobblecart::ContraptionController* machine = Build(kDrivingMachine);
    ASSERT_NE(nullptr, machine);
    Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, camera);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int i = 0; i < machine->GetPartCount(); ++i)
            if (Cobblecart::BasePart* part = machine->GetPart(i); part->partType == PartTypes::kMotorWheel)
                part->ActivateAt(part->Position());
    }));
    Cobblecart::BasePart* core = machine->FindPartOfType10();
    ASSERT_NE(nullptr, core);
    const float startX = core->Position().x;
    // The camera's place at the start, so the check on its movement does not depend on how far the
    // machine got.
    const float startCamera = CameraAt(camera).x;
    ASSERT_TRUE(s_Harness->Frames(80));
    ASSERT_EQ(Cobblecart::kStateRunning, m_Level->get_GameState());
    EXPECT_EQ(Cobblecart::LevelCamera::kModeFollow, camera->GetMode());
    // The machine drove right and the view went with it, ahead of the core, no closer than the
    // follow size.
    const ZizavEngine::Vector3 core1 = core->Position();
    EXPECT_GT(core1.x, startX + 0.5f);
    const ZizavEngine::Vector3 at = CameraAt(camera);
    EXPECT_GT(at.x, startCamera);
    // The view leads the core in the direction of travel, but by less than 6 units, so the core
    // stays in the picture.
    EXPECT_GT(at.x, core1.x);
    EXPECT_LT(at.x, core1.x + 6.0f);
    EXPECT_NEAR(Cobblecart::LevelCamera::kDefaultSize, CameraSize(camera), 0.05f);
    EXPECT_FALSE(camera->IsDragging());
}

// Goes through a whole drag: the view settles, the pointer pulls it aside, it stays there for a
// while, and then it returns by itself.
TEST_F(GamePartsStartup, AMouseDragPansTheLevelCameraInTheRunUntilItTakesItsOffsetBack)
{
    Cobblecart::ContraptionController* machine = Build(kDrivingMachine);
    ASSERT_NE(nullptr, machine);
    Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, camera);
    // The provider is a setting of the whole player. It is put back to null at the end, or later
    // tests would go on reading this pointer.
    Cobblecart::SetPointerProvider(&CameraPointer);
    s_CameraPointer = Cobblecart::PointerRecord {};
    // Near the upper right corner of the 1024 x 768 screen, away from the machine, so the press is
    // a drag of the view and not a tap on a part.
    s_CameraPointer.position = ZizavEngine::Vector3 {900.0f, 700.0f, 0.0f};
    // The machine stands (its motors are off); the view settles on it.
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(120));
    const ZizavEngine::Vector3 settled = CameraAt(camera);
    // A press away from the machine and a drag to the left of 300 pixels: the view moves right
    // by the drag in world units.
    s_CameraPointer.pressed = true;
    s_CameraPointer.held = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    // Ten frames of 30 pixels each make the 300. Moving in steps gives the camera a fresh
    // difference each frame, as a hand would.
    for (int step = 1; step <= 10; ++step)
    {
        s_CameraPointer.position.x = 900.0f - 30.0f * static_cast<float>(step);
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    EXPECT_TRUE(camera->IsDragActive());
    EXPECT_TRUE(camera->IsDragging());
    // The view is twice the camera's size high and 768 pixels cover it, which gives the world
    // length of one pixel.
    const float unitsPerPixel = 2.0f * CameraSize(camera) / 768.0f;
    // Asks for 200 of the 300 pixels, leaving room for the part of the drag spent before it is
    // recognised and for smoothing.
    EXPECT_GT(camera->GetDragOffset().x, 200.0f * unitsPerPixel);
    EXPECT_GT(CameraAt(camera).x, settled.x + 200.0f * unitsPerPixel);
    s_CameraPointer.held = false;
    s_CameraPointer.released = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(camera->IsDragActive());
    // Four seconds after the last drag the view takes its offset back.
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_GT(camera->GetDragOffset().x, 200.0f * unitsPerPixel);
    // Together with the 60 frames before it this makes 460, over seven and a half seconds: the
    // four-second wait and the way back both fit in.
    ASSERT_TRUE(s_Harness->Frames(400));
    EXPECT_LT(std::fabs(camera->GetDragOffset().x), 0.05f);
    EXPECT_NEAR(settled.x, CameraAt(camera).x, 0.1f);
    EXPECT_FALSE(camera->IsDragging());
    Cobblecart::SetPointerProvider(nullptr);
    ASSERT_NE(nullptr, machine->FindPartOfType10());
}

// Uses the keys' handler directly. Zooming out from the building view is a change of game state
// and not just of size, so the state is checked first and the size once the camera has had time to
// move.
TEST_F(GamePartsStartup, TheKeypadZoomsTheBuildingViewOutToTheOverviewAndBackIn)
{
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, camera);
    ASSERT_TRUE(s_Harness->Step([&] { camera->OnKey(269); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(Cobblecart::kStateOverviewWhileBuilding, m_Level->get_GameState());
    ASSERT_TRUE(s_Harness->Frames(120));
    EXPECT_EQ(Cobblecart::LevelCamera::kModeOverview, camera->GetMode());
    EXPECT_NEAR(Cobblecart::LevelCamera::kOverviewSize, CameraSize(camera), 0.15f);
    // At the overview's size the keypad's plus brings the building view back.
    ASSERT_TRUE(s_Harness->Step([&] { camera->OnKey(270); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(Cobblecart::kStateBuilding, m_Level->get_GameState());
    ASSERT_TRUE(s_Harness->Frames(120));
    EXPECT_TRUE(camera->IsSettled(0.05f));
}

// The same change of state as the keypad's, but by wheel notches fed into the input manager, and
// with the run's zoom added: there the wheel changes the size between limits and leaves the state
// alone.
TEST_F(GamePartsStartup, TheMouseWheelZoomsTheLevelCameraOutToTheOverviewAndTheRunningView)
{
    Cobblecart::ContraptionController* machine = Build(kDrivingMachine);
    ASSERT_NE(nullptr, machine);
    Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, camera);
    // The scroll amount is set in a step and a frame follows at once to let the camera read it.
    const auto turn = [&](float notches) {
        return s_Harness->Step([&] { GetInputManager().SetMouseScrollDelta(Vector2f(0.0f, notches)); }) && s_Harness->Frames(1);
    };
    // A notch toward the user zooms the building view out to the overview; one away, at the
    // overview's size, brings the building view back. Each sounds.
    const std::string copy = Level::kSoundCopyPrefix;
    ASSERT_TRUE(turn(-1.0f));
    EXPECT_EQ(Cobblecart::kStateOverviewWhileBuilding, m_Level->get_GameState());
    EXPECT_EQ(1, PlayingSourcesNamed(copy + Manifest::Audio::kOverviewSound));
    ASSERT_TRUE(s_Harness->Frames(120));
    ASSERT_TRUE(turn(1.0f));
    EXPECT_EQ(Cobblecart::kStateBuilding, m_Level->get_GameState());
    EXPECT_EQ(1, PlayingSourcesNamed(copy + Manifest::Audio::kBuildViewSound));
    ASSERT_TRUE(s_Harness->Frames(120));
    EXPECT_TRUE(camera->IsSettled(0.05f));

    // In the run two notches toward the user widen the view past the follow size, and it stays
    // so; two away bring it back to the follow size, no closer.
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_NEAR(Cobblecart::LevelCamera::kDefaultSize, CameraSize(camera), 0.05f);
    // Two notches out are then left alone for another 60 frames, to show that the following camera
    // does not pull the size back on its own.
    ASSERT_TRUE(turn(-2.0f));
    ASSERT_TRUE(s_Harness->Frames(60));
    const float wide = CameraSize(camera);
    EXPECT_GT(wide, Cobblecart::LevelCamera::kDefaultSize + 1.0f);
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_NEAR(wide, CameraSize(camera), 0.01f);
    // More notches than went out, and still the size ends at the follow size: it is a lower limit
    // and not just the starting point.
    ASSERT_TRUE(turn(4.0f));
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_NEAR(Cobblecart::LevelCamera::kDefaultSize, CameraSize(camera), 0.01f);
}

// With the time scale at 0 the camera must not follow, settle or clamp. It is moved to an
// arbitrary place with an unusual size, and both must be there exactly five frames later.
TEST_F(GamePartsStartup, APausedRunLeavesTheLevelCameraWhereItIs)
{
    ASSERT_NE(nullptr, Build(kDrivingMachine));
    Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, camera);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(10));
    const ZizavEngine::Vector3 placed {3.0f, 4.0f, Cobblecart::LevelCamera::kDepth};
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Time::set_timeScale(0.0f);
        camera->get_transform()->set_position(placed);
        Cobblecart::GetComponentOf<ZizavEngine::Camera>(camera->get_gameObject())->set_orthographicSize(8.5f);
    }));
    ASSERT_TRUE(s_Harness->Frames(5));
    const ZizavEngine::Vector3 at = CameraAt(camera);
    const float size = CameraSize(camera);
    // Time runs again before the comparisons, because the scale belongs to the whole player and
    // the next test needs it moving.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Time::set_timeScale(1.0f); }));
    EXPECT_EQ(placed.x, at.x);
    EXPECT_EQ(placed.y, at.y);
    EXPECT_EQ(8.5f, size);
}

// The part has a wish for the level's switch, and syncing brings the switch to it. The wish is set
// while building, and the run's start is the first sync.
TEST_F(GamePartsStartup, AConnectorDisplayPartKeepsTheLevelSwitchInStepWithItsWish)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kConnector}});
    ASSERT_NE(nullptr, machine);
    auto* display = plat::do2rur::As<Cobblecart::ConnectorDisplayPart>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, display);
    Cobblecart::LevelSwitch* levelSwitch = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Level Switch"));
        levelSwitch = Cobblecart::AddComponentTo<Cobblecart::LevelSwitch>(holder);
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
        // While the accessory option is on the sync does nothing, so the switch stays on although
        // the wish is already off. With the option off again the next sync carries the wish out.
        machine->SetAccessoryEnabled(true);
        display->SyncSwitch();
        EXPECT_TRUE(levelSwitch->get_IsOn());
        machine->SetAccessoryEnabled(false);
        display->SyncSwitch();
        EXPECT_FALSE(levelSwitch->get_IsOn());
        // Turned on by hand, so that the static helper has something to switch off.
        levelSwitch->Toggle();
        Cobblecart::ConnectorDisplayPart::SwitchOffIfOn();
        EXPECT_FALSE(levelSwitch->get_IsOn());
        // Immediate, so that the stored instance is already cleared when it is asked for right
        // after the step.
        ZizavEngine::Object::DestroyImmediate(levelSwitch->get_gameObject());
    }));
    EXPECT_EQ(nullptr, Cobblecart::LevelSwitch::get_Instance());
}

// The numbers follow the alphabetical order of the object names and not the order in which the
// behaviours were made, and they are given out afresh whenever one comes or goes.
TEST_F(GamePartsStartup, NumberedBehavioursAreNumberedByTheirObjectsNames)
{
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::PartBehaviourBase* made[3] = {};
    ASSERT_TRUE(s_Harness->Step([&] {
        // Made as B, A, C, they become numbers 2, 1, 3.
        const char* names[] = {"B", "A", "C"};
        for (int i = 0; i < 3; ++i)
            made[i] = Cobblecart::AddComponentTo<Cobblecart::PartBehaviourBase>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(names[i])));
    }));
    ASSERT_NE(nullptr, made[2]);
    EXPECT_EQ(3, Cobblecart::PartBehaviourBase::GetAllCount());
    EXPECT_EQ(2, made[0]->get_Number());
    EXPECT_EQ(1, made[1]->get_Number());
    EXPECT_EQ(3, made[2]->get_Number());
    // The list itself is sorted too, so number 1 is its first element.
    EXPECT_EQ(made[1], (*Cobblecart::PartBehaviourBase::GetAll())[0]);
    // Dropping number 1 renumbers the others.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate(made[1]->get_gameObject()); }));
    EXPECT_EQ(2, Cobblecart::PartBehaviourBase::GetAllCount());
    EXPECT_EQ(1, made[0]->get_Number());
    EXPECT_EQ(2, made[2]->get_Number());
    // One never enabled keeps 0.
    Cobblecart::PartBehaviourBase* loose = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // A behaviour joins the list when it is enabled. On an inactive object that never happens,
        // although its name would sort before all the others.
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("0"));
        holder->SetActive(false);
        loose = Cobblecart::AddComponentTo<Cobblecart::PartBehaviourBase>(holder);
    }));
    ASSERT_NE(nullptr, loose);
    EXPECT_EQ(0, loose->get_Number());
    ASSERT_TRUE(s_Harness->Step([&] {
        // The list is shared by the whole player, and the test asks for exact counts, so what it
        // made is removed at once and the list is left empty.
        ZizavEngine::Object::DestroyImmediate(made[0]->get_gameObject());
        ZizavEngine::Object::DestroyImmediate(made[2]->get_gameObject());
        ZizavEngine::Object::DestroyImmediate(loose->get_gameObject());
    }));
    EXPECT_EQ(0, Cobblecart::PartBehaviourBase::GetAllCount());
}

// Two operations for parts wider than a cell: finding the part's own cell from any cell it covers,
// and clearing the other cells a part is about to cover.
TEST_F(GamePartsStartup, APartCoveringTwoCellsIsFoundFromEitherAndFreesTheOtherWhenPlaced)
{
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {2, 1, PartTypes::kFrameBox}, {3, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* screen = m_Level->GetBuildScreen();
    ASSERT_NE(nullptr, screen);
    Cobblecart::BasePart* wide = machine->FindPartAt(0, 1);
    ASSERT_NE(nullptr, wide);
    // The box now reaches one cell to the right of its own, so it covers (0, 1) and (1, 1).
    wide->footprintMaxX = 1;
    // A cell the wide part covers resolves to its own cell; others stay as they are.
    const struct
    {
        int x, y, resolvedX, resolvedY;
    } cases[] = {{1, 1, 0, 1}, {0, 1, 0, 1}, {1, 2, 1, 2}, {4, 1, 4, 1}, {1, 0, 1, 0}};
    for (const auto& c : cases)
    {
        std::int32_t x = c.x, y = c.y;
        screen->ResolveCell(x, y);
        EXPECT_EQ(c.resolvedX, x) << c.x << "," << c.y;
        EXPECT_EQ(c.resolvedY, y) << c.x << "," << c.y;
    }
    // A part two cells wide placed at column 2 takes column 3 from the box there.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::BasePart* incoming = m_Level->SpawnPartObject(PartTypes::kFrameBox);
        ASSERT_NE(nullptr, incoming);
        incoming->footprintMaxX = 1;
        // The part is not placed; its footprint alone is used. Its own cell (2, 1) is left to the
        // later placement, so the box there stays and just the one at (3, 1) goes.
        screen->ClearFootprint(2, 1, incoming);
        ZizavEngine::Object::Destroy(incoming->get_gameObject());
    }));
    EXPECT_EQ(nullptr, machine->FindPartAt(3, 1));
    EXPECT_NE(nullptr, machine->FindPartAt(2, 1));
    EXPECT_EQ(2, machine->GetPartCount());
}

// Runs against the fake game services, which record what is sent. A refused value must not get
// that far, so three calls make two reports.
TEST_F(GamePartsStartup, EveryValidAchievementReportReachesTheGameServices)
{
    ASSERT_NE(nullptr, Build({}));
    auto* achievements = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, achievements);
    // Cleared before and after: the record is shared by the process, and other tests report
    // achievements too.
    plat::gamekit::GameCenterFake::Reset();
    ASSERT_TRUE(s_Harness->Step([&] {
        System::String* id = System::String::New("test.services");
        EXPECT_TRUE(achievements->ReportProgress(id, 30.0));
        EXPECT_FALSE(achievements->ReportProgress(id, 130.0));
        EXPECT_TRUE(achievements->ReportProgress(id, 100.0));
    }));
    // The services answer on their own time, so the record is read after all of it has arrived.
    plat::gamekit::GameCenterFake::WaitForCompletions();
    const std::vector<plat::gamekit::Achievement> reported = plat::gamekit::GameCenterFake::Reported();
    ASSERT_EQ(2u, reported.size());
    EXPECT_EQ("test.services", reported[0].identifier);
    EXPECT_EQ(30.0, reported[0].percentComplete);
    EXPECT_TRUE(reported[1].IsCompleted());
    plat::gamekit::GameCenterFake::Reset();
}

// A tracker made inactive, given its names, then woken.
Cobblecart::AchievementTracker* MakeTracker(const char* targetName, const char* key)
{
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Tracker"));
    // Inactive while it is set up, because the tracker looks for its targets when it wakes. Added
    // to an active object it would wake inside AddComponentTo, with no name to look for.
    holder->SetActive(false);
    auto* tracker = Cobblecart::AddComponentTo<Cobblecart::AchievementTracker>(holder);
    tracker->targetName = System::String::New(targetName);
    tracker->achievementKey = System::String::New(key);
    holder->SetActive(true);
    return tracker;
}

// One tracker watches all targets under a root, where one of them was done in an earlier play. Two
// others show when a tracker removes itself, and a last one shows that handlers are taken away
// again.
TEST_F(GamePartsStartup, AnAchievementTrackerReportsWhenEveryTargetIsDoneCountingTheSavedOnes)
{
    ASSERT_NE(nullptr, Build({}));
    auto* achievements = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, achievements);
    ASSERT_NE(nullptr, Cobblecart::GenericSingleton<Cobblecart::AchievementTable>::GetInstance());
    System::String* key = System::String::New("test.tracker");
    System::String* scene = System::String::New(Level::kSceneName);
    Cobblecart::AchievementTarget* targets[3] = {};
    Cobblecart::AchievementTracker* tracker = nullptr;
    Cobblecart::AchievementTracker* lost = nullptr;
    Cobblecart::AchievementTracker* finished = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Three targets under the root; the second was done in an earlier play.
        auto* root = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Level::kTargetRoot));
        const char* names[] = {"TargetA", "TargetB", "TargetC"};
        for (int i = 0; i < 3; ++i)
        {
            auto* target = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(names[i]));
            target->get_transform()->SetParent(root->get_transform(), false);
            targets[i] = Cobblecart::AddComponentTo<Cobblecart::AchievementTarget>(target);
        }
        // Marks the second target as done in the saved progress, under its scene and name. It is
        // written before the tracker wakes, since that is when the saved ones are counted.
        ZizavEngine::PlayerPrefs::SetInt(Cobblecart::GameProgress::SceneObjectKey(scene, System::String::New("TargetB")), 1);
        tracker = MakeTracker(Level::kEveryTargetMarker, "test.tracker");
        // One that finds nothing to watch, and one whose achievement is complete already.
        lost = MakeTracker("Nowhere", "test.lost");
        achievements->ReportProgress(System::String::New("test.finished"), 100.0);
        finished = MakeTracker("TargetA", "test.finished");
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(Cobblecart::IsAlive(tracker));
    // Both trackers have nothing to do, one for lack of a target and one because its achievement
    // is already at 100, so their objects are gone a frame later.
    EXPECT_FALSE(Cobblecart::IsAlive(lost));
    EXPECT_FALSE(Cobblecart::IsAlive(finished));
    // The root and its three children are named; the root carries no target.
    ASSERT_EQ(4, tracker->GetNameCount());
    EXPECT_EQ(std::string(Level::kTargetRoot), tracker->GetName(0)->ToUtf8());
    EXPECT_EQ("TargetC", tracker->GetName(3)->ToUtf8());
    EXPECT_EQ(3, tracker->get_Total());
    EXPECT_EQ(1, tracker->get_Done());
    // A target counted from the saved progress needs no watching, so no handler was added to it.
    EXPECT_EQ(0, targets[1]->GetHandlerCount());

    ASSERT_TRUE(s_Harness->Step([&] {
        // Completing the same target twice counts it once: 1 saved + 1 = 2 of 3, still nothing
        // reported.
        targets[0]->Complete();
        targets[0]->Complete();
    }));
    EXPECT_EQ(2, tracker->get_Done());
    EXPECT_EQ(0.0, achievements->GetProgress(key));
    ASSERT_TRUE(s_Harness->Step([&] { targets[2]->Complete(); }));
    EXPECT_EQ(3, tracker->get_Done());
    EXPECT_EQ(100.0, achievements->GetProgress(key));

    // A destroyed tracker leaves no handler behind.
    Cobblecart::AchievementTracker* other = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { other = MakeTracker("TargetC", "test.other"); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Exactly 1, the new tracker's. The first tracker's handler is no longer on this target now
    // that it was completed.
    EXPECT_EQ(1, targets[2]->GetHandlerCount());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(other->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, targets[2]->GetHandlerCount());
    // The mark lives in the player's preferences and would otherwise make the target count as done
    // in a later run of the level.
    ZizavEngine::PlayerPrefs::SetInt(Cobblecart::GameProgress::SceneObjectKey(scene, System::String::New("TargetB")), 0);
}

// Without a core part the goal is reached by calling the level directly. The level must still
// close, and the goal's picture sinks by a fixed distance over time.
TEST_F(GamePartsStartup, AMachineWithoutItsPilotStillClosesTheLevelAndTheGoalSinks)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    ASSERT_EQ(nullptr, machine->FindPartOfType10());
    GameObject* goalView = FindRoot(Level::kGoalView);
    ASSERT_NE(nullptr, goalView);
    const float top = goalView->GetTransform().GetPosition().y;
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->ReachGoal(); }));
    // Half way through its sinking time the box is on its way down.
    ASSERT_TRUE(s_Harness->Frames(45));
    const float halfway = goalView->GetTransform().GetPosition().y;
    EXPECT_LT(halfway, top - 1.0f);
    EXPECT_GT(halfway, top - Cobblecart::LevelManager::kFinishSink + 1.0f);
    EXPECT_EQ(Cobblecart::kStateLevelEnd, m_Level->get_GameState());
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_NEAR(top - Cobblecart::LevelManager::kFinishSink, goalView->GetTransform().GetPosition().y, 1e-4f);
    // The closing sound's wait over, the level stays closed.
    ASSERT_TRUE(s_Harness->Frames(120));
    EXPECT_EQ(Cobblecart::kStateLevelEnd, m_Level->get_GameState());
}

// A new object with an audio source playing the level's place sound and a fader over it.
Cobblecart::AudioFader* MakeFadedSource(Cobblecart::LevelManager* level, float volume, float duration)
{
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Faded"));
    auto* source = Cobblecart::AddComponentTo<ZizavEngine::AudioSource>(holder);
    source->set_clip(level->placeSound->get_clip());
    source->set_loop(true);
    // The fader takes this as the volume to fade up to when it starts, a frame later, and silences
    // the source; so it is set before any frame runs.
    source->set_volume(volume);
    auto* fader = Cobblecart::AddComponentTo<Cobblecart::AudioFader>(holder);
    fader->duration = duration;
    return fader;
}

// Steps through both directions of a fade by frames, then starts the two against each other to
// show that the later one wins.
TEST_F(GamePartsStartup, AFaderRisesAtItsRateToTheSourcesVolumeAndAFadeOutTakesOverWhereItWas)
{
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::AudioFader* fader = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { fader = MakeFadedSource(m_Level, 0.5f, 1.0f); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_NE(nullptr, fader->source);
    // The source starts silent; the fade's rate is its volume per duration.
    EXPECT_FLOAT_EQ(0.5f, fader->fullVolume);
    // Full volume over duration: 0.5 / 1.0 = 0.5 a second.
    EXPECT_FLOAT_EQ(0.5f, fader->fadeRate);
    EXPECT_EQ(0.0f, fader->source->get_volume());
    float duration = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] { duration = fader->StartFadeIn(); }));
    EXPECT_EQ(1.0f, duration);
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(Cobblecart::AudioFader::kFadingIn, fader->mode);
    // Thirty frames are half a second, so the volume has come to 0.5 x 0.5 = 0.25, half way.
    EXPECT_NEAR(0.25f, fader->source->get_volume(), 0.02f);
    ASSERT_TRUE(s_Harness->Frames(40));
    EXPECT_FLOAT_EQ(0.5f, fader->source->get_volume());
    EXPECT_EQ(Cobblecart::AudioFader::kIdle, fader->mode);

    // A fade-out right after a fade-in ends the fade-in and goes down from where it was.
    ASSERT_TRUE(s_Harness->Step([&] { fader->source->set_volume(0.2f); }));
    // Both in one step, so the fade-in never gets a frame. If both ran on, the volume would hang
    // between them instead of falling.
    ASSERT_TRUE(s_Harness->Step([&] {
        fader->StartFadeIn();
        fader->StartFadeOut();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    const float falling = fader->source->get_volume();
    EXPECT_LT(falling, 0.2f);
    ASSERT_TRUE(s_Harness->Frames(30));
    // From 0.2 at 0.5 a second silence takes 0.4 seconds, 24 frames, within the 32 run here.
    EXPECT_EQ(0.0f, fader->source->get_volume());
    EXPECT_EQ(Cobblecart::AudioFader::kIdle, fader->mode);
}

// The manager uses a source's fader if it has one. On stopping, the entry leaves the list at once
// but the source plays on until the fade is over.
TEST_F(GamePartsStartup, TheSoundManagerFadesALoopingSourceInAndOutBeforeItStops)
{
    ASSERT_NE(nullptr, Build({}));
    auto* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    Cobblecart::AudioFader* fader = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { fader = MakeFadedSource(m_Level, 0.8f, 0.5f); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { sounds->PlayLooping(fader->source); }));
    EXPECT_TRUE(fader->source->get_isPlaying());
    EXPECT_EQ(Cobblecart::AudioFader::kFadingIn, fader->mode);
    ASSERT_TRUE(s_Harness->Frames(40));
    EXPECT_FLOAT_EQ(0.8f, fader->source->get_volume());
    const int looping = sounds->GetLoopingCount();
    ASSERT_TRUE(s_Harness->Step([&] { sounds->StopLoopingSound(fader->source); }));
    // Already gone from the list while still heard, so a pause in the meantime no longer covers
    // it.
    EXPECT_EQ(looping - 1, sounds->GetLoopingCount());
    EXPECT_EQ(Cobblecart::AudioFader::kFadingOut, fader->mode);
    // Still heard while it fades, stopped once the fade's time is over.
    ASSERT_TRUE(s_Harness->Frames(10));
    // Ten of the fade's thirty frames: half a second of duration is not over, so the source is
    // quieter but playing. After 40 it has stopped.
    EXPECT_TRUE(fader->source->get_isPlaying());
    EXPECT_LT(fader->source->get_volume(), 0.8f);
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_FALSE(fader->source->get_isPlaying());
    EXPECT_EQ(0.0f, fader->source->get_volume());
}

// The pauses are random between one and two seconds, so the frames of the plays are collected and
// their distances checked against that range.
TEST_F(GamePartsStartup, AnIntervalPlayerPlaysItsSoundAfterEachRandomPauseUntilStopped)
{
    ASSERT_NE(nullptr, Build({}));
    auto* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    Cobblecart::IntervalSoundPlayer* player = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Chimes"));
        auto* source = Cobblecart::AddComponentTo<ZizavEngine::AudioSource>(holder);
        source->set_clip(m_Level->placeSound->get_clip());
        player = Cobblecart::AddComponentTo<Cobblecart::IntervalSoundPlayer>(holder);
    }));
    EXPECT_EQ(1.0f, player->minInterval);
    EXPECT_EQ(2.0f, player->maxInterval);
    EXPECT_TRUE(player->repeat);
    // The frames at which the manager's count of plain sounds went up: one per play.
    std::vector<int> plays;
    int before = sounds->GetSoundCount();
    for (int frame = 1; frame <= 250; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        const int now = sounds->GetSoundCount();
        // A rise of the manager's count marks a play. Copies ending lower it again, so only upward
        // changes are taken.
        if (now > before)
            plays.push_back(frame);
        before = now;
    }
    // A pause is at most 120 frames, so two plays fit into the 250 however the pauses fall.
    ASSERT_GE(plays.size(), 2u);
    // The range is 60 to 120 frames, widened by one below and two above for a pause that ends
    // between two frames.
    EXPECT_GE(plays[0], 59);
    EXPECT_LE(plays[0], 122);
    for (size_t i = 1; i < plays.size(); ++i)
    {
        EXPECT_GE(plays[i] - plays[i - 1], 59) << i;
        EXPECT_LE(plays[i] - plays[i - 1], 122) << i;
    }
    // Stopped, it plays at most the one its pause was waiting for, and then no more: a running
    // loop would play within any two seconds.
    ASSERT_TRUE(s_Harness->Step([&] { player->Stop(); }));
    // Longer than the longest pause, so the play that was already waiting has happened before the
    // count begins.
    ASSERT_TRUE(s_Harness->Frames(125));
    int after = 0;
    before = sounds->GetSoundCount();
    for (int frame = 0; frame < 125; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        after += sounds->GetSoundCount() > before ? 1 : 0;
        before = sounds->GetSoundCount();
    }
    EXPECT_EQ(0, after);
}

// Counted outside the test because the channel takes a plain static function as its listener.
int g_PickupEvents = 0;
void CountPickup(System::Object*, const Cobblecart::PickupCollectedEvent&)
{
    ++g_PickupEvents;
}

// Touching the pickup twice gives one event and one sound. Hiding means that its picture and its
// trigger are both off, and a reset brings back these and the place it had.
TEST_F(GamePartsStartup, APickupIsCollectedOnceHidesAndComesBackOnAReset)
{
    ASSERT_NE(nullptr, Build({}));
    auto* pickup = ScriptOn<Cobblecart::LevelPickup>(Level::kPickup);
    ASSERT_NE(nullptr, pickup);
    Cobblecart::EventChannel<Cobblecart::PickupCollectedEvent>::AddListener(nullptr, &CountPickup);
    g_PickupEvents = 0;
    const std::string sound = std::string(Level::kSoundCopyPrefix) + Level::kCollectSound;
    const int soundsBefore = PlayingSourcesNamed(sound);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Looping, the copy still plays when counted however long the machine takes.
        m_Level->soundLibrary->get_PickupSound()->set_loop(true);
        // Moved away from where the level put it, so that the reset has a place to restore and the
        // height check at the end means something.
        pickup->get_transform()->set_position(ZizavEngine::Vector3 {8.0f, 3.0f, 0.0f});
        // No collider is passed: the pickup takes the touch itself as enough.
        pickup->OnTriggerEnter(nullptr);
        pickup->OnTriggerEnter(nullptr);
    }));
    EXPECT_TRUE(pickup->get_Collected());
    EXPECT_TRUE(pickup->get_Hidden());
    EXPECT_EQ(1, g_PickupEvents);
    EXPECT_EQ(soundsBefore + 1, PlayingSourcesNamed(sound));
    auto* drawn = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(pickup->get_gameObject());
    auto* trigger = Cobblecart::GetComponentOf<ZizavEngine::Collider>(pickup->get_gameObject());
    ASSERT_NE(nullptr, drawn);
    ASSERT_NE(nullptr, trigger);
    EXPECT_FALSE(drawn->get_enabled());
    EXPECT_FALSE(trigger->get_enabled());

    ASSERT_TRUE(s_Harness->Step([&] { pickup->ResetPickup(); }));
    EXPECT_FALSE(pickup->get_Collected());
    EXPECT_FALSE(pickup->get_Hidden());
    EXPECT_TRUE(drawn->get_enabled());
    EXPECT_TRUE(trigger->get_enabled());
    EXPECT_NEAR(Level::kPickupPosition[1], pickup->get_transform()->get_position().y, 1e-5f);

    // At the level's end a touch takes nothing.
    ASSERT_TRUE(s_Harness->Step([&] {
        // In the closed level the same touch is ignored, so the pickup stays and the event count
        // is still 1.
        m_Level->SetGameState(Cobblecart::kStateLevelEnd);
        pickup->OnTriggerEnter(nullptr);
    }));
    EXPECT_EQ(Cobblecart::kStateLevelEnd, m_Level->get_GameState());
    EXPECT_FALSE(pickup->get_Collected());
    EXPECT_EQ(1, g_PickupEvents);
    // The channel outlives the test, so the listener is taken off again.
    Cobblecart::EventChannel<Cobblecart::PickupCollectedEvent>::RemoveListener(nullptr, &CountPickup);
}
}

// The view keeps at least a 4 to 3 shape. On narrower screens its height is cut and centred; on
// wider ones it fills the screen.
TEST_F(GamePartsStartup, TheLevelCameraIsLetterboxedOnScreensNarrowerThanFourToThree)
{
    ASSERT_NE(nullptr, Build({}));
    GameObject* eye = FindRoot(Level::kCamera);
    ASSERT_NE(nullptr, eye);
    auto* letterbox = ScriptOn<Cobblecart::CameraLetterbox>(eye);
    ASSERT_NE(nullptr, letterbox);
    auto* lens = Cobblecart::GetComponentOf<ZizavEngine::Camera>(static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(eye)));
    ASSERT_NE(nullptr, lens);
    const int width = GetScreenManager().GetWidth();
    const int height = GetScreenManager().GetHeight();
    // For 1000 x 800 the aspect is 1.25, and 1.25 / (4/3) = 0.9375 of the height, leaving 0.03125
    // above and below. For 600 x 800 it is 0.75 / (4/3) = 0.5625 and 0.21875. The first screen
    // comes again at the end to show the way back.
    const struct
    {
        int width, height;
        float y, viewHeight;
    } screens[] = {{1000, 800, 0.03125f, 0.9375f}, {1024, 768, 0.0f, 1.0f}, {600, 800, 0.21875f, 0.5625f}, {1920, 1080, 0.0f, 1.0f}, {1000, 800, 0.03125f, 0.9375f}};
    // Each turn of the screen sets the rectangle anew.
    for (const auto& screen : screens)
    {
        // The resolution is changed from outside the step, and the letterbox picks it up on the
        // next frame.
        SetCurrentResolution(screen.width, screen.height);
        ASSERT_TRUE(s_Harness->Frames(1));
        const ZizavEngine::Rect rect = lens->get_rect();
        EXPECT_FLOAT_EQ(0.0f, rect.m_XMin) << screen.width << "x" << screen.height;
        EXPECT_FLOAT_EQ(1.0f, rect.m_Width) << screen.width << "x" << screen.height;
        EXPECT_FLOAT_EQ(screen.y, rect.m_YMin) << screen.width << "x" << screen.height;
        EXPECT_FLOAT_EQ(screen.viewHeight, rect.m_Height) << screen.width << "x" << screen.height;
    }
    // Staying on one aspect leaves a rectangle set by others alone.
    ASSERT_TRUE(s_Harness->Step([&] { lens->set_rect(ZizavEngine::RectMath::Make(0.25f, 0.25f, 0.5f, 0.5f)); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FLOAT_EQ(0.25f, lens->get_rect().m_XMin);
    EXPECT_FLOAT_EQ(0.5f, lens->get_rect().m_Height);
    // The screen belongs to the player, so its old size comes back first, then a frame for the
    // letterbox to react, and last the full rectangle.
    SetCurrentResolution(width, height);
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { lens->set_rect(ZizavEngine::RectMath::Make(0.0f, 0.0f, 1.0f, 1.0f)); }));
}

// The wrapper of a destroyed object still exists and is not null by itself, so the check has to
// ask the engine. The two calls at the end must return without raising.
TEST_F(GamePartsStartup, TheDebugAliveCheckAnswersFalseForADestroyedObjectWithoutRaising)
{
    ASSERT_NE(nullptr, Build({}));
    ZizavEngine::GameObject* doomed = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        doomed = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("doomed"));
        EXPECT_TRUE(Cobblecart::DebugCheck::IsAlive(doomed));
        ZizavEngine::Object::DestroyImmediate(doomed);
        EXPECT_FALSE(Cobblecart::DebugCheck::IsAlive(doomed));
        EXPECT_FALSE(Cobblecart::DebugCheck::IsAlive(nullptr));
        Cobblecart::DebugCheck::Check(false);
        Cobblecart::DebugCheck::Fail(nullptr);
    }));
}

namespace
{
// The copies of a clip played by the engine's fire-and-forget player.
int OneShotCopies()
{
    // Counts the copies whether or not they still sound, since they exist until the engine removes
    // them.
    dynamic_array<Object*> sources(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<AudioSource>(), sources);
    int count = 0;
    for (Object* object : sources)
        if (static_cast<AudioSource*>(object)->GetGameObject().GetName() == std::string(ZizavEngine::AudioSource::kOneShotName))
            ++count;
    return count;
}

// The volume the listener's setting gave the game's sounds.
float ListenerVolume()
{
    // -1 when there is no audio or no channel group, a value no real volume takes, so the
    // comparisons with 0 and 1 fail visibly instead of passing by accident.
    float volume = -1.0f;
    if (AudioManager* audio = GetAudioManagerPtr())
        if (plat::audiokit::ChannelGroup* group = audio->GetChannelGroup_FX_UseVolume())
            group->getVolume(&volume);
    return volume;
}

// Notes the mute events in the order they come, 1 for muted and 0 for not. The index wraps after 8
// so that more events than expected overwrite old entries and do not run past the array; the count
// goes on.
struct MuteRecorder
{
    static void OnMuteChanged(System::Object*, const Cobblecart::MuteChanged& event) { s_Seen[s_Count++ % 8] = event.muted ? 1 : 0; }
    static inline int s_Seen[8] {};
    static inline int s_Count = 0;
};
}

// The guard goes by the clip and the time since it last started, and it is shared by the manager's
// ways of playing from an array. Six frames are a tenth of a second, inside the guard; 12 more
// make 0.3, past it.
TEST_F(GamePartsStartup, TheRepeatGuardLetsOneClipStartOncePerFifteenHundredthsOfRealTime)
{
    ASSERT_NE(nullptr, Build({}));
    auto* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    // The manager outlives scene loads: the copies earlier loads played run out first.
    for (int frame = 0; frame < 60 && sounds->GetPositionedCount() > 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(0, sounds->GetPositionedCount());
    ASSERT_TRUE(Cobblecart::IsAlive(m_Level->rotateSound));
    plat::do2rur::Array<ZizavEngine::AudioSource*>* choices = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Both entries are the same sound, so the random choice cannot matter and the guard's
        // answer is certain.
        choices = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(2);
        (*choices)[0] = m_Level->rotateSound;
        (*choices)[1] = m_Level->rotateSound;
        EXPECT_NE(nullptr, sounds->PlayRandomSoundAt(choices, ZizavEngine::Vector3 {0, 0, 0}));
    }));
    // A tenth of a second later the same first clip is refused, at either entry.
    ASSERT_TRUE(s_Harness->Frames(6));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(nullptr, sounds->PlayRandomSoundAt(choices, ZizavEngine::Vector3 {0, 0, 0}));
        EXPECT_EQ(nullptr, sounds->PlayRandomSoundUnder(choices, m_Level->get_transform()));
    }));
    ASSERT_TRUE(s_Harness->Frames(12));
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::AudioSource* under = sounds->PlayRandomSoundUnder(choices, m_Level->get_transform());
        ASSERT_NE(nullptr, under);
        EXPECT_EQ(m_Level->get_transform(), under->get_transform()->get_parent());
    }));

    // The clip player takes the same guard and plays nothing while muted.
    ZizavEngine::AudioClip* clip = m_Level->toggleSound->get_clip();
    const int before = OneShotCopies();
    ASSERT_TRUE(s_Harness->Step([&] {
        sounds->PlayClip(clip);
        // The second call comes in the same step and is refused, so one copy is added and not two.
        sounds->PlayClip(clip);
    }));
    EXPECT_EQ(before + 1, OneShotCopies());
    ASSERT_TRUE(s_Harness->Frames(12));
    ASSERT_TRUE(s_Harness->Step([&] {
        sounds->ToggleMute();
        sounds->PlayClip(clip);
        sounds->ToggleMute();
    }));
    // At most, not exactly: the copy from before may have ended in the meantime. A copy started
    // while muted would push the number over.
    EXPECT_LE(OneShotCopies(), before + 1);
    // An empty array is an error of the caller.
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_THROW(sounds->PlayRandomSoundAt(plat::do2rur::NewArray<ZizavEngine::AudioSource*>(0), ZizavEngine::Vector3 {0, 0, 0}), plat::do2rur::ManagedException);
    }));
}

// The S key and the direct call must have the same three effects: the saved setting, the volume of
// the listener, and one event to whoever listens. Each round goes there and back, so it ends where
// it began.
TEST_F(GamePartsStartup, MutingSilencesTheListenerSavesTheSettingAndTellsItsListeners)
{
    ASSERT_NE(nullptr, Build({}));
    auto* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    // The setting is saved between runs, so the test works relative to whatever it finds.
    const bool initial = sounds->IsMuted();
    MuteRecorder::s_Count = 0;
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameSoundManager::add_MuteChanged(nullptr, &MuteRecorder::OnMuteChanged); }));
    System::String* key = nullptr;
    for (int round = 0; round < 2; ++round)
    {
        // The S key toggles, through the input blocker; other keys do nothing.
        ASSERT_TRUE(PressKey(Cobblecart::GameSoundManager::kMuteKeyCode + 1));
        EXPECT_EQ(initial, sounds->IsMuted()) << round;
        ASSERT_TRUE(PressKey(Cobblecart::GameSoundManager::kMuteKeyCode));
        ASSERT_TRUE(s_Harness->Step([&] { key = System::String::New(Manifest::Level::kMuteKey); }));
        const bool muted = sounds->IsMuted();
        EXPECT_NE(initial, muted) << round;
        EXPECT_EQ(muted ? 1 : 0, ZizavEngine::PlayerPrefs::GetInt(key, -1)) << round;
        EXPECT_EQ(muted ? 0.0f : 1.0f, ListenerVolume()) << round;
        ASSERT_TRUE(s_Harness->Step([&] { sounds->ToggleMute(); }));
        EXPECT_EQ(initial, sounds->IsMuted()) << round;
        EXPECT_EQ(initial ? 1 : 0, ZizavEngine::PlayerPrefs::GetInt(key, -1)) << round;
        EXPECT_EQ(initial ? 0.0f : 1.0f, ListenerVolume()) << round;
    }
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameSoundManager::remove_MuteChanged(nullptr, &MuteRecorder::OnMuteChanged); }));
    // Two rounds with two changes each make 4 events. The wrong key must not have sent one.
    ASSERT_EQ(4, MuteRecorder::s_Count);
    EXPECT_EQ(initial ? 0 : 1, MuteRecorder::s_Seen[0]);
    EXPECT_EQ(initial ? 1 : 0, MuteRecorder::s_Seen[1]);
    // A fresh load reads the saved setting back.
    ASSERT_TRUE(s_Harness->Step([&] {
        sounds->ToggleMute();
        // The toggle before it saved the opposite setting, so reading it back changes nothing. The
        // listener was taken off earlier, which is why the number of events stays at 4.
        sounds->LoadMuteSetting();
        EXPECT_EQ(!initial, sounds->IsMuted());
        sounds->ToggleMute();
    }));
    EXPECT_EQ(4, MuteRecorder::s_Count);
}

// Follows one persistent sound through a level load, the mute, the pause and its end. It belongs
// to the manager and not to a level, so nothing but the request at the end removes it.
TEST_F(GamePartsStartup, APersistentSoundOutlivesASceneLoadFollowsMuteAndPauseAndGoesOnRequest)
{
    ASSERT_NE(nullptr, Build({}));
    auto* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    ZizavEngine::GameObject* kept = nullptr;
    ZizavEngine::AudioSource* source = nullptr;
    // The music plays through a persistent sound of its own.
    const int others = sounds->GetPersistentCount();
    ASSERT_TRUE(s_Harness->Step([&] {
        kept = sounds->CreatePersistentSound(m_Level->rollSound);
        ASSERT_NE(nullptr, kept);
        source = Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(kept);
        ASSERT_NE(nullptr, source);
        source->set_loop(true);
        source->Play();
    }));
    EXPECT_EQ(others + 1, sounds->GetPersistentCount());
    EXPECT_EQ(sounds->IsMuted(), source->get_mute());
    // Reloading the level keeps the sound.
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(Cobblecart::IsAlive(kept));
    EXPECT_TRUE(source->get_isPlaying());
    ASSERT_TRUE(s_Harness->Step([&] { sounds->ToggleMute(); }));
    EXPECT_EQ(sounds->IsMuted(), source->get_mute());
    ASSERT_TRUE(s_Harness->Step([&] { sounds->ToggleMute(); }));
    EXPECT_EQ(sounds->IsMuted(), source->get_mute());
    // The game's pause states pause it; leaving them resumes it.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::EventChannel<Cobblecart::GameStateChangedEvent>::Send({Cobblecart::kStatePaused, Cobblecart::kStateBuilding}); }));
    EXPECT_TRUE(sounds->IsPaused());
    EXPECT_FALSE(source->get_isPlaying());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::EventChannel<Cobblecart::GameStateChangedEvent>::Send({Cobblecart::kStatePausedMenu, Cobblecart::kStatePaused}); }));
    // Moving from one pause state to another is not leaving the pause, so the sound stays stopped
    // until a state that is no pause comes.
    EXPECT_TRUE(sounds->IsPaused());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::EventChannel<Cobblecart::GameStateChangedEvent>::Send({Cobblecart::kStateBuilding, Cobblecart::kStatePausedMenu}); }));
    EXPECT_FALSE(sounds->IsPaused());
    EXPECT_TRUE(source->get_isPlaying());
    ASSERT_TRUE(s_Harness->Step([&] { sounds->DestroyPersistentSound(kept); }));
    EXPECT_FALSE(Cobblecart::IsAlive(kept));
    EXPECT_EQ(others, sounds->GetPersistentCount());
}

// Each load brings the scene's own copy of the manager, which has to give way to the first one.
// What the manager held for objects of the old level, its pools, must go with that level.
TEST_F(GamePartsStartup, OneSoundManagerServesTheWholeRunAcrossLoadsOfItsScene)
{
    ASSERT_NE(nullptr, Build({}));
    auto* first = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(first, Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance());
    // The pools of the earlier load's looping prefabs went with it.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_NE(nullptr, first->AddLoopingSource(m_Level->rollSound, m_Level->get_transform())); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1, first->GetPoolCount());
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, first->GetPoolCount());
    int live = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Searches the loaded objects instead of asking the accessor, which would name one even if
        // a second were about.
        plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::GameSoundManager>());
        live = found != nullptr ? found->Length() : 0;
    }));
    EXPECT_EQ(1, live);
}

// Works on the prefabs in the order of the manifest's names, then on one placed part, to show that
// what is set in the prefab arrives on the machine.
TEST_F(GamePartsStartup, EveryPartTypeIsDrawnWithASpriteOfItsOwnOneUnitAcross)
{
    ASSERT_NE(nullptr, Build({}));
    ASSERT_NE(nullptr, m_Level->partPrefabs);
    ASSERT_EQ(static_cast<int>(std::size(Level::kPrefabNames)), m_Level->partPrefabs->Length());
    std::vector<std::string> seen;
    for (int i = 0; i < m_Level->partPrefabs->Length(); ++i)
    {
        auto* prefab = static_cast<GameObject*>((*m_Level->partPrefabs)[i]->GetCachedPtr());
        ASSERT_NE(nullptr, prefab) << i;
        SpriteRenderer* drawn = prefab->QueryComponent<SpriteRenderer>();
        ASSERT_NE(nullptr, drawn) << prefab->GetName();
        EXPECT_EQ(nullptr, prefab->QueryComponent<MeshRenderer>()) << prefab->GetName();
        auto* sprite = dynamic_cast<Sprite*>(Object::IDToPointer(drawn->GetSpriteInstanceID()));
        ASSERT_NE(nullptr, sprite) << prefab->GetName();
        EXPECT_STREQ(Level::kPrefabNames[i], sprite->GetName());
        // A sprite is as wide as its pixels divided by the pixels to a unit. With the two equal
        // that is one unit, the size of a grid cell.
        EXPECT_FLOAT_EQ(sprite->GetRect().width, sprite->GetPixelsToUnits()) << prefab->GetName();
        // Compared with all the names before it, so two types sharing a picture would be found.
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
    // The extent is half the size, so 0.5 means one unit across.
    EXPECT_NEAR(0.5f, bounds.m_Extent.x, 1e-3f);
    EXPECT_NEAR(0.5f, bounds.m_Extent.y, 1e-3f);
    EXPECT_NEAR(box->Position().x, bounds.m_Center.x, 1e-3f);
}

// The run button is drawn over the area a tap on it takes, as wide as that area, in the build
// and during the run; it follows the area where the level's data moves it.
TEST_F(GamePartsStartup, TheRunButtonIsASpriteDrawnOverItsTapArea)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = m_Level->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    ASSERT_NE(nullptr, tray->GetRunButtonVisual());
    auto* button = static_cast<GameObject*>(tray->GetRunButtonVisual()->GetCachedPtr());
    ASSERT_NE(nullptr, button);
    SpriteRenderer* drawn = button->QueryComponent<SpriteRenderer>();
    ASSERT_NE(nullptr, drawn);
    auto* sprite = dynamic_cast<Sprite*>(Object::IDToPointer(drawn->GetSpriteInstanceID()));
    ASSERT_NE(nullptr, sprite);
    // Compares the drawn bounds with the level's stored button place, read anew on each call
    // because the test moves it in between. The half size of 0.6 is the tap area's.
    const auto expectOverTapArea = [&](const char* when) {
        EXPECT_TRUE(button->IsActiveInHierarchy()) << when;
        EXPECT_TRUE(drawn->GetEnabled()) << when;
        const AABB& bounds = drawn->GetWorldAABB();
        EXPECT_NEAR(m_Level->runButton.x, bounds.m_Center.x, 1e-3f) << when;
        EXPECT_NEAR(m_Level->runButton.y, bounds.m_Center.y, 1e-3f) << when;
        EXPECT_NEAR(0.6f, bounds.m_Extent.x, 1e-3f) << when;
        EXPECT_NEAR(0.6f, bounds.m_Extent.y, 1e-3f) << when;
    };
    expectOverTapArea("at the start");
    // Changes the level's data and not the button, whose picture has to follow within the next two
    // frames.
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->runButton = ZizavEngine::Vector3 {7.0f, -1.0f, -2.0f}; }));
    ASSERT_TRUE(s_Harness->Frames(2));
    expectOverTapArea("moved");
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->StartRun(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    expectOverTapArea("in the run");
}

// A round through the controller's questions and marks on a machine with two boxes, one core and
// two wheels, where each answer can be counted by hand. The last part covers dropping all joints.
TEST_F(GamePartsStartup, TheMachineAnswersWhatItHoldsKeepsItsMarksAndSumsItsPowerDemandAtTheStart)
{
    Cobblecart::ContraptionController* machine =
        Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}, {0, -1, PartTypes::kMotorWheel}, {1, -1, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* wheel = machine->FindPartAt(1, -1);
    ASSERT_NE(nullptr, wheel);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Gives one wheel a variant, so a question for type and variant has exactly one part to
        // find.
        wheel->customPartIndex = 3;
        const struct
        {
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
            // With one machine in the level the search over any machine must agree with this
            // machine's own.
            EXPECT_EQ(found, machine->FindAnyPartOfType(h.partType)) << h.partType;
        }
        EXPECT_TRUE(machine->HasPartOfTypeAndIndex(PartTypes::kMotorWheel, 3));
        EXPECT_FALSE(machine->HasPartOfTypeAndIndex(PartTypes::kMotorWheel, 4));
        EXPECT_FALSE(machine->HasPartOfTypeAndIndex(PartTypes::kFrameBox, 3));
        EXPECT_EQ(5, machine->GetRemainingPartCount());
        // Lost parts are a number taken off the count and do not remove anything: 5 - 1 = 4.
        machine->CountLostPart();
        EXPECT_EQ(4, machine->GetRemainingPartCount());

        // A key's mark is replaced, not added beside it.
        EXPECT_FALSE(machine->HasMarkerOne());
        // The second argument is the key and the first its mark. Key 7 goes from 2 to 1 to 5, so
        // the question for a mark of 1 answers no, yes, no; key 8 with mark 1 makes it yes again.
        machine->SetMarker(2, 7);
        EXPECT_FALSE(machine->HasMarkerOne());
        machine->SetMarker(1, 7);
        EXPECT_TRUE(machine->HasMarkerOne());
        machine->SetMarker(5, 7);
        EXPECT_FALSE(machine->HasMarkerOne());
        machine->SetMarker(1, 8);
        EXPECT_TRUE(machine->HasMarkerOne());

        machine->SetPartLostFlag();
        machine->SetMainContactFlag(true);
    }));
    EXPECT_TRUE(machine->get_PartLostFlag());
    EXPECT_TRUE(machine->get_MainContactFlag());
    ASSERT_TRUE(Run());
    // The run's start clears the lost flag, sums the demand and centres on the core part.
    EXPECT_FALSE(machine->get_PartLostFlag());
    EXPECT_FALSE(machine->IsBlocked());
    // Summed here from the parts themselves, so the check holds whatever the prefabs demand. It
    // must be above 0, or two empty sums would agree.
    float demand = 0;
    for (int i = 0; i < machine->GetPartCount(); ++i)
        demand += machine->GetPart(i)->powerDemand;
    EXPECT_GT(demand, 0.0f);
    EXPECT_FLOAT_EQ(demand, machine->GetTotalPowerDemand());
    EXPECT_EQ(machine->FindPartOfType(PartTypes::kCore), machine->GetFocusPart());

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
    // The joints leave the list at once, but their objects die at the end of the frame.
    ASSERT_TRUE(s_Harness->Frames(1));
    for (int i = 0; i < joints->Length(); ++i)
        EXPECT_FALSE(Cobblecart::IsAlive((*joints)[i])) << i;
}

// The widgets are placed from the machine's own position, so moving the machine must take them
// along.
TEST_F(GamePartsStartup, TheSideWidgetsStandBesideTheBuildAreaHalfwayUpAndFollowTheMachine)
{
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}}));
    Cobblecart::PartTrayController* tray = m_Level->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    Cobblecart::ContraptionController* machine = m_Level->get_Contraption();
    ZizavEngine::GameObject* left = tray->GetSideWidget(-1);
    ZizavEngine::GameObject* right = tray->GetSideWidget(1);
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, right);
    // Rows run from 0 to the height less one, so their middle is half of that: a height of 4 would
    // give 1.5.
    const float middle = (m_Level->buildHeight - 1) * 0.5f;
    const float depth = left->get_transform()->get_position().z;
    // First where the machine stands, then moved by 2.5 units; the expected places are computed
    // from the machine's position of the moment.
    for (const float shift : {0.0f, 2.5f})
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            ZizavEngine::Vector3 at = machine->get_transform()->get_position();
            at.x += shift;
            machine->get_transform()->set_position(at);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        const ZizavEngine::Vector3 origin = machine->get_transform()->get_position();
        const ZizavEngine::Vector3 l = left->get_transform()->get_position();
        const ZizavEngine::Vector3 r = right->get_transform()->get_position();
        // One cell outside the first and the last column, and a fixed offset farther, mirrored on
        // the two sides.
        EXPECT_NEAR(origin.x + m_Level->buildFirstColumn - 1 - Cobblecart::PartTrayController::kSideWidgetOffset, l.x, 1e-4f) << shift;
        EXPECT_NEAR(origin.x + m_Level->buildLastColumn + 1 + Cobblecart::PartTrayController::kSideWidgetOffset, r.x, 1e-4f) << shift;
        EXPECT_NEAR(origin.y + middle, l.y, 1e-4f) << shift;
        EXPECT_NEAR(origin.y + middle, r.y, 1e-4f) << shift;
        // Each keeps its own depth.
        EXPECT_FLOAT_EQ(depth, l.z) << shift;
    }
}

// Feeds angles and times to the tracking by hand, since a wheel lying on its back for three
// seconds is hard to arrange. The table is one continuous history: each row goes on from the count
// of the one before.
TEST_F(GamePartsStartup, AMotorWheelReportsItsAchievementOnceAfterMoreThanThreeSecondsUpsideDownOnTheGround)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, -1, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    auto* wheel = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(0, -1));
    ASSERT_NE(nullptr, wheel);
    auto* achievements = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, achievements);
    // The machine's own layer does not count as something to drive on, while the default layer
    // does.
    EXPECT_FALSE(wheel->IsLayerDriven(Level::kPartLayer));
    EXPECT_TRUE(wheel->IsLayerDriven(0));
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
        for (const auto& f : frames)
        {
            wheel->isGrounded = f.grounded;
            // Being upside down means an angle past 100 and up to 259 at least, with 100 itself
            // outside. 1.5 + 1.5 = 3.0 is not enough, and the 0.1 after it brings 3.1 and the
            // report.
            wheel->TrackUpsideDown(f.z, f.seconds);
            EXPECT_NEAR(f.expectedTime, wheel->GetUpsideDownTime(), 1e-5f) << f.z << " " << f.seconds;
            EXPECT_EQ(f.reported, wheel->get_AchievementReported()) << f.z << " " << f.seconds;
            // After the report the time returns to 0 and stays there, so five more seconds cannot
            // report again.
            EXPECT_EQ(f.reported ? 100.0 : 0.0, achievements->GetProgress(id)) << f.z << " " << f.seconds;
        }
    }));
}

namespace
{
// Keeps the last announcement and counts how many came, since both the content and the absence of
// an event matter.
struct CountRecorder
{
    static void OnCount(System::Object*, const Cobblecart::PartCountEvent& event)
    {
        s_Type = event.partType;
        s_Remaining = event.remaining;
        ++s_Heard;
    }
    static inline int s_Type = -1, s_Remaining = -1, s_Heard = 0;
};
}

// Entries can be found by a type number or by a part. Both ways must agree, and a type that is not
// on offer gives -1 and sends nothing.
TEST_F(GamePartsStartup, TheTrayFindsAPartsEntryByItsTypeAndAnnouncesAnEntrysCountAgainOnRequest)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = m_Level->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    CountRecorder::s_Heard = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::EventChannel<Cobblecart::PartCountEvent>::AddListener(nullptr, &CountRecorder::OnCount);
        for (int i = 0; i < tray->GetEntryCount(); ++i)
        {
            // A spawned part is not on the machine; it is made to ask with and destroyed
            // afterwards.
            Cobblecart::BasePart* part = m_Level->SpawnPartObject(tray->GetEntryType(i));
            ASSERT_NE(nullptr, part);
            EXPECT_EQ(tray->FindEntry(part->partType), tray->IndexOfType(part)) << i;
            // The first entry of a type is the answer, so for a type listed twice the index may be
            // smaller than i, but never larger.
            EXPECT_LE(tray->IndexOfType(part), i);
            ZizavEngine::Object::Destroy(part->get_gameObject());
        }
        // A type the tray does not offer, and no part at all.
        Cobblecart::BasePart* balloon = m_Level->SpawnPartObject(PartTypes::kBalloon);
        ASSERT_NE(nullptr, balloon);
        EXPECT_EQ(-1, tray->IndexOfType(balloon));
        EXPECT_EQ(-1, tray->IndexOfType(nullptr));
        ZizavEngine::Object::Destroy(balloon->get_gameObject());

        const int entry = tray->FindEntry(PartTypes::kMotorWheel);
        ASSERT_GE(entry, 0);
        tray->RefreshCount(PartTypes::kMotorWheel);
        EXPECT_EQ(1, CountRecorder::s_Heard);
        EXPECT_EQ(PartTypes::kMotorWheel, CountRecorder::s_Type);
        EXPECT_EQ(tray->GetRemaining(entry), CountRecorder::s_Remaining);
        // The balloon has no entry, so asking for its count is passed over and the number of
        // events stays at 1.
        tray->RefreshCount(PartTypes::kBalloon);
        EXPECT_EQ(1, CountRecorder::s_Heard);
        Cobblecart::EventChannel<Cobblecart::PartCountEvent>::RemoveListener(nullptr, &CountRecorder::OnCount);
    }));
}

namespace
{
// The rebuilt callback is bound to a plain function, so its count lives outside the test.
int s_Rebuilt = 0;
void CountRebuilt()
{
    ++s_Rebuilt;
}
}

// Checks the tray as the level made it, then changes the allowances, the extra parts and the row
// length, rebuilds, and compares each entry, its label and its slot with a table.
TEST_F(GamePartsStartup, TheTrayOffersACounterPerAllowedPrefabInRowsAndARebuildCountsPlacedPartsAndTakesTheSavedBonus)
{
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = m_Level->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    Cobblecart::TrayView* view = tray->GetTrayView();
    ASSERT_NE(nullptr, view);
    // Where a type stands in the manifest's tray list, which is also its place in the level's
    // counts.
    const auto indexOf = [](int type) {
        return static_cast<int>(std::find(std::begin(Level::kTrayTypes), std::end(Level::kTrayTypes), type) - std::begin(Level::kTrayTypes));
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        // The tray's types in order, each counting its allowance, none in use.
        ASSERT_EQ(static_cast<int>(std::size(Level::kTrayTypes)), tray->GetEntryCount());
        int allowed = 0;
        for (int i = 0; i < tray->GetEntryCount(); ++i)
        {
            Cobblecart::PartCounter* entry = tray->GetEntry(i);
            // Entry i must match the manifest in type and in count, and its label must show the
            // whole count while nothing is used.
            EXPECT_EQ(Level::kTrayTypes[i], entry->PartType()) << i;
            EXPECT_EQ(Level::kTrayCounts[i], entry->count) << i;
            EXPECT_EQ(0, entry->used) << i;
            EXPECT_EQ(i, entry->column) << i;
            EXPECT_EQ(0, entry->row) << i;
            EXPECT_NE(nullptr, entry->icon) << i;
            // The entry's part is a copy that waits inactive under the screen.
            EXPECT_FALSE(entry->part->get_gameObject()->get_activeSelf()) << i;
            EXPECT_EQ(tray->get_transform(), entry->part->get_transform()->get_parent()) << i;
            EXPECT_EQ(Level::kTrayCounts[i], view->GetLabel(i)->GetValue()) << i;
            allowed += Level::kTrayCounts[i];
        }
        EXPECT_EQ(allowed, m_Level->totalPartCount);
        EXPECT_EQ(0, tray->GetBonusEntryCount());

        // New allowances: five boxes and no connectors; balloons are always shown; a saved
        // bonus of three boxes and one of a wheel in this scene; two entries a row.
        (*m_Level->trayCounts)[indexOf(PartTypes::kFrameBox)] = 5;
        (*m_Level->trayCounts)[indexOf(PartTypes::kConnector)] = 0;
        tray->AddAlwaysShownPart(m_Level->PrefabFor(PartTypes::kBalloon)->get_transform());
        m_Level->bonusFlag = true;
        System::String* scene = System::String::New(Level::kSceneName);
        System::String* boxName = m_Level->PrefabFor(PartTypes::kFrameBox)->get_gameObject()->get_name();
        System::String* wheelName = m_Level->PrefabFor(PartTypes::kWheel)->get_gameObject()->get_name();
        // A null scene stands for the bonus that holds everywhere; the other is saved under this
        // scene's name. Both are taken when the tray is rebuilt, so they have to be saved before
        // that.
        Cobblecart::GameProgress::SetPartBonus(nullptr, boxName, 3);
        Cobblecart::GameProgress::SetPartBonus(scene, wheelName, 1);
        tray->columnsPerRow = 2;
        s_Rebuilt = 0;
        tray->set_TrayRebuilt(ZizavEngine::Events::ZizavAction<>::Bind<&CountRebuilt>());
        tray->RebuildTray();
    }));
    EXPECT_EQ(1, s_Rebuilt);
    // Connectors have an allowance of 0 and no entry. Balloons have 0 as well but stay, because
    // they were added as always shown. With two to a row, entry 3 lands in column 1 of row 1.
    const struct
    {
        int type, count, used, column, row;
    } expected[] = {{PartTypes::kFrameBox, 2, 1, 0, 0}, {PartTypes::kMotorWheel, 2, 0, 1, 0}, {PartTypes::kWheel, 1, 0, 0, 1}, {PartTypes::kBalloon, 0, 0, 1, 1}};
    ASSERT_EQ(static_cast<int>(std::size(expected)), tray->GetEntryCount());
    ASSERT_EQ(tray->GetEntryCount(), view->GetSlotCount());
    for (int i = 0; i < tray->GetEntryCount(); ++i)
    {
        Cobblecart::PartCounter* entry = tray->GetEntry(i);
        EXPECT_EQ(expected[i].type, entry->PartType()) << i;
        EXPECT_EQ(expected[i].count, entry->count) << i;
        EXPECT_EQ(expected[i].used, entry->used) << i;
        EXPECT_EQ(expected[i].column, entry->column) << i;
        EXPECT_EQ(expected[i].row, entry->row) << i;
        // The label shows what is left: for the box 2 allowed less the 1 that already stands on
        // the machine.
        EXPECT_EQ(expected[i].count - expected[i].used, view->GetLabel(i)->GetValue()) << i;
        const ZizavEngine::Vector3 slot = tray->GetSlotPosition(i);
        // Columns go to the right and rows go down, one spacing each from the tray's origin.
        EXPECT_FLOAT_EQ(Level::kTrayOrigin[0] + Level::kTraySpacing * static_cast<float>(expected[i].column), slot.x) << i;
        EXPECT_FLOAT_EQ(Level::kTrayOrigin[1] - Level::kTraySpacing * static_cast<float>(expected[i].row), slot.y) << i;
    }
    // The bonuses became entries of their own and were taken from the saved counters; only
    // they were added to the total.
    ASSERT_EQ(2, tray->GetBonusEntryCount());
    EXPECT_EQ(PartTypes::kFrameBox, tray->GetBonusEntry(0)->PartType());
    EXPECT_EQ(3, tray->GetBonusEntry(0)->count);
    EXPECT_EQ(PartTypes::kWheel, tray->GetBonusEntry(1)->PartType());
    EXPECT_EQ(1, tray->GetBonusEntry(1)->count);
    int allowed = 0;
    for (int count : Level::kTrayCounts)
        allowed += count;
    // 3 boxes and 1 wheel as bonus add 4 to the total. The balloon adds nothing, and the changed
    // allowances are not added a second time.
    EXPECT_EQ(allowed + 4, m_Level->totalPartCount);
    ASSERT_TRUE(s_Harness->Step([&] {
        System::String* scene = System::String::New(Level::kSceneName);
        // Taking a bonus empties its saved counter, so asking again gives 0 and a further rebuild
        // cannot hand it out twice.
        EXPECT_EQ(0, Cobblecart::GameProgress::TakePartBonus(nullptr, m_Level->PrefabFor(PartTypes::kFrameBox)->get_gameObject()->get_name()));
        EXPECT_EQ(0, Cobblecart::GameProgress::TakePartBonus(scene, m_Level->PrefabFor(PartTypes::kWheel)->get_gameObject()->get_name()));
        // A placement is counted on the rebuilt entry and shown on its label.
        ASSERT_TRUE(tray->TryPlaceFromTray(2, 1, 0));
    }));
    // The box on the machine and the one just placed use up both, and the label falls to 0.
    EXPECT_EQ(2, tray->GetEntryUsed(0));
    EXPECT_EQ(0, view->GetLabel(0)->GetValue());
}

// The mode decides which saved bonuses a build screen may take: a challenge takes the scene's and
// leaves the global one for ordinary play.
TEST_F(GamePartsStartup, AChallengesBuildScreenLeavesTheGlobalBonusSavedAndTakesTheScenesOne)
{
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(s_Harness->Step([&] {
        System::String* scene = System::String::New(Level::kSceneName);
        System::String* boxName = m_Level->PrefabFor(PartTypes::kFrameBox)->get_gameObject()->get_name();
        System::String* wheelName = m_Level->PrefabFor(PartTypes::kWheel)->get_gameObject()->get_name();
        m_Level->bonusFlag = true;
        Cobblecart::GameProgress::SetPartBonus(nullptr, boxName, 3);
        Cobblecart::GameProgress::SetPartBonus(scene, wheelName, 1);
        // A build screen set up in each mode, on an object of its own.
        const auto setUpScreen = [&](Cobblecart::GameMode* mode) {
            // The mode is set before the screen is set up, because the bonuses are taken during
            // SetUp.
            m_Level->set_GameMode(mode);
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Screen"));
            Cobblecart::PartTrayController* screen = Cobblecart::AddComponentTo<Cobblecart::PartTrayController>(object);
            screen->SetUp(m_Level, m_Level->get_Contraption());
            return screen;
        };
        Cobblecart::PartTrayController* challenge = setUpScreen(plat::do2rur::New<Cobblecart::ChallengeGameMode>(m_Level));
        ASSERT_EQ(1, challenge->GetBonusEntryCount());
        EXPECT_EQ(PartTypes::kWheel, challenge->GetBonusEntry(0)->PartType());
        EXPECT_EQ(Level::kTrayCounts[0], challenge->GetEntry(challenge->FindEntry(PartTypes::kFrameBox))->count);
        Cobblecart::PartTrayController* standard = setUpScreen(plat::do2rur::New<Cobblecart::PlayGameMode>(m_Level));
        // The challenge's screen already took the wheel, so the ordinary one finds the global
        // bonus alone. Afterwards both saved counters are empty.
        ASSERT_EQ(1, standard->GetBonusEntryCount());
        EXPECT_EQ(PartTypes::kFrameBox, standard->GetBonusEntry(0)->PartType());
        EXPECT_EQ(3, standard->GetBonusEntry(0)->count);
        EXPECT_EQ(0, Cobblecart::GameProgress::TakePartBonus(nullptr, boxName));
        EXPECT_EQ(0, Cobblecart::GameProgress::TakePartBonus(scene, wheelName));
        ZizavEngine::Object::Destroy(challenge->get_gameObject());
        ZizavEngine::Object::Destroy(standard->get_gameObject());
        // Switched back, so that the level asks for no bonus on a later rebuild.
        m_Level->bonusFlag = false;
    }));
}

namespace
{
constexpr float kTrayScreenWidth = 1024.0f;
constexpr float kTrayScreenHeight = 768.0f;
Cobblecart::PointerRecord s_TrayPointer;

Cobblecart::PointerRecord TrayPointer()
{
    // Hands out the state of the moment on a screen of fixed size and then forgets the press and
    // the release, so each of them is seen once even if frames go on.
    Cobblecart::PointerRecord record = s_TrayPointer;
    record.screenWidth = kTrayScreenWidth;
    record.screenHeight = kTrayScreenHeight;
    s_TrayPointer.pressed = false;
    s_TrayPointer.released = false;
    return record;
}

// The way back from a grid cell to the pixel showing it in the building view: the distance from
// the view's centre, divided by the length of a pixel and counted from the middle of the screen.
// Fractions of a cell are allowed, which the drops below need.
ZizavEngine::Vector3 TrayScreenOfCell(float x, float y)
{
    const float unitsPerPixel = 2.0f * Level::kViewHalfHeight / kTrayScreenHeight;
    return ZizavEngine::Vector3 {kTrayScreenWidth * 0.5f + (Level::kContraptionOrigin[0] + x - Level::kViewCenter[0]) / unitsPerPixel,
        kTrayScreenHeight * 0.5f + (Level::kContraptionOrigin[1] + y - Level::kViewCenter[1]) / unitsPerPixel, 0.0f};
}

// Counts the placements announced on the channel and keeps the type of the last, to tell a part
// put back from one that never returned.
struct PlacedRecorder
{
    static void OnPlaced(System::Object*, const Cobblecart::PartPlacedEvent& event)
    {
        s_Type = event.partType;
        ++s_Heard;
    }
    static inline int s_Type = -1, s_Heard = 0;
};
}

// Taking a part off the machine waits for a reply. Three rounds cover the right reply, no reply
// because the wait was cleared, and a reply for another type; the counts of parts, of used entries
// and of announcements are followed through all of them.
TEST_F(GamePartsStartup, APickUpConfirmedByItsReplyPutsThePartBackInItsCellAndAnyOtherReplyOnlyEndsTheWait)
{
    Cobblecart::ContraptionController* machine = Build({{1, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = m_Level->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    const int box = tray->FindEntry(PartTypes::kFrameBox);
    ASSERT_GE(box, 0);
    // The tray counts the box already on the machine.
    ASSERT_TRUE(s_Harness->Step([&] { tray->RebuildTray(); }));
    ASSERT_EQ(1, tray->GetEntryUsed(box));
    Cobblecart::SetPointerProvider(&TrayPointer);
    PlacedRecorder::s_Heard = 0;
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::EventChannel<Cobblecart::PartPlacedEvent>::AddListener(nullptr, &PlacedRecorder::OnPlaced); }));
    // A press on the box and a move past the pick-up distance take it off its cell.
    const auto pickUp = [&] {
        s_TrayPointer = Cobblecart::PointerRecord {};
        s_TrayPointer.position = TrayScreenOfCell(1, 1);
        s_TrayPointer.pressed = true;
        s_TrayPointer.held = true;
        s_TrayPointer.touchCount = 1;
        ASSERT_TRUE(s_Harness->Frames(1));
        // Thirty pixels are past the distance at which a press becomes a pick-up; a smaller move
        // would still count as a tap.
        s_TrayPointer.position.x += 30.0f;
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(tray->IsDragging());
        ASSERT_TRUE(tray->get_PendingPlace());
        ASSERT_EQ(nullptr, machine->FindPartAt(1, 1));
    };
    // The drop lands far off the buildable cells: it is refused and the drag ends.
    const auto dropOutside = [&] {
        // Four columns beyond the last buildable one, so no cell is near enough to take the part.
        s_TrayPointer.position = TrayScreenOfCell(static_cast<float>(Level::kBuildLastColumn + 4), 1);
        // The move and the release are in separate frames, so the drag has followed the pointer
        // before it ends.
        ASSERT_TRUE(s_Harness->Frames(1));
        s_TrayPointer.released = true;
        s_TrayPointer.held = false;
        s_TrayPointer.touchCount = 0;
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_FALSE(tray->IsDragging());
    };

    pickUp();
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::EventChannel<Cobblecart::PickUpConfirmedEvent>::Send(Cobblecart::PickUpConfirmedEvent {PartTypes::kFrameBox}); }));
    EXPECT_FALSE(tray->get_PendingPlace());
    ASSERT_NE(nullptr, machine->FindPartAt(1, 1));
    EXPECT_EQ(PartTypes::kFrameBox, machine->FindPartAt(1, 1)->partType);
    EXPECT_EQ(1, PlacedRecorder::s_Heard);
    EXPECT_EQ(PartTypes::kFrameBox, PlacedRecorder::s_Type);
    // The reply already put a box back in the cell. The part still in the hand is then dropped
    // outside and lost, which leaves the one box and one used entry.
    dropOutside();
    EXPECT_EQ(1, machine->GetPartCount());
    EXPECT_EQ(1, tray->GetEntryUsed(box));

    // A wait cleared on its own takes no reply; the part dropped back on its cell (the drag
    // floats it three quarters of a cell above the finger) is placed again.
    pickUp();
    ASSERT_TRUE(s_Harness->Step([&] {
        tray->ClearPending();
        Cobblecart::EventChannel<Cobblecart::PickUpConfirmedEvent>::Send(Cobblecart::PickUpConfirmedEvent {PartTypes::kFrameBox});
    }));
    EXPECT_EQ(nullptr, machine->FindPartAt(1, 1));
    EXPECT_EQ(1, PlacedRecorder::s_Heard);
    // A quarter of a cell up with the finger's 0.75 added gives 1.0, the height of the box's own
    // row.
    s_TrayPointer.position = TrayScreenOfCell(1.0f, 0.25f);
    ASSERT_TRUE(s_Harness->Frames(1));
    s_TrayPointer.released = true;
    s_TrayPointer.held = false;
    s_TrayPointer.touchCount = 0;
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_FALSE(tray->IsDragging());
    ASSERT_NE(nullptr, machine->FindPartAt(1, 1));
    EXPECT_EQ(2, PlacedRecorder::s_Heard);
    EXPECT_EQ(1, tray->GetEntryUsed(box));

    // A reply for another type only ends the wait: a later right one finds nothing waiting.
    pickUp();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::EventChannel<Cobblecart::PickUpConfirmedEvent>::Send(Cobblecart::PickUpConfirmedEvent {PartTypes::kWheel});
        EXPECT_FALSE(tray->get_PendingPlace());
        Cobblecart::EventChannel<Cobblecart::PickUpConfirmedEvent>::Send(Cobblecart::PickUpConfirmedEvent {PartTypes::kFrameBox});
    }));
    EXPECT_EQ(nullptr, machine->FindPartAt(1, 1));
    EXPECT_EQ(2, PlacedRecorder::s_Heard);
    dropOutside();
    // This time the wait ended without the part going back, so dropping it outside leaves the
    // machine empty and gives the entry its part back: 0 used.
    EXPECT_EQ(0, machine->GetPartCount());
    EXPECT_EQ(0, tray->GetEntryUsed(box));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::EventChannel<Cobblecart::PartPlacedEvent>::RemoveListener(nullptr, &PlacedRecorder::OnPlaced); }));
    Cobblecart::SetPointerProvider(nullptr);
}

// A part dragged by a finger floats above it (three quarters of a cell for a placed part) so
// the finger does not hide it; one dragged by the mouse stays under the pointer.
TEST_F(GamePartsStartup, APartDraggedByTheMouseLandsUnderThePointerAndOneDraggedByAFingerAboveIt)
{
    // Both rounds make the same drag to cell (3, 1). With no touches the pointer is a mouse and
    // the part lands there; with one finger 1 + 0.75 = 1.75 comes closest to row 2.
    const struct
    {
        int touchCount;
        int landingY;
    } cases[] = {{0, 1}, {1, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.touchCount);
        Cobblecart::ContraptionController* machine = Build({{1, 1, PartTypes::kFrameBox}});
        ASSERT_NE(nullptr, machine);
        Cobblecart::PartTrayController* tray = m_Level->GetBuildScreen();
        ASSERT_NE(nullptr, tray);
        Cobblecart::SetPointerProvider(&TrayPointer);
        s_TrayPointer = Cobblecart::PointerRecord {};
        s_TrayPointer.position = TrayScreenOfCell(1, 1);
        s_TrayPointer.pressed = true;
        s_TrayPointer.held = true;
        s_TrayPointer.touchCount = c.touchCount;
        ASSERT_TRUE(s_Harness->Frames(1));
        s_TrayPointer.position.x += 30.0f;
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(tray->IsDragging());
        // Ends the wait for the pick-up's reply, which nobody sends here, so the drop counts as an
        // ordinary placement.
        ASSERT_TRUE(s_Harness->Step([&] { tray->ClearPending(); }));
        s_TrayPointer.position = TrayScreenOfCell(3, 1);
        ASSERT_TRUE(s_Harness->Frames(1));
        s_TrayPointer.released = true;
        s_TrayPointer.held = false;
        ASSERT_TRUE(s_Harness->Frames(1));
        // The number of touches goes to 0 only after the frame of the release, so the drop is
        // still judged as a finger's.
        s_TrayPointer.touchCount = 0;
        ASSERT_FALSE(tray->IsDragging());
        Cobblecart::BasePart* landed = machine->FindPartAt(3, c.landingY);
        ASSERT_NE(nullptr, landed);
        EXPECT_EQ(PartTypes::kFrameBox, landed->partType);
        EXPECT_EQ(1, machine->GetPartCount());
        Cobblecart::SetPointerProvider(nullptr);
    }
}

// Four ways in which a drag ends without a drop. A part from the tray goes back to its entry, one
// from the grid back to its cell, and an event for a run that does not start leaves the drag
// alone.
TEST_F(GamePartsStartup, ADragBrokenOffByTheRunsStartAPauseOrASecondFingerGivesItsPartBack)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {1, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = m_Level->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    Cobblecart::TrayView* view = tray->GetTrayView();
    ASSERT_NE(nullptr, view);
    const int box = tray->FindEntry(PartTypes::kFrameBox);
    const int wheel = tray->FindEntry(PartTypes::kMotorWheel);
    ASSERT_GE(box, 0);
    ASSERT_GE(wheel, 0);
    ASSERT_TRUE(s_Harness->Step([&] { tray->RebuildTray(); }));
    ASSERT_EQ(2, tray->GetEntryUsed(box));
    ASSERT_EQ(0, tray->GetEntryUsed(wheel));
    // A drag of a wheel from the tray, with the view showing the box's entry.
    const auto dragWheel = [&] {
        ASSERT_TRUE(s_Harness->Step([&] {
            view->ShowEntry(PartTypes::kFrameBox);
            tray->TakeFromTray(wheel);
        }));
        ASSERT_TRUE(tray->IsDragging());
        // A part in the hand counts as used from the moment it is taken, so giving it back must
        // bring this to 0 again.
        ASSERT_EQ(1, tray->GetEntryUsed(wheel));
    };

    // The pause breaks the drag off; leaving the pause does nothing more.
    dragWheel();
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->SetGameState(Cobblecart::kStatePaused); }));
    EXPECT_FALSE(tray->IsDragging());
    EXPECT_EQ(0, tray->GetEntryUsed(wheel));
    EXPECT_EQ(wheel, view->get_ShownIndex());
    // Leaving the pause must not give the part back a second time; the used number would otherwise
    // fall below 0 or the part return twice.
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->SetGameState(Cobblecart::kStateBuilding); }));
    EXPECT_EQ(0, tray->GetEntryUsed(wheel));

    // A second finger ends a drag from the tray without placing anything.
    Cobblecart::SetPointerProvider(&TrayPointer);
    s_TrayPointer = Cobblecart::PointerRecord {};
    dragWheel();
    // The pointer is over a free buildable cell, so the part could be placed there. That the cell
    // stays empty is the second finger's doing.
    s_TrayPointer.position = TrayScreenOfCell(2, 0);
    s_TrayPointer.held = true;
    s_TrayPointer.touchCount = 2;
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(tray->IsDragging());
    EXPECT_EQ(0, tray->GetEntryUsed(wheel));
    EXPECT_EQ(nullptr, machine->FindPartAt(2, 0));
    EXPECT_EQ(3, machine->GetPartCount());

    // A second finger during a drag from the grid puts the part back on its own cell.
    s_TrayPointer = Cobblecart::PointerRecord {};
    s_TrayPointer.position = TrayScreenOfCell(0, 0);
    s_TrayPointer.pressed = true;
    s_TrayPointer.held = true;
    s_TrayPointer.touchCount = 1;
    ASSERT_TRUE(s_Harness->Frames(1));
    s_TrayPointer.position.x += 30.0f;
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(tray->IsDragging());
    ASSERT_EQ(nullptr, machine->FindPartAt(0, 0));
    // The second finger comes while the part is off the grid. It returns to the cell it came from
    // and not to the one under the pointer, and the entry's count stays at the two boxes.
    s_TrayPointer.touchCount = 2;
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(tray->IsDragging());
    ASSERT_NE(nullptr, machine->FindPartAt(0, 0));
    EXPECT_EQ(PartTypes::kFrameBox, machine->FindPartAt(0, 0)->partType);
    EXPECT_EQ(2, tray->GetEntryUsed(box));
    s_TrayPointer = Cobblecart::PointerRecord {};
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::SetPointerProvider(nullptr);

    // Only a starting run breaks a drag off; then the run's start does.
    dragWheel();
    // The event carries false, so no run follows and the drag goes on. The real start right after
    // it is the one that breaks it off.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::EventChannel<Cobblecart::RunStartingEvent>::Send(Cobblecart::RunStartingEvent {false}); }));
    EXPECT_TRUE(tray->IsDragging());
    ASSERT_TRUE(Run());
    EXPECT_TRUE(machine->get_IsPhysicsActive());
    EXPECT_FALSE(tray->IsDragging());
    EXPECT_EQ(0, tray->GetEntryUsed(wheel));
    EXPECT_EQ(wheel, view->get_ShownIndex());
}

namespace
{
using ProbeSingleton = Cobblecart::AutoCreateSingleton<AutoMadeProbe>;

// Asks the engine for loaded probes and not the singleton for its own, so a copy beside the stored
// one would be counted.
int LoadedProbes()
{
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<AutoMadeProbe>());
    return found != nullptr ? found->Length() : 0;
}

void RemoveProbes()
{
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<AutoMadeProbe>());
    // Destroyed at once and not at the end of the frame, because the tests count the probes again
    // within the same step.
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        ZizavEngine::Object::DestroyImmediate(plat::do2rur::As<AutoMadeProbe>((*found)[i])->get_gameObject());
}

// A probe on a new game object of the name; null when its object removed itself on waking.
AutoMadeProbe* PlaceProbe(const char* name)
{
    // The probe wakes inside AddComponentTo. If an instance is already stored it destroys its own
    // object there, so the object is asked whether it is alive before the probe is handed out.
    auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
    AutoMadeProbe* probe = Cobblecart::AddComponentTo<AutoMadeProbe>(object);
    return Cobblecart::IsAlive(object) ? probe : nullptr;
}

std::string ObjectNameOf(AutoMadeProbe* probe)
{
    return probe->get_gameObject()->get_name()->ToUtf8();
}
}

// Three situations in one step: nothing loaded, so one is made; one stored, so a late copy goes;
// the stored one gone but another loaded, so that one is taken.
TEST_F(GamePartsStartup, AnAutoMadeManagerIsCreatedOnceSetUpOnceAndLaterCopiesRemoveThemselves)
{
    ASSERT_TRUE(s_Harness->Step([] {
        RemoveProbes();
        ASSERT_EQ(0, LoadedProbes());
        AutoMadeProbe* made = ProbeSingleton::get_Instance();
        ASSERT_NE(nullptr, made);
        // An instance made by the accessor gets an object named after its class, which tells it
        // from one that was placed.
        EXPECT_EQ("AutoMadeProbe", ObjectNameOf(made));
        EXPECT_EQ(1, made->setUps);
        EXPECT_EQ(made, ProbeSingleton::get_Instance());
        EXPECT_EQ(1, made->setUps);
        EXPECT_EQ(1, LoadedProbes());

        // A copy that wakes once an instance is stored takes its whole game object with it.
        EXPECT_EQ(nullptr, PlaceProbe("late copy"));
        EXPECT_EQ(1, LoadedProbes());
        EXPECT_EQ(made, ProbeSingleton::get_Instance());

        // Once the stored one is gone, a loaded one is found before any is made, and set up.
        ZizavEngine::Object::DestroyImmediate(made->get_gameObject());
        AutoMadeProbe* placed = PlaceProbe("placed");
        ASSERT_NE(nullptr, placed);
        // Waking does not set a placed probe up. The first use through the accessor does, and just
        // once.
        EXPECT_EQ(0, placed->setUps);
        EXPECT_EQ(placed, ProbeSingleton::get_Instance());
        EXPECT_EQ("placed", ObjectNameOf(placed));
        EXPECT_EQ(1, placed->setUps);
        EXPECT_EQ(1, LoadedProbes());
        RemoveProbes();
    }));
}

// The exception must pass through the accessor to the caller, and the instance must not be taken
// for set up. So the next use runs the set-up again, and the one after that does not.
TEST_F(GamePartsStartup, AFailedSetUpOfAnAutoMadeManagerReachesTheCallerAndRunsAgainOnTheNextUse)
{
    ASSERT_TRUE(s_Harness->Step([] {
        RemoveProbes();
        AutoMadeProbe* placed = PlaceProbe("placed");
        ASSERT_NE(nullptr, placed);
        placed->failNextSetUp = true;
        std::string raised;
        try
        {
            ProbeSingleton::get_Instance();
        }
        catch (plat::do2rur::ManagedException& e)
        {
            raised = do2rur_class_get_name(do2rur_object_get_class(e.Get()));
        }
        EXPECT_EQ("InvalidOperationException", raised);
        // 1 from the failed attempt, 2 after the successful one, and still 2 after a further use.
        EXPECT_EQ(1, placed->setUps);
        EXPECT_EQ(placed, ProbeSingleton::get_Instance());
        EXPECT_EQ(2, placed->setUps);
        ProbeSingleton::get_Instance();
        EXPECT_EQ(2, placed->setUps);
        RemoveProbes();
    }));
}

// The manager is made before the load and must be the same one after it, with no second set-up.
// Being alive shows that the scene did not take it along.
TEST_F(GamePartsStartup, AnAutoMadeManagerOutlivesALevelLoad)
{
    AutoMadeProbe* made = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        RemoveProbes();
        made = ProbeSingleton::get_Instance();
    }));
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}}));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(Cobblecart::IsAlive(made));
        EXPECT_EQ(made, ProbeSingleton::get_Instance());
        EXPECT_EQ(1, made->setUps);
        RemoveProbes();
    }));
}

// One object without a delay and one with half a second, so that the shortest wait and a real one
// are both seen.
TEST_F(GamePartsStartup, ASelfDestructRemovesItsObjectOnceItsDelayOfGameTimeHasPassed)
{
    ZizavEngine::GameObject* prompt = nullptr;
    ZizavEngine::GameObject* later = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        prompt = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("prompt"));
        auto* now = Cobblecart::AddComponentTo<Cobblecart::SelfDestruct>(prompt);
        ASSERT_NE(nullptr, now);
        EXPECT_FLOAT_EQ(1.0f, now->delay);
        // Set in the step that adds the component, before it starts; the delay is read when it
        // starts.
        now->delay = 0.0f;
        later = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("later"));
        Cobblecart::AddComponentTo<Cobblecart::SelfDestruct>(later)->delay = 0.5f;
    }));
    // The frame it starts in leaves it standing, even without a delay.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(Cobblecart::IsAlive(prompt));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(Cobblecart::IsAlive(prompt));
    // 1 + 2 + 24 = 27 frames are 0.45 seconds, just short of the delay. Ten more make about 0.62,
    // past it.
    ASSERT_TRUE(s_Harness->Frames(24));
    EXPECT_TRUE(Cobblecart::IsAlive(later));
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_FALSE(Cobblecart::IsAlive(later));
}

// Each show plans a hide of its own and does not cancel the one planned before, so the first to
// come due ends the flash.
TEST_F(GamePartsStartup, ARendererFlashHidesItsRendererAfterItsDurationAndTheEarliestShowEndsIt)
{
    ZizavEngine::GameObject* object = nullptr;
    ZizavEngine::Renderer* renderer = nullptr;
    Cobblecart::RendererFlash* flash = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("flash"));
        renderer = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(object);
        flash = Cobblecart::AddComponentTo<Cobblecart::RendererFlash>(object);
        ASSERT_NE(nullptr, renderer);
        ASSERT_NE(nullptr, flash);
        EXPECT_FLOAT_EQ(1.0f, flash->duration);
        flash->duration = 0.5f;
    }));
    // Reads the renderer inside a step and brings the answer out. The step runs no frame of time,
    // so asking does not shift the counts below.
    auto shown = [&] {
        bool enabled = false;
        EXPECT_TRUE(s_Harness->Step([&] { enabled = renderer->get_enabled(); }));
        return enabled;
    };
    // Its start hides the renderer after one duration without showing it first.
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_TRUE(shown());
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_FALSE(shown());

    ASSERT_TRUE(s_Harness->Step([&] { flash->Show(); }));
    EXPECT_TRUE(shown());
    ASSERT_TRUE(s_Harness->Frames(15));
    ASSERT_TRUE(s_Harness->Step([&] { flash->Show(); }));
    // 15 + 12 = 27 frames, 0.45 seconds after the first show. Eight more make 0.58, past the first
    // one's half second, but just a third of a second after the second show.
    ASSERT_TRUE(s_Harness->Frames(12));
    EXPECT_TRUE(shown());
    // Half a second after the first show it is hidden, though the second has time left.
    ASSERT_TRUE(s_Harness->Frames(8));
    EXPECT_FALSE(shown());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(object); }));
}

// The list is filled at the run's start and emptied first, so starting twice does not double it.
// Asking past its end gives null.
TEST_F(GamePartsStartup, TheRunsStartCollectsThePartsAnsweringTheFirstFlagAndOnlyFrameCellsSupport)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kSpringLink}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* left = machine->FindPartAt(0, 0);
    Cobblecart::BasePart* right = machine->FindPartAt(1, 0);
    EXPECT_EQ(0, machine->GetFlaggedPartCount());
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(3, machine->GetFlaggedPartCount());
    std::vector<Cobblecart::BasePart*> flagged {machine->GetFlaggedPart(0), machine->GetFlaggedPart(1), machine->GetFlaggedPart(2)};
    EXPECT_NE(flagged.end(), std::find(flagged.begin(), flagged.end(), left));
    EXPECT_NE(flagged.end(), std::find(flagged.begin(), flagged.end(), right));
    EXPECT_EQ(nullptr, machine->GetFlaggedPart(3));
    // A second start of the same machine collects them again, not on top of the first run's.
    ASSERT_TRUE(s_Harness->Step([&] { machine->EnterSimulation(); }));
    EXPECT_EQ(3, machine->GetFlaggedPartCount());
    EXPECT_EQ(nullptr, machine->GetFlaggedPart(3));
    // The two frames support what stands on them; the spring link's cell and an empty cell far off
    // do not.
    for (auto [x, y, supports] : {std::tuple {0, 0, true}, std::tuple {1, 0, true}, std::tuple {0, 1, false}, std::tuple {5, 5, false}})
        EXPECT_EQ(supports, machine->QueryPartAt(x, y)) << x << "," << y;
}

// The pulse scales its own visual if it was given one and otherwise the part. Here it has one, so
// the part's scale must stay at 1.
TEST_F(GamePartsStartup, APulseSquashesItsOwnVisualWhenItHasOneAndLeavesThePartUnscaled)
{
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {0, 0, PartTypes::kForcePulse}});
    ASSERT_NE(nullptr, machine);
    auto* pulse = plat::do2rur::As<Cobblecart::ForcePulsePart>(machine->FindPartAt(0, 0));
    ASSERT_NE(nullptr, pulse);
    ZizavEngine::GameObject* visual = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // A free object outside the level's parts, destroyed by hand at the end because nothing
        // else owns it.
        visual = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("bellows"));
        pulse->squashVisual = visual->get_transform();
    }));
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(30));
    ASSERT_TRUE(s_Harness->Step([&] { pulse->Activate(); }));
    // Between half a second and 0.8 s into the pulse the squash holds at its deepest.
    ASSERT_TRUE(s_Harness->Frames(39));
    float visualHeight = 0.0f;
    float partHeight = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        visualHeight = visual->get_transform()->get_localScale().y;
        partHeight = pulse->get_transform()->get_localScale().y;
    }));
    EXPECT_NEAR(0.3f, visualHeight, 1e-3f);
    EXPECT_FLOAT_EQ(1.0f, partHeight);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(visual); }));
}

// The child objects directly under the part's object named like the level's boost visual.
int BoostVisualsOn(Cobblecart::BasePart* part)
{
    return ConnectorObjectsOn(part, Level::kBoostVisual);
}

// A gearbox joins components that no physical joint connects. The wheel is thus a component of its
// own, yet belongs to the machine for questions such as its bounds, as long as the gearbox is
// coupled.
TEST_F(GamePartsStartup, AGearboxCarriesTheMachineIntoTheWheelOnItsAxisAndTheBoundsHoldOnlyTheMainComponents)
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
    ASSERT_EQ(1, machine->GetGearboxCount());
    EXPECT_EQ(gearbox, machine->GetGearbox(0));
    EXPECT_EQ(wheel, gearbox->get_FirstPart());
    EXPECT_EQ(nullptr, gearbox->get_SecondPart());
    // The wheel alone, the gearbox with frame and core, and the loose frame: 3 components.
    EXPECT_EQ(3, machine->GetComponentCount());
    EXPECT_NE(wheel->get_ConnectedComponentIndex(), core->get_ConnectedComponentIndex());
    EXPECT_TRUE(machine->IsInMainComponents(wheel));
    EXPECT_TRUE(machine->IsInMainComponents(frame));
    EXPECT_FALSE(machine->IsInMainComponents(loose));
    // Linked means reachable through a gearbox, so core and wheel are linked although their
    // component numbers differ. The question for a component's own gearbox is narrower and leaves
    // out the wheel's.
    EXPECT_TRUE(machine->AreComponentsLinked(core, wheel));
    EXPECT_FALSE(machine->AreComponentsLinked(core, loose));
    EXPECT_TRUE(machine->PartComponentHasGearbox(core));
    EXPECT_EQ(gearbox, machine->GetPartComponentGearbox(core));
    EXPECT_FALSE(machine->PartComponentHasGearbox(wheel));

    // Before any physics step: the wheel's box and the core's, not the loose frame's.
    const Cobblecart::BoundsRect bounds = machine->GetMachineBounds();
    const ZizavEngine::Vector3 w = wheel->Position();
    const ZizavEngine::Vector3 c = core->Position();
    EXPECT_NEAR(w.x - 0.5f, bounds.x, 1e-4f);
    EXPECT_NEAR(w.y - 0.5f, bounds.y, 1e-4f);
    EXPECT_NEAR(c.x + 0.5f, bounds.x + bounds.width, 1e-4f);
    EXPECT_NEAR(c.y + 0.5f, bounds.y + bounds.height, 1e-4f);

    // Decoupled, the gearbox passes nothing on once the components are rebuilt.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Decoupling marks the gearbox but does not touch the links already worked out. Starting
        // the reaction to a lost part is what rebuilds the components, over the next frames.
        gearbox->SetDecoupled(true);
        machine->StartPartLossReaction();
    }));
    for (int frame = 0; frame < 10 && machine->IsInMainComponents(wheel); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(machine->IsInMainComponents(wheel));
    EXPECT_TRUE(machine->IsInMainComponents(frame));

    // Without its core part the machine's bounds are the focus part's own box.
    ASSERT_TRUE(s_Harness->Step([&] { machine->SetFocusPart(loose); }));
    const Cobblecart::BoundsRect own = machine->GetMachineBounds();
    EXPECT_NEAR(loose->Position().x - 0.5f, own.x, 1e-4f);
    EXPECT_FLOAT_EQ(1.0f, own.width);
    EXPECT_FLOAT_EQ(1.0f, own.height);
}

// Switching the boost on twice must not add a second visual or sound. The power it gives is
// measured through the wheels' factor in the run.
TEST_F(GamePartsStartup, TheBoostRaisesThePowerOfTheSourcesWithAVisualOnEachAndStartsWithItsSoundOnce)
{
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kCore}, {2, 1, PartTypes::kFrameBox},
        {0, 0, PartTypes::kMotorWheel}, {2, 0, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* core = machine->FindPartAt(1, 1);
    Cobblecart::BasePart* wheel = machine->FindPartAt(0, 0);
    const std::string sound = std::string(Level::kSoundCopyPrefix) + Level::kBoostSound;
    ASSERT_TRUE(s_Harness->Step([&] { machine->SetBoostActive(true); }));
    EXPECT_TRUE(machine->get_BoostActive());
    EXPECT_FLOAT_EQ(Level::kBoostFactor, machine->get_PowerMultiplier());
    EXPECT_EQ(1, BoostVisualsOn(core));
    EXPECT_EQ(0, BoostVisualsOn(wheel)); // not a power source
    EXPECT_EQ(1, PlayingSourcesNamed(sound));
    ASSERT_TRUE(s_Harness->Step([&] { machine->SetBoostActive(true); }));
    EXPECT_EQ(1, BoostVisualsOn(core));
    EXPECT_EQ(1, PlayingSourcesNamed(sound));

    // Output 2 x 2 against the wheels' demand of 2: the factor of a ratio of 2.
    ASSERT_TRUE(Run());
    // The core gives 2, doubled by the boost to 4, against a demand of 2: a ratio of 2, and 2 to
    // the power 0.585 is about 1.5.
    EXPECT_NEAR(std::pow(2.0f, 0.585f), machine->GetComponentPowerFactor(wheel), 1e-4f);

    ASSERT_TRUE(s_Harness->Step([&] { machine->SetBoostActive(false); }));
    EXPECT_FLOAT_EQ(1.0f, machine->get_PowerMultiplier());
    // The visual is destroyed at the end of the frame, so it is counted a frame later.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, BoostVisualsOn(core));
}

namespace
{
// Whether every renderer of the core's face is on (true) or off (false); false without a face.
bool FaceShown(Cobblecart::BasePart* core, bool shown)
{
    ZizavEngine::Transform* face = core->get_transform()->Find(System::String::New(Level::kCoreFace));
    if (!Cobblecart::IsAlive(face))
        return false;
    // Takes in renderers on inactive objects as well, so a part of the face that is switched off
    // is judged by its own setting.
    plat::do2rur::Array<ZizavEngine::Component*>* drawn = face->get_gameObject()->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::Renderer>(), true);
    if (drawn == nullptr || drawn->Length() == 0)
        return false;
    for (std::int32_t i = 0; i < drawn->Length(); ++i)
        if (plat::do2rur::As<ZizavEngine::Renderer>((*drawn)[i])->get_enabled() != shown)
            return false;
    return true;
}
}

// The option belongs to the machine and not to the core, so a core placed later has to be given
// the accessory too, without sounding it again.
TEST_F(GamePartsStartup, TheAccessoryHangsUnderTheCoresMountInPlaceOfItsFaceAndFollowsANewCore)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* core = machine->FindPartAt(0, 1);
    const std::string sound = std::string(Level::kSoundCopyPrefix) + Level::kAccessorySound;
    const int soundsBefore = PlayingSourcesNamed(sound);
    EXPECT_TRUE(FaceShown(core, true));
    ZizavEngine::GameObject* worn = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        machine->SetAccessoryEnabled(true);
        worn = machine->get_AccessoryInstance();
        ASSERT_TRUE(Cobblecart::IsAlive(worn));
        ZizavEngine::Transform* mount = worn->get_transform()->get_parent();
        ASSERT_TRUE(Cobblecart::IsAlive(mount));
        EXPECT_EQ(std::string(Level::kAccessoryMount), mount->get_gameObject()->get_name()->ToUtf8());
        // The accessory hangs two levels down: core, mount, accessory. The mount decides where on
        // the core it sits, with a small lift of 0.02.
        EXPECT_EQ(core->get_transform(), mount->get_parent());
        const ZizavEngine::Vector3 at = worn->get_transform()->get_localPosition();
        EXPECT_FLOAT_EQ(0.0f, at.x);
        EXPECT_FLOAT_EQ(0.02f, at.y);
        EXPECT_FLOAT_EQ(1.0f, worn->get_transform()->get_localScale().x);
        EXPECT_TRUE(FaceShown(core, false));
        // Switched on again: nothing changes and nothing sounds.
        machine->SetAccessoryEnabled(true);
        EXPECT_EQ(worn, machine->get_AccessoryInstance());
    }));
    EXPECT_EQ(soundsBefore + 1, PlayingSourcesNamed(sound));

    // A new core in the old one's place wears the accessory in its turn.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::BasePart* removed = machine->RemovePartAtCell(0, 1);
        ASSERT_EQ(core, removed);
        ZizavEngine::Object::Destroy(removed->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(worn));
    ASSERT_TRUE(s_Harness->Step([&] {
        core = m_Level->SpawnPartObject(PartTypes::kCore);
        // The accessory is there as soon as PlacePart returns, within the same step, and the new
        // core's face is hidden.
        machine->PlacePart(0, 1, core, false);
        ASSERT_TRUE(Cobblecart::IsAlive(machine->get_AccessoryInstance()));
        EXPECT_EQ(core->get_transform(), machine->get_AccessoryInstance()->get_transform()->get_parent()->get_parent());
        EXPECT_TRUE(FaceShown(core, false));
        worn = machine->get_AccessoryInstance();
        machine->SetAccessoryEnabled(false);
        EXPECT_EQ(nullptr, machine->get_AccessoryInstance());
        EXPECT_TRUE(FaceShown(core, true));
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(worn));
    EXPECT_EQ(soundsBefore + 1, PlayingSourcesNamed(sound));
}

// The core's component draws the pickup in. It is added while building but works only in the run,
// and the pickup is then collected as if the machine had touched it.
TEST_F(GamePartsStartup, TheCoreComponentPullsThePickupToTheCoreOnlyInTheRun)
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
        attractor = Cobblecart::GetComponentOf<Cobblecart::ObjectAttractor>(core->get_gameObject());
        ASSERT_NE(nullptr, attractor);
        EXPECT_TRUE(Cobblecart::IsAlive(core->get_transform()->Find(System::String::New(Level::kAttractorMarker))));
        // Switched on again, the core keeps its one component.
        machine->SetCoreComponentEnabled(true);
        // Asks for all components of the class and not for the first, so a second one would be
        // found.
        EXPECT_EQ(1, core->get_gameObject()->GetComponents(Cobblecart::TypeOfClass<Cobblecart::ObjectAttractor>())->Length());
        // Three units to the right of the core: near enough for the attraction, far enough that
        // the machine does not touch it by itself.
        pickup->get_transform()->set_position(core->Position() + ZizavEngine::Vector3 {3.0f, 0.5f, 0.0f});
    }));
    EXPECT_EQ(soundsBefore + 1, PlayingSourcesNamed(sound));
    const ZizavEngine::Vector3 parked = pickup->get_transform()->get_position();
    // While the machine is built nothing is taken in.
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_EQ(0, attractor->GetCapturedCount());
    EXPECT_FLOAT_EQ(parked.x, pickup->get_transform()->get_position().x);

    ASSERT_TRUE(Run());
    for (int frame = 0; frame < 300 && !pickup->get_Collected(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1, attractor->GetCapturedCount());
    EXPECT_TRUE(pickup->get_Collected());
    EXPECT_LT(pickup->get_transform()->get_position().x, parked.x - 1.0f);
}

// The option covers each core on the machine, including one placed after it was switched on, and
// switching it off clears them all.
TEST_F(GamePartsStartup, TheCoreComponentGoesWithItsOptionAndComesWithANewCore)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(s_Harness->Step([&] {
        machine->SetCoreComponentEnabled(true);
        Cobblecart::BasePart* second = m_Level->SpawnPartObject(PartTypes::kCore);
        machine->PlacePart(1, 1, second, false);
        EXPECT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::ObjectAttractor>(second->get_gameObject()));
        machine->SetCoreComponentEnabled(false);
        EXPECT_FALSE(machine->get_CoreComponentEnabled());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // A frame after the option went off, since components are removed at the end of the frame.
    for (Cobblecart::BasePart* core : {machine->FindPartAt(0, 1), machine->FindPartAt(1, 1)})
    {
        EXPECT_EQ(nullptr, Cobblecart::GetComponentOf<Cobblecart::ObjectAttractor>(core->get_gameObject()));
        // The marker went when the component was switched off.
        EXPECT_FALSE(Cobblecart::IsAlive(core->get_transform()->Find(System::String::New(Level::kAttractorMarker))));
    }
}

// The same wheels are switched by their group, by the machine-wide toggle and by their component,
// one after the other, so each call starts from the state the one before left.
TEST_F(GamePartsStartup, TheGroupCommandsSwitchTheMotorWheelsAndTheCountersFollowTheSwitchableParts)
{
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kCore}, {2, 1, PartTypes::kFrameBox},
        {0, 0, PartTypes::kMotorWheel}, {2, 0, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* left = machine->FindPartAt(0, 0);
    Cobblecart::BasePart* right = machine->FindPartAt(2, 0);
    ASSERT_TRUE(Run());
    EXPECT_TRUE(machine->HasConsumerCount(PartTypes::kMotorWheel, 0));
    EXPECT_FALSE(machine->HasOtherCount(PartTypes::kMotorWheel, 0));
    EXPECT_EQ(1, machine->CountConsumerGroups());
    ASSERT_TRUE(s_Harness->Step([&] {
        const bool before = left->IsPowerEnabled();
        EXPECT_EQ(before, right->IsPowerEnabled());
        // The group for slot 0 holds both wheels, and slot 1 has none; its question for an enabled
        // part therefore answers no.
        machine->ActivatePartGroup(PartTypes::kMotorWheel, 0);
        EXPECT_NE(before, left->IsPowerEnabled());
        EXPECT_NE(before, right->IsPowerEnabled());
        EXPECT_EQ(!before, machine->HasEnabledPartOf(PartTypes::kMotorWheel, 0));
        EXPECT_FALSE(machine->HasEnabledPartOf(PartTypes::kMotorWheel, 1));
        // With one of them off, the machine-wide toggle switches on the one that is off.
        left->SetPowered(false);
        right->SetPowered(true);
        EXPECT_FALSE(machine->AllPowerUsersReady());
        machine->ActivatePartGroup(16, 0);
        EXPECT_TRUE(left->IsPowerEnabled());
        EXPECT_TRUE(right->IsPowerEnabled());
        EXPECT_TRUE(machine->AllPowerUsersReady());
        EXPECT_TRUE(machine->HasActivePowerUser());
        // With both on, the toggle for all consumers switches both off. The component's toggle
        // then turns them on again and returns how many it switched, 2.
        machine->ToggleAllConsumers();
        EXPECT_FALSE(left->IsPowerEnabled());
        EXPECT_FALSE(machine->HasActivePowerUser());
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
            // A group is placed at the mean of its parts: wheels in columns 0 and 2 give a control
            // over column 1.
            EXPECT_NEAR((left->Position().x + right->Position().x) * 0.5f, group.x, 1e-4f);
        }
    EXPECT_TRUE(sawWheels);
    // Frames, core and wheels: three groups from five parts.
    EXPECT_EQ(3, machine->GetPartGroupCount());
}

// The answer is kept until the layout changes. Each new demand is therefore followed by a
// placement or a removal, which makes the check look again.
TEST_F(GamePartsStartup, TheLayoutCheckWantsACompleteMachineWithItsCoreAndWhatTheLevelDemands)
{
    Cobblecart::ContraptionController* machine =
        Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kFrameBox}, {2, 1, PartTypes::kFrameBox}, {1, 2, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(machine->CheckLayout());
        // Unchanged layout: the cached answer, whatever the level now demands.
        m_Level->requirePartType36 = true;
        EXPECT_TRUE(machine->CheckLayout());
        m_Level->requirePartType36 = false;
        m_Level->requireConnectedLayout = true;
        // Column 3 stays empty, so the box at (4, 1) is not connected to the rest and breaks the
        // demand for one connected layout.
        machine->PlacePart(4, 1, m_Level->SpawnPartObject(PartTypes::kFrameBox), false);
        EXPECT_FALSE(machine->CheckLayout());
        machine->RemovePartAtCell(4, 1);
        EXPECT_TRUE(machine->CheckLayout());
        machine->RemovePartAtCell(1, 2);
        EXPECT_FALSE(machine->CheckLayout()); // no core part
        machine->PlacePart(1, 2, m_Level->SpawnPartObject(PartTypes::kCore), false);
        EXPECT_TRUE(machine->CheckLayout());
        m_Level->requirePartType42 = true;
        // This box does touch the others, so the layout is connected; what it lacks is the
        // demanded type.
        machine->PlacePart(3, 1, m_Level->SpawnPartObject(PartTypes::kFrameBox), false);
        EXPECT_FALSE(machine->CheckLayout());
        m_Level->requirePartType42 = false;
        m_Level->requireConnectedLayout = false;
    }));
}

// The mode adds a demand of its own to the check. Types are plain numbers to it, so a bare part
// with the number 48 is enough to meet it.
TEST_F(GamePartsStartup, InTheChallengeModeTheLayoutCheckAlsoWantsAPartOfType48)
{
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {0, 2, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_NE(nullptr, plat::do2rur::As<Cobblecart::PlayGameMode>(m_Level->get_GameMode()));
        EXPECT_TRUE(machine->CheckLayout());
        m_Level->set_GameMode(plat::do2rur::New<Cobblecart::ChallengeGameMode>(m_Level));
        // A frame box more makes the check look again, now in the challenge mode.
        machine->PlacePart(1, 1, m_Level->SpawnPartObject(PartTypes::kFrameBox), false);
        EXPECT_FALSE(machine->CheckLayout());
        auto* demanded = Cobblecart::AddComponentTo<Cobblecart::BasePart>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Demanded")));
        ASSERT_NE(nullptr, demanded);
        // Set before it is placed, because the machine looks at the type when it takes a part in.
        demanded->partType = 48;
        machine->PlacePart(2, 1, demanded, false);
        EXPECT_TRUE(machine->CheckLayout());
        // The challenge mode still ends the level on the finish sequence's requests.
        EXPECT_EQ(Cobblecart::kStateLevelEnd, m_Level->get_GameMode()->ResolveState(Cobblecart::kStateRunning, Cobblecart::kStateFinishRequested));
        m_Level->set_GameMode(plat::do2rur::New<Cobblecart::PlayGameMode>(m_Level));
        // Back in the ordinary mode the removal makes the check look again, and the machine passes
        // as it did at the start.
        machine->RemovePartAtCell(1, 1);
        EXPECT_TRUE(machine->CheckLayout());
    }));
}

// From the core at column 1 the near part is 2 cells away and the far one 4. The farthest ready
// part fires, one for each command.
TEST_F(GamePartsStartup, TheFarthestPartOfType9FiresOnlyWhenItIsReady)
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
        near->partType = 9;
        far->partType = 9;
        machine->PlacePart(3, 0, near, false);
        machine->PlacePart(5, 0, far, false);
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        m_Level->StartRun();
        ASSERT_TRUE(machine->get_IsPhysicsActive());
        EXPECT_TRUE(far->get_IsReady());
        machine->ActivatePartGroup(9, 0);
        EXPECT_EQ(1, far->activations);
        EXPECT_EQ(0, near->activations);
        // A part that is not ready is passed over: the nearer one fires instead.
        far->set_IsReady(false);
        machine->ActivatePartGroup(9, 0);
        EXPECT_EQ(1, far->activations);
        EXPECT_EQ(1, near->activations);
        near->set_IsReady(false);
        machine->ActivatePartGroup(9, 0);
        EXPECT_EQ(1, far->activations);
        EXPECT_EQ(1, near->activations);
    }));
}

// Two parts can share a cell when one carries the other. The grid then names the carrier, and the
// carried part is reached through the carrier's pair.
TEST_F(GamePartsStartup, ACarrierTakesACarriedPartOnTopAndACarriedPartLeavesTheLayoutIncomplete)
{
    Cobblecart::ContraptionController* machine = Build({{1, 2, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* carrier = Cobblecart::AddComponentTo<CarrierProbe>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Carrier")));
        auto* carried = Cobblecart::AddComponentTo<CarriedProbe>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Carried")));
        ASSERT_NE(nullptr, carrier);
        ASSERT_NE(nullptr, carried);
        // The lone core passes the check; that is the state the last check returns to once the
        // carried part is off again.
        EXPECT_TRUE(machine->CheckLayout());
        EXPECT_EQ(nullptr, machine->PlacePart(0, 0, carrier, false));
        // Dropped on the carrier, the carried part goes on top and the carrier keeps the cell.
        EXPECT_EQ(nullptr, machine->PlacePart(0, 0, carried, false));
        EXPECT_EQ(carrier, machine->FindPartAt(0, 0));
        EXPECT_EQ(&carried->Grid(), carrier->Grid().pairedPart);
        // The core, the carrier and the carried part: the pair shares a cell but counts as two.
        EXPECT_EQ(3, machine->GetPartCount());
        EXPECT_FALSE(machine->CheckLayout());
        // Removing at the cell takes the top part and leaves the carrier.
        EXPECT_EQ(carried, machine->RemovePartAtCell(0, 0));
        EXPECT_EQ(carrier, machine->FindPartAt(0, 0));
        EXPECT_EQ(nullptr, carrier->Grid().pairedPart);
        EXPECT_TRUE(machine->CheckLayout());
    }));
}

// Two separate things: a copy of the machine keeps which objects were switched off, and a layout
// is written to the persistent folder under a plain file name or not at all.
TEST_F(GamePartsStartup, ACloneKeepsEveryObjectsActiveStateAndTheLayoutIsSavedOnlyUnderAPlainFileName)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::ContraptionController* copy = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // One box is switched off before the copy is made, so the copy has a state to take over
        // that is not the ordinary one.
        machine->FindPartAt(1, 0)->get_gameObject()->SetActive(false);
        copy = machine->CloneMachine();
    }));
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(machine, copy);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Transform* from = machine->get_transform();
        ZizavEngine::Transform* to = copy->get_transform();
        ASSERT_EQ(from->get_childCount(), to->get_childCount());
        int inactive = 0;
        for (int i = 0; i < from->get_childCount(); ++i)
        {
            EXPECT_EQ(from->GetChild(i)->get_gameObject()->get_activeSelf(), to->GetChild(i)->get_gameObject()->get_activeSelf()) << i;
            inactive += to->GetChild(i)->get_gameObject()->get_activeSelf() ? 0 : 1;
        }
        EXPECT_EQ(1, inactive);
        // Switched off, the whole copy goes; switched on again, every object comes back.
        copy->SetMachineActive(false);
        EXPECT_FALSE(copy->get_gameObject()->get_activeSelf());
        copy->SetMachineActive(true);
        for (int i = 0; i < to->get_childCount(); ++i)
            EXPECT_TRUE(to->GetChild(i)->get_gameObject()->get_activeSelf()) << i;
        ZizavEngine::Object::Destroy(copy->get_gameObject());
        machine->FindPartAt(1, 0)->get_gameObject()->SetActive(true);
    }));
    // The layout that gets saved is the one recorded for the run, so the machine is started first,
    // with the box switched on again.
    ASSERT_TRUE(Run());

    const std::filesystem::path folder = ZizavEngine::Application::get_persistentDataPath()->ToUtf8();
    const struct
    {
        const char* key;
        const char* name;
        bool saved;
    } cases[] = {{"cobblecart.test.saved", "machine.xml", true}, {"cobblecart.test.up", "../escaped.xml", false},
        {"cobblecart.test.sub", "sub/inner.xml", false}, {"cobblecart.test.dot", "..", false}, {"cobblecart.test.empty", "", false},
        {"cobblecart.test.taken", "taken.xml", false}};
    // A folder where the file should go: the write fails, and the key stays unmarked.
    std::filesystem::create_directories(folder / "taken.xml" / "inner");
    for (const auto& c : cases)
    {
        bool result = false;
        int mark = -1;
        ASSERT_TRUE(s_Harness->Step([&] {
            result = machine->SaveLayout(System::String::New(c.key), System::String::New(c.name));
            // The key is marked with 1 only after the file was written, so it can be trusted to
            // say that there is something to load.
            mark = ZizavEngine::PlayerPrefs::GetInt(System::String::New(c.key), 0);
        }));
        EXPECT_EQ(c.saved, result) << c.name;
        EXPECT_EQ(c.saved ? 1 : 0, mark) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escaped.xml"));
    // Read back through the data set's own reader and compared unit by unit with what the machine
    // recorded, three parts in all.
    std::ifstream in(folder / "machine.xml");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Cobblecart::ContraptionDataset saved;
    std::string error;
    ASSERT_TRUE(saved.FromXml(text, &error)) << error;
    EXPECT_EQ(machine->GetRecordedLayout()->GetUnits(), saved.GetUnits());
    EXPECT_EQ(3u, saved.GetUnits().size());
    std::filesystem::remove(folder / "machine.xml");
    std::filesystem::remove_all(folder / "taken.xml");
}

// The bodies turn kinematic for the freeze, which would lose their velocities, so the machine
// keeps them and gives them back on resuming.
TEST_F(GamePartsStartup, AFrozenMachineHoldsStillAndResumesWithTheVelocitiesItHad)
{
    Cobblecart::ContraptionController* machine = Build({{0, 2, PartTypes::kFrameBox}, {1, 2, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(10));
    Cobblecart::BasePart* box = machine->FindPartAt(0, 2);
    ZizavEngine::Rigidbody* body = box->GetBody();
    ASSERT_TRUE(Cobblecart::IsAlive(body));
    ZizavEngine::Vector3 falling {};
    ZizavEngine::Vector3 held {};
    ASSERT_TRUE(s_Harness->Step([&] {
        falling = body->get_velocity();
        machine->FreezePhysics();
        // The body's own pose: the drawn one is interpolated between steps.
        held = body->get_position();
    }));
    // The machine must really have been falling when it was frozen, or equal velocities of 0 would
    // prove nothing.
    ASSERT_LT(falling.y, -0.5f);
    EXPECT_FALSE(machine->get_IsPhysicsActive());
    EXPECT_TRUE(body->get_isKinematic());
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_NEAR(held.y, body->get_position().y, 1e-4f);
    EXPECT_NEAR(held.y, box->Position().y, 1e-4f);
    ZizavEngine::Vector3 resumed {};
    ASSERT_TRUE(s_Harness->Step([&] {
        // The velocity is read in the same step, before gravity can change it, so it can be
        // compared closely.
        machine->ResumePhysics();
        resumed = body->get_velocity();
    }));
    EXPECT_TRUE(machine->get_IsPhysicsActive());
    EXPECT_FALSE(body->get_isKinematic());
    EXPECT_NEAR(falling.x, resumed.x, 1e-4f);
    EXPECT_NEAR(falling.y, resumed.y, 1e-4f);
}

// Counts two kinds of events sent by explosives. The listeners are static because the channels
// take plain functions.
struct ExplosiveEventCounts
{
    static inline int exploded = 0;
    static inline int outOfLevel = 0;
    static void OnExploded(System::Object*, const Cobblecart::ExplodedEvent&) { ++exploded; }
    static void OnOutOfLevel(System::Object*, const Cobblecart::OutOfLevelEvent&) { ++outOfLevel; }
};

// Explosives turn their picture and not themselves, so the collider and joints keep their
// direction. The second half follows the events and the counter from the level's edge to the
// blast.
TEST_F(GamePartsStartup, AnExplosivesVisualTurnsAndMirrorsInPlaceOfThePartAndItsCountGoesWithTheBlast)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kExplosive}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    auto* bomb = plat::do2rur::As<Cobblecart::ExplosivePart>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, bomb);
    ASSERT_TRUE(Cobblecart::IsAlive(bomb->GetVisual()));
    ZizavEngine::Transform* visual = bomb->GetVisual()->get_transform();
    ASSERT_TRUE(s_Harness->Step([&] {
        // One turn is 90 degrees, and the z of such a rotation is the sine of half of it, 45
        // degrees, about 0.707. In this position the picture is mirrored as well, hence the
        // negative x scale.
        bomb->SetRotation(1);
        EXPECT_EQ(1, bomb->rotation);
        EXPECT_LT(visual->get_localScale().x, 0.0f);
        EXPECT_NEAR(std::sin(0.25f * 3.14159265f), visual->get_localRotation().z, 1e-4f);
        EXPECT_NEAR(0.0f, bomb->get_transform()->get_localRotation().z, 1e-6f); // the part itself stays
        bomb->SetRotation(2);
        EXPECT_GT(visual->get_localScale().x, 0.0f);
        bomb->SetRotation(0);

        // Mirroring sets the signs of x and y and leaves z alone.
        const struct
        {
            ZizavEngine::Vector3 scale;
            bool mirrorX, mirrorY;
            ZizavEngine::Vector3 expected;
        } cases[] = {{{-2, 3, 1}, true, false, {-2, 3, 1}}, {{2, 3, 1}, true, false, {-2, 3, 1}}, {{-2, -3, -1}, false, false, {2, 3, -1}},
            {{2, 3, 1}, false, true, {2, -3, 1}}};
        for (const auto& c : cases)
        {
            visual->set_localScale(c.scale);
            Cobblecart::ExplosivePart::SetMirrored(visual, c.mirrorX, c.mirrorY);
            const ZizavEngine::Vector3 got = visual->get_localScale();
            EXPECT_EQ(c.expected.x, got.x);
            EXPECT_EQ(c.expected.y, got.y);
            EXPECT_EQ(c.expected.z, got.z);
        }
        Cobblecart::EventChannel<Cobblecart::ExplodedEvent>::AddListener(nullptr, &ExplosiveEventCounts::OnExploded);
        Cobblecart::EventChannel<Cobblecart::OutOfLevelEvent>::AddListener(nullptr, &ExplosiveEventCounts::OnOutOfLevel);
    }));
    ExplosiveEventCounts::exploded = 0;
    ExplosiveEventCounts::outOfLevel = 0;
    ASSERT_TRUE(Run());
    EXPECT_TRUE(machine->HasCount(PartTypes::kExplosive, 0));
    ASSERT_TRUE(s_Harness->Step([&] {
        bomb->CheckOutOfLevel();
        EXPECT_EQ(0, ExplosiveEventCounts::outOfLevel);
        const ZizavEngine::Vector3 at = bomb->Position();
        // Far outside the level and put back right after the check, so that the blast still
        // happens at the machine.
        bomb->get_transform()->set_position(ZizavEngine::Vector3 {200.0f, at.y, at.z});
        bomb->CheckOutOfLevel();
        EXPECT_EQ(1, ExplosiveEventCounts::outOfLevel);
        bomb->get_transform()->set_position(at);
        EXPECT_EQ(0, ActiveObjectsNamed(Level::kExplosionEffect));
        Cobblecart::EventChannel<Cobblecart::GameCommand>::Send(Cobblecart::GameCommand {Cobblecart::kDetonateCommand});
    }));
    EXPECT_TRUE(bomb->HasExploded());
    EXPECT_FALSE(machine->HasCount(PartTypes::kExplosive, 0));
    EXPECT_EQ(1, ExplosiveEventCounts::exploded);
    EXPECT_EQ(1, ActiveObjectsNamed(Level::kExplosionEffect));
    // The smoke is the second effect of the impact variant; a plain explosive goes without it.
    EXPECT_EQ(0, ActiveObjectsNamed(Level::kExplosionSmoke));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::EventChannel<Cobblecart::ExplodedEvent>::RemoveListener(nullptr, &ExplosiveEventCounts::OnExploded);
        Cobblecart::EventChannel<Cobblecart::OutOfLevelEvent>::RemoveListener(nullptr, &ExplosiveEventCounts::OnOutOfLevel);
    }));
}

// One is dropped and goes off by its landing speed; the other stands aside with a limit it cannot
// reach and goes off by a tap. Both leave the shared counter, which is empty after the second.
TEST_F(GamePartsStartup, AnImpactExplosiveGoesOffOnAHardKnockOrATapWithItsSecondEffect)
{
    Cobblecart::ContraptionController* machine = Build({{0, 2, PartTypes::kImpactExplosive}, {6, 0, PartTypes::kImpactExplosive}});
    ASSERT_NE(nullptr, machine);
    auto* dropped = plat::do2rur::As<Cobblecart::ImpactExplosivePart>(machine->FindPartAt(0, 2));
    auto* tapped = plat::do2rur::As<Cobblecart::ImpactExplosivePart>(machine->FindPartAt(6, 0));
    ASSERT_NE(nullptr, dropped);
    ASSERT_NE(nullptr, tapped);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Dropped from its row, it lands at about 5 units a second.
        dropped->triggerSpeed = 3.0f;
        // Beyond any speed in this level, so the only thing that can set this one off is the tap.
        tapped->triggerSpeed = 1000.0f;
    }));
    ASSERT_TRUE(Run());
    EXPECT_TRUE(machine->HasCount(PartTypes::kImpactExplosive, 0));
    for (int frame = 0; frame < 120 && !dropped->HasExploded(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(dropped->HasExploded());
    EXPECT_FALSE(tapped->HasExploded()); // out of the blast's radius
    EXPECT_EQ(1, ActiveObjectsNamed(Level::kExplosionEffect));
    EXPECT_EQ(1, ActiveObjectsNamed(Level::kExplosionSmoke));
    ASSERT_TRUE(s_Harness->Step([&] { tapped->Activate(); }));
    EXPECT_TRUE(tapped->HasExploded());
    EXPECT_FALSE(machine->HasCount(PartTypes::kImpactExplosive, 0));
    EXPECT_EQ(2, ActiveObjectsNamed(Level::kExplosionSmoke));
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_FALSE(Cobblecart::IsAlive(dropped));
}

// Runs the same machine twice, with the gearbox off and then on, and compares which way it drives.
TEST_F(GamePartsStartup, ASwitchedOnGearboxReversesTheMotorWheelsOfItsComponent)
{
    float moved[2] = {0, 0};
    for (int reversed = 0; reversed < 2; ++reversed)
    {
        Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kCore}, {2, 1, PartTypes::kFrameBox},
            {0, 0, PartTypes::kMotorWheel}, {2, 0, PartTypes::kMotorWheel}, {1, 2, PartTypes::kGearbox}});
        ASSERT_NE(nullptr, machine);
        Cobblecart::BasePart* core = machine->FindPartAt(1, 1);
        Cobblecart::BasePart* gearbox = machine->FindPartAt(1, 2);
        ASSERT_TRUE(Run());
        // The gearbox sits on the core and is joined to it, so it belongs to the wheels'
        // component, which is what makes it count for them.
        EXPECT_EQ(gearbox, machine->GetPartComponentGearbox(machine->FindPartAt(0, 0)));
        ASSERT_TRUE(s_Harness->Step([&] {
            for (const Cell& wheel : {Cell {0, 0, 0}, Cell {2, 0, 0}})
                machine->FindPartAt(wheel.x, wheel.y)->SetPowered(true);
            if (reversed == 1)
                gearbox->Activate();
        }));
        EXPECT_EQ(reversed == 1, gearbox->IsPowerEnabled());
        const float start = core->Position().x;
        ASSERT_TRUE(s_Harness->Frames(60));
        moved[reversed] = core->Position().x - start;
    }
    EXPECT_GT(std::fabs(moved[0]), 0.3f);
    EXPECT_GT(std::fabs(moved[1]), 0.3f);
    // The product of the two distances is negative only when they point in opposite ways,
    // whichever way the machine drives without the gearbox.
    EXPECT_LT(moved[0] * moved[1], 0.0f) << moved[0] << " " << moved[1];
}

struct TapRecord
{
    static inline Cobblecart::PointerRecord pointer {};
    static inline int tapped = 0;
    // Hands out the record as it is, without clearing the press, so tapAt has to replace it after
    // its one frame.
    static Cobblecart::PointerRecord Provide() { return pointer; }
    static void OnTapped(System::Object*, const Cobblecart::MachineTappedEvent&) { ++tapped; }
};

// Two switches that differ in their layer. A tap goes from the screen through the level's view to
// the part under it, and the event is sent only when a part took it.
TEST_F(GamePartsStartup, ATapActivatesThePartUnderItUnlessItsOnTheNoTapLayerAndAnnouncesIt)
{
    Cobblecart::ContraptionController* machine =
        Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kSwitch}, {2, 0, PartTypes::kFrameBox}, {3, 0, PartTypes::kSwitch}});
    ASSERT_NE(nullptr, machine);
    auto* open = plat::do2rur::As<Cobblecart::PowerTogglePart>(machine->FindPartAt(1, 0));
    auto* shielded = plat::do2rur::As<Cobblecart::PowerTogglePart>(machine->FindPartAt(3, 0));
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Step([&] {
        shielded->get_gameObject()->set_layer(Level::kNoTapLayer);
        Cobblecart::EventChannel<Cobblecart::MachineTappedEvent>::AddListener(nullptr, &TapRecord::OnTapped);
        Cobblecart::SetPointerProvider(&TapRecord::Provide);
    }));
    TapRecord::tapped = 0;
    // A press this frame at the part's place on a 600-pixel screen through the level's view.
    const auto tapAt = [&](Cobblecart::BasePart* part) {
        const ZizavEngine::Vector3 at = part->Position();
        // The view is twice its half height and fills 600 pixels. The point is then counted from
        // the middle of the screen, at 300, by the part's distance from the view's centre.
        const float pixelsPerUnit = 600.0f / (2.0f * m_Level->viewHalfHeight);
        TapRecord::pointer = Cobblecart::PointerRecord {};
        TapRecord::pointer.pressed = true;
        TapRecord::pointer.held = true;
        TapRecord::pointer.touchCount = 1;
        TapRecord::pointer.screenWidth = 600.0f;
        TapRecord::pointer.screenHeight = 600.0f;
        TapRecord::pointer.position = ZizavEngine::Vector3 {300.0f + (at.x - m_Level->viewCenter.x) * pixelsPerUnit, 300.0f + (at.y - m_Level->viewCenter.y) * pixelsPerUnit, 0.0f};
        EXPECT_TRUE(s_Harness->Frames(1));
        // The empty record ends the press. Without the frame after it, the next tap would look
        // like the same finger still held.
        TapRecord::pointer = Cobblecart::PointerRecord {};
        EXPECT_TRUE(s_Harness->Frames(1));
    };
    tapAt(open);
    EXPECT_TRUE(open->IsPowerEnabled());
    EXPECT_EQ(1, TapRecord::tapped);
    tapAt(shielded);
    EXPECT_FALSE(shielded->IsPowerEnabled());
    EXPECT_EQ(1, TapRecord::tapped);
    // Both the provider and the listener belong to the whole player and are taken back.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::SetPointerProvider(nullptr);
        Cobblecart::EventChannel<Cobblecart::MachineTappedEvent>::RemoveListener(nullptr, &TapRecord::OnTapped);
    }));
}

// The indicators follow the layout while building: they are worked out again after each placement
// and removal.
TEST_F(GamePartsStartup, AnImpactExplosiveShowsAnIndicatorOnEachSideThatJoinsANeighbour)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kImpactExplosive}, {2, 0, PartTypes::kWheel}});
    ASSERT_NE(nullptr, machine);
    auto* bomb = plat::do2rur::As<Cobblecart::ImpactExplosivePart>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, bomb);
    // In the order left, right, up, down. An indicator that was never made counts as not shown.
    const auto shown = [&] {
        std::vector<bool> sides;
        for (int i = 0; i < 4; ++i)
            sides.push_back(Cobblecart::IsAlive(bomb->GetIndicator(i)) && bomb->GetIndicator(i)->get_activeSelf());
        return sides;
    };
    // Left the frame joins; the wheel on the right joins only on its top.
    EXPECT_EQ(std::vector<bool>({true, false, false, false}), shown());
    ASSERT_TRUE(s_Harness->Step([&] { machine->PlacePart(1, 1, m_Level->SpawnPartObject(PartTypes::kFrameBox), false); }));
    EXPECT_EQ(std::vector<bool>({true, false, true, false}), shown());
    ASSERT_TRUE(s_Harness->Step([&] { machine->RemovePartAtCell(0, 0); }));
    EXPECT_EQ(std::vector<bool>({false, false, true, false}), shown());
}

// Follows the rocket through its three times in game seconds: the fuse without thrust, the burn at
// full thrust, and the fade. The control's counter drops at the tap, as the rocket can be used
// once.
TEST_F(GamePartsStartup, ARocketFusesBurnsWithItsThrustThenFadesAndFiresOnce)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kRocket}});
    ASSERT_NE(nullptr, machine);
    auto* rocket = plat::do2rur::As<Cobblecart::RocketPart>(machine->FindPartAt(0, 1));
    ASSERT_NE(nullptr, rocket);
    // A lone rocket shows its down marker; on the box it shows the down side it joins.
    EXPECT_TRUE(Cobblecart::IsAlive(rocket->sideMarkerDown) && rocket->sideMarkerDown->get_activeSelf());
    EXPECT_FALSE(Cobblecart::IsAlive(rocket->sideMarkerUp) && rocket->sideMarkerUp->get_activeSelf());
    ASSERT_TRUE(Run());
    const std::int32_t key = Cobblecart::TypeGroup(PartTypes::kRocket);
    EXPECT_EQ(1, machine->GetSlotCount(key, rocket->GetCounterSlot()));
    ASSERT_TRUE(s_Harness->Frames(30));
    const float rest = rocket->Position().y;
    float ignited = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        rocket->Activate();
        // Taken in the very step of the tap; the phases below are measured from it, and it must
        // still be the same after the second tap.
        ignited = rocket->ignitionTime;
    }));
    EXPECT_TRUE(rocket->fired);
    EXPECT_TRUE(rocket->thrusting);
    EXPECT_EQ(0, machine->GetSlotCount(key, rocket->GetCounterSlot()));
    // The fuse: no thrust while the body shakes.
    float maxFuseThrust = 0.0f;
    // Each phase is left 0.05 seconds early, three frames, so that no reading falls on the change
    // to the next one.
    while (ZizavEngine::Time::get_time() - ignited < rocket->fuseTime - 0.05f)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        maxFuseThrust = std::max(maxFuseThrust, rocket->get_LastThrust());
    }
    EXPECT_EQ(0.0f, maxFuseThrust);
    EXPECT_NEAR(rest, rocket->Position().y, 0.1f);
    // The burn: full thrust, less once the machine climbs faster than the limit; it lifts off.
    float maxBurnThrust = 0.0f;
    while (ZizavEngine::Time::get_time() - ignited < rocket->fuseTime + rocket->burnTime - 0.05f)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        maxBurnThrust = std::max(maxBurnThrust, rocket->get_LastThrust());
    }
    EXPECT_FLOAT_EQ(rocket->thrustForce, maxBurnThrust);
    EXPECT_GT(rocket->Position().y, rest + 1.0f);
    EXPECT_TRUE(rocket->IsBurning());
    // The fade, then the end: no more thrust and no second ignition.
    float fadeThrust = rocket->thrustForce;
    while (ZizavEngine::Time::get_time() - ignited < rocket->fuseTime + rocket->burnTime + rocket->fadeTime - 0.05f)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        // Overwritten on each frame, so what remains is the thrust shortly before the fade ends,
        // which must be under a third of the full one.
        fadeThrust = rocket->get_LastThrust();
    }
    EXPECT_LT(fadeThrust, rocket->thrustForce * 0.3f);
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_FALSE(rocket->thrusting);
    EXPECT_FALSE(rocket->IsBurning());
    EXPECT_EQ(0.0f, rocket->get_LastThrust());
    ASSERT_TRUE(s_Harness->Step([&] { rocket->Activate(); }));
    // The second tap finds the rocket already used: the time of ignition stays and the counter
    // does not go below 0.
    EXPECT_EQ(ignited, rocket->ignitionTime);
    EXPECT_FALSE(rocket->thrusting);
    EXPECT_EQ(0, machine->GetSlotCount(key, rocket->GetCounterSlot()));
}

// With the option set the rocket blows up when its fade is over and is gone. The blast goes into
// the saved count of explosions like any other.
TEST_F(GamePartsStartup, ARocketThatExplodesAtItsEndPushesItsNeighbourAwayAndGoes)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kRocket}});
    ASSERT_NE(nullptr, machine);
    auto* rocket = plat::do2rur::As<Cobblecart::RocketPart>(machine->FindPartAt(0, 1));
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, rocket);
    ASSERT_TRUE(Run());
    std::int32_t before = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        rocket->explodeAtEnd = true;
        // Short times keep the rocket close to the box when it ends; the burn and the fade
        // together take 0.3 seconds.
        rocket->burnTime = 0.2f;
        rocket->fadeTime = 0.1f;
        rocket->explosionForce = 20.0f;
        before = Cobblecart::GameProgress::GetInt(Manifest::Crates::kExplosionCountKey, 0);
        rocket->Activate();
    }));
    for (int frame = 0; frame < 120 && Cobblecart::IsAlive(rocket); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(rocket));
    // Its blast plays from the level's effect pool.
    EXPECT_EQ(1, ActivePooledEffects(Level::kExplosionEffect));
    // The box below was thrown down and away from the blast.
    EXPECT_LT(box->GetBody()->get_velocity().y, -1.0f);
    EXPECT_EQ(before + 1, Cobblecart::GameProgress::GetInt(Manifest::Crates::kExplosionCountKey, 0));
}

// The rope is a chain of eight small bodies between the two boxes. First it has to hold its load,
// then a far greater one makes it part, which also splits its drawn line in two.
TEST_F(GamePartsStartup, ARopeHangsAWeightOnItsEightNodesDrawsOneLineAndBreaksUnderTooMuchLoad)
{
    // A box held still on the left, a rope, and a box on the right that drops and swings.
    Cobblecart::ContraptionController* machine = Build({{0, 9, PartTypes::kFrameBox}, {1, 9, PartTypes::kRope}, {2, 9, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    auto* rope = plat::do2rur::As<Cobblecart::RopePart>(machine->FindPartAt(1, 9));
    Cobblecart::BasePart* holder = machine->FindPartAt(0, 9);
    Cobblecart::BasePart* load = machine->FindPartAt(2, 9);
    ASSERT_NE(nullptr, rope);
    ASSERT_TRUE(Cobblecart::IsAlive(rope->buildMarker) && rope->buildMarker->get_activeSelf());
    ASSERT_TRUE(Run());
    // The left box is held by making its body kinematic after the start, once the rope has hung
    // itself on it.
    ASSERT_TRUE(s_Harness->Step([&] { holder->GetBody()->set_isKinematic(true); }));
    ASSERT_EQ(Cobblecart::RopePart::kNodeCount, rope->NodeCount());
    EXPECT_EQ(holder, rope->get_StartNeighbour());
    EXPECT_EQ(load, rope->get_EndNeighbour());
    EXPECT_FALSE(rope->buildMarker->get_activeSelf());
    const float cellX = rope->Position().x;
    // At the start the nodes span the rope's own cell, the first at its left edge and the last at
    // its right, half a unit from the middle each.
    EXPECT_NEAR(cellX - 0.5f, rope->NodeBody(0)->get_position().x, 1e-3f);
    EXPECT_NEAR(cellX + 0.5f, rope->NodeBody(Cobblecart::RopePart::kNodeCount - 1)->get_position().x, 1e-3f);
    // Both ends hang on unbreakable hinges on the parts.
    for (Cobblecart::BasePart* end : {holder, load})
    {
        auto* hinge = Cobblecart::GetComponentOf<ZizavEngine::HingeJoint>(end->get_gameObject());
        ASSERT_NE(nullptr, hinge);
        // The rope is meant to give way in its links and not where it is tied, so the hinges at
        // the ends cannot break.
        EXPECT_TRUE(std::isinf(hinge->get_breakForce()));
        EXPECT_NE(nullptr, hinge->get_connectedBody());
    }
    const float top = holder->Position().y;
    float lowest = top;
    float leftMost = load->Position().x;
    for (int frame = 0; frame < 180; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        lowest = std::min(lowest, load->Position().y);
        leftMost = std::min(leftMost, load->Position().x);
    }
    // It fell, held by the rope, and swung in under the holder.
    EXPECT_LT(lowest, top - 1.5f);
    // The lower limit shows that the rope holds: without it the box would fall farther than 6
    // units from this row in three seconds.
    EXPECT_GT(lowest, top - 6.0f);
    EXPECT_LT(leftMost, holder->Position().x + 2.5f);
    EXPECT_FALSE(rope->get_IsCut());
    // The line: twenty points from the holder's end to the load's.
    EXPECT_EQ(nullptr, rope->lineB);
    // A load far beyond the rope's strength stretches a link past its limit and cuts the rope.
    const std::int32_t key = Cobblecart::TypeGroup(PartTypes::kRope);
    EXPECT_EQ(1, machine->GetSlotCount(key, rope->GetCounterSlot()));
    // The mass is raised on the hanging load, so the links are overloaded by its weight without
    // any knock.
    ASSERT_TRUE(s_Harness->Step([&] { load->GetBody()->set_mass(400.0f); }));
    for (int frame = 0; frame < 120 && !rope->get_IsCut(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(rope->get_IsCut());
    // A second line exists only for a cut rope, one for each piece; while it is whole the first
    // line draws all of it.
    EXPECT_NE(nullptr, rope->lineB);
    EXPECT_EQ(0, machine->GetSlotCount(key, rope->GetCounterSlot()));
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_LT(load->Position().y, top - 8.0f);
}

// Two ropes between two held boxes. They are tied to each other node to node, and cutting one must
// leave the other whole.
TEST_F(GamePartsStartup, ATappedRopeIsCutAtItsNearestNodeAndChainedRopesDrawAsOne)
{
    Cobblecart::ContraptionController* machine = Build({{0, 4, PartTypes::kFrameBox}, {1, 4, PartTypes::kRope}, {2, 4, PartTypes::kRope}, {3, 4, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    auto* first = plat::do2rur::As<Cobblecart::RopePart>(machine->FindPartAt(1, 4));
    auto* second = plat::do2rur::As<Cobblecart::RopePart>(machine->FindPartAt(2, 4));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Step([&] {
        for (Cobblecart::BasePart* end : {machine->FindPartAt(0, 4), machine->FindPartAt(3, 4)})
            end->GetBody()->set_isKinematic(true);
    }));
    EXPECT_EQ(second, first->get_EndNeighbour());
    EXPECT_EQ(first, second->get_StartNeighbour());
    // The first rope's last node is joined to the second rope's first, in the same place.
    auto* link = Cobblecart::GetComponentOf<ZizavEngine::HingeJoint>(first->LastNode());
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(second->NodeBody(0), link->get_connectedBody());
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_LT(ZizavEngine::Vector3Math::Distance(first->NodeBody(7)->get_position(), second->NodeBody(0)->get_position()), 0.3f);
    // A point far from every node is not near the rope, and a point-less cut cuts at node 4.
    ZizavEngine::Vector3 far {};
    ASSERT_TRUE(s_Harness->Step([&] {
        far = first->Position() + ZizavEngine::Vector3 {0, 10, 0};
        EXPECT_FALSE(first->IsNearRope(far));
        // A point right at node 0 is answered with 2: a cut so close to the end would leave a
        // piece too short, so the number is kept away from it.
        const ZizavEngine::Vector3 firstNode = first->NodeBody(0)->get_position();
        // The end node is found but clamped to 2.
        EXPECT_EQ(2, first->FindNearestNode(ZizavEngine::Vector3 {firstNode.x, firstNode.y, 0}));
        second->Activate();
    }));
    EXPECT_TRUE(second->get_IsCut());
    EXPECT_EQ(4, second->cutIndex);
    EXPECT_FALSE(first->get_IsCut());
    const std::int32_t before = second->cutIndex;
    // A rope is cut once. The far point could not matter in any case, since the first cut already
    // fixed the place.
    ASSERT_TRUE(s_Harness->Step([&] { second->Cut(true, far); }));
    EXPECT_EQ(before, second->cutIndex);
    ASSERT_TRUE(s_Harness->Frames(60));
    // The end piece falls away from the start piece.
    EXPECT_GT(ZizavEngine::Vector3Math::Distance(second->NodeBody(3)->get_position(), second->NodeBody(4)->get_position()), 1.0f);
}

// One weight under a held box and one with nothing above it. The first hangs on a spring until it
// is tapped; the second has no spring at all and is free from the start.
TEST_F(GamePartsStartup, AWeightHangsOnASpringUnderItsSupportAndDropsWhenTapped)
{
    Cobblecart::ContraptionController* machine = Build({{0, 4, PartTypes::kFrameBox}, {0, 3, PartTypes::kHangingWeight}, {3, 3, PartTypes::kHangingWeight}});
    ASSERT_NE(nullptr, machine);
    auto* weight = plat::do2rur::As<Cobblecart::HangingWeightPart>(machine->FindPartAt(0, 3));
    auto* loose = plat::do2rur::As<Cobblecart::HangingWeightPart>(machine->FindPartAt(3, 3));
    Cobblecart::BasePart* support = machine->FindPartAt(0, 4);
    ASSERT_NE(nullptr, weight);
    ASSERT_NE(nullptr, loose);
    ASSERT_TRUE(Cobblecart::IsAlive(weight->builderVisual) && weight->builderVisual->get_activeSelf());
    // Taken before the run, because the start itself moves the weight down a little when it swaps
    // the building picture for the hanging one.
    const float looseStartY = loose->Position().y;
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Step([&] { support->GetBody()->set_isKinematic(true); }));
    EXPECT_TRUE(weight->simulationVisual->get_activeSelf());
    EXPECT_EQ(support, weight->support);
    EXPECT_TRUE(weight->IsAttached());
    ASSERT_NE(nullptr, weight->GetSpring());
    // The spring lets the weight hang up to half a unit away before it pulls.
    EXPECT_FLOAT_EQ(0.5f, weight->GetSpring()->get_maxDistance());
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::LineRenderer>(weight->get_gameObject()));
    // Nothing holds the second weight: it hangs from nothing, moved by its size's offset.
    EXPECT_FALSE(loose->IsAttached());
    EXPECT_EQ(nullptr, loose->GetSpring());
    EXPECT_NEAR(looseStartY - 0.15f, loose->Position().y, 0.05f);
    const std::int32_t key = Cobblecart::TypeGroup(PartTypes::kHangingWeight);
    EXPECT_EQ(1, machine->GetSlotCount(key, weight->GetCounterSlot()));
    ASSERT_TRUE(s_Harness->Frames(90));
    // It hangs close under the support.
    EXPECT_LT(weight->Position().y, support->Position().y);
    EXPECT_GT(weight->Position().y, support->Position().y - 1.5f);
    ASSERT_TRUE(s_Harness->Step([&] { weight->Activate(); }));
    // Detached as soon as it is tapped, and its counter goes from 1 to 0. The second tap must not
    // count again.
    EXPECT_FALSE(weight->IsAttached());
    EXPECT_EQ(0, machine->GetSlotCount(key, weight->GetCounterSlot()));
    ASSERT_TRUE(s_Harness->Step([&] { weight->Activate(); }));
    EXPECT_EQ(0, machine->GetSlotCount(key, weight->GetCounterSlot()));
    ASSERT_TRUE(s_Harness->Frames(60));
    // The spring component is destroyed by a later frame, and by then the weight has fallen well
    // below its support.
    EXPECT_EQ(nullptr, weight->GetSpring());
    EXPECT_LT(weight->Position().y, support->Position().y - 3.0f);
}
