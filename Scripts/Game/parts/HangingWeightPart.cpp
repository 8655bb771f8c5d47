/*
 * Hangs a weight from the part in the cell above it by a spring, and draws the string between them
 * as a line. SetUp decides whether there is a support, spawns the next smaller weight, and builds
 * the body, spring and line; Update then moves the line's ends with the two bodies. Detach undoes
 * the link once and takes back the count that SetUp added. A weight without a support is marked
 * detached from the start and goes to the layer that takes no taps.
 */
#include "Scripts/Game/hanging/HangingWeightPart.h"

#include "Content/Manifest/parts/PartTypes.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/hanging/RopeComponent.h"
#include "Scripts/Engine/rendering/Material.h"

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;
// A weight that hangs from nothing takes no taps.
constexpr const char* kLooseWeightLayer = "NoTap";

void MoveToLooseLayer(ZizavEngine::GameObject* object)
{
    const std::int32_t layer = ZizavEngine::LayerMask::NameToLayer(System::String::New(kLooseWeightLayer));
    // A negative index means that no layer has this name; the object then keeps the layer it has.
    if (layer >= 0)
        object->set_layer(layer);
}
}

void HangingWeightPart::Ctor()
{
    BasePart::Ctor();
    showAttached = true;
    upVector = Vector3 {0, 1, 0};
    size = 1;
}

// Each size hangs at its own place and depth, so the weights of one bunch do not cover each other
// exactly; any size other than 1 or 2 takes the last offset.
Vector3 HangingWeightPart::OffsetFor(std::int32_t weightSize)
{
    if (weightSize == 2)
        return Vector3 {0.35f, -0.3f, -0.02f};
    if (weightSize == 1)
        return Vector3 {-0.15f, -0.15f, -0.01f};
    return Vector3 {0.0f, -0.35f, -0.03f};
}

float HangingWeightPart::MaxDistanceFor(std::int32_t weightSize)
{
    return weightSize == 2 ? 0.55f : (weightSize == 1 ? 0.5f : 0.65f);
}

void HangingWeightPart::Awake()
{
    BasePart::Awake();
    if (IsAlive(simulationVisual) && IsAlive(builderVisual))
    {
        simulationVisual->SetActive(false);
        builderVisual->SetActive(true);
    }
}

ZizavEngine::SpringJoint* HangingWeightPart::GetSpring()
{
    return GetComponentOf<ZizavEngine::SpringJoint>(get_gameObject());
}

