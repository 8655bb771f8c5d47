/*
 * Builds the objects of the player's default data set in memory and writes them out as serialized
 * files, resource streams, plain data files and bundles. WriteDefaultDataSet drives the work: a
 * DataSetWriting passes through the Add functions in a fixed order, because later ones use
 * pointers that earlier ones left in it. Objects in the scene files are numbered in the order they
 * are appended, so moving a step changes stored identifiers. All files' objects then get their
 * file identities before the first file is written, and the objects are destroyed at the end.
 * StartAuthoringEngine has to run before this and StopAuthoringEngine after it.
 */
#include "Tools/DataGen/DefaultDataSet.h"

#include "Platform/ScriptRuntime/Metadata.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Time.h"
#include "Tools/DataGen/engine/AnimationContent.h"
#include "Tools/DataGen/engine/AnimatorContent.h"
#include "Tools/DataGen/services/ShopContent.h"
#include "Tools/DataGen/writing/WorkerContent.h"
#include "Tools/DataGen/engine/GUISkinContent.h"
#include "Tools/DataGen/engine/GUIWorkbenchContent.h"

#include "Content/Manifest/services/Backend.h"
#include "Content/Manifest/Config.h"
#include "Content/Manifest/engine/Flares.h"
#include "Content/Manifest/engine/Cookies.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelLighting.h"
#include "Content/Manifest/engine/LightProbeSet.h"
#include "Content/Manifest/engine/Lightmaps.h"
#include "Content/Manifest/Materials.h"
#include "Content/Manifest/Project.h"
#include "Content/Manifest/engine/Procedural.h"
#include "Content/Manifest/engine/RealtimeGI.h"
#include "Content/Manifest/Resources.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/Sounds.h"
#include "Content/Manifest/engine/Splash.h"
#include "Content/Manifest/engine/Textures.h"
#include "Content/Manifest/engine/Videos.h"
#include "Content/Manifest/engine/Workshop.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/IMGUI/IMGUIBindings.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/HingeJoint.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/SphereCollider.h"
#include "Platform/AudioKit/WavEncoder.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/drawing/LightmapSettings.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/textures/LayeredTexture.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Misc/EngineVersion.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Engine/UI/Graphic.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/menus/Menus.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Nubo/TextAsset.h"
#include "Runtime/Player/PlayerClassRegistration.h"
#include "Runtime/Shaders/ShaderLab/ComputeShader.h"
#include "Tools/DataGen/writing/ComputeShaderContent.h"
#include "Content/Manifest/engine/ComputeShaders.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Scripting/ResourceManager.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Platform/Media/MediaClipWriter.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/BuiltinShaders.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Tools/DataGen/writing/BuiltinShaderContent.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/DataGen/services/DailyContent.h"
#include "Tools/DataGen/art/DefaultMeshes.h"
#include "Tools/DataGen/engine/LightVolumeContent.h"
#include "Tools/DataGen/art/DefaultSprites.h"
#include "Tools/DataGen/engine/CookieContent.h"
#include "Tools/DataGen/engine/FlareContent.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/menus/LocalizationContent.h"
#include "Tools/DataGen/parts/PartsBundle.h"
#include "Tools/DataGen/services/ContentBundleContent.h"
#include "Tools/DataGen/services/AdRewardContent.h"
#include "Tools/DataGen/art/AudioContent.h"
#include "Tools/DataGen/services/PrizeWheelContent.h"
#include "Tools/DataGen/engine/ProceduralMaterialContent.h"
#include "Tools/DataGen/services/GrowthMeterContent.h"
#include "Runtime/Player/EngineCleanup.h"
#include "Tools/DataGen/writing/PersistentManagerWriteSupport.h"
#include "Tools/DataGen/writing/SerializedFileWriter.h"
#include "Tools/DataGen/art/TextureContent.h"
#include "Tools/DataGen/engine/UIElementsContent.h"
#include "Tools/DataGen/engine/UIControlsContent.h"
#include "Scripts/Content/CartHeartbeat.h"
#include "Scripts/Content/ApiProbe.h"
#include "Scripts/Content/PitCrew.h"
#include "Scripts/Content/SceneHopper.h"
#include "Scripts/Content/MouseProbe.h"
#include "Scripts/Content/TouchProbe.h"
#include "Scripts/Content/MeshSculptor.h"
#include "Scripts/Content/RadioDial.h"
#include "Scripts/Content/SpeakerTuner.h"
#include "Scripts/Content/WebProbe.h"
#include "Scripts/Content/CartSetup.h"
#include "Scripts/Content/CrateImpact.h"
#include "Scripts/Game/GameScripts.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/levels/LevelCounterContent.h"
#include "Tools/DataGen/levels/LevelTimerContent.h"
#include "Tools/DataGen/levels/ReachPlacementsD.h"
#include "Tools/DataGen/menus/PageBookContent.h"
#include "Tools/DataGen/services/SiblingRewardContent.h"
#include "Tools/DataGen/levels/LevelPanelContent.h"
#include "Tools/DataGen/menus/CostDialogContent.h"
#include "Tools/DataGen/menus/DialogContent.h"
#include "Tools/DataGen/menus/ProgressRevealContent.h"
#include "Tools/DataGen/parts/UnlockHintContent.h"
#include "Tools/DataGen/menus/ItemButtonContent.h"
#include "Tools/DataGen/levels/TimeLimitContent.h"
#include "Tools/DataGen/menus/RaisableGroupContent.h"
#include "Tools/DataGen/menus/MenuContent.h"
#include "Tools/DataGen/engine/RealtimeGIContent.h"
#include "Tools/DataGen/levels/ObjectivesContent.h"
#include "Tools/DataGen/art/PromoFontContent.h"
#include "Tools/DataGen/menus/SpeechBubbleContent.h"
#include "Tools/DataGen/art/PromoSheetContent.h"
#include "Tools/DataGen/services/ServiceDocumentsContent.h"
#include "Tools/DataGen/engine/ParticleContent.h"
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace
{
// What a new project holds for a manager, with the choices of this game's data.
void AuthorManager(GameManager& manager, const std::vector<AuthoredShader>& shaders)
{
    // The shader map and the player settings return early, so the Reset below does not run on
    // them. Each shader is listed under the name it carries itself, the same name that
    // FindAuthoredShader compares with.
    if (ScriptMapper* mapper = dynamic_cast<ScriptMapper*>(&manager))
    {
        for (const AuthoredShader& entry : shaders)
            mapper->AddShader(entry.shader, entry.shader->GetNameString());
        return;
    }
    if (PlayerSettings* player = dynamic_cast<PlayerSettings*>(&manager))
    {
        player->m_ShowZizavSplashScreen = false;
        return;
    }
    // Reset comes before the branches so that they adjust the defaults; run after them, it could
    // overwrite what they set. A manager that matches no branch is written with its defaults
    // alone.
    manager.Reset();
    if (BuildSettings* build = dynamic_cast<BuildSettings*>(&manager))
    {
        for (const char* path : Manifest::kScenePaths)
            build->scenes.push_back(EngineString(path));
        build->m_Version = kEngineVersionNumber;
        // Scripts receive the mouse messages ("OnMouseDown" and the others).
        build->flags[12] = 1;
        // OpenGL ES 3 where the device offers it, else ES 2.
        for (int32_t api : Manifest::kGraphicsAPIs)
            build->m_GraphicsAPIs.push_back(api);
    }
    else if (TagManager* tags = dynamic_cast<TagManager*>(&manager))
    {
        // Tags and layers are numbered upwards from the first user value in the order of the
        // manifest's lists. The first tag and the first layer are the ones MakeGarageCart gives
        // the cart by number, so a name put in front of them would change what the cart is tagged
        // as.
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
        // The count must equal the number of names in the loop below. The two execution orders at
        // the end are positions in that method list: 0 for the method before the first scene and 1
        // for the one after it, so reordering the names would swap when they run.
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
        scripting->m_AssemblyNames.push_back(EngineString(::ZizavEngine::UI::Graphic::StaticClass()->image->fileName.c_str()));
        scripting->m_AssemblyTypes.push_back(1);
        scripting->m_AssemblyNames.push_back(EngineString(::Garage::CartHeartbeat::StaticClass()->image->fileName.c_str()));
        scripting->m_AssemblyTypes.push_back(2);
        scripting->m_AssemblyNames.push_back(EngineString(kGameAssemblyFile));
        scripting->m_AssemblyTypes.push_back(2);
    }
}

GameObject& MakeSceneObject(const char* name, const Vector3f& position, Transform* parent)
{
    // Returns an object with only a transform, listed nowhere. The caller appends both the object
    // and its transform to a file, and sees that it is destroyed, either as a root or as the child
    // of one.
    GameObject& gameObject = CreateGameObjectWithComponents(name, "Transform", nullptr);
    Transform& transform = gameObject.GetTransform();
    if (parent != nullptr)
        transform.SetParent(parent, Transform::kKeepLocalValues);
    // The position is set after the parent, so it is relative to the parent. The chassis at (0,
    // 0.5, 0) under the cart at (0, 1, 0) therefore stands 1.5 above the origin. For an object
    // without a parent it is the place in the scene.
    transform.SetLocalPosition(position);
    return gameObject;
}

// The script asset of a registered script class, named as the class registry names it.
NuboScript& MakeScriptAsset(const plat::do2rur::Class& klass)
{
    // A script is identified by its assembly file, namespace and class name, all taken from the
    // registered class. The asset is returned without being listed: the caller adds it to a file
    // so that behaviours can refer to it, and to the made objects so that it is destroyed.
    NuboScript* script = CreateObjectOfType<NuboScript>();
    script->SetName(klass.name);
    script->SetNames(klass.image->fileName.c_str(), klass.nameSpace, klass.name);
    return *script;
}

// A script component of the script, attached without waking: no script runs while authoring.
NuboBehaviour& AttachScript(GameObject& gameObject, NuboScript& script)
{
    // Only the reference to the script is stored; no field of the script is given a value here.
    // Where fields need values, AttachScriptInstance is the one to use.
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
    // Without a game object the behaviour stands alone as a data object, which is how the track
    // settings and the backend client's settings are made. Callers then take the instance with
    // GetInstance, cast it to the script's class and fill in its fields before writing.
    if (gameObject != nullptr)
        gameObject->AttachComponentQuietly(behaviour);
    behaviour->SetScript(PPtr<NuboScript>(&script), nullptr);
    return *behaviour;
}

void AuthorCartSetup(NuboBehaviour& behaviour, GameObject& goal)
{
    namespace Setup = Manifest::Garage::Setup;
    // The cast checks nothing, so the behaviour must have been made from the CartSetup script by
    // AttachScriptInstance. The heartbeat and pit crew fields are not filled here: MakeGarageCart
    // sets the first right after this call, and AddGarageProbes sets the second once the crew
    // exists.
    auto* setup = static_cast<::Garage::CartSetup*>(behaviour.GetInstance());
    setup->laps = Setup::kLaps;
    setup->topSpeed = Setup::kTopSpeed;
    setup->driver = System::String::New(Setup::kDriver);
    setup->goal = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&goal));
    setup->GetGearing().ratio = Setup::kGearRatio;
    setup->GetGearing().gears = Setup::kGears;
    const int count = static_cast<int>(sizeof(Setup::kCheckpoints) / sizeof(Setup::kCheckpoints[0]));
    // The array has a fixed length, so it is created with the full count and filled by index. The
    // list of splits below starts empty and grows with each Add.
    setup->checkpoints = plat::do2rur::NewArray<float>(count);
    for (int i = 0; i < count; ++i)
        (*setup->checkpoints)[i] = Setup::kCheckpoints[i];
    setup->splits = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
    for (int split : Setup::kSplits)
        setup->splits->Add(split);
}

Shader* FindAuthoredShader(const std::vector<AuthoredShader>& shaders, const char* name)
{
    // A plain search by name, returning null when nothing matches. The graphics settings below use
    // the result directly, so the names given there must belong to shaders that MakeBuiltinShaders
    // returned.
    for (const AuthoredShader& entry : shaders)
        if (entry.shader->GetNameString() == name)
            return entry.shader;
    return nullptr;
}

// A material of the shader with its colour (and, for textured shaders, an empty main texture).
Material& MakeMaterial(const std::vector<AuthoredShader>& shaders, const char* name, const char* shaderName, const float color[4])
{
    Material* material = Material::CreateMaterial(FindAuthoredShader(shaders, shaderName), 0);
    material->SetName(name);
    // The colour is stored under \"_Color\", and an empty \"_MainTex\" entry is made that callers
    // may fill later, as the monitor and checker materials do. A shader that keeps its colour
    // elsewhere, such as the skybox with its \"_Tint\", has its material built by hand. The caller
    // lists the returned material itself.
    ZizavPropertySheet& saved = material->GetSavedProperties();
    std::copy(color, color + 4, saved.colors[ShaderLab::GetPropertyID("_Color")].values);
    saved.texEnvs[ShaderLab::GetPropertyID("_MainTex")] = ZizavPropertySheet::TexEnv();
    return *material;
}

