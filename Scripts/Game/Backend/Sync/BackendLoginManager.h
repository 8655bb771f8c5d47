#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/Backend/Api/BackendClientApi.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The game's sign-in to its backend and what depends on it: signing in with the device
// identifier or the linked-account token, linking a token, the statistics of the sign-in copied
// into local progress, the display name built from the social profile; the value upload queue
// (values debounced for 2 seconds of the game clock, stored in calls of at most 10 values of one
// batch number, a 10-second pause after a failed call) and the change calls, whose progress the
// game's event hub hears as values 1 to 4.
namespace Cobblecart
{
class BackendClient;
class BackendEventReporter;

using BackendTextPairCallback = ZizavEngine::Events::ZizavAction<System::String*, System::String*>;
using BackendKeyCodeCallback = ZizavEngine::Events::ZizavAction<System::String*, std::int32_t>;

class PendingValue : public System::Object
{
    DO2RUR_CLASS(PendingValue, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, valueText)
    DO2RUR_FIELD(Public, std::int32_t, batch)
    void Ctor(System::String* text, std::int32_t batchNumber)
    {
        System::Object::Ctor();
        Set(text, batchNumber);
    }
    void Set(System::String* text, std::int32_t batchNumber)
    {
        valueText = text;
        batch = batchNumber;
    }
    System::String* get_ValueText() { return valueText; }
    void set_ValueText(System::String* value) { valueText = value; }
    std::int32_t get_Batch() { return batch; }
    void set_Batch(std::int32_t value) { batch = value; }
    DO2RUR_END
};

// A change text with its change kind (1 differences, 2 a mask, 3 the whole value).
class PendingChange : public System::Object
{
    DO2RUR_CLASS(PendingChange, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, changeText)
    DO2RUR_FIELD(Public, std::int32_t, changeKind)
    void Ctor(System::String* text, std::int32_t kind)
    {
        System::Object::Ctor();
        changeText = text;
        changeKind = kind;
    }
    System::String* get_ChangeText() { return changeText; }
    void set_ChangeText(System::String* value) { changeText = value; }
    std::int32_t get_ChangeKind() { return changeKind; }
    void set_ChangeKind(std::int32_t value) { changeKind = value; }
    DO2RUR_END
};

using PendingValueMap = TextDictionary<PendingValue*>;
using PendingChangeMap = TextDictionary<PendingChange*>;
using ValueTextMap = TextDictionary<System::String*>;

// The two callbacks of one run of change calls; its result handler is their success callback.
class ChangeResultHandler : public System::Object
{
    DO2RUR_CLASS(ChangeResultHandler, System::Object)
public:
    static constexpr const char* kCodeKey = "code";
    static constexpr const char* kKeyKey = "key";
    static constexpr const char* kValueKey = "value";
    static constexpr const char* kLogPrefix = "Value change: ";
    DO2RUR_FIELD(Public, BackendTextPairCallback*, onValue)
    DO2RUR_FIELD(Public, BackendKeyCodeCallback*, onRejected)
    void HandleResult(BackendResult016* result);
    DO2RUR_END
};

class BackendLoginManager : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BackendLoginManager, ZizavEngine::NuboBehaviour)
public:
    // The production environment's application and the one of every other environment (the
    // local backend serves the same one).
    static constexpr const char* kApplicationIdA = "cobble-cart";
    static constexpr const char* kApplicationIdB = "cobble-cart";
    static constexpr const char* kDefaultName = "Tinkerer";
    static constexpr const char* kDefaultInitial = "T";
    static constexpr const char* kNameFormat = "{0} {1}.";
    static constexpr const char* kDisplayNameFormat = "{0}#{1}";
    static constexpr const char* kMarkerKeyFormat = "backendMarker{0}";
    static constexpr std::int32_t kMarkerKeyCount = 7;
    static constexpr const char* kStatisticPrefix = "stat_";
    static constexpr const char* kVersionSuffix = "_version";
    // The name of statistic kind 0.
    static constexpr const char* kFirstStatistic = "levelsCompleted";
    static constexpr const char* kChangeFunction = "applyValueChange";
    static constexpr const char* kChangeKindNames[] = {"Differences", "Mask", "Whole"};
    static constexpr float kFlushDelaySeconds = 2.0f;
    static constexpr std::int32_t kBatchSize = 10;
    static constexpr float kCooldownSeconds = 10.0f;
    // The event hub's values.
    static constexpr std::int32_t kFlushStarted = 1;
    static constexpr std::int32_t kFlushEnded = 2;
    static constexpr std::int32_t kChangeSent = 3;
    static constexpr std::int32_t kChangeHandled = 4;
    static constexpr std::int32_t kValuesApplied = 5;

    DO2RUR_FIELD(Public, System::String*, applicationIdA)
    DO2RUR_FIELD(Public, System::String*, applicationIdB)
    DO2RUR_FIELD(Private, bool, isSignedIn)
    DO2RUR_FIELD(Private, std::int32_t, currentBatch)
    DO2RUR_FIELD(Private, ValueTextMap*, inFlightValues)
    DO2RUR_FIELD(Private, PendingValueMap*, pendingValues)
    DO2RUR_FIELD(Private, BackendEventReporter*, eventReporter)
    DO2RUR_FIELD(Public, BackendTextPairCallback*, onSignedIn)
    DO2RUR_FIELD(Private, bool, isSending)
    DO2RUR_FIELD(Private, System::String*, playerId)
    DO2RUR_FIELD(Private, bool, flushTimerActive)
    DO2RUR_FIELD(Private, float, flushDelay)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    System::String* get_ApplicationId();
    void SignIn(BackendClient* account);
    void ResetState();
    void ResetAndSignIn();
    void LinkAccountToken(System::String* token);
    void OnSignedIn(BackendResult134* result);
    void OnLinkFailed(BackendError* error);
    void BuildDisplayName(const std::string& first, const std::string& last);
    void SetDisplayName(System::String* name);
    void OnDisplayNameSet(BackendResult123* result);
    void RefreshProfile(BackendResult064* result);
    void ReportEmptyProfile(BackendError* error);
    static void IgnoreError(BackendError*) {}
    static bool HasMarkerKeys();
    static void ClearMarkerKeys();
    static void SendTextCall(System::String* text, BackendResultHandler<BackendResult053>* onSuccess, BackendErrorCallback* onError);

    bool get_IsSignedIn() { return isSignedIn; }
    BackendEventReporter* get_EventReporter() { return eventReporter; }
    void set_EventReporter(BackendEventReporter* value) { eventReporter = value; }
    bool get_IsSending() { return isSending; }
    void set_IsSending(bool value) { isSending = value; }
    System::String* get_PlayerId() { return playerId; }
    void set_PlayerId(System::String* value) { playerId = value; }
    bool get_FlushTimerActive() { return flushTimerActive; }
    float get_FlushDelay() { return flushDelay; }
    std::int32_t get_CurrentBatch() { return currentBatch; }
    ValueTextMap* get_InFlightValues() { return inFlightValues; }
    PendingValueMap* get_PendingValues() { return pendingValues; }

    // The value upload queue.
    void QueueValues(ValueTextMap* values, std::int32_t batch);
    void MergeIntoPending(ValueTextMap* values, std::int32_t batch);
    bool SendNextBatch(std::int32_t maximum, std::int32_t batch);
    void OnBatchStored(BackendResult122* result);
    void OnBatchFailed(BackendError* error);
    plat::do2rur::Iterator FlushRoutine(ValueTextMap* values, std::int32_t batch);
    plat::do2rur::Iterator CooldownRoutine();
    // The change calls.
    void SendChanges(PendingChangeMap* changes, BackendTextPairCallback* onValue, BackendKeyCodeCallback* onRejected);
    static void OnChangeFailed(BackendError* error);
    DO2RUR_END

private:
    static void OnServicesReset(System::Object* target);
    static void OnProfileNames(System::Object* target, const std::string& first, const std::string& last);
};
}
