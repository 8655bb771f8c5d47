/*
 * Runs the offer as a chain of checks around the stored Cooldown, each of which can stop it.
 * Activate goes on when the boost is over and a video is ready, asks about the internet, and
 * OnReachable then starts ShowOffer; with no video ready it waits for AdReady and tries again.
 * OnPressed sets busy and adds handlers for reward, failure and close, and the first of these to
 * arrive ends the busy state. SetUp has to come first, as it finds the parts and colliders that
 * the other methods switch.
 */
#include "Scripts/Game/screens/BoostOfferPanel.h"

#include <cstdio>
#include <string>

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/text/Localization.h"

namespace Cobblecart
{
namespace
{
using ButtonAction = ZizavEngine::Events::ZizavAction<>;
using ButtonReadyAction = ZizavEngine::Events::ZizavAction<bool>;

// An absent object gives an empty array rather than null, so callers can loop over missing parts
// without a check. The true argument takes in inactive children as well.
plat::do2rur::Array<ZizavEngine::Component*>* ComponentsBelow(ZizavEngine::GameObject* object, System::Type* type)
{
    return IsAlive(object) ? object->GetComponentsInChildren(type, true) : plat::do2rur::NewArray<ZizavEngine::Component*>(0);
}

// The reward's flyers go to the coin counter.
void LaunchFlyers(ZizavEngine::GameObject* source, std::int32_t count)
{
    if (SavedValueLabelA* label = SavedValueLabelA::get_Instance(); IsAlive(label))
        label->SpawnFlyers(source, count, 0.0f, 0.0f);
}
}

bool BoostOfferPanel::IsOfferEnabled()
{
    return !GameConfig::get_Text2IsFixedValue();
}

void BoostOfferPanel::Awake()
{
    SetUp();
}

void BoostOfferPanel::SetUp()
{
    // Pointers to the fields let one loop fill them in the order of BoostOfferPartNames: OfferBack
    // goes to partA, OfferAmount to partE. A name that is not found leaves its part null.
    ZizavEngine::GameObject** parts[5] = {&partA, &partB, &partC, &partD, &partE};
    for (std::int32_t i = 0; i < 5; ++i)
    {
        ZizavEngine::Transform* child = get_transform()->Find(System::String::New(BoostOfferPartNames[i]));
        *parts[i] = child != nullptr ? child->get_gameObject() : nullptr;
    }
    plat::do2rur::Array<ZizavEngine::Component*>* found = ComponentsBelow(get_gameObject(), TypeOfClass<ZizavEngine::Collider>());
    // Kept so that switching the colliders needs no new search; colliders added afterwards are not
    // covered.
    colliders = plat::do2rur::NewArray<ZizavEngine::Collider*>(found->Length());
    for (std::int32_t i = 0; i < found->Length(); ++i)
        (*colliders)[i] = plat::do2rur::As<ZizavEngine::Collider>((*found)[i]);
    noVideoDialog = MakeDialog(noVideoPrefab);
    FormatAmountTexts(IsAlive(partE) ? partE->get_transform() : nullptr);
    HideVisuals();
}

// The dialog is closed before it is returned, so it shows only when a caller opens it. Without a
// live prefab, or without a Dialog on the copy, the result is null, and callers test for that.
Dialog* BoostOfferPanel::MakeDialog(ZizavEngine::GameObject* prefab)
{
    if (!IsAlive(prefab))
        return nullptr;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    made->SetActive(true);
    // In front of the camera, one unit along world forward.
    if (ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent())
    {
        ZizavEngine::Vector3 at = camera->get_transform()->get_position();
        at.z += 1.0f;
        made->get_transform()->set_position(at);
    }
    Dialog* dialog = GetComponentOf<Dialog>(made);
    if (dialog != nullptr)
        dialog->Close();
    return dialog;
}

void BoostOfferPanel::Start()
{
    LocalizeTimeTexts();
    // No host behaviour asks for the state in the scenes that carry the panel: it asks itself.
    OnServiceReady();
}

void BoostOfferPanel::LocalizeTimeTexts(ZizavEngine::Transform* root)
{
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    ZizavEngine::GameObject* holder = IsAlive(root) ? root->get_gameObject() : partC;
    plat::do2rur::Array<ZizavEngine::Component*>* texts = ComponentsBelow(holder, TypeOfClass<ZizavEngine::TextMesh>());
    for (std::int32_t i = 0; cooldown != nullptr && i < texts->Length(); ++i)
    {
        auto* text = plat::do2rur::As<ZizavEngine::TextMesh>((*texts)[i]);
        LocalizedText* helper = GetComponentOf<LocalizedText>(text->get_gameObject());
        if (helper == nullptr)
            continue;
        // The order matters: the text is refreshed first, then read, and its first {0} is
        // replaced. A text without the mark keeps its words but is still fitted.
        TextMeshHelper::RefreshText(helper, nullptr);
        helper->set_enabled(false);
        std::string shown = text->get_text() != nullptr ? text->get_text()->ToUtf8() : std::string();
        // The offer shows only once the boost is over: the time it names is the boost's length.
        if (const std::size_t at = shown.find("{0}"); at != std::string::npos)
            shown.replace(at, 3, cooldown->get_CooldownText());
        text->set_text(System::String::New(shown.c_str()));
        FitText(text);
    }
}

void BoostOfferPanel::FitText(ZizavEngine::TextMesh* label)
{
    // The width is cut to a whole number: 12.7 becomes 12.
    Localization::FormatTextMesh(label, static_cast<std::int32_t>(Localization::IsAsianLanguage() ? asianTextWidth : textWidth), false);
}

void BoostOfferPanel::OnDestroy()
{
    Teardown();
}

void BoostOfferPanel::Teardown()
{
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    if (cooldown == nullptr)
        return;
    // The panel keeps no record of which handlers are on, so all five are taken off; one left
    // behind would call into a destroyed panel.
    cooldown->remove_TimeKnown(ButtonAction::Bind<&BoostOfferPanel::Activate>(this));
    cooldown->remove_RewardEarned(ButtonAction::Bind<&BoostOfferPanel::OnRewarded>(this));
    cooldown->remove_AdReady(ButtonReadyAction::Bind<&BoostOfferPanel::OnAvailabilityChanged>(this));
    cooldown->remove_AdFailed(ButtonAction::Bind<&BoostOfferPanel::OnVideoFailed>(this));
    cooldown->remove_AdClosed(ButtonAction::Bind<&BoostOfferPanel::OnVideoClosed>(this));
}

void BoostOfferPanel::OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3)
{
    if (kind == kPointerClick)
        OnPressed();
}

