// The level manager's animated layout assembly, part delivery, and the reset of its level objects.
#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/Easing.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/contraption/LevelBuildGrid.h"
#include "Scripts/Game/contraption/PartCounter.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/level/LevelLayoutAssembly.h"
#include "Scripts/Game/level/LevelEffectPrefabs.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/ui/GuiManager.h"

#include <cmath>
#include <string>
#include <utility>

namespace Cobblecart
{
namespace
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

// Each unit takes six ints in assemblyLayout, in this order: x, y, part type, custom part index,
// rotation, flipped. TakeNextUnit, FlyToCell and LandOnCell read them by position, so a new field
// belongs at the end and raises this count.
constexpr std::int32_t kUnitFields = 6;
const ZizavEngine::Quaternion kIdentity {0.0f, 0.0f, 0.0f, 1.0f};

Vector3 Mix(Vector3 a, Vector3 b, float t)
{
    return Vector3 {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Between two points as directions from the origin: the angle and the length interpolated.
Vector3 Slerp(Vector3 a, Vector3 b, float t)
{
    const float la = ZizavEngine::Magnitude(a);
    const float lb = ZizavEngine::Magnitude(b);
    // A point at the origin has no direction, and its zero length would be a divisor below, so the
    // two are mixed in a straight line.
    if (la < 1e-6f || lb < 1e-6f)
        return Mix(a, b, t);
    // Rounding can push the quotient just past 1 or -1, where acos gives no number.
    const float dot = std::fmax(-1.0f, std::fmin(1.0f, (a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb)));
    const float angle = std::acos(dot);
    const float length = la + (lb - la) * t;
    // Nearly the same direction: sin(angle) is close to 0 and cannot serve as a divisor, so the
    // straight mix is brought to the wanted length instead.
    if (angle < 1e-5f)
    {
        const Vector3 mixed = Mix(a, b, t);
        const float lm = ZizavEngine::Magnitude(mixed);
        return lm < 1e-6f ? mixed : Vector3 {mixed.x / lm * length, mixed.y / lm * length, mixed.z / lm * length};
    }
    // From (2, 0, 0) to (0, 4, 0) at t = 0.5 the angle is 90 degrees and the length 3; wa is 0.354
    // and wb 0.177, and the result is (2.12, 2.12, 0), which is 3 long.
    const float wa = std::sin((1.0f - t) * angle) / std::sin(angle) / la;
    const float wb = std::sin(t * angle) / std::sin(angle) / lb;
    return Vector3 {(a.x * wa + b.x * wb) * length, (a.y * wa + b.y * wb) * length, (a.z * wa + b.z * wb) * length};
}

// The curve through its points' hull: it starts at the first point and ends at the last.
Vector3 Curve(const Vector3* points, int count, float t)
{
    // Room for four points, so count must be from 1 to 4.
    Vector3 work[4];
    for (int i = 0; i < count; ++i)
        work[i] = points[i];
    // Each pass mixes neighbours and leaves one point fewer. For 0, 0, 10 at t = 0.5 the first
    // pass gives 0 and 5, the second 2.5.
    for (int level = count - 1; level > 0; --level)
        for (int i = 0; i < level; ++i)
            work[i] = Mix(work[i], work[i + 1], t);
    return work[0];
}

ZizavEngine::Camera* TaggedCamera()
{
    ZizavEngine::Camera* camera = ZizavEngine::Camera::get_main();
    return IsAlive(camera) ? camera : nullptr;
}

Vector3 CameraPoint(float dz)
{
    ZizavEngine::Camera* camera = TaggedCamera();
    const Vector3 at = camera != nullptr ? camera->get_transform()->get_position() : Vector3 {0.0f, 0.0f, 0.0f};
    return Vector3 {at.x, at.y, at.z + dz};
}

// The world x of the right edge of the screen.
float RightEdge()
{
    ZizavEngine::Camera* camera = TaggedCamera();
    if (camera == nullptr)
        return 0.0f;
    const ZizavEngine::Rect pixels = camera->get_pixelRect();
    // The orthographic size is taken as half the height of the view: 5 on a 1920 by 1080 screen
    // puts the edge 5 * 1.78 = 8.9 to the right of the camera. A rectangle without height counts
    // as square.
    const float aspect = pixels.m_Height > 0.0f ? pixels.m_Width / pixels.m_Height : 1.0f;
    return camera->get_transform()->get_position().x + camera->get_orthographicSize() * aspect;
}

// The part's look takes the level's delivery clip as its own, with an animation of its own
// where it has none, and plays it.
void PlayDeliveryClip(GameObject* look)
{
    LevelCatalog* data = LevelFeedback::GameData();
    ZizavEngine::AnimationClip* clip = data != nullptr ? data->deliveryClip : nullptr;
    if (!IsAlive(clip) || !IsAlive(look))
        return;
    auto* animation = GetComponentOf<ZizavEngine::Animation>(look);
    if (!IsAlive(animation))
        animation = AddComponentTo<ZizavEngine::Animation>(look);
    if (!IsAlive(animation))
        return;
    animation->AddClip(clip, clip->get_name());
    animation->Play(clip->get_name());
}

void PlayClip(GameObject* object, const char* clip)
{
    if (auto* animation = IsAlive(object) ? GetComponentOf<ZizavEngine::Animation>(object) : nullptr)
        animation->Play(System::String::New(clip));
}
}

// Swaps the first unit of type 10 with the last one, so the others need not keep their order:
// types 10, 3, 5 become 5, 3, 10. A list without that type stays as it is.
void LevelManager::MovePilotPartLast(std::vector<ContraptionDatasetUnit>& units)
{
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i].partType == 10)
        {
            std::swap(units[i], units.back());
            return;
        }
}

