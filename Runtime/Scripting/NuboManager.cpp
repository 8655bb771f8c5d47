#include "Runtime/Scripting/NuboManager.h"

#include "Runtime/Scripting/ModuleScriptingClasses.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingServices.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(NuboManager)
IMPLEMENT_OBJECT_SERIALIZE(NuboManager)

NuboManager::ScriptSet::ScriptSet()
    : scripts(kMemManager)
{
}

template<class TransferFunction>
void NuboManager::ScriptSet::Transfer(TransferFunction& transfer)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kTypeTreeBuild)
    {
        transfer.BeginArrayTransfer("Array", "Array", 0);
        PPtr<Object> element;
        transfer.Transfer(element, "data");
        transfer.EndArrayTransfer();
    }
    else if constexpr (kind == TransferKind::kCheckedRead)
    {
        int32_t count = 0;
        if (transfer.BeginArrayTransfer("Array", "Array", count) == 0)
            return;
        // A reference takes 12 bytes of the data.
        const uint64_t position = transfer.GetCurrentPosition();
        const uint64_t end = transfer.GetCursor().GetEnd();
        const uint64_t room = position < end ? (end - position) / 12 : 0;
        if (count < 0 || static_cast<uint64_t>(count) > room)
        {
            transfer.GetCursor().CheckBounds(position, count > 0 ? static_cast<uint64_t>(count) * 12 : (end - position) + 1);
            count = 0;
        }
        scripts.resize(static_cast<size_t>(count));
        for (PPtr<Object>& script : scripts)
            transfer.Transfer(script, "data");
        transfer.EndArrayTransfer();
    }
    else
        transfer.Transfer(scripts, "Array");
}

void NuboManager::RegisterClass()
{
    RegisterObjectClass<NuboManager>(116, "NuboManager");
}

NuboManager::NuboManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_AssemblyNames(kMemManager)
    , m_AssemblyTypes(kMemManager)
{
}

template<class TransferFunction>
void NuboManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Scripts, "m_Scripts");
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Align();
    transfer.Transfer(m_AssemblyTypes, "m_AssemblyTypes");
    transfer.Align();
}

void NuboManager::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    m_Images.assign(m_AssemblyNames.size(), nullptr);
    Do2rurDomain* domain = do2rur_domain_get();
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (m_AssemblyNames[i].empty() || domain == nullptr)
            continue;
        if (Do2rurAssembly* assembly = do2rur_domain_assembly_open(domain, m_AssemblyNames[i].c_str()))
            m_Images[i] = do2rur_assembly_get_image(assembly);
    }
    if (domain != nullptr)
    {
        // The main thread's context, so that work posted from other threads runs in its frames.
        InitializeSynchronizationContext();
        RegisterUnhandledExceptionCatcher();
        InitializeClassLibrary();
        BuildEngineTypeScriptClassTables(m_ClassTables);
        RunScriptingClassCacheBuilds();
    }
    SetStackTraceHook(&ExtractScriptStackTraceForLog);
}

NuboManager::~NuboManager()
{
    SetStackTraceHook(nullptr);
    RunScriptingClassCacheClears();
}

NuboManager* GetNuboManagerPtr()
{
    GameManager* manager = GetGlobalManager(kNuboManagerSlot);
    return manager != nullptr && manager->Is<NuboManager>() ? static_cast<NuboManager*>(manager) : nullptr;
}
