/*
 * Rebuilds the small connector objects between neighbouring parts and records them in a side mask
 * on each part. Rebuild clears the old state, then visits each part of the connector types and
 * hands its four neighbours to UpdateSide, which chooses between AddConnector and RemoveConnector.
 * The masks also let two adjacent parts agree: the one visited first takes the shared edge, and
 * the second sees its bit and leaves it alone. The objects are found again by prefab name and
 * local position.
 */
#include "Scripts/Game/parts/ConnectorDisplay.h"

#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/ConnectorSides.h"

#include <cmath>
#include <string>

namespace Cobblecart
{
namespace
{
using ZizavEngine::GameObject;
using ZizavEngine::Transform;
using ZizavEngine::Vector3;

std::string ObjectNameOf(GameObject* object)
{
    if (!IsAlive(object))
        return std::string();
    System::String* name = object->get_name();
    return name != nullptr ? name->ToUtf8() : std::string();
}

// Matches by name against both prefabs, so objects of either style are recognised whatever style
// is current. Without a current level there is no catalogue to compare with and no child
// qualifies.
bool IsConnectorObject(GameObject* child)
{
    LevelCatalog* data = LevelManager::Current() != nullptr ? LevelFeedback::GameData() : nullptr;
    if (data == nullptr || !IsAlive(child))
        return false;
    const std::string name = ObjectNameOf(child);
    return (IsAlive(data->connectorPrefabA) && name == ObjectNameOf(data->connectorPrefabA)) || (IsAlive(data->connectorPrefabB) && name == ObjectNameOf(data->connectorPrefabB));
}

// The sign of the local position serves as the side: a child at (0.5, 0) is on the right and on
// neither up nor down, as the comparisons are strict.
bool LiesOnSide(const Vector3& local, std::int32_t side)
{
    switch (side)
    {
    case kSideLeft: return local.x < 0.0f;
    case kSideRight: return local.x > 0.0f;
    case kSideUp: return local.y > 0.0f;
    case kSideDown: return local.y < 0.0f;
    default: return false;
    }
}

// Degrees about the back axis (0, 0, -1).
ZizavEngine::Quaternion AboutBack(float degrees)
{
    // The last factor turns degrees into radians; 90 gives a half angle of about 0.785 and the
    // quaternion (0, 0, -0.707, 0.707).
    const float half = degrees * 0.5f * 0.017453292f;
    return ZizavEngine::Quaternion {0.0f, 0.0f, -std::sin(half), std::cos(half)};
}

void DestroyConnectorChildren(Transform* own, std::int32_t side, bool anySide)
{
    // Runs from the last child down, as DestroyImmediate shortens the child list at once and a
    // rising index would skip the child that moves into the freed place.
    for (std::int32_t i = own->get_childCount() - 1; i >= 0; --i)
    {
        Transform* child = own->GetChild(i);
        if (IsAlive(child) && IsConnectorObject(child->get_gameObject()) && (anySide || LiesOnSide(child->get_localPosition(), side)))
            ZizavEngine::Object::DestroyImmediate(child->get_gameObject());
    }
}
}

void ConnectorDisplay::AddConnector(ConnectorMask* connectors, std::int32_t side, std::int32_t style)
{
    LevelCatalog* data = LevelManager::Current() != nullptr ? LevelFeedback::GameData() : nullptr;
    GameObject* prefab = data != nullptr ? (style == 3 ? data->connectorPrefabB : data->connectorPrefabA) : nullptr;
    if (!IsAlive(connectors))
        return;
    if (IsAlive(prefab))
    {
        const Vector3 offset {side == kSideLeft ? -0.5f : (side == kSideRight ? 0.5f : 0.0f), side == kSideDown ? -0.5f : (side == kSideUp ? 0.5f : 0.0f), -0.01f};
        const Vector3 at = connectors->get_transform()->get_position() + offset;
        const float degrees = side == kSideUp || side == kSideDown ? 90.0f : 0.0f;
        auto* copy = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab, at, AboutBack(degrees)));
        if (IsAlive(copy))
        {
            // The copy keeps the prefab's name: the display finds its connectors by it.
            copy->set_name(prefab->get_name());
            copy->get_transform()->SetParent(connectors->get_transform(), true);
            copy->SetActive(true);
        }
    }
    // The bit is set even if there was no prefab to copy, so the mask records the decision for
    // this side and not the presence of an object.
    connectors->mask |= side;
}