BasePart* LevelManager::PlaceDatasetPart(const ContraptionDatasetUnit* unit, BasePart* record)
{
    LevelManager* level = LevelManager::Current();
    return level != nullptr ? LevelLayoutAssembly(*level).PlaceUnit(unit, record) : nullptr;
}

// Spawns the part, gives it its custom index and orientation and hands it to the contraption. A
// record that is alive decides the part type over the one in the unit. Null means that nothing was
// placed.
BasePart* LevelLayoutAssembly::PlaceUnit(const ContraptionDatasetUnit* unit, BasePart* record) const
{
    ContraptionController* contraption = m_Level.contraption;
    if (unit == nullptr || !IsAlive(contraption))
        return nullptr;
    BasePart* part = LevelPartPrefabs(m_Level).SpawnPartObject(IsAlive(record) ? record->partType : unit->partType, unit->customPartIndex);
    if (part == nullptr)
        return nullptr;
    // The index is kept twice, on the part and in its grid record, and both are written so that
    // they agree.
    part->customPartIndex = unit->customPartIndex;
    part->Grid().customPartIndex = unit->customPartIndex;
    // Through SetFlipped, so that a part type mirroring its own pieces does so for a stored layout too.
    if (unit->flipped)
        part->SetFlipped(true);
    else
    {
        part->rotation = unit->rot;
        part->Grid().rotation = unit->rot;
    }
    // Comes last, so that the contraption receives a part that is already turned or mirrored.
    contraption->PlacePart(unit->x, unit->y, part, false);
    return part;
}

// Sets up the assembly that UpdateLayoutAssembly then carries on frame by frame. A null layout, or
// one that does not parse, returns false before anything is touched, so the level stays as it was.
bool LevelManager::StartLayoutAssembly(System::String* layout)
{
    ListContainer dataset;
    std::string error;
    if (layout == nullptr || !dataset.FromXml(layout->ToUtf8(), &error))
        return false;
    // Neither the GUI nor the tray takes input while the machine assembles itself.
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
        gui->set_InputEnabled(false);
    if (IsAlive(LevelSetup::Of(this)->GetBuildScreen()))
    {
        LevelSetup::Of(this)->GetBuildScreen()->set_Paused(true);
        LevelSetup::Of(this)->GetBuildScreen()->ClearAll();
    }
    std::vector<ContraptionDatasetUnit> units = dataset.GetUnits();
    MovePilotPartLast(units);
    assemblyUnitCount = static_cast<std::int32_t>(units.size());
    // Two units make 12 ints, and the rotation of the second is at 1 * 6 + 4 = 10.
    assemblyLayout = plat::do2rur::NewArray<std::int32_t>(assemblyUnitCount * kUnitFields);
    for (std::int32_t i = 0; i < assemblyUnitCount; ++i)
    {
        const ContraptionDatasetUnit& unit = units[static_cast<size_t>(i)];
        const std::int32_t fields[kUnitFields] = {unit.x, unit.y, unit.partType, unit.customPartIndex, unit.rot, unit.flipped ? 1 : 0};
        for (std::int32_t f = 0; f < kUnitFields; ++f)
            (*assemblyLayout)[i * kUnitFields + f] = fields[f];
    }
    // A run starts with the rig moving in, at the first unit, and with no counter set, which is
    // how phase 1 knows that no part is in the air.
    assemblyTime = effectTime = 0.0f;
    assemblyIndex = 0;
    assemblyPhase = 0;
    currentPartCounter = nullptr;
    return true;
}

