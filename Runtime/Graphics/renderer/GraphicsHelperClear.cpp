/*
 * Clears the active render targets by one of two routes. Clear asks the device and its caps
 * whether a native clear will do and otherwise hands the flags and colour to ClearWithQuad. That
 * function swaps in matrices that map the unit square to the viewport, applies the clear shader
 * pass chosen by the flags and draws one quad. The matrices, stereo state and wireframe mode it
 * changes belong to the device and outlive the call, so each is saved first and put back
 * afterwards.
 */
#include "Runtime/Graphics/renderer/GraphicsHelperClear.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr int kClearShaderPassCount = 8;

// The device's world, view and projection for a scope.
struct SavedDeviceMatrices
{
    explicit SavedDeviceMatrices(GfxDevice& device)
        : device(device), world(device.GetWorldMatrix()), view(device.GetViewMatrix()), projection(device.GetProjectionMatrix())
    {
    }
    // Runs when the scope ends, so in ClearWithQuad it comes after the stereo state has been
    // restored.
    ~SavedDeviceMatrices()
    {
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
    }
    GfxDevice& device;
    Matrix4x4f world, view, projection;
};
}

namespace GraphicsHelper
{
void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The eye mask matters only while single-pass stereo is on. Mask 3 is both eyes; mask 1 or 2
    // with stereo on forces the quad.
    const bool blockedByStereo = device.GetSinglePassStereoEyeMask() != 3 && device.GetSinglePassStereo() != 0;
    if ((device.IsViewportFullTarget() || caps.hasPartialViewportClear) && !caps.clearsMustBeDrawn && !blockedByStereo)
        device.Clear(clearFlags, color, depth, stencil);
    else
        ClearWithQuad(clearFlags, color);
}

void ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color)
{
    Shader* shader = Shader::GetClearShader();
    ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return;
    ShaderLab::SubShader& subShader = runtime->GetActiveSubShader();
    // The pass index below is flags & 7, which ranges from 0 to 7, so exactly eight passes make
    // every index valid.
    if (subShader.GetPassCount() != kClearShaderPassCount)
        return;
    GfxDevice& device = GetGfxDevice();
    // Must come before the first matrix change, or the clear's own matrices would be the ones
    // restored.
    SavedDeviceMatrices saved(device);
    Matrix4x4f ortho;
    // Maps x and y from 0..1 onto the whole viewport, so the quad's corners are plain zeros and
    // ones; z = -100 lies on the far plane.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    const Matrix4x4f identity(Matrix4x4f::IdentityTag {});
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(identity);
    const bool stereo = device.GetSinglePassStereo() != 0;
    if (stereo)
    {
        device.SaveStereoState();
        for (int eye = 0; eye < 2; ++eye)
        {
            device.SetStereoMatrix(eye, 0, ortho);
            device.SetStereoMatrix(eye, 1, identity);
            device.SetStereoMatrix(eye, 4, identity);
        }
    }
    static const ShaderPropertySheet s_NoProperties;
    const ShaderKeywordSet noKeywords;
    // Flags 5, colour and stencil, select pass 5. The returned channels are needed by
    // ImmediateBegin, so the pass is applied first.
    const int channels = ShaderLab::ApplyPass(*subShader.GetPass(int(clearFlags & 7)), s_NoProperties, noKeywords, shader);
    // In wireframe mode only the quad's edges would be filled, so it is off for the draw.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.ImmediateBegin(2, channels);
    device.ImmediateColor(color.r, color.g, color.b, color.a);
    device.ImmediateVertex(0.0f, 0.0f, -100.0f);
    device.ImmediateVertex(0.0f, 1.0f, -100.0f);
    device.ImmediateVertex(1.0f, 1.0f, -100.0f);
    device.ImmediateVertex(1.0f, 0.0f, -100.0f);
    device.ImmediateEnd();
    device.SetWireframe(wireframe);
    if (stereo)
        device.RestoreStereoState();
}
}
