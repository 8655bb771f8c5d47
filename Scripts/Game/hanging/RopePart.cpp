/*
 * Builds a chain of node bodies when the run starts, then keeps it together with forces and
 * redraws it as a curve. OnEnterSimulation prepares the line, builds the nodes and links them to a
 * following rope. After that FixedUpdate applies spring, drag and tension forces, while Update
 * turns node positions into line points. Both do nothing while the node list is empty. A cut,
 * whether requested or caused by an overlong link, goes through CutAt, which sets isCut and
 * cutIndex; the physics, drawing and collider queries read these to treat the rope as two pieces.
 */
#include "Scripts/Game/hanging/RopePart.h"

#include "Content/Manifest/parts/Ropes.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/camera/CameraPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;
using RopeNodeList = System::Collections::Generic::List<RopeNode*>;
// The zigzag folds a long chain into one cell. Each 0.5 step advances only 0.5 * cos(74.4°), about
// 0.134, so the seven steps between eight nodes cover about 0.94 of the cell's width while the
// chain itself is 3.5 long.
constexpr float kZigZagDegrees = 74.4f;
constexpr float kNodeSpacing = 0.5f;
constexpr std::int32_t kRopeCurvePoints = 20;

// Any non-zero rotation adds the same quarter turn. Both turns are about z, so their order does
// not matter.
ZizavEngine::Quaternion RopeTurn(float degrees, std::int32_t rotation)
{
    ZizavEngine::Quaternion q = ZizavEngine::QuaternionMath::AngleAxis(degrees, Vector3 {0, 0, 1});
    if (rotation != 0)
        q = q * ZizavEngine::QuaternionMath::AngleAxis(-90.0f, Vector3 {0, 0, 1});
    return q;
}

float RopeSigmoid(float x)
{
    return 1.0f / (1.0f + std::exp(-x));
}
}

void RopeNode::Ctor(ZizavEngine::GameObject* object, ZizavEngine::Rigidbody* rigidbody, ZizavEngine::Joint* joint)
{
    gameObject = object;
    nodeBody = rigidbody;
    nodeJoint = joint;
}

void RopePart::Ctor()
{
    BasePart::Ctor();
    nodes = plat::do2rur::New<RopeNodeList>();
    linePoints = plat::do2rur::NewArray<Vector3>(kNodeCount);
}

void RopePart::Awake()
{
    BasePart::Awake();
    if (IsAlive(buildMarker))
        buildMarker->SetActive(true);
}

// Rescales the sigmoid's span from -4 to 4 so that 0 gives about 0, 0.5 about 0.5 and 1 about 1.
// Inputs outside 0 to 1 run slightly past those ends, which is why TensionLevel clamps the result.
float RopePart::NormalizedSigmoid(float x)
{
    return (RopeSigmoid((x - 0.5f) * 8.0f) - 0.01798f) / 0.9641f;
}

float RopePart::LinkForce(float distance)
{
    // Between 0.4 and 0.5 the link is slack and gives no force. At 0.75 the excess is 0.25, and
    // 0.25^0.75 * 70 is about 24.7; the two curves meet at an excess of 1 with 70, and the clamp
    // caps the pull at 140.
    if (distance > 0.5f)
    {
        float x = distance - 0.5f;
        x = x < 1.0f ? std::pow(x, 0.75f) : x * x;
        return std::clamp(x, 0.0f, 2.0f) * 70.0f;
    }
    // The result is negative here, so the caller's force pushes the nodes apart: a distance of 0.3
    // gives -5.
    if (distance < 0.4f)
        return (distance - 0.4f) * 50.0f;
    return 0.0f;
}

float RopePart::BreakLength(std::int32_t link, std::int32_t count)
{
    // Link i joins nodes i - 1 and i. With eight nodes, links 2 to 5 give way beyond 1.25, while
    // links 1, 6 and 7 hold up to 1.75.
    return link >= 2 && link < count - 2 ? 1.25f : 1.75f;
}

float RopePart::TensionLevel(float sum, std::int32_t count)
{
    // For eight nodes this is 4.72. A summed length of 4.72 gives a level near 0, 5.664 (20% more)
    // about 0.2, and 6.608 (40% more) about 0.4, the ceiling.
    const float rest = static_cast<float>(count) * 0.5f * 1.18f;
    return std::clamp(NormalizedSigmoid((sum / rest - 1.0f) / 0.4f) * 0.4f, 0.0f, 0.4f);
}

