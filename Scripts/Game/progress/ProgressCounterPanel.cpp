/*
 * Puts five stored progress counters on their labels and keeps them current. Start shows the
 * stored values, then listens for counter changes and purchases; both end in Show, which writes
 * the number first and the highlight after it. A flag per kind of listener keeps it from being
 * added twice, and OnDestroy removes just what those flags say was added. The command listener is
 * separate: it comes with OnEnable and outlives OnDisable, because a hidden panel must still hear
 * the command that shows it again.
 */
#include "Scripts/Game/progress/ProgressCounterPanel.h"

#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/rewards/LevelRewardOffers.h"
#include "Scripts/Game/shop/StoreManager.h"

#include <string>

namespace Cobblecart
{
namespace
{
// Each number within its row.
constexpr float kCounterTextSize = 0.12f;

// One static handler per counter event: the event's value onto its label.
template<class Event, void (ProgressCounterPanel::*Show)(std::int32_t, bool)>
void OnCounterEvent(System::Object* target, const Event& event)
{
    // The event system hands back the plain object given at subscription, so it is cast to the
    // panel first, and a panel no longer alive is skipped.
    if (auto* panel = static_cast<ProgressCounterPanel*>(target); IsAlive(panel))
        (panel->*Show)(event.value, event.highlight);
}

// Adding and removing name the same instance of OnCounterEvent, so the function pointer given to
// RemoveListener is the one AddListener got. Event and Show must stay paired alike in both
// branches.
template<class Event, void (ProgressCounterPanel::*Show)(std::int32_t, bool)>
void SubscribeCounter(ProgressCounterPanel* panel, bool add)
{
    if (add)
        TypedEvent<Event>::AddListener(panel, &OnCounterEvent<Event, Show>);
    else
        TypedEvent<Event>::RemoveListener(panel, &OnCounterEvent<Event, Show>);
}

// The one list that pairs each event type with its counter, used for both directions, so a counter
// added here is also unsubscribed.
void SubscribeCounters(ProgressCounterPanel* panel, bool add)
{
    SubscribeCounter<CounterChangedE, &ProgressCounterPanel::OnCounterE>(panel, add);
    SubscribeCounter<CounterChangedA, &ProgressCounterPanel::OnCounterA>(panel, add);
    SubscribeCounter<CounterChangedB, &ProgressCounterPanel::OnCounterB>(panel, add);
    SubscribeCounter<CounterChangedC, &ProgressCounterPanel::OnCounterC>(panel, add);
    SubscribeCounter<CounterChangedD, &ProgressCounterPanel::OnCounterD>(panel, add);
}
}

// Applies the stored highlight again after the text is shown, so a new number keeps the colour its
// label had.
void CounterLabel::SetText(const std::string& text)
{
    LevelCompleteScreen::ShowText(number, text, false, kCounterTextSize);
    SetHighlighted(highlighted);
}

// Gives an empty string when the number object is gone or holds no text, the same result as a
// label that shows an empty text.
std::string CounterLabel::get_Text()
{
    return IsAlive(number) && number->text != nullptr ? number->text->ToUtf8() : std::string();
}

// The state is kept even when there is no live marker, so get_Locked answers for labels without a
// lock object too.
void CounterLabel::SetLocked(bool value)
{
    locked = value;
    if (IsAlive(lockMarker))
        lockMarker->SetActive(value);
}

// Stores the state before looking for the mesh: without a live number or a TextMesh nothing is
// coloured now, but the next SetText applies the stored state.
void CounterLabel::SetHighlighted(bool value)
{
    highlighted = value;
    if (auto* mesh = IsAlive(number) ? GetComponentOf<ZizavEngine::TextMesh>(number->get_gameObject()) : nullptr)
        mesh->set_color(value ? ZizavEngine::Color {1.0f, 0.83f, 0.2f, 1.0f} : ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f});
}

// Only zero depends on the store: 0 gives an empty text with the store present and "0" without it,
// while 7 gives "7" either way.
std::string ProgressCounterPanel::NumberText(std::int32_t value, bool storePresent)
{
    return value == 0 && storePresent ? std::string() : std::to_string(value);
}

void ProgressCounterPanel::ShowNumber(CounterLabel* label, std::int32_t value)
{
    if (IsAlive(label))
        label->SetText(NumberText(value, GenericSingleton<StoreManager>::IsInstantiated()));
}

// SetText colours the number with the old highlight, so the new one has to be set after it.
void ProgressCounterPanel::Show(CounterLabel* label, std::int32_t value, bool highlight)
{
    ShowNumber(label, value);
    if (IsAlive(label))
        label->SetHighlighted(highlight);
}

void ProgressCounterPanel::RefreshAll()
{
    OnCounterE(GameProgress::GetCounterE(), false);
    OnCounterA(GameProgress::GetCounterA(), false);
    OnCounterB(GameProgress::GetCounterB(), false);
    OnCounterC(GameProgress::GetCounterC(), false);
    OnCounterD(GameProgress::GetCounterD(), false);
}

// Without offers the locks stay as they were. Otherwise each label is locked exactly when its flag
// is false: rewardOfferedB false locks labelB. Counter E has no reward flag of its own here and
// follows canContinue.
void ProgressCounterPanel::ShowLevelLocks()
{
    LevelManager* level = GenericSingleton<LevelManager>::GetInstance();
    LevelRewardOffers* offers = LevelRewardOffers::Of(level);
    if (offers == nullptr)
        return;
    const struct
    {
        CounterLabel* label;
        bool open;
    } locks[] = {{labelA, offers->rewardOfferedA}, {labelB, offers->rewardOfferedB}, {labelC, offers->rewardOfferedC}, {labelE, offers->canContinue}, {labelD, offers->rewardOfferedD}};
    for (const auto& lock : locks)
        if (IsAlive(lock.label))
            lock.label->SetLocked(!lock.open);
}

