#pragma once

#include <cstdint>

#include "Scripts/Game/ui/Dialog.h"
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

// The boost's rewarded-video button: hidden until a video can be shown, the boost is over and
// the internet answers; then it appears and takes a press, which starts the video. A video
// watched to its end pays the boost's amount and the bonuses its host enables; when no video can
// be shown a dialog says so, and another one follows each video's close.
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

class RewardVideoButton : public HierarchyNotifier
{
    DO2RUR_CLASS(RewardVideoButton, HierarchyNotifier)
public:
    static constexpr const char* kPartNames[5] = {"OfferBack", "OfferBadge", "OfferTime", "OfferGlow", "OfferAmount"};
    static constexpr const char* kAmountFormat = "+%d";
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
    DO2RUR_FIELD(Private, Dialog*, notAvailableDialog)
    DO2RUR_FIELD(Private, Dialog*, closedDialog)
    DO2RUR_FIELD(Private, BonusFlags*, bonusFlags)
    DO2RUR_FIELD(Private, bool, busy)
    // The two dialogs' prefabs: the screens that carry the button have no level catalogue.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, notAvailablePrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, closedPrefab)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position) override;
    void set_BonusFlags(BonusFlags* value) { bonusFlags = value; }

    // The offer is not made in the build whose second text is fixed.
    static bool IsOfferEnabled();
    static void SetAmountText(ZizavEngine::Transform* root);
    static void SetRenderersEnabled(ZizavEngine::GameObject* object, bool enabled);
    void HideAll();
    void Refresh();
    void OnCooldownKnown() { UpdateState(); }
    void UpdateState();
    void OnAdReady(bool ready);
    void OnInternetChecked(bool reachable);
    void Press();
    void ShowNotAvailable();
    void Resume();
    void OnAdClosed();
    void OnReward();
    plat::do2rur::Iterator ShowValueDelayed(ZizavEngine::TextMesh* label, std::int32_t value);

    bool get_Busy() { return busy; }
    Dialog* get_NotAvailableDialog() { return notAvailableDialog; }
    Dialog* get_ClosedDialog() { return closedDialog; }
    ZizavEngine::GameObject* GetPart(std::int32_t index);
    bool get_CollidersOn();
    DO2RUR_END

private:
    plat::do2rur::Iterator Appear();
    void FitText(ZizavEngine::TextMesh* label);
    Dialog* MakeDialog(ZizavEngine::GameObject* prefab);
    void SetCollidersEnabled(bool enabled);
    // The handlers a press added for its video, taken off once the video can no longer pay.
    void LeaveVideo();
    static void OnInternetThunk(System::Object* target, bool online);
};
}