void BoostOfferPanel::FormatAmountTexts(ZizavEngine::Transform* root)
{
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    if (!IsAlive(root) || cooldown == nullptr)
        return;
    // An amount of 50 gives +50. The longest value takes 13 bytes with the plus, the minus and the
    // closing zero, well within 32.
    char text[32];
    std::snprintf(text, sizeof text, BoostAmountFormat, cooldown->get_RewardAmount());
    plat::do2rur::Array<ZizavEngine::Component*>* texts = ComponentsBelow(root->get_gameObject(), TypeOfClass<ZizavEngine::TextMesh>());
    for (std::int32_t i = 0; i < texts->Length(); ++i)
        plat::do2rur::As<ZizavEngine::TextMesh>((*texts)[i])->set_text(System::String::New(text));
}

void BoostOfferPanel::SetRenderersEnabled(ZizavEngine::GameObject* object, bool enabled)
{
    plat::do2rur::Array<ZizavEngine::Component*>* renderers = ComponentsBelow(object, TypeOfClass<ZizavEngine::Renderer>());
    for (std::int32_t i = 0; i < renderers->Length(); ++i)
        plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i])->set_enabled(enabled);
}

void BoostOfferPanel::SetCollidersEnabled(bool enabled)
{
    for (std::int32_t i = 0; colliders != nullptr && i < colliders->Length(); ++i)
        if (ZizavEngine::Collider* collider = (*colliders)[i]; IsAlive(collider))
            collider->set_enabled(enabled);
}

bool BoostOfferPanel::get_CollidersOn()
{
    for (std::int32_t i = 0; colliders != nullptr && i < colliders->Length(); ++i)
        if (ZizavEngine::Collider* collider = (*colliders)[i]; IsAlive(collider) && collider->get_enabled())
            return true;
    return false;
}

ZizavEngine::GameObject* BoostOfferPanel::GetPart(std::int32_t index)
{
    ZizavEngine::GameObject* parts[5] = {partA, partB, partC, partD, partE};
    // Index 0 is partA and 4 is partE. An index outside that range gives null, as does a part that
    // was not found.
    return index >= 0 && index < 5 ? parts[index] : nullptr;
}

