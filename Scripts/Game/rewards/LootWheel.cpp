/*
 * Runs a prize wheel from its data tables to the prize in the player's progress. The config parses
 * the amount and multiplier tables, works out the prizes' chances and builds prizes by slot; the
 * wheel turns its segments into angle sectors, places the prize icons and prices the spins. Spin
 * draws a segment by weight before the wheel moves, the spinner is given its sector, and
 * OnSpinDone grants the prize, sets the next price and starts the reveal. Awake makes the sectors
 * and the config, and OnConfigReady has to reach Setup before a spin is accepted.
 */
#include "Scripts/Game/rewards/LootWheel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Content/Manifest/services/Rewards.h"
#include "Content/Manifest/services/Shop.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/common/KeyedList.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/counters/SavedValueLabelB.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/level/CoroutineRunner.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/RemoteTunedValue.h"
#include "Scripts/Game/rewards/PrizeWheelCallbacks.h"
#include "Scripts/Game/rewards/PrizeWheelDialog.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/rewards/RewardReveal.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/rewards/WheelSpinner.h"
#include "Scripts/Game/shop/PanelHost.h"

namespace Cobblecart
{
namespace Texts = Manifest::Rewards;

// Sets every field, clearing the extra and the part, so the overloads below call it first and
// store their own extra or part afterwards; the other order would wipe them.
void LootWheelReward::Ctor(std::int32_t amount, std::int32_t multiplier, std::int32_t type)
{
    m_amount = amount;
    m_multiplier = multiplier;
    m_type = type;
    m_extra = 0;
    m_part = nullptr;
}

// The key names a row in both tables, one giving the amount and the other the multiplier. A
// missing table or a text that is not a whole number throws out of here.
void LootWheelReward::Ctor(const std::string& key, LootWheelConfig* tables, std::int32_t type)
{
    Ctor(LootWheelConfig::ParseNumber(tables->amountTable, key), LootWheelConfig::ParseNumber(tables->multiplierTable, key), type);
}

void LootWheelReward::Ctor(const std::string& key, LootWheelConfig* tables, std::int32_t type, std::int32_t extra)
{
    Ctor(key, tables, type);
    m_extra = extra;
}

void LootWheelReward::Ctor(const std::string& key, LootWheelConfig* tables, std::int32_t type, ZizavEngine::GameObject* part)
{
    Ctor(key, tables, type);
    m_part = part;
}

LootWheelReward* LootWheelReward::Make(std::int32_t amount, std::int32_t multiplier, std::int32_t type)
{
    auto* made = plat::do2rur::New<LootWheelReward>();
    made->Ctor(amount, multiplier, type);
    return made;
}

float LootWheelSegment::get_weight()
{
    return sector != nullptr ? sector->get_Chance() : 0.0f;
}

bool LootWheelSegment::GetReward(LootWheelReward** reward)
{
    return reward != nullptr && sector != nullptr && sector->PeekNext(reward);
}

void LootWheelConfig::Ctor()
{
    valueA = GameDataTable::GetFloat(Texts::kWheelTable, Texts::kWheelValueA, 100.0f);
    valueB = GameDataTable::GetFloat(Texts::kWheelTable, Texts::kWheelValueB, 0.5f);
    valueC = GameDataTable::GetFloat(Texts::kWheelTable, Texts::kWheelValueC, 1.0f);
    // With the data already there, a parse error goes straight to whoever creates the config;
    // otherwise the reading waits for the loaded event, and OnLoaded catches the error and logs
    // it.
    if (GameDataTable::get_IsLoaded())
        ReadTables();
    else
        GameDataTable::add_OnLoaded(this, &OnLoaded);
}

void LootWheelConfig::OnLoaded(System::Object* target)
{
    auto* config = plat::do2rur::As<LootWheelConfig>(target);
    if (config == nullptr)
        return;
    // Bad tables leave the wheel not ready; the error must not keep the loaded event from the
    // listeners after this one.
    try
    {
        config->ReadTables();
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        GameDataTable::remove_OnLoaded(config, &OnLoaded);
        System::String* message = e.Get() != nullptr ? e.Get()->get_Message() : nullptr;
        const std::string text = std::string("The prize wheel's tables do not read: ") + (message != nullptr ? message->ToUtf8() : std::string());
        ZizavEngine::Debug::LogError(System::String::New(text.c_str()));
    }
}

namespace
{
KeyedList* ReadKeyedTable(const char* name)
{
    if (!GameDataTable::HasTable(name))
        return nullptr;
    auto* list = plat::do2rur::New<KeyedList>();
    list->Ctor(0);
    for (const auto& [key, value] : GameDataTable::GetTableMap(name))
        list->Add(System::String::New(key.c_str()), System::String::New(value.c_str()));
    return list;
}

// The whole text has to be a number: from_chars stops at the first character it cannot use, so
// "1.5x" leaves a rest and throws, as does an empty text. It also ignores the locale, so the
// decimal sign is a point.
float ParseFloat(const std::string& text)
{
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "FormatException", ("Not a number: " + text).c_str()));
    return value;
}

