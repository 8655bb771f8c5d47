/*
 * Decides from a short configuration text whether the running app is current, may be updated or
 * must be, and keeps the deadline of a required update in the saved progress. Evaluation parses
 * the text into shared static settings, then compares versions encoded as single numbers. The
 * loader component fetches the text through the content service while a timeout runs beside it;
 * whichever ends first takes the stored callback and clears it, so a later answer finds none to
 * call. Once an update is required but still in grace, the loader's frame update watches the
 * deadline.
 */
#include "Scripts/Game/boot/UpdateGate.h"

#include "Content/Manifest/Boot.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/DebugCheck.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/common/TextTrim.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

namespace Cobblecart
{
namespace
{
// Empty parts are kept: "1..2" gives "1", "" and "2", and an empty text gives one empty part.
// Callers rely on this when they check the number of parts.
std::vector<std::string> GateSplit(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The loop runs one step past the last character so that the final part is stored too; the
    // size test comes first and keeps that step from reading a separator there.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == separator)
        {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

// The whole trimmed text has to be a number in 32-bit range: " 12 " gives 12, while "12a" and ""
// are refused. On refusal the output keeps its value.
bool GateParseInt(const std::string& text, std::int32_t& out)
{
    const std::string trimmed = TrimWhiteSpace(text);
    if (trimmed.empty())
        return false;
    char* end = nullptr;
    // strtoll reports overflow only through errno and does not reset it on success, so an old
    // error would otherwise refuse a good number.
    errno = 0;
    const long long value = std::strtoll(trimmed.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

// Ignores case but not surrounding spaces; Parse trims the value before it comes here.
bool GateParseBool(const std::string& text, bool& out)
{
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true")
        out = true;
    else if (lower == "false")
        out = false;
    else
        return false;
    return true;
}

bool GateIsEditor()
{
    return ZizavEngine::Application::get_isEditor();
}
}

// Gives a number that compares like the version while the last two parts stay within 0 to 99:
// "1.2.3" becomes 10000 + 200 + 3 = 10203. Without exactly three parts the result is 0, which
// Evaluate takes as unusable. A part that is no number counts as 0, so "1.x.3" gives 10003.
std::int32_t UpdateGate::EncodeVersion(const std::string& text)
{
    const std::vector<std::string> parts = GateSplit(text, '.');
    if (parts.size() != 3)
        return 0;
    std::int64_t value = 0;
    const std::int32_t weights[3] = {10000, 100, 1};
    for (size_t i = 0; i < 3; ++i)
    {
        std::int32_t part = 0;
        if (!GateParseInt(parts[i], part))
            part = 0;
        // The sum is 64-bit because one large 32-bit part times 10000 already exceeds 32 bits.
        value += static_cast<std::int64_t>(part) * weights[i];
    }
    // A part too large for the sum gives no decision rather than a wrapped one.
    return value > INT32_MAX || value < INT32_MIN ? 0 : static_cast<std::int32_t>(value);
}

// Reads the version that follows the marker, up to the next space, and encodes it like an app
// version: "14.4.1 x" after the marker gives 140401. Without the marker the result is 0.
std::int32_t UpdateGate::OsVersion(const std::string& operatingSystem)
{
    const size_t marker = operatingSystem.find(Manifest::Boot::kOsMarker);
    if (marker == std::string::npos || marker + 3 > operatingSystem.size())
        return 0;
    const std::string rest = TrimWhiteSpace(operatingSystem.substr(marker + 3));
    std::vector<std::string> parts = GateSplit(rest.substr(0, rest.find(' ')), '.');
    while (parts.size() < 3)
        parts.push_back(Manifest::Boot::kOsMissingPart);
    if (parts.size() > 3)
        parts.resize(3);
    return EncodeVersion(parts[0] + "." + parts[1] + "." + parts[2]);
}

// Seconds since the epoch. A replacement clock in s_Now takes precedence, and the deadline code
// here reads time only through this method.
std::int64_t UpdateGate::Now()
{
    if (s_Now != nullptr)
        return s_Now();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Writes UTC text that ParseTime reads back: 0 becomes "1970-01-01T00:00:00Z".
std::string UpdateGate::FormatTime(std::int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts {};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Refuses trailing characters and leaves the output untouched on failure. timegm reads the fields
// as UTC; a local time conversion would shift the stored deadline by the zone's offset.
bool UpdateGate::ParseTime(const std::string& text, std::int64_t& seconds)
{
    std::tm parts {};
    const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &parts);
    if (end == nullptr || *end != '\0')
        return false;
    seconds = static_cast<std::int64_t>(timegm(&parts));
    return true;
}

// The result stays between 0 and INT32_MAX. A passed deadline gives 0, never a negative number.
std::int64_t UpdateGate::SecondsLeft()
{
    // Until a configuration sets it, the deadline is the time of the first question.
    if (!s_DeadlineSet)
    {
        s_Deadline = Now();
        s_DeadlineSet = true;
    }
    const std::int64_t left = s_Deadline - Now();
    return left < 0 ? 0 : (left > INT32_MAX ? INT32_MAX : left);
}

void UpdateGate::ReportError(const std::string& text)
{
    s_LastError = text;
    DebugCheck::Fail(System::String::New(text.c_str()));
}

// Reads unquoted pairs between the first opening and the first closing brace, such as {E: true, G:
// 48, L: 1.2.0, R: 1.1.0}. A key that is absent or whose value is refused leaves its setting as it
// was. The state is reset first, so it stays undecided until Evaluate chooses one.
void UpdateGate::Parse(const std::string& text)
{
    s_State = kNotEvaluated;
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || open > close)
    {
        ReportError(Manifest::Menus::kUpdateConfigError);
        return;
    }
    for (const std::string& entry : GateSplit(text.substr(open + 1, close - open - 1), ','))
    {
        const std::vector<std::string> pair = GateSplit(entry, ':');
        // An entry without exactly one colon is skipped without an error, which also covers the
        // empty entry after a trailing comma.
        if (pair.size() != 2)
            continue;
        const std::string key = TrimWhiteSpace(pair[0]);
        const std::string value = TrimWhiteSpace(pair[1]);
        bool flag = false;
        std::int32_t number = 0;
        const std::string refusal = std::string(Manifest::Menus::kUpdateValueErrorPrefix) + value + Manifest::Menus::kUpdateValueErrorSuffix;
        if (key == "B" || key == "A" || key == "E")
        {
            if (!GateParseBool(value, flag))
                ReportError(refusal);
            else
                (key == "B" ? s_FlagB : key == "A" ? s_FlagA
                                                   : s_Enabled) = flag;
        }
        else if (key == "G")
        {
            if (!GateParseInt(value, number))
                ReportError(refusal);
            else
                s_Grace = number;
        }
        else if (key == "L")
            s_Latest = value;
        else if (key == "R")
            s_Required = value;
        else if (key == "O0")
            s_MinOs0 = value;
        else if (key == "O1")
            s_MinOs1 = value;
    }
    if (!s_Enabled || GateIsEditor())
        return;
    std::int64_t stored = 0;
    // A stored deadline wins over the configured grace, so restarting the app does not extend the
    // period. If the stored text cannot be read, a new deadline is computed and written over it.
    if (GameProgress::HasKey(Manifest::Menus::kUpdateDeadlineKey) && ParseTime(GameProgress::GetString(Manifest::Menus::kUpdateDeadlineKey, ""), stored))
    {
        s_Deadline = stored;
        s_DeadlineSet = true;
        return;
    }
    // The grace is counted in hours, or in seconds in test mode: 48 means 172800 seconds normally
    // and 48 in test mode.
    const std::int64_t unit = GameConfig::get_TestMode() ? 1 : 3600;
    s_Deadline = Now() + static_cast<std::int64_t>(s_Grace) * unit;
    s_DeadlineSet = true;
    GameProgress::SetString(Manifest::Menus::kUpdateDeadlineKey, FormatTime(s_Deadline));
}

// Empty text returns at once and leaves the stored state alone. Otherwise Parse has reset the
// state, so the early returns for a disabled check or unusable versions report that no decision
// was made.
std::int32_t UpdateGate::Evaluate(const std::string& text)
{
    if (text.empty())
        return kNotEvaluated;
    const std::string current = GameConfig::get_Instance() != nullptr ? GameConfig::get_Number3() : std::string(Manifest::Menus::kDefaultVersion);
    Parse(text);
    if (!s_Enabled)
        return s_State;
    // With current 1.0.5 (10005), latest 1.2.0 (10200) and required 1.1.0 (10100), the update is
    // required, in grace while at least a second is left. With required 1.0.0 (10000) it is
    // optional. The required version counts only when the latest one is newer than the app as
    // well.
    const std::int32_t c = EncodeVersion(current);
    const std::int32_t r = EncodeVersion(s_Required);
    const std::int32_t l = EncodeVersion(s_Latest);
    if (c <= 0 || r <= 0 || l <= 0)
        return s_State;
    // A device whose system cannot install the update is told nothing of it.
    const std::int32_t platform = GamePlatform::get_Current();
    // A minimum without exactly three parts encodes to 0, which even an unreadable system version
    // of 0 meets. Platforms other than 0 and 1 do not qualify.
    const bool osQualifies = (platform == 0 || platform == 1) &&
                             OsVersion(Utf8(ZizavEngine::SystemInfo::get_operatingSystem())) >= EncodeVersion(platform == 0 ? s_MinOs0 : s_MinOs1);
    if (!osQualifies)
    {
        s_State = kCurrent;
        return s_State;
    }
    // The override works once: its key is deleted even when the number is outside 0 to 3, in which
    // case the state stays undecided. The new deadline is a minute away, so a forced grace period
    // runs out soon.
    if (GameConfig::get_Flag4() && GameProgress::HasKey(Manifest::Menus::kUpdateOverrideKey))
    {
        const std::int32_t forced = GameProgress::GetInt(Manifest::Menus::kUpdateOverrideKey, 0);
        if (forced >= 0 && forced <= 3)
            s_State = forced;
        GameProgress::DeleteKey(Manifest::Menus::kUpdateOverrideKey);
        s_Deadline = Now() + 60;
        s_DeadlineSet = true;
        GameProgress::SetString(Manifest::Menus::kUpdateDeadlineKey, FormatTime(s_Deadline));
    }
    else if (c < l && c < r)
        s_State = SecondsLeft() < 1 ? kRequired : kRequiredInGrace;
    else if (c < l)
        s_State = kOptional;
    else
        s_State = kCurrent;
    // A later requirement starts a grace period of its own.
    if (!GateIsEditor() && (s_State == kCurrent || s_State == kOptional))
        GameProgress::DeleteKey(Manifest::Menus::kUpdateDeadlineKey);
    return s_State;
}

void UpdateGateLoader::Ctor()
{
    result = -1;
    configKey = System::String::New(Manifest::Menus::kUpdateConfigKey);
}

// The callback and the loading flag are set before anything can answer, because the handlers do
// nothing without a callback. With no content service the callback runs inside this call, with -1.
void UpdateGateLoader::Begin(ResultCallback* callback)
{
    isLoading = true;
    resultCallback = callback;
    StartCoroutine(TimeoutRoutine());
    auto* names = plat::do2rur::NewArray<System::String*>(1);
    (*names)[0] = configKey;
    // Offline (no content service) the gate decides nothing.
    Assets* loader = GameServices::get_ContentLoader();
    if (loader == nullptr)
    {
        Finish();
        return;
    }
    loader->Load(names, this, &UpdateGateLoader::HandleFiles, &UpdateGateLoader::HandleFailure, nullptr);
}

// Uses real time, so a changed time scale does not stretch the wait. The loop is not stopped when
// the files arrive; by then the callback is cleared, so nothing is logged or reported twice.
plat::do2rur::Iterator UpdateGateLoader::TimeoutRoutine()
{
    const float started = ZizavEngine::Time::get_realtimeSinceStartup();
    while (ZizavEngine::Time::get_realtimeSinceStartup() - started < kTimeout)
        co_yield nullptr;
    OnTimeout();
}

void UpdateGateLoader::OnTimeout()
{
    // Tested before Finish, which clears the callback and with it the sign that a load was still
    // pending.
    if (resultCallback != nullptr)
        ZizavEngine::Debug::Log(System::String::New(Manifest::Boot::kTimeoutLog));
    Finish();
    timedOut = true;
}

void UpdateGateLoader::Finish()
{
    if (resultCallback == nullptr)
        return;
    result = -1;
    isLoading = false;
    ResultCallback* callback = resultCallback;
    // Cleared before the call, so a callback that starts another load does not have its new
    // callback wiped afterwards.
    resultCallback = nullptr;
    callback->Invoke(-1);
}

// The load can outlast this component, so the target is checked for being alive before it is used.
void UpdateGateLoader::HandleFiles(System::Object* target, plat::do2rur::Array<System::String*>* names, plat::do2rur::Array<System::String*>* paths)
{
    if (auto* loader = plat::do2rur::As<UpdateGateLoader>(target); IsAlive(loader))
        loader->OnLoaded(names, paths);
}

void UpdateGateLoader::HandleFailure(System::Object* target, plat::do2rur::Array<System::String*>*, plat::do2rur::Array<System::String*>*, std::int32_t, System::String*)
{
    if (auto* loader = plat::do2rur::As<UpdateGateLoader>(target); IsAlive(loader))
        loader->Finish();
}

// Without a pending callback, files that arrive late are ignored and not evaluated. If no name
// matches the key, the callback gets -1.
void UpdateGateLoader::OnLoaded(plat::do2rur::Array<System::String*>* names, plat::do2rur::Array<System::String*>* paths)
{
    if (resultCallback == nullptr)
        return;
    if (timedOut)
    {
        Finish();
        return;
    }
    std::int32_t state = -1;
    const std::string key = Utf8(configKey);
    for (std::int32_t i = 0; names != nullptr && paths != nullptr && i < names->Length() && i < paths->Length(); ++i)
        if (Utf8((*names)[i]) == key)
        {
            // A file that cannot be opened reads as empty bytes, for which Evaluate returns the
            // undecided state without parsing.
            std::ifstream file(Utf8((*paths)[i]), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            state = UpdateGate::Evaluate(bytes);
            break;
        }
    result = state;
    isLoading = false;
    ResultCallback* callback = resultCallback;
    resultCallback = nullptr;
    callback->Invoke(state);
}

// Accepts three positive numbers and stores them padded, so "2024-3-7" becomes "2024-03-07". Other
// text stores no date, yet the prompt still counts as answered.
void UpdateGateLoader::StoreAnsweredDate(System::String* text)
{
    isPromptOpen = false;
    const std::vector<std::string> parts = GateSplit(Utf8(text), '-');
    std::int32_t values[3] = {0, 0, 0};
    bool valid = parts.size() == 3;
    for (size_t i = 0; valid && i < 3; ++i)
        valid = GateParseInt(parts[i], values[i]) && values[i] > 0;
    if (valid)
    {
        // Three 32-bit numbers of up to ten digits, two hyphens and the terminator need 33
        // characters, so the buffer holds even oversized input.
        char date[40];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", values[0], values[1], values[2]);
        GameProgress::SetString(Manifest::Boot::kPromptDateKey, date);
    }
    GameProgress::SetInt(Manifest::Boot::kPromptStateKey, 2);
    if (answerCallback != nullptr)
        answerCallback->Invoke(true);
}

// Records state 1 where an answer records 2, and leaves any stored date untouched.
void UpdateGateLoader::StoreDeclined()
{
    isPromptOpen = false;
    GameProgress::SetInt(Manifest::Boot::kPromptStateKey, 1);
    if (answerCallback != nullptr)
        answerCallback->Invoke(false);
}

void UpdateGateLoader::Update()
{
    const float now = ZizavEngine::Time::get_realtimeSinceStartup();
    if (isLoading || isPromptOpen || GateIsEditor() || UpdateGate::get_State() != UpdateGate::kRequiredInGrace)
    {
        // Kept at the present while there is nothing to watch, so the interval starts afresh when
        // a grace period begins.
        nextCheckTime = now;
        return;
    }
    if (UpdateGate::SecondsLeft() > 0)
    {
        if (now >= nextCheckTime)
            nextCheckTime += kCheckInterval;
        return;
    }
    ZizavEngine::Object::Destroy(get_gameObject());
}
}
