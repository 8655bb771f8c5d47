#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// A script on the first scene's sculpture: at its start it reads its filter's mesh through the
// mesh script API, stretches it, takes its normals away and recalculates them, tries a normal
// array of the wrong size, then builds a triangle mesh of its own and gives it to the filter,
// and combines two copies of that triangle into a further mesh. It notes what the API answered.
namespace Garage
{
struct SculptorJournal
{
    int32_t starts;
    int32_t vertexCount;       // of the filter's mesh as read
    int32_t triangleIndices;   // length of its triangle list
    float stretchedExtentX;    // bounds extent after the stretch
    bool normalsAfterRemoval;  // HasChannel(normals) after setting an empty array
    bool normalsAfterRecalc;   // ... after RecalculateNormals
    float recalculatedNormalZ; // z of the first recalculated normal
    int32_t madeVertexCount;   // of the mesh built in script
    int32_t madeTriangleIndices;
    float madeExtentY;
    bool combineSourceReadBack; // a combine source gives back the mesh it was given
    int32_t combinedVertexCount;
    int32_t combinedSubMeshCount;
    float combinedExtentX;
};
SculptorJournal& GetSculptorJournal();

class MeshSculptor : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MeshSculptor, ZizavEngine::NuboBehaviour)
public:
    void Start();
    DO2RUR_END
};
}
