/*
 * Turns an event kind into a name and sends it to the backend, alone or with a value, a number or
 * extra text. Reports that carry a value or number take the name from GetEventName, so a flag in
 * local progress can change what they send; the name list uses the plain kind name. Callers'
 * callbacks go straight to BackendClientApi, and nothing is kept here between calls.
 */
#include "Scripts/Game/Backend/Sync/BackendEventReporter.h"

#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/Backend/Json/TypeAccess.h"
#include "Scripts/Game/Backend/Sync/SyncedEntries.h"
#include "Scripts/Game/progress/GameProgress.h"

namespace Cobblecart
{
namespace
{
BackendRequest120* OneNamedValue(BackendEventKind kind, System::Object* value)
{
    auto* item = plat::do2rur::New<BackendData07>();
    // With alternate fixed to false, kinds 1 to 6 still take the alternate form while the mode
    // flag is odd.
    item->name = BackendEventReporter::GetEventName(kind, false);
    item->value = value;
    auto* request = plat::do2rur::New<BackendRequest120>();
    request->items = plat::do2rur::New<System::Collections::Generic::List<BackendData07*>>();
    request->items->Add(item);
    return request;
}
}

const char* BackendEventReporter::KindName(BackendEventKind kind)
{
    // The order must match the numbers of BackendEventKind. A kind outside the table, such as -1
    // or 10, gives an empty text.
    static const char* const names[] = {"Started", "LevelStarted", "LevelCompleted", "LevelFailed", "PartPlaced", "MachineRun", "HintUsed", "Purchase", "AdWatched", "Shared"};
    const auto index = static_cast<std::int32_t>(kind);
    return index >= 0 && index < static_cast<std::int32_t>(std::size(names)) ? names[index] : "";
}

System::String* BackendEventReporter::GetEventName(BackendEventKind kind, bool alternate)
{
    const bool mode = (GameProgress::GetInt(kModeFlagKey, 0) & 1) != 0;
    const auto index = static_cast<std::int32_t>(kind);
    // The alternate form is used when exactly one of argument and flag asks for it. LevelStarted
    // (1) with alternate true gives "LevelStartedAlt" while the flag is even and "LevelStarted"
    // while it is odd; Purchase (7) keeps its plain name either way.
    if (index >= 1 && index <= 6 && alternate != mode)
        return ScriptString(SyncedEntryText::Format(kAlternateFormat, {KindName(kind)}));
    return ScriptString(KindName(kind));
}

void BackendEventReporter::ReportValue(BackendEventKind kind, System::Object* value, BackendResultHandler<BackendResult120>* onSuccess, BackendErrorCallback* onError)
{
    BackendClientApi::ReportNamedValues(OneNamedValue(kind, value), onSuccess, onError);
}

void BackendEventReporter::ReportValueQuietly(BackendEventKind kind, System::Object* value)
{
    // Handlers that do nothing take the place of a caller's, so neither outcome is reported back.
    BackendClientApi::ReportNamedValues(OneNamedValue(kind, value), BackendResultHandler<BackendResult120>::Bind<&BackendEventReporter::IgnoreResult>(),
        BackendErrorCallback::Bind<&BackendEventReporter::IgnoreError>());
}

void BackendEventReporter::ReportNameList(BackendEventKind kind, BackendResultHandler<BackendResult037>* onSuccess, BackendErrorCallback* onError)
{
    auto* request = plat::do2rur::New<BackendRequest037>();
    request->names = plat::do2rur::New<TextList>();
    request->names->Add(ScriptString(KindName(kind)));
    BackendClientApi::ReportNames(request, onSuccess, onError);
}

void BackendEventReporter::ReportWithData(BackendEventKind kind, BackendResultHandler<BackendResult031>* onSuccess, BackendErrorCallback* onError, bool alternate, System::String* data, std::int32_t number)
{
    auto* request = plat::do2rur::New<BackendRequest031>();
    // The number is boxed, so 0 stays different from no value.
    request->value = Nullable<std::int32_t>::Of(number);
    request->data = data;
    request->name = GetEventName(kind, alternate);
    BackendClientApi::WriteStatisticValue(request, onSuccess, onError);
}

void BackendEventReporter::ReportWithNumber(BackendEventKind kind, BackendResultHandler<BackendResult029>* onSuccess, BackendErrorCallback* onError, bool alternate, std::int32_t number)
{
    auto* request = plat::do2rur::New<BackendRequest029>();
    request->value = Nullable<std::int32_t>::Of(number);
    request->name = GetEventName(kind, alternate);
    BackendClientApi::WriteStatisticCount(request, onSuccess, onError);
}
}
