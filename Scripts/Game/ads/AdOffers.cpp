/*
 * Connects level objects and a dialog to rewarded ads, and a badge to a reward for being online.
 * The box, the dialog and the video offer each create an AdPlacement for the same placement name,
 * set callbacks that turn its outcomes into a look or a reward, and then call CheckAvailability.
 * Those callbacks mostly pass through OfferThunk, which skips an owner that is no longer alive.
 * The badge uses no ad: it is visible while the internet check says online and its saved counter
 * is zero. Callbacks set from outside are held as integers, with zero for none, and are called
 * with a stored target.
 */
#include "Scripts/Game/ads/AdOffers.h"

#include "Content/Manifest/services/Offers.h"
#include "Content/Manifest/services/Rewards.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelIntroPanel.h"
#include "Scripts/Game/ads/AdPlacement.h"
#include "Scripts/Game/rewards/OfferHelpers.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/rewards/RewardBoxPickup.h"
#include "Scripts/Engine/Coroutine.h"

#include <algorithm>

namespace Cobblecart
{
namespace
{
namespace OfferTexts = Manifest::Offers;
namespace BoxTexts = Manifest::Rewards;

// The offset runs along the world's z axis, whichever way the camera faces: a camera at (2, 5,
// -10) with forward 3 gives (2, 5, -7). Without a camera the world origin stands in for its
// position.
ZizavEngine::Vector3 OfferCameraPoint(float forward)
{
    ZizavEngine::Camera* camera = CachedBehaviour::get_taggedCamera();
    const ZizavEngine::Vector3 at = IsAlive(camera) ? camera->get_transform()->get_position() : ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f};
    return at + ZizavEngine::Vector3 {0.0f, 0.0f, forward};
}

TextPrompt* OfferMakePrompt(ZizavEngine::GameObject* prefab, float forward)
{
    // The result is null when the prefab is missing or carries no TextPrompt, so callers test the
    // prompt before they use it.
    if (!IsAlive(prefab))
        return nullptr;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, OfferCameraPoint(forward), ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f}));
    if (made == nullptr)
        return nullptr;
    made->SetActive(true);
    TextPrompt* prompt = GetComponentOf<TextPrompt>(made);
    if (prompt != nullptr)
        prompt->Setup();
    return prompt;
}

// Components that are neither renderers nor colliders are passed over, and a null array does
// nothing.
void OfferSetAll(plat::do2rur::Array<ZizavEngine::Component*>* components, bool enabled)
{
    for (std::int32_t i = 0; components != nullptr && i < components->Length(); ++i)
    {
        ZizavEngine::Component* component = (*components)[i];
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>(component); IsAlive(renderer))
            renderer->set_enabled(enabled);
        else if (auto* collider = plat::do2rur::As<ZizavEngine::Collider>(component); IsAlive(collider))
            collider->set_enabled(enabled);
    }
}

void OfferSetActive(ZizavEngine::GameObject* gameObject, bool active)
{
    if (IsAlive(gameObject))
        gameObject->SetActive(active);
}

std::string OfferFormat(const char* format, const std::string& value)
{
    std::string text = format != nullptr ? format : "";
    // Just the first marker is replaced: "+{0}" with "25" gives "+25". A format without the marker
    // comes back unchanged.
    const std::size_t at = text.find("{0}");
    return at == std::string::npos ? text : text.replace(at, 3, value);
}

// Turns a member function into the plain function pointer that a placement callback needs. The
// target is cast back to T, and a destroyed or foreign object is ignored.
template<class T, void (T::*Method)()>
void OfferThunk(System::Object* target)
{
    if (T* owner = plat::do2rur::As<T>(target); IsAlive(owner))
        (owner->*Method)();
}
}

// ---- The ad reward box.

std::int32_t AdRewardBox::ParseKind(const std::string& text)
{
    // The index of the matching name is the kind. Text that matches none of the names gives the
    // default kind.
    for (std::int32_t kind = 0; kind < BoxTexts::kBoxTypeCount; ++kind)
        if (text == BoxTexts::kBoxTypeNames[kind])
            return kind;
    return OfferTexts::kDefaultAdBoxKind;
}

