/*
 * Setup fills in the price, name, character and icons, and the player's answer then leaves by
 * Confirm, ConfirmOnce or Cancel. The first two raise the confirm event and Cancel does not. Each
 * ends in CloseAndDestroy, except a Confirm that finds too few coins. Setup has to come before an
 * answer, because the coin check and the report read the price and item kind it stores.
 */
#include "Scripts/Game/dialogs/CostDialog.h"

#include <string>

#include "Content/Manifest/menus/CostDialogs.h"
#include "Content/Manifest/levels/Tutorial.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/shop/SaleItems.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/tutorial/GestureHints.h"

namespace Cobblecart
{
namespace Cost = Manifest::CostDialog;
using System::String;
using ZizavEngine::GameObject;

namespace
{
// Writes one text into every text mesh found under the root, so layered copies of a label stay
// alike. A missing root is passed over.
void WriteTexts(GameObject* root, const std::string& text, bool prepare)
{
    if (!IsAlive(root))
        return;
    plat::do2rur::Array<ZizavEngine::Component*>* meshes = root->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true);
    for (std::int32_t i = 0; meshes != nullptr && i < meshes->Length(); ++i)
    {
        auto* mesh = static_cast<ZizavEngine::TextMesh*>((*meshes)[i]);
        mesh->set_text(String::New(text.c_str()));
        if (prepare)
            Dialog::PrepareChild(mesh);
    }
}

std::string FormatPrice(std::int32_t price)
{
    std::string text = Cost::kPriceFormat;
    const std::string slot = "{0}";
    // Only the first slot is filled, and a format without one comes back unchanged.
    if (const auto at = text.find(slot); at != std::string::npos)
        text.replace(at, slot.size(), std::to_string(price));
    return text;
}
}

bool CostDialog::get_ConfirmedOnce()
{
    return GameProgress::GetBool(Cost::kConfirmedOnceKey, false);
}

void CostDialog::set_ConfirmedOnce(bool value)
{
    GameProgress::SetBool(Cost::kConfirmedOnceKey, value);
}

void CostDialog::Awake()
{
    Dialog::Awake();
    // A hints object found in the scene replaces the hint set on the field, even with null if it
    // lacks the component; the field's value stays only when no such object is found.
    if (GameObject* found = GameObject::Find(String::New(Manifest::Tutorial::kHintsObject)); IsAlive(found))
        hint = GetComponentOf<GestureHints>(found);
}

void CostDialog::OnEnable()
{
    Dialog::OnEnable();
    if (ZizavEngine::Camera* camera = CachedBehaviour::get_taggedCamera(); IsAlive(camera))
    {
        const ZizavEngine::Vector3 at = camera->get_transform()->get_position();
        // Done at each enable, as the camera may have moved: a camera at z = -10 puts the dialog
        // at z = 0, with the same x and y.
        get_transform()->set_position(ZizavEngine::Vector3 {at.x, at.y, at.z + 10.0f});
    }
    if (!get_ConfirmedOnce() && IsAlive(hint) && IsAlive(confirmButton))
        hint->StartHintAt(confirmButton->get_transform());
}

void CostDialog::OnDisable()
{
    Dialog::OnDisable();
    // Stops the hint whichever way the dialog goes away, so it does not go on pointing at a hidden
    // button.
    if (IsAlive(hint))
        hint->StopTargetHint();
}

void CostDialog::Setup(std::int32_t priceValue, std::int32_t item, System::Object*, std::int32_t kind)
{
    price = priceValue;
    itemKind = item;
    WriteTexts(priceRoot, FormatPrice(price), true);
    const std::string name = SaleItems::ItemDisplayName(itemKind);
    WriteTexts(nameRoot, name, false);
    // The child inside the confirm button gets the item's name as well; each missing link in the
    // chain just leaves that label as it is.
    if (IsAlive(confirmButton))
        if (ZizavEngine::Transform* child = confirmButton->get_transform()->Find(String::New(Cost::kConfirmName)); IsAlive(child))
            if (auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(child->get_gameObject()))
                mesh->set_text(String::New(name.c_str()));
    if (IsAlive(character))
    {
        character->SetSkin(String::New(SaleItems::ItemSkinName(itemKind).c_str()));
        character->Initialize(true);
        character->AddAnimation(0, String::New(Cost::kCharacterAnimation), true, 0.0f);
    }
    BuildIcons(kind);
}

