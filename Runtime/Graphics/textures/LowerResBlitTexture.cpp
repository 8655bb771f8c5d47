/*
 * Registers a texture whose surface belongs to the device, drops that registration on destruction
 * and derives texel sizes from the size it is told.
 */
#include "Runtime/Graphics/textures/LowerResBlitTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"

IMPLEMENT_OBJECT_CLASS(LowerResBlitTexture)

void LowerResBlitTexture::RegisterClass()
{
    RegisterObjectClass<LowerResBlitTexture>(1480428607, "LowerResBlitTexture");
}

LowerResBlitTexture::LowerResBlitTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
{
}

void LowerResBlitTexture::PreDestroyCleanup()
{
    // The device owns the surface behind the ID; only its registration goes.
    if (IsGfxDevice() && GetTextureID().IsValid())
        GetGfxDevice().UnregisterNativeTexture(GetTextureID());
    // Runs after the unregistration, which still needs the texture ID.
    Super::PreDestroyCleanup();
}

void LowerResBlitTexture::SetSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    // A side of 0 or less gives a texel size of 1, avoiding a division by zero.
    m_TexelSizeX = width > 0 ? 1.0f / float(width) : 1.0f;
    m_TexelSizeY = height > 0 ? 1.0f / float(height) : 1.0f;
}
