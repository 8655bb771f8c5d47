/*
 * Keeps a table of built-in resources and finds them by name and type. Registration appends
 * entries in any order, and FinishRegistration sorts them and opens the table for lookups.
 * GetResource and DeleteResource then search it with the same ordering, while DestroyAllResources
 * empties it and closes it again.
 */
#include "Runtime/Scripting/BuiltinResourceManager.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// Gives an entry without a type a sortable value, -1, so null types can be compared like the
// others.
int32_t ClassIDOrNone(const RuntimeTypeInfo* type)
{
    return type != nullptr ? type->classID : -1;
}

// Name first, class ID second. The sort and the binary searches must share this order, or lookups
// would miss entries.
bool ResourceLess(const BuiltinResourceManager::Resource& a, const BuiltinResourceManager::Resource& b)
{
    const int order = std::strcmp(a.name, b.name);
    if (order != 0)
        return order < 0;
    return ClassIDOrNone(a.type) < ClassIDOrNone(b.type);
}
}

int32_t BuiltinResourceManager::RegisterResource(int64_t fileID, const char* name, const RuntimeTypeInfo* type, bool userVisible)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    // Without a persistent manager the entry is still added, with instance ID 0.
    const int32_t instanceID = manager != nullptr ? manager->InstanceIDForPathAndPathID(m_ResourcePath.c_str(), fileID) : 0;
    m_Resources.push_back(Resource {name, type, fileID, instanceID, userVisible ? 1 : 0});
    return instanceID;
}

void BuiltinResourceManager::FinishRegistration()
{
    std::sort(m_Resources.begin(), m_Resources.end(), &ResourceLess);
    m_AllResourcesAvailable = true;
}

Object* BuiltinResourceManager::GetResource(const RuntimeTypeInfo* type, const char* name)
{
    if (name == nullptr || (!m_AllResourcesAvailable && std::strcmp(name, "Soft.psd") != 0))
        return nullptr;
    const Resource key {name, type, 0, 0, 0};
    auto found = std::lower_bound(m_Resources.begin(), m_Resources.end(), key, &ResourceLess);
    Object* object = nullptr;
    // lower_bound gives the first entry not less than the key, which may be another resource, so
    // name and type are compared again. The type must be the registered one: asking for a base
    // class finds nothing.
    if (found != m_Resources.end() && std::strcmp(found->name, name) == 0 && ClassIDOrNone(found->type) == ClassIDOrNone(type))
        object = FindObjectOrLoad(found->instanceID);
    if (object != nullptr && (type == nullptr || object->IsDerivedFromType(type)))
        return object;
    const EngineString message = EngineString("The resource ") + name + " could not be loaded from the resource file!";
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError);
    return nullptr;
}

void BuiltinResourceManager::DeleteResource(const RuntimeTypeInfo* type, const char* name)
{
    if (name == nullptr)
        return;
    const Resource key {name, type, 0, 0, 0};
    auto found = std::lower_bound(m_Resources.begin(), m_Resources.end(), key, &ResourceLess);
    if (found == m_Resources.end() || std::strcmp(found->name, name) != 0 || ClassIDOrNone(found->type) != ClassIDOrNone(type))
        return;
    // Only an object already in memory is looked up, so deleting does not load it first. The table
    // entry stays.
    LockObjectCreation();
    Object* object = Object::IDToPointer(found->instanceID);
    UnlockObjectCreation();
    if (object != nullptr)
        DestroySingleObject(object);
}

void BuiltinResourceManager::DestroyAllResources()
{
    for (const Resource& resource : m_Resources)
    {
        LockObjectCreation();
        Object* object = Object::IDToPointer(resource.instanceID);
        UnlockObjectCreation();
        if (object != nullptr)
            DestroySingleObject(object);
    }
    m_Resources.clear();
    // Lookups are closed again until FinishRegistration runs on a new table.
    m_AllResourcesAvailable = false;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // Allocated once and not deleted, so it still exists while other statics are destroyed at
    // exit.
    static BuiltinResourceManager* const s_Manager = new BuiltinResourceManager();
    return *s_Manager;
}