// One cell of four probes (a corner and one probe along each axis) with constant colours.
// One cell of four probes: the corner probe and one `edge` along each axis from it, each lit by
// a constant colour only (the same light from every direction).
LightProbes& MakeLightProbeCell(const char* name, float corner, float edge, const float (&colors)[4][3])
{
    LightProbes& probes = *CreateObjectOfType<LightProbes>();
    probes.SetName(name);
    LightProbeData& data = probes.GetData();
    // The probes go in the order x, y, z, corner, and the colours passed in follow the same order,
    // so the corner's colour is the last of the four. The one number `corner` serves as all three
    // coordinates: a corner of 2 and an edge of 4 give probes at (6, 2, 2), (2, 6, 2), (2, 2, 6)
    // and (2, 2, 2).
    data.m_Positions.push_back(Vector3f(corner + edge, corner, corner));
    data.m_Positions.push_back(Vector3f(corner, corner + edge, corner));
    data.m_Positions.push_back(Vector3f(corner, corner, corner + edge));
    data.m_Positions.push_back(Vector3f(corner, corner, corner));
    // Weights of probes 0 to 2: the offset from the corner along their axis over the edge.
    Tetrahedron cell {};
    for (int i = 0; i < 4; ++i)
    {
        cell.indices[i] = i;
        // No side of the cell has a neighbour, as this is the only cell.
        cell.neighbors[i] = -1;
    }
    // With an edge of 4, a point lying (1, 2, 0) from the corner gets weights 0.25, 0.5 and 0 for
    // the first three probes, and the corner probe takes the remaining 0.25. The edge must not be
    // zero, since it is divided by.
    for (int axis = 0; axis < 3; ++axis)
        cell.Get(axis, axis) = 1.0f / edge;
    data.m_Tetrahedralization.m_Tetrahedra.push_back(cell);
    for (const auto& colour : colors)
    {
        // The coefficients start at zero and only the first of each channel is set, which is the
        // part that does not depend on direction. Coefficients and occlusion get one entry per
        // probe, so both lists stay as long as the list of positions.
        SphericalHarmonicsL2 sh {};
        for (int channel = 0; channel < 3; ++channel)
            sh.Get(channel, 0) = colour[channel];
        probes.GetBakedCoefficients().push_back(sh);
        probes.GetBakedLightOcclusion().push_back(LightProbeOcclusion());
    }
    return probes;
}

LightProbes& MakeGarageLightProbes()
{
    namespace P = Manifest::LightProbeSet;
    return MakeLightProbeCell(P::kGarageProbes, P::kCorner, P::kEdge, P::kColors);
}

// The level scene's lighting: its render settings (flat ambient light, a far linear haze, the
// sky's colour as skybox) and its light probes through its lightmap settings.
void MakeLevelLighting(GameLevelContent& level, const std::vector<AuthoredShader>& shaders)
{
    namespace L = Manifest::LevelLighting;
    // Built by hand instead of through MakeMaterial because this shader's colour is called
    // \"_Tint\" and not \"_Color\".
    Material& sky = *Material::CreateMaterial(FindAuthoredShader(shaders, Manifest::Shaders::kSkyboxColor), 0);
    sky.SetName(L::kSkyMaterial);
    std::copy(std::begin(L::kSkyTint), std::end(L::kSkyTint), sky.GetSavedProperties().colors[ShaderLab::GetPropertyID("_Tint")].values);
    RenderSettings* settings = CreateObjectOfType<RenderSettings>();
    settings->Reset();
    settings->m_AmbientMode = L::kAmbientMode;
    // All three ambient colours get the same value, so the light from above, from the sides and
    // from below is equal.
    settings->m_AmbientSkyColor = settings->m_AmbientEquatorColor = settings->m_AmbientGroundColor =
        ColorRGBAf(L::kAmbientColor[0], L::kAmbientColor[1], L::kAmbientColor[2], L::kAmbientColor[3]);
    settings->m_Fog = true;
    settings->m_FogMode = L::kFogMode;
    settings->m_FogColor = ColorRGBAf(L::kFogColor[0], L::kFogColor[1], L::kFogColor[2], L::kFogColor[3]);
    settings->m_LinearFogStart = L::kFogStart;
    settings->m_LinearFogEnd = L::kFogEnd;
    settings->SetSkyboxMaterial(&sky);
    LightmapSettings* lightmaps = CreateObjectOfType<LightmapSettings>();
    lightmaps->Reset();
    LightProbes& probes = MakeLightProbeCell(L::kProbes, L::kProbeCorner, L::kProbeEdge, L::kProbeColors);
    lightmaps->SetLightProbes(&probes);
    for (Object* object : {static_cast<Object*>(&sky), static_cast<Object*>(settings), static_cast<Object*>(lightmaps), static_cast<Object*>(&probes)})
    {
        // These four belong to no game object. Listing them as objects gets them written with the
        // scene, and listing them as assets gets them destroyed at the end, when the hierarchies
        // have gone.
        level.objects.push_back(object);
        level.assets.push_back(object);
    }
}

// The objects of one file with their local identifiers, ascending.
struct FileContent
{
    // Only the pointer is kept, so the characters must live as long as the content. Literals and
    // manifest constants do; the names of the menu files are kept alive in DataSetWriting.
    const char* fileName;
    std::vector<SerializedFileObject> objects;
    // The persistent manager's name of the file when it is not its name in the data folder.
    const char* pathName = nullptr;
};

// The name other files refer to the file by: its name in the data folder, as the player
// resolves it there, so that no stored reference carries the folder the tool wrote into.
EngineString StoredPathName(const FileContent& content)
{
    // Only the built-in resources have a path name of their own here. MakeFilePersistent and
    // WriteFile both take the name from this function, so the identity given to an object and the
    // name its file is written under cannot drift apart.
    return EngineString(content.pathName != nullptr ? content.pathName : content.fileName);
}

// A generated tone as a WAV file appended to the resource bytes; the clip points at it.
AudioClip& MakeToneClip(std::vector<uint8_t>& resource)
{
    namespace Sounds = Manifest::Sounds;
    // One sample for each step of the rate makes a clip of exactly one second, so the length
    // computed below comes out as 1.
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
    // The offset is taken before the bytes are appended: with 1000 bytes already in the resource,
    // this clip starts at 1000. The menus later append their sounds to the same bytes, so data may
    // only be added at the end; anything put in front would shift the clips already recorded.
    clip->m_Resource.m_Offset = resource.size();
    clip->m_Resource.m_Size = wav.size();
    resource.insert(resource.end(), wav.begin(), wav.end());
    return *clip;
}

bool WriteBytes(const EngineString& path, const std::vector<uint8_t>& bytes, EngineString* error);

// The test pattern in RGBA32 whose pixels go into the resource stream.
Texture2D& MakeStreamedPattern(std::vector<uint8_t>& resource)
{
    const int size = Manifest::Textures::kTestPatternSize;
    Texture2D* texture = CreateObjectOfType<Texture2D>();
    texture->Reset();
    texture->SetName(Manifest::Textures::kStreamedPattern);
    texture->InitTexture(size, size, 4, 0, 1, 1, nullptr, 0);
    // The colours are listed row by row with x running fastest, the order in which they are handed
    // to the texture as level 0. A size of 64 gives 4096 colours.
    std::vector<ColorRGBA32> colours;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            colours.push_back(TestPatternColour(x, y, size));
    texture->SetPixels32(0, colours.data(), int(colours.size()));
    const uint8_t* pixels = texture->GetImageData()->pixels;
    StreamingInfo stream;
    // The stream entry points at the end of the shared bytes as they are now. The pixels are
    // copied out before SetStreamedPixels, because `pixels` points into the texture's own image
    // data.
    stream.offset = uint32_t(resource.size());
    stream.size = uint32_t(texture->GetImageData()->GetDataSize());
    stream.path = Manifest::Textures::kStreamedResourceFile;
    resource.insert(resource.end(), pixels, pixels + stream.size);
    texture->SetStreamedPixels(stream);
    return *texture;
}

// The odd-sized crunched pattern whose stream goes into the resource bytes.
Texture2D& MakeStreamedOddCrunchedPattern(std::vector<uint8_t>& resource)
{
    Texture2D& texture = MakeOddCrunchedPattern(Manifest::Textures::kStreamedOddCrunchedPattern);
    const TextureImageData* data = texture.GetImageData();
    StreamingInfo stream;
    // This uses the same bytes and the same resource file as the streamed pattern, so its offset
    // is wherever the textures before it ended. The size is that of the compressed data, not of
    // the picture it unpacks to.
    stream.offset = uint32_t(resource.size());
    stream.size = uint32_t(data->GetDataSize());
    stream.path = Manifest::Textures::kStreamedResourceFile;
    resource.insert(resource.end(), data->pixels, data->pixels + stream.size);
    texture.SetStreamedPixels(stream);
    return texture;
}

// Every object of every file gets its file identity before any file is written, so
// references between the files resolve whichever is written first.
void MakeFilePersistent(PersistentManager& manager, const FileContent& content)
{
    const EngineString pathName = StoredPathName(content);
    for (const SerializedFileObject& entry : content.objects)
        PersistentManagerWriteSupport::MakeObjectPersistent(manager, *entry.object, pathName.c_str(), entry.pathID);
}

bool WriteFile(const EngineString& folder, const FileContent& content, EngineString* error)
{
    // Two names are in play: `path` is where the bytes go on disk, and `pathName` is the name that
    // stored references use. Mixing them up would put the tool's output folder into the data.
    const EngineString path = folder + "/" + content.fileName;
    const EngineString pathName = StoredPathName(content);
    // The file is serialized completely in memory first, so a failure there leaves the disk
    // untouched.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!WriteSerializedFile(pathName.c_str(), content.objects.data(), content.objects.size(), SerializedFileWriteSettings(), bytes, error))
        return false;

    return WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()), error);
}

// The clip of the data set after its header, padded with zeros to the clip's offset.
bool WriteVideoResource(const EngineString& folder, EngineString* error)
{
    namespace Videos = Manifest::Videos;
    plat::MediaClipLayout layout;
    layout.width = Videos::kWidth;
    layout.height = Videos::kHeight;
    layout.framesPerSecond = Videos::kFramesPerSecond;
    layout.frameCount = Videos::kFrameCount;
    layout.audioChannels = Videos::kAudioChannels;
    layout.sampleRate = Videos::kSampleRate;
    layout.toneFrequency = Videos::kToneFrequency;
    layout.toneAmplitude = Videos::kToneAmplitude;
    std::string reason;
    std::vector<uint8_t> clip = plat::MediaClipWriter::Encode(layout, &reason);
    // An empty result is how a failed encoding shows; the encoder's reason is then passed on in
    // the message.
    if (clip.empty())
    {
        *error = EngineString("The video clip was not encoded: ") + reason.c_str();
        return false;
    }
    // The buffer starts as kClipOffset zeros, the header is copied over its beginning and the clip
    // is added behind. With an offset of 32 and a header of 10 characters, 22 zeros lie between
    // them. The header has to fit within the offset, because the copy does not make the vector
    // longer.
    std::vector<uint8_t> bytes(Videos::kClipOffset, 0);
    std::copy(Videos::kResourceHeader, Videos::kResourceHeader + std::strlen(Videos::kResourceHeader), bytes.begin());
    bytes.insert(bytes.end(), clip.begin(), clip.end());
    return WriteBytes(folder + "/" + Videos::kResourceFile, bytes, error);
}

bool WriteBytes(const EngineString& path, const std::vector<uint8_t>& bytes, EngineString* error)
{
    // Readers never see a half-written file; the temporary is this process's own, so two tools
    // writing one folder never write into each other's.
    const EngineString temporary = path + ".tmp." + std::to_string(getpid()).c_str();
    FILE* file = fopen(temporary.c_str(), "wb");
    // The write counts only if every byte was taken. An empty vector passes this test too and
    // gives an empty file.
    bool written = file != nullptr && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered data may fail to reach the disk only at the close, so its result counts as well.
    // fclose stands first in the condition so that the file is closed even when the write had
    // already failed.
    if (file != nullptr)
        written = fclose(file) == 0 && written;
    // The temporary lies beside its target, so the rename stays within one folder and replaces an
    // older file in a single step. After a failure the temporary is removed, and the older file,
    // if there was one, is still in place.
    if (!written || rename(temporary.c_str(), path.c_str()) != 0)
    {
        remove(temporary.c_str());
        if (error != nullptr)
            *error = EngineString("Could not write ") + path;
        return false;
    }
    return true;
}

// Appends an object to a file with the next local identifier.
void Append(FileContent& file, Object* object)
{
    // Identifiers start at 1 and follow the count, which fits files numbered without gaps from the
    // start. The managers' file is different: its numbers follow the manager slots and may skip
    // some, so code adding to it takes the last entry's identifier plus one.
    file.objects.push_back(SerializedFileObject {object, static_cast<int64_t>(file.objects.size() + 1)});
}

const float kWhite[4] = {1, 1, 1, 1};

// What the data set's parts hand on to the later ones while it is written: the objects made,
// the files they go into and the scene roots destroyed at the end.
struct DataSetWriting
{
    // Objects destroyed one by one at the end, such as shaders, materials, scripts, textures and
    // managers. Components and game objects stay out, since they go with their hierarchy. Several
    // steps also search this list for a manager by its type, so they work only after
    // AddBuiltinResources has put the managers in.
    std::vector<Object*> made;
    // Top objects only. A child listed here would be destroyed once with its parent and then again
    // by itself.
    std::vector<GameObject*> roots;
    std::vector<AuthoredShader> shaders;
    FontContent fonts;
    Material* spriteMaterial = nullptr;
    FileContent resources {"zizav default resources", {}, kBuiltinResourcesPath};
    FileContent managers {"globalgamemanagers", {}};
    PreloadData* managerAssets = nullptr;
    PreloadData* sharedAssets = nullptr;
    // The engine's test scene and its parts the later ones use.
    FileContent level {Manifest::kTestSceneFile, {}};
    GameObject* ground = nullptr;
    GameObject* chassis = nullptr;
    GameObject* goal = nullptr;
    ::Garage::CartSetup* setupFields = nullptr;
    // The crates, like the rover below, are kept apart from the roots because AddGarageMeshes
    // still has to give them meshes. DestroyDataSet destroys them separately, so they must not be
    // added to the roots as well.
    std::vector<GameObject*> crates;
    GameObject* rover = nullptr;
    FileContent workshop {"level1", {}};
    PreloadData* workshopAssets = nullptr;
    std::vector<Material*> levelMaterials;
    Mesh* quad = nullptr;
    // Holds the garage's tone first and the menus' sounds after it, and becomes one resource file.
    // The first playable level keeps its sounds in its own buffer.
    std::vector<uint8_t> soundResource;
    GameLevelContent gameLevel;
    PreloadData* gameLevelAssets = nullptr;
    FileContent meadow {"level2", {}};
    // The level scene's unchanging assets: every level loads the same scene, and what its
    // shared assets hold stays loaded from one level to the next instead of being read again.
    FileContent meadowShared {"sharedassets2.assets", {}};
    FileContent board {"level3", {}};
    std::vector<GameObject*> boardRoots;
    PreloadData* boardAssets = nullptr;
    MenuContent menus;
    std::vector<FileContent> menuFiles;
    // The files' names outlive the writing.
    std::vector<std::string> menuFileNames;
    AnimationContent animated;
    AnimatorContent animator;
    AnimatorContent worker;
    FileContent shared {Manifest::kTestSceneAssets, {}};
    // Filled by the streamed textures of AddSharedAssets one after another and written as one
    // resource file, into which each texture has an offset.
    std::vector<uint8_t> streamedPixels;
    // Both are set by AddRealtimeGIRoom and used when AddSharedAssets maps the garage's realtime
    // lighting, so the room has to be built before that step.
    Object* giWallRenderer = nullptr;
    Object* giFloorRenderer = nullptr;
};

