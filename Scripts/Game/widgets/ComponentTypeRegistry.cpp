#include "Scripts/Game/widgets/ComponentTypeRegistry.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/RuntimeState.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <map>
#include <memory>
#include <mutex>

namespace Cobblecart
{
namespace
{
// Runtime metadata, not collected objects: safe to keep in a standard map. Built once and kept
// for the process.
std::unique_ptr<std::map<std::string, plat::do2rur::Class*>>& Table()
{
    static std::unique_ptr<std::map<std::string, plat::do2rur::Class*>> table;
    return table;
}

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
}

System::Type* ComponentTypeRegistry::FindType(System::String* typeName)
{
    if (typeName == nullptr || typeName->get_Length() == 0)
        return nullptr;
    const auto& table = BuiltTable();
    const auto found = table.find(typeName->ToUtf8());
    if (found == table.end())
        return nullptr;
    return static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &found->second->type));
}

ZizavEngine::Component* ComponentTypeRegistry::AddComponentByName(ZizavEngine::GameObject* target, System::String* typeName)
{
    if (!IsAlive(target))
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "gameObject"));
    System::Type* type = FindType(typeName);
    if (type == nullptr)
        return nullptr;
    return target->AddComponent(type);
}

bool ComponentTypeRegistry::get_IsBuilt()
{
    return Table() != nullptr;
}
}
