#pragma once

#include "Runtime/Graphics/textures/RenderTexture.h"

// A pair of temporary render textures, one per eye, held by the camera that asked for them.
// A descriptor whose vrTextureUsage is not 1 gives one texture that serves both eyes.
class StereoRenderTexture
{
public:
    StereoRenderTexture() = default;
    ~StereoRenderTexture();
    StereoRenderTexture(const StereoRenderTexture&) = delete;
    StereoRenderTexture& operator=(const StereoRenderTexture&) = delete;

    void Allocate(const RenderTextureDesc& desc);
    void Release();
    bool IsNull() const { return m_Eyes[0] == nullptr; }
    bool IsAllocated() const { return m_Allocated; }
    RenderTexture* GetEye(int index) const;

private:
    RenderTexture* m_Eyes[2] = {};
    bool m_Allocated = false;
};
