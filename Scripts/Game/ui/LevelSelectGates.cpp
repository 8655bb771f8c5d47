/*
 * Builds and runs the offers that open a group of five levels, where group g of an episode starts
 * at level 5 * g. CreateGateOffer places an offer beside a button, fills it and files it in
 * gateOffers, and opening, closing and paying find it there by group number. The flag dialogOpenB
 * is shared by these steps and lets one dialog open at a time. Paying takes the coins, stores the
 * opened group in progress and reloads the scene. While its dialog is open, a GateOffer keeps its
 * pay button in step with the balance.
 */
#include "Scripts/Game/levelselect/LevelSelectScreen.h"

#include <cstdint>

#include "Content/Manifest/services/Analytics.h"
#include "Content/Manifest/menus/Menus.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/levelselect/LevelSelectInternal.h"

// The offers that open an episode's gated group of levels: their frames, prices and payment.
namespace Cobblecart
{
namespace
{
namespace Menus = Manifest::Menus;
using level_select_internal::SelectFlow;
using level_select_internal::SelectSetChildActive;
using level_select_internal::SelectSetChildText;

}

// The value is also kept in scale, which get_WorldWidth reads. A scale set directly on the
// transform would leave that width wrong.
void OfferFrame::SetScale(ZizavEngine::Vector2 value)
{
    scale = value;
    get_transform()->set_localScale(ZizavEngine::Vector3 {value.x, value.y, 1.0f});
}

// A worldWidth of 4 with an own scale of 1.5 under one parent scaled by 0.5 gives 4 * 1.5 * 0.5 =
// 3.
float OfferFrame::get_WorldWidth()
{
    // The frame's own scale is in scale; its parents' scales stretch it further.
    float width = worldWidth * scale.x;
    for (ZizavEngine::Transform* at = get_transform()->get_parent(); at != nullptr; at = at->get_parent())
        width *= at->get_localScale().x;
    return width;
}

// Serves the look of the button; the payment in PayGateOffer makes its own check.
bool GateOffer::get_CanPay()
{
    return GameProgress::GetCurrencyB() >= price;
}

void GateOffer::RefreshPayButton()
{
    if (!IsAlive(payButton))
        return;
    const bool enabled = get_CanPay();
    // The box is what takes the press, so it is off while the coins fall short. It is written only
    // on a change, because Update comes here every frame while the dialog is open.
    if (auto* box = GetComponentOf<ZizavEngine::BoxCollider>(payButton); IsAlive(box) && box->get_enabled() != enabled)
        box->set_enabled(enabled);
    // The disabled look: the plate dimmed behind a shade.
    SelectSetChildActive(payButton, Menus::kGateOfferPayShade, !enabled);
}

void GateOffer::Update()
{
    // The balance can change while the dialog is open, so the button is checked again each frame.
    if (IsAlive(dialog) && dialog->get_activeSelf())
        RefreshPayButton();
}

// Taking the difference of two converted points cancels the offset of the world origin: points at
// -3 and -4 give a size of 1.
float EpisodeSelectionScreen::ButtonWorldSize()
{
    return WorldOf(GetButtonSize(), 0.0f).x - WorldOf(0.0f, 0.0f).x;
}

// With w = 10 and s = 2 this is 18 / 26.666666, or 0.675. A width of 0, which callers pass when
// there is no box, still leaves the divisor above zero.
float EpisodeSelectionScreen::GateFrameScale(float w, float s)
{
    return (w + 4.0f * s) / (w + 16.666666f);
}

// The key ends in the group number, so each group can have its own price. Without a positive one
// the price rises by 5 per group: 20 for group 0, 35 for group 3.
std::int32_t EpisodeSelectionScreen::GetGateOfferPrice(std::int32_t g)
{
    std::int32_t price = 0;
    if (GenericSingleton<KeyedEntries>::IsInstantiated())
        if (KeyedEntries* entries = GenericSingleton<KeyedEntries>::GetInstance(); IsAlive(entries))
            price = entries->GetNumber(System::String::New((std::string(Menus::kGateOfferPriceKey) + std::to_string(g)).c_str()));
    return price > 0 ? price : 5 * g + 20;
}

// Returns null when the button, the prefab or its GateOffer component is missing, so callers must
// check.
GateOffer* EpisodeSelectionScreen::CreateGateOffer(ZizavEngine::GameObject* button, std::int32_t g, std::int32_t page, std::int32_t e)
{
    (void)page;
    LevelCatalog* catalog = get_sceneRef4();
    if (!IsAlive(button) || catalog == nullptr || !IsAlive(catalog->gateOfferPrefab))
        return nullptr;
    auto* object = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(catalog->gateOfferPrefab));
    object->set_name(System::String::New(Menus::kGateOffer));
    object->get_transform()->SetParent(button->get_transform(), false);
    object->SetActive(true);
    GateOffer* offer = GetComponentOf<GateOffer>(object);
    if (!IsAlive(offer))
        return nullptr;
    const float s = ButtonWorldSize();
    auto* box = GetComponentOf<ZizavEngine::BoxCollider>(object);
    const float w = IsAlive(box) ? box->get_size().x : 0.0f;
    ZizavEngine::Vector3 at {2.0f * s, 0.0f, 1.0f};
    if (IsAlive(offer->frame))
    {
        // The scale comes first, because the world width read below includes it.
        offer->frame->SetScale(ZizavEngine::Vector2 {GateFrameScale(w, s), 1.0f});
        const float P = offer->frame->get_PixelWidth();
        const float W = offer->frame->get_WorldWidth();
        // Moves the offer left by half the frame's width less a share for 25 pixels: W = 6 and P =
        // 125 give 0.5 * 6 * 100 / 125 = 2.4. The test keeps a frame without pixels from dividing
        // by zero.
        if (P > 0.0f)
            at.x -= 0.5f * W * (P - 25.0f) / P;
    }
    object->get_transform()->set_localPosition(at);
    const std::vector<std::string> names = LevelManager::GetLevelNames(e);
    // Group 2 takes the names at 10 to 14. A last group with fewer than five levels fills its
    // remaining places with empty strings, so no entry is left null.
    offer->levelNames = plat::do2rur::NewArray<System::String*>(5);
    for (std::int32_t k = 0; k < 5; ++k)
    {
        const std::size_t index = static_cast<std::size_t>(5 * g + k);
        (*offer->levelNames)[k] = System::String::New(index < names.size() ? names[index].c_str() : "");
    }
    offer->group = g;
    offer->episode = e;
    offer->price = GetGateOfferPrice(g);
    SelectSetChildText(object, Menus::kGateOfferPrice, std::to_string(offer->price));
    if (IsAlive(offer->dialog))
        SelectSetChildText(offer->dialog, Menus::kGateOfferPrice, std::to_string(offer->price));
    // The group number travels with each press, which tells the screen which offer is meant.
    for (ZizavEngine::GameObject* target : {object, offer->payButton, offer->closeButton})
        if (MenuButton* press = IsAlive(target) ? GetComponentOf<MenuButton>(target) : nullptr)
        {
            press->screen = this;
            press->argument = g;
        }
    if (IsAlive(offer->dialog))
        offer->dialog->SetActive(false);
    // Needs the price set above, since the button compares the balance with it.
    offer->RefreshPayButton();
    // One offer per group.
    const std::int32_t groups = std::max(1, (levelCount + 4) / 5);
    // Twelve levels give (12 + 4) / 5 = 3 groups, and no levels still give one slot. A longer
    // array replaces a short one, and the offers already made are copied over.
    if (gateOffers == nullptr || gateOffers->Length() < groups)
    {
        auto* grown = plat::do2rur::NewArray<GateOffer*>(groups);
        for (std::int32_t k = 0; gateOffers != nullptr && k < gateOffers->Length(); ++k)
            (*grown)[k] = (*gateOffers)[k];
        gateOffers = grown;
    }
    if (g >= 0 && g < gateOffers->Length())
        (*gateOffers)[g] = offer;
    return offer;
}

