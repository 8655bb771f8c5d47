#pragma once

namespace Manifest
{
// Text: the built-in fonts made from Debian's DejaVu files, and the text board scene.
namespace Text
{
// The data tool reads these at generation time; the player needs no system font.
inline constexpr const char* kRegularFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The built-in font every text without a font of its own uses, and its bold face, which the
// built-in font names as its fallback.
inline constexpr const char* kBuiltinFont = "Arial.ttf";
inline constexpr long long kBuiltinFontID = 10800;
inline constexpr const char* kBoldFont = "Arial Bold.ttf";
inline constexpr long long kBoldFontID = 10801;
inline constexpr const char* kFontTexture = "Font Texture";
inline constexpr long long kFontTextureID = 10802;
inline constexpr const char* kFontMaterial = "Font Material";
inline constexpr long long kFontMaterialID = 10803;
inline constexpr long long kBoldFontTextureID = 10804;
// The font's own pixel size and the world units of one font pixel at character size 1.
inline constexpr int kFontSize = 32;
inline constexpr float kPixelScale = 0.1f;

// The text board: an orthographic camera looking at labels of each kind.
inline constexpr const char* kBoardScene = "TextBoard";
inline constexpr const char* kBoardCamera = "BoardCamera";
inline constexpr float kBoardHalfHeight = 5.0f;
inline constexpr float kBoardBackground[] = {0.1f, 0.12f, 0.2f, 1.0f};
struct BoardLabel
{
    const char* name;
    const char* text;
    float position[2];
    float characterSize;
    int anchor;
    int alignment;
    int fontSize;
    unsigned char color[4];
};
inline constexpr BoardLabel kBoardLabels[] = {
    {"LeftLabel", "Left\nlines", {-6.5f, 4.5f}, 0.25f, 0, 0, 0, {255, 255, 255, 255}},
    {"CentreLabel", "Centre\nlines", {0.0f, 4.5f}, 0.25f, 1, 1, 0, {255, 255, 255, 255}},
    {"RightLabel", "Right\nlines", {6.5f, 4.5f}, 0.25f, 2, 2, 0, {255, 255, 255, 255}},
    {"SmallLabel", "small", {-6.5f, -1.0f}, 0.25f, 0, 0, 16, {255, 255, 255, 255}},
    {"LargeLabel", "LARGE", {-2.0f, -1.0f}, 0.25f, 0, 0, 48, {255, 255, 255, 255}},
    {"RichLabel", "<color=#ff3030>red</color> <b>bold</b>", {-6.5f, -3.5f}, 0.25f, 0, 0, 0, {255, 255, 255, 255}},
};
}
} // namespace Manifest
