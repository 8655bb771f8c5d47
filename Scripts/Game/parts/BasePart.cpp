/*
 * Gives a machine part its shared run-time behaviour: placement on the grid, the rigid body,
 * contact tracking, sounds, effects and the break count. Fields and the GridPart record describe
 * the same part twice; Grid builds the record on first use, the setters write both sides, and
 * SyncFromGrid carries grid changes back into the fields and the transform. Collision callbacks
 * leave touchingB and lastContactTime behind, and UpdateRollingSound turns them into a volume on
 * later updates. Virtual hooks such as OnFlipped, OnActivated and OnHardImpact run from here so
 * that part types can add their own behaviour.
 */
#include "Scripts/Game/parts/BasePart.h"

#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/parts/WheelPart.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/zones/EffectPool.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Cobblecart
{
namespace
{
// Builds the turn directly as a unit quaternion about z, which takes the sine and cosine of half
// the angle: 90 degrees gives z and w of about 0.707 each, and 0 degrees gives the identity.
ZizavEngine::Quaternion AboutForward(float degrees)
{
    const float half = degrees * 0.5f * 0.017453292f;
    return ZizavEngine::Quaternion {0.0f, 0.0f, std::sin(half), std::cos(half)};
}

// The same half-angle form about y for 180 degrees: the sine of 90 degrees is 1 and its cosine 0,
// so y is 1 and w is 0.
constexpr ZizavEngine::Quaternion kHalfTurnAboutUp {0.0f, 1.0f, 0.0f, 0.0f};
}

BasePart* PartOf(ZizavEngine::GameObject* gameObject)
{
    return GetComponentOf<BasePart>(gameObject);
}

std::int32_t BasePart::layerA = -1;
std::int32_t BasePart::layerB = -1;

// Sets the non-zero starting values of a fresh part.
void BasePart::Ctor()
{
    mass = 1.0f;
    reach = 0.5f;
    flagA = true;
    flagB = true;
    connectionRule = 2;
    secondaryConnection = 7;
    // -1 stands for no component yet. The getter of this name reads the record instead, which
    // FillGrid also starts at -1.
    connectedComponentIndex = -1;
}

void BasePart::Awake()
{
    awakeDone = true;
    cachedComponent = GetComponentOf<ZizavEngine::Collider>(get_gameObject());
    layerA = ZizavEngine::LayerMask::NameToLayer(System::String::New(Manifest::Level::kContactLayerNameA));
    layerB = ZizavEngine::LayerMask::NameToLayer(System::String::New(Manifest::Level::kContactLayerNameB));
    // Called for its side effect: the record is built now, if nothing asked for it earlier, from
    // the fields as they stand on waking.
    Grid();
}

void BasePart::OnDestroy()
{
    // The record itself stays readable inside the part, so code still holding a pointer to it, as
    // get_LinkedPart does with its carrier, can tell that the part is gone.
    m_Record.alive = false;
}

// Fills the record once, on the first call, whether or not Awake has run. Later calls return it
// untouched, so a field written directly after that does not reach the grid; go through
// SetRotation or SetFlipped, or write the record as well.
GridPart& BasePart::Grid()
{
    if (!m_RecordReady)
    {
        // Raised before the fill because FillGrid calls virtual methods: an override that itself
        // asks for Grid gets the half-filled record back instead of recursing without end.
        m_RecordReady = true;
        FillGrid(m_Record);
        // Set here and not in FillGrid, so a record supplied by another caller does not get this
        // part as its owner.
        m_Record.owner = this;
    }
    return m_Record;
}

// Copies one way, from fields to record, and leaves owner and linkedPart as they were. It also
// resets the component index, the aux index and the alive flag, so filling a record already in use
// loses its grouping.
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
    // Taken before the fields are overwritten; afterwards there would be nothing left to compare
    // the mirror with.
    const bool wasFlipped = flipped;
    x = record.x;
    y = record.y;
    rotation = record.rotation;
    flipped = record.flipped;
    // Must come before the mirror below: SetRotation writes the transform's whole local rotation,
    // so in the other order a flipped part would show its turn.
    SetRotation(rotation);
    // A mirrored part shows its mirror, a turned one its turn: the two never combine.
    if (flipped)
        get_transform()->set_localRotation(kHalfTurnAboutUp);
    // The grid mirrors a part toward a support or on a tap: the part type hears of it as it
    // would from SetFlipped (each hook call mirrors once, so a flip and back cancel out).
    if (flipped != wasFlipped)
        OnFlipped();
}

