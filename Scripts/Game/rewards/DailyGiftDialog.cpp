/*
 * Runs the daily gift dialog from opening to claim. OnEnable starts OpenSequence, which waits
 * until the calendar confirms the time, then builds the strip and places it with an instant
 * ShowDay. From then on Update polls the seconds left and hands over to ShowReady when they run
 * out. Claim starts AdvanceSequence, which waits for RevealSequence to lift the gifts and then
 * slides the strip one day on. The flags blocked, readyShown and advancing are shared by these
 * paths and keep Update, Claim and Close from working against a running sequence. Days are
 * zero-based indexes into the reward table, the items array and the strip positions alike.
 */
#include "Scripts/Game/rewards/DailyGiftDialog.h"

#include "Content/Manifest/services/DailyGift.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/rewards/ConnectivityProbe.h"
#include "Scripts/Game/rewards/DailyGiftCalendar.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/ui/RealTimeSpinner.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
namespace
{
namespace Gift = Manifest::DailyGift;
using ZizavEngine::Vector3;

ZizavEngine::GameObject* GiftChild(ZizavEngine::Transform* parent, const char* name)
{
    ZizavEngine::Transform* child = IsAlive(parent) ? parent->Find(System::String::New(name)) : nullptr;
    return IsAlive(child) ? child->get_gameObject() : nullptr;
}

// Gives an empty string when no Localization is alive, which the callers treat as a language
// without special sizes.
std::string CurrentLanguageCode()
{
    Localization* localization = GenericSingleton<Localization>::GetStoredInstance();
    return IsAlive(localization) ? localization->get_CurrentLanguage()->ToUtf8() : std::string();
}

// The shorter of the two arrays counts, so an index below the result is valid in both: 3 kinds
// with 2 amounts give 2. A null reward or a null array gives 0, which lets callers pass the result
// of GiftsOfDay unchecked.
std::int32_t GiftCount(DailyGiftReward* gifts)
{
    return gifts != nullptr && gifts->kinds != nullptr && gifts->amounts != nullptr ? std::min(gifts->kinds->Length(), gifts->amounts->Length()) : 0;
}

// Null stands for a missing calendar, a missing table or a day outside the table, so GiftCount
// reads such a day as having no gifts.
DailyGiftReward* GiftsOfDay(std::int32_t day)
{
    DailyGiftCalendar* calendar = DailyGiftCalendar::get_Instance();
    plat::do2rur::Array<DailyGiftReward*>* table = IsAlive(calendar) ? calendar->get_RewardTable() : nullptr;
    return table != nullptr && day >= 0 && day < table->Length() ? (*table)[day] : nullptr;
}

// Keeps y but puts z back to 0, as the instant branch of ShowDay does, so both ways of moving the
// strip leave it at the same depth.
void SetLocalX(ZizavEngine::Transform* t, float x)
{
    if (!IsAlive(t))
        return;
    const Vector3 p = t->get_localPosition();
    t->set_localPosition(Vector3 {x, p.y, 0.0f});
}

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// The carrier's text mesh; a label authored without one gets its mesh from its localisation.
ZizavEngine::TextMesh* TextOf(ZizavEngine::GameObject* carrier)
{
    if (!IsAlive(carrier))
        return nullptr;
    if (auto* label = GetComponentOf<LocalizedText>(carrier); IsAlive(label))
        label->Initialize();
    return GetComponentOf<ZizavEngine::TextMesh>(carrier);
}

ZizavEngine::AnimationCurve* TwoKeyCurve(float t0, float v0, float t1, float v1)
{
    auto* curve = plat::do2rur::New<ZizavEngine::AnimationCurve>();
    curve->AddKey(t0, v0);
    curve->AddKey(t1, v1);
    return curve;
}
}

// The count label has to be found here before SetGifts runs, because SetCount quietly does nothing
// while countLabel is missing.
void GiftItemSlot::Awake()
{
    countLabel = TextOf(labelObject);
    SetSelected(false);
}

void GiftItemSlot::SetSelected(bool selected)
{
    if (IsAlive(idleMark))
        idleMark->SetActive(!selected);
    if (IsAlive(selectedMark))
        selectedMark->SetActive(selected);
}

// A linear search through the slot's own cache, then one load for a type not seen yet. A failed
// load or a type outside the resource table is cached as null too, so it is not tried again;
// callers must check the result.
ZizavEngine::GameObject* GiftItemSlot::GetPrefab(std::int32_t type)
{
    if (prefabCache == nullptr)
        prefabCache = plat::do2rur::New<System::Collections::Generic::List<GiftPrefabEntry*>>();
    for (std::int32_t i = 0; i < prefabCache->Count(); ++i)
        if ((*prefabCache)[i]->type == type)
            return (*prefabCache)[i]->prefab;
    ZizavEngine::GameObject* prefab = nullptr;
    if (type >= 0 && type < static_cast<std::int32_t>(std::size(Gift::kGiftResources)))
        prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Gift::kGiftResources[type])));
    auto* entry = plat::do2rur::New<GiftPrefabEntry>();
    entry->type = type;
    entry->prefab = prefab;
    prefabCache->Add(entry);
    return prefab;
}

