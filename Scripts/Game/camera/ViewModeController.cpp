/*
 * Turns a special view of the level on and off by showing an overlay and swapping the materials
 * that the presentation's sprites share. Awake makes the hidden overlay and subscribes to game
 * state changes; Setup must follow with the level, since toggling and state changes are ignored
 * until then. Toggle picks the material and leaves it in the presentation's slot, and a coroutine
 * applies it at the end of the frame. When a run starts, frames are hung on key parts and scene
 * objects, and a view that was on is marked to be switched off on the return to building.
 */
#include "Scripts/Game/camera/ViewModeController.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Game/contraption/LevelBuildGrid.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/ViewMode.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/scene/BreakableObject.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/GoalZone.h"
#include "Scripts/Game/collectibles/LevelPickup.h"
#include "Scripts/Game/parts/BasePart.h"

#include <algorithm>

namespace Cobblecart
{
namespace
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

// Static data, so the collector keeps the controller it names.
ViewModeController* s_Instance = nullptr;

// The listener is a plain function, so the controller arrives as the target given to AddListener;
// the unchecked cast relies on Awake registering it with `this`.
void ViewOnStateChanged(System::Object* target, const GameStateChangedEvent& event)
{
    static_cast<ViewModeController*>(target)->OnGameStateChanged(event.newState, event.oldState);
}

GameObject* LoadPrefab(const char* path)
{
    return plat::do2rur::As<GameObject>(ZizavEngine::Resources::Load(System::String::New(path)));
}

GameObject* Copy(GameObject* prefab)
{
    return plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab));
}

// Prefers the level camera's transform and falls back to the main camera's; null when neither is
// alive, which callers must check.
ZizavEngine::Transform* CameraTransform()
{
    if (LevelCamera* holder = CachedBehaviour::get_sceneRef0(); IsAlive(holder))
        return holder->get_transform();
    ZizavEngine::Camera* camera = CachedBehaviour::get_mainCamera();
    return IsAlive(camera) ? camera->get_transform() : nullptr;
}

// The camera's forward axis in the world: its rotation applied to (0, 0, 1).
Vector3 Forward(ZizavEngine::Transform* transform)
{
    const ZizavEngine::Quaternion q = transform->get_rotation();
    // This is the third column of the unit quaternion's rotation matrix. A quarter turn about y,
    // roughly (0, 0.707, 0, 0.707), gives (1, 0, 0).
    return Vector3 {2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
}

// The level's own area effect, which stands aside while the machine runs.
CurveEffect* LevelCurveEffect(LevelManager* level)
{
    if (!IsAlive(level))
        return nullptr;
    return plat::do2rur::As<CurveEffect>(level->get_gameObject()->GetComponentInChildren(TypeOfClass<CurveEffect>()));
}

void SwitchCurveEffect(LevelManager* level, bool on)
{
    if (CurveEffect* effect = LevelCurveEffect(level); IsAlive(effect))
        effect->SetActive(on);
}
}

void ViewFrame::Ctor()
{
    size = 1.0f;
    showBrackets = true;
    showGlow = true;
}

// Applies the fields every frame, so a change to size or visibility shows without a further call.
// The pulse clock advances only while pulsing, so a resumed pulse continues from where it stopped.
void ViewFrame::Update()
{
    if (pulsing)
        pulseTime += ZizavEngine::Time::get_deltaTime();
    Apply();
}

void ViewFrame::Apply()
{
    // The pulse multiplies the size, swinging it by the fraction kPulseDepth either way; with
    // pulsing off the factor is exactly 1.
    const float scale = size * (pulsing ? 1.0f + kPulseDepth * ZizavEngine::Mathf::Sin(pulseTime * kPulseSpeed) : 1.0f);
    ZizavEngine::Transform* own = get_transform();
    own->set_localScale(Vector3 {scale, scale, 1.0f});
    if (ZizavEngine::Transform* brackets = own->Find(System::String::New(Manifest::ViewMode::kFrameBrackets)); IsAlive(brackets))
        brackets->get_gameObject()->SetActive(showBrackets);
    if (ZizavEngine::Transform* glow = own->Find(System::String::New(Manifest::ViewMode::kFrameGlow)); IsAlive(glow))
        glow->get_gameObject()->SetActive(showGlow);
}

