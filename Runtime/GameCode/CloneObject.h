#pragma once

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <utility>

class Object;
class Transform;

// Source instance ID -> copy instance ID for one instantiation: appended while the copies are
// produced, then sorted by source ID for lookups. Temporary memory.
class TempRemapTable
{
public:
    using Pair = std::pair<int32_t, int32_t>;
    static constexpr size_t kInitialCapacity = 64;

    TempRemapTable();

    void Reserve(size_t count) { m_Pairs.reserve(count); }
    void Add(int32_t sourceID, int32_t copyID) { m_Pairs.push_back(Pair(sourceID, copyID)); }
    void Sort();
    // The copy of the source, or 0 when the source is not in the table (after Sort).
    int32_t Find(int32_t sourceID) const;

    size_t size() const { return m_Pairs.size(); }
    const Pair* begin() const { return m_Pairs.begin(); }
    const Pair* end() const { return m_Pairs.end(); }

private:
    dynamic_array<Pair> m_Pairs;
};

// Points every reference that names a source of the table at its copy; other references stay.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table)
        : m_Table(table) {}
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;

private:
    const TempRemapTable& m_Table;
};

// Copies an object: an asset (or a component without a game object) alone; a game object, or a
// component on one, with the whole sub-tree below that game object's transform. The copies get
// their sources' serialized state, references between copied objects name the copies, the copy
// standing for the source is renamed with "(Clone)", and all copies are awoken together.
// Answers the copy standing for the source. Main thread.
Object* CloneObject(Object& source);
// As CloneObject, with the copy's transform placed at the world position and rotation before
// the copies are awoken.
Object* CloneObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation);

// The steps, in calling order.
Object* CloneObjectImpl(Object& source, TempRemapTable& table);
void CollectAndProduceClones(Object& source, TempRemapTable& table);
void ProduceHierarchyClones(Transform& root, TempRemapTable& table);
// A new object of exactly the source's class; a script component gets the source's script.
// The caller holds the object-creation lock.
Object* ProduceClone(Object& source);
void AwakeAndActivateClones(Object*& result, const TempRemapTable& table);