// Turns a missing table into a managed exception, which the handler in OnLoaded can catch, where a
// plain null access would be undefined behaviour.
KeyedList* OrNullReference(KeyedList* table)
{
    if (table == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "NullReferenceException", "The wheel's prize table is missing."));
    return table;
}
}

std::int32_t LootWheelConfig::ParseNumber(KeyedList* table, const std::string& key)
{
    const std::string text = OrNullReference(table)->get_Item(System::String::New(key.c_str()))->ToUtf8();
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "FormatException", ("Not a whole number: " + text).c_str()));
    return value;
}

// Derives the chance figures in two passes, as the second needs the finished total. For rows worth
// 10 x 1 and 5 x 4 the total is 30, the inverse sum 30/10 + 30/20 = 4.5 and the average 15;
// ChanceOf then gives 3/4.5 and 1.5/4.5, two thirds and one third.
void LootWheelConfig::ReadTables()
{
    // The listener goes first, so a reading that throws further down is not tried again by a later
    // loaded event.
    GameDataTable::remove_OnLoaded(this, &OnLoaded);
    amountTable = ReadKeyedTable(Texts::kWheelAmountTable);
    multiplierTable = ReadKeyedTable(Texts::kWheelMultiplierTable);
    plat::do2rur::Array<System::String*>* keys = OrNullReference(multiplierTable)->GetKeys();
    OrNullReference(amountTable);
    // Both tables list the same keys: row i of the amounts is the multipliers' key i.
    std::int32_t total = 0;
    for (std::int32_t i = 0; i < keys->Length(); ++i)
    {
        const std::string key = (*keys)[i]->ToUtf8();
        total += ParseNumber(amountTable, key) * ParseNumber(multiplierTable, key);
    }
    float inverse = 0.0f;
    for (std::int32_t i = 0; i < keys->Length(); ++i)
    {
        const std::string key = (*keys)[i]->ToUtf8();
        inverse += static_cast<float>(total) / (static_cast<float>(ParseNumber(amountTable, key)) * static_cast<float>(ParseNumber(multiplierTable, key)));
    }
    totalWorth = total;
    inverseWorthSum = inverse;
    averageWorth = static_cast<float>(total) / static_cast<float>(keys->Length());
    if (GameConfig::get_Text2IsFixedValue())
        tuningA = tuningB = 0.0f;
    else
    {
        tuningA = ParseFloat(GameDataTable::GetString(Texts::kWheelTuningTable, Texts::kWheelTuningA, std::string()));
        tuningB = ParseFloat(GameDataTable::GetString(Texts::kWheelTuningTable, Texts::kWheelTuningB, std::string()));
    }
    // Set before the callback, because the wheel's OnConfigReady asks for readiness again; called
    // earlier, it would only register itself once more and not be set up.
    isReady = true;
    if (ready != nullptr)
        ready(readyTarget);
}

// Slots 1 to 3 give type 1, 4 and 5 type 2, 6 type 3 with a drawn power-up, and 7 to 9 type 4 with
// a part of tier 1 to 3: slot 8 asks PickPart for tier 2. Any other slot throws before the key
// table is indexed.
LootWheelReward* LootWheelConfig::CreateReward(std::int32_t slot)
{
    if (slot < 1 || slot > 9)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", ("No wheel slot " + std::to_string(slot)).c_str()));
    const std::string key = Texts::kWheelSlotKeys[slot - 1];
    auto* made = plat::do2rur::New<LootWheelReward>();
    if (slot <= 3)
        made->Ctor(key, this, 1);
    else if (slot <= 5)
        made->Ctor(key, this, 2);
    else if (slot == 6)
        made->Ctor(key, this, 3, RandomPowerUp());
    else
        made->Ctor(key, this, 4, PickPart(slot - 6));
    return made;
}

// The upper bound is exclusive, so the index is 0 to 3. The values drawn must stay within 1 to 5,
// the range OnSegmentReached accepts for a power-up.
std::int32_t LootWheelConfig::RandomPowerUp()
{
    static constexpr std::int32_t kVariants[4] = {1, 5, 2, 3};
    return kVariants[ZizavEngine::Random::RandomRangeInt(0, 4)];
}

ZizavEngine::GameObject* LootWheelConfig::PickPart(std::int32_t tier)
{
    LevelCatalog* holder = GenericSingleton<LevelFlowManager>::GetStoredInstance() != nullptr ? CachedBehaviour::get_sceneRef4() : nullptr;
    if (holder == nullptr || holder->rewardParts == nullptr)
        return nullptr;
    // First the tier's parts the player has not got, then any of the tier.
    for (const bool unowned : {true, false})
    {
        const std::int32_t count = holder->rewardParts->Length();
        const std::int32_t start = count > 0 ? ZizavEngine::Random::RandomRangeInt(0, count) : 0;
        // Walks the list once in a circle from a random start: with 5 parts and a start of 3 the
        // order is 3, 4, 0, 1, 2. A part without a category entry counts as category 1.
        for (std::int32_t n = 0; n < count; ++n)
        {
            const std::int32_t p = (start + n) % count;
            const std::int32_t category = holder->rewardPartCategories != nullptr && p < holder->rewardPartCategories->Length() ? (*holder->rewardPartCategories)[p] : 1;
            ZizavEngine::GameObject* part = (*holder->rewardParts)[p];
            if (category == tier && IsAlive(part) && (!unowned || !ObjectNameFlags::IsSet(part)))
                return part;
        }
    }
    return nullptr;
}

