#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Fitting the scenes, laid out for a 4:3 reference screen of 1024 × 768 pixels, to the device's
// screen: objects held at a pixel distance from a screen edge, cameras cropped to part of the
// screen without squashing their picture, lists stacked into a drag scroller, and renderers
// put on their sorting layer.
namespace ZizavEngine
{
class Camera;
class BoxCollider;
}

namespace Cobblecart
{
class DragScroller;

class ScreenEdgeAnchor : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ScreenEdgeAnchor, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kLeft = 0;
    static constexpr std::int32_t kRight = 1;

    DO2RUR_FIELD(Public, std::int32_t, side)
    DO2RUR_FIELD(Public, float, edgeOffset)
    DO2RUR_FIELD(Public, std::int32_t, lastScreenWidth)
    DO2RUR_FIELD(Public, std::int32_t, lastScreenHeight)

    static bool IsScreenNarrowerThan(float a, float b);
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void Reposition();
    DO2RUR_END
};

class CroppedViewport : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CroppedViewport, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Rect, viewport)

    void Ctor() { viewport = ZizavEngine::Rect {0, 0, 1, 1}; }
    DO2RUR_METHOD(Ctor)
    void set_Viewport(ZizavEngine::Rect value) { viewport = value; }
    void Update();
    DO2RUR_METHOD(Update)
    // The rectangle clamped to the screen, as the camera then holds it.
    static ZizavEngine::Rect Apply(ZizavEngine::Camera* camera, ZizavEngine::Rect rect);
    DO2RUR_END
};

class ScrollListFiller : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ScrollListFiller, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, entries)
    DO2RUR_FIELD(Public, std::int32_t, entryCount)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, cursor)
    DO2RUR_FIELD(Public, DragScroller*, scroller)
    DO2RUR_FIELD(Public, ZizavEngine::BoxCollider*, box)
    DO2RUR_FIELD(Public, float, rowHeight)
    DO2RUR_FIELD(Public, float, columnWidth)
    DO2RUR_FIELD(Public, float, visibleLength)

    void Awake();
    DO2RUR_METHOD(Awake)
    void AddEntry(ZizavEngine::GameObject* entry);
    void Clear();
    DO2RUR_END
};

class RendererSortingSetter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RendererSortingSetter, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, sortingLayerName)
    DO2RUR_FIELD(Public, std::int32_t, sortingOrder)

    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};
}
