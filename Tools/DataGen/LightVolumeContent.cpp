/*
 * Builds four meshes as built-in resources: an icosahedron and a finer icosphere that both enclose
 * the unit sphere, a pyramid and a unit cube. The round ones start from one icosahedron with its
 * corners on the unit sphere; a copy is enlarged for the coarse mesh, and the original is
 * subdivided and then enlarged for the fine one. Each shape passes through MakeMesh, which turns
 * its triangles outward. The finished meshes are listed both as made objects and as resources with
 * fixed IDs.
 */
#include "Tools/DataGen/engine/LightVolumeContent.h"

#include "Content/Manifest/engine/LightVolumes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Vector3f.h"
#include "Tools/DataGen/writing/SerializedFileWriter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace
{
// Every triangle counter-clockwise seen from outside (the meshes' front faces), around a point inside.
void OrientOutward(const std::vector<Vector3f>& positions, std::vector<uint32_t>& triangles, const Vector3f& inside)
{
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const Vector3f& a = positions[triangles[t]];
        const Vector3f normal = Cross(positions[triangles[t + 1]] - a, positions[triangles[t + 2]] - a);
        // The normal should point the same way as the line from the inner point to the triangle's
        // centre; a negative product means it faces inward, and swapping two corners turns it.
        // This holds for convex shapes with the point strictly inside. For the pyramid's triangle
        // 1, 2, 3 the normal is (0, 0, 4) and the centre lies 0.25 above the inner point in z, so
        // the product is 1 and the order stays.
        const Vector3f centre = (a + positions[triangles[t + 1]] + positions[triangles[t + 2]]) * (1.0f / 3.0f);
        if (Dot(normal, centre - inside) < 0.0f)
            std::swap(triangles[t + 1], triangles[t + 2]);
    }
}

// Takes the triangles by value: turning them changes this copy only, and the caller's list can
// still be subdivided afterwards.
Mesh& MakeMesh(const char* name, const std::vector<Vector3f>& positions, std::vector<uint32_t> triangles, const Vector3f& inside)
{
    OrientOutward(positions, triangles, inside);
    Mesh& mesh = *CreateObjectOfType<Mesh>();
    mesh.SetName(name);
    mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
    mesh.SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0, true);
    return mesh;
}

// Scales a polyhedron with its vertices on the unit sphere so that its faces enclose it: every
// face plane at distance 1 or more from the centre.
void Enclose(std::vector<Vector3f>& positions, const std::vector<uint32_t>& triangles)
{
    // With the corners on the unit sphere no face plane is farther than 1 from the centre, so 1 is
    // a sound start for the minimum.
    float nearest = 1.0f;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const Vector3f& a = positions[triangles[t]];
        const Vector3f normal = Normalize(Cross(positions[triangles[t + 1]] - a, positions[triangles[t + 2]] - a));
        // The distance of a face's plane from the origin; the absolute value makes the winding
        // irrelevant here.
        nearest = std::min(nearest, std::fabs(Dot(normal, a)));
    }
    // Brings the nearest face to distance 1. The icosahedron's faces lie at about 0.795, so its
    // corners move out to about 1.258.
    for (Vector3f& p : positions)
        p = p * (1.0f / nearest);
}

void Icosahedron(std::vector<Vector3f>& positions, std::vector<uint32_t>& triangles)
{
    // The golden ratio, about 1.618, which makes all the edges between these corners equally long.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const Vector3f corners[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t}, {t, 0, -1},
        {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (const Vector3f& corner : corners)
        positions.push_back(Normalize(corner));
    // Counter-clockwise seen from outside.
    triangles = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8,
        9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
}

// Each triangle split in four, the new vertices pushed out to the unit sphere.
void Subdivide(std::vector<Vector3f>& positions, std::vector<uint32_t>& triangles)
{
    // Neighbouring triangles share the vertex in the middle of their common edge. One pass over
    // the icosahedron adds one for each of its 30 edges: 12 vertices become 42, and 20 triangles
    // become 80.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> middles;
    auto middle = [&](uint32_t a, uint32_t b) {
        // Neighbours run along a shared edge in opposite directions, so the key is sorted: 11, 5
        // and 5, 11 find the same entry.
        const std::pair<uint32_t, uint32_t> key(std::min(a, b), std::max(a, b));
        auto found = middles.find(key);
        if (found != middles.end())
            return found->second;
        // The sum needs no halving, since only its direction survives the normalizing.
        positions.push_back(Normalize(positions[a] + positions[b]));
        const uint32_t index = static_cast<uint32_t>(positions.size() - 1);
        middles.emplace(key, index);
        return index;
    };
    std::vector<uint32_t> out;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        const uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
        // Three corner triangles and the middle one, each keeping the winding of the triangle it
        // came from.
        out.insert(out.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    triangles = std::move(out);
}
}

void AddLightVolumeMeshes(std::vector<Object*>& made, std::vector<SerializedFileObject>& resources)
{
    namespace L = Manifest::LightVolumes;
    std::vector<Vector3f> positions;
    std::vector<uint32_t> triangles;
    Icosahedron(positions, triangles);
    // Enlarging works on a copy because Subdivide puts new vertices at distance 1; old corners
    // already moved out would no longer lie on the same sphere.
    std::vector<Vector3f> coarse = positions;
    Enclose(coarse, triangles);
    Mesh& icosahedron = MakeMesh(L::kIcosahedron, coarse, triangles, Vector3f(0, 0, 0));
    Subdivide(positions, triangles);
    Enclose(positions, triangles);
    Mesh& icosphere = MakeMesh(L::kIcosphere, positions, triangles, Vector3f(0, 0, 0));
    const std::vector<Vector3f> pyramidCorners = {{0, 0, 0}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    const std::vector<uint32_t> pyramidTriangles = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4, 1, 2, 3, 1, 3, 4};
    // The origin is the pyramid's tip and lies in the planes of all four sides, where the outward
    // test would give 0 and decide nothing. Hence a point at z 0.75, between the tip and the base
    // at z 1.
    Mesh& pyramid = MakeMesh(L::kPyramid, pyramidCorners, pyramidTriangles, Vector3f(0, 0, 0.75f));
    // The deferred reflections' probe box: the unit cube about the origin.
    std::vector<Vector3f> cubeCorners;
    // The bits of the index choose the signs of x, y and z: corner 5 is binary 101, so (0.5, -0.5,
    // 0.5).
    for (int i = 0; i < 8; ++i)
        cubeCorners.push_back(Vector3f((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f));
    const std::vector<uint32_t> cubeTriangles = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    Mesh& cube = MakeMesh(L::kCube, cubeCorners, cubeTriangles, Vector3f(0, 0, 0));
    for (std::pair<Mesh*, long long> entry : {std::make_pair(&icosahedron, L::kIcosahedronID), std::make_pair(&icosphere, L::kIcosphereID),
             std::make_pair(&pyramid, L::kPyramidID), std::make_pair(&cube, L::kCubeID)})
    {
        made.push_back(entry.first);
        resources.push_back(SerializedFileObject {entry.first, entry.second});
    }
}
