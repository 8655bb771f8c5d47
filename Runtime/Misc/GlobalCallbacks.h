#pragma once

#include "Runtime/Misc/CallbackArray.h"

class ActiveLightList;
class Camera;
class Matrix4x4f;
class Object;
class ObjectDependencyCollector;
class Renderer;
class RuntimeScene;
struct SceneNodeListView;
struct ShadowCasterLists;
struct LightCullingContext;
struct NuboScriptCache;
struct VisibleNodeLists;

// The engine-wide record of callback arrays, each run at one fixed point of the engine's life;
// made on first use and kept for the process. Main thread.
class GlobalCallbacks
{
public:
    static GlobalCallbacks& Get();

    // Array 1: method lookups by name cached so far are no longer valid.
    CallbackArray methodLookupsInvalidated;
    // Array 3: the objects of the scenes a load replaces are gone, the scenes unloaded.
    CallbackArray afterSceneUnload;
    // Array 5: a loading scene's objects are read and its level managers installed, before any
    // of them wakes; with the scene and the load mode.
    CallbackArrayWith<RuntimeScene*, int> sceneObjectsLoaded;
    // Array 10: first of the engine's reset once a replacing scene is installed.
    CallbackArray resetAfterSceneLoad;
    // Array 9: a script class got its method cache, passed once its methods are resolved.
    CallbackArrayWith<NuboScriptCache*> scriptCacheCreated;
    // Arrays 18, 19 and 20 of the engine's clean-up of every object: before anything goes, once
    // the scene objects and their scripts are gone (the managers still live), and at the end.
    CallbackArray beforeDestroyAllObjects;
    CallbackArray afterScriptsDestroyed;
    CallbackArray afterDestroyAllObjects;
    // Array 39: the first scene's load was asked for; run before anything of it is read.
    CallbackArray firstSceneLoadStarted;
    // The graphics device is about to be made: nothing of it exists yet.
    CallbackArray graphicsDeviceStartup;
    // Array 14: the graphics device is made and installed, its capabilities final.
    CallbackArray graphicsInitialized;
    // The graphics device events native plug-ins asked for, with the event type.
    CallbackArrayWith<int> pluginDeviceEvents;
    // Array 40: each camera right before it renders (its render-in-progress flag already set).
    CallbackArrayWith<Camera&> beforeCameraRender;
    // Array 41: a camera about to be rendered outside the camera loop.
    CallbackArrayWith<Camera&> beforeCameraRenderOnRequest;
    // Producers of lights that are no scene lights: for each local light kind (spot 0, then point
    // 2), append the kind's visible lights of the camera to the list and count them.
    CallbackArrayWith<const LightCullingContext&, ActiveLightList&, int*, int> cullLights;
    // A camera's culling found these renderers visible.
    CallbackArrayWith<const VisibleNodeLists&> cullingResults;
    // A shadowed light's casters (indices per scene list) over the scene's lists, before its
    // shadow-map job is made.
    CallbackArrayWith<const ShadowCasterLists&, const SceneNodeListView*> shadowCasters;
    // One array per renderer type (0 to 11): the renderers of that type among a shadowed light's
    // casters, in list and index order, their count, the camera being rendered (or null) and the
    // light's world-to-light matrix. Arrays without entries cost nothing.
    static constexpr int kRendererShadowCasterTypes = 12;
    CallbackArrayWith<Renderer* const*, int, Camera*, const Matrix4x4f&> rendererShadowCasters[kRendererShadowCasterTypes];
    // A script deletes every player preference: run with 0 before the keys go, with 1 after.
    CallbackArrayWith<int> playerPrefsDeleteAll;
    // Run before the objects nothing references any more are unloaded.
    CallbackArray beforeUnloadingUnusedAssets;
    // The root providers of that collection: each marks the instance IDs it keeps alive.
    CallbackArrayWith<ObjectDependencyCollector&> unusedAssetRoots;
    // An unused script component is about to be unloaded: the script layer runs its unload
    // callbacks first.
    CallbackArrayWith<Object&> unloadingUnusedScriptComponent;
    // The system warned that memory runs low; run before the scripts hear of it.
    CallbackArray lowMemory;
    // The player paused (true) or resumed (false), with the notice asked for.
    CallbackArrayWith<bool> playerPause;
    // The player ends: run first of its clean-up, once the quit was accepted.
    CallbackArray playerQuit;
    // Every texture went to the device again (a new master texture limit, a rebuilt device):
    // whatever derives data from texture sizes redoes it.
    CallbackArray texturesReloaded;
    // Every enabled reflection probe is to be rendered again, all at once.
    CallbackArray refreshAllReflectionProbes;
};
