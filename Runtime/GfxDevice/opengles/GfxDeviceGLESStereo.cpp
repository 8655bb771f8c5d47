/*
 * Connects single-pass stereo to the device's shared constant buffer list and its draws.
 * StereoImpl remembers each of its two blocks by index in that list, and its uploads all pass
 * through Write, which drops data for a negative index. DrawBuffers hands the arguments packed by
 * the device back to DrawRanges.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/Shaders/GraphicsCaps.h"

void GfxDeviceGLES::SetStereoConstantBuffer(int leftID, int rightID, int combinedID, int size)
{
    if (!m_CallLayer || !GetGraphicsCaps().gles.hasUniformBuffers)
        return;
    m_DeviceState.constantBuffers.LinkEyes(combinedID, leftID, rightID, size);
}

void GfxDeviceGLES::SetSinglePassStereo(int mode)
{
    // The mode is stored first because the viewport update reads it back.
    GfxDevice::SetSinglePassStereo(mode);
    SetInstancedStereoEyeViewports();
}

void GfxDeviceGLES::SetInstancedStereoEyeViewports()
{
    // One draw for both eyes places each in its half of the viewport: the whole viewport is
    // each eye's own.
    if (GetSinglePassStereo() != 2)
        return;
    for (int eye = 0; eye < 2; ++eye)
        m_StereoState.SetEyeViewport(eye, m_Viewport, true);
}

void GfxDeviceGLES::StereoImpl::CreateConstantBuffer(int block, int nameID, int size, const void* data)
{
    if (block < 0 || block > 1 || !m_Device.m_CallLayer || !GetGraphicsCaps().gles.hasUniformBuffers)
        return;
    // The returned index is what later writes use to find the buffer.
    m_Buffers[block] = m_Device.m_DeviceState.constantBuffers.FindOrAdd(nameID, size, data, uint32_t(size));
}

void GfxDeviceGLES::StereoImpl::Write(int block, int offset, const void* data, uint32_t size)
{
    if (block < 0 || block > 1 || m_Buffers[block] < 0 || offset < 0)
        return;
    m_Device.m_DeviceState.constantBuffers.WriteValue(m_Buffers[block], uint32_t(offset), data, size);
}

void GfxDeviceGLES::StereoImpl::UploadConstantBuffer(int block, const void* data)
{
    Write(block, 0, data, SinglePassStereoState::kBlockSize);
}

void GfxDeviceGLES::StereoImpl::UploadMatrix(int block, int offset, const float matrix[16])
{
    Write(block, offset, matrix, 64);
}

void GfxDeviceGLES::StereoImpl::UploadVector(int block, int offset, const float vector[4])
{
    Write(block, offset, vector, 16);
}

void GfxDeviceGLES::StereoImpl::SetActiveEye(int eye, bool)
{
    // Each eye reads its own per-eye buffers; both eyes at once (2) read the combined ones.
    if (!m_Device.m_CallLayer)
        return;
    m_Device.m_DeviceState.constantBuffers.UploadAndBind(*m_Device.m_CallLayer, eye, 1);
}

void GfxDeviceGLES::StereoImpl::DrawBuffers(const void* drawArguments, bool instancedStereo)
{
    // The untyped pointer must be the StereoDrawArguments built in GfxDeviceGLES::DrawBuffers, as
    // the cast cannot check it.
    if (drawArguments != nullptr)
        m_Device.DrawRanges(*static_cast<const StereoDrawArguments*>(drawArguments), instancedStereo);
}
