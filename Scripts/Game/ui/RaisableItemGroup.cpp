#include "Scripts/Game/ui/RaisableItemGroup.h"

#include "Content/Manifest/menus/ItemGroups.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TransformSearch.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/ui/LevelItemGroups.h"

namespace Cobblecart
{
namespace Groups = Manifest::ItemGroups;

namespace
{
ZizavEngine::Vector3 Lerp(ZizavEngine::Vector3 a, ZizavEngine::Vector3 b, float t)
{
    return ZizavEngine::Vector3 {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
}

void RaisableItemGroup::Ctor()
{
    PosedPartGroup::Ctor();
    items = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
    markers = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Transform*>>();
    markerCount = 3;
}

LevelManager* RaisableItemGroup::Holder()
{
    if (!IsAlive(s_Holder))
        s_Holder = plat::do2rur::As<LevelManager>(ZizavEngine::Object::FindObjectOfType(TypeOfClass<LevelManager>()));
    return IsAlive(s_Holder) ? s_Holder : nullptr;
}

bool RaisableItemGroup::GroupsOff()
{
    LevelManager* holder = Holder();
    return holder != nullptr && !LevelItemGroups::Of(holder)->itemGroupsEnabled;
}

std::string RaisableItemGroup::GetProgressKey()
{
    const std::string scene = CurrentSceneNameText();
    LevelManager* holder = Holder();
    const bool standard = holder != nullptr && plat::do2rur::As<StandardGameMode>(holder->get_GameMode()) != nullptr;
    return (standard ? Groups::kStandardKeyPrefix : Groups::kOtherKeyPrefix) + scene;
}

void RaisableItemGroup::Start()
{
    ApplyPose();
    if (GroupsOff())
        return;
    const std::int32_t n = items != nullptr ? items->Count() : 0;
    restPositions = plat::do2rur::NewArray<ZizavEngine::Vector3>(n);
    raisedPositions = plat::do2rur::NewArray<ZizavEngine::Vector3>(n);
    for (std::int32_t i = 0; i < n; ++i)
    {
        ZizavEngine::GameObject* item = (*items)[i];
        const ZizavEngine::Vector3 at = IsAlive(item) ? item->get_transform()->get_position() : ZizavEngine::Vector3 {};
        (*restPositions)[i] = at;
        (*raisedPositions)[i] = ZizavEngine::Vector3 {at.x, at.y + Groups::kRaiseHeight, at.z};
    }
    for (std::int32_t m = 1; m <= markerCount; ++m)
    {
        ZizavEngine::Transform* marker = TransformSearch::FindDeepChild(get_transform(), System::String::New((Groups::kMarkerPrefix + std::to_string(m)).c_str()));
        ZizavEngine::Transform* light = IsAlive(marker) ? marker->Find(System::String::New(Groups::kMarkerLight)) : nullptr;
        if (!IsAlive(light))
            continue;
        markers->Add(light);
        if (auto* drawn = GetComponentOf<ZizavEngine::Renderer>(light->get_gameObject()))
            drawn->set_enabled(false);
    }
    StoreFirstMarker();
}

void RaisableItemGroup::StoreFirstMarker()
{
    // The key depends on the level's mode, which the level takes after the scene has started.
    LevelManager* holder = Holder();
    keyPending = holder != nullptr && holder->get_GameMode() == nullptr;
    if (!keyPending && !GameProgress::HasKey(GetProgressKey(), kStorageLocal))
        GameProgress::SetInt(GetProgressKey(), 0, kStorageLocal);
}

void RaisableItemGroup::SetOwnPartsOn(bool on)
{
    auto* parts = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Component>(), true);
    for (std::int32_t i = 0; parts != nullptr && i < parts->Length(); ++i)
    {
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*parts)[i]); IsAlive(renderer))
            renderer->set_enabled(on);
        else if (auto* collider = plat::do2rur::As<ZizavEngine::Collider>((*parts)[i]); IsAlive(collider))
            collider->set_enabled(on);
    }
}

void RaisableItemGroup::OnEnable()
{
    if (IsAlive(linkedAnimator))
        if (ZizavEngine::Transform* reset = linkedAnimator->get_transform()->Find(System::String::New(Groups::kLinkedResetChild)); IsAlive(reset))
            reset->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
    raised = false;
    wasPlaying = false;
    moving = false;
    SetOwnPartsOn(false);
    ShowItems();
    for (std::int32_t i = 0; items != nullptr && restPositions != nullptr && i < items->Count() && i < restPositions->Length(); ++i)
        if (ZizavEngine::GameObject* item = (*items)[i]; IsAlive(item))
            item->get_transform()->set_position((*restPositions)[i]);
    TypedEvent<NotificationCodeEvent>::AddListener(this, &RaisableItemGroup::OnCodeEvent);
}

