#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"

// The game's wrapper of one rewarded-video placement of the ads service: it answers an
// availability check at once (ready when the service has a video, else unavailable), follows
// the service's state reports of its placement and its reward results, and calls one of six
// handlers of its owner for each. Stopped listening or disposed, it calls none.
namespace Cobblecart
{
struct AdStateChangedEvent;
struct AdRewardResultEvent;

using AdPlacementHandler = void (*)(System::Object* owner);

class AdPlacement : public System::Object
{
    DO2RUR_CLASS(AdPlacement, System::Object)
public:
    // The handlers, by what the placement reports.
    enum Callback : std::int32_t
    {
        kLoading = 0,
        kReady = 1,
        kUnavailable = 2,
        kIdle = 3,
        kWatched = 4,
        kClosed = 5,
        kCallbackCount = 6
    };
    // A reward result of 1 is a video watched to its end; any other result only closes it.
    static constexpr std::int32_t kRewardCompleted = 1;

    DO2RUR_FIELD(Private, System::String*, name)
    DO2RUR_FIELD(Private, System::Object*, owner)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::intptr_t>*, handlers)
    DO2RUR_FIELD(Private, bool, listening)
    DO2RUR_FIELD(Private, bool, disposed)
    DO2RUR_FIELD(Private, std::int32_t, showCount)

    static AdPlacement* Create(System::String* placementName, System::Object* owner);
    void Set(std::int32_t callback, AdPlacementHandler handler);
    void Clear(std::int32_t callback) { Set(callback, nullptr); }
    void CheckAvailability();
    bool Show();
    void StopListening();
    void Dispose();
    System::String* get_Name() { return name; }
    bool get_IsListening() { return listening; }
    bool get_IsDisposed() { return disposed; }
    std::int32_t get_ShowCount() { return showCount; }
    DO2RUR_END

private:
    void Listen();
    void Call(std::int32_t callback);
    static void OnStateThunk(System::Object* target, const AdStateChangedEvent& event);
    static void OnRewardThunk(System::Object* target, const AdRewardResultEvent& event);
};
}
