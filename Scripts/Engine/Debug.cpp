/*
 * Carries script log calls to the engine's log and binds a set of time, preference and console
 * methods to native functions found by their signature strings. A Debug call fetches the one
 * lazily made Logger, which drops entries its settings refuse and hands the rest to its handler.
 * DebugLogHandler expands the composite format into finished text before the native log sees it.
 * Preference writes turn a native refusal into a script exception, and the unhandled-exception
 * path logs through the same Debug entry points before it reports to the engine.
 */
#include "Scripts/Engine/Debug.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/ScriptConsole.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/EngineExceptions.h"
#include "Scripts/Engine/Time.h"

#include <string>

namespace ZizavEngine
{
namespace
{
[[noreturn]] void RaiseFormat()
{
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "FormatException", "Input string was not in a correct format."));
}

// A null object and an object whose ToString gives null both become empty text, so "[{0}]" with a
// null argument prints "[]". Logger::GetString differs: it turns a null message into "Null" before
// the text gets here.
std::string TextOf(System::Object* value)
{
    System::String* text = value != nullptr ? value->ToString() : nullptr;
    return text != nullptr ? text->ToUtf8() : std::string();
}

// "{index[,alignment][:format]}" items; the format part is not interpreted.
std::string Composite(const std::string& format, plat::do2rur::Array<System::Object*>* args)
{
    std::string out;
    // A null argument array counts as zero arguments: plain text and doubled braces still format,
    // while "{0}" fails the index test further down instead of reading the array.
    const std::int32_t count = args != nullptr ? args->Length() : 0;
    for (std::string::size_type i = 0; i < format.size(); ++i)
    {
        const char c = format[i];
        // Outside an item a closing brace is legal only when doubled: "a}}b" gives "a}b", and a
        // lone one, also at the very end of the text, raises. The extra step of i skips the second
        // brace.
        if (c == '}')
        {
            if (i + 1 >= format.size() || format[i + 1] != '}')
                RaiseFormat();
            out += '}';
            ++i;
            continue;
        }
        if (c != '{')
        {
            out += c;
            continue;
        }
        // The doubled opening brace has to be recognised before an item is looked for. "{{0}}"
        // then gives "{0}": the digit is copied as plain text and the closing pair collapses in
        // the branch above.
        if (i + 1 < format.size() && format[i + 1] == '{')
        {
            out += '{';
            ++i;
            continue;
        }
        // An item ends at the first closing brace after it, so a format part cannot contain one.
        const std::string::size_type close = format.find('}', i + 1);
        if (close == std::string::npos)
            RaiseFormat();
        const std::string item = format.substr(i + 1, close - i - 1);
        std::string::size_type p = 0;
        long index = 0;
        // At least one digit must come first, which makes "{}", "{x}" and "{ 0}" format errors.
        if (p >= item.size() || item[p] < '0' || item[p] > '9')
            RaiseFormat();
        // The limit ends the loop once seven digits are read, so index stays below 10000000 and
        // cannot overflow. Digits left over are neither ',' nor ':' and raise at the check after
        // the alignment.
        while (p < item.size() && item[p] >= '0' && item[p] <= '9' && index < 1000000)
            index = index * 10 + (item[p++] - '0');
        // Zero means no padding. With the text "ab", "{0,5}" gives three spaces and then "ab",
        // while the minus in "{0,-5}" puts the three spaces after it.
        long width = 0;
        bool left = false;
        if (p < item.size() && item[p] == ',')
        {
            ++p;
            left = p < item.size() && item[p] == '-';
            if (left)
                ++p;
            if (p >= item.size() || item[p] < '0' || item[p] > '9')
                RaiseFormat();
            while (p < item.size() && item[p] >= '0' && item[p] <= '9' && width < 1000000)
                width = width * 10 + (item[p++] - '0');
        }
        // After the index and the alignment only a ':' or the end of the item may follow. What
        // stands behind the ':' is passed over, so "{0:F2}" prints the same as "{0}".
        if (p < item.size() && item[p] != ':')
            RaiseFormat();
        // Must stand before the array is indexed; with a count of 0 it is also what keeps a null
        // array from being touched.
        if (index >= count)
            RaiseFormat();
        std::string value = TextOf((*args)[static_cast<std::int32_t>(index)]);
        if (static_cast<long>(value.size()) < width)
        {
            const std::string pad(static_cast<std::string::size_type>(width) - value.size(), ' ');
            value = left ? value + pad : pad + value;
        }
        out += value;
        // Leaves i on the closing brace, and the loop's own increment moves past it.
        i = close;
    }
    return out;
}
}

// A null format raises ArgumentNullException here, because Composite needs real text; null args
// are accepted and fail only if an item asks for one.
System::String* ZizavString::Format(System::String* fmt, plat::do2rur::Array<System::Object*>* args)
{
    if (fmt == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "format"));
    return System::String::New(Composite(fmt->ToUtf8(), args).c_str());
}