// Phase 0 brings the rig in, phase 1 flies and lands the units one at a time, phase 2 takes the
// rig out and finishes. assemblyTime is the clock of all three: a departure and a landing set it
// back to 0, the change from phase 0 to phase 1 does not.
void LevelLayoutAssembly::Update()
{
    const float dt = ZizavEngine::Time::get_deltaTime();
    m_Level.assemblyTime += dt;
    const float flight = m_Level.useCustomTimings ? m_Level.customFlightTime : LevelManager::kFlightTime;
    const float rig = m_Level.useCustomTimings ? m_Level.customRigTime : LevelManager::kRigTime;
    switch (m_Level.assemblyPhase)
    {
    case 0:
        if (m_Level.assemblyTime <= rig)
            MoveRig(true, dt, rig);
        else if (m_Level.assemblyTime > (m_Level.useCustomTimings ? m_Level.customRigTime : LevelManager::kRigInEnd))
            // The clock runs on: past the flight time already, the first part leaves at once.
            m_Level.assemblyPhase = 1;
        break;
    case 1:
        // LandOnCell clears both the counter and the clock, so one flight time passes at rest
        // before the next unit leaves: with a flight of 0.5 seconds, parts set off about a second
        // apart.
        if (m_Level.currentPartCounter == nullptr)
        {
            if (m_Level.assemblyTime > flight)
                TakeNextUnit();
        }
        else if (m_Level.assemblyTime < flight)
            FlyToCell(Unit());
        else
            LandOnCell(Unit());
        break;
    default:
        if (m_Level.assemblyTime <= rig)
            MoveRig(false, dt, rig);
        else
            Finish();
        break;
    }
}

// The index must be below assemblyUnitCount, which TakeNextUnit tests before it calls this. While
// a counter is set, the index stays on the unit in flight.
const std::int32_t* LevelLayoutAssembly::Unit() const
{
    return &(*m_Level.assemblyLayout)[m_Level.assemblyIndex * kUnitFields];
}

// The rig between the screen's right edge and the grid's right end, with a puff of dust
// under it every eighth of a second.
void LevelLayoutAssembly::MoveRig(bool in, float dt, float rig)
{
    // With a grid 8 wide the rig stops at column 8.5 and row -0.5. Outside is 2.5 past the
    // screen's edge at the same height.
    const Vector3 target = LevelBuildGrid(m_Level).CellToWorld(static_cast<float>(m_Level.gridWidth) + 0.5f, -0.5f);
    const Vector3 outside {RightEdge() + 2.5f, target.y, target.z};
    const float k = Easing::EaseInOutQuad(m_Level.assemblyTime, 0.0f, 1.0f, rig);
    // Looked up by name each frame. Without a rig nothing moves, but the phases still run their
    // time.
    GameObject* rigObject = GameObject::Find(System::String::New(Manifest::Level::kAssemblyRig));
    if (IsAlive(rigObject))
        rigObject->get_transform()->set_position(in ? Slerp(outside, target, k) : Slerp(target, outside, k));
    m_Level.effectTime += dt;
    if (m_Level.effectTime > 0.125f)
    {
        // Back to 0 and not down by 0.125, so a long frame gives one puff instead of several in a
        // row.
        m_Level.effectTime = 0.0f;
        if (IsAlive(rigObject))
        {
            const Vector3 at = rigObject->get_transform()->get_position();
            LevelFeedback::PlayEffect(m_Level, LevelEffectPrefabs::Of(&m_Level)->dustPrefab, Vector3 {at.x, at.y - 1.0f, at.z}, false);
        }
    }
}