void AdRewardBox::Start()
{
    // The arrays are collected once, inactive children included, and SetVisible works from them;
    // before Start has run it has nothing to switch.
    renderers = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), true);
    colliders = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Collider>(), true);
    SetVisible(false);
    // The box kind comes from the data tables, so Setup has to wait until they are loaded.
    if (GameDataTable::get_IsLoaded())
        Setup();
    else
        GameDataTable::add_OnLoaded(this, &AdRewardBox::OnTablesLoaded);
}

void AdRewardBox::OnTablesLoaded(System::Object* target)
{
    if (auto* box = plat::do2rur::As<AdRewardBox>(target); IsAlive(box))
        box->Setup();
}

void AdRewardBox::SetVisible(bool value)
{
    visible = value;
    OfferSetAll(renderers, value);
    OfferSetAll(colliders, value);
}

void AdRewardBox::Setup()
{
    // The subscription ends with the first Setup, so a later loading of the tables does not run it
    // again through this listener.
    GameDataTable::remove_OnLoaded(this, &AdRewardBox::OnTablesLoaded);
    ++setupCount;
    boxKind = ParseKind(GameDataTable::GetValueAs<std::string>(OfferTexts::kOfferTable, OfferTexts::kAdBoxKindKey));
    // The placement and its callbacks are made once. A further Setup just reads the kind again and
    // repeats the availability check.
    if (placement == nullptr)
    {
        placement = AdPlacement::Create(System::String::New(AdPlacements::kP3), this);
        placement->Set(AdPlacement::kReady, &OfferThunk<AdRewardBox, &AdRewardBox::ShowBox>);
        placement->Set(AdPlacement::kLoading, &OfferThunk<AdRewardBox, &AdRewardBox::HideBox>);
        placement->Set(AdPlacement::kUnavailable, &OfferThunk<AdRewardBox, &AdRewardBox::HideAndRecheck>);
        placement->Set(AdPlacement::kIdle, [](System::Object* target) { OfferThunk<AdRewardBox, &AdRewardBox::HideBox>(target); });
        // Once the ad is closed, the box asks at once whether another video can be offered.
        placement->Set(AdPlacement::kClosed, [](System::Object* target) {
            if (auto* box = plat::do2rur::As<AdRewardBox>(target); IsAlive(box) && box->placement != nullptr)
                box->placement->CheckAvailability();
        });
        placement->Set(AdPlacement::kWatched, &OfferThunk<AdRewardBox, &AdRewardBox::GiveReward>);
    }
    placement->CheckAvailability();
}

void AdRewardBox::ShowBox()
{
    SetVisible(true);
    // The ready callback can come again after a recheck, so the previous model goes first;
    // otherwise models would pile up in the same place.
    if (IsAlive(model))
        ZizavEngine::Object::Destroy(model);
    ZizavEngine::Transform* parent = IsAlive(modelParent) ? modelParent : get_transform();
    model = RewardBoxPrefabs::SpawnFirst(boxKind, parent, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f}, ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
    if (IsAlive(model))
    {
        model->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
        // The model and its children take the box's layer, so cameras that select by layer treat
        // them like the box itself.
        HierarchyUtil::SetLayerRecursive(model, get_gameObject()->get_layer(), true);
    }
}

void AdRewardBox::HideAndRecheck()
{
    SetVisible(false);
    // Starts the countdown that Update runs. A further unavailable answer during it starts it from
    // the full time again.
    rechecking = true;
    recheckLeft = OfferTexts::kRecheckSeconds;
}

void AdRewardBox::Update()
{
    if (!rechecking)
        return;
    // This is scaled time, so the countdown stands still while the time scale is zero.
    recheckLeft -= ZizavEngine::Time::get_deltaTime();
    if (recheckLeft > 0.0f)
        return;
    // The flag is cleared before the check, because an unavailable answer calls HideAndRecheck,
    // which sets it again. Clearing it afterwards could wipe out the new countdown.
    rechecking = false;
    if (placement != nullptr)
        placement->CheckAvailability();
}

void AdRewardBox::OnTapped()
{
    if (placement != nullptr)
        placement->Show();
}

void AdRewardBox::OnPressed()
{
    if (AdPlacements::IsReady(AdPlacements::kP3))
        OnTapped();
    else
        ShowPrompt();
}

void AdRewardBox::ShowPrompt()
{
    // The prompt is made at the first need and then reused; if it has been destroyed in between, a
    // new one is made.
    if (!IsAlive(prompt))
    {
        prompt = OfferMakePrompt(promptPrefab, 3.0f);
        if (IsAlive(prompt))
            prompt->textKey = System::String::New(OfferTexts::kNoVideoPromptKey);
    }
    if (IsAlive(prompt))
        prompt->ShowPrompt();
}

