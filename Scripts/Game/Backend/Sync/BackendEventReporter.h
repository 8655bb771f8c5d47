#pragma once

#include <cstdint>

#include "Scripts/Game/Backend/Api/BackendClientApi.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Reports named game events and numbers to the game backend, on the login manager's object. An
// event is named by its kind's name; kinds 1 to 6 have an alternate form whose use swaps with a
// mode flag kept in local progress.
namespace Cobblecart
{
enum class BackendEventKind : std::int32_t
{
    Started = 0,
    LevelStarted = 1,
    LevelCompleted = 2,
    LevelFailed = 3,
    PartPlaced = 4,
    MachineRun = 5,
    HintUsed = 6,
    Purchase = 7,
    AdWatched = 8,
    Shared = 9,
};

class BackendEventReporter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BackendEventReporter, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* kModeFlagKey = "backendEventMode";
    static constexpr const char* kAlternateFormat = "{0}Alt";
    static constexpr std::int32_t get_FirstValue() { return 1; }
    static constexpr std::int32_t get_SecondValue() { return 6; }

    static const char* KindName(BackendEventKind kind);
    static System::String* GetEventName(BackendEventKind kind, bool alternate);

    void ReportValue(BackendEventKind kind, System::Object* value, BackendResultHandler<BackendResult120>* onSuccess, BackendErrorCallback* onError);
    void ReportValueQuietly(BackendEventKind kind, System::Object* value);
    void ReportNameList(BackendEventKind kind, BackendResultHandler<BackendResult037>* onSuccess, BackendErrorCallback* onError);
    void ReportWithData(BackendEventKind kind, BackendResultHandler<BackendResult031>* onSuccess, BackendErrorCallback* onError, bool alternate, System::String* data, std::int32_t number);
    void ReportWithNumber(BackendEventKind kind, BackendResultHandler<BackendResult029>* onSuccess, BackendErrorCallback* onError, bool alternate, std::int32_t number);

    static void IgnoreResult(BackendResult120*) {}
    static void IgnoreError(BackendError*) {}
    DO2RUR_END
};
}
