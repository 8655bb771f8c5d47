/*
 * Boots the player once per suite, builds machines from lists of cells in fresh loads of one
 * level, sets them running, and counts the objects and sounds that result. The harness, the bundle
 * and the last level used are static and outlive a test, while the current level and the guard
 * against drawing belong to a single one. Build has to succeed before Run, which uses the level
 * Build found. Changes to the game go through the harness's Step and time passes through Frames,
 * and a failure of either reaches the caller as a test failure, false or null.
 */
#include "Scripts/Game/testing/MachineTesting.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/LevelBuildGrid.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Engine/Screen.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/SpringLinkPart.h"

namespace MachineTesting
{
int ConnectorObjectsOn(Cobblecart::BasePart* part, const char* name)
{
    // The part must be alive, as its engine object is used without a check.
    auto* object = static_cast<GameObject*>(part->get_gameObject()->GetCachedPtr());
    int count = 0;
    // Only direct children count, and only by their own active flag, so a connector under an
    // inactive part is still counted.
    Transform& own = object->GetTransform();
    for (int i = 0; i < own.GetChildCount(); ++i)
        if (std::string(own.GetChild(i).GetGameObject().GetName()) == name && own.GetChild(i).GetGameObject().IsSelfActive())
            ++count;
    return count;
}

int ConnectorObjectsOn(Cobblecart::BasePart* part)
{
    // One active child of each name gives 1 + 1 = 2.
    return ConnectorObjectsOn(part, Level::kConnectorA) + ConnectorObjectsOn(part, Level::kConnectorB);
}

int PlayingSourcesNamed(const std::string& name)
{
    dynamic_array<Object*> sources(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<AudioSource>(), sources);
    int count = 0;
    for (Object* object : sources)
    {
        auto* source = static_cast<AudioSource*>(object);
        // The name is that of the game object holding the source, not of the clip; two playing
        // sources on one object count as two.
        if (source->GetGameObject().GetName() == name && source->IsPlaying())
            ++count;
    }
    return count;
}

int ActiveObjectsNamed(const char* name)
{
    // Here the whole hierarchy decides: an object that is itself active under an inactive parent
    // is left out, unlike in ConnectorObjectsOn.
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<GameObject>(), objects);
    int count = 0;
    for (Object* object : objects)
        if (auto* gameObject = static_cast<GameObject*>(object); std::string(gameObject->GetName()) == name && gameObject->IsActiveInHierarchy())
            ++count;
    return count;
}

void MachineStartup::BootSuite(void (*registerMore)())
{
    // The audio kit mixes only when a test asks (MixAudio): on its real-time output thread a
    // short clip could end between two frames of a busy machine, and what the suites count
    // as playing would depend on the machine's load.
    plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputManual, nullptr);
    s_Bundle = CopyDataSetBundle("/tmp/cobble-parts-XXXXXX");
    // The suite outlives each test: their failures must reach the output at once.
    s_Harness = NewGameHarness(*s_Bundle);
    // registerMore is null for suites without scripts of their own. A failed ASSERT leaves this
    // function at once, so the prompts are only dealt with in a player that has booted.
    ASSERT_TRUE(BootGamePlayer(*s_Harness, registerMore));
    ASSERT_TRUE(SpendPromptChances(*s_Harness));
}

void MachineStartup::TearDownTestSuite()
{
    // The player ends before its bundle is removed, since it runs on the files in there.
    EndPlayer(s_Harness);
    RemoveBundle(s_Bundle);
    // The output mode is global to the process, so it is put back for whatever runs after this
    // suite.
    plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputAutodetect, nullptr);
}

bool MachineStartup::MixAudio(unsigned frames)
{
    // Two floats for each frame: 512 frames need room for 1024.
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    bool mixed = false;
    // The flag is read only after Step has returned, so the result is true when the step ran and
    // the mix succeeded.
    return s_Harness->Step([&] { mixed = GetAudioManager().GetFMODSystem()->mixManual(out.data(), frames) == plat::audiokit::kOk; }) && mixed;
}

