#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <vector>

class Object;
struct RuntimeTypeInfo;

// The engine's own assets in the built-in resource file, registered at start-up by name, class
// and local identifier and loaded on demand. Until every resource is registered only "Soft.psd"
// is served. Main thread.
class BuiltinResourceManager
{
public:
    struct Resource
    {
        const char* name; // not owned
        const RuntimeTypeInfo* type;
        int64_t fileID;
        int32_t instanceID;
        int32_t userVisible;
    };

    void SetResourcePath(const char* path) { m_ResourcePath = path; }
    const EngineString& GetResourcePath() const { return m_ResourcePath; }
    // Appends the entry; the registration sorts once it has registered all.
    int32_t RegisterResource(int64_t fileID, const char* name, const RuntimeTypeInfo* type, bool userVisible);
    // By name, then by class ID with no class first; then every name is served.
    void FinishRegistration();
    bool AreAllResourcesAvailable() const { return m_AllResourcesAvailable; }

    // The loaded resource of exactly that class and name, or null (logged unless it is only not
    // available yet).
    Object* GetResource(const RuntimeTypeInfo* type, const char* name);
    // Deletes the object of that entry when it is loaded; the entry stays.
    void DeleteResource(const RuntimeTypeInfo* type, const char* name);
    // Destroys every loaded resource and forgets the entries.
    void DestroyAllResources();
    size_t GetResourceCount() const { return m_Resources.size(); }

private:
    std::vector<Resource> m_Resources;
    EngineString m_ResourcePath {"Library/zizav default resources"};
    bool m_AllResourcesAvailable = false;
};

BuiltinResourceManager& GetBuiltinResourceManager();
