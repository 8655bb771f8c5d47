#pragma once

#include <string>

namespace System
{
class String;
class Type;
}

// Behaviour types by their short name, for data that names the behaviour to add to an object.
namespace ZizavEngine
{
class Component;
class GameObject;
}

namespace Cobblecart
{
class ComponentTypeRegistry
{
public:
    // Null for a null or empty name, or one no behaviour type has.
    static System::Type* FindType(System::String* typeName);
    // Null when the name finds no type; a missing object raises.
    static ZizavEngine::Component* AddComponentByName(ZizavEngine::GameObject* target, System::String* typeName);
    // The behaviour type of that name, else the engine's component type of that name (abstract
    // ones excepted), added to the object; null when no such type exists.
    static ZizavEngine::Component* AddComponentByTypeName(ZizavEngine::GameObject* target, System::String* typeName);
    // Whether the table was built, for tests of its laziness.
    static bool get_IsBuilt();
};
}
