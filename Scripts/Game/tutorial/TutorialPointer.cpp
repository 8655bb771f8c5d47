/*
 * Plays looping hand demonstrations on the build screen and decides every frame which one should
 * run. Awake creates the pointer and marker and wraps them in one hand, which the step lists made
 * in Start share, so Awake has to run first. Start measures scene and tray positions, builds the
 * lists and picks the opening one; Update then switches by game state, the machine's parts and the
 * tray's selection. Play and Stop change state, current and active together, and the pause codes
 * suspend Update as a whole.
 */
#include "Scripts/Game/tutorial/TutorialPointer.h"
#include "Scripts/Game/level/LevelSetup.h"

#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/levels/Tutorial.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/tutorial/HintSequence.h"

namespace Cobblecart
{
namespace
{
namespace Tutorial = Manifest::Tutorial;
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

// A prefab that is not alive yields null instead of an instance, so users of the result test it
// before touching it.
GameObject* InstanceOf(GameObject* prefab)
{
    return IsAlive(prefab) ? plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab)) : nullptr;
}

// dx to the right, dy up.
Vector3 Shift(Vector3 a, float dx, float dy)
{
    return Vector3 {a.x + dx, a.y + dy, a.z};
}

// Copies the points in order into a runtime array, because the storage behind an initializer list
// ends with the calling expression while the step is played later.
plat::do2rur::Array<Vector3>* Path(std::initializer_list<Vector3> points)
{
    auto* path = plat::do2rur::NewArray<Vector3>(static_cast<std::int32_t>(points.size()));
    std::int32_t i = 0;
    for (const Vector3& point : points)
        (*path)[i++] = point;
    return path;
}

// A missing object raises here, so Start never reaches the line that sets initialized and Update
// stays idle.
Vector3 PositionOf(const char* name)
{
    GameObject* target = GameObject::Find(System::String::New(name));
    if (!IsAlive(target))
        plat::do2rur::RaiseNullReference();
    return target->get_transform()->get_position();
}

void Wait(ChildList* demo, float seconds)
{
    demo->Add(plat::do2rur::New<WaitStep>(seconds));
}

void Move(ChildList* demo, plat::do2rur::Array<Vector3>* path, float seconds)
{
    demo->Add(plat::do2rur::New<PathStep>(path, seconds));
}

// The layer goes to a single renderer, the first one found, while the order is applied to the
// whole hierarchy. The search passes true because the marker has already been deactivated when it
// gets here.
void SortOnTop(GameObject* object)
{
    if (!IsAlive(object))
        return;
    auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>(object->GetComponentInChildren(TypeOfClass<ZizavEngine::Renderer>(), true));
    if (IsAlive(renderer))
        renderer->set_sortingLayerName(System::String::New(Tutorial::kPointerSortingLayer));
    TutorialPointer::SetSortingOrder(object, TutorialPointer::kSortingOrder);
}
}

void TutorialPointer::Awake()
{
    TypedEvent<CodeAEvent>::AddListener(this, &TutorialPointer::OnCodeA);
    pointer = InstanceOf(pointerPrefab);
    marker = InstanceOf(markerPrefab);
    if (IsAlive(marker))
        marker->SetActive(false);
    SortOnTop(pointer);
    SortOnTop(marker);
    pair = plat::do2rur::New<HintHand>(pointer, marker);
}

// Awake instantiates the pointer and marker without a parent, so they are destroyed here
// explicitly.
void TutorialPointer::OnDestroy()
{
    TypedEvent<CodeAEvent>::RemoveListener(this, &TutorialPointer::OnCodeA);
    if (IsAlive(pointer))
        ZizavEngine::Object::Destroy(pointer);
    if (IsAlive(marker))
        ZizavEngine::Object::Destroy(marker);
}

void TutorialPointer::OnCodeA(System::Object* target, const CodeAEvent& event)
{
    if (auto* self = static_cast<TutorialPointer*>(target); IsAlive(self))
        self->OnPauseCode(event.code);
}

