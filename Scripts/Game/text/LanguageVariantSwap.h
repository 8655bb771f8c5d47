#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// Shows the Chinese variant of a scene object while the language is Chinese, and the default
// variant again once it is not: the named scene object is replaced by a copy of the variant in
// its place, under its parent, with its name.
namespace Cobblecart
{
struct LanguageChangedEvent;

class LanguageVariantSwap : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LanguageVariantSwap, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, chineseVariant)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, defaultVariant)
    DO2RUR_FIELD(Public, bool, swapped)

    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)

    void OnLanguageChanged(System::String* code);
    // The copy of the prefab that took the old object's place; null without a prefab or an old
    // object (nothing is replaced then).
    static ZizavEngine::GameObject* ReplaceObject(ZizavEngine::GameObject* old, ZizavEngine::GameObject* prefab, System::String* name);
    void ClearSwapped() { swapped = false; }
    void Unused() {}
    DO2RUR_END

private:
    static void OnLanguageEvent(System::Object* target, const LanguageChangedEvent& event);
};
}