// Maps u from 0 to 1 over the whole run of points. With 8 points, u = 0.5 gives s = 3.5, so points
// 2 to 5 are blended at t = 0.5. Indices past either end repeat the end point, so count must be at
// least 1.
Vector3 RopePart::CatmullRomPoint(const Vector3* points, std::int32_t count, float u)
{
    const std::int32_t n = count - 1;
    const float s = u * static_cast<float>(n);
    const std::int32_t j = std::clamp(static_cast<std::int32_t>(std::floor(s)), 0, n);
    const float t = s - static_cast<float>(j);
    const auto at = [&](std::int32_t i) { return points[std::clamp(i, 0, n)]; };
    const Vector3 p0 = at(j - 1), p1 = at(j), p2 = at(j + 1), p3 = at(j + 2);
    return Vector3 {CameraPath::CatmullRom(p0.x, p1.x, p2.x, p3.x, t), CameraPath::CatmullRom(p0.y, p1.y, p2.y, p3.y, t), CameraPath::CatmullRom(p0.z, p1.z, p2.z, p3.z, t)};
}

// Null means either no living part or a part that is not a rope; callers that must tell these
// apart also test IsAlive.
RopePart* RopePart::RopeAt(BasePart* part)
{
    return IsAlive(part) ? plat::do2rur::As<RopePart>(part) : nullptr;
}

ZizavEngine::Rigidbody* RopePart::NodeBody(std::int32_t index)
{
    return index >= 0 && index < NodeCount() ? (*nodes)[index]->nodeBody : nullptr;
}

ZizavEngine::GameObject* RopePart::FirstNode()
{
    return NodeCount() > 0 ? (*nodes)[0]->gameObject : nullptr;
}

ZizavEngine::GameObject* RopePart::LastNode()
{
    return NodeCount() > 0 ? (*nodes)[NodeCount() - 1]->gameObject : nullptr;
}

void RopePart::OnEnterSimulation()
{
    ContraptionController* owner = get_Contraption();
    // The rope before this one may already have called in here, so existing nodes must not be
    // built again.
    if (NodeCount() == 0 && IsAlive(owner))
    {
        // A turned rope runs from below to above.
        const bool turned = rotation != 0;
        BasePart* start = turned ? owner->FindPartAt(x, y - 1) : owner->FindPartAt(x - 1, y);
        BasePart* end = turned ? owner->FindPartAt(x, y + 1) : owner->FindPartAt(x + 1, y);
        SetUpLine();
        BuildRope(start, end);
    }
    // The rope after this one is built first, so its first node is there to link to.
    if (RopePart* next = RopeAt(endNeighbour); next != nullptr && next->NodeCount() == 0)
        next->OnEnterSimulation();
    if (!IsAlive(lineA))
        return;
    LinkAndRegister();
}

void RopePart::SetUpLine()
{
    // Forces must not move the cell's own body; the node bodies do the moving.
    if (ZizavEngine::Rigidbody* own = GetBody(); IsAlive(own))
        own->set_isKinematic(true);
    // The cell's own box would hold the nodes inside it.
    if (auto* box = GetComponentOf<ZizavEngine::Collider>(get_gameObject()); IsAlive(box))
        box->set_isTrigger(true);
    lineA = GetComponentOf<ZizavEngine::LineRenderer>(get_gameObject());
    if (!IsAlive(lineA))
        lineA = AddComponentTo<ZizavEngine::LineRenderer>(get_gameObject());
    ConfigureLine(lineA);
}

void RopePart::ConfigureLine(ZizavEngine::LineRenderer* line)
{
    if (!IsAlive(line))
        return;
    // DrawLine passes world positions, so the line must not apply its own transform to them.
    line->set_useWorldSpace(true);
    line->SetWidth(0.2f, 0.2f);
    const ZizavEngine::Color colour {255.0f, 60.0f, 90.0f, 1.0f};
    line->SetColors(colour, colour);
    if (IsAlive(lineMaterial))
        line->set_sharedMaterial(lineMaterial);
}

