#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/AnimationModule.h"
#include "Scripts/Engine/PhysicsModule.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Game/ui/Dialog.h"
#include "Scripts/Game/ui/GuiManager.h"

// The boost's offer button: hidden until a video can be shown, the boost is over and the
// internet answers; then it appears and takes a press, which starts the video. A video watched
// to its end pays the boost's amount and the bonuses its host enables; when nothing can be
// shown, a dialog says so.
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

class RewardVideoButton : public HierarchyNotifier
{
    DO2RUR_CLASS(RewardVideoButton, HierarchyNotifier)
public:
    static constexpr const char* kPartNames[5] = {"OfferBack", "OfferBadge", "OfferTime", "OfferGlow", "OfferAmount"};
    static constexpr const char* kAmountFormat = "+%d";
    static constexpr const char* kBonusTable = "boostBonus";
    static constexpr const char* kBonusKeys[3] = {"bonusA", "bonusB", "bonusC"};
    static constexpr const char* kRewardEvent = "BoostReward";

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
    DO2RUR_FIELD(Private, Dialog*, notAvailableDialog)
    DO2RUR_FIELD(Private, Dialog*, closedDialog)
    DO2RUR_FIELD(Private, BonusFlags*, bonusFlags)
    DO2RUR_FIELD(Private, bool, busy)
    // The two dialogs' prefabs (the scene's prefab holder).
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, notAvailablePrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, closedPrefab)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnPointerEvent(std::int32_t kind, ZizavEngine::Vector3 position) override;

    void set_BonusFlags(BonusFlags* value) { bonusFlags = value; }
    void Refresh();
    void Press();
    void UpdateState();
    static void SetAmountText(ZizavEngine::Transform* root);
    static void SetRenderersEnabled(ZizavEngine::GameObject* object, bool enabled);
    void HideAll();
    void Resume();
    void ShowNotAvailable();
    void OnCooldownKnown() { UpdateState(); }
    void OnAdReady(bool ready);
    void OnReward();
    void OnAdClosed();
    void OnInternetChecked(bool reachable);
    plat::do2rur::Iterator Appear();
    plat::do2rur::Iterator ShowValueDelayed(ZizavEngine::TextMesh* text, std::int32_t value);

    bool get_Busy() { return busy; }
    Dialog* get_NotAvailableDialog() { return notAvailableDialog; }
    Dialog* get_ClosedDialog() { return closedDialog; }
    ZizavEngine::GameObject* GetPart(std::int32_t index);
    bool get_CollidersOn();
    DO2RUR_END

private:
    Dialog* MakeDialog(ZizavEngine::GameObject* prefab);
    void SetCollidersEnabled(bool enabled);
    static void OnInternetThunk(System::Object* target, bool online);
};
}
