/*
 * Shows one challenge of the daily set, either revealed or behind a video offer. Activation asks
 * for an internet check, whose positive answer subscribes the slot to the manager's events; each
 * refresh then picks the view from whether the entry is completed, seen or still unseen. An unseen
 * entry creates an ad offer and asks for its availability, and the offer answers through static
 * thunks that lead to the OnAd methods. A watched video reveals the challenge only if this slot's
 * own watch button started it.
 */
#include "Scripts/Game/daily/DailyChallengeSlot.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/daily/ChallengePicture.h"
#include "Scripts/Game/daily/DailyChallengeManager.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/ads/AdPlacement.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/common/GenericSingleton.h"

namespace Cobblecart
{
namespace
{
// The view's objects are optional: a missing or destroyed one is skipped, so callers do not test
// for it.
void SlotShow(ZizavEngine::GameObject* object, bool shown)
{
    if (IsAlive(object))
        object->SetActive(shown);
}

void SlotText(ZizavEngine::TextMesh* label, const std::string& text)
{
    if (IsAlive(label))
        label->set_text(System::String::New(text.c_str()));
}

// Falls back to the key itself, so a missing translation shows up as its key and not as an empty
// label.
std::string SlotLocalized(const char* key)
{
    Localization* localization = GenericSingleton<Localization>::GetInstance();
    TextEntry* entry = IsAlive(localization) ? localization->GetEntry(System::String::New(key)) : nullptr;
    return entry != nullptr && entry->text != nullptr ? entry->text->ToUtf8() : std::string(key);
}

DailyChallengeManager* SlotManager()
{
    DailyChallengeManager* manager = GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    return IsAlive(manager) ? manager : nullptr;
}
}

void DailyChallengeSlot::Awake()
{
    // The play source is the slot's own picture, in whichever copy of the popup this is.
    plat::do2rur::Array<ZizavEngine::Component*>* own = get_gameObject()->GetComponentsInChildren(TypeOfClass<ChallengePicture>(), true);
    if (own != nullptr && own->Length() > 0)
        playSource = plat::do2rur::As<ChallengePicture>((*own)[0]);
    PrepareView();
}

void DailyChallengeSlot::OnEnable()
{
    Activate();
}

void DailyChallengeSlot::OnDisable()
{
    Deactivate();
}

void DailyChallengeSlot::OnDestroy()
{
    Teardown();
}

// Makes a dialog that survives scene loads and leaves it closed, ready for Open. It is placed
// once, relative to the camera of this moment: a camera at z -10 and a forward of 1 give z -9.
// Callers must expect null, for instance without a prefab.
Dialog* DailyChallengeSlot::MakeDialog(ZizavEngine::GameObject* prefab, float forward)
{
    if (!IsAlive(prefab))
        return nullptr;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    if (!IsAlive(made))
        return nullptr;
    made->SetActive(true);
    ZizavEngine::Object::DontDestroyOnLoad(made);
    Dialog* dialog = GetComponentOf<Dialog>(made);
    if (dialog == nullptr)
        return nullptr;
    ZizavEngine::Camera* camera = CachedBehaviour::get_taggedCamera();
    const ZizavEngine::Vector3 eye = camera != nullptr ? camera->get_transform()->get_position() : ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f};
    made->get_transform()->set_position(ZizavEngine::Vector3 {eye.x, eye.y, eye.z + forward});
    dialog->Close();
    return dialog;
}

// Hides all views until a refresh chooses one, and forgets any pending request. The no-video
// dialog is made here in advance, while the failure dialog waits for the first failure.
void DailyChallengeSlot::PrepareView()
{
    pendingRequest.id = 0;
    pendingRequest.key = nullptr;
    SlotShow(loadingObject, false);
    SlotShow(hiddenObject, false);
    SlotShow(watchButton, false);
    SlotShow(challengeObject, false);
    if (!IsAlive(noVideoDialog))
        noVideoDialog = MakeDialog(noVideoDialogPrefab, 1.0f);
    prepared = true;
}

// Runs on each enabling. Subscriptions survive disabling, so a subscribed slot only refreshes;
// otherwise one internet check is started, and none while another is still open. After a negative
// answer neither flag is set, so the next enabling checks again.
void DailyChallengeSlot::Activate()
{
    if (subscribed)
    {
        Refresh();
        return;
    }
    if (checkingReachability)
        return;
    // Set before the request, so that an answer given during the call can clear it and is not
    // overwritten afterwards.
    checkingReachability = true;
    InternetCheck::Request(GameCallbackDelegate::Bind<&DailyChallengeSlot::OnInternetChecked>(this));
    if (!loadingTextRunning && get_gameObject()->get_activeInHierarchy())
        StartCoroutine(LoadingText());
}