System::Array* NoAllocHelpers::ExtractArrayFromList(System::Object* list)
{
    // The native reads the list's items field as a plain object.
    DO2RUR_ICALL(System::Object * (*)(System::Object*), "ZizavEngine.NoAllocHelpers::ExtractArrayFromList(System.Object)");
    // The cast is unchecked and relies on the native call giving back an array or null.
    return static_cast<System::Array*>(icall(list));
}

void AndroidJNIHelper::set_debug(bool value)
{
    // Booleans cross to this native as a 32-bit 0 or 1, hence the integer parameter for a
    // System.Boolean.
    DO2RUR_ICALL(void (*)(std::int32_t), "ZizavEngine.AndroidJNIHelper::set_debug(System.Boolean)");
    icall(value ? 1 : 0);
}

// The text is completed before the native call, so a bad format raises without leaving a half-made
// entry in the log, and braces inside an argument's text are not read as items.
void DebugLogHandler::LogFormat(std::int32_t logType, Object* context, System::String* format, plat::do2rur::Array<System::Object*>* args)
{
    if (format == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "format"));
    const std::string text = Composite(format->ToUtf8(), args);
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

// Types are compared by number, and smaller numbers pass stricter filters. With the filter at
// Warning (2), Error (0), Assert (1) and Warning pass and Log (3) is dropped.
bool Logger::IsLogTypeAllowed(std::int32_t logType)
{
    if (!logEnabled)
        return false;
    // Exception is 4, so the comparison at the end would refuse it under the filters 0 to 3;
    // testing it here lets exceptions through whatever the filter is, as long as logging is
    // enabled.
    if (logType == LogType::Exception)
        return true;
    // A filter of Exception means exceptions alone. Without this test 0 to 3 would all satisfy "<=
    // 4" and everything would pass.
    if (filterLogType == LogType::Exception)
        return false;
    return logType <= filterLogType;
}

// Gives text in every case: "Null" for a null message and an empty string when the object's own
// ToString gives null.
System::String* Logger::GetString(System::Object* message)
{
    System::String* text = message != nullptr ? message->ToString() : nullptr;
    return message != nullptr ? (text != nullptr ? text : System::String::New("")) : System::String::New("Null");
}

void Logger::Log(std::int32_t logType, System::Object* message, Object* context)
{
    // Tested before the message is turned into text, so a refused entry does not run the object's
    // ToString.
    if (!IsLogTypeAllowed(logType))
        return;
    // The handler can be replaced, also by null. An accepted entry then raises a null reference
    // rather than vanishing; a refused one has already returned.
    if (logHandler == nullptr)
        plat::do2rur::RaiseNullReference();
    auto* args = plat::do2rur::NewArray<System::Object*>(1);
    (*args)[0] = GetString(message);
    // The message travels as an argument of "{0}" and not as the format itself. A message such as
    // "a{b" would raise FormatException if it were parsed as a format.
    logHandler->LogFormat(logType, context, System::String::New("{0}"), args);
}

// Format and arguments go on unexpanded; the handler does the formatting, so a malformed format in
// a refused entry raises nothing.
void Logger::LogFormat(std::int32_t logType, Object* context, System::String* format, plat::do2rur::Array<System::Object*>* args)
{
    if (!IsLogTypeAllowed(logType))
        return;
    if (logHandler == nullptr)
        plat::do2rur::RaiseNullReference();
    logHandler->LogFormat(logType, context, format, args);
}

// Looks at the enabled flag alone, which matches IsLogTypeAllowed: exceptions pass every type
// filter.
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

// Made on first use and then shared, so a filter, handler or enabled flag set on the returned
// object governs every later Debug call.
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

void Debug::LogWarningFormat(Object* context, System::String* format, plat::do2rur::Array<System::Object*>* args)
{
    get_zizavLogger()->LogFormat(LogType::Warning, context, format, args);
}

void Debug::LogErrorFormat(Object* context, System::String* format, plat::do2rur::Array<System::Object*>* args)
{
    get_zizavLogger()->LogFormat(LogType::Error, context, format, args);
}

// The two points and the colour go by address because the native takes references; the pointers
// need to stay valid just for the call.
void Debug::INTERNAL_CALL_DrawLine(Vector3* start, Vector3* end, Color* color, float duration, bool depthTest)
{
    DO2RUR_ICALL(void (*)(const void*, const void*, const void*, float, bool), "ZizavEngine.Debug::INTERNAL_CALL_DrawLine(ZizavEngine.Vector3&,ZizavEngine.Vector3&,ZizavEngine.Color&,System.Single,System.Boolean)");
    icall(start, end, color, duration, depthTest);
}

void Debug::Break()
{
    DO2RUR_ICALL(void (*)(), "ZizavEngine.Debug::Break()");
    icall();
}

bool Debug::get_isDebugBuild()
{
    DO2RUR_ICALL(bool (*)(), "ZizavEngine.Debug::get_isDebugBuild()");
    return icall();
}

