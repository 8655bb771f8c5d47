#pragma once

namespace Manifest
{
// The engine's shaders, written into the built-in resources and the shader name map. The first
// four are built-in resources with fixed names and local identifiers; the others get the local
// identifiers below in the same file.
namespace Shaders
{
inline constexpr const char* kError = "Hidden/InternalErrorShader";
inline constexpr const char* kClear = "Hidden/InternalClear";
inline constexpr const char* kColored = "Hidden/Internal-Colored";
inline constexpr const char* kText = "GUI/Text Shader";
inline constexpr const char* kSprite = "Sprites/Default";
inline constexpr const char* kUnlitColor = "Unlit/Color";
inline constexpr const char* kUnlitTexture = "Unlit/Texture";
// The path terrain's edge strip: style textures weighed by the points' lookup texels.
inline constexpr const char* kTerrainEdge = "Terrain/Edge";
inline constexpr const char* kBlitCopy = "Hidden/BlitCopy";
// The blit of script render pipelines: a copy that also writes depth.
inline constexpr const char* kBlitCopyWithDepth = "Hidden/BlitCopyWithDepth";
inline constexpr const char* kGUITexture = "Hidden/Internal-GUITexture";
inline constexpr const char* kGUITextureClip = "Hidden/Internal-GUITextureClip";
inline constexpr const char* kGUITextureClipText = "Hidden/Internal-GUITextureClipText";
// Lit by the main directional light in its forward base pass.
inline constexpr const char* kDiffuse = "Legacy Shaders/Diffuse";
// Grabs what was drawn behind (into "_GrabTexture") and draws it tinted by its colour.
inline constexpr const char* kGrabTint = "FX/Grab Tint";
// Its colour lit by the object's light probes, in its forward base pass.
inline constexpr const char* kProbeLit = "Legacy Shaders/Probe Lit";
// One colour, drawn instanced where the device can: each instance's matrix and colour from the
// instancing arrays.
inline constexpr const char* kUnlitColorInstanced = "Unlit/Color Instanced";
// Copies a depth texture's depth into the red, green and blue of its target.
inline constexpr const char* kBlitCopyDepth = "Hidden/BlitCopyDepth";
// The view-space normals and linear depth of opaque objects ("RenderType" "Opaque"): the
// graphics settings' depth-normals shader.
inline constexpr const char* kDepthNormals = "Hidden/Internal-DepthNormalsTexture";
// A deferred path's depth-normals texture from its normals buffer and depth.
inline constexpr const char* kCombineDepthNormals = "Hidden/Internal-CombineDepthNormals";
// A sky of one colour ("_Tint"), drawn on all sides of the camera without depth writes.
inline constexpr const char* kSkyboxColor = "Skybox/Color";
// Local identifiers of the shaders that are not fixed built-in resources.
inline constexpr long long kFirstExtraShaderID = 20001;
// The texture inside a rounded rectangle with an optional border ring, for screen-space
// texture draws that pass its material ("_Rect", "_CornerRadiuses", "_BorderWidths").
inline constexpr const char* kGUIRoundedRect = "Hidden/Internal-GUIRoundedRect";
// The canvas elements' default shader.
inline constexpr const char* kUIDefault = "UI/Default";
// The deferred shading path: the lights over the G-buffer (pass 0) and the low-dynamic-range
// composition (pass 1), the graphics settings' deferred shader; and the stencil marking of
// light volumes.
inline constexpr const char* kDeferredShading = "Hidden/Internal-DeferredShading";
inline constexpr const char* kStencilWrite = "Hidden/Internal-StencilWrite";
// Motion vectors of moving objects (pass 0) and of the camera (passes 1 and 2): the graphics
// settings' motion-vector shader.
inline constexpr const char* kMotionVectors = "Hidden/Internal-MotionVectors";
// The light pre-pass's lights into its light buffer: the graphics settings' legacy deferred shader.
inline constexpr const char* kPrePassLighting = "Hidden/Internal-PrePassLighting";
// A directional light's shadow collected over the screen (hard pass 0, "PCF_SOFT" pass 1): the
// graphics settings' screen-space shadow shader.
inline constexpr const char* kScreenSpaceShadows = "Hidden/Internal-ScreenSpaceShadows";
// A projector's "_Color" multiplied over what lies inside its frustum.
inline constexpr const char* kProjectorMultiply = "Projector/Multiply";
// A mirror: the object's reflection probes along the reflected view ray.
inline constexpr const char* kReflectiveProbe = "Reflective/Probe";
inline constexpr const char* kDeferredReflections = "Hidden/Internal-DeferredReflections";
}
} // namespace Manifest
