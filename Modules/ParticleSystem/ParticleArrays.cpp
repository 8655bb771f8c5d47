/*
 * Keeps particles as one array per property, so that a particle is the same index across all of
 * them. Optional channels exist only once their SetUses method has run, which creates them at the
 * current count and capacity. One internal walk lists the float channels in use with their
 * starting values, and growing, resizing, copying and padding all go through it, with the colour
 * and word channels handled beside it. Particles are added as an aligned block between BeginAdd
 * and EndAdd and removed by moving the last one into the gap, so their order is not kept.
 */
#include "Modules/ParticleSystem/ParticleArrays.h"

#include <algorithm>

ParticleBuffer::ParticleBuffer(MemLabelId label)
    : trails(label)
    , m_Label(label)
{
    // The arrays are replaced by ones carrying the label, so that their later allocations are made
    // under it. No channel holds data yet.
    for (int a = 0; a < 3; ++a)
        for (FloatArray* channel : {&position[a], &velocity[a], &animatedVelocity[a], &emitterVelocityAtBirth[a], &axisOfRotation[a], &rotation[a], &angularVelocity[a], &startSize[a], &currentSize[a]})
            *channel = FloatArray(label);
    color = WordArray(label);
    randomSeed = WordArray(label);
    agePercent = FloatArray(label);
    invStartLifetime = FloatArray(label);
    speedMultiplier = FloatArray(label);
    for (int a = 0; a < 3; ++a)
    {
        accumulatedNoise[a] = FloatArray(label);
        currentNoise[a] = FloatArray(label);
    }
    for (FloatArray(&stream)[4] : customData)
        for (FloatArray& channel : stream)
            channel = FloatArray(label);
    for (FloatArray& channel : birthEmitAccumulator)
        channel = FloatArray(label);
    lightFlags = WordArray(label);
    subEmitterParent = WordArray(label);
    triggerWasInside = WordArray(label);
    for (dynamic_array<int32_t>* list : {&triggerInsideParticles, &triggerOutsideParticles, &triggerEnterParticles, &triggerExitParticles})
        *list = dynamic_array<int32_t>(label);
    collisionEvents = dynamic_array<ParticleCollisionEvent>(label);
}

// Calls f with each float channel in use and the value a new slot of it starts with. A new float
// channel has to be listed here under its flag; otherwise it would miss resizing and copying and
// fall out of step with the others.
template<class F>
void ParticleBuffer::ForEachPresent(F&& f)
{
    for (int a = 0; a < 3; ++a)
    {
        f(position[a], 0.0f);
        f(velocity[a], 0.0f);
        f(animatedVelocity[a], 0.0f);
    }
    if (m_UsesEmitterVelocityAtBirth)
        for (FloatArray& channel : emitterVelocityAtBirth)
            f(channel, 0.0f);
    // The starting axis is (0, 1, 0), so component 1 differs from the other two.
    if (usesAxisOfRotation)
        for (int a = 0; a < 3; ++a)
            f(axisOfRotation[a], a == 1 ? 1.0f : 0.0f);
    // Without 3D rotation just component 2 exists; components 0 and 1 are empty arrays and must
    // not be touched. Size works the other way round and keeps component 0.
    for (int a = uses3DRotation ? 0 : 2; a < 3; ++a)
        f(rotation[a], 0.0f);
    if (usesAngularVelocity)
        for (int a = uses3DRotation ? 0 : 2; a < 3; ++a)
            f(angularVelocity[a], 0.0f);
    for (int a = 0; a < (uses3DSize ? 3 : 1); ++a)
        f(startSize[a], 0.0f);
    if (usesCurrentSize)
        for (int a = 0; a < (uses3DSize ? 3 : 1); ++a)
            f(currentSize[a], 0.0f);
    f(agePercent, 0.0f);
    f(invStartLifetime, 0.0f);
    // Starts at 1, the neutral value for a factor; 0 would wipe out whatever it multiplies.
    if (usesSpeedMultiplier)
        f(speedMultiplier, 1.0f);
    if (usesAccumulatedNoise)
        for (FloatArray& channel : accumulatedNoise)
            f(channel, 0.0f);
    if (usesCurrentNoise)
        for (FloatArray& channel : currentNoise)
            f(channel, 0.0f);
    for (int s = 0; s < 2; ++s)
        if (m_UsesCustomData[s])
            for (FloatArray& channel : customData[s])
                f(channel, 0.0f);
    if (m_UsesBirthEmitAccumulators)
        for (FloatArray& channel : birthEmitAccumulator)
            f(channel, 0.0f);
}

