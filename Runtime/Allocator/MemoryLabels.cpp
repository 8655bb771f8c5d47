/*
 * Turns a memory label into its printable name by using the label's value as an index into one
 * table. Labels outside the table yield a fixed text instead, so the result can be passed straight
 * to printf-style calls. The strings are literals, which callers neither free nor copy.
 */
#include "Runtime/Allocator/MemoryLabels.h"

namespace
{
// The position is the label's value, so the order has to follow the label constants exactly:
// counting from zero, "Texture" is entry 20 and "Unused118" is entry 118. An unused label keeps
// its place, or every name after it would shift by one. Too many names fail to compile, but too
// few leave null pointers at the end, which the range test below does not catch.
const char* const kMemLabelNames[kMemLabelCount] = {
    "TempLabels", "TempAlloc", "TempJobAlloc", "TempOverflow", "TempBackgroundJobAlloc", "RegularLabels",
    "Default", "Permanent", "Log", "NewDelete", "MallocFree", "Thread",
    "PVS", "Manager", "DynamicGeometry", "VertexData", "ImmediateGeometry", "Geometry",
    "BatchedGeometry", "Particles", "Texture", "Shader", "Material", "TextureCache",
    "GfxDevice", "GfxThread", "Animation", "Audio", "AudioData", "AudioProcessing",
    "AudioTemp", "FMOD", "FMODStream", "FMODSample", "FMODExtraDSP", "Font",
    "Physics", "Physics2D", "Serialization", "Input", "IO", "IO2",
    "ThreadStack", "JobScheduler", "TextAsset", "GarbageCollector", "GLib", "GLibImage",
    "Nubo", "NuboCode", "ScriptingNativeRuntime", "BaseObject", "Resource", "Renderer",
    "Transform", "File", "Network", "WebCam", "Profiler", "MemoryProfiler",
    "MemoryProfilerString", "Culling", "Skinning", "Terrain", "TerrainPhysics", "Wind",
    "Shadow", "STL", "String", "StaticString", "DynamicArray", "HashMap",
    "UTF16String", "Utility", "Curl", "PoolAlloc", "AI", "TypeTree",
    "ScriptManager", "Substance", "Sprites", "SpriteAtlas", "GI", "Unet",
    "ClusterRenderer", "ClusterInput", "Director", "GPUMemory", "CloudService", "WebRequest",
    "VR", "AR", "SceneManager", "Video", "LazyScriptCache", "Tilemap",
    "Speech", "SceneLoad", "ManagedAttributeManager", "iOSReplayKit", "NativeArray", "ScreenCapture",
    "Camera", "Test", "EditorGui", "EditorUtility", "VersionControl", "UndoBuffer",
    "Undo", "AssetDatabase", "AssetUsage", "StreamingManager", "PreviewImage", "AssetImporter",
    "RestService", "FBXImporter", "EditorGi", "Yaml", "Unused118", "ZizavConnect",
    "WebViewCallback", "Redazu", "Vez", "DrivenProperties", "HubClient", "WebSocketClient",
    "Bootstrap", "PSP2GXMBuffers", "PSP2GXMVertexData", "PS4ShaderUcode", "TLS", "XboxOneGpuOnionMemory",
    "XboxOneGpuGarlicMemory", "WiiUMP4", "CafeOSDynLoad", "InvalidAlloc", "SketchUp", "SpatialMapping",
    "GestureRecognition", "HolographicPersistence", "HolographicSharing", "HolographicAnchors", "AssetReference", "CachingManager",
};
}

const char* GetMemLabelName(MemLabelId label)
{
    if (label < 0 || label >= kMemLabelCount)
        return "Unknown";
    return kMemLabelNames[label];
}
