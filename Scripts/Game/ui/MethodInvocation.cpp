#include "Scripts/Game/ui/MethodInvocation.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/Object.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <string>

namespace Cobblecart
{
namespace
{
enum class SlotKind
{
    kOther,
    kEnum,
    kInt,
    kBool,
    kString,
};

Do2rurClass* CorlibClass(const char* name)
{
    return do2rur_class_from_name(do2rur_get_corlib(), "System", name);
}

Do2rurClass* ClassOfType(System::Type* type)
{
    return type != nullptr ? do2rur_class_from_system_type(reinterpret_cast<Do2rurObject*>(type)) : nullptr;
}

SlotKind KindOf(Do2rurClass* klass)
{
    if (klass == nullptr)
        return SlotKind::kOther;
    if (do2rur_class_is_enum(klass))
        return SlotKind::kEnum;
    if (klass == CorlibClass("Int32"))
        return SlotKind::kInt;
    if (klass == CorlibClass("Boolean"))
        return SlotKind::kBool;
    if (klass == CorlibClass("String"))
        return SlotKind::kString;
    return SlotKind::kOther;
}

bool Empty(System::String* text)
{
    return text == nullptr || text->ToUtf8().empty();
}
}

void ParameterSlot::Ctor(System::Type* parameter, std::int32_t typeCode, std::int32_t position)
{
    parameterType = parameter;
    typeDetail = typeCode;
    parameterDetail = position;
    objectValue = System::String::New("");
}

void ParameterSlot::SetValue(System::Object* value)
{
    if (value == nullptr)
        plat::do2rur::RaiseNullReference();
    Do2rurClass* klass = ClassOfType(parameterType);
    if (klass == nullptr || do2rur_object_get_class(reinterpret_cast<Do2rurObject*>(value)) != klass)
        return;
    void* raw = do2rur_object_unbox(reinterpret_cast<Do2rurObject*>(value));
    switch (KindOf(klass))
    {
    case SlotKind::kEnum:
    {
        // Stored as its underlying value; the enumerations passed here are 32-bit.
        std::int32_t underlying = *static_cast<std::int32_t*>(raw);
        objectValue = reinterpret_cast<System::Object*>(do2rur_value_box(CorlibClass("Int32"), &underlying));
        break;
    }
    case SlotKind::kInt: intValue = *static_cast<std::int32_t*>(raw); break;
    case SlotKind::kBool: boolValue = *static_cast<bool*>(raw); break;
    case SlotKind::kString: objectValue = value; break;
    case SlotKind::kOther: break;
    }
}

System::Object* ParameterSlot::Argument()
{
    Do2rurClass* klass = ClassOfType(parameterType);
    switch (KindOf(klass))
    {
    case SlotKind::kEnum:
    {
        std::int32_t underlying = 0;
        if (objectValue != nullptr && do2rur_object_get_class(reinterpret_cast<Do2rurObject*>(objectValue)) == CorlibClass("Int32"))
            underlying = *static_cast<std::int32_t*>(do2rur_object_unbox(reinterpret_cast<Do2rurObject*>(objectValue)));
        return reinterpret_cast<System::Object*>(do2rur_value_box(klass, &underlying));
    }
    case SlotKind::kInt: return reinterpret_cast<System::Object*>(do2rur_value_box(klass, &intValue));
    case SlotKind::kBool: return reinterpret_cast<System::Object*>(do2rur_value_box(klass, &boolValue));
    case SlotKind::kString: return objectValue;
    case SlotKind::kOther: break;
    }
    return nullptr;
}

ParameterSlot* ArgumentList::Checked(std::int32_t index, const char* wantedName, bool (*fits)(System::Type* declared)) const
{
    if (index < 0 || index >= get_Count())
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentOutOfRangeException",
            "Index was out of range. Must be non-negative and less than the size of the collection.\nParameter name: index"));
    ParameterSlot* slot = (*m_Slots)[index];
    System::Type* declared = slot != nullptr ? slot->parameterType : nullptr;
    if (!fits(declared))
    {
        Do2rurClass* klass = ClassOfType(declared);
        const std::string declaredName = klass != nullptr ? std::string(do2rur_class_get_namespace(klass)) + "." + do2rur_class_get_name(klass) : "no type";
        const std::string message = "Specified cast is not valid: the argument at index " + std::to_string(index) + " is declared as " + declaredName + ", not " + wantedName + ".";
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidCastException", message.c_str()));
    }
    return slot;
}