// The chance falls as the worth rises, and dividing by the inverse sum makes the chances of all
// table rows add up to 1. No prize, a worth of zero or an inverse sum of zero gives 0 and avoids
// the division.
float LootWheelConfig::ChanceOf(LootWheelReward* reward)
{
    const std::int32_t worth = reward != nullptr ? reward->get_Worth() : 0;
    if (worth == 0 || inverseWorthSum == 0.0f)
        return 0.0f;
    return static_cast<float>(totalWorth) / static_cast<float>(worth) / inverseWorthSum;
}

void LootWheel::Ctor()
{
    tuningA = 0.75f;
    tuningB = 0.15f;
    tuningC = 30.0f;
    tuningD = 5.0f;
}

void LootWheel::Awake()
{
    ZizavEngine::Rigidbody* body = nullptr;
    if (IsAlive(wheelTransform))
    {
        body = GetComponentOf<ZizavEngine::Rigidbody>(wheelTransform->get_gameObject());
        if (body == nullptr && (body = AddComponentTo<ZizavEngine::Rigidbody>(wheelTransform->get_gameObject())) != nullptr)
        {
            // Turned by setting its rotation only.
            body->set_isKinematic(true);
            body->set_useGravity(false);
        }
    }
    // The spinner is given this array, so the sectors have to exist before it is made.
    MakeSectors();
    spinner = plat::do2rur::New<WheelSpinner>();
    spinner->Ctor(body, pointerTransform, sectors);
    config = plat::do2rur::New<LootWheelConfig>();
    ready = false;
    shownPrizes = plat::do2rur::NewArray<ZizavEngine::GameObject*>(3);
    shownAmounts = plat::do2rur::NewArray<ZizavEngine::GameObject*>(3);
    const std::int32_t displays = prizeDisplays != nullptr ? prizeDisplays->Length() : 0;
    displaySkeletons = plat::do2rur::NewArray<SkeletonAnimation*>(displays);
    for (std::int32_t i = 0; i < displays; ++i)
        (*displaySkeletons)[i] = IsAlive((*prizeDisplays)[i]) ? FindSkeletonBelow((*prizeDisplays)[i]) : nullptr;
}

// Takes the wheel out of the skeletons' end events and out of the config, so that neither calls
// back into a destroyed wheel. The config's callback is cleared only if it is still this wheel's.
void LootWheel::OnDestroy()
{
    for (std::int32_t i = 0; displaySkeletons != nullptr && i < displaySkeletons->Length(); ++i)
        if (IsAlive((*displaySkeletons)[i]))
            (*displaySkeletons)[i]->remove_End(this, &OnDisplayComplete);
    completeSubscribed = false;
    if (config != nullptr && config->readyTarget == this)
    {
        config->ready = nullptr;
        config->readyTarget = nullptr;
    }
}

// Takes an index into the display array and not a display number; ShowPrizeDisplay turns one into
// the other with 3 - display.
SkeletonAnimation* LootWheel::GetDisplaySkeleton(std::int32_t index)
{
    if (displaySkeletons == nullptr || index < 0 || index >= displaySkeletons->Length())
        return nullptr;
    return (*displaySkeletons)[index];
}

// Gives each segment an equal share centred on its own angle. With 8 segments half a share is
// 22.5, so one centred on 0 runs from 337.5 to 22.5: the lower bound is the larger number where a
// sector crosses zero. Adding 720 before fmod keeps the result from turning negative for centres
// down to -540.
void LootWheel::MakeSectors()
{
    const std::int32_t count = segments != nullptr ? segments->Length() : 0;
    sectors = plat::do2rur::NewArray<LootWheelSector*>(count);
    const float half = count > 0 ? 180.0f / static_cast<float>(count) : 180.0f;
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* sector = plat::do2rur::New<LootWheelSector>();
        LootWheelSegment* segment = (*segments)[i];
        const float centre = IsAlive(segment) ? segment->angle : 0.0f;
        sector->lowerAngle = std::fmod(centre - half + 720.0f, 360.0f);
        sector->upperAngle = std::fmod(centre + half + 720.0f, 360.0f);
        // A dead segment still gets a sector, with type -1, which keeps segment i and sector i
        // paired for SectorOf.
        sector->sectorType = IsAlive(segment) ? segment->sectorType : -1;
        sector->powerUpLabel = IsAlive(segment) ? segment->powerUpLabel : nullptr;
        sector->rewards = plat::do2rur::NewArray<LootWheelReward*>(0);
        sector->chances = plat::do2rur::NewArray<float>(0);
        if (IsAlive(segment))
            segment->set_Sector(sector);
        (*sectors)[i] = sector;
    }
}

