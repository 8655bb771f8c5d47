#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Procedural flat scenery: the base of the mesh generators (radius, segments, a border object
// whose mesh is a slightly larger copy drawn behind), and the cap between a straight edge and a
// circular arc bulging over it, rebuilt only when its size changed.
namespace ZizavEngine
{
class Mesh;
}

namespace Cobblecart
{
class MeshGeneratorBase : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MeshGeneratorBase, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, borderObject)
    DO2RUR_FIELD(Public, float, radius)
    DO2RUR_FIELD(Public, std::int32_t, segments)
    DO2RUR_FIELD(Public, float, borderWidth)
    DO2RUR_FIELD(Public, float, borderRadius)
    DO2RUR_FIELD(Public, float, builtRadius)
    DO2RUR_FIELD(Public, ZizavEngine::Mesh*, mesh)
    DO2RUR_FIELD(Public, ZizavEngine::Mesh*, borderMesh)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Vector3>*, vertices)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Vector2>*, uvs)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, triangles)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    // The object's own mesh, then a build.
    void Start();
    DO2RUR_METHOD(Start)
    virtual void Rebuild() {}
    DO2RUR_METHOD(Rebuild)
    DO2RUR_END
};

class ArcCapMesh : public MeshGeneratorBase
{
    DO2RUR_CLASS(ArcCapMesh, MeshGeneratorBase)
public:
    DO2RUR_FIELD(Public, float, angle)
    DO2RUR_FIELD(Public, float, edgeDistance)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, arcCentre)
    DO2RUR_FIELD(Public, float, builtAngle)
    DO2RUR_FIELD(Public, float, builtEdgeDistance)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Rebuild() override { Build(); }
    void Build();
    DO2RUR_END

private:
    // Both rows: the straight edge from `from` to `to`, then the arc of radius `arcRadius`.
    plat::do2rur::Array<ZizavEngine::Vector3>* Rows(ZizavEngine::Vector3 from, ZizavEngine::Vector3 to, float arcRadius, float halfAngle);
    static void Fill(ZizavEngine::Mesh* target, plat::do2rur::Array<ZizavEngine::Vector3>* points, plat::do2rur::Array<ZizavEngine::Vector2>* coordinates,
        plat::do2rur::Array<std::int32_t>* indices);
};
}
