/*
 * Runs the button as a small state machine around the shared Cooldown, which reports through
 * events. Awake collects the parts and colliders and hides them; Start fills in the texts and
 * calls Refresh, which leads to UpdateState. From there either the internet check leads to Appear,
 * or a video is requested and OnAdReady comes back to UpdateState. Press subscribes the handlers
 * for one video, and the reward, failure and close handlers take them off again. The busy flag
 * marks the time between a press and its outcome.
 */
#include "Scripts/Game/screens/RewardVideoButton.h"

#include <cstdio>
#include <string>

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/PhysicsModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/SectionLoader.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/ui/LocalizedText.h"
#include "Scripts/Game/ui/Localization.h"

namespace Cobblecart
{
namespace
{
using ButtonAction = ZizavEngine::Events::ZizavAction<>;
using ButtonReadyAction = ZizavEngine::Events::ZizavAction<bool>;

// A missing object gives an empty array, so callers can loop without a null check. Inactive
// children are included.
plat::do2rur::Array<ZizavEngine::Component*>* ComponentsBelow(ZizavEngine::GameObject* object, System::Type* type)
{
    return IsAlive(object) ? object->GetComponentsInChildren(type, true) : plat::do2rur::NewArray<ZizavEngine::Component*>(0);
}

// The reward's flyers go to the coin counter.
void LaunchFlyers(ZizavEngine::GameObject* source, std::int32_t count)
{
    // Only the visual flight: the coins themselves are added in OnReward, so a missing label costs
    // no reward.
    if (SavedValueLabelA* label = SavedValueLabelA::get_Instance(); IsAlive(label))
        label->SpawnFlyers(source, count, 0.0f, 0.0f);
}
}

bool RewardVideoButton::IsOfferEnabled()
{
    return !GameConfig::get_Text2IsFixedValue();
}

void RewardVideoButton::Awake()
{
    // The order has to match kPartNames, as the index ties the two together: partA takes
    // "OfferBack" and partE takes "OfferAmount". A child that isn't found leaves its field null.
    ZizavEngine::GameObject** parts[5] = {&partA, &partB, &partC, &partD, &partE};
    for (std::int32_t i = 0; i < 5; ++i)
    {
        ZizavEngine::Transform* child = get_transform()->Find(System::String::New(kPartNames[i]));
        *parts[i] = child != nullptr ? child->get_gameObject() : nullptr;
    }
    plat::do2rur::Array<ZizavEngine::Component*>* found = ComponentsBelow(get_gameObject(), TypeOfClass<ZizavEngine::Collider>());
    // Collected once and kept, so later switching needs no new search; a collider added below the
    // button after this is not switched.
    colliders = plat::do2rur::NewArray<ZizavEngine::Collider*>(found->Length());
    for (std::int32_t i = 0; i < found->Length(); ++i)
        (*colliders)[i] = plat::do2rur::As<ZizavEngine::Collider>((*found)[i]);
    // Made ahead and kept closed, while the other dialog is made at the first close of a video, in
    // OnAdClosed.
    notAvailableDialog = MakeDialog(notAvailablePrefab);
    SetAmountText(IsAlive(partE) ? partE->get_transform() : nullptr);
    HideAll();
}

Dialog* RewardVideoButton::MakeDialog(ZizavEngine::GameObject* prefab)
{
    // Without a prefab there is no dialog, and callers check the result before they open it.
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

void RewardVideoButton::Start()
{
    // Each localized text of the time part is a format of the boost's length.
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    plat::do2rur::Array<ZizavEngine::Component*>* texts = ComponentsBelow(partC, TypeOfClass<ZizavEngine::TextMesh>());
    for (std::int32_t i = 0; cooldown != nullptr && i < texts->Length(); ++i)
    {
        auto* text = plat::do2rur::As<ZizavEngine::TextMesh>((*texts)[i]);
        LocalizedText* helper = GetComponentOf<LocalizedText>(text->get_gameObject());
        if (helper == nullptr)
            continue;
        // The helper puts the localized format into the mesh first, and is then switched off so
        // that it doesn't stay active on a text that is filled in by hand.
        TextMeshHelper::RefreshText(helper, nullptr);
        helper->set_enabled(false);
        std::string shown = text->get_text() != nullptr ? text->get_text()->ToUtf8() : std::string();
        // Replaces the first placeholder only: with a cooldown text of "5:00", "Boost {0}" becomes
        // "Boost 5:00". A text without the placeholder stays as it is.
        if (const std::size_t at = shown.find("{0}"); at != std::string::npos)
            shown.replace(at, 3, cooldown->get_CooldownText());
        text->set_text(System::String::New(shown.c_str()));
        FitText(text);
    }
    // No host behaviour asks for the state in the scenes that carry the button: it asks itself.
    Refresh();
}

void RewardVideoButton::FitText(ZizavEngine::TextMesh* label)
{
    // Asian languages have a width of their own. The cast drops the fraction, so a width of 12.7
    // counts as 12.
    Localization::FormatTextMesh(label, static_cast<std::int32_t>(Localization::IsAsianLanguage() ? asianTextWidth : textWidth), false);
}

void RewardVideoButton::OnDestroy()
{
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    if (cooldown == nullptr)
        return;
    // All five handlers are taken off, whichever were added, since the button can go at any stage.
    // One left behind would call into a destroyed button.
    cooldown->remove_TimeKnown(ButtonAction::Bind<&RewardVideoButton::OnCooldownKnown>(this));
    cooldown->remove_RewardEarned(ButtonAction::Bind<&RewardVideoButton::OnReward>(this));
    cooldown->remove_AdReady(ButtonReadyAction::Bind<&RewardVideoButton::OnAdReady>(this));
    cooldown->remove_AdFailed(ButtonAction::Bind<&RewardVideoButton::ShowNotAvailable>(this));
    cooldown->remove_AdClosed(ButtonAction::Bind<&RewardVideoButton::OnAdClosed>(this));
}

void RewardVideoButton::OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3)
{
    if (kind == kPointerClick)
        Press();
}

void RewardVideoButton::SetAmountText(ZizavEngine::Transform* root)
{
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    if (!IsAlive(root) || cooldown == nullptr)
        return;
    char text[32];
    // An amount of 50 reads "+50". The buffer has room for the sign and any 32-bit number.
    std::snprintf(text, sizeof text, kAmountFormat, cooldown->get_RewardAmount());
    plat::do2rur::Array<ZizavEngine::Component*>* texts = ComponentsBelow(root->get_gameObject(), TypeOfClass<ZizavEngine::TextMesh>());
    for (std::int32_t i = 0; i < texts->Length(); ++i)
        plat::do2rur::As<ZizavEngine::TextMesh>((*texts)[i])->set_text(System::String::New(text));
}

void RewardVideoButton::SetRenderersEnabled(ZizavEngine::GameObject* object, bool enabled)
{
    plat::do2rur::Array<ZizavEngine::Component*>* renderers = ComponentsBelow(object, TypeOfClass<ZizavEngine::Renderer>());
    for (std::int32_t i = 0; i < renderers->Length(); ++i)
        plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i])->set_enabled(enabled);
}

