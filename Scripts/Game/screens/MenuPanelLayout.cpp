#include "Scripts/Game/screens/MenuPanelLayout.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include "Content/Manifest/MenuPanelLayout.h"
#include "Scripts/Engine/AnimationModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/links/ExternalLinks.h"
#include "Scripts/Game/ui/Localization.h"

namespace Cobblecart
{
namespace LayoutNames = Manifest::MenuPanelLayout;
using ZizavEngine::Vector3;

ZizavEngine::Transform* MenuPanelLayout::Child(const char* name)
{
    return get_transform()->Find(System::String::New(name));
}

void MenuPanelLayout::StoreHomePositions()
{
    homePositionA = Child(LayoutNames::kChildA)->get_localPosition();
    homePositionB = Child(LayoutNames::kChildB)->get_localPosition();
}

void MenuPanelLayout::ApplyConfigScale()
{
    if (!GameConfig::get_Text1IsFixedValue())
        return;
    ZizavEngine::Transform* enlarged = Child(LayoutNames::kChildC);
    enlarged->set_localScale(Vector3 {1.5f, 1.5f, 1.5f});
    enlarged->set_localPosition(Vector3 {0.0f, 0.0f, 0.0f});
}

void MenuPanelLayout::ApplyLayout()
{
    if (GameConfig::get_Text1IsFixedValue())
    {
        for (const char* name : {LayoutNames::kChildD, LayoutNames::kChildE, LayoutNames::kChildF, LayoutNames::kChildA, LayoutNames::kChildB})
            Child(name)->get_gameObject()->SetActive(false);
        return;
    }
    Localization* language = GenericSingleton<Localization>::GetInstance();
    System::String* code = IsAlive(language) ? language->get_CurrentLanguage() : nullptr;
    const bool shifted = (code != nullptr && code->ToUtf8() == LayoutNames::kShiftLanguageCode) || GameConfig::get_Flag8();
    // Set from the home positions, so that a second layout does not move them further.
    const Vector3 left = shifted ? Vector3 {-kShift, 0.0f, 0.0f} : Vector3 {0.0f, 0.0f, 0.0f};
    Child(LayoutNames::kChildF)->get_gameObject()->SetActive(!shifted);
    Child(LayoutNames::kChildA)->set_localPosition(homePositionA + left);
    Child(LayoutNames::kChildB)->set_localPosition(homePositionB + left);
}

void MenuPanelLayout::PlayPanelAnimation()
{
    if (ZizavEngine::Animation* animation = GetComponentOf<ZizavEngine::Animation>(get_gameObject()))
        animation->Play(System::String::New(LayoutNames::kPanelAnimationName));
}

void MenuPanelLayout::OpenLink(std::int32_t kind)
{
    ExternalLinks::get_Instance()->Open(kind);
}
}
