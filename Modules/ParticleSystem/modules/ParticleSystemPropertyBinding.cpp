/*
 * Lets the animation system read and write particle module values as floats addressed by text
 * paths. Each module's binding object registers its paths under small integer indices, and its
 * ReadValue and WriteValue map the same indices back to fields, so the two sides have to agree on
 * the numbering. The constructor collects the entries in one table and sorts it by path hash.
 * Binding then looks a hash up once and keeps the entry's position, which later reads and writes
 * use directly. One shared object, held in s_Binding, is created by the initialize function and
 * destroyed by the cleanup function.
 */
#include "Modules/ParticleSystem/modules/ParticleSystemPropertyBinding.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// The one shared binding object. It is null before initialization, after cleanup, and when there
// was no animation interface to register with.
ParticleSystemPropertyBinding* s_Binding = nullptr;

// Animated switches arrive as floats, so values within 0.001 of zero count as off: 0.0005 gives
// false, while 1.0 and -0.5 both give true.
bool ToBool(float value)
{
    return value > 0.001f || value < -0.001f;
}

// The scalar writes rebuild the split cubic; the minimum alone needs no rebuild.
void WriteScalar(MinMaxCurve& curve, bool minimum, float value)
{
    if (minimum)
        curve.minScalar = value;
    else
        curve.SetScalar(value);
}

float ReadScalar(const MinMaxCurve& curve, bool minimum)
{
    return minimum ? curve.minScalar : curve.scalar;
}

// The table stores a hash of this text, so the spelling has to match the animated path exactly.
// Burst 2 with leaf "time" gives "EmissionModule.m_Bursts.Array.data[2].time".
std::string BurstPath(int burst, const char* leaf)
{
    return "EmissionModule.m_Bursts.Array.data[" + std::to_string(burst) + "]." + leaf;
}

// Maps an index to its curve, or to null when the index belongs to something else. Each curve owns
// two neighbouring indices, scalar then minScalar, so halving the offset finds it: index 8 gives
// (8 - 3) / 2 = 2, which is startSize.
MinMaxCurve* InitialCurve(InitialModule& m, int index)
{
    MinMaxCurve* curves[] = {&m.startLifetime, &m.startSpeed, &m.startSize, &m.startSizeY, &m.startSizeZ, &m.startRotationX, &m.startRotationY, &m.startRotation};
    if (index >= 3 && index <= 18)
        return curves[(index - 3) / 2];
    if (index == 28 || index == 29)
        return &m.gravityModifier;
    return nullptr;
}

// The order has to match the array in InitialCurve. Registration numbers the curves by their
// position here, and reads and writes resolve them by position there.
const char* const kInitialCurveNames[] = {"startLifetime", "startSpeed", "startSize", "startSizeY", "startSizeZ", "startRotationX", "startRotationY", "startRotation"};
}

// Entries are appended unsorted; lookups work only after the constructor has sorted the table. The
// entry holds a plain pointer to the module binding, which therefore has to outlive the table.
void AddPropertyBinding(PropertyBindingTable& table, uint32_t hash, const IParticleSystemModulePropertyBindings* object, const RuntimeTypeInfo* valueType, int index)
{
    table.entries.push_back({hash, object, valueType, index});
}

void IParticleSystemModulePropertyBindings::AddPropertyBinding(PropertyBindingTable& table, const char* path, bool isBool, int index) const
{
    ::AddPropertyBinding(table, ParticleSystemPropertyBinding::KeyOf(path), this, isBool ? &PlainTypes::Bool : &PlainTypes::Float, index);
}

// Registers two paths per curve and returns the next free index. The scalar comes first, so an
// even offset from the starting index means scalar and an odd one minScalar; the read and write
// methods depend on that parity.
int IParticleSystemModulePropertyBindings::AddCurvePaths(PropertyBindingTable& table, const char* module, std::span<const char* const> curves, int index) const
{
    for (const char* curve : curves)
        for (const char* leaf : {".scalar", ".minScalar"})
            AddPropertyBinding(table, (std::string(module) + "." + curve + leaf).c_str(), false, index++);
    return index;
}

// Takes two indices, the lower end first. The module's read and write methods have to use the same
// starting index to find the range again.
void IParticleSystemModulePropertyBindings::AddSpeedRangePaths(PropertyBindingTable& table, const char* module, int index) const
{
    AddPropertyBinding(table, (std::string(module) + ".range.x").c_str(), false, index);
    AddPropertyBinding(table, (std::string(module) + ".range.y").c_str(), false, index + 1);
}