// The callable is made once and kept in s_Handler. The guard covers the making only: each call
// adds it to the current domain's event.
void UnhandledExceptionHandler::RegisterUECatcher()
{
    if (s_Handler == nullptr)
        s_Handler = System::UnhandledExceptionEventHandler::Bind(&HandleUnhandledException);
    System::AppDomain::get_CurrentDomain()->add_UnhandledException(s_Handler);
}

void UnhandledExceptionHandler::HandleUnhandledException(System::Object*, System::UnhandledExceptionEventArgs* args)
{
    // The thrown object need not be a System::Exception. The cast then gives null, and the engine
    // is still told, with three nulls in place of type, message and stack.
    auto* exception = plat::do2rur::As<System::Exception>(plat::do2rur::Ref<System::UnhandledExceptionEventArgs>(args)->get_ExceptionObject());
    if (exception == nullptr)
    {
        NativeUnhandledExceptionHandler(nullptr, nullptr, nullptr);
        return;
    }
    // The whole chain is written to the log first, and the native handler gets the outermost
    // exception's details afterwards.
    PrintException(System::String::New("Unhandled Exception: "), exception);
    NativeUnhandledExceptionHandler(System::String::New(do2rur_class_get_name(do2rur_object_get_class(exception))), exception->get_Message(), exception->get_StackTrace());
}

// Walks from the outermost exception inwards and logs each as its own entry: A wrapping B gives A
// and then B.
void UnhandledExceptionHandler::PrintException(System::String*, System::Exception* exception)
{
    for (System::Exception* e = exception; e != nullptr; e = e->get_InnerException())
        Debug::LogException(e);
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler(System::String* managedExceptionType, System::String* managedExceptionMessage, System::String* managedExceptionStack)
{
    DO2RUR_ICALL(void (*)(System::String*, System::String*, System::String*), "ZizavEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler(System.String,System.String,System.String)");
    icall(managedExceptionType, managedExceptionMessage, managedExceptionStack);
}

// Replaces the console's output with a writer that forwards to the engine's log, so script text
// written to the console ends up there too.
void ZizavLogWriter::Init() { System::Console::SetOut(plat::do2rur::New<ZizavLogWriter>()); }

// One code unit becomes a string of length 1 and makes its own native call.
void ZizavLogWriter::Write(char16_t value) { WriteStringToZizavLog(System::String::NewUtf16(&value, 1)); }

void ZizavLogWriter::Write(System::String* value) { WriteStringToZizavLog(value); }

void ZizavLogWriter::WriteStringToZizavLog(System::String* text)
{
    DO2RUR_ICALL(void (*)(System::String*), "ZizavEngine.ZizavLogWriter::WriteStringToZizavLog(System.String)");
    icall(text);
}

void ClassLibraryInitializer::Init() { ZizavLogWriter::Init(); }

// The Time methods keep nothing on this side: each read is a native call, so code that needs one
// consistent value should read once and hold on to it.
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

float Time::get_smoothDeltaTime()
{
    DO2RUR_ICALL(float (*)(), "ZizavEngine.Time::get_smoothDeltaTime()");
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

// The native answers with an integer, where 0 means the value was not stored. SetInt turns that
// answer into an exception; a direct caller has to look at the result.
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

void PlayerPrefs::Save()
{
    DO2RUR_ICALL(void (*)(), "ZizavEngine.PlayerPrefs::Save()");
    icall();
}

namespace
{
// Marked noreturn because the throw leaves the function; SetInt and SetString share it so both
// failures carry the same message.
[[noreturn]] void ThrowCouldNotStore()
{
    plat::do2rur::Throw(plat::do2rur::New<PlayerPrefsException>(System::String::New("Could not store preference value")));
}
}

void PlayerPrefs::SetInt(System::String* key, std::int32_t value)
{
    if (!TrySetInt(key, value))
        ThrowCouldNotStore();
}

void PlayerPrefs::SetString(System::String* key, System::String* value)
{
    if (!TrySetSetString(key, value))
        ThrowCouldNotStore();
}

// The result code is set after the base constructor has run, so whatever that constructor stores
// cannot replace it.
void ZizavException::Ctor()
{
    System::Exception::Ctor(System::String::New("A Zizav engine error occurred."));
    set_HResult(kResultCode);
}

// The Unix epoch, in UTC. It is built during static initialisation, so initialisers of statics in
// other source files cannot count on it being ready.
const System::DateTime SystemClock::epoch = System::DateTime::FromParts(1970, 1, 1, 0, 0, 0, System::DateTimeKind::Utc);

// The default goes to the native together with the key, and the choice between stored and default
// value is made there.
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

void PlayerPrefs::DeleteKey(System::String* key)
{
    DO2RUR_ICALL(void (*)(System::String*), "ZizavEngine.PlayerPrefs::DeleteKey(System.String)");
    icall(key);
}

void PlayerPrefs::DeleteAll()
{
    DO2RUR_ICALL(void (*)(), "ZizavEngine.PlayerPrefs::DeleteAll()");
    icall();
}
}