// The next unit takes its part from the tray, and the part's look starts its flight; past
// the last unit the rig leaves.
void LevelLayoutAssembly::TakeNextUnit()
{
    // Reset ahead of every return, since the flight, the wait after a skipped unit and the rig's
    // way out all count from here.
    m_Level.assemblyTime = 0.0f;
    if (m_Level.assemblyIndex >= m_Level.assemblyUnitCount)
    {
        m_Level.assemblyPhase = 2;
        return;
    }
    PartTrayController* tray = LevelSetup::Of(&m_Level)->GetBuildScreen();
    const std::int32_t* next = Unit();
    const std::int32_t type = next[2];
    // A tray that is gone gives -1 as well, so the units are skipped one by one and the assembly
    // still reaches its end.
    const std::int32_t entry = IsAlive(tray) ? tray->FindEntry(type) : -1;
    if (entry < 0 || LevelBuildGrid(m_Level).IsHeldByLevelPart(next[0], next[1], type))
    {
        // A part the level does not offer cannot be assembled; a cell the level's own
        // part holds keeps it, and the tray gives nothing for it.
        ++m_Level.assemblyIndex;
        return;
    }
    // From here the unit is in flight: a set counter sends Update to FlyToCell and then to
    // LandOnCell. The use is counted at departure, before the tray is told to refresh.
    m_Level.currentPartCounter = tray->GetEntry(entry);
    ++m_Level.currentPartCounter->used;
    tray->RefreshCount(type);
    BasePart* prefab = LevelPartPrefabs(m_Level).PrefabFor(type);
    GameObject* flying = IsAlive(prefab) ? plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab->get_gameObject(), Vector3 {1000.0f, 0.0f, 0.0f}, kIdentity)) : nullptr;
    m_Level.flyingObject = flying;
    // Without a look the flight still takes its time, and LandOnCell goes on to place the part.
    if (!IsAlive(flying))
        return;
    // Only its look flies: the part joins the machine when it lands.
    if (BasePart* look = PartOf(flying))
        look->set_enabled(false);
    flying->SetActive(true);
    const LevelBuildGrid grid(m_Level);
    const float cell = ZizavEngine::Magnitude(Vector3 {grid.CellToWorld(1.0f, 0.0f).x - grid.CellToWorld(0.0f, 0.0f).x, 0.0f, 0.0f});
    flying->get_transform()->set_localScale(Vector3 {cell, cell, cell});
}

// Along a curve from the unit's tray slot to its cell, in front of the camera.
void LevelLayoutAssembly::FlyToCell(const std::int32_t* unit)
{
    PartTrayController* tray = LevelSetup::Of(&m_Level)->GetBuildScreen();
    const Vector3 start = tray->GetSlotPosition(tray->FindEntry(unit[2]));
    const Vector3 end = LevelBuildGrid(m_Level).CellToWorld(static_cast<float>(unit[0]), static_cast<float>(unit[1]));
    const float z0 = CameraPoint(1.0f).z;
    // The middle point lies 60 percent across and 80 percent up, which bends the path: from (10,
    // -4) to (0, 6) it is (4, 4). All three share one depth, a unit from the camera.
    const Vector3 points[3] = {Vector3 {start.x, start.y, z0}, Vector3 {0.6f * end.x + 0.4f * start.x, 0.8f * end.y + 0.2f * start.y, z0}, Vector3 {end.x, end.y, z0}};
    // The easing runs over the built-in flight time, also with custom timings.
    const float k = ZizavEngine::Mathf::Clamp01(Easing::EaseInOutQuad(std::fmin(m_Level.assemblyTime, LevelManager::kFlightTime), 0.0f, 1.0f, LevelManager::kFlightTime));
    // A custom flight longer than the built-in one leaves the look resting on its cell until it
    // lands; a shorter one lands it before the curve ends.
    if (IsAlive(m_Level.flyingObject))
        m_Level.flyingObject->get_transform()->set_position(Curve(points, 3, k));
}

