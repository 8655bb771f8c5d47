/*
 * Shows a looping press gesture at a part of the machine until that part has the expected
 * orientation, then stores the hint as completed. Entering the Building state starts a wait for
 * the camera to settle, which arms a countdown; when that runs out, ShowHint picks the part,
 * builds the gesture and switches the mode to showing. From then on Update plays the gesture,
 * follows the part and tests its orientation.
 */
#include "Scripts/Game/tutorial/TutorialHint.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/tutorial/HintSequence.h"

namespace Cobblecart
{
namespace
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

// The part types the hint looks for, in the order it looks.
constexpr std::int32_t kHintPartTypes[3] = {31, 39, 41};

GameObject* HintCopyOf(GameObject* prefab)
{
    return IsAlive(prefab) ? plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab)) : nullptr;
}

ContraptionController* HintMachine()
{
    LevelManager* level = CachedBehaviour::get_sceneRef3();
    return IsAlive(level) ? level->GetGameModeValueA() : nullptr;
}

bool SameSpot(Vector3 a, Vector3 b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
}

void TutorialHint::Start()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    System::String* scene = plat::do2rur::Ref(flow)->GetCurrentSceneName();
    // The scene's name is part of the key, so each level completes its hint on its own; with no
    // name the suffix alone is the key.
    progressKey = System::String::New(((scene != nullptr ? scene->ToUtf8() : std::string()) + kKeySuffix).c_str());
    // Once completed, no listener is added and no hand is made, and the done mode keeps Update
    // away from the fields left null.
    if (GameProgress::GetBool(progressKey->ToUtf8(), false))
    {
        mode = kModeDone;
        return;
    }
    TypedEvent<GameStateChangedEvent>::AddListener(this, &TutorialHint::OnStateEvent);
    handObject = HintCopyOf(handPrefab);
    pressEffectObject = HintCopyOf(pressEffectPrefab);
    indicatorObject = HintCopyOf(indicatorPrefab);
    if (IsAlive(pressEffectObject))
        pressEffectObject->SetActive(false);
    for (GameObject* copy : {handObject, pressEffectObject, indicatorObject})
        if (IsAlive(copy))
            SetRenderQueueRecursive(copy, kRenderQueue);
    hand = plat::do2rur::New<TutorialHand>(handObject, pressEffectObject, indicatorObject);
    // Nothing shows until a hint is placed.
    hand->SetVisible(false);
    partTypes = plat::do2rur::NewArray<std::int32_t>(3);
    for (std::int32_t i = 0; i < 3; ++i)
        (*partTypes)[i] = kHintPartTypes[i];
}

void TutorialHint::OnDestroy()
{
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &TutorialHint::OnStateEvent);
}

void TutorialHint::OnStateEvent(System::Object* target, const GameStateChangedEvent& event)
{
    if (auto* hint = static_cast<TutorialHint*>(target); IsAlive(hint))
        hint->OnGameStateChanged(event.newState);
}

void TutorialHint::OnGameStateChanged(std::int32_t state)
{
    if (mode == kModeDone)
        return;
    if (state == GameState::Building)
    {
        StartCoroutine(WaitForSteadyCamera());
        return;
    }
    mode = kModeIdle;
    if (hand != nullptr)
        hand->SetVisible(false);
}

plat::do2rur::Iterator TutorialHint::WaitForSteadyCamera()
{
    // Compares the camera's place with that of 0.2 seconds before: a pan of 1 unit per second
    // covers 0.2, which is not under 0.05, so the loop goes round again. The camera is fetched
    // anew after the wait, as it may have changed meanwhile.
    for (;;)
    {
        LevelCamera* camera = plat::do2rur::Ref(get_sceneRef0());
        const Vector3 kept = camera->get_transform()->get_position();
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.2f);
        camera = plat::do2rur::Ref(get_sceneRef0());
        if (ZizavEngine::Vector3Math::Distance(camera->get_transform()->get_position(), kept) < 0.05f)
        {
            // Leaving the Building state does not stop this coroutine, so the state is tested
            // again before arming.
            if (plat::do2rur::Ref(get_sceneRef3())->get_GameState() == GameState::Building)
            {
                mode = kModeArmed;
                timer = kPlaceDelay;
            }
            co_return;
        }
    }
}

