/*
 * Draws a texture into a pixel rectangle, as one quad or as a nine-slice grid. DrawTexture and
 * DrawTextureWithBorders fill in defaults and hand over to DrawTextureCore, which writes vertices
 * and indices into a dynamic buffer chunk, releases it, and then draws it once per chosen pass
 * with a temporary property sheet. The default materials are shared through file-level instance
 * IDs, which EnsureGUITextureMaterials fills on demand and ForgetGUITextureMaterials clears. The
 * snapping, index and property helpers hold the arithmetic and can be called on their own.
 */
#include "Runtime/Camera/effects/ScreenTextureDrawing.h"

#include "Content/Manifest/engine/Shaders.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Not saved, not shown.
constexpr uint32_t kGUIMaterialHideFlags = 61;

// Held by instance ID: a destroyed material or shader reads back as none.
int32_t s_TextureMaterial = 0;
// Taken from the texture material when that is made, so it changes only together with
// s_TextureMaterial or when both are forgotten.
int32_t s_TextureShader = 0;
int32_t s_RoundedRectMaterial = 0;

struct DrawingPropertyIDs
{
    int mainTex = ShaderLab::GetPropertyID("_MainTex");
    int rect = ShaderLab::GetPropertyID("_Rect");
    int borderWidths = ShaderLab::GetPropertyID("_BorderWidths");
    int cornerRadiuses = ShaderLab::GetPropertyID("_CornerRadiuses");
};
// A function-local static, so the names are looked up at the first use and not during static
// initialisation.
const DrawingPropertyIDs& DrawingIDs()
{
    static const DrawingPropertyIDs ids;
    return ids;
}

// Returns 0 when there is no mapper or the shader is not in it. Since 0 reads back as no material,
// the next EnsureGUITextureMaterials call tries again.
int32_t MakeMaterial(const char* shaderName)
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(shaderName)) : nullptr;
    if (shader == nullptr)
        return 0;
    return Material::CreateMaterial(shader, kGUIMaterialHideFlags)->GetInstanceID();
}

bool IsPowerOfTwo(int value)
{
    // Clearing the lowest set bit leaves 0 only for a single-bit value: 128 & 127 is 0, while 100
    // & 99 is 96. A value of 0 passes too, so an empty size does not count as needing padding.
    return (value & (value - 1)) == 0;
}

// Into [0, high]; a NaN or negative value or limit counts as 0.
float Clamp(float value, float high)
{
    // Comparisons with NaN are false, so both lines fall to 0 for it. The order of the tests
    // matters: std::min is reached only with a positive value and a limit that is a number.
    const float limit = high > 0.0f ? high : 0.0f;
    return value > 0.0f ? std::min(value, limit) : 0.0f;
}

GUITextureVertex Vertex(float x, float y, ColorRGBA32 color, float u, float v)
{
    return GUITextureVertex {Vector3f(x, y, 0.0f), color, u, v};
}
}

void EnsureGUITextureMaterials()
{
    // Each material is looked up and remade separately, so losing one leaves the other untouched.
    if (static_cast<Material*>(PPtr<Material>::FromInstanceID(s_TextureMaterial)) == nullptr)
    {
        s_TextureMaterial = MakeMaterial(Manifest::Shaders::kGUITexture);
        Material* material = PPtr<Material>::FromInstanceID(s_TextureMaterial);
        s_TextureShader = material != nullptr ? material->GetShader()->GetInstanceID() : 0;
    }
    if (static_cast<Material*>(PPtr<Material>::FromInstanceID(s_RoundedRectMaterial)) == nullptr)
        s_RoundedRectMaterial = MakeMaterial(Manifest::Shaders::kGUIRoundedRect);
}

Material* GetGUITextureMaterial()
{
    EnsureGUITextureMaterials();
    return PPtr<Material>::FromInstanceID(s_TextureMaterial);
}

