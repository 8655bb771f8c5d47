/*
 * Turns the listeners stored with an event, and those added while the program runs, into one list
 * of calls and runs them. A stored PersistentCall names a target, a method and an argument mode;
 * on the first invoke after a load, the event finds the method by reflection and wraps it in an
 * invokable call. InvokableCallList keeps these apart from the runtime listeners and merges both
 * into a cached list. Two flags drive the rebuilding: m_CallsDirty for the stored records and
 * m_NeedsUpdate for the merged list. The end of the code defines the classes and registers them
 * with the script runtime.
 */
#include "Scripts/Engine/ZizavEvent.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/EngineModules.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/GenericDefinitions.h"
#include "Scripts/Engine/math/MathTypes.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ZizavEngine::Events
{
namespace detail
{
void RaiseArgumentCount(std::int32_t expected)
{
    const std::string text = "Passed argument 'args' is invalid size. Expected size is " + std::to_string(expected);
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", text.c_str()));
}

void RaiseArgumentType(System::Object* given, plat::do2rur::Class* expected)
{
    // given is read for its class name, so the caller must pass an object here and deal with a
    // null argument beforehand.
    const std::string text = std::string("Passed argument 'args' is of the wrong type. Type:") + do2rur_class_get_name(given->do2rurClass) +
                             " Expected:" + do2rur_class_get_name(expected);
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", text.c_str()));
}
}

namespace
{
// "Namespace.Name, Assembly".
std::string AssemblyQualifiedName(plat::do2rur::Class* klass)
{
    std::string name = do2rur_class_get_namespace(klass);
    // A class without a namespace gets no leading dot: it becomes "Name, Assembly".
    if (!name.empty())
        name += '.';
    name += do2rur_class_get_name(klass);
    return name + ", " + do2rur_class_get_assemblyname(klass);
}

plat::do2rur::Class* ClassInAssembly(const char* fileName, const std::string& nameSpace, const std::string& name)
{
    Do2rurAssembly* opened = do2rur_domain_assembly_open(do2rur_domain_get(), fileName);
    // An assembly that cannot be opened gives null just as an unknown class does, so callers can
    // try one assembly after another.
    return opened != nullptr ? do2rur_class_from_name(do2rur_assembly_get_image(opened), nameSpace.c_str(), name.c_str()) : nullptr;
}

// The class an assembly-qualified name names, or null.
plat::do2rur::Class* ClassFromAssemblyQualifiedName(const std::string& text)
{
    // Splits at the first comma. "A.B.C, Game, Culture=neutral" gives the type name "A.B.C" and
    // the assembly "Game": the leading space is erased and everything from the next comma on is
    // dropped. Without a comma the assembly is empty and the result is null.
    const std::size_t comma = text.find(',');
    const std::string typeName = text.substr(0, comma);
    std::string assembly = comma == std::string::npos ? std::string() : text.substr(comma + 1);
    assembly.erase(0, assembly.find_first_not_of(' '));
    assembly = assembly.substr(0, assembly.find(','));
    if (assembly.empty())
        return nullptr;
    // The last dot separates the namespace from the name: "A.B.C" gives "A.B" and "C", while a
    // name without a dot is looked up in the empty namespace.
    const std::size_t dot = typeName.rfind('.');
    const std::string nameSpace = dot == std::string::npos ? std::string() : typeName.substr(0, dot);
    const std::string name = dot == std::string::npos ? typeName : typeName.substr(dot + 1);
    if (plat::do2rur::Class* klass = ClassInAssembly((assembly + ".dll").c_str(), nameSpace, name))
        return klass;
    // Tidied names of module types name the engine's main assembly, which is made of the
    // module assemblies.
    if (assembly != "ZizavEngine")
        return nullptr;
    // The first module that has the class wins, so the order of kEngineModuleAssemblies would
    // decide between modules holding the same full name.
    for (const char* module : plat::do2rur::kEngineModuleAssemblies)
        if (plat::do2rur::Class* klass = ClassInAssembly(module, nameSpace, name))
            return klass;
    return nullptr;
}

bool IsPrimitive(plat::do2rur::Class* klass)
{
    // The comparison relies on the runtime numbering its types from Boolean to R8 without a gap.
    // The two pointer-sized integers lie outside that range and are tested separately; strings and
    // other references count as not primitive.
    const int code = do2rur_type_get_type(do2rur_class_get_type(klass));
    return (code >= plat::do2rur::kTypeBoolean && code <= plat::do2rur::kTypeR8) || code == plat::do2rur::kTypeIntPtr || code == plat::do2rur::kTypeUIntPtr;
}

plat::do2rur::Class* ParameterClass(Do2rurMethod* method, std::uint32_t index)
{
    return do2rur_class_from_type(do2rur_method_get_param(method, index));
}

// An instance method of the class or a base with the name whose parameters equal the types,
// else one whose parameters accept them.
Do2rurMethod* LookUpMethod(plat::do2rur::Class* klass, const char* name, plat::do2rur::Class* const* types, std::int32_t count)
{
    // An exact match anywhere up the hierarchy beats an accepting one lower down. For a String
    // argument, a base's Foo(String) is chosen over the class's own Foo(Object). Among accepting
    // methods the first one met is kept, which is the one nearest to klass.
    Do2rurMethod* accepting = nullptr;
    for (plat::do2rur::Class* c = klass; c != nullptr; c = do2rur_class_get_parent(c))
    {
        // The runtime keeps its place in this pointer; it has to start as null for each class to
        // list that class's methods from the beginning.
        void* iterator = nullptr;
        while (Do2rurMethod* method = do2rur_class_get_methods(c, &iterator))
        {
            if (!do2rur_method_is_instance(method) || static_cast<std::int32_t>(do2rur_method_get_param_count(method)) != count ||
                std::strcmp(do2rur_method_get_name(method), name) != 0)
                continue;
            // With no parameters to compare, both flags stay true, so the first instance method
            // with the name and no parameters is returned.
            bool equal = true;
            bool accepts = true;
            for (std::int32_t i = 0; i < count; ++i)
            {
                plat::do2rur::Class* parameter = ParameterClass(method, static_cast<std::uint32_t>(i));
                equal = equal && parameter == types[i];
                // The direction matters: the argument's type must derive from the parameter's
                // type, not the other way round, for the argument to be passed.
                accepts = accepts && do2rur_class_is_subclass_of(types[i], parameter, 1);
            }
            if (equal)
                return method;
            if (accepts && accepting == nullptr)
                accepting = method;
        }
    }
    return accepting;
}

plat::do2rur::Class* EngineObjectClass()
{
    return plat::do2rur::ClassOf<ZizavEngine::Object>();
}

// The object argument's type: the named type, or the engine object type.
plat::do2rur::Class* ObjectArgumentClass(ArgumentCache* arguments)
{
    System::String* typeName = arguments->get_zizavObjectArgumentAssemblyTypeName();
    if (typeName == nullptr || typeName->length == 0)
        return EngineObjectClass();
    // A name that cannot be resolved, perhaps because its type was renamed, falls back to the
    // engine object type, so the callers need no null check.
    plat::do2rur::Class* named = ClassFromAssemblyQualifiedName(typeName->ToUtf8());
    return named != nullptr ? named : EngineObjectClass();
}

bool IsLiveEngineObject(System::Object* object)
{
    // An engine object can outlive its native part as a script object; a null cached pointer marks
    // that state. Anything that is not an engine object also gives false here, so a caller that
    // accepts plain objects must sort them out first.
    auto* engineObject = plat::do2rur::As<ZizavEngine::Object>(object);
    return engineObject != nullptr && engineObject->GetCachedPtr() != nullptr;
}
}

void CallList::Add(System::Object* item)
{
    if (m_Items == nullptr || m_Size == m_Items->Length())
    {
        // The capacity goes 4, 8, 16 and so on: adding the fifth item finds m_Size equal to the
        // length 4 and moves the items to an array of 8. Doubling keeps the copying rare as the
        // list grows.
        plat::do2rur::Array<System::Object*>* grown = plat::do2rur::NewArray<System::Object*>(m_Size < 2 ? 4 : m_Size * 2);
        for (std::int32_t i = 0; i < m_Size; ++i)
            (*grown)[i] = (*m_Items)[i];
        m_Items = grown;
    }
    (*m_Items)[m_Size++] = item;
}

void CallList::AddAll(CallList* other)
{
    // The other list's count is read on each pass, so it must be a different list from this one,
    // or it would grow along with the loop.
    for (std::int32_t i = 0; i < other->Count(); ++i)
        Add(other->At(i));
}

bool CallList::Contains(System::Object* item)
{
    // Items are compared by reference: two separate calls to the same method on the same target
    // are different items here.
    for (std::int32_t i = 0; i < m_Size; ++i)
        if ((*m_Items)[i] == item)
            return true;
    return false;
}

void CallList::RemoveAllIn(CallList* other)
{
    // Compacts the list in place, keeping its order. Removing B and D from A, B, C, D leaves A at
    // 0, moves C to 1 and sets the size to 2. kept never passes i, so no item is overwritten
    // before it has been read.
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < m_Size; ++i)
        if (!other->Contains((*m_Items)[i]))
            (*m_Items)[kept++] = (*m_Items)[i];
    // The freed slots are cleared so that the array does not keep the removed calls, and what they
    // refer to, reachable for the garbage collector.
    for (std::int32_t i = kept; i < m_Size; ++i)
        (*m_Items)[i] = nullptr;
    m_Size = kept;
}

