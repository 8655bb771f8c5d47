/*
 * Signs the player in to the game backend, gives the account a display name, and sends progress to
 * it. A sign-in answer fills local progress with the account's statistics, raises the signed-in
 * notice and then starts the building of the name. Uploads move from pendingValues to
 * inFlightValues and, if a request fails, back again; isSending and flushTimerActive keep a second
 * flush from starting beside a running one. Changes bypass that queue: each goes out as its own
 * request, and ChangeResultHandler sorts the answers. Queued values, changes and display names are
 * only accepted while isSignedIn is set.
 */
#include "Scripts/Game/Backend/Sync/BackendLoginManager.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendUtil.h"
#include "Scripts/Game/Backend/Json/JsonCodec.h"
#include "Scripts/Game/Backend/Json/TypeAccess.h"
#include "Scripts/Game/Backend/Sync/BackendEventReporter.h"
#include "Scripts/Game/Backend/Sync/SyncedEntries.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/ProgressSyncRecord.h"

#include <algorithm>
#include <vector>

namespace Cobblecart
{
namespace
{
void RaiseHub(std::int32_t value) { TypedEvent<NotificationCodeEvent>::Send(NotificationCodeEvent {value}); }

std::string MarkerKey(std::int32_t i) { return SyncedEntryText::Format(BackendLoginManager::kMarkerKeyFormat, {std::to_string(i)}); }

// Counts and cuts go by script characters (UTF-16 units), never inside a surrogate pair, so that a
// name cut short is still valid text.
bool IsLeadingSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

std::int64_t CharacterCount(const std::string& utf8) { return ScriptString(utf8)->get_Length(); }

std::string LeadingCharacters(const std::string& utf8, std::int64_t count)
{
    System::String* text = ScriptString(utf8);
    // A negative count gives an empty text, and a count past the end gives the whole text.
    std::int32_t units = static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, text->get_Length()));
    // Steps back when the cut would split a pair: if 6 units are asked for and the sixth is a
    // leading surrogate, 5 are kept.
    if (units > 0 && units < text->get_Length() && IsLeadingSurrogate(text->Chars()[units - 1]))
        --units;
    return System::String::NewUtf16(text->Chars(), units)->ToUtf8();
}

std::string FirstCharacter(const std::string& utf8)
{
    System::String* text = ScriptString(utf8);
    // A text that starts with a surrogate pair needs both units; asking for 1 would make
    // LeadingCharacters step back to an empty text.
    return LeadingCharacters(utf8, text->get_Length() > 1 && IsLeadingSurrogate(text->Chars()[0]) ? 2 : 1);
}

// A JSON member's text: a text as itself, anything else in its JSON form.
System::String* MemberText(JsonObject* object, const char* key)
{
    System::Object* member = nullptr;
    // An absent member and a null one look the same to the caller: both give null.
    if (!object->TryGetValue(ScriptString(key), member) || member == nullptr)
        return nullptr;
    return BackendUtil::ValueText(member);
}
}

// ---------------------------------------------------------------------------------------------
// Sign-in

void BackendLoginManager::Ctor()
{
    applicationIdA = ScriptString(kApplicationIdA);
    applicationIdB = ScriptString(kApplicationIdB);
    flushDelay = kFlushDelaySeconds;
    ZizavEngine::NuboBehaviour::Ctor();
}

void BackendLoginManager::Awake()
{
    GenericSingleton<BackendLoginManager>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    inFlightValues = plat::do2rur::New<ValueTextMap>();
    isSignedIn = false;
    // The shared client settings get the same identifier that the sign-in requests carry.
    BackendClientSettings::get_Instance()->applicationId = get_ApplicationId();
    eventReporter = GetComponentOf<BackendEventReporter>(get_gameObject());
    // A new session of the services holder starts this one over.
    GameServices::add_Notice(GameServices::kNewSession, this, &BackendLoginManager::OnServicesReset);
}

void BackendLoginManager::OnServicesReset(System::Object* target)
{
    // The handler is static and gets its manager as an argument, so it checks that the object is
    // still a live login manager before touching it.
    if (auto* manager = plat::do2rur::As<BackendLoginManager>(target); IsAlive(manager))
        manager->ResetState();
}

// Removes the same notice, target and handler that Awake registered, so the notice no longer holds
// a destroyed manager.
void BackendLoginManager::OnDestroy() { GameServices::remove_Notice(GameServices::kNewSession, this, &BackendLoginManager::OnServicesReset); }