void AdRewardBox::GiveReward()
{
    ZizavEngine::Camera* camera = get_taggedCamera();
    // The reward screen is given the camera's object, or the box itself when there is no camera.
    RewardBoxPickup::OpenScreen(boxKind, 1, IsAlive(camera) ? camera->get_gameObject() : get_gameObject(), nullptr, nullptr, OfferTexts::kAdBoxLabel, get_gameObject()->get_name()->ToUtf8(), 0);
    if (placement != nullptr)
        placement->CheckAvailability();
}

void AdRewardBox::OnDestroy()
{
    // The box can be destroyed while it still waits for the tables, so the listener is removed
    // here too.
    GameDataTable::remove_OnLoaded(this, &AdRewardBox::OnTablesLoaded);
    if (placement != nullptr)
        placement->Dispose();
}

// ---- The video offer dialog.

void VideoOfferDialog::Awake()
{
    Dialog::Awake();
    placement = AdPlacement::Create(System::String::New(AdPlacements::kP3), this);
    placement->Set(AdPlacement::kLoading, &OfferThunk<VideoOfferDialog, &VideoOfferDialog::OnLoading>);
    placement->Set(AdPlacement::kReady, &OfferThunk<VideoOfferDialog, &VideoOfferDialog::OnReady>);
    placement->Set(AdPlacement::kUnavailable, &OfferThunk<VideoOfferDialog, &VideoOfferDialog::OnUnavailable>);
    placement->Set(AdPlacement::kIdle, &OfferThunk<VideoOfferDialog, &VideoOfferDialog::OnIdle>);
    placement->Set(AdPlacement::kWatched, &OfferThunk<VideoOfferDialog, &VideoOfferDialog::OnWatched>);
    // The check follows the callbacks, so an answer that arrives during the call already finds its
    // handler.
    placement->CheckAvailability();
    add_OnOpen(this, &VideoOfferDialog::OnOpenedThunk);
    add_OnClose(this, &VideoOfferDialog::OnClosedThunk);
    fallbackPrompt = OfferMakePrompt(promptPrefab, 1.0f);
}

void VideoOfferDialog::OnDestroy()
{
    if (placement == nullptr)
        return;
    // The callbacks are cleared before the placement is disposed, so nothing it does while ending
    // can reach the dialog.
    for (std::int32_t callback = 0; callback < AdPlacement::kCallbackCount; ++callback)
        placement->Clear(callback);
    placement->Dispose();
}

void VideoOfferDialog::SetRewardCallback(System::Object* target, OfferCallback handler)
{
    rewardTarget = target;
    rewardHandler = reinterpret_cast<std::intptr_t>(handler);
}

void VideoOfferDialog::OnLoading()
{
    OfferSetActive(watchButtonObject, false);
    OfferSetActive(unavailableGroup, false);
    OfferSetActive(readyGroup, true);
    // PressButton treats a null name as no action, so neither name leads to Watch while the video
    // is loading.
    watchButtonMethod = nullptr;
    closeButtonMethod = nullptr;
    if (IsAlive(waitingText))
        waitingText->get_gameObject()->SetActive(true);
    // WaitingDots ends when it finds this flag down, so it is raised before the coroutine starts.
    waiting = true;
    StartCoroutine(WaitingDots());
}

void VideoOfferDialog::OnReady()
{
    OfferSetActive(unavailableGroup, false);
    OfferSetActive(readyGroup, true);
    OfferSetActive(watchButtonObject, true);
    watchButtonMethod = System::String::New(OfferTexts::kWatchMethod);
    if (IsAlive(waitingText))
        waitingText->get_gameObject()->SetActive(false);
    waiting = false;
    videoReady = true;
}

void VideoOfferDialog::OnUnavailable()
{
    OfferSetActive(unavailableGroup, true);
    OfferSetActive(readyGroup, false);
    // Without a video, the close button's name also leads to Watch, which shows the fallback
    // prompt because videoReady is false.
    closeButtonMethod = System::String::New(OfferTexts::kWatchMethod);
    waiting = false;
    videoReady = false;
}

