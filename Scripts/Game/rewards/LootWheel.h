#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Game/common/CachedBehaviour.h"

// The prize wheel: segments with prizes drawn from the game data's tables; a spin costs coins (the first is free and
// each further one costs more), turns the wheel (WheelSpinner) to rest on a segment drawn by
// the chance of its prizes, grants the segment's prize and shows it beside the wheel.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
class KeyedList;
class LootWheelSector;
class LootWheelConfig;
class LootWheelSegment;
class WheelSpinner;
class RewardReveal;
class PrizeWheelDialog;
class SkeletonAnimation;
class RevealCallback;
class WheelStepCallback;
class PrizePresentation;

// A prize: 1 collectibles, 2 gems, 3 a power-up, 4 a part. Its worth (amount times multiplier)
// sets how rarely it is drawn; all zero is no prize.
class LootWheelReward : public System::Object
{
    DO2RUR_CLASS(LootWheelReward, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, m_amount)
    DO2RUR_FIELD(Public, std::int32_t, m_multiplier)
    DO2RUR_FIELD(Public, std::int32_t, m_type)
    // The power-up variant (1 to 5) of a power-up prize; 0 otherwise.
    DO2RUR_FIELD(Public, std::int32_t, m_extra)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, m_part)

    void Ctor(std::int32_t amount, std::int32_t multiplier, std::int32_t type);
    // Amount and multiplier are the key's numbers in the amount and multiplier tables.
    void Ctor(const std::string& key, LootWheelConfig* tables, std::int32_t type);
    void Ctor(const std::string& key, LootWheelConfig* tables, std::int32_t type, std::int32_t extra);
    void Ctor(const std::string& key, LootWheelConfig* tables, std::int32_t type, ZizavEngine::GameObject* part);
    static LootWheelReward* Make(std::int32_t amount, std::int32_t multiplier, std::int32_t type);
    std::int32_t get_Amount() { return m_amount; }
    std::int32_t get_Multiplier() { return m_multiplier; }
    std::int32_t get_Type() { return m_type; }
    std::int32_t get_Extra() { return m_extra; }
    ZizavEngine::GameObject* get_Part() { return m_part; }
    std::int32_t get_Worth() { return m_amount * m_multiplier; }
    DO2RUR_END
};

class LootWheelSegment : public CachedBehaviour
{
    DO2RUR_CLASS(LootWheelSegment, CachedBehaviour)
public:
    // Which of the wheel's prize sets (the sector types) the segment carries.
    DO2RUR_FIELD(Public, std::int32_t, sectorType)
    // The segment's two values the wheel sums (the first one prices the spins).
    DO2RUR_FIELD(Public, std::int32_t, firstValue)
    DO2RUR_FIELD(Public, std::int32_t, secondValue)
    // Which prize display shows its prize (1 to 3).
    DO2RUR_FIELD(Public, std::int32_t, displayIndex)
    DO2RUR_FIELD(Public, bool, special)
    // Where the wheel stops for it, in degrees.
    DO2RUR_FIELD(Public, float, angle)
    // The label that names a power-up sector's prize.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, powerUpLabel)

    // Its prize set, made by the wheel.
    DO2RUR_FIELD(Private, LootWheelSector*, sector)

    void set_Sector(LootWheelSector* made) { sector = made; }
    LootWheelSector* get_Sector() { return sector; }
    // The chance of its prizes left: what the draw weighs it by.
    float get_weight();
    // The next prize; false when the segment has none left.
    bool GetReward(LootWheelReward** reward);
    DO2RUR_END
};

