#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/dialogs/Dialog.h"

// The item the player picked on a selection screen, and its two presentations: a menu panel
// that shows the item on its backdrop with a reaction of a character, and a larger dialog of
// the same item with texts that quote a tuned percentage.
namespace ZizavEngine
{
class Font;
class Transform;
}

namespace Cobblecart
{
class SkeletonAnimation;

// One item: its index into the presentations' backdrop lists and its own model.
class SelectedItem : public System::Object
{
    DO2RUR_CLASS(SelectedItem, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, itemIndex)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, model)
    DO2RUR_END
};

// Holds the current selection and tells its listeners of every change.
class SelectedItemHost : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SelectedItemHost, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, SelectedItem*, current)
    DO2RUR_FIELD(Private, ZizavEngine::Events::ZizavAction<>*, changed)

    void Awake();
    DO2RUR_METHOD(Awake)

    SelectedItem* get_Current() { return current; }
    // A new selection (null for none); the listeners hear it at once.
    void SetCurrent(SelectedItem* item);
    void add_Changed(ZizavEngine::Events::ZizavAction<>* handler) { ZizavEngine::Events::CombineInto(changed, handler); }
    void remove_Changed(ZizavEngine::Events::ZizavAction<>* handler) { ZizavEngine::Events::RemoveFrom(changed, handler); }
    DO2RUR_END
};

class ItemDetailsDialog;

class ItemPreviewPanel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ItemPreviewPanel, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, previewRoot)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, backdropPrefabs)
    DO2RUR_FIELD(Public, SkeletonAnimation*, reactionCharacter)
    DO2RUR_FIELD(Private, ItemDetailsDialog*, detailsDialog)
    // How many previews were built.
    DO2RUR_FIELD(Private, std::int32_t, refreshCount)

    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Refresh();
    void HideReaction();
    void OpenDetails();
    ItemDetailsDialog* get_DetailsDialog() { return detailsDialog; }
    std::int32_t get_RefreshCount() { return refreshCount; }
    DO2RUR_END
};

class ItemDetailsDialog : public Dialog
{
    DO2RUR_CLASS(ItemDetailsDialog, Dialog)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Font*, latinFont)
    DO2RUR_FIELD(Public, ZizavEngine::Font*, asianFont)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, previewAnchor)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, backdropPrefabs)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, textRoot)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, previewInstance)

    void Awake() override;
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void Open() { Dialog::Open(); }
    void Close() override { Dialog::Close(); }
    void ShowPreview();
    ZizavEngine::GameObject* get_PreviewInstance() { return previewInstance; }
    // The tuned factor as a percentage above one: 1.25 gives 25; 0 (no value) gives 0.
    static std::int32_t PercentOf(float value);
    DO2RUR_END
};
}