// Replaces the slot's gift object. A single gift shows its own prefab and amount, say type 2 with
// 50 as a count of 50. Several gifts share one common prefab, and their count stays 0 so that
// SetCount hides the label until RevealSequence shows the amounts one by one.
void GiftItemSlot::SetGifts(DailyGiftReward* gifts)
{
    if (IsAlive(giftVisual))
        ZizavEngine::Object::Destroy(giftVisual->get_gameObject());
    // Cleared at once, so that the early returns below do not leave a pointer to the destroyed
    // object; SetState and RevealSequence take null to mean that there is nothing to show.
    giftVisual = nullptr;
    const std::int32_t n = GiftCount(gifts);
    ZizavEngine::GameObject* prefab = nullptr;
    std::int32_t count = 0;
    if (n > 1)
        prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Gift::kSeveralResource)));
    else if (n == 1)
    {
        prefab = GetPrefab((*gifts->kinds)[0]);
        count = (*gifts->amounts)[0];
    }
    else
        return;
    auto* visual = IsAlive(prefab) ? plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab)) : nullptr;
    giftVisual = IsAlive(visual) ? GetComponentOf<PairSwitch>(visual) : nullptr;
    SetCount(count, Gift::kCountPrefix);
    if (!IsAlive(giftVisual))
        return;
    visual->SetActive(true);
    visual->get_transform()->SetParent(get_transform(), false);
    if (IsAlive(anchor))
        visual->get_transform()->set_localPosition(anchor->get_localPosition());
    giftVisual->Init(kIdle);
}

// A count below 1 disables the renderer and empties the text; 1 or more shows the prefix followed
// by the number. With a LocalizedText the prefix goes in as its key, otherwise both are written
// straight to the mesh.
void GiftItemSlot::SetCount(std::int32_t count, const char* prefix)
{
    if (!IsAlive(countLabel))
        return;
    ZizavEngine::Renderer* renderer = GetComponentOf<ZizavEngine::Renderer>(countLabel->get_gameObject());
    const bool shown = count >= 1;
    if (IsAlive(renderer))
        renderer->set_enabled(shown);
    // A label keeps the count as its suffix, so that its own start shows the same text.
    if (auto* label = GetComponentOf<LocalizedText>(countLabel->get_gameObject()); IsAlive(label))
    {
        label->key = System::String::New(shown ? prefix : "");
        label->suffix = System::String::New((shown ? std::to_string(count) : std::string()).c_str());
        label->Apply(nullptr);
        return;
    }
    countLabel->set_text(System::String::New((shown ? std::string(prefix) + std::to_string(count) : std::string()).c_str()));
}

// Needs the gift object made by SetGifts: without one it returns before any mark changes. A
// claimed day shows its mark in place of the count label, and a claimable day alone gets the
// selected mark.
void GiftItemSlot::SetState(std::int32_t state)
{
    if (!IsAlive(giftVisual))
        return;
    giftVisual->Init(state);
    if (IsAlive(claimedMark))
        claimedMark->SetActive(state == kClaimed);
    if (IsAlive(labelObject))
        labelObject->SetActive(state != kClaimed);
    SetSelected(state == kClaimable);
}

void GiftDialogControls::OnPressed(TouchButton* button, System::Object* payload)
{
    (void)payload;
    if (IsAlive(button))
        button->InvokeBinding();
}

// The title keys are copied in table order, so the index in giftTitleKeys is the gift type that
// SetGiftTitle looks up. The time-out is in seconds and is compared with unscaled time in
// OpenSequence.
void DailyGiftDialog::Ctor()
{
    multipleGiftsKey = System::String::New(Gift::kSeveralKey);
    giftTitleKeys = plat::do2rur::NewArray<System::String*>(static_cast<std::int32_t>(std::size(Gift::kTitleKeys)));
    for (std::int32_t i = 0; i < giftTitleKeys->Length(); ++i)
        (*giftTitleKeys)[i] = System::String::New(Gift::kTitleKeys[i]);
    connectTimeout = 15.0f;
}

void DailyGiftDialog::Awake()
{
    titleLabel = TextOf(titleObject);
    countdownLabel = TextOf(countdownObject);
    // Data without its own curves eases the slide in and out and shrinks the items to the sides.
    if (easeCurve == nullptr || easeCurve->get_length() == 0)
        easeCurve = TwoKeyCurve(0.0f, 0.0f, advanceDuration > 0.0f ? advanceDuration : 1.0f, 1.0f);
    if (scaleCurve == nullptr || scaleCurve->get_length() == 0)
        scaleCurve = TwoKeyCurve(0.0f, 1.0f, 1.0f, 0.55f);
    // Day cells and texts authored as labels without meshes are found by name.
    if (dayCells == nullptr || dayCells->Length() == 0)
    {
        dayCells = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(Gift::kDayCellCount);
        for (std::int32_t k = 0; k < Gift::kDayCellCount; ++k)
        {
            ZizavEngine::GameObject* cell = GiftChild(get_transform(), (std::string(Gift::kDayCellPrefix) + std::to_string(k)).c_str());
            ZizavEngine::Transform* t = IsAlive(cell) && cell->get_transform()->get_childCount() > 0 ? cell->get_transform()->GetChild(0) : nullptr;
            (*dayCells)[k] = IsAlive(t) ? TextOf(t->get_gameObject()) : nullptr;
        }
    }
    if (!IsAlive(errorText))
        errorText = TextOf(GiftChild(get_transform(), Gift::kError));
    if (!IsAlive(buttonLabel) && IsAlive(claimButton) && claimButton->get_transform()->get_childCount() > 0)
        buttonLabel = TextOf(claimButton->get_transform()->GetChild(0)->get_gameObject());
}