// Raises the storage of each channel in use without changing the count. Growing can move the
// arrays, so pointers into them have to be fetched again afterwards.
void ParticleBuffer::GrowTo(size_t capacity)
{
    ForEachPresent([&](FloatArray& channel, float) { channel.reserve(capacity); });
    color.reserve(capacity);
    randomSeed.reserve(capacity);
    if (m_UsesLightFlags)
        lightFlags.reserve(capacity);
    if (m_UsesSubEmitterParent)
        subEmitterParent.reserve(capacity);
    if (m_UsesTriggerInside)
        triggerWasInside.reserve(capacity);
    m_Capacity = capacity;
    // Trail slots are sized by capacity and not by count, which is why Resize has to empty the
    // slots that come into use.
    if (m_UsesTrails)
        trails.Resize(capacity, -1);
}

void ParticleBuffer::Reserve(size_t capacity)
{
    if (capacity > m_Capacity)
        GrowTo(capacity);
}

void ParticleBuffer::Resize(size_t count)
{
    // Growth goes in steps of 32: asking for 33 particles gives room for 64, so adding a few at a
    // time does not reallocate on each call.
    if (count > m_Capacity)
        GrowTo(RoundUp32(count));
    ForEachPresent([&](FloatArray& channel, float value) { channel.resize_initialized(count, value); });
    color.resize_initialized(count, 0xFFFFFFFFu);
    randomSeed.resize_initialized(count, 0u);
    if (m_UsesLightFlags)
        lightFlags.resize_initialized(count, 0u);
    if (m_UsesSubEmitterParent)
        subEmitterParent.resize_initialized(count, 0u);
    if (m_UsesTriggerInside)
        triggerWasInside.resize_initialized(count, 0u);
    // New slots start without a trail.
    if (m_UsesTrails)
        for (size_t i = m_Count; i < count; ++i)
            trails.EmptySlot(i);
    // Comes last because the loop above needs the old count to find the new slots. When shrinking,
    // that loop does not run.
    m_Count = count;
}

namespace
{
// Gives a channel that is switched on late the same length and room as the others. With a source
// the values are copied from it and the starting value is ignored.
void CreateLike(ParticleBuffer::FloatArray& channel, size_t count, size_t capacity, const float* source, float value)
{
    channel.reserve(capacity);
    if (source != nullptr)
        channel.assign(source, source + count);
    else
        channel.resize_initialized(count, value);
}
}

void ParticleBuffer::SetUsesAxisOfRotation()
{
    if (usesAxisOfRotation)
        return;
    usesAxisOfRotation = true;
    for (int a = 0; a < 3; ++a)
        CreateLike(axisOfRotation[a], m_Count, m_Capacity, nullptr, a == 1 ? 1.0f : 0.0f);
}

void ParticleBuffer::SetUses3DRotation(bool on)
{
    if (uses3DRotation == on)
        return;
    uses3DRotation = on;
    // Component 2 is present in both settings and keeps its values; only 0 and 1 come and go.
    for (int a = 0; a < 2; ++a)
    {
        if (on)
        {
            CreateLike(rotation[a], m_Count, m_Capacity, nullptr, 0.0f);
            // Together with the component choice in SetUsesAngularVelocity this makes the order of
            // the two calls irrelevant: whichever comes second creates what is still lacking.
            if (usesAngularVelocity)
                CreateLike(angularVelocity[a], m_Count, m_Capacity, nullptr, 0.0f);
        }
        else
        {
            rotation[a].clear_dealloc();
            angularVelocity[a].clear_dealloc();
        }
    }
}

void ParticleBuffer::SetUses3DSize(bool on)
{
    if (uses3DSize == on)
        return;
    uses3DSize = on;
    for (int a = 1; a < 3; ++a)
    {
        if (on)
        {
            // The new components copy component 0, so particles that had one size for all axes
            // look the same after the switch.
            CreateLike(startSize[a], m_Count, m_Capacity, startSize[0].data(), 0.0f);
            if (usesCurrentSize)
                CreateLike(currentSize[a], m_Count, m_Capacity, currentSize[0].data(), 0.0f);
        }
        else
        {
            startSize[a].clear_dealloc();
            currentSize[a].clear_dealloc();
        }
    }
}

void ParticleBuffer::SetUsesAngularVelocity()
{
    if (usesAngularVelocity)
        return;
    usesAngularVelocity = true;
    for (int a = uses3DRotation ? 0 : 2; a < 3; ++a)
        CreateLike(angularVelocity[a], m_Count, m_Capacity, nullptr, 0.0f);
}

