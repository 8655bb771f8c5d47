#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/Hash128.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

struct NuboScriptCache;

// The asset that names a script class (assembly, namespace, class name) with its execution
// order. Loading it resolves the class and takes the class's shared method cache.
class NuboScript : public NamedObject
{
    DECLARE_OBJECT_CLASS(NuboScript, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    NuboScript(MemLabelId label, ObjectCreationMode mode);
    ~NuboScript() override;

    void PreDestroyCleanup() override;
    bool IgnoresGarbageDependencyTracking() const override { return true; }
    // Without mode bit 0x2 the class is resolved again.
    void OnLoaded(int mode) override;

    // Finds the class by its names and takes its cache, entered into the registry.
    void Rebuild();
    void ReleaseCache();
    // "Namespace.Class", or the class name alone.
    EngineString GetFullName() const;
    ScriptingClassPtr GetScriptClass() const;
    // The cache's kind, -1 without cache.
    int32_t GetScriptType() const;
    NuboScriptCache* GetScriptCache() const { return m_ScriptCache; }

    // Names the class (nested classes joined by "/", outermost first) with order 0.
    void InitFromClass(ScriptingClassPtr klass);
    void SetNames(const char* assemblyName, const char* nameSpace, const char* className);

    const EngineString& GetClassName() const { return m_ClassName; }
    const EngineString& GetNamespace() const { return m_Namespace; }
    const EngineString& GetAssemblyName() const { return m_AssemblyName; }
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }

private:
    void ReadAssemblyIdentifier(CheckedReadTransfer& transfer);

    int32_t m_ExecutionOrder;
    Hash128 m_PropertiesHash;
    NuboScriptCache* m_ScriptCache;
    EngineString m_ClassName;
    EngineString m_Namespace;
    EngineString m_AssemblyName;
    bool m_IsEditorScript;
};

// A new script asset for a class that has none (used when a component is added by class).
NuboScript* CreateNuboScriptForClass(ScriptingClassPtr klass);
// The first script of the list that resolves and names the class; null when none does.
NuboScript* FindNuboScriptForClass(const dynamic_array<PPtr<NuboScript>>& scripts, ScriptingClassPtr klass);
// By class name, or "Namespace.Class" (split at the last "."); null when none matches.
NuboScript* FindNuboScriptByName(const dynamic_array<PPtr<NuboScript>>& scripts, const char* name);

// The execution order of a loaded object: its script's for a script component, else 0.
int32_t GetExecutionOrder(int32_t instanceID);
bool CompareExecutionOrder(int32_t a, int32_t b);
