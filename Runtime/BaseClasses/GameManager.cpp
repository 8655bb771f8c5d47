/*
 * Keeps the engine's manager singletons in a table where the slot number fixes both the class
 * accepted when loading and the object's identifier in the manager file. The expected types must
 * be resolved before loading, because the first loading phase fails on a slot without one and the
 * second skips it. The first phase loads six managers and stops at the first failure; the second
 * fills the slots chosen by a mask, then loads the assets named by the preload data and the rest
 * of their file. A manager being destroyed takes itself out of the table, so the slots do not keep
 * a dangling pointer to it.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(EditorExtension)
IMPLEMENT_OBJECT_CLASS(GameManager)
IMPLEMENT_OBJECT_CLASS(GlobalGameManager)
IMPLEMENT_OBJECT_CLASS(LevelGameManager)
IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)
IMPLEMENT_OBJECT_SERIALIZE(LevelGameManager)

namespace
{
// Static storage starts zeroed, so managers and expected types are null until they are set.
GlobalManagerTable s_ManagerTable;

// The position is the slot number, so the order must match GlobalManagerSlot. Types are looked up
// by these texts, so they must also equal the registered class names exactly.
const char* const kManagerClassNames[kManagerSlotCount] = {
    "PlayerSettings",
    "InputManager",
    "TagManager",
    "AudioManager",
    "ScriptMapper",
    "NuboManager",
    "GraphicsSettings",
    "TimeManager",
    "DelayedCallManager",
    "PhysicsManager",
    "BuildSettings",
    "QualitySettings",
    "ResourceManager",
    "NetworkManager",
    "MasterServerInterface",
    "NavMeshProjectSettings",
    "Physics2DSettings",
    "ClusterInputManager",
    "RuntimeInitializeOnLoadManager",
    "CloudWebServicesManager",
    "ZizavAnalyticsManager",
    "ZizavConnectSettings",
    "CrashReportManager",
    "PerformanceReportingManager",
    "OcclusionCullingSettings",
    "RenderSettings",
    "LightmapSettings",
    "NavMeshSettings",
};

bool IsValidSlot(int slot)
{
    return slot >= 0 && slot < kManagerSlotCount;
}

const char* ClassNameOfManager(const Object& manager)
{
    const RuntimeTypeInfo* type = manager.GetTypeFromBits();
    return (type != nullptr ? type : manager.GetRuntimeType())->className;
}

EngineString ManagerLoadFailure(int slot)
{
    // The expected type is null when the class was not registered; the name list then still lets
    // the message say which manager failed.
    const RuntimeTypeInfo* expected = s_ManagerTable.expectedTypes[slot];
    const char* name = expected != nullptr ? expected->className : kManagerClassNames[slot];
    return Format("Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and platform support versions.", name, slot);
}
}

void EditorExtension::RegisterClass()
{
    RegisterObjectClass<EditorExtension>(18, "EditorExtension", {.isAbstract = true});
}

void GameManager::RegisterClass()
{
    RegisterObjectClass<GameManager>(9, "GameManager", {.isAbstract = true});
}

void GlobalGameManager::RegisterClass()
{
    RegisterObjectClass<GlobalGameManager>(6, "GlobalGameManager", {.isAbstract = true});
}

void LevelGameManager::RegisterClass()
{
    RegisterObjectClass<LevelGameManager>(3, "LevelGameManager", {.isAbstract = true});
}

void GameManager::PreDestroyCleanup()
{
    // Goes through the whole table rather than stopping at the first match, since one manager may
    // sit in several slots.
    for (GameManager*& manager : s_ManagerTable.managers)
        if (manager == this)
            manager = nullptr;
}

const char* GlobalGameManager::GetName() const
{
    return ClassNameOfManager(*this);
}

const char* LevelGameManager::GetName() const
{
    return ClassNameOfManager(*this);
}

const char* GetGlobalManagerClassName(int slot)
{
    return IsValidSlot(slot) ? kManagerClassNames[slot] : "";
}

GameManager* GetGlobalManager(int slot)
{
    return IsValidSlot(slot) ? s_ManagerTable.managers[slot] : nullptr;
}

bool HasGlobalManager(int slot)
{
    return GetGlobalManager(slot) != nullptr;
}

void SetGlobalManager(int slot, GameManager* manager)
{
    // A slot out of range is ignored. The class is not checked here, and a manager already in the
    // slot is replaced without being destroyed.
    if (IsValidSlot(slot))
        s_ManagerTable.managers[slot] = manager;
}

GlobalManagerTable& GetGlobalManagerTable()
{
    return s_ManagerTable;
}

void InitializeGlobalManagerTypes()
{
    // Has to run after the manager classes are registered, as a class registered later is not
    // picked up until this runs again.
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        s_ManagerTable.expectedTypes[slot] = FindRuntimeTypeByName(kManagerClassNames[slot], 0);
}

void DestroyGlobalManagers()
{
    // Counts down, so the level managers in 27 to 24 go before the global ones, and stops at 1 to
    // spare the player settings.
    for (int slot = kManagerSlotCount - 1; slot >= 1; --slot)
    {
        GameManager* manager = s_ManagerTable.managers[slot];
        // Emptied first, so that code running during the destruction finds null here instead of a
        // manager that is going away.
        s_ManagerTable.managers[slot] = nullptr;
        // A manager kept in two slots leaves the other one as it is destroyed.
        DestroySingleObject(manager);
    }
}

EngineString LoadGlobalGameManagers(const char* path)
{
    // The order is visible to callers, because the first failing slot ends the load. BuildSettings
    // comes third: if it is missing, slots 0 and 1 are already filled while 6, 11 and 18 have not
    // been touched.
    static const int kSlotsInLoadOrder[] = {
        kPlayerSettingsSlot,
        kInputManagerSlot,
        kBuildSettingsSlot,
        kGraphicsSettingsSlot,
        kQualitySettingsSlot,
        kRuntimeInitializeOnLoadManagerSlot,
    };

    PersistentManager* persistentManager = GetPersistentManagerPtr();
    for (int slot : kSlotsInLoadOrder)
    {
        Object* object = nullptr;
        // Without a persistent manager the object stays null, and the failure is reported for the
        // first slot, PlayerSettings.
        if (persistentManager != nullptr)
            object = FindObjectOrLoad(persistentManager->InstanceIDForPathAndPathID(path, slot + 1));
        if (object == nullptr || !object->Is<Object>())
        {
            s_ManagerTable.managers[slot] = nullptr;
            return ManagerLoadFailure(slot);
        }
        const RuntimeTypeInfo* expected = s_ManagerTable.expectedTypes[slot];
        // The last test guards the cast below: a class found by name need not derive from
        // GameManager.
        if (expected == nullptr || !object->IsDerivedFromType(expected) || !object->Is<GameManager>())
        {
            // The start is abandoned: leave nothing of the wrong class in the slot.
            s_ManagerTable.managers[slot] = nullptr;
            return ManagerLoadFailure(slot);
        }
        s_ManagerTable.managers[slot] = static_cast<GameManager*>(object);
    }
    return EngineString();
}

EngineString LoadGlobalGameManagerAssets(const char* managerPath, const char* assetsPath, uint32_t slotMask)
{
    PersistentManager* persistentManager = GetPersistentManagerPtr();
    auto loadObject = [persistentManager](const char* path, int64_t localIdentifier) -> Object* {
        if (persistentManager == nullptr)
            return nullptr;
        return FindObjectOrLoad(persistentManager->InstanceIDForPathAndPathID(path, localIdentifier));
    };

    for (int slot = 0; slot < kGlobalGameManagerSlotCount; ++slot)
    {
        const RuntimeTypeInfo* expected = s_ManagerTable.expectedTypes[slot];
        // A skipped slot keeps its manager, unlike a slot whose object is missing, which is
        // emptied below. A mask of 6 selects slots 1 and 2, read from local identifiers 2 and 3.
        if ((slotMask & (1u << slot)) == 0 || expected == nullptr)
            continue;
        Object* object = loadObject(managerPath, slot + 1);
        // The typed getters cast a slot's manager to the slot's class without checking.
        const bool fits = object != nullptr && object->IsDerivedFromType(expected) && object->Is<GameManager>();
        // A missing or unfitting object is no failure in this phase; the slot becomes null and the
        // loop goes on.
        s_ManagerTable.managers[slot] = fits ? static_cast<GameManager*>(object) : nullptr;
    }

    // The managers placed above stay in their slots even if this or a later step fails.
    Object* preload = loadObject(assetsPath, 1);
    if (preload == nullptr || !preload->Is<PreloadData>())
        return EngineString("PreloadData is missing. It should always be there.");

    dynamic_array<int32_t> assets(kMemTempAlloc);
    for (const PPtr<Object>& asset : static_cast<PreloadData*>(preload)->m_Assets)
        assets.push_back(asset.GetInstanceID());
    LoadProgress progress;
    // An empty list counts as success. The persistent manager cannot be null here, since the
    // preload object could not have been found without it.
    bool failed = !assets.empty() && !persistentManager->LoadObjectsByInstanceID(assets.data(), static_cast<int>(assets.size()), progress, false);
    // The call stands left of the ||, so the whole file is loaded even after the batch failed, and
    // the earlier failure is still reported.
    failed = !persistentManager->LoadWholeFile(assetsPath) || failed;
    if (failed)
        return EngineString("PlayerInitEngineGraphics: Loading game manager assets failed");
    return EngineString();
}