void DailyGiftDialog::SetActiveOf(ZizavEngine::GameObject* object, bool active)
{
    if (IsAlive(object))
        object->SetActive(active);
}

// Writes the key first, then lets the LocalizedText on the same object, if there is one, refresh
// the mesh and take the argument as its suffix. A mesh without that component keeps the key as its
// text and the argument is not used. The formatting comes last because it has to work on the
// finished text.
void DailyGiftDialog::SetLocalizedText(ZizavEngine::TextMesh* textMesh, const char* key, std::int32_t width, const std::string& argument)
{
    if (!IsAlive(textMesh))
        return;
    textMesh->set_text(System::String::New(key));
    LocalizedText* label = GetComponentOf<LocalizedText>(textMesh->get_gameObject());
    if (IsAlive(label))
    {
        TextMeshHelper::RefreshText(label, nullptr);
        if (Localization::IsAsianLanguage() && std::string(key) == Gift::kDayKey)
        {
            // The day number is joined to the translated text by hand here. The label's suffix is
            // emptied first so that the number does not appear twice, and the dropped sequence is
            // cut out of the argument wherever it occurs.
            TextMeshHelper::SetSuffix(label, System::String::New(""));
            std::string joined = argument;
            for (std::size_t at = joined.find(Gift::kAsianDropped); at != std::string::npos; at = joined.find(Gift::kAsianDropped))
                joined.erase(at, std::char_traits<char>::length(Gift::kAsianDropped));
            textMesh->set_text(System::String::New((textMesh->get_text()->ToUtf8() + joined).c_str()));
        }
        else
            TextMeshHelper::SetSuffix(label, System::String::New(argument.c_str()));
    }
    Localization::FormatTextMesh(textMesh, width, false);
}

// The flag picks between the cell that says today on the first day and the numbered cells. A
// language without its own entry, or no language, gets 0.65 for the today cell and 0.8 for the
// numbers.
float DailyGiftDialog::LanguageScale(bool firstCell)
{
    const std::string code = CurrentLanguageCode();
    if (!code.empty())
    {
        if (code == Gift::kScaleCodes[0])
            return firstCell ? 0.8f : 1.0f;
        if (code == Gift::kScaleCodes[1])
            return 0.9f;
        if (code == Gift::kScaleCodes[2])
            return firstCell ? 1.0f : 1.3f;
    }
    return firstCell ? 0.65f : 0.8f;
}

std::int32_t DailyGiftDialog::TitleWidth()
{
    return CurrentLanguageCode() == Gift::kNarrowTitleCode ? 18 : 24;
}

// Zero hours and zero minutes are left out while the seconds stay, so 3600 gives 1 hour and 0
// seconds, and 59 gives just 59 seconds. Halves go to the even hour: 1800 seconds is 0.5, rounds
// to 0 and shows 30 minutes and 0 seconds.
std::string DailyGiftDialog::CountdownText(std::int32_t seconds)
{
    std::string text;
    // The hours are the whole span's, rounded halves to even: 1 h 40 min shows 2 h 40 min.
    const auto hours = static_cast<std::int32_t>(std::nearbyint(static_cast<double>(seconds) / 3600.0));
    const std::int32_t minutes = (seconds / 60) % 60;
    const std::int32_t rest = seconds % 60;
    if (hours > 0)
        text += std::to_string(hours) + DailyGiftCalendar::kHoursSuffix + " ";
    if (minutes > 0)
        text += std::to_string(minutes) + DailyGiftCalendar::kMinutesSuffix + " ";
    if (rest >= 0)
        text += std::to_string(rest) + DailyGiftCalendar::kSecondsSuffix;
    return text;
}

// A text that was not set in the data gives an empty label instead of a null access.
void DailyGiftDialog::SetButtonState(bool ready)
{
    if (IsAlive(buttonLabel))
        SetLocalizedText(buttonLabel, (ready ? readyText : waitText) != nullptr ? (ready ? readyText : waitText)->ToUtf8().c_str() : "", -1, std::string());
}

void DailyGiftDialog::SetLayoutWidth(float width)
{
    if (!IsAlive(layout))
        return;
    const Vector3 s = layout->get_localScale();
    layout->set_localScale(Vector3 {width, s.y, s.z});
}

float DailyGiftDialog::GetLayoutWidth()
{
    return IsAlive(layout) ? layout->get_localScale().x : 0.0f;
}

