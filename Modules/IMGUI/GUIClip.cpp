/*
 * Keeps the GUI's matrix and clip stack and translates the mouse, the visible area and the
 * device's projection between absolute and clip coordinates. BeginOnGUI saves the event's absolute
 * mouse and resets the context; pushes, pops and matrix changes then edit the state and go through
 * ApplyClip, which derives the inverse matrix, visible rectangle and event mouse afresh. Because
 * it starts from the saved absolute positions, nested changes don't accumulate in the event. On a
 * repaint ApplyClip also loads the clip into the device. EndOnGUI closes the pass and writes the
 * absolute mouse and delta back.
 */
#include "Modules/IMGUI/GUIClip.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/GUITextureClip.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Math/VectorInt.h"

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/InputEventRecord.h"

#include <algorithm>
#include <cmath>

namespace IMGUI
{
namespace
{
// Stands in for the innermost clip when the stack is empty. Corner and scroll offset add up to
// zero (-10000 + 10000), so its coordinates equal the absolute GUI coordinates.
const GUIClipRecord kRootClip {Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f), Vector2f(10000.0f, 10000.0f), Vector2f(0.0f, 0.0f)};

void LogError(const char* message)
{
    LogString(message, 0, "", 0, 1);
}

// The point through the matrix with the perspective division; (0, 0) when w vanishes.
Vector2f Project(const Matrix4x4f& m, Vector2f p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(x / w, y / w);
}

// The point through the matrix without the perspective division; the bottom row is ignored.
Vector2f Affine(const Matrix4x4f& m, Vector2f p)
{
    return Vector2f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3), m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3));
}

// The length of a column's first three entries, which is the scale along that axis whatever the
// rotation.
float AxisLength(const Matrix4x4f& m, int column)
{
    return std::sqrt(m.Get(0, column) * m.Get(0, column) + m.Get(1, column) * m.Get(1, column) + m.Get(2, column) * m.Get(2, column));
}

// Left and top inclusive, right and bottom exclusive.
bool Inside(const Rectf& r, Vector2f p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}
}

void BeginOnGUI(GUIClipContext& clip, InputEventRecord& event)
{
    clip.absoluteMousePosition = event.mousePosition;
    // The previous position is rebuilt from the delta, as (50, 60) with delta (5, 5) gives (45,
    // 55). Both must be saved before ApplyClip, which overwrites the event's mouse.
    clip.lastAbsoluteMousePosition = event.mousePosition - event.delta;
    clip.matrix = Matrix4x4f::identity;
    clip.inverseMatrix = Matrix4x4f::identity;
    clip.clips.clear();
    clip.rootRect = Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f);
    ApplyClip(clip, event);
}

