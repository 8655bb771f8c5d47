#pragma once

// The booted suites' steps between scenes: a scene loaded by itself, and the wait for the main
// menu.

#include "Content/Manifest/Menus.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/level/LevelFlowManager.h"
#include "Scripts/Game/ui/BootSequence.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/ui/MainMenu.h"

// How long to wait, how many frames the menu gets once it is up (its first updates), and what
// else the suite waits for (none when null).
struct MenuWait
{
    int maxFrames = 1500;
    int framesAfter = 2;
    bool (*also)() = nullptr;
};

// The main menu is up: its scene is active, the flow has no screen change pending, and the GUI
// camera and the menu are there.
inline Cobblecart::MainMenu* MenuUp()
{
    Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
    if (ActiveScene() != Manifest::Menus::kMainMenuScene || flow == nullptr || flow->get_PendingState() != Cobblecart::kFlowNone ||
        Cobblecart::GuiManager::FindTaggedComponent() == nullptr)
        return nullptr;
    return FirstOf<Cobblecart::MainMenu>();
}

// The boot's waits for the game data and the backend end at the latest after 5 s of game time.
// With no backend request out and no local server to answer the game data, only that time ends
// them: it passes in frames of a tenth of a second rather than 300 drawn frames.
inline double BootWaitFrameSeconds()
{
    const bool onlyTime = Cobblecart::BootSequence::get_Stage() == Cobblecart::BootSequence::kStageWaits &&
                          Cobblecart::BackendHttpTransport::get_OutstandingCount() == 0 && plat::testing::LocalHttpServer::Running() == 0;
    return onlyTime ? 0.1 : 1.0 / 60.0;
}

// Frames until the main menu is up, then its frames after; the menu, or null when it does not come
// (or the frames stop). The short sleeps let the loading thread run.
template<class Harness>
Cobblecart::MainMenu* WaitForMenu(Harness& harness, MenuWait wait = {})
{
    for (int frame = 0; frame < wait.maxFrames; ++frame)
    {
        if (Cobblecart::MainMenu* menu = MenuUp(); menu != nullptr && (wait.also == nullptr || wait.also()))
            return harness.Frames(wait.framesAfter) ? menu : nullptr;
        if (!harness.Frames(1, BootWaitFrameSeconds()))
            return nullptr;
        Thread::Sleep(0.0002);
    }
    return nullptr;
}

// The main menu for a test that starts there: where the boot leaves the player, else opened
// through the flow (a test before may have left a level or another screen up).
template<class Harness>
Cobblecart::MainMenu* BackToMenu(Harness& harness, MenuWait wait = {})
{
    if (MenuUp() == nullptr && ActiveScene() != Manifest::Menus::kMainMenuScene)
    {
        Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
        if (flow == nullptr || !harness.Step([&] { flow->ShowScreen1(); }))
            return nullptr;
    }
    return WaitForMenu(harness, wait);
}

// Loads the scene as the only one, then runs two frames on it; false when the frames stop or it
// is not the active scene then.
template<class Harness>
bool LoadSceneAlone(Harness& harness, const char* name)
{
    LoadSceneOperation* load = nullptr;
    if (!harness.Step([&] { load = GetSceneManager().LoadScene(EngineString(name), -1, RuntimeSceneManager::kLoadSingle, false); }) || load == nullptr)
        return false;
    for (int frame = 0; frame < 20000 && !load->IsDone(); ++frame)
        if (!harness.Frames(1))
            return false;
    return harness.Step([&] { load->Release(); }) && harness.Frames(2) && ActiveScene() == name;
}