// Each module's bindings reach their module here, after the pending update.
#define PARTICLE_MODULE_OF(Module, member)                                   \
    template<>                                                               \
    Module& ParticleModuleBindings<Module>::ModuleOf(ParticleSystem& system) \
    {                                                                        \
        return system.GetModules().member;                                   \
    }
// Each line expands to a specialization that returns the named member by reference, so a write
// through it changes the system's own module and not a copy.
PARTICLE_MODULE_OF(ClampVelocityModule, clampVelocity)
PARTICLE_MODULE_OF(CollisionModule, collision)
PARTICLE_MODULE_OF(ColorBySpeedModule, colorBySpeed)
PARTICLE_MODULE_OF(ColorModule, color)
PARTICLE_MODULE_OF(CustomDataModule, customData)
PARTICLE_MODULE_OF(ExternalForcesModule, externalForces)
PARTICLE_MODULE_OF(LightsModule, lights)
PARTICLE_MODULE_OF(NoiseModule, noise)
PARTICLE_MODULE_OF(RotationBySpeedModule, rotationBySpeed)
PARTICLE_MODULE_OF(RotationModule, rotation)
PARTICLE_MODULE_OF(ShapeModule, shape)
PARTICLE_MODULE_OF(SizeBySpeedModule, sizeBySpeed)
PARTICLE_MODULE_OF(SizeModule, size)
PARTICLE_MODULE_OF(TrailModule, trail)
PARTICLE_MODULE_OF(TriggerModule, trigger)
PARTICLE_MODULE_OF(UVModule, uv)
PARTICLE_MODULE_OF(VelocityModule, velocity)
#undef PARTICLE_MODULE_OF

void InitialModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    // These three carry no module prefix. The values behind them are main settings of the system,
    // not fields of the initial module.
    AddPropertyBinding(table, "looping", true, 0);
    AddPropertyBinding(table, "simulationSpeed", false, 1);
    AddPropertyBinding(table, "startDelay", false, 2);
    // Eight curves with two values each take indices 3 to 18, so the returned index is 19, where
    // the colour channels begin.
    int index = AddCurvePaths(table, "InitialModule", kInitialCurveNames, 3);
    // minColor takes 19 to 22 and maxColor 23 to 26, in r, g, b, a order. ReadValue and WriteValue
    // repeat these bounds as literals, so a change to the layout has to be made in all three
    // methods.
    for (const char* color : {"minColor", "maxColor"})
        for (const char* channel : {"r", "g", "b", "a"})
            AddPropertyBinding(table, (std::string("InitialModule.startColor.") + color + "." + channel).c_str(), false, index++);
    AddPropertyBinding(table, "InitialModule.randomizeRotationDirection", false, 27);
    AddPropertyBinding(table, "InitialModule.gravityModifier.scalar", false, 28);
    AddPropertyBinding(table, "InitialModule.gravityModifier.minScalar", false, 29);
}

float InitialModulePropertyBindings::ReadValue(ParticleSystem& system, int index) const
{
    InitialModule& m = system.GetModules().initial;
    const ParticleSystemMainSettings& settings = system.GetSettings();
    if (index == 0)
        return settings.looping ? 1.0f : 0.0f;
    if (index == 1)
        return settings.simulationSpeed;
    if (index == 2)
        return settings.startDelay.scalar;
    // The minimum is the odd offset within 3 to 18. The gravity pair starts at an even index, so
    // that parity rule does not fit it and 29 is tested by itself.
    if (MinMaxCurve* curve = InitialCurve(m, index))
        return ReadScalar(*curve, (index == 29) || (index < 28 && (index - 3) % 2 == 1));
    // Index 24 is not below 23, so it selects maxColor, and (24 - 19) % 4 = 1 selects its g
    // channel.
    if (index >= 19 && index <= 26)
        return (index < 23 ? m.startColor.minColor : m.startColor.maxColor)[(index - 19) % 4];
    if (index == 27)
        return m.randomizeRotationDirection;
    return 0.0f;
}