void DailyChallengeSlot::OnInternetChecked(System::Object* target, bool reachable)
{
    auto* slot = plat::do2rur::As<DailyChallengeSlot>(target);
    if (!IsAlive(slot))
        return;
    slot->checkingReachability = false;
    if (!reachable)
        return;
    DailyChallengeManager* manager = SlotManager();
    if (manager != nullptr && manager->get_IsInitialized())
    {
        slot->Refresh();
        DailyChallengeManager::Refreshed().Add(slot, &DailyChallengeSlot::OnRefreshThunk);
    }
    else
    {
        // Until the manager is initialized there is nothing to show. The first handler draws the
        // slot when that happens, the second subscribes it to the later refreshes.
        DailyChallengeManager::Initialized().Add(slot, &DailyChallengeSlot::OnRefreshThunk);
        DailyChallengeManager::Initialized().Add(slot, &DailyChallengeSlot::OnManagerInitialized);
    }
    slot->subscribed = true;
}

void DailyChallengeSlot::OnManagerInitialized(System::Object* target)
{
    if (auto* slot = plat::do2rur::As<DailyChallengeSlot>(target); IsAlive(slot))
        DailyChallengeManager::Refreshed().Add(slot, &DailyChallengeSlot::OnRefreshThunk);
}

void DailyChallengeSlot::OnRefreshThunk(System::Object* target)
{
    if (auto* slot = plat::do2rur::As<DailyChallengeSlot>(target); IsAlive(slot))
        slot->Refresh();
}

// A missing manager or an index outside the current set counts as not seen; the range is tested
// before IsSeen is asked.
bool DailyChallengeSlot::EntrySeen()
{
    DailyChallengeManager* manager = SlotManager();
    return manager != nullptr && slotIndex >= 0 && slotIndex < manager->get_Count() && manager->IsSeen(slotIndex);
}

bool DailyChallengeSlot::PlaySourceReady()
{
    return IsAlive(playSource) && playSource->get_Ready();
}

// Chooses the view by the entry's state. A completed entry hides everything, a seen one is shown
// without a video, and an unseen one goes through the ad offer. The description is written in each
// case, but an index outside the set leaves the slot untouched.
void DailyChallengeSlot::Refresh()
{
    DailyChallengeManager* manager = SlotManager();
    if (manager == nullptr || slotIndex < 0 || slotIndex >= manager->get_Count())
        return;
    if (manager->IsCompleted(slotIndex))
    {
        SlotShow(hiddenObject, false);
        SlotShow(watchButton, false);
        SlotShow(loadingObject, false);
        SlotShow(challengeObject, false);
    }
    else if (manager->IsSeen(slotIndex))
        ShowChallenge();
    else
    {
        SlotShow(challengeObject, false);
        EnsureAdOffer();
        RequestAd();
    }
    SlotText(descriptionLabel, manager->get_Entries()[static_cast<std::size_t>(slotIndex)].GetDescription());
}

// Reveals the challenge and marks it seen, which makes EntrySeen true and so keeps later ad
// answers from covering it with the offer again.
void DailyChallengeSlot::ShowChallenge()
{
    DailyChallengeManager* manager = SlotManager();
    if (manager == nullptr || slotIndex < 0 || slotIndex >= manager->get_Count())
        return;
    SlotShow(hiddenObject, false);
    SlotShow(watchButton, false);
    SlotShow(loadingObject, false);
    manager->MarkSeen(slotIndex);
    const bool completed = manager->IsCompleted(slotIndex);
    if (!completed)
    {
        if (PlaySourceReady())
            SlotShow(challengeObject, true);
        else
        {
            SlotShow(challengeObject, false);
            // The picture is not ready yet, so the object stays hidden until this callback
            // switches it on through OnPlayReady.
            if (IsAlive(playSource))
                playSource->SetOnShown(this, &DailyChallengeSlot::OnPictureShown);
        }
    }
    else
        SlotShow(challengeObject, false);
    // The label's parent is switched, not the label alone, so whatever else sits under that parent
    // disappears with a completed entry.
    if (IsAlive(descriptionLabel))
        if (ZizavEngine::Transform* parent = descriptionLabel->get_transform()->get_parent())
            parent->get_gameObject()->SetActive(!completed);
    SlotText(descriptionLabel, manager->get_Entries()[static_cast<std::size_t>(slotIndex)].GetDescription());
}