// The stretch is added to a scale of 1: 0.8 on the first day gives 1.8, and 0 gives the plain
// marker. AdvanceSequence subtracts the 1 again when it reads the stretch back.
void DailyGiftDialog::SetMarkerStretch(float stretch)
{
    if (IsAlive(firstDayMarker))
        firstDayMarker->set_localScale(Vector3 {1.0f + stretch, 1.0f, 1.0f});
}

void DailyGiftDialog::SetStripX(float x)
{
    SetLocalX(strip, x);
}

// Builds the strip and leaves the dialog hidden. OpenSequence builds the strip again once the time
// is confirmed, so the day states set here do not have to stay current.
void DailyGiftDialog::Prepare()
{
    BuildStrip();
    ScaleItems();
    get_gameObject()->SetActive(false);
}

// Throws the old items away and makes one for each day of the reward table. The index in items is
// the day, so an item that cannot be made leaves a gap instead of moving the later ones down;
// readers check with IsAlive.
void DailyGiftDialog::BuildStrip()
{
    for (std::int32_t i = 0; items != nullptr && i < items->Length(); ++i)
        if (IsAlive((*items)[i]))
            ZizavEngine::Object::Destroy((*items)[i]);
    DailyGiftCalendar* calendar = DailyGiftCalendar::get_Instance();
    plat::do2rur::Array<DailyGiftReward*>* table = IsAlive(calendar) ? calendar->get_RewardTable() : nullptr;
    const std::int32_t n = table != nullptr ? table->Length() : 0;
    items = plat::do2rur::NewArray<ZizavEngine::GameObject*>(n);
    auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Gift::kItemResource)));
    if (!IsAlive(prefab) || !IsAlive(strip))
        return;
    for (std::int32_t i = 0; i < n; ++i)
    {
        auto* item = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
        if (!IsAlive(item))
            continue;
        item->SetActive(true);
        item->get_transform()->SetParent(strip, false);
        // Day 3 lies at 20.4 on the strip, so moving the strip to -20.4 brings it to the middle.
        item->get_transform()->set_localPosition(Vector3 {kItemSpacing * static_cast<float>(i), 0.0f, 0.0f});
        item->set_layer(strip->get_gameObject()->get_layer());
        if (GiftItemSlot* slot = GetComponentOf<GiftItemSlot>(item); IsAlive(slot))
        {
            // The gifts go first: SetState returns without effect while the slot has no gift
            // object.
            slot->SetGifts((*table)[i]);
            slot->SetState(DailyGiftCalendar::GetDayState(i));
        }
        (*items)[i] = item;
    }
}

// Uses world positions measured from the dialog's own x, so it has to run after each move of the
// strip. Distances are capped at 11 units: an item 5.5 units away is evaluated at 0.5, and one 20
// units away gets the same size as one at 11.
void DailyGiftDialog::ScaleItems()
{
    const float centre = get_transform()->get_position().x;
    for (std::int32_t i = 0; items != nullptr && i < items->Length(); ++i)
    {
        ZizavEngine::GameObject* item = (*items)[i];
        if (!IsAlive(item))
            continue;
        const float d = std::clamp(std::fabs(item->get_transform()->get_position().x - centre), 0.0f, kScaleReach);
        const float s = scaleCurve != nullptr ? scaleCurve->Evaluate(d / kScaleReach) : 1.0f;
        item->get_transform()->set_localScale(Vector3 {s, s, 1.0f});
    }
}

// With instant the strip, panel, marker and cells jump to the day; otherwise the change is played
// by AdvanceSequence.
void DailyGiftDialog::ShowDay(std::int32_t day, bool instant)
{
    if (!instant)
    {
        if (DailyGiftCalendar* calendar = DailyGiftCalendar::get_Instance(); IsAlive(calendar))
            calendar->StartCoroutine(AdvanceSequence(day));
        return;
    }
    if (IsAlive(strip))
    {
        const Vector3 p = strip->get_localPosition();
        strip->set_localPosition(Vector3 {-kItemSpacing * static_cast<float>(day), p.y, 0.0f});
    }
    ScaleItems();
    SetLayoutWidth(day < 1 ? kFirstDayWidth : kWidth);
    if (IsAlive(firstDayRenderer))
        firstDayRenderer->set_enabled(day < 1);
    SetMarkerStretch(day == 0 ? kFirstDayMarkerStretch : 0.0f);
    UpdateDayCells(day);
    // With a gift ready the title is left alone, as it belongs to ShowReady, which names the gift.
    if (!DailyGiftCalendar::IsGiftReady())
        SetLocalizedText(titleLabel, Gift::kComeBackKey, TitleWidth(), std::string());
}

