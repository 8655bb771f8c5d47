#pragma once

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

class Material;
class Shader;
class ShaderPropertySheet;
class Texture;

// The vertices of screen-space texture geometry: position, colour and first UV (24 bytes).
struct GUITextureVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUITextureVertex) == 24);
// The layout of GUITextureVertex: position, colour and UV0 in the device's channel bits.
inline constexpr uint32_t kGUITextureVertexFormat = 13;
// A nine-slice grid: 4 by 4 vertices, two triangles per cell.
inline constexpr uint32_t kNineSliceVertexCount = 16;
inline constexpr uint32_t kNineSliceIndexCount = 54;

// Creates whichever of the GUI texture and rounded-rectangle materials does not exist yet,
// from their built-in shaders (not saved, not shown).
void EnsureGUITextureMaterials();
// Null while the shader is missing from the shader name map.
Material* GetGUITextureMaterial();
Shader* GetGUITextureShader();
Material* GetGUIRoundedRectMaterial();
// Forgets both materials and the shader; the next draw makes them again.
void ForgetGUITextureMaterials();

// (floor(x + 0.5), floor(y + 0.5)).
Vector2f SnapPointToPixels(const Vector2f& point);
// Both corners rounded as SnapPointToPixels does.
Rectf SnapRectToPixels(const Rectf& rect);
// Indices of the 4 by 4 grid (vertex 4 * row + column), row by row and left to right.
void WriteNineSliceIndices(uint16_t* out);

// `_MainTex` and its `_MainTex_ST`: a padding scale for an image the device holds in a larger,
// power-of-two texture; (1, 1, 0, 0) otherwise. Nothing when the sheet has no `_MainTex`.
// Sizes are the texture's data size unless given.
void SetTextureWithPaddingScale(ShaderPropertySheet& sheet, const Texture& texture, int dataWidth = -1, int dataHeight = -1);
// `_Rect`, `_CornerRadiuses` and `_BorderWidths` of the rounded-rectangle shader, clamped to
// the rectangle.
void SetRoundedRectProperties(ShaderPropertySheet& sheet, const Rectf& rect, const float borderWidths[4], const float cornerRadii[4]);

// Draws the source part of the texture into a pixel rectangle of GUI space (y down) under the
// caller's matrices, as a nine-slice grid when a border is set; a null material draws with the
// GUI texture material, a negative pass draws every pass.
void DrawTextureCore(const Rectf& screenRect, const Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder, int topBorder,
    int bottomBorder, float borderScale, ColorRGBA32 color, const float borderWidths[4], const float cornerRadii[4], Material* material, int pass);
void DrawTexture(const Rectf& screenRect, const Texture* texture, ColorRGBA32 color, Material* material, int pass);
void DrawTextureWithBorders(const Rectf& screenRect, const Texture* texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder,
    float borderScale, ColorRGBA32 color, Material* material, int pass);