void EndOnGUI(GUIClipContext& clip, InputEventRecord& event)
{
    // After an ignored or used event leftover clips are not reported, because a pass may stop
    // early; they stay on the stack until the next BeginOnGUI clears it.
    if (event.type != InputEventRecord::kIgnore && event.type != InputEventRecord::kUsed && !clip.clips.empty())
    {
        LogError("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
        clip.clips.clear();
    }
    clip.scale = 1.0f;
    event.mousePosition = clip.absoluteMousePosition;
    event.delta = clip.absoluteMousePosition - clip.lastAbsoluteMousePosition;
}

void EndThroughException(GUIClipContext& clip)
{
    clip.clips.clear();
}

// The scroll offset goes in and out: the caller gets back the value that was stored in the record.
// The stack holds rectangles already cut to their parents, so only the innermost one has to be
// looked at here.
void PushClip(GUIClipContext& clip, InputEventRecord& event, const Rectf& r, Vector2f& s, Vector2f o, bool resetOffset)
{
    float x = r.x, y = r.y, xMax = r.x + r.width, yMax = r.y + r.height;
    Vector2f parentOffset(0.0f, 0.0f);
    if (!clip.clips.empty())
    {
        const GUIClipRecord& p = clip.clips.back();
        const float dx = p.physicalRect.x + p.scrollOffset.x, dy = p.physicalRect.y + p.scrollOffset.y;
        x += dx;
        xMax += dx;
        y += dy;
        yMax += dy;
        if (x < p.physicalRect.x)
        {
            // Moving the left edge in must not move the content, so the overhang goes into the
            // scroll offset. A child at x -10 in a parent at 100 starts at 90: the offset drops by
            // 10, the edge becomes 100, and that edge is local x 10.
            s.x += x - p.physicalRect.x;
            x = p.physicalRect.x;
        }
        if (y < p.physicalRect.y)
        {
            s.y += y - p.physicalRect.y;
            y = p.physicalRect.y;
        }
        // The outer max keeps the size from going negative. In a parent spanning 100 to 150, a
        // child from 180 to 200 gets its right edge cut to 150, then raised to 180, for a width of
        // 0.
        xMax = std::max(std::min(xMax, p.physicalRect.x + p.physicalRect.width), x);
        yMax = std::max(std::min(yMax, p.physicalRect.y + p.physicalRect.height), y);
        parentOffset = p.globalRenderOffset;
    }
    const float w = xMax - x, h = yMax - y;
    GUIClipRecord record;
    if (!resetOffset)
        record = {Rectf(x, y, w, h), s, parentOffset + o};
    else
    {
        // Cancels the matrix's scale and translation inside this clip.
        const float sx = clip.matrix.Get(0, 0) + 1e-6f, sy = clip.matrix.Get(1, 1) + 1e-6f;
        // Replaces the caller's offset by the matrix's translation in scaled units: a translation
        // of 30 at scale 2 gives 15. The small term added above keeps a scale of exactly 0 from
        // dividing by zero.
        s = Vector2f(clip.matrix.Get(0, 3) / sx, clip.matrix.Get(1, 3) / sy);
        // Resizes about the centre: at scale 2 a width of 100 becomes 50 and the left edge moves
        // in by 25.
        record.physicalRect = Rectf(x + w * (1.0f - 1.0f / sx) / 2.0f, y + h * (1.0f - 1.0f / sy) / 2.0f, w / sx, h / sy);
        record.scrollOffset = s;
        record.globalRenderOffset = o + s + Vector2f(record.physicalRect.x, record.physicalRect.y);
    }
    clip.clips.push_back(record);
    ApplyClip(clip, event);
}

void PopClip(GUIClipContext& clip, InputEventRecord& event)
{
    if (clip.clips.empty())
    {
        LogError("Invalid GUIClip stack popping");
        return;
    }
    clip.clips.pop_back();
    ApplyClip(clip, event);
}

void SetGUIMatrix(GUIClipContext& clip, InputEventRecord& event, const Matrix4x4f& m)
{
    Matrix4x4f inverse;
    // Checked before anything is stored, so a refused matrix leaves the old one and the event's
    // mouse in force.
    if (!InvertFull(m, inverse))
    {
        LogError("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    clip.matrix = m;
    clip.inverseMatrix = inverse;
    ApplyClip(clip, event);
}

Vector2f Unclip(const GUIClipContext& clip, Vector2f point)
{
    Vector2f p = Project(clip.inverseMatrix, point);
    if (!clip.clips.empty())
    {
        const GUIClipRecord& c = clip.clips.back();
        // Undoes the offset that ClipDrawingMatrix applies. With a clip at (30, 40) and scroll (0,
        // -15), the point (50, 60) becomes (20, 35). An empty stack needs no step here, as the
        // root's offset is zero.
        p = p - c.scrollOffset - Vector2f(c.physicalRect.x, c.physicalRect.y);
    }
    return p;
}

void ApplyClip(GUIClipContext& clip, InputEventRecord& event)
{
    if (!InvertFull(clip.matrix, clip.inverseMatrix))
        clip.inverseMatrix = Matrix4x4f::identity;
    clip.scale = (AxisLength(clip.matrix, 0) + AxisLength(clip.matrix, 1)) / 2.0f;

    const Rectf& root = clip.rootRect;
    // All four corners are needed, since under a rotation any of them can be the extreme one.
    const Vector2f corners[4] = {Affine(clip.inverseMatrix, Vector2f(root.x, root.y)), Affine(clip.inverseMatrix, Vector2f(root.x + root.width, root.y)),
        Affine(clip.inverseMatrix, Vector2f(root.x, root.y + root.height)), Affine(clip.inverseMatrix, Vector2f(root.x + root.width, root.y + root.height))};
    float bx0 = corners[0].x, by0 = corners[0].y, bx1 = bx0, by1 = by0;
    for (const Vector2f& c : corners)
    {
        bx0 = std::min(bx0, c.x);
        by0 = std::min(by0, c.y);
        bx1 = std::max(bx1, c.x);
        by1 = std::max(by1, c.y);
    }
    const Rectf bounds(bx0, by0, bx1 - bx0, by1 - by0);
    if (clip.clips.empty())
        clip.visibleRect = bounds;
    else
    {
        const GUIClipRecord& c = clip.clips.back();
        const Rectf v(-c.scrollOffset.x, -c.scrollOffset.y, c.physicalRect.width, c.physicalRect.height);
        if (v.width > 1e-5f && bounds.width > 1e-5f && bounds.height > 1e-5f && v.height > 1e-5f)
        {
            // Moves the root's bounds into the clip's own coordinates, where v already is, so that
            // the two can be intersected.
            const Rectf b(bounds.x - (c.physicalRect.x + c.scrollOffset.x), bounds.y - (c.physicalRect.y + c.scrollOffset.y), bounds.width, bounds.height);
            const float left = std::max(v.x, b.x), top = std::max(v.y, b.y);
            const float right = std::min(v.x + v.width, b.x + b.width), bottom = std::min(v.y + v.height, b.y + b.height);
            clip.visibleRect = Rectf(left, top, right - left, bottom - top);
        }
        else
            clip.visibleRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }

    event.mousePosition = Unclip(clip, clip.absoluteMousePosition);
    const Vector2f local = Project(clip.inverseMatrix, clip.absoluteMousePosition);
    // The local point has the matrix undone but not the clip's offset, which is the space
    // physicalRect is kept in; event.mousePosition would not compare with it.
    if (!clip.clips.empty())
        clip.mouseInsideClip = Inside(clip.clips.back().physicalRect, local);
    else
    {
        const Rectf& vr = clip.visibleRect;
        const float left = std::max(vr.x, root.x), top = std::max(vr.y, root.y);
        const float right = std::min(vr.x + vr.width, root.x + root.width), bottom = std::min(vr.y + vr.height, root.y + root.height);
        clip.mouseInsideClip = Inside(Rectf(left, top, right - left, bottom - top), local);
    }
    // Both positions take the same path, so a clip's offset cancels out and a matrix scale of 2
    // halves the delta. A scroll wheel event keeps the delta it came with.
    if (event.type != InputEventRecord::kScrollWheel)
        event.delta = event.mousePosition - Unclip(clip, clip.lastAbsoluteMousePosition);
    if (event.type == InputEventRecord::kRepaint)
        LoadClipIntoDevice(clip, event);
}

void LoadClipIntoDevice(const GUIClipContext& clip, const InputEventRecord& event)
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (IsGfxDevice() && screen != nullptr)
    {
        const GUIClipRecord& c = clip.clips.empty() ? kRootClip : clip.clips.back();
        float width = float(screen->GetWidth()), height = float(screen->GetHeight());
        // While a render texture is active the GUI is drawn into it, so its size replaces the
        // screen's.
        if (RenderTexture* active = RenderTexture::GetActive())
        {
            width = float(active->GetDataWidth());
            height = float(active->GetDataHeight());
        }
        if (width > 0 && height > 0)
        {
            // The clip's rectangle, scaled to the target, is where the projection looks.
            const Vector2f k(std::max(c.physicalRect.width, 0.0f) / width, std::max(c.physicalRect.height, 0.0f) / height);
            // Where the clip's corner lies under the matrix, less the render offset. For a clip
            // (10, 20, 30, 40) on a 300 by 400 target with no scroll, k is 0.1 and t moves local
            // (0, 0) to (1, 2); in a projection 30 by 40 wide that is pixel (10, 20).
            const Vector2f p = Project(clip.matrix, Vector2f(c.physicalRect.x - c.globalRenderOffset.x, c.physicalRect.y - c.globalRenderOffset.y));
            Matrix4x4f t;
            t.SetIdentity();
            t.Get(0, 0) = k.x;
            t.Get(1, 1) = k.y;
            t.Get(0, 3) = p.x * k.x;
            t.Get(1, 3) = p.y * k.y;
            GfxDevice& device = GetGfxDevice();
            device.SetViewport(RectInt {0, 0, int(width), int(height)});
            const Vector2f q = Project(clip.matrix, Vector2f(-c.scrollOffset.x, -c.scrollOffset.y));
            const DisplayGUIState* state = GetDisplayGUIState(event.displayIndex);
            const float ppp = state != nullptr && state->pixelsPerPoint > 0.0f ? state->pixelsPerPoint : 1.0f;
            const float left = q.x * k.x, top = q.y * k.y;
            Matrix4x4f ortho;
            // The larger y is passed as the bottom, which makes y run down. Dividing by the pixels
            // per point narrows the span: at 2, content comes out twice as large on the target.
            ortho.SetOrtho(left, left + c.physicalRect.width / ppp, top + c.physicalRect.height / ppp, top, -1.0f, 100.0f);
            device.SetProjectionMatrix(ortho * (t * clip.matrix));
            device.SetViewMatrix(Matrix4x4f::identity);
        }
    }
    // Outside the device check, so the current clip rectangle is updated even without a device or
    // screen.
    LoadGUIClip(clip.visibleRect);
}

// The clip's offset applies first and the GUI matrix after it. Under scale 2, local (0, 0) of a
// clip at (20, 30) with scroll (0, -15) goes to (20, 15), then to (40, 30).
Matrix4x4f ClipDrawingMatrix(const GUIClipContext& clip)
{
    const GUIClipRecord& c = clip.clips.empty() ? kRootClip : clip.clips.back();
    Matrix4x4f offset;
    offset.SetTranslate(Vector3f(c.physicalRect.x + c.scrollOffset.x, c.physicalRect.y + c.scrollOffset.y, 0.0f));
    return clip.matrix * offset;
}

Rectf ClampRectToRect(const Rectf& a, const Rectf& b)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return Rectf(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

Rectf ClipToScreen(const GUIClipContext& clip, const Rectf& local)
{
    const Matrix4x4f m = ClipDrawingMatrix(clip);
    const Vector2f corners[4] = {Project(m, Vector2f(local.x, local.y)), Project(m, Vector2f(local.x + local.width, local.y)),
        Project(m, Vector2f(local.x, local.y + local.height)), Project(m, Vector2f(local.x + local.width, local.y + local.height))};
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const Vector2f& c : corners)
    {
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
    }
    ScreenManager* screen = GetScreenManagerPtr();
    const Rectf bounds(x0, y0, x1 - x0, y1 - y0);
    // Without a screen manager the bounds are returned uncut.
    return screen != nullptr ? ClampRectToRect(bounds, Rectf(0, 0, float(screen->GetWidth()), float(screen->GetHeight()))) : bounds;
}
}