bool AddBuiltinResources(DataSetWriting& d, EngineString* error)
{
    std::vector<Object*>& made = d.made;
    FileContent& resources = d.resources;
    FontContent& fonts = d.fonts;
    // The shaders first: the shader name map refers to them.
    d.shaders = MakeBuiltinShaders();
    const std::vector<AuthoredShader>& shaders = d.shaders;
    for (const AuthoredShader& entry : shaders)
    {
        made.push_back(entry.shader);
        // The shaders carry fixed identifiers, as do the other entries of this file. They do not
        // depend on the order of adding, so references to built-in resources stay valid when an
        // entry is added.
        resources.objects.push_back(SerializedFileObject {entry.shader, entry.localID});
    }
    // The built-in fonts; their textures follow once the labels are made.
    if (!MakeFontContent(*FindAuthoredShader(shaders, Manifest::Shaders::kText), fonts, error))
        return false;
    Material& spriteMaterial = MakeMaterial(shaders, Manifest::Materials::kSpriteMaterial, Manifest::Shaders::kSprite, kWhite);
    d.spriteMaterial = &spriteMaterial;
    made.push_back(&spriteMaterial);
    resources.objects.push_back(SerializedFileObject {&spriteMaterial, Manifest::Materials::kSpriteMaterialID});
    // The two results are used by position: the texture comes first and the sprite second.
    const std::vector<Object*> splashLogo = MakeSplashEngineLogo();
    made.insert(made.end(), splashLogo.begin(), splashLogo.end());
    resources.objects.push_back(SerializedFileObject {splashLogo[0], Manifest::Splash::kEngineLogoTextureID});
    resources.objects.push_back(SerializedFileObject {splashLogo[1], Manifest::Splash::kEngineLogoSpriteID});
    AddLightVolumeMeshes(made, resources.objects);
    Texture2D& softCookie = MakeSoftCookie();
    made.push_back(&softCookie);
    resources.objects.push_back(SerializedFileObject {&softCookie, Manifest::Cookies::kSoftCookieID});
    NuboScript& skinScript = AddDefaultGUISkin(fonts.font, made, resources.objects);
    ComputeShader& skinning = MakeSkinningComputeShader();
    made.push_back(&skinning);
    resources.objects.push_back(SerializedFileObject {&skinning, Manifest::ComputeShaders::kSkinningID});
    // The entries come from several makers in no numeric order, but a file's objects are kept
    // ascending by identifier. AddTextAndMenus sorts once more after it has added the fonts.
    std::sort(resources.objects.begin(), resources.objects.end(),
        [](const SerializedFileObject& a, const SerializedFileObject& b) { return a.pathID < b.pathID; });
    FileContent& managers = d.managers;
    // A manager's identifier is its slot plus one, even when slots are skipped. If slot 3 has no
    // type that can be created, identifier 4 stays unused and slot 4 still gets 5. Closing the
    // gaps would give the managers after them other numbers.
    for (int slot = 0; slot < kGlobalGameManagerSlotCount; ++slot)
    {
        const RuntimeTypeInfo* type = GetGlobalManagerTable().expectedTypes[slot];
        if (type == nullptr || type->isAbstract)
            continue;
        Object* object = Object::CreateFromType(TypeOf<GameManager>(), type, 0, kMemManager, kCreateObjectDefault);
        if (object == nullptr)
            continue;
        AuthorManager(*static_cast<GameManager*>(object), shaders);
        // The GUI's default skin among the resources is of a script the scripting manager lists.
        if (NuboManager* scripting = dynamic_cast<NuboManager*>(object))
            scripting->m_Scripts.scripts.push_back(PPtr<Object>(&skinScript));
        made.push_back(object);
        managers.objects.push_back(SerializedFileObject {object, slot + 1});
    }

    // New sprite renderers draw with the built-in sprite material.
    for (Object* object : made)
        if (GraphicsSettings* graphics = dynamic_cast<GraphicsSettings*>(object))
        {
            // The settings hold instance identifiers, so the material and the shaders must exist
            // by now. They were added to the built-in resources above, and the references can be
            // written as pointing into that file.
            graphics->m_SpritesDefaultMaterial.SetInstanceID(spriteMaterial.GetInstanceID());
            // Cameras draw their depth-normals textures with it.
            graphics->m_DepthNormals.m_Shader.SetInstanceID(FindAuthoredShader(shaders, Manifest::Shaders::kDepthNormals)->GetInstanceID());
            // Lights' halos and flares draw with these.
            graphics->m_LightHalo.m_Shader.SetInstanceID(FindAuthoredShader(shaders, Manifest::Flares::kHaloShader)->GetInstanceID());
            graphics->m_LensFlare.m_Shader.SetInstanceID(FindAuthoredShader(shaders, Manifest::Flares::kFlareShader)->GetInstanceID());
            // Deferred shading cameras light their G-buffer with it.
            graphics->m_Deferred.m_Shader.SetInstanceID(FindAuthoredShader(shaders, Manifest::Shaders::kDeferredShading)->GetInstanceID());
            graphics->m_DeferredReflections.m_Shader.SetInstanceID(FindAuthoredShader(shaders, Manifest::Shaders::kDeferredReflections)->GetInstanceID());
            graphics->m_MotionVectors.m_Shader.SetInstanceID(FindAuthoredShader(shaders, Manifest::Shaders::kMotionVectors)->GetInstanceID());
            graphics->m_LegacyDeferred.m_Shader.SetInstanceID(FindAuthoredShader(shaders, Manifest::Shaders::kPrePassLighting)->GetInstanceID());
            graphics->m_ScreenSpaceShadows.m_Shader.SetInstanceID(FindAuthoredShader(shaders, Manifest::Shaders::kScreenSpaceShadows)->GetInstanceID());
            // Every tier may light large objects through light-probe proxy volumes (where the device takes them).
            // Cameras that follow the settings draw forward on every tier.
            for (TierGraphicsSettings* tier : {&graphics->m_TierSettings_Tier1, &graphics->m_TierSettings_Tier2, &graphics->m_TierSettings_Tier3})
            {
                tier->enableLPPV = true;
                tier->renderingPath = 1;
            }
        }

    // The preload tables are only created here. PreloadListedScripts fills the managers' table
    // once all scripts are listed, and the shared one becomes the first object of the test scene's
    // shared assets.
    d.managerAssets = CreateObjectOfType<PreloadData>();
    d.sharedAssets = CreateObjectOfType<PreloadData>();
    made.push_back(d.managerAssets);
    made.push_back(d.sharedAssets);
    return true;
}

// The cart and what its scripts point at, in the test scene's order.
struct GarageCart
{
    GameObject* ground;
    GameObject* cart;
    GameObject* chassis;
    GameObject* goal;
    // Each script asset comes directly before the behaviour that runs it, and AppendGarageCart
    // writes them in this order.
    Object* scripts[4];
};

GarageCart MakeGarageCart(DataSetWriting& d)
{
    std::vector<Object*>& made = d.made;
    namespace Garage = Manifest::Garage;
    // The ground's centre is at -1 and it is 1 high, so its top is at -0.5. The crates and the
    // rover's wheels are placed from that height; if the ground moves, they must move with it.
    GameObject& ground = MakeSceneObject(Garage::kGround, Vector3f(0, -1, 0), nullptr);
    ground.GetTransform().SetLocalScale(Vector3f(40, 1, 4));
    d.ground = &ground;
    GameObject& cart = MakeSceneObject(Garage::kCart, Vector3f(0, 1, 0), nullptr);
    cart.SetTag(TagManager::kFirstUserTag);
    cart.SetLayer(TagManager::kFirstUserLayer);
    GameObject& chassis = MakeSceneObject(Garage::kChassis, Vector3f(0, 0.5f, 0), &cart.GetTransform());
    d.chassis = &chassis;
    chassis.SetLayer(TagManager::kFirstUserLayer);
    GameObject& goal = MakeSceneObject(Garage::kGoal, Vector3f(18, 0, 0), nullptr);
    d.goal = &goal;
    // The chassis is missing from the roots because it is a child of the cart and is destroyed
    // with it.
    d.roots.insert(d.roots.end(), {&ground, &cart, &goal});
    NuboScript& heartbeatScript = MakeScriptAsset(*::Garage::CartHeartbeat::StaticClass());
    made.push_back(&heartbeatScript);
    NuboBehaviour& heartbeat = AttachScriptInstance(&cart, heartbeatScript);
    NuboScript& setupScript = MakeScriptAsset(*::Garage::CartSetup::StaticClass());
    made.push_back(&setupScript);
    NuboBehaviour& setup = AttachScriptInstance(&cart, setupScript);
    AuthorCartSetup(setup, goal);
    // The set-up's instance is kept so that AddGarageProbes can add the pit crew to it later. The
    // heartbeat is attached before the set-up, since the set-up's field needs its instance.
    d.setupFields = static_cast<::Garage::CartSetup*>(setup.GetInstance());
    d.setupFields->heartbeat = static_cast<::Garage::CartHeartbeat*>(heartbeat.GetInstance());
    return GarageCart {&ground, &cart, &chassis, &goal, {&heartbeatScript, &heartbeat, &setupScript, &setup}};
}

// The track settings, a script data object, are the project's resource asset; it and its
// script follow the managers in their file.
void AddGarageTrackSettings(DataSetWriting& d)
{
    std::vector<Object*>& made = d.made;
    FileContent& managers = d.managers;
    NuboScript& trackScript = MakeScriptAsset(*::Garage::TrackSettings::StaticClass());
    // With no game object this becomes a free-standing data object, found through the resource
    // table and not through a scene.
    NuboBehaviour& track = AttachScriptInstance(nullptr, trackScript);
    track.SetName("Garage");
    auto* settings = static_cast<::Garage::TrackSettings*>(track.GetInstance());
    settings->trackName = System::String::New(Manifest::Resources::kTrackName);
    settings->length = Manifest::Resources::kTrackLength;
    made.push_back(&trackScript);
    made.push_back(&track);
    // The core API probe's lamp and bulb are added by class name, so the scripting manager
    // lists their scripts; they follow the track settings in the managers' file.
    NuboScript& lampScript = MakeScriptAsset(*::Garage::ProbeLamp::StaticClass());
    NuboScript& bulbScript = MakeScriptAsset(*::Garage::ProbeBulb::StaticClass());
    // These two scripts have no behaviour in any scene written here, so listing them with the
    // scripting manager is what lets them be found by class name.
    made.push_back(&lampScript);
    made.push_back(&bulbScript);
    for (Object* object : made)
        if (NuboManager* scripting = dynamic_cast<NuboManager*>(object))
            for (NuboScript* listed : {&trackScript, &lampScript, &bulbScript})
                scripting->m_Scripts.scripts.push_back(PPtr<Object>(listed));
    for (Object* object : made)
        if (ResourceManager* resources = dynamic_cast<ResourceManager*>(object))
        {
            // Resource paths are stored in lower case wherever this tool adds one, so a mixed-case
            // manifest path has to pass through ToLower first.
            resources->AddResource(ToLower(EngineString(Manifest::Resources::kTrackSettings)).c_str(), track);
            dynamic_array<PPtr<Object>> dependencies(kMemTempAlloc);
            dependencies.push_back(PPtr<Object>(&trackScript));
            resources->AddDependencies(track, dependencies);
        }
    // The managers have used the numbers up to the slot count, so the assets start right after it
    // and take four numbers in a row. Later steps continue from the last entry of this list, which
    // is why the highest number must be added last.
    const int64_t firstAssetID = kGlobalGameManagerSlotCount + 1;
    managers.objects.push_back(SerializedFileObject {&trackScript, firstAssetID});
    managers.objects.push_back(SerializedFileObject {&track, firstAssetID + 1});
    managers.objects.push_back(SerializedFileObject {&lampScript, firstAssetID + 2});
    managers.objects.push_back(SerializedFileObject {&bulbScript, firstAssetID + 3});
}

// The engine's test scene, opened by name, starts with the cart.
void AppendGarageCart(DataSetWriting& d, const GarageCart& cart)
{
    FileContent& level = d.level;
    // Every object is followed by its own transform. The cart's objects come first in the scene,
    // so they get identifiers 1 to 8 and the scripts get 9 to 12.
    for (GameObject* gameObject : {cart.ground, cart.cart, cart.chassis, cart.goal})
        for (Object* object : {static_cast<Object*>(gameObject), static_cast<Object*>(&gameObject->GetTransform())})
            Append(level, object);
    for (Object* object : cart.scripts)
        Append(level, object);
}

