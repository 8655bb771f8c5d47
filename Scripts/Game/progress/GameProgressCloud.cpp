/*
 * Reads and writes typed progress values in the local store, in the cloud, or in both, as chosen
 * by the bits of `location`. A read with the local bit is answered at once; a cloud-only read
 * needs a callback, is packed into a PendingCloudRead and is delivered when CloudStorage answers.
 * The cloud holds text, so numbers and bools are formatted on writing and parsed on delivery, with
 * the caller's default replacing what can't be parsed. Unanswered reads are tracked through weak
 * pointers, which expire once the read has been delivered or its callbacks are gone.
 */
#include "Content/Manifest/services/Progress.h"
#include "Scripts/Game/saves/CloudStorage.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/KeyValueStore.h"
#include "Scripts/Game/progress/ProgressSyncRecord.h"
#include "Scripts/Game/common/TextTrim.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Cobblecart
{
namespace
{
// The location is a set of bits, so this test and the cloud one can both hold for the same value.
bool IsLocalLocation(std::int32_t location)
{
    return (location & kStorageLocal) != 0;
}

bool IsCloudLocation(std::int32_t location)
{
    return (location & kStorageCloud) != 0;
}

// One read waiting for the cloud: its kind, the caller's default and callback. Plain values
// and function pointers only, so nothing here is a managed pointer.
struct PendingCloudRead
{
    enum Kind
    {
        kInt,
        kFloat,
        kBool,
        kString,
        kHasKey,
    } kind = kInt;
    // Just the default and callback that belong to `kind` are filled in; a key check has no
    // default and reports through onBool.
    std::int32_t intDefault = 0;
    float floatDefault = 0.0f;
    bool boolDefault = false;
    std::string stringDefault;
    GameProgress::IntCallback onInt = nullptr;
    GameProgress::FloatCallback onFloat = nullptr;
    GameProgress::BoolCallback onBool = nullptr;
    GameProgress::StringCallback onString = nullptr;
};

// The reads sent and not answered yet: each answer reaches the read it was sent for (a read
// whose storage went before answering is gone with it).
std::vector<std::weak_ptr<const PendingCloudRead>>& PendingCloudReads()
{
    static std::vector<std::weak_ptr<const PendingCloudRead>> pending;
    return pending;
}

// An expired entry was either answered or lost its callbacks. Sweeping before each insertion and
// each count stops the list from growing with finished reads.
void ForgetAnsweredReads()
{
    auto& pending = PendingCloudReads();
    pending.erase(std::remove_if(pending.begin(), pending.end(), [](const std::weak_ptr<const PendingCloudRead>& read) { return read.expired(); }), pending.end());
}

bool CloudEqualsIgnoringCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 may have.
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both texts must end together, otherwise "tru" would match "true".
    return i == a.size() && b[i] == '\0';
}

// Accepts the text only if the number reaches its very end and fits 32 bits: "12" passes, "12x"
// and "2147483648" fail. On failure `value` is left alone.
bool CloudParseInt(const std::string& text, std::int32_t& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but doesn't clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

bool CloudParseFloat(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const float parsed = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0')
        return false;
    value = parsed;
    return true;
}

// Turns the cloud's text into the type asked for and calls the matching callback; a null `text`
// means no value came. The callbacks aren't tested for null here, because ReadProgress sends a
// read only when it has one.
void DeliverCloudRead(const PendingCloudRead& read, const std::string* text)
{
    switch (read.kind)
    {
    case PendingCloudRead::kInt:
    {
        std::int32_t value = read.intDefault;
        if (text == nullptr || !CloudParseInt(*text, value))
            value = read.intDefault;
        read.onInt(value);
        break;
    }
    case PendingCloudRead::kFloat:
    {
        float value = read.floatDefault;
        if (text == nullptr || !CloudParseFloat(*text, value))
            value = read.floatDefault;
        read.onFloat(value);
        break;
    }
    case PendingCloudRead::kBool:
    {
        // Bools are trimmed and compared without case, so " TRUE " counts as true. Any other word,
        // or no answer, gives the caller's default.
        const std::string word = text != nullptr ? TrimWhiteSpace(*text) : std::string();
        read.onBool(CloudEqualsIgnoringCase(word, "true") ? true : CloudEqualsIgnoringCase(word, "false") ? false
                                                                                                          : read.boolDefault);
        break;
    }
    case PendingCloudRead::kString:
        read.onString(text != nullptr ? *text : read.stringDefault);
        break;
    case PendingCloudRead::kHasKey:
        // DeleteKey leaves a marker in the cloud in place of the value, so a key holding the
        // marker has to count as absent.
        read.onBool(text != nullptr && *text != Manifest::Progress::kCloudDeletedMarker);
        break;
    }
}

void SendCloudRead(const std::string& key, PendingCloudRead read)
{
    // The answer's callback owns the read; the answered one is let go at once.
    auto owner = std::make_shared<std::shared_ptr<const PendingCloudRead>>(std::make_shared<const PendingCloudRead>(std::move(read)));
    // Taken before the request goes out: if the answer arrives during GetText, `owner` has already
    // been emptied and there would be nothing left to point to.
    const std::weak_ptr<const PendingCloudRead> sent = *owner;
    const auto answer = [owner](const std::string* text) {
        // Every copy of the callback shares the one outer pointer, so the first answer empties it
        // for all of them and a second finds null and does nothing. The local pointer keeps the
        // read alive through delivery and frees it afterwards.
        const std::shared_ptr<const PendingCloudRead> read = std::move(*owner);
        if (read != nullptr)
            DeliverCloudRead(*read, text);
    };
    const auto onValue = [answer](const std::string& text) { answer(&text); };
    // The success and failure callbacks both lead to `answer`, the latter with null so that the
    // default is delivered. A request that returns false isn't added to the pending list.
    if (!CloudStorage::GetText(key, onValue, [answer] { answer(nullptr); }))
        return;
    ForgetAnsweredReads();
    PendingCloudReads().push_back(sent);
}

void CloudWrite(const std::string& key, const std::string& text)
{
    CloudStorage::Set(System::String::New(key.c_str()), System::String::New(text.c_str()), nullptr, nullptr, nullptr);
}

// A typed read: with the local bit the store answers at once (and the callback hears it);
// otherwise a cloud read with a callback waits for the answer, and the call returns
// `notLocal`.
template<class T, class Callback, class LocalRead, class CloudRead>
T ReadProgress(std::int32_t location, Callback onValue, LocalRead readLocal, CloudRead fillCloudRead, const std::string& key, const T& notLocal)
{
    // The local bit wins: with both bits set the store's value is used and the cloud isn't asked.
    if (IsLocalLocation(location))
    {
        const T value = readLocal();
        if (onValue != nullptr)
            onValue(value);
        return value;
    }
    // Without a callback there is nowhere to deliver a later answer, so no request is sent and the
    // caller just gets `notLocal`.
    if (IsCloudLocation(location) && onValue != nullptr)
    {
        PendingCloudRead read;
        fillCloudRead(read);
        SendCloudRead(key, std::move(read));
    }
    return notLocal;
}

// Seven significant digits: 0.1f becomes "0.1" and 12345678.0f becomes "1.234568e+07". The longest
// result is well within the 32 characters.
std::string CloudFloatText(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    return text;
}
}

// Created on the first call and shared from then on, so changes made through one returned pointer
// are seen through the others.
ProgressSyncRecord* GameProgress::get_SyncRecord()
{
    static ProgressSyncRecord* record = nullptr;
    if (record == nullptr)
        record = plat::do2rur::New<ProgressSyncRecord>();
    return record;
}

std::int32_t GameProgress::get_PendingCloudReads()
{
    // Answered reads stay in the list until swept, so counting without this would include them.
    ForgetAnsweredReads();
    return static_cast<std::int32_t>(PendingCloudReads().size());
}

std::int32_t GameProgress::GetInt(const std::string& key, std::int32_t defaultValue, std::int32_t location)
{
    return GetInt(key, defaultValue, location, nullptr);
}

// A cloud-only call returns 0 at once, not `defaultValue`; the default is kept for the callback.
// Without a store, a local read gives the default.
std::int32_t GameProgress::GetInt(const std::string& key, std::int32_t defaultValue, std::int32_t location, IntCallback onValue)
{
    return ReadProgress<std::int32_t>(
        location, onValue, [&] { return s_Store != nullptr ? s_Store->GetInt(key, defaultValue) : defaultValue; },
        [&](PendingCloudRead& read) {
            read.kind = PendingCloudRead::kInt;
            read.intDefault = defaultValue, read.onInt = onValue;
        },
        key, 0);
}

float GameProgress::GetFloat(const std::string& key, float defaultValue, std::int32_t location)
{
    return GetFloat(key, defaultValue, location, nullptr);
}

// Follows GetInt: a cloud-only call returns 0.0f, and the default is seen only by the callback.
float GameProgress::GetFloat(const std::string& key, float defaultValue, std::int32_t location, FloatCallback onValue)
{
    return ReadProgress<float>(
        location, onValue, [&] { return s_Store != nullptr ? s_Store->GetFloat(key, defaultValue) : defaultValue; },
        [&](PendingCloudRead& read) {
            read.kind = PendingCloudRead::kFloat;
            read.floatDefault = defaultValue, read.onFloat = onValue;
        },
        key, 0.0f);
}

bool GameProgress::GetBool(const std::string& key, bool defaultValue, std::int32_t location)
{
    return GetBool(key, defaultValue, location, nullptr);
}

// Unlike the number reads, a cloud-only call returns the caller's own default.
bool GameProgress::GetBool(const std::string& key, bool defaultValue, std::int32_t location, BoolCallback onValue)
{
    return ReadProgress<bool>(
        location, onValue, [&] { return s_Store != nullptr ? s_Store->GetBool(key, defaultValue) : defaultValue; },
        [&](PendingCloudRead& read) {
            read.kind = PendingCloudRead::kBool;
            read.boolDefault = defaultValue, read.onBool = onValue;
        },
        key, defaultValue);
}

std::string GameProgress::GetString(const std::string& key, const std::string& defaultValue, std::int32_t location)
{
    return GetString(key, defaultValue, location, nullptr);
}

std::string GameProgress::GetString(const std::string& key, const std::string& defaultValue, std::int32_t location, StringCallback onValue)
{
    return ReadProgress<std::string>(
        location, onValue, [&] { return s_Store != nullptr ? s_Store->GetString(key, defaultValue) : defaultValue; },
        [&](PendingCloudRead& read) {
            read.kind = PendingCloudRead::kString;
            // Copied into the read, since the answer may come after the caller's string is gone;
            // the lambdas may capture by reference because ReadProgress runs them before it
            // returns.
            read.stringDefault = defaultValue, read.onString = onValue;
        },
        key, defaultValue);
}

bool GameProgress::HasKey(const std::string& key, std::int32_t location)
{
    return HasKey(key, location, nullptr);
}

// False covers several cases: the key is absent, there is no store, or the location is cloud-only
// and the real answer goes to the callback.
bool GameProgress::HasKey(const std::string& key, std::int32_t location, BoolCallback onResult)
{
    return ReadProgress<bool>(
        location, onResult, [&] { return s_Store != nullptr && s_Store->HasKey(key); },
        [&](PendingCloudRead& read) {
            read.kind = PendingCloudRead::kHasKey;
            read.onBool = onResult;
        },
        key, false);
}

// The two bits are handled independently, so a location with both writes both places. With no
// store the local part is skipped while the cloud part still goes out.
void GameProgress::SetInt(const std::string& key, std::int32_t value, std::int32_t location)
{
    if (IsLocalLocation(location) && s_Store != nullptr)
        s_Store->SetInt(key, value);
    if (IsCloudLocation(location))
        CloudWrite(key, std::to_string(value));
}

void GameProgress::SetFloat(const std::string& key, float value, std::int32_t location)
{
    if (IsLocalLocation(location) && s_Store != nullptr)
        s_Store->SetFloat(key, value);
    if (IsCloudLocation(location))
        CloudWrite(key, CloudFloatText(value));
}

void GameProgress::SetBool(const std::string& key, bool value, std::int32_t location)
{
    // The one write with its own rule: with the local bit it stays local, else it goes to the
    // cloud.
    if (IsLocalLocation(location))
    {
        if (s_Store != nullptr)
            s_Store->SetBool(key, value);
        return;
    }
    // The cloud bit isn't tested here: every location without the local bit arrives at this line.
    // The capitalised words read back correctly because DeliverCloudRead ignores case.
    CloudWrite(key, value ? "True" : "False");
}

void GameProgress::SetString(const std::string& key, const std::string& value, std::int32_t location)
{
    if (IsLocalLocation(location) && s_Store != nullptr)
        s_Store->SetString(key, value);
    if (IsCloudLocation(location))
        CloudWrite(key, value);
}

// The local entry is deleted, but in the cloud it is overwritten with the deleted marker, which
// the cloud side of HasKey reports as absent.
void GameProgress::DeleteKey(const std::string& key, std::int32_t location)
{
    if (IsLocalLocation(location) && s_Store != nullptr)
        s_Store->DeleteKey(key);
    if (IsCloudLocation(location))
        CloudWrite(key, Manifest::Progress::kCloudDeletedMarker);
}
}
