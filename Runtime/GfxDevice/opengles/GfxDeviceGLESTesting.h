// The OpenGL ES device tests' shared fixture: a device on a context of its own on Mesa's software
// rasterizer, headless, with the helpers both halves of the tests use.
#pragma once

#include "Platform/GLES/GLESContext.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/InstancedDraw.h"
#include "Runtime/GfxDevice/InstancingCaps.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

// The capability detection asks the shell's device generation; these run without the shell.
namespace gles_testing
{
// The initialiser runs before main, and the bool exists only to make that happen. Being an inline
// variable, it is one object however many sources include this header, so the services are set
// once per process.
inline const bool s_DeviceTestsShell = [] {
    ShellServices services;
    services.deviceGeneration = [] { return int32_t {18}; };
    SetShellServices(services);
    return true;
}();

// Only the exact text "2.0" selects the OpenGL ES 2.0 path; an unset variable or another value
// leaves the tests on OpenGL ES 3.
inline bool IsES2OnlyProcess()
{
    const char* override = getenv("MESA_GLES_VERSION_OVERRIDE");
    return override != nullptr && std::string(override) == "2.0";
}

// Expands a 16-bit float to the float of exactly the same value, so results can be compared
// without a tolerance. For 0xC100 the sign is 1, the exponent 16 and the mantissa 256: (1024 +
// 256) * 2^(16 - 25) = 2.5, returned as -2.5.
inline float HalfToFloat(uint16_t half)
{
    const uint32_t sign = (half >> 15) & 1, exponent = (half >> 10) & 31, mantissa = half & 1023;
    float value;
    // Zero and subnormals have no implied leading bit, hence no 1024 here: 0x0001 gives 2^-24. A
    // zero mantissa gives 0, and the sign applied at the end keeps -0 distinct.
    if (exponent == 0)
        value = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        value = mantissa == 0 ? INFINITY : NAN;
    else
        value = std::ldexp(float(mantissa | 1024), int(exponent) - 25);
    return sign != 0 ? -value : value;
}

// Returns 0 for a format that is not listed, compressed ones included, and the read-back test
// skips a format on that answer.
inline int ComponentsOf(GLenum format)
{
    switch (format)
    {
    case GL_RED:
    case GL_RED_INTEGER:
    case GL_ALPHA:
    case GL_LUMINANCE: return 1;
    case GL_RG:
    case GL_RG_INTEGER:
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB:
    case GL_RGB_INTEGER: return 3;
    case GL_RGBA:
    case GL_RGBA_INTEGER: return 4;
    default: return 0;
    }
}

// The vertex stage of the test programs of OpenGL ES 3 (after their version line).
#define GLES_TEST_FLAT_VERTEX_STAGE                                                         \
    "#ifdef VERTEX\n"                                                                       \
    "in vec4 _glesVertex;\n"                                                                \
    "uniform mat4 zizav_ObjectToWorld;\n"                                                   \
    "uniform mat4 zizav_MatrixVP;\n"                                                        \
    "void main() { gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * _glesVertex); }\n" \
    "#endif\n"

// One text carries both stages, told apart by the VERTEX and FRAGMENT macros. The version line
// stands first because GLSL allows only comments and white space before it. _Color and _Scale are
// the names SetColor writes, so they must change together.
inline const char* const kFlatColorES3 = "#version 300 es\n" GLES_TEST_FLAT_VERTEX_STAGE
                                         "#ifdef FRAGMENT\n"
                                         "uniform vec4 _Color;\n"
                                         "uniform float _Scale;\n"
                                         "out vec4 fragColor;\n"
                                         "void main() { fragColor = _Color * _Scale; }\n"
                                         "#endif\n";

// Each instance reads its world matrix and colour from the arrays of one uniform block.
inline const char* const kInstancedColorES3 =
    "#version 300 es\n"
    "layout(std140) uniform zizav_InstanceBlock { mat4 zizav_ObjectToWorldArray[4]; vec4 _ColorArray[4]; };\n"
    "#ifdef VERTEX\n"
    "in vec4 _glesVertex;\n"
    "uniform mat4 zizav_MatrixVP;\n"
    "flat out vec4 color;\n"
    "void main() {\n"
    "  color = _ColorArray[gl_InstanceID];\n"
    "  gl_Position = zizav_MatrixVP * (zizav_ObjectToWorldArray[gl_InstanceID] * _glesVertex);\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "flat in highp vec4 color;\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = color; }\n"
    "#endif\n";

