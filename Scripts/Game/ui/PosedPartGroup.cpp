/*
 * Puts named parts into a small turned pose and builds a bar of region buttons. ApplyPose
 * remembers a part's first pose by name, and later calls start from it. The bar picks one of two
 * button sets by language or a config flag and lays it out in a row. After Start it listens for
 * language changes; when the other set is due it destroys the buttons, builds them again and calls
 * ApplyPose. OnDestroy takes the listener off.
 */
#include "Scripts/Game/ui/PosedPartGroup.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Content/Manifest/menus/RegionBar.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/ui/MethodInvocation.h"

#include <string>

namespace Cobblecart
{
// Searches depth first: a child is tested before its own children, and those before its next
// sibling. The parent itself is not tested.
ZizavEngine::Transform* PosedPartGroup::FindDeepChild(ZizavEngine::Transform* parent, const std::string& name)
{
    for (std::int32_t i = 0; IsAlive(parent) && i < parent->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = parent->GetChild(i);
        if (child->get_name() != nullptr && child->get_name()->ToUtf8() == name)
            return child;
        if (ZizavEngine::Transform* found = FindDeepChild(child, name))
            return found;
    }
    return nullptr;
}

void PosedPartGroup::ApplyPose()
{
    for (std::int32_t n = 0; partNames != nullptr && n < partNames->Length(); ++n)
    {
        const std::string name = (*partNames)[n] != nullptr ? (*partNames)[n]->ToUtf8() : std::string();
        ZizavEngine::Transform* part = FindDeepChild(get_transform(), name);
        if (part == nullptr)
            continue;
        // A part whose collider is switched off is left as it is; one without a collider is posed.
        if (ZizavEngine::Collider* collider = GetComponentOf<ZizavEngine::Collider>(part->get_gameObject()); IsAlive(collider) && !collider->get_enabled())
            continue;
        std::int32_t saved = -1;
        for (std::int32_t i = 0; i < savedNames->Count() && saved < 0; ++i)
            if ((*savedNames)[i]->ToUtf8() == name)
                saved = i;
        // Going back to the saved pose first keeps repeated calls from adding up; otherwise a
        // second call would turn the part by another half turn.
        if (saved >= 0)
        {
            const PartPose& pose = (*savedPoses)[saved];
            part->set_localPosition(pose.localPosition);
            part->set_localRotation(pose.localRotation);
            part->set_localScale(pose.localScale);
        }
        else
        {
            savedNames->Add(System::String::New(name.c_str()));
            savedPoses->Add(PartPose {part->get_localPosition(), part->get_localRotation(), part->get_localScale()});
        }
        // The side is read in world space after the restore: a part at x 3 is turned by -180
        // degrees, one at -3 by 180.
        const float sign = part->get_position().x >= 0.0f ? 1.0f : -1.0f;
        part->set_localRotation(part->get_localRotation() * ZizavEngine::QuaternionMath::AngleAxis(sign * -180.0f, ZizavEngine::Vector3 {0, 0, -1}));
        part->set_localScale(ZizavEngine::Vector3 {0.1f, 0.1f, 0.1f});
    }
}

namespace
{
namespace Bar = Manifest::RegionBar;
}

bool RegionButtonBar::IsHidden()
{
    return GameConfig::get_Flag9() || GameConfig::get_Text1IsFixedValue();
}

bool RegionButtonBar::UsesRegionalSet(System::String* languageCode)
{
    return (languageCode != nullptr && languageCode->ToUtf8() == Bar::kLanguageCode) || GameConfig::get_Flag8();
}

void RegionButtonBar::Start()
{
    // A hidden bar gets no buttons and no listener, so language changes do not reach it.
    if (IsHidden())
    {
        get_gameObject()->SetActive(false);
        return;
    }
    Localization* localization = GenericSingleton<Localization>::GetInstance();
    regionalSet = AddButtons(localization != nullptr ? localization->get_CurrentLanguage() : nullptr);
    // The flag pairs with OnDestroy: the listener is added once, and removed only if it was added.
    if (!listening)
    {
        TypedEvent<LanguageChangedEvent>::AddListener(this, &RegionButtonBar::OnLanguageThunk);
        listening = true;
    }
}

void RegionButtonBar::OnDestroy()
{
    if (listening)
    {
        TypedEvent<LanguageChangedEvent>::RemoveListener(this, &RegionButtonBar::OnLanguageThunk);
        listening = false;
    }
}

// Adds one whole set and reports which, for the caller to keep in regionalSet. Both sets have
// kButtonB, but with kMethodB in one and kMethodE in the other. Buttons already there are not
// removed.
bool RegionButtonBar::AddButtons(System::String* languageCode)
{
    ++buildCount;
    const bool regional = UsesRegionalSet(languageCode);
    if (regional)
    {
        AddButton(Bar::kButtonA, Bar::kMethodA);
        AddButton(Bar::kButtonB, Bar::kMethodB);
    }
    else
    {
        AddButton(Bar::kButtonC, Bar::kMethodC);
        AddButton(Bar::kButtonD, Bar::kMethodD);
        AddButton(Bar::kButtonB, Bar::kMethodE);
    }
    LayoutButtons();
    return regional;
}

// A prefab that cannot be loaded or copied leaves the bar one button short. If the target object
// or its component is not found at this moment, the button still appears but is given no
// invocation.
void RegionButtonBar::AddButton(const std::string& buttonName, const std::string& methodName)
{
    ZizavEngine::Object* loaded = ZizavEngine::Resources::Load(System::String::New((std::string(Bar::kResourcePrefix) + buttonName).c_str()));
    auto* prefab = plat::do2rur::Cast<ZizavEngine::GameObject>(loaded);
    if (!IsAlive(prefab))
        return;
    auto* button = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    if (!IsAlive(button))
        return;
    button->get_transform()->SetParent(get_transform());
    // LayoutButtons and OnLanguageChanged know their buttons by how the name starts, so the copy
    // must not keep another name.
    button->set_name(System::String::New(buttonName.c_str()));
    button->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 3.0f});
    CallbackHolder* holder = GetComponentOf<CallbackHolder>(button);
    ZizavEngine::GameObject* target = ZizavEngine::GameObject::Find(System::String::New(Bar::kTargetObject));
    auto* component = IsAlive(target) ? plat::do2rur::As<ZizavEngine::Component>(target->GetComponentByName(System::String::New(Bar::kTargetComponent))) : nullptr;
    if (holder != nullptr && IsAlive(component))
        holder->Invocation = plat::do2rur::New<MethodInvocation>(component, System::String::New(methodName.c_str()));
}

