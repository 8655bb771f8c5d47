#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class RuntimeScene;

// The script methods to run once when the game starts, before or after the first scene loads
// (global manager slot 18). The build writes them already sorted into call order.
class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    // A class with run-on-load methods; the names are indices into the name arrays.
    struct ClassInfo
    {
        int32_t m_AssemblyNameIndex = 0;
        int32_t m_NamespaceIndex = 0;
        EngineString m_ClassName;
        int32_t m_NumOfMethods = 0;
        int32_t m_MethodIndex = 0;
        bool m_IsZizavClass = false;

        DECLARE_SERIALIZE(ClassInfo)
    };
    struct ClassMethodInfo
    {
        int32_t m_ClassIndex = 0;
        EngineString m_MethodName;
        int32_t m_OrderNumber = 0;

        DECLARE_SERIALIZE(ClassMethodInfo)
    };

    RuntimeInitializeOnLoadManager(MemLabelId label, ObjectCreationMode mode);

    // Calls the engine assemblies' methods of the phase, then the game's, each list in its
    // order; classes and methods that are not found are skipped.
    void ExecuteMethods(bool beforeSceneLoad);
    // The scene-integration callbacks the player installs: both phases run for load modes 2
    // and 4 only.
    static void OnBeforeSceneLoad(RuntimeScene* scene, int loadMode);
    static void OnAfterSceneLoad(RuntimeScene* scene, int loadMode);

    dynamic_array<EngineString> m_AssemblyNames;
    dynamic_array<EngineString> m_NamespaceNames;
    dynamic_array<ClassInfo> m_ClassInfos;
    dynamic_array<ClassMethodInfo> m_ClassMethodInfos;
    // Indices into m_ClassMethodInfos in call order: engine-assembly methods, then the game's.
    dynamic_array<int32_t> m_BeforeZizavMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterZizavMethodExecutionOrders;
    dynamic_array<int32_t> m_BeforeMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterMethodExecutionOrders;

private:
    void RunList(const dynamic_array<int32_t>& order);
};

// The manager of global slot 18; null before the managers are loaded.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager();

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
    transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
    transfer.Transfer(m_ClassName, "m_ClassName");
    transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
    transfer.Transfer(m_MethodIndex, "m_MethodIndex");
    transfer.Transfer(m_IsZizavClass, "m_IsZizavClass");
    transfer.Align();
}

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassMethodInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ClassIndex, "m_ClassIndex");
    transfer.Transfer(m_MethodName, "m_MethodName");
    transfer.Transfer(m_OrderNumber, "m_OrderNumber");
}