bool BaseInvokableCall::AllowInvokeTarget(System::Object* target)
{
    // A null target, as a static method has, and a plain script object are allowed without further
    // checks. An engine object is allowed just while its native part exists.
    if (target == nullptr || plat::do2rur::As<ZizavEngine::Object>(target) == nullptr)
        return true;
    return IsLiveEngineObject(target);
}

void BaseInvokableCall::CheckCallTarget(System::Object* target, Do2rurMethod* method)
{
    if (target == nullptr)
        detail::RaiseNullArgument("target");
    if (method == nullptr)
        detail::RaiseNullArgument("function");
}

void ArgumentCache::TidyAssemblyTypeName()
{
    if (m_ObjectArgumentAssemblyTypeName == nullptr || m_ObjectArgumentAssemblyTypeName->length == 0)
        return;
    std::string name = m_ObjectArgumentAssemblyTypeName->ToUtf8();
    // npos is the largest value of its type, so a marker that is absent does not affect the
    // minimum, and cut ends at the earliest marker present. "A.B, Game, Culture=neutral" becomes
    // "A.B, Game".
    std::size_t cut = std::string::npos;
    for (const char* marker : {", Version=", ", Culture=", ", PublicKeyToken="})
        cut = std::min(cut, name.find(marker));
    if (cut != std::string::npos)
        name.resize(cut);
    // A type of an engine module names the engine's main assembly instead.
    const std::size_t module = name.find(", ZizavEngine.");
    // The suffix test needs the text already cut, since otherwise the name would end in the
    // culture or key token. "ZizavEngine.X, ZizavEngine.CoreModule" becomes "ZizavEngine.X,
    // ZizavEngine", which ClassFromAssemblyQualifiedName later resolves by trying the module
    // assemblies.
    const std::string suffix = "Module";
    if (module != std::string::npos && name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name = name.substr(0, module) + ", ZizavEngine";
    m_ObjectArgumentAssemblyTypeName = System::String::New(name.c_str());
}

void PersistentCall::Ctor()
{
    // Creates the argument record up front because GetRuntimeCall and FindMethod read it without a
    // null check.
    m_Arguments = plat::do2rur::New<ArgumentCache>();
    m_CallState = ZizavEventCallState::RuntimeOnly;
}

bool PersistentCall::IsValid()
{
    // A record whose target is null or destroyed, or whose method name is empty, is skipped by
    // PersistentCallGroup::Initialize before any method lookup.
    return IsLiveEngineObject(m_Target) && m_MethodName != nullptr && m_MethodName->length != 0;
}

BaseInvokableCall* PersistentCall::GetRuntimeCall(ZizavEventBase* theEvent)
{
    // Off is the one state that suppresses a call here; EditorAndRuntime and RuntimeOnly are
    // treated alike.
    if (m_CallState == ZizavEventCallState::Off || theEvent == nullptr)
        return nullptr;
    Do2rurMethod* method = theEvent->FindMethod(this);
    if (method == nullptr)
        return nullptr;
    using plat::do2rur::New;
    // EventDefined lets the event make the call, so the listener receives the arguments given to
    // Invoke. Void passes none, and the other modes bind the value stored in the record, whatever
    // the event is invoked with. A mode outside these cases gives null and the record is left out.
    switch (m_Mode)
    {
    case PersistentListenerMode::EventDefined:
        return theEvent->GetDelegate(m_Target, method);
    case PersistentListenerMode::Void:
        return New<InvokableCall<>>(static_cast<System::Object*>(m_Target), method);
    case PersistentListenerMode::EngineObject:
        return GetObjectCall(m_Target, method, m_Arguments);
    case PersistentListenerMode::Int:
        return New<CachedInvokableCall<std::int32_t>>(m_Target, method, m_Arguments->get_intArgument());
    case PersistentListenerMode::Float:
        return New<CachedInvokableCall<float>>(m_Target, method, m_Arguments->get_floatArgument());
    case PersistentListenerMode::String:
        return New<CachedInvokableCall<System::String*>>(m_Target, method, m_Arguments->get_stringArgument());
    case PersistentListenerMode::Bool:
        return New<CachedInvokableCall<bool>>(m_Target, method, m_Arguments->get_boolArgument());
    }
    return nullptr;
}

BaseInvokableCall* PersistentCall::GetObjectCall(ZizavEngine::Object* target, Do2rurMethod* method, ArgumentCache* arguments)
{
    plat::do2rur::Class* type = ObjectArgumentClass(arguments);
    ZizavEngine::Object* argument = arguments->get_zizavObjectArgument();
    // A stored object that no longer fits the named type is replaced by null rather than dropping
    // the listener: the method still runs, with a null argument.
    if (argument != nullptr && !plat::do2rur::IsSubclassOf(argument->do2rurClass, type, true))
        argument = nullptr;
    // Every engine-object type shares the reference-type body.
    return plat::do2rur::New<CachedInvokableCall<ZizavEngine::Object*>>(target, method, argument);
}

void PersistentCallGroup::Initialize(InvokableCallList* invokableList, ZizavEventBase* theEvent)
{
    // This appends and never clears, so the list must hold no persistent calls on entry; otherwise
    // each stored listener would run twice. OnAfterDeserialize empties them before it asks for a
    // rebuild.
    for (std::int32_t i = 0; i < m_Calls->Count(); ++i)
    {
        PersistentCall* call = (*m_Calls)[i];
        if (call == nullptr || !call->IsValid())
            continue;
        // Null means the record is off or its method was not found. Such a record is passed over
        // silently and the following ones are still added.
        if (BaseInvokableCall* runtimeCall = call->GetRuntimeCall(theEvent))
            invokableList->AddPersistentInvokableCall(runtimeCall);
    }
}

void InvokableCallList::Ctor()
{
    m_PersistentCalls = plat::do2rur::New<CallList>();
    m_RuntimeCalls = plat::do2rur::New<CallList>();
    m_ExecutingCalls = plat::do2rur::New<CallList>();
    // Starts as true so that the first PrepareInvoke fills the merged list.
    m_NeedsUpdate = true;
}

void InvokableCallList::AddPersistentInvokableCall(BaseInvokableCall* call)
{
    m_PersistentCalls->Add(call);
    m_NeedsUpdate = true;
}

void InvokableCallList::AddListener(BaseInvokableCall* call)
{
    m_RuntimeCalls->Add(call);
    m_NeedsUpdate = true;
}

void InvokableCallList::RemoveListener(System::Object* targetObj, MethodKey method)
{
    // Matches are collected first and removed afterwards, because removing during the walk would
    // shift the items under the index. Every matching runtime listener goes, so a handler added
    // twice is removed twice over. Persistent calls are not searched.
    CallList* removed = plat::do2rur::New<CallList>();
    for (std::int32_t i = 0; i < m_RuntimeCalls->Count(); ++i)
    {
        auto* call = static_cast<BaseInvokableCall*>(m_RuntimeCalls->At(i));
        if (call->Find(targetObj, method))
            removed->Add(call);
    }
    m_RuntimeCalls->RemoveAllIn(removed);
    m_NeedsUpdate = true;
}

void InvokableCallList::ClearPersistent()
{
    // Runtime listeners stay, so they survive a reload of the stored records.
    m_PersistentCalls->Clear();
    m_NeedsUpdate = true;
}

CallList* InvokableCallList::PrepareInvoke()
{
    // The merged list is rebuilt just after a change; otherwise repeated invokes reuse it.
    // Persistent calls come first, then the runtime listeners in the order they were added. The
    // caller receives the shared list and not a copy, so it must not modify it. A listener added
    // while the list is being walked waits in m_RuntimeCalls until the next PrepareInvoke.
    if (m_NeedsUpdate)
    {
        m_ExecutingCalls->Clear();
        m_ExecutingCalls->AddAll(m_PersistentCalls);
        m_ExecutingCalls->AddAll(m_RuntimeCalls);
        m_NeedsUpdate = false;
    }
    return m_ExecutingCalls;
}

void ZizavEventBase::Ctor()
{
    // Building is put off until the first invoke, when the stored records and their targets can be
    // loaded.
    m_CallsDirty = true;
    m_Calls = plat::do2rur::New<InvokableCallList>();
    m_PersistentCalls = plat::do2rur::New<PersistentCallGroup>();
    m_TypeName = System::String::New(AssemblyQualifiedName(do2rurClass).c_str());
}

CallList* ZizavEventBase::PrepareInvoke()
{
    // The stored records must be turned into calls before the lists are merged: Initialize adds to
    // m_Calls, which sets m_NeedsUpdate, and the second step then picks the new calls up. In the
    // other order they would be missing from this invoke.
    if (m_CallsDirty)
    {
        m_PersistentCalls->Initialize(m_Calls, this);
        m_CallsDirty = false;
    }
    return m_Calls->PrepareInvoke();
}

Do2rurMethod* ZizavEventBase::FindMethod(PersistentCall* call)
{
    // The class is worked out for every mode, though the overload below uses it for EngineObject
    // alone.
    plat::do2rur::Class* argumentType = ObjectArgumentClass(call->get_arguments());
    return FindMethod(call->get_methodName(), call->get_target(), call->get_mode(), argumentType);
}

Do2rurMethod* ZizavEventBase::FindMethod(System::String* name, System::Object* listener, PersistentListenerMode mode, plat::do2rur::Class* argumentType)
{
    plat::do2rur::Class* type = nullptr;
    switch (mode)
    {
    case PersistentListenerMode::EventDefined:
        // The event's own type determines the parameters in this mode, so the search is left to
        // FindMethod_Impl.
        return FindMethod_Impl(name, listener);
    case PersistentListenerMode::Void:
        return GetValidMethodInfo(listener, name, nullptr, 0);
    case PersistentListenerMode::EngineObject:
        type = argumentType != nullptr ? argumentType : EngineObjectClass();
        break;
    case PersistentListenerMode::Int:
        type = plat::do2rur::ClassOf<std::int32_t>();
        break;
    case PersistentListenerMode::Float:
        type = plat::do2rur::ClassOf<float>();
        break;
    case PersistentListenerMode::String:
        type = plat::do2rur::ClassOf<System::String>();
        break;
    case PersistentListenerMode::Bool:
        type = plat::do2rur::ClassOf<bool>();
        break;
    default:
        return nullptr;
    }
    // Every mode that reaches this point takes exactly one argument, so the single local serves as
    // an array of length 1.
    return GetValidMethodInfo(listener, name, &type, 1);
}

Do2rurMethod* ZizavEventBase::GetValidMethodInfo(System::Object* obj, System::String* functionName, plat::do2rur::Class* const* argumentTypes, std::int32_t count)
{
    if (obj == nullptr || functionName == nullptr)
        return nullptr;
    const std::string name = functionName->ToUtf8();
    plat::do2rur::Class* root = plat::do2rur::ClassOf<System::Object>();
    // LookUpMethod already searches the bases; this outer loop repeats the search from the parent
    // when the method found is rejected below. System.Object is never used as a starting point.
    for (plat::do2rur::Class* klass = obj->do2rurClass; klass != nullptr && klass != root; klass = do2rur_class_get_parent(klass))
    {
        Do2rurMethod* method = LookUpMethod(klass, name.c_str(), argumentTypes, count);
        if (method == nullptr)
            continue;
        bool valid = true;
        // Both sides must be primitive or neither. In Int mode a method taking System.Object
        // passes LookUpMethod, because Int32 derives from Object, but is rejected here since an
        // object parameter is not primitive.
        for (std::int32_t i = 0; valid && i < count; ++i)
            valid = IsPrimitive(ParameterClass(method, static_cast<std::uint32_t>(i))) == IsPrimitive(argumentTypes[i]);
        if (valid)
            return method;
    }
    return nullptr;
}

void ZizavEventBase::OnAfterDeserialize()
{
    // Loading may have replaced the stored records, so the calls built from them are dropped and
    // rebuilt at the next invoke. Both steps are needed: the flag alone would add the new calls to
    // the old ones, and clearing alone would leave the event without its stored listeners.
    m_CallsDirty = true;
    m_Calls->ClearPersistent();
    m_TypeName = System::String::New(AssemblyQualifiedName(do2rurClass).c_str());
}

System::String* ZizavEventBase::ToString()
{
    // The qualified call takes the base class's text instead of calling this method again. For a
    // class A.B whose base text is "A.B", the result is "A.B A.B".
    System::String* root = System::Object::ToString();
    std::string text = root != nullptr ? root->ToUtf8() : std::string();
    std::string fullName = do2rur_class_get_namespace(do2rurClass);
    text += " " + fullName + (fullName.empty() ? "" : ".") + do2rur_class_get_name(do2rurClass);
    return System::String::New(text.c_str());
}

void ZizavEvent<>::Invoke()
{
    // Runs the calls in list order. Nothing is caught here, so an exception that leaves one call
    // keeps the later ones from running.
    CallList* calls = PrepareInvoke();
    for (std::int32_t i = 0; i < calls->Count(); ++i)
    {
        System::Object* call = calls->At(i);
        if (auto* plain = plat::do2rur::As<InvokableCall<>>(call))
            plain->Invoke();
        else
        {
            // A call of another kind, such as one bound to a stored argument, goes through the
            // general Invoke, which takes an array. The empty array is made once and kept, so
            // later invokes allocate nothing for it.
            if (m_InvokeArray == nullptr)
                m_InvokeArray = plat::do2rur::NewArray<System::Object*>(0);
            static_cast<BaseInvokableCall*>(call)->Invoke(m_InvokeArray);
        }
    }
}
}

