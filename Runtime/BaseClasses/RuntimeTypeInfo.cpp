/*
 * Keeps the process-wide table of runtime types and turns class tests into a comparison of index
 * ranges. Registration copies a record into the class's own static storage and enters it by class
 * ID and by name. InitializeRuntimeTypes then builds a temporary tree from the base pointers and
 * numbers it depth first, filling the shared index array and the attribute bit sets. Lookups by
 * name or class ID work as soon as a class is registered, whereas index lookups, derived-type
 * queries and attribute bits need that numbering first. Placeholder records for unknown class IDs
 * live in a separate table under their own lock and take no part in the numbering.
 */
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Misc/HashMap.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/StringUtility.h"
#include "Runtime/Threads/ReadWriteLock.h"

#include <algorithm>
#include <map>
#include <new>

namespace
{
struct ClassCallbacks
{
    RuntimeTypeCallback initializeClass;
    RuntimeTypeCallback postInitializeClass;
    RuntimeTypeCallback cleanupClass;
};

using NameTable = HashMap<const char*, RuntimeTypeInfo*, CStringHash, CStringEqual>;
using ClassIDTable = HashMap<int32_t, RuntimeTypeInfo*, IntegerHash, IntegerEqual>;

// Records reached through names, classIDs and displaced belong to their classes; placeholder
// records are allocated here and freed with the registry.
struct RuntimeTypeRegistry
{
    RuntimeTypeArray* types;
    // Ordered by class ID, which fixes the order in which the callbacks run. A class without
    // callbacks adds no entry.
    std::map<int32_t, ClassCallbacks> classCallbacks;
    // Keyed by the className pointer itself, so a registered name must stay valid as long as the
    // registry.
    NameTable names {kMemHashMap};
    ClassIDTable classIDs {kMemHashMap};
    ClassIDTable placeholders {kMemHashMap};
    ReadWriteLock placeholderLock;
    // Records registered after another took their class ID: out of the class-ID table, but
    // still numbered.
    dynamic_array<RuntimeTypeInfo*> displaced = dynamic_array<RuntimeTypeInfo*>(kMemBaseObject);
};

RuntimeTypeArray s_RuntimeTypes;
RuntimeTypeRegistry* s_Registry;
RuntimeTypeAttributeKind* s_AttributeKinds;

// Creates the registry on first use, so a class may register before anyone has called
// CreateRuntimeTypeRegistry. The lookup functions test s_Registry themselves instead and return
// null when it does not exist.
RuntimeTypeRegistry& Registry()
{
    if (s_Registry == nullptr)
        CreateRuntimeTypeRegistry();
    return *s_Registry;
}

void LogRegistryError(const EngineString& message)
{
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError, 0, 0, 0);
}

// Overwrites the whole destination, including typeIndex, descendantCount and moduleName, so a type
// stays unnumbered until the next InitializeRuntimeTypes.
void StoreRegistration(const RuntimeTypeInfo& info, RuntimeTypeInfo* destination, const ClassCallbacks& callbacks)
{
    RuntimeTypeRegistry& registry = Registry();
    // This must look before InsertOrAssign below, which replaces the earlier record; after that
    // the earlier one could no longer be reported or kept for numbering.
    if (RuntimeTypeInfo** existing = registry.classIDs.Find(info.classID))
    {
        LogRegistryError(Format("ClassID %d (%s) conflicts with that of another class (%s). Please resolve the conflict.",
            info.classID, info.className, (*existing)->className));
        // A record registered again under its own ID is still the one in the table, so it is not
        // displaced.
        if (*existing != destination)
            registry.displaced.push_back(*existing);
    }

    *destination = info;
    registry.classIDs.InsertOrAssign(info.classID, destination);
    if (callbacks.initializeClass != nullptr || callbacks.postInitializeClass != nullptr || callbacks.cleanupClass != nullptr)
        registry.classCallbacks[info.classID] = callbacks;
    registry.names.InsertOrAssign(destination->className, destination);
}

// The numbering tree of InitializeRuntimeTypes.
struct TypeNode
{
    // Links are positions in the node array, with -1 for none; pointers would dangle when the
    // array grows.
    RuntimeTypeInfo* record;
    int firstChild;
    int nextSibling;
};