void RewardVideoButton::SetCollidersEnabled(bool enabled)
{
    // Before Awake the array is null and nothing happens; colliders destroyed since then are
    // skipped.
    for (std::int32_t i = 0; colliders != nullptr && i < colliders->Length(); ++i)
        if (ZizavEngine::Collider* collider = (*colliders)[i]; IsAlive(collider))
            collider->set_enabled(enabled);
}

bool RewardVideoButton::get_CollidersOn()
{
    // One enabled collider is enough for true; none at all gives false.
    for (std::int32_t i = 0; colliders != nullptr && i < colliders->Length(); ++i)
        if (ZizavEngine::Collider* collider = (*colliders)[i]; IsAlive(collider) && collider->get_enabled())
            return true;
    return false;
}

ZizavEngine::GameObject* RewardVideoButton::GetPart(std::int32_t index)
{
    ZizavEngine::GameObject* parts[5] = {partA, partB, partC, partD, partE};
    // Indexes follow kPartNames, 0 to 4; any other gives null.
    return index >= 0 && index < 5 ? parts[index] : nullptr;
}

void RewardVideoButton::HideAll()
{
    for (ZizavEngine::GameObject* part : {partC, partA, partE, partB, partD})
        SetRenderersEnabled(part, false);
    SetCollidersEnabled(false);
}