// Each definition ties a C++ class to the assembly, namespace and name under which the runtime
// knows it. The classes for live calls carry no serializable mark, unlike the persistent records,
// from which calls are built again after loading.
DO2RUR_DEFINE(ZizavEngine::Events::CallList, "ZizavEngine.CoreModule.dll", "ZizavEngine.Events", "CallList")
DO2RUR_DEFINE(ZizavEngine::Events::BaseInvokableCall, "ZizavEngine.CoreModule.dll", "ZizavEngine.Events", "BaseInvokableCall")
// The persistent records are private fields stored with the data.
DO2RUR_DEFINE(ZizavEngine::Events::ArgumentCache, "ZizavEngine.CoreModule.dll", "ZizavEngine.Events", "ArgumentCache",
    .serializable()
        .implements<ZizavEngine::ISerializationCallbackReceiver>()
        .field_attribute<ZizavEngine::SerializeField>("m_ObjectArgument")
        .field_attribute<ZizavEngine::SerializeField>("m_ObjectArgumentAssemblyTypeName")
        .field_attribute<ZizavEngine::SerializeField>("m_IntArgument")
        .field_attribute<ZizavEngine::SerializeField>("m_FloatArgument")
        .field_attribute<ZizavEngine::SerializeField>("m_StringArgument")
        .field_attribute<ZizavEngine::SerializeField>("m_BoolArgument"))
