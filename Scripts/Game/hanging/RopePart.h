#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/parts/BasePart.h"

namespace ZizavEngine
{
class Material;
class Collider;
class Joint;
class Rigidbody;
class LineRenderer;
} // namespace ZizavEngine

// A slack rope in one cell of the builder that becomes, in the run, a chain of eight free bodies
// held together by its own spring forces. Its ends are jointed to the parts left and right of
// it; ropes side by side chain into one. It draws as one smooth line (two once cut), pulls the
// parts at its ends together when stretched and breaks when a link is overstretched.
namespace Cobblecart
{
class RopeNode : public System::Object
{
    DO2RUR_CLASS(RopeNode, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, gameObject)
    DO2RUR_FIELD(Public, ZizavEngine::Rigidbody*, nodeBody)
    DO2RUR_FIELD(Public, ZizavEngine::Joint*, nodeJoint)

    void Ctor(ZizavEngine::GameObject* object, ZizavEngine::Rigidbody* rigidbody, ZizavEngine::Joint* joint);
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};

class RopePart : public BasePart
{
    DO2RUR_CLASS(RopePart, BasePart)
public:
    static constexpr std::int32_t kNodeCount = 8;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, nodePrefab)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, lineMaterial)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, buildMarker)
    DO2RUR_FIELD(Public, BasePart*, startNeighbour)
    DO2RUR_FIELD(Public, BasePart*, endNeighbour)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<RopeNode*>*, nodes)
    DO2RUR_FIELD(Public, ZizavEngine::LineRenderer*, lineA)
    DO2RUR_FIELD(Public, ZizavEngine::LineRenderer*, lineB)
    DO2RUR_FIELD(Public, bool, isCut)
    DO2RUR_FIELD(Public, std::int32_t, cutIndex)
    // Scratch control points for drawing.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Vector3>*, linePoints)
    DO2RUR_FIELD(Public, float, tension)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void Update();
    DO2RUR_METHOD(Update)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)

    // The run's start: the chain between the parts at the rope's two ends, then the link to a
    // rope beside it and the machine's count.
    void OnEnterSimulation() override;
    void BuildRope(BasePart* start, BasePart* end);
    void SetUpLine();
    void LinkAndRegister();
    // The rope makes its end joints itself, once its nodes exist.
    ZizavEngine::Joint* CreateJointTo(BasePart*) override { return nullptr; }

    bool get_IsCut() { return isCut; }
    BasePart* get_StartNeighbour() { return startNeighbour; }
    BasePart* get_EndNeighbour() { return endNeighbour; }
    bool IsAttachedCollider(ZizavEngine::Collider* collider);
    ZizavEngine::Vector3 GetMiddlePosition();
    void OnActivatedAt(bool usePoint, ZizavEngine::Vector3 point) override { Cut(usePoint, point); }
    void Cut(bool usePoint, ZizavEngine::Vector3 point);
    bool IsNearRope(ZizavEngine::Vector3 point) { return FindNearestNode(point) != -1; }
    std::int32_t FindNearestNode(ZizavEngine::Vector3 point);
    std::int32_t NodeCount() { return nodes != nullptr ? nodes->Count() : 0; }
    ZizavEngine::Rigidbody* NodeBody(std::int32_t index);
    ZizavEngine::GameObject* FirstNode();
    ZizavEngine::GameObject* LastNode();

    // The link's stretch force for the distance M between neighbouring nodes (positive pulls
    // together), the link's break length, the tension level and the sigmoid it rests on.
    static float LinkForce(float distance);
    static float BreakLength(std::int32_t link, std::int32_t count);
    static float TensionLevel(float sum, std::int32_t count);
    static float NormalizedSigmoid(float x);
    static ZizavEngine::Vector3 CatmullRomPoint(const ZizavEngine::Vector3* points, std::int32_t count, float u);
    // Nodes farther than this from a point are not near it.
    static constexpr float kNearDistance = 0.5f;
    DO2RUR_END

private:
    void CutAt(std::int32_t index);
    void CreateSecondLine();
    void ConfigureLine(ZizavEngine::LineRenderer* line);
    ZizavEngine::Joint* AttachJoint(ZizavEngine::GameObject* object, ZizavEngine::Rigidbody* body);
    static void ConnectJoint(ZizavEngine::Joint* joint, ZizavEngine::Rigidbody* body);
    void DrawLine(ZizavEngine::LineRenderer* line, std::int32_t first, std::int32_t end);
    void ApplyRopePhysics();
    void ApplyTension();
    RopePart* RopeAt(BasePart* part);
};
}
