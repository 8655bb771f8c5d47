/*
 * Drives a character's face, gaze, voice, breathing and drag, and watches for standstill and for
 * leaving the level area. InitializeCharacter has to run first, as it finds the child objects and
 * filters used later. The look, reaction and relief handlers only store what they get, for
 * UpdateMood and UpdateGaze to use in a later Update. Blinking does not depend on the machine,
 * while speed faces, breathing and the standstill watch wait until its physics is active.
 * SetExpression times each expression and plays its voice; expressionBusy keeps speed faces out
 * while PlayExpressionRoutine holds one.
 */
#include "Scripts/Game/characters/CharacterPart.h"

#include "Content/Manifest/parts/Character.h"
#include "Content/Manifest/levels/Level.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/characters/CharacterEvents.h"
#include "Scripts/Game/characters/FaceController.h"
#include "Scripts/Game/characters/FaceSpriteSelector.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;
namespace CharacterNames = Manifest::Character;

// CopyFilters copies the single reverb settings only when the source filter has this preset; for
// other values the preset number alone is passed on.
constexpr std::int32_t kUserReverbPreset = 27;

float CharacterLength(const Vector2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Lands exactly on the target once it is within one step, so repeated calls do not overshoot. From
// (0, 0) to (3, 4) with step 1 the result is (0.6, 0.8).
Vector2 CharacterMoveTowards(const Vector2& from, const Vector2& to, float step)
{
    const Vector2 d {to.x - from.x, to.y - from.y};
    const float length = CharacterLength(d);
    if (length <= step || length < 1e-6f)
        return to;
    return Vector2 {from.x + d.x / length * step, from.y + d.y / length * step};
}

Vector3 CharacterLerp(const Vector3& a, const Vector3& b, float t)
{
    return Vector3 {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

float CharacterDistance(const Vector3& a, const Vector3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

Vector2 RandomInDisc()
{
    return ZizavEngine::Random::get_insideUnitCircle();
}

template<class T>
T* OwnFilter(ZizavEngine::GameObject* owner)
{
    return GetComponentOf<T>(owner);
}

void SetEmissionRate(ZizavEngine::ParticleSystem* system, float rate)
{
    ZizavEngine::ParticleSystem::MinMaxCurve curve {};
    curve.Ctor(rate);
    system->get_emission().set_rateOverTime(curve);
}
}

void CharacterPart::Ctor()
{
    TypeTenPart::Ctor();
    // A breath time of 0.5 is the rest pose: BreathScale gives 1, 1, 1 and BreathOffset gives 0
    // there, so the first breath starts without a jump.
    breathTime = 0.5f;
    voicePitch = 1.0f;
}

void CharacterPart::Awake()
{
    BasePart::Awake();
    InitializeCharacter();
}

void CharacterPart::InitializeCharacter()
{
    ZizavEngine::Transform* own = get_transform();
    body = own->Find(System::String::New(CharacterNames::BodyChildName));
    // The face is looked up under the body and the pupil under the face, so without a body neither
    // is found. Their users test IsAlive and skip that piece.
    ZizavEngine::Transform* face = IsAlive(body) ? body->Find(System::String::New(CharacterNames::FaceChildName)) : nullptr;
    if (IsAlive(face))
    {
        faceSelector = GetComponentOf<FaceSpriteSelector>(face->get_gameObject());
        pupil = face->Find(System::String::New(CharacterNames::PupilChildName));
    }
    faceEffect = plat::do2rur::As<FaceController>(get_gameObject()->GetComponentInChildren(TypeOfClass<FaceController>(), true));
    const float now = ZizavEngine::Time::get_time();
    nextGlanceTime = now + ZizavEngine::Random::Range(2.0f, 4.0f);
    // A look point closer than this may start a stare, so a small draw makes a character that
    // seldom stares.
    stareDistance = ZizavEngine::Random::Range(0.0f, 10.0f);
    stillTime = 0.0f;
    ZizavEngine::GameObject* self = get_gameObject();
    chorusFilter = OwnFilter<ZizavEngine::AudioChorusFilter>(self);
    distortionFilter = OwnFilter<ZizavEngine::AudioDistortionFilter>(self);
    echoFilter = OwnFilter<ZizavEngine::AudioEchoFilter>(self);
    highPassFilter = OwnFilter<ZizavEngine::AudioHighPassFilter>(self);
    lowPassFilter = OwnFilter<ZizavEngine::AudioLowPassFilter>(self);
    reverbFilter = OwnFilter<ZizavEngine::AudioReverbFilter>(self);
    reactions = plat::do2rur::As<ReactionTable>(ZizavEngine::Object::FindObjectOfType(TypeOfClass<ReactionTable>()));
    LoadDistances();
}

void CharacterPart::LoadDistances()
{
    distanceLinked = GameProgress::GetFloat(CharacterNames::DistanceLinkedKey, 0.0f);
    distanceAlone = GameProgress::GetFloat(CharacterNames::DistanceAloneKey, 0.0f);
}

void CharacterPart::SetUpBody()
{
    BasePart::EnsureRigidbody();
    if (ZizavEngine::Rigidbody* rigidbody = GetBody(); IsAlive(rigidbody))
        rigidbody->set_collisionDetectionMode(ZizavEngine::CollisionDetectionMode_Discrete);
}

void CharacterPart::OnEnable()
{
    TypedEvent<CharacterLookEvent>::AddListener(this, &CharacterPart::OnLookAt);
    TypedEvent<CharacterReactionEvent>::AddListener(this, &CharacterPart::OnReaction);
    TypedEvent<CharacterReliefEvent>::AddListener(this, &CharacterPart::OnRelief);
    TypedEvent<CharacterCheerEvent>::AddListener(this, &CharacterPart::OnCheer);
    TypedEvent<CharacterStillResetEvent>::AddListener(this, &CharacterPart::OnStillReset);
    TypedEvent<CharacterRerollEvent>::AddListener(this, &CharacterPart::OnReroll);
}

// Undoes OnEnable event by event. A listener added there needs its removal here, or the part would
// stay registered while disabled.
void CharacterPart::OnDisable()
{
    TypedEvent<CharacterLookEvent>::RemoveListener(this, &CharacterPart::OnLookAt);
    TypedEvent<CharacterReactionEvent>::RemoveListener(this, &CharacterPart::OnReaction);
    TypedEvent<CharacterReliefEvent>::RemoveListener(this, &CharacterPart::OnRelief);
    TypedEvent<CharacterCheerEvent>::RemoveListener(this, &CharacterPart::OnCheer);
    TypedEvent<CharacterStillResetEvent>::RemoveListener(this, &CharacterPart::OnStillReset);
    TypedEvent<CharacterRerollEvent>::RemoveListener(this, &CharacterPart::OnReroll);
}

// The point holds for one Update only: UpdateCharacter clears lookingAtPoint after the blink step,
// so a sender must repeat the event each frame to keep the eyes on it.
void CharacterPart::OnLookAt(System::Object* target, const CharacterLookEvent& event)
{
    auto* self = static_cast<CharacterPart*>(target);
    self->lookPoint = event.point;
    self->lookingAtPoint = true;
}

// Only one reaction is kept, so a second event before its use replaces the first. Time and point
// turn the gaze for 1.5 seconds; the id stays pending until UpdateMood finds the character
// staring.
void CharacterPart::OnReaction(System::Object* target, const CharacterReactionEvent& event)
{
    auto* self = static_cast<CharacterPart*>(target);
    self->reactionTime = ZizavEngine::Time::get_time();
    self->reactionId = event.reactionId;
    self->reactionPoint = event.point;
    self->reactionPending = true;
}

void CharacterPart::OnRelief(System::Object* target, const CharacterReliefEvent& event)
{
    auto* self = static_cast<CharacterPart*>(target);
    self->reliefId = event.reactionId;
    self->reliefPending = true;
}

void CharacterPart::OnCheer(System::Object* target, const CharacterCheerEvent&)
{
    static_cast<CharacterPart*>(target)->PlayExpression(kGlad, 3.0f);
}

void CharacterPart::OnStillReset(System::Object* target, const CharacterStillResetEvent&)
{
    TypedEvent<MachineStillEvent>::Send(MachineStillEvent {1, false});
    static_cast<CharacterPart*>(target)->stillTime = 0.0f;
}

void CharacterPart::OnReroll(System::Object* target, const CharacterRerollEvent&)
{
    static_cast<CharacterPart*>(target)->stareDistance = ZizavEngine::Random::Range(0.0f, 10.0f);
}

bool CharacterPart::get_HasLinkedPart()
{
    return IsAlive(Grid().linkedPart);
}

std::int32_t CharacterPart::get_ComponentTotal()
{
    return IsAlive(get_Contraption()) ? get_Contraption()->GetComponentPartCount(get_ConnectedComponentIndex()) : 0;
}

// Switches to continuous detection, which catches hits that a fast body could skip between two
// physics steps, and turns breathing off, so Breathe leaves the body's scale and position alone
// from then on.
void CharacterPart::OnLaunched()
{
    if (ZizavEngine::Rigidbody* rigidbody = GetBody(); IsAlive(rigidbody))
        rigidbody->set_collisionDetectionMode(ZizavEngine::CollisionDetectionMode_Continuous);
    breathingOff = true;
}

void CharacterPart::ConfigurePhysics()
{
    if (ZizavEngine::Rigidbody* rigidbody = GetBody(); IsAlive(rigidbody))
        rigidbody->set_collisionDetectionMode(get_HasLinkedPart() ? ZizavEngine::CollisionDetectionMode_Discrete : ZizavEngine::CollisionDetectionMode_Continuous);
    BasePart::ConfigurePhysics();
}

// Works only within 1.5 units of the part's position; strength does not widen that reach and
// matters just for Break.
void CharacterPart::ApplyBlast(Vector3 point, std::int32_t strength)
{
    if (CharacterDistance(point, get_transform()->get_position()) > 1.5f)
        return;
    // The joints that hold it to the machine go; only a part that was held is let go.
    if (ContraptionController* owner = get_Contraption(); IsAlive(owner) && owner->DestroyJointsOf(this) > 0)
        Break(static_cast<float>(strength), true);
    if (ZizavEngine::Rigidbody* rigidbody = GetBody(); IsAlive(rigidbody))
        rigidbody->set_collisionDetectionMode(ZizavEngine::CollisionDetectionMode_Continuous);
}

void CharacterPart::OnCollisionEnter(ZizavEngine::Collision* collision)
{
    BasePart::OnCollisionEnter(collision);
    if (collision == nullptr)
        return;
    const Vector3 v = collision->get_relativeVelocity();
    const float s = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (s > kImpactSpeed && IsAlive(impactParticles))
        impactParticles->Play(true);
}

bool CharacterPart::MachineRunning()
{
    return IsAlive(get_Contraption()) && get_Contraption()->get_IsPhysicsActive();
}

// The level flow plays a level and the level manager is in any state but building.
bool CharacterPart::InLevelRun()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::IsInstantiated() ? GenericSingleton<LevelFlowManager>::GetInstance() : nullptr;
    LevelManager* level = LevelManager::Current();
    return flow != nullptr && flow->get_IsState4() && IsAlive(level) && level->get_GameState() != GameState::Building;
}

Vector3 CharacterPart::Velocity()
{
    ZizavEngine::Rigidbody* rigidbody = GetBody();
    return IsAlive(rigidbody) ? rigidbody->get_velocity() : Vector3 {0, 0, 0};
}

void CharacterPart::FixedUpdate()
{
    TuneDrag();
}

void CharacterPart::TuneDrag()
{
    ZizavEngine::Rigidbody* rigidbody = GetBody();
    if (!MachineRunning() || !IsAlive(rigidbody))
        return;
    const Vector3 v = rigidbody->get_velocity();
    const float s = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    rigidbody->set_drag(DragAt(s));
    rigidbody->set_angularDrag(AngularDragAt(s));
}

void CharacterPart::Update()
{
    UpdateCharacter();
}

// The mood comes first because it sets gazeTarget and lookingAtPoint, which the blink reads. What
// follows the MachineRunning test relies on it for a live contraption and does not ask again.
void CharacterPart::UpdateCharacter()
{
    UpdateMood();
    const float t = ZizavEngine::Time::get_time();
    const float delta = ZizavEngine::Time::get_deltaTime();
    // Adds a slow wander to the gaze: noise from 0 to 1 becomes an offset from -0.1 to 0.1 on each
    // axis. The axes sample different noise lines, so they drift independently.
    if (IsAlive(faceEffect))
        faceEffect->SetEyeTarget(Vector2 {gaze.x + ZizavEngine::Mathf::PerlinNoise(t * 0.75f, 0.0f) * 0.2f - 0.1f, gaze.y + ZizavEngine::Mathf::PerlinNoise(0.0f, t * 0.75f) * 0.2f - 0.1f});
    // A blink shows its face for one frame; then the expression's face is back (the speed face
    // alone would keep the eyes shut while the expression stays the same).
    if (const char* name = FaceNameOf(currentExpression); blinkedThisFrame && name != nullptr && IsAlive(faceSelector))
        faceSelector->SelectByName(name);
    // Has to be cleared before the timer is tested: if a blink starts below, the flag is set again
    // and holds the speed face back for this frame.
    blinkedThisFrame = false;
    blinkTimer -= delta;
    if (blinkTimer <= 0.0f)
    {
        if (IsAlive(faceSelector))
            faceSelector->SelectByName(CharacterNames::FaceNames[kBlink]);
        if (IsAlive(pupil))
        {
            // With a look point the pupil jumps straight to its place during the blink; otherwise
            // it takes a random spot within 0.04 of the centre.
            const Vector2 spot = lookingAtPoint ? Vector2 {gazeTarget.x * 0.035f, gazeTarget.y * 0.035f} : [] {
                const Vector2 r = RandomInDisc();
                return Vector2 {r.x * 0.04f, r.y * 0.04f};
            }();
            const Vector3 at = pupil->get_localPosition();
            pupil->set_localPosition(Vector3 {spot.x, spot.y, at.z});
        }
        blinkTimer = ZizavEngine::Random::Range(1.5f, 4.0f);
        blinkedThisFrame = true;
    }
    lookingAtPoint = false;
    if (!MachineRunning())
        return;

    // speed still holds the value from the previous pass, as it is measured further down. At 6
    // units a second and a 0.02 second frame the total grows by 0.12.
    if (get_HasLinkedPart())
        distanceLinked += speed * delta;
    else
        distanceAlone += speed * delta;

    const Vector3 v = Velocity();
    speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A jump of more than 5 between two passes is a shock: 9 to 3 is one, 9 to 4.5 is not. Only
    // the amount of speed is compared, so a turn at even speed gives none.
    if (std::fabs(speed - lastSpeed) > 5.0f && !expressionBusy)
    {
        PlayExpression(kShock, 1.0f);
        if (IsAlive(shockParticles))
            shockParticles->Play(true);
        shockTimer = 4.0f;
        lastSpeed = speed;
        return;
    }
    lastSpeed = speed;
    if (!expressionBusy && !blinkedThisFrame)
        SetExpression(ChooseSpeedExpression());

    ContraptionController* machine = get_Contraption();
    const std::int32_t component = get_ConnectedComponentIndex();
    if (!machine->ComponentHasSourcePart(component) && machine->ComponentHasActiveConsumer(component))
    {
        Breathe();
        if (IsAlive(drivenParticles) && !drivenParticles->get_isPlaying())
            drivenParticles->Play(true);
    }
    else
    {
        if (IsAlive(drivenParticles) && drivenParticles->get_isPlaying())
            drivenParticles->Stop(true, 1);
        if (IsAlive(body))
        {
            const Vector3 scale = body->get_localScale();
            const Vector3 at = body->get_localPosition();
            // Eases back to the rest pose by keeping 90 percent of the difference in each pass: a
            // scale of 1.1 becomes 1.09, then 1.081. The step is per frame, not per second.
            if (scale.x > 1.001f || scale.y > 1.001f || at.y > 0.001f)
            {
                body->set_localScale(CharacterLerp(Vector3 {1, 1, 1}, scale, 0.9f));
                body->set_localPosition(CharacterLerp(Vector3 {0, 0, 0}, at, 0.9f));
            }
        }
        breathTime = 0.5f;
    }

    FadeHitEmission(shockParticles, shockTimer, delta);

    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::IsInstantiated() ? GenericSingleton<LevelFlowManager>::GetInstance() : nullptr;
    if (!stuckReported && flow != nullptr && flow->get_IsState4())
        WatchStillnessAndBounds();

    if (!faceReady && IsAlive(faceEffect))
    {
        faceEffect->Initialize(0.01f);
        faceReady = true;
    }
}

// perFrame is the share kept in one sixtieth of a second, and the exponent turns delta into a
// number of such frames: 0.05 seconds are 3 of them, so 0.997 becomes 0.997 cubed, about 0.991.
float CharacterPart::Decayed(float mood, float perFrame, float delta)
{
    return mood * std::pow(perFrame, delta / (1.0f / 60.0f));
}

// Later tests overrule earlier ones, so falling wins over the speed faces. Vertical motion counts
// 1.3 times: with low 2, high 9 and fall 6, a drop at 7 scores 9.1 and gives kFast, then kFalling
// once the last ground contact is more than 0.25 seconds old.
std::int32_t CharacterPart::SpeedExpression(Vector3 velocity, float low, float high, float fall, float sinceGround)
{
    const float s = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z) + std::fabs(velocity.y) * 0.3f;
    std::int32_t kind = s > low ? kMoving : kNeutral;
    if (s > (low + high) * 0.5f)
        kind = kCruising;
    if (s > high)
        kind = kFast;
    if (sinceGround > 0.25f && -velocity.y > fall)
        kind = kFalling;
    return kind;
}

// Holds an expression for at least a second, so a speed that hovers around a limit does not make
// the face flicker. It reads the contraption untested, so it may be called only after
// MachineRunning.
std::int32_t CharacterPart::ChooseSpeedExpression()
{
    const float now = ZizavEngine::Time::get_time();
    if (now - expressionTime < 1.0f)
        return currentExpression;
    const float ground = get_Contraption()->GetComponentContactTime(get_ConnectedComponentIndex());
    return SpeedExpression(Velocity(), speedLow, speedHigh, fallSpeed, now - ground);
}

// Asking for the current expression restarts neither the voice nor expressionTime. A face picked
// directly through faceSelector, such as a blink, does not count as an expression and leaves both
// alone.
void CharacterPart::SetExpression(std::int32_t kind)
{
    if (kind == currentExpression)
        return;
    if (const char* name = FaceNameOf(kind); name != nullptr && IsAlive(faceSelector))
        faceSelector->SelectByName(name);
    if (InLevelRun())
        PlayVoice(kind);
    expressionTime = ZizavEngine::Time::get_time();
    currentExpression = kind;
}

// voiceSources is one flat list, cut into sets by voiceSetSizes. With sizes 2, 3, 1 the set for
// kind 1 starts at index 2 and has 3 entries. A kind without a size gives an empty set.
void CharacterPart::PlayVoice(std::int32_t kind)
{
    std::int32_t first = 0;
    std::int32_t count = 0;
    if (kind >= 0 && voiceSetSizes != nullptr && kind < voiceSetSizes->Length() && voiceSources != nullptr)
    {
        for (std::int32_t i = 0; i < kind; ++i)
            first += (*voiceSetSizes)[i];
        // Cuts the set to the sources that exist: with 4 sources and a set of 3 from index 2, only
        // 2 are taken. A start beyond the end gives 0.
        count = std::max(0, std::min((*voiceSetSizes)[kind], voiceSources->Length() - first));
    }
    plat::do2rur::Array<ZizavEngine::AudioSource*>* set = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        (*set)[i] = (*voiceSources)[first + i];
        if (IsAlive((*set)[i]))
            (*set)[i]->set_pitch(voicePitch);
    }
    // The last expression's voice ends with it, also when the new one has none.
    if (IsAlive(currentVoice))
        currentVoice->Stop();
    currentVoice = nullptr;
    // Tested after the stop above, so with voices muted a change of expression still ends the
    // voice that was playing.
    if (count == 0 || voiceMuted || !GenericSingleton<GameSoundManager>::IsInstantiated())
        return;
    currentVoice = GenericSingleton<GameSoundManager>::GetInstance()->PlayRandomSoundUnder(set, get_transform());
    if (IsAlive(currentVoice))
        CopyFilters(currentVoice->get_gameObject());
}

