/*
 * Does the class-level work of the value copiers: finds a class's copy constructor, raises the
 * argument exception when a type cannot be copied, and copies a value by allocating a new object
 * and invoking that constructor on it with the value as argument.
 */
#include "Scripts/Game/contraption/BindingUtilities.h"

#include <cstring>

#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/ScriptRuntime/Raise.h"

namespace Cobblecart::binding_detail
{
void RaiseArgument(const char* message)
{
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", message));
}

Do2rurMethod* FindCopyConstructor(plat::do2rur::Class* klass)
{
    // The parameter's class has to be the class itself, so a constructor taking a base class is
    // passed over.
    for (plat::do2rur::Method* method : klass->methods)
        if (!method->isStatic && std::strcmp(method->name, ".ctor") == 0 && method->params.size() == 1 && method->params[0]->klass == klass)
            return method;
    return nullptr;
}

System::Object* CopyThrough(Do2rurMethod* constructor, plat::do2rur::Class* klass, System::Object* value)
{
    System::Object* copy = plat::do2rur::NewObject(klass);
    void* arguments[1] = {value};
    // Without an exception slot a constructor's exception goes on to the caller.
    do2rur_runtime_invoke(constructor, copy, arguments, nullptr);
    return copy;
}

System::Type* TypeOfClass(plat::do2rur::Class* klass)
{
    return static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &klass->type));
}

bool IsStringClass(plat::do2rur::Class* klass)
{
    return klass == System::String::StaticClass();
}
}