Shader* GetGUITextureShader()
{
    EnsureGUITextureMaterials();
    return PPtr<Shader>::FromInstanceID(s_TextureShader);
}

Material* GetGUIRoundedRectMaterial()
{
    EnsureGUITextureMaterials();
    return PPtr<Material>::FromInstanceID(s_RoundedRectMaterial);
}

void ForgetGUITextureMaterials()
{
    // Only the IDs are dropped; the material objects themselves are not destroyed here.
    s_TextureMaterial = s_TextureShader = s_RoundedRectMaterial = 0;
}

Vector2f SnapPointToPixels(const Vector2f& point)
{
    // Halves go up for negative values as well: -0.5 gives 0 and -0.6 gives -1. std::round would
    // send -0.5 away from zero, to -1.
    return Vector2f(std::floor(point.x + 0.5f), std::floor(point.y + 0.5f));
}

Rectf SnapRectToPixels(const Rectf& rect)
{
    // The corners are rounded, not the size, so rectangles that share an edge still meet after
    // snapping. The width can therefore change: x 10.4 with width 100.2 ends at 110.6, which gives
    // 10 to 111, a width of 101.
    const Vector2f a = SnapPointToPixels(Vector2f(rect.x, rect.y));
    const Vector2f b = SnapPointToPixels(Vector2f(rect.x + rect.width, rect.y + rect.height));
    return Rectf(a.x, a.y, b.x - a.x, b.y - a.y);
}

// The caller provides room for kNineSliceIndexCount indices: 9 cells of 6.
void WriteNineSliceIndices(uint16_t* out)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            // The cell's first corner; b + 1 is the next column and b + 4 the next row. The middle
            // cell has b = 5 and gives 5, 9, 6 and 6, 9, 10. Stopping at row and column 2 keeps b
            // + 5 within the 16 vertices.
            const uint16_t b = uint16_t(4 * row + column);
            const uint16_t cell[6] = {b, uint16_t(b + 4), uint16_t(b + 1), uint16_t(b + 1), uint16_t(b + 4), uint16_t(b + 5)};
            std::copy_n(cell, 6, out);
            out += 6;
        }
}

void SetTextureWithPaddingScale(ShaderPropertySheet& sheet, const Texture& texture, int dataWidth, int dataHeight)
{
    const int mainTex = DrawingIDs().mainTex;
    if (sheet.FindPropertyIndex(mainTex, ShaderPropertySheet::kKindTexture) < 0)
        return;
    sheet.SetTextureProperty(mainTex, texture.GetTextureID(), texture.GetDimension(), texture.GetBindingExtra(), texture.IsMultisampled());
    const int width = dataWidth >= 0 ? dataWidth : texture.GetDataWidth();
    const int height = dataHeight >= 0 ? dataHeight : texture.GetDataHeight();
    // Padding is assumed only when all of these hold: a side that is not a power of two, a 2D
    // texture, no support for such sizes, and a usage mode other than 6.
    const bool padded = (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) && texture.GetDimension() == kTexDim2D && !texture.IsNPOTSupported() &&
                        texture.GetUsageMode() != 6;
    float scale[2] = {1.0f, 1.0f};
    if (padded)
    {
        // The master limit drops top mip levels only where there are mips, so other textures keep
        // their full size.
        const int shift = texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
        const int gpu[2] = {texture.GetGLWidth() >> shift, texture.GetGLHeight() >> shift};
        // Shifted before the division, because an odd size loses its last bit: 101 in 128 under a
        // limit of 1 gives 50 / 64, not 101 / 128.
        const int data[2] = {width >> shift, height >> shift};
        for (int axis = 0; axis < 2; ++axis)
            scale[axis] = gpu[axis] < 1 ? 1.0f : float(data[axis]) / float(gpu[axis]);
    }
    const float offset[2] = {0.0f, 0.0f};
    // Written for unpadded textures too, so a scale left in the sheet by an earlier texture does
    // not survive.
    sheet.SetTextureScaleOffset(mainTex, scale, offset);
}