// Works in two phases: Add collects records and links them under their bases, then Number assigns
// the final indices. During the first phase typeIndex holds the node position, so all records must
// start with the undefined index.
class TypeNumbering
{
public:
    TypeNumbering()
        : m_Nodes(kMemTempAlloc), m_IsChild(kMemTempAlloc) {}

    // Adds the record (after its base) unless it was added already; a record that never
    // registered is never added, so its subclasses become roots of their own.
    void Add(RuntimeTypeInfo* record)
    {
        if (record->typeIndex != RuntimeTypeInfo::kUndefinedTypeIndex || !IsRegistered(record))
            return;
        RuntimeTypeInfo* base = const_cast<RuntimeTypeInfo*>(record->base);
        bool linked = base != nullptr && IsRegistered(base);
        if (linked)
            Add(base);

        // Taken after the base was added, because that call appends nodes too. A base therefore
        // always has a lower position than its subclasses.
        const int node = static_cast<int>(m_Nodes.size());
        m_Nodes.push_back(TypeNode {record, -1, -1});
        record->typeIndex = static_cast<uint32_t>(node);
        if (linked)
            LinkChild(static_cast<int>(base->typeIndex), node);
    }

    // Numbers every root's tree in the order the nodes were added; returns the type count.
    uint32_t Number()
    {
        for (const TypeNode& node : m_Nodes)
            node.record->typeIndex = RuntimeTypeInfo::kUndefinedTypeIndex;
        // Roots keep the undefined index until numbered; every other node gets its index
        // from its parent's walk, before the loop reaches it.
        m_IsChild.resize_initialized(m_Nodes.size(), false);
        for (const TypeNode& node : m_Nodes)
            for (int child = node.firstChild; child >= 0; child = m_Nodes[child].nextSibling)
                m_IsChild[child] = true;

        uint32_t next = 0;
        for (size_t i = 0; i < m_Nodes.size(); ++i)
            if (!m_IsChild[i])
                NumberTree(static_cast<int>(i), next);
        return next;
    }

    const dynamic_array<TypeNode>& Nodes() const { return m_Nodes; }

private:
    static bool IsRegistered(const RuntimeTypeInfo* record) { return record->size >= 0; }

    // Inserts the child in strcmp order by walking the links until a name that is not smaller.
    // With Animator already present, Animation stops at the first link and goes in front. The link
    // pointer stays valid because no node is added meanwhile.
    void LinkChild(int parent, int child)
    {
        const char* name = m_Nodes[child].record->className;
        int* link = &m_Nodes[parent].firstChild;
        while (*link >= 0 && strcmp(m_Nodes[*link].record->className, name) < 0)
            link = &m_Nodes[*link].nextSibling;
        m_Nodes[child].nextSibling = *link;
        *link = child;
    }

    // Numbers the node before its children, so a subtree fills one unbroken range. If A has
    // children B and C, and B has child D, the indices are A 0, B 1, D 2, C 3 and the counts 4, 2,
    // 1, 1. The count includes the type itself.
    uint32_t NumberTree(int node, uint32_t& next)
    {
        RuntimeTypeInfo* record = m_Nodes[node].record;
        record->typeIndex = next++;
        uint32_t count = 1;
        for (int child = m_Nodes[node].firstChild; child >= 0; child = m_Nodes[child].nextSibling)
            count += NumberTree(child, next);
        record->descendantCount = count;
        return count;
    }

    dynamic_array<TypeNode> m_Nodes;
    dynamic_array<bool> m_IsChild;
};

struct AttributeKindHash
{
    uint32_t operator()(int32_t key) const { return static_cast<uint32_t>(key) * 0x5497FDB5u; }
};
}

// The kind is linked in place, not copied, and the list outlives DestroyRuntimeTypeRegistry, so
// the kind and its bits must stay valid.
void AddRuntimeTypeAttributeKind(RuntimeTypeAttributeKind* kind)
{
    // Adding a kind twice would link the list into a loop.
    for (RuntimeTypeAttributeKind* listed = s_AttributeKinds; listed != nullptr; listed = listed->next)
        if (listed == kind)
            return;
    kind->next = s_AttributeKinds;
    s_AttributeKinds = kind;
}

void CreateRuntimeTypeRegistry()
{
    if (s_Registry != nullptr)
        return;
    void* memory = LabelledAlloc(sizeof(RuntimeTypeRegistry), 16, kMemBaseObject, __FILE__, __LINE__);
    s_Registry = new (memory) RuntimeTypeRegistry();
    s_Registry->types = &s_RuntimeTypes;
    s_RuntimeTypes.count = 0;
}

