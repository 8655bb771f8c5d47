#pragma once

#include <vector>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Small components of the level scenes: a mesh collider made from a shape's outline as a
// closed band along the depth axis; two point lists drawn as spheres in the editor; two child
// renderers hidden, then shown with their own materials.
namespace ZizavEngine
{
class Material;
class Renderer;
}

namespace Cobblecart
{
class OutlineCollider : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(OutlineCollider, ZizavEngine::NuboBehaviour)
public:
    void Start() { Apply(this); }
    DO2RUR_METHOD(Start)
    // The outline of the shape on the component's object.
    static void Apply(ZizavEngine::Component* component);
    static void Build(ZizavEngine::GameObject* object, const std::vector<ZizavEngine::Vector2>& outline);
    // The band's vertices and indices of an outline, as Build gives them to the mesh.
    static std::vector<ZizavEngine::Vector3> BandVertices(const std::vector<ZizavEngine::Vector2>& outline);
    static std::vector<std::int32_t> BandTriangles(std::int32_t pointCount);
    DO2RUR_END
};

class PointGizmos : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PointGizmos, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::Vector3>*, pointsA)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::Vector3>*, pointsB)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void OnDrawGizmos();
    DO2RUR_METHOD(OnDrawGizmos)
    void OnDrawGizmosSelected() {}
    DO2RUR_METHOD(OnDrawGizmosSelected)
    void OnValidate() {}
    DO2RUR_METHOD(OnValidate)
    DO2RUR_END
};

class RendererSwitch : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RendererSwitch, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Material*, materialA)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, materialB)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, rendererA)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, rendererB)

    // Hidden from the start; shown when the level ends.
    void Start() { Hide(); }
    DO2RUR_METHOD(Start)
    void Hide();
    DO2RUR_METHOD(Hide)
    void Show();
    DO2RUR_METHOD(Show)
    ZizavEngine::Renderer* get_RendererA() { return rendererA; }
    ZizavEngine::Renderer* get_RendererB() { return rendererB; }
    DO2RUR_END
};
}