// Cell 1 stands for the given day, cell 0 for the day before and cell 2 for the day after. Day 4
// gives the labels 4, 5 and 6, since shown is zero-based and the label is one more. On day 0 the
// middle cell alone is visible and says today; a negative day hides the cells.
void DailyGiftDialog::UpdateDayCells(std::int32_t day)
{
    for (std::int32_t k = 0; dayCells != nullptr && k < dayCells->Length(); ++k)
    {
        ZizavEngine::TextMesh* cell = (*dayCells)[k];
        if (!IsAlive(cell))
            continue;
        if (ZizavEngine::Transform* parent = cell->get_transform()->get_parent(); IsAlive(parent))
            parent->get_gameObject()->SetActive(day > 0 || (k == 1 && day == 0));
        const std::int32_t shown = day + k - 1;
        // Days before the first or after the last of the cycle get the filler: on day 29, cell 2
        // would be day 30.
        if (shown < 0 || shown > kLastDay)
        {
            SetLocalizedText(cell, Gift::kFiller, -1, std::string());
            continue;
        }
        if (day == 0 && k == 1)
        {
            const float s = LanguageScale(true);
            cell->get_transform()->set_localScale(Vector3 {s, s, s});
            SetLocalizedText(cell, Gift::kTodayKey, -1, std::string());
            continue;
        }
        const float s = LanguageScale(false);
        cell->get_transform()->set_localScale(Vector3 {s, s, s});
        SetLocalizedText(cell, Gift::kDayKey, -1, " " + std::to_string(day + k));
    }
}

void DailyGiftDialog::Update()
{
    // After a connection failure, while a ready gift waits and during a slide, the texts belong to
    // those states and the countdown must not overwrite them.
    if (blocked || readyShown || advancing)
        return;
    DailyGiftCalendar* calendar = DailyGiftCalendar::get_Instance();
    if (!IsAlive(calendar) || !calendar->IsTimeConfirmed())
        return;
    const std::int32_t s = DailyGiftCalendar::SecondsUntilNextGift();
    // Runs each frame, but the texts are rebuilt just when the whole number of seconds changes.
    if (s == lastSeconds)
        return;
    lastSeconds = s;
    if (s < 1)
    {
        ShowReady();
        return;
    }
    if (IsAlive(countdownLabel))
    {
        countdownLabel->get_transform()->set_localScale(Vector3 {0.16f, 0.16f, 0.16f});
        countdownLabel->set_text(System::String::New(CountdownText(s).c_str()));
    }
    SetButtonState(false);
}

// Puts the dialog into its ready state. Setting readyShown stops the countdown in Update and makes
// Close refuse, so the close button is hidden with it. AdvanceSequence clears the flag after a
// claim.
void DailyGiftDialog::ShowReady()
{
    readyShown = true;
    SetActiveOf(closeButton, false);
    SetButtonState(true);
    SetActiveOf(countdownObject, true);
    SetLocalizedText(countdownLabel, Gift::kReadyKey, -1, std::string());
    if (IsAlive(countdownLabel))
        countdownLabel->get_transform()->set_localScale(Vector3 {0.24f, 0.24f, 0.24f});
    // The number of gifts claimed so far is also the index of the next one: after 4 claims, item 4
    // is due. If the strip has no such item yet, the texts above are set and the rest waits for a
    // second call from OpenSequence.
    const std::int32_t day = DailyGiftCalendar::ClaimedCount();
    if (items == nullptr || day < 0 || day >= items->Length() || !IsAlive((*items)[day]))
        return;
    if (GiftItemSlot* slot = GetComponentOf<GiftItemSlot>((*items)[day]); IsAlive(slot))
        slot->SetState(DailyGiftCalendar::GetDayState(day));
    DailyGiftReward* gifts = GiftsOfDay(day);
    if (GiftCount(gifts) > 0)
        SetGiftTitle((*gifts->kinds)[0], GiftCount(gifts) > 1);
}

// Several gifts share one title whatever their types. A type without a key empties the title, so
// the previous gift's name does not stay.
void DailyGiftDialog::SetGiftTitle(std::int32_t type, bool multiple)
{
    System::String* key = nullptr;
    if (multiple)
        key = multipleGiftsKey;
    else if (giftTitleKeys != nullptr && type >= 0 && type < giftTitleKeys->Length())
        key = (*giftTitleKeys)[type];
    if (key == nullptr)
    {
        if (IsAlive(titleLabel))
            titleLabel->set_text(System::String::New(""));
        return;
    }
    SetLocalizedText(titleLabel, key->ToUtf8().c_str(), TitleWidth(), std::string());
}

// Sets the text and nothing else; the renderer of errorText is switched on by OpenSequence. A
// false argument changes nothing.
void DailyGiftDialog::ShowConnectionError(bool show)
{
    if (show)
        SetLocalizedText(errorText, Gift::kFailedKey, 24, std::string());
}

void DailyGiftDialog::Claim()
{
    // While the slide runs, further presses are dropped; readiness is checked here again because
    // the button is also visible during the countdown.
    if (advancing || !DailyGiftCalendar::IsGiftReady())
        return;
    DailyGiftCalendar* calendar = DailyGiftCalendar::get_Instance();
    if (!IsAlive(calendar))
        return;
    if (IsAlive(countdownLabel))
        countdownLabel->set_text(System::String::New(""));
    SetButtonState(false);
    SetActiveOf(claimButton, false);
    // The day is read before calendar->Claim, so a count changed by the claim cannot make the
    // sequence lift the wrong item.
    ShowDay(DailyGiftCalendar::ClaimedCount(), false);
    calendar->Claim();
    if (IsAlive(claimSound))
        if (auto* sound = GetComponentOf<ZizavEngine::AudioSource>(claimSound); IsAlive(sound) && GenericSingleton<GameSoundManager>::IsInstantiated())
            GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(sound);
}

