/*
 * Takes the player from process start to shut-down and holds its pause and focus state in between.
 * Start-up goes from the runtime to the engine without graphics and then to graphics and game
 * data, each stage printing a reason and returning false when it fails. Shut-down first asks
 * scripts whether the quit may go ahead and then dismantles the engine in a fixed order. Both
 * directions call their larger pieces through a replaceable table of function pointers, whose
 * defaults are mostly the functions defined here. The state lives in plain statics without locks,
 * so callers must stay on one thread.
 */
#include "Runtime/Archive/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/Player/ApplicationBindings.h"
#include "Runtime/Player/AssetBundleBindings.h"
#include "Runtime/Player/CameraBindings.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/culling/CullingGroup.h"
#include "Runtime/Camera/probes/LightProbeProxyVolume.h"
#include "Runtime/Camera/probes/ReflectionProbes.h"
#include "Runtime/Player/GraphicsBindings.h"
#include "Runtime/Player/MaterialBindings.h"
#include "Runtime/Graphics/drawing/RendererBindings.h"
#include "Modules/Network/PingBindings.h"
#include "Runtime/Player/Player.h"

#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/PlayerPrefs.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/drawing/CustomRenderTextureManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Graphics/drawing/LightmapSettings.h"
#include "Runtime/GameCode/BatchDelete.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Modules/GameCenter/GameCenterModule.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/Substance/SubstanceSystem.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/ZizavWebRequest/Public/ZizavWebRequestModule.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Player/CorePlayerLoopCallbacks.h"
#include "Runtime/Player/DebuggerAttach.h"
#include "Runtime/Player/EngineCleanup.h"
#include "Runtime/Player/PlayerClassRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingServices.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Shaders/ShaderLab/BuiltinTimeValues.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/BuiltinResourceManager.h"
#include "Modules/TextRendering/Font.h"
#include "Content/Manifest/engine/ComputeShaders.h"
#include "Content/Manifest/engine/Cookies.h"
#include "Content/Manifest/engine/GUI.h"
#include "Content/Manifest/engine/LightVolumes.h"
#include "Content/Manifest/engine/Text.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/BuiltinShaders.h"
#include "Runtime/Shaders/ShaderLab/ComputeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Threads/Thread.h"

#include <sys/stat.h>
#include <utility>

// The last argument declares the payload that goes with the message. It must match what the sender
// passes: focus is sent as a Bool holding 1 or 0, while quit declares none and is sent with a null
// type.
MessageIdentifier kOnApplicationPause("OnApplicationPause", MessageIdentifier::kSendToScripts, &PlainTypes::Bool);
MessageIdentifier kOnApplicationFocus("OnApplicationFocus", MessageIdentifier::kSendToScripts, &PlainTypes::Bool);
MessageIdentifier kOnApplicationQuit("OnApplicationQuit", MessageIdentifier::kSendToScripts);

namespace
{
bool s_RuntimeInitialized = false;
bool s_EngineGraphicsInitialized = false;
int s_PlayerPause = 0;
bool s_PlayerFocus = false;
EngineString* s_DataFolder = nullptr;

}

