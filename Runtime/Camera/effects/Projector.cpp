/*
 * Draws a projector's material over the render nodes inside its frustum. For each listed projector
 * that passes the camera's tests and touches something, one node is appended to the queue, holding
 * the projector's matrices and the indices of the nodes to redraw. When that node is drawn, Render
 * combines the matrices with each kept node's world matrix and calls the kept node's own draw
 * function; Cleanup then gives up the data. The indices point into the same queue, so its nodes
 * must keep their places until then.
 */
#include "Runtime/Camera/effects/Projector.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/drawing/PassSelection.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <atomic>

namespace
{
// Built-in matrix indices of the projector values.
constexpr int kBuiltinMatProjector = 11;
constexpr int kBuiltinMatProjectorDistance = 12;
constexpr int kBuiltinMatProjectorClip = 13;

// The list holds plain pointers and owns nothing, so a projector must be removed before it is
// destroyed.
std::vector<Projector*>& ProjectorList()
{
    static std::vector<Projector*> list;
    return list;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f m(Matrix4x4f::identity);
    m.SetScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Translate(float x, float y, float z)
{
    Matrix4x4f m(Matrix4x4f::identity);
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

// x' = z, w kept: the depth moved into the first coordinate.
Matrix4x4f DepthToX()
{
    // The second and third rows end up zero, so the point (3, 4, 5, 1) becomes (5, 0, 0, 1).
    Matrix4x4f m(Matrix4x4f::identity);
    m.SetIdentity();
    m.Get(0, 0) = 0.0f;
    m.Get(0, 2) = 1.0f;
    m.Get(1, 1) = 0.0f;
    m.Get(2, 2) = 0.0f;
    return m;
}

// What the node keeps: released by the node's clean-up, freed at a count of zero.
struct ProjectorRenderData
{
    std::atomic<int> refCount {1};
    ProjectorMatrices matrices;
    Material* material = nullptr;
    std::vector<int> nodes;

    // The subtraction returns the count before it, so 1 marks the last holder. Acquire-release
    // ordering makes the other holders' writes visible before the delete.
    void Release()
    {
        if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
};

// Per-draw built-ins take the device's value: the sheet only names what to upload.
void SetMatrix(GfxDevice& device, ShaderPropertySheet& sheet, int index, const Matrix4x4f& m)
{
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    builtins.matrices[index] = m;
    builtins.dirty = 1;
    sheet.SetMatrix(int(ShaderLab::kBuiltinTagMatrix | uint32_t(index)), m.GetPtr(), ShaderPropertySheet::kFlagForceAdd);
}
}

namespace ProjectorRenderNode
{
// Every kept node's geometry with the pass the loop set up, the projector matrices before each
// node's object-to-world matrix.
int Render(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, uint32_t channels, int)
{
    const ProjectorRenderData& data = *static_cast<const ProjectorRenderData*>(queue.nodes[size_t(nodeIndex)].drawData);
    int draws = 0;
    for (int kept : data.nodes)
    {
        const RenderNode& node = queue.nodes[size_t(kept)];
        if (node.draw.single == nullptr)
            continue;
        // Render nodes carry no keyword bits of their own here; the scope keeps what a kept
        // node's draw changes in the keywords from reaching the next one.
        const uint32_t none[ShaderKeywordSet::kWordCount - 1] = {};
        ShaderKeywordSetScope keywords(ShaderLab::GetGlobalShaderKeywords(), 0, none);
        ShaderPropertySheet sheet(kMemTempAlloc);
        // The stored matrices start from world space; multiplying by the node's world matrix makes
        // them start from its object space, so they must be set again for each kept node.
        SetMatrix(device, sheet, kBuiltinMatProjector, data.matrices.projector * node.worldMatrix);
        SetMatrix(device, sheet, kBuiltinMatProjectorDistance, data.matrices.distance * node.worldMatrix);
        SetMatrix(device, sheet, kBuiltinMatProjectorClip, data.matrices.clip * node.worldMatrix);
        device.SetPerDrawProperties(sheet);
        SetupObjectMatrix(node.worldMatrix, node.transformFlags);
        // A node with a material count of zero is still drawn once, as slot 0. The kept index is
        // passed, not the projector's, so the function finds its own node's data.
        for (uint32_t slot = 0; slot < std::max(node.materialCount, 1u); ++slot)
            draws += node.draw.single(device, queue, kept, channels, int(slot));
    }
    return draws;
}

// Nothing is merged: each item is drawn on its own, and Render ignores the sub-index.
int RenderBatch(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t channels)
{
    int draws = 0;
    for (int i = 0; i < batch.count; ++i)
        draws += Render(device, queue, batch.items[i].nodeIndex, channels, batch.items[i].subIndex);
    return draws;
}

void Cleanup(RenderNodeQueue& queue, int nodeIndex)
{
    RenderNode& node = queue.nodes[size_t(nodeIndex)];
    if (node.drawData != nullptr)
        static_cast<ProjectorRenderData*>(node.drawData)->Release();
    // Clearing the pointer makes a second clean-up of the node harmless to the reference count.
    node.drawData = nullptr;
}
}

// The copy is taken in the initialiser list, before the body changes any word. Bits can only be
// added here, not cleared.
ShaderKeywordSetScope::ShaderKeywordSetScope(ShaderKeywordSet& keywords, uint32_t firstWord, const uint32_t (&otherWords)[ShaderKeywordSet::kWordCount - 1])
    : m_Keywords(keywords), m_Saved(keywords)
{
    keywords.words[0] |= firstWord;
    for (int i = 1; i < ShaderKeywordSet::kWordCount; ++i)
        keywords.words[i] |= otherWords[i - 1];
}

void ComputeProjectorMatrices(const Projector& projector, const Matrix4x4f& worldToLocal, ProjectorMatrices& out)
{
    const float n = projector.nearClipPlane, f = projector.farClipPlane;
    Matrix4x4f projection;
    if (projector.orthographic)
    {
        const float size = projector.orthographicSize, aspect = projector.aspectRatio;
        projection.SetOrtho(-size * aspect, size * aspect, -size, size, n, f);
    }
    else
        projection.SetPerspective(projector.fieldOfView, projector.aspectRatio, n, f);
    const Matrix4x4f flip = Scale(1, 1, -1);
    // The projector looks along its positive z while the projection expects negative z, hence the
    // flip. The halving and shift then take x and y from the range -1 to 1 into texture range: -1
    // gives 0 and 1 gives 1.
    out.projector = Translate(0.5f, 0.5f, 0) * Scale(0.5f, 0.5f, 1) * projection * flip * worldToLocal;
    // Depth as a share of the far distance: with far at 100, a point at depth 25 gives 0.25. Far
    // must not be zero.
    out.distance = DepthToX() * Scale(1 / f, 1 / f, 1 / f) * worldToLocal;
    const float range = 1 / (f - n);
    // Runs from 0 at the near plane to 1 at the far plane: with 10 and 110, depth 60 gives 50 *
    // 0.01 = 0.5. The two planes must differ.
    out.clip = DepthToX() * Scale(range, range, range) * Translate(-n, -n, -n) * worldToLocal;
    // Left without the texture-range shift, because the frustum planes are extracted from plain
    // clip space.
    out.frustum = projection * flip * worldToLocal;
}

void AddProjector(Projector& projector)
{
    std::vector<Projector*>& list = ProjectorList();
    // A projector listed twice would add two nodes and be drawn twice.
    if (std::find(list.begin(), list.end(), &projector) == list.end())
        list.push_back(&projector);
}

void RemoveProjector(Projector& projector)
{
    std::vector<Projector*>& list = ProjectorList();
    list.erase(std::remove(list.begin(), list.end(), &projector), list.end());
}

const std::vector<Projector*>& GetProjectors()
{
    return ProjectorList();
}

bool AddProjectorRenderNode(RenderNodeQueue& queue, const Projector& projector, int culledCount, const ProjectorCameraView& camera)
{
    Material* material = projector.material;
    if (material == nullptr || projector.gameObject == nullptr)
        return false;
    const uint32_t layer = projector.gameObject->GetLayer();
    if ((camera.cullingMask & (1u << layer)) == 0)
        return false;
    if ((projector.gameObject->GetCullSceneMask() & camera.sceneCullingMask) == 0 || camera.replacementShader)
        return false;
    ProjectorRenderData* data = new ProjectorRenderData();
    ComputeProjectorMatrices(projector, projector.gameObject->GetTransform().GetWorldToLocalMatrix(), data->matrices);
    Plane planes[6];
    ExtractFrustumPlanes(data->matrices.frustum, planes);
    Vector3f min, max;
    for (int i = 0; i < culledCount; ++i)
    {
        const RenderNode& node = queue.nodes[size_t(i)];
        if ((projector.ignoreLayers & (1u << node.layer)) != 0 || !IntersectAABBFrustum(node.worldAABB, planes))
            continue;
        const Vector3f lo = node.worldAABB.GetMin(), hi = node.worldAABB.GetMax();
        // The first kept node seeds the bounds, so the emptiness test must come before the push
        // below. Boxes spanning 0 to 2 and 5 to 6 in x give 0 to 6, later stored as centre 3 and
        // extent 3.
        min = data->nodes.empty() ? lo : Vector3f(std::min(min.x, lo.x), std::min(min.y, lo.y), std::min(min.z, lo.z));
        max = data->nodes.empty() ? hi : Vector3f(std::max(max.x, hi.x), std::max(max.y, hi.y), std::max(max.z, hi.z));
        data->nodes.push_back(i);
    }
    if (data->nodes.empty())
    {
        data->Release();
        return false;
    }
    data->material = material;
    // Growing the vector can move its nodes, so the reference is taken only after the push.
    queue.nodes.push_back(RenderNode());
    RenderNode& node = queue.nodes.back();
    node.worldAABB = AABB((min + max) * 0.5f, (max - min) * 0.5f);
    node.localAABB = node.worldAABB;
    node.layer = layer;
    node.rendererFlags = 1;
    node.probeFlags = 0;
    node.customCallback = 1;
    node.materialCount = 1;
    node.materials = static_cast<RenderMaterialSlot*>(queue.AllocateNodeData(sizeof(RenderMaterialSlot)));
    new (node.materials) RenderMaterialSlot();
    node.materials->material = material;
    node.materials->customQueue = material->GetCustomRenderQueue();
    node.materials->data = material->AcquireSharedMaterialData();
    node.draw.single = &ProjectorRenderNode::Render;
    node.draw.multi = &ProjectorRenderNode::RenderBatch;
    node.draw.cleanup = &ProjectorRenderNode::Cleanup;
    // The node takes over the reference the data was created with; Cleanup releases it.
    node.drawData = data;
    return true;
}

void AddProjectorRenderNodes(RenderNodeQueue& queue, const ProjectorCameraView& camera)
{
    // The count is fixed before the loop because each projector may append a node. With 100 culled
    // nodes, the second projector still tests only indices 0 to 99 and never redraws the first
    // one's node.
    const int culled = int(queue.nodes.size());
    for (const Projector* projector : GetProjectors())
        AddProjectorRenderNode(queue, *projector, culled, camera);
}
