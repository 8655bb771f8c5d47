/*
 * Resolves a short type name to a runtime type and adds that component to an object. Behaviour
 * names come from a table filled on the first lookup, while engine component names are searched
 * for afresh in the runtime's images, and only by AddComponentByTypeName once the table has no
 * match. Both adders check the target first, so a missing object raises even when the name is
 * unknown too.
 */
#include "Scripts/Game/widgets/ComponentTypeRegistry.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/RuntimeState.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace Cobblecart
{
namespace
{
// Runtime metadata, not collected objects: safe to keep in a standard map. Built once and kept
// for the process.
std::unique_ptr<std::map<std::string, plat::do2rur::Class*>>& Table()
{
    // Held by pointer so that null can mean not built yet, which get_IsBuilt reads without causing
    // the build.
    static std::unique_ptr<std::map<std::string, plat::do2rur::Class*>> table;
    return table;
}

// Keys leave out the namespace, so behaviours of the same short name share one entry. Classes that
// join the runtime after the first call are not found, as the table is not filled again.
std::map<std::string, plat::do2rur::Class*>& BuiltTable()
{
    auto& table = Table();
    if (table != nullptr)
        return *table;
    table = std::make_unique<std::map<std::string, plat::do2rur::Class*>>();
    plat::do2rur::RuntimeState& state = plat::do2rur::State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    plat::do2rur::Class* base = ZizavEngine::NuboBehaviour::StaticClass();
    for (plat::do2rur::Image* image : state.images)
        for (plat::do2rur::Class* klass : image->classes)
            if (plat::do2rur::IsSubclassOf(klass, base, false))
                table->emplace(klass->name, klass); // the first of a name wins
    return *table;
}

// Engine component types are looked up on demand: data names them rarely.
plat::do2rur::Class* RegistryEngineComponentClass(const std::string& name)
{
    // The namespace is compared as well, so a class of the same name elsewhere is not taken for
    // the engine's.
    plat::do2rur::RuntimeState& state = plat::do2rur::State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    plat::do2rur::Class* base = ZizavEngine::Component::StaticClass();
    for (plat::do2rur::Image* image : state.images)
        for (plat::do2rur::Class* klass : image->classes)
            if (!klass->abstractType && name == klass->name && std::string_view(klass->nameSpace) == "ZizavEngine" && plat::do2rur::IsSubclassOf(klass, base, false))
                return klass;
    return nullptr;
}

System::Type* RegistryTypeObject(plat::do2rur::Class* klass)
{
    return static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &klass->type));
}

void RegistryRequireTarget(ZizavEngine::GameObject* target)
{
    if (!IsAlive(target))
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "gameObject"));
}
}

System::Type* ComponentTypeRegistry::FindType(System::String* typeName)
{
    // Returns before the table is touched, so an empty name does not cause the build.
    if (typeName == nullptr || typeName->get_Length() == 0)
        return nullptr;
    const auto& table = BuiltTable();
    const auto found = table.find(typeName->ToUtf8());
    if (found == table.end())
        return nullptr;
    return RegistryTypeObject(found->second);
}

ZizavEngine::Component* ComponentTypeRegistry::AddComponentByName(ZizavEngine::GameObject* target, System::String* typeName)
{
    RegistryRequireTarget(target);
    System::Type* type = FindType(typeName);
    if (type == nullptr)
        return nullptr;
    return target->AddComponent(type);
}

ZizavEngine::Component* ComponentTypeRegistry::AddComponentByTypeName(ZizavEngine::GameObject* target, System::String* typeName)
{
    RegistryRequireTarget(target);
    System::Type* type = FindType(typeName);
    // A behaviour wins over an engine component of the same name. The name is tested again because
    // FindType returns null both for an empty name and for an unknown one.
    if (type == nullptr && typeName != nullptr && typeName->get_Length() != 0)
        if (plat::do2rur::Class* klass = RegistryEngineComponentClass(typeName->ToUtf8()))
            type = RegistryTypeObject(klass);
    if (type == nullptr)
        return nullptr;
    return target->AddComponent(type);
}

bool ComponentTypeRegistry::get_IsBuilt()
{
    return Table() != nullptr;
}
}