LootWheelSector* LootWheel::SectorOf(LootWheelSegment* segment)
{
    for (std::int32_t i = 0; segments != nullptr && sectors != nullptr && i < segments->Length() && i < sectors->Length(); ++i)
        if ((*segments)[i] == segment)
            return (*sectors)[i];
    return nullptr;
}

bool LootWheel::get_Spinning()
{
    return spinner != nullptr && spinner->get_IsSpinning();
}

// A config that is ready leads to Setup; otherwise the wheel registers itself and comes back here
// through OnConfigLoaded when the tables are read. Spins are refused meanwhile, since the wheel's
// own flag is cleared first.
void LootWheel::OnConfigReady()
{
    ready = false;
    if (config == nullptr)
        return;
    if (config->get_IsReady())
        Setup();
    else
    {
        config->readyTarget = this;
        config->ready = &OnConfigLoaded;
    }
}

void LootWheel::OnConfigLoaded(System::Object* target)
{
    if (auto* wheel = plat::do2rur::As<LootWheel>(target); IsAlive(wheel))
        wheel->OnConfigReady();
}

ZizavEngine::GameObject* LootWheel::DisplayObject(std::int32_t display)
{
    // Display 1 is the third object, 3 the first.
    const std::int32_t index = 3 - display;
    if (prizeDisplays == nullptr || index < 0 || index >= prizeDisplays->Length())
        return nullptr;
    return (*prizeDisplays)[index];
}

// Replaces what stands at one anchor. A part prize shows its own prefab and hides the text child;
// a type 2 prize shows the currency icon with its amount; for the other types no icon is chosen,
// so the old prize is removed and the anchor stays empty. The caller keeps the anchor within 0 to
// 2, the size of both arrays of shown objects.
void LootWheel::PlacePrize(std::int32_t anchor, LootWheelReward* reward)
{
    if (prizeAnchors == nullptr || anchor < 0 || anchor >= prizeAnchors->Length() || !IsAlive((*prizeAnchors)[anchor]))
        return;
    ZizavEngine::Transform* at = (*prizeAnchors)[anchor];
    // The old amount goes with the old prize: it sits under the text child, not under the icon.
    for (plat::do2rur::Array<ZizavEngine::GameObject*>* shown : {shownPrizes, shownAmounts})
    {
        if (IsAlive((*shown)[anchor]))
            ZizavEngine::Object::Destroy((*shown)[anchor]);
        (*shown)[anchor] = nullptr;
    }
    ZizavEngine::Transform* textChild = at->Find(System::String::New(Texts::kWheelAnchorTextChild));
    System::String* sortingLayer = System::String::New(Texts::kWheelPrizeSortingLayer);
    const std::int32_t layer = get_gameObject()->get_layer();
    ZizavEngine::GameObject* icon = nullptr;
    if (reward->m_type == 4)
    {
        icon = reward->m_part;
        if (IsAlive(textChild))
            textChild->get_gameObject()->SetActive(false);
    }
    else if (reward->m_type == 2)
    {
        icon = currencyIconPrefab;
        if (IsAlive(textChild))
            textChild->get_gameObject()->SetActive(true);
        if (IsAlive(amountTextPrefab))
            if (auto* text = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(amountTextPrefab)))
            {
                text->SetActive(true);
                ZizavEngine::Transform* placed = text->get_transform();
                // Without a text child the amount hangs on the anchor itself. The local position
                // is reset after the parenting, so an offset stored in the prefab does not count.
                placed->SetParent(IsAlive(textChild) ? textChild : at, false);
                placed->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
                placed->Translate(ZizavEngine::Vector3 {0.0f, -0.05f, -0.1f});
                placed->set_localScale(ZizavEngine::Vector3 {0.1f, 0.1f, 1.0f});
                System::String* amount = System::String::New(std::to_string(reward->m_amount).c_str());
                plat::do2rur::Array<ZizavEngine::Component*>* meshes = text->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true);
                for (std::int32_t i = 0; meshes != nullptr && i < meshes->Length(); ++i)
                    if (auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i]); IsAlive(mesh))
                    {
                        mesh->set_alignment(1);
                        mesh->set_anchor(4);
                        mesh->set_text(amount);
                    }
                HierarchyUtil::SetLayerRecursive(text, layer, true);
                HierarchyUtil::SetSortingLayerRecursive(text, sortingLayer, true);
                HierarchyUtil::SetSortingOrderRecursive(text, 0, true);
                (*shownAmounts)[anchor] = text;
            }
    }
    if (!IsAlive(icon))
        return;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(icon));
    if (made == nullptr)
        return;
    made->SetActive(true);
    made->get_transform()->SetParent(at, false);
    made->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
    HierarchyUtil::SetSortingLayerRecursive(made, sortingLayer, true);
    HierarchyUtil::SetLayerRecursive(made, layer, true);
    HierarchyUtil::SetSortingOrderRecursive(made, 0, true);
    (*shownPrizes)[anchor] = made;
}