// Puts the character's own filters on the object that plays the voice. A filter the character
// lacks, or one that could not be added, is skipped.
void CharacterPart::CopyFilters(ZizavEngine::GameObject* voice)
{
    if (IsAlive(chorusFilter))
        if (auto* copy = AddComponentTo<ZizavEngine::AudioChorusFilter>(voice); IsAlive(copy))
        {
            copy->set_dryMix(chorusFilter->get_dryMix());
            copy->set_wetMix1(chorusFilter->get_wetMix1());
            copy->set_wetMix2(chorusFilter->get_wetMix2());
            copy->set_wetMix3(chorusFilter->get_wetMix3());
            copy->set_delay(chorusFilter->get_delay());
            copy->set_rate(chorusFilter->get_rate());
            copy->set_depth(chorusFilter->get_depth());
        }
    if (IsAlive(distortionFilter))
        if (auto* copy = AddComponentTo<ZizavEngine::AudioDistortionFilter>(voice); IsAlive(copy))
            copy->set_distortionLevel(distortionFilter->get_distortionLevel());
    if (IsAlive(echoFilter))
        if (auto* copy = AddComponentTo<ZizavEngine::AudioEchoFilter>(voice); IsAlive(copy))
        {
            copy->set_delay(echoFilter->get_delay());
            copy->set_decayRatio(echoFilter->get_decayRatio());
            copy->set_wetMix(echoFilter->get_wetMix());
            copy->set_dryMix(echoFilter->get_dryMix());
        }
    if (IsAlive(highPassFilter))
        if (auto* copy = AddComponentTo<ZizavEngine::AudioHighPassFilter>(voice); IsAlive(copy))
        {
            copy->set_cutoffFrequency(highPassFilter->get_cutoffFrequency());
            copy->set_highpassResonanceQ(highPassFilter->get_highpassResonanceQ());
        }
    if (IsAlive(lowPassFilter))
        if (auto* copy = AddComponentTo<ZizavEngine::AudioLowPassFilter>(voice); IsAlive(copy))
        {
            copy->set_cutoffFrequency(lowPassFilter->get_cutoffFrequency());
            copy->set_lowpassResonanceQ(lowPassFilter->get_lowpassResonanceQ());
        }
    if (IsAlive(reverbFilter))
        if (auto* copy = AddComponentTo<ZizavEngine::AudioReverbFilter>(voice); IsAlive(copy))
        {
            if (reverbFilter->get_reverbPreset() != kUserReverbPreset)
                copy->set_reverbPreset(reverbFilter->get_reverbPreset());
            else
            {
                copy->set_reverbPreset(kUserReverbPreset);
                copy->set_dryLevel(reverbFilter->get_dryLevel());
                copy->set_room(reverbFilter->get_room());
                copy->set_roomHF(reverbFilter->get_roomHF());
                copy->set_roomLF(reverbFilter->get_roomLF());
                copy->set_decayTime(reverbFilter->get_decayTime());
                copy->set_decayHFRatio(reverbFilter->get_decayHFRatio());
                copy->set_reflectionsLevel(reverbFilter->get_reflectionsLevel());
                copy->set_reflectionsDelay(reverbFilter->get_reflectionsDelay());
                copy->set_hfReference(reverbFilter->get_hfReference());
                copy->set_lfReference(reverbFilter->get_lfReference());
                copy->set_density(reverbFilter->get_density());
                copy->set_diffusion(reverbFilter->get_diffusion());
            }
        }
}

