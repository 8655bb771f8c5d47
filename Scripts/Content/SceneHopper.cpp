/*
 * A hop message starts a coroutine that loads the named scene in two phases, held and then
 * released, while the engine's loaded event reports back through a static handler. Both paths
 * write to one journal that lives as long as the process, so its counts carry over from one hopper
 * to the next.
 */
#include "Scripts/Content/SceneHopper.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Engine/Time.h"

namespace Garage
{
HopJournal& GetHopJournal()
{
    static HopJournal journal;
    return journal;
}

void SceneHopper::Hop(System::String* sceneName)
{
    using namespace ZizavEngine::SceneManagement;
    HopJournal& journal = GetHopJournal();
    ++journal.messages;
    journal.messageFrame = ZizavEngine::Time::get_frameCount();
    journal.lastMessage = sceneName != nullptr ? sceneName->ToUtf8() : std::string();
    // Only the first message subscribes; doing so on every hop would make a later load count
    // several loaded events.
    if (journal.messages == 1)
        SceneManager::add_sceneLoaded(SceneManager::SceneLoadedAction::Bind<&SceneHopper::OnSceneLoaded>());
    StartCoroutine(Load(sceneName));
}

plat::do2rur::Iterator SceneHopper::Load(System::String* sceneName)
{
    using namespace ZizavEngine::SceneManagement;
    HopJournal& journal = GetHopJournal();
    ZizavEngine::AsyncOperation* operation = SceneManager::LoadSceneAsync(sceneName);
    if (operation == nullptr)
    {
        journal.loadRefused = true;
        co_return;
    }
    operation->set_allowSceneActivation(false);
    // The cap ends the wait after 600 yields even if the load never reaches 0.9.
    for (int32_t frame = 0; frame < kMaxHeldFrames && operation->get_progress() < 0.9f; ++frame)
    {
        journal.progress.push_back(operation->get_progress());
        co_yield nullptr;
    }
    // The value that ended the wait is added too, so a load already at 0.9 leaves one entry.
    journal.progress.push_back(operation->get_progress());
    journal.doneWhileHeld = operation->get_isDone();
    // Activation must be released before the operation is yielded, since a held operation would
    // never complete and the coroutine would wait forever.
    operation->set_allowSceneActivation(true);
    co_yield operation;
}

void SceneHopper::OnSceneLoaded(ZizavEngine::SceneManagement::Scene scene, ZizavEngine::SceneManagement::LoadSceneMode mode)
{
    using namespace ZizavEngine::SceneManagement;
    HopJournal& journal = GetHopJournal();
    ++journal.loadedEvents;
    System::String* name = scene.get_name();
    journal.loadedName = name != nullptr ? name->ToUtf8() : std::string();
    journal.loadedMode = static_cast<int32_t>(mode);
    System::String* active = SceneManager::GetActiveScene().get_name();
    journal.activeAfterLoad = active != nullptr ? active->ToUtf8() : std::string();
}
}