void ConnectorDisplay::RemoveConnector(ConnectorMask* connectors, std::int32_t side)
{
    mode = 1;
    if (!IsAlive(connectors))
        return;
    if ((connectors->mask & side) != 0)
        DestroyConnectorChildren(connectors->get_transform(), side, false);
    connectors->mask &= ~side;
}

void ConnectorDisplay::UpdateSide(BasePart* part, BasePart* neighbour, std::int32_t side, std::int32_t style)
{
    ConnectorMask* connectors = GetComponentOf<ConnectorMask>(part->get_gameObject());
    if (connectors == nullptr)
        return;
    if (!IsAlive(neighbour))
    {
        if ((connectors->mask & side) != 0)
            RemoveConnector(connectors, side);
        return;
    }
    const GridPart& other = neighbour->Grid();
    const bool joinable = IsJoinableFromSide(other.EffectivePrimary(), other.connectionRule, side);
    // Another connector part is accepted whatever its kind and rule are; other parts must offer a
    // joinable face.
    const bool keep = joinable || IsConnectorPartType(neighbour->partType);
    ConnectorMask* theirs = GetComponentOf<ConnectorMask>(neighbour->get_gameObject());
    if ((connectors->mask & side) == 0)
    {
        // One object serves both parts of an edge. If the left part of a pair has set bit 2 for
        // its right side, the right part looking left finds Opposite(1) = 2 in the neighbour's
        // mask and adds nothing.
        if (theirs != nullptr && (theirs->mask & DirectionBits::Opposite(side)) != 0)
            return;
        if (theirs == nullptr && !keep)
            RemoveConnector(connectors, side);
        else
            AddConnector(connectors, side, style);
    }
    else if (!keep)
    {
        RemoveConnector(connectors, side);
    }
}

void ConnectorDisplay::Rebuild(ContraptionController* machine, std::int32_t style)
{
    if (style < 2 || !IsAlive(machine))
        return;
    // Masks left from an earlier pass would make UpdateSide treat edges as already taken, so they
    // go first.
    ClearAll(machine);
    mode = style;
    for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
    {
        BasePart* part = machine->GetPart(i);
        if (part == nullptr || !IsConnectorPartType(part->partType))
            continue;
        const std::int32_t x = part->Grid().x;
        const std::int32_t y = part->Grid().y;
        BasePart* left = machine->FindPartAt(x - 1, y);
        BasePart* right = machine->FindPartAt(x + 1, y);
        BasePart* down = machine->FindPartAt(x, y - 1);
        BasePart* up = machine->FindPartAt(x, y + 1);
        // The mask must exist before the four sides are handled, as UpdateSide does nothing for a
        // part that has none.
        if (GetComponentOf<ConnectorMask>(part->get_gameObject()) == nullptr)
            AddComponentTo<ConnectorMask>(part->get_gameObject());
        UpdateSide(part, left, kSideLeft, style);
        UpdateSide(part, right, kSideRight, style);
        UpdateSide(part, up, kSideUp, style);
        UpdateSide(part, down, kSideDown, style);
    }
}

void ConnectorDisplay::ClearAll(ContraptionController* machine)
{
    if (!IsAlive(machine))
        return;
    for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
    {
        BasePart* part = machine->GetPart(i);
        if (part == nullptr || !IsConnectorPartType(part->partType))
            continue;
        ConnectorMask* connectors = GetComponentOf<ConnectorMask>(part->get_gameObject());
        if (connectors == nullptr)
            continue;
        DestroyConnectorChildren(part->get_transform(), 0, true);
        // Immediate removal matters to Rebuild, which looks for the component straight afterwards
        // and must find none in order to add a fresh one.
        ZizavEngine::Object::DestroyImmediate(connectors);
    }
}

bool ConnectorDisplay::HasConnectors(ContraptionController* machine)
{
    if (!IsAlive(machine))
        return false;
    // The component alone counts: a part whose mask is 0 still gives true.
    for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
        if (BasePart* part = machine->GetPart(i); part != nullptr && GetComponentOf<ConnectorMask>(part->get_gameObject()) != nullptr)
            return true;
    return false;
}
}
