/*
 * Swaps one named scene object for a Chinese or a default prefab as the language changes. OnEnable
 * subscribes and applies the current language at once; later changes arrive through the static
 * handler and take the same path. Each copy takes over the old object's name, which is how the
 * next change finds it again.
 */
#include "Scripts/Game/text/LanguageVariantSwap.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include "Content/Manifest/menus/Screens.h"
#include "Content/Manifest/parts/UtilityTypes.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/text/Localization.h"

#include <string>

namespace Cobblecart
{
void LanguageVariantSwap::OnEnable()
{
    TypedEvent<LanguageChangedEvent>::AddListener(this, &LanguageVariantSwap::OnLanguageEvent);
    Localization* localization = GenericSingleton<Localization>::GetInstance();
    // A missing localization counts as an empty language, which is handled like any non-Chinese
    // one.
    OnLanguageChanged(IsAlive(localization) ? localization->get_CurrentLanguage() : nullptr);
}

void LanguageVariantSwap::OnDisable()
{
    TypedEvent<LanguageChangedEvent>::RemoveListener(this, &LanguageVariantSwap::OnLanguageEvent);
}

void LanguageVariantSwap::OnLanguageEvent(System::Object* target, const LanguageChangedEvent& event)
{
    if (auto* swap = plat::do2rur::As<LanguageVariantSwap>(target); IsAlive(swap))
        swap->OnLanguageChanged(event.language);
}

void LanguageVariantSwap::OnLanguageChanged(System::String* code)
{
    namespace V = Manifest::LanguageVariants;
    const std::string language = code != nullptr ? code->ToUtf8() : std::string();
    ZizavEngine::Debug::Log(System::String::New((std::string(V::kEventLog) + language).c_str()));
    ZizavEngine::Debug::Log(System::String::New((std::string(V::kCodeLog) + language).c_str()));
    System::String* name = System::String::New(V::kObject);
    // The default comes back only after a swap: starting in another language leaves the scene's
    // own object alone, and going from Chinese through two others in turn brings the default in
    // just once.
    if (language == Manifest::Screens::kChineseCode)
    {
        ReplaceObject(ZizavEngine::GameObject::Find(name), chineseVariant, name);
        swapped = true;
    }
    else if (swapped)
    {
        ReplaceObject(ZizavEngine::GameObject::Find(name), defaultVariant, name);
        swapped = false;
    }
}

// Returns null and leaves the old object in place if either input is dead or the copy fails.
ZizavEngine::GameObject* LanguageVariantSwap::ReplaceObject(ZizavEngine::GameObject* old, ZizavEngine::GameObject* prefab, System::String* name)
{
    if (!IsAlive(old) || !IsAlive(prefab))
        return nullptr;
    ZizavEngine::Transform* place = old->get_transform();
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, place->get_position(), place->get_rotation()));
    if (copy == nullptr)
        return nullptr;
    copy->get_transform()->SetParent(place->get_parent());
    copy->set_name(name);
    // Destroyed last, because place is this object's own transform and is read until here.
    ZizavEngine::Object::Destroy(old);
    return copy;
}
}