void DestroyRuntimeTypeRegistry()
{
    // Cleared even when there is no registry, so that index lookups return null from here on.
    s_RuntimeTypes.count = 0;
    if (s_Registry == nullptr)
        return;
    for (ClassIDTable::Bucket& bucket : s_Registry->placeholders)
    {
        bucket.value->~RuntimeTypeInfo();
        LabelledFree(bucket.value, kMemBaseObject);
    }
    // The registry was built by placement new, so its destructor has to run before the memory is
    // released.
    s_Registry->~RuntimeTypeRegistry();
    LabelledFree(s_Registry, kMemBaseObject);
    s_Registry = nullptr;
}

void RegisterRuntimeType(const RuntimeTypeRegistration& registration)
{
    StoreRegistration(registration.info, registration.destination,
        ClassCallbacks {registration.initializeClass, registration.postInitializeClass, registration.cleanupClass});
}

void RegisterPlainRuntimeType(int32_t classID, RuntimeTypeInfo* destination, const char* className, const char* classNamespace)
{
    RuntimeTypeInfo info;
    info.className = className;
    info.classNamespace = classNamespace;
    info.classID = classID;
    // Zero, unlike the default of -1, marks the record as registered. With no base it becomes a
    // root with a range of one.
    info.size = 0;
    StoreRegistration(info, destination, ClassCallbacks {});
}

void InitializeRuntimeTypes()
{
    RuntimeTypeRegistry& registry = Registry();
    // A second call numbers everything anew: a record keeping its old index would be skipped,
    // and its new subclasses linked to a node that does not exist.
    Object::s_RuntimeTypeInfo.typeIndex = RuntimeTypeInfo::kUndefinedTypeIndex;
    for (ClassIDTable::Bucket& bucket : registry.classIDs)
        bucket.value->typeIndex = RuntimeTypeInfo::kUndefinedTypeIndex;
    for (RuntimeTypeInfo* record : registry.displaced)
        record->typeIndex = RuntimeTypeInfo::kUndefinedTypeIndex;
    for (RuntimeTypeAttributeKind* kind = s_AttributeKinds; kind != nullptr; kind = kind->next)
        std::fill(kind->bits, kind->bits + RuntimeTypeArray::kMaxTypes / 32, 0u);

    TypeNumbering numbering;
    // Added first so that a registered Object is the first root and gets index 0, whatever order
    // the hash table yields.
    numbering.Add(&Object::s_RuntimeTypeInfo);
    for (ClassIDTable::Bucket& bucket : registry.classIDs)
        numbering.Add(bucket.value);
    for (RuntimeTypeInfo* record : registry.displaced)
        numbering.Add(record);

    const uint32_t typeCount = numbering.Number();
    if (typeCount > RuntimeTypeArray::kMaxTypes)
        LogRegistryError(Format("Too many runtime types: %u registered, at most %u can be numbered.", typeCount, RuntimeTypeArray::kMaxTypes));
    // With 1030 types the count becomes 1024; the last six keep indices 1024 to 1029 but get no
    // array slot and no attribute bits.
    s_RuntimeTypes.count = typeCount < RuntimeTypeArray::kMaxTypes ? typeCount : RuntimeTypeArray::kMaxTypes;

    HashMap<int32_t, RuntimeTypeAttributeKind*, AttributeKindHash, IntegerEqual> kinds(kMemTempAlloc);
    for (RuntimeTypeAttributeKind* kind = s_AttributeKinds; kind != nullptr; kind = kind->next)
        kinds.Insert(static_cast<int32_t>(kind->key), kind);

    for (const TypeNode& node : numbering.Nodes())
    {
        RuntimeTypeInfo* record = node.record;
        if (record->typeIndex >= s_RuntimeTypes.count)
            continue;
        s_RuntimeTypes.types[record->typeIndex] = record;
        for (uint32_t i = 0; i < record->attributeCount; ++i)
        {
            // A key without an added kind is skipped. For a known kind, type index 70 sets bit 6
            // of word 2.
            RuntimeTypeAttributeKind** kind = kinds.Find(static_cast<int32_t>(record->attributes[i].kindKey));
            if (kind != nullptr)
                (*kind)->bits[record->typeIndex / 32] |= 1u << (record->typeIndex % 32);
        }
    }
}

