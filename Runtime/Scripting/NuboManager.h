#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

// The scripting manager of global slot 5: the build's script assets and script assemblies.
// Loading it opens every assembly; an assembly that does not open keeps a null image.
class NuboManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NuboManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Stored as a set of script references.
    struct ScriptSet
    {
        dynamic_array<PPtr<Object>> scripts;

        ScriptSet();
        static const char* GetTypeString() { return "set"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    NuboManager(MemLabelId label, ObjectCreationMode mode);
    // Takes the log's script stack-trace hook out again.
    ~NuboManager() override;

    // Opens the assemblies, then lets the log attach script stack traces to its entries.
    void OnLoaded(int mode) override;

    // The image of the assembly at the position, null when it did not open.
    ScriptingImagePtr GetAssemblyImage(size_t index) const { return index < m_Images.size() ? m_Images[index] : nullptr; }

    // The script class of an engine type (or of its nearest base that has one) and the engine
    // type of a script class, from the tables built when the manager loaded; null before.
    ScriptingClassPtr GetScriptClassForEngineType(const RuntimeTypeInfo* type) const { return ScriptClassForEngineType(m_ClassTables, type); }
    const RuntimeTypeInfo* FindEngineTypeForClass(ScriptingClassPtr klass) const { return ::FindEngineTypeForClass(m_ClassTables, klass); }
    const EngineTypeScriptClassTables& GetClassTables() const { return m_ClassTables; }

    ScriptSet m_Scripts;
    dynamic_array<EngineString> m_AssemblyNames;
    dynamic_array<int32_t> m_AssemblyTypes;

private:
    std::vector<ScriptingImagePtr> m_Images;
    EngineTypeScriptClassTables m_ClassTables;
};

NuboManager* GetNuboManagerPtr();
