/*
 * Answers by-name questions about classes and selectors by combining what was registered at run
 * time with what the device profile offers. Classes, absence marks and added methods share one
 * registry and one mutex. That mutex is not recursive, so functions here call each other, the
 * device profile and factories only while not holding it.
 */
#include "Platform/Core/ClassRegistry.h"

#include "Platform/Core/DeviceProfile.h"

#include <map>
#include <mutex>
#include <set>

namespace plat
{
namespace
{
struct Method
{
    std::string typeEncoding;
    void* implementation;
};

struct Registry
{
    std::mutex mutex;
    std::map<std::string, ClassInfo> classes;
    // Kept apart from the classes, so a name can be marked absent before it is registered, and
    // registering it again does not lift the mark.
    std::set<std::string> absent;
    std::map<std::string, Method> methods;
};

Registry& GetRegistry()
{
    static Registry* registry = new Registry();
    return *registry;
}

std::string MethodKey(const std::string& className, const std::string& selector)
{
    // Must match the form of the profile's capabilities, such as "UIScreen nativeScale", because
    // RespondsToSelector looks up the same key in both places.
    return className + " " + selector;
}
}

void RegisterClass(const std::string& name, ClassFactory create, const std::string& framework)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.classes[name] = ClassInfo {name, create, framework};
}

const ClassInfo* LookupClass(const std::string& name)
{
    Registry& registry = GetRegistry();
    const ClassInfo* info = nullptr;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto found = registry.classes.find(name);
        if (found == registry.classes.end() || registry.absent.count(name) != 0)
            return nullptr;
        // The pointer outlives the lock because map nodes do not move and nothing here erases a
        // class. Registering the name again assigns into the same node, so earlier pointers then
        // show the new entry.
        info = &found->second;
    }
    // The profile is consulted on each lookup, so replacing it changes which classes are found
    // without registering them again.
    if (!info->framework.empty() && GetDeviceProfile().frameworks.count(info->framework) == 0)
        return nullptr;
    return info;
}

std::unique_ptr<Object> CreateInstance(const std::string& name)
{
    const ClassInfo* info = LookupClass(name);
    if (info == nullptr || info->create == nullptr)
        return nullptr;
    // Runs without the registry lock, so a factory may itself look up or create classes.
    return info->create();
}

void SetClassAbsent(const std::string& name, bool absent)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (absent)
        registry.absent.insert(name);
    else
        registry.absent.erase(name);
}

bool RespondsToSelector(const std::string& className, const std::string& selector)
{
    std::string key = MethodKey(className, selector);
    if (GetDeviceProfile().capabilities.count(key) != 0)
        return true;
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.methods.count(key) != 0;
}

bool AddMethod(const std::string& className, const std::string& selector, const std::string& typeEncoding, void* implementation)
{
    // Has to come before the lock below: it takes the same mutex and would deadlock if called
    // under it.
    if (RespondsToSelector(className, selector))
        return false;
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.methods[MethodKey(className, selector)] = Method {typeEncoding, implementation};
    return true;
}

void* FindAddedMethod(const std::string& className, const std::string& selector)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.methods.find(MethodKey(className, selector));
    return found != registry.methods.end() ? found->second.implementation : nullptr;
}

std::string AddedMethodTypeEncoding(const std::string& className, const std::string& selector)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.methods.find(MethodKey(className, selector));
    return found != registry.methods.end() ? found->second.typeEncoding : std::string();
}

void RemoveAddedMethods()
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.methods.clear();
}
}
