/*
 * Keeps a particle system's list of sub-emitters and turns it into a compact one for the caller.
 * GetSubEmittersCount sizes the caller's arrays, then GetSubEmitters filters, sorts and
 * deduplicates the entries into them and counts each kind. The stored list itself is not changed
 * by either.
 */
#include "Modules/ParticleSystem/modules/SubModule.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <algorithm>

SubModule::SubModule(MemLabelId label)
    : subEmitters(label)
{
    Reset();
}

void SubModule::Reset()
{
    enabled = false;
    subEmitters.clear();
}

int SubModule::GetSubEmittersCount() const
{
    // A lone entry without an emitter counts as an empty list. Longer lists count their null
    // entries too, which is why this is only an upper bound.
    if (subEmitters.size() == 1 && static_cast<ParticleSystem*>(subEmitters[0].emitter) == nullptr)
        return 0;
    return static_cast<int>(subEmitters.size());
}

// systems, and properties unless it is null, need room for GetSubEmittersCount entries.
int SubModule::GetSubEmitters(ParticleSystem** systems, int32_t* properties, int& births, int& collisions, int& deaths) const
{
    // Cleared before the enabled check, so a disabled module reports zeros too.
    births = collisions = deaths = 0;
    if (!enabled)
        return 0;
    struct Kept
    {
        ParticleSystem* system;
        int32_t type;
        int32_t properties;
        // The place in the list: of an entry listed twice, the first is kept.
        uint32_t order;
    };
    // Asked every frame: a short list's scratch stays on the stack, a long one's comes from the
    // temporary label and goes on return.
    constexpr size_t kStackEntries = 2000 / sizeof(Kept);
    Kept onStack[kStackEntries];
    dynamic_array<Kept> onHeap(kMemTempAlloc);
    // Sized once for the whole list, so the pointer taken below stays valid while it is filled.
    if (subEmitters.size() > kStackEntries)
        onHeap.resize_uninitialized(subEmitters.size());
    Kept* const kept = subEmitters.size() > kStackEntries ? onHeap.data() : onStack;
    size_t keptCount = 0;
    for (const SubEmitterData& entry : subEmitters)
    {
        ParticleSystem* system = entry.emitter;
        if (system == nullptr)
            continue;
        const GameObject* object = system->GetGameObjectPtr();
        if (object == nullptr || !object->IsSelfActive())
            continue;
        kept[keptCount] = {system, entry.type, entry.properties, uint32_t(keptCount)};
        ++keptCount;
    }
    // std::sort is not stable, so order breaks ties and leaves the earliest listing in front.
    std::sort(kept, kept + keptCount, [](const Kept& a, const Kept& b) {
        if (a.type != b.type)
            return a.type < b.type;
        if (a.system->GetInstanceID() != b.system->GetInstanceID())
            return a.system->GetInstanceID() < b.system->GetInstanceID();
        return a.order < b.order;
    });
    int written = 0;
    int negative = 0;
    for (size_t i = 0; i < keptCount; ++i)
    {
        // Duplicates are adjacent after the sort. A system listed for births with properties 2 and
        // then 4 is given once, with 2; listed for births and deaths, it is given twice.
        if (i > 0 && kept[i].type == kept[i - 1].type && kept[i].system == kept[i - 1].system)
            continue;
        systems[written] = kept[i].system;
        if (properties != nullptr)
            properties[written] = kept[i].properties;
        ++written;
        if (kept[i].type < 0)
            ++negative;
        else if (kept[i].type == SubEmitterType::Birth)
            ++births;
        else if (kept[i].type == SubEmitterType::Collision)
            ++collisions;
        else
            ++deaths;
    }
    // Negative types sort first: they join the first kind present.
    if (births > 0)
        births += negative;
    else if (collisions > 0)
        collisions += negative;
    else
        deaths += negative;
    // The three counts add up to this, so systems can be walked as consecutive runs of births,
    // collisions and deaths.
    return written;
}

// Looks at the raw list, so a disabled module or an entry with an unusable emitter can still give
// true.
bool SubModule::AnyInheritsSize() const
{
    for (const SubEmitterData& entry : subEmitters)
        if ((entry.properties & SubEmitterProperties::InheritSize) != 0)
            return true;
    return false;
}