Cobblecart::ContraptionController* MachineStartup::Build(const std::vector<Cell>& cells)
{
    // Drawing resumes before the load if an earlier Run in the same test had turned it off.
    m_Undrawn.reset();
    // The preload thread reads the level while frames run; until it is in, the level found
    // would be the previous test's.
    const bool loaded = LoadSceneAndWait(*s_Harness, Level::kSceneName);
    EXPECT_TRUE(loaded);
    // EXPECT records the failure but carries on, hence the separate return.
    if (!loaded)
        return nullptr;
    EXPECT_TRUE(s_Harness->Frames(1));
    m_Level = LevelScript();
    // The level builds its machine when it starts; on a loaded machine that may take a few
    // frames more. On a busy machine the earlier load's level may still be about.
    for (int frame = 0; frame < 300 && (m_Level == nullptr || m_Level == s_LastLevel || m_Level->get_Contraption() == nullptr); ++frame)
    {
        EXPECT_TRUE(s_Harness->Frames(1));
        m_Level = LevelScript();
    }
    // The loop also ends when its 300 frames run out, so the same three conditions decide here
    // whether a new level with a machine was found.
    if (m_Level == nullptr || m_Level == s_LastLevel || m_Level->get_Contraption() == nullptr)
        return nullptr;
    // A player's tap skips the level's intro.
    EXPECT_TRUE(PointerTesting::SkipIntro(*s_Harness, m_Level));
    // Remembered only once the level is accepted; the next Build compares against it to tell a new
    // level from this one.
    s_LastLevel = m_Level;
    Cobblecart::ContraptionController* machine = m_Level->get_Contraption();
    EXPECT_TRUE(s_Harness->Step([&] {
        // The level's stored parts go first, so that the new ones meet an empty machine and the
        // count below is that of the cells alone.
        machine->DestroyAllParts();
        for (const Cell& cell : cells)
            machine->PlacePart(cell.x, cell.y, Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(cell.partType), false);
    }));
    EXPECT_TRUE(s_Harness->Frames(1));
    // For the two cells of RunLinkOnBox the count must be 2. A mismatch fails the test, yet the
    // machine is still returned.
    EXPECT_EQ(static_cast<int>(cells.size()), machine->GetPartCount());
    return machine;
}

bool MachineStartup::Run()
{
    // Set before the state changes, so that even the first running frame is not drawn.
    m_Undrawn.emplace();
    return s_Harness->Step([&] { m_Level->SetGameState(Cobblecart::GameState::Running); });
}

::testing::AssertionResult MachineStartup::PressKey(int code)
{
    // The frame between the two changes lets the game see the key held; the frame after the
    // release lets it see the key up.
    const bool pressed = s_Harness->Step([&] { GetInputManager().SetKeyState(code, true); }) && s_Harness->Frames(1) &&
                         s_Harness->Step([&] { GetInputManager().SetKeyState(code, false); }) && s_Harness->Frames(1);
    return pressed ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "the frames of key " << code << " did not run";
}

::testing::AssertionResult MachineStartup::RunLinkOnBox(LinkOnBox& out)
{
    // The second number is the row, so the link at (0, 1) sits directly above the box at (0, 0).
    out.machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kSpringLink}});
    if (out.machine == nullptr)
        return ::testing::AssertionFailure() << "the machine was not built";
    // Null both when the cell is empty and when another type of part stands there.
    out.link = plat::do2rur::As<Cobblecart::SpringLinkPart>(out.machine->FindPartAt(0, 1));
    out.box = out.machine->FindPartAt(0, 0);
    if (out.link == nullptr)
        return ::testing::AssertionFailure() << "no spring link above the box";
    if (!Run())
        return ::testing::AssertionFailure() << "the run did not start";
    return ::testing::AssertionSuccess();
}

plat::ui::Point ViewPointOf(Cobblecart::LevelManager& level, const ZizavEngine::Vector3& at, ZizavEngine::Vector3* pixel)
{
    // The level maps a screen pixel to the world linearly: two probes give the way back.
    const float w = static_cast<float>(ZizavEngine::Screen::get_width()), h = static_cast<float>(ZizavEngine::Screen::get_height());
    // The first probe keeps the record's initial position, which the arithmetic below takes to be
    // pixel (0, 0).
    Cobblecart::PointerRecord probe;
    probe.screenWidth = w;
    probe.screenHeight = h;
    const ZizavEngine::Vector3 origin = Cobblecart::LevelBuildGrid(level).ScreenToWorld(probe);
    probe.position = ZizavEngine::Vector3 {100.0f, 100.0f, 0.0f};
    const ZizavEngine::Vector3 step = Cobblecart::LevelBuildGrid(level).ScreenToWorld(probe);
    // The probes lie 100 pixels apart on each axis. With origin.x at -8 and step.x at -6, a world
    // x of 0 gives 8 * 100 / 2 = pixel 400. The two probes must differ on both axes, or this
    // divides by zero.
    const float x = (at.x - origin.x) * 100.0f / (step.x - origin.x), y = (at.y - origin.y) * 100.0f / (step.y - origin.y);
    if (pixel != nullptr)
        *pixel = ZizavEngine::Vector3 {x, y, 0.0f};
    // Pixels and view points differ in scale and in the direction of y. Pixel y 150 of 600, on a
    // view 300 points high, becomes (600 - 150) / 600 * 300 = 225 points from the top.
    const plat::ui::View* view = shell::GameView();
    // The view's points run from the top left.
    return plat::ui::Point {x / w * view->Bounds().size.width, (h - y) / h * view->Bounds().size.height};
}
}