// Fills the sectors, places the prizes and puts the wheel back to its unspun state. It can run
// more than once: PlacePrize clears each anchor it fills, completeSubscribed keeps the end handler
// from being added twice, and the spin count goes back to zero.
void LootWheel::Setup()
{
    for (std::int32_t i = 0; segments != nullptr && i < segments->Length(); ++i)
    {
        LootWheelSegment* segment = (*segments)[i];
        if (!IsAlive(segment) || segment->get_Sector() == nullptr)
            continue;
        // The prizes come from the tables; an ordinary segment's stand beside the wheel, the first
        // at its display's anchor and each further one at the anchor above.
        plat::do2rur::Array<LootWheelReward*>* prizes = segment->get_Sector()->Setup(config);
        // A segment of display 2 with two prizes puts them at anchors 1 and 0; display 1 starts at
        // anchor 2. The clamp keeps further prizes at anchor 0, where the last one placed stays.
        for (std::int32_t r = 0; !segment->special && r < prizes->Length(); ++r)
            PlacePrize(std::clamp(3 - segment->displayIndex - r, 0, 2), (*prizes)[r]);
    }
    if (!completeSubscribed)
    {
        for (std::int32_t i = 0; displaySkeletons != nullptr && i < displaySkeletons->Length(); ++i)
            if (IsAlive((*displaySkeletons)[i]))
                (*displaySkeletons)[i]->add_End(this, &OnDisplayComplete);
        completeSubscribed = true;
    }
    for (std::int32_t display = 1; display <= 3; ++display)
    {
        ShowPrizeDisplay(display, false);
        SetHighlight(display, false);
    }
    spinCount = 0;
    // Spin 0 costs 0 under every configuration, so the first spin after a setup is free.
    spinCost = GetSpinCost(0);
    SetCostText(spinCost);
    SetCostLabels(spinCount);
    buttonBusy = false;
    // Set last, as Spin goes by this flag and needs the sectors and the price from above.
    ready = true;
}

// The price rises in a straight line with the number of spins made and is rounded to a multiple of
// 10. With values A to C at 100, 0.5 and 1 and a segment sum of 10, spin 1 gives (50 + 10) / 10 =
// 6, so 60, and spin 5 costs 100. The first spin, the fixed value setting, no config or a sum of
// zero or less gives 0; the last check also guards the division.
std::int32_t LootWheel::GetSpinCost(std::int32_t spin)
{
    if (spin < 1 || GameConfig::get_Text2IsFixedValue() || config == nullptr)
        return 0;
    std::int32_t sum = 0;
    std::int32_t second = 0;
    SumSegmentValues(&sum, &second);
    if (sum <= 0)
        return 0;
    const float a = config->valueA;
    const float b = config->valueB;
    const float c = config->valueC;
    const float price = (a * (1.0f - b) + 2.0f * a * b * static_cast<float>(spin) / static_cast<float>(sum)) * c / 10.0f;
    return 10 * ZizavEngine::Mathf::RoundToInt(price);
}

void LootWheel::SumSegmentValues(std::int32_t* first, std::int32_t* second)
{
    std::int32_t a = 0;
    std::int32_t b = 0;
    for (std::int32_t i = 0; segments != nullptr && i < segments->Length(); ++i)
        if (IsAlive((*segments)[i]))
        {
            a += (*segments)[i]->firstValue;
            b += (*segments)[i]->secondValue;
        }
    if (first != nullptr)
        *first = a;
    if (second != nullptr)
        *second = b;
}

void LootWheel::SetCostText(std::int32_t cost)
{
    freeLook = cost <= 0;
    if (IsAlive(spinButtonText))
        spinButtonText->set_text(System::String::New(cost > 0 ? RewardFormat(Texts::kWheelCostFormat, std::to_string(cost)).c_str() : Texts::kWheelFreeText));
}

// Goes by the spins made and not by the price, so the two labels swap after the first spin
// whatever the next one costs.
void LootWheel::SetCostLabels(std::int32_t spins)
{
    if (IsAlive(freeSpinLabel))
        freeSpinLabel->SetActive(spins < 1);
    if (IsAlive(costLabel))
        costLabel->SetActive(spins > 0);
}