void RaisableItemGroup::OnDisable()
{
    ZizavEngine::Transform* own = get_transform();
    for (std::int32_t i = 0; i < own->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = own->GetChild(i);
        child->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, child->get_localPosition().z});
        child->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
        child->set_localScale(ZizavEngine::Vector3 {0.2f, 0.2f, 0.2f});
    }
    TypedEvent<NotificationCodeEvent>::RemoveListener(this, &RaisableItemGroup::OnCodeEvent);
}

void RaisableItemGroup::OnCodeEvent(System::Object* target, const NotificationCodeEvent& event)
{
    if (auto* group = plat::do2rur::As<RaisableItemGroup>(target); IsAlive(group))
        group->OnCode(event.code);
}

void RaisableItemGroup::OnCode(std::int32_t code)
{
    if (GroupsOff())
        return;
    const std::int32_t index = code - Groups::kFirstMarkerCode;
    if (index < 0 || index >= Groups::kMarkerCodeCount)
        return;
    GameProgress::SetInt(GetProgressKey(), index, kStorageLocal);
    LightMarker(index);
}

void RaisableItemGroup::LightMarker(std::int32_t index)
{
    for (std::int32_t i = 0; markers != nullptr && i < markers->Count(); ++i)
        if (ZizavEngine::Transform* marker = (*markers)[i]; IsAlive(marker))
            if (auto* drawn = GetComponentOf<ZizavEngine::Renderer>(marker->get_gameObject()))
                drawn->set_enabled(i == index);
}

bool RaisableItemGroup::AnimationPlaying()
{
    auto* animation = GetComponentOf<ZizavEngine::Animation>(get_gameObject());
    return IsAlive(animation) && animation->get_isPlaying();
}

void RaisableItemGroup::ShowItems()
{
    for (std::int32_t i = 0; items != nullptr && i < items->Count(); ++i)
        if (ZizavEngine::GameObject* item = (*items)[i]; IsAlive(item))
            item->SetActive(true);
}

void RaisableItemGroup::Toggle()
{
    if (AnimationPlaying() || moving)
        return;
    SetOwnPartsOn(true);
    LightMarker(GameProgress::GetInt(GetProgressKey(), 0, kStorageLocal));
    const auto play = [this](ZizavEngine::GameObject* owner, const char* clip) {
        auto* animation = IsAlive(owner) ? GetComponentOf<ZizavEngine::Animation>(owner) : nullptr;
        ZizavEngine::AnimationState* state = IsAlive(animation) ? animation->get_Item(System::String::New(clip)) : nullptr;
        if (state == nullptr)
            return;
        state->set_speed(raised ? -1.0f : 1.0f);
        state->set_time(raised ? state->get_length() : 0.0f);
        animation->Play(System::String::New(clip));
    };
    play(get_gameObject(), Groups::kGroupClip);
    play(linkedAnimator, Groups::kLinkedClip);
    const bool wasDown = !raised;
    raised = !raised;
    plat::do2rur::Array<ZizavEngine::Vector3>* targets = wasDown ? raisedPositions : restPositions;
    for (std::int32_t i = 0; items != nullptr && targets != nullptr && i < items->Count() && i < targets->Length(); ++i)
        StartCoroutine(MoveItem(i, (*targets)[i]));
}

plat::do2rur::Iterator RaisableItemGroup::MoveItem(std::int32_t index, ZizavEngine::Vector3 target)
{
    moving = true;
    // The item is read from the list each frame: the frame keeps no reference of its own.
    const auto item = [this, index]() -> ZizavEngine::GameObject* {
        ZizavEngine::GameObject* found = items != nullptr && index < items->Count() ? (*items)[index] : nullptr;
        return IsAlive(found) ? found : nullptr;
    };
    if (item() == nullptr)
    {
        moving = false;
        co_return;
    }
    const ZizavEngine::Vector3 from = item()->get_transform()->get_position();
    float t = 0.0f;
    while (t < 1.0f)
    {
        if (item() == nullptr)
        {
            moving = false;
            co_return;
        }
        item()->get_transform()->set_position(Lerp(from, target, t));
        t += moveSpeed * ZizavEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    if (item() != nullptr)
        item()->get_transform()->set_position(target);
    moving = false;
}

void RaisableItemGroup::Update()
{
    if (keyPending)
        StoreFirstMarker();
    const bool playing = AnimationPlaying();
    if (!playing && wasPlaying && !raised)
        ShowItems();
    if (toggleRequested)
    {
        Toggle();
        toggleRequested = false;
    }
    wasPlaying = AnimationPlaying();
}
}
