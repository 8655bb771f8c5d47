#include "Tools/DataGen/DefaultDataSet.h"

#include "Content/Manifest.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Misc/EngineVersion.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Player/PlayerClassRegistration.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Scripting/ResourceManager.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/DataGen/PersistentManagerWriteSupport.h"
#include "Tools/DataGen/SerializedFileWriter.h"
#include "Scripts/Content/CartHeartbeat.h"
#include "Scripts/Content/PitCrew.h"
#include "Scripts/Content/CartSetup.h"

#include <cstdio>
#include <vector>

namespace
{
// What a new project holds for a manager, with the choices of this game's data.
void AuthorManager(GameManager& manager)
{
    if (PlayerSettings* player = dynamic_cast<PlayerSettings*>(&manager))
    {
        player->m_ShowZizavSplashScreen = false;
        return;
    }
    manager.Reset();
    if (BuildSettings* build = dynamic_cast<BuildSettings*>(&manager))
    {
        for (const char* path : Manifest::kScenePaths)
            build->scenes.push_back(EngineString(path));
        build->m_Version = kEngineVersionNumber;
    }
    else if (TagManager* tags = dynamic_cast<TagManager*>(&manager))
    {
        int tag = TagManager::kFirstUserTag;
        for (const char* name : Manifest::kTags)
            tags->RegisterTag(tag++, name);
        uint32_t layer = TagManager::kFirstUserLayer;
        for (const char* name : Manifest::kLayers)
            tags->RegisterLayer(layer++, name);
    }
    else if (QualitySettings* quality = dynamic_cast<QualitySettings*>(&manager))
        quality->SetCurrentIndex(Manifest::kQualityLevel);
    else if (RuntimeInitializeOnLoadManager* onLoad = dynamic_cast<RuntimeInitializeOnLoadManager*>(&manager))
    {
        // The game's boot methods: one before the first scene, one after.
        const plat::do2rur::Class& boot = *::Garage::Boot::StaticClass();
        onLoad->m_AssemblyNames.push_back(EngineString(boot.image->fileName.c_str()));
        onLoad->m_NamespaceNames.push_back(EngineString(boot.nameSpace));
        RuntimeInitializeOnLoadManager::ClassInfo info;
        info.m_ClassName = boot.name;
        info.m_NumOfMethods = 2;
        onLoad->m_ClassInfos.push_back(info);
        for (const char* name : {"BeforeFirstScene", "AfterFirstScene"})
        {
            RuntimeInitializeOnLoadManager::ClassMethodInfo method;
            method.m_MethodName = name;
            onLoad->m_ClassMethodInfos.push_back(method);
        }
        onLoad->m_BeforeMethodExecutionOrders.push_back(0);
        onLoad->m_AfterMethodExecutionOrders.push_back(1);
    }
    else if (NuboManager* scripting = dynamic_cast<NuboManager*>(&manager))
    {
        // The engine's script assembly first, then the game's.
        scripting->m_AssemblyNames.push_back(EngineString("ZizavEngine.CoreModule.dll"));
        scripting->m_AssemblyTypes.push_back(1);
        scripting->m_AssemblyNames.push_back(EngineString(::Garage::CartHeartbeat::StaticClass()->image->fileName.c_str()));
        scripting->m_AssemblyTypes.push_back(2);
    }
}

GameObject& MakeSceneObject(const char* name, const Vector3f& position, Transform* parent)
{
    GameObject& gameObject = CreateGameObjectWithComponents(name, "Transform", nullptr);
    Transform& transform = gameObject.GetTransform();
    if (parent != nullptr)
        transform.SetParent(parent, Transform::kKeepLocalValues);
    transform.SetLocalPosition(position);
    return gameObject;
}

// The script asset of a registered script class, named as the class registry names it.
NuboScript& MakeScriptAsset(const plat::do2rur::Class& klass)
{
    NuboScript* script = CreateObjectOfType<NuboScript>();
    script->SetName(klass.name);
    script->SetNames(klass.image->fileName.c_str(), klass.nameSpace, klass.name);
    return *script;
}

// A script component of the script, attached without waking: no script runs while authoring.
NuboBehaviour& AttachScript(GameObject& gameObject, NuboScript& script)
{
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    behaviour->AssignScriptReference(PPtr<NuboScript>(&script));
    gameObject.AttachComponentQuietly(behaviour);
    return *behaviour;
}

// A script component whose instance exists, so its field values are written with it.
NuboBehaviour& AttachScriptInstance(GameObject* gameObject, NuboScript& script)
{
    script.Rebuild();
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    if (gameObject != nullptr)
        gameObject->AttachComponentQuietly(behaviour);
    behaviour->SetScript(PPtr<NuboScript>(&script), nullptr);
    return *behaviour;
}

void AuthorCartSetup(NuboBehaviour& behaviour, GameObject& goal)
{
    namespace Setup = Manifest::Garage::Setup;
    auto* setup = static_cast<::Garage::CartSetup*>(behaviour.GetInstance());
    setup->laps = Setup::kLaps;
    setup->topSpeed = Setup::kTopSpeed;
    setup->driver = System::String::New(Setup::kDriver);
    setup->goal = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&goal));
    setup->GetGearing().ratio = Setup::kGearRatio;
    setup->GetGearing().gears = Setup::kGears;
    const int count = static_cast<int>(sizeof(Setup::kCheckpoints) / sizeof(Setup::kCheckpoints[0]));
    setup->checkpoints = plat::do2rur::NewArray<float>(count);
    for (int i = 0; i < count; ++i)
        (*setup->checkpoints)[i] = Setup::kCheckpoints[i];
}