void ParticleBuffer::SetUsesCurrentSize()
{
    if (usesCurrentSize)
        return;
    usesCurrentSize = true;
    for (int a = 0; a < (uses3DSize ? 3 : 1); ++a)
        CreateLike(currentSize[a], m_Count, m_Capacity, nullptr, 0.0f);
}

void ParticleBuffer::SetUsesSpeedMultiplier()
{
    if (usesSpeedMultiplier)
        return;
    usesSpeedMultiplier = true;
    CreateLike(speedMultiplier, m_Count, m_Capacity, nullptr, 1.0f);
}

void ParticleBuffer::SetUsesTrails(bool on)
{
    if (m_UsesTrails == on)
        return;
    m_UsesTrails = on;
    // Existing particles begin without trail history, and the slots cover the full capacity, as
    // GrowTo does it.
    if (on)
        trails.Resize(std::max(m_Capacity, m_Count), -1);
    else
        trails.Release();
}

void ParticleBuffer::SetUsesAccumulatedNoise()
{
    if (usesAccumulatedNoise)
        return;
    usesAccumulatedNoise = true;
    for (FloatArray& channel : accumulatedNoise)
        CreateLike(channel, m_Count, m_Capacity, nullptr, 0.0f);
}

void ParticleBuffer::SetUsesCurrentNoise()
{
    if (usesCurrentNoise)
        return;
    usesCurrentNoise = true;
    for (FloatArray& channel : currentNoise)
        CreateLike(channel, m_Count, m_Capacity, nullptr, 0.0f);
}

void ParticleBuffer::SetUsesCustomData(int stream)
{
    // Streams are switched on separately, and the index has to be 0 or 1. There is no way back
    // here, so a stream stays for as long as the buffer does.
    if (m_UsesCustomData[stream])
        return;
    m_UsesCustomData[stream] = true;
    for (FloatArray& channel : customData[stream])
        CreateLike(channel, m_Count, m_Capacity, nullptr, 0.0f);
}

void ParticleBuffer::SetUsesBirthEmitAccumulators()
{
    if (m_UsesBirthEmitAccumulators)
        return;
    m_UsesBirthEmitAccumulators = true;
    for (FloatArray& channel : birthEmitAccumulator)
        CreateLike(channel, m_Count, m_Capacity, nullptr, 0.0f);
}

void ParticleBuffer::SetUsesSubEmitterParent()
{
    if (m_UsesSubEmitterParent)
        return;
    m_UsesSubEmitterParent = true;
    // Word channels are not part of the float walk, so growing, resizing, copying and padding each
    // name them separately. Another such channel has to be added in all four places.
    subEmitterParent.reserve(m_Capacity);
    subEmitterParent.resize_initialized(m_Count, 0u);
}

void ParticleBuffer::SetUsesLightFlags()
{
    if (m_UsesLightFlags)
        return;
    m_UsesLightFlags = true;
    lightFlags.reserve(m_Capacity);
    lightFlags.resize_initialized(m_Count, 0u);
}

void ParticleBuffer::SetUsesTriggerInside(bool on)
{
    if (m_UsesTriggerInside == on)
        return;
    m_UsesTriggerInside = on;
    if (on)
    {
        triggerWasInside.reserve(m_Capacity);
        triggerWasInside.resize_initialized(m_Count, 0u);
    }
    else
        triggerWasInside.clear_dealloc();
}

void ParticleBuffer::SetUsesCollisionEvents(bool on)
{
    // Events are a plain list and not one entry per particle, so nothing needs sizing when this is
    // switched on.
    m_UsesCollisionEvents = on;
    if (!on)
        collisionEvents.clear();
}

void ParticleBuffer::SetUsesEmitterVelocityAtBirth()
{
    if (m_UsesEmitterVelocityAtBirth)
        return;
    m_UsesEmitterVelocityAtBirth = true;
    for (FloatArray& channel : emitterVelocityAtBirth)
        CreateLike(channel, m_Count, m_Capacity, nullptr, 0.0f);
}

// Opens a block for up to n new particles and returns its first index, a multiple of four, so that
// callers can fill whole groups. n is cut to the room below the limit: with 5 particles and a
// limit of 6, a request for 3 becomes 1. Channels have to be switched on beforehand, since one
// created now would be sized by the count and not reach the block.
size_t ParticleBuffer::BeginAdd(size_t& n, size_t limit)
{
    if (m_Count <= limit)
        n = std::min(n, limit - m_Count);
    // With 5 particles and n = 3 the block starts at 8 and the arrays are resized to 12. Slots 5
    // to 7 are a gap that EndAdd closes.
    const size_t start = RoundUp4(m_Count);
    Reserve(RoundUp32(m_Count + n));
    const size_t oldCount = m_Count;
    Resize(RoundUp4(start + n));
    // The arrays are now longer than the count says. Until EndAdd runs, the count covers just the
    // particles that were there before.
    m_Count = oldCount;
    return start;
}