void RopePart::BuildRope(BasePart* start, BasePart* end)
{
    startNeighbour = start;
    endNeighbour = end;
    ZizavEngine::Transform* own = get_transform();
    const Vector3 right = own->get_rotation() * Vector3 {1, 0, 0};
    Vector3 p = own->get_position() - right * 0.5f;
    ZizavEngine::Quaternion r = RopeTurn(-kZigZagDegrees, rotation);
    ZizavEngine::Joint* pending = nullptr;
    // The joint to the start part is made before any node exists and waits in pending until the
    // first node's body can be connected. A rope as neighbour gets no joint here, because
    // LinkAndRegister of the rope before makes that link.
    if (IsAlive(start) && RopeAt(start) == nullptr)
        pending = AttachJoint(start->get_gameObject(), nullptr);
    const bool endIsPart = IsAlive(end) && RopeAt(end) == nullptr;
    for (std::int32_t i = 0; i < kNodeCount && IsAlive(nodePrefab); ++i)
    {
        // The zigzag alone would stop about 0.06 short of the cell's edge, so the last node is put
        // exactly on the edge where the end part is joined.
        if (i == kNodeCount - 1 && endIsPart)
            p = own->get_position() + right * 0.5f;
        auto* object = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(nodePrefab, p, r));
        if (!IsAlive(object))
            return;
        object->SetActive(true);
        auto* body = GetComponentOf<ZizavEngine::Rigidbody>(object);
        if (IsAlive(pending))
        {
            ConnectJoint(pending, body);
            pending = nullptr;
        }
        // Nodes are stored without a joint: neighbouring nodes are held together only by the
        // forces of ApplyRopePhysics.
        nodes->Add(plat::do2rur::New<RopeNode>(object, body, nullptr));
        if (i == kNodeCount - 1 && endIsPart)
            AttachJoint(end->get_gameObject(), body);
        // The step uses the turn of the node just placed, so it must come before r flips to the
        // opposite angle for the next one.
        p = p + (r * Vector3 {1, 0, 0}) * kNodeSpacing;
        r = RopeTurn(i % 2 == 1 ? -kZigZagDegrees : kZigZagDegrees, rotation);
        object->get_transform()->SetParent(own);
    }
    if (auto* renderer = GetComponentOf<ZizavEngine::SpriteRenderer>(get_gameObject()); IsAlive(renderer))
        renderer->set_enabled(false);
}

ZizavEngine::Joint* RopePart::AttachJoint(ZizavEngine::GameObject* object, ZizavEngine::Rigidbody* body)
{
    auto* joint = AddComponentTo<ZizavEngine::HingeJoint>(object);
    if (!IsAlive(joint))
        return nullptr;
    joint->set_connectedBody(body);
    joint->set_axis(Vector3 {0, 0, 1});
    // Load never breaks the joint itself; the rope gives way through CutAt instead.
    joint->set_breakForce(std::numeric_limits<float>::infinity());
    joint->set_breakTorque(std::numeric_limits<float>::infinity());
    joint->set_enablePreprocessing(false);
    ConnectJoint(joint, body);
    return joint;
}

// A null body clears the connection and leaves the anchor alone, which lets AttachJoint run before
// the node exists.
void RopePart::ConnectJoint(ZizavEngine::Joint* joint, ZizavEngine::Rigidbody* body)
{
    if (!IsAlive(joint))
        return;
    joint->set_connectedBody(body);
    if (IsAlive(body))
        joint->set_anchor(body->get_transform()->get_position() - joint->get_transform()->get_position());
}

void RopePart::LinkAndRegister()
{
    if (RopePart* next = RopeAt(endNeighbour); next != nullptr && IsAlive(next->FirstNode()) && IsAlive(LastNode()))
    {
        // Moving the node first makes the two positions equal, so the anchor ConnectJoint derives
        // is zero and the ropes meet in one point.
        LastNode()->get_transform()->set_position(next->FirstNode()->get_transform()->get_position());
        AttachJoint(LastNode(), next->NodeBody(0));
    }
    if (ContraptionController* owner = get_Contraption(); IsAlive(owner))
        owner->AddToSlotCounter(TypeGroup(partType), GetCounterSlot(), 1);
    if (IsAlive(buildMarker))
        buildMarker->SetActive(false);
}

bool RopePart::IsAttachedCollider(ZizavEngine::Collider* collider)
{
    // An uncut rope accepts any collider without looking at it. Once cut, only nodes before
    // cutIndex, the piece on the start side, still count.
    if (!isCut)
        return true;
    for (std::int32_t i = 0; i < cutIndex && i < NodeCount(); ++i)
        if (IsAlive(collider) && GetComponentOf<ZizavEngine::Collider>((*nodes)[i]->gameObject) == collider)
            return true;
    return false;
}

Vector3 RopePart::GetMiddlePosition()
{
    if (NodeCount() == 0)
        return Position();
    return (*nodes)[NodeCount() / 2]->gameObject->get_transform()->get_position();
}

