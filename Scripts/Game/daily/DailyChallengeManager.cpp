/*
 * Runs the life of the daily set: Awake subscribes and starts a coroutine that polls readiness,
 * Initialize then loads the saved entries or has Generate draw new ones, and the refresh timer
 * leads back to Generate through Regenerate. The entries, the weights and the layout tables are
 * static, so handlers and drawing code share one copy, and PickChallenge compares each draw with
 * the slots already filled. Marking an entry changes it in memory and writes it to the progress
 * store at once. A level start looks its challenge up in the same entries and spawns the
 * collectible.
 */
#include "Scripts/Game/notify/NotificationScheduler.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Scripts/Game/daily/DailyChallengeManager.h"

#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/daily/ChallengeCollectible.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Game/boot/BootReadyFlag.h"
#include "Scripts/Game/rewards/CollectibleGroupRotation.h"

#include "Platform/Core/values/Json.h"

#include <cstdio>

namespace Cobblecart
{
namespace
{
// A JSON object's values as texts, the form of the remote configuration's tables.
std::map<std::string, std::string> DailyTableOfJson(const std::string& text)
{
    std::map<std::string, std::string> table;
    // Exceptions are off, so malformed text comes back as a discarded value and yields an empty
    // table.
    const nlohmann::json decoded = nlohmann::json::parse(text, nullptr, false);
    if (decoded.is_discarded() || !decoded.is_object())
        return table;
    // A string is taken without its quotes and anything else in its JSON form, so the number 5 and
    // the string "5" both give the text 5.
    for (const auto& [key, value] : decoded.items())
        table[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return table;
}
}

// The static entries and weights outlive a manager object, so a new one resets them. The layout
// table must exist before the coroutine starts, since the readiness test asks it.
void DailyChallengeManager::Awake()
{
    GenericSingleton<DailyChallengeManager>::SetPersistentInstance(this);
    s_Entries.clear();
    s_Configs = ChallengeConfigs();
    layoutTable = std::make_unique<DailyLayoutTable>(Utf8(defaultDateTable), Utf8(defaultWeekdayTable));
    StartCoroutine(WaitUntilReadyThenInitialize());
    TypedEvent<LevelStartedEvent>::AddListener(this, &DailyChallengeManager::OnLevelStarted);
    TypedEvent<ProfileLoadedEvent>::AddListener(this, &DailyChallengeManager::OnReinitialize);
    TypedEvent<TimersLoadedEvent>::AddListener(this, &DailyChallengeManager::OnTimersLoaded);
    if (!GameDataTable::get_IsLoaded())
        GameDataTable::add_OnLoaded(this, &DailyChallengeManager::OnTablesLoaded);
}

// Takes back the subscriptions made in Awake, Initialize and OnClockReady, so that no event source
// calls into a destroyed manager. The clock and the notification service are checked first, as
// they may be gone already at teardown.
void DailyChallengeManager::OnDestroy()
{
    TypedEvent<LevelStartedEvent>::RemoveListener(this, &DailyChallengeManager::OnLevelStarted);
    TypedEvent<ProfileLoadedEvent>::RemoveListener(this, &DailyChallengeManager::OnReinitialize);
    TypedEvent<TimersLoadedEvent>::RemoveListener(this, &DailyChallengeManager::OnTimersLoaded);
    GameDataTable::remove_OnLoaded(this, &DailyChallengeManager::OnTablesLoaded);
    if (ServerClock* clock = GenericSingleton<ServerClock>::GetInstance(); IsAlive(clock))
        clock->RemoveTimerListener(System::String::New(RefreshTimerName), this, &DailyChallengeManager::OnRefreshTimer);
    if (NotificationService* service = GenericSingleton<NotificationService>::GetStoredInstance(); IsAlive(service))
        service->onEnabledChanged = NotificationService::EnabledHandler::Remove(service->onEnabledChanged,
            NotificationService::EnabledHandler::Bind<&DailyChallengeManager::ScheduleNotifications>(this));
}

// The condition is tested before the first yield, so a target that is ready at the start gets its
// action without waiting a frame. The action may be null; the condition may not.
plat::do2rur::Iterator DailyChallengeManager::WaitUntilThen(System::Object* target, TargetCondition condition, TargetAction action)
{
    while (!condition(target))
        co_yield nullptr;
    if (action != nullptr)
        action(target);
}

// The lambdas capture nothing, which lets them convert to the plain function pointers
// WaitUntilThen takes; the manager travels as the target.
plat::do2rur::Iterator DailyChallengeManager::WaitUntilReadyThenInitialize()
{
    return WaitUntilThen(
        this, [](System::Object* target) { return static_cast<DailyChallengeManager*>(target)->IsReadyToInitialize(); },
        [](System::Object* target) { static_cast<DailyChallengeManager*>(target)->Initialize(); });
}

plat::do2rur::Iterator DailyChallengeManager::WaitForClock()
{
    while (!IsAlive(GenericSingleton<ServerClock>::GetStoredInstance()))
        co_yield nullptr;
    // The clock raises no event of its sync: waiting for it here stands in for one.
    while (!GenericSingleton<ServerClock>::GetStoredInstance()->IsSynced())
    {
        co_yield nullptr;
        // The clock may have been destroyed during the yield, and the loop condition dereferences
        // it next, so the wait ends here.
        if (!IsAlive(GenericSingleton<ServerClock>::GetStoredInstance()))
            co_return;
    }
    OnClockReady();
}

// Changes nothing in the manager, so WaitUntilThen can ask it again and again; the first part that
// is not ready ends the test.
bool DailyChallengeManager::IsReadyToInitialize()
{
    // The start-up loader is ready once the boot's update check has answered.
    if (!BootReadyFlag::get_IsReady())
        return false;
    // The clock is ready once it is synced and has loaded its saved timers.
    ServerClock* clock = GenericSingleton<ServerClock>::GetInstance();
    if (!IsAlive(clock) || !clock->IsSynced() || !clock->IsLoaded())
        return false;
    if (!GameDataTable::get_IsLoaded())
        return false;
    // A layout text that cannot be parsed leaves the table unloaded, so initialization waits until
    // a later Request, such as the one in OnTablesLoaded, brings a usable text.
    if (layoutTable == nullptr || !layoutTable->get_IsLoaded())
        return false;
    CollectibleGroupRotation* rotation = GenericSingleton<CollectibleGroupRotation>::GetInstance();
    return IsAlive(rotation) && rotation->get_IsReady();
}

// The refresh timer decides between two ways in: while the clock still holds it, the saved set is
// current and is loaded; without it a new set is drawn.
void DailyChallengeManager::Initialize()
{
    if (initialized)
        return;
    // The tables are loaded by now: the layout they give replaces the one read at wake.
    layoutTable->Request(Utf8(defaultDateTable), Utf8(defaultWeekdayTable));
    // The layout and the weights both have to be in place before Generate below, which draws with
    // them.
    ReadConfigs();
    ServerClock* clock = GenericSingleton<ServerClock>::GetInstance();
    System::String* timerName = System::String::New(RefreshTimerName);
    if (clock->HasTimer(timerName))
    {
        clock->AddTimerListener(timerName, this, &DailyChallengeManager::OnRefreshTimer);
        s_Entries = LoadAll();
    }
    else
        Generate();
    // GetTimeUntilRefresh answers 0 until this flag is set. The reminders scheduled from
    // WaitForClock are computed from it, and a listener called by Send may ask for it, so the flag
    // comes before both.
    initialized = true;
    profileName = System::String::New(GameProgress::get_ProfileName().c_str());
    s_Initialized.Send();
    // The list is emptied after the call, so a listener hears of one initialization; to hear of
    // the next, after a profile change, it has to register again.
    s_Initialized.Clear();
    StartCoroutine(WaitForClock());
}

// Takes one source whole: keys missing from a remote table read as 0 and are not filled in from
// the built-in weights.
void DailyChallengeManager::ReadConfigs()
{
    // The remote weights, else the built-in ones: without any, no level could be drawn.
    if (GameDataTable::HasTable(ChallengeConfigKey))
        s_Configs = ChallengeConfigs::Parse(GameDataTable::GetTableMap(ChallengeConfigKey));
    else
        s_Configs = ChallengeConfigs::Parse(DailyTableOfJson(Utf8(defaultConfigs)));
}

// Unsubscribes first, so it runs once per registration. Before initialization the layout is
// enough, as Initialize reads the weights itself; afterwards new weights count from the next draw
// and the current set stays.
void DailyChallengeManager::OnTablesLoaded(System::Object* target)
{
    GameDataTable::remove_OnLoaded(target, &DailyChallengeManager::OnTablesLoaded);
    auto* manager = plat::do2rur::As<DailyChallengeManager>(target);
    if (!IsAlive(manager) || layoutTable == nullptr)
        return;
    layoutTable->Request(Utf8(manager->defaultDateTable), Utf8(manager->defaultWeekdayTable));
    if (manager->initialized)
        manager->ReadConfigs();
}

void DailyChallengeManager::OnClockReady()
{
    if (NotificationService::IsEnabled())
    {
        ScheduleNotifications(true);
        return;
    }
    // Once only, however often the challenges are initialized again.
    NotificationService* service = GenericSingleton<NotificationService>::GetStoredInstance();
    if (!IsAlive(service))
        return;
    auto* handler = NotificationService::EnabledHandler::Bind<&DailyChallengeManager::ScheduleNotifications>(this);
    // Remove before Combine takes out a handler left by an earlier initialization; without it one
    // change of the setting would schedule the reminders twice.
    service->onEnabledChanged = NotificationService::EnabledHandler::Combine(NotificationService::EnabledHandler::Remove(service->onEnabledChanged, handler), handler);
}

// Doubles as the handler of the setting's change event, so it is also called when the setting is
// turned off and then does nothing.
void DailyChallengeManager::ScheduleNotifications(bool enabled)
{
    if (!enabled)
        return;
    ServerClock* clock = GenericSingleton<ServerClock>::GetInstance();
    // The remaining time leads to the next midnight and the delay to 11:00 after it. At 20:00 four
    // hours remain, and 20 + 4 + 11 makes 35 hours from today's midnight, thus 11:00 tomorrow.
    const std::int64_t first = clock->GetGameTime() + GetTimeUntilRefresh() + kNotificationDelaySeconds;
    // A key without an entry, or an entry without text, is shown as the key itself.
    const auto localized = [](const char* key) {
        if (Localization* localization = GenericSingleton<Localization>::GetInstance())
            if (TextEntry* entry = localization->GetEntry(System::String::New(key)); entry != nullptr && entry->text != nullptr)
                return entry->text;
        return System::String::New(key);
    };
    NotificationService* service = GenericSingleton<NotificationService>::GetInstance();
    if (!IsAlive(service))
        return;
    service->ScheduleIfEnabled(localized(kNotificationKeys[0]), localized(kNotificationKeys[1]), NotificationTime::FromWallSeconds(static_cast<double>(first)), kNotificationKinds[0], 0);
    service->ScheduleIfEnabled(localized(kNotificationKeys[2]), localized(kNotificationKeys[3]), NotificationTime::FromWallSeconds(static_cast<double>(first + 86400)), kNotificationKinds[1], 0);
}

// Before initialization the event can be ignored: the coroutine still waiting leads to Initialize,
// which reads the profile name when it runs.
void DailyChallengeManager::OnReinitialize(System::Object* target, const ProfileLoadedEvent& event)
{
    auto* manager = plat::do2rur::As<DailyChallengeManager>(target);
    if (!IsAlive(manager) || !manager->initialized)
        return;
    // A scene's copy of the progress opens the same store again: the challenges stay.
    if (Utf8(event.profileName) == Utf8(manager->profileName))
        return;
    // With the flag down no collectible spawns and the remaining time reads 0 until Initialize has
    // run again; the old entries stay in memory until then.
    manager->initialized = false;
    manager->StartCoroutine(manager->WaitUntilReadyThenInitialize());
}

void DailyChallengeManager::OnTimersLoaded(System::Object* target, const TimersLoadedEvent& event)
{
    auto* manager = plat::do2rur::As<DailyChallengeManager>(target);
    if (!IsAlive(manager) || !manager->initialized || !IsAlive(event.clock))
        return;
    // The clock started over and read its timers back without their listeners.
    System::String* timerName = System::String::New(RefreshTimerName);
    if (event.clock->HasTimer(timerName))
    {
        // Remove before add keeps a single registration, so one expiry draws one new set.
        event.clock->RemoveTimerListener(timerName, manager, &DailyChallengeManager::OnRefreshTimer);
        event.clock->AddTimerListener(timerName, manager, &DailyChallengeManager::OnRefreshTimer);
    }
    else
        manager->Regenerate();
}

std::int32_t DailyChallengeManager::get_RemainingCount()
{
    std::int32_t remaining = 0;
    for (const ChallengeEntry& entry : s_Entries)
        remaining += entry.completed ? 0 : 1;
    return remaining;
}

std::int64_t DailyChallengeManager::GetTimeUntilRefresh()
{
    if (!initialized)
        return 0;
    ServerClock* clock = GenericSingleton<ServerClock>::GetInstance();
    return ZizavEngine::Mathf::RoundToInt(clock->GetTimerSecondsLeft(System::String::New(RefreshTimerName)));
}

// An empty set, as between Awake and Initialize, counts as all seen.
bool DailyChallengeManager::get_AllSeen()
{
    for (const ChallengeEntry& entry : s_Entries)
        if (!entry.seen)
            return false;
    return true;
}

// Completing slot 0 also ends the first-time phase: until the flag is set, BuildCandidateLists
// offers the very first level in each new set. The flag has its own key outside the entries, so
// drawing or deleting a set leaves it alone.
void DailyChallengeManager::MarkCompleted(std::int32_t slot)
{
    if (!HasSlot(slot))
        return;
    if (slot == 0 && !GetFirstCompletionFlag())
        SetFirstCompletionFlag(true);
    ChallengeEntry& entry = s_Entries[static_cast<std::size_t>(slot)];
    entry.completed = true;
    SaveEntry(entry, slot);
}

void DailyChallengeManager::MarkSeen(std::int32_t slot)
{
    if (!HasSlot(slot))
        return;
    ChallengeEntry& entry = s_Entries[static_cast<std::size_t>(slot)];
    entry.seen = true;
    SaveEntry(entry, slot);
}

void DailyChallengeManager::MarkAllSeen()
{
    for (std::int32_t slot = 0; slot < get_Count(); ++slot)
        MarkSeen(slot);
}

void DailyChallengeManager::MarkRevealed(std::int32_t slot)
{
    if (!HasSlot(slot))
        return;
    ChallengeEntry& entry = s_Entries[static_cast<std::size_t>(slot)];
    entry.revealed = true;
    SaveEntry(entry, slot);
}

// Equals ignores the name and the marks but not the placement, so the same level at another
// placement is a different challenge.
bool DailyChallengeManager::ContainsEntry(const ChallengeEntry& entry)
{
    for (const ChallengeEntry& held : s_Entries)
        if (held.Equals(entry))
            return true;
    return false;
}

bool DailyChallengeManager::ContainsLevel(std::int32_t episode, std::int32_t level, std::int32_t placement)
{
    for (const ChallengeEntry& held : s_Entries)
        if (held.episode == episode && held.level == level && held.placement == placement)
            return true;
    return false;
}

// Takes the lowest slot that holds the level, whatever its placement. When none does, slot becomes
// -1, so a caller must test the result before indexing with it.
bool DailyChallengeManager::FindByLevel(std::int32_t episode, std::int32_t level, std::int32_t& slot)
{
    for (std::int32_t i = 0; i < get_Count(); ++i)
        if (s_Entries[static_cast<std::size_t>(i)].episode == episode && s_Entries[static_cast<std::size_t>(i)].level == level)
        {
            slot = i;
            return true;
        }
    slot = -1;
    return false;
}

bool DailyChallengeManager::FindByLevelName(const std::string& name, std::int32_t& slot)
{
    for (std::int32_t i = 0; i < get_Count(); ++i)
        if (s_Entries[static_cast<std::size_t>(i)].levelName == name)
        {
            slot = i;
            return true;
        }
    slot = -1;
    return false;
}

std::int64_t DailyChallengeManager::Today()
{
    ServerClock* clock = GenericSingleton<ServerClock>::GetStoredInstance();
    const std::int64_t now = IsAlive(clock) && clock->IsSynced() ? clock->GetGameTime() : ServerClock::DeviceLocalSeconds();
    return StartOfDay(now);
}

std::int32_t DailyChallengeManager::GetKind(std::int32_t slot)
{
    if (forceKind)
        return forcedKind;
    // The day's date at midnight: the date table's keys are midnights.
    return layoutTable != nullptr ? layoutTable->GetKind(Today(), slot) : 0;
}

// Adding 86400 seconds to a midnight gives the next one, as the date table's keys need. The forced
// kind plays no part here.
std::int32_t DailyChallengeManager::GetKindForTomorrow(std::int32_t slot)
{
    return layoutTable != nullptr ? layoutTable->GetKind(Today() + 86400, slot) : 0;
}

std::int32_t DailyChallengeManager::AwardExperience()
{
    // The experience slot of the panel lights up for the grant.
    if (SlotPanel* panel = SlotPanel::get_Instance(); IsAlive(panel))
        panel->SetSlotState(kExperienceSlot, true, true);
    // The count covers entries already marked, so a grant made after MarkCompleted includes that
    // challenge: one done earlier and one just now make 2, the second-challenge source. Counts of
    // 0 and 1 take the plain source.
    std::int32_t completed = 0;
    for (const ChallengeEntry& entry : s_Entries)
        completed += entry.completed ? 1 : 0;
    const ExperienceSource source = completed == 2   ? ExperienceSource::DailyChallengeSecond
                                    : completed == 3 ? ExperienceSource::DailyChallengeAll
                                                     : ExperienceSource::DailyChallenge;
    return ExperienceMeter::get_Instance()->AddExperience(source);
}

bool DailyChallengeManager::GetFirstCompletionFlag()
{
    return GameProgress::GetBool(FirstCompletionKey, false, kStorageLocal);
}

void DailyChallengeManager::SetFirstCompletionFlag(bool value)
{
    GameProgress::SetBool(FirstCompletionKey, value, kStorageLocal);
}

// The field indexes kChallengeKeyFormats and must be 0 to 6: field 3 of slot 1 gives
// daily_1_placement.
std::string DailyChallengeManager::KeyOf(std::int32_t field, std::int32_t slot)
{
    char key[64];
    std::snprintf(key, sizeof key, kChallengeKeyFormats[field], static_cast<int>(slot));
    return key;
}

// The field numbers have to match those in LoadEntry and the order of the key formats; shifting
// one would read stored values back into the wrong member.
void DailyChallengeManager::SaveEntry(const ChallengeEntry& entry, std::int32_t slot)
{
    GameProgress::SetString(KeyOf(0, slot), entry.levelName, kStorageLocal);
    GameProgress::SetInt(KeyOf(1, slot), entry.episode, kStorageLocal);
    GameProgress::SetInt(KeyOf(2, slot), entry.level, kStorageLocal);
    GameProgress::SetInt(KeyOf(3, slot), entry.placement, kStorageLocal);
    GameProgress::SetBool(KeyOf(4, slot), entry.completed, kStorageLocal);
    GameProgress::SetBool(KeyOf(5, slot), entry.seen, kStorageLocal);
    GameProgress::SetBool(KeyOf(6, slot), entry.revealed, kStorageLocal);
}

void DailyChallengeManager::SaveAll(const std::vector<ChallengeEntry>& entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        SaveEntry(entries[i], static_cast<std::int32_t>(i));
}

// Without saved keys the entry has no name and -1 for episode, level and placement, so it matches
// no real level in FindByLevel.
ChallengeEntry DailyChallengeManager::LoadEntry(std::int32_t slot)
{
    ChallengeEntry entry;
    entry.levelName = GameProgress::GetString(KeyOf(0, slot), std::string(), kStorageLocal);
    entry.episode = GameProgress::GetInt(KeyOf(1, slot), -1, kStorageLocal);
    entry.level = GameProgress::GetInt(KeyOf(2, slot), -1, kStorageLocal);
    entry.placement = GameProgress::GetInt(KeyOf(3, slot), -1, kStorageLocal);
    entry.completed = GameProgress::GetBool(KeyOf(4, slot), false, kStorageLocal);
    // Unlike the other two marks, this one takes its default from GameConfig.
    entry.seen = GameProgress::GetBool(KeyOf(5, slot), GameConfig::get_Text2IsFixedValue(), kStorageLocal);
    entry.revealed = GameProgress::GetBool(KeyOf(6, slot), false, kStorageLocal);
    return entry;
}

// Gives kSlotCount entries even when nothing was saved, so each slot can be indexed.
std::vector<ChallengeEntry> DailyChallengeManager::LoadAll()
{
    std::vector<ChallengeEntry> entries;
    for (std::int32_t slot = 0; slot < kSlotCount; ++slot)
        entries.push_back(LoadEntry(slot));
    return entries;
}

// Clears the stored copy alone; the entry in s_Entries stays. The bound of 7 has to follow the
// number of key formats, or an added field would outlive its entry.
void DailyChallengeManager::DeleteEntry(std::int32_t slot)
{
    for (std::int32_t field = 0; field < 7; ++field)
        GameProgress::DeleteKey(KeyOf(field, slot), kStorageLocal);
}

void DailyChallengeManager::DeleteAll()
{
    for (std::int32_t slot = 0; slot < kSlotCount; ++slot)
        DeleteEntry(slot);
}

void DailyChallengeManager::Generate()
{
    // The old set is blanked first, so that its challenges do not count as duplicates. Each result
    // is stored before the next slot is drawn, which is how PickChallenge sees the slots before
    // it.
    s_Entries.assign(kSlotCount, ChallengeEntry());
    for (std::int32_t slot = 0; slot < kSlotCount; ++slot)
        s_Entries[static_cast<std::size_t>(slot)] = PickChallenge(GetKind(slot), 0);
    // Saved before the timer starts, because Initialize takes an existing timer as the sign that a
    // stored set can be loaded.
    SaveAll(s_Entries);
    StartRefreshTimer();
}

void DailyChallengeManager::StartRefreshTimer()
{
    ServerClock* clock = GenericSingleton<ServerClock>::GetInstance();
    // The end is the next midnight, not a day from now: at 1799971260, a minute past midnight, the
    // day starts at 1799971200 and the timer ends at 1800057600.
    const std::int64_t end = StartOfDay(clock->GetGameTime()) + 86400;
    System::String* timerName = System::String::New(RefreshTimerName);
    if (clock->HasTimer(timerName))
        clock->RemoveTimer(timerName);
    clock->AddTimer(timerName, end, this, &DailyChallengeManager::OnRefreshTimer);
}

void DailyChallengeManager::OnRefreshTimer(System::Object* target, std::int32_t)
{
    if (auto* manager = plat::do2rur::As<DailyChallengeManager>(target); IsAlive(manager))
        manager->Regenerate();
}

// The set is drawn and saved before the listeners are called, so they read the new one.
void DailyChallengeManager::Regenerate()
{
    Generate();
    s_Refreshed.Send();
}

std::array<std::vector<ChallengeEntry>, 5> DailyChallengeManager::BuildCandidateLists(std::int32_t kind)
{
    std::array<std::vector<ChallengeEntry>, 5> lists;
    const std::int32_t next = s_Configs.GetNextLockedCount(kind);
    const std::int32_t limit = s_Configs.GetScanLimit(kind);
    // The first level waits for a first-time player once, whatever its placement: the test of
    // placement 0 alone would offer it again in every slot.
    std::int32_t firstSlot = -1;
    if (!GetFirstCompletionFlag() && !FindByLevel(0, 0, firstSlot))
    {
        // The lone candidate sits in the first list; a roll beyond that list's share reaches it
        // through the fallback of the third test or by drawing again.
        System::String* first = LevelCatalog::GetLevelNameOf(0, 0);
        lists[0].emplace_back(Utf8(first), 0, 0);
        return lists;
    }
    for (std::int32_t e = 0; e < 6; ++e)
    {
        // Counted per episode, over ordinary and special levels together. With next 2, limit 4 and
        // levels locked from index 2 on, 2 and 3 go to the next locked, the special 4 to the
        // locked specials and 5 to the later locked; the count is then 4 and the episode ends.
        std::int32_t locked = 0;
        for (std::int32_t k = 0; LevelManager::IsValidLevel(e, k); ++k)
        {
            const std::string name = Utf8(LevelCatalog::GetLevelNameOf(e, k));
            const bool special = ChallengeEntry::IsSpecialLevel(k);
            const bool unlocked = !LevelManager::IsLevelLocked(e, k);
            if (special && unlocked)
                lists[3].emplace_back(name, e, k);
            else if (special)
            {
                lists[4].emplace_back(name, e, k);
                ++locked;
            }
            else if (unlocked)
                lists[0].emplace_back(name, e, k);
            else
            {
                lists[locked < next ? 1 : 2].emplace_back(name, e, k);
                ++locked;
            }
            // Both bounds must be reached, so the larger one decides. With both at 0 the episode
            // ends after its first level.
            if (locked >= next && locked >= limit)
                break;
        }
    }
    return lists;
}

namespace
{
constexpr std::int32_t kDailyDepthLimit = 100;

// Points into the list it is given, so the result is good only while that list lives. The indexing
// relies on the integer Range leaving out its upper end.
const ChallengeEntry* DailyPick(const std::vector<ChallengeEntry>& list)
{
    if (list.empty())
        return nullptr;
    return &list[static_cast<std::size_t>(ZizavEngine::Random::Range(0, static_cast<std::int32_t>(list.size())))];
}
}

// Draws one challenge by weight and starts over, one deeper, when the draw gives nothing or a
// duplicate. Depths 0 to 100 are tried, 101 draws in all, before a nameless entry ends the
// recursion.
ChallengeEntry DailyChallengeManager::PickChallenge(std::int32_t kind, std::int32_t depth)
{
    if (depth > kDailyDepthLimit)
        return ChallengeEntry(std::string(), 0, 0, 0, false, false, false);
    const float roll = ZizavEngine::Random::Range(0.0f, 100.0f);
    const float c1 = s_Configs.GetUnlockedLevelChance(kind);
    const float c2 = s_Configs.GetNextLockedChance(kind);
    const float c3 = s_Configs.GetLaterLockedChance(kind);
    const float c4 = s_Configs.GetUnlockedSpecialChance(kind);
    const float c5 = s_Configs.GetLockedSpecialChance(kind);
    const std::array<std::vector<ChallengeEntry>, 5> lists = BuildCandidateLists(kind);
    // With weights 50, 20, 10, 15 and 5 the bounds are 50, 70, 80, 95 and 100. A roll of 60 takes
    // a next locked level; if there is none, 60 is still below 80, and the third test tries the
    // later locked, next locked and unlocked lists in turn.
    const ChallengeEntry* chosen = nullptr;
    // The tests are cumulative: a roll whose list is empty falls through to the later ones.
    if (roll < c1)
        chosen = DailyPick(lists[0]);
    if (chosen == nullptr && roll < c1 + c2)
        chosen = DailyPick(lists[1]);
    if (chosen == nullptr && roll < c1 + c2 + c3)
        for (std::size_t list : {2u, 1u, 0u})
            if (chosen == nullptr)
                chosen = DailyPick(lists[list]);
    if (chosen == nullptr && roll < c1 + c2 + c3 + c4)
        chosen = DailyPick(lists[3]);
    // This bound is inclusive, so a roll equal to the whole sum still counts. A sum below 100
    // leaves a gap: at 80, a roll of 90 matches nothing and is drawn again.
    if (chosen == nullptr && roll <= c1 + c2 + c3 + c4 + c5)
        for (std::size_t list : {4u, 3u})
            if (chosen == nullptr)
                chosen = DailyPick(lists[list]);
    if (chosen == nullptr)
        return PickChallenge(kind, depth + 1);
    // Copied because chosen points into the local lists and the placement is still to be set.
    ChallengeEntry picked = *chosen;
    // A duplicate draws again; the retry counts towards the depth limit, so that a day whose
    // every candidate is taken still ends.
    if (ContainsEntry(picked) && !picked.levelName.empty())
        return PickChallenge(kind, depth + 1);
    // A record without positions keeps placement 0 (the loop could never accept an index).
    if (LevelPlacements* record = FindPlacements(picked); record != nullptr && record->get_Count() > 0)
    {
        std::int32_t p = 0;
        do
            p = ZizavEngine::Random::Range(0, record->get_Count());
        while (!record->IsValidIndex(p));
        picked.placement = p;
    }
    // The placement drawn may repeat a held challenge: draw again.
    if (ContainsEntry(picked) && !picked.levelName.empty())
        return PickChallenge(kind, depth + 1);
    return picked;
}

// Callers must expect null, which they treat as a level without positions.
LevelPlacements* DailyChallengeManager::FindPlacements(const ChallengeEntry& entry)
{
    return IsAlive(placementTable) ? placementTable->Find(entry.GetPlacementKey()) : nullptr;
}

void DailyChallengeManager::OnLevelStarted(System::Object* target, const LevelStartedEvent& event)
{
    auto* manager = plat::do2rur::As<DailyChallengeManager>(target);
    if (IsAlive(manager))
        manager->SpawnCollectible(event.episodeIndex, event.levelIndex);
}

// Each failed check returns null, and the entry itself is left unchanged until the collectible has
// been set up.
ChallengeCollectible* DailyChallengeManager::SpawnCollectible(std::int32_t episode, std::int32_t level)
{
    // Only the ordinary play mode carries challenges; not while the level plays back a run.
    LevelManager* levelManager = LevelManager::Current();
    if (!initialized || !IsAlive(levelManager) || levelManager->get_GameMode() == nullptr)
        return nullptr;
    GameMode* mode = levelManager->get_GameMode();
    // CakeRaceMode is tested on its own, so it is refused even where it also passes as a
    // PlayGameMode.
    if (plat::do2rur::As<PlayGameMode>(mode) == nullptr || plat::do2rur::As<CakeRaceMode>(mode) != nullptr)
        return nullptr;
    std::int32_t slot = -1;
    if (!FindByLevel(episode, level, slot))
        return nullptr;
    ChallengeEntry& entry = s_Entries[static_cast<std::size_t>(slot)];
    if (entry.completed)
        return nullptr;
    LevelPlacements* record = FindPlacements(entry);
    ZizavEngine::Vector3 position {};
    // A placement outside the record, such as the -1 of an entry loaded without saved data, ends
    // here.
    if (record == nullptr || !record->TryGetPosition(entry.placement, position))
        return nullptr;
    const std::int32_t kind = GetKind(slot);
    if (collectiblePrefabs == nullptr || collectiblePrefabs->Length() == 0)
        return nullptr;
    // A kind without a prefab of its own uses the first: with four prefabs, kinds 4 and -1 both
    // take index 0.
    ZizavEngine::GameObject* prefab = (*collectiblePrefabs)[kind >= 0 && kind < collectiblePrefabs->Length() ? kind : 0];
    if (!IsAlive(prefab))
        return nullptr;
    auto* spawned = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, position, ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f}));
    if (!IsAlive(spawned))
        return nullptr;
    spawned->SetActive(true);
    ChallengeCollectible* collectible = GetComponentOf<ChallengeCollectible>(spawned);
    if (collectible == nullptr)
        return nullptr;
    collectible->manager = this;
    collectible->Init(slot, entry.revealed);
    entry.seen = true;
    const std::string line = "Daily challenge collectible " + Utf8(spawned->get_name()) + " placed at (" + std::to_string(position.x) + ", " +
                             std::to_string(position.y) + ", " + std::to_string(position.z) + ")";
    ZizavEngine::Debug::LogWarning(System::String::New(line.c_str()));
    return collectible;
}
}