DO2RUR_DEFINE(ZizavEngine::Events::PersistentCall, "ZizavEngine.CoreModule.dll", "ZizavEngine.Events", "PersistentCall",
    .serializable()
        .field_attribute<ZizavEngine::SerializeField>("m_Target")
        .field_attribute<ZizavEngine::SerializeField>("m_MethodName")
        .field_attribute<ZizavEngine::SerializeField>("m_Mode")
        .field_attribute<ZizavEngine::SerializeField>("m_Arguments")
        .field_attribute<ZizavEngine::SerializeField>("m_CallState"))
DO2RUR_DEFINE(ZizavEngine::Events::PersistentCallGroup, "ZizavEngine.CoreModule.dll", "ZizavEngine.Events", "PersistentCallGroup",
    .serializable().field_attribute<ZizavEngine::SerializeField>("m_Calls"))
DO2RUR_DEFINE(ZizavEngine::Events::InvokableCallList, "ZizavEngine.CoreModule.dll", "ZizavEngine.Events", "InvokableCallList")
// The argument-less forms are full specializations: their members are defined as those of a
// plain class.
DO2RUR_DEFINE(ZizavEngine::Events::InvokableCall<>, "ZizavEngine.CoreModule.dll", "ZizavEngine.Events", "InvokableCall")
DO2RUR_DEFINE(ZizavEngine::Events::ZizavEvent<>, "ZizavEngine.CoreModule.dll", "ZizavEngine.Events", "ZizavEvent", .serializable())
DO2RUR_DEFINE(ZizavEngine::Events::ZizavEventBase, "ZizavEngine.CoreModule.dll", "ZizavEngine.Events", "ZizavEventBase",
    .serializable()
        .implements<ZizavEngine::ISerializationCallbackReceiver>()
        .field_attribute<ZizavEngine::SerializeField>("m_PersistentCalls")
        .field_attribute<ZizavEngine::SerializeField>("m_TypeName"))