// Closes the gap left by alignment. Continuing with 5 old particles and a block at 8, slots 8, 9
// and 10 move to 5, 6 and 7. Going upwards is right, as each target lies below its source. The
// added number may be smaller than the n granted; the rest is cut off.
void ParticleBuffer::EndAdd(size_t blockStart, size_t oldCount, size_t added)
{
    if (blockStart != oldCount)
        for (size_t i = 0; i < added; ++i)
            CopyParticle(oldCount + i, blockStart + i);
    // The count is set before Resize, so Resize finds no new slots and does not empty the trails
    // of the particles just added.
    m_Count = oldCount + added;
    Resize(m_Count);
}

// Copies everything stored per particle; the source stays as it is. The trigger lists and
// collision events are not adjusted.
void ParticleBuffer::CopyParticle(size_t to, size_t from)
{
    ForEachPresent([&](FloatArray& channel, float) { channel[to] = channel[from]; });
    color[to] = color[from];
    randomSeed[to] = randomSeed[from];
    if (m_UsesLightFlags)
        lightFlags[to] = lightFlags[from];
    if (m_UsesSubEmitterParent)
        subEmitterParent[to] = subEmitterParent[from];
    if (m_UsesTriggerInside)
        triggerWasInside[to] = triggerWasInside[from];
    if (m_UsesTrails)
        trails.CopySlot(to, from);
}

// Constant cost whatever the index, which must be below the count. The former last particle now
// has this index, so a loop that kills while walking upwards has to look at the same index again.
void ParticleBuffer::KillParticle(size_t index)
{
    const size_t last = m_Count - 1;
    if (index != last)
        CopyParticle(index, last);
    Resize(last);
}

void ParticleBuffer::RemoveDead()
{
    // The channels shrink once at the end; meanwhile the last living particle moves into
    // each dead one.
    size_t count = m_Count;
    // The pointer stays valid throughout the loop because nothing is resized until the end, and it
    // sees the ages that are copied in.
    const float* age = agePercent.data();
    for (size_t group = 0; group < count;)
    {
        bool killed = false;
        const size_t end = std::min(group + 4, count);
        // Goes downwards, so that slots at the end of the group are dropped before they could be
        // moved into lower ones.
        for (size_t i = end; i-- > group;)
            if (age[i] > 100.0f && age[i] != kHeldForTrail)
            {
                if (i != count - 1)
                    CopyParticle(i, count - 1);
                --count;
                killed = true;
            }
        // A group that lost a particle is examined again, since the one moved in may be dead too.
        // With 6 particles of which 1 and 5 are dead, 5 moves into 1, the second pass finds it
        // dead and moves 4 there, and the third pass is clean: 0, 4, 2, 3 remain.
        if (!killed)
            group += 4;
    }
    if (count != m_Count)
        Resize(count);
}

// Fills the last group of four with copies of the last particle, so that code working on four at a
// time reads plausible values there. With 5 particles, slots 5 to 7 become copies of 4. An empty
// buffer has nothing to copy and returns first. Adding or removing particles makes the padding
// stale, so it has to be repeated.
void ParticleBuffer::PadToFour()
{
    if (m_Count == 0)
        return;
    const size_t count = m_Count;
    const size_t padded = RoundUp4(count);
    if (padded == count)
        return;
    // Goes through the normal resize to get the room, which also raises the count for the moment.
    Resize(padded);
    for (size_t i = count; i < padded; ++i)
        CopyParticle(i, count - 1);
    // The spare slots stay readable; the count stays the living particles.
    ForEachPresent([&](FloatArray& channel, float) { channel.resize_uninitialized(count); });
    color.resize_uninitialized(count);
    randomSeed.resize_uninitialized(count);
    if (m_UsesLightFlags)
        lightFlags.resize_uninitialized(count);
    if (m_UsesSubEmitterParent)
        subEmitterParent.resize_uninitialized(count);
    if (m_UsesTriggerInside)
        triggerWasInside.resize_uninitialized(count);
    // Restores the count, so a later Resize treats the padded slots as new and empties their
    // copied trails.
    m_Count = count;
}
