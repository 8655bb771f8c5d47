/*
 * Simulates and draws the legacy particle components, from emission through ageing to quads in a
 * vertex buffer. Each update walks a shared list of active emitters; an emitter adds particles to
 * its own vector, then hands that vector to the animator on the same game object and marks the
 * renderer's transform dirty. The renderer later rebuilds its bounds from the result, copies
 * particles and camera values into a per-frame record, and turns that record into geometry when
 * the node is drawn. Three file-wide random generators feed all emitters, so the order of emitters
 * and of random draws decides what every particle looks like.
 */
#include "Modules/ParticleSystem/legacy/LegacyParticles.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

IMPLEMENT_OBJECT_CLASS(ParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)
IMPLEMENT_OBJECT_CLASS(EllipsoidParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)
IMPLEMENT_OBJECT_CLASS(ParticleAnimator)
IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)
IMPLEMENT_OBJECT_CLASS(ParticleRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)

namespace
{
// Three separate streams: per-step forces, the setup of new particles, and emission rates. Extra
// draws in one do not shift the results of the others.
LegacyRand s_AnimatorRand(2);
LegacyRand s_EllipsoidRand(3);
LegacyRand s_EmitterRand(5);
// Emitters whose game object is active, in the order they became active.
std::vector<ParticleEmitter*> s_Emitters;

constexpr float kLegacyTwoPi = 6.2831855f;

// Turns a step length into steps per second. Lengths of 1e-5 or less give 1 rather than a huge or
// infinite factor.
float SafeReciprocal(float x)
{
    return x > 1e-5f ? 1.0f / x : 1.0f;
}

Matrix3x3f RotationOf(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    return m;
}

// Vectors too short to have a dependable direction become zero, so callers can scale the result
// without meeting a division by zero.
Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}

void Emitter_set_emit(ScriptingObjectPtr self, bool value)
{
    Scripting::ScriptingObjectToNativeOrRaise<ParticleEmitter>(self).SetEmit(value);
}

// Called by the renderer update manager for renderers marked dirty; ParticleEmitter::Update does
// the marking, so bounds follow the particles even when the object stands still.
void UpdateLegacyRendererTransform(Renderer& renderer)
{
    renderer.UpdateTransformInfo();
}

// Every scene load starts the generators again, so a level's particles come out the same each
// time it is loaded.
void ReseedLegacyGenerators()
{
    // These are the seeds the generators are constructed with. Changing one changes the look of
    // every scene that draws from that stream.
    s_AnimatorRand.Seed(2);
    s_EllipsoidRand.Seed(3);
    s_EmitterRand.Seed(5);
}

// Emitters also step while the scene loader integrates a loaded scene.
void UpdateEmittersWhileIntegrating(RuntimeScene*, int)
{
    ParticleEmitter::UpdateAll();
}
}

// Hooks the emitters into the player loop, scene loading, scripting and renderer updates. It runs
// when the ellipsoid emitter class is initialized, and CleanupLegacyParticles takes back the loop
// and scene hooks and the renderer type.
void InitializeLegacyParticles()
{
    ReseedLegacyGenerators();
    gPlayerLoopCallbacks.entries[83] = &ParticleEmitter::UpdateAll;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // The Contains checks keep a repeated initialization from registering a callback twice, which
    // would step the emitters twice for one event.
    if (!callbacks.resetAfterSceneLoad.Contains(reinterpret_cast<void*>(&ReseedLegacyGenerators), nullptr))
        callbacks.resetAfterSceneLoad.Register(&ReseedLegacyGenerators, nullptr, nullptr);
    if (!callbacks.sceneObjectsLoaded.Contains(reinterpret_cast<void*>(&UpdateEmittersWhileIntegrating), nullptr))
        callbacks.sceneObjectsLoaded.Register(&UpdateEmittersWhileIntegrating, nullptr, nullptr);
    scripting_add_internal_call("ZizavEngine.ParticleEmitter::set_emit", reinterpret_cast<const void*>(&Emitter_set_emit));
    GetRendererUpdateManager().RegisterRendererType(kRendererParticle, &UpdateLegacyRendererTransform);
}

void CleanupLegacyParticles()
{
    gPlayerLoopCallbacks.entries[83] = nullptr;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // Function pointer and null user data must be the same pair that was registered, or the entry
    // is not found.
    callbacks.resetAfterSceneLoad.Unregister(reinterpret_cast<void*>(&ReseedLegacyGenerators), nullptr);
    callbacks.sceneObjectsLoaded.Unregister(reinterpret_cast<void*>(&UpdateEmittersWhileIntegrating), nullptr);
    GetRendererUpdateManager().UnregisterRendererType(kRendererParticle);
}

void ParticleEmitter::RegisterClass()
{
    ObjectClassOptions options;
    options.isAbstract = true;
    RegisterObjectClass<ParticleEmitter>(88, "ParticleEmitter", options);
}

void EllipsoidParticleEmitter::RegisterClass()
{
    ObjectClassOptions options;
    // The whole module starts and stops with this class; the base emitter, the animator and the
    // renderer register no hooks of their own.
    options.initializeClass = [] { InitializeLegacyParticles(); };
    options.cleanupClass = [] { CleanupLegacyParticles(); };
    RegisterObjectClass<EllipsoidParticleEmitter>(15, "EllipsoidParticleEmitter", options);
}

void ParticleAnimator::RegisterClass()
{
    RegisterObjectClass<ParticleAnimator>(12, "ParticleAnimator", ObjectClassOptions());
}

void ParticleRenderer::RegisterClass()
{
    RegisterObjectClass<ParticleRenderer>(26, "ParticleRenderer", ObjectClassOptions());
}

ParticleEmitter::ParticleEmitter(MemLabelId label, ObjectCreationMode mode)
    : Zizav::Component(label, mode)
    , m_Enabled(true)
    , m_Emit(true)
    , minSize(0.1f)
    , maxSize(0.1f)
    , minEnergy(3.0f)
    , maxEnergy(3.0f)
    , minEmission(50.0f)
    , maxEmission(50.0f)
    , emitterVelocityScale(0.05f)
    , worldVelocity(0, 0, 0)
    , localVelocity(0, 0, 0)
    , tangentVelocity(0, 0, 0)
    , rndVelocity(0, 0, 0)
    , useWorldSpace(true)
    , rndRotation(false)
    , rndAngularVelocity(0.0f)
    , angularVelocity(0.0f)
    , m_OneShot(false)
    , m_EmitterPosition(0, 0, 0)
    , m_PreviousEmitterPosition(0, 0, 0)
    , m_EmissionAccumulator(0.0f)
    , m_FirstEmission(true)
    , m_Listed(false)
{
}