// The objects of one file with their local identifiers, ascending.
struct FileContent
{
    const char* fileName;
    std::vector<SerializedFileObject> objects;
};

bool WriteFile(PersistentManager& manager, const EngineString& folder, const FileContent& content, EngineString* error)
{
    const EngineString path = folder + "/" + content.fileName;
    for (const SerializedFileObject& entry : content.objects)
        PersistentManagerWriteSupport::MakeObjectPersistent(manager, *entry.object, path.c_str(), entry.pathID);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!WriteSerializedFile(path.c_str(), content.objects.data(), content.objects.size(), SerializedFileWriteSettings(), bytes, error))
        return false;

    // Readers never see a half-written file.
    const EngineString temporary = path + ".tmp";
    FILE* file = fopen(temporary.c_str(), "wb");
    bool written = file != nullptr && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file != nullptr)
        written = fclose(file) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0)
    {
        remove(temporary.c_str());
        if (error != nullptr)
            *error = EngineString("Could not write ") + path;
        return false;
    }
    return true;
}
}

void StartAuthoringEngine()
{
    // Script components are written with their instances' fields.
    do2rur_init("DO2RUR Root Domain");
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    Object::InitializeObjectSystem();
    RegisterPlayerClasses();
    GetMessageHandler().Initialize(TypeOf<Object>());
    CallRuntimeTypeInitializers();
    CallRuntimeTypePostInitializers();
    GetMessageHandler().ResolveCallbacks();
    GetSceneManager().SetActiveScene(GetSceneManager().CreateScene(Manifest::kScenePaths[0], 0));
}

void StopAuthoringEngine()
{
    dynamic_array<Object*> live(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Object>(), live);
    for (Object* object : live)
        DestroySingleObject(object);
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        SetGlobalManager(slot, nullptr);
    while (!GetSceneManager().GetLoadedScenes().empty())
        GetSceneManager().ReleaseScene(GetSceneManager().GetLoadedScenes().back());
    GetSceneManager().SetActiveScene(nullptr);
    GetMessageHandler().Cleanup();
    CallRuntimeTypeCleanups();
    Object::ShutdownObjectSystem();
}