// The same with the draw's first instance in the arrays, as instanced node draws give it.
inline const char* const kInstancedNodesES3 =
    "#version 300 es\n"
    "layout(std140) uniform ZizavInstancing_Props { mat4 zizav_ObjectToWorldArray[4]; vec4 _Color[4]; };\n"
    "uniform highp float zizav_BaseInstanceID;\n"
    "#ifdef VERTEX\n"
    "in vec4 _glesVertex;\n"
    "uniform mat4 zizav_MatrixVP;\n"
    "flat out vec4 color;\n"
    "void main() {\n"
    "  int instance = int(zizav_BaseInstanceID) + gl_InstanceID;\n"
    "  color = _Color[instance];\n"
    "  gl_Position = zizav_MatrixVP * (zizav_ObjectToWorldArray[instance] * _glesVertex);\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "flat in highp vec4 color;\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = color; }\n"
    "#endif\n";

// The same colours from padded arrays: a block steps a float and a vec3 array by 16 bytes.
inline const char* const kInstancedPaddedNodesES3 =
    "#version 300 es\n"
    "layout(std140) uniform ZizavInstancing_Props { mat4 zizav_ObjectToWorldArray[4]; vec3 _Tint[4]; float _Scale[4]; };\n"
    "uniform highp float zizav_BaseInstanceID;\n"
    "#ifdef VERTEX\n"
    "in vec4 _glesVertex;\n"
    "uniform mat4 zizav_MatrixVP;\n"
    "flat out vec4 color;\n"
    "void main() {\n"
    "  int instance = int(zizav_BaseInstanceID) + gl_InstanceID;\n"
    "  color = vec4(_Tint[instance] * _Scale[instance], 1.0);\n"
    "  gl_Position = zizav_MatrixVP * (zizav_ObjectToWorldArray[instance] * _glesVertex);\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "flat in highp vec4 color;\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = color; }\n"
    "#endif\n";

// The same program in GLSL 1.00, which has attributes and gl_FragColor in place of in and out
// variables. Its uniform names match the OpenGL ES 3 text, so the fixture's helpers work with
// either.
inline const char* const kFlatColorES2 = "#version 100\n"
                                         "#ifdef VERTEX\n"
                                         "attribute vec4 _glesVertex;\n"
                                         "uniform mat4 zizav_ObjectToWorld;\n"
                                         "uniform mat4 zizav_MatrixVP;\n"
                                         "void main() { gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * _glesVertex); }\n"
                                         "#endif\n"
                                         "#ifdef FRAGMENT\n"
                                         "uniform vec4 _Color;\n"
                                         "uniform float _Scale;\n"
                                         "void main() { gl_FragColor = _Color * _Scale; }\n"
                                         "#endif\n";

// The device events plug-ins see, with whether a context was current on the calling thread.
inline std::vector<std::pair<int, bool>> s_PluginDeviceEvents;

// The context is looked up during the event itself, since it may be current no longer when a test
// reads the list. Entries stay from one test to the next in the same process until something
// clears them.
inline void RecordPluginDeviceEvent(int eventType)
{
    s_PluginDeviceEvents.emplace_back(eventType, plat::CurrentGLESContext() != nullptr);
}

// A device on a context of its own, with a flat-colour program and a 16 x 16 RGBA8 target.
class GfxDeviceGLESTests : public ::testing::Test
{
protected:
    // One pixel spans 2 / 16 = 0.125 clip units, so the centre of pixel (1, 1) lies at -1 + 1.5 *
    // 0.125 = -0.8125 on both axes.
    static constexpr int kSize = 16;

