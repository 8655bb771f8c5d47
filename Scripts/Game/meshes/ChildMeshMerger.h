#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// Merges every mesh under an object (its own included) into the object's own mesh, marking the
// merged objects static and the object's own renderer off.
namespace ZizavEngine
{
class Component;
}

namespace Cobblecart
{
class ChildMeshMerger : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ChildMeshMerger, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* ChildMergedMeshName = "ChildMergedMesh";
    static void MergeChildren(ZizavEngine::Component* root);
    DO2RUR_END
};
}