// Can run again in the same process: the one-time parts are guarded by a static flag, by the type
// count or by a lookup, and the rest is repeated. It returns true on every path, so the failure
// branch in PlayerInitEngineNoGraphics serves a replaced step.
bool InitializeEngine()
{
    static bool s_RenamesRegistered = false;
    if (!s_RenamesRegistered)
        PlayerSettings::RegisterRenamedFields();
    s_RenamesRegistered = true;
    // In a fresh process the classes are numbered here, and then the message handler and the
    // class initializers run; a process whose classes are already set up keeps them.
    const bool fresh = GetRuntimeTypeArray().count == 0;
    // The type count has to be read before this call. Registration numbers the types, so a count
    // taken afterwards would no longer be zero and the fresh-process block would be skipped.
    RegisterPlayerClasses();
    if (fresh)
    {
        GetMessageHandler().Initialize(TypeOf<Object>());
        CallRuntimeTypeInitializers();
        CallRuntimeTypePostInitializers();
        GetMessageHandler().ResolveCallbacks();
        // Hierarchies are deleted on their own thread from here to the engine's clean-up.
        StartBatchDeleteThread();
    }
    InstallComponentRules();
    RegisterCorePlayerLoopCallbacks();
    RegisterApplicationFrameRateInternalCalls();
    RegisterCameraInternalCalls();
    RegisterCullingGroupInternalCalls();
    RegisterGraphicsInternalCalls();
    RegisterMaterialInternalCalls();
    RegisterRendererInternalCalls();
    RegisterPingInternalCalls();
    RegisterAssetBundleInternalCalls();
    InitializeWebRequestModule();
    // The module receives the focus setter as a callback, so a focus change it raises stores the
    // state and messages scripts just as a direct SetPlayerFocus call does.
    InitializeGameCenterModule(&SetPlayerFocus);
    InitializeIMGUIModule();
    InitializeSubstanceModule();
    InitializeEnlightenRuntimeManager();
    InitializeLightProbeProxyVolumeManager();
    InitializeReflectionProbes();
    UI::InitializeCanvasModule();
    CallbackArrayWith<RuntimeScene*, int>& objectsLoaded = GlobalCallbacks::Get().sceneObjectsLoaded;
    // The list can hold several entries, so without this test a second start with no clean-up
    // between would run the hook twice per load. The function address and the null user data form
    // the key, and CleanupEngine must unregister with the same pair.
    if (!objectsLoaded.Contains(reinterpret_cast<void*>(&RuntimeInitializeOnLoadManager::OnBeforeSceneLoad), nullptr))
        objectsLoaded.Register(&RuntimeInitializeOnLoadManager::OnBeforeSceneLoad, nullptr, nullptr);
    SetSceneLoadDoneCallback(&RuntimeInitializeOnLoadManager::OnAfterSceneLoad);
    SetSceneChangeSteps(&UnloadPreviousSceneObjects, &ResetEngineAfterSceneLoad);
    LightmapSettings::InitializeSceneCallbacks();
    RenderSettings::InitializeSceneCallbacks();
    return true;
}