void SetRoundedRectProperties(ShaderPropertySheet& sheet, const Rectf& rect, const float borderWidths[4], const float cornerRadii[4])
{
    // Clamping a size to itself leaves a positive one alone and turns a negative or NaN one into
    // 0.
    const float bounds[4] = {rect.x, rect.y, Clamp(rect.width, rect.width), Clamp(rect.height, rect.height)};
    sheet.SetVector(DrawingIDs().rect, bounds);
    // Half the shorter side, so two corners on one side cannot overlap. The radii come first
    // because the border limits below subtract them.
    const float limit = std::min(rect.width / 2.0f, rect.height / 2.0f);
    float radii[4];
    for (int i = 0; i < 4; ++i)
        radii[i] = Clamp(cornerRadii[i], limit);
    sheet.SetVector(DrawingIDs().cornerRadiuses, radii);
    // With four zero borders these full sides stay, unclamped, and the border fills the whole
    // rectangle.
    float widths[4] = {rect.width, rect.height, rect.width, rect.height};
    if (borderWidths[0] != 0.0f || borderWidths[1] != 0.0f || borderWidths[2] != 0.0f || borderWidths[3] != 0.0f)
        for (int i = 0; i < 4; ++i)
            widths[i] = Clamp(borderWidths[i], ((i & 1) == 0 ? rect.width : rect.height) - radii[i]);
    sheet.SetVector(DrawingIDs().borderWidths, widths);
}

