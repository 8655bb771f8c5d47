#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(RuntimeInitializeOnLoadManager)
IMPLEMENT_OBJECT_SERIALIZE(RuntimeInitializeOnLoadManager)

void RuntimeInitializeOnLoadManager::RegisterClass()
{
    RegisterObjectClass<RuntimeInitializeOnLoadManager>(300, "RuntimeInitializeOnLoadManager");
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