System::String* BackendLoginManager::get_ApplicationId() { return GameServices::IsFixedEnvironment() ? applicationIdA : applicationIdB; }

// Picks one of three routes. Without a network token it signs in by device; with a token it signs
// in by token if no session is up, or links the token to the session that is. Both sign-in routes
// end in OnSignedIn or ReportEmptyProfile; a null account ends the call with no callback.
void BackendLoginManager::SignIn(BackendClient* account)
{
    auto* options = plat::do2rur::New<BackendData19>();
    options->displayName = true;
    options->statistics = true;
    if (account == nullptr)
        return;
    if (account->get_NetworkToken().empty())
    {
        auto* request = plat::do2rur::New<BackendRequest074>();
        request->applicationId = get_ApplicationId();
        request->deviceId = ScriptString(account->get_DeviceId());
        request->createAccount = Nullable<bool>::Of(true);
        request->payloadOptions = options;
        BackendClientApi::SignInWithDevice(request, BackendResultHandler<BackendResult134>::Bind<&BackendLoginManager::OnSignedIn>(this),
            BackendErrorCallback::Bind<&BackendLoginManager::ReportEmptyProfile>(this));
        return;
    }
    if (!isSignedIn)
    {
        auto* request = plat::do2rur::New<BackendRequest076>();
        request->applicationId = get_ApplicationId();
        request->accessToken = ScriptString(account->get_NetworkToken());
        request->createAccount = Nullable<bool>::Of(true);
        request->payloadOptions = options;
        BackendClientApi::SignInWithToken(request, BackendResultHandler<BackendResult134>::Bind<&BackendLoginManager::OnSignedIn>(this),
            BackendErrorCallback::Bind<&BackendLoginManager::ReportEmptyProfile>(this));
        return;
    }
    LinkAccountToken(ScriptString(account->get_NetworkToken()));
}

// Forgets the session and the values in flight. The values in pendingValues stay for a later
// flush. The map is replaced and not emptied, because a request already sent refers to the old one
// as its data.
void BackendLoginManager::ResetState()
{
    isSignedIn = false;
    inFlightValues = plat::do2rur::New<ValueTextMap>();
}

void BackendLoginManager::ResetAndSignIn()
{
    // The flag must fall first: with a token present and isSignedIn still set, SignIn would try to
    // link again instead of signing in.
    ResetState();
    SignIn(GameServices::get_BackendClient());
}

void BackendLoginManager::LinkAccountToken(System::String* token)
{
    auto* request = plat::do2rur::New<BackendRequest064>();
    request->accessToken = token;
    BackendClientApi::LinkAccount(request, BackendResultHandler<BackendResult064>::Bind<&BackendLoginManager::RefreshProfile>(this), BackendErrorCallback::Bind<&BackendLoginManager::OnLinkFailed>(this));
}

void BackendLoginManager::OnLinkFailed(BackendError* error)
{
    // These two codes drop the current session and sign in with the account's own token. Other
    // errors leave the session as it is and only report two empty texts.
    if (error != nullptr && (error->code == 1011 || error->code == 1012))
    {
        ResetAndSignIn();
        return;
    }
    if (onSignedIn != nullptr)
        onSignedIn->Invoke(ScriptString(""), ScriptString(""));
}

// True as soon as one of the kMarkerKeyCount numbered keys exists in local progress.
bool BackendLoginManager::HasMarkerKeys()
{
    for (std::int32_t i = 0; i < kMarkerKeyCount; ++i)
        if (GameProgress::HasKey(MarkerKey(i)))
            return true;
    return false;
}

void BackendLoginManager::ClearMarkerKeys()
{
    for (std::int32_t i = 0; i < kMarkerKeyCount; ++i)
        if (GameProgress::HasKey(MarkerKey(i)))
            GameProgress::DeleteKey(MarkerKey(i));
}