namespace ZizavEngine::Events
{
// The number after the backtick is the count of type arguments, and the brackets list them under
// their runtime names, so std::int32_t appears as System.Int32 and float as System.Single. A new
// closed form needs a definition here and a Reg call in RegisterEventClasses. The
// CachedInvokableCall forms cover the five modes that bind a stored argument; a further such mode
// would need its own form. The event forms use the serializable macro because they hold stored
// listeners.
ZIZAV_DEFINE_GENERIC((ZizavAction<>), "ZizavEngine.Events", "ZizavAction")
ZIZAV_DEFINE_GENERIC((ZizavAction<bool>), "ZizavEngine.Events", "ZizavAction`1[System.Boolean]")
ZIZAV_DEFINE_GENERIC((ZizavAction<std::int32_t>), "ZizavEngine.Events", "ZizavAction`1[System.Int32]")
ZIZAV_DEFINE_GENERIC((ZizavAction<float>), "ZizavEngine.Events", "ZizavAction`1[System.Single]")
ZIZAV_DEFINE_GENERIC((ZizavAction<Color>), "ZizavEngine.Events", "ZizavAction`1[ZizavEngine.Color]")
ZIZAV_DEFINE_GENERIC((ZizavAction<Vector2>), "ZizavEngine.Events", "ZizavAction`1[ZizavEngine.Vector2]")
ZIZAV_DEFINE_GENERIC((ZizavAction<System::String*>), "ZizavEngine.Events", "ZizavAction`1[System.String]")
ZIZAV_DEFINE_GENERIC((ZizavAction<System::Object*>), "ZizavEngine.Events", "ZizavAction`1[System.Object]")
ZIZAV_DEFINE_GENERIC((ZizavAction<ZizavEngine::Object*>), "ZizavEngine.Events", "ZizavAction`1[ZizavEngine.Object]")
ZIZAV_DEFINE_GENERIC((ZizavAction<System::Object*, System::Object*>), "ZizavEngine.Events", "ZizavAction`2[System.Object,System.Object]")
ZIZAV_DEFINE_GENERIC((ZizavAction<System::Object*, System::Object*, System::Object*>), "ZizavEngine.Events", "ZizavAction`3[System.Object,System.Object,System.Object]")
ZIZAV_DEFINE_GENERIC((ZizavAction<System::Object*, System::Object*, System::Object*, System::Object*>), "ZizavEngine.Events",
    "ZizavAction`4[System.Object,System.Object,System.Object,System.Object]")

ZIZAV_DEFINE_GENERIC((InvokableCall<bool>), "ZizavEngine.Events", "InvokableCall`1[System.Boolean]")
ZIZAV_DEFINE_GENERIC((InvokableCall<std::int32_t>), "ZizavEngine.Events", "InvokableCall`1[System.Int32]")
ZIZAV_DEFINE_GENERIC((InvokableCall<float>), "ZizavEngine.Events", "InvokableCall`1[System.Single]")
ZIZAV_DEFINE_GENERIC((InvokableCall<Color>), "ZizavEngine.Events", "InvokableCall`1[ZizavEngine.Color]")
ZIZAV_DEFINE_GENERIC((InvokableCall<Vector2>), "ZizavEngine.Events", "InvokableCall`1[ZizavEngine.Vector2]")
ZIZAV_DEFINE_GENERIC((InvokableCall<System::String*>), "ZizavEngine.Events", "InvokableCall`1[System.String]")
ZIZAV_DEFINE_GENERIC((InvokableCall<System::Object*>), "ZizavEngine.Events", "InvokableCall`1[System.Object]")
ZIZAV_DEFINE_GENERIC((InvokableCall<ZizavEngine::Object*>), "ZizavEngine.Events", "InvokableCall`1[ZizavEngine.Object]")
ZIZAV_DEFINE_GENERIC((InvokableCall<System::Object*, System::Object*>), "ZizavEngine.Events", "InvokableCall`2[System.Object,System.Object]")
ZIZAV_DEFINE_GENERIC((InvokableCall<System::Object*, System::Object*, System::Object*>), "ZizavEngine.Events", "InvokableCall`3[System.Object,System.Object,System.Object]")
ZIZAV_DEFINE_GENERIC((InvokableCall<System::Object*, System::Object*, System::Object*, System::Object*>), "ZizavEngine.Events",
    "InvokableCall`4[System.Object,System.Object,System.Object,System.Object]")

ZIZAV_DEFINE_GENERIC((CachedInvokableCall<bool>), "ZizavEngine.Events", "CachedInvokableCall`1[System.Boolean]")
ZIZAV_DEFINE_GENERIC((CachedInvokableCall<std::int32_t>), "ZizavEngine.Events", "CachedInvokableCall`1[System.Int32]")
ZIZAV_DEFINE_GENERIC((CachedInvokableCall<float>), "ZizavEngine.Events", "CachedInvokableCall`1[System.Single]")
ZIZAV_DEFINE_GENERIC((CachedInvokableCall<System::String*>), "ZizavEngine.Events", "CachedInvokableCall`1[System.String]")
ZIZAV_DEFINE_GENERIC((CachedInvokableCall<ZizavEngine::Object*>), "ZizavEngine.Events", "CachedInvokableCall`1[ZizavEngine.Object]")

ZIZAV_DEFINE_SERIALIZABLE_GENERIC((ZizavEvent<bool>), "ZizavEngine.Events", "ZizavEvent`1[System.Boolean]")
ZIZAV_DEFINE_SERIALIZABLE_GENERIC((ZizavEvent<std::int32_t>), "ZizavEngine.Events", "ZizavEvent`1[System.Int32]")
ZIZAV_DEFINE_SERIALIZABLE_GENERIC((ZizavEvent<float>), "ZizavEngine.Events", "ZizavEvent`1[System.Single]")
ZIZAV_DEFINE_SERIALIZABLE_GENERIC((ZizavEvent<Color>), "ZizavEngine.Events", "ZizavEvent`1[ZizavEngine.Color]")
ZIZAV_DEFINE_SERIALIZABLE_GENERIC((ZizavEvent<Vector2>), "ZizavEngine.Events", "ZizavEvent`1[ZizavEngine.Vector2]")
ZIZAV_DEFINE_SERIALIZABLE_GENERIC((ZizavEvent<System::String*>), "ZizavEngine.Events", "ZizavEvent`1[System.String]")
ZIZAV_DEFINE_SERIALIZABLE_GENERIC((ZizavEvent<System::Object*>), "ZizavEngine.Events", "ZizavEvent`1[System.Object]")
ZIZAV_DEFINE_SERIALIZABLE_GENERIC((ZizavEvent<System::Object*, System::Object*>), "ZizavEngine.Events", "ZizavEvent`2[System.Object,System.Object]")
ZIZAV_DEFINE_SERIALIZABLE_GENERIC((ZizavEvent<System::Object*, System::Object*, System::Object*>), "ZizavEngine.Events", "ZizavEvent`3[System.Object,System.Object,System.Object]")
ZIZAV_DEFINE_SERIALIZABLE_GENERIC((ZizavEvent<System::Object*, System::Object*, System::Object*, System::Object*>), "ZizavEngine.Events",
    "ZizavEvent`4[System.Object,System.Object,System.Object,System.Object]")

void RegisterEventClasses(plat::do2rur::AssemblyBuilder& a)
{
    // m_Mode is stored with the data, so these numbers must keep agreeing with the C++
    // enumerators; changing one would change what existing records mean. The entry named Object is
    // the mode the C++ code calls EngineObject.
    a.Enum<PersistentListenerMode>("ZizavEngine.Events", "PersistentListenerMode",
        {{"EventDefined", 0}, {"Void", 1}, {"Object", 2}, {"Int", 3}, {"Float", 4}, {"String", 5}, {"Bool", 6}});
    // m_CallState is stored in the same way, so its numbers have to stay fixed too.
    a.Enum<ZizavEventCallState>("ZizavEngine.Events", "ZizavEventCallState", {{"Off", 0}, {"EditorAndRuntime", 1}, {"RuntimeOnly", 2}});
    a.Reg<CallList>().Reg<BaseInvokableCall>().Reg<ArgumentCache>().Reg<PersistentCall>().Reg<PersistentCallGroup>().Reg<InvokableCallList>();
    a.Reg<ZizavEventBase>();
    a.Reg<ZizavAction<>>().Reg<ZizavAction<bool>>().Reg<ZizavAction<std::int32_t>>().Reg<ZizavAction<float>>().Reg<ZizavAction<Color>>();
    a.Reg<ZizavAction<Vector2>>().Reg<ZizavAction<System::String*>>().Reg<ZizavAction<System::Object*>>().Reg<ZizavAction<ZizavEngine::Object*>>();
    a.Reg<ZizavAction<System::Object*, System::Object*>>().Reg<ZizavAction<System::Object*, System::Object*, System::Object*>>();
    a.Reg<ZizavAction<System::Object*, System::Object*, System::Object*, System::Object*>>();
    // The argument lists match those of ZizavAction above, so each registered action form has an
    // invokable call with the same parameters.
    a.Reg<InvokableCall<>>().Reg<InvokableCall<bool>>().Reg<InvokableCall<std::int32_t>>().Reg<InvokableCall<float>>().Reg<InvokableCall<Color>>();
    a.Reg<InvokableCall<Vector2>>().Reg<InvokableCall<System::String*>>().Reg<InvokableCall<System::Object*>>().Reg<InvokableCall<ZizavEngine::Object*>>();
    a.Reg<InvokableCall<System::Object*, System::Object*>>().Reg<InvokableCall<System::Object*, System::Object*, System::Object*>>();
    a.Reg<InvokableCall<System::Object*, System::Object*, System::Object*, System::Object*>>();
    a.Reg<CachedInvokableCall<bool>>().Reg<CachedInvokableCall<std::int32_t>>().Reg<CachedInvokableCall<float>>();
    a.Reg<CachedInvokableCall<System::String*>>().Reg<CachedInvokableCall<ZizavEngine::Object*>>();
    // Events have no closed form for ZizavEngine::Object*, although actions and invokable calls
    // do.
    a.Reg<ZizavEvent<>>().Reg<ZizavEvent<bool>>().Reg<ZizavEvent<std::int32_t>>().Reg<ZizavEvent<float>>().Reg<ZizavEvent<Color>>();
    a.Reg<ZizavEvent<Vector2>>().Reg<ZizavEvent<System::String*>>().Reg<ZizavEvent<System::Object*>>();
    a.Reg<ZizavEvent<System::Object*, System::Object*>>().Reg<ZizavEvent<System::Object*, System::Object*, System::Object*>>();
    a.Reg<ZizavEvent<System::Object*, System::Object*, System::Object*, System::Object*>>();
}
}