void TutorialHint::CountDown(bool resetWhenAbsent)
{
    ContraptionController* machine = HintMachine();
    for (std::int32_t i = 0; partTypes != nullptr && i < partTypes->Length(); ++i)
    {
        if (IsAlive(machine) && machine->HasPartOfType((*partTypes)[i]))
        {
            timer -= ZizavEngine::Time::get_deltaTime();
            if (timer <= 0.0f)
                ShowHint();
        }
        else if (resetWhenAbsent)
        {
            hand->SetVisible(false);
            timer = kPlaceDelay;
        }
    }
}

void TutorialHint::Update()
{
    if (mode == kModeArmed)
    {
        CountDown(false);
        return;
    }
    if (mode != kModeShowing)
        return;
    // The part may be gone since the last frame, so this comes before its transform is read; the
    // gesture stands still meanwhile.
    if (!IsAlive(target))
    {
        CountDown(true);
        return;
    }
    sequence->Update();
    if (sequence->get_IsFinished())
        sequence->Restart();
    // The gesture's path is fixed when built, so a moved part needs a new one. ShowHint searches
    // afresh and may settle on another listed part, which the orientation test below then uses.
    if (!SameSpot(target->get_transform()->get_position(), targetPosition))
        ShowHint();
    if (OrientationOf(target) == expectedOrientation)
    {
        hand->SetVisible(false);
        mode = kModeDone;
        timer = kPlaceDelay;
        GameProgress::SetBool(progressKey->ToUtf8(), true);
    }
}

void TutorialHint::ShowHint()
{
    ContraptionController* machine = HintMachine();
    BasePart* found = nullptr;
    // Stops at the first type found: with 39 and 41 both on the machine, 39 is taken. If none is
    // found, target, mode and sequence keep their values.
    for (std::int32_t i = 0; IsAlive(machine) && partTypes != nullptr && i < partTypes->Length() && !IsAlive(found); ++i)
        found = machine->FindPartOfType((*partTypes)[i]);
    // No listed part left: nothing to point at.
    if (!IsAlive(found))
        return;
    target = found;
    targetPosition = target->get_transform()->get_position();
    mode = kModeShowing;
    sequence = plat::do2rur::New<HintSequence>(hand);
    ZizavEngine::Camera* levelCamera = GetComponentOf<ZizavEngine::Camera>(plat::do2rur::Ref(get_sceneRef0())->get_gameObject());
    // Takes a point 0.3 below the part to its place on the level camera's screen, then to the
    // matching point in the tagged camera's world, so the hand lines up with the part even where
    // the two cameras differ.
    const Vector3 screen = plat::do2rur::Ref(levelCamera)->WorldToScreenPoint(targetPosition + Vector3 {0.0f, -0.3f, 0.0f});
    const Vector3 at = plat::do2rur::Ref(get_taggedCamera())->ScreenToWorldPoint(screen);
    // With one point the curve stays there at every t, so PathStep just places and shows the hand
    // for half a second. No release step is needed, as Restart releases the hand before each
    // round.
    auto* path = plat::do2rur::NewArray<Vector3>(1);
    (*path)[0] = at;
    sequence->Add(plat::do2rur::New<PathStep>(path, 0.5f));
    sequence->Add(plat::do2rur::New<PressStep>());
    sequence->Add(plat::do2rur::New<WaitStep>(0.5f));
    sequence->Restart();
}

void TutorialHint::SetRenderQueueRecursive(GameObject* target, std::int32_t queue)
{
    // An object without a renderer or material is passed over, but its children are still visited.
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(target); IsAlive(renderer) && IsAlive(renderer->get_sharedMaterial()))
        renderer->get_material()->set_renderQueue(queue);
    ZizavEngine::Transform* transform = plat::do2rur::Ref(target)->get_transform();
    for (std::int32_t i = 0; i < transform->get_childCount(); ++i)
        SetRenderQueueRecursive(transform->GetChild(i)->get_gameObject(), queue);
}

Vector3 TutorialHint::EvaluatePath(plat::do2rur::Array<Vector3>* points, float t)
{
    return PathSpline::Evaluate(points, t);
}

std::int32_t TutorialHint::OrientationOf(BasePart* part)
{
    // Puts turn and flip into one number: rotation 1 gives 1, or 5 when flipped. For rotations 0
    // to 3 the eight results are all different.
    return plat::do2rur::Ref(part)->rotation + (part->flipped ? 4 : 0);
}
}