// Draws a point on the summed weights and returns the segment it falls in: with weights 0.2, 0 and
// 0.6 and r = 0.5, the walk reaches 0.2, 0.2 and 0.8 and takes the third. A segment without weight
// is passed over even when r is 0. A walk that finds nothing draws anew, up to eleven times from
// attempt 0; no weight at all gives null at once.
LootWheelSegment* LootWheel::PickSegment(std::int32_t attempt)
{
    for (; attempt <= 10; ++attempt)
    {
        float sum = 0.0f;
        for (std::int32_t i = 0; segments != nullptr && i < segments->Length(); ++i)
            if (IsAlive((*segments)[i]))
                sum += (*segments)[i]->get_weight();
        if (sum <= 0.0f)
            return nullptr;
        const float r = ZizavEngine::Random::Range(0.0f, 1.0f) * sum;
        float walked = 0.0f;
        for (std::int32_t i = 0; i < segments->Length(); ++i)
        {
            LootWheelSegment* segment = (*segments)[i];
            if (!IsAlive(segment))
                continue;
            const float weight = segment->get_weight();
            walked += weight;
            if (walked >= r && weight > 0.0f)
                return segment;
        }
    }
    return nullptr;
}

void LootWheel::AskForCoins()
{
    // The coin shop's panel; the spin button goes until the player is back.
    ++panelRequests;
    if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance(); IsAlive(host))
        host->ForwardToPanel(ZizavEngine::Events::ZizavAction<>::Bind<&LootWheel::OnCoinsPanelClosed>(this), System::String::New(Manifest::Shop::kCurrencyPage));
    if (IsAlive(spinButton))
        spinButton->SetActive(false);
}

void LootWheel::OnCoinsPanelClosed()
{
    if (IsAlive(spinButton))
        spinButton->SetActive(true);
}

void LootWheel::PlayPurchaseSound()
{
    LevelCatalog* holder = GenericSingleton<LevelFlowManager>::GetStoredInstance() != nullptr ? get_sceneRef4() : nullptr;
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance();
    if (holder != nullptr && IsAlive(sounds) && IsAlive(holder->purchaseSound))
        sounds->PlaySound(holder->purchaseSound);
}

void LootWheel::Spin()
{
    if (!ready || get_Spinning())
        return;
    // The segment is chosen before the price is taken, so no spin is paid for that has nothing to
    // win. If either step fails, the coin panel is asked for and the wheel does not turn.
    LootWheelSegment* segment = PickSegment(0);
    if (segment == nullptr || !GameProgress::AddClampedToCounter(spinCost))
    {
        AskForCoins();
        return;
    }
    if (spinCost > 0)
        PlayPurchaseSound();
    if (SavedValueLabelA* coins = SavedValueLabelA::get_Instance(); IsAlive(coins))
        coins->Refresh(true);
    buttonBusy = true;
    // The outcome is fixed from here on and the turning only shows it. Stored before the spinner
    // starts, as OnSpinDone finds the segment only through this field.
    pendingSegment = segment;
    // Full speed for tuning A seconds at C degrees a step, braking by B a step, a tick every D.
    spinner->Spin(SectorOf(segment), tuningA, tuningC, tuningB, tuningD, this, &OnSpinDone);
    // Only a look ahead for the event: the prize is granted when the wheel stops. The spin count
    // goes up at that moment too, hence the + 1, so the first spin is logged as 1.
    LootWheelReward* reward = nullptr;
    if (AnalyticsReporter* reporter = GameConfig::get_AnalyticsEnabled() ? AnalyticsReporter::GetEnabled() : nullptr)
        if (segment->GetReward(&reward))
        {
            AnalyticsParameters* values = AnalyticsParameters::Make();
            values->Set(Texts::kWheelTargetKey, std::to_string(RemoteTunedValue::get_Target()));
            values->Set("spin", std::to_string(spinCount + 1));
            values->Set("cost", std::to_string(spinCost));
            values->Set("kind", Texts::kWheelKindNames[reward->m_type - 1]);
            values->Set("amount", std::to_string(reward->m_amount));
            reporter->LogEvent(Texts::kWheelSpinEvent, values);
        }
}

// The order counts here. OnSegmentReached grants the prize and raises the spin count, and only
// then is the next price worked out from that count; it also leaves the prize in wonReward, or
// null if the sector had none. With no popup or no prize the button is freed at once, otherwise
// OnRevealClosed frees it.
void LootWheel::OnSpinDone(System::Object* target)
{
    auto* wheel = plat::do2rur::As<LootWheel>(target);
    if (!IsAlive(wheel))
        return;
    LootWheelSegment* reached = wheel->pendingSegment;
    wheel->pendingSegment = nullptr;
    wheel->OnSegmentReached(reached);
    // The next spin's price.
    wheel->spinCost = wheel->GetSpinCost(wheel->spinCount);
    wheel->SetCostText(wheel->spinCost);
    wheel->SetCostLabels(wheel->spinCount);
    LootWheelReward* reward = wheel->wonReward;
    if (!IsAlive(wheel->revealPopup) || !IsAlive(reached) || reward == nullptr)
    {
        wheel->buttonBusy = false;
        return;
    }
    // The prize animation first; the reveal comes as the next step, and the button waits for it.
    auto* reveal = plat::do2rur::New<RevealCallback>();
    reveal->wheel = wheel;
    reveal->count = reward->m_amount;
    reveal->rewardPrefab = reward->m_type == 4 && IsAlive(reward->m_part) ? reward->m_part : wheel->currencyIconPrefab;
    // The popup's frames are kinds 0 to 3: collectibles, gems, power-ups, parts.
    reveal->kind = std::clamp(reward->m_type - 1, 0, 3);
    reveal->display = wheel->lastDisplay;
    // Parked before the animation callback runs, because OnNextStep takes the reveal from here.
    wheel->pendingReveal = reveal;
    auto* animation = plat::do2rur::New<SpinAnimationCallback>();
    animation->wheel = wheel;
    animation->Invoke();
}