// The list holds raw pointers, so an emitter has to leave it before its memory goes.
ParticleEmitter::~ParticleEmitter()
{
    UpdateManagerState(false);
}

// Readies the emitter after loading or activation. The position is reset before the emitter is
// listed, so its first step does not see a jump from wherever it stood earlier.
void ParticleEmitter::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    const bool active = IsActive();
    if (active)
        ResetEmitterPosition();
    // An empty vector is what lets a one-shot emitter burst, so clearing makes it fire again.
    if (m_OneShot)
        m_Particles.clear();
    UpdateManagerState(active);
}

void ParticleEmitter::DeactivateComponent(int mode)
{
    Super::DeactivateComponent(mode);
    // An autodestruct that waits for emission to have been on and then off must see it on again
    // after the next activation.
    m_Info.hadEverEmitOn = false;
    UpdateManagerState(false);
}

// Enters or leaves the update list. The m_Listed flag mirrors membership, so repeated calls with
// the same state neither duplicate the entry nor search for it. Erasing keeps the order of the
// rest, which matters because emitters draw from shared generators in list order.
void ParticleEmitter::UpdateManagerState(bool active)
{
    if (active == m_Listed)
        return;
    m_Listed = active;
    if (active)
        s_Emitters.push_back(this);
    else
        s_Emitters.erase(std::remove(s_Emitters.begin(), s_Emitters.end(), this), s_Emitters.end());
}

// Steps every listed emitter once by the frame's delta time. It can run more than once between two
// frames, since scene integration calls it too, and each call is a full step.
void ParticleEmitter::UpdateAll()
{
    // Also called while a loaded scene is integrated, which may come before the time manager.
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr || s_Emitters.empty())
        return;
    const float dt = time->GetDeltaTime();
    // A step this short counts as paused. It also keeps the later division by the step length well
    // behaved.
    if (dt < 0.0001f || !IsPlaying())
        return;
    // Updates may destroy game objects (autodestruct): walk a copy and skip the ones gone.
    const std::vector<ParticleEmitter*> emitters = s_Emitters;
    // The copied pointer is only compared until it is found in the live list, so a destroyed
    // emitter is never dereferenced. Emitters added during the walk wait for the next call.
    for (ParticleEmitter* emitter : emitters)
        if (std::find(s_Emitters.begin(), s_Emitters.end(), emitter) != s_Emitters.end())
            emitter->Update(dt);
}

// One step in fixed order: publish the settings to m_Info, emit, animate, then mark the renderer.
// The animator reads m_Info, and particles emitted here are already aged by this same step.
void ParticleEmitter::Update(float dt)
{
    GameObject* object = GetGameObjectPtr();
    if (object == nullptr || !object->IsActiveInHierarchy() || !m_Enabled)
        return;
    // Starts from the emitted size each step. The animator raises maxParticleSize afterwards when
    // particles grow, so growth does not pile up from step to step.
    m_Info.maxEmitterParticleSize = m_Info.maxParticleSize = maxSize;
    m_Info.maxEnergy = maxEnergy < 0.0f ? 0.0f : std::min(maxEnergy, 1e20f);
    m_Info.useWorldSpace = useWorldSpace;
    if (m_Emit)
        m_Info.hadEverEmitOn = true;
    m_Info.isEmitOn = m_Emit;
    ParticleAnimator* animator = object->QueryComponent<ParticleAnimator>();
    // A spent one-shot emitter whose animator is ready to autodestruct must not burst again.
    // Skipping the emission leaves the vector empty, and the animator update below then destroys
    // the object.
    if (m_Emit && !(animator != nullptr && m_OneShot && m_Particles.empty() && animator->ShouldAutodestruct(m_Info)))
        TimedEmit(dt);
    if (animator != nullptr)
        animator->Update(m_Particles, m_Info, dt);
    // Bounds depend on the particles as well as on the transform, so they are refreshed after each
    // step. A scene handle of -1 is left alone.
    if (ParticleRenderer* renderer = object->QueryComponent<ParticleRenderer>())
        if (renderer->GetSceneHandle() != -1)
            GetRendererUpdateManager().DirtyTransform(*renderer);
}

// Switching emission off keeps an active emitter listed, so the particles it already has go on
// ageing until they die.
void ParticleEmitter::SetEmit(bool on)
{
    if (on == m_Emit)
        return;
    m_Emit = on;
    UpdateManagerState(GetGameObjectPtr() != nullptr && IsActive());
    // While emission is off the stored position goes stale. Without the reset the first new
    // particles would be strewn between the old place and the current one.
    if (on)
        ResetEmitterPosition();
}

// Clearing keeps the vector's capacity. A one-shot emitter that is still emitting finds its vector
// empty on the next step and bursts again.
void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    UpdateManagerState(GetGameObjectPtr() != nullptr && IsActive());
}

// Works out how many particles this step owes and passes them to Emit. Capacity serves as the
// particle limit: it is reserved for the highest rate times the longest life and does not shrink
// when the settings are lowered.
void ParticleEmitter::TimedEmit(float dt)
{
    // A steady emitter rounds up and a one-shot one rounds to nearest. With the defaults, 50 a
    // second for 3 seconds make 150 particles and n comes out as 151; a one-shot burst of 50 gives
    // 50.
    const float need = m_OneShot ? std::min(maxEmission, 16250.0f) + 0.5f : std::min(maxEmission * maxEnergy, 16250.0f) + 0.9999999f;
    const size_t n = need > 0.0f ? size_t(need) : 0;
    if (m_Particles.capacity() < n)
        m_Particles.reserve(n);
    float rate = s_EmitterRand.Range(minEmission, maxEmission);
    if (float(n) < rate)
        rate = float(n);
    unsigned count;
    // A one-shot emitter fires its whole rate as a single burst, and only when no particle is left
    // from the last one.
    if (m_OneShot)
        count = m_Particles.empty() ? unsigned(std::max(rate + 0.5f, 0.0f)) : 0u;
    else
    {
        // The fraction is carried between steps. At 50 a second and 1/60 second steps the first
        // sum is 0.833 and emits nothing; the second is 1.667, emits one and carries 0.667. The
        // clamp to zero comes before the conversion because a negative float has no defined
        // unsigned value.
        const float a = rate * dt + m_EmissionAccumulator;
        count = unsigned(std::max(a, 0.0f));
        m_EmissionAccumulator = a - float(count);
    }
    // Particles that find no room are dropped and not owed later, as the accumulator has already
    // been charged for them. Staying within capacity also means that emitting here does not
    // reallocate the vector.
    const size_t room = m_Particles.capacity() - m_Particles.size();
    count = unsigned(std::min<size_t>(count, room));
    if (useWorldSpace)
    {
        // Keeps the last step's position before taking the new one. The pair gives the path new
        // particles are spread along and the motion they inherit.
        m_PreviousEmitterPosition = m_EmitterPosition;
        m_EmitterPosition = GetGameObject().GetTransform().GetPosition();
    }
    else
        m_PreviousEmitterPosition = m_EmitterPosition = Vector3f(0, 0, 0);
    if (count >= 1)
        Emit(count, SafeReciprocal(dt));
}

