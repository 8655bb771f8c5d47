/*
 * Keeps a single wheel dialog alive across scene loads and ties its visibility to the slot panel,
 * sounds and game commands. Awake claims the shared instance, and the enable, disable and destroy
 * handlers do nothing for any other copy. Opening places the dialog before the camera and sets up
 * the wheel, while the state and label switches are plain object toggles. Renderer materials are
 * captured once in Awake and put back when a restore event arrives.
 */
#include "Scripts/Game/rewards/PrizeWheelDialog.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/rewards/LootWheel.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Game/text/LocalizedText.h"

namespace Cobblecart
{
bool PrizeWheelDialog::get_IsOpen()
{
    return IsAlive(s_Instance) && s_Instance->Dialog::get_IsOpen();
}

// Searches from the parent of labelOn with inactive objects included, so a label that is switched
// off is still found when it sits under that parent.
plat::do2rur::Array<ZizavEngine::Component*>* PrizeWheelDialog::LabelChildren(System::Type* type)
{
    ZizavEngine::Transform* parent = labelOn->get_transform()->get_parent();
    return parent->get_gameObject()->GetComponentsInChildren(type, true);
}

void PrizeWheelDialog::Awake()
{
    Dialog::Awake();
    if (IsAlive(s_Instance) && s_Instance != this)
    {
        // A scene loaded again brings a second dialog: the first one stays.
        ZizavEngine::Object::Destroy(get_gameObject());
        // Leaving here keeps the duplicate from recording materials, adding a listener or
        // replacing the instance.
        return;
    }
    recordedRenderers = LabelChildren(TypeOfClass<ZizavEngine::Renderer>());
    // Both arrays share one index: entry i holds the materials of renderer i. RestoreMaterials
    // relies on this pairing and skips entries without materials.
    recordedMaterials = plat::do2rur::NewArray<plat::do2rur::Array<ZizavEngine::Material*>*>(recordedRenderers->Length());
    for (std::int32_t i = 0; i < recordedRenderers->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*recordedRenderers)[i]); IsAlive(renderer))
            (*recordedMaterials)[i] = renderer->get_sharedMaterials();
    TypedEvent<RestoreLooksEvent>::AddListener(this, &PrizeWheelDialog::OnRestoreLooks);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    // OnEnable, OnDisable and OnDestroy compare themselves with this pointer, so the dialog has to
    // be claimed here before they have any effect.
    s_Instance = this;
}

void PrizeWheelDialog::Start()
{
    ApplyTexts();
}

void PrizeWheelDialog::OnEnable()
{
    // A duplicate on its way out neither registers nor announces anything.
    if (s_Instance != this)
        return;
    Dialog::OnEnable();
    SlotPanel* panel = SlotPanel::get_StoredInstance();
    // The slot's earlier state is remembered so that OnDisable shows it again only if this dialog
    // hid it. A slot that was already hidden stays hidden.
    slotWasVisible = IsAlive(panel) && panel->GetSlotShown(kQuietedSlot);
    if (slotWasVisible)
        panel->SetSlotState(kQuietedSlot, false, true);
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kOpenedCode});
}

void PrizeWheelDialog::OnDisable()
{
    if (s_Instance != this)
        return;
    Dialog::OnDisable();
    // The panel is looked up again because the one seen in OnEnable may have been destroyed while
    // the dialog was open.
    if (slotWasVisible)
        if (SlotPanel* panel = SlotPanel::get_StoredInstance(); IsAlive(panel))
            panel->SetSlotState(kQuietedSlot, true, true);
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kClosedCode});
}

void PrizeWheelDialog::OnDestroy()
{
    if (s_Instance != this)
        return;
    // The listener is registered with this object as its target, so it is removed before the
    // object goes away.
    TypedEvent<RestoreLooksEvent>::RemoveListener(this, &PrizeWheelDialog::OnRestoreLooks);
    if (s_Instance == this)
        s_Instance = nullptr;
}

