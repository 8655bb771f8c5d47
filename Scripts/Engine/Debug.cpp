#include "Scripts/Engine/Debug.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/Time.h"

#include <string>

namespace ZizavEngine
{
void DebugLogHandler::LogFormat(std::int32_t logType, Object* context, System::String* format, plat::do2rur::Array<System::Object*>* args)
{
    if (format == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "format"));
    std::string text = format->ToUtf8();
    const std::string::size_type slot = text.find("{0}");
    if (slot != std::string::npos && args != nullptr && args->Length() > 0)
    {
        System::Object* first = (*args)[0];
        System::String* value = first != nullptr ? first->ToString() : nullptr;
        text.replace(slot, 3, value != nullptr ? value->ToUtf8() : std::string());
    }
    Internal_Log(logType, System::String::New(text.c_str()), context);
}

void DebugLogHandler::Internal_Log(std::int32_t level, System::String* message, Object* obj)
{
    DO2RUR_ICALL(void (*)(std::int32_t, System::String*, Object*), "ZizavEngine.DebugLogHandler::Internal_Log(ZizavEngine.LogType,System.String,ZizavEngine.Object)");
    icall(level, message, obj);
}

void DebugLogHandler::Internal_LogException(System::Object* exception, Object* obj)
{
    DO2RUR_ICALL(void (*)(System::Object*, Object*), "ZizavEngine.DebugLogHandler::Internal_LogException(System.Exception,ZizavEngine.Object)");
    icall(exception, obj);
}

bool Logger::IsLogTypeAllowed(std::int32_t logType)
{
    if (!logEnabled)
        return false;
    if (logType == LogType::Exception)
        return true;
    if (filterLogType == LogType::Exception)
        return false;
    return logType <= filterLogType;
}

System::String* Logger::GetString(System::Object* message)
{
    System::String* text = message != nullptr ? message->ToString() : nullptr;
    return message != nullptr ? (text != nullptr ? text : System::String::New("")) : System::String::New("Null");
}

void Logger::Log(std::int32_t logType, System::Object* message, Object* context)
{
    if (!IsLogTypeAllowed(logType))
        return;
    if (logHandler == nullptr)
        plat::do2rur::RaiseNullReference();
    auto* args = plat::do2rur::NewArray<System::Object*>(1);
    (*args)[0] = GetString(message);
    logHandler->LogFormat(logType, context, System::String::New("{0}"), args);
}

void Logger::LogException(System::Object* exception, Object* context)
{
    if (!logEnabled)
        return;
    if (logHandler == nullptr)
        plat::do2rur::RaiseNullReference();
    logHandler->LogException(exception, context);
}

namespace
{
// The one logger; static data is scanned by the collector.
Logger* s_Logger = nullptr;
}

Logger* Debug::get_zizavLogger()
{
    if (s_Logger == nullptr)
        s_Logger = plat::do2rur::New<Logger>(plat::do2rur::New<DebugLogHandler>());
    return s_Logger;
}

void Debug::Log(System::Object* message, Object* context)
{
    get_zizavLogger()->Log(LogType::Log, message, context);
}

void Debug::LogWarning(System::Object* message, Object* context)
{
    get_zizavLogger()->Log(LogType::Warning, message, context);
}

void Debug::LogError(System::Object* message, Object* context)
{
    get_zizavLogger()->Log(LogType::Error, message, context);
}

void Debug::LogException(System::Object* exception, Object* context)
{
    get_zizavLogger()->LogException(exception, context);
}

float Time::get_time()
{
    DO2RUR_ICALL(float (*)(), "ZizavEngine.Time::get_time()");
    return icall();
}

float Time::get_deltaTime()
{
    DO2RUR_ICALL(float (*)(), "ZizavEngine.Time::get_deltaTime()");
    return icall();
}

float Time::get_unscaledTime()
{
    DO2RUR_ICALL(float (*)(), "ZizavEngine.Time::get_unscaledTime()");
    return icall();
}

float Time::get_unscaledDeltaTime()
{
    DO2RUR_ICALL(float (*)(), "ZizavEngine.Time::get_unscaledDeltaTime()");
    return icall();
}

float Time::get_fixedDeltaTime()
{
    DO2RUR_ICALL(float (*)(), "ZizavEngine.Time::get_fixedDeltaTime()");
    return icall();
}

float Time::get_timeScale()
{
    DO2RUR_ICALL(float (*)(), "ZizavEngine.Time::get_timeScale()");
    return icall();
}

void Time::set_timeScale(float value)
{
    DO2RUR_ICALL(void (*)(float), "ZizavEngine.Time::set_timeScale(System.Single)");
    icall(value);
}

std::int32_t Time::get_frameCount()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Time::get_frameCount()");
    return icall();
}

float Time::get_realtimeSinceStartup()
{
    DO2RUR_ICALL(float (*)(), "ZizavEngine.Time::get_realtimeSinceStartup()");
    return icall();
}

bool PlayerPrefs::TrySetInt(System::String* key, std::int32_t value)
{
    DO2RUR_ICALL(std::int32_t(*)(System::String*, std::int32_t), "ZizavEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)");
    return icall(key, value) != 0;
}

bool PlayerPrefs::TrySetSetString(System::String* key, System::String* value)
{
    DO2RUR_ICALL(std::int32_t(*)(System::String*, System::String*), "ZizavEngine.PlayerPrefs::TrySetSetString(System.String,System.String)");
    return icall(key, value) != 0;
}

void PlayerPrefs::SetInt(System::String* key, std::int32_t value)
{
    if (!TrySetInt(key, value))
        plat::do2rur::Throw(plat::do2rur::New<PlayerPrefsException>());
}

void PlayerPrefs::SetString(System::String* key, System::String* value)
{
    if (!TrySetSetString(key, value))
        plat::do2rur::Throw(plat::do2rur::New<PlayerPrefsException>());
}

std::int32_t PlayerPrefs::GetInt(System::String* key, std::int32_t defaultValue)
{
    DO2RUR_ICALL(std::int32_t(*)(System::String*, std::int32_t), "ZizavEngine.PlayerPrefs::GetInt(System.String,System.Int32)");
    return icall(key, defaultValue);
}

System::String* PlayerPrefs::GetString(System::String* key, System::String* defaultValue)
{
    DO2RUR_ICALL(System::String * (*)(System::String*, System::String*), "ZizavEngine.PlayerPrefs::GetString(System.String,System.String)");
    return icall(key, defaultValue);
}

void PlayerPrefs::DeleteAll()
{
    DO2RUR_ICALL(void (*)(), "ZizavEngine.PlayerPrefs::DeleteAll()");
    icall();
}
}