// The flying look goes and the unit's part joins the machine on its cell, with dust.
void LevelLayoutAssembly::LandOnCell(const std::int32_t* unit)
{
    if (IsAlive(m_Level.flyingObject))
        ZizavEngine::Object::Destroy(m_Level.flyingObject);
    m_Level.flyingObject = nullptr;
    ContraptionDatasetUnit placed;
    placed.x = unit[0];
    placed.y = unit[1];
    placed.partType = unit[2];
    placed.customPartIndex = unit[3];
    placed.rot = unit[4];
    placed.flipped = unit[5] != 0;
    // The part on the counter decides the type. When nothing can be placed the dust is left out,
    // but the index still moves on, so the assembly does not stop at this unit.
    if (LevelManager::PlaceDatasetPart(&placed, m_Level.currentPartCounter->part) != nullptr)
    {
        const Vector3 at = LevelBuildGrid(m_Level).CellToWorld(static_cast<float>(placed.x), static_cast<float>(placed.y));
        LevelFeedback::PlayEffect(m_Level, LevelEffectPrefabs::Of(&m_Level)->placementDustPrefab, Vector3 {at.x, at.y, at.z - 1.0f}, false);
    }
    m_Level.currentPartCounter = nullptr;
    m_Level.assemblyTime = 0.0f;
    ++m_Level.assemblyIndex;
}

// The rig is out: building resumes with the tray made anew.
void LevelLayoutAssembly::Finish()
{
    m_Level.SetGameState(GameState::Building);
    if (IsAlive(LevelSetup::Of(&m_Level)->GetBuildScreen()))
    {
        // StartLayoutAssembly paused and cleared the tray, so it is filled again before the pause
        // ends.
        LevelSetup::Of(&m_Level)->GetBuildScreen()->RebuildTray();
        LevelSetup::Of(&m_Level)->GetBuildScreen()->set_Paused(false);
    }
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
        gui->set_InputEnabled(true);
}

void LevelManager::UpdateLayoutAssembly()
{
    LevelLayoutAssembly(*this).Update();
}

// Takes pairs of part type and count: 3, 2, 5, 1 makes two deliveries, two parts of type 3 and
// then one of type 5. Null makes none. The array is kept and not copied, and UpdatePartDelivery
// reads it as it goes. Index -1 stands for the wait before the first part.
void LevelLayoutAssembly::SetDeliveries(plat::do2rur::Array<std::int32_t>* typesAndCounts) const
{
    m_Level.deliveries = typesAndCounts;
    m_Level.deliveryCount = typesAndCounts != nullptr ? typesAndCounts->Length() / 2 : 0;
    m_Level.deliveryIndex = -1;
    m_Level.deliveryTime = 0.0f;
}

std::int32_t LevelLayoutAssembly::get_AssemblyPhase() const
{
    return m_Level.assemblyPhase;
}

std::int32_t LevelLayoutAssembly::get_AssemblyIndex() const
{
    return m_Level.assemblyIndex;
}

std::int32_t LevelLayoutAssembly::get_AssemblyUnitCount() const
{
    return m_Level.assemblyUnitCount;
}

GameObject* LevelLayoutAssembly::get_DeliveryBox() const
{
    return m_Level.deliveryBox;
}

GameObject* LevelLayoutAssembly::get_FlyingObject() const
{
    return m_Level.flyingObject;
}