void CostDialog::BuildIcons(std::int32_t kind)
{
    if (!IsAlive(iconRoot))
        return;
    for (const ItemContentEntry& entry : SaleItems::ItemContents(kind))
    {
        // Prefabs lie in pairs by category, with the size choosing within the pair: category 3
        // with size 1 is slot 7. An entry whose slot is out of range or empty is left out, and the
        // rest still get their icons.
        const std::int32_t index = entry.category * 2 + entry.size;
        if (iconPrefabs == nullptr || index < 0 || index >= iconPrefabs->Length() || !IsAlive((*iconPrefabs)[index]))
            continue;
        auto* icon = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate((*iconPrefabs)[index], ZizavEngine::Vector3 {0, 0, 0}, ZizavEngine::Quaternion {0, 0, 0, 1}));
        if (icon == nullptr)
            continue;
        // A new icon takes the dialog's layer and the icons' sorting layer throughout its
        // hierarchy, so that it is drawn along with the dialog.
        HierarchyUtil::SetLayerRecursive(icon, get_gameObject()->get_layer(), true);
        HierarchyUtil::SetSortingLayerRecursive(icon, String::New(Cost::kIconSortingLayer), true);
        HierarchyUtil::SetSortingOrderRecursive(icon, 0, true);
        icon->get_transform()->SetParent(iconRoot, false);
        icon->SetActive(true);
    }
    // The row is laid out once, after the last icon is in, because the places depend on the whole
    // set.
    HierarchyUtil::LayoutRow(iconRoot);
}

// Pages 0 and 1 go with the single-page object, and index 2 brings the confirm button instead. An
// index with no page of its own hides all the pages.
void CostDialog::ShowPage(std::int32_t index)
{
    for (std::int32_t i = 0; pages != nullptr && i < pages->Length(); ++i)
        if (IsAlive((*pages)[i]))
            (*pages)[i]->SetActive(i == index);
    if (IsAlive(singlePageObject))
        singlePageObject->SetActive(index < 2);
    if (IsAlive(confirmButton))
        confirmButton->SetActive(index == 2);
}

void CostDialog::LogChoice(const char* action)
{
    if (!GameConfig::get_AnalyticsEnabled())
        return;
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (!IsAlive(reporter))
        return;
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set(Cost::kActionKey, std::string(action));
    values->Set(Cost::kItemKey, SaleItems::ItemSkinName(itemKind));
    reporter->LogEvent(Cost::kEvent, values);
}

void CostDialog::Confirm()
{
    // Having exactly the price is enough: 300 coins pass for a price of 300, and 299 do not. The
    // early return comes before the report and the event, so the player can buy coins and confirm
    // again in the same dialog.
    if (GameProgress::GetCounterF() < price)
    {
        NotEnough(String::New(Cost::kShopPage));
        return;
    }
    LogChoice(Cost::kConfirmedValue);
    RaiseConfirm();
    CloseAndDestroy();
}

void CostDialog::Cancel()
{
    LogChoice(Cost::kCancelledValue);
    CloseAndDestroy();
}

// Saves the flag before raising the event, so listeners already see it set, and later dialogs no
// longer start the hint. Unlike Confirm, it neither compares the coins nor reports the choice.
void CostDialog::ConfirmOnce()
{
    set_ConfirmedOnce(true);
    RaiseConfirm();
    CloseAndDestroy();
}

void CostDialog::CloseAndDestroy()
{
    // Counting down keeps the remaining indexes valid even if a destroyed child leaves the list at
    // once.
    if (IsAlive(iconRoot))
        for (std::int32_t i = iconRoot->get_childCount(); i-- > 0;)
            ZizavEngine::Object::Destroy(iconRoot->GetChild(i)->get_gameObject());
    Close();
    ZizavEngine::Object::Destroy(get_gameObject());
}
}
