#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"

// The calendar behind the daily gift: up to 30 gifts a cycle, one claimable a day. The time that
// decides when the next gift unlocks is the connectivity probe's confirmed time (the device's
// UTC clock when a network-time synchronisation succeeded, carried on by the real time since
// start-up); without a confirmed connection no gift unlocks. Missing a day or reaching the 30th
// gift starts a new cycle with a new seed. Claiming adds the gift's rewards to the counters.
namespace Cobblecart
{
class ConnectivityProbe;

struct GiftSchedule
{
    std::int32_t stage = 0;
    std::int32_t claimedCount = 0;
    std::int32_t pendingReward = -1;
    std::int32_t nextGiftTime = -1;
    std::int32_t expiryTime = -1;
    std::int32_t syncServerTime = -1;
    std::int32_t syncRealTime = -1;
    std::int32_t seed = 0;
};

// One day's gift: pairs of (kind, amount); kinds 0 to 4 are the five counters.
class DailyGiftReward : public System::Object
{
    DO2RUR_CLASS(DailyGiftReward, System::Object)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, kinds)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, amounts)
    DO2RUR_END
};

class DailyGiftCalendar : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(DailyGiftCalendar, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kMaxDays = 30;
    static constexpr const char* kStageKey = "daily_gift_stage";
    static constexpr const char* kClaimedKey = "daily_gift_claimed";
    static constexpr const char* kPendingKey = "daily_gift_pending";
    static constexpr const char* kNextKey = "daily_gift_next";
    static constexpr const char* kExpiryKey = "daily_gift_expiry";
    static constexpr const char* kSeedKey = "daily_gift_seed";
    static constexpr const char* kSecondsSuffix = " s";
    static constexpr const char* kMinutesSuffix = " min";
    static constexpr const char* kHoursSuffix = " h";
    static constexpr const char* kEconomySource = "daily_gift";

    DO2RUR_FIELD(Public, plat::do2rur::Array<DailyGiftReward*>*, rewardTable)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, dialog)
    DO2RUR_FIELD(Private, ConnectivityProbe*, probe)
    DO2RUR_FIELD(Private, bool, subscribed)
    DO2RUR_FIELD(Private, bool, rescheduleNeeded)
    // How often the dialog was asked to show.
    DO2RUR_FIELD(Private, std::int32_t, dialogShows)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    static DailyGiftCalendar* get_Instance();
    static std::int32_t MaxDays() { return kMaxDays; }
    static std::int32_t ClaimedCount() { return s_Schedule.claimedCount; }
    static std::int32_t PendingReward() { return s_Schedule.pendingReward; }
    static std::int32_t GetBlockState() { return s_BlockState; }
    static void SetBlockState(std::int32_t value) { s_BlockState = value; }
    static std::int32_t Stage() { return s_Schedule.stage; }
    static const GiftSchedule& get_Schedule() { return s_Schedule; }
    static std::int32_t SecondsUntilNextGift();
    static std::int32_t SecondsUntilExpiry();
    static std::int32_t ServerNow();
    static bool IsGiftReady();
    static std::int32_t GetDayState(std::int32_t day);
    static std::int32_t SeedOffset(std::int32_t value) { return value + s_Schedule.seed; }
    static std::string FormatDuration(std::int32_t from, std::int32_t to);
    static std::int32_t DayColumn(std::int32_t day);
    static std::int32_t Difference(std::int32_t a, std::int32_t b) { return b - a; }
    // The real time since start-up as a whole number, halves to even.
    static std::int32_t RealSeconds();

    void Refresh();
    void SetDialog(ZizavEngine::GameObject* gift);
    void OnServerTime(std::uint32_t seconds);
    void Claim();
    void ShowDialog();
    void ProbeNow();
    bool IsTimeConfirmed();
    void AdvanceTestStage();
    plat::do2rur::Array<DailyGiftReward*>* get_RewardTable() { return rewardTable; }
    ConnectivityProbe* get_Probe() { return probe; }
    std::int32_t get_DialogShows() { return dialogShows; }
    static GiftSchedule LoadSchedule();
    static void SaveSchedule(const GiftSchedule& saved);
    static GiftSchedule NewCycle();
    static GiftSchedule ComputeSchedule(std::int32_t serverSeconds);
    DO2RUR_END

private:
    bool CanClaimAt(std::int32_t serverSeconds);
    bool HasExpired(std::int32_t serverSeconds);
    void Grant(DailyGiftReward* reward);
    static void OnProbeCompleted(System::Object* target, std::uint32_t seconds);
    static void OnServicesReady(System::Object* target);

    static inline std::int32_t s_BlockState = 0;
    static inline GiftSchedule s_Schedule;
};
}
