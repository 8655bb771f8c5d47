#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// A rectangular frame of nine pieces (corners, edges stretched along their own x, a centre)
// and two side pieces, laid out around a size in world units in the parent's local space.
namespace Cobblecart
{
class FrameLayout : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FrameLayout, ZizavEngine::NuboBehaviour)
public:
    static constexpr int kPieceCount = 9;
    static constexpr float kSideDistance = 8.2f;
    static constexpr float kSideDepth = -5.0f;

    // 0 top-left, 1 top, 2 top-right, 3 right, 4 bottom-right, 5 bottom, 6 bottom-left, 7 left, 8 centre.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Transform*>*, pieces)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Vector3>*, offsets)
    // 0 right, 1 left.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Transform*>*, sidePieces)
    DO2RUR_FIELD(Public, float, width)
    DO2RUR_FIELD(Public, float, height)
    DO2RUR_FIELD(Public, bool, layoutEnabled)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    float get_InnerWidth();
    DO2RUR_METHOD(get_InnerWidth)
    float get_InnerHeight();
    DO2RUR_METHOD(get_InnerHeight)
    float get_HalfWidth() { return get_InnerWidth() * 0.5f; }
    DO2RUR_METHOD(get_HalfWidth)
    float get_HalfHeight() { return get_InnerHeight() * 0.5f; }
    DO2RUR_METHOD(get_HalfHeight)
    void Layout();
    DO2RUR_METHOD(Layout)
    void RefreshFirst() { Layout(); }
    DO2RUR_METHOD(RefreshFirst)
    void RefreshSecond() { Layout(); }
    DO2RUR_METHOD(RefreshSecond)
    // The frame takes its size when it starts and again whenever it is switched on.
    void Start() { RefreshFirst(); }
    DO2RUR_METHOD(Start)
    void OnEnable() { RefreshSecond(); }
    DO2RUR_METHOD(OnEnable)
    DO2RUR_END
};
}