// Appends up to n particles and sets up just those, leaving older ones untouched. The total is
// held to kMaxParticles, so a request may be met in part or not at all.
void ParticleEmitter::Emit(unsigned n, float inverseDeltaTime)
{
    if (n == 0)
        return;
    // On the first emission both positions become the current one; otherwise particles would trail
    // in from a position that was never a real previous step.
    if (m_FirstEmission)
    {
        ResetEmitterPosition();
        m_FirstEmission = false;
    }
    const size_t oldSize = m_Particles.size();
    const size_t newSize = std::min(oldSize + n, kMaxParticles);
    if (newSize == oldSize)
        return;
    m_Particles.resize(newSize, LegacyParticle {});
    Vector3f velocity;
    Matrix3x3f rotation;
    CalcOffsets(inverseDeltaTime, velocity, rotation);
    SetupParticles(m_Particles, velocity, rotation, oldSize);
}

// Gives the velocity and rotation shared by all particles of one emission, in the space the
// particles are simulated in.
void ParticleEmitter::CalcOffsets(float inverseDeltaTime, Vector3f& velocity, Matrix3x3f& rotation)
{
    Transform& transform = GetGameObject().GetTransform();
    if (useWorldSpace)
    {
        m_EmitterPosition = transform.GetPosition();
        rotation = RotationOf(transform.GetRotation());
        // The emitter's own speed is partly inherited. A move of 0.1 in a step of 1/60 second is 6
        // units a second, and the default scale of 0.05 passes on 0.3.
        velocity = rotation.MultiplyVector3(localVelocity) + worldVelocity +
                   (m_EmitterPosition - m_PreviousEmitterPosition) * inverseDeltaTime * emitterVelocityScale;
    }
    else
    {
        // In local simulation the particles already live in the emitter's axes, so nothing is
        // rotated and only the world velocity has to be brought into them.
        rotation = Matrix3x3f::identity;
        velocity = localVelocity + transform.InverseTransformDirection(worldVelocity);
    }
}

void ParticleEmitter::ResetEmitterPosition()
{
    if (useWorldSpace && GetGameObjectPtr() != nullptr)
        m_EmitterPosition = m_PreviousEmitterPosition = GetGameObject().GetTransform().GetPosition();
    else
        m_EmitterPosition = m_PreviousEmitterPosition = Vector3f(0, 0, 0);
}

// Draws from the particle setup stream, not the rate stream, and before SetupParticle makes its
// other draws. Moving the call would change every later value.
void ParticleEmitter::InitParticleEnergy(LegacyParticle& particle, float dt)
{
    const float e = s_EllipsoidRand.Range(minEnergy, maxEnergy);
    particle.startEnergy = e < 0.0f ? 0.0f : std::min(e, 1e20f);
    // The animator subtracts dt in the same update, so adding it here starts the particle at its
    // full life. The extra 0.001 lets even a particle of zero life survive that first step.
    particle.energy = (particle.startEnergy + dt) + 0.001f;
}

// The same list of calls serves reading and writing, so one order of fields holds for both.
template<class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Transfer(m_Emit, "m_Emit");
    transfer.Align();
    transfer.Transfer(minSize, "minSize");
    transfer.Transfer(maxSize, "maxSize");
    transfer.Transfer(minEnergy, "minEnergy");
    transfer.Transfer(maxEnergy, "maxEnergy");
    transfer.Transfer(minEmission, "minEmission");
    transfer.Transfer(maxEmission, "maxEmission");
    transfer.Transfer(worldVelocity, "worldVelocity");
    transfer.Transfer(localVelocity, "localVelocity");
    transfer.Transfer(rndVelocity, "rndVelocity");
    transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
    // Version 1 data holds this scale 40 times larger: a stored 2 becomes 0.05. Only the
    // version-checking read is compiled with the conversion.
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        if (transfer.FileVersionAtMost(1))
            emitterVelocityScale /= 40.0f;
    transfer.Transfer(tangentVelocity, "tangentVelocity");
    transfer.Transfer(angularVelocity, "angularVelocity");
    transfer.Transfer(rndAngularVelocity, "rndAngularVelocity");
    transfer.Transfer(rndRotation, "rndRotation");
    transfer.Transfer(useWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
}

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemLabelId label, ObjectCreationMode mode)
    : ParticleEmitter(label, mode)
    , m_Ellipsoid(1, 1, 1)
    , m_MinEmitterRange(0.0f)
{
}

