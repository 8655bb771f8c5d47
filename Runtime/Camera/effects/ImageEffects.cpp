/*
 * Keeps a camera's effects in two sorted lists and runs a list as a chain, in which each callback
 * reads the result of the one before it. The stage functions at the end take source and
 * destination from the current camera stack and hand one list to RenderImageEffects. That borrows
 * a temporary for each step in between and lets the last effect write the destination. Temporaries
 * go back to the render buffer manager before the run ends; the caller's source is never released
 * here.
 */
#include "Runtime/Camera/effects/ImageEffects.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/effects/GraphicsBlit.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"

#include <cmath>

namespace
{
constexpr const char* kTempName = "ImageEffects Temp";
// The device surface flag asking for a multisampled target to be drawn single-sampled.
constexpr uint32_t kSingleSampleSurface = 4;

// Searches by address among the game object's components. An owner that is null, no component or
// without a game object gives -1, which sorts it ahead of placed components of its kind.
int ComponentIndex(Object* owner)
{
    Zizav::Component* component = dynamic_cast<Zizav::Component*>(owner);
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return -1;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        if (&gameObject->GetComponentAtIndex(i) == component)
            return i;
    return -1;
}

// Kind and transformsToLDR do not count, so adding a known effect under another kind replaces the
// old entry instead of running it twice.
bool SameEntry(const ImageEffectEntry& a, const ImageEffectEntry& b)
{
    return a.owner == b.owner && a.callback == b.callback;
}

void Name(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    texture->SetName(kTempName);
    if (!GetGraphicsCaps().renderTextures.needsNoFlip)
        texture->SetTexelHeightPositive(true);
}

// Between effects a linear project's temporaries are sRGB; the stand-in for the destination
// keeps the destination's own setting.
RenderTexture* DescriptorCopy(const RenderTexture& of, bool hdr, bool clearDynamicScale, bool betweenEffects)
{
    RenderTextureDesc desc = of.GetRenderTextureDesc();
    desc.antiAliasing = 1;
    desc.depthFormat = 0;
    desc.colorFormat = ChooseCameraTargetFormat(hdr, false, true);
    if (clearDynamicScale)
        desc.flags &= ~uint32_t(kRTDynamicScale);
    if (betweenEffects && IsLinearColorSpace())
        desc.flags |= kRTSRGB;
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(desc);
    Name(texture);
    return texture;
}

RenderTexture* FullScreenTemporary(bool hdr, bool array)
{
    RenderTextureDesc desc;
    desc.width = -1;
    desc.height = -1;
    desc.depthFormat = 0;
    desc.antiAliasing = 1;
    desc.colorFormat = ChooseCameraTargetFormat(hdr, false, true);
    if (array)
    {
        desc.dimension = kTexDim2DArray;
        desc.volumeDepth = 2;
    }
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(desc);
    Name(texture);
    return texture;
}

// The previous contents of a target that is about to be written whole are not needed.
void PrepareTarget(RenderTexture* target)
{
    // A target that cannot be created has no contents to discard. A null target skips creation and
    // goes on with the device's back buffer surfaces.
    if (target != nullptr && !target->IsCreated() && !target->Create())
        return;
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceBase* color = target != nullptr ? target->GetColorSurface() : device.GetBackBufferColorSurface();
    RenderSurfaceBase* depth = target != nullptr ? target->GetDepthSurface() : device.GetBackBufferDepthSurface();
    if (color != nullptr && !color->backBuffer)
    {
        RenderSurfaceHandle handle(color);
        device.DiscardContents(handle);
    }
    if (depth != nullptr && !depth->backBuffer)
    {
        RenderSurfaceHandle handle(depth);
        device.DiscardContents(handle);
    }
}

// A multisampled target that is about to be written whole is drawn single-sampled where the
// device can.
void MarkMultisampled(RenderTexture* target)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceBase* color = target != nullptr ? target->GetColorSurface() : device.GetBackBufferColorSurface();
    if (color == nullptr || color->samples <= 1)
        return;
    device.SetRenderSurfaceFlags(color, kSingleSampleSurface);
    if (RenderSurfaceBase* depth = target != nullptr ? target->GetDepthSurface() : device.GetBackBufferDepthSurface())
        device.SetRenderSurfaceFlags(depth, kSingleSampleSurface);
}

