#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// One of the day's challenges on the challenge popup. A completed challenge shows nothing of
// its own; one not yet seen is revealed by watching a rewarded video, so the slot offers the
// video (loading, watch button, and dialogs for no video and for a failure); a seen one shows
// its description and, once its play object is ready, the play object. The slot works only
// while the online services can be reached.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
class AdPlacement;
class ChallengePicture;
class Dialog;

class DailyChallengeSlot : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(DailyChallengeSlot, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* PendingPlacementKey = "daily_challenge_slot";
    static constexpr const char* LoadingTexts[3] = {"DAILY_LOADING_1", "DAILY_LOADING_2", "DAILY_LOADING_3"};
    static constexpr float kLoadingStep = 0.6f;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, watchButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, hiddenObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, challengeObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, loadingObject)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, loadingLabel)
    DO2RUR_FIELD(Public, std::int32_t, slotIndex)
    // The play object's source: the slot's picture, ready once it shows.
    DO2RUR_FIELD(Public, ChallengePicture*, playSource)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, descriptionLabel)
    // The dialogs' prefabs, made once for every slot.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, noVideoDialogPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, failureDialogPrefab)
    DO2RUR_FIELD(Private, AdPlacement*, adOffer)
    DO2RUR_FIELD(Private, bool, isLoading)
    DO2RUR_FIELD(Private, bool, isReady)
    DO2RUR_FIELD(Private, bool, awaitingResult)
    DO2RUR_FIELD(Private, bool, subscribed)
    DO2RUR_FIELD(Private, bool, checkingReachability)
    DO2RUR_FIELD(Private, bool, loadingTextRunning)
    DO2RUR_FIELD(Private, bool, prepared)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void PrepareView();
    void Activate();
    void Deactivate();
    void Teardown();
    void Refresh();
    void ShowChallenge();
    void EnsureAdOffer();
    void RequestAd();
    void OnWatchPressed();
    void OnAdLoading();
    void OnAdReady();
    void OnAdUnavailable();
    void OnAdRewarded();
    void OnAdFailed();
    // The play object's source reports that it is ready.
    void OnPlayReady();
    bool get_IsReady() { return isReady; }
    bool get_IsLoading() { return isLoading; }
    bool get_AwaitingResult() { return awaitingResult; }
    bool get_Subscribed() { return subscribed; }
    AdPlacement* get_AdOffer() { return adOffer; }
    static Dialog* get_NoVideoDialog() { return noVideoDialog; }
    static Dialog* get_FailureDialog() { return failureDialog; }
    DO2RUR_END

private:
    bool IsPendingHere();
    bool EntrySeen();
    bool PlaySourceReady();
    Dialog* MakeDialog(ZizavEngine::GameObject* prefab, float forward);
    plat::do2rur::Iterator LoadingText();
    static void OnInternetChecked(System::Object* target, bool reachable);
    static void OnManagerInitialized(System::Object* target);
    static void OnRefreshThunk(System::Object* target);
    static void OnPictureShown(System::Object* target);
    static void OnLoadingThunk(System::Object* owner);
    static void OnReadyThunk(System::Object* owner);
    static void OnUnavailableThunk(System::Object* owner);
    static void OnRewardedThunk(System::Object* owner);
    static void OnFailedThunk(System::Object* owner);
    static void OnShownThunk(System::Object* owner);

    // Static data is a root of the collector: the slot that asked to watch, by instance id, with
    // the placement's key; no key while none waits.
    struct PendingRequest
    {
        std::int32_t id;
        System::String* key;
    };
    static inline PendingRequest pendingRequest {0, nullptr};
    static inline Dialog* noVideoDialog = nullptr;
    static inline Dialog* failureDialog = nullptr;
};
}
