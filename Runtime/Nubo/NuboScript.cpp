/*
 * Stores the names by which a script class is found, turns them into the class's shared method
 * cache, and searches lists of scripts by class or by name. The names come from serialized data,
 * from SetNames or from a class handle. Rebuild looks the class up from them and takes one counted
 * reference to its cache, which the class and kind getters then read. So the names must be in
 * place before OnLoaded or Rebuild runs, and PreDestroyCleanup must give the reference back.
 */
#include "Runtime/Nubo/NuboScript.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cstring>
#include <vector>

IMPLEMENT_OBJECT_CLASS(NuboScript)
IMPLEMENT_OBJECT_SERIALIZE(NuboScript)

namespace
{
// Serialized like the native fields of every asset.
constexpr uint32_t kScriptFieldMetaFlags = 0x10;
constexpr uint32_t kEditorFlagMetaFlags = 1;
}

void NuboScript::RegisterClass()
{
    RegisterObjectClass<NuboScript>(115, "NuboScript");
}

NuboScript::NuboScript(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_ExecutionOrder(0)
    , m_PropertiesHash {}
    , m_ScriptCache(nullptr)
    , m_ClassName(kMemString)
    , m_Namespace(kMemString)
    , m_AssemblyName(kMemString)
    , m_IsEditorScript(false)
{
}

// Does not release the cache; PreDestroyCleanup has to run first, or the reference stays counted.
NuboScript::~NuboScript() = default;

// Files of class version 1 name the assembly by an identifier instead of its file name. Files
// this system wrote before it stored the class version also read as version 1: they hold the
// assembly name, which is read when there is no identifier.
void NuboScript::ReadAssemblyIdentifier(CheckedReadTransfer& transfer)
{
    EngineString identifier(kMemString);
    transfer.Transfer(identifier, "m_AssemblyIdentifier");
    // An identifier such as "CSharp" becomes "Assembly - CSharp.dll". The two special identifiers
    // also set the namespace, which works because Transfer has already read m_Namespace by then
    // and does not overwrite it afterwards.
    if (identifier.empty())
        transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptFieldMetaFlags);
    else if (identifier == "Zizav Engine Special")
    {
        m_AssemblyName = "ZizavEngine.dll";
        m_Namespace = "ZizavEngine";
    }
    else if (identifier == "Zizav Editor Special")
    {
        m_AssemblyName = "ZizavEditor.dll";
        m_Namespace = "ZizavEditor";
    }
    else
        m_AssemblyName = EngineString("Assembly - ") + identifier + ".dll";
}

template<class TransferFunction>
void NuboScript::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    constexpr TransferKind kind = TransferFunction::kKind;
    // The class holds no object references, so a remapping pass has nothing to visit here. The
    // cache pointer is not transferred either; OnLoaded makes it again.
    if constexpr (kind != TransferKind::kRemapPPtr)
    {
        // The order of these calls is the order of the fields in binary data, so moving one
        // changes the format.
        transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptFieldMetaFlags);
        transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptFieldMetaFlags);
        transfer.Transfer(m_ClassName, "m_ClassName", kScriptFieldMetaFlags);
        // A string can end at any byte; the binary forms pad after it so that the next field
        // starts aligned.
        if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kBinaryWrite)
            transfer.Align();
        transfer.Transfer(m_Namespace, "m_Namespace", kScriptFieldMetaFlags);
        if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kBinaryWrite)
            transfer.Align();
        if constexpr (kind == TransferKind::kCheckedRead)
        {
            if (transfer.FileVersionAtMost(1))
                ReadAssemblyIdentifier(transfer);
            else
                transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptFieldMetaFlags);
        }
        else
            transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptFieldMetaFlags);
        if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kBinaryWrite)
            transfer.Align();
        transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kEditorFlagMetaFlags);
    }
}

void NuboScript::PreDestroyCleanup()
{
    ReleaseCache();
    Super::PreDestroyCleanup();
}

void NuboScript::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // For example, mode 4 has bit 0x2 clear (4 & 2 is 0), so the class is resolved.
    if ((mode & 0x2) == 0)
        Rebuild();
}

