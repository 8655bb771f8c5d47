/*
 * Shows the selected item in two places: a panel that rebuilds its preview whenever the selection
 * changes, and a dialog that rebuilds its own each time it is enabled. SelectedItemHost is the
 * shared state; both presentations read the item from it instead of keeping a copy. The panel
 * listens to the host only while enabled, and it creates the dialog on first use and then reuses
 * it. Both build from the same parts, a backdrop chosen by the item's index and the item's model.
 */
#include "Scripts/Game/menus/ItemPreview.h"

#include "Content/Manifest/menus/ItemPreview.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/text/LocalizedText.h"

#include <string>

namespace Cobblecart
{
namespace
{
namespace Texts = Manifest::ItemPreview;

// Null stands both for no live host and for nothing selected, so callers need one check.
SelectedItem* CurrentItem()
{
    SelectedItemHost* host = GenericSingleton<SelectedItemHost>::GetInstance();
    return IsAlive(host) ? host->get_Current() : nullptr;
}

// An index outside the list gives no backdrop, and InstantiateUnder then makes nothing for it.
ZizavEngine::GameObject* BackdropOf(plat::do2rur::Array<ZizavEngine::GameObject*>* prefabs, std::int32_t index)
{
    if (prefabs == nullptr || index < 0 || index >= prefabs->Length())
        return nullptr;
    return (*prefabs)[index];
}

// Marks "leave the prefab's own scale". The exact comparison works because the constant is passed
// through unchanged, but a real scale of -1 cannot be asked for.
constexpr float kKeepScale = -1.0f;

// A copy of the prefab under the parent, placed in the parent's space (at the scale when given).
ZizavEngine::GameObject* InstantiateUnder(ZizavEngine::GameObject* prefab, ZizavEngine::Transform* parent, ZizavEngine::Vector3 localPosition, float scale)
{
    if (!IsAlive(prefab))
        return nullptr;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    if (made == nullptr)
        return nullptr;
    made->SetActive(true);
    ZizavEngine::Transform* transform = made->get_transform();
    transform->SetParent(parent, false);
    transform->set_localPosition(localPosition);
    if (scale != kKeepScale)
        transform->set_localScale(ZizavEngine::Vector3 {scale, scale, scale});
    return made;
}

// Replaces each {0}: "+{0}% or {0}" with 25 becomes "+25% or 25". The search resumes after the
// inserted digits.
std::string FormatPercent(std::string text, std::int32_t percent)
{
    const std::string value = std::to_string(percent);
    for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
        text.replace(at, 3, value);
    return text;
}
}

void SelectedItemHost::Awake()
{
    GenericSingleton<SelectedItemHost>::SetPersistentInstance(this);
}

void SelectedItemHost::SetCurrent(SelectedItem* item)
{
    // Stored before the handlers run, because Refresh reads the selection back from the host.
    // Setting the same item again still notifies.
    current = item;
    if (ZizavEngine::Events::ZizavAction<>* handlers = changed; handlers != nullptr)
        handlers->Invoke();
}

void ItemPreviewPanel::OnEnable()
{
    if (SelectedItemHost* host = GenericSingleton<SelectedItemHost>::GetInstance(); IsAlive(host))
        host->add_Changed(ZizavEngine::Events::ZizavAction<>::Bind<&ItemPreviewPanel::Refresh>(this));
    // Catches up with a selection made while the panel was disabled and not listening.
    Refresh();
}

void ItemPreviewPanel::OnDisable()
{
    if (!GenericSingleton<SelectedItemHost>::IsInstantiated())
        return;
    GenericSingleton<SelectedItemHost>::GetStoredInstance()->remove_Changed(ZizavEngine::Events::ZizavAction<>::Bind<&ItemPreviewPanel::Refresh>(this));
}

void ItemPreviewPanel::HideReaction()
{
    if (IsAlive(reactionCharacter))
        reactionCharacter->get_gameObject()->SetActive(false);
}

// With nothing selected the method returns before the clearing, so the last preview stays visible.
// Otherwise the old children go first, then model and backdrop are added independently, so one
// appears even if the other is missing. The reaction character is switched on again each time,
// which means HideReaction lasts only until the next refresh.
void ItemPreviewPanel::Refresh()
{
    SelectedItem* item = CurrentItem();
    if (item == nullptr || !IsAlive(previewRoot))
        return;
    for (std::int32_t i = previewRoot->get_childCount() - 1; i >= 0; --i)
        ZizavEngine::Object::Destroy(previewRoot->GetChild(i)->get_gameObject());
    // The model sits at a lower z than the backdrop, which puts it in front for a camera that
    // looks along positive z, as OpenDetails assumes.
    InstantiateUnder(item->model, previewRoot, ZizavEngine::Vector3 {0.0f, 0.0f, -0.5f}, kKeepScale);
    InstantiateUnder(BackdropOf(backdropPrefabs, item->itemIndex), previewRoot, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, 0.5f);
    ++refreshCount;
    if (IsAlive(reactionCharacter))
    {
        reactionCharacter->get_gameObject()->SetActive(true);
        reactionCharacter->SetAnimation(0, System::String::New(Texts::kReactionAnimation), false);
    }
}

void ItemPreviewPanel::OpenDetails()
{
    // Also true after the dialog has been destroyed, in which case a new one is made.
    if (!IsAlive(detailsDialog))
    {
        LevelCatalog* shared = CachedBehaviour::get_sceneRef4();
        ZizavEngine::GameObject* prefab = shared != nullptr ? shared->itemDetailsDialogPrefab : nullptr;
        if (!IsAlive(prefab))
            return;
        auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
        detailsDialog = made != nullptr ? GetComponentOf<ItemDetailsDialog>(made) : nullptr;
        if (!IsAlive(detailsDialog))
            return;
        ZizavEngine::Vector3 at {0.0f, 0.0f, 0.0f};
        if (ZizavEngine::Camera* camera = CachedBehaviour::get_taggedCamera(); IsAlive(camera))
            at = camera->get_transform()->get_position();
        // The position is set only at creation, 5 units beyond the camera in z, or beyond the
        // origin without a camera. Reopening does not move the dialog after the camera.
        at.z += 5.0f;
        made->get_transform()->set_position(at);
    }
    detailsDialog->Open();
}

// Zero is tested first because the formula would turn a missing value into -100. Factors below one
// give negative results: 0.8 gives -20.
std::int32_t ItemDetailsDialog::PercentOf(float value)
{
    return ZizavEngine::Mathf::Approximately(value, 0.0f) ? 0 : ZizavEngine::Mathf::RoundToInt((value - 1.0f) * 100.0f);
}

void ItemDetailsDialog::Awake()
{
    Dialog::Awake();
    if (!IsAlive(textRoot))
        return;
    plat::do2rur::Array<ZizavEngine::Component*>* meshes = textRoot->get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true);
    const std::int32_t count = meshes != nullptr ? meshes->Length() : 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i]);
        LocalizedText* label = mesh != nullptr ? GetComponentOf<LocalizedText>(mesh->get_gameObject()) : nullptr;
        if (!IsAlive(label))
            continue;
        // Translated once here; the label would put the unformatted text back later.
        TextMeshHelper::RefreshText(label, nullptr);
        label->set_enabled(false);
        const std::int32_t percent = PercentOf(GameDataTable::GetValueAs<float>(Texts::kTable, Texts::kFactorKey));
        // Read after RefreshText, so this is the translated text with its placeholder still in it.
        System::String* text = mesh->get_text();
        mesh->set_text(System::String::New(FormatPercent(text != nullptr ? text->ToUtf8() : std::string(), percent).c_str()));
        Localization::FormatTextMesh(mesh, Localization::IsAsianLanguage() ? asianFont : latinFont);
    }
}

