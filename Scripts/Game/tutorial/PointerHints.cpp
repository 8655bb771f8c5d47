/*
 * Runs three tap hints on one shared hand, one at a time, each barred by its own saved flag. Start
 * makes the hand, so it must run before a hint is shown. The Show methods check flag and target,
 * then call Begin, which replaces the step list; Update loops that list while visible is true.
 */
#include "Scripts/Game/tutorial/PointerHints.h"

#include "Content/Manifest/menus/PointerHints.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TransformSearch.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/SelectionState.h"
#include "Scripts/Game/tutorial/HintSequence.h"

namespace Cobblecart
{
namespace
{
namespace Hints = Manifest::PointerHints;

// An instance of the prefab drawn in the hints' sorting layer at order 0.
ZizavEngine::GameObject* HintInstance(ZizavEngine::GameObject* prefab)
{
    if (!IsAlive(prefab))
        return nullptr;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    HierarchyUtil::SetSortingLayerRecursive(made, System::String::New(Hints::kSortingLayer), true);
    HierarchyUtil::SetSortingOrderRecursive(made, 0, true);
    return made;
}
}

bool PointerHints::get_FirstShown()
{
    return GameProgress::GetBool(Hints::kFirstShownKey, false, kStorageLocal);
}
void PointerHints::set_FirstShown(bool value)
{
    GameProgress::SetBool(Hints::kFirstShownKey, value, kStorageLocal);
}
bool PointerHints::get_SecondShown()
{
    return GameProgress::GetBool(Hints::kSecondShownKey, false, kStorageLocal);
}
void PointerHints::set_SecondShown(bool value)
{
    GameProgress::SetBool(Hints::kSecondShownKey, value, kStorageLocal);
}
bool PointerHints::get_ThirdShown()
{
    return GameProgress::GetBool(Hints::kThirdShownKey, false, kStorageLocal);
}
void PointerHints::set_ThirdShown(bool value)
{
    GameProgress::SetBool(Hints::kThirdShownKey, value, kStorageLocal);
}

void PointerHints::Start()
{
    // With all three flags set no hand is needed: the Show methods return on their flags before
    // they would use one.
    if (get_FirstShown() && get_SecondShown() && get_ThirdShown())
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    ZizavEngine::GameObject* handObject = HintInstance(handPrefab);
    ZizavEngine::GameObject* mark = HintInstance(markPrefab);
    if (IsAlive(mark))
        mark->SetActive(false);
    hand = plat::do2rur::New<HintHand>(handObject, mark);
    SetVisible(false);
}

// Hiding also holds Update back, so the gesture freezes at its step and a later SetVisible(true)
// goes on from there. HideStep hides the hand without touching this flag, which lets the loop
// continue.
void PointerHints::SetVisible(bool value)
{
    visible = value;
    if (hand != nullptr)
        hand->SetVisible(value);
}

void PointerHints::Begin(ZizavEngine::Vector3 target, float depth)
{
    steps = BuildSteps(target, depth);
    steps->Restart();
    SetVisible(true);
}

void PointerHints::ShowFirstHint()
{
    if (get_FirstShown() || !IsAlive(firstTarget))
        return;
    Begin(firstTarget->get_position(), kFirstDepth);
}

void PointerHints::ShowSecondHint()
{
    if (get_SecondShown() || !IsAlive(secondTargetRoot))
        return;
    ZizavEngine::Transform* target = TransformSearch::FindDeepChild(secondTargetRoot, System::String::New(Hints::kSecondTargetName));
    if (!IsAlive(target))
        return;
    Begin(target->get_position(), kSecondDepth);
}

// Stores no flag, unlike Advance for the other two: the hint can be shown again until
// set_ThirdShown(true) is called.
void PointerHints::ShowThirdHint(ZizavEngine::Transform* target)
{
    if (get_ThirdShown() || !IsAlive(target))
        return;
    Begin(target->get_position(), kFirstDepth);
}

// Shows at most one hint per call: the first on one call, the second on a later call once the
// counter is 1 or more. Each flag is set after its Show method, which would return at once if the
// flag were already set.
void PointerHints::Advance()
{
    if (!get_FirstShown())
    {
        ShowFirstHint();
        set_FirstShown(true);
    }
    else if (!get_SecondShown() && SelectionState::get_FirstCounter() >= 1)
    {
        ShowSecondHint();
        set_SecondShown(true);
    }
}

void PointerHints::Update()
{
    if (!visible || steps == nullptr)
        return;
    steps->Update();
    if (steps->get_IsFinished())
        steps->Restart();
}

ChildList* PointerHints::BuildSteps(ZizavEngine::Vector3 target, float depth)
{
    // A target at (4, 20, 0) with depth 15 gives a path from (4, 5, -1) to (4, 20, -1).
    auto* path = plat::do2rur::NewArray<ZizavEngine::Vector3>(2);
    (*path)[0] = ZizavEngine::Vector3 {target.x, target.y - depth, target.z - 1.0f};
    (*path)[1] = ZizavEngine::Vector3 {target.x, target.y, target.z - 1.0f};
    return BuildTapGesture(hand, path, 0.1f, 2.5f);
}
}
