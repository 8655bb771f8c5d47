#pragma once

#include <memory>
#include <string>

namespace plat
{
// Base of the objects the class registry makes.
class Object
{
public:
    virtual ~Object() = default;
};

using ClassFactory = std::unique_ptr<Object> (*)();

struct ClassInfo
{
    std::string name;
    ClassFactory create = nullptr;
    // The framework bundle path the class lives in ("" for the application's own classes).
    std::string framework;
};

// Classes looked up by name at run time. A class whose framework the device does not have, or
// that is marked absent, is not found. Registering a name again replaces the entry, so a
// subclass can take the place of its base (the application delegate is made this way).
void RegisterClass(const std::string& name, ClassFactory create, const std::string& framework = std::string());
const ClassInfo* LookupClass(const std::string& name);
// A new instance of the named class; null when it is not found or has no factory.
std::unique_ptr<Object> CreateInstance(const std::string& name);
void SetClassAbsent(const std::string& name, bool absent);

// "Responds to selector": a platform class answers for the selectors the device profile lists
// among its capabilities ("UIScreen nativeScale"), and for the methods added here at run time.
bool RespondsToSelector(const std::string& className, const std::string& selector);
// Adds an implementation unless the class already responds; answers whether it was added.
// The implementation's signature is the caller's; the type encoding is kept with it.
bool AddMethod(const std::string& className, const std::string& selector, const std::string& typeEncoding, void* implementation);
// An added implementation, or null (native capabilities have none).
void* FindAddedMethod(const std::string& className, const std::string& selector);
std::string AddedMethodTypeEncoding(const std::string& className, const std::string& selector);
// Forgets every added method (tests).
void RemoveAddedMethods();
}