void VideoOfferDialog::OnWatched()
{
    // The handler is kept after the call, so each watched video reports to it again until
    // SetRewardCallback replaces it.
    if (auto handler = reinterpret_cast<OfferCallback>(rewardHandler))
        handler(rewardTarget);
    waiting = false;
}

void VideoOfferDialog::Watch()
{
    if (videoReady)
        placement->Show();
    else if (IsAlive(fallbackPrompt))
        fallbackPrompt->ShowPrompt();
}

void VideoOfferDialog::PressButton(System::String* method)
{
    if (method != nullptr && method->ToUtf8() == OfferTexts::kWatchMethod)
        Watch();
}

void VideoOfferDialog::OnOpenedThunk(System::Object* target, Dialog*)
{
    // The availability is checked anew at each opening, since closing the dialog stops the
    // placement's listening.
    if (auto* dialog = plat::do2rur::As<VideoOfferDialog>(target); IsAlive(dialog))
        dialog->placement->CheckAvailability();
}

void VideoOfferDialog::OnClosedThunk(System::Object* target, Dialog*)
{
    if (auto* dialog = plat::do2rur::As<VideoOfferDialog>(target); IsAlive(dialog))
        dialog->placement->StopListening();
}

plat::do2rur::Iterator VideoOfferDialog::WaitingDots()
{
    ++dotsRuns;
    if (!IsAlive(waitingText))
        co_return;
    waitingText->set_text(System::String::New(""));
    // The text stays empty for one interval before the first dots appear.
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(OfferTexts::kDotInterval);
    for (;;)
        for (const char* dots : OfferTexts::kWaitingDots)
        {
            // The text can be destroyed, no longer needed or hidden during any wait, so all three
            // are tested before each change. A run that ends because the text is hidden is not
            // resumed; the next OnLoading starts another.
            if (!IsAlive(waitingText))
                co_return;
            if (!waiting)
            {
                waitingText->get_gameObject()->SetActive(false);
                co_return;
            }
            if (!waitingText->get_gameObject()->get_activeInHierarchy())
                co_return;
            waitingText->set_text(System::String::New(dots));
            co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(OfferTexts::kDotInterval);
        }
}

// ---- The online reward.

std::string OnlineRewardBadge::get_Key()
{
    // The kind is clamped to the name table: -1 takes the first name and a value past the end
    // takes the last. The key is the prefix followed by that name, so badges with the same prefix
    // and kind share one saved counter.
    const std::int32_t kind = std::clamp(boxKind, 0, BoxTexts::kBoxTypeCount - 1);
    return (keyPrefix != nullptr ? keyPrefix->ToUtf8() : std::string()) + BoxTexts::kBoxTypeNames[kind];
}

void OnlineRewardBadge::OnEnable()
{
    listening = true;
    // The check is repeated at each enabling, so a badge that is switched on again gets a fresh
    // answer.
    InternetCheck::Request(GameCallbackDelegate::Bind<&OnlineRewardBadge::OnInternetThunk>(this));
}

void OnlineRewardBadge::OnDisable()
{
    // An answer that comes after this is ignored.
    listening = false;
}

void OnlineRewardBadge::OnInternetThunk(System::Object* target, bool online)
{
    if (auto* badge = plat::do2rur::As<OnlineRewardBadge>(target); IsAlive(badge) && badge->listening)
        badge->Refresh(online);
}

void OnlineRewardBadge::Start()
{
    // Without a prefix the badge has no key of its own to save a claim under, so it removes
    // itself.
    if (keyPrefix == nullptr || keyPrefix->ToUtf8().empty())
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    // Uses the field's present value as the answer until the internet check replies, and tests the
    // saved counter against it.
    Refresh(visible);
}

void OnlineRewardBadge::Refresh(bool online)
{
    // Both conditions must hold: online with a counter of 0 shows the badge, online with a counter
    // of 1 hides it.
    visible = online && GameProgress::GetInt(get_Key(), 0) == 0;
    // The object stays active to hear the next answer; only its look follows.
    for (ZizavEngine::Component* component : {static_cast<ZizavEngine::Component*>(get_renderer()), static_cast<ZizavEngine::Component*>(get_collider())})
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>(component); IsAlive(renderer))
            renderer->set_enabled(visible);
        else if (auto* collider = plat::do2rur::As<ZizavEngine::Collider>(component); IsAlive(collider))
            collider->set_enabled(visible);
}