void BoostOfferPanel::HideVisuals()
{
    for (ZizavEngine::GameObject* part : {partC, partA, partE, partB, partD})
        SetRenderersEnabled(part, false);
    SetCollidersEnabled(false);
}

void BoostOfferPanel::OnServiceReady()
{
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    if (cooldown == nullptr)
        return;
    // Either the time is already known or its event will bring it. The handler stays on until
    // Teardown, so a later TimeKnown runs Activate again.
    if (cooldown->get_IsTimeKnown() == 1)
        Activate();
    else
        cooldown->add_TimeKnown(ButtonAction::Bind<&BoostOfferPanel::Activate>(this));
}

void BoostOfferPanel::Activate()
{
    // Off before any check: whichever way this method ends, only ShowOffer turns the colliders on
    // again.
    SetCollidersEnabled(false);
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    if (cooldown == nullptr || Cooldown::get_IsActive())
        return;
    if (cooldown->get_IsReady())
    {
        InternetCheck::Request(GameCallbackDelegate::Bind<&BoostOfferPanel::OnInternetThunk>(this));
        return;
    }
    const bool showing = cooldown->get_IsShowing();
    for (ZizavEngine::GameObject* part : {partA, partB, partC, partD, partE})
        SetRenderersEnabled(part, false);
    // The handler is added before the request, so that an answer given during the call is not
    // missed. While a video is showing, no new one is asked for.
    cooldown->add_AdReady(ButtonReadyAction::Bind<&BoostOfferPanel::OnAvailabilityChanged>(this));
    if (!showing)
        cooldown->RequestIfIdle();
}

// The handler is taken off first, because Activate adds it again when there is still no video;
// otherwise one event would reach the panel twice. The argument is ignored, as Activate asks the
// Cooldown itself.
void BoostOfferPanel::OnAvailabilityChanged(bool)
{
    if (Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance())
        cooldown->remove_AdReady(ButtonReadyAction::Bind<&BoostOfferPanel::OnAvailabilityChanged>(this));
    Activate();
}

// The callback is a static function that gets its target as a plain object, so the cast finds the
// panel again; a target of another type is ignored.
void BoostOfferPanel::OnInternetThunk(System::Object* target, bool online)
{
    if (auto* button = plat::do2rur::As<BoostOfferPanel>(target))
        button->OnReachable(online);
}

void BoostOfferPanel::OnReachable(bool reachable)
{
    // The answer comes through a callback, and the panel may have been destroyed in the meantime,
    // hence the last test. A negative answer leaves the colliders off.
    if (reachable && GameServices::get_IsReady() && IsAlive(this))
        StartCoroutine(ShowOffer());
}

plat::do2rur::Iterator BoostOfferPanel::ShowOffer()
{
    if (IsAlive(appearAnimation))
        appearAnimation->SetAnimation(0, System::String::New(kAppearAnimation), false);
    // The parts become visible a frame after the animation was set, not in the same frame.
    co_yield nullptr;
    // The amount as it is now: the manager may have woken, or read its table, after this button.
    FormatAmountTexts(IsAlive(partE) ? partE->get_transform() : nullptr);
    for (ZizavEngine::GameObject* part : {partC, partA, partE, partD})
        SetRenderersEnabled(part, true);
    SetRenderersEnabled(partB, false);
    // Last, so that the panel takes presses only once its parts are switched on.
    SetCollidersEnabled(true);
}

void BoostOfferPanel::OnPressed()
{
    if (busy)
        return;
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    // Readiness is tested again here, since the video may have gone after Activate saw it.
    if (cooldown == nullptr || !cooldown->get_IsReady())
    {
        ShowNoVideo();
        return;
    }
    busy = true;
    // Added before the show call, so that an outcome raised inside it still reaches the panel.
    cooldown->add_RewardEarned(ButtonAction::Bind<&BoostOfferPanel::OnRewarded>(this));
    cooldown->add_AdFailed(ButtonAction::Bind<&BoostOfferPanel::OnVideoFailed>(this));
    cooldown->add_AdClosed(ButtonAction::Bind<&BoostOfferPanel::OnVideoClosed>(this));
    cooldown->ShowIfReady();
    if (IsAlive(busyIndicator))
        busyIndicator->SetActive(true);
}