// The ground is a static box; the crates stand on it with small gaps, so they fall a
// little and settle.
void AddGarageCrates(DataSetWriting& d, GameObject& ground)
{
    namespace Garage = Manifest::Garage;
    FileContent& level = d.level;
    Append(level, AddComponent(ground, TypeOf<BoxCollider>()));
    // Every crate's script notes its collisions.
    NuboScript& impactScript = MakeScriptAsset(*::Garage::CrateImpact::StaticClass());
    d.made.push_back(&impactScript);
    Append(level, &impactScript);
    // This is the top of the ground, and the crates are 1 high. The first centre is at 0.1, so its
    // lower side is at -0.4, a gap of 0.1. The height then rises by 1.1 to 0.6, which is the first
    // crate's top, and the second crate's centre is at 1.2 with its lower side at 0.7: again a gap
    // of 0.1.
    float height = -0.5f;
    for (const char* name : Garage::kCrates)
    {
        GameObject& crate = MakeSceneObject(name, Vector3f(-6, height + 0.6f, 0), nullptr);
        height += 1.1f;
        d.crates.push_back(&crate);
        // The entries of a braced list are evaluated from left to right, so the components are
        // added to the crate in the order in which they are written.
        Object* parts[] = {&crate, &crate.GetTransform(), AddComponent(crate, TypeOf<BoxCollider>()), AddComponent(crate, TypeOf<Rigidbody>()), &AttachScript(crate, impactScript)};
        for (Object* object : parts)
            Append(level, object);
    }
}

// The rover: a box body on two wheels whose hinge motors roll it towards +x.
void AddGarageRover(DataSetWriting& d)
{
    namespace Garage = Manifest::Garage;
    FileContent& level = d.level;
    GameObject& rover = MakeSceneObject(Garage::kRover, Vector3f(6, 0.35f, 0), nullptr);
    d.rover = &rover;
    rover.GetTransform().SetLocalScale(Vector3f(1.6f, 0.3f, 0.8f));
    // The body's box and rigid body are made before the wheels, since each wheel's hinge is
    // connected to this rigid body.
    BoxCollider* roverBox = static_cast<BoxCollider*>(AddComponent(rover, TypeOf<BoxCollider>()));
    Rigidbody* roverBody = static_cast<Rigidbody*>(AddComponent(rover, TypeOf<Rigidbody>()));
    for (Object* object : {static_cast<Object*>(&rover), static_cast<Object*>(&rover.GetTransform()), static_cast<Object*>(roverBox), static_cast<Object*>(roverBody)})
        Append(level, object);
    // The wheels stand at x 5.4 and 6.6, which is 0.6 to either side of the body at 6. With the
    // centre at -0.1 and a radius of 0.4 they just touch the ground's top at -0.5. A new radius
    // needs a new height, or the wheels would start inside the ground or above it.
    float wheelX = 5.4f;
    for (const char* name : Garage::kRoverWheels)
    {
        GameObject& wheel = MakeSceneObject(name, Vector3f(wheelX, -0.1f, 0), nullptr);
        wheelX += 1.2f;
        // The wheels are roots of their own and not children of the rover; only the hinges hold
        // them to it. So they are listed for destruction here, while the rover is destroyed
        // through its own pointer.
        d.roots.push_back(&wheel);
        SphereCollider* tyre = static_cast<SphereCollider*>(AddComponent(wheel, TypeOf<SphereCollider>()));
        tyre->SetRadius(0.4f);
        Rigidbody* wheelBody = static_cast<Rigidbody*>(AddComponent(wheel, TypeOf<Rigidbody>()));
        Zizav::HingeJoint* axle = static_cast<Zizav::HingeJoint*>(AddComponent(wheel, TypeOf<Zizav::HingeJoint>()));
        // The hinge turns about z, which lets the wheels roll along x.
        axle->SetAxis(Vector3f(0, 0, 1));
        axle->SetConnectedBody(roverBody);
        axle->SetUseMotor(true);
        axle->SetMotor(JointMotor {-360.0f, 40.0f, 0});
        for (Object* object : {static_cast<Object*>(&wheel), static_cast<Object*>(&wheel.GetTransform()), static_cast<Object*>(tyre), static_cast<Object*>(wheelBody),
                 static_cast<Object*>(axle)})
            Append(level, object);
    }
}

// The first scene's legacy particles.
void AddGarageEmbers(DataSetWriting& d)
{
    const std::vector<AuthoredShader>& shaders = d.shaders;
    std::vector<Object*> embers;
    // The maker gets its materials through this function, so it needs no knowledge of the shader
    // list. It gives back the scene's objects in `embers` and adds what must be destroyed singly
    // to the made objects.
    GameObject& embersRoot = MakeLegacyEmbers([&shaders](const char* name, const char* shader, const float color[4]) -> Material& {
        return MakeMaterial(shaders, name, shader, color);
    },
        embers, d.made);
    d.roots.push_back(&embersRoot);
    for (Object* object : embers)
        Append(d.level, object);
}

void AddGarageRig(DataSetWriting& d)
{
    // The order of these calls fixes the identifiers of the test scene: cart, crates, rover,
    // embers. The track settings go to the managers' file and do not affect the scene's numbers.
    // Later steps need the ground, goal, chassis, crates and rover that these calls leave in `d`.
    const GarageCart cart = MakeGarageCart(d);
    AddGarageTrackSettings(d);
    AppendGarageCart(d, cart);
    AddGarageCrates(d, *cart.ground);
    AddGarageRover(d);
    AddGarageEmbers(d);
}

void AddWorkshop(DataSetWriting& d)
{
    std::vector<Object*>& made = d.made;
    namespace Workshop = Manifest::Workshop;
    d.workshopAssets = CreateObjectOfType<PreloadData>();
    made.push_back(d.workshopAssets);
    // The second scene holds bare objects with transforms. The vise hangs under the workbench, so
    // only the workbench and the lamp are roots.
    GameObject& workbench = MakeSceneObject(Workshop::kWorkbench, Vector3f(0, 0, 0), nullptr);
    GameObject& vise = MakeSceneObject(Workshop::kVise, Vector3f(0.5f, 1, 0), &workbench.GetTransform());
    GameObject& lamp = MakeSceneObject(Workshop::kLamp, Vector3f(0, 3, 0), nullptr);
    d.roots.insert(d.roots.end(), {&workbench, &lamp});
    FileContent& workshop = d.workshop;
    for (GameObject* gameObject : {&workbench, &vise, &lamp})
        for (Object* object : {static_cast<Object*>(gameObject), static_cast<Object*>(&gameObject->GetTransform())})
            Append(workshop, object);
}

// The realtime GI room's wall and floor: the quad turned to face +x and +y, in their materials.
void AddRealtimeGIRoom(DataSetWriting& d, Mesh& quad)
{
    namespace GI = Manifest::RealtimeGI;
    const float* c = GI::kCorner;
    const float half = GI::kExtent * 0.5f;
    // A quarter turn in a quaternion is the sine and cosine of half its angle, and both are the
    // square root of one half at 45 degrees. The wall's (0, -s, 0, s) is a turn of -90 degrees
    // about y, and the floor's (s, 0, 0, s) one of 90 degrees about x.
    const float s = std::sqrt(0.5f);
    struct Side
    {
        const char* name;
        const char* material;
        const float* color;
        Vector3f position;
        Quaternionf rotation;
    };
    // The quad is placed by its centre, so each side is moved half its extent from the corner
    // along its two directions. With the corner at the origin and an extent of 4, the wall's
    // centre is (0, 2, 2) and the floor's (2, 0, 2), and they meet along the z axis. The wall must
    // stay first, because the renderers are told apart by index below.
    const Side sides[] = {{GI::kWall, GI::kWallMaterial, GI::kWallColor, Vector3f(c[0], c[1] + half, c[2] + half), Quaternionf(0.0f, -s, 0.0f, s)},
        {GI::kFloor, GI::kFloorMaterial, GI::kFloorColor, Vector3f(c[0] + half, c[1], c[2] + half), Quaternionf(s, 0.0f, 0.0f, s)}};
    Object* renderers[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i)
    {
        Material& material = MakeMaterial(d.shaders, sides[i].material, Manifest::Shaders::kDiffuse, sides[i].color);
        d.made.push_back(&material);
        Append(d.level, &material);
        GameObject& side = MakeSceneObject(sides[i].name, sides[i].position, nullptr);
        side.GetTransform().SetLocalRotation(sides[i].rotation);
        side.GetTransform().SetLocalScale(Vector3f(GI::kExtent, GI::kExtent, 1.0f));
        Append(d.level, &side);
        Append(d.level, &side.GetTransform());
        for (Object* component : AttachMesh(side, quad))
        {
            if (Renderer* renderer = dynamic_cast<Renderer*>(component))
            {
                renderer->SetMaterial(material.GetInstanceID(), 0);
                // Remembered by index, 0 for the wall and 1 for the floor, for the lighting that
                // AddSharedAssets maps onto them.
                renderers[i] = renderer;
            }
            Append(d.level, component);
        }
    }
    d.giWallRenderer = renderers[0];
    d.giFloorRenderer = renderers[1];
}

void AddGarageMeshes(DataSetWriting& d)
{
    namespace Garage = Manifest::Garage;
    std::vector<Object*>& made = d.made;
    const std::vector<AuthoredShader>& shaders = d.shaders;
    FileContent& level = d.level;
    GameObject& ground = *d.ground;
    GameObject& goal = *d.goal;
    GameObject& rover = *d.rover;
    // The level's materials, one per drawn object kind, by their names.
    std::vector<Material*>& levelMaterials = d.levelMaterials;
    for (const Manifest::Materials::LevelMaterial& entry : Manifest::Materials::kLevelMaterials)
    {
        // The materials are made here but written into the shared assets later, by
        // AddSharedAssets. Until then renderers refer to them by instance identifier.
        levelMaterials.push_back(&MakeMaterial(shaders, entry.name, entry.shader, entry.color));
        made.push_back(levelMaterials.back());
    }
    // Gives the renderers among the components the material of that name and returns the
    // components, so the call can be wrapped around AttachMesh. A name that matches no level
    // material changes nothing and reports nothing. Some names serve twice: the ground's object
    // name is also the name of its material, and the ledge uses that material too.
    auto drawWith = [&](const std::vector<Object*>& components, const char* materialName) {
        for (size_t i = 0; i < levelMaterials.size(); ++i)
            if (strcmp(levelMaterials[i]->GetName(), materialName) == 0)
                for (Object* component : components)
                    if (Renderer* renderer = dynamic_cast<Renderer*>(component))
                        renderer->SetMaterial(levelMaterials[i]->GetInstanceID(), 0);
        return components;
    };

    // The meshes live in the scene's file beside the objects that draw them.
    Mesh& cube = MakeCubeMesh();
    Mesh& quad = MakeQuadMesh();
    d.quad = &quad;
    Mesh& groundStrip = MakeGroundStripMesh();
    // The meshes are appended before the ledge, the sculpture and the renderers, so they have
    // lower identifiers than the components that use them.
    for (Mesh* mesh : {&cube, &quad, &groundStrip})
    {
        made.push_back(mesh);
        Append(level, mesh);
    }
    // The drawing components are collected here and appended together further down. Appending them
    // at once would change the identifiers of the ledge, ball and sculpture that come in between.
    std::vector<Object*> drawn = drawWith(AttachMesh(ground, groundStrip), Garage::kGround);

    // The ledge's collider is the cube's triangles; the ball falls onto it and comes to rest.
    GameObject& ledge = MakeSceneObject(Garage::kLedge, Vector3f(Garage::kLedgePosition[0], Garage::kLedgePosition[1], Garage::kLedgePosition[2]), nullptr);
    ledge.GetTransform().SetLocalScale(Vector3f(Garage::kLedgeScale[0], Garage::kLedgeScale[1], Garage::kLedgeScale[2]));
    MeshCollider* ledgeCollider = static_cast<MeshCollider*>(AddComponent(ledge, TypeOf<MeshCollider>()));
    ledgeCollider->SetSharedMesh(&cube);
    // The ball starts a little off the ledge's centre, by 0.3 in x and 0.2 in z, and at height 3.
    GameObject& ledgeBall = MakeSceneObject(Garage::kLedgeBall, Vector3f(Garage::kLedgePosition[0] + 0.3f, 3.0f, Garage::kLedgePosition[2] + 0.2f), nullptr);
    SphereCollider* ballCollider = static_cast<SphereCollider*>(AddComponent(ledgeBall, TypeOf<SphereCollider>()));
    ballCollider->SetRadius(Garage::kLedgeBallRadius);
    Object* ballBody = AddComponent(ledgeBall, TypeOf<Rigidbody>());
    for (Object* object : {static_cast<Object*>(&ledge), static_cast<Object*>(&ledge.GetTransform()), static_cast<Object*>(ledgeCollider),
             static_cast<Object*>(&ledgeBall), static_cast<Object*>(&ledgeBall.GetTransform()), static_cast<Object*>(ballCollider), ballBody})
        Append(level, object);
    for (Object* object : drawWith(AttachMesh(ledge, cube), Garage::kGround))
        drawn.push_back(object);
    // The sculpture keeps a mesh filter of the quad and no renderer; its script reshapes it.
    GameObject& sculpture = MakeSceneObject(Garage::kSculpture, Vector3f(0, 0, 0), &ledge.GetTransform());
    MeshFilter* sculptureFilter = static_cast<MeshFilter*>(AddComponent(sculpture, TypeOf<MeshFilter>()));
    // The filter is given the same quad that the goal draws, by instance identifier. AttachMesh is
    // not used here because it would add a renderer.
    sculptureFilter->SetSharedMesh(quad.GetInstanceID());
    NuboScript& sculptorScript = MakeScriptAsset(*::Garage::MeshSculptor::StaticClass());
    made.push_back(&sculptorScript);
    NuboBehaviour& sculptor = AttachScript(sculpture, sculptorScript);
    for (Object* object : {static_cast<Object*>(&sculpture), static_cast<Object*>(&sculpture.GetTransform()), static_cast<Object*>(sculptureFilter),
             static_cast<Object*>(&sculptorScript), static_cast<Object*>(&sculptor)})
        Append(level, object);
    for (Object* object : drawWith(AttachMesh(goal, quad), Garage::kGoal))
        drawn.push_back(object);
    for (GameObject* crate : d.crates)
        for (Object* object : drawWith(AttachMesh(*crate, cube), Manifest::Materials::kCrate))
            drawn.push_back(object);
    for (Object* object : drawWith(AttachMesh(rover, cube), Garage::kRover))
        drawn.push_back(object);
    for (Object* object : drawn)
        Append(level, object);
    // The room comes after the collected components, so its objects follow them in the file.
    AddRealtimeGIRoom(d, quad);

    // The skinned flag: a strip on two bones, skinned every frame though no camera sees it.
    Mesh& skinnedStrip = MakeSkinnedStripMesh();
    made.push_back(&skinnedStrip);
    const float* flagAt = Garage::kSkinnedFlagPosition;
    GameObject& flag = MakeSceneObject(Garage::kSkinnedFlag, Vector3f(flagAt[0], flagAt[1], flagAt[2]), nullptr);
    // The bones form a chain: the first sits at the flag's origin and the second one unit up from
    // it, as its child. Moving the first bone carries the second along.
    GameObject& flagBone0 = MakeSceneObject(Garage::kSkinnedFlagBones[0], Vector3f(0, 0, 0), &flag.GetTransform());
    GameObject& flagBone1 = MakeSceneObject(Garage::kSkinnedFlagBones[1], Vector3f(0, 1, 0), &flagBone0.GetTransform());
    // A turn of 90 degrees about z, so the strip is bent at the second bone. Without it the pose
    // would show no skinning at all.
    flagBone1.GetTransform().SetLocalRotation(Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)));
    SkinnedMeshRenderer* flagRenderer = static_cast<SkinnedMeshRenderer*>(AddComponent(flag, TypeOf<SkinnedMeshRenderer>()));
    flagRenderer->SetMesh(&skinnedStrip);
    // The array's order is what the mesh's bone indices refer to, so it must match the order
    // MakeSkinnedStripMesh was built with.
    const Transform* flagBones[] = {&flagBone0.GetTransform(), &flagBone1.GetTransform()};
    flagRenderer->SetBones(flagBones, 2);
    flagRenderer->SetQuality(4);
    flagRenderer->SetUpdateWhenOffscreen(true);
    for (Object* object : {static_cast<Object*>(&skinnedStrip), static_cast<Object*>(&flag), static_cast<Object*>(&flag.GetTransform()),
             static_cast<Object*>(&flagBone0), static_cast<Object*>(&flagBone0.GetTransform()), static_cast<Object*>(&flagBone1),
             static_cast<Object*>(&flagBone1.GetTransform()), static_cast<Object*>(flagRenderer)})
        Append(level, object);
}

