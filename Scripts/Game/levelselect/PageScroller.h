#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ObjectEvent.h"

// Moves a content transform sideways one screen width per page: the player drags it, a release
// after a long enough horizontal move turns the page, otherwise it eases back. Others set the
// page count, jump to a page and hear every page change.
namespace ZizavEngine
{
class Camera;
}

namespace Cobblecart
{
using PageChangedHandler = void (*)(System::Object* target, std::int32_t oldPage, std::int32_t newPage);
using PageChangedEvent = ObjectEvent<std::int32_t, std::int32_t>;

class PageScroller : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PageScroller, ZizavEngine::NuboBehaviour)
public:
    COBBLE_EVENT_FIELD(Private, PageChangedEvent, PageChanged)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, content)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, lastPointer)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, pressPointer)
    DO2RUR_FIELD(Private, ZizavEngine::Camera*, guiCamera)
    DO2RUR_FIELD(Private, std::int32_t, currentPage)
    DO2RUR_FIELD(Private, std::int32_t, pageCount)

    static constexpr float kEaseRate = 4.0f;
    static constexpr float kSettledSquared = 1e-5f;
    static constexpr float kDragThreshold = 1.0f;
    static constexpr std::int32_t kSwipeFraction = 16;

    void Start() { FindGuiCamera(); }
    DO2RUR_METHOD(Start)
    void OnEnable() { FindGuiCamera(); }
    DO2RUR_METHOD(OnEnable)
    void Update() { UpdateScroll(); }
    DO2RUR_METHOD(Update)

    // The game's events are raised and changed on the main thread only.
    void add_PageChanged(System::Object* target, PageChangedHandler handler)
    {
        PageChanged.Add(target, handler);
    }
    void remove_PageChanged(System::Object* target, PageChangedHandler handler) { PageChanged.Remove(target, handler); }
    std::int32_t get_PageCount() { return pageCount; }
    // Below 1 throws an argument exception and changes nothing.
    void set_PageCount(std::int32_t value);
    std::int32_t get_CurrentPage() { return currentPage; }
    void SetCurrentPage(std::int32_t page);
    void SnapToPage(std::int32_t page);
    ZizavEngine::Vector3 PagePosition(std::int32_t page);
    void FindGuiCamera();
    void UpdateScroll();
    DO2RUR_END

private:
    ZizavEngine::Camera* Camera();
    bool ChangePage(std::int32_t page);
    float WorldX(const ZizavEngine::Vector3& screen);
};
}