BasePart* BasePart::get_LinkedPart()
{
    // The link is kept between records, so two things are checked: the carrier's record must still
    // be alive, and so must the part that owns it.
    GridPart* carrier = Grid().linkedPart;
    if (!IsAlive(carrier))
        return nullptr;
    auto* part = static_cast<BasePart*>(carrier->owner);
    return IsAlive(part) ? part : nullptr;
}

ZizavEngine::Vector3 BasePart::Position()
{
    return get_transform()->get_position();
}

// Keeps field, record and transform in step. It leaves the flipped field alone even though the
// transform no longer shows the mirror, which is why SyncFromGrid applies the mirror again
// afterwards.
void BasePart::SetRotation(std::int32_t index)
{
    rotation = index;
    Grid().rotation = index;
    get_transform()->set_localRotation(AboutForward(AngleOf(index)));
}

// Runs OnFlipped on every call, even when the value does not change, whereas SyncFromGrid runs it
// on a change only. The rotation index is kept, though the transform stops showing it.
void BasePart::SetFlipped(bool value)
{
    flipped = value;
    Grid().flipped = value;
    // The mirror replaces the turn: a half turn about the up axis, or none.
    get_transform()->set_localRotation(value ? kHalfTurnAboutUp : ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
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

// Matches whole names exactly, including case. A missing tag list or a null entry in it counts as
// no match.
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
    // Fetched afresh instead of using cachedComponent, so the answer does not depend on Awake
    // having run.
    ZizavEngine::Collider* collider = GetComponentOf<ZizavEngine::Collider>(get_gameObject());
    return IsAlive(collider) && collider->get_enabled();
}

// Refuses only when a level exists and is not running; with no level at all the part still reacts.
// OnActivated comes first, then OnActivatedAt with false, telling the part type that the zero
// vector is no real tap position.
void BasePart::Activate()
{
    LevelManager* level = LevelManager::Current();
    if (level != nullptr && level->get_GameState() != GameState::Running)
        return;
    OnActivated();
    OnActivatedAt(false, ZizavEngine::Vector3 {0, 0, 0});
}

void BasePart::ActivateAt(ZizavEngine::Vector3 point)
{
    LevelManager* level = LevelManager::Current();
    if (level != nullptr && level->get_GameState() != GameState::Running)
        return;
    OnActivated();
    OnActivatedAt(true, point);
}

bool BasePart::IsMarked()
{
    return ObjectNameFlags::IsSet(this) || (flagA && flagB);
}

// Finds the body in three steps: the one already held, one sitting on the object, or a newly added
// one. The settings below are written on every call, so values a part type changed earlier are put
// back and must be set again afterwards.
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
    body->set_interpolation(1);
    ZizavEngine::GameObject* self = get_gameObject();
    const std::int32_t layer = self->get_layer();
    // Parts already on the machine layer pass too, so a repeated call also moves children added
    // since the last one. Parts on other layers keep theirs.
    if (layer != Manifest::Level::kOverlayLayer && layer != Manifest::Level::kOverlayMachineLayer)
        return;
    self->set_layer(Manifest::Level::kOverlayMachineLayer);
    ZizavEngine::Transform* transform = get_transform();
    // Reaches direct children only; deeper descendants keep their layer.
    for (std::int32_t i = 0; i < transform->get_childCount(); ++i)
        transform->GetChild(i)->get_gameObject()->set_layer(Manifest::Level::kOverlayMachineLayer);
}

// Makes one decoration for each matching tag, so a tag listed twice gives two. Without tags or a
// living prefab nothing is made.
void BasePart::AddDecorations()
{
    ZizavEngine::GameObject* decoration = LevelFeedback::CatalogEffect(&LevelCatalog::decorationPrefab);
    if (tags == nullptr || !IsAlive(decoration))
        return;
    for (std::int32_t i = 0; i < tags->Length(); ++i)
    {
        if (System::String* tag = (*tags)[i]; tag == nullptr || tag->ToUtf8() != Manifest::Level::kDecorationTag)
            continue;
        auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(decoration));
        if (!IsAlive(made))
            continue;
        ZizavEngine::Transform* placed = made->get_transform();
        placed->SetParent(get_transform(), false);
        // The small step in negative z puts the decoration slightly nearer the viewer than the
        // part.
        placed->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, -0.1f});
        placed->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
        // The data set's effects wait switched off.
        made->SetActive(true);
        // Each part's glints start at a moment of their own.
        if (ZizavEngine::ParticleSystem* particles = ComponentTools::ParticleSystemOf(made))
            particles->set_startDelay(ZizavEngine::Random::Range(0.0f, 2.0f));
    }
}