void AddGarageSound(DataSetWriting& d)
{
    namespace Garage = Manifest::Garage;
    std::vector<Object*>& made = d.made;
    FileContent& level = d.level;
    // The speaker plays the generated tone to the listener from the first frame.
    std::vector<uint8_t>& soundResource = d.soundResource;
    // The tone is the first sound in the resource, and the same clip is shared by the speaker and
    // the radio below.
    AudioClip& tone = MakeToneClip(soundResource);
    made.push_back(&tone);
    GameObject& listener = MakeSceneObject(Garage::kListener, Vector3f(0, 1, -10), nullptr);
    GameObject& speaker = MakeSceneObject(Garage::kSpeaker, Vector3f(0, 1, -8), nullptr);
    Object* ear = AddComponent(listener, TypeOf<AudioListener>());
    AudioSource* source = static_cast<AudioSource*>(AddComponent(speaker, TypeOf<AudioSource>()));
    // Reset fills in the defaults and so comes before the settings that follow, which it would
    // otherwise overwrite.
    source->Reset();
    source->SetAudioClip(&tone);
    source->SetLoop(true);
    source->SetSpatialBlend(0.0f);
    // Its script retunes the tone through the audio script API when it starts.
    NuboScript& tunerScript = MakeScriptAsset(*::Garage::SpeakerTuner::StaticClass());
    made.push_back(&tunerScript);
    NuboBehaviour& tuner = AttachScript(speaker, tunerScript);
    for (Object* object : {static_cast<Object*>(&tone), static_cast<Object*>(&listener), static_cast<Object*>(&listener.GetTransform()), ear,
             static_cast<Object*>(&speaker), static_cast<Object*>(&speaker.GetTransform()), static_cast<Object*>(source), static_cast<Object*>(&tunerScript),
             static_cast<Object*>(&tuner)})
        Append(level, object);

    // The radio plays the tone into the garage mixer's "Radio" group, silent until the mixer
    // moves to its "On" snapshot.
    AudioMixerConstant mixerConstant;
    // Each group names its parent, -1 for none, and then positions in the snapshots' value lists:
    // the first group uses 0 and 1, the second, a child of the first, uses 2 and 3. A third group
    // would need its own values in both snapshots, and its name and identifier in the manifest's
    // tables in the same position.
    mixerConstant.groups = {{-1, 0, 1, false, false, false}, {0, 2, 3, false, false, false}};
    for (size_t i = 0; i < std::size(Garage::kMixerGroups); ++i)
    {
        const unsigned* id = Garage::kMixerGroupIDs[i];
        mixerConstant.groupGUIDs.push_back({{id[0], id[1], id[2], id[3]}});
        mixerConstant.groupNames.push_back(Garage::kMixerGroups[i]);
    }
    AudioMixerConstant::Snapshot off;
    // The entry at position 2 is the radio group's level in decibels. At -80 the group is silent;
    // the other snapshot differs only in this entry.
    off.values = {0.0f, 1.0f, -80.0f, 1.0f};
    AudioMixerConstant::Snapshot on;
    on.values = {0.0f, 1.0f, Garage::kRadioOnDecibels, 1.0f};
    mixerConstant.snapshots = {off, on};
    // Position 2 is also what the mixer exposes, under the name given to it below, so a script can
    // set the radio's level by that name.
    mixerConstant.exposedParameters = {2};
    AudioMixer* mixer = CreateObjectOfType<AudioMixer>();
    mixer->SetName(Garage::kMixer);
    mixer->SetMixerConstant(WriteAudioMixerConstant(mixerConstant));
    mixer->SetExposedParameterNames({Garage::kMixerRadioLevel});
    std::vector<Object*> mixerObjects = {mixer};
    for (size_t i = 0; i < std::size(Garage::kMixerSnapshots); ++i)
    {
        AudioMixerSnapshot* snapshot = CreateObjectOfType<AudioMixerSnapshot>();
        snapshot->SetName(Garage::kMixerSnapshots[i]);
        snapshot->SetAudioMixer(mixer);
        // A snapshot object stands for the constant's snapshot of the same index, so the
        // manifest's names must be in the order off, on.
        snapshot->SetSnapshotIndex(static_cast<int>(i));
        mixerObjects.push_back(snapshot);
    }
    std::vector<AudioMixerGroup*> mixerGroups;
    for (size_t i = 0; i < std::size(Garage::kMixerGroups); ++i)
    {
        AudioMixerGroup* group = CreateObjectOfType<AudioMixerGroup>();
        group->SetName(Garage::kMixerGroups[i]);
        group->SetAudioMixer(mixer);
        // The identifier is the one placed in the constant for the same index. The two must stay
        // equal, as it ties this group object to its entry in the constant.
        const unsigned* id = Garage::kMixerGroupIDs[i];
        group->SetGroupID(GUID {{id[0], id[1], id[2], id[3]}});
        mixerGroups.push_back(group);
        mixerObjects.push_back(group);
    }
    // Copied at this point on purpose of order: the list holds only the mixer, its snapshots and
    // its groups so far. The radio and its components are added to the list afterwards, only to be
    // written, and are destroyed with their root.
    made.insert(made.end(), mixerObjects.begin(), mixerObjects.end());
    GameObject& radio = MakeSceneObject(Garage::kRadio, Vector3f(1, 1, -8), nullptr);
    d.roots.insert(d.roots.end(), {&listener, &speaker, &radio});
    AudioSource* radioSource = static_cast<AudioSource*>(AddComponent(radio, TypeOf<AudioSource>()));
    radioSource->Reset();
    radioSource->SetAudioClip(&tone);
    radioSource->SetLoop(true);
    radioSource->SetSpatialBlend(0.0f);
    // Index 1 is the child group, whose level the snapshots change. Sent to group 0, the radio
    // would not be silenced by the first snapshot.
    radioSource->SetOutputAudioMixerGroup(mixerGroups[1]);
    NuboScript& dialScript = MakeScriptAsset(*::Garage::RadioDial::StaticClass());
    made.push_back(&dialScript);
    NuboBehaviour& dial = AttachScript(radio, dialScript);
    mixerObjects.push_back(&radio);
    mixerObjects.push_back(&radio.GetTransform());
    mixerObjects.push_back(radioSource);
    mixerObjects.push_back(&dialScript);
    mixerObjects.push_back(&dial);
    for (Object* object : mixerObjects)
        Append(level, object);
}

void AddGarageProbes(DataSetWriting& d)
{
    namespace Garage = Manifest::Garage;
    std::vector<Object*>& made = d.made;
    const std::vector<AuthoredShader>& shaders = d.shaders;
    FileContent& level = d.level;
    GameObject& chassis = *d.chassis;
    Mesh& quad = *d.quad;
    // The pit crew, under the chassis, with its script component.
    GameObject& pit = MakeSceneObject(Garage::kPit, Vector3f(0, 0.25f, 0), &chassis.GetTransform());
    NuboScript& pitScript = MakeScriptAsset(*::Garage::PitCrew::StaticClass());
    made.push_back(&pitScript);
    // The cart's set-up, stored before the crew, points at it.
    NuboBehaviour& pitCrew = AttachScriptInstance(&pit, pitScript);
    // The field needs a real instance, so the crew is attached with AttachScriptInstance, unlike
    // the probes below. This step depends on AddGarageRig having left the set-up's instance in
    // `d`.
    d.setupFields->pitCrew = static_cast<::Garage::PitCrew*>(pitCrew.GetInstance());
    for (Object* object : {static_cast<Object*>(&pit), static_cast<Object*>(&pit.GetTransform()), static_cast<Object*>(&pitScript), static_cast<Object*>(&pitCrew)})
        Append(level, object);

    // The touch probe, at the root, with its script component.
    GameObject& probe = MakeSceneObject(Garage::kTouchProbe, Vector3f(0, 0, 0), nullptr);
    NuboScript& probeScript = MakeScriptAsset(*::Garage::TouchProbe::StaticClass());
    made.push_back(&probeScript);
    NuboBehaviour& touchProbe = AttachScript(probe, probeScript);
    for (Object* object : {static_cast<Object*>(&probe), static_cast<Object*>(&probe.GetTransform()), static_cast<Object*>(&probeScript), static_cast<Object*>(&touchProbe)})
        Append(level, object);

    // The scene hopper, at the root, with its script component.
    GameObject& hopper = MakeSceneObject(Garage::kSceneHopper, Vector3f(0, 0, 0), nullptr);
    NuboScript& hopperScript = MakeScriptAsset(*::Garage::SceneHopper::StaticClass());
    made.push_back(&hopperScript);
    NuboBehaviour& sceneHopper = AttachScript(hopper, hopperScript);
    for (Object* object : {static_cast<Object*>(&hopper), static_cast<Object*>(&hopper.GetTransform()), static_cast<Object*>(&hopperScript), static_cast<Object*>(&sceneHopper)})
        Append(level, object);

    // The web probe, which fetches a URL only when a preference names one.
    GameObject& webProbe = MakeSceneObject(Garage::kWebProbe, Vector3f(0, 0, 0), nullptr);
    NuboScript& webProbeScript = MakeScriptAsset(*::Garage::WebProbe::StaticClass());
    made.push_back(&webProbeScript);
    NuboBehaviour& webProbeComponent = AttachScript(webProbe, webProbeScript);
    for (Object* object : {static_cast<Object*>(&webProbe), static_cast<Object*>(&webProbe.GetTransform()), static_cast<Object*>(&webProbeScript),
             static_cast<Object*>(&webProbeComponent)})
        Append(level, object);

    // The core API probe, at the root, with its script component.
    GameObject& apiProbe = MakeSceneObject(Garage::kApiProbe, Vector3f(0, 0, 0), nullptr);
    NuboScript& apiProbeScript = MakeScriptAsset(*::Garage::ApiProbe::StaticClass());
    made.push_back(&apiProbeScript);
    NuboBehaviour& apiProbeComponent = AttachScript(apiProbe, apiProbeScript);
    for (Object* object : {static_cast<Object*>(&apiProbe), static_cast<Object*>(&apiProbe.GetTransform()), static_cast<Object*>(&apiProbeScript),
             static_cast<Object*>(&apiProbeComponent)})
        Append(level, object);

    // The mouse target, with its collider and its script component.
    GameObject& mouseTarget = MakeSceneObject(Garage::kMouseTarget, Vector3f(Garage::kMouseTargetPosition[0], Garage::kMouseTargetPosition[1], Garage::kMouseTargetPosition[2]), nullptr);
    Object* mouseCollider = AddComponent(mouseTarget, TypeOf<BoxCollider>());
    NuboScript& mouseScript = MakeScriptAsset(*::Garage::MouseProbe::StaticClass());
    made.push_back(&mouseScript);
    NuboBehaviour& mouseProbe = AttachScript(mouseTarget, mouseScript);
    for (Object* object : {static_cast<Object*>(&mouseTarget), static_cast<Object*>(&mouseTarget.GetTransform()), mouseCollider, static_cast<Object*>(&mouseScript),
             static_cast<Object*>(&mouseProbe)})
        Append(level, object);

    // The camera sees the crates and the ground against its default background.
    GameObject& eye = MakeSceneObject(Garage::kCamera, Vector3f(Garage::kCameraPosition[0], Garage::kCameraPosition[1], Garage::kCameraPosition[2]), nullptr);
    Camera* camera = static_cast<Camera*>(AddComponent(eye, TypeOf<Camera>()));
    camera->SetClearFlags(Camera::kClearSolidColor);
    for (Object* object : {static_cast<Object*>(&eye), static_cast<Object*>(&eye.GetTransform()), static_cast<Object*>(camera)})
        Append(level, object);

    // The monitor camera draws the goal into a render texture that the monitor quad shows.
    RenderTexture* monitorTexture = CreateObjectOfType<RenderTexture>();
    // The texture has no pixels of its own to author: the monitor camera draws into it and the
    // monitor's material shows it. Camera and material must name the same texture, or the quad
    // would show nothing of what the camera sees.
    monitorTexture->Reset();
    monitorTexture->SetName(Manifest::Textures::kMonitorTexture);
    monitorTexture->SetWidth(Manifest::Textures::kMonitorTextureSize);
    monitorTexture->SetHeight(Manifest::Textures::kMonitorTextureSize);
    made.push_back(monitorTexture);
    Material& monitorMaterial = MakeMaterial(shaders, Manifest::Materials::kMonitor, Manifest::Shaders::kUnlitTexture, kWhite);
    // Fills the empty main texture entry that MakeMaterial made.
    monitorMaterial.GetSavedProperties().texEnvs[ShaderLab::GetPropertyID("_MainTex")].texture = monitorTexture->GetInstanceID();
    made.push_back(&monitorMaterial);
    GameObject& monitorEye = MakeSceneObject(Garage::kMonitorCamera,
        Vector3f(Garage::kMonitorCameraPosition[0], Garage::kMonitorCameraPosition[1], Garage::kMonitorCameraPosition[2]), nullptr);
    Camera* monitorCamera = static_cast<Camera*>(AddComponent(monitorEye, TypeOf<Camera>()));
    monitorCamera->SetClearFlags(Camera::kClearSolidColor);
    const float* background = Garage::kMonitorBackground;
    monitorCamera->SetBackgroundColor(ColorRGBAf(background[0], background[1], background[2], background[3]));
    monitorCamera->SetTargetTexture(monitorTexture);
    GameObject& monitor = MakeSceneObject(Garage::kMonitor, Vector3f(Garage::kMonitorPosition[0], Garage::kMonitorPosition[1], Garage::kMonitorPosition[2]), nullptr);
    // The texture and the material stand before the camera and the quad that refer to them, and
    // the quad's mesh components are added at the end.
    std::vector<Object*> monitorParts = {monitorTexture, &monitorMaterial, &monitorEye, &monitorEye.GetTransform(), monitorCamera, &monitor, &monitor.GetTransform()};
    for (Object* component : AttachMesh(monitor, quad))
    {
        if (Renderer* renderer = dynamic_cast<Renderer*>(component))
            renderer->SetMaterial(monitorMaterial.GetInstanceID(), 0);
        monitorParts.push_back(component);
    }
    for (Object* object : monitorParts)
        Append(level, object);
    d.roots.insert(d.roots.end(), {&probe, &hopper, &webProbe, &eye, &monitorEye, &monitor});

    // The GUI workbench, switched off until a test switches it on.
    const AnimatorContent workbench = MakeGUIWorkbenchContent();
    for (Object* object : workbench.objects)
        Append(level, object);
    made.insert(made.end(), workbench.assets.begin(), workbench.assets.end());
    d.roots.insert(d.roots.end(), workbench.roots.begin(), workbench.roots.end());
}

