#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(RuntimeInitializeOnLoadManager)
IMPLEMENT_OBJECT_SERIALIZE(RuntimeInitializeOnLoadManager)

namespace
{
bool RunsOnLoadMethods(int loadMode)
{
    return loadMode == 2 || loadMode == 4;
}

template<class T>
const T* At(const dynamic_array<T>& array, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < array.size() ? &array[static_cast<size_t>(index)] : nullptr;
}
}

void RuntimeInitializeOnLoadManager::RegisterClass()
{
    RegisterObjectClass<RuntimeInitializeOnLoadManager>(300, "RuntimeInitializeOnLoadManager");
}

void RuntimeInitializeOnLoadManager::OnBeforeSceneLoad(RuntimeScene*, int loadMode)
{
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager(); manager != nullptr && RunsOnLoadMethods(loadMode))
        manager->ExecuteMethods(true);
}

void RuntimeInitializeOnLoadManager::OnAfterSceneLoad(RuntimeScene*, int loadMode)
{
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager(); manager != nullptr && RunsOnLoadMethods(loadMode))
        manager->ExecuteMethods(false);
}

void RuntimeInitializeOnLoadManager::ExecuteMethods(bool beforeSceneLoad)
{
    // Copies: a method may change what the lists refer to.
    const dynamic_array<int32_t> engine(beforeSceneLoad ? m_BeforeZizavMethodExecutionOrders : m_AfterZizavMethodExecutionOrders);
    RunList(engine);
    const dynamic_array<int32_t> game(beforeSceneLoad ? m_BeforeMethodExecutionOrders : m_AfterMethodExecutionOrders);
    RunList(game);
}

void RuntimeInitializeOnLoadManager::RunList(const dynamic_array<int32_t>& order)
{
    for (int32_t index : order)
    {
        // Indices of damaged data that point nowhere are skipped like missing classes.
        const ClassMethodInfo* method = At(m_ClassMethodInfos, index);
        const ClassInfo* info = method != nullptr ? At(m_ClassInfos, method->m_ClassIndex) : nullptr;
        const EngineString* assembly = info != nullptr ? At(m_AssemblyNames, info->m_AssemblyNameIndex) : nullptr;
        const EngineString* nameSpace = info != nullptr ? At(m_NamespaceNames, info->m_NamespaceIndex) : nullptr;
        if (assembly == nullptr || nameSpace == nullptr)
            continue;
        ScriptingClassPtr klass = FindClass(assembly->c_str(), nameSpace->c_str(), info->m_ClassName.c_str());
        ScriptingMethodPtr found = klass != nullptr ? FindMethodWithFlags(klass, method->m_MethodName.c_str(), -1, kSearchStaticOnly) : nullptr;
        if (found == nullptr)
            continue;
        ScriptCall call(found);
        call.Invoke(nullptr);
    }
}

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_AssemblyNames(kMemManager)
    , m_NamespaceNames(kMemManager)
    , m_ClassInfos(kMemManager)
    , m_ClassMethodInfos(kMemManager)
    , m_BeforeZizavMethodExecutionOrders(kMemManager)
    , m_AfterZizavMethodExecutionOrders(kMemManager)
    , m_BeforeMethodExecutionOrders(kMemManager)
    , m_AfterMethodExecutionOrders(kMemManager)
{
}

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_NamespaceNames, "m_NamespaceNames");
    transfer.Transfer(m_ClassInfos, "m_ClassInfos");
    transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
    transfer.Transfer(m_BeforeZizavMethodExecutionOrders, "m_BeforeZizavMethodExecutionOrders");
    transfer.Transfer(m_AfterZizavMethodExecutionOrders, "m_AfterZizavMethodExecutionOrders");
    transfer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders");
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    GameManager* manager = GetGlobalManager(kRuntimeInitializeOnLoadManagerSlot);
    return manager != nullptr && manager->Is<RuntimeInitializeOnLoadManager>() ? static_cast<RuntimeInitializeOnLoadManager*>(manager) : nullptr;
}