// One clock for all parts: after an effect at 10.0 s, an impact of any part at 10.2 s shows none,
// while one at 10.25 s may.
float BasePart::lastImpactEffectTime = 0.0f;

namespace
{
using ZizavEngine::Vector3;
using ZizavEngine::Vector3Math;

bool OnLayer(ZizavEngine::GameObject* object, std::int32_t layer)
{
    return object->get_layer() == layer;
}

bool HasObjectTag(ZizavEngine::GameObject* object, const char* tag)
{
    return object->CompareTag(System::String::New(tag));
}

// The plain wheels sound their impacts from a set of their own, a little harder.
constexpr float kWheelImpactScale = 1.5f;
}

// Takes both speeds because the first filters out gentle collisions and the second grades the
// rest. A relative speed of 6 with 6 along the normal is soft; a glancing hit at 6 with only 2
// along the normal stays silent. Exactly 8 along the normal is still soft.
BasePart::ImpactSound BasePart::ImpactSoundFor(float relativeSpeed, float normalSpeed)
{
    if (relativeSpeed < kSoftImpactSpeed)
        return ImpactSound::kNone;
    if (normalSpeed > kHardImpactSpeed)
        return ImpactSound::kHard;
    return normalSpeed > kSoftImpactSpeed ? ImpactSound::kSoft : ImpactSound::kNone;
}

// Speed is held between 1 and 10, so the volume runs from 0.025 to 0.25; a speed of 4 gives 0.1.
float BasePart::RollingVolume(float speed)
{
    return std::clamp(speed, 1.0f, 10.0f) / 10.0f * 0.25f;
}

// Falls in a straight line from 0.25 at the moment of contact to 0 after 0.3 s; at 0.15 s it is
// 0.125.
float BasePart::RollingFadeVolume(float sinceContact)
{
    if (sinceContact >= 0.4f)
        return 0.0f;
    return std::clamp(1.0f - sinceContact / 0.3f, 0.0f, 1.0f) * 0.25f;
}

// Handles contact surface A first, so that bookkeeping happens even for collisions that the later
// checks drop. Rolling contact, sound and effect follow in that order, each step reached only if
// the earlier returns were not taken.
void BasePart::OnCollisionEnter(ZizavEngine::Collision* collision)
{
    if (collision == nullptr || !IsAlive(collision->get_collider()))
        return;
    ZizavEngine::GameObject* other = collision->get_collider()->get_gameObject();
    BasePart* otherPart = PartOf(other);
    const float now = ZizavEngine::Time::get_time();
    if (OnLayer(other, Manifest::Level::kContactLayerA) || HasObjectTag(other, Manifest::Level::kContactTagA))
    {
        // Contact counts for the machine as a whole only while this part belongs to its main
        // components; a loose part just notes its own contact.
        if (IsAlive(contraption) && contraption->IsInMainComponents(this, GetComponentOf<ZizavEngine::Collider>(get_gameObject())))
        {
            lastContactTime = now;
            contraption->SetMainContactFlag(true);
        }
        inContactA = true;
    }
    // Parts of one component knock together without a sound.
    if (otherPart != nullptr && otherPart->get_ConnectedComponentIndex() == get_ConnectedComponentIndex())
        return;
    touchingB = HasObjectTag(other, Manifest::Level::kRollingSurfaceTag);
    PlayImpactSound(collision);

    // This interval also holds back the hard-impact check further down, since both sit in the same
    // loop.
    if (now - lastImpactEffectTime < kImpactEffectInterval || !IsAlive(body))
        return;
    plat::do2rur::Array<ZizavEngine::ContactPoint>* contacts = collision->get_contacts();
    for (std::int32_t i = 0; contacts != nullptr && i < contacts->Length(); ++i)
    {
        const ZizavEngine::ContactPoint& contact = (*contacts)[i];
        ZizavEngine::Collider* touched = contact.get_otherCollider();
        if (!IsAlive(touched) || !HasObjectTag(touched->get_gameObject(), Manifest::Level::kImpactEffectTag))
            continue;
        // Stamped before the level is looked up, so the interval starts even when there is no
        // level to show the effect on.
        lastImpactEffectTime = now;
        if (LevelManager* level = LevelManager::Current())
            LevelFeedback::PlayEffect(*level, LevelFeedback::CatalogEffect(&LevelCatalog::impactEffect), Position() - Vector3 {0.0f, 0.0f, 1.0f}, false);
        // The speed into the surface before the contact was solved: the body's own velocity is
        // already the solved one here, about 0 along the normal, so no impact would ever count.
        const float intoSurface = std::fabs(Vector3Math::Dot(collision->get_relativeVelocity(), contact.get_normal()));
        if (hardImpactThreshold > 0.0f && intoSurface > hardImpactThreshold && !hardImpactReported)
        {
            OnHardImpact();
            hardImpactReported = true;
        }
        // The first contact with a tagged collider settles it; the remaining contacts are not
        // looked at.
        return;
    }
}