// The wheel's prizes and prices from the game data: the amount and multiplier tables give each
// prize key its worth, and a prize's chance is inversely proportional to it; values A, B and C
// price the spins.
class LootWheelConfig : public System::Object
{
    DO2RUR_CLASS(LootWheelConfig, System::Object)
public:
    DO2RUR_FIELD(Public, bool, isReady)
    DO2RUR_FIELD(Public, std::int32_t, totalWorth)
    DO2RUR_FIELD(Public, float, inverseWorthSum)
    DO2RUR_FIELD(Public, float, averageWorth)
    DO2RUR_FIELD(Public, float, tuningA)
    DO2RUR_FIELD(Public, float, tuningB)
    DO2RUR_FIELD(Public, float, valueA)
    DO2RUR_FIELD(Public, float, valueB)
    DO2RUR_FIELD(Public, float, valueC)
    DO2RUR_FIELD(Public, KeyedList*, amountTable)
    DO2RUR_FIELD(Public, KeyedList*, multiplierTable)
    // Told once, when the tables have been read.
    DO2RUR_FIELD(Public, System::Object*, readyTarget)
    using ReadyHandler = void (*)(System::Object* target);
    ReadyHandler ready = nullptr;

    // Reads the tables now when the game data has loaded, else once it loads.
    void Ctor();
    bool get_IsReady() { return isReady; }
    std::int32_t get_TotalWorth() { return totalWorth; }
    float get_InverseWorthSum() { return inverseWorthSum; }
    float get_AverageWorth() { return averageWorth; }
    float get_TuningA() { return tuningA; }
    float get_TuningB() { return tuningB; }
    void ReadTables();
    // The prize of wheel slot 1 to 9.
    LootWheelReward* CreateReward(std::int32_t slot);
    static std::int32_t RandomPowerUp();
    // A random part of the tier (1 to 3) the player lacks, else any of the tier; null when none.
    static ZizavEngine::GameObject* PickPart(std::int32_t tier);
    // The chance of a prize of that worth.
    float ChanceOf(LootWheelReward* reward);
    // The table's number for the key; a text that is not a whole number is a format error.
    static std::int32_t ParseNumber(KeyedList* table, const std::string& key);
    DO2RUR_END

private:
    static void OnLoaded(System::Object* target);
};

