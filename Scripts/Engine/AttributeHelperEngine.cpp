#include "Scripts/Engine/AttributeHelperEngine.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Scripts/Engine/NuboBehaviour.h"

#include <vector>

namespace ZizavEngine
{
namespace
{
using plat::do2rur::Class;
using plat::do2rur::ClassOf;

System::Type* TypeObjectOf(Class* klass)
{
    return klass != nullptr ? static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), do2rur_class_get_type(klass))) : nullptr;
}

// The class and its bases, stopping before NuboBehaviour (the base of every script component).
std::vector<Class*> WalkOf(System::Type* type)
{
    std::vector<Class*> walk;
    for (Class* klass = type != nullptr ? do2rur_class_from_system_type(type) : nullptr; klass != nullptr && klass != ClassOf<NuboBehaviour>(); klass = do2rur_class_get_parent(klass))
        walk.push_back(klass);
    return walk;
}

template<class A>
plat::do2rur::Array<A*>* DeclaredAttributes(Class* klass)
{
    return plat::do2rur::Array<A*>::Of(do2rur_class_get_attributes(klass, ClassOf<A>()));
}
} // namespace

System::Type* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(System::Type* type)
{
    const std::vector<Class*> walk = WalkOf(type);
    // The most basic marked class wins.
    for (auto it = walk.rbegin(); it != walk.rend(); ++it)
        if (do2rur_class_has_attribute(*it, ClassOf<DisallowMultipleInclusionAttribute>()))
            return TypeObjectOf(*it);
    return nullptr;
}

plat::do2rur::Array<System::Type*>* AttributeHelperEngine::GetRequiredComponents(System::Type* type)
{
    // Managed pointers live in a managed array, which grows by copying.
    plat::do2rur::Array<System::Type*>* list = nullptr;
    std::int32_t count = 0;
    for (Class* klass : WalkOf(type))
    {
        plat::do2rur::Array<RequiredComponentsAttribute*>* declared = DeclaredAttributes<RequiredComponentsAttribute>(klass);
        if (list == nullptr && declared->Length() == 1 && do2rur_class_get_parent(klass) == ClassOf<NuboBehaviour>())
        {
            RequiredComponentsAttribute* only = (*declared)[0];
            plat::do2rur::Array<System::Type*>* result = plat::do2rur::NewArray<System::Type*>(3);
            (*result)[0] = only->m_Type0;
            (*result)[1] = only->m_Type1;
            (*result)[2] = only->m_Type2;
            return result;
        }
        if (list == nullptr)
            list = plat::do2rur::NewArray<System::Type*>(4);
        for (std::int32_t i = 0; i < declared->Length(); ++i)
            for (System::Type* required : {(*declared)[i]->m_Type0, (*declared)[i]->m_Type1, (*declared)[i]->m_Type2})
            {
                if (required == nullptr)
                    continue;
                if (count == list->Length())
                {
                    plat::do2rur::Array<System::Type*>* grown = plat::do2rur::NewArray<System::Type*>(2 * count);
                    for (std::int32_t j = 0; j < count; ++j)
                        (*grown)[j] = (*list)[j];
                    list = grown;
                }
                (*list)[count++] = required;
            }
    }
    if (list == nullptr)
        return nullptr;
    plat::do2rur::Array<System::Type*>* result = plat::do2rur::NewArray<System::Type*>(count);
    for (std::int32_t j = 0; j < count; ++j)
        (*result)[j] = (*list)[j];
    return result;
}

bool AttributeHelperEngine::CheckIsEditorScript(System::Type* type)
{
    for (Class* klass : WalkOf(type))
        if (do2rur_class_has_attribute(klass, ClassOf<EditorScriptAttribute>()))
            return true;
    return false;
}

std::int32_t AttributeHelperEngine::GetDefaultExecutionOrderFor(System::Type* type)
{
    for (Class* klass = type != nullptr ? do2rur_class_from_system_type(type) : nullptr; klass != nullptr; klass = do2rur_class_get_parent(klass))
    {
        plat::do2rur::Array<DefaultExecutionOrder*>* declared = DeclaredAttributes<DefaultExecutionOrder>(klass);
        if (declared->Length() > 0)
            return (*declared)[0]->get_order();
    }
    return 0;
}
} // namespace ZizavEngine

DO2RUR_DEFINE(ZizavEngine::RequiredComponentsAttribute, "ZizavEngine.CoreModule.dll", "ZizavEngine", "RequiredComponentsAttribute")
DO2RUR_DEFINE(ZizavEngine::DisallowMultipleInclusionAttribute, "ZizavEngine.CoreModule.dll", "ZizavEngine", "DisallowMultipleInclusionAttribute")
DO2RUR_DEFINE(ZizavEngine::DefaultExecutionOrder, "ZizavEngine.CoreModule.dll", "ZizavEngine", "DefaultExecutionOrder")
DO2RUR_DEFINE(ZizavEngine::EditorScriptAttribute, "ZizavEngine.CoreModule.dll", "ZizavEngine", "EditorScriptAttribute")
DO2RUR_DEFINE(ZizavEngine::PropertyAttribute, "ZizavEngine.CoreModule.dll", "ZizavEngine", "PropertyAttribute")
DO2RUR_DEFINE(ZizavEngine::InspectorSpaceAttribute, "ZizavEngine.CoreModule.dll", "ZizavEngine", "InspectorSpaceAttribute")
DO2RUR_DEFINE(ZizavEngine::AttributeHelperEngine, "ZizavEngine.CoreModule.dll", "ZizavEngine", "AttributeHelperEngine")
