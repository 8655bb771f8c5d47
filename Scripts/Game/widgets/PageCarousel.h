#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// A horizontal row of selectable items in an orthographic view, dragged sideways by the
// player: it coasts, then settles with the selected item at the centre. Items are sized from
// the visible width, scaled by their distance from the centre and split into two pages the
// carousel flips between. The selection, the page and the page-two index are saved settings.
// One carousel is live at a time.
namespace ZizavEngine
{
class AnimationCurve;
class Camera;
}

namespace Cobblecart
{
class LevelCatalog;
class PageCarousel;
struct KeyPressedEvent;

// An item that can be tapped; the carousel gives each of its instances a reference back.
class CarouselItem : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CarouselItem, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, PageCarousel*, carousel)
    DO2RUR_END
};

// Marks a part of an item a press on which does not select the item.
class CarouselItemBlocker : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CarouselItemBlocker, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_END
};

class PageCarousel : public CachedBehaviour
{
    DO2RUR_CLASS(PageCarousel, CachedBehaviour)
public:
    static constexpr std::int32_t kEscapeKey = 27;
    DO2RUR_FIELD(Public, LevelCatalog*, itemSource)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, leadItems)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, pageOneItems)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, pageTwoItems)
    DO2RUR_FIELD(Public, float, minSpacing)
    DO2RUR_FIELD(Public, float, maxSpacing)
    DO2RUR_FIELD(Public, float, margin)
    DO2RUR_FIELD(Public, float, edge)
    DO2RUR_FIELD(Public, std::int32_t, inertiaDivisor)
    DO2RUR_FIELD(Public, float, overscroll)
    DO2RUR_FIELD(Public, ZizavEngine::AnimationCurve*, scaleCurve)
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, leadOffsets)
    DO2RUR_FIELD(Private, std::int32_t, pageSize)
    DO2RUR_FIELD(Private, std::int32_t, lastScreenWidth)
    DO2RUR_FIELD(Private, std::int32_t, lastScreenHeight)
    DO2RUR_FIELD(Private, ZizavEngine::Camera*, viewCamera)
    DO2RUR_FIELD(Private, bool, pressing)
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, pressStart)
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, lastPointer)
    DO2RUR_FIELD(Private, float, gizmoMarkA)
    DO2RUR_FIELD(Private, float, gizmoMarkB)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, container)
    DO2RUR_FIELD(Private, float, itemWidth)
    DO2RUR_FIELD(Private, float, itemHeight)
    DO2RUR_FIELD(Private, float, velocity)
    DO2RUR_FIELD(Private, bool, settlePending)
    DO2RUR_FIELD(Public, bool, interactive)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, selected)
    DO2RUR_FIELD(Private, bool, dragging)
    DO2RUR_FIELD(Private, bool, pageTwo)
    DO2RUR_FIELD(Private, bool, flipping)
    DO2RUR_FIELD(Private, float, flipPosition)
    DO2RUR_FIELD(Private, bool, initialised)
    DO2RUR_FIELD(Private, ZizavEngine::Animation*, flipAnimation)
    DO2RUR_FIELD(Private, float, settleSpeed)
    DO2RUR_FIELD(Public, float, scaleNear)
    DO2RUR_FIELD(Public, float, scaleFar)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)

    static PageCarousel* get_Instance() { return s_Instance; }
    bool get_IsPageTwo() { return pageTwo; }
    bool get_IsFlipping() { return flipping; }
    plat::do2rur::Array<ZizavEngine::GameObject*>* get_PageOneItems() { return pageOneItems; }
    plat::do2rur::Array<ZizavEngine::GameObject*>* get_ActiveItems() { return pageTwo ? pageTwoItems : pageOneItems; }
    std::int32_t get_ActiveCount() { return Count(get_ActiveItems()); }
    ZizavEngine::GameObject* get_Selected() { return selected; }
    ZizavEngine::GameObject* get_Container() { return container; }
    float get_Velocity() { return velocity; }
    float get_Margin() { return margin; }
    float get_ItemWidth() { return itemWidth; }
    float get_FlipPosition() { return flipPosition; }
    std::int32_t get_PageSize() { return pageSize; }

    float ComputeSpacing();
    float get_ContentWidth();
    void Layout();
    void Select(ZizavEngine::GameObject* item);
    void Scroll(float delta, bool reselect);
    void ApplyScales();
    void OnItemTapped(ZizavEngine::Component* component);
    void SelectIndex(std::int32_t index, bool onPageTwo);
    void RemapSelection();
    void SetFlip(float position);
    void StartFlip(bool toOtherPage);
    plat::do2rur::Iterator FlipRoutine(bool toOtherPage);
    static bool IsInTouchBand(float y);
    void OnKeyEvent(std::int32_t keyCode);
    DO2RUR_END

private:
    static std::int32_t Count(plat::do2rur::Array<ZizavEngine::GameObject*>* items) { return items != nullptr ? items->Length() : 0; }
    bool HasLead() { return Count(leadItems) > 0; }
    ZizavEngine::GameObject* Lead() { return (*leadItems)[0]; }
    float WorldXOfPointer(ZizavEngine::Vector2 position);
    void PickAt(ZizavEngine::Vector2 position);
    void ReplaceByInstances(plat::do2rur::Array<ZizavEngine::GameObject*>* items, bool deactivate);
    void PoseFlipAnimation(float normalizedTime);
    static void OnKeyPressed(System::Object* target, const KeyPressedEvent& event);

    static inline PageCarousel* s_Instance = nullptr;
};

// Selects or stores an index in a carousel.
class PageCarouselButton : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PageCarouselButton, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, PageCarousel*, carousel)
    DO2RUR_FIELD(Public, std::int32_t, index)
    DO2RUR_FIELD(Public, bool, pageTwo)
    void SelectInCarousel();
    DO2RUR_METHOD(SelectInCarousel)
    void StoreAsPageTwoIndex();
    DO2RUR_METHOD(StoreAsPageTwoIndex)
    DO2RUR_END
};
}