template<>
System::Object* ArgumentList::GetArgument<System::Object*>(std::int32_t index) const
{
    // Every reference type is an object; value types keep their values in the other fields.
    ParameterSlot* slot = Checked(index, "System.Object", [](System::Type* declared) {
        Do2rurClass* klass = ClassOfType(declared);
        return klass != nullptr && !do2rur_class_is_valuetype(klass);
    });
    return slot->objectValue;
}

template<>
std::int32_t ArgumentList::GetArgument<std::int32_t>(std::int32_t index) const
{
    return Checked(index, "System.Int32", [](System::Type* declared) { return KindOf(ClassOfType(declared)) == SlotKind::kInt; })->intValue;
}

template<>
bool ArgumentList::GetArgument<bool>(std::int32_t index) const
{
    return Checked(index, "System.Boolean", [](System::Type* declared) { return KindOf(ClassOfType(declared)) == SlotKind::kBool; })->boolValue;
}

void MethodInvocation::Ctor(ZizavEngine::Component* owner, System::String* name)
{
    if (owner == nullptr)
        plat::do2rur::RaiseNullReference();
    gameObject = owner->get_gameObject();
    componentTypeName = System::String::New(do2rur_class_get_name(do2rur_object_get_class(reinterpret_cast<Do2rurObject*>(owner))));
    methodName = name;
    Resolve();
}

void MethodInvocation::Clear()
{
    gameObject = nullptr;
    componentTypeName = nullptr;
    methodName = nullptr;
    parameters = nullptr;
    method = 0;
    component = nullptr;
    arguments = nullptr;
}

void MethodInvocation::Ctor(ZizavEngine::Component* owner, System::String* name, System::Object* value)
{
    Ctor(owner, name);
    SetArgument(value);
}

void MethodInvocation::Ctor(ZizavEngine::Component* owner, System::String* name, plat::do2rur::Array<System::Object*>* values)
{
    Ctor(owner, name);
    SetArguments(values);
}

Do2rurMethod* MethodInvocation::FindMethod(ZizavEngine::Component*& found)
{
    found = nullptr;
    if (!IsAlive(gameObject) || Empty(componentTypeName) || Empty(methodName))
        return nullptr;
    found = plat::do2rur::As<ZizavEngine::Component>(gameObject->GetComponentByName(componentTypeName));
    if (!IsAlive(found))
        return nullptr;
    return do2rur_class_get_method_from_name(do2rur_object_get_class(reinterpret_cast<Do2rurObject*>(found)), methodName->ToUtf8().c_str(), -1);
}

// The record at the index of the method's current parameters; a value past them has no
// parameter to take it.
ParameterSlot* MethodInvocation::SlotAt(plat::do2rur::Array<ParameterSlot*>* slots, std::int32_t index)
{
    if (slots == nullptr || index < 0 || index >= slots->Length())
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentOutOfRangeException",
            "Index was out of range. Must be non-negative and less than the size of the collection.\nParameter name: index"));
    return (*slots)[index];
}

void MethodInvocation::SetArgument(System::Object* value)
{
    SlotAt(RefreshParameters(), 0)->SetValue(value);
    Resolve();
}

void MethodInvocation::SetArguments(plat::do2rur::Array<System::Object*>* values)
{
    if (values == nullptr)
        plat::do2rur::RaiseNullReference();
    plat::do2rur::Array<ParameterSlot*>* slots = RefreshParameters();
    for (std::int32_t i = 0; i < values->Length(); ++i)
        SlotAt(slots, i)->SetValue((*values)[i]);
    Resolve();
}