// Puts the slot's material on every sprite renderer below this object, inactive ones included. The
// count rises even when the slot holds no live material and the renderers keep what they had.
void ViewPresentation::Refresh()
{
    ++refreshCount;
    auto* material = plat::do2rur::As<ZizavEngine::Material>(slot);
    if (!IsAlive(material))
        return;
    if (auto* renderers = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::SpriteRenderer>(), true))
        for (std::int32_t i = 0; i < renderers->Length(); ++i)
            if (auto* renderer = plat::do2rur::As<ZizavEngine::SpriteRenderer>((*renderers)[i]); IsAlive(renderer))
                renderer->set_sharedMaterial(material);
}

ViewModeController* ViewModeController::get_Instance()
{
    // A destroyed controller reads as null here, so callers need only a null check.
    return IsAlive(s_Instance) ? s_Instance : nullptr;
}

bool ViewModeController::get_ViewOn()
{
    ViewModeController* instance = get_Instance();
    return instance != nullptr && instance->viewOn;
}

void ViewModeController::Awake()
{
    s_Instance = this;
    if (GameObject* prefab = LoadPrefab(Manifest::ViewMode::kOverlayResource); IsAlive(prefab))
    {
        overlay = Copy(prefab);
        // Without a camera the overlay stays unparented, and the local position set next is then a
        // world position.
        if (ZizavEngine::Transform* camera = CameraTransform(); camera != nullptr)
            overlay->get_transform()->SetParent(camera, false);
        overlay->get_transform()->set_localPosition(Vector3 {0.0f, 0.0f, kOverlayDistance});
        overlay->SetActive(false);
    }
    TypedEvent<GameStateChangedEvent>::AddListener(this, &ViewOnStateChanged);
}

void ViewModeController::OnDestroy()
{
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &ViewOnStateChanged);
    // Clears the instance only if it is still this one, so a controller that woke later keeps its
    // place.
    if (s_Instance == this)
        s_Instance = nullptr;
}

void ViewModeController::Setup(LevelManager* levelManager)
{
    level = levelManager;
    // Set before anything is loaded, so toggling and state changes work even if a missing camera
    // or prefab ends the setup early. Whatever was not made stays null, and its users check for
    // that.
    setUp = true;
    ZizavEngine::Transform* camera = CameraTransform();
    GameObject* rendererPrefab = LoadPrefab(Manifest::ViewMode::kRendererResource);
    if (camera == nullptr || !IsAlive(rendererPrefab))
        return;
    overlayRenderer = Copy(rendererPrefab);
    overlayRenderer->get_transform()->SetParent(camera, false);
    overlayRenderer->get_transform()->set_localPosition(Vector3 {0.0f, 0.0f, kRendererDistance});
    // Stored before the presentation is checked, because running frames need only this prefab.
    effectPrefab = LoadPrefab(Manifest::ViewMode::kEffectResource);
    GameObject* presentationPrefab = LoadPrefab(Manifest::ViewMode::kPresentationResource);
    if (!IsAlive(effectPrefab) || !IsAlive(presentationPrefab))
        return;
    GameObject* shown = Copy(presentationPrefab);
    // One unit ahead of the camera, as Forward has length 1. It is not parented, so it does not
    // follow the camera afterwards.
    shown->get_transform()->set_position(camera->get_position() + Forward(camera));
    presentation = GetComponentOf<ViewPresentation>(shown);
    if (!IsAlive(presentation) || !IsAlive(level))
        return;
    GameObject* frameObject = Copy(effectPrefab);
    frameObject->set_name(System::String::New(Manifest::ViewMode::kGridFrameName));
    gridFrame = GetComponentOf<ViewFrame>(frameObject);
    if (!IsAlive(gridFrame))
        return;
    const BuildArea area = LevelBuildGrid(*level).GetBuildArea();
    const std::int32_t width = area.lastColumn - area.firstColumn + 1;
    const std::int32_t height = area.height;
    // The longer side decides the size: columns -4 to 5 and height 6 give a width of 10 and a size
    // of 1 + 10 * 0.5 = 6.
    gridFrame->size = 1.0f + static_cast<float>(std::max(width, height)) * 0.5f;
    gridFrame->pulsing = false;
    gridFrame->Apply();
    // The middle of the buildable cells, each cell a unit square about its grid point.
    const Vector3 origin = level->gridOrigin;
    // Columns -4 to 5 have their middle at 0.5; rows count from 0, so a height of 6 puts the
    // middle row at 2.5.
    const float middleColumn = static_cast<float>(area.firstColumn + area.lastColumn) * 0.5f;
    const float middleRow = static_cast<float>(height - 1) * 0.5f;
    frameObject->get_transform()->set_position(Vector3 {origin.x + middleColumn, origin.y + middleRow, origin.z});
}

