#include "Runtime/Camera/DeviceMatrixScopes.h"

#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/VectorInt.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using DeviceMatrixScopesTests = CameraScreenTests;

Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, 0, 0));
    return m;
}

TEST_F(DeviceMatrixScopesTests, NestedScopesGiveBackTheMatricesTheyFoundInReverseOrder)
{
    // Setting the view resets the world matrix: the view first.
    device.SetViewMatrix(Translation(2));
    device.SetWorldMatrix(Translation(1));
    device.SetProjectionMatrix(Translation(3));
    {
        DeviceMVPMatricesState outer(device);
        device.SetViewMatrix(Translation(5));
        device.SetWorldMatrix(Translation(4));
        {
            DeviceViewProjMatricesState inner(device);
            LoadUnitOrthoMatrix(-1.0f, 100.0f, device);
            EXPECT_EQ(Matrix4x4f::identity.GetPosition(), device.GetViewMatrix().GetPosition());
        }
        // The inner scope keeps no world matrix: only view and projection come back.
        EXPECT_EQ(5.0f, device.GetViewMatrix().GetPosition().x);
        EXPECT_EQ(3.0f, device.GetProjectionMatrix().GetPosition().x);
    }
    EXPECT_EQ(1.0f, device.GetWorldMatrix().GetPosition().x);
    EXPECT_EQ(2.0f, device.GetViewMatrix().GetPosition().x);
    EXPECT_EQ(3.0f, device.GetProjectionMatrix().GetPosition().x);
}

TEST_F(DeviceMatrixScopesTests, AClosingScopeSetsTheClipPlanesOfTheRestoredMatrices)
{
    int clipPlanes = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("zizav_CameraWorldClipPlanes0", &clipPlanes));
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 11.0f);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
    {
        DeviceMVPMatricesState scope(device);
        LoadPixelMatrix(Rectf(0, 0, 640, 480), device, true);
    }
    // The near plane of the perspective, down the view axis, faces away from the camera.
    const BuiltinShaderParamValues::Vector& nearPlane = device.GetBuiltinParamValues().vectors[clipPlanes + 4];
    EXPECT_NEAR(0.0f, nearPlane.x, 1e-5f);
    EXPECT_NEAR(0.0f, nearPlane.y, 1e-5f);
    EXPECT_NEAR(-1.0f, nearPlane.z, 1e-5f);
    EXPECT_LT(nearPlane.w, 0.0f);
}

TEST_F(DeviceMatrixScopesTests, ThePixelMatrixMapsTheRectangleOntoClipSpace)
{
    LoadPixelMatrix(Rectf(0, 0, 640, 480), device, true);
    const Vector3f clip = device.GetProjectionMatrix().MultiplyPoint3(Vector3f(320, 240, 0));
    EXPECT_NEAR(0.0f, clip.x, 1e-6f);
    EXPECT_NEAR(0.0f, clip.y, 1e-6f);
    EXPECT_GT(clip.z, -1.0f);
    EXPECT_LT(clip.z, 1.0f);
    EXPECT_EQ(Matrix4x4f::identity.GetPosition(), device.GetViewMatrix().GetPosition());
}

TEST_F(DeviceMatrixScopesTests, RectanglesBecomeWholePixelViewports)
{
    struct Case
    {
        Rectf rect;
        RectInt pixels;
    };
    const Case cases[] = {
        {Rectf(0.4f, 0.6f, 10.2f, 10.2f), RectInt {0, 1, 11, 10}},
        {Rectf(0, 0, 320, 200), RectInt {0, 0, 320, 200}},
        // An edge left of zero truncates to zero.
        {Rectf(-20, 0, 10, 5), RectInt {-20, 0, 20, 5}},
    };
    for (const Case& c : cases)
    {
        SetViewportFromRect(c.rect);
        EXPECT_EQ(c.pixels, device.GetViewport()) << c.rect.x << " " << c.rect.width;
    }
    SetDisplayViewportAndPixelMatrix(0);
    EXPECT_EQ((RectInt {0, 0, 320, 200}), device.GetViewport());
    EXPECT_NEAR(1.0f, device.GetProjectionMatrix().MultiplyPoint3(Vector3f(320, 200, 0)).x, 1e-6f);
}

TEST_F(DeviceMatrixScopesTests, TheSafeFarPlaneOfAnInfiniteProjectionStaysFinite)
{
    // An infinite far plane: the far row equals the w row.
    Matrix4x4f infinite;
    infinite.SetPerspective(90.0f, 1.0f, 1.0f, 11.0f);
    infinite.Get(2, 2) = -1.0f;
    infinite.Get(2, 3) = -2.0f;
    Plane planes[6];
    ExtractFrustumPlanesSafeFar(infinite, planes);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE(std::isfinite(planes[i].m_Normal.x) && std::isfinite(planes[i].m_Normal.z) && std::isfinite(planes[i].m_Distance)) << i;
    }
    // The standard projection gives the same planes both ways; the camera is inside the far plane.
    Matrix4x4f standard;
    standard.SetPerspective(90.0f, 1.0f, 1.0f, 11.0f);
    Plane plain[6], safe[6];
    ExtractFrustumPlanes(standard, plain);
    ExtractFrustumPlanesSafeFar(standard, safe);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(plain[i].m_Distance, safe[i].m_Distance, 1e-5f) << i;
    }
    EXPECT_GT(safe[5].m_Distance, 0.0f);
}
}

namespace
{
// A device whose single-pass stereo back end does nothing.
class StereoDevice : public GfxDevice
{
public:
    StereoDevice() { GetSinglePassStereoState().Initialize(&m_StereoImpl, this); }

private:
    DefaultGfxDeviceImpl m_StereoImpl;
};

// In stereo every eye matrix the device keeps comes back, without a complaint about a kind it
// does not keep; out of stereo nothing is saved, so what changed inside stays.
TEST(DeviceStereoMatricesState, TheEyesMatricesComeBackInStereoOnly)
{
    const int kinds[] = {0, 1, 4, 5, 16, 17};
    for (const int mode : {2, 0})
    {
        StereoDevice device;
        device.SetSinglePassStereo(mode);
        for (int eye = 0; eye < 2; ++eye)
            for (const int kind : kinds)
                device.SetStereoMatrix(eye, kind, Translation(float(kind + 10 * eye)));
        ScopedLogCapture log;
        {
            const DeviceStereoMatricesState saved(device);
            for (int eye = 0; eye < 2; ++eye)
                for (const int kind : kinds)
                    device.SetStereoMatrix(eye, kind, Translation(-1.0f));
        }
        EXPECT_TRUE(log.Errors().empty()) << mode << " " << (log.Errors().empty() ? "" : log.Errors()[0]);
        for (int eye = 0; eye < 2; ++eye)
            for (const int kind : kinds)
            {
                Matrix4x4f m;
                device.GetStereoMatrix(eye, kind, m);
                EXPECT_EQ(mode != 0 ? float(kind + 10 * eye) : -1.0f, m.GetPosition().x) << mode << " " << eye << " " << kind;
            }
    }
}
}
