/*
 * Arranges a menu panel's children by configuration and language. Awake records where two of them
 * stand, and Start then applies the scale and the layout, which places those two relative to the
 * recorded positions. Children are found by name at each use, and a missing one is skipped.
 */
#include "Scripts/Game/screens/MenuPanelLayout.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include "Content/Manifest/menus/MenuPanelLayout.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/links/ExternalLinks.h"
#include "Scripts/Game/text/Localization.h"

namespace Cobblecart
{
namespace LayoutNames = Manifest::MenuPanelLayout;
using ZizavEngine::Vector3;

ZizavEngine::Transform* MenuPanelLayout::Child(const char* name)
{
    return get_transform()->Find(System::String::New(name));
}

namespace
{
// A panel laid out for another build may lack some children: those are left out, not a crash.
void SetActiveIfThere(ZizavEngine::Transform* child, bool active)
{
    if (IsAlive(child))
        child->get_gameObject()->SetActive(active);
}

void PlaceIfThere(ZizavEngine::Transform* child, const Vector3& at)
{
    if (IsAlive(child))
        child->set_localPosition(at);
}
}

// Has to run before the first layout: recorded after a shift, the moved places would count as home
// and the next layout would shift them again. A missing child leaves its field unchanged.
void MenuPanelLayout::StoreHomePositions()
{
    if (ZizavEngine::Transform* a = Child(LayoutNames::ChildA); IsAlive(a))
        homePositionA = a->get_localPosition();
    if (ZizavEngine::Transform* b = Child(LayoutNames::ChildB); IsAlive(b))
        homePositionB = b->get_localPosition();
}

void MenuPanelLayout::ApplyConfigScale()
{
    if (!GameConfig::get_Text1IsFixedValue())
        return;
    ZizavEngine::Transform* enlarged = Child(LayoutNames::ChildC);
    if (!IsAlive(enlarged))
        return;
    enlarged->set_localScale(Vector3 {1.5f, 1.5f, 1.5f});
    enlarged->set_localPosition(Vector3 {0.0f, 0.0f, 0.0f});
}

void MenuPanelLayout::ApplyLayout()
{
    // The fixed configuration hides its five children and stops here, so language and positions
    // play no part.
    if (GameConfig::get_Text1IsFixedValue())
    {
        for (const char* name : {LayoutNames::ChildD, LayoutNames::ChildE, LayoutNames::ChildF, LayoutNames::ChildA, LayoutNames::ChildB})
            SetActiveIfThere(Child(name), false);
        return;
    }
    Localization* language = GenericSingleton<Localization>::GetInstance();
    // Without a live Localization or a language code, only the configuration flag can cause the
    // shift.
    System::String* code = IsAlive(language) ? language->get_CurrentLanguage() : nullptr;
    const bool shifted = (code != nullptr && code->ToUtf8() == LayoutNames::ShiftLanguageCode) || GameConfig::get_Flag8();
    // Set from the home positions, so that a second layout does not move them further.
    const Vector3 left = shifted ? Vector3 {-kShift, 0.0f, 0.0f} : Vector3 {0.0f, 0.0f, 0.0f};
    // Set both ways, so a layout run again after a language change can bring the child back. A
    // home x of 5 becomes 5 - 3.74 = 1.26 when shifted and returns to 5 when not.
    SetActiveIfThere(Child(LayoutNames::ChildF), !shifted);
    PlaceIfThere(Child(LayoutNames::ChildA), homePositionA + left);
    PlaceIfThere(Child(LayoutNames::ChildB), homePositionB + left);
}

void MenuPanelLayout::PlayPanelAnimation()
{
    // A panel without an Animation stays still.
    if (ZizavEngine::Animation* animation = GetComponentOf<ZizavEngine::Animation>(get_gameObject()))
        animation->Play(System::String::New(LayoutNames::PanelAnimationName));
}

void MenuPanelLayout::OpenLink(std::int32_t kind)
{
    ExternalLinks::get_Instance()->Open(kind);
}
}
