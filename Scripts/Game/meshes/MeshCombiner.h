#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/SceneManager.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The scene's static decoration merged into a few large meshes at run time, to cut draw calls:
// on awakening and after every scene load the objects under tagged roots and the tagged band
// objects are grouped by depth and by material and merged into meshes of at most 65,533
// vertices; their own objects go, or stay hidden where they carry a collider.
namespace ZizavEngine
{
class Component;
class Collider;
class MeshFilter;
}

namespace Cobblecart
{
class MeshCombiner : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MeshCombiner, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, System::Collections::Generic::List<std::int32_t>*, sortedDepths)

    static constexpr const char* CombineRootTag = "CombineRoot";
    static constexpr const char* CombineChildTag = "CombineChild";
    static constexpr const char* CombineBandTag = "CombineBand";
    static constexpr const char* DepthNameFormat = "{0}@{1}";
    static constexpr const char* MaterialKeySeparator = "/";
    static constexpr const char* CombinedObjectPrefix = "Combined ";
    static constexpr const char* CombinedMeshName = "CombinedMesh";
    // Members with a component of this type stay (moved, their renderer off) when merged: the
    // colliders keep the scenery solid.
    using KeepComponentType = ZizavEngine::Collider;
    static constexpr const char* kObjectName = "MeshCombiner";
    static constexpr std::int32_t kVertexLimit = 65533;

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable() { s_Listening = true; }
    DO2RUR_METHOD(OnEnable)
    void OnDisable() { s_Listening = false; }
    DO2RUR_METHOD(OnDisable)

    // The combiner, made on its own persistent object when there is none yet.
    static MeshCombiner* Ensure();
    void CombineScene();
    System::Collections::Generic::List<System::Collections::Generic::List<ZizavEngine::GameObject*>*>* GroupRootsByDepth();
    System::Collections::Generic::List<ZizavEngine::GameObject*>* CollectTaggedChildren(ZizavEngine::GameObject* root);
    System::Collections::Generic::List<System::Collections::Generic::List<ZizavEngine::GameObject*>*>* GroupByMaterial(
        System::Collections::Generic::List<ZizavEngine::GameObject*>* objects);
    void CombineGroup(System::Collections::Generic::List<ZizavEngine::GameObject*>* members);
    static ZizavEngine::MeshFilter* TakeFitting(System::Collections::Generic::List<ZizavEngine::MeshFilter*>* filters, std::int32_t limit);
    void CombineBatch(System::Collections::Generic::List<ZizavEngine::MeshFilter*>* batch, float depth);
    System::Collections::Generic::List<System::Collections::Generic::List<ZizavEngine::GameObject*>*>* GroupBandsByDepth();
    static std::string DepthGroupName(ZizavEngine::GameObject* object, std::int32_t key);
    static std::int32_t DepthKeyOf(ZizavEngine::GameObject* object);
    static std::string MaterialKeyOf(ZizavEngine::GameObject* object);
    static void ReleaseMemory();
    System::Collections::Generic::List<std::int32_t>* get_SortedDepths() { return sortedDepths; }
    // Passes run, and when the last one released its memory.
    static std::int32_t get_PassCount() { return s_Passes; }
    static std::int32_t get_ReleaseCount() { return s_Releases; }
    DO2RUR_END

private:
    plat::do2rur::Iterator RunNextFrame();
    static void OnSceneLoaded(ZizavEngine::SceneManagement::Scene scene, ZizavEngine::SceneManagement::LoadSceneMode mode);
    static inline bool s_Subscribed = false;
    static inline bool s_Listening = false;
    static inline std::int32_t s_Passes = 0;
    static inline std::int32_t s_Releases = 0;
};
}