namespace
{
// The managers' files are named by their bare names, as the other files of the data refer to
// them, and read from the data folder; a level's reference into them then finds the open file.
EngineString DataFilePathName(const char* fileName)
{
    // The cast gives null both when there is no persistent manager and when it is of another kind.
    // Nothing can then translate a bare name, so the full path is returned instead.
    PathNamePersistentManager* manager = dynamic_cast<PathNamePersistentManager*>(GetPersistentManagerPtr());
    const EngineString fileSystemPath = AppendPathName(GetPlayerDataFolder(), EngineString(fileName));
    if (manager == nullptr)
        return fileSystemPath;
    // With a data folder of "/app/Data", "globalgamemanagers" is mapped to
    // "/app/Data/globalgamemanagers" and the bare name is handed back. The data folder must
    // therefore be set before the first call.
    manager->SetPathRemap(fileName, fileSystemPath.c_str());
    return EngineString(fileName);
}

EngineString DefaultLoadGameManagerAssets()
{
    const EngineString managers = DataFilePathName("globalgamemanagers");
    const EngineString assets = DataFilePathName("globalgamemanagers.assets");
    const EngineString error = LoadGlobalGameManagerAssets(managers.c_str(), assets.c_str(), ~0u);
    if (!error.empty())
        return error;
    // The script manager is up: traces show file names below the current folder.
    SetScriptProjectFolder(GetCurrentDirectory());
    // Without the built-in resources nothing draws (no error shader, no default material):
    // the player stops here instead of showing blank frames.
    PersistentManager* persistent = GetPersistentManagerPtr();
    // A missing persistent manager skips this check, while a manager that has no file for the path
    // ends the start. The loader's own reason is appended after a space; with an empty reason both
    // the space and the text drop out, so the message ends at "cannot be read."
    if (persistent != nullptr && persistent->SerializedFileForPath(kBuiltinResourcesPath) == nullptr)
    {
        const EngineString reason = persistent->LoadErrorForPath(kBuiltinResourcesPath);
        return Format("The built-in resources file '%s' is missing or cannot be read.%s%s",
            AppendPathName(GetApplicationContentsPath(), EngineString("Data/zizav default resources")).c_str(),
            reason.empty() ? "" : " ", reason.c_str());
    }
    // The error shader is what every shader without a usable runtime form draws with.
    Shader::GetErrorShader();
    // Empty here, as the early return took the other case. For the caller an empty string means
    // success.
    return error;
}

EngineString DefaultGPUNotSupportedReason()
{
    // The check still runs when something is absent: a fixed renderer number is used without a
    // device, and -1 as the colour space without player settings.
    const int renderer = IsGfxDevice() ? GetRealGfxDevice().GetRenderer() : 4;
    const PlayerSettings* settings = static_cast<PlayerSettings*>(GetGlobalManager(kPlayerSettingsSlot));
    const int colorSpace = settings != nullptr ? settings->GetActiveColorSpace() : -1;
    return EngineString(CheckGPUSupported(GetGraphicsCaps(), renderer, colorSpace).c_str());
}

// The built-in resources scripts and the engine ask for by name, with their identifiers in the
// built-in resource file; from here on every name is served, not only "Soft.psd".
void RegisterBuiltinResources()
{
    BuiltinResourceManager& manager = GetBuiltinResourceManager();
    // A repeated graphics start leaves here when the names are already served, so nothing is
    // registered twice.
    if (manager.AreAllResourcesAvailable())
        return;
    // The file as the persistent manager names it, so the registered identities are the loaded ones.
    manager.SetResourcePath(kBuiltinResourcesPath);
    for (const BuiltinShaderResource& shader : kBuiltinShaderResources)
        manager.RegisterResource(shader.localID, shader.name, TypeOf<Shader>(), true);
    manager.RegisterResource(Manifest::Text::kBuiltinFontID, Manifest::Text::kBuiltinFont, TypeOf<TextRendering::Font>(), true);
    manager.RegisterResource(Manifest::Text::kBoldFontID, Manifest::Text::kBoldFont, TypeOf<TextRendering::Font>(), true);
    manager.RegisterResource(Manifest::Cookies::kSoftCookieID, Manifest::Cookies::kSoftCookie, TypeOf<Texture2D>(), false);
    manager.RegisterResource(Manifest::GUI::kDefaultSkinID, Manifest::GUI::kDefaultSkin, TypeOf<NuboBehaviour>(), false);
    manager.RegisterResource(Manifest::ComputeShaders::kSkinningID, Manifest::ComputeShaders::kSkinning, TypeOf<ComputeShader>(), false);
    namespace L = Manifest::LightVolumes;
    // The braced list compiles only while all its pairs have one type, so a new mesh needs an
    // identifier and a name of the same types as the others.
    for (const auto& [id, name] : {std::pair(L::kIcosahedronID, L::kIcosahedron), std::pair(L::kIcosphereID, L::kIcosphere), std::pair(L::kPyramidID, L::kPyramid),
             std::pair(L::kCubeID, L::kCube)})
        manager.RegisterResource(id, name, TypeOf<Mesh>(), false);
    manager.FinishRegistration();
}

void InvokePauseCallbacks(bool paused)
{
    GlobalCallbacks::Get().playerPause.Invoke(paused);
}
void InvokeQuitCallbacks()
{
    GlobalCallbacks::Get().playerQuit.Invoke();
}
void DoNothing() {}
}

// Runs once until its clean-up: a second call prints and registers nothing.
bool InitializeEngineGraphics()
{
    if (s_EngineGraphicsInitialized)
        return true;
    ConsolePrintf("Initialize engine version: %s\n", kEngineVersionText);
    // The workers that particles, skinning and the animators spread their jobs over; a restart
    // after the clean-up finds them gone and starts them again.
    if (GetJobQueue() == nullptr)
        InitializeJobSystems();
    GraphicsSettings::RegisterPreloadedShaderWarmUp();
    // Set before the callbacks run, so a callback that calls InitializeEngineGraphics returns at
    // once instead of starting it a second time.
    s_EngineGraphicsInitialized = true;
    // Last: what the modules make once graphics are up (blank material, sprite mask states).
    GlobalCallbacks::Get().graphicsInitialized.Invoke();
    return true;
}

// What the graphics start made, gone; nothing unless the graphics started.
void CleanupEngineGraphics()
{
    if (!s_EngineGraphicsInitialized)
        return;
    GetBuiltinResourceManager().DestroyAllResources();
    s_EngineGraphicsInitialized = false;
}