void BoostOfferPanel::LeaveVideo()
{
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    if (cooldown == nullptr)
        return;
    cooldown->remove_RewardEarned(ButtonAction::Bind<&BoostOfferPanel::OnRewarded>(this));
    cooldown->remove_AdFailed(ButtonAction::Bind<&BoostOfferPanel::OnVideoFailed>(this));
}

void BoostOfferPanel::ShowNoVideo()
{
    // The two dialogs do not open over each other: this one gives way to an open failure dialog,
    // and OnVideoFailed does the reverse.
    if (!(IsAlive(failureDialog) && failureDialog->get_IsOpen()) && IsAlive(noVideoDialog))
        noVideoDialog->Open();
    // The parts' renderers go off rather than the parts themselves: the appearing switches
    // renderers back on, and would find deactivated parts still hidden.
    for (ZizavEngine::GameObject* part : {partA, partB, partC, partD, partE})
        SetRenderersEnabled(part, false);
    SetCollidersEnabled(false);
    EndBusy();
}

// Lifts the pause and turns the GUI on as well as clearing the flag. It does so without testing
// busy, so ShowNoVideo can call it when no video was started.
void BoostOfferPanel::EndBusy()
{
    GameTime::SetPaused(false);
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetStoredInstance())
        gui->set_enabled(true);
    busy = false;
    if (IsAlive(busyIndicator))
        busyIndicator->SetActive(false);
}

void BoostOfferPanel::OnVideoFailed()
{
    // A failed video's handlers leave with it and the game runs on: otherwise the panel stays
    // busy for good, the game paused, and the next press would add a second reward handler.
    if (busy)
    {
        LeaveVideo();
        if (Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance())
            cooldown->remove_AdClosed(ButtonAction::Bind<&BoostOfferPanel::OnVideoClosed>(this));
        EndBusy();
    }
    // Made at the first failure and kept for later ones, unlike the no-video dialog, which SetUp
    // makes in advance.
    if (!IsAlive(failureDialog))
        failureDialog = MakeDialog(failurePrefab);
    if (!(IsAlive(noVideoDialog) && noVideoDialog->get_IsOpen()) && IsAlive(failureDialog))
        failureDialog->Open();
    Activate();
}

void BoostOfferPanel::OnVideoClosed()
{
    // A video closed before its reward must not leave the game paused, its GUI off, and its
    // reward handler waiting to pay on the next press's video as well.
    if (!busy)
        return;
    LeaveVideo();
    EndBusy();
    Activate();
}

void BoostOfferPanel::OnRewarded()
{
    const std::int32_t bonus[3] = {GameDataTable::GetValueAs<std::int32_t>(kBonusTable, kBonusKeys[0]),
        GameDataTable::GetValueAs<std::int32_t>(kBonusTable, kBonusKeys[1]), GameDataTable::GetValueAs<std::int32_t>(kBonusTable, kBonusKeys[2])};
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    std::int32_t total = cooldown != nullptr ? cooldown->get_RewardAmount() : 0;
    LaunchFlyers(get_gameObject(), total);
    if (IsAlive(bonusFlags))
    {
        ZizavEngine::GameObject* sources[3] = {bonusSourceA, bonusSourceB, bonusSourceC};
        // Bit i enables bonus i: with flags 5 (1 + 4), an amount of 100 and bonuses of 10, 20 and
        // 30, the total is 100 + 10 + 30 = 140.
        for (std::int32_t i = 0; i < 3; ++i)
            if ((bonusFlags->flags & (1 << i)) != 0)
            {
                LaunchFlyers(sources[i], bonus[i]);
                total += bonus[i];
            }
    }
    // Paid as a single sum once the bonuses are in, and the event reports the same figure.
    GameProgress::AddToCounterF(total);
    AnalyticsReporter::LogSceneEvent(kRewardEvent, std::to_string(total));
    // With busy cleared, a close event that follows the reward finds nothing to do in
    // OnVideoClosed.
    EndBusy();
    HideVisuals();
    LeaveVideo();
    busy = false;
}

plat::do2rur::Iterator BoostOfferPanel::SetTextLater(ZizavEngine::TextMesh* label, ZizavEngine::TextMesh* source)
{
    if (IsAlive(label) && IsAlive(source))
    {
        // The copy and the fit come before the wait, so the text is in place while the 0.1 seconds
        // run.
        label->set_text(source->get_text());
        FitText(label);
    }
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.1f);
}
}
