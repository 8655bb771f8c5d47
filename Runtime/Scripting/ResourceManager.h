#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <utility>

// The project's "Resources" assets (global manager slot 12): objects by lower-case path, several
// per path in file order, and what each needs loaded before it is handed out. Read-only once read.
class ResourceManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ResourceManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    bool IgnoresGarbageDependencyTracking() const override { return true; }
    struct Entry
    {
        EngineString first;
        PPtr<Object> second;

        DECLARE_SERIALIZE(pair)
    };
    // Stored as a map: the entries, kept sorted by path with equal paths in file order.
    struct Container
    {
        dynamic_array<Entry> entries;

        Container();
        static const char* GetTypeString() { return "map"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };
    struct Dependency
    {
        PPtr<Object> m_Object;
        dynamic_array<PPtr<Object>> m_Dependencies;

        Dependency();
        DECLARE_SERIALIZE(ResourceManager_Dependency)
    };
    using Range = std::pair<const Entry*, const Entry*>;

    ResourceManager(MemLabelId label, ObjectCreationMode mode);

    // The entries whose path equals the lower-cased path.
    Range GetPathRange(const char* path) const;
    Range GetAllEntries() const;
    // Loads the scripts the object depends on, then everything it depends on.
    void PreloadDependencies(int32_t instanceID);

    // Authoring: adds an entry under the path as given, and the object's dependencies.
    void AddResource(const char* path, Object& object);
    void AddDependencies(Object& object, const dynamic_array<PPtr<Object>>& dependencies);

private:
    void SortAfterRead();
    const Dependency* FindDependency(int32_t instanceID) const;

    Container m_Container;
    dynamic_array<Dependency> m_DependentAssets;
};

// The manager of global slot 12, or null.
ResourceManager* GetResourceManager();

// ASCII A-Z folded to a-z; other bytes unchanged.
EngineString ToLower(const EngineString& text);