void RewardVideoButton::Refresh()
{
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    if (cooldown == nullptr)
        return;
    // The state depends on the cooldown's time, so while that is unknown the decision waits for
    // the TimeKnown event.
    if (cooldown->get_IsTimeKnown() == 1)
        UpdateState();
    else
        cooldown->add_TimeKnown(ButtonAction::Bind<&RewardVideoButton::OnCooldownKnown>(this));
}

void RewardVideoButton::UpdateState()
{
    // No press is taken while the state is being decided. Appear is the one place that switches
    // the colliders on again.
    SetCollidersEnabled(false);
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    // While the boost is active there is nothing to offer: no video is requested and the renderers
    // stay as they are.
    if (cooldown == nullptr || Cooldown::get_IsActive())
        return;
    if (cooldown->get_IsReady())
    {
        // The answer comes back through OnInternetThunk, so the parts stay unpressable until then.
        InternetCheck::Request(GameCallbackDelegate::Bind<&RewardVideoButton::OnInternetThunk>(this));
        return;
    }
    const bool showing = cooldown->get_IsShowing();
    for (ZizavEngine::GameObject* part : {partA, partB, partC, partD, partE})
        SetRenderersEnabled(part, false);
    // Subscribed before the request below, so an answer that comes during the request is not
    // missed.
    cooldown->add_AdReady(ButtonReadyAction::Bind<&RewardVideoButton::OnAdReady>(this));
    if (!showing)
        cooldown->RequestIfIdle();
}

void RewardVideoButton::OnAdReady(bool)
{
    // Comes off before UpdateState, which adds the handler again if the video still isn't ready.
    // In the other order the fresh subscription would be the one removed. The event's own value is
    // ignored; UpdateState asks the cooldown again.
    if (Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance())
        cooldown->remove_AdReady(ButtonReadyAction::Bind<&RewardVideoButton::OnAdReady>(this));
    UpdateState();
}

void RewardVideoButton::OnInternetThunk(System::Object* target, bool online)
{
    // The callback carries a plain object, and the cast gives null if it isn't a button.
    if (auto* button = plat::do2rur::As<RewardVideoButton>(target))
        button->OnInternetChecked(online);
}

void RewardVideoButton::OnInternetChecked(bool reachable)
{
    // The button may have been destroyed while the answer was under way, so it checks itself
    // before it starts a coroutine.
    if (reachable && GameServices::get_IsReady() && IsAlive(this))
        StartCoroutine(Appear());
}

plat::do2rur::Iterator RewardVideoButton::Appear()
{
    if (IsAlive(appearAnimation))
        appearAnimation->SetAnimation(0, System::String::New(kAppearAnimation), false);
    // Waits one step so that the animation has been set before the renderers come on.
    co_yield nullptr;
    // The amount as it is now: the manager may have woken, or read its table, after this button.
    SetAmountText(IsAlive(partE) ? partE->get_transform() : nullptr);
    for (ZizavEngine::GameObject* part : {partC, partA, partE, partD})
        SetRenderersEnabled(part, true);
    // partB is kept hidden even when the offer is shown.
    SetRenderersEnabled(partB, false);
    SetCollidersEnabled(true);
}

void RewardVideoButton::Press()
{
    // A second press during a video is ignored, so the reward handler is added once for each video
    // and pays once.
    if (busy)
        return;
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    if (cooldown == nullptr || !cooldown->get_IsReady())
    {
        // busy is still false here, so the dialog opens without any handlers being removed.
        ShowNotAvailable();
        return;
    }
    busy = true;
    // The handlers go on before the video is shown, so that a result reported during the call
    // still reaches them.
    cooldown->add_RewardEarned(ButtonAction::Bind<&RewardVideoButton::OnReward>(this));
    cooldown->add_AdFailed(ButtonAction::Bind<&RewardVideoButton::ShowNotAvailable>(this));
    cooldown->add_AdClosed(ButtonAction::Bind<&RewardVideoButton::OnAdClosed>(this));
    cooldown->ShowIfReady();
    if (IsAlive(busyIndicator))
        busyIndicator->SetActive(true);
}

void RewardVideoButton::LeaveVideo()
{
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    if (cooldown == nullptr)
        return;
    // The close handler is left alone here, because OnAdClosed still has to run after a reward.
    cooldown->remove_RewardEarned(ButtonAction::Bind<&RewardVideoButton::OnReward>(this));
    cooldown->remove_AdFailed(ButtonAction::Bind<&RewardVideoButton::ShowNotAvailable>(this));
}

