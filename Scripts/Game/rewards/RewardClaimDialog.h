#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavAction.h"

// Sits on a dialog that grants a fixed amount of the second currency, read from the game's data
// table, once the dialog closes; while shown the shared backdrop dims the screen behind it.
namespace Cobblecart
{
class Dialog;

class RewardClaimDialog : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RewardClaimDialog, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* kTable = "rewards";
    static constexpr const char* kAmountKey = "claimAmount";
    static constexpr const char* kBackdropLayer = "Default";
    static constexpr const char* kAmountMarker = "{0}";
    static constexpr const char* kPlaceName = "reward_claim";
    static constexpr std::int32_t kMaxAmount = 200;
    static constexpr std::int32_t kShownCode = 64;
    static constexpr std::int32_t kHiddenCode = 65;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, label)
    DO2RUR_FIELD(Public, std::int32_t, amount)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnEnable() { ShowBackdrop(); }
    DO2RUR_METHOD(OnEnable)
    void OnDisable() { HideBackdrop(); }
    DO2RUR_METHOD(OnDisable)
    void Setup();
    void RefreshLabel();
    void ShowBackdrop();
    void HideBackdrop();
    // The amount granted for the table's value.
    static std::int32_t ClampAmount(std::int32_t value);
    static void add_Claimed(ZizavEngine::Events::ZizavAction<>* handler) { ZizavEngine::Events::CombineInto(s_Claimed, handler); }
    static void remove_Claimed(ZizavEngine::Events::ZizavAction<>* handler) { ZizavEngine::Events::RemoveFrom(s_Claimed, handler); }
    DO2RUR_END

private:
    static void OnTableLoaded(System::Object* target);
    static void OnClosed(System::Object* target, Dialog* dialog);
    static inline ZizavEngine::Events::ZizavAction<>* s_Claimed = nullptr;
};
}
