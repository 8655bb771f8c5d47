#include "Runtime/Player/AssetBundleBindings.h"

#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Files/File.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingServices.h"

#include <cstdint>
#include <vector>

using Scripting::ScriptingObjectToNativeOrRaise;

namespace
{
// Runs the load to its end on this thread.
ScriptingObjectPtr AssetBundle_LoadFromMemory(ScriptingArrayPtr binary, uint32_t crc)
{
    if (binary == nullptr)
        return nullptr;
    const size_t length = scripting_array_length(binary);
    const void* bytes = length != 0 ? scripting_array_element_ptr(binary, 1, 0) : nullptr;
    return Scripting::ScriptingWrapperFor(LoadAssetBundleFromMemory(bytes, length, crc));
}

// The file's bytes through the virtual file system, then the same load as from memory.
ScriptingObjectPtr AssetBundle_LoadFromFile(ScriptingStringPtr path, uint32_t crc)
{
    const EngineString name = ScriptingStringToCoreString(Scripting::Required(path));
    File file;
    std::vector<uint8_t> bytes;
    bool read = file.Open(name);
    if (read)
    {
        bytes.resize(static_cast<size_t>(file.GetFileLength()));
        read = bytes.empty() || file.Read(0, bytes.data(), bytes.size()) == bytes.size();
        file.Close();
    }
    if (!read)
    {
        LogString(("Unable to open archive file: " + std::string(name.c_str())).c_str(), 0, "", 0, kLogModeError);
        return nullptr;
    }
    return Scripting::ScriptingWrapperFor(LoadAssetBundleFromMemory(bytes.data(), bytes.size(), crc));
}

ScriptingObjectPtr AssetBundle_LoadAsset_Internal(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr type)
{
    AssetBundle& bundle = ScriptingObjectToNativeOrRaise<AssetBundle>(self);
    if (bundle.IsStreamedSceneAssetBundle())
        Scripting::RaiseInvalidOperationException("This method cannot be used on a streamed scene AssetBundle.");
    const EngineString assetName = ScriptingStringToCoreString(Scripting::Required(name));
    ScriptingClassPtr klass = scripting_class_from_system_type(Scripting::Required(type));
    return Scripting::ScriptingWrapperFor(bundle.LoadAssetByName(assetName.c_str(), klass));
}

void AssetBundle_Unload(ScriptingObjectPtr self, int32_t unloadAllLoadedObjects)
{
    UnloadAssetBundle(&ScriptingObjectToNativeOrRaise<AssetBundle>(self), unloadAllLoadedObjects != 0, true);
}
}

void RegisterAssetBundleInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.AssetBundle::LoadFromMemory", reinterpret_cast<const void*>(&AssetBundle_LoadFromMemory));
    scripting_add_internal_call("ZizavEngine.AssetBundle::LoadFromFile", reinterpret_cast<const void*>(&AssetBundle_LoadFromFile));
    scripting_add_internal_call("ZizavEngine.AssetBundle::LoadAsset_Internal", reinterpret_cast<const void*>(&AssetBundle_LoadAsset_Internal));
    scripting_add_internal_call("ZizavEngine.AssetBundle::Unload", reinterpret_cast<const void*>(&AssetBundle_Unload));
}
