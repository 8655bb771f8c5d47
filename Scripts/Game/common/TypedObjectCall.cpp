/*
 * Turns a type name and edited argument values into a record and sends it on that type's channel.
 * The registry in CallTypes maps full names to a constructor description, a creator and a send
 * function, and an entry has to be registered before a name can resolve to it. Invoke resolves the
 * name, has RefreshArguments attach parameter types to the stored arguments, boxes each value with
 * TryGetValue and hands the array to the creator. The record and the send function are then kept
 * in callArguments and method, so later invocations go straight to the send.
 */
#include "Scripts/Game/common/TypedObjectCall.h"

#include "Content/Manifest/parts/UtilityTypes.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"

#include <memory>

namespace Cobblecart
{
namespace
{
using CallArgumentList = System::Collections::Generic::List<CallArgument*>;

// No managed pointers: names, descriptions and functions only.
std::vector<std::unique_ptr<TypedCallTypes::Entry>>& CallTypes()
{
    // Built on first use, so a registration that runs during static initialisation finds a ready
    // list. Entries sit behind unique_ptr because Find hands out raw pointers, which must stay
    // valid when the vector grows.
    static std::vector<std::unique_ptr<TypedCallTypes::Entry>> entries;
    return entries;
}

System::String* Text(const std::string& text)
{
    return System::String::New(text.c_str());
}
}

void TypedCallTypes::Add(Entry entry)
{
    // A repeated name is assigned into the existing entry instead of replacing the pointer, so an
    // Entry pointer obtained earlier stays valid and sees the new contents.
    for (auto& existing : CallTypes())
        if (existing->name == entry.name)
        {
            *existing = std::move(entry);
            return;
        }
    CallTypes().push_back(std::make_unique<Entry>(std::move(entry)));
}

const TypedCallTypes::Entry* TypedCallTypes::Find(const std::string& fullName)
{
    for (const auto& entry : CallTypes())
        if (entry->name == fullName)
            return entry.get();
    return nullptr;
}

std::string TypedCallTypes::Qualified(const std::string& name)
{
    return std::string(Manifest::TypedCalls::kModule) + "." + name;
}

void TypeNameReference::Ctor()
{
    typeName = System::String::New(Manifest::TypedCalls::kNoType);
}

const TypedCallTypes::Entry* TypeNameReference::Resolve()
{
    // A null name counts as the no-type text.
    const std::string name = typeName != nullptr ? typeName->ToUtf8() : std::string(Manifest::TypedCalls::kNoType);
    if (name == Manifest::TypedCalls::kNoType)
        return nullptr;
    // The qualified lookup goes first, so if a name is registered both ways the game's own type
    // wins. The plain lookup serves names that already carry their qualification.
    if (const TypedCallTypes::Entry* entry = TypedCallTypes::Find(TypedCallTypes::Qualified(name)))
        return entry;
    return TypedCallTypes::Find(name);
}

void CallArgument::Ctor()
{
    stringValue = System::String::New("");
}

bool CallArgument::TryGetValue(System::Object*& value)
{
    // The value is nulled before the first return, so a false answer leaves null and not a stale
    // object.
    const CallParameterType* type = get_ParameterType();
    value = nullptr;
    if (type == nullptr)
        return false;
    switch (type->kind)
    {
    case CallParameterKind::kEnum:
    {
        const std::string text = stringValue != nullptr ? stringValue->ToUtf8() : std::string();
        // The comparison is exact, and the position is the number: with names Red, Green, Blue the
        // text "Green" boxes 1. If a name is listed twice, the first position wins.
        for (std::size_t i = 0; i < type->enumNames.size(); ++i)
            if (type->enumNames[i] == text)
            {
                const std::int32_t number = static_cast<std::int32_t>(i);
                value = plat::do2rur::Box(plat::do2rur::ClassOf<std::int32_t>(), &number);
                return true;
            }
        return false;
    }
    case CallParameterKind::kInt: value = plat::do2rur::Box(plat::do2rur::ClassOf<std::int32_t>(), &intValue); return true;
    case CallParameterKind::kBool: value = plat::do2rur::Box(plat::do2rur::ClassOf<bool>(), &boolValue); return true;
    case CallParameterKind::kString: value = stringValue != nullptr ? stringValue : System::String::New(""); return true;
    }
    return false;
}

void TypedObjectCall::Ctor()
{
    type = plat::do2rur::New<TypeNameReference>();
}

void TypedObjectCall::SetType(System::String* name, CallArgumentList* arguments_)
{
    // The list is taken over by reference, so RefreshArguments later edits the caller's own list.
    if (type == nullptr)
        type = plat::do2rur::New<TypeNameReference>();
    type->typeName = name;
    arguments = arguments_;
}

CallArgumentList* TypedObjectCall::RefreshArguments()
{
    auto* fresh = plat::do2rur::New<CallArgumentList>();
    const TypedCallTypes::Entry* entry = Resolve();
    if (entry == nullptr)
        return fresh;
    for (const TypedCallTypes::Parameter& parameter : entry->constructor)
    {
        auto* argument = plat::do2rur::New<CallArgument>();
        argument->set_ParameterType(parameter.type);
        argument->typeName = System::String::New(parameter.type->typeName);
        argument->name = Text(parameter.name);
        fresh->Add(argument);
    }
    // Without a stored list the answer and the stored list become the same object. Otherwise the
    // answer is a separate list, though it can share entries that were put into the stored one.
    if (arguments == nullptr)
    {
        arguments = fresh;
        return fresh;
    }
    // Entries match by position, not by name. With one stored entry and three parameters, entry 0
    // keeps its value and takes the new type and name, and entries 1 and 2 are appended with
    // default values.
    const std::int32_t stored = arguments->Count();
    for (std::int32_t i = 0; i < fresh->Count(); ++i)
    {
        CallArgument* made = (*fresh)[i];
        if (i < stored && (*arguments)[i] != nullptr)
        {
            CallArgument* kept = (*arguments)[i];
            kept->set_ParameterType(made->get_ParameterType());
            kept->typeName = made->typeName;
            kept->name = made->name;
        }
        else if (i < stored)
            (*arguments)[i] = made;
        else
            arguments->Add(made);
    }
    // Surplus entries stay in the list with their values and lose only their type, which makes
    // Invoke pass over them. A longer constructor chosen later picks those values up again.
    for (std::int32_t i = fresh->Count(); i < stored; ++i)
        if (CallArgument* extra = (*arguments)[i]; extra != nullptr)
            extra->set_ParameterType(nullptr);
    return fresh;
}

void TypedObjectCall::Invoke()
{
    // Zero means that no record has been made yet. The field is set last, so each early return
    // below leaves it zero and the next Invoke tries again. Once it is set, changes to type or
    // arguments no longer affect what is sent.
    if (method == 0)
    {
        const TypedCallTypes::Entry* entry = Resolve();
        if (entry == nullptr || entry->send == nullptr || entry->create == nullptr)
            return;
        // A call read from the data has its values but not its parameters' types.
        RefreshArguments();
        // The array's length is fixed when it is made, so the typed entries are counted first.
        // With two parameters and three stored entries, the third has no type and used is 2.
        std::int32_t used = 0;
        for (std::int32_t i = 0; arguments != nullptr && i < arguments->Count(); ++i)
            if ((*arguments)[i] != nullptr && (*arguments)[i]->get_ParameterType() != nullptr)
                ++used;
        auto* values = plat::do2rur::NewArray<System::Object*>(used);
        for (std::int32_t i = 0, at = 0; arguments != nullptr && i < arguments->Count(); ++i)
        {
            CallArgument* argument = (*arguments)[i];
            if (argument == nullptr || argument->get_ParameterType() == nullptr)
                continue;
            // An enumeration text that names no value: no record, and no call.
            if (!argument->TryGetValue((*values)[at++]))
                return;
        }
        TypedCallRecord* record = plat::do2rur::As<TypedCallRecord>(entry->create(values));
        if (record == nullptr)
            return;
        // The managed array keeps the record reachable for the collector and is where get_Record
        // finds it. It is filled before method is set, because a nonzero method promises a record
        // in slot 0.
        callArguments = plat::do2rur::NewArray<System::Object*>(1);
        (*callArguments)[0] = record;
        method = reinterpret_cast<std::intptr_t>(entry->send);
    }
    reinterpret_cast<TypedCallTypes::Operation>(method)((*callArguments)[0]);
}
}
