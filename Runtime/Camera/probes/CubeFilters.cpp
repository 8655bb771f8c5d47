/*
 * Draws into the faces and mips of cube render textures, either to blend two cubes or to blur a
 * probe into a chain of ever softer levels. Each operation opens a CubeDrawScope, which points the
 * shared CubePassState at the device and at a property sheet, and then draws one quad per face
 * through DrawCubeFace. That call empties the sheet, so the values are set again before each quad.
 * CubeConvolve swaps between probe and scratch from level to level, because a level is blurred
 * from the one before it. The materials are created on first use and kept until
 * CleanupCubeFilterMaterials.
 */
#include "Runtime/Camera/probes/CubeFilters.h"

#include "Content/Manifest/engine/Flares.h"

#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>

namespace
{
// One step of 1/65536 below 1. DrawFaces moves each further quad nearer by the same step.
constexpr float kFirstDepth = 0.9999847f;
constexpr float kDepthStep = 1.5258789e-05f;
constexpr int kTrilinear = 2;
// Immediate quads, and the channel mask of position and the first texture coordinate.
constexpr int kImmediateQuads = 2;

Material* s_BlendMaterial = nullptr;
Material* s_BlurMaterial = nullptr;
Material* s_CopyMaterial = nullptr;

// The cube direction at each corner of a face, in the order (0,0), (1,0), (1,1), (0,1) of the
// quad. DrawCubeFace walks the quad the other way round and reorders the entries to match.
const float kFaceCorners[6][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},
    {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
    {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

struct PropertyIDs
{
    int texA = ShaderLab::GetPropertyID("_TexA");
    int texB = ShaderLab::GetPropertyID("_TexB");
    int value = ShaderLab::GetPropertyID("_value");
    int level = ShaderLab::GetPropertyID("_Level");
    int mainTex = ShaderLab::GetPropertyID("_MainTex");
    int texel = ShaderLab::GetPropertyID("_Texel");
    int scale = ShaderLab::GetPropertyID("_Scale");
    int radius = ShaderLab::GetPropertyID("_Radius");
};
const PropertyIDs& IDs()
{
    // Built on the first call, so the property names are not looked up during static
    // initialisation.
    static const PropertyIDs ids;
    return ids;
}

// Only success is cached: when the mapper or the shader is not there yet, a later call tries
// again.
bool EnsureMaterial(Material*& cached, const char* shaderName)
{
    if (cached != nullptr)
        return true;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(shaderName)) : nullptr;
    if (shader == nullptr)
        return false;
    cached = Material::CreateMaterial(shader, 61);
    return cached != nullptr;
}

// The matrices, projection flip and per-draw sheet of one operation.
class CubeDrawScope
{
public:
    // The flip follows the texture the operation draws into.
    CubeDrawScope(GfxDevice& device, CubePassState& state, const RenderTexture* target)
        : m_Device(device)
        , m_Matrices(device)
        , m_Invert(device.GetInvertProjectionMatrix())
    {
        LoadPixelMatrix(Rectf(0, 0, 1, 1), device, true);
        // The constructor saved the old flip in m_Invert before this line replaces it, and the
        // destructor puts it back.
        device.SetInvertProjectionMatrix(RenderTexture::NeedsInvertedProjection(target));
        state.device = &device;
        // The sheet lives in the scope, so the state must not be drawn with after the scope ends.
        state.properties = &m_Sheet;
    }
    ~CubeDrawScope()
    {
        RenderTexture::SetActive(nullptr);
        m_Device.SetInvertProjectionMatrix(m_Invert);
    }
    CubeDrawScope(const CubeDrawScope&) = delete;
    CubeDrawScope& operator=(const CubeDrawScope&) = delete;

private:
    GfxDevice& m_Device;
    DeviceMVPMatricesState m_Matrices;
    ShaderPropertySheet m_Sheet;
    bool m_Invert;
};

void UseMaterial(CubePassState& state, Material& material)
{
    if (state.material == &material)
        return;
    state.material = &material;
    // A pass number belongs to one material, so a change of material starts again at pass 0; the
    // same material keeps its pass.
    state.pass = 0;
}

// Draws the faces of the mask into the destination's mip with the state's material, the
// sheet's values set by `values` before each.
template<class Values>
void DrawFaces(CubePassState& state, Material& material, float& z, RenderTexture* destination, int mip, int faceMask, Values values)
{
    UseMaterial(state, material);
    for (int face = 0; face < 6; ++face)
    {
        if ((faceMask & (1 << face)) == 0)
            continue;
        values();
        DrawCubeFace(z, *state.device, state, destination, mip, face);
        z -= kDepthStep;
    }
}

// Counts the mips down to size 1: width 128 gives 8 levels, 0 to 7, and width 0 gives none.
int LevelCount(int width)
{
    int levels = 0;
    while ((width >> levels) > 0)
        ++levels;
    return levels;
}
}

void DrawCubeFace(float z, GfxDevice& device, CubePassState& state, RenderTexture* destination, int mip, int face)
{
    // The face becomes the active target even when there is no material to draw with.
    RenderTexture::SetActive(destination, mip, face);
    if (state.material == nullptr)
        return;
    // The pass takes the draw's values over the material's; each quad sets its own.
    state.channels = state.material->SetPass(state.pass, state.material->GetShader()->GetActiveSubShaderIndex(), nullptr, nullptr, state.properties);
    // Cleared only after SetPass has taken the values, and before the channel check, so a pass
    // that fails leaves nothing behind for the next quad.
    if (state.properties != nullptr)
        state.properties->Clear();
    if (state.channels < 0)
        return;
    device.ImmediateBegin(kImmediateQuads, state.channels);
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const int directions[4] = {0, 3, 2, 1};
    for (int i = 0; i < 4; ++i)
    {
        const float* d = kFaceCorners[face][directions[i]];
        device.ImmediateTexCoordAll(d[0], d[1], d[2]);
        device.ImmediateVertex(corners[i][0], corners[i][1], z);
    }
    device.ImmediateEnd();
}

// Gives the fractional blurred level to sample for a roughness level. The level becomes t = level
// / 6, and the result follows log2(width * t^1.9), taken as linear between powers of two. For
// width 128 and level 3, t^1.9 is about 0.268 and x about 68.6, so k is 6 and the result 5 + 4.6 /
// 64, about 5.07.
float CubeRoughnessSampleLevel(int width, int level)
{
    if ((width >> level) < 2)
        return 7.0f;
    float t = 0.0f;
    for (int i = 0; i < level; ++i)
        t += 1.0f / 6.0f;
    const float p = std::pow(t, 1.9f);
    const float x = p * 2.0f * float(width);
    // Finds the largest power of two not above x, from 256 down. The callers start at level 1;
    // level 0 would make x zero and the result -2.
    int k = 8;
    while (k > 0 && float(1 << k) > x)
        --k;
    const float power = float(1 << k);
    return float(k - 1) + (x - power) / power;
}

void CubeBlend(Texture* a, Texture* b, float value, RenderTexture* destination)
{
    if (destination == nullptr || !EnsureMaterial(s_BlendMaterial, Manifest::CubeFilters::kBlendShader))
        return;
    const PropertyIDs& ids = IDs();
    GfxDevice& device = GetGfxDevice();
    CubePassState state;
    CubeDrawScope scope(device, state, destination);
    UseMaterial(state, *s_BlendMaterial);
    // When the device generates the mips, or there are none, only the top level is drawn.
    const bool everyLevel = destination->GetMipMapFlag() && (destination->GetRenderTextureDesc().flags & kRTAutoGenerateMips) == 0;
    const int width = destination->GetDataWidth();
    for (int mip = 0; (width >> mip) > 0; ++mip)
    {
        for (int face = 0; face < 6; ++face)
        {
            // The sources and value go with each quad's values: the shader declares none.
            if (a != nullptr)
                state.properties->SetTextureProperty(ids.texA, a->GetTextureID(), kTexDimCube);
            if (b != nullptr)
                state.properties->SetTextureProperty(ids.texB, b->GetTextureID(), kTexDimCube);
            state.properties->SetFloat(ids.value, std::clamp(value, 0.0f, 1.0f));
            state.properties->SetFloat(ids.level, float(mip));
            DrawCubeFace(kFirstDepth, device, state, destination, mip, face);
        }
        if (!everyLevel)
            break;
    }
}

void CubeConvolve(RenderTexture* probe, RenderTexture* scratch, int noSeed, int faceMask, unsigned first, unsigned last, bool final)
{
    if (probe == nullptr || scratch == nullptr)
        return;
    // Both materials must exist before any state is touched, so a missing shader leaves the
    // textures as they were.
    if (!EnsureMaterial(s_CopyMaterial, Manifest::CubeFilters::kCopyShader) || !EnsureMaterial(s_BlurMaterial, Manifest::CubeFilters::kBlurShader))
        return;
    probe->SetFilterMode(0);
    scratch->SetFilterMode(0);
    GfxDevice& device = GetGfxDevice();
    // Only a frame begun here is ended here, on the early return as well as at the end.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    if (!device.IsValidState())
    {
        if (beganFrame)
            device.EndFrame();
        return;
    }
    const PropertyIDs& ids = IDs();
    const int width = probe->GetDataWidth();
    const int levels = LevelCount(width);
    bool endStep = false;
    {
        CubePassState state;
        CubeDrawScope scope(device, state, scratch);
        ShaderPropertySheet& sheet = *state.properties;
        float z = kFirstDepth;
        const auto copy = [&](RenderTexture* from, RenderTexture* to, int mip, float level) {
            DrawFaces(state, *s_CopyMaterial, z, to, mip, faceMask, [&] {
                sheet.SetTextureProperty(ids.mainTex, from->GetTextureID(), kTexDimCube);
                sheet.SetFloat(ids.level, level);
            });
        };
        bool reachedLast = false;
        if (width >= 2)
            for (int level = 1; (width >> level) > 0; ++level)
            {
                if (unsigned(level) > last)
                    continue;
                if (unsigned(level) < first)
                {
                    const int seed = int(first) - 1;
                    // Picks up a chain begun by an earlier call. With first = 4, level 4 reads
                    // level 3 from scratch, but an earlier call left it in the probe, so it is
                    // copied over. With first = 3 the source is level 2, already in the probe. A
                    // nonzero noSeed skips the copy.
                    if (level == seed && (seed & 1) != 0 && probe != scratch && noSeed == 0)
                        copy(probe, scratch, seed, float(seed));
                    continue;
                }
                const float texel = 1.0f / float(width >> level);
                // Odd levels go from probe to scratch and even ones back, so no texture is read
                // while it is drawn into. Level 1 reads probe mip 0 and writes scratch mip 1;
                // level 2 reads that and writes probe mip 2.
                RenderTexture* from = (level & 1) != 0 ? probe : scratch;
                RenderTexture* to = (level & 1) != 0 ? scratch : probe;
                DrawFaces(state, *s_BlurMaterial, z, to, level, faceMask, [&] {
                    sheet.SetTextureProperty(ids.mainTex, from->GetTextureID(), kTexDimCube);
                    sheet.SetFloat(ids.texel, texel);
                    sheet.SetFloat(ids.scale, 1.0f);
                    sheet.SetFloat(ids.radius, 3.0f);
                    sheet.SetFloat(ids.level, float(level - 1));
                });
                if (level == levels - 1)
                    reachedLast = true;
            }
        if (final && reachedLast)
        {
            // Completes the chain in scratch: even levels were written to the probe, and levels
            // below first were not blurred in this call. Odd levels from first on are already
            // there.
            for (int level = 0; level < levels; ++level)
                if (unsigned(level) < first || (level & 1) == 0)
                    copy(probe, scratch, level, float(level));
            // The sample levels below are fractional, so scratch has to filter between mips. Level
            // 0 of the probe stays as it is.
            scratch->SetFilterMode(kTrilinear);
            for (int level = 1; level < levels; ++level)
                copy(scratch, probe, level, CubeRoughnessSampleLevel(width, level));
            endStep = (faceMask & (1 << 5)) != 0;
        }
        else if (probe != scratch)
        {
            int lastCopied = -1;
            // The odd levels of this range exist only in scratch; copying them back leaves the
            // probe with every level blurred so far, ready for a later call.
            for (int level = 1; level < levels; level += 2)
                if (unsigned(level) >= first && unsigned(level) <= last)
                {
                    copy(scratch, probe, level, float(level));
                    lastCopied = level;
                }
            endStep = (faceMask & (1 << 5)) != 0 && lastCopied == levels - 1;
        }
    }
    // The probe returns to trilinear filtering only after a step that included face 5 and finished
    // the last level; until then it stays at mode 0 for the next step.
    if (endStep)
        probe->SetFilterMode(kTrilinear);
    if (beganFrame)
        device.EndFrame();
}

void CleanupCubeFilterMaterials()
{
    // Only forgets the pointers and destroys nothing; the next filter call creates new materials.
    s_BlendMaterial = nullptr;
    s_BlurMaterial = nullptr;
    s_CopyMaterial = nullptr;
}
