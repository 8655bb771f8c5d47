/*
 * Draws one texture over a camera's image as a tinted nine-slice rectangle. DrawElement compares
 * the texture's size and mip limit with the cached ones, rebuilds the property sheet when they
 * differ, then loads a pixel matrix and hands the rectangle from ComputeScreenRect to DrawTexture.
 * The sheet carries the texture and its padding scale to the shader, while tint and borders go
 * into the vertices on each draw, so changing those needs no rebuild. The object owns one
 * reference to its sheet.
 */
#include "Runtime/Camera/effects/GUITexture.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/Camera/effects/ScreenTextureDrawing.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(GUITexture)
IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

namespace
{
// The condition groups as (null or has mips), so a texture without a mip chain gets 0 and a change
// of the master limit does not make its sheet stale.
int MipLimitOf(const Texture* texture)
{
    return texture == nullptr || texture->HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}
}

void GUITexture::RegisterClass()
{
    ObjectClassOptions options;
    options.cleanupClass = &ForgetGUITextureMaterials;
    RegisterObjectClass<GUITexture>(131, "GUITexture", options);
}

// The cached size starts at 0 by 0, so the first draw of a texture with pixels finds a mismatch
// and builds the sheet from real sizes.
GUITexture::GUITexture(MemLabelId label, ObjectCreationMode mode)
    : GUIElement(label, mode)
    , m_LeftBorder(0)
    , m_RightBorder(0)
    , m_TopBorder(0)
    , m_BottomBorder(0)
    , m_Color(0.5f, 0.5f, 0.5f, 0.5f)
    , m_PixelInset(0, 0, 0, 0)
    , m_PropertySheet(nullptr)
    , m_CachedWidth(0)
    , m_CachedHeight(0)
    , m_CachedMipLimit(Texture::GetMasterTextureLimit())
{
}

GUITexture::~GUITexture()
{
    if (m_PropertySheet != nullptr)
        m_PropertySheet->Release();
}

void GUITexture::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
}

template<class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

void GUITexture::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Loading fills m_Texture without SetTexture, so the cached size can be out of date here;
    // DrawElement compares again and rebuilds, for example when 0 is cached and the texture is 16
    // wide.
    RebuildPropertySheet();
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture;
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = texture;
    if (texture != nullptr)
    {
        m_CachedWidth = texture->GetDataWidth();
        m_CachedHeight = texture->GetDataHeight();
    }
    m_CachedMipLimit = MipLimitOf(texture);
    // The rebuild reads m_Texture and the cached size, so it has to come after both are set.
    RebuildPropertySheet();
}

void GUITexture::SetBorders(int left, int right, int top, int bottom)
{
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}

void GUITexture::RebuildPropertySheet()
{
    EnsureGUITextureMaterials();
    Texture* texture = m_Texture;
    Shader* shader = GetGUITextureShader();
    if (texture == nullptr || shader == nullptr || shader->GetShaderLabShader() == nullptr)
        return;
    // The old reference is given up only past the checks above, so an early return leaves the
    // previous sheet usable.
    if (m_PropertySheet != nullptr)
        m_PropertySheet->Release();
    m_PropertySheet = shader->GetShaderLabShader()->CreatePropertySheet();
    SetTextureWithPaddingScale(*m_PropertySheet, *texture, m_CachedWidth, m_CachedHeight);
}

Rectf GUITexture::ComputeScreenRect(const Rectf& cameraRect)
{
    const Transform& transform = GetGameObject().GetTransform();
    const Vector3f p = transform.GetPosition();
    const Vector3f s = transform.GetWorldScaleLossy();
    const float w = cameraRect.width, h = cameraRect.height;
    const Rectf& i = m_PixelInset;
    // The position is the centre and the scale the full size; the inset's x moves both edges and
    // its width only the far one. With a camera 200 wide, position 0.5, scale 0, inset x -40 and
    // width 80, x0 is 100 - 40 = 60 and x1 is 100 - 40 + 80 = 140.
    const float x0 = (p.x - s.x / 2) * w + i.x, x1 = (p.x + s.x / 2) * w + i.x + i.width;
    const float y0 = (p.y - s.y / 2) * h + i.y, y1 = (p.y + s.y / 2) * h + i.y + i.height;
    return Rectf(x0, y0, x1 - x0, y1 - y0);
}