void TutorialPointer::OnPauseCode(std::int32_t code)
{
    // Other codes leave the flag alone. Pausing touches neither state nor current, so the
    // demonstration resumes at the step it had reached.
    if (code == kPauseCode)
        paused = true;
    else if (code == kResumeCode)
        paused = false;
}

// Returns null when the tray lacks the part, which Play turns into a Stop. The timed steps of one
// loop add up to 1.5 + 0.5 + 1.75 + 0.2 + 0.5 + 2.0 = 6.45 seconds.
ChildList* TutorialPointer::BuildDragDemo(std::int32_t partType, std::int32_t cellX, std::int32_t cellY)
{
    // A tray without the part has nothing to demonstrate.
    const std::int32_t entry = partTray->FindEntry(partType);
    if (entry < 0)
        return nullptr;
    const Vector3 s = partTray->GetSlotPosition(entry);
    const Vector3 c = partTray->GridToWorld(static_cast<float>(cellX), static_cast<float>(cellY));
    // The midpoint is pushed half a unit left so the drag bends instead of running straight: slot
    // (2, -4) and cell (4, 2) give (2.5, -1).
    const Vector3 middle {(s.x + c.x) * 0.5f - 0.5f, (s.y + c.y) * 0.5f, (s.z + c.z) * 0.5f};
    auto* demo = plat::do2rur::New<ChildList>(pair);
    Move(demo, Path({Shift(s, -1.0f, -3.0f), s}), 1.5f);
    demo->Add(plat::do2rur::New<PressStep>());
    Wait(demo, 0.5f);
    Move(demo, Path({s, middle, c}), 1.75f);
    Wait(demo, 0.2f);
    demo->Add(plat::do2rur::New<ReleaseStep>());
    Wait(demo, 0.5f);
    demo->Add(plat::do2rur::New<HideStep>());
    // This wait follows the hide step, so it is the gap before Update restarts the finished list.
    Wait(demo, 2.0f);
    return demo;
}

void TutorialPointer::Start()
{
    active = true;
    LevelManager* level = get_sceneRef3();
    partTray = IsAlive(level) ? LevelSetup::Of(level)->GetBuildScreen() : nullptr;
    // Leaving here keeps initialized false, so Update does nothing without a tray.
    if (!IsAlive(partTray))
        return;
    partSelector = partTray->GetToolbox();
    const Vector3 first = PositionOf(Tutorial::kPartTarget);
    const Vector3 second = PositionOf(Tutorial::kRunTarget);

    tapDemo = plat::do2rur::New<ChildList>(pair);
    Wait(tapDemo, 0.1f);
    Move(tapDemo, Path({Shift(first, 0.0f, -21.0f), first}), 2.5f);
    tapDemo->Add(plat::do2rur::New<PressStep>());
    Wait(tapDemo, 0.5f);
    tapDemo->Add(plat::do2rur::New<ReleaseStep>());
    Wait(tapDemo, 0.75f);
    tapDemo->Add(plat::do2rur::New<HideStep>());

    dragDemoA = BuildDragDemo(Manifest::PartTypes::kConnector, cellA.m_X, cellA.m_Y);
    dragDemoB = BuildDragDemo(Manifest::PartTypes::kCore, cellB.m_X, cellB.m_Y);

    buttonDemo = plat::do2rur::New<ChildList>(pair);
    Wait(buttonDemo, 1.0f);
    Move(buttonDemo, Path({Shift(second, 0.0f, -11.0f), Shift(second, -0.5f, -5.5f), second}), 2.0f);
    buttonDemo->Add(plat::do2rur::New<PressStep>());
    Wait(buttonDemo, 0.5f);
    buttonDemo->Add(plat::do2rur::New<ReleaseStep>());
    Wait(buttonDemo, 0.75f);
    buttonDemo->Add(plat::do2rur::New<HideStep>());

    ContraptionController* machine = level->get_Contraption();
    // The tap comes first unless skipped; then an empty machine gets the drag and a machine with
    // parts the button. With skipTap set, three parts and skipButton clear, the button
    // demonstration starts.
    if (!skipTap)
        Play(kTap, tapDemo);
    else if (IsAlive(machine) && machine->GetPartCount() == 0)
        Play(kDragA, dragDemoA);
    else if (skipButton)
        active = false;
    else
        Play(kButton, buttonDemo);
    initialized = true;
}

