/*
 * Loads the script assemblies listed in the manager's serialized data and caches the classes the
 * engine looks up in them. OnLoaded drives the sequence: open the assemblies, build the module
 * tables and common classes, build the engine-type tables, then install the log's stack-trace
 * hook. The image list runs parallel to the assembly names, so one index serves both. The
 * destructor removes the hook and clears the caches, and the free functions at the end reach the
 * manager through its global slot.
 */
#include "Runtime/Scripting/NuboManager.h"

#include "Runtime/Scripting/ModuleScriptingClasses.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingServices.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(NuboManager)
IMPLEMENT_OBJECT_SERIALIZE(NuboManager)

NuboManager::ScriptSet::ScriptSet()
    : scripts(kMemManager)
{
}

// Handles the set in three ways: a type-tree build describes one sample element, a checked read
// tests the stored count against the remaining data before allocating, and the other transfers
// pass the array straight through.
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
        // A zero result leaves the set as it was.
        if (transfer.BeginArrayTransfer("Array", "Array", count) == 0)
            return;
        // A reference takes 12 bytes of the data.
        const uint64_t position = transfer.GetCurrentPosition();
        const uint64_t end = transfer.GetCursor().GetEnd();
        // Dividing the remaining bytes avoids overflow from a huge count. With 100 bytes left, 100
        // / 12 gives room for 8 references, so a count of 9 is refused.
        const uint64_t room = position < end ? (end - position) / 12 : 0;
        if (count < 0 || static_cast<uint64_t>(count) > room)
        {
            // Asks for a range that cannot fit, so that the cursor's own check deals with the bad
            // count: 9 references ask for 108 bytes where 100 remain, and a negative count asks
            // for one byte more than remains. The count then drops to zero and nothing is
            // allocated for it.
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
    // The version, the order of the fields and the two alignments together define the stored
    // layout; changing one of them makes existing data read differently.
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
    LoadAssemblies();
    // The class lookups need a script domain and the assemblies opened above. Without a domain the
    // common classes and engine-type tables are left as they are, while the hook below is still
    // installed.
    if (do2rur_domain_get() != nullptr)
    {
        InitializeCommonScriptingClasses();
        BuildEngineTypeScriptClassTables(m_ClassTables);
    }
    SetStackTraceHook(&ExtractScriptStackTraceForLog);
}

void NuboManager::LoadAssemblies()
{
    // Sized before anything opens, so a name that is skipped or fails keeps a null at its own
    // index and later images do not shift.
    m_Images.assign(m_AssemblyNames.size(), nullptr);
    Do2rurDomain* domain = do2rur_domain_get();
    if (domain == nullptr)
        return;
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        // An empty name keeps its place in the list with a null image.
        if (m_AssemblyNames[i].empty())
            continue;
        if (Do2rurAssembly* assembly = do2rur_domain_assembly_open(domain, m_AssemblyNames[i].c_str()))
            m_Images[i] = do2rur_assembly_get_image(assembly);
    }
    // An image's first class lookup indexes its classes by name. Done here, as the assemblies
    // open, it is not done inside the first scene's read, whose scripts look their classes up.
    for (ScriptingImagePtr image : m_Images)
        if (image != nullptr)
            scripting_class_from_name(image, "", "");
    // The main thread's context, so that work posted from other threads runs in its frames.
    InitializeSynchronizationContext();
    RegisterUnhandledExceptionCatcher();
    InitializeClassLibrary();
}

