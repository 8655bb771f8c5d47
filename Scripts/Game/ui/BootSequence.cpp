/*
 * Runs the boot from the splashes to the first screen, and decides whether the installed version
 * needs an update. Start launches DownloadRoutine and MainRoutine side by side: the first shows
 * download progress, the second plays the splashes, waits for saved progress and outstanding
 * requests, then opens the screen. The two do not wait for each other directly; they meet only in
 * ContentDownloader's static state. UpdateGate parses a small configuration text, compares
 * versions and keeps a deadline in the saved progress.
 */
#include "Scripts/Game/ui/BootSequence.h"

#include "Content/Manifest.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameClock.h"
#include "Scripts/Game/level/GameProgress.h"
#include "Scripts/Game/level/LevelFlowManager.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Cobblecart
{
namespace
{
namespace Menus = Manifest::Menus;

std::string BootText(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

// A text of nothing but white space gives an empty result. The casts matter because isspace is
// undefined for negative char values.
std::string BootTrim(const std::string& text)
{
    size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

std::vector<std::string> BootSplit(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The loop runs one past the end so that the last part is stored too. Empty parts are kept:
    // "a,,b" gives three parts, and an empty text gives one empty part.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == separator)
        {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

// Accepts a text only if the number reaches its end and fits 32 bits, so "12a" is refused. On
// failure the output keeps its old value.
bool BootParseInt(const std::string& text, std::int32_t& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

bool BootParseBool(const std::string& text, bool& out)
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
}

void BootSequence::Start()
{
    s_Stage = kStageStarted;
    shownIndex = -1;
    if (progressKey == nullptr)
        progressKey = System::String::New("");
    StartCoroutine(DownloadRoutine());
    // The persistent service object outlives the boot scene until the boot is done.
    serviceObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Menus::kServiceObject));
    ZizavEngine::Object::DontDestroyOnLoad(serviceObject);
    GameProgress::DeleteKey(Menus::kBootClearedKey);
    // The game services of this build are ready at once: the main routine starts now.
    StartCoroutine(MainRoutine());
}

// Must run as a coroutine. It moves s_Stage through splashes, waits and finished, and ends by
// destroying its own component.
plat::do2rur::Iterator BootSequence::MainRoutine()
{
    hold = false;
    s_Stage = kStageSplashes;
    StartCoroutine(SplashRoutine());
    // The splash routine's own waits, then a frame for it to end.
    float shown = 0.0f;
    for (std::int32_t i = 0; splashes != nullptr && i < splashes->Length(); ++i)
        if ((*splashes)[i] != nullptr)
            shown += (*splashes)[i]->duration;
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(shown);
    co_yield nullptr;
    // Keeps the last splash up until SubmitAnswer clears the flag.
    while (hold)
        co_yield nullptr;
    s_Stage = kStageWaits;
    float timer = kWaitCap;
    while (!GameProgress::get_IsInitialized() && timer > 0.0f)
    {
        timer -= ZizavEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    // The second wait gets a full cap of its own, so together the two can take up to twice
    // kWaitCap.
    timer = kWaitCap;
    while (timer > 0.0f && ContentDownloader::s_OutstandingRequests > 0)
    {
        timer -= ZizavEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    // Requests that outlast the cap are written off, so the boot goes on without them.
    if (timer <= 0.0f)
        ContentDownloader::s_OutstandingRequests = 0;
    s_Stage = kStageFinished;
    // No yield follows, so the rest of the routine still runs in this same step after the
    // component has been marked for destruction.
    ZizavEngine::Object::Destroy(this);
    // In state 2, an update that is required but still has time left, the service object is kept.
    if (UpdateGate::get_State() != 2 && IsAlive(serviceObject))
        ZizavEngine::Object::Destroy(serviceObject);
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance())
        flow->ShowScreen1();
}

plat::do2rur::Iterator BootSequence::SplashRoutine()
{
    if (splashes == nullptr || splashes->Length() == 0)
        co_return;
    ZizavEngine::GameObject* previous = ShowSplash(0);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>((*splashes)[0]->duration);
    for (std::int32_t i = 1; i < splashes->Length(); ++i)
    {
        // The new splash goes up before the old one is taken down, so there is no empty moment
        // between them.
        ZizavEngine::GameObject* shown = ShowSplash(i);
        HideSplash(previous);
        previous = shown;
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>((*splashes)[i]->duration);
    }
    // The last splash stays.
}

// Waits until the downloader has started or already finished. The progress screen appears only for
// a download still under way, so a finished one passes without a screen.
plat::do2rur::Iterator BootSequence::DownloadRoutine()
{
    while (!ContentDownloader::s_Running && !ContentDownloader::s_Finished)
        co_yield nullptr;
    ZizavEngine::GameObject* screen = nullptr;
    if (ContentDownloader::s_Running && !ContentDownloader::s_Finished && IsAlive(progressPrefab))
    {
        screen = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(progressPrefab));
        screen->SetActive(true);
        ZizavEngine::Transform* label = screen->get_transform()->Find(System::String::New(Menus::kProgressLabel));
        progressLabel = label != nullptr ? GetComponentOf<ZizavEngine::TextMesh>(label->get_gameObject()) : nullptr;
        if (progressLabel != nullptr)
        {
            progressTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
            (*progressTexts)[0] = progressLabel;
            progressLabel->set_text(System::String::New(Menus::kProgressStartKey));
        }
        // Half a second here and another after the end keep the screen readable even when the
        // download is very short.
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.5f);
    }
    while (!ContentDownloader::s_Finished)
        co_yield nullptr;
    if (screen != nullptr)
    {
        if (progressLabel != nullptr)
            progressLabel->set_text(System::String::New((BootText(progressLabel->get_text()) + Menus::kProgressDone).c_str()));
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.5f);
        ZizavEngine::Object::Destroy(screen);
        co_yield nullptr;
    }
    while (ContentDownloader::s_Running)
        co_yield nullptr;
}

// Returns null for a bad index, an empty entry or a dead prefab, and then leaves shownSplash and
// shownIndex as they were.
ZizavEngine::GameObject* BootSequence::ShowSplash(std::int32_t index)
{
    if (splashes == nullptr || index < 0 || index >= splashes->Length() || (*splashes)[index] == nullptr || !IsAlive((*splashes)[index]->prefab))
        return nullptr;
    auto* shown = plat::do2rur::As<ZizavEngine::GameObject>(
        ZizavEngine::Object::Instantiate((*splashes)[index]->prefab, ZizavEngine::Vector3 {0, 0, 0}, ZizavEngine::Quaternion {0, 0, 0, 1}));
    if (shown != nullptr)
        shown->SetActive(true);
    shownSplash = shown;
    shownIndex = index;
    return shown;
}

void BootSequence::HideSplash(ZizavEngine::GameObject* splash)
{
    if (!IsAlive(splash))
        return;
    splash->SetActive(false);
    ZizavEngine::Object::Destroy(splash);
}

// Below 0.01 done, the start text appears with the counts alone; after that a percentage is added.
// With done 5, total 20, firstCount 8 and secondCount 2 the ending is " 2/8 (25%)". A total of 0
// shows 0% instead of dividing by it.
void BootSequence::OnProgress(double done, double total, std::int32_t firstCount, std::int32_t secondCount)
{
    char text[96];
    std::string key;
    if (done < 0.01)
    {
        key = Menus::kProgressStartKey;
        std::snprintf(text, sizeof text, " %d/%d", secondCount, firstCount);
    }
    else
    {
        key = Menus::kProgressKey;
        std::snprintf(text, sizeof text, " %d/%d (%.0f%%)", secondCount, firstCount, total > 0.0 ? done / total * 100.0 : 0.0);
    }
    // The key is stored again only when it changes, which saves a new string on every progress
    // call.
    if (key != BootText(progressKey))
        progressKey = System::String::New((key).c_str());
    if (progressLabel != nullptr)
        progressLabel->set_text(System::String::New((key + text).c_str()));
}

// Saves the answer before releasing MainRoutine, so it is already stored when the boot goes on.
void BootSequence::SubmitAnswer(std::int32_t answer)
{
    GameProgress::SetInt(Menus::kBootAnswerKey, answer);
    hold = false;
}

// Turns a three-part version into one comparable number: "2.13.4" becomes 20000 + 1300 + 4 =
// 21304. Any other number of parts gives 0, and a part that is not a number counts as 0. The order
// holds as long as the second and third parts stay below 100.
std::int32_t UpdateGate::EncodeVersion(const std::string& text)
{
    const std::vector<std::string> parts = BootSplit(text, '.');
    if (parts.size() != 3)
        return 0;
    std::int32_t value = 0;
    const std::int32_t weights[3] = {10000, 100, 1};
    for (size_t i = 0; i < 3; ++i)
    {
        std::int32_t part = 0;
        if (!BootParseInt(BootTrim(parts[i]), part))
            part = 0;
        value += part * weights[i];
    }
    return value;
}

std::int64_t UpdateGate::Now()
{
    // A clock set in s_Now replaces the system clock, and both must count seconds on the same
    // scale as the stored deadline.
    if (s_Now != nullptr)
        return s_Now();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Never negative: a deadline already past gives 0, which Evaluate treats as time run out.
std::int64_t UpdateGate::SecondsLeft()
{
    const std::int64_t left = s_Deadline - Now();
    return left < 0 ? 0 : (left > INT32_MAX ? INT32_MAX : left);
}

// Reads "key:value" pairs, split by commas, between the first "{" and the first "}". False means
// the block is missing. A bad value only records an error and leaves its setting unchanged, and
// parsing goes on. Settings are static, so a key that is absent keeps its earlier value.
bool UpdateGate::Parse(const std::string& text)
{
    s_State = -1;
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || open > close)
    {
        s_LastError = Menus::kUpdateConfigError;
        return false;
    }
    for (const std::string& piece : BootSplit(text.substr(open + 1, close - open - 1), ','))
    {
        const std::vector<std::string> pair = BootSplit(piece, ':');
        // A piece with no colon, or with more than one, is skipped without an error, so values
        // cannot contain colons.
        if (pair.size() != 2)
            continue;
        const std::string key = BootTrim(pair[0]);
        const std::string value = BootTrim(pair[1]);
        bool flag = false;
        std::int32_t number = 0;
        const auto refuse = [&] { s_LastError = std::string(Menus::kUpdateValueErrorPrefix) + value + Menus::kUpdateValueErrorSuffix; };
        if (key == "B" || key == "A" || key == "E")
        {
            if (!BootParseBool(value, flag))
                refuse();
            else
                (key == "B" ? s_FlagB : key == "A" ? s_FlagA
                                                   : s_Enabled) = flag;
        }
        else if (key == "G")
        {
            if (!BootParseInt(value, number))
                refuse();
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
    if (!s_Enabled)
        return true;
    // A deadline saved by an earlier run wins, so restarting the game does not restart the grace
    // period.
    const std::string stored = GameProgress::GetString(Menus::kUpdateDeadlineKey, "");
    std::int32_t storedDeadline = 0;
    if (!stored.empty() && BootParseInt(stored, storedDeadline))
    {
        s_Deadline = storedDeadline;
        return true;
    }
    // The grace is in hours: 48 gives a deadline 172800 seconds from now.
    s_Deadline = Now() + static_cast<std::int64_t>(s_Grace) * 3600;
    GameProgress::SetString(Menus::kUpdateDeadlineKey, std::to_string(s_Deadline));
    return true;
}

// Result -1 means undecided, 0 up to date, 1 a newer version exists, 2 an update is required with
// time left, and 3 the time is up. With 1.3.0 required and 1.4.0 latest, 1.2.0 (10200) gives 2 or
// 3, 1.3.5 (10305) gives 1 and 1.4.0 gives 0.
std::int32_t UpdateGate::Evaluate(const std::string& text, const std::string& installedVersion)
{
    if (text.empty())
        return -1;
    const std::string current = installedVersion.empty() ? std::string(Menus::kDefaultVersion) : installedVersion;
    // A configuration without its block decides nothing.
    if (!Parse(text) || !s_Enabled)
        return s_State;
    const std::int32_t c = EncodeVersion(current);
    const std::int32_t r = EncodeVersion(s_Required);
    const std::int32_t l = EncodeVersion(s_Latest);
    // A version that encodes to 0 cannot be compared, so the state stays at the -1 that Parse set.
    if (c <= 0 || r <= 0 || l <= 0)
        return s_State;
    if (GameProgress::HasKey(Menus::kUpdateOverrideKey))
    {
        const std::int32_t forced = GameProgress::GetInt(Menus::kUpdateOverrideKey, 0);
        if (forced >= 0 && forced <= 3)
            s_State = forced;
        // The override works once: its key is deleted even when its value is out of range, and the
        // deadline moves to a minute from now.
        GameProgress::DeleteKey(Menus::kUpdateOverrideKey);
        s_Deadline = Now() + 60;
        GameProgress::SetString(Menus::kUpdateDeadlineKey, std::to_string(s_Deadline));
    }
    else if (c < l && c < r)
        s_State = SecondsLeft() < 1 ? 3 : 2;
    else if (c < l)
        s_State = 1;
    else
        s_State = 0;
    // Without a required update the deadline is dropped, so a later requirement starts with a full
    // grace period.
    if (s_State == 0 || s_State == 1)
        GameProgress::DeleteKey(Menus::kUpdateDeadlineKey);
    return s_State;
}
}