// Places one particle in the ellipsoid and gives it speed, spin, colour and size. V and R come
// from CalcOffsets and are already in simulation space. The sequence of random draws is part of
// the result: adding, removing or reordering one changes this particle and all later ones.
void EllipsoidParticleEmitter::SetupParticle(LegacyParticle& particle, const Vector3f& V, const Matrix3x3f& R, float dt)
{
    LegacyRand& rand = s_EllipsoidRand;
    InitParticleEnergy(particle, dt);
    // Five separate initializers run left to right, which fixes the order of the draws; as
    // arguments of one call their order would be open.
    const float t1 = rand.GetFloat(), t2 = rand.GetFloat(), t3 = rand.GetFloat(), t4 = rand.GetFloat(), t5 = rand.GetFloat();
    // A random part of the step, as if the particle had been born somewhere within it. A steady
    // stream then shows no clumps at frame intervals.
    const float s = (1.0f - t1) * dt;
    // An even z together with an even angle spreads directions evenly over the sphere, without
    // crowding at the poles.
    const float z = 1.0f - 2.0f * t3;
    const float a = (1.0f - t4) * kLegacyTwoPi;
    // The cube root makes the filling even by volume. The cube of r lies between m_MinEmitterRange
    // and 1: a range of 0 fills the ellipsoid, 0.125 leaves the inner half of the radius empty,
    // and 1 keeps particles on the surface.
    const float r = std::pow(m_MinEmitterRange * t5 + (1.0f - t5), 0.33333334f);
    // Rounding can push z * z slightly above 1, and the clamp keeps the square root from giving no
    // number.
    const float ring = std::sqrt(std::max(1.0f - z * z, 0.0f));
    const Vector3f p(m_Ellipsoid.x * r * ring * std::cos(a), m_Ellipsoid.y * r * ring * std::sin(a), m_Ellipsoid.z * r * z);
    // Starts at the previous emitter position, adds the drift since birth and a random share of
    // the emitter's move, then the offset in the ellipsoid. A fast emitter thus leaves a
    // continuous trail rather than separate clouds.
    particle.position = m_PreviousEmitterPosition + V * s + (m_EmitterPosition - m_PreviousEmitterPosition) * t2 + R.MultiplyVector3(p);
    particle.velocity = V;
    // The random velocity is a point picked evenly by volume in a unit ball, stretched by
    // rndVelocity per axis and turned with the emitter.
    const float z2 = rand.Range(-1.0f, 1.0f);
    const float a2 = rand.Range(0.0f, kLegacyTwoPi);
    const float r2 = std::pow(rand.GetFloat(), 0.33333334f);
    const float ring2 = std::sqrt(std::max(1.0f - z2 * z2, 0.0f));
    particle.velocity += R.MultiplyVector3(
        Vector3f(rndVelocity.x * ring2 * std::cos(a2) * r2, rndVelocity.y * ring2 * std::sin(a2) * r2, rndVelocity.z * z2 * r2));
    // Draws only when random rotation is on, so switching the option also shifts the draws that
    // follow.
    particle.rotation = rndRotation ? rand.Range(0.0f, kLegacyTwoPi) : 0.0f;
    // The settings are in degrees a second and the particle keeps radians: 90 becomes about 1.571.
    particle.angularVelocity = (angularVelocity + rand.Range(-rndAngularVelocity, rndAngularVelocity)) / 360.0f * 2.0f * 3.14159265f;
    // T1 is level and at right angles to the particle's offset, so it makes particles circle the
    // emitter's y axis. It is zero for a particle exactly on that axis. T3 below points straight
    // away from the centre.
    const Vector3f T1 = NormalizedOrZero(Vector3f(p.z, 0, -p.x));
    const Vector3f T2 = NormalizedOrZero(Vector3f(p.x, 0, -p.y));
    const Vector3f T3 = NormalizedOrZero(p);
    particle.velocity += R.MultiplyVector3(T1 * tangentVelocity.x);
    particle.velocity += R.MultiplyVector3(T2 * tangentVelocity.y);
    particle.velocity += R.MultiplyVector3(T3 * tangentVelocity.z);
    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = rand.Range(minSize, maxSize);
}

// Sets up the particles from index first to the end and widens the bounds by each. Without an
// animator this is the only place where the box grows.
void EllipsoidParticleEmitter::SetupParticles(std::vector<LegacyParticle>& particles, const Vector3f& V, const Matrix3x3f& R, size_t first)
{
    const float dt = GetTimeManager().GetDeltaTime();
    for (size_t i = first; i < particles.size(); ++i)
    {
        SetupParticle(particles[i], V, R, dt);
        m_Info.Grow(particles[i].position);
    }
}

template<class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid");
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

ParticleAnimator::ParticleAnimator(MemLabelId label, ObjectCreationMode mode)
    : Zizav::Component(label, mode)
    , doesAnimateColor(true)
    , worldRotationAxis(0, 0, 0)
    , localRotationAxis(0, 0, 0)
    , sizeGrow(0.0f)
    , rndForce(0, 0, 0)
    , force(0, 0, 0)
    , damping(1.0f)
    , stopSimulation(false)
    , autodestruct(0)
{
    const uint8_t alphas[5] = {10, 180, 255, 180, 10};
    for (int i = 0; i < 5; ++i)
        colorAnimation[i] = ColorRGBA32(255, 255, 255, alphas[i]);
}

// State 1 waits until emission has been on and is now off; state 2 is ready at once. Update moves
// 1 to 2 as soon as it sees particles. In either state the object goes only when Update finds no
// particle left.
bool ParticleAnimator::ShouldAutodestruct(const ParticleEmitterInfo& info) const
{
    return autodestruct != 0 && IsPlaying() && (autodestruct == 2 || (info.hadEverEmitOn && !info.isEmitOn));
}

void ParticleAnimator::Update(std::vector<LegacyParticle>& particles, ParticleEmitterInfo& info, float dt)
{
    if (particles.empty())
    {
        if (ShouldAutodestruct(info))
            DestroyObjectDelayed(GetGameObjectPtr(), -100.0f);
        return;
    }
    if (autodestruct == 1)
        autodestruct = 2;
    // A stopped simulation neither ages nor moves its particles. The box is kept as well, since
    // clearing it without a pass over the particles would leave it empty.
    if (stopSimulation)
        return;
    // UpdateAnimator grows the box again from the survivors, so it can shrink as particles die.
    info.ClearBox();
    UpdateAnimator(particles, info, dt);
    // An upper limit for the size over the longest life, used to pad the bounds. A growth of 1
    // over 3 seconds allows 2 to the power 3, or 8 times the emitted size; shrinking particles are
    // largest at birth.
    info.maxParticleSize = sizeGrow < 0.0f ? info.maxEmitterParticleSize : std::pow(sizeGrow + 1.0f, info.maxEnergy) * info.maxEmitterParticleSize;
}

