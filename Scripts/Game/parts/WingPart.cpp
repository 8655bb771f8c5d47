/*
 * Turns the air flow past a wing into a force on its body at each physics step, and fits the
 * wing's pieces and collider to its neighbours. FillWingLiftCurve, ComputeWingLift and FitWing
 * hold the numbers and work on plain values, while the WingPart methods collect the inputs and
 * apply the results. Awake has to fill the curve before FixedUpdate reads it. Wind set on the part
 * lasts until the next active step uses it.
 */
#include "Scripts/Game/flight/WingPart.h"

#include "Content/Manifest/parts/Air.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/contraption/LevelMachineRules.h"

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;
using ZizavEngine::Vector3Math;

// Gives null for a missing child, so callers test the result before switching the piece on or off.
ZizavEngine::GameObject* WingChild(ZizavEngine::Transform* transform, const char* name)
{
    ZizavEngine::Transform* child = transform->Find(System::String::New(name));
    return child != nullptr ? child->get_gameObject() : nullptr;
}
}

void FillWingLiftCurve(LinearCurve& curve)
{
    // Pairs of angle in degrees and coefficient. Lift peaks at 15 and collapses by 22, the stall;
    // at 0 degrees the curve reads 0.75, so level flow still lifts.
    const float keys[][2] = {{-180, 0}, {-135, -0.2f}, {-90, 0}, {-45, -0.2f}, {-10, 0}, {10, 1.5f}, {15, 1.75f}, {19, 0.8f}, {22, 0.1f}, {45, 0.2f}, {90, 0}, {135, -0.2f}, {180, 0}};
    for (const auto& key : keys)
        curve.AddPoint(key[0], key[1]);
}

Vector3 ComputeWingLift(const LinearCurve& curve, float liftFactor, Vector3 flow, Vector3 right, Vector3 forward, bool mirrored)
{
    const float s = mirrored ? -1.0f : 1.0f;
    // Angle gives only 0 to 180, so the z of the cross product supplies the sign. Flow (1, -1, 0)
    // against right (1, 0, 0) has z = 1 and reads at 45, or at -45 when mirrored.
    const float side = Vector3Math::Cross(flow, right).z >= 0.0f ? 1.0f : -1.0f;
    const float angle = Vector3Math::Angle(flow, right);
    const float coefficient = curve.Evaluate(s * side * angle);
    const Vector3 direction = Vector3Math::Cross(forward, Vector3Math::Normalize(flow));
    // Speed 10 at the peak with factor 0.8 gives 1.75 x 0.8 x 100 = 140, which is cut to 100.
    return Vector3Math::ClampMagnitude(direction * (coefficient * liftFactor * Vector3Math::SqrMagnitude(flow)), kMaxWingLift);
}

WingFit FitWing(bool up, bool left, bool right, bool down)
{
    WingFit fit {};
    fit.upper = up || left || right;
    // Without a join above or at a side the lower piece is shown, so a wing always has at least
    // one piece.
    fit.lower = (down || left || right) ? true : !fit.upper;
    // The lower piece alone decides the box: with it the box spans -0.45 to 0.15 in y, without it
    // -0.1 to 0.2.
    fit.centerY = fit.lower ? -0.15f : 0.05f;
    fit.sizeY = fit.lower ? 0.6f : 0.3f;
    return fit;
}

void WingPart::Ctor()
{
    BasePart::Ctor();
    liftFactor = 0.8f;
    secondFactor = 0.8f;
    liftCurve = LinearCurve {};
}

void WingPart::Awake()
{
    BasePart::Awake();
    // A curve that already has keys is kept as it is.
    if (liftCurve.KeyCount() == 0)
        BuildLiftCurve();
}

void WingPart::BuildLiftCurve()
{
    FillWingLiftCurve(liftCurve);
}

void WingPart::SetupRigidbody()
{
    ZizavEngine::Rigidbody* own = GetBody();
    if (!IsAlive(own))
    {
        own = AddComponentTo<ZizavEngine::Rigidbody>(get_gameObject());
        SetBody(own);
    }
    if (!IsAlive(own))
        return;
    // The settings below are applied to a body that was already there as well as to a new one.
    own->set_constraints(kConstraints);
    own->set_mass(mass);
    own->set_drag(1.0f);
    own->set_angularDrag(0.2f);
    own->set_interpolation(1);
}

void WingPart::FitCollider()
{
    ContraptionController* owner = get_Contraption();
    // Without a living contraption no direction joins, which leaves just the lower piece.
    auto joins = [&](std::int32_t direction) { return IsAlive(owner) && owner->CanConnectInDirection(this, direction); };
    const WingFit fit = FitWing(joins(kUp), joins(kLeft), joins(kRight), joins(kDown));
    ZizavEngine::Transform* transform = get_transform();
    if (ZizavEngine::GameObject* upper = WingChild(transform, Manifest::Air::kWingUpper))
        upper->SetActive(fit.upper);
    if (ZizavEngine::GameObject* lower = WingChild(transform, Manifest::Air::kWingLower))
        lower->SetActive(fit.lower);
    auto* box = plat::do2rur::As<ZizavEngine::BoxCollider>(GetComponentOf<ZizavEngine::Collider>(get_gameObject()));
    if (!IsAlive(box))
        return;
    Vector3 center = box->get_center();
    Vector3 size = box->get_size();
    // Only y is replaced; x and z keep the values read from the box.
    center.y = fit.centerY;
    size.y = fit.sizeY;
    box->set_center(center);
    box->set_size(size);
}

void WingPart::MirrorChildDepth()
{
    ZizavEngine::Transform* child = get_transform()->Find(System::String::New(Manifest::Air::kWingFlap));
    if (child == nullptr)
        return;
    Vector3 local = child->get_localPosition();
    // This flips the current depth, so a second call puts the child back where it was.
    local.z = -local.z;
    child->set_localPosition(local);
}

bool WingPart::HasPower()
{
    LevelManager* level = CachedBehaviour::get_sceneRef3();
    if (!IsAlive(level) || !LevelMachineRules::Of(level)->get_PowerCheckEnabled())
        return true;
    ContraptionController* owner = get_Contraption();
    if (!IsAlive(owner))
        return false;
    std::int32_t power = 0;
    plat::do2rur::Array<BasePart*>* neighbours = owner->GetNeighbours(x, y);
    // The cast comes before the sum, so a fraction in a single output would not count.
    for (std::int32_t i = 0; i < neighbours->Length(); ++i)
        power += static_cast<std::int32_t>((*neighbours)[i]->powerOutput);
    return power > 0;
}

void WingPart::FixedUpdate()
{
    ContraptionController* owner = get_Contraption();
    if (!IsAlive(owner) || !owner->get_IsPhysicsActive())
        return;
    ZizavEngine::Rigidbody* own = GetBody();
    const Vector3 flow = (IsAlive(own) ? own->get_velocity() : Vector3 {0, 0, 0}) - get_Wind();
    // The wind is cleared after it is read, so whatever blows on the wing must set it again for
    // the next step.
    set_Wind(Vector3 {0, 0, 0});
    const ZizavEngine::Quaternion rotation = get_transform()->get_rotation();
    lastLift = ComputeWingLift(liftCurve, liftFactor, flow, rotation * Vector3 {1, 0, 0}, rotation * Vector3 {0, 0, 1}, flipped);
    if (IsAlive(own))
        own->AddForce(lastLift, ZizavEngine::ForceMode_Force);
}
}
