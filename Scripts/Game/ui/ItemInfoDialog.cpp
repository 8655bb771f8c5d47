/*
 * Fills the item pop-up from its fields and keeps the level's machine blocked while such dialogs
 * exist. Awake and OnDestroy keep the shared count of blocking dialogs, whether or not the dialog
 * is open. Open and Refresh run the same two update steps, so after changing a field on an open
 * dialog, call Refresh to make it visible. SetTexts does the writing for price, name and
 * description.
 */
#include "Scripts/Game/dialogs/ItemInfoDialog.h"

#include <string>

#include "Content/Manifest/menus/ItemButtons.h"
#include "Content/Manifest/services/Shop.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/sprites/SmallRecords.h"
#include "Scripts/Game/common/GenericSingleton.h"

namespace Cobblecart
{
namespace
{
System::String* WithNumber(const char* prefix, std::int32_t value)
{
    return System::String::New((std::string(prefix) + std::to_string(value)).c_str());
}
}

std::int32_t ItemInfoDialog::s_BlockingDialogs = 0;

void ItemInfoDialog::Awake()
{
    // Saved before UpdateIcon changes the scale, since sprites without a size of their own return
    // to it.
    if (IsAlive(icon))
        defaultIconScale = ZizavEngine::Vector2 {icon->scaleX, icon->scaleY};
    if (IsAlive(get_sceneRef3()))
    {
        // Without a level the dialog is not counted, and this flag keeps OnDestroy from lowering
        // the count for it.
        blocksMachine = true;
        ++s_BlockingDialogs;
        SetMachineBlocked(true);
    }
    Dialog::Awake();
}

void ItemInfoDialog::OnDestroy()
{
    if (!blocksMachine)
        return;
    // Cleared first so that a second call cannot count the same dialog out twice.
    blocksMachine = false;
    // With two dialogs up, the first to go leaves 1 and the machine stays blocked; the second
    // leaves 0 and frees it.
    if (--s_BlockingDialogs == 0)
        SetMachineBlocked(false);
}

void ItemInfoDialog::SetMachineBlocked(bool blocked)
{
    LevelManager* level = get_sceneRef3();
    if (!IsAlive(level))
        return;
    if (ContraptionController* machine = level->get_Contraption(); IsAlive(machine))
        machine->SetInteractionBlocked(blocked);
}

void ItemInfoDialog::Refresh()
{
    UpdateIcon();
    UpdateTexts();
}

void ItemInfoDialog::Open()
{
    Dialog::Open();
    UpdateIcon();
    UpdateTexts();
    // Sent last, when the icon and texts are already filled in.
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kOpenedCode});
}

void ItemInfoDialog::Close()
{
    Dialog::Close();
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kClosedCode});
}

void ItemInfoDialog::OnKey(std::int32_t keyCode)
{
    if (keyCode == kEscapeKeyCode)
        Close();
}

void ItemInfoDialog::OnConfirm()
{
    // The confirmation is raised before closing, while the item's data is still on an open dialog.
    RaiseConfirm();
    Close();
}

void ItemInfoDialog::OpenShop()
{
    if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance(); IsAlive(host))
        host->ForwardToPanel(nullptr, System::String::New(ShopPanelName));
}

void ItemInfoDialog::UpdateIcon()
{
    if (LocalizedTextTable::get_Instance() == nullptr || !IsAlive(icon))
        return;
    ZizavEngine::Vector2 size {0.0f, 0.0f};
    // After a sprite with its own size, one that is not in iconSizes gets the default scale back
    // instead of keeping the previous one.
    if (!TextKeyVector::TryGetVector(iconSizes, SpriteName, size))
        size = defaultIconScale;
    icon->scaleX = size.x;
    icon->scaleY = size.y;
    SpriteSheetRecord* record = LocalizedTextTable::GetText(SpriteName);
    // A sprite name without a record is used as the sprite's name directly.
    icon->SetSprite(record != nullptr ? record->name : SpriteName, true);
}

void ItemInfoDialog::UpdateTexts()
{
    if (IsAlive(countRoot) && IsAlive(countText))
    {
        // Below 1 the count is left blank instead of showing a zero.
        System::String* text = Count < 1 ? System::String::New("") : WithNumber(Manifest::ItemInfo::CountPrefix2, Count);
        System::String* shown = countText->get_text();
        if (shown == nullptr || shown->ToUtf8() != text->ToUtf8())
            countText->set_text(text);
    }
    // A price of 0 is still written, but the option that goes with it is hidden below.
    SetTexts(priceRoot, WithNumber(Manifest::ItemInfo::PricePrefix, Price), false, true);
    SetTexts(nameRoot, ItemName, true, false);
    SetTexts(descriptionRoot, Description, true, false);
    SetOptionShown(Price > 0);
}

void ItemInfoDialog::SetTexts(ZizavEngine::GameObject* root, System::String* text, bool refresh, bool prepare)
{
    if (!IsAlive(root))
        return;
    plat::do2rur::Array<ZizavEngine::Component*>* meshes = root->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true);
    for (std::int32_t i = 0; meshes != nullptr && i < meshes->Length(); ++i)
    {
        auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i]);
        if (!IsAlive(mesh))
            continue;
        // The text goes in first and preparation comes last, so the formatting works on the final,
        // translated text. A null text shows as empty.
        mesh->set_text(text != nullptr ? text : System::String::New(""));
        if (refresh)
        {
            LocalizedText* label = GetOrAddComponent<LocalizedText>(mesh->get_gameObject());
            TextMeshHelper::RefreshText(label, nullptr);
            label->set_enabled(false);
        }
        if (prepare)
            PrepareChild(mesh);
    }
}
}