void NuboScript::Rebuild()
{
    ScriptingClassPtr klass = FindClass(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str());
    // Released before the new one is taken: if this script was the last user, the old record
    // leaves the registry and is built afresh, where the reverse order would find the old one
    // again.
    ReleaseCache();
    m_ScriptCache = GetOrCreateScriptCache(klass, this, m_ExecutionOrder);
}

void NuboScript::ReleaseCache()
{
    if (m_ScriptCache == nullptr)
        return;
    NuboScriptCache* cache = m_ScriptCache;
    // The member is cleared before the release, which may delete the record.
    m_ScriptCache = nullptr;
    cache->Release();
}

EngineString NuboScript::GetFullName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    return m_Namespace + "." + m_ClassName;
}

ScriptingClassPtr NuboScript::GetScriptClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int32_t NuboScript::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptKind : kScriptKindNotInitialized;
}

void NuboScript::SetNames(const char* assemblyName, const char* nameSpace, const char* className)
{
    // Changes the names alone; the cache stays that of the former class until Rebuild runs.
    m_AssemblyName = assemblyName;
    m_Namespace = nameSpace;
    m_ClassName = className;
}

void NuboScript::InitFromClass(ScriptingClassPtr klass)
{
    // Collected from the class outwards, so the outermost class is last. The class must not be
    // null, because chain.back() below needs an entry.
    std::vector<ScriptingClassPtr> chain;
    for (ScriptingClassPtr c = klass; c != nullptr; c = scripting_class_get_declaring_type(c))
        chain.push_back(c);
    EngineString className;
    // Walking backwards puts the outermost name first: Inner declared in Outer gives
    // "Outer/Inner".
    for (auto c = chain.rbegin(); c != chain.rend(); ++c)
        className += EngineString(className.empty() ? "" : "/") + scripting_class_get_name(*c);
    m_ClassName = className;
    m_Namespace = scripting_class_get_namespace(chain.back());
    m_AssemblyName = EngineString(scripting_class_get_assembly_name(klass)) + ".dll";
    m_ExecutionOrder = 0;
    m_IsEditorScript = false;
    m_PropertiesHash = Hash128 {};
}

NuboScript* CreateNuboScriptForClass(ScriptingClassPtr klass)
{
    NuboScript* script = CreateObjectOfType<NuboScript>();
    script->Reset();
    // The names must be set before OnLoaded, whose Rebuild finds the class through them.
    script->InitFromClass(klass);
    script->OnLoaded(4);
    return script;
}

namespace
{
NuboScript* ResolveScript(const PPtr<NuboScript>& reference)
{
    // An ID that gives no object, or an object of another type, counts as no script, so the
    // searches below pass over it.
    Object* object = Object::IDToPointer(reference.GetInstanceID());
    return object != nullptr && object->Is<NuboScript>() ? static_cast<NuboScript*>(object) : nullptr;
}
}

NuboScript* FindNuboScriptForClass(const dynamic_array<PPtr<NuboScript>>& scripts, ScriptingClassPtr klass)
{
    for (const PPtr<NuboScript>& reference : scripts)
        if (NuboScript* script = ResolveScript(reference))
            if (script->GetScriptCache() != nullptr && script->GetScriptCache()->klass == klass)
                return script;
    return nullptr;
}

NuboScript* FindNuboScriptByName(const dynamic_array<PPtr<NuboScript>>& scripts, const char* name)
{
    // "Game.UI.Menu" splits into namespace "Game.UI" and class "Menu". Without a dot the namespace
    // is not compared, and the first script in list order with that class name is returned.
    const char* dot = std::strrchr(name, '.');
    const EngineString nameSpace = dot != nullptr ? EngineString(name, static_cast<size_t>(dot - name)) : EngineString();
    const char* className = dot != nullptr ? dot + 1 : name;
    for (const PPtr<NuboScript>& reference : scripts)
    {
        NuboScript* script = ResolveScript(reference);
        if (script == nullptr || script->GetClassName() != className)
            continue;
        if (dot == nullptr || script->GetNamespace() == nameSpace)
            return script;
    }
    return nullptr;
}