// Takes the parked reveal out before invoking it, so another step without a new spin finds nothing
// to show.
void LootWheel::OnNextStep(System::Object* target)
{
    auto* wheel = plat::do2rur::As<LootWheel>(target);
    if (!IsAlive(wheel) || wheel->pendingReveal == nullptr)
        return;
    RevealCallback* reveal = wheel->pendingReveal;
    wheel->pendingReveal = nullptr;
    ++wheel->revealsShown;
    reveal->Invoke();
}

void LootWheel::OnRevealClosed(System::Object* target)
{
    // The flow goes on: the wheel can be spun again.
    if (auto* wheel = plat::do2rur::As<LootWheel>(target); IsAlive(wheel))
        wheel->buttonBusy = false;
}

// The object to present depends on the segment: a special one presents itself, an ordinary one the
// anchor its prize stands on, found as the icon's parent. The kind counts from 1 here, where 4 is
// a part, unlike the popup's kinds, which count from 0.
void LootWheel::PresentPrize(System::Object* target, std::int32_t amount, std::int32_t kind, WheelStepCallback* shown)
{
    auto* segment = plat::do2rur::As<LootWheelSegment>(target);
    if (!IsAlive(segment))
        return;
    auto* made = plat::do2rur::New<PrizePresentation>();
    made->Ctor(this, amount, shown);
    if (segment->special)
        made->target = segment->get_gameObject();
    else
    {
        // Display 1 shows the third anchor's prize, 2 the second, any other the first.
        const std::int32_t display = lastDisplay;
        ZizavEngine::GameObject* prize = (*shownPrizes)[display == 1 ? 2 : display == 2 ? 1
                                                                                        : 0];
        ZizavEngine::Transform* parent = IsAlive(prize) ? prize->get_transform()->get_parent() : nullptr;
        made->target = IsAlive(parent) ? parent->get_gameObject() : nullptr;
        made->displayIndex = kind == 4 ? display - 1 : 3;
    }
    presentation = made;
    PlayWheelSound(SoundLibrary::kWheelPrizeSound);
    if (CoroutineRunner* runner = CoroutineRunner::get_Instance(); IsAlive(runner))
        runner->StartDelayedCall(made, &PrizePresentation::OnStep, PrizePresentation::kStepDelay, false);
}

// Steps of a presentation that a newer prize has replaced are not counted.
void LootWheel::OnPresentationStep(PrizePresentation* stepped)
{
    if (stepped == presentation)
        ++presentationSteps;
}

void LootWheel::PlayWheelSound(std::int32_t single)
{
    LevelManager* level = get_sceneRef3();
    if (!IsAlive(level) || !IsAlive(SoundLibrary::Shared()))
        return;
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance();
    if (ZizavEngine::AudioSource* sound = SoundLibrary::Shared()->GetSound(single); IsAlive(sounds) && IsAlive(sound))
        sounds->PlaySound(sound);
}

// Runs at the end of any display's animation and invokes every waiting callback: the list belongs
// to the wheel and not to one display.
void LootWheel::OnDisplayComplete(System::Object* target, SkeletonAnimation* skeleton)
{
    (void)skeleton;
    auto* wheel = plat::do2rur::As<LootWheel>(target);
    if (!IsAlive(wheel) || wheel->prizeShownCount == 0)
        return;
    // Cleared before the calls, so that a callback showing a display again waits for its own end.
    plat::do2rur::Array<WheelStepCallback*>* calls = wheel->prizeShown;
    const std::int32_t count = wheel->prizeShownCount;
    wheel->prizeShown = nullptr;
    wheel->prizeShownCount = 0;
    for (std::int32_t i = 0; i < count; ++i)
        if ((*calls)[i] != nullptr)
            (*calls)[i]->Invoke();
}