void DailyGiftDialog::OnEnable()
{
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
        gui->RegisterDialog(this);
    InputBlocker::Register(this);
    InputBlocker::add_OnBlockChanged(this, &DailyGiftDialog::OnKeyPressed);
    // OpenSequence uses the calendar without checking it, so a dialog without a calendar removes
    // itself instead of starting.
    if (IsAlive(DailyGiftCalendar::get_Instance()))
        StartCoroutine(OpenSequence());
    else
        ZizavEngine::Object::Destroy(get_gameObject());
}

// Undoes the registrations of OnEnable. Stopping the coroutines ends an unfinished OpenSequence,
// and the next OnEnable starts it from the top.
void DailyGiftDialog::OnDisable()
{
    DailyGiftCalendar::SetBlockState(0);
    StopAllCoroutines();
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetStoredInstance(); IsAlive(gui))
        gui->UnregisterDialog(this);
    InputBlocker::Unregister(this);
    InputBlocker::remove_OnBlockChanged(this, &DailyGiftDialog::OnKeyPressed);
}

// Static, because the event hands the registered object back as a plain object. A target that is
// no longer alive or is not a dialog is ignored. Despite the event's name, what arrives here is a
// key press.
void DailyGiftDialog::OnKeyPressed(System::Object* target, const KeyPressedEvent& event)
{
    if (auto* dialog = plat::do2rur::As<DailyGiftDialog>(target); IsAlive(dialog))
        dialog->OnKey(event.keyCode);
}

void DailyGiftDialog::OnKey(std::int32_t code)
{
    if (code == kEscapeKeyCode)
        Close();
}

void DailyGiftDialog::Open()
{
    if (StateToggleHost* host = StateToggleHost::get_Instance(); IsAlive(host))
        host->SetState(false);
    get_gameObject()->SetActive(true);
    SetActiveOf(hostObject, false);
}

// Reverses Open. Deactivating the dialog also leads to OnDisable, which resets the same block
// state again.
void DailyGiftDialog::Close()
{
    // A ready gift is claimed before the dialog goes.
    if (readyShown)
        return;
    if (StateToggleHost* host = StateToggleHost::get_Instance(); IsAlive(host))
        host->SetState(true);
    DailyGiftCalendar::SetBlockState(0);
    get_gameObject()->SetActive(false);
    SetActiveOf(hostObject, true);
}

// Plays the opening in stages: hide everything that depends on the day, wait for the confirmed
// time or the time-out, then build and show the strip. A time-out ends the sequence with the error
// text and without a strip.
plat::do2rur::Iterator DailyGiftDialog::OpenSequence()
{
    DailyGiftCalendar* calendar = DailyGiftCalendar::get_Instance();
    SetActiveOf(loadingObject, true);
    if (IsAlive(strip))
        strip->get_gameObject()->SetActive(false);
    SetActiveOf(claimButton, false);
    SetActiveOf(closeButton, false);
    if (IsAlive(titleLabel))
        titleLabel->set_text(System::String::New(""));
    if (IsAlive(errorText))
        if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(errorText->get_gameObject()); IsAlive(renderer))
            renderer->set_enabled(false);
    if (IsAlive(firstDayRenderer))
        firstDayRenderer->set_enabled(true);
    // A failed earlier opening leaves this set, which would keep Update silent for good.
    blocked = false;
    calendar->ProbeNow();
    SetLayoutWidth(kFirstDayWidth);
    // Day 2 makes the cells' parents active for one frame; day -1 after the yield hides them again
    // until ShowDay sets the real day.
    UpdateDayCells(2);
    co_yield nullptr;

    UpdateDayCells(-1);
    SetMarkerStretch(kFirstDayMarkerStretch);
    float elapsed = 0.0f;
    float closeDelay = kCloseDelay;
    bool closePending = true;
    // Without a network the wait starts at its limit, so the first frame that takes any time goes
    // over it and reports the failure, unless the time is confirmed already.
    if (ZizavEngine::Application::get_internetReachability() == 0)
        elapsed = connectTimeout;
    while (!calendar->IsTimeConfirmed())
    {
        // Unscaled, so the time-out and the close button still come when the game's time scale is
        // 0.
        const float frame = ZizavEngine::Time::get_unscaledDeltaTime();
        closeDelay -= frame;
        if (closePending && closeDelay <= 0.0f)
        {
            closePending = false;
            SetActiveOf(closeButton, true);
        }
        elapsed += frame;
        if (elapsed > connectTimeout)
        {
            if (IsAlive(errorText))
                if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(errorText->get_gameObject()); IsAlive(renderer))
                    renderer->set_enabled(true);
            SetActiveOf(closeButton, true);
            SetActiveOf(loadingObject, false);
            // Stops Update from writing a countdown under the error; it holds until the dialog is
            // opened again.
            blocked = true;
            co_yield nullptr;
            ShowConnectionError(true);
            co_return;
        }
        co_yield nullptr;
    }

    const bool ready = DailyGiftCalendar::IsGiftReady();
    if (ready)
        ShowReady();
    else if (IsAlive(countdownLabel))
        countdownLabel->set_text(System::String::New(""));
    // Close does nothing while a gift is ready, so its button is not offered. During a slide,
    // AdvanceSequence shows the button itself when it ends.
    if (ready || advancing)
    {
        closePending = false;
        SetActiveOf(closeButton, false);
    }
    DailyGiftCalendar::SetBlockState(1);
    if (IsAlive(strip))
        strip->get_gameObject()->SetActive(true);
    SetActiveOf(claimButton, true);
    SetActiveOf(loadingObject, false);
    BuildStrip();
    ScaleItems();
    ShowDay(DailyGiftCalendar::ClaimedCount(), true);
    // ShowReady ran before the strip was made: the day's item takes its state now.
    if (ready)
        ShowReady();
    // Waits out what is left of the close delay: a time confirmed after 0.5 of the 2 seconds
    // leaves 1.5 here. If the button has already been shown, or a gift is ready, there is no wait.
    while (closePending && closeDelay > 0.0f)
    {
        co_yield nullptr;
        closeDelay -= ZizavEngine::Time::get_deltaTime();
    }
    if (closePending)
        SetActiveOf(closeButton, true);
}

