#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/EngineString.h"

// The abstract base of GameObject, Zizav::Component and NamedObject; adds nothing.
class EditorExtension : public Object
{
    DECLARE_OBJECT_CLASS(EditorExtension, Object)
public:
    EditorExtension(MemLabelId label, ObjectCreationMode mode)
        : Object(label, mode) {}
};

// Engine singletons kept as serialized objects. A destroyed manager leaves every slot of the
// global manager table that holds it.
class GameManager : public Object
{
    DECLARE_OBJECT_CLASS(GameManager, Object)
public:
    GameManager(MemLabelId label, ObjectCreationMode mode)
        : Object(label, mode) {}

    void PreDestroyCleanup() override;

    // Called by the engine's quit sequence on the legacy networking managers (slots 13, 14).
    virtual void OnApplicationQuit() {}
    // Called every frame while playing on the managers of slots 13 and 14.
    virtual void PerFrameUpdate() {}
};

// Managers that live for the whole run (slots 0 to 23).
class GlobalGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    GlobalGameManager(MemLabelId label, ObjectCreationMode mode)
        : GameManager(label, mode) {}
    // The class name.
    const char* GetName() const override;
};

// Managers that belong to the loaded scene (slots 24 to 27).
class LevelGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(LevelGameManager, GameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    LevelGameManager(MemLabelId label, ObjectCreationMode mode)
        : GameManager(label, mode) {}
    // The class name.
    const char* GetName() const override;
};

template<class TransferFunction>
void GlobalGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template<class TransferFunction>
void LevelGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// The global manager table: 24 global manager slots and 4 level manager slots, each with the
// class it expects, found by name at start-up.
enum GlobalManagerSlot
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kNuboManagerSlot = 5,
    kGraphicsSettingsSlot = 6,
    kTimeManagerSlot = 7,
    kDelayedCallManagerSlot = 8,
    kPhysicsManagerSlot = 9,
    kBuildSettingsSlot = 10,
    kQualitySettingsSlot = 11,
    kResourceManagerSlot = 12,
    kNetworkManagerSlot = 13,
    kMasterServerInterfaceSlot = 14,
    kNavMeshProjectSettingsSlot = 15,
    kPhysics2DSettingsSlot = 16,
    kClusterInputManagerSlot = 17,
    kRuntimeInitializeOnLoadManagerSlot = 18,
    kCloudWebServicesManagerSlot = 19,
    kZizavAnalyticsManagerSlot = 20,
    kZizavConnectSettingsSlot = 21,
    kCrashReportManagerSlot = 22,
    kPerformanceReportingManagerSlot = 23,
    kOcclusionCullingSettingsSlot = 24,
    kRenderSettingsSlot = 25,
    kLightmapSettingsSlot = 26,
    kNavMeshSettingsSlot = 27,

    kGlobalGameManagerSlotCount = 24,
    kFirstLevelGameManagerSlot = 24,
    kManagerSlotCount = 28,
};

struct GlobalManagerTable
{
    GameManager* managers[kManagerSlotCount];
    const RuntimeTypeInfo* expectedTypes[kManagerSlotCount];
};

// The class name each slot expects.
const char* GetGlobalManagerClassName(int slot);

// The manager in the slot, or null (also for a slot number out of range).
GameManager* GetGlobalManager(int slot);
inline GameManager* FindGlobalManager(int slot) { return GetGlobalManager(slot); }
inline GameManager* GetManagerIfExists(int slot) { return GetGlobalManager(slot); }
bool HasGlobalManager(int slot);
void SetGlobalManager(int slot, GameManager* manager);
GlobalManagerTable& GetGlobalManagerTable();

// Looks up each slot's expected class by name; unregistered names leave the slot's class null.
void InitializeGlobalManagerTypes();

// Engine shut-down: destroys the managers of slots 27 down to 1 and empties those slots; the
// player settings in slot 0 stay.
void DestroyGlobalManagers();

// Loads the managers of slots 0, 1, 10, 6, 11 and 18 (in that order) from the manager file,
// where slot s is the object with local identifier s + 1. Answers an empty text, or the
// failure text for the first slot that fails.
EngineString LoadGlobalGameManagers(const char* path);

// Every slot of 0 to 23 whose mask bit is set and whose class is registered receives object
// s + 1 of the manager file, or null when it is missing or not of the slot's class. Then the
// assets file's preload data (local identifier 1) has its assets loaded in one batch, and the
// whole assets file is loaded. Answers an empty text, or why it failed.
EngineString LoadGlobalGameManagerAssets(const char* managerPath, const char* assetsPath, uint32_t slotMask);