// Ages, colours and moves every particle once and removes the dead. Rates given per second are
// turned into factors for this step before the loop.
void ParticleAnimator::UpdateAnimator(std::vector<LegacyParticle>& particles, ParticleEmitterInfo& info, float dt)
{
    const Transform& transform = GetGameObject().GetTransform();
    // The turning axis is the sum of a world and a local part, both expressed in the space of the
    // velocities.
    const Vector3f A = info.useWorldSpace ? worldRotationAxis + RotationOf(transform.GetRotation()).MultiplyVector3(localRotationAxis)
                                          : transform.InverseTransformDirection(worldRotationAxis) + localRotationAxis;
    // A growth of -1 per second or less shrinks to nothing; a negative base would give no number.
    const float growth = std::pow(std::max(sizeGrow + 1.0f, 0.0f), dt);
    // Damping is the share of speed kept after a second. With 0.5, sixty steps of 1/60 second
    // multiply to 0.5, whatever the frame rate.
    const float keep = std::pow(damping, dt);
    const Vector3f F = force * dt, N = rndForce * dt, W = A * dt;
    uint32_t keys[5];
    for (int k = 0; k < 5; ++k)
        std::memcpy(&keys[k], &colorAnimation[k], 4);
    size_t i = 0;
    while (i < particles.size())
    {
        LegacyParticle& p = particles[i];
        p.energy -= dt;
        if (p.energy <= 0.0f)
        {
            // The last particle fills the gap, so removal is cheap but order is not kept. The
            // index stays put because the moved particle has not been stepped yet.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        if (doesAnimateColor)
        {
            // Life runs down from 4 to 0 across the four gaps between five keys, so key 0 is birth
            // and key 4 is death. The cap keeps idx at 3 or less; a new particle with slightly
            // more than its full energy would otherwise index before the first key.
            const float k = std::min(4.0f * p.energy / p.startEnergy, 3.99999f);
            const unsigned idx = unsigned(k);
            const float f = k - float(idx);
            // With five eighths of the life left, k is 2.5, idx is 2 and the weight is 128,
            // halfway between keys 2 and 1. With the default alphas of 255 and 180 this gives 217.
            const uint32_t w = unsigned(f * 255.0f + 0.5f);
            const uint32_t a = keys[4 - idx], b = keys[3 - idx];
            const uint32_t lo = a & 0x00FF00FFu, hi = a & 0xFF00FF00u;
            // Blends two channels in one multiplication, with a spare byte above each for the
            // product. Negative differences wrap around in unsigned arithmetic and come out right
            // after the mask. The next line does the same for the other two channels.
            const uint32_t lo2 = (lo + ((w * ((b & 0x00FF00FFu) - lo)) >> 8)) & 0x00FF00FFu;
            const uint32_t hi2 = (w * (((b >> 8) & 0x00FF00FFu) - (hi >> 8)) + hi) & 0xFF00FF00u;
            const uint32_t colour = hi2 | lo2;
            std::memcpy(static_cast<void*>(&p.color), &colour, 4);
        }
        // Three statements rather than three constructor arguments, whose order of evaluation is
        // not fixed; the sequence of draws must be.
        const float r1 = s_AnimatorRand.Range(-N.x, N.x);
        const float r2 = s_AnimatorRand.Range(-N.y, N.y);
        const float r3 = s_AnimatorRand.Range(-N.z, N.z);
        // The velocity changes first and then moves the particle, so a force already shows in the
        // position of the same step.
        p.velocity = p.velocity * keep + F + Vector3f(r1, r2, r3);
        // The cross product with the axis adds a sideways push, which bends the path around the
        // axis.
        p.velocity = p.velocity + Cross(W, p.velocity);
        p.position += p.velocity * dt;
        p.size *= growth;
        info.Grow(p.position);
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
}

template<class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(doesAnimateColor, "Does Animate Color?");
    transfer.Align();
    static const char* const kNames[5] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]", "colorAnimation[3]", "colorAnimation[4]"};
    for (int i = 0; i < 5; ++i)
        transfer.Transfer(colorAnimation[i], kNames[i]);
    transfer.Transfer(worldRotationAxis, "worldRotationAxis");
    transfer.Transfer(localRotationAxis, "localRotationAxis");
    transfer.Transfer(sizeGrow, "sizeGrow");
    transfer.Transfer(rndForce, "rndForce");
    transfer.Transfer(force, "force");
    transfer.Transfer(damping, "damping");
    // A factor above 1 would speed particles up without end, and a negative one has no real
    // fractional power.
    damping = std::clamp(damping, 0.0f, 1.0f);
    transfer.Transfer(stopSimulation, "stopSimulation", 1);
    bool destruct = autodestruct != 0;
    transfer.Transfer(destruct, "autodestruct");
    // The data holds only on or off. Reading on keeps a state of 2 the animator had already
    // reached, else starts at 1; reading off gives 0. Writing leaves the state alone.
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead)
        autodestruct = destruct ? (autodestruct != 0 ? autodestruct : 1) : 0;
}

ParticleRenderer::ParticleRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererParticle)
    , m_StretchParticles(0)
    , m_LengthScale(2.0f)
    , m_VelocityScale(0.0f)
    , m_MaxParticleSize(0.25f)
    , xTile(1)
    , yTile(1)
    , cycles(1.0f)
    , m_CameraVelocityScale(0.0f)
{
}

void ParticleRenderer::Reset()
{
    Super::Reset();
    m_StretchParticles = 0;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    xTile = yTile = 1;
    cycles = 1.0f;
    m_CameraVelocityScale = 0.0f;
}

// The comparisons are written so that a value that is not a number also ends up as 0.
void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    m_MaxParticleSize = m_MaxParticleSize > 0.0f ? m_MaxParticleSize : 0.0f;
    xTile = std::max(xTile, 1);
    yTile = std::max(yTile, 1);
    cycles = cycles > 0.0f ? cycles : 0.0f;
}

void ParticleRenderer::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    UpdateUVAnimationFrames();
}

// Builds the texture rectangle of each sheet frame. An empty list stands for the whole texture,
// which is also the answer for a single tile or a sheet of more than 2^24 tiles.
void ParticleRenderer::UpdateUVAnimationFrames()
{
    xTile = std::max(xTile, 1);
    yTile = std::max(yTile, 1);
    // The product is taken in 64 bits, as two large tile counts would overflow an int.
    const int64_t n = int64_t(xTile) * int64_t(yTile);
    frameRects.clear();
    if (n <= 1 || n > (int64_t(1) << 24))
        return;
    frameRects.resize(size_t(n));
    for (int i = 0; i < int(n); ++i)
    {
        const int column = i % xTile, row = i / xTile;
        // Frames run left to right and from the top row down, while y grows upwards. On a sheet of
        // 4 by 2, frame 0 has its lower edge at 0.5; frame 5 is column 1, row 1, and starts at x
        // 0.25, y 0.
        frameRects[size_t(i)] = FrameRect {float(column) / float(xTile), 1.0f - 1.0f / float(yTile) - float(row) / float(yTile), 1.0f / float(xTile),
            1.0f / float(yTile)};
    }
}

