#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"

namespace ZizavEngine
{
class Mesh;
class Material;
}

// The component interfaces through which a graphic's mesh and material are changed before they
// reach its canvas renderer.
namespace ZizavEngine::UI
{
class VertexHelper;

class IMeshModifier
{
    DO2RUR_INTERFACE(IMeshModifier)
public:
    virtual void ModifyMesh(VertexHelper* verts) = 0;
    DO2RUR_METHOD_AS(ModifyMesh, void (IMeshModifier::*)(VertexHelper*))
    // Obsolete: "use IMeshModifier.ModifyMesh (VertexHelper verts) instead".
    virtual void ModifyMesh(Mesh* mesh) = 0;
    DO2RUR_METHOD_AS(ModifyMesh, void (IMeshModifier::*)(Mesh*))
    DO2RUR_END
};

class IRenderMaterialModifier
{
    DO2RUR_INTERFACE(IRenderMaterialModifier)
public:
    virtual Material* ModifyRenderMaterial(Material* baseMaterial) = 0;
    DO2RUR_METHOD(ModifyRenderMaterial)
    DO2RUR_END
};
}