// Returns true while the particles go on. The rate follows the time left, doubled above 2: 4
// seconds give 8, 2.5 give 5, but 2 gives 2. The caller's timer runs down only while the system
// plays.
bool FadeHitEmission(ZizavEngine::ParticleSystem* particles, float& timeLeft, float delta)
{
    if (!IsAlive(particles) || !particles->get_isPlaying())
        return false;
    if (timeLeft <= 0.0f)
    {
        particles->Stop(true, 1);
        return false;
    }
    SetEmissionRate(particles, timeLeft > 2.0f ? timeLeft * 2.0f : timeLeft);
    timeLeft -= delta;
    return true;
}

const char* CharacterPart::FaceNameOf(std::int32_t kind)
{
    return kind >= 0 && kind < kExpressionCount ? CharacterNames::FaceNames[kind] : nullptr;
}

void CharacterPart::PlayExpression(std::int32_t kind, float seconds)
{
    StartCoroutine(PlayExpressionRoutine(kind, seconds));
}

// expressionBusy keeps speed faces and new shocks out during the wait. The return to kNeutral
// stamps expressionTime, so ChooseSpeedExpression waits one second more: after a 1 second kShock
// the speed shows again after about 2.
plat::do2rur::Iterator CharacterPart::PlayExpressionRoutine(std::int32_t kind, float seconds)
{
    expressionBusy = true;
    SetExpression(kind);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(seconds);
    SetExpression(kNeutral);
    expressionBusy = false;
}

