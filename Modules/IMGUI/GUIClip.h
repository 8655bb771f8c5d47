#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

#include <vector>

struct InputEventRecord;

namespace IMGUI
{
// One clip of the stack: its rectangle in absolute GUI coordinates cut to its parent, its scroll
// offset and the render offset accumulated down the stack.
struct GUIClipRecord
{
    Rectf physicalRect;
    Vector2f scrollOffset;
    Vector2f globalRenderOffset;
};

// A display's GUI matrix and clip stack, with what follows from them: the mouse in the innermost
// clip's coordinates, whether it lies inside that clip, and the visible rectangle.
struct GUIClipContext
{
    std::vector<GUIClipRecord> clips;
    // Mean length of the matrix's x and y axes.
    float scale = 1.0f;
    Matrix4x4f matrix = Matrix4x4f::identity;
    Matrix4x4f inverseMatrix = Matrix4x4f::identity;
    Vector2f absoluteMousePosition {0.0f, 0.0f};
    Vector2f lastAbsoluteMousePosition {0.0f, 0.0f};
    // The innermost clip's visible area in its own coordinates.
    Rectf visibleRect {0.0f, 0.0f, 0.0f, 0.0f};
    Rectf rootRect {-10000.0f, -10000.0f, 40000.0f, 40000.0f};
    bool mouseInsideClip = true;
};

// A pass starts with the event's mouse, an identity matrix and no clips; its end reports
// unbalanced clips (unless the event was ignored or used) and puts the absolute mouse back.
void BeginOnGUI(GUIClipContext& clip, InputEventRecord& event);
void EndOnGUI(GUIClipContext& clip, InputEventRecord& event);
// After an exception: the stack empties without a message.
void EndThroughException(GUIClipContext& clip);

// Pushes a clip rectangle given in the current clip's coordinates (the scroll offset may change
// when the rectangle starts before its parent); the event's mouse follows.
void PushClip(GUIClipContext& clip, InputEventRecord& event, const Rectf& screenRect, Vector2f& scrollOffset, Vector2f renderOffset, bool resetOffset);
void PopClip(GUIClipContext& clip, InputEventRecord& event);
// A matrix that cannot be inverted is refused with a message.
void SetGUIMatrix(GUIClipContext& clip, InputEventRecord& event, const Matrix4x4f& m);
// The mean length of the GUI matrix's x and y axes.
inline float GetScale(const GUIClipContext& clip)
{
    return clip.scale;
}
// The point from absolute GUI coordinates into the innermost clip's.
Vector2f Unclip(const GUIClipContext& clip, Vector2f point);
// Recomputes what follows from the matrix and the stack for the event.
void ApplyClip(GUIClipContext& clip, InputEventRecord& event);

// A repaint's clip in the graphics device: the viewport over the whole target, a projection
// that takes the innermost clip's coordinates to the target under the GUI matrix (identity
// view), and the visible rectangle as the texture clip.
void LoadClipIntoDevice(const GUIClipContext& clip, const InputEventRecord& event);

// The transform from the innermost clip's coordinates to absolute GUI coordinates, for drawing.
Matrix4x4f ClipDrawingMatrix(const GUIClipContext& clip);
// The screen's bounding box of a rectangle of the innermost clip's coordinates, within the
// screen; and the overlap of two rectangles (empty ones at zero size).
Rectf ClipToScreen(const GUIClipContext& clip, const Rectf& local);
Rectf ClampRectToRect(const Rectf& a, const Rectf& b);
}