// The first playable level's scene and assets, each maker with the one material maker.
void MakeGameLevelContent(DataSetWriting& d)
{
    const std::vector<AuthoredShader>& shaders = d.shaders;
    GameLevelContent& gameLevel = d.gameLevel;
    FontContent& fonts = d.fonts;
    // Refers to the shader list in `d`, which outlives the calls below. With it the makers can ask
    // for a material by shader name alone.
    const LevelMaterialMaker makeMaterial = [&shaders](const char* name, const char* shader, const float color[4]) -> Material& {
        return MakeMaterial(shaders, name, shader, color);
    };
    // MakeGameLevel comes first, and the other makers add to the same content. ListGameLevel later
    // numbers the objects in the order they were added, so a new maker placed in the middle
    // changes the identifiers of everything behind it.
    MakeGameLevel(gameLevel, makeMaterial);
    MakeLevelTimerContent(gameLevel, fonts);
    MakeCakeRaceHudContent(gameLevel, fonts, makeMaterial);
    MakeTimeLimitContent(gameLevel, fonts, makeMaterial);
    MakeLevelCounterContent(gameLevel, fonts, makeMaterial);
    MakeRaisableGroupContent(gameLevel, makeMaterial);
    MakeLevelPanelContent(gameLevel, fonts, makeMaterial);
    MakeObjectivesContent(gameLevel, fonts, makeMaterial);
    MakeCostDialogContent(gameLevel, fonts, makeMaterial);
    MakeProgressRevealContent(gameLevel, fonts);
    MakeUnlockHintContent(gameLevel, fonts, makeMaterial);
    MakeItemButtonContent(gameLevel, fonts, makeMaterial);
    MakePageBookContent(gameLevel, fonts, makeMaterial);
    MakeSiblingRewardContent(gameLevel, fonts, makeMaterial);
    MakeContentBundleDialogs(gameLevel, fonts, makeMaterial);
    MakeAdRewardContent(gameLevel, fonts, makeMaterial);
    MakeGrowthMeterContent(gameLevel, fonts, makeMaterial);
    MakePrizeWheelDialogContent(gameLevel, fonts, makeMaterial);
    MakeLocalizationContent(gameLevel, fonts);
    MakeLevelLighting(gameLevel, shaders);
    MakeFlareContent(gameLevel);
    MakeCookieContent(gameLevel);
    MakeSpeechBubbleContent(gameLevel, fonts, makeMaterial);
    MakePauseLevelAdContent(fonts, gameLevel);
}

// The level's objects go to its scene, its assets and resource prefabs to the managers.
void ListGameLevel(DataSetWriting& d)
{
    std::vector<Object*>& made = d.made;
    FileContent& managers = d.managers;
    GameLevelContent& gameLevel = d.gameLevel;
    FileContent& meadow = d.meadow;
    d.gameLevelAssets = CreateObjectOfType<PreloadData>();
    made.push_back(d.gameLevelAssets);
    // The preload table has to be appended before the loop so that it gets identifier 1, the place
    // it has in the other shared asset files as well.
    Append(d.meadowShared, d.gameLevelAssets);
    // Textures, sprites, sound and animation clips and scripts are never changed by the game
    // once loaded; materials are (their textures and offsets), so they stay with the scene and
    // come fresh with each load.
    for (Object* object : gameLevel.objects)
    {
        const bool unchanging = dynamic_cast<Texture2D*>(object) != nullptr || dynamic_cast<Sprite*>(object) != nullptr ||
                                dynamic_cast<AudioClip*>(object) != nullptr || dynamic_cast<AnimationClip*>(object) != nullptr ||
                                dynamic_cast<NuboScript*>(object) != nullptr;
        // Each file counts for itself, so an object's identifier depends only on the objects of
        // the same kind of file before it. A new type of asset that the game never alters belongs
        // in the test above; one that the game alters must stay with the scene.
        Append(unchanging ? d.meadowShared : meadow, object);
    }
    // These are only listed for destruction. Whether they are written is decided by the other
    // lists.
    for (Object* object : gameLevel.assets)
        made.push_back(object);
    // The level's resource prefabs follow the track settings in the managers' file.
    for (Object* object : gameLevel.resourceObjects)
        managers.objects.push_back(SerializedFileObject {object, managers.objects.back().pathID + 1});
    // Scripts of resource prefabs are listed with the scripting manager, which resolves them.
    for (Object* object : made)
        if (NuboManager* scripting = dynamic_cast<NuboManager*>(object))
            for (Object* resource : gameLevel.resourceObjects)
                if (NuboScript* script = dynamic_cast<NuboScript*>(resource))
                    scripting->m_Scripts.scripts.push_back(PPtr<Object>(script));
    // Each resource is a path with the prefab it leads to. The table is found among the made
    // objects by its type.
    for (Object* object : made)
        if (ResourceManager* resourceTable = dynamic_cast<ResourceManager*>(object))
            for (const auto& [path, prefab] : gameLevel.resources)
                resourceTable->AddResource(ToLower(EngineString(path.c_str())).c_str(), *prefab);
}

// The build configuration's text asset, a resource after the level's prefabs.
void AddBuildConfigAsset(DataSetWriting& d)
{
    std::vector<Object*>& made = d.made;
    FileContent& managers = d.managers;
    TextAsset* config = CreateObjectOfType<TextAsset>();
    config->SetName(Manifest::Config::kObject);
    const std::string text = Manifest::Config::kAssetText;
    config->SetScript(text.data(), text.size());
    // The number continues from the last entry of the managers' file, so this must run after
    // ListGameLevel has added the prefabs.
    managers.objects.push_back(SerializedFileObject {config, managers.objects.back().pathID + 1});
    for (Object* object : made)
        if (ResourceManager* resourceTable = dynamic_cast<ResourceManager*>(object))
            resourceTable->AddResource(ToLower(EngineString(Manifest::Config::kResourcePath)).c_str(), *config);
}

// The procedural materials, each a resource with its package and textures after it.
void AddProceduralMaterials(DataSetWriting& d)
{
    std::vector<Object*>& made = d.made;
    FileContent& managers = d.managers;
    // For each procedural material its objects are written with numbers that follow on, and then
    // the material alone is entered under the resource path.
    for (const ProceduralMaterialContent& procedural : MakeProceduralMaterialContent())
    {
        for (Object* object : procedural.objects)
            managers.objects.push_back(SerializedFileObject {object, managers.objects.back().pathID + 1});
        // The dependencies are the material's other objects, its package and textures, without the
        // material itself. They are recorded so that loading the material by its path brings them
        // along.
        dynamic_array<PPtr<Object>> dependencies(kMemTempAlloc);
        for (Object* object : procedural.objects)
            if (object != procedural.material)
                dependencies.push_back(PPtr<Object>(object));
        for (Object* object : made)
            if (ResourceManager* resourceTable = dynamic_cast<ResourceManager*>(object))
            {
                resourceTable->AddResource(ToLower(EngineString(procedural.resourcePath)).c_str(), *procedural.material);
                resourceTable->AddDependencies(*procedural.material, dependencies);
            }
    }
}

// The game backend client's settings, a script data object among the resources; its script is
// listed with the scripting manager, which resolves it.
void AddBackendClientSettings(DataSetWriting& d)
{
    std::vector<Object*>& made = d.made;
    FileContent& managers = d.managers;
    namespace Backend = Manifest::Backend;
    NuboScript& settingsScript = MakeScriptAsset(*Cobblecart::BackendClientSettings::StaticClass());
    // There is no game object, so the settings are a data object that is loaded by path. The
    // instance exists from here on, and the fields set below are written with it.
    NuboBehaviour& settingsAsset = AttachScriptInstance(nullptr, settingsScript);
    settingsAsset.SetName(Backend::kSettingsObject);
    auto* settings = static_cast<Cobblecart::BackendClientSettings*>(settingsAsset.GetInstance());
    settings->applicationId = System::String::New(Backend::kApplicationId);
    settings->serverUrl = System::String::New("");
    settings->connectionMode = Backend::kConnectionMode;
    settings->timeoutMs = Backend::kTimeoutMs;
    settings->keepAlive = Backend::kKeepAlive;
    settings->compressRequests = Backend::kCompressRequests;
    settings->logLevels = Backend::kLogLevels;
    settings->logCaptureTarget = System::String::New("");
    // The script gets the lower number and its settings the next one.
    managers.objects.push_back(SerializedFileObject {&settingsScript, managers.objects.back().pathID + 1});
    managers.objects.push_back(SerializedFileObject {&settingsAsset, managers.objects.back().pathID + 1});
    for (Object* object : made)
    {
        if (NuboManager* scripting = dynamic_cast<NuboManager*>(object))
            scripting->m_Scripts.scripts.push_back(PPtr<Object>(&settingsScript));
        if (ResourceManager* resourceTable = dynamic_cast<ResourceManager*>(object))
        {
            resourceTable->AddResource(ToLower(EngineString(Backend::kSettingsPath)).c_str(), settingsAsset);
            // The script is the settings' only dependency, recorded in the same way as for the
            // track settings.
            dynamic_array<PPtr<Object>> dependencies(kMemTempAlloc);
            dependencies.push_back(PPtr<Object>(&settingsScript));
            resourceTable->AddDependencies(settingsAsset, dependencies);
        }
    }
}

// The engine adds a required script component only when the scripting manager lists its
// script: an input module brings its event system. The scripts follow the managers' assets.
void ListUIToolkitScripts(DataSetWriting& d)
{
    FileContent& managers = d.managers;
    NuboScript& eventSystemScript = MakeScriptAsset(*ZizavEngine::EventSystems::EventSystem::StaticClass());
    managers.objects.push_back(SerializedFileObject {&eventSystemScript, managers.objects.back().pathID + 1});
    for (Object* object : d.made)
        if (NuboManager* scripting = dynamic_cast<NuboManager*>(object))
            scripting->m_Scripts.scripts.push_back(PPtr<Object>(&eventSystemScript));
    d.made.push_back(&eventSystemScript);
}

