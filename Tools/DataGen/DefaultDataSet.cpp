#include "Tools/DataGen/DefaultDataSet.h"

#include "Content/Manifest.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Physics/BoxCollider.h"
#include "Platform/AudioKit/WavEncoder.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Misc/EngineVersion.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Player/PlayerClassRegistration.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/DataGen/PersistentManagerWriteSupport.h"
#include "Tools/DataGen/SerializedFileWriter.h"
#include "Scripts/Content/CartHeartbeat.h"

#include <cmath>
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

// The objects of one file with their local identifiers, ascending.
struct FileContent
{
    const char* fileName;
    std::vector<SerializedFileObject> objects;
};

// A generated tone as a WAV file appended to the resource bytes; the clip points at it.
AudioClip& MakeToneClip(std::vector<uint8_t>& resource)
{
    namespace Sounds = Manifest::Sounds;
    std::vector<float> samples(static_cast<size_t>(Sounds::kToneRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = Sounds::kToneAmplitude * static_cast<float>(std::sin(2.0 * 3.141592653589793 * Sounds::kToneFrequency * static_cast<double>(i) / Sounds::kToneRate));
    const std::vector<uint8_t> wav = plat::audiokit::EncodeWav16(samples.data(), samples.size(), 1, Sounds::kToneRate);
    AudioClip* clip = CreateObjectOfType<AudioClip>();
    clip->SetName(Sounds::kTone);
    clip->m_Frequency = Sounds::kToneRate;
    clip->m_Channels = 1;
    clip->m_BitsPerSample = 16;
    clip->m_Length = static_cast<float>(samples.size()) / Sounds::kToneRate;
    clip->m_LoadType = SampleClip::kDecompressOnLoad;
    clip->m_Resource.m_Source = Sounds::kResourceFile;
    clip->m_Resource.m_Offset = resource.size();
    clip->m_Resource.m_Size = wav.size();
    resource.insert(resource.end(), wav.begin(), wav.end());
    return *clip;
}

bool WriteBytes(const EngineString& path, const std::vector<uint8_t>& bytes, EngineString* error);

bool WriteFile(PersistentManager& manager, const EngineString& folder, const FileContent& content, EngineString* error)
{
    const EngineString path = folder + "/" + content.fileName;
    for (const SerializedFileObject& entry : content.objects)
        PersistentManagerWriteSupport::MakeObjectPersistent(manager, *entry.object, path.c_str(), entry.pathID);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!WriteSerializedFile(path.c_str(), content.objects.data(), content.objects.size(), SerializedFileWriteSettings(), bytes, error))
        return false;

    return WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()), error);
}

bool WriteBytes(const EngineString& path, const std::vector<uint8_t>& bytes, EngineString* error)
{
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
    RegisterGarageScripts();
    NuboScript& heartbeatScript = MakeScriptAsset(*::Garage::CartHeartbeat::StaticClass());
    made.push_back(&heartbeatScript);
    NuboBehaviour& heartbeat = AttachScript(cart, heartbeatScript);
    FileContent level {"level0", {}};
    for (GameObject* gameObject : {&ground, &cart, &chassis, &goal})
        for (Object* object : {static_cast<Object*>(gameObject), static_cast<Object*>(&gameObject->GetTransform())})
            level.objects.push_back(SerializedFileObject {object, static_cast<int64_t>(level.objects.size() + 1)});
    for (Object* object : {static_cast<Object*>(&heartbeatScript), static_cast<Object*>(&heartbeat)})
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

    // The speaker plays the generated tone to the listener from the first frame.
    std::vector<uint8_t> soundResource;
    AudioClip& tone = MakeToneClip(soundResource);
    made.push_back(&tone);
    GameObject& listener = MakeSceneObject(Garage::kListener, Vector3f(0, 1, -10), nullptr);
    GameObject& speaker = MakeSceneObject(Garage::kSpeaker, Vector3f(0, 1, -8), nullptr);
    Object* ear = AddComponent(listener, TypeOf<AudioListener>());
    AudioSource* source = static_cast<AudioSource*>(AddComponent(speaker, TypeOf<AudioSource>()));
    source->Reset();
    source->SetAudioClip(&tone);
    source->SetLoop(true);
    source->SetSpatialBlend(0.0f);
    for (Object* object : {static_cast<Object*>(&tone), static_cast<Object*>(&listener), static_cast<Object*>(&listener.GetTransform()), ear,
             static_cast<Object*>(&speaker), static_cast<Object*>(&speaker.GetTransform()), static_cast<Object*>(source)})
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
    if (succeeded)
        succeeded = WriteBytes(EngineString(folder) + "/" + Manifest::Sounds::kResourceFile, soundResource, error);

    for (GameObject* root : {&ground, &cart, &goal, &listener, &speaker})
        DestroyGameObjectHierarchy(*root);
    for (GameObject* crate : crates)
        DestroyGameObjectHierarchy(*crate);
    for (Object* object : made)
        DestroySingleObject(object);
    SetPersistentManager(previous);
    return succeeded;
}
