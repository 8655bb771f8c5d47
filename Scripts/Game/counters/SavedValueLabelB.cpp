/*
 * Feeds the base label's counting with the difference between a progress counter and a movable
 * baseline. A baseline event or an input replaces the baseline, and Refresh(false) then gives the
 * base label a new target to count towards. Beside this run two alternating states: listening for
 * a reward, and waiting on a scheduled call, which refreshes the label and goes back to listening.
 */
#include "Scripts/Game/counters/SavedValueLabelB.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/screens/Cooldown.h"

namespace Cobblecart
{
namespace
{
using Handler = ZizavEngine::Events::ZizavAction<>;

ZizavEngine::AudioSource* SecondLabelSound(std::int32_t index)
{
    // A missing manager, catalog or list, an index past the end and a dead entry all give null,
    // which the base label turns into an empty sound list. Callers must pass an index of 0 or
    // more.
    if (GenericSingleton<LevelFlowManager>::GetInstance() == nullptr)
        return nullptr;
    LevelCatalog* catalog = CachedBehaviour::get_sceneRef4();
    if (!IsAlive(catalog) || catalog->labelSounds == nullptr || index >= catalog->labelSounds->Length())
        return nullptr;
    ZizavEngine::AudioSource* sound = (*catalog->labelSounds)[index];
    return IsAlive(sound) ? sound : nullptr;
}
}

void SavedValueLabelB::OnLabelAwake()
{
    s_Instance = this;
    // With the fixed value set, neither the reward listener nor the scheduled call is set up here,
    // though the instance is still recorded.
    if (GameConfig::get_Text2IsFixedValue())
        return;
    if (Cooldown::get_IsActive())
        WaitForCooldownEnd();
    else
        ListenToCooldown();
}

void SavedValueLabelB::OnLabelEnabled()
{
    TypedEvent<CounterBaselineEvent>::AddListener(this, &SavedValueLabelB::OnBaselineThunk);
    // The base label has already refreshed with the previous baseline when this hook runs, so the
    // stored one needs a refresh of its own. Refresh(true) writes the difference at once instead
    // of counting to it.
    baseline = GameProgress::GetInt(kBaselineKey, 0, kStorageLocal);
    Refresh(false);
    Refresh(true);
}

void SavedValueLabelB::OnLabelDisabled()
{
    TypedEvent<CounterBaselineEvent>::RemoveListener(this, &SavedValueLabelB::OnBaselineThunk);
}

std::int32_t SavedValueLabelB::GetValue()
{
    // With the counter at 12 and the baseline at 10 the label shows 2. A baseline above the
    // counter gives a negative number.
    return GameProgress::GetCounterI() - baseline;
}

ZizavEngine::AudioSource* SavedValueLabelB::GetSoundA()
{
    return SecondLabelSound(0);
}

ZizavEngine::AudioSource* SavedValueLabelB::GetSoundB()
{
    return SecondLabelSound(1);
}

void SavedValueLabelB::OnBaselineThunk(System::Object* target, const CounterBaselineEvent& event)
{
    if (auto* label = plat::do2rur::As<SavedValueLabelB>(target); IsAlive(label))
        label->OnBaselineNotified(event.value);
}

void SavedValueLabelB::OnBaselineNotified(std::int32_t value)
{
    baseline = value;
    Refresh(false);
}

void SavedValueLabelB::OnInput(std::int32_t code, std::int32_t value)
{
    // Codes 2, 3 and 4 bring a new baseline in value. It goes to the field alone, and the next
    // enable reads the stored baseline again.
    if (code < 2 || code > 4)
        return;
    baseline = value;
    Refresh(false);
}

void SavedValueLabelB::WaitForCooldownEnd()
{
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    if (cooldown != nullptr)
        cooldown->remove_RewardEarned(Handler::Bind<&SavedValueLabelB::OnCooldownStarted>(this));
    // The flag must be cleared along with the handler, or ListenToCooldown would later return
    // early and the next reward would go unheard.
    listening = false;
    ServerClock* timers = GenericSingleton<ServerClock>::GetInstance();
    if (timers == nullptr)
        return;
    // One call at a time: a second reward before the end moves it.
    timers->CancelScheduled(this);
    timers->Schedule(cooldown != nullptr ? cooldown->get_Remaining() : 0.0f, this, &SavedValueLabelB::OnTimerThunk);
    scheduled = true;
}

void SavedValueLabelB::ListenToCooldown()
{
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    // Without the flag, a repeated call would add the handler twice and answer one reward two
    // times.
    if (cooldown == nullptr || listening)
        return;
    cooldown->add_RewardEarned(Handler::Bind<&SavedValueLabelB::OnCooldownStarted>(this));
    listening = true;
}

void SavedValueLabelB::OnTimerThunk(System::Object* owner)
{
    if (auto* label = plat::do2rur::As<SavedValueLabelB>(owner); IsAlive(label))
        label->OnCooldownEnded();
}

void SavedValueLabelB::OnCooldownEnded()
{
    scheduled = false;
    Refresh(false);
    ListenToCooldown();
}

void SavedValueLabelB::OnDestroy()
{
    ValueLabel::OnDestroy();
    // The scheduled call and the reward handler both refer to this label, so they are withdrawn
    // whichever state it was in.
    if (ServerClock* timers = GenericSingleton<ServerClock>::GetStoredInstance())
        timers->CancelScheduled(this);
    if (Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance())
        cooldown->remove_RewardEarned(Handler::Bind<&SavedValueLabelB::OnCooldownStarted>(this));
}
}
