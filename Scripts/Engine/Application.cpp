#include "Scripts/Engine/Application.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/GenericDefinitions.h"
#include "Scripts/Engine/ZizavAction.h"

#include <mutex>

namespace ZizavEngine
{
Application::LowMemoryCallback* Application::lowMemoryHandlers = nullptr;
Application::LogCallback* Application::logHandlers = nullptr;
Application::LogCallback* Application::threadedLogHandlers = nullptr;
Application::LogCallback* Application::registeredLogHandler = nullptr;

void Application::Quit()
{
    DO2RUR_ICALL(void (*)(), "ZizavEngine.Application::Quit()");
    icall();
}

bool Application::get_isPlaying()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Application::get_isPlaying()");
    return icall() != 0;
}

bool Application::get_isEditor()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Application::get_isEditor()");
    return icall() != 0;
}

bool Application::CanStreamedLevelBeLoaded(System::String* levelName)
{
    DO2RUR_ICALL(std::int32_t(*)(System::String*), "ZizavEngine.Application::CanStreamedLevelBeLoaded(System.String)");
    return icall(levelName) != 0;
}

std::int32_t Application::get_platform()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Application::get_platform()");
    return icall();
}

bool Application::get_runInBackground()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Application::get_runInBackground()");
    return icall() != 0;
}

void Application::set_runInBackground(bool value)
{
    DO2RUR_ICALL(void (*)(std::int32_t), "ZizavEngine.Application::set_runInBackground(System.Boolean)");
    icall(value ? 1 : 0);
}

#define ZIZAV_APPLICATION_STRING(Member)                                               \
    System::String* Application::Member()                                              \
    {                                                                                  \
        DO2RUR_ICALL(System::String* (*)(), "ZizavEngine.Application::" #Member "()"); \
        return icall();                                                                \
    }
ZIZAV_APPLICATION_STRING(get_dataPath)
ZIZAV_APPLICATION_STRING(get_streamingAssetsPath)
ZIZAV_APPLICATION_STRING(get_persistentDataPath)
ZIZAV_APPLICATION_STRING(get_temporaryCachePath)
ZIZAV_APPLICATION_STRING(get_zizavVersion)
ZIZAV_APPLICATION_STRING(get_version)
ZIZAV_APPLICATION_STRING(get_productName)
ZIZAV_APPLICATION_STRING(get_companyName)
#undef ZIZAV_APPLICATION_STRING

void Application::OpenURL(System::String* url)
{
    DO2RUR_ICALL(void (*)(System::String*), "ZizavEngine.Application::OpenURL(System.String)");
    icall(url);
}

std::int32_t Application::get_targetFrameRate()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Application::get_targetFrameRate()");
    return icall();
}

void Application::set_targetFrameRate(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(std::int32_t), "ZizavEngine.Application::set_targetFrameRate(System.Int32)");
    icall(value);
}

std::int32_t Application::get_systemLanguage()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Application::get_systemLanguage()");
    return icall();
}

bool Application::RequestAdvertisingIdentifierAsync(AdvertisingIdentifierCallback* delegateMethod)
{
    DO2RUR_ICALL(std::int32_t(*)(AdvertisingIdentifierCallback*), "ZizavEngine.Application::RequestAdvertisingIdentifierAsync");
    return icall(delegateMethod) != 0;
}

std::int32_t Application::get_internetReachability()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Application::get_internetReachability()");
    return icall();
}

void Application::SetLogCallbackDefined(bool defined)
{
    DO2RUR_ICALL(void (*)(std::int32_t), "ZizavEngine.Application::SetLogCallbackDefined(System.Boolean)");
    icall(defined ? 1 : 0);
}

void Application::add_logMessageReceived(LogCallback* value)
{
    Events::CombineInto(logHandlers, value);
    SetLogCallbackDefined(true);
}

void Application::remove_logMessageReceived(LogCallback* value)
{
    Events::RemoveFrom(logHandlers, value);
}

void Application::add_logMessageReceivedThreaded(LogCallback* value)
{
    Events::CombineInto(threadedLogHandlers, value);
    SetLogCallbackDefined(true);
}

void Application::remove_logMessageReceivedThreaded(LogCallback* value)
{
    Events::RemoveFrom(threadedLogHandlers, value);
}

void Application::RegisterLogCallback(LogCallback* handler, bool threaded)
{
    if (registeredLogHandler != nullptr)
    {
        remove_logMessageReceived(registeredLogHandler);
        remove_logMessageReceivedThreaded(registeredLogHandler);
    }
    registeredLogHandler = handler;
    if (handler == nullptr)
        return;
    if (threaded)
        add_logMessageReceivedThreaded(handler);
    else
        add_logMessageReceived(handler);
}

plat::do2rur::Array<BeforeRenderRegistry::OrderBlock>* BeforeRenderRegistry::orderBlocks = nullptr;
std::int32_t BeforeRenderRegistry::orderBlockCount = 0;

namespace
{
std::mutex& BeforeRenderLock()
{
    static std::mutex lock;
    return lock;
}
}

void BeforeRenderRegistry::Invoke()
{
    std::lock_guard<std::mutex> lock(BeforeRenderLock());
    for (std::int32_t i = 0; i < orderBlockCount; ++i)
        if (Events::ZizavAction<>* callback = (*orderBlocks)[i].callback)
            callback->Invoke();
}

void Application::InvokeOnBeforeRender()
{
    BeforeRenderRegistry::Invoke();
}

void Application::CallLogCallback(System::String* logString, System::String* stackTrace, std::int32_t type, bool invokedOnMainThread)
{
    if (invokedOnMainThread)
        if (LogCallback* handlers = logHandlers)
            handlers->Invoke(logString, stackTrace, type);
    if (LogCallback* handlers = threadedLogHandlers)
        handlers->Invoke(logString, stackTrace, type);
}
}

namespace ZizavEngine::Events
{
ZIZAV_DEFINE_GENERIC((Application::LogCallback), "ZizavEngine", "Application/LogCallback")
ZIZAV_DEFINE_GENERIC((Application::AdvertisingIdentifierCallback), "ZizavEngine", "Application/AdvertisingIdentifierCallback")
}
