#pragma once

#include "Modules/IMGUI/GUIClip.h"
#include "Modules/IMGUI/GUITextureClip.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/VectorInt.h"

#include <algorithm>
#include <cmath>

namespace IMGUI
{
// Runs `draw` with the GUI's pixel projection (top-left origin, y down) under the world matrix
// (the GUI matrix and the clip's offset) and the saved matrices back after it; nothing without
// a graphics device.
template<class Fn>
void WithGUIProjection(Fn draw, const Matrix4x4f& world = Matrix4x4f::identity)
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (!IsGfxDevice() || screen == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    Matrix4x4f projection;
    projection.SetOrtho(0, float(screen->GetWidth()), float(screen->GetHeight()), 0, -1, 100);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(world);
    device.SetWorldMatrix(Matrix4x4f::identity);
    draw();
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// Draws inside a GUI-pixel rectangle only, by the device's scissor (its rows count from the
// bottom); the earlier scissor comes back after it.
template<class Fn>
void WithScissor(const Rectf& clip, Fn draw)
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (!IsGfxDevice() || screen == nullptr)
    {
        draw();
        return;
    }
    GfxDevice& device = GetGfxDevice();
    const bool wasOn = device.IsScissorEnabled();
    const RectInt was = device.GetScissorRect();
    RectInt scissor;
    scissor.x = int(std::floor(0.5f + clip.x));
    scissor.width = int(std::floor(0.5f + clip.GetXMax())) - scissor.x;
    scissor.y = screen->GetHeight() - int(std::floor(0.5f + clip.GetYMax()));
    scissor.height = int(std::floor(0.5f + clip.GetYMax())) - int(std::floor(0.5f + clip.y));
    device.SetScissorRect(scissor);
    draw();
    if (wasOn)
        device.SetScissorRect(was);
    else
        device.DisableScissor();
}

// Draws inside the innermost clip of the stack only; without a clip as it is.
template<class Fn>
void WithClipOf(const GUIClipContext& clip, Fn draw)
{
    if (clip.clips.empty())
    {
        draw();
        return;
    }
    const Rectf screen = ClipToScreen(clip, clip.visibleRect);
    if (screen.width <= 0 || screen.height <= 0)
        return;
    WithScissor(screen, draw);
}

// Draws cut at a rectangle of the innermost clip's coordinates: by the clip texture, which the
// GUI's clip materials read (so that a rotated GUI matrix cuts along the rectangle's own edges),
// the visible rectangle loaded again afterwards; by the scissor where the data set has no clip
// shaders. An empty rectangle inside a clip draws nothing.
template<class Fn>
void WithGUIClip(const GUIClipContext& clip, const Rectf& rect, Fn draw)
{
    if (!clip.clips.empty() && (rect.width <= 0 || rect.height <= 0))
        return;
    if (GetGUIClipMaterial() == nullptr)
    {
        const Rectf screen = ClipToScreen(clip, rect);
        if (screen.width > 0 && screen.height > 0)
            WithScissor(screen, draw);
        return;
    }
    LoadGUIClip(rect);
    draw();
    LoadGUIClip(clip.visibleRect);
}
}