// One way only: false returns at once and leaves both markers as they are, so this never turns an
// open panel back to closed.
void ProgressCounterPanel::SetOpenState(bool open)
{
    if (!open)
        return;
    if (IsAlive(closedMarker))
        closedMarker->SetActive(false);
    if (IsAlive(openMarker))
        openMarker->SetActive(true);
}

// Searches depth first and does not test the starting transform itself. A child is compared before
// its own descendants, but its whole branch comes before the next sibling: with children P,
// holding an X, and a second X, the X under P is returned. Null means no match, a dead start or a
// null name.
ZizavEngine::Transform* ProgressCounterPanel::FindDeep(ZizavEngine::Transform* transform, System::String* name)
{
    if (!IsAlive(transform) || name == nullptr)
        return nullptr;
    const std::string wanted = name->ToUtf8();
    for (std::int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = transform->GetChild(i);
        if (child->get_name()->ToUtf8() == wanted)
            return child;
        if (ZizavEngine::Transform* deeper = FindDeep(child, name))
            return deeper;
    }
    return nullptr;
}

void ProgressCounterPanel::Start()
{
    LevelManager* level = GenericSingleton<LevelManager>::GetInstance();
    // The race is the panel's mode type.
    gameMode = IsAlive(level) ? plat::do2rur::As<CakeRaceMode>(level->get_GameMode()) : nullptr;
    // The flag guards against a second registration; OnDestroy binds the same method to the same
    // panel to take it off again.
    if (!listeningPurchases)
        StoreManager::add_OnPurchaseSucceeded(StoreManager::PurchaseHandler::Bind<&ProgressCounterPanel::OnPurchaseSucceeded>(this));
    listeningPurchases = true;
    OnCounterE(GameProgress::GetCounterE(), false);
    OnCounterA(GameProgress::GetCounterA(), false);
    OnCounterB(GameProgress::GetCounterB(), false);
    OnCounterC(GameProgress::GetCounterC(), false);
    OnCounterD(GameProgress::GetCounterD(), false);
    // No game mode of this game holds per-counter values: no counter is highlighted.
    for (CounterLabel* label : {labelA, labelB, labelC, labelD})
        if (IsAlive(label))
            label->SetHighlighted(false);
    // Stays empty when there is no flow manager or scene name, and the key is then the suffix
    // alone. For a scene "Hill" the key read is "Hill.countersOpen", false when nothing is stored.
    std::string scene;
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance(); flow != nullptr && flow->GetCurrentSceneName() != nullptr)
        scene = flow->GetCurrentSceneName()->ToUtf8();
    const bool open = GameProgress::GetBool(scene + kOpenSuffix, false);
    // Has to come after OnCounterE above, which passes false and would clear this highlight.
    if (IsAlive(labelE))
        labelE->SetHighlighted(open);
    SetOpenState(open);
    if (!listeningCounters)
        SubscribeCounters(this, true);
    listeningCounters = true;
    for (CounterLabel* label : {labelA, labelB, labelC, labelE, labelD})
        if (IsAlive(label))
            label->panel = this;
    if (IsAlive(startupObject))
        startupObject->SetActive(false);
    ShowLevelLocks();
}

// Each flag is cleared after its removal, so a second call removes nothing, and a panel whose
// Start never ran skips the purchase and counter listeners.
void ProgressCounterPanel::OnDestroy()
{
    if (listeningPurchases)
        StoreManager::remove_OnPurchaseSucceeded(StoreManager::PurchaseHandler::Bind<&ProgressCounterPanel::OnPurchaseSucceeded>(this));
    listeningPurchases = false;
    if (listeningCounters)
        SubscribeCounters(this, false);
    listeningCounters = false;
    if (listeningCodes)
        TypedEvent<GameCommandEvent>::RemoveListener(this, &ProgressCounterPanel::OnCommand);
    listeningCodes = false;
}

// Runs again each time the panel is shown, while OnDisable removes nothing; without the flag every
// hide and show would add one more listener.
void ProgressCounterPanel::OnEnable()
{
    if (!listeningCodes)
        TypedEvent<GameCommandEvent>::AddListener(this, &ProgressCounterPanel::OnCommand);
    listeningCodes = true;
}

void ProgressCounterPanel::OnDisable()
{
    // The codes stay heard until the panel goes: hidden by code 31, it shows again on code 32.
}

void ProgressCounterPanel::OnPurchaseSucceeded(std::int32_t)
{
    RefreshAll();
}

void ProgressCounterPanel::OnCommand(System::Object* target, const GameCommandEvent& event)
{
    if (auto* panel = static_cast<ProgressCounterPanel*>(target); IsAlive(panel))
        panel->OnShowCode(event.command);
}

void ProgressCounterPanel::OnShowCode(std::int32_t code)
{
    if (code == kHideCode)
        get_gameObject()->SetActive(false);
    else if (code == kShowCode)
    {
        LevelManager* level = GenericSingleton<LevelManager>::GetInstance();
        // At GoalReached the show command is ignored. With no live level manager there is no state
        // to forbid it, so the panel is shown.
        if (!IsAlive(level) || level->get_GameState() != GameState::GoalReached)
            get_gameObject()->SetActive(true);
    }
}
}