// The run button's label, under the build screen's widgets (at the origin) with the button,
// so that it goes with them when building ends.
void AddRunButtonLabel(DataSetWriting& d)
{
    GameLevelContent& gameLevel = d.gameLevel;
    FileContent& meadow = d.meadow;
    FontContent& fonts = d.fonts;
    // The label takes the button's place, lowered by the drop: with a button at y 5 and a drop of
    // 1 it stands at 4.
    GameObject& runLabel = MakeSceneObject(Manifest::Level::kRunButtonLabel,
        Vector3f(Manifest::Level::kRunButton[0], Manifest::Level::kRunButton[1] - Manifest::Level::kRunButtonLabelDrop, Manifest::Level::kRunButton[2]), nullptr);
    // The widgets' root is found by its name among the level's roots, so MakeGameLevelContent must
    // have run. Without that root there is nothing to hang the label under, and the function
    // throws.
    const auto widgets = std::find_if(gameLevel.roots.begin(), gameLevel.roots.end(), [](GameObject* root) { return std::strcmp(root->GetName(), Manifest::Level::kWidgetRoot) == 0; });
    if (widgets == gameLevel.roots.end())
        throw std::runtime_error("the level scene has no build widgets for the run label");
    // The local position is kept as it is. That gives the right place only because the widgets'
    // root is at the origin; a root moved by 2 would shift the label by 2 as well.
    runLabel.GetTransform().SetParent(&(*widgets)->GetTransform(), Transform::kKeepLocalValues);
    for (Object* object : {static_cast<Object*>(&runLabel), static_cast<Object*>(&runLabel.GetTransform())})
        Append(meadow, object);
    TextLabelSettings run;
    run.text = Manifest::Level::kRunButtonText;
    run.characterSize = Manifest::Level::kLabelCharacterSize;
    run.anchor = 4;
    run.alignment = 1;
    // The label goes straight into the scene's file, after the objects that ListGameLevel put
    // there, so it changes none of their identifiers.
    for (Object* object : AttachTextLabel(runLabel, run, fonts))
        Append(meadow, object);
}

// The first playable level, with its generated sounds in a resource file of its own.
void AddGameLevel(DataSetWriting& d)
{
    // The content must exist before it is listed. The four steps after that each continue the
    // numbering of the managers' file, so changing their order changes the identifiers of the
    // resources.
    MakeGameLevelContent(d);
    ListGameLevel(d);
    AddBuildConfigAsset(d);
    AddProceduralMaterials(d);
    AddBackendClientSettings(d);
    ListUIToolkitScripts(d);
    AddRunButtonLabel(d);
}

void AddTextAndMenus(DataSetWriting& d)
{
    namespace Garage = Manifest::Garage;
    std::vector<Object*>& made = d.made;
    FontContent& fonts = d.fonts;
    FileContent& level = d.level;
    FileContent& resources = d.resources;
    Material& spriteMaterial = *d.spriteMaterial;
    // The garage's sign, in the first scene.
    GameObject& sign = MakeSceneObject(Garage::kSign, Vector3f(Garage::kSignPosition[0], Garage::kSignPosition[1], Garage::kSignPosition[2]), nullptr);
    for (Object* object : {static_cast<Object*>(&sign), static_cast<Object*>(&sign.GetTransform())})
        Append(level, object);
    {
        TextLabelSettings title;
        title.text = Garage::kSignText;
        title.characterSize = Garage::kSignCharacterSize;
        for (Object* object : AttachTextLabel(sign, title, fonts))
            Append(level, object);
    }
    d.roots.push_back(&sign);
    // The text board scene.
    for (Object* object : MakeTextBoard(fonts, d.boardRoots))
        Append(d.board, object);
    // The board's preload table is the only object of its shared asset file.
    d.boardAssets = CreateObjectOfType<PreloadData>();
    made.push_back(d.boardAssets);
    // The game's front screens, each a scene of its own.
    MenuContent& menus = d.menus;
    // Set before the menus are made, so that their sounds are appended behind the garage's tone
    // and end up in the same resource file.
    menus.soundResource = &d.soundResource;
    MakeMenuContent(menus, fonts, spriteMaterial);
    // The boot scene's catalogue, the one the game keeps, gets the level catalogue's sounds and
    // part prefabs under the flow object that holds it.
    for (MenuContent::Scene& scene : menus.scenes)
    {
        // A scene is extended only when it holds both the catalogue and the flow object. In scenes
        // with one or neither of them nothing is added.
        Cobblecart::LevelCatalog* catalog = nullptr;
        GameObject* flow = nullptr;
        for (Object* object : scene.objects)
        {
            // The behaviour's name is tested before its instance is cast, because the cast itself
            // would accept the instance of any script.
            if (auto* holder = dynamic_cast<NuboBehaviour*>(object); holder != nullptr && std::strcmp(holder->GetName(), Manifest::Episode::kCatalogName) == 0)
                catalog = static_cast<Cobblecart::LevelCatalog*>(holder->GetInstance());
            if (auto* gameObject = dynamic_cast<GameObject*>(object); gameObject != nullptr && std::strcmp(gameObject->GetName(), Manifest::Menus::kFlowObject) == 0)
                flow = gameObject;
        }
        if (catalog != nullptr && flow != nullptr)
        {
            // The additions go into the scene's own object list, so they have to be made before
            // the loop below turns that list into a numbered file.
            AddCatalogSoundsToScene(d.gameLevel, scene.objects, menus.assets, *flow, *catalog);
            // Every load, the first one from the menus too, goes through the loading screen.
            AddLoadingScreenToScene(d.gameLevel, scene.objects, menus.assets, menus.roots, spriteMaterial);
            const std::vector<AuthoredShader>& shaders = d.shaders;
            AddPartPrefabsToScene(
                d.gameLevel, scene.objects, menus.assets, *flow, spriteMaterial,
                [&shaders](const char* name, const char* shader, const float color[4]) -> Material& { return MakeMaterial(shaders, name, shader, color); }, *catalog);
        }
    }
    std::vector<FileContent>& menuFiles = d.menuFiles;
    std::vector<std::string>& menuFileNames = d.menuFileNames;
    // The file contents keep pointers into these strings. A vector that grows moves its strings,
    // and a short string holds its characters inside itself, so the pointers would then lead
    // nowhere. Two names are added for each scene, and the space for all of them is taken
    // beforehand.
    menuFileNames.reserve(2 * menus.scenes.size());
    for (size_t i = 0; i < menus.scenes.size(); ++i)
    {
        // The scene's number in the build gives both file names: index 4 yields \"level4\" and
        // \"sharedassets4.assets\". The names lie in pairs, the scene's at 2 * i and its assets'
        // at 2 * i + 1. The table of indices needs an entry for each menu scene.
        const int index = Manifest::kMenuSceneIndices[i];
        menuFileNames.push_back("level" + std::to_string(index));
        menuFileNames.push_back("sharedassets" + std::to_string(index) + ".assets");
        FileContent scene {menuFileNames[2 * i].c_str(), {}};
        for (Object* object : menus.scenes[i].objects)
            Append(scene, object);
        PreloadData* sceneAssets = CreateObjectOfType<PreloadData>();
        made.push_back(sceneAssets);
        menuFiles.push_back(scene);
        menuFiles.push_back(FileContent {menuFileNames[2 * i + 1].c_str(), {{sceneAssets, 1}}});
    }
    made.insert(made.end(), menus.assets.begin(), menus.assets.end());
    // The font's textures are finished here, after the level, the sign, the board and the menus
    // have attached their labels. The menus' glyph materials then take over the finished main
    // texture, which they could not have had earlier.
    FinishFontContent(fonts);
    for (Material* look : menus.glyphMaterials)
        look->GetSavedProperties().texEnvs[ShaderLab::GetPropertyID("_MainTex")].texture = fonts.material->GetSavedProperties().texEnvs[ShaderLab::GetPropertyID("_MainTex")].texture;
    for (const auto& [object, localID] : fonts.objects)
    {
        made.push_back(object);
        resources.objects.push_back(SerializedFileObject {object, localID});
    }
    // The fonts' entries were added at the end with fixed identifiers, so the order is restored
    // before the file is written.
    std::sort(resources.objects.begin(), resources.objects.end(),
        [](const SerializedFileObject& a, const SerializedFileObject& b) { return a.pathID < b.pathID; });

    // The badge's texture and sprite live in the scene's file beside its sprite renderer.
    GameObject& badge = MakeSceneObject(Garage::kBadge, Vector3f(Garage::kBadgePosition[0], Garage::kBadgePosition[1], Garage::kBadgePosition[2]), nullptr);
    for (Object* object : {static_cast<Object*>(&badge), static_cast<Object*>(&badge.GetTransform())})
        Append(level, object);
    d.roots.push_back(&badge);
    for (Object* object : MakeBadgeSprite(badge, spriteMaterial))
    {
        // The maker returns assets and components together. The components are destroyed with the
        // badge, so only the others join the made objects; listing a component as well would
        // destroy it twice.
        if (dynamic_cast<Zizav::Component*>(object) == nullptr)
            made.push_back(object);
        Append(level, object);
    }

    // Both animation steps work on the badge, so they come after its sprite has been attached.
    d.animated = MakeAnimationContent(badge);
    for (Object* object : d.animated.objects)
        Append(level, object);
    made.insert(made.end(), d.animated.assets.begin(), d.animated.assets.end());
    d.animator = MakeAnimatorContent(badge);
    for (Object* object : d.animator.objects)
        Append(level, object);
    made.insert(made.end(), d.animator.assets.begin(), d.animator.assets.end());
    d.worker = MakeWorkerContent([&d](const char* name, const char* shader, const float color[4]) -> Material& { return MakeMaterial(d.shaders, name, shader, color); });
    for (Object* object : d.worker.objects)
        Append(level, object);
    made.insert(made.end(), d.worker.assets.begin(), d.worker.assets.end());
}

void AddSharedAssets(DataSetWriting& d)
{
    std::vector<Object*>& made = d.made;
    const std::vector<AuthoredShader>& shaders = d.shaders;
    FileContent& level = d.level;
    // The level's materials follow the shared assets' preload data from local identifier 2 on,
    // then the generated textures.
    FileContent& shared = d.shared;
    // The preload table takes identifier 1 by hand, and the materials follow through Append from 2
    // on. It must be the first entry, since Append counts what is already there.
    shared.objects.push_back(SerializedFileObject {d.sharedAssets, 1});
    for (Material* material : d.levelMaterials)
        Append(shared, material);
    std::vector<Object*> textures;
    MakeGeneratedTextures(textures);
    Material& checker = MakeMaterial(shaders, Manifest::Materials::kChecker, Manifest::Shaders::kUnlitTexture, kWhite);
    made.push_back(&checker);
    // The checkerboard is looked up by name among the generated textures. The material refers to
    // it by instance identifier, so it can be written before the texture it uses.
    for (Object* texture : textures)
        if (strcmp(static_cast<NamedObject*>(texture)->GetName(), Manifest::Textures::kCheckerboard) == 0)
        {
            ZizavPropertySheet::TexEnv& mainTex = checker.GetSavedProperties().texEnvs[ShaderLab::GetPropertyID("_MainTex")];
            mainTex.texture = texture->GetInstanceID();
            mainTex.scale[0] = mainTex.scale[1] = Manifest::Materials::kCheckerTiling;
        }
    Append(shared, &checker);
    for (Object* texture : textures)
    {
        made.push_back(texture);
        Append(shared, texture);
    }
    // Each of the first two scenes bakes one lightmap.
    const std::pair<FileContent*, const char*> lightmapped[] = {{&level, Manifest::Lightmaps::kGarageLightmap}, {&d.workshop, Manifest::Lightmaps::kWorkshopLightmap}};
    for (const auto& [content, textureName] : lightmapped)
    {
        LightmapSettings* lightmaps = CreateObjectOfType<LightmapSettings>();
        lightmaps->Reset();
        dynamic_array<LightmapData> baked(kMemTempAlloc);
        // The texture with the scene's lightmap name becomes its one baked map; the two further
        // textures of the entry stay empty.
        for (Object* texture : textures)
            if (strcmp(static_cast<NamedObject*>(texture)->GetName(), textureName) == 0)
                baked.push_back(LightmapData {PPtr<Texture2D>(static_cast<Texture2D*>(texture)), PPtr<Texture2D>(), PPtr<Texture2D>()});
        lightmaps->SetLightmaps(baked);
        made.push_back(lightmaps);
        // Continues the numbering of whichever scene is at hand, by the same rule as Append.
        content->objects.push_back(SerializedFileObject {lightmaps, static_cast<int64_t>(content->objects.size() + 1)});
        // Only the garage has realtime lighting. The two renderers come from AddRealtimeGIRoom and
        // are dereferenced here, so AddGarageMeshes must have run.
        if (content == &level)
        {
            AddRealtimeGIMapping(lightmaps->GetEnlightenSceneMapping(), *d.giWallRenderer, *d.giFloorRenderer);
            LightProbes& probes = MakeGarageLightProbes();
            // The probe set is added before the probes are handed to the lightmap settings and
            // listed for writing.
            AddRealtimeGIProbeSet(probes);
            lightmaps->SetLightProbes(&probes);
            made.push_back(&probes);
            content->objects.push_back(SerializedFileObject {&probes, static_cast<int64_t>(content->objects.size() + 1)});
        }
    }
    // The crate's colour is taken from the level materials, so the lit and the instanced crate
    // match the plain one. The entry has to exist in that table, since MakeMaterial copies four
    // numbers from this pointer.
    const float* crateColour = nullptr;
    for (const Manifest::Materials::LevelMaterial& entry : Manifest::Materials::kLevelMaterials)
        if (strcmp(entry.name, Manifest::Materials::kCrate) == 0)
            crateColour = entry.color;
    Material& litCrate = MakeMaterial(shaders, Manifest::Materials::kLitCrate, Manifest::Shaders::kDiffuse, crateColour);
    made.push_back(&litCrate);
    Append(shared, &litCrate);
    Material& grabTint = MakeMaterial(shaders, Manifest::Materials::kGrabTint, Manifest::Shaders::kGrabTint, Manifest::Materials::kGrabTintColor);
    made.push_back(&grabTint);
    Append(shared, &grabTint);
    std::vector<uint8_t>& streamedPixels = d.streamedPixels;
    // The streamed textures append to the same bytes one after another, so their order here is
    // their order in the resource file. Each records its own offset, and a texture added at the
    // end leaves the others where they were.
    Texture2D& streamed = MakeStreamedPattern(streamedPixels);
    made.push_back(&streamed);
    Append(shared, &streamed);
    Texture2D& streamedOdd = MakeStreamedOddCrunchedPattern(streamedPixels);
    made.push_back(&streamedOdd);
    Append(shared, &streamedOdd);
    for (const bool volume : {false, true})
    {
        LayeredTexture& layered = MakeStreamedLayeredPattern(streamedPixels, volume);
        made.push_back(&layered);
        Append(shared, &layered);
    }
    Material& probeLit = MakeMaterial(shaders, Manifest::Materials::kProbeLit, Manifest::Shaders::kProbeLit, kWhite);
    made.push_back(&probeLit);
    Append(shared, &probeLit);
    Material& instancedCrate = MakeMaterial(shaders, Manifest::Materials::kInstancedCrate, Manifest::Shaders::kUnlitColorInstanced, crateColour);
    instancedCrate.SetEnableInstancingVariants(true);
    made.push_back(&instancedCrate);
    Append(shared, &instancedCrate);
    // Made by hand because the sky's colour belongs in \"_Tint\", which MakeMaterial does not set.
    Material& sky = *Material::CreateMaterial(FindAuthoredShader(shaders, Manifest::Shaders::kSkyboxColor), 0);
    sky.SetName(Manifest::Materials::kSky);
    const float* skyColor = Manifest::Materials::kSkyColor;
    std::copy(skyColor, skyColor + 4, sky.GetSavedProperties().colors[ShaderLab::GetPropertyID("_Tint")].values);
    made.push_back(&sky);
    Append(shared, &sky);
    RenderSettings* renderSettings = CreateObjectOfType<RenderSettings>();
    renderSettings->Reset();
    renderSettings->SetSkyboxMaterial(&sky);
    made.push_back(renderSettings);
    Append(level, renderSettings);
}