class LootWheel : public CachedBehaviour
{
    DO2RUR_CLASS(LootWheel, CachedBehaviour)
public:
    // The wheel turns its body (made when the wheel has none); the pointer flaps over it.
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, wheelTransform)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, pointerTransform)
    DO2RUR_FIELD(Public, plat::do2rur::Array<LootWheelSegment*>*, segments)
    DO2RUR_FIELD(Public, System::String*, prizeAnimation)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Transform*>*, prizeAnchors)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, prizeDisplays)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, spinButton)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, spinButtonText)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, freeSpinLabel)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, costLabel)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, currencyIconPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, amountTextPrefab)
    DO2RUR_FIELD(Private, float, tuningA)
    DO2RUR_FIELD(Private, float, tuningB)
    DO2RUR_FIELD(Private, float, tuningC)
    DO2RUR_FIELD(Private, float, tuningD)
    DO2RUR_FIELD(Private, WheelSpinner*, spinner)
    // One sector per segment, its arc centred on the segment's angle.
    DO2RUR_FIELD(Private, plat::do2rur::Array<LootWheelSector*>*, sectors)
    DO2RUR_FIELD(Private, LootWheelSegment*, pendingSegment)
    // The prize the last spin paid.
    DO2RUR_FIELD(Private, LootWheelReward*, wonReward)
    DO2RUR_FIELD(Private, LootWheelConfig*, config)
    DO2RUR_FIELD(Private, bool, ready)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, shownPrizes)
    // A gem prize's amount text, under the anchor's text child.
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, shownAmounts)
    DO2RUR_FIELD(Private, std::int32_t, spinCount)
    DO2RUR_FIELD(Private, std::int32_t, spinCost)
    DO2RUR_FIELD(Private, bool, buttonBusy)
    DO2RUR_FIELD(Private, bool, freeLook)
    DO2RUR_FIELD(Private, std::int32_t, panelRequests)
    DO2RUR_FIELD(Private, std::int32_t, lastDisplay)
    // The flow after a spin: the prize animation on the skeleton, then the won reward in the
    // reveal popup, with the wheel's dialog switched for the next spin.
    DO2RUR_FIELD(Public, RewardReveal*, revealPopup)
    DO2RUR_FIELD(Public, PrizeWheelDialog*, wheelDialog)
    DO2RUR_FIELD(Public, SkeletonAnimation*, prizeSkeleton)
    DO2RUR_FIELD(Public, std::int32_t, spinLimit)
    DO2RUR_FIELD(Private, RevealCallback*, pendingReveal)
    DO2RUR_FIELD(Private, std::int32_t, revealsShown)
    // Called once, then cleared, when a display's prize animation completes.
    DO2RUR_FIELD(Private, plat::do2rur::Array<WheelStepCallback*>*, prizeShown)
    DO2RUR_FIELD(Private, std::int32_t, prizeShownCount)
    // The skeleton of each prize display, in the displays' order.
    DO2RUR_FIELD(Private, plat::do2rur::Array<SkeletonAnimation*>*, displaySkeletons)
    DO2RUR_FIELD(Private, bool, completeSubscribed)
    DO2RUR_FIELD(Private, PrizePresentation*, presentation)
    DO2RUR_FIELD(Private, std::int32_t, presentationSteps)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void Start() { OnConfigReady(); }
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void OnConfigReady();
    void Setup();
    void Spin();
    LootWheelSegment* PickSegment(std::int32_t attempt);
    std::int32_t GetSpinCost(std::int32_t spin);
    void SetCostText(std::int32_t cost);
    void SetCostLabels(std::int32_t spins);
    void OnSegmentReached(LootWheelSegment* segment);
    void ShowPrizeDisplay(std::int32_t display, bool active, WheelStepCallback* shown = nullptr);
    void SetHighlight(std::int32_t display, bool active);
    bool IsReady() { return ready; }
    bool HasSpun() { return spinCount > 0; }
    void SumSegmentValues(std::int32_t* first, std::int32_t* second);
    LootWheelConfig* get_Config() { return config; }
    LootWheelReward* get_WonReward() { return wonReward; }
    bool get_Spinning();
    WheelSpinner* get_Spinner() { return spinner; }
    // The sector of the segment, or null.
    LootWheelSector* SectorOf(LootWheelSegment* segment);
    bool get_FreeLook() { return freeLook; }
    bool get_ButtonBusy() { return buttonBusy; }
    std::int32_t get_SpinCount() { return spinCount; }
    std::int32_t get_SpinCost() { return spinCost; }
    // How many times the wheel asked for the coin shop's panel.
    std::int32_t get_PanelRequests() { return panelRequests; }
    std::int32_t get_LastDisplay() { return lastDisplay; }
    void SetNextSpinCost(std::int32_t cost) { spinCost = cost; }
    // One spin per segment.
    std::int32_t GetAllowedSpins() { return segments != nullptr ? segments->Length() : 0; }
    // The flags name a display: its highlight follows the switch.
    void FlagStep(std::int32_t flags, bool on) { SetHighlight(flags, on); }
    // Presents the segment's won prize on its target; the presentation steps 0.5 s later.
    void PresentPrize(System::Object* target, std::int32_t amount, std::int32_t kind, WheelStepCallback* shown);
    // The first callback waiting for a display's prize animation, or null.
    WheelStepCallback* get_PrizeShownCallback() { return prizeShownCount > 0 ? (*prizeShown)[0] : nullptr; }
    std::int32_t get_PrizeShownCount() { return prizeShownCount; }
    SkeletonAnimation* GetDisplaySkeleton(std::int32_t index);
    PrizePresentation* get_Presentation() { return presentation; }
    std::int32_t get_PresentationSteps() { return presentationSteps; }
    void OnPresentationStep(PrizePresentation* stepped);
    static void OnDisplayComplete(System::Object* target, SkeletonAnimation* skeleton);
    std::int32_t get_RevealsShown() { return revealsShown; }
    bool get_RevealPending() { return pendingReveal != nullptr; }
    static void OnNextStep(System::Object* target);
    static void OnRevealClosed(System::Object* target);
    DO2RUR_END

private:
    ZizavEngine::GameObject* DisplayObject(std::int32_t display);
    void PlacePrize(std::int32_t anchor, LootWheelReward* reward);
    void AskForCoins();
    void OnCoinsPanelClosed();
    void PlayPurchaseSound();
    void PlayWheelSound(std::int32_t single);
    void MakeSectors();
    static void OnSpinDone(System::Object* target);
    static void OnConfigLoaded(System::Object* target);
};
}