void DailyChallengeSlot::OnPictureShown(System::Object* target)
{
    if (auto* slot = plat::do2rur::As<DailyChallengeSlot>(target); IsAlive(slot))
        slot->OnPlayReady();
}

void DailyChallengeSlot::OnPlayReady()
{
    SlotShow(challengeObject, true);
}

// One offer serves until it is disposed, which happens after a reward; the next call then builds a
// new one with all its handlers.
void DailyChallengeSlot::EnsureAdOffer()
{
    if (adOffer != nullptr && !adOffer->get_IsDisposed())
        return;
    adOffer = AdPlacement::Create(System::String::New(AdPlacements::kP3), this);
    adOffer->Set(AdPlacement::kLoading, &DailyChallengeSlot::OnLoadingThunk);
    adOffer->Set(AdPlacement::kReady, &DailyChallengeSlot::OnReadyThunk);
    adOffer->Set(AdPlacement::kUnavailable, &DailyChallengeSlot::OnUnavailableThunk);
    adOffer->Set(AdPlacement::kWatched, &DailyChallengeSlot::OnRewardedThunk);
    // The handler names differ from the states: closing leads to the failure path, while idle
    // merely clears awaitingResult.
    adOffer->Set(AdPlacement::kClosed, &DailyChallengeSlot::OnFailedThunk);
    adOffer->Set(AdPlacement::kIdle, &DailyChallengeSlot::OnShownThunk);
}

// The answer to the availability check arrives through the handlers set in EnsureAdOffer, so this
// returns without a result.
void DailyChallengeSlot::RequestAd()
{
    if (EntrySeen())
        ShowChallenge();
    else if (adOffer != nullptr)
        adOffer->CheckAvailability();
}

// True only when a press on this very slot started the video: a null key means no request, and the
// id must be this instance's.
bool DailyChallengeSlot::IsPendingHere()
{
    return pendingRequest.key != nullptr && pendingRequest.id == GetInstanceID();
}

void DailyChallengeSlot::OnWatchPressed()
{
    if (isReady)
    {
        // The request is recorded before Show, so that a result reported during the call is
        // already recognized as this slot's.
        pendingRequest.id = GetInstanceID();
        pendingRequest.key = System::String::New(PendingPlacementKey);
        awaitingResult = true;
        if (adOffer != nullptr)
            adOffer->Show();
        return;
    }
    if (!IsAlive(loadingObject) && adOffer != nullptr)
        adOffer->CheckAvailability();
}

void DailyChallengeSlot::OnAdLoading()
{
    if (EntrySeen())
    {
        ShowChallenge();
        return;
    }
    SlotShow(loadingObject, true);
    SlotShow(watchButton, false);
    SlotShow(hiddenObject, false);
    SlotShow(challengeObject, false);
    awaitingResult = false;
    // Keeps the LoadingText coroutine going; OnAdReady clears it, and the coroutine then ends at
    // its next step.
    isLoading = true;
    isReady = false;
    // The slot stays subscribed while hidden, so this can run on an inactive object, where no
    // coroutine can be started.
    if (get_gameObject()->get_activeInHierarchy() && !loadingTextRunning)
        StartCoroutine(LoadingText());
}

void DailyChallengeSlot::OnAdReady()
{
    if (EntrySeen())
    {
        ShowChallenge();
        return;
    }
    SlotShow(watchButton, true);
    SlotShow(loadingObject, false);
    SlotShow(hiddenObject, false);
    isLoading = false;
    isReady = true;
}

void DailyChallengeSlot::OnAdUnavailable()
{
    if (EntrySeen())
    {
        ShowChallenge();
        return;
    }
    // The dialog opens only after the player pressed watch. A check made in the background finds
    // no video silently.
    if (awaitingResult && IsAlive(noVideoDialog))
        noVideoDialog->Open();
    SlotShow(watchButton, false);
    awaitingResult = false;
}

// For this slot's own request the used offer is disposed and the challenge revealed. A reward that
// belongs elsewhere reveals nothing here and just asks for an offer again.
void DailyChallengeSlot::OnAdRewarded()
{
    if (IsPendingHere())
    {
        if (adOffer != nullptr)
            adOffer->Dispose();
        ShowChallenge();
        if (DailyChallengeManager* manager = SlotManager(); manager != nullptr && slotIndex >= 0 && slotIndex < manager->get_Count())
            manager->MarkRevealed(slotIndex);
    }
    else
    {
        EnsureAdOffer();
        RequestAd();
    }
    awaitingResult = false;
}

