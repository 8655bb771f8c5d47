#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"

// ZizavEngine.Time: the time manager's clocks as scripts read them.
namespace ZizavEngine
{
class Time : public System::Object
{
    DO2RUR_CLASS(Time, System::Object)
public:
    static float get_time();
    DO2RUR_METHOD(get_time)
    static float get_deltaTime();
    DO2RUR_METHOD(get_deltaTime)
    static float get_unscaledTime();
    DO2RUR_METHOD(get_unscaledTime)
    static float get_unscaledDeltaTime();
    DO2RUR_METHOD(get_unscaledDeltaTime)
    static float get_fixedDeltaTime();
    DO2RUR_METHOD(get_fixedDeltaTime)
    static float get_smoothDeltaTime();
    DO2RUR_METHOD(get_smoothDeltaTime)
    static float get_timeScale();
    DO2RUR_METHOD(get_timeScale)
    static void set_timeScale(float value);
    DO2RUR_METHOD(set_timeScale)
    static std::int32_t get_frameCount();
    DO2RUR_METHOD(get_frameCount)
    static float get_realtimeSinceStartup();
    DO2RUR_METHOD(get_realtimeSinceStartup)
    DO2RUR_END
};

// ZizavEngine.PlayerPrefs: integer and string preferences kept across runs.
class PlayerPrefs : public System::Object
{
    DO2RUR_CLASS(PlayerPrefs, System::Object)
public:
    static void SetInt(System::String* key, std::int32_t value);
    DO2RUR_METHOD(SetInt)
    static std::int32_t GetInt(System::String* key, std::int32_t defaultValue);
    DO2RUR_METHOD_AS(GetInt, std::int32_t (*)(System::String*, std::int32_t))
    static std::int32_t GetInt(System::String* key) { return GetInt(key, 0); }
    DO2RUR_METHOD_AS(GetInt, std::int32_t (*)(System::String*))
    static void SetString(System::String* key, System::String* value);
    DO2RUR_METHOD(SetString)
    static System::String* GetString(System::String* key, System::String* defaultValue);
    DO2RUR_METHOD(GetString)
    static bool TrySetInt(System::String* key, std::int32_t value);
    DO2RUR_METHOD(TrySetInt)
    static bool TrySetSetString(System::String* key, System::String* value);
    DO2RUR_METHOD(TrySetSetString)
    static void DeleteKey(System::String* key);
    DO2RUR_METHOD(DeleteKey)
    static void DeleteAll();
    DO2RUR_METHOD(DeleteAll)
    // Writes the preferences to their file now.
    static void Save();
    DO2RUR_METHOD(Save)
    DO2RUR_END
};

// ZizavEngine.SystemClock: the wall clock and the Unix epoch.
class SystemClock : public System::Object
{
    DO2RUR_CLASS(SystemClock, System::Object)
public:
    // The local date and time.
    static System::DateTime get_now() { return System::DateTime::get_Now(); }
    DO2RUR_METHOD(get_now)
    // 1970-01-01 00:00:00, UTC.
    static const System::DateTime epoch;
    DO2RUR_END
};
}