// Returns the index at which to cut, not always the nearest node itself, or -1 when no node is
// within reach. Node depth is flattened to 0, so the point should have z = 0 too.
std::int32_t RopePart::FindNearestNode(Vector3 point)
{
    float best = 1000.0f;
    std::int32_t result = -1;
    for (std::int32_t i = 0; i < NodeCount(); ++i)
    {
        const Vector3 at = (*nodes)[i]->gameObject->get_transform()->get_position();
        const float d = ZizavEngine::Vector3Math::Distance(Vector3 {at.x, at.y, 0.0f}, point);
        if (d < best && d <= reach)
        {
            // Keeps at least two nodes on each side of the cut: with eight nodes, a hit on node 0
            // gives 2 and one on node 7 gives 6.
            result = std::clamp(i, 2, NodeCount() - 2);
            best = d;
        }
    }
    return result;
}

void RopePart::Cut(bool usePoint, Vector3 point)
{
    if (isCut)
        return;
    // Without a point, or with one that no node is near, the rope is still cut, at 4, which splits
    // eight nodes evenly.
    std::int32_t index = usePoint ? FindNearestNode(point) : 4;
    if (index == -1)
        index = 4;
    CutAt(index);
}

void RopePart::CutAt(std::int32_t index)
{
    if (isCut)
        return;
    ContraptionController* owner = get_Contraption();
    if (IsAlive(owner))
        owner->AddToSlotCounter(TypeGroup(partType), GetCounterSlot(), -1);
    // The index is the first node of the second piece, so the link between index - 1 and index is
    // the one that goes.
    cutIndex = index;
    isCut = true;
    Grid().gearboxDecoupled = true;
    CreateSecondLine();
    // Each piece keeps the texture's density: a copy of the material for each line.
    const float span = static_cast<float>(std::max(NodeCount() - 1, 1));
    if (IsAlive(lineMaterial))
    {
        // Scales follow the links left in each piece. With eight nodes cut at 2, the first has 1
        // of 7 links and gets about 2.86, the second has 5 and gets about 14.29; the severed link
        // belongs to neither.
        const std::pair<ZizavEngine::LineRenderer*, float> pieces[] = {{lineA, static_cast<float>(index - 1) * 20.0f / span},
            {lineB, static_cast<float>(NodeCount() - index - 1) * 20.0f / span}};
        for (const auto& [line, scale] : pieces)
            if (IsAlive(line))
            {
                auto* copy = plat::do2rur::New<ZizavEngine::Material>(lineMaterial);
                copy->set_mainTextureScale(ZizavEngine::Vector2 {scale, 1.0f});
                line->set_sharedMaterial(copy);
            }
    }
    if (IsAlive(owner))
        owner->StartPartLossReaction(true);
}

void RopePart::CreateSecondLine()
{
    auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Manifest::Ropes::kSecondLine));
    object->get_transform()->SetParent(get_transform());
    lineB = AddComponentTo<ZizavEngine::LineRenderer>(object);
    ConfigureLine(lineB);
}

void RopePart::Update()
{
    if (NodeCount() == 0)
        return;
    if (isCut)
    {
        DrawLine(lineA, 0, cutIndex);
        DrawLine(lineB, cutIndex, NodeCount());
    }
    else
    {
        DrawLine(lineA, 0, NodeCount());
    }
}

void RopePart::DrawLine(ZizavEngine::LineRenderer* line, std::int32_t first, std::int32_t end)
{
    if (!IsAlive(line))
        return;
    std::int32_t count = 0;
    RopePart* before = RopeAt(startNeighbour);
    for (std::int32_t i = first; i < end && count < linePoints->Length(); ++i)
    {
        ZizavEngine::GameObject* node = (*nodes)[i]->gameObject;
        // Starting from the previous rope's last node lets the two drawn lines meet without a gap.
        if (i == 0 && before != nullptr && IsAlive(before->LastNode()))
            node = before->LastNode();
        if (!IsAlive(node))
            continue;
        const Vector3 at = node->get_transform()->get_position();
        (*linePoints)[count++] = Vector3 {at.x, at.y, -1.0f};
    }
    // An overstretched end link can leave a piece of one node, which has no curve to draw, so its
    // line is emptied.
    if (count < 2)
    {
        line->set_positionCount(0);
        return;
    }
    line->set_positionCount(kRopeCurvePoints);
    for (std::int32_t k = 0; k < kRopeCurvePoints; ++k)
        line->SetPosition(k, CatmullRomPoint(&(*linePoints)[0], count, static_cast<float>(k) / static_cast<float>(kRopeCurvePoints - 1)));
}

void RopePart::FixedUpdate()
{
    if (NodeCount() == 0)
        return;
    ApplyRopePhysics();
    if (!isCut)
        ApplyTension();
}