// Reports a failure only if the player started the video from this slot. The dialog is made on the
// first failure and reused, and a new availability check follows so that the player can try again.
void DailyChallengeSlot::OnAdFailed()
{
    awaitingResult = false;
    if (!IsPendingHere())
        return;
    if (!IsAlive(failureDialog))
        failureDialog = MakeDialog(failureDialogPrefab, 1.0f);
    if (IsAlive(failureDialog))
        failureDialog->Open();
    RequestAd();
}

void DailyChallengeSlot::Teardown()
{
    if (adOffer != nullptr)
        adOffer->Dispose();
    // The slot does not record which branch of OnInternetChecked ran, so the handlers of both are
    // removed.
    DailyChallengeManager::Initialized().Remove(this, &DailyChallengeSlot::OnRefreshThunk);
    DailyChallengeManager::Initialized().Remove(this, &DailyChallengeSlot::OnManagerInitialized);
    DailyChallengeManager::Refreshed().Remove(this, &DailyChallengeSlot::OnRefreshThunk);
    InternetCheck::CancelRequest(GameCallbackDelegate::Bind<&DailyChallengeSlot::OnInternetChecked>(this));
}

void DailyChallengeSlot::Deactivate()
{
    StopAllCoroutines();
    // A stopped coroutine never reaches its own last line. Without this reset the flag would stay
    // true and the loading text could not start again.
    loadingTextRunning = false;
}

// Cycles through three texts while the slot is loading or checking the connection. The label
// starts empty and gets its first text after one full step; a missing label ends the coroutine at
// that point.
plat::do2rur::Iterator DailyChallengeSlot::LoadingText()
{
    loadingTextRunning = true;
    ZizavEngine::GameObject* label = IsAlive(loadingLabel) ? loadingLabel->get_gameObject() : nullptr;
    SlotShow(label, true);
    SlotText(loadingLabel, std::string());
    std::int32_t step = 0;
    float waited = 0.0f;
    for (;;)
    {
        while (waited < kLoadingStep)
        {
            co_yield nullptr;
            // Unscaled time keeps the text moving even when the game's time scale is zero.
            waited += ZizavEngine::Time::get_unscaledDeltaTime();
        }
        // The excess is carried over instead of reset: if a step were 0.5 seconds and 0.6 had
        // passed, the next would start at 0.1, so the pace does not drift with the frame rate.
        waited -= kLoadingStep;
        if (!IsAlive(label) || !label->get_activeInHierarchy() || (!isLoading && !checkingReachability))
            break;
        SlotText(loadingLabel, SlotLocalized(LoadingTexts[step]));
        step = (step + 1) % 3;
    }
    SlotShow(label, false);
    loadingTextRunning = false;
}

// The offer knows its owner only as a plain object. This thunk and the ones below cast it back and
// ignore a call for a slot that is no longer alive.
void DailyChallengeSlot::OnLoadingThunk(System::Object* owner)
{
    if (auto* slot = plat::do2rur::As<DailyChallengeSlot>(owner); IsAlive(slot))
        slot->OnAdLoading();
}

void DailyChallengeSlot::OnReadyThunk(System::Object* owner)
{
    if (auto* slot = plat::do2rur::As<DailyChallengeSlot>(owner); IsAlive(slot))
        slot->OnAdReady();
}

void DailyChallengeSlot::OnUnavailableThunk(System::Object* owner)
{
    if (auto* slot = plat::do2rur::As<DailyChallengeSlot>(owner); IsAlive(slot))
        slot->OnAdUnavailable();
}

void DailyChallengeSlot::OnRewardedThunk(System::Object* owner)
{
    if (auto* slot = plat::do2rur::As<DailyChallengeSlot>(owner); IsAlive(slot))
        slot->OnAdRewarded();
}

void DailyChallengeSlot::OnFailedThunk(System::Object* owner)
{
    if (auto* slot = plat::do2rur::As<DailyChallengeSlot>(owner); IsAlive(slot))
        slot->OnAdFailed();
}

void DailyChallengeSlot::OnShownThunk(System::Object* owner)
{
    if (auto* slot = plat::do2rur::As<DailyChallengeSlot>(owner); IsAlive(slot))
        slot->awaitingResult = false;
}
}