// The test scene's canvas board, after everything else of the scene keeps its identifiers.
void AddUIElements(DataSetWriting& d)
{
    // Both boards are appended at the end of the test scene, each with its scripts before its
    // objects. A board added later belongs after these two, so that the stored identifiers stay as
    // they are.
    UIElementsContent canvases = MakeUIElementsBoard(*d.fonts.font);
    // The scripts are read before the behaviours that run them, so their fields are read too.
    for (Object* object : canvases.assets)
        Append(d.level, object);
    for (Object* object : canvases.objects)
        Append(d.level, object);
    d.made.insert(d.made.end(), canvases.assets.begin(), canvases.assets.end());
    d.roots.push_back(canvases.root);
    UIControlsContent controls = MakeUIControlsBoard(*d.fonts.font);
    for (Object* object : controls.assets)
        Append(d.level, object);
    for (Object* object : controls.objects)
        Append(d.level, object);
    d.made.insert(d.made.end(), controls.assets.begin(), controls.assets.end());
    d.roots.push_back(controls.root);
}

// A behaviour finds its script only when the script is loaded; a prefab of the managers' file
// that a scene points at is read with the scene, its script with nothing. The managers' preload
// table lists every script the scripting manager lists, so each is loaded at start, before any
// object that uses it.
void PreloadListedScripts(DataSetWriting& d)
{
    for (Object* object : d.made)
        if (NuboManager* scripting = dynamic_cast<NuboManager*>(object))
            for (const PPtr<Object>& script : scripting->m_Scripts.scripts)
                d.managerAssets->m_Assets.push_back(script);
}

bool WriteDataSetFiles(DataSetWriting& d, PersistentManager& writer, const char* folder, EngineString* error)
{
    GameLevelContent& gameLevel = d.gameLevel;
    // The contents are copied into this list, so an object appended to `d` after this line would
    // not be written. Preload tables that stand alone in their file are given identifier 1
    // directly.
    std::vector<FileContent> files = {d.managers, d.resources, {"globalgamemanagers.assets", {{d.managerAssets, 1}}}, d.level, d.shared, d.workshop,
        {"sharedassets1.assets", {{d.workshopAssets, 1}}}, d.meadow, d.meadowShared, d.board,
        {"sharedassets3.assets", {{d.boardAssets, 1}}}};
    files.insert(files.end(), d.menuFiles.begin(), d.menuFiles.end());
    for (const FileContent& content : files)
        MakeFilePersistent(writer, content);
    // Each step below runs only while this is still true. After the first failure the rest are
    // passed over, and the message of that failure is what the caller gets.
    bool succeeded = true;
    for (const FileContent& content : files)
        if (succeeded)
            succeeded = WriteFile(EngineString(folder), content, error);
    if (succeeded)
        succeeded = WriteBytes(EngineString(folder) + "/" + Manifest::Sounds::kResourceFile, d.soundResource, error);
    for (const auto& [path, bytes] : MakeRealtimeGIFiles())
        if (succeeded)
        {
            // The result of making the folder is not looked at: if it failed, the write that
            // follows fails too and names the file.
            std::error_code ignored;
            std::filesystem::create_directories(std::filesystem::path(std::string(folder) + "/" + path).parent_path(), ignored);
            succeeded = WriteBytes(EngineString(folder) + "/" + path.c_str(), bytes, error);
        }
    if (succeeded)
        succeeded = WriteBytes(EngineString(folder) + "/" + Manifest::Textures::kStreamedResourceFile, d.streamedPixels, error);
    if (succeeded)
        succeeded = WriteBytes(EngineString(folder) + "/" + Manifest::Level::kSoundResourceFile, gameLevel.soundResource, error);
    // The promotion panel's badge font, served to the panel like its other files.
    if (std::string promoError; succeeded && !MakePromoFontFiles(gameLevel.dataFiles, promoError))
    {
        succeeded = false;
        if (error != nullptr)
            *error = promoError.c_str();
    }
    if (std::string promoError; succeeded && !MakePromoSheetFiles(gameLevel.dataFiles, promoError))
    {
        succeeded = false;
        if (error != nullptr)
            *error = promoError.c_str();
    }
    if (std::string dailyError; succeeded && !MakeDailyPictureFiles(gameLevel.dataFiles, dailyError))
    {
        succeeded = false;
        if (error != nullptr)
            *error = dailyError.c_str();
    }
    // The makers up to here only add to the level's data files, in memory. They must stand before
    // the loop that writes those files, or their documents would be left out.
    if (succeeded)
        MakeCatalogDocumentsFile(gameLevel.dataFiles);
    if (std::string servicesError; succeeded && !MakeServiceDocuments(gameLevel.dataFiles, servicesError))
    {
        succeeded = false;
        if (error != nullptr)
            *error = servicesError.c_str();
    }
    // The levels' solutions, for the tests that drive every level to its goal.
    for (const auto& [path, text] : gameLevel.dataFiles)
        if (succeeded)
        {
            // A data file may lie in a subfolder, which is created first. For \"a/b.txt\" the
            // parent is the output folder with \"/a\". A slash is always found, because one was
            // just put between the folder and the path.
            const EngineString full = EngineString(folder) + "/" + path.c_str();
            const EngineString parent = full.substr(0, full.rfind('/'));
            std::error_code ignored;
            std::filesystem::create_directories(parent.c_str(), ignored);
            succeeded = WriteBytes(full, std::vector<uint8_t>(text.begin(), text.end()), error);
        }
    if (succeeded)
        succeeded = WriteVideoResource(EngineString(folder), error);
    // The bundles use the same persistent manager, in which the objects of the main files have
    // their identities by now.
    if (succeeded)
        succeeded = WritePartsBundle(writer, EngineString(folder), error);
    if (succeeded)
        succeeded = WriteContentBundles(writer, EngineString(folder), error);
    return succeeded;
}

void DestroyDataSet(DataSetWriting& d)
{
    // Hierarchies go first, and with them the components that use materials, meshes and scripts.
    // The single objects follow at the end. An object must be reachable in only one of these ways,
    // or it would be destroyed twice.
    for (GameObject* root : d.roots)
        DestroyGameObjectHierarchy(*root);
    for (GameObject* crate : d.crates)
        DestroyGameObjectHierarchy(*crate);
    DestroyGameObjectHierarchy(*d.rover);
    for (const std::vector<GameObject*>* roots : {&d.gameLevel.roots, &d.animator.roots, &d.worker.roots, &d.animated.roots, &d.boardRoots})
        for (GameObject* root : *roots)
            DestroyGameObjectHierarchy(*root);
    for (GameObject* root : d.menus.roots)
        if (root->GetTransform().GetParent() == nullptr)
            DestroyGameObjectHierarchy(*root);
    // By now only objects without a hierarchy are left in this list, among them the managers and
    // the preload tables.
    for (Object* object : d.made)
        DestroySingleObject(object);
}
}

void StartAuthoringEngine()
{
    // Script components are written with their instances' fields.
    do2rur_init("DO2RUR Root Domain");
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    // The object system has to exist before classes are registered with it, and the classes must
    // be known before the message handler and the type initialisers go over them. The callbacks
    // are resolved last. Dumping a file in the main program needs only these first two steps.
    Object::InitializeObjectSystem();
    RegisterPlayerClasses();
    GetMessageHandler().Initialize(TypeOf<Object>());
    CallRuntimeTypeInitializers();
    CallRuntimeTypePostInitializers();
    GetMessageHandler().ResolveCallbacks();
    // Script GUI styles keep their values in the GUI's native records, which its calls make.
    RegisterIMGUIInternalCalls();
    // An active scene is set up before any object is authored. StopAuthoringEngine releases it
    // again.
    GetSceneManager().SetActiveScene(GetSceneManager().CreateScene(Manifest::kScenePaths[0], 0));
}

void StopAuthoringEngine()
{
    // The engine's own order first (hierarchies, other objects, managers), so no component
    // outlives its game object; then whatever is left.
    CleanupAllObjects();
    dynamic_array<Object*> live(kMemTempAlloc);
    // What the ordered clean-up left over is first collected into a separate array and then
    // destroyed, so the search is finished before the set of objects changes.
    Object::FindObjectsOfType(TypeOf<Object>(), live);
    for (Object* object : live)
        DestroySingleObject(object);
    // The managers have been destroyed by now, so their slots are emptied to keep the table from
    // pointing at them.
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        SetGlobalManager(slot, nullptr);
    // Scenes are released from the back until none is left, which relies on ReleaseScene taking
    // the scene out of the list. The active scene is cleared after that.
    while (!GetSceneManager().GetLoadedScenes().empty())
        GetSceneManager().ReleaseScene(GetSceneManager().GetLoadedScenes().back());
    GetSceneManager().SetActiveScene(nullptr);
    GetMessageHandler().Cleanup();
    CallRuntimeTypeCleanups();
    // Comes last, since everything above still works with objects or their types.
    Object::ShutdownObjectSystem();
}

bool WriteDefaultDataSet(const char* folder, EngineString* error)
{
    // A folder that cannot take the files fails before the minutes of drawing and synthesis,
    // naming the first file the set writes.
    std::error_code notThere;
    // Creating files in a folder takes both permissions, writing and searching, so both are asked
    // for.
    if (!std::filesystem::is_directory(folder, notThere) || access(folder, W_OK | X_OK) != 0)
    {
        if (error != nullptr)
            *error = EngineString("Could not write ") + EngineString(folder) + "/globalgamemanagers";
        return false;
    }
    // The script classes are registered before anything is authored, since the steps below make
    // script assets and instances from them.
    RegisterGarageScripts();
    RegisterGameScripts();
    DataSetWriting d;
    if (!AddBuiltinResources(d, error))
        return false;
    // The order of these steps follows what they need from each other. The meshes need the ground,
    // goal, rover and crates of the rig; the probes need its chassis and set-up, and also the quad
    // made with the meshes. The menus take sounds, a loading screen and part prefabs from the game
    // level. AddSharedAssets further down needs the level materials and the wall and floor
    // renderers.
    AddGarageRig(d);
    AddWorkshop(d);
    AddGarageMeshes(d);
    AddGarageSound(d);
    AddGarageProbes(d);
    AddGameLevel(d);
    AddTextAndMenus(d);
    // Writing gives the objects file identities: a manager of its own keeps them out of the
    // process-wide one.
    PathNamePersistentManager writer;
    PersistentManager* previous = SetPersistentManager(&writer);
    AddSharedAssets(d);
    AddUIElements(d);
    // Has to follow the last step that lists a script with the scripting manager, because the
    // preload table is copied from that list as it stands.
    PreloadListedScripts(d);
    const bool succeeded = WriteDataSetFiles(d, writer, folder, error);
    // Runs whether or not the writing succeeded. The objects are destroyed while `writer` is still
    // the current manager, and the previous one is put back before `writer` goes out of scope, so
    // the process is never left pointing at a manager that is gone.
    DestroyDataSet(d);
    SetPersistentManager(previous);
    return succeeded;
}