bool WriteDefaultDataSet(const char* folder, EngineString* error)
{
    RegisterGarageScripts();
    std::vector<Object*> made;
    FileContent managers {"globalgamemanagers", {}};
    for (int slot = 0; slot < kGlobalGameManagerSlotCount; ++slot)
    {
        const RuntimeTypeInfo* type = GetGlobalManagerTable().expectedTypes[slot];
        if (type == nullptr || type->isAbstract)
            continue;
        Object* object = Object::CreateFromType(TypeOf<GameManager>(), type, 0, kMemManager, kCreateObjectDefault);
        if (object == nullptr)
            continue;
        AuthorManager(*static_cast<GameManager*>(object));
        made.push_back(object);
        managers.objects.push_back(SerializedFileObject {object, slot + 1});
    }

    PreloadData* managerAssets = CreateObjectOfType<PreloadData>();
    PreloadData* sharedAssets = CreateObjectOfType<PreloadData>();
    made.push_back(managerAssets);
    made.push_back(sharedAssets);

    namespace Garage = Manifest::Garage;
    GameObject& ground = MakeSceneObject(Garage::kGround, Vector3f(0, -1, 0), nullptr);
    ground.GetTransform().SetLocalScale(Vector3f(40, 1, 4));
    GameObject& cart = MakeSceneObject(Garage::kCart, Vector3f(0, 1, 0), nullptr);
    cart.SetTag(TagManager::kFirstUserTag);
    cart.SetLayer(TagManager::kFirstUserLayer);
    GameObject& chassis = MakeSceneObject(Garage::kChassis, Vector3f(0, 0.5f, 0), &cart.GetTransform());
    chassis.SetLayer(TagManager::kFirstUserLayer);
    GameObject& goal = MakeSceneObject(Garage::kGoal, Vector3f(18, 0, 0), nullptr);
    NuboScript& heartbeatScript = MakeScriptAsset(*::Garage::CartHeartbeat::StaticClass());
    made.push_back(&heartbeatScript);
    NuboBehaviour& heartbeat = AttachScript(cart, heartbeatScript);
    NuboScript& setupScript = MakeScriptAsset(*::Garage::CartSetup::StaticClass());
    made.push_back(&setupScript);
    NuboBehaviour& setup = AttachScriptInstance(&cart, setupScript);
    AuthorCartSetup(setup, goal);

    // The track settings, a script data object, are the project's resource asset; it and its
    // script follow the managers in their file.
    NuboScript& trackScript = MakeScriptAsset(*::Garage::TrackSettings::StaticClass());
    NuboBehaviour& track = AttachScriptInstance(nullptr, trackScript);
    track.SetName("Garage");
    auto* settings = static_cast<::Garage::TrackSettings*>(track.GetInstance());
    settings->trackName = System::String::New(Manifest::Resources::kTrackName);
    settings->length = Manifest::Resources::kTrackLength;
    made.push_back(&trackScript);
    made.push_back(&track);
    for (Object* object : made)
        if (NuboManager* scripting = dynamic_cast<NuboManager*>(object))
            scripting->m_Scripts.scripts.push_back(PPtr<Object>(&trackScript));
    for (Object* object : made)
        if (ResourceManager* resources = dynamic_cast<ResourceManager*>(object))
        {
            resources->AddResource(ToLower(EngineString(Manifest::Resources::kTrackSettings)).c_str(), track);
            dynamic_array<PPtr<Object>> dependencies(kMemTempAlloc);
            dependencies.push_back(PPtr<Object>(&trackScript));
            resources->AddDependencies(track, dependencies);
        }
    const int64_t firstAssetID = kGlobalGameManagerSlotCount + 1;
    managers.objects.push_back(SerializedFileObject {&trackScript, firstAssetID});
    managers.objects.push_back(SerializedFileObject {&track, firstAssetID + 1});

    FileContent level {"level0", {}};
    for (GameObject* gameObject : {&ground, &cart, &chassis, &goal})
        for (Object* object : {static_cast<Object*>(gameObject), static_cast<Object*>(&gameObject->GetTransform())})
            level.objects.push_back(SerializedFileObject {object, static_cast<int64_t>(level.objects.size() + 1)});
    for (Object* object : {static_cast<Object*>(&heartbeatScript), static_cast<Object*>(&heartbeat), static_cast<Object*>(&setupScript), static_cast<Object*>(&setup)})
        level.objects.push_back(SerializedFileObject {object, static_cast<int64_t>(level.objects.size() + 1)});

    // The ground is a static box; the crates stand on it with small gaps, so they fall a
    // little and settle.
    level.objects.push_back(SerializedFileObject {AddComponent(ground, TypeOf<BoxCollider>()), static_cast<int64_t>(level.objects.size() + 1)});
    std::vector<GameObject*> crates;
    float height = -0.5f;
    for (const char* name : Garage::kCrates)
    {
        GameObject& crate = MakeSceneObject(name, Vector3f(-6, height + 0.6f, 0), nullptr);
        height += 1.1f;
        crates.push_back(&crate);
        Object* parts[] = {&crate, &crate.GetTransform(), AddComponent(crate, TypeOf<BoxCollider>()), AddComponent(crate, TypeOf<Rigidbody>())};
        for (Object* object : parts)
            level.objects.push_back(SerializedFileObject {object, static_cast<int64_t>(level.objects.size() + 1)});
    }

    // The pit crew, under the chassis, with its script component.
    GameObject& pit = MakeSceneObject(Garage::kPit, Vector3f(0, 0.25f, 0), &chassis.GetTransform());
    NuboScript& pitScript = MakeScriptAsset(*::Garage::PitCrew::StaticClass());
    made.push_back(&pitScript);
    NuboBehaviour& pitCrew = AttachScript(pit, pitScript);
    for (Object* object : {static_cast<Object*>(&pit), static_cast<Object*>(&pit.GetTransform()), static_cast<Object*>(&pitScript), static_cast<Object*>(&pitCrew)})
        level.objects.push_back(SerializedFileObject {object, static_cast<int64_t>(level.objects.size() + 1)});

    // Writing gives the objects file identities: a manager of its own keeps them out of the
    // process-wide one.
    PathNamePersistentManager writer;
    PersistentManager* previous = SetPersistentManager(&writer);
    const FileContent files[] = {managers, {"globalgamemanagers.assets", {{managerAssets, 1}}}, level, {"sharedassets0.assets", {{sharedAssets, 1}}}};
    bool succeeded = true;
    for (const FileContent& content : files)
        if (succeeded)
            succeeded = WriteFile(writer, EngineString(folder), content, error);

    for (GameObject* root : {&ground, &cart, &goal})
        DestroyGameObjectHierarchy(*root);
    for (GameObject* crate : crates)
        DestroyGameObjectHierarchy(*crate);
    for (Object* object : made)
        DestroySingleObject(object);
    SetPersistentManager(previous);
    return succeeded;
}
