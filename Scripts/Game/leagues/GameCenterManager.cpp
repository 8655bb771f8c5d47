/*
 * Reports achievement progress either straight to the engine's platform, with the caller's
 * completion passed along, or to a native plug-in that answers later by message. On the plug-in
 * path the completion is held in a static map under the achievement id until Answer parses the
 * message, removes the entry and invokes it. An answer whose id has no entry is dropped.
 */
#include "Scripts/Game/leagues/GameCenterManager.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"

#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/ZizavAction.h"

namespace Cobblecart
{
bool GameCenterManager::UsesPlugin()
{
    return s_NativeReport != nullptr && ZizavEngine::Application::get_platform() == kIPhonePlayer;
}

void GameCenterManager::ReportProgress(System::String* id, float percent, BoolCallback* callback)
{
    if (!UsesPlugin())
    {
        ZizavEngine::SocialPlatforms::GameCenter::SocialApi::ReportProgress(id, static_cast<double>(percent), callback);
        return;
    }
    // Stored before the native call, so that an answer arriving during that call already finds its
    // completion.
    AddPending(id != nullptr ? id->ToUtf8() : std::string(), callback);
    NativeReportAchievement(id, percent);
}

void GameCenterManager::AddPending(const std::string& id, BoolCallback* callback)
{
    // An earlier report's completion waits for the answer; a second one for the id is dropped.
    if (pendingCallbacks.find(id) == pendingCallbacks.end())
        pendingCallbacks[id] = callback != nullptr ? do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(callback), 0) : 0u;
}

void GameCenterManager::NativeReportAchievement(System::String* id, float percent)
{
    if (s_NativeReport != nullptr)
        s_NativeReport(id != nullptr ? id->ToUtf8().c_str() : "", percent);
}

void GameCenterManager::Answer(System::String* message)
{
    const std::string text = message != nullptr ? message->ToUtf8() : std::string();
    const std::size_t bar = text.find('|');
    // For a1|offline the id is a1 and the error offline. For plain a1 no bar is found, so the id
    // is the whole text and the error is empty, which counts as success.
    const std::string id = text.substr(0, bar);
    const std::string error = bar != std::string::npos ? text.substr(bar + 1) : std::string();
    ZizavEngine::Debug::Log(System::String::New("Game Center answered an achievement report"));
    const auto found = pendingCallbacks.find(id);
    if (id.empty() || found == pendingCallbacks.end())
        return;
    ZizavEngine::Debug::Log(System::String::New(("Achievement " + id + (error.empty() ? " reported" : " not reported")).c_str()));
    // The entry and its handle are gone before the callback runs, so the callback can report the
    // same id again and be stored anew. The target has to be read before the handle is freed.
    const std::uint32_t handle = found->second;
    pendingCallbacks.erase(found);
    auto* callback = handle != 0 ? reinterpret_cast<BoolCallback*>(do2rur_gchandle_get_target(handle)) : nullptr;
    if (handle != 0)
        do2rur_gchandle_free(handle);
    if (callback != nullptr)
        callback->Invoke(error.empty());
}

void RegisterGameCenterClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<GameCenterManager>();
}
}

DO2RUR_DEFINE(Cobblecart::GameCenterManager, "Cobblecart.dll", "Cobblecart", "GameCenterManager")
