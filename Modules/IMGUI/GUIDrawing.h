#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Matrix4x4f.h"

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

}
