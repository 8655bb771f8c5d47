/*
 * Loops a tap gesture at the menu's hint target while a stored flag reads false. OnEnable tests
 * the flag and calls Show, which builds the hand and gesture once and starts a Repeat coroutine;
 * OnDisable clears showing, which ends that coroutine at its next resume.
 */
#include "Scripts/Game/tutorial/MenuHint.h"

#include "Content/Manifest/menus/Menus.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/tutorial/HintSequence.h"

namespace Cobblecart
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

void MenuHint::OnEnable()
{
    const char* key = Manifest::Menus::kFirstPlayKey;
    // A first start stores the flag as not played: play sets it.
    if (!GameProgress::HasKey(key))
        GameProgress::SetBool(key, false);
    if (GameProgress::HasKey(key) && !GameProgress::GetBool(key, true))
        Show();
}

void MenuHint::OnDisable()
{
    // A hidden menu leaves no hand standing over what replaces it.
    showing = false;
    if (hand != nullptr)
        hand->SetVisible(false);
}

void MenuHint::OnDestroy()
{
    if (hand != nullptr)
        for (GameObject* made : {hand->hand, hand->tapMarker})
            if (IsAlive(made))
                ZizavEngine::Object::Destroy(made);
    // Destroyed here only once Show has detached it, as it then has no parent to go down with.
    if (IsAlive(hintTarget) && targetMarked)
        ZizavEngine::Object::Destroy(hintTarget);
}

void MenuHint::Show()
{
    if (!IsAlive(hintTarget))
        return;
    if (IsAlive(hintObject))
        hintObject->SetActive(true);
    ZizavEngine::Transform* target = hintTarget->get_transform();
    // Done only once: without a live hintObject the depth comes from the target itself, so each
    // further show would bring it one unit nearer, z 5 to 4 to 3.
    if (!targetMarked)
    {
        const Vector3 at = target->get_position();
        const float depth = IsAlive(hintObject) ? hintObject->get_transform()->get_position().z : at.z;
        target->SetParent(nullptr);
        target->set_position(Vector3 {at.x, at.y, depth - 1.0f});
        targetMarked = true;
    }
    if (hand == nullptr)
    {
        GameObject* marker = IsAlive(markerPrefab) ? plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(markerPrefab)) : nullptr;
        if (marker != nullptr)
            marker->SetActive(false);
        GameObject* pointer = IsAlive(handPrefab) ? plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(handPrefab)) : nullptr;
        hand = plat::do2rur::New<HintHand>(pointer, marker);
        const Vector3 at = target->get_position();
        auto* path = plat::do2rur::NewArray<Vector3>(2);
        (*path)[0] = Vector3 {at.x, at.y - 21.0f, at.z - 1.0f};
        (*path)[1] = Vector3 {at.x, at.y + 5.0f, at.z - 1.0f};
        sequence = BuildTapGesture(hand, path, 0.1f, 2.5f);
    }
    showing = true;
    // A hide and a show between two resumes leave showing true again, so an older run is told
    // apart by its number; otherwise both would advance the one sequence.
    StartCoroutine(Repeat(++runNumber));
}

plat::do2rur::Iterator MenuHint::Repeat(std::int32_t run)
{
    sequence->Restart();
    while (showing && run == runNumber)
    {
        co_yield nullptr;
        // Tested again because either value can change while the coroutine is suspended.
        if (!showing || run != runNumber)
            break;
        sequence->Update();
        if (sequence->get_IsFinished())
            sequence->Restart();
    }
}
}