void ViewModeController::Toggle()
{
    if (!setUp)
        return;
    viewOn = !viewOn;
    if (IsAlive(overlay))
        overlay->SetActive(viewOn);
    if (IsAlive(overlayRenderer))
        if (auto* renderer = GetComponentOf<ZizavEngine::SpriteRenderer>(overlayRenderer); IsAlive(renderer))
            renderer->set_sharedMaterial(viewOn ? materialOn : materialOff);
    // The slot must be filled before the refresh started below, which reads it at the end of the
    // frame.
    if (IsAlive(presentation))
        presentation->slot = viewOn ? valueOn : valueOff;
    StartCoroutine(RefreshRoutine());
    // Reported on each toggle, whether on or off, including the automatic one on returning to
    // building; the reporter is not created just for this.
    if (GenericSingleton<AchievementReporter>::IsInstantiated())
        GenericSingleton<AchievementReporter>::GetInstance()->ReportProgress(System::String::New(Manifest::ViewMode::kAchievement), 100.0);
}

// Starting a run defers the refresh to the end of the frame, while stopping refreshes at once.
void ViewModeController::SetRunning(bool running)
{
    if (running)
        StartCoroutine(RefreshRoutine());
    else if (IsAlive(presentation))
        presentation->Refresh();
}

plat::do2rur::Iterator ViewModeController::RefreshRoutine()
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    // Checked after the wait, as the presentation may have been destroyed during the frame.
    if (IsAlive(presentation))
        presentation->Refresh();
}

// Hangs one frame on the target as a direct child, which is also where the duplicate check looks.
// The frame moves with the target, takes on its scale and is destroyed with it.
void ViewModeController::AttachRunningFrame(ZizavEngine::Transform* target)
{
    if (!IsAlive(target) || !IsAlive(effectPrefab))
        return;
    // A part kept from the last run still has its frame: one is enough.
    for (std::int32_t i = 0; i < target->get_childCount(); ++i)
        if (IsAlive(GetComponentOf<ViewFrame>(target->GetChild(i)->get_gameObject())))
            return;
    GameObject* frameObject = Copy(effectPrefab);
    frameObject->get_transform()->SetParent(target, false);
    frameObject->get_transform()->set_localPosition(Vector3 {0.0f, 0.0f, 0.0f});
    if (ViewFrame* frame = GetComponentOf<ViewFrame>(frameObject); IsAlive(frame))
    {
        frame->size = kRunningFrameSize;
        frame->showBrackets = true;
        frame->showGlow = true;
        frame->pulsing = false;
        // Sets the scale now instead of leaving the prefab's own until the next Update.
        frame->Apply();
    }
}

void ViewModeController::OnGameStateChanged(std::int32_t newState, std::int32_t oldState)
{
    if (!setUp)
        return;
    if (newState == GameState::Running)
    {
        SwitchCurveEffect(level, false);
        ContraptionController* machine = IsAlive(level) ? level->get_Contraption() : nullptr;
        if (IsAlive(machine))
        {
            if (BasePart* pilot = machine->FindPartOfType(Manifest::PartTypes::kCore); IsAlive(pilot))
                AttachRunningFrame(pilot->get_transform());
            if (BasePart* toggle = machine->FindPartOfType(Manifest::PartTypes::kEffectToggle); IsAlive(toggle))
                AttachRunningFrame(toggle->get_transform());
        }
        // Only objects present as the run starts are found, so those created later in it get no
        // frame from here.
        for (System::Type* type : {TypeOfClass<GoalZone>(), TypeOfClass<LevelPickup>(), TypeOfClass<BreakableObject>()})
            if (auto* found = ZizavEngine::Object::FindObjectsOfType(type))
                for (std::int32_t i = 0; i < found->Length(); ++i)
                    if (auto* component = plat::do2rur::As<ZizavEngine::Component>((*found)[i]); IsAlive(component))
                        AttachRunningFrame(component->get_transform());
        // Remembers that the run began with the view on, so the next change to building can toggle
        // it off.
        if (viewOn)
            switchBackPending = true;
        StartCoroutine(RefreshRoutine());
    }
    else if (newState == GameState::Building)
    {
        SwitchCurveEffect(level, true);
        if (switchBackPending && viewOn)
        {
            Toggle();
            switchBackPending = false;
        }
        // Other ways into building, such as from a state that is not running, skip this refresh.
        if (oldState == GameState::Running)
            StartCoroutine(RefreshRoutine());
    }
}
}