// Sized and placed much like CreateGateOffer, but without price, dialog or entry in gateOffers;
// the caller gets the bare object.
ZizavEngine::GameObject* EpisodeSelectionScreen::PlaceGateOffer(ZizavEngine::GameObject* button)
{
    LevelCatalog* catalog = get_sceneRef4();
    if (!IsAlive(button) || catalog == nullptr || !IsAlive(catalog->gateOfferPrefabB))
        return nullptr;
    auto* object = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(catalog->gateOfferPrefabB));
    object->get_transform()->SetParent(button->get_transform(), false);
    const float s = ButtonWorldSize();
    auto* box = GetComponentOf<ZizavEngine::BoxCollider>(object);
    const float w = IsAlive(box) ? box->get_size().x : 0.0f;
    object->get_transform()->set_localPosition(ZizavEngine::Vector3 {2.0f * s, 0.0f, 1.0f});
    object->get_transform()->set_localScale(ZizavEngine::Vector3 {GateFrameScale(w, s), 1.0f, 1.0f});
    object->SetActive(true);
    return object;
}

// Gives null for a group out of range, an empty slot or a destroyed offer, so the callers need a
// single check.
GateOffer* EpisodeSelectionScreen::GetGateOffer(std::int32_t g)
{
    return gateOffers != nullptr && g >= 0 && g < gateOffers->Length() && IsAlive((*gateOffers)[g]) ? (*gateOffers)[g] : nullptr;
}

