/*
 * Arranges a frame's pieces around the local origin, using half sizes derived from the clamped
 * width and height, and stretches the edges and centre to span the gaps. Layout does all the work
 * and can be repeated, since it sets positions and scales outright instead of adding to them.
 * Missing arrays and dead entries are skipped.
 */
#include "Scripts/Game/screens/FrameLayout.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
namespace
{
// Past ten units the stretched pieces grow a little more than the frame, so they overlap.
float Extra(float size)
{
    // A size of 20 gives 1.5. At exactly 10 the result is 0, so the growth starts without a jump.
    return size < 10.0f ? 0.0f : (size - 10.0f) * 0.15f;
}
}

void FrameLayout::Ctor()
{
    width = 2.0f;
    height = 2.0f;
    layoutEnabled = true;
}

float FrameLayout::get_InnerWidth()
{
    // The default width of 2 is raised to 3, giving an inner width of 2 and a half width of 1.
    return ZizavEngine::Mathf::Clamp(width, 3.0f, 100.0f) - 1.0f;
}

float FrameLayout::get_InnerHeight()
{
    return ZizavEngine::Mathf::Clamp(height, 3.0f, 100.0f) - 1.0f;
}

void FrameLayout::Layout()
{
    if (!layoutEnabled || pieces == nullptr || offsets == nullptr)
        return;
    const float hw = get_HalfWidth();
    const float hh = get_HalfHeight();
    const float ex = Extra(width);
    const float ey = Extra(height);
    using ZizavEngine::Vector3;
    const Vector3 up {0.0f, 1.0f, 0.0f};
    const Vector3 right {1.0f, 0.0f, 0.0f};
    // Listed in the index order of pieces; the scale choices below depend on the same order.
    const Vector3 bases[kPieceCount] = {
        {-hw, hh, 0.0f},
        {0.0f, hh, 0.0f},
        {hw, hh, 0.0f},
        {hw, 0.0f, 0.0f},
        {hw, -hh, 0.0f},
        {0.0f, -hh, 0.0f},
        {-hw, -hh, 0.0f},
        {-hw, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f},
    };
    for (int i = 0; i < kPieceCount; ++i)
    {
        if (pieces->Length() <= i || !IsAlive((*pieces)[i]))
            continue;
        ZizavEngine::Transform* piece = (*pieces)[i];
        // A piece with no matching offset keeps its position but is still scaled.
        if (offsets->Length() > i)
            piece->set_localPosition(bases[i] + (*offsets)[i]);
        // At width 20 the half width is 9.5 and the extra 1.5, so the top and bottom pieces get an
        // x scale of 11. Corners keep their scale.
        if (i == 1 || i == 5)
            piece->set_localScale(up + right * (ex + hw));
        else if (i == 3 || i == 7)
            piece->set_localScale(up + right * (ey + hh));
        else if (i == 8)
            piece->set_localScale(right * (ex + hw + 0.2f) + up * (ey + hh + 0.2f));
    }
    if (sidePieces == nullptr)
        return;
    if (sidePieces->Length() >= 1 && IsAlive((*sidePieces)[0]))
        (*sidePieces)[0]->set_localPosition(Vector3 {kSideDistance + hw, 0.0f, kSideDepth});
    if (sidePieces->Length() >= 2 && IsAlive((*sidePieces)[1]))
        (*sidePieces)[1]->set_localPosition(Vector3 {-(kSideDistance + hw), 0.0f, kSideDepth});
}
}