// Recomputes matrices and bounds after the particles or the transform changed. The bounds start
// from the emitter's box of particle centres and are widened for stretching and for quad size.
void ParticleRenderer::UpdateTransformInfo()
{
    Transform* transform = GetLiveTransform();
    if (transform == nullptr)
        return;
    const Matrix4x4f world = transform->GetLocalToWorldMatrix();
    RendererTransformInfo& info = m_TransformInfo;
    // The first call has no earlier matrix, so the current one stands in and no motion appears.
    info.previousWorldMatrix = info.hasPrevious ? info.worldMatrix : world;
    info.hasPrevious = true;
    info.worldMatrix = world;
    ParticleEmitter* emitter = GetGameObject().QueryComponent<ParticleEmitter>();
    if (emitter == nullptr || emitter->GetParticles().empty())
    {
        info.worldAABB = info.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }
    else
    {
        const ParticleEmitterInfo& e = emitter->GetInfo();
        Vector3f lo = e.boundsMin, hi = e.boundsMax;
        if (m_StretchParticles == VelocityStretch)
            for (const LegacyParticle& p : emitter->GetParticles())
            {
                const float speed2 = SqrMagnitude(p.velocity);
                if (speed2 <= 1e-5f)
                    continue;
                // The far end of the stretched quad, as StretchedCorners places it when the
                // camera's velocity has no share. With speed 2, size 0.1, length scale 2 and
                // velocity scale 0 the factor is 0.1, so the tail lies 0.2 behind.
                const Vector3f tail = p.position - p.velocity * (m_VelocityScale + m_LengthScale * p.size / std::sqrt(speed2));
                lo = Vector3f(std::min(lo.x, tail.x), std::min(lo.y, tail.y), std::min(lo.z, tail.z));
                hi = Vector3f(std::max(hi.x, tail.x), std::max(hi.y, tail.y), std::max(hi.z, tail.z));
            }
        // Half the diagonal of a square of the largest size: a quad turned to any angle around its
        // centre stays within this distance.
        const float grow = e.maxParticleSize * 0.70710677f;
        const AABB box((lo + hi) * 0.5f, (hi - lo) * 0.5f + Vector3f(grow, grow, grow));
        Matrix4x4f inverse;
        InvertFull(world, inverse);
        // The emitter's box is in simulation space, so one of the two bounds is the box itself and
        // the other is derived from it.
        if (e.useWorldSpace)
        {
            info.worldAABB = box;
            TransformAABB(box, inverse, info.localAABB);
        }
        else
        {
            info.localAABB = box;
            TransformAABB(box, world, info.worldAABB);
        }
    }
    if (GetSceneHandle() != -1)
        GetGlobalIntermediateRenderers().GetBounds(GetSceneHandle()) = info.worldAABB;
}

// Draws from the copied record alone and does not touch the live particles, which may have changed
// since. Returns the number of draws, 0 when there is no buffer or nothing to show.
int ParticleRenderer::DrawRenderNode(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, uint32_t channels, int)
{
    const LegacyParticleRenderData& data = *static_cast<const LegacyParticleRenderData*>(queue.nodes[size_t(nodeIndex)].drawData);
    DynamicVBO* vbo = device.GetDynamicVBOIfAny();
    if (vbo == nullptr || data.particleCount <= 0)
        return 0;
    const uint32_t vertices = 4u * uint32_t(data.particleCount);
    DynamicVBOChunkHandle chunk;
    // 36 bytes a vertex are the nine floats GenerateGeometry writes, and four vertices make a
    // quad. Both numbers must change together with that layout.
    if (!vbo->GetChunk(36, vertices, 2, 0, DynamicVBO::kRenderModeQuads, &chunk))
        return 0;
    GenerateGeometry(static_cast<uint8_t*>(chunk.vertexAddress), data);
    vbo->ReleaseChunk(chunk, vertices, 0);
    // The corners are already in world space, so an identity matrix keeps them from being
    // transformed twice.
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    const uint32_t present = 0xF;
    vbo->DrawChunk(chunk, channels, present, GetInterleavedVertexDeclaration(device, present));
    return 1;
}

int ParticleRenderer::DrawRenderNodes(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t channels)
{
    int draws = 0;
    for (int i = 0; i < batch.count; ++i)
        draws += DrawRenderNode(device, queue, batch.items[i].nodeIndex, channels, batch.items[i].subIndex);
    return draws;
}

// Keeps an empty system out of the frame's nodes altogether.
bool ParticleRenderer::EmitsRenderNode() const
{
    ParticleEmitter* emitter = GetGameObject().QueryComponent<ParticleEmitter>();
    return emitter != nullptr && !emitter->GetParticles().empty();
}

// Fills the node with all that drawing needs, in memory taken from the queue. Without an emitter,
// particles or a current camera the node is left as it was.
void ParticleRenderer::SetRenderNodeDraw(RenderNodeQueue& queue, int nodeIndex)
{
    ParticleEmitter* emitter = GetGameObject().QueryComponent<ParticleEmitter>();
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (emitter == nullptr || emitter->GetParticles().empty() || camera == nullptr)
        return;
    const std::vector<LegacyParticle>& particles = emitter->GetParticles();
    auto* copy = static_cast<LegacyParticle*>(queue.AllocateNodeData(sizeof(LegacyParticle) * particles.size()));
    std::memcpy(static_cast<void*>(copy), particles.data(), sizeof(LegacyParticle) * particles.size());
    FrameRect* frames = nullptr;
    if (!frameRects.empty())
    {
        frames = static_cast<FrameRect*>(queue.AllocateNodeData(sizeof(FrameRect) * frameRects.size()));
        std::memcpy(frames, frameRects.data(), sizeof(FrameRect) * frameRects.size());
    }
    auto* data = new (queue.AllocateNodeData(sizeof(LegacyParticleRenderData))) LegacyParticleRenderData();
    Transform& transform = GetGameObject().GetTransform();
    data->particleToWorld.SetTR(transform.GetPosition(), transform.GetRotation());
    data->worldToCamera = camera->GetWorldToCameraMatrix();
    const bool world = emitter->GetInfo().useWorldSpace;
    // In the particles' space: as is for world simulation, else in the transform's axes.
    data->cameraVelocity = world ? camera->GetVelocity() : transform.InverseTransformDirection(camera->GetVelocity());
    data->cameraRotation = camera->GetGameObject().GetTransform().GetRotation();
    const Rectf rect = camera->GetCameraRect();
    const float nearClip = camera->GetNear();
    const Vector3f a = camera->ScreenToWorldPoint(Vector3f(rect.x, rect.y, nearClip));
    const Vector3f b = camera->ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, nearClip));
    // The width of the view at the near plane, measured between its two lower corners. It is the
    // base for limiting a particle's size to a share of the screen.
    const float nearWidth = Magnitude(b - a);
    // The view widens in proportion to depth, so the limit does too; z is negative in front of the
    // camera, hence the minus sign. An orthographic view has the same width everywhere and uses
    // the constant limit instead.
    data->perspectiveFactor = camera->GetOrthographic() ? 0.0f : -(nearWidth * m_MaxParticleSize) / nearClip;
    data->orthographicLimit = camera->GetOrthographic() ? nearWidth * m_MaxParticleSize : 0.0f;
    data->cameraVelocityScale = m_CameraVelocityScale;
    data->velocityScale = m_VelocityScale;
    data->lengthScale = m_LengthScale;
    data->renderMode = m_StretchParticles;
    // Frames shown over a whole life: 8 frames with 1.5 cycles make 12, and SheetFrame wraps them
    // around the sheet.
    data->totalFrames = int(float(frameRects.size()) * cycles);
    data->useWorldSpace = world;
    data->particleCount = int(particles.size());
    data->particles = copy;
    data->frameCount = int(frameRects.size());
    data->frames = frames;
    RenderNode& node = queue.nodes[size_t(nodeIndex)];
    node.drawData = data;
    node.draw.single = &DrawRenderNode;
    node.draw.multi = &DrawRenderNodes;
    // The copies and the record sit in the queue's memory, so the node has nothing of its own to
    // release.
    node.draw.cleanup = nullptr;
}