// Geometry is written first and the material chosen afterwards. A null texture is logged and draws
// nothing; a missing buffer, chunk or default material ends the call without a message.
void DrawTextureCore(const Rectf& screenRect, const Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder, int topBorder,
    int bottomBorder, float borderScale, ColorRGBA32 color, const float borderWidths[4], const float cornerRadii[4], Material* material, int pass)
{
    EnsureGUITextureMaterials();
    if (texture == nullptr)
    {
        LogString("DrawGUITexture: texture is null", 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    const Vector2f texel = texture->GetTexelSize();
    // The source rectangle is in fractions of the image, and texel size times data size turns them
    // into texture coordinates. The factor is 1 when a texel is exactly one over the data size.
    const float sx = texel.x * float(texture->GetDataWidth()), sy = texel.y * float(texture->GetDataHeight());
    const float uMin = sourceRect.x * sx, uMax = (sourceRect.x + sourceRect.width) * sx;
    const float vMin = sourceRect.y * sy, vMax = (sourceRect.y + sourceRect.height) * sy;
    // Only the geometry uses the snapped rectangle; the rounded-rectangle properties further down
    // get screenRect as passed.
    const Rectf r = SnapRectToPixels(screenRect);
    const float x = r.x, y = r.y, xMax = r.x + r.width, yMax = r.y + r.height;

    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBOIfAny();
    const bool plain = leftBorder == 0 && rightBorder == 0 && topBorder == 0 && bottomBorder == 0;
    const uint32_t vertexCount = plain ? 4 : kNineSliceVertexCount, indexCount = plain ? 6 : kNineSliceIndexCount;
    DynamicVBOChunkHandle chunk;
    if (vbo == nullptr || !vbo->GetChunk(sizeof(GUITextureVertex), vertexCount, 2, indexCount, 0, &chunk))
        return;
    GUITextureVertex* vertices = static_cast<GUITextureVertex*>(chunk.vertexAddress);
    uint16_t* indices = static_cast<uint16_t*>(chunk.indexAddress);
    if (plain)
    {
        // The bottom of the rectangle (GUI y grows downwards) shows vMin.
        vertices[0] = Vertex(x, yMax, color, uMin, vMin);
        vertices[1] = Vertex(xMax, yMax, color, uMax, vMin);
        vertices[2] = Vertex(x, y, color, uMin, vMax);
        vertices[3] = Vertex(xMax, y, color, uMax, vMax);
        // Both triangles turn the same way and share the edge from 1 to 2, the same pattern as a
        // nine-slice cell.
        const uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
        std::copy_n(quad, 6, indices);
    }
    else
    {
        // borderScale affects the texture side only. A left border of 8 with a scale of 2 is still
        // 8 pixels wide on screen but shows 16 texels.
        const float kx = texel.x * borderScale, ky = texel.y * borderScale;
        // The inner corners: a is the lower left and b the upper right. Rows run from the bottom
        // up, matching the order WriteNineSliceIndices expects.
        const Vector2f a = SnapPointToPixels(Vector2f(x + float(leftBorder), yMax - float(bottomBorder)));
        const Vector2f b = SnapPointToPixels(Vector2f(xMax - float(rightBorder), y + float(topBorder)));
        const float columns[4] = {x, a.x, b.x, xMax};
        const float us[4] = {uMin, uMin + float(leftBorder) * kx, uMax - float(rightBorder) * kx, uMax};
        const float rows[4] = {yMax, a.y, b.y, y};
        const float vs[4] = {vMin, vMin + float(bottomBorder) * ky, vMax - float(topBorder) * ky, vMax};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                vertices[4 * row + column] = Vertex(columns[column], rows[row], color, us[column], vs[row]);
        WriteNineSliceIndices(indices);
    }
    // The vertices and indices must be complete by now. Releasing before the material check also
    // means the early return below leaves no chunk open.
    vbo->ReleaseChunk(chunk, vertexCount, indexCount);

    Material* drawn = material != nullptr ? material : GetGUITextureMaterial();
    if (drawn == nullptr)
        return;
    // The draw's values go over a private copy of the material's sheet, so the material's
    // saved values and any other holder of its built state stay as they were.
    ShaderPropertySheet values(kMemTempAlloc, drawn->GetProperties());
    SetTextureWithPaddingScale(values, *texture);
    SetRoundedRectProperties(values, screenRect, borderWidths, cornerRadii);
    const int passCount = drawn->GetPassCount();
    // Only reported here; the loop below then matches no pass, so nothing is drawn.
    if (pass >= passCount)
    {
        char message[256];
        snprintf(message, sizeof(message), "Invalid pass number (%d) for Graphics.DrawTexture. Material=%s, npasses=%d", pass, drawn->GetName(), passCount);
        LogString(message, 0, __FILE__, __LINE__, kLogModeError);
    }
    const int subShader = drawn->GetShader()->GetActiveSubShaderIndex();
    for (int i = 0; i < passCount; ++i)
    {
        if (pass >= 0 && pass != i)
            continue;
        // A negative result means there is nothing to draw for this pass, otherwise it is the set
        // of vertex channels DrawChunk needs.
        const int channels = drawn->SetPass(i, subShader, nullptr, nullptr, &values);
        if (channels >= 0)
            vbo->DrawChunk(chunk, uint32_t(channels), kGUITextureVertexFormat, GetInterleavedVertexDeclaration(device, kGUITextureVertexFormat));
    }
}

void DrawTexture(const Rectf& screenRect, const Texture* texture, ColorRGBA32 color, Material* material, int pass)
{
    // Zero borders stand for a filled rectangle and zero radii for square corners, so the
    // rounded-rectangle values have no visible shape here.
    const float zero[4] = {0, 0, 0, 0};
    DrawTextureCore(screenRect, texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, 1.0f, color, zero, zero, material, pass);
}

void DrawTextureWithBorders(const Rectf& screenRect, const Texture* texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder,
    float borderScale, ColorRGBA32 color, Material* material, int pass)
{
    const float zero[4] = {0, 0, 0, 0};
    DrawTextureCore(screenRect, texture, Rectf(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder, borderScale, color, zero, zero, material,
        pass);
}
