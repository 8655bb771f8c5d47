#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"

class Material;
class Texture2D;

// The GUI's clipping on the GPU: the visible rectangle of the innermost clip becomes a matrix
// that maps it onto the opaque inside of a small alpha texture, which the GUI shaders multiply
// into what they draw, so that anything outside the rectangle is cut (also under a rotated GUI
// matrix, which a scissor could not follow).
namespace IMGUI
{
// The clip rectangle last loaded, (0, 0, 1, 1) before the first.
const Rectf& GetCurrentGUIClipRect();
// Maps the rectangle onto texture coordinates 0.0625..0.9375; an empty side scales by infinity.
Matrix4x4f GUIClipTextureMatrix(const Rectf& visibleRect);
// Makes the rectangle the current clip and the device's texture-clip matrix.
void LoadGUIClip(const Rectf& visibleRect);

// "ZizavGUIClip": 16 by 16 alpha, opaque but for its outermost texels; made on first use with
// the two materials and set as the global "_GUIClipTexture".
Texture2D* GetGUIClipTexture();
// The materials that cut images and text at the clip; null without their shaders.
Material* GetGUIClipMaterial();
Material* GetGUIClipTextMaterial();
// Forgets the texture, the materials and the current clip (start-up and clean-up).
void ResetGUIClipResources();
}