void OnlineRewardBadge::Claim()
{
    const std::string key = get_Key();
    if (GameProgress::GetInt(key, 0) < 1)
    {
        // The claim is saved before the listener and the reward screen run, so code called from
        // there already sees the counter at 1. A second Claim finds 1, gives nothing and just
        // deactivates the object.
        GameProgress::SetInt(key, GameProgress::GetInt(key, 0) + 1);
        GameProgress::SetBool(OfferTexts::kOnlineClaimedFlag, true);
        if (s_Claimed != nullptr)
            s_Claimed(this);
        ZizavEngine::Camera* camera = get_taggedCamera();
        RewardBoxPickup::OpenScreen(boxKind, 1, IsAlive(camera) ? camera->get_gameObject() : get_gameObject(), nullptr, nullptr, keyPrefix->ToUtf8(), get_gameObject()->get_name()->ToUtf8(), 0);
        CheckAchievement();
    }
    get_gameObject()->SetActive(false);
}

void OnlineRewardBadge::CheckAchievement()
{
    // Claim calls this right after it raises the counter from 0 to 1, and one particular prefix
    // counts for the achievement.
    if (GameProgress::GetInt(get_Key(), 0) != 1 || keyPrefix->ToUtf8() != OfferTexts::kOnlineAchievementPrefix)
        return;
    if (AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetStoredInstance())
        reporter->ReportProgress(System::String::New(OfferTexts::kOnlineAchievement), 100.0);
}

// ---- The rewarded video offer.

void RewardedVideoOffer::Ctor()
{
    labelFormat = System::String::New(OfferTexts::kVideoLabelFormat);
}

void RewardedVideoOffer::SetCallbacks(System::Object* target, OfferCallback rewarded, OfferCallback failed, KnownHandler known, OfferCallback closed)
{
    // One target serves all four callbacks, and a new call replaces the whole set.
    callbackTarget = target;
    onRewarded = reinterpret_cast<std::intptr_t>(rewarded);
    onFailed = reinterpret_cast<std::intptr_t>(failed);
    onAvailabilityKnown = reinterpret_cast<std::intptr_t>(known);
    onClosed = reinterpret_cast<std::intptr_t>(closed);
}

void RewardedVideoOffer::SetState(std::int32_t value)
{
    // For 0, 1 and 2 exactly one of the three values matches, so one look replaces another: 1
    // turns on availableObject and turns off the other two. Other values are stored but leave the
    // objects as they are.
    if (value >= 0 && value <= 2)
    {
        OfferSetActive(waitingObject, value == 0);
        OfferSetActive(availableObject, value == 1);
        OfferSetActive(unavailableObject, value == 2);
    }
    state = value;
}

void RewardedVideoOffer::OnPressed()
{
    if (state == 1 && placement != nullptr)
        placement->Show();
}

void RewardedVideoOffer::OnAdAvailable()
{
    isAvailable = true;
    if (auto known = reinterpret_cast<KnownHandler>(onAvailabilityKnown))
    {
        // Cleared before the call, so the answer is told once and a callback set from inside the
        // handler is kept.
        onAvailabilityKnown = 0;
        known(callbackTarget, true);
    }
    // A video without coins to give is presented as unavailable: reward 0 gives state 2, reward 50
    // gives state 1.
    SetState(reward < 1 ? 2 : 1);
}

void RewardedVideoOffer::OnAdUnavailable()
{
    isAvailable = false;
    if (auto failed = reinterpret_cast<OfferCallback>(onFailed))
    {
        failed(callbackTarget);
        // After a failure has been told, a pending availability callback is dropped, so a later
        // ready answer does not call it. When onFailed is unset, it stays pending.
        onAvailabilityKnown = 0;
    }
    SetState(2);
}

void RewardedVideoOffer::OnAdRequesting()
{
    isAvailable = false;
    isWaiting = true;
    SetState(0);
}

