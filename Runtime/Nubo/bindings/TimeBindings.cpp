/*
 * Serves two script classes, the clocks of Time and the stored values of PlayerPrefs, without
 * keeping state of its own. The clock getters go through FromTime, which finds the time manager
 * anew on each call. The preference calls turn script strings into std::string with Utf8 and pass
 * them to the native PlayerPrefs store. The two groups are registered by separate functions, so
 * one can be made available without the other.
 */
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/PlayerPrefs.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingServices.h"

#include <string>

// Time reads the time manager; without one (no player loop yet) every clock reads 0.
namespace
{
// Takes a plain function pointer, so the lambdas passed in must capture nothing. T is written out
// at each call because it cannot be deduced from a lambda. The fallback T {} is zero for timeScale
// and frameCount as well as for the clocks.
template<class T>
T FromTime(T (*read)(const TimeManager&))
{
    const TimeManager* manager = GetTimeManagerPtr();
    return manager != nullptr ? read(*manager) : T {};
}

float Time_get_time()
{
    // Scripts receive a float, whose precision shrinks as the clock grows: at 20000 seconds
    // neighbouring values lie about 0.002 apart. Differences between two late readings are
    // therefore coarse.
    return FromTime<float>([](const TimeManager& m) { return static_cast<float>(m.GetCurTime()); });
}
float Time_get_deltaTime()
{
    return FromTime<float>([](const TimeManager& m) { return m.GetDeltaTime(); });
}
float Time_get_unscaledTime()
{
    return FromTime<float>([](const TimeManager& m) { return static_cast<float>(m.GetUnscaledTime()); });
}
float Time_get_unscaledDeltaTime()
{
    return FromTime<float>([](const TimeManager& m) { return m.GetUnscaledDeltaTime(); });
}
float Time_get_fixedDeltaTime()
{
    return FromTime<float>([](const TimeManager& m) { return m.GetFixedDeltaTime(); });
}
float Time_get_smoothDeltaTime()
{
    return FromTime<float>([](const TimeManager& m) { return m.GetSmoothDeltaTime(); });
}
float Time_get_timeScale()
{
    return FromTime<float>([](const TimeManager& m) { return m.GetTimeScale(); });
}
// Without a time manager the value is dropped, not kept for later, so a following get still reads
// 0.
void Time_set_timeScale(float value)
{
    if (TimeManager* manager = GetTimeManagerPtr())
        manager->SetTimeScale(value);
}
int32_t Time_get_frameCount()
{
    return FromTime<int32_t>([](const TimeManager& m) { return static_cast<int32_t>(m.GetFrameCount()); });
}
float Time_get_realtimeSinceStartup()
{
    return FromTime<float>([](const TimeManager& m) { return static_cast<float>(m.GetRealtimeSinceStartup()); });
}

// Copies by length into a string that owns its bytes, so the result outlives the temporary
// EngineString.
std::string Utf8(ScriptingStringPtr text)
{
    const EngineString converted = ScriptingStringToCoreString(text);
    return std::string(converted.c_str(), converted.size());
}

int32_t PlayerPrefs_TrySetInt(ScriptingStringPtr key, int32_t value)
{
    return PlayerPrefs::SetInt(Utf8(key), value) ? 1 : 0;
}
// The doubled "Set" is part of the script method's name and appears again in the registration
// string; the two must stay in step.
int32_t PlayerPrefs_TrySetSetString(ScriptingStringPtr key, ScriptingStringPtr value)
{
    return PlayerPrefs::SetString(Utf8(key), Utf8(value)) ? 1 : 0;
}
int32_t PlayerPrefs_GetInt(ScriptingStringPtr key, int32_t defaultValue)
{
    return PlayerPrefs::GetInt(Utf8(key), defaultValue);
}
ScriptingStringPtr PlayerPrefs_GetString(ScriptingStringPtr key, ScriptingStringPtr defaultValue)
{
    // The local string keeps the bytes alive while the script string is built from them. The
    // length passed is a count of bytes, not of characters.
    const std::string value = PlayerPrefs::GetString(Utf8(key), Utf8(defaultValue));
    return scripting_string_new_len(value.data(), static_cast<int32_t>(value.size()));
}
void PlayerPrefs_Save()
{
    PlayerPrefs::Sync();
}
// Does not sync by itself, and neither do the two setters; PlayerPrefs_Save does that, whereas
// PlayerPrefs_DeleteAll syncs on its own.
void PlayerPrefs_DeleteKey(ScriptingStringPtr key)
{
    PlayerPrefs::DeleteKey(Utf8(key));
}
void PlayerPrefs_DeleteAll()
{
    // Listeners are called twice: with 0 while the values still exist, so they can be read, and
    // with 1 once they are gone. Sync comes last, so whatever a listener writes back during the
    // second call is included.
    GlobalCallbacks::Get().playerPrefsDeleteAll.Invoke(0);
    PlayerPrefs::DeleteAll();
    GlobalCallbacks::Get().playerPrefsDeleteAll.Invoke(1);
    PlayerPrefs::Sync();
}
}

void RegisterTimeInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.Time::get_time", reinterpret_cast<const void*>(&Time_get_time));
    scripting_add_internal_call("ZizavEngine.Time::get_deltaTime", reinterpret_cast<const void*>(&Time_get_deltaTime));
    scripting_add_internal_call("ZizavEngine.Time::get_unscaledTime", reinterpret_cast<const void*>(&Time_get_unscaledTime));
    scripting_add_internal_call("ZizavEngine.Time::get_unscaledDeltaTime", reinterpret_cast<const void*>(&Time_get_unscaledDeltaTime));
    scripting_add_internal_call("ZizavEngine.Time::get_fixedDeltaTime", reinterpret_cast<const void*>(&Time_get_fixedDeltaTime));
    scripting_add_internal_call("ZizavEngine.Time::get_smoothDeltaTime", reinterpret_cast<const void*>(&Time_get_smoothDeltaTime));
    scripting_add_internal_call("ZizavEngine.Time::get_timeScale", reinterpret_cast<const void*>(&Time_get_timeScale));
    scripting_add_internal_call("ZizavEngine.Time::set_timeScale", reinterpret_cast<const void*>(&Time_set_timeScale));
    scripting_add_internal_call("ZizavEngine.Time::get_frameCount", reinterpret_cast<const void*>(&Time_get_frameCount));
    scripting_add_internal_call("ZizavEngine.Time::get_realtimeSinceStartup", reinterpret_cast<const void*>(&Time_get_realtimeSinceStartup));
}

void RegisterPlayerPrefsInternalCalls()
{
    // TrySetInt and TrySetSetString report success as 1 or 0, leaving the reaction to a failed
    // write to the script side.
    scripting_add_internal_call("ZizavEngine.PlayerPrefs::TrySetInt", reinterpret_cast<const void*>(&PlayerPrefs_TrySetInt));
    scripting_add_internal_call("ZizavEngine.PlayerPrefs::TrySetSetString", reinterpret_cast<const void*>(&PlayerPrefs_TrySetSetString));
    scripting_add_internal_call("ZizavEngine.PlayerPrefs::GetInt", reinterpret_cast<const void*>(&PlayerPrefs_GetInt));
    scripting_add_internal_call("ZizavEngine.PlayerPrefs::GetString", reinterpret_cast<const void*>(&PlayerPrefs_GetString));
    scripting_add_internal_call("ZizavEngine.PlayerPrefs::DeleteKey", reinterpret_cast<const void*>(&PlayerPrefs_DeleteKey));
    scripting_add_internal_call("ZizavEngine.PlayerPrefs::DeleteAll", reinterpret_cast<const void*>(&PlayerPrefs_DeleteAll));
    scripting_add_internal_call("ZizavEngine.PlayerPrefs::Save", reinterpret_cast<const void*>(&PlayerPrefs_Save));
}