bool IsArray(const RenderTexture* texture)
{
    return texture != nullptr && texture->GetDimension() == kTexDim2DArray;
}

void Copy(ShaderKeywordSet& keywords, RenderTexture* source, RenderTexture* destination, bool targetFlag)
{
    // A source that follows the dynamic resolution holds its picture in its scaled corner.
    Vector2f scale(1, 1);
    // With 1920 data pixels across and 1440 in use, the horizontal scale is 0.75. A missing source
    // or zero size keeps 1 and avoids dividing by zero.
    if (source != nullptr && source->GetDataWidth() > 0 && source->GetDataHeight() > 0)
        scale = Vector2f(float(source->GetScaledWidth()) / float(source->GetDataWidth()), float(source->GetScaledHeight()) / float(source->GetDataHeight()));
    BlitTexture(keywords, source, destination, IsArray(destination) ? -1 : 0, scale, Vector2f(0, 0), targetFlag);
}

// The chain starts with the caller's source as its current texture, so this check lets the loop
// release what it has just read without giving away a borrowed source.
void Release(RenderTexture* texture, const RenderTexture* callerSource)
{
    if (texture != nullptr && texture != callerSource)
        GetRenderBufferManager().ReleaseTempBuffer(texture);
}

bool CurrentIsLastOfStack()
{
    CameraStackState* state = GetRenderManager().GetCurrentStackState();
    return state != nullptr && state->IsLastCamera();
}
}

ImageEffectLists::ImageEffectLists()
    : lists {dynamic_array<ImageEffectEntry>(kMemRenderer), dynamic_array<ImageEffectEntry>(kMemRenderer)}
{
}

// The removal covers both lists, so an effect whose kind changed leaves its old one. The entry
// must not be a reference into these lists, because erasing shifts their elements.
void AddImageEffect(ImageEffectLists& effects, const ImageEffectEntry& entry)
{
    RemoveImageEffect(effects, entry);
    dynamic_array<ImageEffectEntry>& list = effects.lists[entry.kind == kImageEffectOpaque ? 0 : 1];
    const int index = ComponentIndex(entry.owner);
    size_t at = 0;
    // Looks from the back for the last entry that may stay ahead of the new one; with none, it
    // goes to the front. Given kind 1 at places 2 and 5, then a kind 2 entry, a new kind 1 entry
    // at place 3 lands at index 1.
    for (size_t i = list.size(); i-- > 0;)
    {
        const ImageEffectEntry& other = list[i];
        if (other.kind < entry.kind || (other.kind == entry.kind && ComponentIndex(other.owner) <= index))
        {
            at = i + 1;
            break;
        }
    }
    list.insert(list.begin() + at, entry);
}

void RemoveImageEffect(ImageEffectLists& effects, const ImageEffectEntry& entry)
{
    // Walking backwards keeps the indices still to be visited valid after an erase.
    for (dynamic_array<ImageEffectEntry>& list : effects.lists)
        for (size_t i = list.size(); i-- > 0;)
            if (SameEntry(list[i], entry))
                list.erase(list.begin() + i);
}