void BasePart::OnCollisionStay(ZizavEngine::Collision* collision)
{
    if (collision == nullptr || !IsAlive(collision->get_collider()))
        return;
    ZizavEngine::GameObject* other = collision->get_collider()->get_gameObject();
    if (!OnLayer(other, Manifest::Level::kContactLayerA) && !OnLayer(other, Manifest::Level::kContactLayerB))
        return;
    // Renewed for as long as the touch lasts, so the fade in UpdateRollingSound counts from the
    // end of contact. The contraption gets the same time for the part's component.
    lastContactTime = ZizavEngine::Time::get_time();
    if (IsAlive(contraption))
        contraption->StampComponentContact(this, lastContactTime);
}

void BasePart::OnCollisionExit(ZizavEngine::Collision* collision)
{
    if (collision == nullptr || !IsAlive(collision->get_collider()))
        return;
    ZizavEngine::GameObject* other = collision->get_collider()->get_gameObject();
    if (OnLayer(other, Manifest::Level::kContactLayerB))
        touchingB = false;
    if (OnLayer(other, Manifest::Level::kContactLayerA) || HasObjectTag(other, Manifest::Level::kContactTagA))
        inContactA = false;
}

// Chooses the sound sets, finds the strongest contact and leaves the choice between hard and soft
// to ImpactSoundFor. Slow collisions leave early, before any contacts are read.
void BasePart::PlayImpactSound(ZizavEngine::Collision* collision)
{
    const Vector3 relative = collision->get_relativeVelocity();
    const float relativeSpeed = ZizavEngine::Magnitude(relative);
    LevelManager* level = LevelManager::Current();
    SoundLibrary* library = SoundLibrary::Shared();
    if (relativeSpeed < kSoftImpactSpeed || level == nullptr || library == nullptr)
        return;
    plat::do2rur::Array<ZizavEngine::AudioSource*>* soft = nullptr;
    plat::do2rur::Array<ZizavEngine::AudioSource*>* hard = nullptr;
    float scale = 1.0f;
    // Asked before the sound kind, so a wheel uses its own set whatever kind it reports. One set
    // serves both strengths; only the volume differs, as the hard case leaves it as played.
    if (plat::do2rur::As<WheelPart>(this) != nullptr)
    {
        soft = hard = library->get_WheelImpactSounds();
        scale = kWheelImpactScale;
    }
    else if (GetCollisionSoundKind() == 1)
    {
        soft = library->get_SoftImpactSounds1();
        hard = library->get_HardImpactSounds1();
    }
    else if (GetCollisionSoundKind() == 2)
    {
        soft = library->get_SoftImpactSounds2();
        hard = library->get_HardImpactSounds2();
    }
    // Any kind other than 1 or 2 on a part that is no wheel ends here, without a sound.
    if (soft == nullptr || hard == nullptr)
        return;
    // Only speeds toward each other count.
    float normalSpeed = 0.0f;
    // Used as the place of the sound until a contact with a positive speed replaces it.
    Vector3 at = Position();
    plat::do2rur::Array<ZizavEngine::ContactPoint>* contacts = collision->get_contacts();
    for (std::int32_t i = 0; contacts != nullptr && i < contacts->Length(); ++i)
    {
        const float along = Vector3Math::Dot(relative, (*contacts)[i].get_normal());
        if (along > normalSpeed)
        {
            normalSpeed = along * scale;
            at = (*contacts)[i].get_point();
        }
    }
    switch (ImpactSoundFor(relativeSpeed, normalSpeed))
    {
    case ImpactSound::kHard: LevelFeedback::PlayRandomSoundAt(hard, at); break;
    case ImpactSound::kSoft:
        // Volume follows the speed: 6 gives (6 - 2) x 0.125 = 0.5, and the top of the soft range,
        // 8, gives 0.75. The source is checked because playing may yield none.
        if (ZizavEngine::AudioSource* played = LevelFeedback::PlayRandomSoundAt(soft, at); IsAlive(played))
            played->set_volume(SoftImpactVolume(normalSpeed));
        break;
    case ImpactSound::kNone: break;
    }
}