void GUITexture::DrawElement(const Rectf& cameraRect)
{
    Texture* texture = m_Texture;
    if (texture == nullptr)
        return;
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight(), mipLimit = MipLimitOf(texture);
    // A null sheet counts as stale too, so a shader that was not ready earlier is tried again on
    // each draw.
    if (width != m_CachedWidth || height != m_CachedHeight || mipLimit != m_CachedMipLimit || m_PropertySheet == nullptr)
    {
        m_CachedWidth = width;
        m_CachedHeight = height;
        m_CachedMipLimit = mipLimit;
        RebuildPropertySheet();
    }
    GfxDevice& device = GetGfxDevice();
    DeviceMVPMatricesState savedMatrices(device);
    LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true);
    device.SetWorldMatrix(Matrix4x4f::identity);
    DrawTexture(ComputeScreenRect(cameraRect));
}

void GUITexture::DrawTexture(const Rectf& r)
{
    EnsureGUITextureMaterials();
    Material* material = GetGUITextureMaterial();
    Texture* texture = m_Texture;
    if (material == nullptr || texture == nullptr)
        return;
    const ColorRGBA32 color = ColorRGBA32::FromColorf(m_Color);
    // Edges are rounded rather than the size, so rectangles sharing an edge meet without a gap: an
    // edge at 60.5 becomes 61 for both.
    const float x0 = std::floor(r.x + 0.5f), x1 = std::floor(r.x + r.width + 0.5f);
    const float y0 = std::floor(r.y + 0.5f), y1 = std::floor(r.y + r.height + 0.5f);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBOIfAny();
    DynamicVBOChunkHandle chunk;
    if (vbo == nullptr || !vbo->GetChunk(sizeof(GUITextureVertex), kNineSliceVertexCount, 2, kNineSliceIndexCount, 0, &chunk))
        return;
    const float wt = float(texture->GetDataWidth()), ht = float(texture->GetDataHeight());
    const float l = float(m_LeftBorder), rb = float(m_RightBorder), t = float(m_TopBorder), b = float(m_BottomBorder);
    // Positions step in by whole border pixels and coordinates by the same count of texels: a
    // border of 4 on a 16-texel image gives u values 0, 0.25, 0.75 and 1, however wide the
    // rectangle is.
    const float xs[4] = {x0, x0 + l, x1 - rb, x1};
    // An image without pixels has no border texels.
    const float us[4] = {0.0f, wt > 0 ? l / wt : 0.0f, wt > 0 ? 1.0f - rb / wt : 1.0f, 1.0f};
    const float ys[4] = {y0, y0 + b, y1 - t, y1};
    const float vs[4] = {0.0f, ht > 0 ? b / ht : 0.0f, ht > 0 ? 1.0f - t / ht : 1.0f, 1.0f};
    GUITextureVertex* vertices = static_cast<GUITextureVertex*>(chunk.vertexAddress);
    // Row 0 is the bottom, and row 2, column 1 lands at vertex 9; the index writer sees only the
    // index memory, so it depends on this order.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[4 * row + column] = GUITextureVertex {Vector3f(xs[column], ys[row], 0.0f), color, us[column], vs[row]};
    WriteNineSliceIndices(static_cast<uint16_t*>(chunk.indexAddress));
    vbo->ReleaseChunk(chunk, kNineSliceVertexCount, kNineSliceIndexCount);
    const int subShader = material->GetShader()->GetActiveSubShaderIndex();
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const int channels = material->SetPass(pass, subShader, nullptr, nullptr, m_PropertySheet);
        if (channels >= 0)
            vbo->DrawChunk(chunk, uint32_t(channels), kGUITextureVertexFormat, GetInterleavedVertexDeclaration(device, kGUITextureVertexFormat));
    }
}
