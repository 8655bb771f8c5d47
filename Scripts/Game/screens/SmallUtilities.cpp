/*
 * Implements small independent behaviours that scenes attach to objects, mostly driven by the
 * engine's own callbacks. Two poll in Update and destroy their object when a condition holds. The
 * panel registers with the dialog list and the input blocker while enabled, and its key handler
 * leads back through Hide to that cleanup. The others draw an editor box, hide a target through an
 * animation event, and check and preview a part by its type.
 */
#include "Scripts/Game/screens/SmallUtilities.h"

#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace Cobblecart
{
void GizmoBox::OnDrawGizmos()
{
    ZizavEngine::Gizmos::set_matrix(get_transform()->get_localToWorldMatrix());
    ZizavEngine::Gizmos::set_color(highlight ? ZizavEngine::Color {1.0f, 1.05f, 0.0f, 0.6f} : ZizavEngine::Color {1.0f, 0.5f, 0.15f, 0.6f});
    // The matrix puts the cube in the object's own space, so it follows its rotation and scale.
    // Centred at y 0.5 with height 1, it stands on the object's origin.
    ZizavEngine::Gizmos::DrawCube(ZizavEngine::Vector3 {0.0f, 0.5f, 0.0f}, ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
}

void DestroyWhenSilent::Update()
{
    ZizavEngine::AudioSource* source = GetComponentOf<ZizavEngine::AudioSource>(get_gameObject());
    // A source that has not begun to play counts as silent too, so it must be playing by the first
    // Update. An object without a source is kept.
    if (IsAlive(source) && !source->get_isPlaying())
        ZizavEngine::Object::Destroy(get_gameObject());
}

void DestroyWhenAllSet::Update()
{
    // A null or empty array has nothing to wait for, so the object goes on its first Update.
    const std::int32_t count = references != nullptr ? references->Length() : 0;
    for (std::int32_t i = 0; i < count; ++i)
        // A destroyed object is as empty as a null entry.
        if (!IsAlive((*references)[i]))
            return;
    // Switched off first, so it is out of play at once, without waiting for the destruction to
    // finish.
    get_gameObject()->SetActive(false);
    ZizavEngine::Object::Destroy(get_gameObject());
}

void SimplePanel::Show()
{
    get_gameObject()->SetActive(true);
    // Loaded once into a local, so the null test and the call use the same handler even if a
    // subscription changes the field in between.
    if (ShownHandler* shown = __atomic_load_n(&Shown, __ATOMIC_ACQUIRE))
        shown->Invoke();
}

void SimplePanel::Hide()
{
    get_gameObject()->SetActive(false);
    if (HiddenHandler* hidden = __atomic_load_n(&Hidden, __ATOMIC_ACQUIRE))
        hidden->Invoke();
}

void SimplePanel::OnEnable()
{
    // Uses the stored manager without making one. Without it the panel still registers for input.
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetStoredInstance())
        gui->RegisterDialog(this);
    InputBlocker::Register(this);
    InputBlocker::add_OnBlockChanged(this, &SimplePanel::OnInputEvent);
}

void SimplePanel::OnDisable()
{
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetStoredInstance())
        gui->UnregisterDialog(this);
    InputBlocker::Unregister(this);
    // Must name the same target and function as the subscription in OnEnable, or the panel would
    // go on receiving keys.
    InputBlocker::remove_OnBlockChanged(this, &SimplePanel::OnInputEvent);
}

void SimplePanel::OnInputEvent(System::Object* target, const KeyPressedEvent& event)
{
    if (auto* panel = plat::do2rur::As<SimplePanel>(target); IsAlive(panel))
        panel->OnInputCode(event.keyCode);
}

void SimplePanel::OnInputCode(std::int32_t code)
{
    // Hide switches the object off, so OnDisable drops the subscription while this key event is
    // still being delivered.
    if (code == 27)
        Hide();
}

void HideOnAnimationEnd::Start()
{
    auto* animation = GetComponentOf<ZizavEngine::Animation>(get_gameObject());
    if (!IsAlive(animation))
        return;
    ZizavEngine::AnimationClip* clip = nullptr;
    if (stateName != nullptr && stateName->get_Length() > 0)
    {
        // A name that matches no state gives no clip, and the target then stays visible. The
        // default clip is used for a null or empty name, not as a fallback for a wrong one.
        ZizavEngine::AnimationState* state = animation->GetState(stateName);
        clip = state != nullptr ? state->get_clip() : nullptr;
    }
    else
        clip = animation->get_clip();
    if (!IsAlive(target) || !IsAlive(clip))
        return;
    auto* event = plat::do2rur::New<ZizavEngine::AnimationEvent>();
    event->set_time(clip->get_length());
    // The event finds its method by this text, so HideTarget must keep its name and its
    // DO2RUR_METHOD entry.
    event->set_functionName(System::String::New(HideTargetMethodName));
    clip->AddEvent(event);
}

void HideOnAnimationEnd::HideTarget()
{
    // Tested again, as the target may have been destroyed since Start.
    if (IsAlive(target))
        target->SetActive(false);
}

bool ExclusivePart::CanBeAdded()
{
    LevelManager* level = CachedBehaviour::get_sceneRef3();
    ContraptionController* contraption = IsAlive(level) ? level->GetGameModeValueA() : nullptr;
    return !plat::do2rur::Ref<ContraptionController>(contraption)->HasPartOfType(partType);
}

void ExclusivePart::LinkPreviewVisual()
{
    // Just the first preview is filled in, so an empty list makes the prefab lookup pointless.
    if (previews == nullptr || previews->Count() == 0)
        return;
    // The catalogue's prefab of the type, else the running level's own.
    LevelCatalog* catalog = CachedBehaviour::get_sceneRef4();
    ZizavEngine::GameObject* prefab = catalog != nullptr ? catalog->GetPartPrefab(partType, 0) : nullptr;
    if (!IsAlive(prefab))
    {
        LevelManager* level = CachedBehaviour::get_sceneRef3();
        BasePart* part = IsAlive(level) ? LevelPartPrefabs(*level).PrefabFor(partType) : nullptr;
        prefab = IsAlive(part) ? part->get_gameObject() : nullptr;
    }
    // With no prefab from either source, the preview keeps the visual it already had.
    if (!IsAlive(prefab))
        return;
    // The prefab's drawn object: its first renderer's, itself when it draws.
    auto* drawn = plat::do2rur::As<ZizavEngine::Renderer>(prefab->GetComponentInChildren(TypeOfClass<ZizavEngine::Renderer>(), true));
    (*previews)[0]->visual = IsAlive(drawn) ? drawn->get_gameObject() : prefab;
}
}
