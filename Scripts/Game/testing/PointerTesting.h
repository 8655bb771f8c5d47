#pragma once

// The scripted pointer of the game's start-up tests, and the screen points of the level's
// build view under it.

#include "Content/Manifest/levels/Level.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Content/Manifest/menus/Menus.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/ui/GuiManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace PointerTesting
{
inline constexpr float kScreenWidth = 1024.0f;
inline constexpr float kScreenHeight = 768.0f;

// Each frame the provider hands out the state the test set.
inline Cobblecart::PointerRecord s_Pointer;

inline Cobblecart::PointerRecord ScriptedPointer()
{
    Cobblecart::PointerRecord record = s_Pointer;
    record.screenWidth = kScreenWidth;
    record.screenHeight = kScreenHeight;
    // Presses and releases last one frame.
    s_Pointer.pressed = false;
    s_Pointer.released = false;
    s_Pointer.secondaryPressed = false;
    s_Pointer.secondaryReleased = false;
    return record;
}

// The screen point of a world point where the level's camera shows it now (without one, in the
// level's build view).
inline ZizavEngine::Vector3 ScreenOf(float x, float y)
{
    namespace Level = Manifest::Level;
    float centreX = Level::kViewCenter[0], centreY = Level::kViewCenter[1], half = Level::kViewHalfHeight;
    if (Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current())
    {
        const ZizavEngine::Vector3 at = camera->get_transform()->get_position();
        centreX = at.x;
        centreY = at.y;
        half = Cobblecart::GetComponentOf<ZizavEngine::Camera>(camera->get_gameObject())->get_orthographicSize();
    }
    const float unitsPerPixel = 2.0f * half / kScreenHeight;
    return ZizavEngine::Vector3 {kScreenWidth * 0.5f + (x - centreX) / unitsPerPixel, kScreenHeight * 0.5f + (y - centreY) / unitsPerPixel, 0.0f};
}

inline ZizavEngine::Vector3 ScreenOfCell(int x, int y)
{
    return ScreenOf(Manifest::Level::kContraptionOrigin[0] + static_cast<float>(x), Manifest::Level::kContraptionOrigin[1] + static_cast<float>(y));
}

// Where the level's tray shows the entry's slot now (the tray lays its slots out and scrolls).
inline ZizavEngine::Vector3 ScreenOfSlot(int index)
{
    using Level = Cobblecart::LevelManager;
    Level* level = Cobblecart::GenericSingleton<Level>::IsInstantiated() ? Cobblecart::GenericSingleton<Level>::GetInstance() : nullptr;
    Cobblecart::PartTrayController* screen = Cobblecart::IsAlive(level) ? Cobblecart::LevelSetup::Of(level)->GetBuildScreen() : nullptr;
    if (!Cobblecart::IsAlive(screen) || index < 0 || index >= screen->GetEntryCount())
        return ScreenOf(Manifest::Level::kTrayOrigin[0] + Manifest::Level::kTraySpacing * static_cast<float>(index), Manifest::Level::kTrayOrigin[1]);
    const ZizavEngine::Vector3 at = screen->GetSlotPosition(index);
    return ScreenOf(at.x, at.y);
}

// The scripted screen point of a world point where the tagged GUI camera shows it (without one,
// where the menus' view would).
inline ZizavEngine::Vector3 GuiScreenOf(ZizavEngine::Vector3 world)
{
    ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
    const float width = static_cast<float>(ZizavEngine::Screen::get_width());
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    const float size = camera != nullptr ? camera->get_orthographicSize() : Manifest::Menus::kViewHalfHeight;
    const ZizavEngine::Vector3 eye = camera != nullptr ? camera->get_transform()->get_position() : ZizavEngine::Vector3 {0, 0, 0};
    const float pixels = height / (2.0f * size);
    return ZizavEngine::Vector3 {(width * 0.5f + (world.x - eye.x) * pixels) * kScreenWidth / width, (height * 0.5f + (world.y - eye.y) * pixels) * kScreenHeight / height, 0.0f};
}

inline ZizavEngine::Vector3 GuiScreenOf(float x, float y)
{
    return GuiScreenOf(ZizavEngine::Vector3 {x, y, 0.0f});
}

// A button of the interface, on the GUI camera's layer and within its hit depth, counting its
// clicks: centred under the scripted screen point, or that many interface units to its right.
inline Cobblecart::MenuButton* InterfaceButtonAt(ZizavEngine::Vector3 at, float shift = 0.0f)
{
    ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
    Cobblecart::GuiManager* manager = Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetStoredInstance();
    if (camera == nullptr || manager == nullptr)
        return nullptr;
    const float width = static_cast<float>(ZizavEngine::Screen::get_width());
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    const float pixels = height / (2.0f * camera->get_orthographicSize());
    const ZizavEngine::Vector3 eye = camera->get_transform()->get_position();
    const ZizavEngine::Vector3 centre {eye.x + (at.x * width / kScreenWidth - width * 0.5f) / pixels + shift,
        eye.y + (at.y * height / kScreenHeight - height * 0.5f) / pixels, std::min(eye.z + 5.0f, manager->get_HitDepthLimit())};
    auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestInterfaceButton"));
    object->set_layer(camera->get_gameObject()->get_layer());
    object->get_transform()->set_position(centre);
    Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object)->set_size(ZizavEngine::Vector3 {1.5f, 1.5f, 0.2f});
    return Cobblecart::AddComponentTo<Cobblecart::MenuButton>(object);
}

