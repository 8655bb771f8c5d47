#pragma once

#include <cstdint>

#include "Content/Manifest/services/ServiceDocuments.h"
#include "Scripts/Game/dialogs/Dialog.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// A dialog that offers a reward for watching a rewarded video: it checks that the network is
// reachable, waits up to 10 s for the ad network to report the video ready, shows the video when
// the player presses its button, and on a rewarded result pays the configured amount. Its
// three views say whether it is still checking, has no video, or is ready.
namespace ZizavEngine
{
class TextMesh;
}
namespace Cobblecart
{
class CallbackHolder;
struct AdStateChangedEvent;
struct AdRewardResultEvent;

class RewardedAdDialog : public Dialog
{
    DO2RUR_CLASS(RewardedAdDialog, Dialog)
public:
    static constexpr std::int32_t kChecking = 0;
    static constexpr std::int32_t kUnavailable = 1;
    static constexpr std::int32_t kReady = 2;
    static constexpr std::int32_t kFinished = 3;
    static constexpr std::int32_t kClosed = 4;
    static constexpr float kWaitSeconds = 10.0f;
    // The configuration's section and entry of the amount, the amount's label and the name the
    // button calls.
    static constexpr const char* kSectionKey = Manifest::ServiceDocuments::kRewardedSection;
    static constexpr const char* kAmountKey = Manifest::ServiceDocuments::kRewardedAmountKey;
    static constexpr const char* kAmountFormat = "+%d";
    static constexpr const char* kWatchMethod = "Watch";

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, watchButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, checkingView)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, unavailableView)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, readyView)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, amountLabel)
    DO2RUR_FIELD(Public, std::int32_t, rewardAmount)
    DO2RUR_FIELD(Public, CallbackHolder*, buttonCallback)
    DO2RUR_FIELD(Public, std::int32_t, state)
    DO2RUR_FIELD(Public, System::String*, placement)
    DO2RUR_FIELD(Private, bool, listening)
    // How many times the wait for a video started, and how many ended by timing out.
    DO2RUR_FIELD(Private, std::int32_t, waitCount)
    DO2RUR_FIELD(Private, std::int32_t, timeoutCount)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void SetState(std::int32_t newState, bool force);
    // The button's action, called by name.
    void Watch();
    DO2RUR_METHOD(Watch)
    void OnWatchReachability(bool reachable);
    void OnCheckReachability(bool reachable);
    void StartWaiting();
    void OnAdState(const AdStateChangedEvent& event);
    void OnAdResult(const AdRewardResultEvent& event);
    void Open() { Dialog::Open(); }
    DO2RUR_METHOD(Open)
    void Close() override { Dialog::Close(); }
    DO2RUR_METHOD(Close)
    void Confirm() { RaiseConfirm(); }
    // Waits the seconds, then runs the callback (nothing for a null one).
    static plat::do2rur::Iterator DelayedCall(ZizavEngine::Events::ZizavAction<>* callback, float seconds);
    // The configured amount; -1 without a section, an entry, or an entry that is a whole number.
    static std::int32_t ReadRewardAmount();
    std::int32_t get_WaitCount() { return waitCount; }
    std::int32_t get_TimeoutCount() { return timeoutCount; }
    DO2RUR_END

private:
    void ApplyView(std::int32_t view);
    void ShowAmount(std::int32_t amount);
    void ShowUnavailable();
    plat::do2rur::Iterator WaitForAd();
    static void OnOpened(System::Object* target, Dialog* dialog);
    static void OnClosed(System::Object* target, Dialog* dialog);
    static void OnWatchThunk(System::Object* target, bool reachable);
    static void OnCheckThunk(System::Object* target, bool reachable);
    static void OnAdStateThunk(System::Object* target, const AdStateChangedEvent& event);
    static void OnAdResultThunk(System::Object* target, const AdRewardResultEvent& event);
};
}