    // The context has to be current before the device starts, because GL calls act on the calling
    // thread's current context. A skip or a failed assertion returns from here at once, leaving
    // the later members null.
    void SetUp() override
    {
        // The capabilities are global, so values detected or altered by an earlier test would
        // otherwise reach this one.
        GetGraphicsCaps().Reset();
        m_ES2 = IsES2OnlyProcess();
        m_Context = plat::GLESContext::Create(m_ES2 ? 2 : 3);
        if (!m_Context)
            GTEST_SKIP() << "the driver makes no OpenGL ES context here";
        ASSERT_TRUE(plat::SetCurrentGLESContext(m_Context));
        m_Device = std::make_unique<GfxDeviceGLES>(m_ES2 ? 8 : 11);
        ASSERT_TRUE(m_Device->Init(m_ES2 ? kGLLevelES20 : Level()));
        // The globals receive plain pointers; m_Device stays the owner, so TearDown must clear
        // them before it destroys the device.
        SetGfxDevice(m_Device.get());
        SetRealGfxDevice(m_Device.get());
        m_Layer = m_Device->GetCallLayer();
        m_Target = MakeColorSurface(kSize, kSize, 1);
        BindTarget(m_Target);
    }

    // The level the device starts at outside the OpenGL ES 2.0 process.
    virtual int Level() const { return kGLLevelES30; }

    // GoogleTest calls this after a skipped or failed SetUp too, hence the test for a device. GL
    // objects go first, while their device lives and its context is current; then the device, and
    // only then is the context detached.
    void TearDown() override
    {
        if (m_Device)
        {
            if (m_Program != nullptr)
                m_Device->DestroyGpuProgram(m_Program);
            for (GfxBuffer* buffer : m_Buffers)
                m_Device->DeleteBuffer(buffer);
            // Every surface still listed is released here, so a test that releases one itself must
            // first take it out of m_Surfaces.
            for (RenderSurfaceBase* surface : m_Surfaces)
            {
                RenderSurfaceHandle handle(surface);
                m_Device->ReleaseRenderSurface(handle);
            }
            SetGfxDevice(nullptr);
            SetRealGfxDevice(nullptr);
            m_Device.reset();
        }
        plat::SetCurrentGLESContext(nullptr);
        // Tests switch capabilities on and off to reach certain paths; this keeps such edits from
        // outliving the test.
        GetGraphicsCaps().Reset();
    }

    // Makes the surface and lists it for TearDown but does not bind it. Without a texture it gets
    // a default TextureID, as the multisampled target does, whose pixels are read after a resolve
    // into another surface.
    RenderSurfaceBase* MakeColorSurface(int width, int height, int samples, bool withTexture = true, uint32_t flags = 0)
    {
        const TextureID texture = withTexture ? m_Device->CreateTextureID() : TextureID();
        RenderSurfaceBase* surface =
            m_Device->CreateRenderColorSurface(texture, width, height, samples, 1, kTexDim2D, 0, flags);
        m_Surfaces.push_back(surface);
        return surface;
    }

    RenderSurfaceBase* MakeDepthSurface(int width, int height, int samples)
    {
        RenderSurfaceBase* surface =
            m_Device->CreateRenderDepthSurface(TextureID(), width, height, samples, 1, kTexDim2D, 89, 0);
        m_Surfaces.push_back(surface);
        return surface;
    }