// Takes over the account's data in a fixed order: local progress first, then playerId and
// isSignedIn, then the notice and callback, and the display name last. A null answer still counts
// as signed in, but brings no statistics and no player identifier.
void BackendLoginManager::OnSignedIn(BackendResult134* answer)
{
    BackendResult134* result = answer;
    const bool hadMarkers = HasMarkerKeys();
    const std::string first = std::string(kStatisticPrefix) + kFirstStatistic;
    // The first statistic and its version are removed up front, so that an answer without it
    // leaves no old value behind; the loop below writes them again if the answer has them.
    GameProgress::DeleteKey(first);
    GameProgress::DeleteKey(first + kVersionSuffix);
    // Starts as an empty text so that listeners get a text even when the account has no second
    // name.
    System::String* secondName = ScriptString("");
    BackendClient* account = GameServices::get_BackendClient();
    if (result != nullptr && result->info != nullptr)
    {
        if (BackendData09* info = result->info->accountInfo)
        {
            if (info->displayNameRecord != nullptr && account != nullptr)
                account->set_DisplayName(Utf8(info->displayNameRecord->displayName));
            if (info->secondNameRecord != nullptr)
                secondName = info->secondNameRecord->displayName != nullptr ? info->secondNameRecord->displayName : ScriptString("");
        }
        for (std::int32_t i = 0; result->info->statistics != nullptr && i < result->info->statistics->Count(); ++i)
        {
            BackendData02* statistic = (*result->info->statistics)[i];
            if (statistic == nullptr)
                continue;
            const std::string name = Utf8(statistic->name);
            // Each statistic takes two keys: prefix plus name for the value, and the same with the
            // version suffix for its version.
            GameProgress::SetInt(kStatisticPrefix + name, statistic->value);
            GameProgress::SetInt(kStatisticPrefix + name + kVersionSuffix, static_cast<std::int32_t>(statistic->version));
            // Markers go only when the answer itself holds the first statistic below 1: a value of
            // 0 clears them, while 1 or a missing statistic keeps them.
            if (hadMarkers && name == kFirstStatistic && statistic->value < 1)
                ClearMarkerKeys();
        }
    }
    playerId = result != nullptr ? result->playerId : nullptr;
    // Set before the notice and the name building, since listeners may queue values at once and
    // SetDisplayName does nothing while the flag is down.
    isSignedIn = true;
    GameServices::RaiseNotice(GameServices::kGameBackendSignedIn);
    if (onSignedIn != nullptr)
        onSignedIn->Invoke(result != nullptr ? result->accountId : nullptr, secondName);
    // Names come from the social login when it is logged in, and arrive later through
    // OnProfileNames. Otherwise empty names make BuildDisplayName use its defaults.
    if (!FacebookLogin::IsLoggedIn())
        BuildDisplayName(std::string(), std::string());
    else if (FacebookLogin* social = GenericSingleton<FacebookLogin>::GetInstance())
        social->RequestNames(this, &BackendLoginManager::OnProfileNames);
    else
        BuildDisplayName(std::string(), std::string());
}

void BackendLoginManager::OnProfileNames(System::Object* target, const std::string& first, const std::string& last)
{
    if (auto* manager = plat::do2rur::As<BackendLoginManager>(target); IsAlive(manager))
        manager->BuildDisplayName(first, last);
}

// Joins the name, the initial of the last name and the player tag, shortening only the name part,
// so the tag is kept whole.
void BackendLoginManager::BuildDisplayName(const std::string& first, const std::string& last)
{
    BackendClient* account = GameServices::get_BackendClient();
    const std::string tag = account != nullptr ? account->get_PlayerTag() : std::string();
    const std::string namePart = first.empty() ? std::string(kDefaultName) : first;
    // Taken as a whole character, so a last name that starts with a surrogate pair gives a valid
    // initial.
    const std::string initial = FirstCharacter(last.empty() ? std::string(kDefaultInitial) : last);
    std::string text = SyncedEntryText::Format(kNameFormat, {namePart, initial});
    // Without a last name, up to six leading characters of the tag are added. They stand at the
    // end, so the cut below takes them first.
    if (last.empty())
        text += LeadingCharacters(tag, 6);
    // The tag's length comes off the space for the text: with a tag of 9 units the limit is 15, so
    // a text of 20 is cut to 15. A tag longer than 24 makes the limit negative, and
    // LeadingCharacters then gives an empty text.
    const std::int64_t limit = 24 - CharacterCount(tag);
    if (CharacterCount(text) > limit)
        text = LeadingCharacters(text, limit);
    SetDisplayName(ScriptString(SyncedEntryText::Format(kDisplayNameFormat, {text, tag})));
}