// A null list stops everything, so state never names a demonstration that does not exist. Restart
// makes a list that has run before begin at its first step.
void TutorialPointer::Play(std::int32_t newState, ChildList* demo)
{
    if (demo == nullptr)
    {
        Stop();
        return;
    }
    state = newState;
    current = demo;
    active = true;
    current->Restart();
}

// Returning to kNone lets Update offer a demonstration again later, for example the drag once the
// machine is empty and nothing is selected.
void TutorialPointer::Stop()
{
    active = false;
    state = kNone;
    current = nullptr;
    if (pair != nullptr)
        pair->SetVisible(false);
}

void TutorialPointer::Update()
{
    if (!initialized || paused)
        return;
    LevelManager* level = get_sceneRef3();
    if (!IsAlive(level) || !IsAlive(partTray))
        return;
    ContraptionController* machine = level->get_Contraption();
    const bool playing = active && current != nullptr;
    if (level->get_GameState() == GameState::Building && IsAlive(machine))
    {
        const bool hasCore = machine->HasPartOfType(Manifest::PartTypes::kCore);
        // The comparison relies on the numbering: kNone, kTap and kDragA are 0 to 2, so a placed
        // core moves any of them on to the button. Being 4, kButton fails the test and is not
        // restarted every frame. The hand is hidden first because the interrupted list may have
        // left it visible.
        if (state <= kDragA && hasCore && !skipButton)
        {
            pair->SetVisible(false);
            Play(kButton, buttonDemo);
        }
        else if (!playing && (state == kNone || state == kDragA))
        {
            // An index of -1 means no tray part is selected. Starting with one selected would be
            // undone by the Stop further down in the same frame.
            if (machine->GetPartCount() == 0 && partTray->get_SelectedIndex() == -1)
                Play(kDragA, dragDemoA);
        }
        else if (state == kButton && !hasCore)
            Stop();
        else if (!playing && state == kTap)
        {
            if (skipTap)
                Stop();
            else
                Play(kTap, tapDemo);
        }
    }
    // Both fields are read again rather than through playing, since the branches above may just
    // have started or stopped a list.
    if (active && current != nullptr)
    {
        current->Update();
        if (current->get_IsFinished())
            current->Restart();
        if ((state == kDragA || state == kDragB) && partTray->get_SelectedIndex() != -1)
            Stop();
        else if (state == kExtra)
            if (ContraptionController* running = level->GetGameModeValueB(); IsAlive(running) && running->HasActivePowerUser())
                Stop();
    }
}

void TutorialPointer::SetSortingOrder(GameObject* gameObject, std::int32_t order)
{
    if (!IsAlive(gameObject))
        return;
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(gameObject); IsAlive(renderer))
        renderer->set_sortingOrder(order);
    ZizavEngine::Transform* own = gameObject->get_transform();
    for (std::int32_t i = 0; i < own->get_childCount(); ++i)
        SetSortingOrder(own->GetChild(i)->get_gameObject(), order);
}

void TutorialPointer::SetRenderQueue(GameObject* gameObject, std::int32_t queue)
{
    if (!IsAlive(gameObject))
        return;
    // The shared material is tested first, so get_material is called only on a renderer that has
    // one.
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(gameObject); IsAlive(renderer) && IsAlive(renderer->get_sharedMaterial()))
        if (ZizavEngine::Material* own = renderer->get_material(); IsAlive(own))
            own->set_renderQueue(queue);
    ZizavEngine::Transform* transform = gameObject->get_transform();
    for (std::int32_t i = 0; i < transform->get_childCount(); ++i)
        SetRenderQueue(transform->GetChild(i)->get_gameObject(), queue);
}

Vector3 TutorialPointer::SamplePath(plat::do2rur::Array<Vector3>* points, float t)
{
    return PathSpline::Evaluate(points, t);
}
}
