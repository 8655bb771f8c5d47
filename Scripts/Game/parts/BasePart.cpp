#include "Scripts/Game/parts/BasePart.h"

#include "Content/Manifest.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/level/LevelManager.h"

#include <cmath>
#include <string>

namespace Cobblecart
{
namespace
{
ZizavEngine::Quaternion AboutForward(float degrees)
{
    const float half = degrees * 0.5f * 0.017453292f;
    return ZizavEngine::Quaternion {0.0f, 0.0f, std::sin(half), std::cos(half)};
}

ZizavEngine::Quaternion Multiply(const ZizavEngine::Quaternion& a, const ZizavEngine::Quaternion& b)
{
    return ZizavEngine::Quaternion {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
}

BasePart* PartOf(ZizavEngine::GameObject* gameObject)
{
    return GetComponentOf<BasePart>(gameObject);
}

void BasePart::Awake()
{
    awakeDone = true;
    Grid();
}

void BasePart::OnDestroy()
{
    m_Record.alive = false;
}

GridPart& BasePart::Grid()
{
    if (!m_RecordReady)
    {
        m_RecordReady = true;
        FillGrid(m_Record);
        m_Record.owner = this;
    }
    return m_Record;
}

void BasePart::FillGrid(GridPart& record)
{
    record.x = x;
    record.y = y;
    record.partType = partType;
    record.customPartIndex = customPartIndex;
    record.savedIndex = savedIndex;
    record.rotation = rotation;
    record.flipped = flipped;
    record.rotatesInEighths = rotatesInEighths;
    record.autoOrientMode = autoOrientMode;
    record.locked = locked;
    record.connectionRule = connectionRule;
    record.primaryConnection = primaryConnection;
    record.secondaryConnection = secondaryConnection;
    record.powerDemand = powerDemand;
    record.powerOutput = powerOutput;
    record.jointKind = jointKind;
    record.jointStrengthClass = jointStrengthClass;
    record.jointFlag = jointFlag;
    record.zOffset = zOffset;
    // The stacking, support and gearbox answers are the part type's.
    record.canCarry = IsFlagE();
    record.canBeCarried = IsFlagF();
    record.supports = IsFlagG();
    record.isGearbox = IsGearbox();
    record.connectedComponentIndex = -1;
    record.auxIndex = -1;
    record.alive = true;
}

void BasePart::SyncFromGrid()
{
    GridPart& record = Grid();
    x = record.x;
    y = record.y;
    if (record.rotation != rotation || record.flipped != flipped)
    {
        rotation = record.rotation;
        flipped = record.flipped;
    }
    SetRotation(rotation);
}

ZizavEngine::Vector3 BasePart::Position()
{
    return get_transform()->get_position();
}

void BasePart::SetRotation(std::int32_t index)
{
    rotation = index;
    Grid().rotation = index;
    ZizavEngine::Quaternion turn = AboutForward(AngleOf(index));
    // The mirror is a half turn about the up axis.
    if (flipped)
        turn = Multiply(ZizavEngine::Quaternion {0.0f, 1.0f, 0.0f, 0.0f}, turn);
    get_transform()->set_localRotation(turn);
}

void BasePart::SetFlipped(bool value)
{
    flipped = value;
    Grid().flipped = value;
    SetRotation(rotation);
    OnFlipped();
}

bool BasePart::IsWithinReach(ZizavEngine::Vector3 point)
{
    const ZizavEngine::Vector3 own = Position();
    const float dx = own.x - point.x;
    const float dy = own.y - point.y;
    const float dz = own.z - point.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= reach;
}

bool BasePart::HasTag(const char* name)
{
    if (tags == nullptr)
        return false;
    const std::string wanted = name;
    for (std::int32_t i = 0; i < tags->Length(); ++i)
        if (System::String* tag = (*tags)[i]; tag != nullptr && tag->ToUtf8() == wanted)
            return true;
    return false;
}

bool BasePart::IsSpecialPart()
{
    if (LevelManager::Current() == nullptr || !HasTag(Manifest::Level::kSpecialPartTag))
        return false;
    ZizavEngine::Collider* collider = GetComponentOf<ZizavEngine::Collider>(get_gameObject());
    return IsAlive(collider) && collider->get_enabled();
}

void BasePart::Activate()
{
    LevelManager* level = LevelManager::Current();
    if (level != nullptr && level->get_GameState() != kStateRunning)
        return;
    OnActivated();
    OnActivatedAt(false, ZizavEngine::Vector3 {0, 0, 0});
}

void BasePart::ActivateAt(ZizavEngine::Vector3 point)
{
    LevelManager* level = LevelManager::Current();
    if (level != nullptr && level->get_GameState() != kStateRunning)
        return;
    OnActivated();
    OnActivatedAt(true, point);
}

void BasePart::EnsureRigidbody()
{
    if (!IsAlive(body))
    {
        body = plat::do2rur::As<ZizavEngine::Rigidbody>(get_gameObject()->GetComponent(TypeOfClass<ZizavEngine::Rigidbody>()));
        if (!IsAlive(body))
            body = AddComponentTo<ZizavEngine::Rigidbody>(get_gameObject());
    }
    if (!IsAlive(body))
        return;
    body->set_constraints(kConstraints);
    body->set_mass(mass);
    body->set_drag(0.2f);
    body->set_angularDrag(0.05f);
    body->set_useGravity(true);
}

void BasePart::Break(float, bool)
{
    if (IsAlive(contraption))
        contraption->StartPartLossReaction();
}
}
