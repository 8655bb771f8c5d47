/*
 * Copies what has been rendered so far into a pooled texture and publishes it to shaders as a
 * texture property. There are two routes: GrabNow copies and publishes at once, while Prepare
 * records the destination, rectangle and sheet in a GrabCache, and ApplyCached makes the copy
 * later, at draw time. Both get their texture from GetGrabTexture, which shares one texture per
 * name through s_NamedTextures and replaces the default one on each request. ReleaseFrameTextures
 * has to end the frame, because until then a named texture counts as already grabbed.
 */
#include "Runtime/Shaders/ShaderLab/GrabPass.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace ShaderLab
{
namespace
{
constexpr uint32_t kGrabTextureFlags = 134;
constexpr uint32_t kGrabTextureFlagsSRGB = 1158;
constexpr int kFilterBilinear = 1;

GrabCameraQuery s_CameraQuery = nullptr;
// The frame's grab textures, held by instance ID: the pool may destroy a texture at clean-up.
PPtr<RenderTexture> s_DefaultTexture;
// Names are unique here because GetGrabTexture searches the list before it appends.
std::vector<std::pair<int, PPtr<RenderTexture>>> s_NamedTextures;

int ResolveName(int name, bool* isDefault)
{
    *isDefault = name == -1;
    return *isDefault ? GrabPass::GetDefaultGrabName() : name;
}

// What the grab copies from: the active render texture, else the camera's rectangle of the
// back buffer.
void DescribeGrab(const GrabCamera& camera, RenderTextureDesc& desc, int rect[4])
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    RenderTexture* active = RenderTexture::GetActive();
    bool sRGB = camera.sRGB;
    desc = RenderTextureDesc();
    if (active != nullptr)
    {
        const RenderTextureDesc& source = active->GetRenderTextureDesc();
        rect[0] = rect[1] = 0;
        rect[2] = source.width;
        rect[3] = source.height;
        desc.volumeDepth = source.volumeDepth;
        desc.dimension = source.dimension;
        desc.colorFormat = source.colorFormat;
        sRGB = (source.flags & kRTSRGB) != 0;
    }
    else
    {
        GrabPass::RoundGrabRect(camera.pixelRect, rect);
        desc.colorFormat = camera.hdr ? caps.renderTextures.defaultHDRFormat : caps.renderTextures.defaultFormat;
    }
    // A camera rectangle of zero size still gets a 1 by 1 texture, while rect keeps its zero and
    // makes CopyTarget skip the copy.
    desc.width = std::max(rect[2], 1);
    desc.height = std::max(rect[3], 1);
    desc.depthFormat = 0;
    desc.flags = sRGB && caps.hasSRGBTextures ? kGrabTextureFlagsSRGB : kGrabTextureFlags;
}

// A multisampled texture that has a resolved surface receives the copy there; otherwise the copy
// goes to its color surface.
RenderSurfaceBase* DestinationSurface(const RenderTexture& texture)
{
    if (texture.GetRenderTextureDesc().antiAliasing > 1 && texture.GetResolvedColorSurface() != nullptr)
        return texture.GetResolvedColorSurface();
    return texture.GetColorSurface();
}

void CopyTarget(RenderSurfaceBase* destination, const int rect[4])
{
    // A rectangle wholly past the left edge comes out of ClipGrabRect with a width of zero or
    // less, and nothing is copied for it.
    if (destination == nullptr || rect[2] <= 0 || rect[3] <= 0 || !IsGfxDevice())
        return;
    GetGfxDevice().GrabIntoRenderTexture(RenderSurfaceHandle(destination), RenderSurfaceHandle(), rect[0], rect[1], rect[2], rect[3]);
}

// The texture property a grab publishes: the texture, its texel size, no scale or offset.
void SetGrabTextureProperty(ShaderPropertySheet& sheet, int name, const RenderTexture& texture, const float texelSize[4])
{
    sheet.SetTextureProperty(name, texture.GetTextureID(), texture.GetDimension());
    sheet.SetTextureAuxVector(name, ShaderPropertySheet::kAuxTexelSize, texelSize);
    const float scale[2] = {1, 1}, offset[2] = {0, 0};
    sheet.SetTextureScaleOffset(name, scale, offset);
}

// Fills 1/width, 1/height, width, height: a 320 by 200 texture gives 0.003125, 0.005, 320, 200.
void TexelSizeOf(const RenderTexture& texture, float out[4])
{
    const Vector2f texel = texture.Texture::GetTexelSize();
    out[0] = texel.x;
    out[1] = texel.y;
    out[2] = float(texture.GetDataWidth());
    out[3] = float(texture.GetDataHeight());
}
}

