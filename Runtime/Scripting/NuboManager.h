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

// The core library's classes and methods the engine uses, found when the scripts load and
// cleared when they unload; null where the core library lacks one.
struct CommonScriptingClasses
{
    ScriptingImagePtr coreModuleImage; // of ZizavEngine.Object
    ScriptingClassPtr enumType;
    ScriptingClassPtr enumerator;
    ScriptingClassPtr systemObject;
    ScriptingClassPtr type;
    ScriptingClassPtr valueType;
    ScriptingClassPtr attribute;
    ScriptingClassPtr fixedBufferAttribute;
    ScriptingClassPtr intPtr;
    ScriptingClassPtr uInt16;
    ScriptingClassPtr uInt32;
    ScriptingClassPtr uInt64;
    ScriptingClassPtr int16;
    ScriptingClassPtr int32;
    ScriptingClassPtr int64;
    ScriptingClassPtr boolean;
    ScriptingClassPtr multicastDelegate;
    ScriptingClassPtr attributeUsage;
    ScriptingClassPtr hashtable;
    ScriptingClassPtr arrayList;
    ScriptingClassPtr dateTime;
    ScriptingClassPtr dictionaryInterface;
    ScriptingClassPtr listInterface;
    ScriptingClassPtr sByte;
    ScriptingClassPtr byte;
    ScriptingClassPtr character;
    ScriptingClassPtr string;
    ScriptingClassPtr single;
    ScriptingClassPtr singleArray;
    ScriptingClassPtr doubleType;
    ScriptingMethodPtr moveNext;   // IEnumerator.MoveNext
    ScriptingMethodPtr getCurrent; // IEnumerator.get_Current
    ScriptingMethodPtr dispose;    // IDisposable.Dispose
};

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
    // Takes the log's script stack-trace hook out again and clears the common classes.
    ~NuboManager() override;

    // Opens the assemblies, finds the common classes, then lets the log attach script stack
    // traces to its entries.
    void OnLoaded(int mode) override;

    // The images of the listed assemblies (null where one did not open), then the main thread's
    // script context and the unhandled-exception catcher.
    void LoadAssemblies();
    // The module tables first, then the common classes from the core library.
    void InitializeCommonScriptingClasses();
    // The module tables are dropped and every common class cleared.
    void ClearCommonScriptingClasses();

    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }
    // The position of the image in the assembly list, -1 when none holds it.
    int GetAssemblyIndexOfImage(ScriptingImagePtr image) const;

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
    CommonScriptingClasses m_CommonClasses {};
    EngineTypeScriptClassTables m_ClassTables;
};

// The manager of slot 5, null while there is none.
NuboManager* FindNuboManager();
// Whether the script manager exists.
inline bool IsScriptRuntimeAvailable()
{
    return FindNuboManager() != nullptr;
}
// The loaded manager's common classes; all null without a manager.
const CommonScriptingClasses& GetCommonScriptingClasses();