void BackendLoginManager::SetDisplayName(System::String* name)
{
    if (!isSignedIn)
        return;
    BackendClient* account = GameServices::get_BackendClient();
    // A name equal to the one already held is not sent again. An empty held name means none is
    // known, so the request goes out.
    if (account != nullptr && !account->get_DisplayName().empty() && account->get_DisplayName() == Utf8(name))
        return;
    auto* request = plat::do2rur::New<BackendRequest123>();
    request->displayName = name;
    BackendClientApi::SetDisplayName(request, BackendResultHandler<BackendResult123>::Bind<&BackendLoginManager::OnDisplayNameSet>(this), BackendErrorCallback::Bind<&BackendLoginManager::IgnoreError>());
}

void BackendLoginManager::OnDisplayNameSet(BackendResult123* answer)
{
    BackendResult123* result = answer;
    // Keeps the name the backend answered with, which is what SetDisplayName compares against next
    // time. After a failed request the old name stays, so the same new name can be sent again.
    if (BackendClient* account = GameServices::get_BackendClient(); account != nullptr && result != nullptr)
        account->set_DisplayName(Utf8(result->displayName));
}

// Runs after a successful link, where isSignedIn is already set. Unlike OnSignedIn it copies no
// statistics and passes the account's profile text and network user identifier to the callback.
void BackendLoginManager::RefreshProfile(BackendResult064*)
{
    // The linked account gives the player the user identifier progress is synced under.
    GameServices::RaiseNotice(GameServices::kGameBackendSignedIn);
    // Names are asked for only if the social login object exists; without it the display name
    // stays as it was.
    if (FacebookLogin* social = GenericSingleton<FacebookLogin>::GetInstance())
        social->RequestNames(this, &BackendLoginManager::OnProfileNames);
    BackendClient* account = GameServices::get_BackendClient();
    if (onSignedIn != nullptr)
        onSignedIn->Invoke(ScriptString(account != nullptr ? account->get_ProfileText() : std::string()), ScriptString(account != nullptr ? account->get_NetworkUserId() : std::string()));
}

// A failed sign-in reaches listeners as two empty texts, the same form OnLinkFailed uses, and
// isSignedIn is left alone.
void BackendLoginManager::ReportEmptyProfile(BackendError*)
{
    if (onSignedIn != nullptr)
        onSignedIn->Invoke(ScriptString(""), ScriptString(""));
}

void BackendLoginManager::SendTextCall(System::String* text, BackendResultHandler<BackendResult053>* onSuccess, BackendErrorCallback* onError)
{
    auto* request = plat::do2rur::New<BackendRequest053>();
    request->text = text;
    BackendClientApi::SendText(request, onSuccess, onError);
}

// ---------------------------------------------------------------------------------------------
// The value upload queue

void BackendLoginManager::QueueValues(ValueTextMap* values, std::int32_t batch)
{
    // Values handed over while signed out are not kept, so the caller has to queue them again
    // after sign-in.
    if (!isSignedIn)
        return;
    StartCoroutine(FlushRoutine(values, batch));
}

// Adds values to the waiting ones. A key that already waits gets its text and batch set anew on
// the same holder, so it is uploaded once and not once per call. A null map adds nothing.
void BackendLoginManager::MergeIntoPending(ValueTextMap* values, std::int32_t batch)
{
    if (pendingValues == nullptr)
        pendingValues = plat::do2rur::New<PendingValueMap>();
    for (std::int32_t i = 0; values != nullptr && i < values->Count(); ++i)
    {
        System::String* key = values->KeyAt(i);
        auto* text = plat::do2rur::As<System::String>(values->ValueAt(i));
        System::Object* found = nullptr;
        if (pendingValues->TryGetValue(key, found) && found != nullptr)
            static_cast<PendingValue*>(found)->Set(text, batch);
        else
        {
            auto* pending = plat::do2rur::New<PendingValue>();
            pending->Set(text, batch);
            pendingValues->set_Item(key, pending);
        }
    }
}