// Works from the users of objects towards the objects themselves: pending jobs and loads end
// first, then modules and hooks are detached, and only then are the objects destroyed.
// PlayerCleanup has already run DeletePreloadManager as a step of its own by default, so that call
// must accept finding nothing left to delete.
void CleanupEngine()
{
    // The device's jobs read the objects that go below.
    if (IsGfxDevice())
        GetGfxDevice().SyncPendingJobs();
    // Loads still running finish before the objects they read go away.
    DeletePreloadManager();
    CleanupWebRequestModule();
    CleanupGameCenterModule();
    CleanupEnlightenRuntimeManager();
    CleanupLightProbeProxyVolumeManager();
    CleanupReflectionProbes();
    CleanupIMGUIModule();
    CleanupSubstanceModule();
    UI::CleanupCanvasModule();
    UnregisterCorePlayerLoopCallbacks();
    GlobalCallbacks::Get().sceneObjectsLoaded.Unregister(reinterpret_cast<void*>(&RuntimeInitializeOnLoadManager::OnBeforeSceneLoad), nullptr);
    SetSceneLoadDoneCallback(nullptr);
    SetSceneChangeSteps(nullptr, nullptr);
    LightmapSettings::CleanupSceneCallbacks();
    RenderSettings::CleanupSceneCallbacks();
    builtintex::ClearBuiltinTextures();
    // The loop callbacks and scene hooks installed by InitializeEngine are detached by now, so
    // none of them can be called on objects that are being destroyed.
    CleanupAllObjects();
    CleanupEngineGraphics();
    // Textures wait for their uploads as they go, so the manager outlives them.
    DestroyAsyncUploadManager();
    DestroyCustomRenderTextureManager();
    // The thread is started only in a process whose types were not yet numbered, so it need not be
    // running here.
    if (IsBatchDeleteThreadRunning())
        StopBatchDeleteThread();
    SetAddComponentRulesHook(nullptr);
}

namespace
{
void DefaultDestroyPersistentManager()
{
    // A start that failed early, or a test, may reach shut-down without a manager.
    if (GetPersistentManagerPtr() != nullptr)
        CleanupPersistentManager();
}

void DefaultDestroyAsyncReadManager()
{
    if (GetAsyncReadManager() != nullptr)
        DestroyAsyncReadManager();
}

void DefaultShutdownJobSystem()
{
    CleanupJobSystems();
}

// Preferences scripts set since the last pause reach the disk before the player ends.
void DefaultSavePlayerPrefs()
{
    PlayerPrefs::Sync();
}

// Filled by position, so the order must follow the members of PlayerEngineSteps exactly. Many
// entries share the signature void(), so swapping two of them still compiles and silently changes
// what happens at shut-down. DoNothing fills the platform clean-up slot.
const PlayerEngineSteps kDefaultSteps = {
    InitializeEngine,
    InitializeEngineGraphics,
    DefaultGPUNotSupportedReason,
    DefaultLoadGameManagerAssets,
    InvokePauseCallbacks,
    InvokeQuitCallbacks,
    DeletePreloadManager,
    DefaultSavePlayerPrefs,
    CleanupEngine,
    DoNothing,
    DefaultDestroyPersistentManager,
    DefaultDestroyAsyncReadManager,
    ScriptingRuntimeCleanup,
    DefaultShutdownJobSystem,
    PlatformOnFocusLost,
    PlatformOnResume,
};
// The working copy, which callers may change through GetPlayerEngineSteps. The constant table
// stays untouched so that a reset can restore it.
PlayerEngineSteps s_Steps = kDefaultSteps;

EngineString& DataFolder()
{
    // Created on first use, so no engine string is allocated during static initialization.
    // Shut-down leaves the object in place, and a new data folder is assigned into it, so
    // references from GetPlayerDataFolder stay valid and show the new value.
    if (s_DataFolder == nullptr)
        s_DataFolder = new EngineString(kMemManager);
    return *s_DataFolder;
}

// Through the file system, so the nodes of a data archive count.
bool IsFile(const EngineString& path)
{
    FileSystemEntry entry;
    GetFileSystem().MakeEntry(entry, path.c_str());
    // The handler is tested first because it stays null when none takes the path. A directory with
    // the wanted name does not count as a file.
    return entry.handler != nullptr && entry.handler->Exists(entry) && !entry.handler->IsDirectory(entry);
}
}

PlayerEngineSteps& GetPlayerEngineSteps()
{
    return s_Steps;
}

