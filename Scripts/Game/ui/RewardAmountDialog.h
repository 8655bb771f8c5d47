#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Game/dialogs/Dialog.h"

// A dialog showing one of five pictures, chosen by a variant name, and an amount: how much of a
// currency a reward or an unlock involves. Its opener sets the name and the amount, then opens
// it; its buttons confirm, close or open the shop panel.
namespace Cobblecart
{
class RewardAmountDialog : public Dialog
{
    DO2RUR_CLASS(RewardAmountDialog, Dialog)
public:
    static constexpr std::int32_t kVariantCount = 5;

    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, variants)
    DO2RUR_FIELD(Public, System::String*, variantName)
    DO2RUR_FIELD(Public, std::int32_t, amount)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, amountTextRoot)

    System::String* get_VariantName() { return variantName; }
    void set_VariantName(System::String* value) { variantName = value; }
    std::int32_t get_Amount() { return amount; }
    void set_Amount(std::int32_t value) { amount = value; }

    void Open();
    DO2RUR_METHOD(Open)
    void Close() override { Dialog::Close(); }
    DO2RUR_METHOD(Close)
    void Confirm() { RaiseConfirm(); }
    DO2RUR_METHOD(Confirm)
    // The shop panel of the panel host, when there is one; it tells this dialog when it closes.
    void OpenLinkedPanel();
    DO2RUR_METHOD(OpenLinkedPanel)
    void ShowVariant();
    void ShowAmount();
    // The variant of a name; -1 for a name the table does not hold.
    static std::int32_t VariantIndex(const std::string& name);
    static std::string AmountText(std::int32_t value) { return "x " + std::to_string(value); }
    // The shop closed: the dialog shows its content again.
    void OnLinkedPanelClosed() { Show(); }
    DO2RUR_END
};
}
