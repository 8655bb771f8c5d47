#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The first scene's once-per-process preparation: the frame rate, the log hook that turns
// script exceptions into the game's event, and one copy of each persistent manager, made from
// its prefab when no object of its name is in the scene. Later scenes' copies do nothing.
namespace Cobblecart
{
class PlatformPrefab : public System::Object
{
    DO2RUR_CLASS(PlatformPrefab, System::Object)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, platforms)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, prefab)
    DO2RUR_END
};

// Sent on the game's event channel for each exception the engine logs.
struct LoggedExceptionEvent
{
    std::string message;
    std::string stackTrace;
};

class StartupBootstrap : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(StartupBootstrap, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kFrameRate = 60;
    static constexpr std::int32_t kExceptionLogType = 4;

    DO2RUR_FIELD(Public, plat::do2rur::Array<PlatformPrefab*>*, platformPrefabs)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, prefabs)

    static bool get_IsInitialised() { return initialised; }
    void Awake();
    DO2RUR_METHOD(Awake)
    void Initialise();
    static void OnLogMessage(System::String* condition, System::String* stackTrace, std::int32_t type);
    static bool IsForCurrentPlatform(PlatformPrefab* entry);
    // Steps 4 and 5 of the preparation: each listed prefab without a live object of its name in
    // the scene is instantiated under exactly that name and activated; returns how many were.
    static std::int32_t SpawnMissing(plat::do2rur::Array<ZizavEngine::GameObject*>* list, plat::do2rur::Array<PlatformPrefab*>* platformList);
    DO2RUR_END

private:
    static bool SpawnIfMissing(ZizavEngine::GameObject* prefab);
    // Static data is a root of the collector.
    static inline bool initialised = false;
    static inline ZizavEngine::Application::LogCallback* s_LogHandler = nullptr;
};
}