void NuboManager::InitializeCommonScriptingClasses()
{
    // Runs the builders registered so far; a module table first used later builds itself in its
    // own Get.
    RunScriptingClassCacheBuilds();
    CommonScriptingClasses& c = m_CommonClasses;
    ScriptingClassPtr engineObject = FindClass("ZizavEngine.dll", "ZizavEngine", "Object");
    // The core module's image is taken from the class found in it, so it stays null when that
    // class is missing.
    c.coreModuleImage = engineObject != nullptr ? scripting_class_get_image(engineObject) : nullptr;
    c.enumType = GetCorlibClass("System", "Enum");
    c.enumerator = GetCorlibClass("System.Collections", "IEnumerator");
    c.systemObject = GetCorlibClass("System", "Object");
    c.type = GetCorlibClass("System", "Type");
    c.valueType = GetCorlibClass("System", "ValueType");
    c.attribute = GetCorlibClass("System", "Attribute");
    c.fixedBufferAttribute = GetCorlibClass("System.Runtime.CompilerServices", "FixedBufferAttribute");
    c.intPtr = GetCorlibClass("System", "IntPtr");
    c.uInt16 = GetCorlibClass("System", "UInt16");
    c.uInt32 = GetCorlibClass("System", "UInt32");
    c.uInt64 = GetCorlibClass("System", "UInt64");
    c.int16 = GetCorlibClass("System", "Int16");
    c.int32 = GetCorlibClass("System", "Int32");
    c.int64 = GetCorlibClass("System", "Int64");
    c.boolean = GetCorlibClass("System", "Boolean");
    c.multicastDelegate = GetCorlibClass("System", "MulticastDelegate");
    c.attributeUsage = GetCorlibClass("System", "AttributeUsageAttribute");
    c.hashtable = GetCorlibClass("System.Collections", "Hashtable");
    c.arrayList = GetCorlibClass("System.Collections", "ArrayList");
    c.dateTime = GetCorlibClass("System", "DateTime");
    c.dictionaryInterface = GetCorlibClass("System.Collections", "IDictionary");
    c.listInterface = GetCorlibClass("System.Collections", "IList");
    c.sByte = GetCorlibClass("System", "SByte");
    c.byte = GetCorlibClass("System", "Byte");
    c.character = GetCorlibClass("System", "Char");
    c.string = GetCorlibClass("System", "String");
    c.single = GetCorlibClass("System", "Single");
    // Derived from the element class instead of being looked up by name, hence the guard for a
    // missing Single.
    c.singleArray = c.single != nullptr ? scripting_array_class_get(c.single, 1) : nullptr;
    c.doubleType = GetCorlibClass("System", "Double");
    c.moveNext = GetCorlibMethod("System.Collections", "IEnumerator", "MoveNext");
    c.getCurrent = GetCorlibMethod("System.Collections", "IEnumerator", "get_Current");
    c.dispose = GetCorlibMethod("System", "IDisposable", "Dispose");
}

void NuboManager::ClearCommonScriptingClasses()
{
    RunScriptingClassCacheClears();
    // Resets each pointer to null, so that none is left pointing at a class from unloaded scripts.
    m_CommonClasses = CommonScriptingClasses {};
}

int NuboManager::GetAssemblyIndexOfImage(ScriptingImagePtr image) const
{
    // The null test matters because unopened assemblies hold null images: with images {A, null,
    // B}, B gives 2, while a null argument gives -1 and not 1. If an image is listed twice, the
    // first position wins.
    for (size_t i = 0; i < m_Images.size(); ++i)
        if (image != nullptr && m_Images[i] == image)
            return static_cast<int>(i);
    return -1;
}

NuboManager::~NuboManager()
{
    // Unhooked first, so that nothing logged during the clearing asks for a script stack trace.
    SetStackTraceHook(nullptr);
    ClearCommonScriptingClasses();
}

NuboManager* FindNuboManager()
{
    GameManager* manager = GetGlobalManager(kNuboManagerSlot);
    // The slot holds a general GameManager, so the type is checked before the cast; an object of
    // another class counts as no manager.
    return manager != nullptr && manager->Is<NuboManager>() ? static_cast<NuboManager*>(manager) : nullptr;
}

const CommonScriptingClasses& GetCommonScriptingClasses()
{
    // A static all-null record lets the function return a reference without a manager. A reference
    // into a real manager is valid only while that manager lives, so callers should not keep it.
    static const CommonScriptingClasses kNone {};
    NuboManager* manager = FindNuboManager();
    return manager != nullptr ? manager->GetCommonClasses() : kNone;
}
