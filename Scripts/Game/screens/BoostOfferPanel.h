#pragma once

#include <cstdint>

#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace ZizavEngine
{
class Collider;
class TextMesh;
} // namespace ZizavEngine

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The boost's offer in the world: hidden until a video can be shown, the boost is over and the
// internet answers; then it appears and takes a press, which starts the video. A video watched to
// its end pays the boost's amount and the bonuses its host enables; when no video can be shown a
// dialog says so, and another one tells of a video that failed.
namespace Cobblecart
{
class SkeletonAnimation;

// The flag word of the behaviour that hosts the button: bits 1, 2 and 4 enable the bonuses.
class BonusFlags : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BonusFlags, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, flags)
    DO2RUR_END
};

class BoostOfferPanel : public HierarchyNotifier
{
    DO2RUR_CLASS(BoostOfferPanel, HierarchyNotifier)
public:
    static constexpr const char* BoostOfferPartNames[5] = {"OfferBack", "OfferBadge", "OfferTime", "OfferGlow", "OfferAmount"};
    static constexpr const char* BoostAmountFormat = "+%d";
    static constexpr const char* kBonusTable = "boostBonus";
    static constexpr const char* kBonusKeys[3] = {"bonusA", "bonusB", "bonusC"};
    static constexpr const char* kRewardEvent = "BoostReward";
    static constexpr const char* kAppearAnimation = "BoostOfferShow";

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, bonusSourceA)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, bonusSourceB)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, bonusSourceC)
    DO2RUR_FIELD(Public, SkeletonAnimation*, appearAnimation)
    DO2RUR_FIELD(Public, float, textWidth)
    DO2RUR_FIELD(Public, float, asianTextWidth)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, busyIndicator)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Collider*>*, colliders)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, partA)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, partB)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, partC)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, partD)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, partE)
    DO2RUR_FIELD(Private, Dialog*, noVideoDialog)
    DO2RUR_FIELD(Private, Dialog*, failureDialog)
    DO2RUR_FIELD(Private, BonusFlags*, bonusFlags)
    DO2RUR_FIELD(Private, bool, busy)
    // The two dialogs' prefabs: the screens that carry the button have no level catalogue.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, noVideoPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, failurePrefab)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    // Finds the parts and colliders, makes the no-video dialog, and hides the panel.
    void SetUp();
    // The panel's handlers leave the service's five events.
    void Teardown();
    void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position) override;
    void set_BonusFlags(BonusFlags* value) { bonusFlags = value; }

    // The offer is not made in the build whose second text is fixed.
    static bool IsOfferEnabled();
    static void FormatAmountTexts(ZizavEngine::Transform* root);
    static void SetRenderersEnabled(ZizavEngine::GameObject* object, bool enabled);
    void HideVisuals();
    void OnServiceReady();
    void Activate();
    void OnAvailabilityChanged(bool ready);
    void OnReachable(bool reachable);
    void OnPressed();
    void ShowNoVideo();
    void EndBusy();
    // The service's failure: the failure dialog, unless the no-video one is open.
    void OnVideoFailed();
    // The service's close of a video: one closed before its reward frees the panel.
    void OnVideoClosed();
    void OnRewarded();
    // Each localized text under the root (the time part by default) as a format of the boost's time.
    void LocalizeTimeTexts(ZizavEngine::Transform* root = nullptr);
    plat::do2rur::Iterator SetTextLater(ZizavEngine::TextMesh* label, ZizavEngine::TextMesh* source);

    bool get_Busy() { return busy; }
    Dialog* get_NoVideoDialog() { return noVideoDialog; }
    Dialog* get_FailureDialog() { return failureDialog; }
    ZizavEngine::GameObject* GetPart(std::int32_t index);
    bool get_CollidersOn();
    DO2RUR_END

private:
    plat::do2rur::Iterator ShowOffer();
    void FitText(ZizavEngine::TextMesh* label);
    Dialog* MakeDialog(ZizavEngine::GameObject* prefab);
    void SetCollidersEnabled(bool enabled);
    // The handlers a press added for its video, taken off once the video can no longer pay.
    void LeaveVideo();
    static void OnInternetThunk(System::Object* target, bool online);
};
}