void HangingWeightPart::SetUp()
{
    if (IsAlive(simulationVisual) && IsAlive(builderVisual))
    {
        builderVisual->SetActive(false);
        simulationVisual->SetActive(true);
    }
    ContraptionController* owner = get_Contraption();
    // Read before partType is overwritten below. Detach uses the stored key, so it lowers the same
    // counter that was raised here.
    counterKey = TypeGroup(partType);
    support = IsAlive(owner) ? owner->FindPartAt(x, y + 1) : nullptr;
    // Only a part with flag G or the core can carry a weight; anything else above counts as no
    // support.
    if (!IsAlive(support) || !(support->IsFlagG() || support->partType == Manifest::PartTypes::kCore))
        support = nullptr;
    if (support == nullptr)
    {
        detached = true;
        MoveToLooseLayer(get_gameObject());
    }
    else
    {
        detached = false;
        owner->AddToSlotCounter(counterKey, GetCounterSlot(), 1);
    }
    partType = 9;
    Grid().partType = 9;
    // Each copy is one size smaller, so the spawning ends at size 1: a weight of size 3 makes one
    // of size 2, and setting that one up makes one of size 1. The copy is taken before the
    // collider, body, spring and line are added below, so it does not inherit those added here.
    if (size > 1 && IsAlive(owner))
    {
        auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(get_gameObject()));
        if (auto* smaller = GetComponentOf<HangingWeightPart>(copy); IsAlive(smaller))
        {
            copy->get_transform()->set_position(Position());
            smaller->size = size - 1;
            owner->AddPart(smaller);
            copy->get_transform()->SetParent(owner->get_transform(), true);
        }
    }
    if (!IsAlive(GetComponentOf<ZizavEngine::SphereCollider>(get_gameObject())))
        if (auto* sphere = AddComponentTo<ZizavEngine::SphereCollider>(get_gameObject()))
        {
            sphere->set_radius(0.13f);
            sphere->set_center(Vector3 {0.0f, -0.1f, 0.0f});
        }
    EnsureRigidbody();
    ZizavEngine::Rigidbody* own = GetBody();
    if (IsAlive(own))
    {
        own->set_mass(mass);
        own->set_drag(1.0f);
        own->set_angularDrag(10.0f);
        own->set_constraints(kConstraints);
    }
    ZizavEngine::Transform* t = get_transform();
    if (support == nullptr)
    {
        // A loose weight is still moved to its size's place, but gets neither spring nor line.
        t->set_position(t->get_position() + OffsetFor(size));
        return;
    }
    const Vector3 before = t->get_position();
    // The weight stands half a unit above the support's centre only while the spring is set up.
    // anchorLocal records that point in the support's space, so the line's far end follows the
    // support as it moves and turns.
    t->set_position(support->Position() + Vector3 {0.0f, 0.5f, 0.0f});
    if (auto* spring = AddComponentTo<ZizavEngine::SpringJoint>(get_gameObject()))
    {
        spring->set_connectedBody(support->GetBody());
        anchorLocal = WorldToLocal(support->get_transform(), t->get_position());
        spring->set_minDistance(0.0f);
        spring->set_maxDistance(MaxDistanceFor(size));
        spring->set_anchor(Vector3 {0.0f, 0.5f, 0.0f});
        spring->set_spring(100.0f);
        spring->set_damper(10.0f);
    }
    // Back to the starting place plus the size's offset; the stored position is needed because the
    // weight was moved for the anchor.
    t->set_position(before + OffsetFor(size));
    if (auto* line = AddComponentTo<ZizavEngine::LineRenderer>(get_gameObject()))
    {
        if (IsAlive(lineMaterial))
            line->set_sharedMaterial(lineMaterial);
        line->set_positionCount(2);
        line->SetWidth(0.05f, 0.05f);
        const ZizavEngine::Color black {0.0f, 0.0f, 0.0f, 1.0f};
        line->SetColors(black, black);
    }
}

void HangingWeightPart::Detach()
{
    if (detached)
        return;
    // Set before anything else, so a second call neither lowers the counter again nor pushes the
    // bodies again.
    detached = true;
    if (ContraptionController* owner = get_Contraption(); IsAlive(owner))
        owner->AddToSlotCounter(counterKey, GetCounterSlot(), -1);
    MoveToLooseLayer(get_gameObject());
    ZizavEngine::SpringJoint* spring = GetSpring();
    if (IsAlive(spring))
    {
        // The push needs the connected body, so it comes before the spring is destroyed. The
        // former support is kicked up by 5 and the weight down by 4.
        if (ZizavEngine::Rigidbody* held = spring->get_connectedBody(); IsAlive(held))
        {
            held->AddForce(Vector3 {0.0f, 5.0f, 0.0f}, ZizavEngine::ForceMode_Impulse);
            if (IsAlive(GetBody()))
                GetBody()->AddForce(Vector3 {0.0f, -4.0f, 0.0f}, ZizavEngine::ForceMode_Impulse);
        }
        ZizavEngine::Object::Destroy(spring);
    }
    if (auto* line = GetComponentOf<ZizavEngine::LineRenderer>(get_gameObject()); IsAlive(line))
        ZizavEngine::Object::Destroy(line);
}

void HangingWeightPart::Update()
{
    ZizavEngine::SpringJoint* spring = GetSpring();
    auto* line = GetComponentOf<ZizavEngine::LineRenderer>(get_gameObject());
    // Loose and detached weights have no spring or no line and stop here.
    if (!IsAlive(spring) || !IsAlive(line))
        return;
    ZizavEngine::Transform* t = get_transform();
    // The near end sits 0.4 along the weight's own up axis, so it turns with the weight.
    const Vector3 start = t->get_position() + (t->get_rotation() * Vector3 {0, 1, 0}) * 0.4f;
    line->SetPosition(0, start);
    if (ZizavEngine::Rigidbody* held = spring->get_connectedBody(); IsAlive(held))
        line->SetPosition(1, LocalToWorld(held->get_transform(), anchorLocal));
}
}
