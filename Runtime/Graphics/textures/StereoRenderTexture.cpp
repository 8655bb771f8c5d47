/*
 * Borrows one or two temporary render textures from the render buffer manager and hands them back,
 * with m_Allocated turning a second Allocate or an unmatched Release into a logged error. The
 * destructor returns whatever is still held.
 */
#include "Runtime/Graphics/textures/StereoRenderTexture.h"

#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Logging/LogAssert.h"

StereoRenderTexture::~StereoRenderTexture()
{
    if (m_Allocated)
        Release();
}

void StereoRenderTexture::Allocate(const RenderTextureDesc& desc)
{
    if (m_Allocated)
    {
        LogString("StereoRenderTexture already allocated.", 0, "", 0, kLogModeError);
        return;
    }
    m_Allocated = true;
    RenderBufferManager& manager = GetRenderBufferManager();
    m_Eyes[0] = manager.GetTempBuffer(desc);
    m_Eyes[1] = desc.vrTextureUsage == 1 ? manager.GetTempBuffer(desc) : nullptr;
}

void StereoRenderTexture::Release()
{
    if (!m_Allocated)
    {
        LogString("Can't release a temp StereoRenderTexture that is not allocated.", 0, "", 0, kLogModeError);
        return;
    }
    RenderBufferManager& manager = GetRenderBufferManager();
    manager.ReleaseTempBuffer(m_Eyes[0]);
    if (m_Eyes[1] != nullptr)
        manager.ReleaseTempBuffer(m_Eyes[1]);
    m_Eyes[0] = m_Eyes[1] = nullptr;
    m_Allocated = false;
}

RenderTexture* StereoRenderTexture::GetEye(int index) const
{
    // An index other than 0 or 1, say 2, gets the first texture instead of reading past the array;
    // before Allocate that is null.
    if (m_Eyes[1] != nullptr && (index == 0 || index == 1))
        return m_Eyes[index];
    return m_Eyes[0];
}