// Hands out the segment's next prize and starts its presentation. The spin count goes up even when
// there is nothing to take; wonReward is cleared first, so OnSpinDone does not show the prize of
// the spin before.
void LootWheel::OnSegmentReached(LootWheelSegment* segment)
{
    ++spinCount;
    wonReward = nullptr;
    LootWheelSector* sector = IsAlive(segment) ? segment->get_Sector() : nullptr;
    // Read before TakeNext is called, so it is the position of the prize about to be taken. With
    // display index 1 and a position of 1, lastDisplay becomes 2, whose anchor 1 is where Setup
    // placed that second prize.
    const std::int32_t taken = sector != nullptr ? sector->next : 0;
    LootWheelReward* reward = nullptr;
    if (sector == nullptr || !sector->TakeNext(&reward))
        return;
    wonReward = reward;
    switch (reward->m_type)
    {
    case 1:
    {
        LevelCatalog* holder = GenericSingleton<LevelFlowManager>::GetStoredInstance() != nullptr ? get_sceneRef4() : nullptr;
        plat::do2rur::Array<ZizavEngine::GameObject*>* items = holder != nullptr ? holder->rewardCollectibles : nullptr;
        // The list's last entry is kept out of the bound, so a list of one or none gives nothing.
        // Each unit is drawn on its own: an amount of 3 can bring three different items.
        const std::int32_t ordinary = items != nullptr ? items->Length() - 1 : 0;
        for (std::int32_t i = 0; i < reward->m_amount && ordinary > 0; ++i)
            if (ZizavEngine::GameObject* item = (*items)[ZizavEngine::Random::Range(0, ordinary)]; IsAlive(item))
                GameProgress::AddItems(item->get_name()->ToUtf8(), 1);
        break;
    }
    case 2:
        GameProgress::AddToCounterAndNotify(reward->m_amount);
        if (SavedValueLabelB* gemLabel = SavedValueLabelB::get_Instance(); IsAlive(gemLabel))
            gemLabel->Refresh(true);
        break;
    case 3:
    {
        // Maps the power-up to its counter index: 1 goes to 1, 2 to 0, 3 to 2, 4 to 4 and 5 to 3.
        // A value outside 1 to 5 gives nothing.
        static const std::int32_t letters[] = {1, 0, 2, 4, 3};
        if (reward->m_extra >= 1 && reward->m_extra <= 5)
            GameProgress::AddToCounter(letters[reward->m_extra - 1], 1);
        break;
    }
    case 4:
        // Sets the part's name flag, the one PickPart's first pass looks at to prefer parts not
        // yet won. A prize for which no part was found unlocks nothing.
        if (IsAlive(reward->m_part))
            ObjectNameFlags::Set(reward->m_part, Texts::kWheelUnlockLabel);
        break;
    default:
        break;
    }
    // A segment's further prizes stand at the displays after its own.
    lastDisplay = segment->special ? 0 : std::clamp(segment->displayIndex + taken, 1, 3);
    // No display animation has to end first for a special segment, so its prize is presented at
    // once.
    if (segment->special)
    {
        PresentPrize(segment, reward->m_amount, reward->m_type, nullptr);
        return;
    }
    // The display's prize animation first; its end presents the prize.
    auto* shown = plat::do2rur::New<WheelStepCallback>();
    shown->wheel = this;
    shown->target = segment;
    shown->amount = reward->m_amount;
    shown->kind = reward->m_type;
    ShowPrizeDisplay(lastDisplay, true, shown);
}

// Switching a display off only hides its child. Switching it on also plays the sound, queues the
// callback and starts the animation whose end runs OnDisplayComplete; the callback is stored
// before the animation is added, so that end finds it.
void LootWheel::ShowPrizeDisplay(std::int32_t display, bool active, WheelStepCallback* shown)
{
    ZizavEngine::GameObject* object = DisplayObject(display);
    if (!IsAlive(object))
        return;
    if (ZizavEngine::Transform* child = object->get_transform()->Find(System::String::New(Texts::kWheelShownChild)))
        child->get_gameObject()->SetActive(active);
    if (!active)
        return;
    PlayWheelSound(SoundLibrary::kWheelShowSound);
    if (shown != nullptr)
    {
        if (prizeShown == nullptr || prizeShownCount == prizeShown->Length())
        {
            // Doubling plus two also works from nothing: the capacity goes 2, 6, 14.
            auto* grown = plat::do2rur::NewArray<WheelStepCallback*>(prizeShownCount * 2 + 2);
            for (std::int32_t i = 0; i < prizeShownCount; ++i)
                (*grown)[i] = (*prizeShown)[i];
            prizeShown = grown;
        }
        (*prizeShown)[prizeShownCount++] = shown;
    }
    if (SkeletonAnimation* skeleton = GetDisplaySkeleton(3 - display); IsAlive(skeleton))
        skeleton->AddAnimation(0, prizeAnimation, false, 0.0f);
}

// The highlight is looked up under the display's parent, so it is a sibling of the display object
// and not part of it.
void LootWheel::SetHighlight(std::int32_t display, bool active)
{
    ZizavEngine::GameObject* object = DisplayObject(display);
    if (!IsAlive(object))
        return;
    ZizavEngine::Transform* parent = object->get_transform()->get_parent();
    if (ZizavEngine::Transform* highlight = IsAlive(parent) ? parent->Find(System::String::New(Texts::kWheelHighlightChild)) : nullptr)
        highlight->get_gameObject()->SetActive(active);
}
}