void RewardVideoButton::ShowNotAvailable()
{
    // A failed video's handlers leave with it: the failure's stay subscribed otherwise, and the
    // next press would add a second reward handler and pay twice.
    if (busy)
    {
        LeaveVideo();
        if (Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance())
            cooldown->remove_AdClosed(ButtonAction::Bind<&RewardVideoButton::OnAdClosed>(this));
    }
    // The two dialogs don't open on top of each other; OnAdClosed makes the matching check.
    if (!(IsAlive(closedDialog) && closedDialog->get_IsOpen()) && IsAlive(notAvailableDialog))
        notAvailableDialog->Open();
    // The parts' renderers go off rather than the parts themselves: the appearing switches
    // renderers back on, and would find deactivated parts still hidden.
    for (ZizavEngine::GameObject* part : {partA, partB, partC, partD, partE})
        SetRenderersEnabled(part, false);
    SetCollidersEnabled(false);
    Resume();
}

void RewardVideoButton::Resume()
{
    // Sets fixed values, so a second call after the same video changes nothing.
    GameTime::SetPaused(false);
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetStoredInstance())
        gui->set_enabled(true);
    busy = false;
    if (IsAlive(busyIndicator))
        busyIndicator->SetActive(false);
}

void RewardVideoButton::OnAdClosed()
{
    // A video closed before its reward must not leave the game paused, its GUI off, and its
    // reward handler waiting to pay on the next press's video as well.
    if (busy)
    {
        LeaveVideo();
        Resume();
    }
    busy = false;
    // Made at the first close and reused for later videos.
    if (!IsAlive(closedDialog))
        closedDialog = MakeDialog(closedPrefab);
    // The failure has been explained already, so no second dialog opens, but the button's state is
    // still worked out anew.
    if (IsAlive(notAvailableDialog) && notAvailableDialog->get_IsOpen())
    {
        UpdateState();
        return;
    }
    if (IsAlive(closedDialog))
        closedDialog->Open();
    UpdateState();
}

// Pays the base amount plus each bonus whose flag bit is set, in a single addition. With a base of
// 100, bonuses of 10, 20 and 30 and flags of 5 (bits 1 and 4), the total is 100 + 10 + 30 = 140.
// Without a cooldown the base is 0, and without bonusFlags no bonus is added.
void RewardVideoButton::OnReward()
{
    const std::int32_t bonus[3] = {GameDataTable::GetValueAs<std::int32_t>(kBonusTable, kBonusKeys[0]),
        GameDataTable::GetValueAs<std::int32_t>(kBonusTable, kBonusKeys[1]), GameDataTable::GetValueAs<std::int32_t>(kBonusTable, kBonusKeys[2])};
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    std::int32_t total = cooldown != nullptr ? cooldown->get_RewardAmount() : 0;
    LaunchFlyers(get_gameObject(), total);
    if (IsAlive(bonusFlags))
    {
        ZizavEngine::GameObject* sources[3] = {bonusSourceA, bonusSourceB, bonusSourceC};
        for (std::int32_t i = 0; i < 3; ++i)
            if ((bonusFlags->flags & (1 << i)) != 0)
            {
                // Each bonus flies from its own source, and the flyers launched add up to the
                // total paid below.
                LaunchFlyers(sources[i], bonus[i]);
                total += bonus[i];
            }
    }
    GameProgress::AddToCounterF(total);
    AnalyticsReporter::LogSceneEvent(kRewardEvent, std::to_string(total));
    Resume();
    HideAll();
    // Takes the reward handler off, so the next video can't pay through this subscription as well.
    LeaveVideo();
    busy = false;
}

plat::do2rur::Iterator RewardVideoButton::ShowValueDelayed(ZizavEngine::TextMesh* label, std::int32_t value)
{
    if (IsAlive(label))
    {
        // The text changes at the coroutine's first step and the wait comes after it, so a caller
        // that waits for this coroutine goes on once the value has been visible for a tenth of a
        // second.
        label->set_text(System::String::New(std::to_string(value).c_str()));
        FitText(label);
    }
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.1f);
}
}