plat::do2rur::Array<ParameterSlot*>* MethodInvocation::RefreshParameters()
{
    ZizavEngine::Component* found = nullptr;
    Do2rurMethod* resolved = FindMethod(found);
    const std::int32_t count = resolved != nullptr ? static_cast<std::int32_t>(do2rur_method_get_param_count(resolved)) : 0;
    auto* fresh = plat::do2rur::NewArray<ParameterSlot*>(count);
    // A method that is not there says nothing of its parameters: the stored records stay.
    if (resolved == nullptr)
        return fresh;
    for (std::int32_t i = 0; i < count; ++i)
    {
        Do2rurType* type = do2rur_method_get_param(resolved, static_cast<std::uint32_t>(i));
        auto* typeObject = reinterpret_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), type));
        (*fresh)[i] = plat::do2rur::New<ParameterSlot>(typeObject, do2rur_type_get_type(type), i);
    }
    if (parameters == nullptr)
    {
        parameters = fresh;
        return parameters;
    }
    if (count > parameters->Length())
    {
        auto* grown = plat::do2rur::NewArray<ParameterSlot*>(count);
        for (std::int32_t i = 0; i < count; ++i)
            (*grown)[i] = i < parameters->Length() ? (*parameters)[i] : (*fresh)[i];
        parameters = grown;
    }
    for (std::int32_t i = 0; i < parameters->Length(); ++i)
    {
        ParameterSlot* kept = (*parameters)[i];
        if (i >= count)
            kept->parameterType = nullptr;
        else if (kept != (*fresh)[i])
        {
            kept->typeDetail = (*fresh)[i]->typeDetail;
            kept->parameterType = (*fresh)[i]->parameterType;
            kept->parameterDetail = (*fresh)[i]->parameterDetail;
        }
    }
    return parameters;
}

plat::do2rur::Array<System::Object*>* MethodInvocation::BuildArguments()
{
    RefreshParameters();
    std::int32_t typed = 0;
    for (std::int32_t i = 0; i < parameters->Length(); ++i)
        if ((*parameters)[i]->parameterType != nullptr)
            ++typed;
    auto* built = plat::do2rur::NewArray<System::Object*>(typed);
    std::int32_t k = 0;
    for (std::int32_t i = 0; i < parameters->Length(); ++i)
        if ((*parameters)[i]->parameterType != nullptr)
            (*built)[k++] = (*parameters)[i]->Argument();
    return built;
}

void MethodInvocation::Resolve()
{
    ZizavEngine::Component* found = nullptr;
    Do2rurMethod* resolved = FindMethod(found);
    // A name that does not resolve keeps the call that did.
    if (!IsAlive(found) || resolved == nullptr)
        return;
    component = found;
    method = reinterpret_cast<std::intptr_t>(resolved);
    arguments = BuildArguments();
}

System::Object* MethodInvocation::Call()
{
    auto* resolved = reinterpret_cast<Do2rurMethod*>(method);
    const std::int32_t count = static_cast<std::int32_t>(do2rur_method_get_param_count(resolved));
    if (count > kMaxParameters)
        return nullptr;
    // Values are passed by their contents, references as themselves; a value parameter without a
    // value gets its type's zero, as a reflective call with a null argument gives it.
    void* params[kMaxParameters] = {};
    alignas(16) unsigned char zeros[kMaxParameters][kZeroSize] = {};
    for (std::int32_t i = 0; i < count; ++i)
    {
        System::Object* argument = arguments != nullptr && i < arguments->Length() ? (*arguments)[i] : nullptr;
        Do2rurClass* parameterClass = do2rur_type_get_class_or_element_class(do2rur_method_get_param(resolved, static_cast<std::uint32_t>(i)));
        const bool value = parameterClass != nullptr && do2rur_class_is_valuetype(parameterClass) && do2rur_class_value_size(parameterClass) <= kZeroSize;
        if (value)
            params[i] = argument != nullptr ? do2rur_object_unbox(reinterpret_cast<Do2rurObject*>(argument)) : static_cast<void*>(zeros[i]);
        else
            params[i] = argument;
    }
    // Errors of the called method reach the caller.
    return reinterpret_cast<System::Object*>(do2rur_runtime_invoke(resolved, component, count > 0 ? params : nullptr, nullptr));
}

System::Object* MethodInvocation::Invoke()
{
    if (method != 0 && IsAlive(component))
        return Call();
    if (!IsAlive(gameObject))
        return nullptr;
    Resolve();
    // A live object whose component or method is not there is a fault of the content.
    if (method == 0 || !IsAlive(component))
        plat::do2rur::RaiseNullReference();
    return Call();
}
}
