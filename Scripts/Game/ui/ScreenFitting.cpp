/*
 * Keeps scene pieces fitted to whatever size the screen has. An anchored object recomputes its
 * world x when the screen size differs from the one it last used, while a cropped camera rebuilds
 * its projection from scratch on each Update. The list filler keeps a cursor: an entry is placed
 * at it, gets a snap point from it, and then the cursor moves on, so Awake must have found the
 * scroller before the first entry is added. The sorting setter copies its two fields to the
 * renderer at Start.
 */
#include "Scripts/Game/ui/ScreenFitting.h"

#include "Content/Manifest/menus/Menus.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ui/TouchWidgets.h"

#include <algorithm>

namespace Cobblecart
{
namespace
{
// Half the reference view's height, for a reference object without a camera.
constexpr float kFitHalfViewHeight = 10.0f;
// Edge offsets are pixels on a screen this high. Reposition scales them by the real height, so 10
// becomes 20 on a screen 1536 pixels high.
constexpr float kFitReferenceHeight = 768.0f;
}

// Compares aspect ratios, not sizes. The margin of 0.01 keeps a screen of exactly a:b from
// counting as narrower through rounding: for 4 and 3 the limit is 1.323, so 1024 × 768 (1.333)
// gives false and 900 × 768 (1.172) gives true.
bool ScreenEdgeAnchor::IsScreenNarrowerThan(float a, float b)
{
    const float width = static_cast<float>(ZizavEngine::Screen::get_width());
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    return width / height < a / b - 0.01f;
}

void ScreenEdgeAnchor::Start()
{
    Reposition();
}

void ScreenEdgeAnchor::Update()
{
    if (ZizavEngine::Screen::get_width() != lastScreenWidth || ZizavEngine::Screen::get_height() != lastScreenHeight)
        Reposition();
}

void ScreenEdgeAnchor::Reposition()
{
    const std::int32_t screenWidth = ZizavEngine::Screen::get_width(), screenHeight = ZizavEngine::Screen::get_height();
    // A size of zero is not stored, so the last usable size stays and the placement below goes on
    // using it. With no usable size so far, the object is left where it is.
    if (screenWidth > 0 && screenHeight > 0)
    {
        lastScreenWidth = screenWidth;
        lastScreenHeight = screenHeight;
    }
    if (lastScreenWidth <= 0 || lastScreenHeight <= 0)
        return;
    float ax = 0.0f;
    // The scene's views need not be 20 units high: the reference's camera, when it is one, says.
    float halfHeight = kFitHalfViewHeight;
    if (ZizavEngine::GameObject* reference = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(Manifest::Menus::kGuiCameraTag)); IsAlive(reference))
    {
        ax = reference->get_transform()->get_position().x;
        if (ZizavEngine::Camera* camera = GetComponentOf<ZizavEngine::Camera>(reference); IsAlive(camera))
            halfHeight = camera->get_orthographicSize();
    }
    const float w = static_cast<float>(lastScreenWidth), h = static_cast<float>(lastScreenHeight);
    const float half = w * 0.5f;
    // The screen size cancels out of the inset, which ends up as 2 * halfHeight / 768 world units
    // per pixel of edgeOffset. At 1024 × 768 with halfHeight 10, halfView is 13.33, and an offset
    // of -76.8 on the right side gives ax + 11.33.
    const float k = h / kFitReferenceHeight * edgeOffset;
    const float halfView = w * halfHeight / h;
    ZizavEngine::Vector3 position = get_transform()->get_position();
    // A positive edgeOffset moves the object to the right on both sides: inward from the left
    // edge, outward from the right one.
    if (side == kRight)
        position.x = ax + halfView * (half + k) / half;
    else if (side == kLeft)
        position.x = ax + halfView * (k - half) / half;
    else
        return;
    get_transform()->set_position(position);
}

void CroppedViewport::Update()
{
    if (ZizavEngine::Camera* camera = GetComponentOf<ZizavEngine::Camera>(get_gameObject()); IsAlive(camera))
        Apply(camera, viewport);
}