void InitialModulePropertyBindings::WriteValue(ParticleSystem& system, int index, float value) const
{
    InitialModule& m = system.GetModules().initial;
    ParticleSystemMainSettings& settings = system.GetSettings();
    switch (index)
    {
    case 0:
        settings.looping = ToBool(value);
        return;
    case 1:
        // This value goes through the system's setter, whereas the other settings here are changed
        // in place.
        system.SetSimulationSpeed(value);
        return;
    case 2:
        // Only the scalar of the start delay has a path, so its minimum cannot be animated through
        // this table.
        settings.startDelay.SetScalar(value);
        return;
    case 27:
        m.randomizeRotationDirection = std::clamp(value, 0.0f, 1.0f);
        return;
    default:
        break;
    }
    if (index >= 19 && index <= 26)
    {
        (index < 23 ? m.startColor.minColor : m.startColor.maxColor)[(index - 19) % 4] = value;
        return;
    }
    // An index without a curve ends the method here with nothing changed.
    MinMaxCurve* curve = InitialCurve(m, index);
    if (curve == nullptr)
        return;
    // Index 12 has offset 9: 9 / 2 = 4 selects startSizeZ and the odd remainder selects its
    // minimum. The limits that follow depend on the curve, and the three rotation curves have
    // none.
    WriteScalar(*curve, (index == 29) || (index < 28 && (index - 3) % 2 == 1), value);
    // The module's clamps, as after a read.
    if (curve == &m.startLifetime)
        curve->ClampScalars(0.0001f, INFINITY);
    else if (curve == &m.startSpeed || curve == &m.gravityModifier)
        curve->ClampScalars(-100000.0f, 100000.0f);
    else if (curve == &m.startSize || curve == &m.startSizeY || curve == &m.startSizeZ)
        curve->ClampScalars(0.0f, 100000.0f);
}

void EmissionModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    AddPropertyBinding(table, "EmissionModule.enabled", true, 0);
    AddPropertyBinding(table, "EmissionModule.rateOverTime.scalar", false, 1);
    AddPropertyBinding(table, "EmissionModule.rateOverTime.minScalar", false, 2);
    AddPropertyBinding(table, "EmissionModule.rateOverDistance.scalar", false, 3);
    AddPropertyBinding(table, "EmissionModule.rateOverDistance.minScalar", false, 4);
    int index = 5;
    // The burst ranges are not laid out alike. The count curves alternate scalar and minimum
    // within a burst, while the loop after this one lists one field for all bursts before it
    // starts the next field.
    for (int burst = 0; burst < EmissionModule::kMaxBursts; ++burst)
        for (const char* leaf : {"countCurve.scalar", "countCurve.minScalar"})
            AddPropertyBinding(table, BurstPath(burst, leaf).c_str(), false, index++);
    for (const char* leaf : {"time", "cycleCount", "repeatInterval"})
        for (int burst = 0; burst < EmissionModule::kMaxBursts; ++burst)
            AddPropertyBinding(table, BurstPath(burst, leaf).c_str(), false, index++);
    // The literal ranges in ReadValue and WriteValue, and this index, fit eight bursts: 5 + 16
    // count values + 24 plain values = 45. Changing kMaxBursts means renumbering all of them.
    AddPropertyBinding(table, "EmissionModule.m_BurstCount", false, 45);
}

float EmissionModulePropertyBindings::ReadValue(ParticleSystem& system, int index) const
{
    const EmissionModule& m = system.GetModules().emission;
    if (index == 0)
        return m.enabled ? 1.0f : 0.0f;
    // The rate curves start at index 1, so here the even index is the minimum; the burst curves
    // start at 5 and use the odd offset instead.
    if (index >= 1 && index <= 4)
        return ReadScalar(index <= 2 ? m.rateOverTime : m.rateOverDistance, index % 2 == 0);
    // Index 14 has offset 9, which gives burst 4 and, being odd, the minimum of its count curve.
    if (index >= 5 && index <= 20)
        return ReadScalar(m.bursts[(index - 5) / 2].countCurve, (index - 5) % 2 == 1);
    if (index >= 21 && index <= 28)
        return m.bursts[index - 21].time;
    if (index >= 29 && index <= 36)
        return static_cast<float>(m.bursts[index - 29].cycleCount);
    if (index >= 37 && index <= 44)
        return m.bursts[index - 37].repeatInterval;
    if (index == 45)
        return static_cast<float>(m.burstCount);
    return 0.0f;
}

