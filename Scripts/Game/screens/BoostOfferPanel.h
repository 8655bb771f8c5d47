#pragma once

#include <cstdint>

#include "Scripts/Engine/AnimationModule.h"
#include "Scripts/Game/ui/Dialog.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace ZizavEngine
{
class TextMesh;
} // namespace ZizavEngine

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The boost's offer panel: hidden until a video can be shown, the boost is over and the
// internet answers; then it appears and takes a press, which starts the video. A video watched
// to its end pays the boost's amount and the bonuses its host enables; when no video can be
// shown, or one fails, a dialog says so.
namespace Cobblecart
{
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
    static constexpr const char* kPartNames[5] = {"OfferBack", "OfferBadge", "OfferTime", "OfferGlow", "OfferAmount"};
    static constexpr const char* kBoostAmountFormat = "+%d";
    static constexpr const char* kBonusTable = "boostBonus";
    static constexpr const char* kBonusKeys[3] = {"bonusA", "bonusB", "bonusC"};
    static constexpr const char* kRewardEvent = "BoostReward";
    static constexpr const char* kOfferAnimation = "BoostOfferShow";

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, bonusSourceA)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, bonusSourceB)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, bonusSourceC)
    DO2RUR_FIELD(Public, ZizavEngine::Animation*, appearAnimation)
    DO2RUR_FIELD(Public, float, textWidth)
    DO2RUR_FIELD(Public, float, asianTextWidth)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, busyIndicator)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Component*>*, colliders)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, partA)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, partB)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, partC)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, partD)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, partE)
    DO2RUR_FIELD(Private, Dialog*, noVideoDialog)
    DO2RUR_FIELD(Private, Dialog*, failureDialog)
    DO2RUR_FIELD(Private, BonusFlags*, bonusFlags)
    DO2RUR_FIELD(Private, std::int32_t, failureCount)
    DO2RUR_FIELD(Private, bool, busy)
    // The two dialogs' prefabs (the scene's prefab holder).
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, noVideoPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, failurePrefab)

    void Awake() { SetUp(); }
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy() { Teardown(); }
    DO2RUR_METHOD(OnDestroy)
    void OnPointerEvent(std::int32_t kind, ZizavEngine::Vector3 position) override;
    void set_BonusFlags(BonusFlags* value) { bonusFlags = value; }

    // The offer is not made in the build whose second text is fixed.
    static bool IsOfferEnabled();
    void SetUp();
    static void FormatAmountTexts(ZizavEngine::Transform* root);
    void LocalizeTimeTexts(ZizavEngine::GameObject* root);
    void FitText(ZizavEngine::TextMesh* label);
    void HideVisuals();
    static void SetRenderersEnabled(ZizavEngine::GameObject* object, bool enabled);
    void OnServiceReady();
    void OnServiceReadyEvent() { Activate(); }
    void Activate();
    void OnReachable(bool reachable);
    void OnAvailabilityChanged(bool available);
    plat::do2rur::Iterator ShowOffer();
    void OnPressed();
    void ShowNoVideo();
    void EndBusy();
    void OnVideoFailed();
    // A video closed without its reward leaves the game running again.
    void OnVideoClosed();
    void OnRewarded();
    plat::do2rur::Iterator SetTextLater(ZizavEngine::TextMesh* label, ZizavEngine::TextMesh* source);
    void Teardown();

    bool get_Busy() { return busy; }
    std::int32_t get_FailureCount() { return failureCount; }
    Dialog* get_NoVideoDialog() { return noVideoDialog; }
    Dialog* get_FailureDialog() { return failureDialog; }
    ZizavEngine::GameObject* GetPart(std::int32_t index);
    bool get_CollidersOn();
    DO2RUR_END

private:
    Dialog* MakeDialog(ZizavEngine::GameObject* prefab);
    void SetCollidersEnabled(bool enabled);
    static void OnReachableThunk(System::Object* target, bool online);
};
}
