#pragma once

// The booted suites' steps between scenes: a scene loaded by itself, and the wait for the main
// menu.

#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"

class GameObject;

namespace Cobblecart
{
class LevelFlowManager;
class LevelManager;
class MainMenu;
}

// The root object of the name in the active scene; null when there is none.
GameObject* FindRoot(const char* name);

// The level manager script on the level scene's level object; null when either is missing.
Cobblecart::LevelManager* LevelScript();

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
Cobblecart::MainMenu* MenuUp();

// The boot's waits for the game data and the backend end at the latest after 5 s of game time.
// With no backend request out and no local server to answer the game data, only that time ends
// them: it passes in frames of a tenth of a second rather than 300 drawn frames.
double BootWaitFrameSeconds();

// The main menu's scene is the active one.
bool MenuSceneActive();

// The store manager the boot made from the flow's prefab: a test that builds its own store
// manager sets it aside first (it would stay the one otherwise), and puts a copy back after,
// made the way the boot makes it. Both run on the player's thread.
void SetShippedStoreAside();
void RestoreShippedStore();

// The game's flow (null before there is one), and its step to the main menu.
Cobblecart::LevelFlowManager* GameFlow();
void ShowMenuScreen(Cobblecart::LevelFlowManager& flow);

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
    if (MenuUp() == nullptr && !MenuSceneActive())
    {
        Cobblecart::LevelFlowManager* flow = GameFlow();
        if (flow == nullptr || !harness.Step([&] { ShowMenuScreen(*flow); }))
            return nullptr;
    }
    return WaitForMenu(harness, wait);
}

// Loads the scene as the only one and runs frames until it is in (the short sleeps let the
// preload thread read it), then releases the load; false when the load could not be asked for,
// the frames stop or it does not come in.
template<class Harness>
bool LoadSceneAndWait(Harness& harness, const char* name)
{
    LoadSceneOperation* load = nullptr;
    if (!harness.Step([&] { load = GetSceneManager().LoadScene(EngineString(name), -1, RuntimeSceneManager::kLoadSingle, false); }) || load == nullptr)
        return false;
    bool running = true;
    for (int frame = 0; running && frame < 20000 && !load->IsDone(); ++frame)
    {
        running = harness.Frames(1);
        Thread::Sleep(0.0005);
    }
    const bool done = load->IsDone();
    return harness.Step([&] { load->Release(); }) && running && done;
}

// Loads the scene as the only one, then runs two frames on it; false when the frames stop or it
// is not the active scene then.
template<class Harness>
bool LoadSceneAlone(Harness& harness, const char* name)
{
    return LoadSceneAndWait(harness, name) && harness.Frames(2) && ActiveScene() == name;
}