void EmissionModulePropertyBindings::WriteValue(ParticleSystem& system, int index, float value) const
{
    EmissionModule& m = system.GetModules().emission;
    if (index == 0)
        m.enabled = ToBool(value);
    else if (index >= 1 && index <= 20)
    {
        MinMaxCurve& curve = index <= 2 ? m.rateOverTime : index <= 4 ? m.rateOverDistance
                                                                      : m.bursts[(index - 5) / 2].countCurve;
        // Both parity rules are needed because the two groups of curves share this branch: index 4
        // is the minimum of rateOverDistance, and index 6 that of burst 0.
        const bool minimum = index <= 4 ? index % 2 == 0 : (index - 5) % 2 == 1;
        WriteScalar(curve, minimum, value);
        // The limits apply after either member is written, so an animated rate or count cannot
        // stay negative.
        curve.ClampScalars(0.0f, INFINITY);
    }
    else if (index >= 21 && index <= 28)
        m.bursts[index - 21].time = std::max(value, 0.0f);
    else if (index >= 29 && index <= 36)
        m.bursts[index - 29].cycleCount = value > 0.0f ? static_cast<int32_t>(value) : 0;
    else if (index >= 37 && index <= 44)
        m.bursts[index - 37].repeatInterval = std::max(value, 0.0001f);
    else if (index == 45)
        m.burstCount = std::clamp(static_cast<int32_t>(value), 0, EmissionModule::kMaxBursts);
}

void InheritVelocityModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    AddPropertyBinding(table, "InheritVelocityModule.enabled", true, 0);
    AddPropertyBinding(table, "InheritVelocityModule.m_Curve.scalar", false, 1);
    AddPropertyBinding(table, "InheritVelocityModule.m_Curve.minScalar", false, 2);
}

float InheritVelocityModulePropertyBindings::ReadValue(ParticleSystem& system, int index) const
{
    const InheritVelocityModule& m = system.GetModules().inheritVelocity;
    if (index == 0)
        return m.enabled ? 1.0f : 0.0f;
    // Unknown indices read as zero, as in the other modules of this file.
    return index == 1 || index == 2 ? ReadScalar(m.m_Curve, index == 2) : 0.0f;
}

void InheritVelocityModulePropertyBindings::WriteValue(ParticleSystem& system, int index, float value) const
{
    InheritVelocityModule& m = system.GetModules().inheritVelocity;
    if (index == 0)
        m.enabled = ToBool(value);
    else if (index == 1 || index == 2)
    {
        WriteScalar(m.m_Curve, index == 2, value);
        m.m_Curve.ClampScalars(-100000.0f, 100000.0f);
    }
}

void ForceModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    AddPropertyBinding(table, "ForceModule.enabled", true, 0);
    const char* const axes[] = {"x", "y", "z"};
    // The three axes take indices 1 to 6, which leaves 7 for the flag registered next.
    AddCurvePaths(table, "ForceModule", axes, 1);
    AddPropertyBinding(table, "ForceModule.randomizePerFrame", true, 7);
}

float ForceModulePropertyBindings::ReadValue(ParticleSystem& system, int index) const
{
    ForceModule& m = system.GetModules().force;
    MinMaxCurve* axes[3] = {&m.x, &m.y, &m.z};
    if (index == 0)
        return m.enabled ? 1.0f : 0.0f;
    if (index == 7)
        return m.randomizePerFrame ? 1.0f : 0.0f;
    // Index 4 has offset 3: 3 / 2 = 1 selects y, and the odd remainder selects its minimum.
    if (index >= 1 && index <= 6)
        return ReadScalar(*axes[(index - 1) / 2], (index - 1) % 2 == 1);
    return 0.0f;
}

void ForceModulePropertyBindings::WriteValue(ParticleSystem& system, int index, float value) const
{
    ForceModule& m = system.GetModules().force;
    MinMaxCurve* axes[3] = {&m.x, &m.y, &m.z};
    if (index == 0)
        m.enabled = ToBool(value);
    else if (index == 7)
        m.randomizePerFrame = ToBool(value);
    else if (index >= 1 && index <= 6)
        WriteScalar(*axes[(index - 1) / 2], (index - 1) % 2 == 1, value);
}

