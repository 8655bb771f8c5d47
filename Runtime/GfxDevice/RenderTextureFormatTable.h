#pragma once

// The device graphics formats behind the render-texture formats (0 to 27). Header only: the
// capability detection below the device library reads it too.
struct RenderTextureFormatPair
{
    int linear;
    // 0 when the format has no sRGB form.
    int sRGB;
};

// 1 and 3 are the depth-texture and shadow-map formats; 21, 26 and 27 have no form here.
inline constexpr RenderTextureFormatPair kRenderTextureGraphicsFormats[28] = {
    {8, 4},
    {143, 0},
    {48, 0},
    {144, 0},
    {53, 0},
    {55, 0},
    {54, 0},
    {8, 4},
    {56, 0},
    {48, 0},
    {24, 0},
    {52, 0},
    {50, 0},
    {46, 0},
    {49, 0},
    {45, 0},
    {5, 1},
    {44, 0},
    {42, 0},
    {41, 0},
    {8, 4},
    {0, 0},
    {60, 0},
    {22, 0},
    {32, 0},
    {6, 2},
    {0, 0},
    {0, 0},
};

// The graphics format a surface of the render-texture format is made with; 0 when none.
inline int GetRenderTextureGraphicsFormat(int format, bool sRGB)
{
    if (format < 0 || format >= 28)
        return 0;
    const RenderTextureFormatPair pair = kRenderTextureGraphicsFormats[format];
    return sRGB && pair.sRGB != 0 ? pair.sRGB : pair.linear;
}
