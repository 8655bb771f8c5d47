/*
 * Saves and restores the device's matrices around draws that need their own, and sets up the
 * orthographic projections and viewports for such draws. A scope reads the matrices when
 * constructed and writes them back when destroyed, so nested scopes unwind from the inside out.
 * The load functions leave the built-in clip planes alone; the closing scopes that restore view
 * and projection recompute them.
 */
#include "Runtime/Camera/DeviceMatrixScopes.h"

#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/VectorInt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

DeviceMVPMatricesState::DeviceMVPMatricesState(GfxDevice& device)
    : m_Device(device)
    , m_World(device.GetWorldMatrix())
    , m_View(device.GetViewMatrix())
    , m_Projection(device.GetProjectionMatrix())
{
}

DeviceMVPMatricesState::~DeviceMVPMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    // Setting the view resets the world matrix, so the world goes last.
    m_Device.SetWorldMatrix(m_World);
    // Reads the device's current matrices, so it has to follow the restores.
    SetWorldClipPlanes(m_Device);
}

DeviceViewProjMatricesState::DeviceViewProjMatricesState(GfxDevice& device)
    : m_Device(device)
    , m_View(device.GetViewMatrix())
    , m_Projection(device.GetProjectionMatrix())
{
}

// The world matrix is not saved here, and restoring the view resets it: set it again before
// drawing with it after this scope.
DeviceViewProjMatricesState::~DeviceViewProjMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    SetWorldClipPlanes(m_Device);
}

DeviceStereoMatricesState::DeviceStereoMatricesState(GfxDevice& device)
    : m_Device(device)
    , m_Saved(device.GetSinglePassStereo() != 0)
{
    if (!m_Saved)
        return;
    for (int eye = 0; eye < 2; ++eye)
        for (int kind = 0; kind < kSavedKinds; ++kind)
            device.GetStereoMatrix(eye, kKinds[kind], m_Matrices[eye][kind]);
}

DeviceStereoMatricesState::~DeviceStereoMatricesState()
{
    // Goes by the mode found at construction, even if stereo was switched inside the scope.
    if (!m_Saved)
        return;
    for (int eye = 0; eye < 2; ++eye)
        for (int kind = 0; kind < kSavedKinds; ++kind)
            m_Device.SetStereoMatrix(eye, kKinds[kind], m_Matrices[eye][kind]);
}

void SetWorldClipPlanes(GfxDevice& device)
{
    // Looked up once and kept for later calls: -2 is not yet looked up, -1 is not found, and 0 or
    // more is the index of the first plane's vector.
    static int clipPlanes = -2;
    if (clipPlanes == -2 && !FindBuiltinVectorParam("zizav_CameraWorldClipPlanes0", &clipPlanes))
        clipPlanes = -1;
    if (clipPlanes < 0)
        return;
    Plane planes[6];
    ExtractFrustumPlanes(device.GetDeviceProjectionMatrix() * device.GetViewMatrix(), planes);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // The planes fill six consecutive vectors, normal in xyz and distance in w; plane 4, the near
    // plane, lands at clipPlanes + 4.
    for (int i = 0; i < 6; ++i)
        values.vectors[clipPlanes + i] = BuiltinShaderParamValues::Vector {planes[i].m_Normal.x, planes[i].m_Normal.y, planes[i].m_Normal.z, planes[i].m_Distance};
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool identityView)
{
    Matrix4x4f projection;
    // With a rectangle of 0, 0, 640, 480 and an identity view, the point (320, 240) lands in the
    // middle of clip space.
    projection.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    device.SetProjectionMatrix(projection);
    if (identityView)
        device.SetViewMatrix(Matrix4x4f::identity);
}

void LoadUnitOrthoMatrix(float nearPlane, float farPlane, GfxDevice& device)
{
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, nearPlane, farPlane);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
}

RectInt RectToPixels(const Rectf& rect)
{
    RectInt pixels;
    pixels.x = int(std::floor(rect.x + 0.5f));
    pixels.y = int(std::floor(rect.y + 0.5f));
    // Truncated as unsigned: an edge left of zero is zero.
    pixels.width = int(uint32_t(std::max(rect.x + rect.width + 0.5f, 0.0f))) - pixels.x;
    // The size is the distance between rounded edges, not a rounded size: y 0.6 and height 10.2
    // give a far edge of int(11.3) = 11 and a start of 1, so 10. Clamping comes before the cast
    // because converting a float of -1 or less to unsigned is undefined.
    pixels.height = int(uint32_t(std::max(rect.y + rect.height + 0.5f, 0.0f))) - pixels.y;
    return pixels;
}

void SetViewportFromRect(const Rectf& rect)
{
    GetGfxDevice().SetViewport(RectToPixels(rect));
}

void SetDisplayViewportAndPixelMatrix(int)
{
    // This player draws to one display: the screen manager's.
    const ScreenManager* screen = GetScreenManagerPtr();
    // Without a screen manager the viewport and matrices stay as they were.
    if (screen == nullptr)
        return;
    const Rectf rect(0.0f, 0.0f, float(screen->GetWidth()), float(screen->GetHeight()));
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(RectToPixels(rect));
    LoadPixelMatrix(rect, device, true);
}