// A press with no touches is the mouse's.
inline constexpr int kByMouse = 0;

// The scripted pointer pressed at the point and held after, by a finger (one touch) or, with
// no touches, by the mouse; the press itself lasts one frame.
inline void PressPointer(ZizavEngine::Vector3 at, int touches = 1)
{
    s_Pointer.position = at;
    s_Pointer.pressed = true;
    s_Pointer.held = true;
    s_Pointer.touchCount = touches;
}

// The scripted pointer let go; the release lasts one frame.
inline void ReleasePointer()
{
    s_Pointer.released = true;
    s_Pointer.held = false;
    s_Pointer.touchCount = 0;
}

// The same, each with the frame it lasts; false when the frames stop.
template<class Harness>
inline bool PressPointer(Harness& harness, ZizavEngine::Vector3 at, int touches = 1)
{
    PressPointer(at, touches);
    return harness.Frames(1);
}

template<class Harness>
inline bool ReleasePointer(Harness& harness)
{
    ReleasePointer();
    return harness.Frames(1);
}

// The scripted pointer moved to the point in even steps, one a frame.
template<class Harness>
inline bool MovePointerTo(Harness& harness, ZizavEngine::Vector3 at, int frames)
{
    const ZizavEngine::Vector3 from = s_Pointer.position;
    for (int i = 1; i <= frames; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        s_Pointer.position = ZizavEngine::Vector3 {from.x + (at.x - from.x) * t, from.y + (at.y - from.y) * t, 0.0f};
        if (!harness.Frames(1))
            return false;
    }
    return true;
}

// A tap on a shown object through the scripted pointer (which must be the pointer provider):
// a press and a release, a frame each, and `framesAfter` frames after the release's.
template<class Harness>
inline ::testing::AssertionResult TapShownObject(Harness& harness, ZizavEngine::GameObject* object, int framesAfter = 1)
{
    if (!Cobblecart::IsAlive(object))
        return ::testing::AssertionFailure() << "no object to tap";
    if (!object->get_activeInHierarchy())
    {
        System::String* name = object->get_name();
        return ::testing::AssertionFailure() << (name != nullptr ? name->ToUtf8() : std::string("the object")) << " is not shown";
    }
    PressPointer(GuiScreenOf(object->get_transform()->get_position()));
    if (!harness.Frames(1))
        return ::testing::AssertionFailure() << "frames stopped";
    ReleasePointer();
    return harness.Frames(1 + framesAfter) ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "frames stopped";
}

