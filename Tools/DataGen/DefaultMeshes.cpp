/*
 * Builds four meshes from numbers in code and hangs a mesh on a game object. Each builder takes a
 * fresh named mesh, hands it the positions first, then the other per-vertex arrays and the
 * indices, and returns it by reference. Nothing here destroys a mesh, so its lifetime is up to the
 * callers. AttachMesh is the separate last step: it ties a finished mesh to a filter and adds a
 * renderer with one material slot, which it leaves unassigned.
 */
#include "Tools/DataGen/art/DefaultMeshes.h"

#include "Content/Manifest/engine/Meshes.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Math/ColorRGBA.h"

namespace
{
Mesh& NewNamedMesh(const char* name)
{
    Mesh& mesh = *CreateObjectOfType<Mesh>();
    mesh.SetName(name);
    return mesh;
}
}

Mesh& MakeCubeMesh()
{
    Mesh& mesh = NewNamedMesh(Manifest::Meshes::kCube);
    std::vector<Vector3f> positions, normals;
    std::vector<float> uv;
    std::vector<uint32_t> triangles;
    // One face per axis direction: normal n, tangent axes u and v with u x v = n.
    const Vector3f axes[6][3] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    for (const auto& face : axes)
    {
        // Index of the face's first vertex. Faces share no corners, because each needs its own
        // normal and UVs, so the cube has 24 vertices and 36 indices.
        const uint32_t first = static_cast<uint32_t>(positions.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : corners)
        {
            // For the first face, corner (-1, -1) gives ((1,0,0) + (0,0,1) + (0,-1,0)) * 0.5 =
            // (0.5, -0.5, 0.5), with UV (0, 0).
            positions.push_back((face[0] + face[1] * corner[0] + face[2] * corner[1]) * 0.5f);
            normals.push_back(face[0]);
            uv.push_back(corner[0] * 0.5f + 0.5f);
            uv.push_back(corner[1] * 0.5f + 0.5f);
        }
        // Two triangles share the diagonal from corner 0 to corner 2. The second face starts at 4
        // and so adds 4, 5, 6, 4, 6, 7. Since u x v = n, this order winds all six faces alike; a
        // new axis row must keep that relation or its face turns inside out.
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            triangles.push_back(first + k);
    }
    mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
    mesh.SetNormals(normals.data(), static_cast<uint32_t>(normals.size()));
    // The count is in vertices, not floats: uv holds two floats for each position.
    mesh.SetUVs(0, uv.data(), 2, static_cast<uint32_t>(positions.size()));
    mesh.SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0, true);
    return mesh;
}

Mesh& MakeQuadMesh()
{
    Mesh& mesh = NewNamedMesh(Manifest::Meshes::kQuad);
    const Vector3f positions[] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const Vector3f normals[] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    const float uv[] = {0, 0, 1, 0, 1, 1, 0, 1};
    const ColorRGBA32 colors[] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255), ColorRGBA32(255, 255, 255, 255)};
    // The corners run counterclockwise in x and y, but the quad faces -z, so the indices go the
    // other way round. The edges 0-2 and 0-1 have the cross product (0, 0, -1), which matches the
    // normals.
    const uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
    mesh.SetVertices(positions, 4);
    mesh.SetNormals(normals, 4);
    mesh.SetColors32(colors, 4);
    mesh.SetUVs(0, uv, 2, 4);
    mesh.SetTriangles(triangles, 6, 0, true);
    return mesh;
}

Mesh& MakeGroundStripMesh()
{
    Mesh& mesh = NewNamedMesh(Manifest::Meshes::kGroundStrip);
    const int segments = Manifest::Meshes::kGroundStripSegments;
    std::vector<Vector3f> positions, normals;
    std::vector<float> uv;
    std::vector<uint32_t> strip;
    // Runs to segments inclusive, since n segments need n + 1 columns: 4 segments give x = -0.5,
    // -0.25, 0, 0.25, 0.5, hence 10 vertices and 8 triangles. The segment count must be at least
    // 1, as 0 would divide 0 by 0.
    for (int i = 0; i <= segments; ++i)
    {
        const float x = -0.5f + static_cast<float>(i) / static_cast<float>(segments);
        // The -z vertex goes before the +z one so that the strip's first triangle winds towards
        // +y, like the normals. Swapping the two would turn the strip over.
        for (float z : {-0.5f, 0.5f})
        {
            strip.push_back(static_cast<uint32_t>(positions.size()));
            positions.push_back(Vector3f(x, 0.5f, z));
            normals.push_back(Vector3f(0, 1, 0));
            uv.push_back(x + 0.5f);
            uv.push_back(z + 0.5f);
        }
    }
    mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
    mesh.SetNormals(normals.data(), static_cast<uint32_t>(normals.size()));
    mesh.SetUVs(0, uv.data(), 2, static_cast<uint32_t>(positions.size()));
    mesh.SetIndices(strip.data(), static_cast<uint32_t>(strip.size()), 0, kPrimitiveTriangleStrip, 0, 0);
    return mesh;
}

Mesh& MakeSkinnedStripMesh()
{
    Mesh& mesh = NewNamedMesh(Manifest::Meshes::kSkinnedStrip);
    const Vector3f positions[] = {{0, 0, 0}, {0, 1.5f, 0}, {0, 2, 0}, {1, 2, 0}};
    const Vector3f normals[] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    // Each entry is four weights, then four bone indices. The first vertex follows bone 0, the
    // second is shared half and half by bones 0 and 1, and the last two follow bone 1 alone. Each
    // vertex's weights sum to 1.
    const BoneWeights4 weights[] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
    const uint32_t triangles[] = {0, 1, 2, 1, 3, 2};
    mesh.SetVertices(positions, 4);
    // Weights before the normals: the vertices are laid out in the skinning streams.
    mesh.SetBoneWeights(weights, 4);
    mesh.SetNormals(normals, 4);
    mesh.SetTriangles(triangles, 6, 0, true);
    Matrix4x4f bindPoses[2];
    bindPoses[0].SetIdentity();
    // Bone 1 rests at y = 1, and its bind pose takes mesh space into bone space: the vertex at y =
    // 1.5 lands at 0.5. The array is indexed by the bone numbers in the weights.
    bindPoses[1].SetTranslate(Vector3f(0, -1, 0));
    mesh.SetBindposes(bindPoses, 2);
    return mesh;
}

// Returns the two components it added, but not the mesh, which a caller collecting objects has to
// add itself.
std::vector<Object*> AttachMesh(GameObject& gameObject, Mesh& mesh)
{
    MeshFilter& filter = *static_cast<MeshFilter*>(AddComponent(gameObject, TypeOf<MeshFilter>()));
    filter.SetSharedMesh(mesh.GetInstanceID());
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(gameObject, TypeOf<MeshRenderer>()));
    renderer.SetMaterialCount(1);
    return {&filter, &renderer};
}