// Works only while a level is being built or the flow is at kFlowScreen10. In other states the
// moods do not fade, and stored reactions and reliefs wait.
void CharacterPart::UpdateMood()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::IsInstantiated() ? GenericSingleton<LevelFlowManager>::GetInstance() : nullptr;
    LevelManager* level = LevelManager::Current();
    const bool building = flow != nullptr && flow->get_IsState4() && IsAlive(level) && level->get_GameState() == GameState::Building;
    if (!building && !(flow != nullptr && flow->get_State() == kFlowScreen10))
    {
        moodTimerArmed = false;
        return;
    }
    // Has to precede the rest, because it decides staring, on which the branches below depend.
    UpdateGaze();
    const float delta = ZizavEngine::Time::get_deltaTime();
    moodA = Decayed(moodA, 0.997f, delta);
    moodB = Decayed(moodB, 0.999f, delta);
    float first = 0.0f;
    float second = 0.0f;
    if (reliefPending)
    {
        reliefPending = false;
        if (IsAlive(reactions) && reactions->TryGetEntry(reliefId, first, second))
        {
            moodA = std::clamp(moodA - first, 0.0f, 100.0f);
            moodB = std::clamp(moodB - second, 0.0f, 100.0f);
        }
    }
    const float now = ZizavEngine::Time::get_time();
    if (!staring)
    {
        // The first pass without a stare only arms the timer, so kGlad comes after a full 5 to 9
        // seconds. A new wait is drawn even if the last expression is too recent to be replaced.
        if (!moodTimerArmed)
        {
            moodTimerArmed = true;
            nextMoodTime = now + ZizavEngine::Random::Range(5.0f, 9.0f);
        }
        if (now >= nextMoodTime)
        {
            nextMoodTime = now + ZizavEngine::Random::Range(5.0f, 9.0f);
            if (now - expressionTime > 3.0f)
                PlayExpression(kGlad, 1.5f);
        }
        return;
    }
    moodTimerArmed = false;
    if (!reactionPending)
        return;
    reactionPending = false;
    const bool known = IsAlive(reactions) && reactions->TryGetEntry(reactionId, first, second);
    if (known)
    {
        moodA = std::clamp(moodA + first, 0.0f, 100.0f);
        moodB = std::clamp(moodB + second, 0.0f, 100.0f);
    }
    const bool calm = now - expressionTime > 3.0f;
    // Each mood serves as a chance in percent: a moodA of 30 raised by 20 gives kGlad half of the
    // time. When the moodB branch is taken, a failed roll does not fall back to kGlad. An unknown
    // id still rolls on moodA.
    if (known && moodB >= 50.0f && second != 0.0f)
    {
        if (ZizavEngine::Random::Range(0.0f, 100.0f) < moodB && calm)
            PlayExpression(kFast, 1.5f);
    }
    else if (ZizavEngine::Random::Range(0.0f, 100.0f) < moodA && calm)
        PlayExpression(kGlad, 1.5f);
}

