#include "Modules/UI/CanvasRenderer.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cstdio>

namespace UI
{
IMPLEMENT_OBJECT_CLASS(CanvasRenderer)
IMPLEMENT_OBJECT_SERIALIZE(CanvasRenderer)

void CanvasRenderer::RegisterClass()
{
    ObjectClassOptions options;
    options.classNamespace = "UI";
    options.isSealed = true;
    RegisterObjectClass<CanvasRenderer>(222, "CanvasRenderer", options);
}

CanvasRenderer::CanvasRenderer(MemLabelId label, ObjectCreationMode mode)
    : Zizav::Component(label, mode)
    , m_Color(1, 1, 1, 1)
    , m_Geometry(nullptr)
    , m_LocalBounds(AABB::zero)
    , m_TextureID(0)
    , m_AlphaTextureID(0)
    , m_AlphaOnlyTexture(false)
    , m_Cull(false)
    , m_RectClipping(false)
    , m_HasPopInstruction(false)
    , m_AbsoluteDepth(-1)
{
}

CanvasRenderer::~CanvasRenderer()
{
    ReleaseGeometry();
}

template<class TransferFunction>
void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void CanvasRenderer::PreDestroyCleanup()
{
    Clear();
    Super::PreDestroyCleanup();
}

void CanvasRenderer::ReleaseGeometry()
{
    if (m_Geometry != nullptr)
        m_Geometry->Release();
    m_Geometry = nullptr;
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
}

void CanvasRenderer::EnableRectClipping(const Rectf& rect)
{
    m_RectClipping = true;
    m_ClipRect = rect;
}

void CanvasRenderer::DisableRectClipping()
{
    m_RectClipping = false;
}

void CanvasRenderer::SetHasPopInstruction(bool value)
{
    m_HasPopInstruction = value;
}

void CanvasRenderer::SetMaterialCount(int count)
{
    m_Materials.resize(size_t(std::max(0, count)), 0);
}

void CanvasRenderer::SetPopMaterialCount(int count)
{
    m_PopMaterials.resize(size_t(std::max(0, count)), 0);
}

namespace
{
void StoreMaterial(std::vector<int32_t>& materials, Material* material, int index)
{
    if (index < 0 || size_t(index) >= materials.size())
    {
        LogString("Failed setting material. Index is out of bounds.", 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    materials[size_t(index)] = material != nullptr ? material->GetInstanceID() : 0;
}
}

void CanvasRenderer::SetMaterial(Material* material, int index)
{
    StoreMaterial(m_Materials, material, index);
}

void CanvasRenderer::SetPopMaterial(Material* material, int index)
{
    StoreMaterial(m_PopMaterials, material, index);
}

int32_t CanvasRenderer::GetMaterialID(int index) const
{
    return index >= 0 && size_t(index) < m_Materials.size() ? m_Materials[size_t(index)] : 0;
}

int32_t CanvasRenderer::GetPopMaterialID(int index) const
{
    return index >= 0 && size_t(index) < m_PopMaterials.size() ? m_PopMaterials[size_t(index)] : 0;
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    m_TextureID = texture != nullptr ? int32_t(texture->GetTextureID().m_ID) : 0;
    if (texture != nullptr)
    {
        const float w = float(texture->GetGLWidth()), h = float(texture->GetGLHeight());
        m_TexelSize = Vector4f(w > 0 ? 1 / w : 0, h > 0 ? 1 / h : 0, w, h);
    }
    else
        m_TexelSize = Vector4f();
    const Texture2D* texture2D = dynamic_cast<const Texture2D*>(texture);
    m_AlphaOnlyTexture = texture2D != nullptr && texture2D->GetTextureFormat() == kTexFormatAlpha8;
}

void CanvasRenderer::SetAlphaTexture(Texture* texture)
{
    m_AlphaTextureID = texture != nullptr ? int32_t(texture->GetTextureID().m_ID) : 0;
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    ReleaseGeometry();
    if (mesh == nullptr)
    {
        m_LocalBounds = AABB::zero;
        return;
    }
    m_Geometry = mesh->AcquireSharedMeshData();
    m_LocalBounds = mesh->GetBounds();
    if (mesh->GetSubMeshCount() > uint32_t(kMaxCanvasSubmeshes))
    {
        char message[512];
        std::snprintf(message, sizeof(message), "Mesh '%s' has more than the %d submeshes. Extra submeshes will be ignored.", mesh->GetName(),
            kMaxCanvasSubmeshes);
        LogString(message, 0, __FILE__, __LINE__, kLogModeWarning, mesh->GetInstanceID());
    }
}

void CanvasRenderer::Clear()
{
    ReleaseGeometry();
    m_LocalBounds = AABB::zero;
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Materials.clear();
    m_TextureID = 0;
    m_AlphaTextureID = 0;
    m_AlphaOnlyTexture = false;
}

void CanvasRenderer::SetCull(bool cull)
{
    m_Cull = cull;
}

Canvas* CanvasRenderer::FindCanvas() const
{
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    for (Transform* t = &GetGameObject().GetTransform(); t != nullptr; t = t->GetParent())
        if (Canvas* canvas = t->GetGameObject().QueryComponent<Canvas>())
            return canvas;
    return nullptr;
}

void CanvasRenderer::GetTotals(uint32_t& vertices, uint32_t& indices) const
{
    vertices = indices = 0;
    if (m_Cull || m_Geometry == nullptr)
        return;
    const size_t count = std::min<size_t>(m_Geometry->subMeshes.size(), kMaxCanvasSubmeshes);
    for (size_t i = 0; i < count; ++i)
    {
        vertices += m_Geometry->subMeshes[i].vertexCount;
        indices += m_Geometry->subMeshes[i].indexCount;
    }
    if (m_HasPopInstruction)
        vertices *= 2, indices *= 2;
}

void CanvasRenderer::FillElement(CanvasRenderElement& e, bool isPop, const Matrix4x4f& rootWorldToLocal, Transform* canvasTransform) const
{
    Transform& transform = GetGameObject().GetTransform();
    e.cull = m_Cull;
    e.geometry = m_Geometry;
    e.submeshCount = 0;
    if (m_Geometry != nullptr)
    {
        e.submeshCount = int(std::min<size_t>(m_Geometry->subMeshes.size(), kMaxCanvasSubmeshes));
        for (int i = 0; i < e.submeshCount; ++i)
        {
            const SubMesh& sub = m_Geometry->subMeshes[size_t(i)];
            e.submeshes[i] = {sub.firstByte, sub.indexCount, sub.firstVertex, sub.vertexCount, sub.localAABB};
        }
    }
    const std::vector<int32_t>& materials = isPop ? m_PopMaterials : m_Materials;
    e.materialCount = std::min({int(materials.size()), e.submeshCount, kMaxCanvasSubmeshes});
    for (int i = 0; i < e.materialCount; ++i)
        e.materials[i] = materials[size_t(i)];
    e.textureID = m_TextureID;
    e.alphaTextureID = m_AlphaTextureID;
    e.texelSize = m_TexelSize;
    e.alphaOnlyTexture = m_AlphaOnlyTexture;
    e.rectClipping = m_RectClipping;
    e.clipRect = m_ClipRect;
    e.color = m_Color;
    e.groupAlpha = CanvasGroup::GetGroupAlpha(&transform, canvasTransform, 1);
    e.SetMatrixAndBounds(rootWorldToLocal * transform.GetLocalToWorldMatrix(), m_LocalBounds);
}
}
