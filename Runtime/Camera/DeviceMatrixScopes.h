#pragma once

#include "Runtime/Math/Matrix4x4f.h"

class GfxDevice;
struct Rectf;
struct RectInt;

// Scopes that give the device back the matrices it had when they were opened; passes that draw
// with matrices of their own (blits, screen-space quads, sky) open one around their draws.
class DeviceMVPMatricesState
{
public:
    explicit DeviceMVPMatricesState(GfxDevice& device);
    // Projection, then view, then world; then the built-in clip planes of the restored matrices.
    ~DeviceMVPMatricesState();
    DeviceMVPMatricesState(const DeviceMVPMatricesState&) = delete;
    DeviceMVPMatricesState& operator=(const DeviceMVPMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

class DeviceViewProjMatricesState
{
public:
    explicit DeviceViewProjMatricesState(GfxDevice& device);
    ~DeviceViewProjMatricesState();
    DeviceViewProjMatricesState(const DeviceViewProjMatricesState&) = delete;
    DeviceViewProjMatricesState& operator=(const DeviceViewProjMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// The eyes' matrices, saved only while the device renders in stereo.
class DeviceStereoMatricesState
{
public:
    explicit DeviceStereoMatricesState(GfxDevice& device);
    ~DeviceStereoMatricesState();
    DeviceStereoMatricesState(const DeviceStereoMatricesState&) = delete;
    DeviceStereoMatricesState& operator=(const DeviceStereoMatricesState&) = delete;

private:
    // The kinds of eye matrix the device keeps as given: projection, view and the four others;
    // the view-projection follows from the first two.
    static constexpr int kSavedKinds = 6;
    static constexpr int kKinds[kSavedKinds] = {0, 1, 4, 5, 16, 17};
    GfxDevice& m_Device;
    bool m_Saved;
    Matrix4x4f m_Matrices[2][kSavedKinds];
};

// The built-in camera clip planes of the device's current projection and view.
void SetWorldClipPlanes(GfxDevice& device);

// Orthographic projection over the rectangle (near -1, far 100); the view identity when asked.
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool identityView);
// Orthographic projection over the unit square, identity view.
void LoadUnitOrthoMatrix(float nearPlane, float farPlane, GfxDevice& device);
// Whole pixels: corners rounded half up, the far edges truncated.
RectInt RectToPixels(const Rectf& rect);
void SetViewportFromRect(const Rectf& rect);
// The screen's rectangle as viewport and pixel matrix.
void SetDisplayViewportAndPixelMatrix(int displayIndex);