void CharacterPart::UpdateGaze()
{
    const float now = ZizavEngine::Time::get_time();
    const float delta = ZizavEngine::Time::get_deltaTime();
    // A recent reaction replaces the look point for 1.5 seconds. A reactionTime of 0 counts as no
    // reaction, which matters just after the clock starts.
    if (now - reactionTime < 1.5f && reactionTime > 0.0f)
    {
        lookingAtPoint = true;
        lookPoint = reactionPoint;
    }
    const Vector3 own = get_transform()->get_position();
    if (lookingAtPoint)
    {
        const float dx = lookPoint.x - own.x;
        const float dy = lookPoint.y - own.y;
        const float planar = std::sqrt(dx * dx + dy * dy);
        // A stare lasts about 8 seconds, then ends with the kShock face and an early blink.
        // stareTimer falls only in passes without a look point, so a new stare needs some 7
        // seconds of looking elsewhere first.
        if (!staring && stareTimer < 1.0f && planar < stareDistance)
            staring = true;
        if (staring)
        {
            stareTimer += delta;
            if (stareTimer > 8.0f)
            {
                if (IsAlive(faceSelector))
                    faceSelector->SelectByName(CharacterNames::FaceNames[kShock]);
                staring = false;
                blinkTimer = 0.2f;
            }
        }
        // Keeps the target within length 1: an offset of (3, 4) becomes (0.6, 0.8), while (0.3,
        // 0.4) stays, so the eyes return to the middle as the point gets close.
        gazeTarget = planar > 1.0f ? Vector2 {dx / planar, dy / planar} : Vector2 {dx, dy};
        gaze = CharacterMoveTowards(gaze, gazeTarget, 8.0f * delta);
        if (IsAlive(pupil))
        {
            const Vector3 at = pupil->get_localPosition();
            const Vector3 wanted {gazeTarget.x * 0.035f, gazeTarget.y * 0.035f, at.z};
            // The pupil rests until it is more than 0.0105 off, 0.3 of its full travel of 0.035,
            // so small changes do not make it tremble. The cap of 1 keeps a long frame from
            // overshooting.
            if (CharacterDistance(at, wanted) > 0.0105f)
                pupil->set_localPosition(CharacterLerp(at, wanted, std::min(1.0f, 4.0f * delta)));
        }
        return;
    }
    staring = false;
    stareTimer = std::max(0.0f, stareTimer - delta);
    if (now >= nextGlanceTime)
    {
        nextGlanceTime = now + ZizavEngine::Random::Range(2.0f, 4.0f);
        Vector2 r = RandomInDisc();
        if (CharacterLength(Vector2 {r.x - gazeTarget.x, r.y - gazeTarget.y}) < 0.3f)
            r = RandomInDisc();
        const float length = CharacterLength(r);
        // The fifth root pushes glances outward: a draw of length 0.03125 becomes 0.5, while 1
        // stays 1. The guard avoids dividing by zero for a draw at the centre.
        const float scaled = length > 1e-6f ? std::pow(length, 0.2f) / length : 0.0f;
        gazeTarget = Vector2 {r.x * scaled, r.y * scaled};
    }
    gaze = CharacterMoveTowards(gaze, gazeTarget, 2.0f * delta);
}

