/*
 * Keeps a cooldown that starts with a rewarded video and shows the time left. The one persistent
 * manager reads its settings, then creates the ad placement and the time query, whose callbacks
 * change its state. The reward time is saved in seconds from the time query, while the running
 * countdown is a deadline on the engine's real-time clock. The indicator polls that deadline each
 * frame and switches its object off when it passes.
 */
#include "Scripts/Game/screens/Cooldown.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "Content/Manifest/services/Boost.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/ads/AdPlacement.h"
#include "Scripts/Game/rewards/ConnectivityProbe.h"

namespace Cobblecart
{
namespace BoostTexts = Manifest::Boost;

// ---- The saved time of the last reward, in the local store.

std::int32_t GameProgress::GetLastRewardTime()
{
    // The default of -1 marks that no reward was ever saved; OnTimeConfirmed accepts only values
    // of 1 and above.
    return GetInt(BoostTexts::kLastRewardKey, -1);
}

void GameProgress::SetLastRewardTime(std::int32_t seconds)
{
    SetInt(BoostTexts::kLastRewardKey, seconds);
}

// ---- Time spans as text.

std::string TimeSpanText::FormatPositive(std::int64_t seconds)
{
    // Only the two largest units are written and the remainder is cut, not rounded: 90061 gives 1d
    // 1h, 3661 gives 1h 01m and 125 gives 2m 05s.
    const std::int64_t days = seconds / 86400, hours = seconds / 3600 % 24, minutes = seconds / 60 % 60, rest = seconds % 60;
    char text[64];
    if (days > 0)
        std::snprintf(text, sizeof text, "%lldd %lldh", static_cast<long long>(days), static_cast<long long>(hours));
    else if (hours > 0)
        std::snprintf(text, sizeof text, "%lldh %02lldm", static_cast<long long>(hours), static_cast<long long>(minutes));
    else if (minutes > 0)
        std::snprintf(text, sizeof text, "%lldm %02llds", static_cast<long long>(minutes), static_cast<long long>(rest));
    else
        std::snprintf(text, sizeof text, "%llds", static_cast<long long>(rest));
    return text;
}

std::string TimeSpanText::FormatNonPositive(std::int64_t)
{
    return "0s";
}

// ---- The manager.

void Cooldown::Awake()
{
    // A scene that brings its own copy keeps the first one.
    if (Cooldown* kept = GenericSingleton<Cooldown>::GetStoredInstance(); kept != nullptr && kept != this)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    GenericSingleton<Cooldown>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    // Negative values mean no answer yet and no cooldown running, so nothing counts as active
    // until the time query or a reward sets a deadline.
    timeAnswerAt = -1.0f;
    deadline = -1.0f;
    isTimeKnown = 0;
    if (!GameDataTable::get_IsLoaded())
    {
        // Exactly one path runs SetUp: this callback once the table arrives, or the direct calls
        // below when it is already there.
        GameDataTable::add_OnLoaded(this, &Cooldown::OnLoadedThunk);
        return;
    }
    // The settings come first because a time answer, which SetUp requests, computes the deadline
    // from cooldownSeconds.
    ReadTable();
    SetUp();
}

void Cooldown::OnLoadedThunk(System::Object* target)
{
    if (auto* cooldown = plat::do2rur::As<Cooldown>(target); IsAlive(cooldown))
        cooldown->OnTableLoaded();
}

void Cooldown::OnTableLoaded()
{
    ReadTable();
    SetUp();
}

void Cooldown::ReadTable()
{
    // A table without the entries keeps the game's own values rather than a boost of no length.
    cooldownSeconds = GameDataTable::GetInt(BoostTexts::kTable, BoostTexts::kCooldownKey, BoostTexts::kDefaultCooldownSeconds);
    rewardAmount = GameDataTable::GetInt(BoostTexts::kTable, BoostTexts::kRewardKey, BoostTexts::kDefaultRewardAmount);
}

void Cooldown::SetUp()
{
    placement = AdPlacement::Create(System::String::New(AdPlacements::kP8), this);
    placement->Set(AdPlacement::kReady, [](System::Object* owner) { plat::do2rur::As<Cooldown>(owner)->OnAdLoaded(); });
    placement->Set(AdPlacement::kUnavailable, [](System::Object* owner) { plat::do2rur::As<Cooldown>(owner)->OnAdFailed(); });
    placement->Set(AdPlacement::kWatched, [](System::Object* owner) { plat::do2rur::As<Cooldown>(owner)->OnAdRewarded(); });
    // The service reports a video on screen as its shown state.
    placement->Set(AdPlacement::kIdle, [](System::Object* owner) { plat::do2rur::As<Cooldown>(owner)->OnAdStarted(); });
    placement->Set(AdPlacement::kLoading, [](System::Object*) {});
    placement->Set(AdPlacement::kClosed, [](System::Object* owner) { plat::do2rur::As<Cooldown>(owner)->OnAdClosed(); });
    placement->CheckAvailability();
    timeQuery = plat::do2rur::New<ConnectivityProbe>();
    // The listener is attached before Check, so that even an immediate answer reaches it.
    timeQuery->add_Completed(this, &Cooldown::OnTimeThunk);
    timeQuery->Check();
}

void Cooldown::OnDestroy()
{
    GameDataTable::remove_OnLoaded(this, &Cooldown::OnLoadedThunk);
    // A duplicate destroyed in Awake, or a manager removed before the table loaded, has neither
    // object, hence the null tests.
    if (placement != nullptr)
        placement->Dispose();
    if (timeQuery != nullptr)
        timeQuery->ClearCompleted();
}

void Cooldown::OnAdLoaded()
{
    isReady = true;
    isShowing = false;
    // Waiting listeners are told once and then dropped; whoever wants to hear of a later video has
    // to add itself again.
    if (ReadyAction* handlers = adReady)
    {
        handlers->Invoke(true);
        adReady = nullptr;
    }
}

void Cooldown::OnAdFailed()
{
    isReady = false;
    isShowing = false;
    // The failure's listeners stay (each leaves by itself); those waiting for a video do not.
    if (Action* handlers = adFailed)
    {
        handlers->Invoke();
        adReady = nullptr;
    }
}

void Cooldown::OnAdRewarded()
{
    // The cooldown does not start here but in OnRewardTime, when the synchronised time arrives.
    // The reward handlers below are called without regard to whether that succeeds.
    if (timeQuery != nullptr)
        timeQuery->SyncOnce(this, &Cooldown::OnSyncThunk);
    isReady = false;
    if (Action* handlers = rewardEarned)
    {
        handlers->Invoke();
        rewardEarned = nullptr;
    }
}

void Cooldown::OnAdStarted()
{
    isReady = false;
    isShowing = true;
}

void Cooldown::OnAdClosed()
{
    // Asks for the next video straight away. isShowing stays set until the loaded or failed
    // callback clears it, so RequestIfIdle adds no request of its own before then.
    if (placement != nullptr)
        placement->CheckAvailability();
    if (Action* handlers = adClosed)
    {
        handlers->Invoke();
        adClosed = nullptr;
    }
}

void Cooldown::OnTimeThunk(System::Object* target, std::uint32_t seconds)
{
    if (auto* cooldown = plat::do2rur::As<Cooldown>(target); IsAlive(cooldown))
        cooldown->OnTimeConfirmed(seconds);
}

void Cooldown::OnSyncThunk(System::Object* target, bool success, std::int32_t seconds)
{
    if (auto* cooldown = plat::do2rur::As<Cooldown>(target); IsAlive(cooldown))
        cooldown->OnRewardTime(success, seconds);
}

void Cooldown::OnTimeConfirmed(std::uint32_t now)
{
    const float realNow = ZizavEngine::Time::get_realtimeSinceStartup();
    timeAnswerAt = realNow;
    const std::int64_t saved = GameProgress::GetLastRewardTime();
    // The sum is done in 64 bits, so neither a late saved time nor the unsigned clock value can
    // wrap. Saved 1000, a cooldown of 600 and now 1200 leave 400 seconds.
    const std::int64_t left = saved + cooldownSeconds - static_cast<std::int64_t>(now);
    // The remaining seconds are moved onto the real-time clock, so later queries need no further
    // time answer. A missing save or a cooldown already over gives -1.
    deadline = saved >= 1 && left >= 1 ? realNow + static_cast<float>(left) : -1.0f;
    // Listeners hear only the first answer; later ones just correct the deadline.
    if (isTimeKnown == 0)
    {
        isTimeKnown = 1;
        if (Action* handlers = timeKnown)
            handlers->Invoke();
    }
}

void Cooldown::OnRewardTime(bool success, std::int32_t seconds)
{
    // A synchronisation that failed leaves the boost as it was.
    if (!success)
        return;
    // The saved time lets a later start of the game work out what is left, while the deadline set
    // next serves this run with the full cooldown.
    GameProgress::SetLastRewardTime(seconds);
    deadline = ZizavEngine::Time::get_realtimeSinceStartup() + static_cast<float>(cooldownSeconds);
    // The indicator's object may have been switched off when an earlier cooldown ran out, so it is
    // switched on again here.
    if (CooldownIndicator* indicator = CooldownIndicator::get_Instance())
        indicator->get_gameObject()->SetActive(true);
}

bool Cooldown::get_IsActive()
{
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    return cooldown != nullptr && cooldown->get_Remaining() > 0.0f;
}

float Cooldown::get_Remaining()
{
    // Goes negative once the deadline has passed. The idle deadline of -1 is below any time since
    // startup, so it too reads as over.
    return deadline - ZizavEngine::Time::get_realtimeSinceStartup();
}

float Cooldown::get_SinceTimeAnswer()
{
    // Before the first answer the age is the largest float, so a caller testing for an old answer
    // finds it out of date.
    if (timeAnswerAt < 0.0f)
        return std::numeric_limits<float>::max();
    return ZizavEngine::Time::get_realtimeSinceStartup() - timeAnswerAt;
}

std::string Cooldown::FormatSeconds(float seconds)
{
    // Negative spans become 0 and fractions are cut, so 0.5 gives 0s. The bound below lies just
    // under the 64-bit limit, since converting a larger float would be undefined.
    const float clamped = std::clamp(seconds, 0.0f, std::numeric_limits<float>::max());
    // A span of whole seconds, as long as the span's own range holds.
    const std::int64_t whole = clamped >= 9.2e18f ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(clamped);
    return whole > 0 ? TimeSpanText::FormatPositive(whole) : TimeSpanText::FormatNonPositive(whole);
}

std::string Cooldown::get_RemainingText()
{
    return FormatSeconds(get_Remaining());
}

std::string Cooldown::get_CooldownText()
{
    return FormatSeconds(static_cast<float>(cooldownSeconds));
}

void Cooldown::RequestIfIdle()
{
    if (!isShowing && placement != nullptr)
        placement->CheckAvailability();
}

void Cooldown::ShowIfReady()
{
    if (isReady && placement != nullptr)
        placement->Show();
}

void Cooldown::RestartTimeQuery()
{
    if (timeQuery != nullptr)
        timeQuery->Check();
}

// ---- The countdown display.

CooldownIndicator* CooldownIndicator::get_Instance()
{
    // The static pointer can outlast its object across scenes, so a destroyed indicator is
    // reported as none.
    return IsAlive(s_Instance) ? s_Instance : nullptr;
}

void CooldownIndicator::Awake()
{
    // A second indicator on another object removes itself before touching s_Instance, so the first
    // stays the registered one.
    if (CooldownIndicator* kept = get_Instance(); kept != nullptr && kept->get_gameObject() != get_gameObject())
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    plat::do2rur::Array<ZizavEngine::Component*>* found = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), true);
    renderers = plat::do2rur::NewArray<ZizavEngine::Renderer*>(found != nullptr ? found->Length() : 0);
    for (std::int32_t i = 0; i < renderers->Length(); ++i)
        (*renderers)[i] = plat::do2rur::As<ZizavEngine::Renderer>((*found)[i]);
    // No real time part is -1, so the first pass of Countdown is sure to write the texts.
    shownHours = shownMinutes = shownSeconds = -1;
    s_Instance = this;
}