namespace
{
// The sheet settings as their own serialized node.
struct UVAnimationFields
{
    // Pointers to the renderer's own members, so the nested node reads and writes them in place.
    int* x;
    int* y;
    float* cycles;
    static const char* GetTypeString() { return "UVAnimation"; }
    template<class T>
    void Transfer(T& t)
    {
        t.Transfer(*x, "x Tile");
        t.Transfer(*y, "y Tile");
        t.Transfer(*cycles, "cycles");
    }
};
}

namespace
{
// The camera and particle spaces one frame of legacy particles is drawn in.
struct LegacyGeometrySpace
{
    // Keeps references to the record and its camera matrix, so the record must outlive this
    // object. The camera's axes are read from the columns of the inverted matrix.
    explicit LegacyGeometrySpace(const LegacyParticleRenderData& data)
        : d(data)
        , L(data.useWorldSpace ? Matrix4x4f::identity : data.particleToWorld)
        , W2C(data.worldToCamera)
    {
        InvertFull(d.worldToCamera, C2W);
        R = Vector3f(C2W[0], C2W[1], C2W[2]);
        U = Vector3f(C2W[4], C2W[5], C2W[6]);
        N = Vector3f(C2W[8], C2W[9], C2W[10]);
        LtoC = d.useWorldSpace ? W2C : W2C * L;
        A = Vector3f(L[0], L[1], L[2]);
        B = Vector3f(L[8], L[9], L[10]);
        if (d.renderMode == ParticleRenderer::VerticalBillboard)
        {
            // The vertical billboard stands on the particle space's y axis and turns about it
            // towards the camera. Its width is at right angles to both that axis and the viewing
            // direction, and is zero when the camera looks straight along the axis, which leaves
            // no area.
            B = Vector3f(L[4], L[5], L[6]);
            const Quaternionf& q = d.cameraRotation;
            // The z axis of the camera's rotation, written out from the quaternion. An unrotated
            // camera gives (0, 0, 1), and in world simulation A is then (1, 0, 0).
            const Vector3f F(2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y));
            const Vector3f G(L[0] * F.x + L[4] * F.y + L[8] * F.z, L[1] * F.x + L[5] * F.y + L[9] * F.z, L[2] * F.x + L[6] * F.y + L[10] * F.z);
            A = NormalizedOrZero(Cross(B, G));
        }
    }

    float Depth(const Vector3f& p) const { return W2C[2] * p.x + W2C[6] * p.y + W2C[10] * p.z + W2C[14]; }
    float Clamped(float size, float z) const
    {
        // With a near width of 2, a near distance of 1 and a maximum of 0.25 the factor is -0.5.
        // At z = -4 the limit is 2, a quarter of the 8 units visible there.
        const float limit = d.perspectiveFactor * z + d.orthographicLimit;
        return limit < size ? limit : size;
    }

    const LegacyParticleRenderData& d;
    const Matrix4x4f L;
    Matrix4x4f C2W;
    const Matrix4x4f& W2C;
    // The camera's right, up and forward in the world.
    Vector3f R, U, N;
    Matrix4x4f LtoC;
    // The quad's axes of the horizontal and vertical billboards.
    Vector3f A, B;
};

// The particles back to front along the camera's view.
const LegacyParticle* SortByDepth(const LegacyGeometrySpace& space, std::vector<LegacyParticle>& sorted)
{
    const LegacyParticleRenderData& d = space.d;
    const Matrix4x4f& LtoC = space.LtoC;
    // Sorts small pairs of key and index, then copies each particle once, instead of moving whole
    // particles during the sort.
    std::vector<std::pair<float, int>> keys;
    keys.reserve(size_t(d.particleCount));
    for (int i = 0; i < d.particleCount; ++i)
    {
        const Vector3f& p = d.particles[i].position;
        keys.emplace_back(LtoC[8] * p.x + LtoC[9] * p.y + LtoC[10] * p.z, i);
    }
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    sorted.reserve(keys.size());
    for (const auto& key : keys)
        sorted.push_back(d.particles[key.second]);
    // The pointer refers to the caller's vector, which must live and stay unchanged as long as it
    // is used.
    return sorted.data();
}

// A quad facing the camera, turned by the particle's rotation.
void BillboardCorners(const LegacyGeometrySpace& space, const LegacyParticle& p, const Vector3f& P, Vector3f (&c)[4])
{
    const float theta = p.rotation;
    const float h = space.Clamped(p.size, space.Depth(P)) * 0.5f;
    Vector3f r = space.R * h, u = space.U * h;
    if (theta != 0.0f)
    {
        const float sn = std::sin(theta), cs = std::cos(theta);
        // A positive angle turns the quad clockwise on screen: at a quarter turn the upper left
        // corner lands at the upper right.
        r = (space.R * cs - space.U * sn) * h;
        u = (space.R * sn + space.U * cs) * h;
    }
    c[0] = P - r + u;
    c[1] = P + r + u;
    c[2] = P + r - u;
    c[3] = P - r - u;
}

// A quad on the billboard's own axes; a turned one is a diamond of the same size.
void AxisCorners(const LegacyGeometrySpace& space, const LegacyParticle& p, const Vector3f& P, Vector3f (&c)[4])
{
    const Vector3f& A = space.A;
    const Vector3f& B = space.B;
    const float theta = p.rotation;
    if (theta == 0.0f)
    {
        const float h = space.Clamped(p.size, space.Depth(P) - 0.70710677f * p.size) * 0.5f;
        const Vector3f r = A * h, u = B * h;
        c[0] = P - r + u;
        c[1] = P + r + u;
        c[2] = P + r - u;
        c[3] = P - r - u;
    }
    else
    {
        const float h = space.Clamped(p.size, space.Depth(P)) * 0.5f;
        const float sn = std::sin(theta), cs = std::cos(theta);
        const Vector3f e0 = (A * cs + B * sn) * h, e1 = (B * cs - A * sn) * h;
        c[0] = P + e0;
        c[1] = P + e1;
        c[2] = P - e0;
        c[3] = P - e1;
    }
}