Vector3 CharacterPart::BreathScale(float t)
{
    return Vector3 {1.0f + ZizavEngine::Mathf::PingPong(0.1f + 0.2f * t, 0.1f), 0.9f + ZizavEngine::Mathf::PingPong(0.2f * t, 0.1f), 1.0f};
}

Vector3 CharacterPart::BreathOffset(float t)
{
    return Vector3 {0.0f, -ZizavEngine::Mathf::PingPong(0.1f + 0.2f * t, 0.1f), 0.0f};
}

void CharacterPart::Breathe()
{
    if (breathingOff || !IsAlive(body))
        return;
    breathTime += ZizavEngine::Time::get_deltaTime();
    body->set_localScale(BreathScale(breathTime));
    body->set_localPosition(BreathOffset(breathTime));
}

// y is the top edge and height runs down from it. With x 5 and width 40 the sides lie at 1 and 49,
// a tenth of the width further out. Nothing limits the position upwards.
bool CharacterPart::InsideArea(Vector3 position, float x, float y, float width, float height)
{
    return position.y >= y - height && position.x >= x - 0.1f * width && position.x <= x + 1.1f * width;
}

void CharacterPart::WatchStillnessAndBounds()
{
    LevelManager* level = LevelManager::Current();
    if (!IsAlive(level) || level->get_GameState() != GameState::Running)
        return;
    const Vector3 position = get_transform()->get_position();
    // Measures from stillPosition, which moves only after more than 0.1 units, not from the last
    // frame. A crawl of 0.03 units a second breaks away after some 3.4 seconds; at 0.01 the 5
    // seconds pass first and the machine counts as still.
    if (CharacterDistance(position, stillPosition) <= 0.1f)
    {
        stillTime += ZizavEngine::Time::get_deltaTime();
        if (stillTime > 5.0f)
        {
            stuckReported = true;
            TypedEvent<MachineStillEvent>::Send(MachineStillEvent {1, true});
        }
    }
    else
    {
        stillTime = 0.0f;
        stillPosition = position;
    }
    if (!get_CheckBounds())
        return;
    LevelCamera* camera = LevelCamera::Current();
    if (!IsAlive(camera))
        return;
    // InsideArea takes the four components as left, top, width and height. The event repeats in
    // each pass spent outside, so listeners have to cope with that.
    const ZizavEngine::Vector4 area = camera->get_Bounds();
    if (!InsideArea(position, area.x, area.y, area.z, area.w))
        TypedEvent<MachineOutOfBoundsEvent>::Send(MachineOutOfBoundsEvent {0});
}
}
