#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/dialogs/Dialog.h"

// The offers of rewarded videos: a reward box shown while a video is ready and opened by
// watching it, the dialog that offers a video with its waiting dots, and the small element
// that pays coins for a watched video and then waits out its cool-down.
namespace ZizavEngine
{
class TextMesh;
class Renderer;
class Collider;
}

namespace Cobblecart
{
class AdPlacement;
class TextPrompt;
using OfferCallback = void (*)(System::Object* target);

class AdRewardBox : public CachedBehaviour
{
    DO2RUR_CLASS(AdRewardBox, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, modelParent)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, promptPrefab)
    DO2RUR_FIELD(Private, TextPrompt*, prompt)
    DO2RUR_FIELD(Private, AdPlacement*, placement)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Component*>*, renderers)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Component*>*, colliders)
    DO2RUR_FIELD(Private, std::int32_t, boxKind)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, model)
    DO2RUR_FIELD(Private, bool, visible)
    DO2RUR_FIELD(Private, std::int32_t, setupCount)
    DO2RUR_FIELD(Private, float, recheckLeft)
    DO2RUR_FIELD(Private, bool, rechecking)

    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void SetVisible(bool value);
    void Setup();
    void ShowBox();
    void HideBox() { SetVisible(false); }
    void HideAndRecheck();
    void OnTapped();
    void ShowPrompt();
    void GiveReward();
    // A tap on the box: the video when one is ready, else the prompt.
    void OnPressed();
    bool get_Visible() { return visible; }
    std::int32_t get_BoxKind() { return boxKind; }
    std::int32_t get_SetupCount() { return setupCount; }
    ZizavEngine::GameObject* get_Model() { return model; }
    AdPlacement* get_Placement() { return placement; }
    TextPrompt* get_Prompt() { return prompt; }
    // The box kind named by a text; 3 when it names none.
    static std::int32_t ParseKind(const std::string& text);
    DO2RUR_END

private:
    static void OnTablesLoaded(System::Object* target);
};

class VideoOfferDialog : public Dialog
{
    DO2RUR_CLASS(VideoOfferDialog, Dialog)
public:
    DO2RUR_FIELD(Private, System::Object*, rewardTarget)
    DO2RUR_FIELD(Private, std::intptr_t, rewardHandler)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, readyGroup)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, unavailableGroup)
    // The method each button calls on its target; empty makes the button do nothing.
    DO2RUR_FIELD(Public, System::String*, watchButtonMethod)
    DO2RUR_FIELD(Public, System::String*, closeButtonMethod)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, watchButtonObject)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, waitingText)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, promptPrefab)
    DO2RUR_FIELD(Private, TextPrompt*, fallbackPrompt)
    DO2RUR_FIELD(Private, AdPlacement*, placement)
    DO2RUR_FIELD(Private, bool, waiting)
    DO2RUR_FIELD(Private, bool, videoReady)
    DO2RUR_FIELD(Private, std::int32_t, dotsRuns)

    void Awake() override;
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void SetRewardCallback(System::Object* target, OfferCallback handler);
    void OnLoading();
    void OnReady();
    void OnUnavailable();
    void OnIdle() { waiting = false; }
    void OnWatched();
    void Watch();
    // A press of a button: the method it names is run when it is the watch operation.
    void PressButton(System::String* method);
    bool get_Waiting() { return waiting; }
    bool get_VideoReady() { return videoReady; }
    AdPlacement* get_Placement() { return placement; }
    TextPrompt* get_FallbackPrompt() { return fallbackPrompt; }
    DO2RUR_END

private:
    plat::do2rur::Iterator WaitingDots();
    static void OnOpenedThunk(System::Object* target, Dialog* dialog);
    static void OnClosedThunk(System::Object* target, Dialog* dialog);
};

// A box offered once, only while the internet answers: claimed, it opens on the reward screen.
class OnlineRewardBadge : public CachedBehaviour
{
    DO2RUR_CLASS(OnlineRewardBadge, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, boxKind)
    DO2RUR_FIELD(Public, System::String*, keyPrefix)
    DO2RUR_FIELD(Private, bool, visible)
    DO2RUR_FIELD(Private, bool, listening)

    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Start();
    DO2RUR_METHOD(Start)

    void Refresh(bool online);
    // Reached by name from the badge's touch button.
    void Claim();
    DO2RUR_METHOD(Claim)
    bool get_Visible() { return visible; }
    std::string get_Key();
    static void set_ClaimedCallback(OfferCallback callback) { s_Claimed = callback; }
    DO2RUR_END

private:
    void CheckAchievement();
    static void OnInternetThunk(System::Object* target, bool online);
    static inline OfferCallback s_Claimed = nullptr;
};

class RewardedVideoOffer : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RewardedVideoOffer, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, rewardLabels)
    DO2RUR_FIELD(Public, System::String*, labelFormat)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, waitingObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, unavailableObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, availableObject)
    DO2RUR_FIELD(Private, System::Object*, callbackTarget)
    DO2RUR_FIELD(Private, std::intptr_t, onRewarded)
    DO2RUR_FIELD(Private, std::intptr_t, onFailed)
    DO2RUR_FIELD(Private, std::intptr_t, onAvailabilityKnown)
    DO2RUR_FIELD(Private, std::intptr_t, onClosed)
    DO2RUR_FIELD(Private, AdPlacement*, placement)
    DO2RUR_FIELD(Private, bool, isAvailable)
    DO2RUR_FIELD(Private, bool, isWaiting)
    DO2RUR_FIELD(Private, std::int32_t, state)
    DO2RUR_FIELD(Private, std::int32_t, reward)
    DO2RUR_FIELD(Private, bool, placementCreated)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    using KnownHandler = void (*)(System::Object* target, bool available);
    void SetCallbacks(System::Object* target, OfferCallback rewarded, OfferCallback failed, KnownHandler known, OfferCallback closed);
    void SetState(std::int32_t value);
    void OnPressed();
    void OnAdAvailable();
    void OnAdUnavailable();
    void OnAdRequesting();
    void OnAdCompleted();
    void OnAdClosed();
    std::int32_t get_State() { return state; }
    std::int32_t get_Reward() { return reward; }
    bool get_IsAvailable() { return isAvailable; }
    AdPlacement* get_Placement() { return placement; }
    // The earliest time of the next offer, in seconds since the start.
    static float get_NextOfferTime() { return s_NextOfferTime; }
    DO2RUR_END

private:
    static inline float s_NextOfferTime = 0.0f;
};
}