// Clears the graphics flag without running the graphics clean-up, so the next
// InitializeEngineGraphics goes through its whole body and calls its callbacks again. The runtime
// flag and the data folder keep their values.
void ResetPlayerEngineSteps()
{
    s_Steps = kDefaultSteps;
    s_EngineGraphicsInitialized = false;
    s_PlayerPause = 0;
    s_PlayerFocus = false;
}

void PlatformOnFocusLost() {}

void PlatformOnResume() {}

void PlayerInitializeRuntime()
{
    if (s_RuntimeInitialized)
        return;
    Thread::SetMainThreadID();
    // Raised before the initializers run: one that asks sees the runtime as initialized, and a
    // nested call returns at once. The clean-up lowers it before its own callbacks for the same
    // reason.
    s_RuntimeInitialized = true;
    if (!MemoryManager::IsReady())
        GetMemoryManager().AttachMainThread();
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
}

void PlayerCleanupRuntime()
{
    if (!s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = false;
    RegisterRuntimeInitializeAndCleanup::RunCleanups();
    GetMemoryManager().AdvanceFrame(true);
    // Comes last so that the clean-ups above can still log through the installed handlers.
    CleanupLogHandlers();
}

bool IsPlayerRuntimeInitialized()
{
    return s_RuntimeInitialized;
}

const EngineString& GetPlayerDataFolder()
{
    return DataFolder();
}

void RegisterBuiltinResourcePaths(const EngineString& applicationFolder)
{
    PathNamePersistentManager* manager = dynamic_cast<PathNamePersistentManager*>(GetPersistentManagerPtr());
    if (manager == nullptr)
        return;
    // An application folder of "/app" gives "/app/Data/zizav default resources". The second
    // mapping below has a relative target and does not depend on this folder.
    const EngineString resources = AppendPathName(applicationFolder, EngineString("Data/zizav default resources"));
    manager->SetPathRemap("library/zizav default resources", resources.c_str());
    manager->SetPathRemap("resources/zizav_builtin_extra", "Resources/zizav_builtin_extra");
}

bool PlayerInitEngineNoGraphics(const EngineString& dataFolder, const EngineString& applicationFolder)
{
    DisplayAttachDialog();
    // Stored first because DataFilePathName builds the managers' path from it further down.
    DataFolder() = dataFolder;
    // The application's contents are the bundle: scripts find the data folder under it.
    SetApplicationContentsPath(applicationFolder);
    GetSceneManager().SetDataFolder(dataFolder);
    SetStreamingDataFolder(dataFolder);
    // Must come before the remaps below: without a manager RegisterBuiltinResourcePaths returns
    // silently, and the built-in names would stay unmapped.
    if (GetPersistentManagerPtr() == nullptr)
        InitPersistentManager();
    RegisterBuiltinResourcePaths(applicationFolder);

    if (!s_Steps.initializeEngineNoGraphics())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }

    // A data archive in the data folder lies over its loose files.
    GetFileSystem().InstallPlayerDataArchive(dataFolder.c_str(), AppendPathName(dataFolder, EngineString("data.zizav3d")).c_str());
    const EngineString managersPath = AppendPathName(dataFolder, EngineString("globalgamemanagers"));
    // Asked only after the archive is installed, since the lookup goes through the file system.
    // Asked earlier, it would miss a managers file that exists only inside the archive.
    if (!IsFile(managersPath))
    {
        ConsolePrintf("No GlobalGameManagers file was found at %s, quitting player!\n", dataFolder.c_str());
        return false;
    }
    const EngineString error = LoadGlobalGameManagers(DataFilePathName("globalgamemanagers").c_str());
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Relies on PlayerInitEngineNoGraphics having succeeded, as it loads assets through the data
// folder and the persistent manager set up there. The GPU is checked before any game asset is
// loaded, so an unsupported one ends the start early.
bool PlayerInitEngineGraphics()
{
    if (!s_Steps.initializeEngineGraphics())
    {
        ConsolePrintf("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    const EngineString reason = s_Steps.gpuNotSupportedReason();
    if (!reason.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", reason.c_str());
        return false;
    }
    // A start without a device skips only the built-in textures and carries on with the game data.
    if (IsGfxDevice())
        builtintex::CreateBuiltinTextures();
    const EngineString error = s_Steps.loadGameManagerAssets();
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    // Once the built-in file is open, so registering takes the identities its objects already
    // have instead of handing out new ones ahead of them.
    RegisterBuiltinResources();
    ShaderLab::SetBuiltinTimeValues(-1.0f);
    return true;
}

void SetPlayerPause(int state, bool notify)
{
    // Drops repeats, and keeps a full pause (2) from being weakened to 1. Without build settings
    // the request is lost, not postponed, because the state is not stored either.
    if (state == s_PlayerPause || (state == 1 && s_PlayerPause == 2) || GetBuildSettingsPtr() == nullptr)
        return;
    const bool paused = state != 0;
    if (IAudio* audio = GetIAudio())
        audio->SetPlayerPause(paused);
    if (DirectorManager* director = GetDirectorManagerPtr())
        director->SetPaused(paused);
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetFirstFrameAfterPause();
    // A paused player lets go of the cursor.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetAllowCursorLock(!paused);
    // Stored before the platform hook and the callbacks, so code they run reads the new state from
    // GetPlayerPause. The audio, director, time and screen calls above still run under the old
    // one.
    s_PlayerPause = state;
    if (state == 0)
        s_Steps.platformOnResume();
    // Entering state 1 is silent even when notify is set. Going 0 to 1 to 2 to 0 with notify set
    // gives no callback, then true, then false.
    if ((state == 0 || state == 2) && notify)
        s_Steps.pauseCallbacks(state == 2);
}

int GetPlayerPause()
{
    return s_PlayerPause;
}

void SetPlayerFocus(bool focused)
{
    if (GetBuildSettingsPtr() == nullptr)
        return;
    // Stored before the message goes out, so a script's focus handler already reads the new value.
    // Unlike the pause, a repeated value is not filtered: each call sends the message again.
    s_PlayerFocus = focused;
    if (!focused)
        s_Steps.platformOnFocusLost();
    SendMessageToAllGameObjects(kOnApplicationFocus, &PlainTypes::Bool, focused ? 1 : 0);
}

bool GetPlayerFocus()
{
    return s_PlayerFocus;
}

bool NotifyApplicationQuit(bool forced)
{
    if (GetPlayerSettingsIfExists() == nullptr)
        return true;
    InputManager* input = GetInputManagerPtr();
    // Has to precede the message: scripts refuse the quit by clearing this request, and setting it
    // afterwards would wipe out their answer.
    if (input != nullptr)
        input->RequestQuit();
    SendMessageToAllGameObjects(kOnApplicationQuit, nullptr, 0);
    // A forced quit still sends the message but ignores the answer. Without an input manager there
    // is nothing to clear, so the quit goes ahead. All that follows has lasting effects and is
    // therefore reached only once the quit is certain.
    if (!forced && input != nullptr && !input->GetQuitRequested() && !input->GetQuitRequestedNow())
        return false;
    if (IAudio* audio = GetIAudio())
        audio->VideoTexturesOnQuit();
    if (GameManager* network = GetGlobalManager(kNetworkManagerSlot))
        network->OnApplicationQuit();
    if (GameManager* masterServer = GetGlobalManager(kMasterServerInterfaceSlot))
        masterServer->OnApplicationQuit();
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetAllowCursorLock(false);
    // Loads in flight end here, so no completion runs after the quit callbacks.
    if (PreloadManager* loading = GetPreloadManagerPtr())
        loading->Stop();
    return true;
}

bool PlayerCleanup(bool forced)
{
    // Written directly rather than through SetPlayerPause, so quit handlers read state 2 while no
    // pause callback runs and audio is not paused.
    s_PlayerPause = 2;
    if (!NotifyApplicationQuit(forced))
    {
        s_PlayerPause = 0;
        return false;
    }
    // No refusal is possible from here on. The quit callbacks run while the engine is still whole.
    // The file managers outlive the engine's objects, and the job system goes last because earlier
    // steps may still have jobs to wait for.
    s_Steps.quitCallbacks();
    s_Steps.destroyLoadingSystem();
    s_Steps.savePlayerPrefs();
    s_Steps.cleanupEngine();
    s_Steps.cleanupPlatform();
    s_Steps.destroyPersistentManager();
    s_Steps.destroyAsyncReadManager();
    s_Steps.shutdownScriptRuntime();
    s_Steps.shutdownJobSystem();
    return true;
}