// Advances the delivery by one frame. deliveryIndex is -1 during the first wait and then the
// number of the pair on its way. For each pair a part appears in front of the camera, flies to its
// tray slot and is added to the tray's count. After the last one the box closes and building goes
// on; an empty list goes through the wait and one entry time, then closes the box too.
void LevelManager::UpdatePartDelivery()
{
    ZizavEngine::Camera* camera = TaggedCamera();
    const float cell = LevelBuildGrid(*this).CellToWorld(1.0f, 0.0f).x - LevelBuildGrid(*this).CellToWorld(0.0f, 0.0f).x;
    if (!IsAlive(deliveryBox))
    {
        deliveryBox = plat::do2rur::New<GameObject>(System::String::New(Manifest::Level::kDeliveryBox));
        // Two units from the camera, while the parts appear at one, so that they show in front of
        // the box. The place is set once and does not follow the camera.
        deliveryBox->get_transform()->set_position(CameraPoint(2.0f));
        const float size = 0.15f * (camera != nullptr ? camera->get_orthographicSize() : 1.0f);
        deliveryBox->get_transform()->set_localScale(Vector3 {size, size, size});
        LevelCatalog* data = LevelFeedback::GameData();
        if (GameObject* boxPrefab = data != nullptr ? data->deliveryBoxPrefab : nullptr; IsAlive(boxPrefab))
            if (auto* box = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(boxPrefab)); IsAlive(box))
            {
                box->get_transform()->SetParent(deliveryBox->get_transform(), false);
                box->get_transform()->set_localPosition(Vector3 {0.0f, 0.0f, 0.0f});
                box->get_transform()->set_localScale(Vector3 {1.0f, 1.0f, 1.0f});
                box->SetActive(true);
                PlayClip(box, Manifest::Level::kBoxOpenClip);
            }
    }
    deliveryTime += ZizavEngine::Time::get_deltaTime();
    if (deliveryIndex == -1)
    {
        if (deliveryTime > kDeliveryWait)
        {
            deliveryIndex = 0;
            deliveryTime = 0.0f;
        }
        return;
    }
    if (deliveryTime < kDeliveryEntryTime && deliveryIndex < deliveryCount)
    {
        const std::int32_t type = (*deliveries)[deliveryIndex * 2];
        if (!IsAlive(flyingObject))
        {
            // An empty holder that the curve moves, with the look as its child. The delivery clip
            // plays on the look, so the two movements do not overwrite each other.
            flyingObject = plat::do2rur::New<GameObject>(System::String::New(Manifest::Level::kDeliveredPart));
            flyingObject->get_transform()->set_localScale(Vector3 {cell, cell, cell});
            flyingObject->get_transform()->set_position(CameraPoint(1.0f));
            if (BasePart* prefab = LevelPartPrefabs(*this).PrefabFor(type))
                if (auto* look = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab->get_gameObject(), Vector3 {1000.0f, 0.0f, 0.0f},
                        kIdentity));
                    IsAlive(look))
                {
                    // The copy is only for show, so its part is switched off before the object is
                    // made active.
                    if (BasePart* part = PartOf(look))
                        part->set_enabled(false);
                    look->get_transform()->set_parent(flyingObject->get_transform());
                    look->get_transform()->set_localPosition(Vector3 {0.0f, 0.0f, 0.0f});
                    look->get_transform()->set_localScale(Vector3 {1.0f, 1.0f, 1.0f});
                    look->SetActive(true);
                    PlayDeliveryClip(look);
                }
        }
        // -1 when there is no tray or no entry of this type; the part then stays where it appeared
        // until its time is over.
        const std::int32_t slot = IsAlive(LevelSetup::Of(this)->GetBuildScreen()) ? LevelSetup::Of(this)->GetBuildScreen()->FindEntry(type) : -1;
        if (deliveryTime > kDeliveryLeave && slot >= 0)
        {
            const Vector3 start = CameraPoint(1.0f);
            const Vector3 end = LevelSetup::Of(this)->GetBuildScreen()->GetSlotPosition(slot);
            // The start stands twice, which makes the curve leave it slowly. Only the last point
            // takes the slot's own depth; the others stay at the start's.
            const Vector3 points[4] = {start, start, Vector3 {0.4f * start.x + 0.6f * end.x, 0.2f * start.y + 0.8f * end.y, start.z}, end};
            const float k = ZizavEngine::Mathf::Clamp01(Easing::EaseInOutQuad(deliveryTime - kDeliveryLeave, 0.0f, 1.0f, 0.5f));
            flyingObject->get_transform()->set_position(Curve(points, 4, k));
        }
    }
    if (deliveryTime >= kDeliveryEntryTime)
    {
        // The count goes up here, once per pair, and not when the part reaches the slot. The index
        // test keeps an empty list from reading the array.
        if (deliveryIndex < deliveryCount && IsAlive(LevelSetup::Of(this)->GetBuildScreen()))
            LevelSetup::Of(this)->GetBuildScreen()->AddToCount((*deliveries)[deliveryIndex * 2], (*deliveries)[deliveryIndex * 2 + 1]);
        deliveryTime = 0.0f;
        ++deliveryIndex;
        if (IsAlive(flyingObject))
            ZizavEngine::Object::Destroy(flyingObject);
        flyingObject = nullptr;
        if (deliveryIndex >= deliveryCount)
        {
            if (deliveryBox->get_transform()->get_childCount() > 0)
                PlayClip(deliveryBox->get_transform()->GetChild(0)->get_gameObject(), Manifest::Level::kBoxCloseClip);
            // The delay leaves a second for the closing clip. The pointer is cleared at once, so a
            // later delivery makes a new box.
            ZizavEngine::Object::Destroy(deliveryBox, 1.0f);
            deliveryBox = nullptr;
            SetGameState(GameState::Building);
        }
    }
}