// Works without events of its own: each update picks the volume from the speed and the contact
// state. A living source is kept and merely turned down, so rolling again needs no new one.
void BasePart::UpdateRollingSound()
{
    if (!IsAlive(body))
        return;
    const float speed = ZizavEngine::Magnitude(body->get_velocity());
    if (speed > 1.0f && touchingB)
    {
        if (!IsAlive(rollingSource))
            StartRollingSound();
        else
            rollingSource->set_volume(RollingVolume(speed));
    }
    else if (IsAlive(rollingSource))
    {
        rollingSource->set_volume(RollingFadeVolume(ZizavEngine::Time::get_time() - lastContactTime));
    }
}

void BasePart::StartRollingSound()
{
    if (IsAlive(rollingSource))
        rollingSource->Stop();
    // Cleared first, so that without a level the field does not keep the stopped source and the
    // next update can try again.
    rollingSource = nullptr;
    if (LevelManager::Current() != nullptr)
        rollingSource = LevelFeedback::PlayRandomSoundUnder(SoundLibrary::SharedResult(&SoundLibrary::get_ContactRollSounds), get_transform());
    if (IsAlive(rollingSource))
        rollingSource->set_volume(0.0f);
}

void BasePart::CountBreak()
{
    // Breaks outside that flow state are not counted at all, and the saved number stays as it is.
    if (!GenericSingleton<LevelFlowManager>::IsInstantiated() || !GenericSingleton<LevelFlowManager>::GetInstance()->get_IsState4())
        return;
    // Kept with the player's progress, where the other counters of the achievements are.
    const std::int32_t breaks = GameProgress::GetInt(Manifest::Level::kBreakCountKey, 0) + 1;
    // Saved before the reporter is looked for, so the count grows even when no achievement can be
    // reported.
    GameProgress::SetInt(Manifest::Level::kBreakCountKey, breaks);
    if (!GenericSingleton<AchievementReporter>::IsInstantiated())
        return;
    // Highest threshold first: the lower ones were reported when the count passed them.
    for (const Manifest::Achievements::PopAchievement& level : Manifest::Achievements::kPartBreaks)
        if (breaks >= level.threshold && GenericSingleton<AchievementReporter>::GetInstance()->ReportProgress(System::String::New(level.id), 100.0))
            return;
}

// The count and the machine's reaction come first and do not depend on withEffects; that flag and
// the level decide only about sound and particles.
void BasePart::Break(float, bool withEffects)
{
    CountBreak();
    if (IsAlive(contraption))
        contraption->StartPartLossReaction(true);
    LevelManager* level = LevelManager::Current();
    if (!withEffects || level == nullptr)
        return;
    const Vector3 at = Position();
    const std::int32_t kind = GetCollisionSoundKind();
    if (kind == 1 || kind == 2)
        LevelFeedback::PlayRandomSoundAt(SoundLibrary::SharedResult(kind == 1 ? &SoundLibrary::get_BreakSounds1 : &SoundLibrary::get_BreakSounds2), at);
    // Behind the moving part, toward the viewer, at a slant.
    const Vector3 heading = IsAlive(body) ? Vector3Math::Normalize(body->get_velocity()) : Vector3 {0.0f, 0.0f, 0.0f};
    const bool coreLike = partType == Manifest::PartTypes::kConnector || partType == Manifest::PartTypes::kCore;
    // For a part at (5, 3, 0) moving along positive x, the effect lands at (3, 3, -10): two units
    // behind it and ten toward the viewer.
    ZizavEngine::ParticleSystem* shown = LevelFeedback::PlayEffect(*level, LevelFeedback::CatalogEffect(coreLike ? &LevelCatalog::coreBreakEffect : &LevelCatalog::breakEffect),
        at - heading * 2.0f + Vector3 {0.0f, 0.0f, -10.0f}, false);
    if (IsAlive(shown))
        shown->get_transform()->set_rotation(AboutForward(ZizavEngine::Random::Range(-30.0f, 30.0f)));
}
}