void RenderImageEffects(ShaderKeywordSet& keywords, RenderTexture* source, RenderTexture* destination, const dynamic_array<ImageEffectEntry>& list)
{
    // A device without image effects runs no chain and makes no copy.
    if (GetGraphicsCaps().imageEffects <= 0)
        return;
    if (list.empty())
    {
        if (source == destination || !IsGfxDevice())
            return;
        GfxDevice& device = GetGfxDevice();
        MarkMultisampled(destination);
        PrepareTarget(destination);
        const RectInt viewport = device.GetViewport();
        bool targetFlag = false;
        if (destination != nullptr && CurrentIsLastOfStack())
            if (const Camera* camera = GetRenderManager().GetCurrentCamera())
            {
                const Rectf rect = camera->GetCameraRect();
                RectInt pixels;
                // Both edges are rounded and the size is their difference, so neighbours meet
                // without gap or overlap: 0 to 100.5 and 100.5 to 201 become 0 to 101 and 101 to
                // 201.
                pixels.x = int(std::floor(rect.x + 0.5f));
                pixels.y = int(std::floor(rect.y + 0.5f));
                pixels.width = int(std::floor(rect.x + rect.width + 0.5f)) - pixels.x;
                pixels.height = int(std::floor(rect.y + rect.height + 0.5f)) - pixels.y;
                RenderTexture::SetActive(destination);
                device.SetViewport(pixels);
                targetFlag = true;
            }
        Copy(keywords, source, destination, targetFlag);
        device.SetViewport(viewport);
        return;
    }
    bool hdr = source != nullptr && IsHDRRenderTextureFormat(source->GetRenderTextureDesc().colorFormat);
    RenderTexture* current = source;
    if (list[0].kind == kImageEffectAfterScale && (source != destination || list.size() >= 2))
    {
        RenderTexture* temporary = FullScreenTemporary(hdr, IsArray(source));
        PrepareTarget(temporary);
        BlitTexture(keywords, source, temporary, 0, Vector2f(1, 1), Vector2f(0, 0), false);
        current = temporary;
    }
    // Runs all but the last effect. With three and no copy above, the first writes temporary 1
    // from the source, the second writes temporary 2, and the third is left for the destination.
    for (size_t i = 0; i + 1 < list.size(); ++i)
    {
        // Once an effect has reduced the picture to LDR, all later targets stay LDR.
        hdr = hdr && !list[i].transformsToLDR;
        // The effect that will read this target decides its scaling, hence the look at the next
        // entry.
        RenderTexture* next = current != nullptr ? DescriptorCopy(*current, hdr, list[i + 1].kind == kImageEffectAfterScale, true)
                                                 : FullScreenTemporary(hdr, false);
        PrepareTarget(next);
        list[i].callback(list[i].owner, current, next);
        Release(current, source);
        current = next;
    }
    const ImageEffectEntry& last = list.back();
    RenderTexture* finalTarget = destination;
    const bool viaTemporary = current == destination;
    if (viaTemporary)
        finalTarget = destination != nullptr ? DescriptorCopy(*destination, hdr && !last.transformsToLDR, last.kind == kImageEffectAfterScale, false)
                                             : FullScreenTemporary(hdr && !last.transformsToLDR, false);
    MarkMultisampled(finalTarget);
    PrepareTarget(finalTarget);
    last.callback(last.owner, current, finalTarget);
    Release(current, source);
    if (viaTemporary)
    {
        MarkMultisampled(finalTarget);
        PrepareTarget(destination);
        Copy(keywords, finalTarget, destination, false);
        GetRenderBufferManager().ReleaseTempBuffer(finalTarget);
    }
}

// Source and destination are the same target, so an empty list costs no copy. The stack is asked
// again afterwards, so the answer reflects any change made during the callbacks.
RenderTexture* RenderOpaqueImageEffects(const ImageEffectLists& effects)
{
    CameraStackState* state = GetRenderManager().GetCurrentStackState();
    if (state == nullptr)
        return nullptr;
    RenderTexture* target = state->GetIntermediateOrTarget();
    RenderImageEffects(ShaderLab::GetGlobalShaderKeywords(), target, target, effects.lists[0]);
    return state->GetIntermediateOrTarget();
}

// An empty list still matters here: the picture is copied whenever the two targets differ. Cameras
// before the last answer the intermediate target, not the final one.
RenderTexture* RenderFinalImageEffects(const ImageEffectLists& effects)
{
    CameraStackState* state = GetRenderManager().GetCurrentStackState();
    if (state == nullptr)
        return nullptr;
    RenderImageEffects(ShaderLab::GetGlobalShaderKeywords(), state->GetIntermediateOrTarget(), state->GetFinalOrTarget(), effects.lists[1]);
    return state->IsLastCamera() ? state->GetCameraTarget() : state->GetIntermediateOrTarget();
}
