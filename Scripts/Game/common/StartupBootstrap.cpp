/*
 * Prepares the process once, from whichever instance wakes first. Initialise hooks the engine log,
 * sets the frame rate, spawns the listed prefabs that are absent and makes sure the visibility
 * table exists; a static flag then turns later calls into nothing. Logged exceptions arrive in
 * OnLogMessage, which passes them on as a LoggedExceptionEvent.
 */
#include "Scripts/Game/common/StartupBootstrap.h"

#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/common/ConditionalVisibility.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"

namespace Cobblecart
{
void StartupBootstrap::Awake()
{
    Initialise();
}

void StartupBootstrap::Initialise()
{
    if (initialised)
        return;
    // Held in a static field so that the collector keeps the callback while the engine may still
    // call it.
    if (s_LogHandler == nullptr)
        s_LogHandler = ZizavEngine::Application::LogCallback::Bind<&StartupBootstrap::OnLogMessage>();
    // Hooked before the prefabs are spawned, so exceptions logged while those start up are heard.
    ZizavEngine::Application::RegisterLogCallback(s_LogHandler);
    ZizavEngine::Application::set_targetFrameRate(kFrameRate);
    SpawnMissing(prefabs, platformPrefabs);
    // The condition table watches for the scenes' shown-or-hidden objects from the first scene on.
    VisibilityConditions::EnsureInstance();
    initialised = true;
}

std::int32_t StartupBootstrap::SpawnMissing(plat::do2rur::Array<ZizavEngine::GameObject*>* list, plat::do2rur::Array<PlatformPrefab*>* platformList)
{
    std::int32_t spawned = 0;
    for (std::int32_t i = 0; list != nullptr && i < list->Length(); ++i)
        spawned += SpawnIfMissing((*list)[i]) ? 1 : 0;
    // The general list goes first, so a name in both lists is spawned once: by now the search in
    // SpawnIfMissing finds the first copy.
    for (std::int32_t i = 0; platformList != nullptr && i < platformList->Length(); ++i)
        if (PlatformPrefab* entry = (*platformList)[i]; entry != nullptr && IsForCurrentPlatform(entry))
            spawned += SpawnIfMissing(entry->prefab) ? 1 : 0;
    return spawned;
}

bool StartupBootstrap::SpawnIfMissing(ZizavEngine::GameObject* prefab)
{
    if (!IsAlive(prefab))
        return false;
    System::String* name = prefab->get_name();
    if (IsAlive(ZizavEngine::GameObject::Find(name)))
        return false;
    auto* instance = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    if (!IsAlive(instance))
        return false;
    // The exact name, so that the next bootstrap's search finds it.
    instance->set_name(name);
    instance->SetActive(true);
    return true;
}

bool StartupBootstrap::IsForCurrentPlatform(PlatformPrefab* entry)
{
    // No platform list means no platform, not every platform; an empty list answers the same.
    if (entry == nullptr || entry->platforms == nullptr)
        return false;
    const std::int32_t current = GamePlatform::get_Current();
    for (std::int32_t i = 0; i < entry->platforms->Length(); ++i)
        if ((*entry->platforms)[i] == current)
            return true;
    return false;
}

void StartupBootstrap::OnLogMessage(System::String* condition, System::String* stackTrace, std::int32_t type)
{
    if (type != kExceptionLogType)
        return;
    LoggedExceptionEvent event;
    event.message = condition != nullptr ? condition->ToUtf8() : std::string();
    event.stackTrace = stackTrace != nullptr ? stackTrace->ToUtf8() : std::string();
    TypedEvent<LoggedExceptionEvent>::Send(event);
}
}
