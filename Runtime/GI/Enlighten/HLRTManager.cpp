/*
 * Links solver systems to the atlas they write into. A system that finishes with a new result
 * commits it and marks the atlas for upload, and a destroyed system gives its two regions back.
 * The creation functions wrap a destination in an updater, which the texture made from it then
 * owns and releases.
 */
#include "Runtime/GI/Enlighten/HLRTManager.h"

#include "Runtime/Graphics/textures/Texture2D.h"

AtlasedSystem::~AtlasedSystem()
{
    if (atlas)
        atlas->useCount.fetch_sub(2, std::memory_order_acq_rel);
}

void AtlasedSystem::OnUpdateComplete()
{
    Enlighten::SolutionSpace* space = GetSolutionSpace();
    if (!space || !space->HasNewResult())
        return;
    space->Commit();
    if (!atlas)
        return;
    // Only irradiance and directionality come from the solver; the charting image's flags in slot
    // 2 stay as they are.
    for (int output = 0; output < 2; ++output)
    {
        atlas->needsUpload[output] = true;
        atlas->hasContent[output] = space->HasValidOutput(output);
    }
}

ZizavGPUTextureUpdater::ZizavGPUTextureUpdater(int format, int rowPitch, int width, int height, void* destination, int colorSpace, int outputIndex)
    : m_Format(format)
    , m_RowPitch(rowPitch)
    , m_Width(width)
    , m_Height(height)
    , m_Destination(destination)
    , m_ColorSpace(colorSpace)
    , m_OutputIndex(outputIndex)
{
}

void ZizavGPUTexture::Release()
{
    m_Updater->Release();
    delete this;
}

ZizavGPUTextureUpdater* CreateZizavGPUTextureUpdater(int format, int rowPitch, int width, int height, void* destination, int colorSpace, int outputIndex)
{
    return new ZizavGPUTextureUpdater(format, rowPitch, width, height, destination, colorSpace, outputIndex);
}

ZizavGPUTexture* CreateZizavGPUTexture(ZizavGPUTextureUpdater* updater)
{
    return updater ? new ZizavGPUTexture(updater) : nullptr;
}

Texture2D* ResolveAtlasTexture(int32_t instanceID)
{
    // An ID that now belongs to another kind of object also gives null.
    return instanceID != 0 ? dynamic_cast<Texture2D*>(Object::IDToPointer(instanceID)) : nullptr;
}