void RewardedVideoOffer::OnAdCompleted()
{
    isAvailable = false;
    if (auto rewarded = reinterpret_cast<OfferCallback>(onRewarded))
    {
        // The reward callback is used up by one video; the owner has to set it again to hear of
        // the next.
        onRewarded = 0;
        rewarded(callbackTarget);
    }
    // Without coins the offer stays active and no cooldown starts. This also keeps the division by
    // reward below from dividing by zero.
    if (reward <= 0)
        return;
    GameProgress::AddToCounterF(reward);
    AnalyticsReporter::LogSceneEvent(OfferTexts::kVideoRewardEvent, std::to_string(reward));
    // The offer is switched off first, so its parent's row is laid out with it already inactive.
    get_gameObject()->SetActive(false);
    if (ZizavEngine::Transform* parent = get_transform()->get_parent())
        if (auto* row = GetComponentOf<ChildGridLayout>(parent->get_gameObject()))
            row->Layout();
    CounterFlights::Fly(CounterFlights::kCoins, get_gameObject(), reward, reward);
    // The coins fly from the offer one by one into the coin counter.
    if (SavedValueLabelA* counter = SavedValueLabelA::get_Instance(); IsAlive(counter))
        counter->SpawnFlyers(get_gameObject(), reward, 1.0f / static_cast<float>(reward), 0.0f);
    // The default applies when the table has no such key; a value of zero in the table is used as
    // it is.
    const float cooldown = GameDataTable::HasValue(OfferTexts::kOfferTable, OfferTexts::kVideoCooldownKey)
                               ? GameDataTable::GetValueAs<float>(OfferTexts::kOfferTable, OfferTexts::kVideoCooldownKey)
                               : OfferTexts::kDefaultVideoCooldown;
    // Real time since startup ignores pauses of the game: a video finished at 100 seconds with a
    // cooldown of 60 gives 160.
    s_NextOfferTime = ZizavEngine::Time::get_realtimeSinceStartup() + cooldown;
}

void RewardedVideoOffer::OnAdClosed()
{
    // The search for the next video begins before the owner hears of the closing, and the owner's
    // callback is used up by the call.
    if (placement != nullptr)
        placement->CheckAvailability();
    if (auto closed = reinterpret_cast<OfferCallback>(onClosed))
    {
        onClosed = 0;
        closed(callbackTarget);
    }
}

void RewardedVideoOffer::Start()
{
    // The waiting look holds until the placement gives its first answer.
    SetState(0);
    if (rewardLabels != nullptr && rewardLabels->Length() > 0)
    {
        // The amount is read from the table just when there are labels to show it; otherwise
        // reward keeps the value it already has.
        reward = GameDataTable::GetValueAs<std::int32_t>(OfferTexts::kOfferTable, OfferTexts::kVideoRewardKey);
        const std::string text = OfferFormat(labelFormat != nullptr ? labelFormat->ToUtf8().c_str() : "{0}", std::to_string(reward));
        for (std::int32_t i = 0; i < rewardLabels->Length(); ++i)
            if (IsAlive((*rewardLabels)[i]))
            {
                plat::do2rur::Array<ZizavEngine::Component*>* meshes = (*rewardLabels)[i]->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true);
                for (std::int32_t m = 0; meshes != nullptr && m < meshes->Length(); ++m)
                    plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[m])->set_text(System::String::New(text.c_str()));
            }
    }
    // A repeated Start refreshes the labels but keeps the existing placement and its callbacks.
    if (placementCreated)
        return;
    placement = AdPlacement::Create(System::String::New(AdPlacements::kP3), this);
    placement->Set(AdPlacement::kReady, &OfferThunk<RewardedVideoOffer, &RewardedVideoOffer::OnAdAvailable>);
    placement->Set(AdPlacement::kUnavailable, &OfferThunk<RewardedVideoOffer, &RewardedVideoOffer::OnAdUnavailable>);
    placement->Set(AdPlacement::kLoading, &OfferThunk<RewardedVideoOffer, &RewardedVideoOffer::OnAdRequesting>);
    placement->Set(AdPlacement::kWatched, &OfferThunk<RewardedVideoOffer, &RewardedVideoOffer::OnAdCompleted>);
    placement->Set(AdPlacement::kClosed, &OfferThunk<RewardedVideoOffer, &RewardedVideoOffer::OnAdClosed>);
    placement->Set(AdPlacement::kIdle, [](System::Object*) {});
    // All callbacks are in place by now, and reward has been read above, which OnAdAvailable needs
    // to choose between states 1 and 2.
    placement->CheckAvailability();
    placementCreated = true;
}

void RewardedVideoOffer::OnDestroy()
{
    // Start may not have run before the object is destroyed, and then there is no placement to
    // dispose.
    if (placement != nullptr)
        placement->Dispose();
}
}