// Cuts the level's intro short the way a player does, while it plays: a tap (a press and a
// release, a frame each) at the middle of the screen through the scripted pointer ends its hold
// and speeds the camera's flight, then frames until the flight has brought the building view; the
// pointer in place before is put back. True when the level builds afterwards (or was past its
// intro).
template<class Harness>
inline bool SkipIntro(Harness& harness, Cobblecart::LevelManager* level)
{
    if (level == nullptr)
        return false;
    const std::int32_t state = level->get_GameState();
    if (state != Cobblecart::GameState::Intro && state != Cobblecart::GameState::IntroTransition)
        return true;
    const Cobblecart::PointerProvider before = Cobblecart::GetPointerProvider();
    const Cobblecart::PointerRecord kept = s_Pointer;
    Cobblecart::SetPointerProvider(&ScriptedPointer);
    s_Pointer = Cobblecart::PointerRecord {};
    s_Pointer.position = ZizavEngine::Vector3 {kScreenWidth * 0.5f, kScreenHeight * 0.5f, 0.0f};
    s_Pointer.pressed = true;
    s_Pointer.held = true;
    bool ran = harness.Frames(1);
    s_Pointer.held = false;
    s_Pointer.released = true;
    ran = ran && harness.Frames(1);
    s_Pointer = kept;
    Cobblecart::SetPointerProvider(before);
    for (int frame = 0; ran && frame < 600 && level->get_GameState() == Cobblecart::GameState::IntroTransition; ++frame)
        ran = harness.Frames(1);
    return ran && level->get_GameState() == Cobblecart::GameState::Building;
}

// Opens the data set's level by itself, `prepare` run first in the load's step: its new level
// manager once its machine exists (its intro playing), else null.
template<class Harness, class Prepare>
inline Cobblecart::LevelManager* OpenLevelScene(Harness& harness, Prepare prepare)
{
    Cobblecart::LevelManager* before = Cobblecart::LevelManager::Current();
    LoadSceneOperation* load = nullptr;
    EXPECT_TRUE(harness.Step([&] {
        prepare();
        load = GetSceneManager().LoadScene(EngineString(Manifest::Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false);
    }));
    if (load == nullptr)
        return nullptr;
    // The preload thread reads the level while frames run.
    for (int frame = 0; frame < 20000 && !load->IsDone(); ++frame)
    {
        EXPECT_TRUE(harness.Frames(1));
        Thread::Sleep(0.0005);
    }
    EXPECT_TRUE(harness.Step([&] { load->Release(); }));
    for (int frame = 0; frame < 300; ++frame)
    {
        Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
        if (level != nullptr && level != before && level->get_Contraption() != nullptr)
            return level;
        if (!harness.Frames(1))
            return nullptr;
    }
    return nullptr;
}

template<class Harness>
inline Cobblecart::LevelManager* OpenLevelScene(Harness& harness)
{
    return OpenLevelScene(harness, [] {});
}

// The data set's level opened by itself, as a player's first level, and its intro skipped.
template<class Harness>
inline Cobblecart::LevelManager* OpenLevelPastIntro(Harness& harness)
{
    Cobblecart::LevelManager* level = OpenLevelScene(harness);
    if (level == nullptr || !SkipIntro(harness, level))
        return nullptr;
    return level;
}

// The suite's shared level as a test expects to find it: still the current level and building.
// A test that ran before it in any order may have left it (loaded another scene, started a run):
// then the level is opened again past its intro.
template<class Harness>
inline Cobblecart::LevelManager* KeepLevelOpen(Harness& harness, Cobblecart::LevelManager* level)
{
    bool kept = false;
    EXPECT_TRUE(harness.Step([&] {
        kept = level != nullptr && Cobblecart::IsAlive(level) && Cobblecart::LevelManager::Current() == level && level->get_GameState() == Cobblecart::GameState::Building;
    }));
    return kept ? level : OpenLevelPastIntro(harness);
}

// The level back to building, then in its run with its clock going. The clock starts once the
// machine's core leaves its start; a machine that stands still in a later run is given the first
// frame's time.
template<class Harness>
inline bool StartRunWithClock(Harness& harness, Cobblecart::LevelManager* level)
{
    if (!harness.Step([&] { level->SetGameState(Cobblecart::GameState::Building); }) || !harness.Frames(2))
        return false;
    if (!harness.Step([&] { level->SetGameState(Cobblecart::GameState::Running); }))
        return false;
    for (int frame = 0; frame < 30 && level->get_RunTime() <= 0.0f; ++frame)
        if (!harness.Frames(1))
            return false;
    if (level->get_RunTime() <= 0.0f && !harness.Step([&] { level->set_RunTime(1.0f / 60.0f); }))
        return false;
    return level->get_GameState() == Cobblecart::GameState::Running && level->get_RunTime() > 0.0f;
}
}