void RegionButtonBar::LayoutButtons()
{
    // Each button comes at (0, 0, 3); in a row, centred on the bar, they do not cover each other.
    std::int32_t count = 0;
    // Searching from position 0 tests whether the name starts with the prefix, so other children
    // are neither counted nor moved.
    for (std::int32_t i = 0; i < get_transform()->get_childCount(); ++i)
        if (System::String* name = get_transform()->GetChild(i)->get_name(); name != nullptr && name->ToUtf8().rfind(Bar::kButtonPrefix, 0) == 0)
            ++count;
    // Three buttons 4 apart stand at -4, 0 and 4; two stand at -2 and 2.
    float x = -Bar::kSpacing * static_cast<float>(count - 1) * 0.5f;
    for (std::int32_t i = 0; i < get_transform()->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = get_transform()->GetChild(i);
        if (System::String* name = child->get_name(); name == nullptr || name->ToUtf8().rfind(Bar::kButtonPrefix, 0) != 0)
            continue;
        ZizavEngine::Vector3 at = child->get_localPosition();
        at.x = x;
        child->set_localPosition(at);
        x += Bar::kSpacing;
    }
}

void RegionButtonBar::OnLanguageChanged(System::String* languageCode)
{
    const bool regionalCode = languageCode != nullptr && languageCode->ToUtf8() == Bar::kLanguageCode;
    if (!((regionalSet && !regionalCode) || (!regionalSet && regionalCode)))
        return;
    // Counting down keeps the remaining indexes right while children vanish. They must be gone at
    // once, or LayoutButtons would count the old buttons with the new.
    for (std::int32_t i = get_transform()->get_childCount() - 1; i >= 0; --i)
    {
        ZizavEngine::Transform* child = get_transform()->GetChild(i);
        if (System::String* name = child->get_name(); name != nullptr && name->ToUtf8().rfind(Bar::kButtonPrefix, 0) == 0)
            ZizavEngine::Object::DestroyImmediate(child->get_gameObject());
    }
    Localization* localization = GenericSingleton<Localization>::GetInstance();
    regionalSet = AddButtons(localization != nullptr ? localization->get_CurrentLanguage() : nullptr);
    ApplyPose();
    // The menu stands still and upright again.
    if (ZizavEngine::GameObject* menu = ZizavEngine::GameObject::Find(System::String::New(Bar::kMenuObject)); IsAlive(menu))
    {
        // Stopping first keeps a running animation from turning the menu again after the reset.
        if (auto* animation = GetComponentOf<ZizavEngine::Animation>(menu); IsAlive(animation))
            animation->Stop();
        menu->get_transform()->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
    }
}

// The event hands the listener back as a plain object; the cast and the check drop calls for
// another type or a destroyed bar.
void RegionButtonBar::OnLanguageThunk(System::Object* target, const LanguageChangedEvent& event)
{
    if (auto* bar = plat::do2rur::As<RegionButtonBar>(target); IsAlive(bar))
        bar->OnLanguageChanged(event.language);
}
}