// A quad stretched along the particle's motion relative to the camera, forwards (mode 1) or
// backwards (mode 3), its width across the motion on screen.
void StretchedCorners(const LegacyGeometrySpace& space, const LegacyParticle& p, Vector3f (&c)[4])
{
    const LegacyParticleRenderData& d = space.d;
    const Matrix4x4f& LtoC = space.LtoC;
    // In simulation space, like the camera velocity in the record. With a camera velocity scale of
    // 0 only the particle's own motion counts.
    const Vector3f rv = p.velocity - d.cameraVelocity * d.cameraVelocityScale;
    const float speed2 = SqrMagnitude(rv);
    // The length is the speed times velocityScale plus the size times lengthScale. A particle
    // almost at rest has no direction and gets no stretch.
    const Vector3f stretch = speed2 > 1e-5f ? rv * (d.velocityScale + p.size * d.lengthScale / std::sqrt(speed2)) : Vector3f(0, 0, 0);
    const Vector3f Pc = LtoC.MultiplyPoint3(p.position);
    Vector3f n;
    Vector3f Qc;
    if (d.renderMode == ParticleRenderer::PlanarStretch)
    {
        Qc = LtoC.MultiplyPoint3(p.position + stretch);
        float dx = Qc.x - Pc.x, dy = Qc.y - Pc.y;
        // Motion straight along the view has no direction on screen, so the quad is laid out
        // horizontally rather than dividing by zero.
        if (dx * dx + dy * dy < 1e-5f)
        {
            dx = 1.0f;
            dy = 0.0f;
        }
        const float h = space.Clamped(p.size, Qc.z) * 0.5f;
        // Turns the screen direction by a right angle and scales it to half the width. For dx 3,
        // dy 4 and h 0.5, k is 0.1 and n is (-0.4, 0.3).
        const float k = h / std::sqrt(dx * dx + dy * dy);
        n = Vector3f(-dy * k, dx * k, 0);
    }
    else
    {
        Qc = LtoC.MultiplyPoint3(p.position - stretch);
        // In camera space the camera is the origin, so this is the line of sight to the particle.
        // Each component is kept at least 0.01 from zero with its sign.
        const Vector3f Pp(std::copysign(std::max(std::fabs(Pc.x), 0.01f), Pc.x), std::copysign(std::max(std::fabs(Pc.y), 0.01f), Pc.y),
            std::copysign(std::max(std::fabs(Pc.z), 0.01f), Pc.z));
        const Vector3f delta = Pc - Qc;
        // The x and y of the cross product of line of sight and stretch, a direction across both.
        // The width therefore faces the viewer even away from the middle of the screen.
        const float mx = Pp.y * delta.z - Pp.z * delta.y, my = Pp.z * delta.x - Pp.x * delta.z;
        const float length = std::sqrt(mx * mx + my * my);
        const float h = space.Clamped(p.size, Qc.z) * 0.5f;
        // A width direction that vanishes draws a quad of no area.
        n = length > 0.0f ? Vector3f(mx / length * h, my / length * h, 0) : Vector3f(0, 0, 0);
    }
    // The particle's end takes the left edge of the texture and the stretched end the right, as
    // GenerateGeometry pairs the corners with coordinates in this order.
    c[0] = space.C2W.MultiplyPoint3(Pc + n);
    c[1] = space.C2W.MultiplyPoint3(Qc + n);
    c[2] = space.C2W.MultiplyPoint3(Qc - n);
    c[3] = space.C2W.MultiplyPoint3(Pc - n);
}

// The texture sheet's frame for the particle's age; the whole texture without frames.
void SheetFrame(const LegacyParticleRenderData& d, const LegacyParticle& p, float& left, float& right, float& bottom, float& top)
{
    left = 0;
    right = 1;
    bottom = 0;
    top = 1;
    if (d.frameCount < 1)
        return;
    const float r = p.energy / p.startEnergy;
    // Age from 0 at birth to 1 at death. Both ends are clamped, so energy slightly above its start
    // gives frame 0 and not a negative number.
    const float t = r < 0.0f ? 1.0f : 1.0f - std::min(r, 1.0f);
    // With 8 frames and 2 cycles, a particle with three quarters of its life left shows frame 4;
    // at half its life the count reaches 8 and wraps to frame 0.
    const unsigned frame = unsigned(float(d.totalFrames) * t) % unsigned(d.frameCount);
    const ParticleRenderer::FrameRect& f = d.frames[frame];
    left = f.x;
    right = f.x + f.width;
    bottom = f.y;
    top = f.y + f.height;
}
}

// Writes four vertices of 36 bytes for each particle, so out must have room for 144 bytes times
// the particle count.
void ParticleRenderer::GenerateGeometry(uint8_t* out, const LegacyParticleRenderData& d)
{
    const LegacyGeometrySpace space(d);
    const Vector3f& N = space.N;
    const LegacyParticle* particles = d.particles;
    // Declared out here because the sorted particles are read through a pointer until the loop
    // ends.
    std::vector<LegacyParticle> sorted;
    if (d.renderMode == ParticleRenderer::SortedBillboard)
        particles = SortByDepth(space, sorted);
    auto emit = [&](const Vector3f& c, const LegacyParticle& p, float u, float v) {
        float values[9] = {c.x, c.y, c.z, N.x, N.y, N.z, 0, u, v};
        // The colour's four bytes are copied over the seventh float unchanged; converting them to
        // a float value would alter the bits.
        std::memcpy(&values[6], &p.color, 4);
        std::memcpy(out, values, 36);
        out += 36;
    };
    for (int i = 0; i < d.particleCount; ++i)
    {
        const LegacyParticle& p = particles[i];
        const Vector3f P = space.L.MultiplyPoint3(p.position);
        Vector3f c[4];
        if (d.renderMode == ParticleRenderer::Billboard || d.renderMode == ParticleRenderer::SortedBillboard)
            BillboardCorners(space, p, P, c);
        else if (d.renderMode == ParticleRenderer::HorizontalBillboard || d.renderMode == ParticleRenderer::VerticalBillboard)
            AxisCorners(space, p, P, c);
        else if (d.renderMode == ParticleRenderer::PlanarStretch || d.renderMode == ParticleRenderer::VelocityStretch)
            StretchedCorners(space, p, c);
        else
            c[0] = c[1] = c[2] = c[3] = P;
        float left, right, bottom, top;
        SheetFrame(d, p, left, right, bottom, top);
        // Corners go around the quad from the upper left, and each corner function fills c in this
        // order. An unknown mode still emits four equal points, which keeps the vertex count the
        // caller releases and draws.
        emit(c[0], p, left, top);
        emit(c[1], p, right, top);
        emit(c[2], p, right, bottom);
        emit(c[3], p, left, bottom);
    }
}

template<class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_StretchParticles, "m_StretchParticles");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    bool old = false;
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        if (transfer.FileVersionAtMost(1))
        {
            old = true;
            // Version 1 data has one count of frames in a row. It becomes the horizontal tiles,
            // while the vertical tiles and cycles keep the values they had.
            transfer.Transfer(xTile, "m_AnimatedTextureCount");
        }
    }
    if (!old)
    {
        UVAnimationFields uv {&xTile, &yTile, &cycles};
        transfer.Transfer(uv, "UV Animation");
    }
}
