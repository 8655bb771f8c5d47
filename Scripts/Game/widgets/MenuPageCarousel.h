#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace ZizavEngine
{
class Camera;
}

namespace Cobblecart
{
struct KeyPressedEvent;
}

// A menu screen's strip of pages side by side: dragged sideways, it coasts and snaps so that one
// page sits at the centre; pages away from the centre shrink and cannot be pressed, and with
// wrapping on the strip runs round endlessly. Escape, or the screen's back button (a touch has no
// escape key), leaves the screen for the main menu.
namespace Cobblecart::Menus
{
class PageCarousel : public Cobblecart::MenuScreen
{
    DO2RUR_CLASS(PageCarousel, Cobblecart::MenuScreen)
public:
    static constexpr std::int32_t kEscapeKey = 27;
    // The action of the screen's back button.
    static constexpr std::int32_t kBack = 1;
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, pages)
    DO2RUR_FIELD(Public, float, spacing)
    DO2RUR_FIELD(Public, std::int32_t, damping)
    DO2RUR_FIELD(Public, float, falloffDistance)
    DO2RUR_FIELD(Public, float, snapSpeed)
    DO2RUR_FIELD(Public, bool, wrap)
    DO2RUR_FIELD(Private, std::int32_t, screenWidth)
    DO2RUR_FIELD(Private, std::int32_t, screenHeight)
    DO2RUR_FIELD(Private, ZizavEngine::Camera*, camera)
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, dragStartScreen)
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, lastScreen)
    DO2RUR_FIELD(Private, float, leftLimit)
    DO2RUR_FIELD(Private, float, rightLimit)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, container)
    DO2RUR_FIELD(Private, float, pageWidth)
    DO2RUR_FIELD(Private, float, pageHeight)
    DO2RUR_FIELD(Private, float, velocity)
    DO2RUR_FIELD(Private, bool, coasting)
    DO2RUR_FIELD(Public, bool, inputEnabled)
    DO2RUR_FIELD(Private, bool, dragging)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, centrePage)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDrawGizmos();
    DO2RUR_METHOD(OnDrawGizmos)
    void Layout();
    DO2RUR_METHOD(Layout)
    void Move(float dx, bool findCentre);
    DO2RUR_METHOD(Move)
    void OnKey(std::int32_t keyCode);
    DO2RUR_METHOD(OnKey)
    void GoBack();
    DO2RUR_METHOD(GoBack)
    void OnMenuButton(std::int32_t action, std::int32_t argument) override;
    static void ConsumePendingFlag();
    DO2RUR_METHOD(ConsumePendingFlag)
    static bool IsInBand(float y);
    DO2RUR_METHOD(IsInBand)
    void OnBlockedInput() {}
    DO2RUR_METHOD(OnBlockedInput)

    ZizavEngine::GameObject* get_CentrePage() { return centrePage; }
    ZizavEngine::GameObject* get_Container() { return container; }
    float get_Velocity() { return velocity; }
    bool get_IsCoasting() { return coasting; }
    bool get_IsDragging() { return dragging; }
    float get_LeftLimit() { return leftLimit; }
    float get_RightLimit() { return rightLimit; }
    float get_PageWidth() { return pageWidth; }
    DO2RUR_END

private:
    std::int32_t PageCount() { return pages != nullptr ? pages->Length() : 0; }
    void ScalePages();
    static void OnKeyPressed(System::Object* target, const KeyPressedEvent& event);
};
} // namespace Cobblecart::Menus