// Runs on the calendar. It sets advancing before it clears readyShown, so Update stays quiet
// between the two states, and it waits for the whole reveal before the strip moves.
plat::do2rur::Iterator DailyGiftDialog::AdvanceSequence(std::int32_t day)
{
    DailyGiftCalendar* calendar = DailyGiftCalendar::get_Instance();
    SetActiveOf(closeButton, false);
    advancing = true;
    readyShown = false;
    co_yield calendar->StartCoroutine(RevealSequence(day));
    // After day 29 the cycle starts over: the strip is rebuilt for the new states and day becomes
    // -1, so day + 1 below means day 0, with the target at 0 and the first day's width and marker.
    if (day + 1 > kLastDay)
    {
        calendar->ProbeNow();
        BuildStrip();
        day = -1;
    }
    float closeDelay = kCloseDelay;
    bool closePending = true;
    while (!calendar->IsTimeConfirmed())
    {
        closeDelay -= ZizavEngine::Time::get_deltaTime();
        if (closePending && closeDelay <= 0.0f)
        {
            closePending = false;
            SetActiveOf(closeButton, true);
        }
        co_yield nullptr;
    }

    const float targetX = -kItemSpacing * static_cast<float>(day + 1);
    const float startX = IsAlive(strip) ? strip->get_localPosition().x : 0.0f;
    // Both positions are 0 or negative, so the difference of their sizes is the signed way to go.
    // From day 4 to 5 it is 27.2 - 34 = -6.8, which moves left; from day 29 back to 0 it is 197.2
    // - 0, which moves right.
    const float distance = std::fabs(startX) - std::fabs(targetX);
    if (IsAlive(claimSound))
        if (auto* sound = GetComponentOf<ZizavEngine::AudioSource>(claimSound); IsAlive(sound) && GenericSingleton<GameSoundManager>::IsInstantiated())
            GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(sound);
    const float widthFrom = GetLayoutWidth();
    const float widthTo = day >= 0 ? kWidth : kFirstDayWidth;
    const float stretchFrom = IsAlive(firstDayMarker) ? firstDayMarker->get_localScale().x - 1.0f : 0.0f;
    const float stretchTo = day >= 0 ? 0.0f : kFirstDayMarkerStretch;
    bool cellsMoved = false;
    for (float t = 0.0f; t < advanceDuration; t += ZizavEngine::Time::get_deltaTime())
    {
        // The parts run at different speeds within one slide: the panel width reaches its target
        // at half the duration, the marker 0.2 seconds before the end, and the day cells change
        // once after a quarter.
        SetLayoutWidth(ZizavEngine::Mathf::Lerp(widthFrom, widthTo, t / (advanceDuration / 2.0f)));
        SetMarkerStretch(ZizavEngine::Mathf::Lerp(stretchFrom, stretchTo, (t + 0.2f) / advanceDuration));
        // The strip moves towards the next day: its distance is negative when it goes left.
        SetStripX(startX + (easeCurve != nullptr ? easeCurve->Evaluate(t) : Clamp01(t / advanceDuration)) * distance);
        ScaleItems();
        if (!cellsMoved && t > advanceDuration / 4.0f)
        {
            cellsMoved = true;
            if (IsAlive(firstDayRenderer))
                firstDayRenderer->set_enabled(false);
            UpdateDayCells(day + 1);
        }
        co_yield nullptr;
    }
    // The loop's last frame stops short of the full duration, so the end values are set exactly
    // here. The first day's renderer comes back just when the cycle has started over.
    if (IsAlive(firstDayRenderer))
        firstDayRenderer->set_enabled(day < 0);
    SetLayoutWidth(widthTo);
    SetStripX(targetX);
    ScaleItems();
    SetLocalizedText(titleLabel, Gift::kComeBackKey, TitleWidth(), std::string());
    // Lets Update resume the countdown and Claim accept presses again, now that the strip stands
    // on its new day.
    advancing = false;
    SetActiveOf(claimButton, true);
    SetActiveOf(closeButton, true);
}