std::string CooldownIndicator::Format(std::int32_t hours, std::int32_t minutes, std::int32_t seconds)
{
    // The leading unit is unpadded and the units after it take two digits: 3725 seconds arrive as
    // 1, 2, 5 and give 1:02:05, 65 gives 1:05 and 9 gives 9.
    char text[32];
    if (hours >= 1)
        std::snprintf(text, sizeof text, "%d:%02d:%02d", hours, minutes, seconds);
    else if (minutes >= 1)
        std::snprintf(text, sizeof text, "%d:%02d", minutes, seconds);
    else
        std::snprintf(text, sizeof text, "%d", seconds);
    return text;
}

plat::do2rur::Iterator CooldownIndicator::Countdown()
{
    for (;;)
    {
        if (!get_enabled())
            co_return;
        Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
        const float remaining = cooldown != nullptr ? cooldown->get_Remaining() : -1.0f;
        if (remaining <= 0.0f)
        {
            // The coroutine ends along with the display, so the next cooldown needs a new
            // Countdown started.
            get_gameObject()->SetActive(false);
            co_return;
        }
        // Fractions are cut, so the last second shows 0 until the deadline itself passes.
        const std::int64_t whole = static_cast<std::int64_t>(remaining);
        const std::int32_t hours = static_cast<std::int32_t>(whole / 3600 % 24);
        const std::int32_t minutes = static_cast<std::int32_t>(whole / 60 % 60);
        const std::int32_t seconds = static_cast<std::int32_t>(whole % 60);
        // The loop runs each frame, but a new string is made and handed to the texts only when a
        // shown part changes, about once a second.
        if (hours != shownHours || minutes != shownMinutes || seconds != shownSeconds)
        {
            shownHours = hours;
            shownMinutes = minutes;
            shownSeconds = seconds;
            System::String* text = System::String::New(Format(hours, minutes, seconds).c_str());
            for (std::int32_t i = 0; texts != nullptr && i < texts->Length(); ++i)
                if (IsAlive((*texts)[i]))
                    (*texts)[i]->set_text(text);
            ++writeCount;
        }
        co_yield nullptr;
    }
}

void CooldownIndicator::SetMaterial(ZizavEngine::Material* material)
{
    // All renderers found in Awake, including those on inactive children, get the same shared
    // material; before Awake has filled the array this does nothing.
    for (std::int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
        if (IsAlive((*renderers)[i]))
            (*renderers)[i]->set_sharedMaterial(material);
}
}
