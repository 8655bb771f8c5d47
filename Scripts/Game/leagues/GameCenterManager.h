#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Scripts/Engine/modules/GameCenterModule.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Achievement progress. On the phone's player the shell's Game Center plug-in reports it, shows
// the system's completion banner and answers later with a message to the object named
// "GameCenterManager", whose behaviour calls the caller's completion; elsewhere the engine's
// Game Center platform reports it.
namespace plat::do2rur
{
class AssemblyBuilder;
}

namespace Cobblecart
{
class GameCenterManager : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GameCenterManager, ZizavEngine::NuboBehaviour)
public:
    using BoolCallback = ZizavEngine::SocialPlatforms::GameCenter::BoolCallback;
    // The plug-in's report function, set by the player program that links the plug-in.
    using NativeReport = void (*)(const char* id, float percent);
    static constexpr const char* kObjectName = "GameCenterManager";
    static constexpr std::int32_t kIPhonePlayer = 8;

    static void set_NativeReport(NativeReport report) { s_NativeReport = report; }
    static void ReportProgress(System::String* id, float percent, BoolCallback* callback);
    static void NativeReportAchievement(System::String* id, float percent);
    // The plug-in's answer: the id alone on success, the id, '|' and the error on failure.
    void GKReportAchievementCallback(System::String* message) { Answer(message); }
    DO2RUR_METHOD(GKReportAchievementCallback)
    static void Answer(System::String* message);
    // Keeps the completion of the id's report unless one already waits.
    static void AddPending(const std::string& id, BoolCallback* callback);
    static std::int32_t get_PendingCount() { return static_cast<std::int32_t>(pendingCallbacks.size()); }
    DO2RUR_END

private:
    static bool UsesPlugin();
    static inline NativeReport s_NativeReport = nullptr;
    // Achievement id to a handle on its completion: the collector sees the callbacks.
    static inline std::map<std::string, std::uint32_t> pendingCallbacks;
};

void RegisterGameCenterClasses(plat::do2rur::AssemblyBuilder& a);
}