// Switches off the marked objects it finds and keeps them as templates. What appears in play are
// the copies that ResetLevelObjects makes from them, so that has to run after this.
void LevelObjectReset::HideResettableObjects() const
{
    System::Collections::Generic::List<GameObject*>*& hiddenAtStart = m_Level.hiddenAtStart;
    if (hiddenAtStart == nullptr)
        hiddenAtStart = plat::do2rur::New<System::Collections::Generic::List<GameObject*>>();
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(TypeOfClass<ResettableObject>());
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        if (auto* marked = plat::do2rur::As<ResettableObject>((*found)[i]); IsAlive(marked))
        {
            marked->get_gameObject()->SetActive(false);
            hiddenAtStart->Add(marked->get_gameObject());
        }
}

std::int32_t LevelObjectReset::get_LiveCopyCount() const
{
    return m_Level.liveCopies != nullptr ? m_Level.liveCopies->Count() : 0;
}

GameObject* LevelObjectReset::GetLiveCopy(std::int32_t index) const
{
    // Needs an index from 0 to get_LiveCopyCount() - 1. Before the first reset there may be no
    // list, and the count is then 0.
    return (*m_Level.liveCopies)[index];
}

std::int32_t LevelObjectReset::get_TemplateCount() const
{
    return m_Level.hiddenAtStart != nullptr ? m_Level.hiddenAtStart->Count() : 0;
}

// Throws away the copies and the registered runtime objects, then makes a new copy of each
// template that is still alive. The templates themselves stay hidden, so this can be repeated.
void LevelManager::ResetLevelObjects()
{
    const auto clear = [](System::Collections::Generic::List<GameObject*>* list) {
        for (std::int32_t i = 0; list != nullptr && i < list->Count(); ++i)
            if (GameObject* object = (*list)[i]; IsAlive(object))
            {
                object->SetActive(false);
                ZizavEngine::Object::Destroy(object);
            }
        if (list != nullptr)
            list->Clear();
    };
    clear(liveCopies);
    clear(runtimeObjects);
    if (liveCopies == nullptr)
        liveCopies = plat::do2rur::New<System::Collections::Generic::List<GameObject*>>();
    for (std::int32_t i = 0; hiddenAtStart != nullptr && i < hiddenAtStart->Count(); ++i)
    {
        GameObject* source = (*hiddenAtStart)[i];
        if (!IsAlive(source))
            continue;
        auto* copy = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(source));
        if (!IsAlive(copy))
            continue;
        // The template was switched off, so its copy has to be switched on.
        copy->SetActive(true);
        liveCopies->Add(copy);
    }
    // The level objects that stay go back to where they started.
    TypedEvent<LevelEvent>::Send(LevelEvent {1});
}

// Objects handed in here are destroyed by the next ResetLevelObjects, so register only what should
// not outlast a reset. An entry that is no longer alive is passed over there.
void LevelManager::RegisterRuntimeObject(GameObject* object)
{
    if (runtimeObjects == nullptr)
        runtimeObjects = plat::do2rur::New<System::Collections::Generic::List<GameObject*>>();
    runtimeObjects->Add(object);
}

// The pop sound depends on the sound manager being there; the finish sound is asked for either
// way.
void LevelManager::PlayGoalSounds()
{
    LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_FinishSound));
    if (GenericSingleton<GameSoundManager>::IsInstantiated())
        LevelFeedback::PlaySound(LevelFeedback::PopSound());
}
}
