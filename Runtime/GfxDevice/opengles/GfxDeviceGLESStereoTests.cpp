// The OpenGL ES device's single-pass stereo: one draw instanced for both eyes, each eye's
// matrices from the stereo block, on Mesa's software rasterizer.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESTesting.h"

using namespace gles_testing;

namespace
{
// Each instance twice: the even copy for the left eye, the odd for the right, each placed in
// its half of the viewport by the block's scale-offset.
const char* const kStereoColorES3 =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "layout(std140) uniform ZizavStereoGlobals { mat4 zizav_StereoMatrixP[2]; mat4 zizav_StereoMatrixV[2];\n"
    "  mat4 zizav_StereoMatrixInvV[2]; mat4 zizav_StereoMatrixVP[2]; mat4 zizav_StereoCameraProjection[2];\n"
    "  mat4 zizav_StereoCameraInvProjection[2]; mat4 zizav_StereoWorldToCamera[2]; mat4 zizav_StereoCameraToWorld[2];\n"
    "  vec4 zizav_StereoWorldSpaceCameraPos[2]; vec4 zizav_StereoScaleOffset[2]; };\n"
    "in vec4 _glesVertex;\n"
    "uniform mat4 zizav_ObjectToWorld;\n"
    "void main() {\n"
    "  int eye = gl_InstanceID & 1;\n"
    "  gl_Position = zizav_StereoMatrixVP[eye] * (zizav_ObjectToWorld * _glesVertex);\n"
    "  vec4 so = zizav_StereoScaleOffset[eye];\n"
    "  gl_Position.x = gl_Position.x * so.x + gl_Position.w * (so.x + 2.0 * so.z - 1.0);\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform vec4 _Color;\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = _Color; }\n"
    "#endif\n";

constexpr uint32_t kRed = 0xFF0000FFu, kBlack = 0x000000FFu;

class GfxDeviceGLESStereoTests : public GfxDeviceGLESTests
{
protected:
    // Eye 0 sees the triangle as it is (its lower left), eye 1 turned half round (its upper right).
    void SetEyes()
    {
        Matrix4x4f identity, turned;
        identity.SetIdentity();
        turned.SetScale(Vector3f(-1.0f, -1.0f, 1.0f));
        for (int eye = 0; eye < 2; ++eye)
        {
            m_Device->SetStereoMatrix(eye, 0, identity);
            m_Device->SetStereoMatrix(eye, 1, eye == 0 ? identity : turned);
        }
    }
    // The four probes: inside and outside the left eye's triangle, then the right eye's.
    std::vector<uint32_t> Probes() { return {Pixel(1, 1), Pixel(6, 14), Pixel(14, 14), Pixel(9, 1)}; }
};
}

TEST_F(GfxDeviceGLESStereoTests, OneInstancedDrawServesBothEyesWithTheirOwnMatricesInTheirHalves)
{
    if (m_ES2)
        GTEST_SKIP() << "no instancing on OpenGL ES 2";
    MakeProgram(kStereoColorES3);
    m_Device->SetSinglePassStereo(2);
    SetEyes();
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    m_Device->ResetFrameStats();
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    // One draw call, two instances (a count of 0 is one instance, so two).
    EXPECT_EQ(1u, m_Device->GetFrameStats().counters[FrameStats::kDrawCalls]);
    EXPECT_EQ(2u, m_Device->GetFrameStats().counters[FrameStats::kTriangles]);
    EXPECT_EQ((std::vector<uint32_t> {kRed, kBlack, kRed, kBlack}), Probes());

    // A new view of one eye reaches the next draw.
    Matrix4x4f away;
    away.SetTranslate(Vector3f(0.0f, 5.0f, 0.0f));
    m_Device->SetStereoMatrix(1, 1, away);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    EXPECT_EQ((std::vector<uint32_t> {kRed, kBlack, kBlack, kBlack}), Probes());
    m_Device->SetSinglePassStereo(0);
}

// The eye mask: the left eye alone is one instance; the right eye alone draws both with the
// left one's matrices zeroed for the draw and given back afterwards.
TEST_F(GfxDeviceGLESStereoTests, AnEyeMaskDrawsOnlyItsEyeAndRestoresTheOther)
{
    if (m_ES2)
        GTEST_SKIP() << "no instancing on OpenGL ES 2";
    MakeProgram(kStereoColorES3);
    m_Device->SetSinglePassStereo(2);
    SetEyes();
    SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    const struct
    {
        int mask;
        uint32_t triangles;
        std::vector<uint32_t> probes;
    } cases[] = {{1, 1, {kRed, kBlack, kBlack, kBlack}}, {2, 2, {kBlack, kBlack, kRed, kBlack}}, {3, 2, {kRed, kBlack, kRed, kBlack}}};
    for (const auto& c : cases)
    {
        m_Device->SetSinglePassStereoEyeMask(c.mask);
        ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
        m_Device->ResetFrameStats();
        DrawTriangle(-1.0f, 1.0f, 0.0f);
        EXPECT_EQ(c.triangles, m_Device->GetFrameStats().counters[FrameStats::kTriangles]) << c.mask;
        EXPECT_EQ(c.probes, Probes()) << c.mask;
    }
    m_Device->SetSinglePassStereoEyeMask(3);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    EXPECT_EQ((std::vector<uint32_t> {kRed, kBlack, kRed, kBlack}), Probes());
    m_Device->SetSinglePassStereo(0);
}

// Eye switching: a mono draw repeated per eye, each time into the eye's own viewport and, once
// the eyes' scissors are set, cut to the eye's scissor.
TEST_F(GfxDeviceGLESStereoTests, EyeSwitchingDrawsIntoEachEyesViewportAndScissor)
{
    MakeProgram();
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    m_Device->SetSinglePassStereo(1);
    m_Device->SetStereoViewport(0, RectInt {0, 0, kSize / 2, kSize});
    m_Device->SetStereoViewport(1, RectInt {kSize / 2, 0, kSize / 2, kSize});
    m_Device->ResetFrameStats();
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    EXPECT_EQ(2u, m_Device->GetFrameStats().counters[FrameStats::kDrawCalls]);
    // Each eye's triangle in its half: its lower left corner, not its upper right.
    const auto probes = [&] { return std::vector<uint32_t> {Pixel(1, 1), Pixel(6, 14), Pixel(9, 1), Pixel(14, 14), Pixel(5, 1), Pixel(13, 1)}; };
    EXPECT_EQ((std::vector<uint32_t> {kRed, kBlack, kRed, kBlack, kRed, kRed}), probes());

    const RectInt scissors[2] = {{0, 0, 4, kSize}, {kSize / 2, 0, 4, kSize}};
    m_Device->SetStereoScissorRects(scissors);
    EXPECT_TRUE(m_Device->IsScissorEnabled());
    SetColor(0.0f, 0.0f, 0.0f, 1.0f);
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    // Black drawn over the eyes' scissors only: the red right of them stays.
    EXPECT_EQ((std::vector<uint32_t> {kBlack, kBlack, kBlack, kBlack, kRed, kRed}), probes());
    m_Device->DisableScissor();
    m_Device->SetSinglePassStereo(0);
}