void PrizeWheelDialog::Open()
{
    Dialog::Open();
    if (ZizavEngine::Camera* camera = get_taggedCamera(); IsAlive(camera))
    {
        ZizavEngine::Transform* view = camera->get_transform();
        // The offset is turned by the camera's rotation, so it follows the viewing direction. An
        // unrotated camera at (0, 1, -10) puts the dialog at (0, 1, -4). Without a camera the
        // dialog keeps its position.
        get_transform()->set_position(view->get_position() + ZizavEngine::QuaternionMath::Rotate(view->get_rotation(), ZizavEngine::Vector3 {0.0f, 0.0f, kCameraDistance}));
    }
    if (IsAlive(wheel))
        wheel->Setup();
    if (LevelCatalog* holder = get_sceneRef4(); IsAlive(holder) && IsAlive(holder->wheelDialogOpenSound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(holder->wheelDialogOpenSound);
}

// Leaves exactly one of the two state objects active, unlike HideState, which gives both the same
// value.
void PrizeWheelDialog::SetState(bool on)
{
    stateOn->SetActive(on);
    stateOff->SetActive(!on);
}

bool PrizeWheelDialog::get_StateShown()
{
    return stateOn->get_activeSelf();
}

// Passing false activates both objects together, a combination SetState does not produce;
// get_BothStatesShown reports it. After that call get_StateShown is true as well.
void PrizeWheelDialog::HideState(bool hide)
{
    stateOn->SetActive(!hide);
    stateOff->SetActive(!hide);
}

bool PrizeWheelDialog::get_BothStatesShown()
{
    return stateOn->get_activeSelf() && stateOff->get_activeSelf();
}

void PrizeWheelDialog::SetLabel(bool on)
{
    labelOn->SetActive(on);
    labelOff->SetActive(!on);
}

bool PrizeWheelDialog::get_LabelShown()
{
    return labelOn->get_activeSelf();
}

// Writes the same text to the meshes under the label parent, active or not, so switching labels
// later does not reveal an old text. Each mesh is prepared again after its text has changed.
void PrizeWheelDialog::SetText(System::String* text)
{
    plat::do2rur::Array<ZizavEngine::Component*>* meshes = LabelChildren(TypeOfClass<ZizavEngine::TextMesh>());
    for (std::int32_t i = 0; i < meshes->Length(); ++i)
        if (auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i]); IsAlive(mesh))
        {
            mesh->set_text(text);
            Dialog::PrepareChild(mesh);
        }
}

// Meshes without a LocalizedText on the same object are skipped and keep the text they have.
void PrizeWheelDialog::RefreshTexts()
{
    plat::do2rur::Array<ZizavEngine::Component*>* meshes = LabelChildren(TypeOfClass<ZizavEngine::TextMesh>());
    for (std::int32_t i = 0; i < meshes->Length(); ++i)
        if (auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i]); IsAlive(mesh))
            if (auto* label = GetComponentOf<LocalizedText>(mesh->get_gameObject()); IsAlive(label))
                TextMeshHelper::RefreshText(label, nullptr);
}

void PrizeWheelDialog::RestoreMaterials()
{
    // The null check covers a call before Awake has recorded anything. Renderers destroyed since
    // then are passed over.
    for (std::int32_t i = 0; recordedRenderers != nullptr && i < recordedRenderers->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*recordedRenderers)[i]); IsAlive(renderer) && (*recordedMaterials)[i] != nullptr)
            renderer->set_sharedMaterials((*recordedMaterials)[i]);
}

void PrizeWheelDialog::OnRestoreLooks(System::Object* target, const RestoreLooksEvent&)
{
    // The event hands back the target given at registration, so the static handler recovers the
    // dialog from it and checks that it is still alive.
    if (auto* self = static_cast<PrizeWheelDialog*>(target); IsAlive(self))
        self->RestoreMaterials();
}

void PrizeWheelDialog::OnCloseButton(System::Object* target)
{
    if (auto* self = static_cast<PrizeWheelDialog*>(target); IsAlive(self))
        self->Close();
}
}