plat::do2rur::Iterator BackendLoginManager::FlushRoutine(ValueTextMap* values, std::int32_t batch)
{
    // Merged before the check below, so the values are waiting even when this call leaves the
    // sending to another run.
    MergeIntoPending(values, batch);
    if (isSending || flushTimerActive)
    {
        // The running flush or countdown takes the new values.
        if (flushTimerActive)
            flushDelay = kFlushDelaySeconds;
        co_return;
    }
    // Set before the first yield, so that a call made during the countdown finds it and only
    // restarts the delay.
    flushTimerActive = true;
    flushDelay = kFlushDelaySeconds;
    // The delay is a field and not a local because later calls set it back to full; a burst of
    // calls thus ends in one flush after the last of them.
    while (flushDelay > 0.0f)
    {
        flushDelay -= GameTime::get_CurrentTime();
        co_yield nullptr;
    }
    flushTimerActive = false;
    RaiseHub(kFlushStarted);
    // The selector switches between batch 0 and 1 on each pass. With waiting entries of batches 0,
    // 0, 1, the first pass sends two and the second sends the last. If the first entry is of batch
    // 1, the first pass sends nothing and the second takes it.
    std::int32_t selector = 0;
    for (;;)
    {
        // Losing the session ends the loop; what has not been sent stays in pendingValues.
        if (!isSignedIn || !SendNextBatch(kBatchSize, selector))
            break;
        // Holds the next batch back until OnBatchStored, or the cooldown after a failure, clears
        // the flag.
        while (isSending)
            co_yield nullptr;
        selector = selector == 0 ? 1 : 0;
    }
    RaiseHub(kFlushEnded);
}

// Moves up to maximum waiting values of one batch into a request. The result tells whether values
// still wait, not whether a request was sent.
bool BackendLoginManager::SendNextBatch(std::int32_t maximum, std::int32_t batch)
{
    if (pendingValues == nullptr)
        pendingValues = plat::do2rur::New<PendingValueMap>();
    if (inFlightValues == nullptr)
        inFlightValues = plat::do2rur::New<ValueTextMap>();
    // One request at a time: while one is out, nothing is moved, and the flag falls here only if
    // no values are in flight.
    if (isSending)
    {
        if (inFlightValues->Count() == 0)
            isSending = false;
        return pendingValues->Count() > 0;
    }
    isSending = true;
    currentBatch = batch;
    inFlightValues = plat::do2rur::New<ValueTextMap>();
    // The keys are copied first because the loop below removes entries, which would shift the
    // positions KeyAt counts by.
    std::vector<System::String*> keys;
    for (std::int32_t i = 0; i < pendingValues->Count(); ++i)
        keys.push_back(pendingValues->KeyAt(i));
    for (std::size_t i = 0; i < keys.size() && static_cast<std::int32_t>(i) < maximum; ++i)
    {
        System::Object* found = nullptr;
        pendingValues->TryGetValue(keys[i], found);
        auto* pending = static_cast<PendingValue*>(found);
        // Stops at the first entry of another batch, since a request carries a single batch
        // number. For batches 0, 1, 0 and batch 0 only the first entry is taken.
        if (pending == nullptr || pending->batch != currentBatch)
            break;
        inFlightValues->set_Item(keys[i], pending->valueText);
        pendingValues->Remove(keys[i]);
    }
    // With nothing taken no request goes out, so no answer would come to clear the flag.
    if (inFlightValues->Count() == 0)
        isSending = false;
    else
    {
        auto* request = plat::do2rur::New<BackendRequest122>();
        request->data = inFlightValues;
        request->batch = Nullable<std::int32_t>::Of(currentBatch);
        BackendClientApi::StoreValues(request, BackendResultHandler<BackendResult122>::Bind<&BackendLoginManager::OnBatchStored>(this), BackendErrorCallback::Bind<&BackendLoginManager::OnBatchFailed>(this));
    }
    return pendingValues->Count() > 0;
}

void BackendLoginManager::OnBatchStored(BackendResult122* answer)
{
    if (!isSignedIn)
        return;
    // The answer's data version goes into the sync record, so local progress knows which stored
    // state it matches.
    if (BackendResult122* result = answer)
        GameProgress::get_SyncRecord()->dataVersion = static_cast<std::int32_t>(result->dataVersion);
    isSending = false;
    // A fresh map marks the batch as done; a failure reported later has nothing to merge back.
    inFlightValues = plat::do2rur::New<ValueTextMap>();
}

void BackendLoginManager::OnBatchFailed(BackendError*)
{
    if (inFlightValues != nullptr && inFlightValues->Count() > 0)
    {
        // The values return to the queue under the batch number they were sent with, so a later
        // pass picks them by the same selector.
        MergeIntoPending(inFlightValues, currentBatch);
        inFlightValues = plat::do2rur::New<ValueTextMap>();
    }
    StartCoroutine(CooldownRoutine());
}

// isSending stays set until the countdown ends, so a flush that waits on it pauses before its next
// request.
plat::do2rur::Iterator BackendLoginManager::CooldownRoutine()
{
    float remaining = kCooldownSeconds;
    while (remaining > 0.0f)
    {
        remaining -= GameTime::get_CurrentTime();
        co_yield nullptr;
    }
    isSending = false;
}