void CallRuntimeTypeInitializers()
{
    for (auto& entry : Registry().classCallbacks)
        if (entry.second.initializeClass != nullptr)
            entry.second.initializeClass();
}

void CallRuntimeTypePostInitializers()
{
    for (auto& entry : Registry().classCallbacks)
        if (entry.second.postInitializeClass != nullptr)
            entry.second.postInitializeClass();
}

// Runs in descending class ID, the reverse of the initializers.
void CallRuntimeTypeCleanups()
{
    std::map<int32_t, ClassCallbacks>& callbacks = Registry().classCallbacks;
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it)
        if (it->second.cleanupClass != nullptr)
            it->second.cleanupClass();
}

const RuntimeTypeInfo* FindRuntimeTypeByName(const char* name, int caseInsensitive)
{
    if (s_Registry == nullptr || name == nullptr)
        return nullptr;
    if (caseInsensitive != 1)
    {
        RuntimeTypeInfo** record = s_Registry->names.Find(name);
        return record != nullptr ? *record : nullptr;
    }
    // The table hashes names by exact case, so this search has to scan it; if several names differ
    // only in case, the first in table order is returned.
    for (NameTable::Bucket& bucket : s_Registry->names)
        if (StrICmp(bucket.key, name) == 0)
            return bucket.value;
    return nullptr;
}

// Call this after the class registers, since storing a registration resets the module name along
// with the rest of the record.
void SetRuntimeTypeModuleName(const char* className, const char* moduleName)
{
    if (s_Registry == nullptr || className == nullptr)
        return;
    if (RuntimeTypeInfo** record = s_Registry->names.Find(className))
        (*record)->moduleName = moduleName;
}

const RuntimeTypeInfo* FindRuntimeTypeByClassID(int32_t classID)
{
    if (s_Registry == nullptr)
        return nullptr;
    RuntimeTypeInfo** record = s_Registry->classIDs.Find(classID);
    return record != nullptr ? *record : nullptr;
}

// Looks under the read lock first, and builds a new record only on a miss. That record keeps the
// undefined index and a descendant count of zero, so no type tests as derived from it.
const RuntimeTypeInfo* GetPlaceholderRuntimeType(int32_t classID)
{
    RuntimeTypeRegistry& registry = Registry();
    {
        ReadWriteLock::AutoReadLock lock(registry.placeholderLock);
        if (RuntimeTypeInfo** record = registry.placeholders.Find(classID))
            return *record;
    }

    void* memory = LabelledAlloc(sizeof(RuntimeTypeInfo), 16, kMemBaseObject, __FILE__, __LINE__);
    RuntimeTypeInfo* created = new (memory) RuntimeTypeInfo();
    created->classID = classID;

    ReadWriteLock::AutoWriteLock lock(registry.placeholderLock);
    // Another thread may have added the same ID between the two locks. Insert then keeps that
    // record and reports false, and the one made here is discarded, so all callers share one
    // pointer.
    std::pair<RuntimeTypeInfo**, bool> inserted = registry.placeholders.Insert(classID, created);
    if (!inserted.second)
    {
        created->~RuntimeTypeInfo();
        LabelledFree(created, kMemBaseObject);
    }
    return *inserted.first;
}

void FindAllDerivedRuntimeTypes(const RuntimeTypeInfo* base, dynamic_array<const RuntimeTypeInfo*>& result, int skipAbstract)
{
    // Also catches an unnumbered type, whose undefined index 0x80000000 is above any count.
    if (base->typeIndex >= s_RuntimeTypes.count)
        return;
    result.reserve(result.size() + base->descendantCount);
    const uint32_t end = base->typeIndex + base->descendantCount;
    // The second bound matters when the numbering was cut off at kMaxTypes, since a range may then
    // run past the filled slots.
    for (uint32_t index = base->typeIndex; index < end && index < s_RuntimeTypes.count; ++index)
    {
        const RuntimeTypeInfo* record = s_RuntimeTypes.types[index];
        if (skipAbstract == 1 && record->isAbstract)
            continue;
        result.push_back(record);
    }
}

const RuntimeTypeArray& GetRuntimeTypeArray()
{
    return s_RuntimeTypes;
}