// Lifts the day's gifts one after another, about a second each, then shows the day's new state for
// 0.2 seconds: three gifts take a little over 3.2 seconds. With no item, slot or gift object it
// ends at once and AdvanceSequence goes on with the slide.
plat::do2rur::Iterator DailyGiftDialog::RevealSequence(std::int32_t day)
{
    if (items == nullptr || day < 0 || day >= items->Length() || !IsAlive((*items)[day]))
        co_return;
    GiftItemSlot* slot = GetComponentOf<GiftItemSlot>((*items)[day]);
    if (!IsAlive(slot) || !IsAlive(slot->get_GiftVisual()))
        co_return;
    DailyGiftReward* gifts = GiftsOfDay(day);
    const std::int32_t n = GiftCount(gifts);
    const bool several = n > 1;
    for (std::int32_t i = 0; i < n; ++i)
    {
        if (auto* animation = GetComponentOf<ZizavEngine::Animation>(slot->get_gameObject()); IsAlive(animation))
            animation->Play();
        // Fetched and checked again for each gift, because the object can be destroyed while the
        // coroutine is suspended.
        PairSwitch* visual = slot->get_GiftVisual();
        if (!IsAlive(visual))
            co_return;
        ZizavEngine::GameObject* moving = visual->get_gameObject();
        if (several)
        {
            ZizavEngine::GameObject* prefab = slot->GetPrefab((*gifts->kinds)[i]);
            // Of several gifts each gets a temporary object at the place of the common one,
            // without rotation, and it is destroyed after its rise. A single gift moves the slot's
            // own object, which therefore has to be put back afterwards.
            moving = IsAlive(prefab) ? plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, visual->get_transform()->get_position(), ZizavEngine::Quaternion {0, 0, 0, 1})) : nullptr;
            if (IsAlive(moving))
                moving->SetActive(true);
        }
        SetActiveOf(visual->secondObject, true);
        SetActiveOf(visual->firstObject, false);
        const Vector3 movingStart = IsAlive(moving) ? moving->get_transform()->get_localPosition() : Vector3 {};
        ZizavEngine::TextMesh* label = slot->get_CountLabel();
        const Vector3 labelStart = IsAlive(label) ? label->get_transform()->get_localPosition() : Vector3 {};
        slot->SetCount((*gifts->amounts)[i], Gift::kCountPrefix);
        for (float t = 0.0f; t < 1.0f; t += ZizavEngine::Time::get_deltaTime())
        {
            const float rise = 2.0f * (easeCurve != nullptr ? easeCurve->Evaluate(t) : t);
            if (IsAlive(moving))
            {
                const Vector3 p = moving->get_transform()->get_localPosition();
                // Height and depth are computed from the start position, so they do not add up
                // over the frames. The current x is read back and kept, so a sideways move made
                // elsewhere is not undone.
                moving->get_transform()->set_localPosition(Vector3 {p.x, movingStart.y + rise, movingStart.z - 0.5f});
            }
            if (IsAlive(label))
            {
                const Vector3 p = label->get_transform()->get_localPosition();
                label->get_transform()->set_localPosition(Vector3 {p.x, labelStart.y + rise, labelStart.z - 1.0f});
            }
            co_yield nullptr;
        }
        if (IsAlive(moving))
            moving->get_transform()->set_localPosition(movingStart);
        if (IsAlive(label))
            label->get_transform()->set_localPosition(labelStart);
        if (several && IsAlive(moving))
            ZizavEngine::Object::Destroy(moving);
    }
    // Comes after the rise, since a claimed state hides the count label that has just been moving.
    slot->SetState(DailyGiftCalendar::GetDayState(day));
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.2f);
}

// Names the same four classes as the DO2RUR_DEFINE lines at the end, so the two lists have to be
// changed together.
void RegisterDailyGiftDialogClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<GiftPrefabEntry>().Reg<GiftItemSlot>().Reg<GiftDialogControls>().Reg<DailyGiftDialog>();
}
}

DO2RUR_DEFINE(Cobblecart::GiftPrefabEntry, "Cobblecart.dll", "Cobblecart", "GiftPrefabEntry")
DO2RUR_DEFINE(Cobblecart::GiftItemSlot, "Cobblecart.dll", "Cobblecart", "GiftItemSlot")
DO2RUR_DEFINE(Cobblecart::GiftDialogControls, "Cobblecart.dll", "Cobblecart", "GiftDialogControls")
DO2RUR_DEFINE(Cobblecart::DailyGiftDialog, "Cobblecart.dll", "Cobblecart", "DailyGiftDialog")