void SetGrabCameraQuery(GrabCameraQuery query)
{
    s_CameraQuery = query;
}

GrabCache::Record::Record(MemLabelId label)
    : sheet(new ShaderPropertySheet(label))
{
}

GrabCache::Record::~Record()
{
    sheet->Release();
}

GrabCache::~GrabCache()
{
    for (auto& entry : m_Records)
        delete entry.second;
}

GrabCache::Record* GrabCache::Find(int name) const
{
    const auto found = m_Records.find(name);
    return found != m_Records.end() ? found->second : nullptr;
}

GrabCache::Record* GrabCache::Add(int name)
{
    // operator[] puts in a null pointer for a new name, which tells it from a name that has a
    // record; an existing record comes back unchanged.
    Record*& slot = m_Records[name];
    if (slot == nullptr)
        slot = new Record(m_Label);
    return slot;
}

namespace GrabPass
{
int GetDefaultGrabName()
{
    // Looked up on first use: the property-name table exists by then.
    static const int s_Name = GetPropertyID("_GrabTexture");
    return s_Name;
}

// The size is the rounded far edge minus the rounded near edge and is not rounded by itself. For x
// 10.4 and width 100.2 the edges become 10 and int(111.1) = 111, so the width is 101, not 100.
void RoundGrabRect(const Rectf& pixelRect, int out[4])
{
    out[0] = int(std::floor(pixelRect.x + 0.5f));
    out[1] = int(std::floor(pixelRect.y + 0.5f));
    out[2] = int(pixelRect.x + pixelRect.width + 0.5f) - out[0];
    out[3] = int(pixelRect.y + pixelRect.height + 0.5f) - out[1];
}

// A negative origin moves to 0 and takes its overhang off the size: x -10 with width 100 becomes 0
// and 90. The limits are the size of the grab texture, not of the screen, so the origin is not
// subtracted from them.
void ClipGrabRect(int rect[4], int width, int height)
{
    if (rect[0] < 0)
    {
        rect[2] += rect[0];
        rect[0] = 0;
    }
    if (rect[1] < 0)
    {
        rect[3] += rect[1];
        rect[1] = 0;
    }
    rect[2] = std::min(rect[2], width);
    rect[3] = std::min(rect[3], height);
}

RenderTexture* GetGrabTexture(const GrabCamera& camera, int name, bool isDefault, bool copyNow, bool* alreadyGrabbed)
{
    RenderTextureDesc desc;
    int rect[4];
    DescribeGrab(camera, desc, rect);
    *alreadyGrabbed = false;
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderTexture* texture = nullptr;
    if (isDefault)
    {
        // Giving the previous texture back before asking for the next keeps no more than one
        // default texture taken.
        pool.ReleaseTempBuffer(s_DefaultTexture);
        s_DefaultTexture = PPtr<RenderTexture>();
        texture = pool.GetTempBuffer(desc);
        s_DefaultTexture = texture;
    }
    else
    {
        for (auto& entry : s_NamedTextures)
            if (entry.first == name)
            {
                *alreadyGrabbed = true;
                // No copy is made here even with copyNow: the first grab of the name serves the
                // rest of the frame.
                return entry.second;
            }
        texture = pool.GetTempBuffer(desc);
        // A failed request is not stored, so the next grab of the name tries again.
        if (texture != nullptr)
            s_NamedTextures.emplace_back(name, PPtr<RenderTexture>(texture));
    }
    if (texture == nullptr)
        return nullptr;
    texture->SetName("GrabPass Temp");
    texture->Create();
    texture->SetTexelHeightPositive(true);
    if (copyNow)
    {
        ClipGrabRect(rect, texture->GetDataWidth(), texture->GetDataHeight());
        CopyTarget(DestinationSurface(*texture), rect);
    }
    texture->SetFilterMode(kFilterBilinear);
    return texture;
}

RenderTexture* GrabNow(int name, ShaderPropertySheet& globals)
{
    GrabCamera camera;
    if (s_CameraQuery == nullptr || !s_CameraQuery(camera))
        return nullptr;
    bool isDefault = false;
    name = ResolveName(name, &isDefault);
    bool grabbed = false;
    RenderTexture* texture = GetGrabTexture(camera, name, isDefault, true, &grabbed);
    if (texture == nullptr)
        return nullptr;
    float texelSize[4];
    TexelSizeOf(*texture, texelSize);
    SetGrabTextureProperty(globals, name, *texture, texelSize);
    return texture;
}

bool Prepare(GrabCache& cache, int grabName, const GrabCamera& camera, ShaderPropertySheet& globals)
{
    bool isDefault = false;
    const int name = ResolveName(grabName, &isDefault);
    // A second pass with the same grab name reuses the record. Asking again would replace the
    // default texture while this cache's record still points at the old one's surface.
    if (cache.Find(name) != nullptr)
        return true;
    bool grabbed = false;
    RenderTexture* texture = GetGrabTexture(camera, name, isDefault, false, &grabbed);
    if (texture == nullptr)
        return false;
    RenderSurfaceBase* destination = DestinationSurface(*texture);
    if (destination == nullptr)
        return false;
    GrabCache::Record& record = *cache.Add(name);
    record.destination = destination;
    if (camera.targetTexture != nullptr)
    {
        const RenderTextureDesc& target = camera.targetTexture->GetRenderTextureDesc();
        record.rect[0] = record.rect[1] = 0;
        record.rect[2] = target.width;
        record.rect[3] = target.height;
    }
    else
        RoundGrabRect(camera.pixelRect, record.rect);
    ClipGrabRect(record.rect, texture->GetDataWidth(), texture->GetDataHeight());
    TexelSizeOf(*texture, record.texelSize);
    SetGrabTextureProperty(*record.sheet, name, *texture, record.texelSize);
    // The answer from GetGrabTexture becomes kFlagGrabbed, which makes ApplyCached skip the copy
    // for a named grab.
    record.flags = (isDefault ? GrabCache::kFlagDefaultName : 0u) | (grabbed ? GrabCache::kFlagGrabbed : 0u);
    globals.CopyTextureFrom(name, *record.sheet);
    return true;
}

void ApplyCached(int name, ShaderPropertySheet& globals, GrabCache& cache)
{
    bool isDefault = false;
    name = ResolveName(name, &isDefault);
    GrabCache::Record* record = cache.Find(name);
    if (record == nullptr)
        return;
    const bool named = (record->flags & GrabCache::kFlagDefaultName) == 0;
    // A named grab copies only while its flag is clear; the default name copies on each call,
    // since more may have been drawn after the last one.
    if (!named || (record->flags & GrabCache::kFlagGrabbed) == 0)
    {
        CopyTarget(record->destination, record->rect);
        record->flags |= GrabCache::kFlagGrabbed;
    }
    // Published even when no copy was needed, since another grab may have changed the global
    // property in between.
    globals.CopyTextureFrom(name, *record->sheet);
}

// Records in a GrabCache keep plain pointers to surfaces of these textures, so a cache prepared in
// this frame must not be applied after this call.
void ReleaseFrameTextures()
{
    RenderBufferManager& pool = GetRenderBufferManager();
    pool.ReleaseTempBuffer(s_DefaultTexture);
    s_DefaultTexture = PPtr<RenderTexture>();
    for (auto& entry : s_NamedTextures)
        pool.ReleaseTempBuffer(entry.second);
    s_NamedTextures.clear();
}

void Reset()
{
    s_DefaultTexture = PPtr<RenderTexture>();
    s_NamedTextures.clear();
}

int GetFrameTextureCount()
{
    return int(s_NamedTextures.size()) + (s_DefaultTexture.IsNull() ? 0 : 1);
}
}
}