    // The device may put the switch off until the next draw, clear or read, so a test that
    // inspects GL's framebuffer binding does one of those first.
    void BindTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth = nullptr)
    {
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.depth = depth;
        m_Device->SetRenderTargets(setup);
    }

    // Packs a pixel with red in the top byte and alpha in the lowest: a clear to (1, 0.5, 0, 1)
    // reads 0xFF8000FF. Rows count from the bottom. The check is an EXPECT because GoogleTest's
    // ASSERT macros need a function returning void.
    uint32_t Pixel(int x, int y)
    {
        uint8_t rgba[4] = {};
        EXPECT_TRUE(m_Device->CaptureScreenshot(x, y, 1, 1, rgba));
        // The casts come before the shifts because a uint8_t would be promoted to int, where 255
        // << 24 does not fit.
        return uint32_t(rgba[0]) << 24 | uint32_t(rgba[1]) << 16 | uint32_t(rgba[2]) << 8 | rgba[3];
    }

    // Compiles the text, or the flat colour for this context, and makes it current with identity
    // matrices, so vertices are given directly in clip space. A failed assertion leaves only this
    // helper; the calling test goes on.
    void MakeProgram(const char* text = nullptr)
    {
        GpuProgramSource source;
        source.text = text != nullptr ? text : m_ES2 ? kFlatColorES2
                                                     : kFlatColorES3;
        source.shaderName = "FlatColor";
        const GraphicsCapsGLES& gl = GetGraphicsCaps().gles;
        ASSERT_GT(gl.programKindCount, 0);
        m_Program = m_Device->CreateGpuProgram(gl.programKinds[0], source, m_Output);
        ASSERT_NE(m_Program, nullptr);
        // A program that does not compile still comes back as an object, so the null check alone
        // would miss it.
        ASSERT_TRUE(m_Program->IsSupported());
        GpuProgram* programs[6] = {nullptr, m_Program};
        // The device is given the address of the parameters, which is why the output is a member
        // and not a local.
        const GpuProgramParameters* parameters[6] = {nullptr, &m_Output.parameters};
        m_Device->SetShadersThreadable(programs, parameters, nullptr);
        Matrix4x4f identity;
        identity.SetIdentity();
        // The view-projection is made when the view is set, from the projection set before.
        m_Device->SetProjectionMatrix(identity);
        m_Device->SetViewMatrix(identity);
        m_Device->SetWorldMatrix(identity);
    }

    // Both values are written on each call, so a scale from an earlier call never lingers. The
    // shader multiplies all four channels: green at scale 0.5 ends as (0, 0.5, 0, 0.5), alpha
    // included.
    void SetColor(float r, float g, float b, float a, float scale = 1.0f)
    {
        const float color[4] = {r, g, b, a};
        m_Sheet.SetFloats(ShaderLab::FastPropertyName("_Color").index, color, 4);
        m_Sheet.SetFloats(ShaderLab::FastPropertyName("_Scale").index, &scale, 1);
        m_Device->SetShaderPropertiesCopied(m_Sheet);
    }

    // A triangle in clip space at the depth z, its right angle at the bottom left. The engine's
    // front faces wind clockwise; `backFacing` flips the winding.
    void DrawTriangle(float left, float right, float z, bool backFacing = false, uint32_t instances = 0)
    {
        // The third corner at (right, -1) sets the slanted edge. With -1 to 1 it covers the lower
        // left half, so pixel (1, 1) is inside and (15, 15) outside; with right = 3 the edge meets
        // the right side at y = 0, covering pixel (14, 1) but not (14, 14).
        const float vertices[9] = {left, -1.0f, z, left, 1.0f, z, right, -1.0f, z};
        const float flipped[9] = {left, -1.0f, z, right, -1.0f, z, left, 1.0f, z};
        GfxBufferDesc desc;
        desc.size = sizeof(vertices);
        desc.stride = 12;
        GfxBuffer* buffer = m_Device->CreateBuffer(desc, backFacing ? flipped : vertices);
        // Each call makes a new buffer, which lives until TearDown.
        m_Buffers.push_back(buffer);
        VertexChannelsLayout layout;
        layout.channels[0] = VertexChannelInfo {0, 0, 0, 3};
        VertexStreamSource stream;
        stream.buffer = buffer;
        stream.stride = 12;
        DrawBuffersRange range;
        range.topology = 0;
        range.vertexCount = 3;
        range.instanceCount = instances;
        m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, m_Device->GetVertexDeclaration(layout), 1);
    }

    // Also resets depth to 1 and stencil to 0, the values the depth and stencil tests start from.
    // A scissor that is set limits the clear, which some tests use to paint part of a target.
    void ClearTarget(float r, float g, float b, float a)
    {
        m_Device->Clear(kClearAll, ColorRGBAf(r, g, b, a), 1.0f, 0);
    }

    bool m_ES2 = false;
    // Declared before the device, so it is destroyed after it, members being destroyed in reverse
    // order.
    std::shared_ptr<plat::GLESContext> m_Context;
    std::unique_ptr<GfxDeviceGLES> m_Device;
    // Counts the GL calls made through it; tests reset the counts just before the step they
    // measure.
    GLESCallLayer* m_Layer = nullptr;
    // Listed in m_Surfaces as well, and released from there.
    RenderSurfaceBase* m_Target = nullptr;
    std::vector<RenderSurfaceBase*> m_Surfaces;
    std::vector<GfxBuffer*> m_Buffers;
    GpuProgram* m_Program = nullptr;
    CreateGpuProgramOutput m_Output;
    // Kept between calls, so setting an equal colour again lets a test check that no uniform is
    // uploaded.
    ShaderPropertySheet m_Sheet;
};
}
