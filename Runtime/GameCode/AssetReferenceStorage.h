#pragma once

#include <cstdint>

class ObjectDependencyCollector;

// A counted set of instance IDs whose objects stay loaded while counted: code that keeps only an
// object's instance ID adds a reference, and the collection of unused assets marks every ID of
// the set as a root. One process-wide storage lives from the runtime's start to its clean-up.
// Main thread.
class AssetReferenceStorage
{
public:
    // The process-wide storage; null outside the runtime's life.
    static AssetReferenceStorage* Get();

    // ID 0 is never counted.
    static void Add(AssetReferenceStorage* storage, int32_t instanceID);
    // Gives back one reference: at 0 the entry goes. An ID that is not counted is left alone.
    static void Release(AssetReferenceStorage* storage, int32_t instanceID);
    // The references the ID holds; 0 when it holds none.
    static int32_t Count(const AssetReferenceStorage* storage, int32_t instanceID);

    // The root provider of the collection: marks every counted ID.
    void MarkRoots(ObjectDependencyCollector& marker) const;

    // The runtime's start and clean-up make and free the process-wide storage.
    static void Create();
    static void Destroy();

    AssetReferenceStorage();
    ~AssetReferenceStorage();
    AssetReferenceStorage(const AssetReferenceStorage&) = delete;
    AssetReferenceStorage& operator=(const AssetReferenceStorage&) = delete;

private:
    struct Impl;
    Impl* m_Impl;
};

// A handle that keeps one reference to an object by its instance ID; 0 holds nothing.
class AssetReference
{
public:
    AssetReference() = default;
    ~AssetReference() { Hold(0); }
    AssetReference(const AssetReference&) = delete;
    AssetReference& operator=(const AssetReference&) = delete;

    // Releases the ID held so far and takes a reference to the new one.
    void Hold(int32_t instanceID);
    int32_t GetInstanceID() const { return m_InstanceID; }

private:
    int32_t m_InstanceID = 0;
};