// ---------------------------------------------------------------------------------------------
// The change calls

void BackendLoginManager::SendChanges(PendingChangeMap* changes, BackendTextPairCallback* onValue, BackendKeyCodeCallback* onRejected)
{
    // All requests of this call share one handler, which carries the caller's two callbacks until
    // the answers arrive.
    auto* handler = plat::do2rur::New<ChangeResultHandler>();
    handler->onValue = onValue;
    handler->onRejected = onRejected;
    if (!isSignedIn)
        return;
    for (std::int32_t i = 0; changes != nullptr && i < changes->Count(); ++i)
    {
        auto* change = plat::do2rur::As<PendingChange>(changes->ValueAt(i));
        // Skipped before the notification, so that kChangeSent is raised only for changes that
        // really go out.
        if (change == nullptr)
            continue;
        RaiseHub(kChangeSent);
        auto* record = plat::do2rur::New<BackendData36>();
        record->key = changes->KeyAt(i);
        record->change = change->changeText;
        // Kind 2 becomes Mask and 3 becomes Replace; other numbers, such as 0 or 1, become
        // Difference.
        record->kind = change->changeKind == 2 ? BackendChangeKind::Mask : change->changeKind == 3 ? BackendChangeKind::Replace
                                                                                                   : BackendChangeKind::Difference;
        auto* request = plat::do2rur::New<BackendRequest016>();
        request->functionName = ScriptString(kChangeFunction);
        request->functionParameter = record;
        BackendClientApi::ApplyValueChange(request, BackendResultHandler<BackendResult016>::Bind<&ChangeResultHandler::HandleResult>(handler), BackendErrorCallback::Bind<&BackendLoginManager::OnChangeFailed>());
    }
}

// Answers the kChangeSent of a request that failed outright. Neither of the caller's callbacks
// runs in this case.
void BackendLoginManager::OnChangeFailed(BackendError*) { RaiseHub(kChangeHandled); }

// Logs what the remote function reported, then passes its result to one of the two callbacks. An
// error in the answer is logged but does not stop a function result beside it from being handled.
void ChangeResultHandler::HandleResult(BackendResult016* answer)
{
    BackendResult016* result = answer;
    if (result != nullptr && result->logs != nullptr)
        for (std::int32_t i = 0; i < result->logs->Count(); ++i)
        {
            BackendData03* line = (*result->logs)[i];
            if (line == nullptr)
                continue;
            // Parts that are missing are left out: level "Info", message "saved" and data "x" give
            // "[Info] saved (x)", and without data "[Info] saved".
            std::string text;
            if (line->level != nullptr)
                text += "[" + Utf8(line->level) + "]";
            if (!IsEmptyText(line->message))
                text += " " + Utf8(line->message);
            if (!IsEmptyText(line->data))
                text += " (" + Utf8(line->data) + ")";
            ZizavEngine::Debug::Log(ScriptString(kLogPrefix + text));
        }
    if (result != nullptr && result->error != nullptr)
        ZizavEngine::Debug::Log(ScriptString("Value change failed: " + Utf8(result->error->error) + " / " + Utf8(result->error->message) + " / " + Utf8(result->error->stackTrace) + "."));
    if (result != nullptr && result->functionResult != nullptr)
    {
        JsonObject* value = result->functionResult;
        std::int32_t code = 0;
        // A missing or unreadable code counts as 0, so the key and value then decide the outcome.
        if (System::String* text = MemberText(value, kCodeKey))
            code = SyncedEntryText::ParseInt(Utf8(text)).value_or(0);
        System::String* key = MemberText(value, kKeyKey);
        System::String* text = MemberText(value, kValueKey);
        // Success needs code 0 and both texts: key "coins" with value "5" goes to onValue. An
        // empty value goes to onRejected even with code 0, so a code of 0 there does not mean
        // success.
        if (code == 0 && !IsEmptyText(key) && !IsEmptyText(text))
        {
            if (onValue != nullptr)
                onValue->Invoke(key, text);
        }
        else if (onRejected != nullptr)
            onRejected->Invoke(key != nullptr ? key : ScriptString(""), code);
    }
    // Raised after the callbacks and also for a null answer, so that listeners can pair it with
    // the kChangeSent of the request.
    RaiseHub(BackendLoginManager::kChangeHandled);
}
}
