#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <cstdint>
#include <vector>

class GameObject;
class Material;
struct RenderNodeQueue;

// A projector: its material drawn again over every renderer inside its frustum. This system
// registers no projector component class: projectors are made by code and listed while enabled.
struct Projector
{
    GameObject* gameObject = nullptr;
    Material* material = nullptr;
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    float fieldOfView = 60.0f;
    float aspectRatio = 1.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;
    // Renderers on these layers are not drawn over.
    uint32_t ignoreLayers = 0;
};

// The projector's shader matrices before each renderer's object-to-world matrix, and its
// frustum for culling.
struct ProjectorMatrices
{
    Matrix4x4f projector;
    Matrix4x4f distance;
    Matrix4x4f clip;
    Matrix4x4f frustum;
};
void ComputeProjectorMatrices(const Projector& projector, const Matrix4x4f& worldToLocal, ProjectorMatrices& out);

// The enabled projectors the render-node queue walks, in the order they were added.
void AddProjector(Projector& projector);
void RemoveProjector(Projector& projector);
const std::vector<Projector*>& GetProjectors();

// Saves the keyword set and ORs the given bits into it (the first word, then the seven others);
// the saved set is back when the scope ends.
class ShaderKeywordSetScope
{
public:
    ShaderKeywordSetScope(ShaderKeywordSet& keywords, uint32_t firstWord, const uint32_t (&otherWords)[ShaderKeywordSet::kWordCount - 1]);
    ~ShaderKeywordSetScope() { m_Keywords = m_Saved; }
    ShaderKeywordSetScope(const ShaderKeywordSetScope&) = delete;
    ShaderKeywordSetScope& operator=(const ShaderKeywordSetScope&) = delete;

private:
    ShaderKeywordSet& m_Keywords;
    ShaderKeywordSet m_Saved;
};

// What a projector is tested against in the camera being rendered: its culling mask and its
// scene-culling mask (a projector whose game object's scene mask misses it adds nothing).
struct ProjectorCameraView
{
    uint32_t cullingMask = ~0u;
    uint64_t sceneCullingMask = ~0ull;
    // The camera renders with a replacement shader: it draws no projectors.
    bool replacementShader = false;
};

// Appends a node that redraws the first `culledCount` nodes of the queue inside the projector's
// frustum (layers outside its ignore mask) with its material; false when none is kept, the
// projector has no material, the camera's culling mask leaves out its layer, its scene mask
// misses the projector's scene, or the camera renders with a replacement shader.
bool AddProjectorRenderNode(RenderNodeQueue& queue, const Projector& projector, int culledCount, const ProjectorCameraView& camera);
// Every listed projector's node for the camera being rendered.
void AddProjectorRenderNodes(RenderNodeQueue& queue, const ProjectorCameraView& camera);