ZizavEngine::Rect CroppedViewport::Apply(ZizavEngine::Camera* camera, ZizavEngine::Rect rect)
{
    // What sticks out left of or below the screen is also taken off the size, so the opposite edge
    // stays put: x -0.2 with width 0.5 becomes x 0 with width 0.3.
    float x = rect.m_XMin, y = rect.m_YMin, width = rect.m_Width, height = rect.m_Height;
    if (x < 0.0f)
        width += x, x = 0.0f;
    if (y < 0.0f)
        height += y, y = 0.0f;
    width = std::min(width, 1.0f - x);
    height = std::min(height, 1.0f - y);
    // The full rectangle and the reset must come before the matrix is read. Otherwise it could
    // still hold the crop of the previous call, and the crops would pile up frame after frame.
    camera->set_rect(ZizavEngine::Rect {0, 0, 1, 1});
    camera->ResetProjectionMatrix();
    const ZizavEngine::Matrix4x4 full = camera->get_projectionMatrix();
    const ZizavEngine::Rect clamped {x, y, width, height};
    camera->set_rect(clamped);
    const ZizavEngine::Quaternion none {0, 0, 0, 1};
    // Together s and t stretch the cropped part of the full picture over the whole clip range of
    // -1 to 1. With x 0.25 and width 0.5 the crop's left edge lies at -0.5 in the full picture: s
    // takes it to -0.5 / 0.5 + 1 = 0, and t subtracts 1 to give -1.
    const ZizavEngine::Matrix4x4 s = ZizavEngine::Matrix4x4Math::TRS(ZizavEngine::Vector3 {1 / width - 1, 1 / height - 1, 0}, none, ZizavEngine::Vector3 {1 / width, 1 / height, 1});
    const ZizavEngine::Matrix4x4 t = ZizavEngine::Matrix4x4Math::TRS(ZizavEngine::Vector3 {-2 * x / width, -2 * y / height, 0}, none, ZizavEngine::Vector3 {1, 1, 1});
    camera->set_projectionMatrix(ZizavEngine::Matrix4x4Math::Multiply(ZizavEngine::Matrix4x4Math::Multiply(t, s), full));
    return clamped;
}

void ScrollListFiller::Awake()
{
    scroller = GetComponentOf<DragScroller>(get_gameObject());
    box = GetComponentOf<ZizavEngine::BoxCollider>(get_gameObject());
}

void ScrollListFiller::AddEntry(ZizavEngine::GameObject* entry)
{
    plat::do2rur::Ref<ZizavEngine::GameObject>(entry)->get_transform()->set_localPosition(cursor);
    entries = Append(entries, entryCount, entry);
    plat::do2rur::Ref<DragScroller> list(scroller);
    // The cursor is negated because bringing an entry into view moves the list the opposite way.
    list->AddSnapPoint(-cursor.x, -cursor.y - rowHeight * 0.5f, -cursor.z);
    if (list->axis == DragScroller::kAxisY)
    {
        cursor.y -= rowHeight;
        if (IsAlive(box))
        {
            ZizavEngine::Vector3 size = box->get_size(), centre = box->get_center();
            size.y = cursor.y;
            centre.y = cursor.y * 0.5f;
            box->set_size(size);
            box->set_center(centre);
        }
        // The scroll range grows only once the rows are longer than the visible part: 5 rows of
        // height 2 with a visible length of 6 give a maximum of 4. It is kept from falling below
        // the minimum.
        if (static_cast<float>(entryCount) * rowHeight > visibleLength)
        {
            list->maxPosition.y = static_cast<float>(entryCount) * rowHeight - visibleLength;
            if (list->maxPosition.y < list->minPosition.y)
                list->maxPosition.y = list->minPosition.y;
        }
        return;
    }
    if (list->axis == DragScroller::kAxisX)
    {
        cursor.x += columnWidth;
        if (IsAlive(box))
        {
            ZizavEngine::Vector3 size = box->get_size(), centre = box->get_center();
            size.x = cursor.x;
            centre.x = cursor.x * 0.5f;
            box->set_size(size);
            box->set_center(centre);
        }
    }
    cursor = cursor + ZizavEngine::Vector3 {-rowHeight, columnWidth, 0};
}

// Entries destroyed elsewhere are skipped. The cursor goes back to the origin so that the next
// AddEntry starts a new list there.
void ScrollListFiller::Clear()
{
    for (std::int32_t i = 0; i < entryCount; ++i)
        if (IsAlive((*entries)[i]))
            ZizavEngine::Object::Destroy((*entries)[i]);
    entries = nullptr;
    entryCount = 0;
    cursor = ZizavEngine::Vector3 {0, 0, 0};
    if (IsAlive(scroller))
        scroller->ResetPosition();
}

// The fields are read here and nowhere else in the class, so a later change to them does not reach
// the renderer unless Start runs again.
void RendererSortingSetter::Start()
{
    if (ZizavEngine::Renderer* renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject()); IsAlive(renderer))
    {
        renderer->set_sortingLayerName(sortingLayerName != nullptr ? sortingLayerName : System::String::New(""));
        renderer->set_sortingOrder(sortingOrder);
    }
}
}
