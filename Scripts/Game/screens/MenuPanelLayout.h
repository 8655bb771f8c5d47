#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// A menu panel's buttons laid out by the build's configuration and the language: the fixed
// configuration hides five of them (and enlarges another); one language, or a configuration
// flag, hides one and moves two left to close the gap. The panel's buttons also open links,
// hide the panel and play its animation through it.
namespace Cobblecart
{
class MenuPanelLayout : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MenuPanelLayout, ZizavEngine::NuboBehaviour)
public:
    static constexpr float kShift = 3.74f;

    DO2RUR_FIELD(Public, ZizavEngine::Vector3, homePositionA)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, homePositionB)

    // Home positions first, then the configuration's looks.
    void Awake() { StoreHomePositions(); }
    DO2RUR_METHOD(Awake)
    void Start()
    {
        ApplyConfigScale();
        ApplyLayout();
    }
    DO2RUR_METHOD(Start)

    void StoreHomePositions();
    DO2RUR_METHOD(StoreHomePositions)
    void ApplyConfigScale();
    DO2RUR_METHOD(ApplyConfigScale)
    void ApplyLayout();
    DO2RUR_METHOD(ApplyLayout)
    void HidePanel() { get_gameObject()->SetActive(false); }
    DO2RUR_METHOD(HidePanel)
    void PlayPanelAnimation();
    DO2RUR_METHOD(PlayPanelAnimation)
    static void OpenLink(std::int32_t kind);
    DO2RUR_METHOD(OpenLink)
    DO2RUR_END

private:
    ZizavEngine::Transform* Child(const char* name);
};
}
