/*
 * Takes the mesh API through a chain of steps once the component starts, and journals what each
 * step gave. It stretches the filter's mesh, removes and recalculates its normals, then puts a
 * handmade triangle on the filter and combines two copies of it. Later steps use the results of
 * earlier ones, so their order matters.
 */
#include "Scripts/Content/MeshSculptor.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/rendering/Mesh.h"

namespace Garage
{
SculptorJournal& GetSculptorJournal()
{
    static SculptorJournal journal {};
    return journal;
}

void MeshSculptor::Start()
{
    using namespace ZizavEngine;
    SculptorJournal& journal = GetSculptorJournal();
    ++journal.starts;
    auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &MeshFilter::StaticClass()->type));
    auto* filter = plat::do2rur::As<MeshFilter>(get_gameObject()->GetComponent(type));
    // Without a filter or a mesh only the start is counted, and the other entries keep their
    // values.
    if (filter == nullptr)
        return;
    Mesh* mesh = filter->get_mesh();
    if (mesh == nullptr)
        return;

    // The array is a copy; changes reach the mesh only through set_vertices below.
    plat::do2rur::Array<Vector3>* vertices = mesh->get_vertices();
    journal.vertexCount = vertices->Length();
    journal.triangleIndices = mesh->get_triangles()->Length();
    for (std::int32_t i = 0; i < vertices->Length(); ++i)
        (*vertices)[i].x *= 2.0f;
    mesh->set_vertices(vertices);
    // Extents are half sizes: a mesh from -0.5 to 0.5 in x reads 1.0 after the doubling.
    mesh->RecalculateBounds();
    journal.stretchedExtentX = mesh->get_bounds().m_Extents.x;

    // An empty array drops the normals, so the recalculation below has to bring them back.
    mesh->set_normals(plat::do2rur::NewArray<Vector3>(0));
    journal.normalsAfterRemoval = mesh->HasChannel(1);
    mesh->RecalculateNormals();
    journal.normalsAfterRecalc = mesh->HasChannel(1);
    plat::do2rur::Array<Vector3>* normals = mesh->get_normals();
    journal.recalculatedNormalZ = normals->Length() > 0 ? (*normals)[0].z : 0.0f;

    Mesh* made = plat::do2rur::New<Mesh>();
    plat::do2rur::Array<Vector3>* corners = plat::do2rur::NewArray<Vector3>(3);
    (*corners)[0] = Vector3 {0, 0, 0};
    (*corners)[1] = Vector3 {1, 0, 0};
    (*corners)[2] = Vector3 {0, 2, 0};
    made->set_vertices(corners);
    // The order 0, 2, 1 makes the triangle face negative z. The indices refer to the corners, so
    // those are set first.
    plat::do2rur::Array<std::int32_t>* triangle = plat::do2rur::NewArray<std::int32_t>(3);
    (*triangle)[0] = 0;
    (*triangle)[1] = 2;
    (*triangle)[2] = 1;
    made->set_triangles(triangle);
    journal.madeVertexCount = made->get_vertexCount();
    journal.madeTriangleIndices = made->get_triangles()->Length();
    // The corners span 0 to 2 in y, which gives 1.
    journal.madeExtentY = made->get_bounds().m_Extents.y;
    filter->set_sharedMesh(made);

    // Two copies of the triangle side by side, one sub-mesh each.
    plat::do2rur::Array<CombineInstance>* sources = plat::do2rur::NewArray<CombineInstance>(2);
    for (std::int32_t i = 0; i < 2; ++i)
    {
        Matrix4x4 transform = Matrix4x4Math::identity();
        // Moves the second copy by 3 in x, the first by 0.
        transform.m03 = 3.0f * static_cast<float>(i);
        (*sources)[i].set_mesh(made);
        (*sources)[i].set_transform(transform);
    }
    journal.combineSourceReadBack = (*sources)[1].get_mesh() == made;
    Mesh* combined = plat::do2rur::New<Mesh>();
    // Passing false keeps one sub-mesh per source: 2 sub-meshes and 3 + 3 = 6 vertices. In x the
    // copies span 0 to 1 and 3 to 4, so the extent is 2.
    combined->CombineMeshes(sources, false);
    journal.combinedVertexCount = combined->get_vertexCount();
    journal.combinedSubMeshCount = combined->get_subMeshCount();
    journal.combinedExtentX = combined->get_bounds().m_Extents.x;
}
}
