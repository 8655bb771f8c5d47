/*
 * Makes zero-filled textures for GI data. KindOf turns a type number into format, decoding mode,
 * colour space and filtering, and BuildSystemTexture applies these to a new texture, clears it and
 * uploads it. The irradiance kind alone depends on the device, asked through GISupportsRGB9e5.
 */
#include "Runtime/GI/GISystemTextures.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
struct Kind
{
    const char* suffix;
    int format;
    // How shaders decode it ("m_LightmapFormat"): 9 and 2 are RGBM encodings.
    int usageMode;
    int colorSpace;
    bool point;
};

// The cases cover 0 to 7 and 9 to 12; another type is logged and still gets a format 4 texture,
// without a suffix.
Kind KindOf(int type)
{
    switch (type)
    {
    case 0: return {" Charting", 4, 0, 1, true};
    case 1: return {" Albedo", 4, 0, 1, true};
    case 2: return {" Emissive fp16", 17, 0, 0, true};
    case 3: return GISupportsRGB9e5() ? Kind {" Irradiance RGB9e5", 22, 0, 0, false} : Kind {" Irradiance RGBM", 4, 9, 0, false};
    case 4: return {" Realtime Directionality", 4, 0, 0, false};
    case 5: return {" Baked", 4, 2, 1, false};
    case 6: return {" Baked Dir", 4, 0, 1, false};
    case 7: return {" Input Workspace", 4, 0, 1, true};
    case 9: return {" Baked Albedo", 5, 0, 1, true};
    case 10: return {" Baked Emissive fp16", 17, 0, 0, true};
    case 11: return {" Baked Charting", 4, 0, 1, true};
    case 12: return {" Baked Texel Validity", 4, 0, 1, true};
    default:
        LogString("Explicitly handle all the GI texture types in BuildSystemTexture.", 0, __FILE__, __LINE__, 1);
        return {"", 4, 0, 1, false};
    }
}
} // namespace

bool GISupportsRGB9e5()
{
    // The format itself must be sampled: a fallback format would not take its texels.
    return GetGraphicsCaps().IsTextureFormatSupported(22, 1, 0);
}

Texture2D* BuildSystemTexture(int width, int height, int type)
{
    const Kind kind = KindOf(type);
    char name[64];
    std::snprintf(name, sizeof(name), "Zizav GI (%dx%d)", width, height);
    Texture2D* texture = CreateObjectOfType<Texture2D>();
    texture->SetHideFlags(61);
    // The object exists before the size is checked, so a refusal has to destroy it; a width of 0
    // never reaches InitTexture.
    if (width <= 0 || height <= 0 || !texture->InitTexture(width, height, kind.format, 0, 1, 1, nullptr, 0))
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    texture->SetName((std::string(name) + kind.suffix).c_str());
    texture->SetUsageMode(kind.usageMode);
    texture->SetStoredColorSpaceNoApply(kind.colorSpace);
    texture->SetWrapMode(1);
    // Format 17 takes eight bytes a texel, the other formats above four: 64 x 32 clears 16384 or
    // 8192 bytes. The cast comes first so that the product is formed in size_t, not int.
    if (uint8_t* pixels = texture->GetWritablePixels())
        std::memset(pixels, 0, size_t(width) * height * (kind.format == 17 ? 8 : 4));
    if (kind.point)
        texture->SetFilterMode(0);
    texture->UploadTexture();
    return texture;
}