void EpisodeSelectionScreen::OpenGateOffer(std::int32_t g)
{
    GateOffer* offer = GetGateOffer(g);
    // A second dialog is refused while one is open.
    if (offer == nullptr || !IsAlive(offer->dialog) || dialogOpenB)
        return;
    // In front of the screen, whatever page the grid shows.
    ZizavEngine::Transform* dialog = offer->dialog->get_transform();
    dialog->SetParent(get_transform(), false);
    dialog->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, Menus::kGateOfferDialogZ});
    offer->dialog->SetActive(true);
    // Refreshed at once, so the button does not show an old balance until the next Update.
    offer->RefreshPayButton();
    dialogOpenB = true;
    dragging = false;
}

// The flag is cleared even when the offer is gone; otherwise no further offer could open.
void EpisodeSelectionScreen::CloseGateOffer(std::int32_t g)
{
    if (GateOffer* offer = GetGateOffer(g); offer != nullptr && IsAlive(offer->dialog))
        offer->dialog->SetActive(false);
    dialogOpenB = false;
}

// Returns true only when the coins were taken. The mark on the group's first level is tested
// beforehand, so a second press is not charged again.
bool EpisodeSelectionScreen::PayGateOffer(std::int32_t g)
{
    GateOffer* offer = GetGateOffer(g);
    if (offer == nullptr)
        return false;
    const std::int32_t e = offer->episode;
    const std::string first = Utf8(LevelCatalog::GetLevelNameOf(e, 5 * g));
    if (first.empty() || GameProgress::GetSuffixFlagB(first))
        return false;
    if (!GameProgress::AddClampedToCounter(offer->price))
    {
        // The balance fell short after all, so the button is brought up to date.
        offer->RefreshPayButton();
        return false;
    }
    // The bought level stays open: without this mark the coins would buy nothing.
    GameProgress::SetSuffixFlagB(first);
    GameProgress::SetGridFlag(e, g, true);
    CloseGateOffer(g);
    // The values are read from the offer before the reload, which takes the screen away.
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set(Menus::kGateOfferPriceValue, std::to_string(offer->price));
    values->Set(Menus::kGateOfferGroupValue, std::to_string(g));
    values->Set(Menus::kGateOfferEpisodeValue, std::to_string(e));
    LevelFlowManager* flow = SelectFlow();
    const bool reloading = flow != nullptr && flow->ReloadActiveScene(true);
    AnalyticsReporter::LogFixedEvent(values);
    // The screen goes with the reload: the sound waits without it, and only for a reload.
    if (reloading)
        TypedEvent<SceneReadyEvent>::AddListener(nullptr, &EpisodeSelectionScreen::OnUnlockSound);
    return true;
}

// Stores the same two marks as a payment, but takes no coins, logs no event and registers no
// sound. The group is marked open even when its first level has no name.
void EpisodeSelectionScreen::UnlockGateFree(std::int32_t e, std::int32_t g)
{
    // Opened for free, the group's first level stays open as a bought one does.
    if (const std::string first = Utf8(LevelCatalog::GetLevelNameOf(e, 5 * g)); !first.empty())
        GameProgress::SetSuffixFlagB(first);
    GameProgress::SetGridFlag(e, g, true);
    CloseGateOffer(g);
    if (LevelFlowManager* flow = SelectFlow())
        flow->ReloadActiveScene(true);
}

// Removes itself first, so it sounds once per purchase. The catalogue is fetched anew here because
// the screen that registered the listener is gone.
void EpisodeSelectionScreen::OnUnlockSound(System::Object* target, const SceneReadyEvent&)
{
    TypedEvent<SceneReadyEvent>::RemoveListener(target, &EpisodeSelectionScreen::OnUnlockSound);
    LevelFlowManager* flow = SelectFlow();
    LevelCatalog* catalog = flow != nullptr ? flow->get_LevelData() : nullptr;
    if (catalog != nullptr && IsAlive(catalog->purchaseSound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(catalog->purchaseSound);
}
}
