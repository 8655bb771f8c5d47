#include "Scripts/Game/dialogs/RewardAmountDialog.h"

#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <cstring>

namespace Cobblecart
{
namespace
{
// Two names for each picture, in the pictures' order.
constexpr const char* kVariantNames[2 * RewardAmountDialog::kVariantCount] = {
    "coins", "coin", "gems", "gem", "keys", "key", "stars", "star", "boxes", "box"};
}

std::int32_t RewardAmountDialog::VariantIndex(const std::string& name)
{
    for (std::int32_t i = 0; i < 2 * kVariantCount; ++i)
        if (name == kVariantNames[i])
            return i / 2;
    return -1;
}

void RewardAmountDialog::ShowVariant()
{
    for (std::int32_t i = 0; variants != nullptr && i < kVariantCount && i < variants->Length(); ++i)
        if (IsAlive((*variants)[i]))
            (*variants)[i]->SetActive(false);
    if (variantName == nullptr)
        return;
    const std::int32_t index = VariantIndex(variantName->ToUtf8());
    if (index >= 0 && variants != nullptr && index < variants->Length() && IsAlive((*variants)[index]))
        (*variants)[index]->SetActive(true);
}

void RewardAmountDialog::ShowAmount()
{
    if (!IsAlive(amountTextRoot))
        return;
    System::String* text = System::String::New(AmountText(amount).c_str());
    plat::do2rur::Array<ZizavEngine::Component*>* meshes = amountTextRoot->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true);
    for (std::int32_t i = 0; meshes != nullptr && i < meshes->Length(); ++i)
        if (auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i]); IsAlive(mesh))
        {
            mesh->set_text(text);
            PrepareChild(mesh);
        }
}

void RewardAmountDialog::Open()
{
    ShowVariant();
    ShowAmount();
    Dialog::Open();
}

void RewardAmountDialog::OpenLinkedPanel()
{
    if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance(); IsAlive(host))
        host->ForwardToPanel(ZizavEngine::Events::ZizavAction<>::Bind<&RewardAmountDialog::OnLinkedPanelClosed>(this), System::String::New(""));
}
}
