#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// ZizavEngine.Application: what the engine tells scripts about the application, a few actions,
// and the script ends of the engine's log, low-memory and before-render callbacks.
namespace ZizavEngine
{
class Application : public System::Object
{
    DO2RUR_CLASS(Application, System::Object)
public:
    // (condition, stack trace, log type).
    using LogCallback = Events::ZizavAction<System::String*, System::String*, std::int32_t>;
    using LowMemoryCallback = Events::ZizavAction<>;
    // (advertising identifier, tracking enabled, error message).
    using AdvertisingIdentifierCallback = Events::ZizavAction<System::String*, bool, System::String*>;

    // The engine calls this when the system runs short of memory; it tells the handler scripts
    // set, and counts the calls.
    static void CallLowMemory();
    DO2RUR_METHOD(CallLowMemory)
    using LowMemoryHandler = void (*)();
    static void SetLowMemoryHandler(LowMemoryHandler handler);
    static std::int32_t GetLowMemoryCount();

    // Ends the player after the current frame.
    static void Quit();
    DO2RUR_METHOD(Quit)
    static bool get_isPlaying();
    DO2RUR_METHOD(get_isPlaying)
    static bool get_isEditor();
    DO2RUR_METHOD(get_isEditor)
    // True when the scene of that name is in the build, so a load of it would start.
    static bool CanStreamedLevelBeLoaded(System::String* levelName);
    DO2RUR_METHOD(CanStreamedLevelBeLoaded)
    // 8: the iPhone player.
    static std::int32_t get_platform();
    DO2RUR_METHOD(get_platform)
    // The player setting; setting it changes nothing.
    static bool get_runInBackground();
    DO2RUR_METHOD(get_runInBackground)
    static void set_runInBackground(bool value);
    DO2RUR_METHOD(set_runInBackground)
    static System::String* get_dataPath();
    DO2RUR_METHOD(get_dataPath)
    static System::String* get_streamingAssetsPath();
    DO2RUR_METHOD(get_streamingAssetsPath)
    // "" when the folder cannot be made.
    static System::String* get_persistentDataPath();
    DO2RUR_METHOD(get_persistentDataPath)
    static System::String* get_temporaryCachePath();
    DO2RUR_METHOD(get_temporaryCachePath)
    static System::String* get_zizavVersion();
    DO2RUR_METHOD(get_zizavVersion)
    static System::String* get_version();
    DO2RUR_METHOD(get_version)
    static System::String* get_productName();
    DO2RUR_METHOD(get_productName)
    static System::String* get_companyName();
    DO2RUR_METHOD(get_companyName)
    static void OpenURL(System::String* url);
    DO2RUR_METHOD(OpenURL)
    // Answered at once: the callback runs before this returns true.
    static bool RequestAdvertisingIdentifierAsync(AdvertisingIdentifierCallback* delegateMethod);
    DO2RUR_METHOD(RequestAdvertisingIdentifierAsync)
    // -1 until a script sets one.
    static std::int32_t get_targetFrameRate();
    DO2RUR_METHOD(get_targetFrameRate)
    static void set_targetFrameRate(std::int32_t value);
    DO2RUR_METHOD(set_targetFrameRate)
    static std::int32_t get_systemLanguage();
    DO2RUR_METHOD(get_systemLanguage)
    // 0 not reachable, 1 through the carrier's network, 2 through a local network.
    static std::int32_t get_internetReachability();
    DO2RUR_METHOD(get_internetReachability)
    static void SetLogCallbackDefined(bool defined);
    DO2RUR_METHOD(SetLogCallbackDefined)

    // Handlers of logMessageReceived hear the main thread's entries, handlers of
    // logMessageReceivedThreaded every entry on the thread that logged it. Adding tells the
    // engine that a script log handler exists; removing does not.
    static void add_logMessageReceived(LogCallback* value);
    DO2RUR_METHOD(add_logMessageReceived)
    static void remove_logMessageReceived(LogCallback* value);
    DO2RUR_METHOD(remove_logMessageReceived)
    static void add_logMessageReceivedThreaded(LogCallback* value);
    DO2RUR_METHOD(add_logMessageReceivedThreaded)
    static void remove_logMessageReceivedThreaded(LogCallback* value);
    DO2RUR_METHOD(remove_logMessageReceivedThreaded)
    // Replaces the one handler registered this way (null removes it).
    static void RegisterLogCallback(LogCallback* handler) { RegisterLogCallback(handler, false); }
    DO2RUR_METHOD_AS(RegisterLogCallback, void (*)(LogCallback*))
    static void RegisterLogCallback(LogCallback* handler, bool threaded);
    DO2RUR_METHOD_AS(RegisterLogCallback, void (*)(LogCallback*, bool))
    // The engine's log bridge, for every entry that reaches the log callbacks.
    static void CallLogCallback(System::String* logString, System::String* stackTrace, std::int32_t type, bool invokedOnMainThread);
    DO2RUR_METHOD(CallLogCallback)

    // Once a frame before rendering: the before-render registry's callbacks.
    static void InvokeOnBeforeRender();
    DO2RUR_METHOD(InvokeOnBeforeRender)

    static LowMemoryCallback* lowMemoryHandlers;
    static LogCallback* logHandlers;
    static LogCallback* threadedLogHandlers;
    static LogCallback* registeredLogHandler;
    DO2RUR_END
};

// The ordered callbacks the engine runs before rendering; nothing in this program adds any.
class BeforeRenderRegistry : public System::Object
{
    DO2RUR_CLASS(BeforeRenderRegistry, System::Object)
public:
    struct OrderBlock
    {
        DO2RUR_STRUCT(OrderBlock)
        DO2RUR_FIELD(Public, std::int32_t, order)
        DO2RUR_FIELD(Public, Events::ZizavAction<>*, callback)
        DO2RUR_END
    };

    // Runs every entry's callback in list order, under the list's lock; a callback's exception
    // passes to the caller.
    static void Invoke();
    DO2RUR_METHOD(Invoke)

    static plat::do2rur::Array<OrderBlock>* orderBlocks;
    static std::int32_t orderBlockCount;
    DO2RUR_END
};
}