ParticleSystemPropertyBinding::ParticleSystemPropertyBinding()
{
    // Registration order of the module bindings; the modules this engine does not carry yet
    // register nothing.
    m_ClampVelocity.RegisterPaths(m_Table);
    // The order of these calls does not affect lookups as long as the path hashes differ, since
    // the entries are sorted afterwards.
    m_Collision.RegisterPaths(m_Table);
    m_ColorBySpeed.RegisterPaths(m_Table);
    m_Color.RegisterPaths(m_Table);
    m_CustomData.RegisterPaths(m_Table);
    m_ExternalForces.RegisterPaths(m_Table);
    m_Emission.RegisterPaths(m_Table);
    m_Force.RegisterPaths(m_Table);
    m_InheritVelocity.RegisterPaths(m_Table);
    m_Initial.RegisterPaths(m_Table);
    m_Lights.RegisterPaths(m_Table);
    m_Noise.RegisterPaths(m_Table);
    m_RotationBySpeed.RegisterPaths(m_Table);
    m_Rotation.RegisterPaths(m_Table);
    m_Shape.RegisterPaths(m_Table);
    m_SizeBySpeed.RegisterPaths(m_Table);
    m_Size.RegisterPaths(m_Table);
    m_Trail.RegisterPaths(m_Table);
    m_Trigger.RegisterPaths(m_Table);
    m_UV.RegisterPaths(m_Table);
    m_Velocity.RegisterPaths(m_Table);
    std::vector<PropertyBindingEntry>& entries = m_Table.entries;
    // Hashes are compared as signed numbers, so 0x80000001 sorts before 0x00000001. Find has to
    // use the same comparison or its binary search would miss entries. The table is not changed
    // after this sort, which keeps the positions stored in bound curves valid.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return static_cast<int32_t>(a.hash) < static_cast<int32_t>(b.hash); });
}

// Hashes the bytes of the path without the terminator, so letter case and punctuation count.
// Registration and lookup both come through here and therefore agree.
uint32_t ParticleSystemPropertyBinding::KeyOf(const char* path)
{
    return CRC32End(CRC32Update(CRC32Begin(), path, std::strlen(path)));
}

const PropertyBindingEntry* ParticleSystemPropertyBinding::Find(uint32_t key) const
{
    const std::vector<PropertyBindingEntry>& entries = m_Table.entries;
    const auto found = std::lower_bound(entries.begin(), entries.end(), key, [](const auto& entry, uint32_t wanted) {
        return static_cast<int32_t>(entry.hash) < static_cast<int32_t>(wanted);
    });
    // lower_bound returns the first entry not ordered before the key, which may be a different
    // one. The equality test turns such a near miss into null.
    return found != entries.end() && found->hash == key ? &*found : nullptr;
}

// The attribute is filled in even when the path is unknown; the return value alone tells whether
// an entry exists.
bool ParticleSystemPropertyBinding::GenerateBinding(const EngineString& path, bool, GenericBinding& binding) const
{
    binding.attribute = KeyOf(path.c_str());
    const auto* entry = Find(binding.attribute);
    return entry != nullptr && entry->valueType != nullptr;
}

// Resolves the hash to a table position once, so that later reads and writes need no search. A
// null return means nothing was bound, and customBindingIndex is then left as it was.
const RuntimeTypeInfo* ParticleSystemPropertyBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    if (binding.isPPtrCurve)
        return nullptr;
    const auto* entry = Find(binding.attribute);
    if (entry == nullptr)
        return nullptr;
    bound.customBindingIndex = static_cast<uint32_t>(entry - m_Table.entries.data());
    return entry->valueType;
}

// An out-of-range position or a missing target reads as zero. The cast relies on the target being
// a ParticleSystem, the type this binding is registered for.
float ParticleSystemPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    if (bound.customBindingIndex >= m_Table.entries.size() || bound.targetObject == nullptr)
        return 0.0f;
    const auto& entry = m_Table.entries[bound.customBindingIndex];
    return entry.object->ReadValue(*static_cast<ParticleSystem*>(bound.targetObject), entry.index);
}

void ParticleSystemPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    if (bound.customBindingIndex >= m_Table.entries.size() || bound.targetObject == nullptr)
        return;
    const auto& entry = m_Table.entries[bound.customBindingIndex];
    auto& system = *static_cast<ParticleSystem*>(bound.targetObject);
    // The pending update is completed before the write, so the module's values do not change
    // halfway through it.
    system.CompletePendingUpdate(true);
    entry.object->WriteValue(system, entry.index, value);
}

void InitializeParticleSystemPropertyBinding()
{
    IAnimation* animation = GetIAnimation();
    // A second call leaves the existing object in place, and without the animation interface
    // nothing is allocated.
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = ZIZAV_NEW(ParticleSystemPropertyBinding, kMemParticles)();
    if (s_Binding == nullptr)
        return;
    animation->RegisterIAnimationBinding(TypeOf<ParticleSystem>(), ParticleSystemPropertyBinding::kBindingKind, s_Binding);
}

void CleanupParticleSystemPropertyBinding()
{
    ZIZAV_DELETE(s_Binding, kMemParticles);
    // Clearing the pointer lets a later initialization create the object again.
    s_Binding = nullptr;
}

ParticleSystemPropertyBinding* GetParticleSystemPropertyBinding()
{
    return s_Binding;
}