void RopePart::ApplyRopePhysics()
{
    const std::int32_t count = NodeCount();
    for (std::int32_t i = 0; i < count; ++i)
        if (!IsAlive(NodeBody(i)))
            return;
    const float c = ZizavEngine::Magnitude(NodeBody(0)->get_velocity());
    const float h = ZizavEngine::Magnitude(NodeBody(count - 1)->get_velocity());
    // Puts the next rope's first node back on this one's last when they have drifted more than 0.1
    // apart.
    if (RopePart* next = RopeAt(endNeighbour); next != nullptr && IsAlive(next->NodeBody(0)))
        if (ZizavEngine::Vector3Math::Distance(NodeBody(count - 1)->get_position(), next->NodeBody(0)->get_position()) > 0.1f)
            next->NodeBody(0)->set_position(NodeBody(count - 1)->get_position());
    const float m = std::max(c, h);
    // Damps a resting rope strongly and lets a fast one swing: an end speed of 0 gives 6.5, 1
    // gives 1.7 and 5 about 0.56.
    const float drag = 6.0f / (1.0f + 4.0f * m * m) + 0.5f;
    for (std::int32_t j = 0; j < count; ++j)
    {
        const Vector3 vj = NodeBody(j)->get_velocity();
        const Vector3 before = j > 0 ? NodeBody(j - 1)->get_velocity() : vj;
        const Vector3 after = j + 1 < count ? NodeBody(j + 1)->get_velocity() : vj;
        // Measures how far a node moves against its neighbours. In a chain moving evenly at 10
        // this is 2 and the braking force 0.08; a node moving at 10 between still ones gets 10 and
        // a force of 2.
        const float k = ZizavEngine::Magnitude(vj - before * 0.4f - after * 0.4f);
        NodeBody(j)->AddForce(ZizavEngine::Vector3Math::Normalize(vj) * (-0.02f * k * k), ZizavEngine::ForceMode_Force);
        NodeBody(j)->set_drag(drag);
    }
    for (std::int32_t i = 0; i + 1 < count; ++i)
    {
        // Leaving out the severed link lets the pieces part, while every other link keeps its
        // spring.
        if (isCut && i + 1 == cutIndex)
            continue;
        const Vector3 l = NodeBody(i + 1)->get_position() - NodeBody(i)->get_position();
        const float f = LinkForce(ZizavEngine::Magnitude(l));
        if (f == 0.0f)
            continue;
        const Vector3 v = ZizavEngine::Vector3Math::Normalize(l) * f;
        NodeBody(i)->AddForce(v, ZizavEngine::ForceMode_Force);
        NodeBody(i + 1)->AddForce(v * -1.0f, ZizavEngine::ForceMode_Force);
    }
}

void RopePart::ApplyTension()
{
    const std::int32_t count = NodeCount();
    float sum = 0.0f;
    for (std::int32_t i = 1; i < count; ++i)
    {
        const float h = ZizavEngine::Vector3Math::Distance(NodeBody(i - 1)->get_position(), NodeBody(i)->get_position());
        if (h > BreakLength(i, count))
        {
            CutAt(i);
            return;
        }
        sum += h;
    }
    const float rest = static_cast<float>(count) * 0.5f * 1.18f;
    const float level = TensionLevel(sum, count);
    // The old level must be read before it is overwritten, since the pull depends on whether
    // tension is rising or falling.
    const float previous = tension;
    tension = level;
    if (sum <= rest)
        return;
    // A falling level pulls at 70%, which softens the rebound: 0.2 gives 150 while rising or
    // steady and 105 while falling.
    const float pull = std::clamp((level < previous ? level * 0.7f : level) * 750.0f, 0.0f, 300.0f);
    if (IsAlive(startNeighbour))
    {
        // The force acts on the end node, inward along the rope, and reaches the neighbour through
        // the joint between them.
        const Vector3 d = ZizavEngine::Vector3Math::Normalize(NodeBody(1)->get_position() - NodeBody(0)->get_position());
        NodeBody(0)->AddForceAtPosition(d * pull, NodeBody(0)->get_position(), ZizavEngine::ForceMode_Force);
    }
    if (IsAlive(endNeighbour))
    {
        const Vector3 d = ZizavEngine::Vector3Math::Normalize(NodeBody(count - 2)->get_position() - NodeBody(count - 1)->get_position());
        NodeBody(count - 1)->AddForceAtPosition(d * pull, NodeBody(count - 1)->get_position(), ZizavEngine::ForceMode_Force);
    }
}
}