void ItemDetailsDialog::OnEnable()
{
    Dialog::OnEnable();
    ShowPreview();
}

// Replaces the old preview with one for the current selection, and closes the dialog when there is
// none. Here the backdrop is the model's parent, so without a backdrop no model appears either,
// unlike in the panel.
void ItemDetailsDialog::ShowPreview()
{
    if (IsAlive(previewInstance))
        ZizavEngine::Object::Destroy(previewInstance);
    // Cleared at once so that the early returns below do not leave a pointer to the destroyed
    // object.
    previewInstance = nullptr;
    SelectedItem* item = CurrentItem();
    if (item == nullptr)
    {
        Dialog::Close();
        return;
    }
    previewInstance = InstantiateUnder(BackdropOf(backdropPrefabs, item->itemIndex), previewAnchor, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, 0.7f);
    if (previewInstance == nullptr)
        return;
    // Offset and scale are relative to the backdrop: its 0.7 also shrinks the model and turns the
    // -0.1 into -0.07 in the anchor's space. The identity rotation overrides whatever the prefab
    // had.
    if (ZizavEngine::GameObject* model = InstantiateUnder(item->model, previewInstance->get_transform(), ZizavEngine::Vector3 {0.0f, 0.0f, -0.1f}, 1.0f))
        model->get_transform()->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
    // Layers are set last, once the model hangs under the backdrop, so that the recursion reaches
    // both.
    HierarchyUtil::SetLayerRecursive(previewInstance, get_gameObject()->get_layer(), true);
    HierarchyUtil::SetSortingLayerRecursive(previewInstance, System::String::New(Texts::kSortingLayer), true);
}
}
