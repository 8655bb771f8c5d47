/*
 * Fills the engine's runtime type table and installs the hook through which the scripting side
 * registers engine classes by name. The registration list calls back with a name and a class ID,
 * which are looked up first among the plain value types and then among the engine classes. Classes
 * outside that list are added by hand, the modules name theirs, and only then are all types
 * numbered, which happens once per process. The hook, the global manager types and the skinning
 * quality callback are set again on every call.
 */
#include "Runtime/Player/PlayerClassRegistration.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioFilter.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/CapsuleCollider.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Network/MasterServerInterface.h"
#include "Modules/Network/NetworkManager.h"
#include "Modules/ParticleSystem/legacy/LegacyParticles.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/rendering/ParticleSystemRenderer.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Modules/Substance/ProceduralMaterial.h"
#include "Modules/Substance/ProceduralTexture.h"
#include "Modules/Substance/SubstanceArchive.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics/ConfigurableJoint.h"
#include "Modules/Physics/ConstantForce.h"
#include "Modules/Physics/FixedJoint.h"
#include "Modules/Physics/HingeJoint.h"
#include "Modules/Physics/SpringJoint.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/avatar/Avatar.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/GUIText.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/effects/FlareLayer.h"
#include "Runtime/Camera/effects/GUILayer.h"
#include "Runtime/Camera/effects/GUITexture.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/textures/Cubemap.h"
#include "Runtime/Graphics/textures/CubemapArray.h"
#include "Runtime/Graphics/drawing/LightmapSettings.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/Graphics/textures/LowerResBlitTexture.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteAtlas.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Graphics/textures/Texture2DArray.h"
#include "Runtime/Graphics/textures/Texture3D.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Nubo/TextAsset.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Scripting/ResourceManager.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Scripting/ScriptingEngineSeam.h"
#include "Runtime/Scripting/ScriptingRegistration.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderLab/ComputeShader.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderVariantCollection.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Wind/WindZone.h"

#include <cstring>

namespace
{
// Ties a name from the registration list to the record that describes a value type. Such types
// have no RegisterClass of their own, so RegisterListedClass registers the record directly.
struct PlainTypeEntry
{
    // Compared whole and with case, so it must be spelled exactly as the list spells it.
    const char* name;
    // Points at the shared static record, not at a copy. Other code refers to the same address, as
    // the pause message does with PlainTypes::Bool, so registration has to fill in that very
    // object.
    RuntimeTypeInfo* record;
};

// Searched from the top until a name matches, and before the class table, so a name present in
// both would be taken as a plain type. The order of the entries has no other effect.
const PlainTypeEntry kPlainTypes[] = {
    {"int", &PlainTypes::Int},
    {"bool", &PlainTypes::Bool},
    {"float", &PlainTypes::Float},
    {"NuboObject", &PlainTypes::NuboObject},
    {"Collision", &PlainTypes::Collision},
    {"Vector3f", &PlainTypes::Vector3f},
    {"RootMotionData", &PlainTypes::RootMotionData},
    {"Collision2D", &PlainTypes::Collision2D},
    {"AudioMixerLiveUpdateFloat", &PlainTypes::AudioMixerLiveUpdateFloat},
    {"AudioMixerLiveUpdateBool", &PlainTypes::AudioMixerLiveUpdateBool},
    {"Polygon2D", &PlainTypes::Polygon2D},
    {"void", &PlainTypes::Void},
};

// Ties a name from the registration list to the static function that registers the class. Naming
// the function here is also what links the class into the player.
struct ClassEntry
{
    // The bare class name without its namespace: "Component" leads to Zizav::Component and "Font"
    // to TextRendering::Font.
    const char* name;
    // Takes no arguments, so the class supplies its own ID and base. The ID from the list never
    // reaches it.
    void (*registerClass)();
};

// Every class of the registration list that this player has.
const ClassEntry kClasses[] = {
    {"NamedObject", &NamedObject::RegisterClass},
    {"EditorExtension", &EditorExtension::RegisterClass},
    {"Behaviour", &Behaviour::RegisterClass},
    {"Component", &Zizav::Component::RegisterClass},
    {"GameObject", &GameObject::RegisterClass},
    {"NuboBehaviour", &NuboBehaviour::RegisterClass},
    {"NuboScript", &NuboScript::RegisterClass},
    {"TextAsset", &TextAsset::RegisterClass},
    {"LevelGameManager", &LevelGameManager::RegisterClass},
    {"GameManager", &GameManager::RegisterClass},
    {"Transform", &Transform::RegisterClass},
    {"RectTransform", &UI::RectTransform::RegisterClass},
    {"PreloadData", &PreloadData::RegisterClass},
    {"BuildSettings", &BuildSettings::RegisterClass},
    {"GlobalGameManager", &GlobalGameManager::RegisterClass},
    {"DelayedCallManager", &DelayedCallManager::RegisterClass},
    {"GraphicsSettings", &GraphicsSettings::RegisterClass},
    {"InputManager", &InputManager::RegisterClass},
    {"PlayerSettings", &PlayerSettings::RegisterClass},
    {"RuntimeInitializeOnLoadManager", &RuntimeInitializeOnLoadManager::RegisterClass},
    {"ResourceManager", &ResourceManager::RegisterClass},
    {"NuboManager", &NuboManager::RegisterClass},
    {"TagManager", &TagManager::RegisterClass},
    {"TimeManager", &TimeManager::RegisterClass},
    {"QualitySettings", &QualitySettings::RegisterClass},
    {"PhysicsManager", &PhysicsManager::RegisterClass},
    {"PhysicMaterial", &PhysicMaterial::RegisterClass},
    {"Rigidbody", &Rigidbody::RegisterClass},
    {"Collider", &Collider::RegisterClass},
    {"BoxCollider", &BoxCollider::RegisterClass},
    {"SphereCollider", &SphereCollider::RegisterClass},
    {"CapsuleCollider", &CapsuleCollider::RegisterClass},
    {"MeshCollider", &MeshCollider::RegisterClass},
    {"Rigidbody2D", &Rigidbody2D::RegisterClass},
    {"Collider2D", &Collider2D::RegisterClass},
    {"BoxCollider2D", &BoxCollider2D::RegisterClass},
    {"CircleCollider2D", &CircleCollider2D::RegisterClass},
    {"PolygonCollider2D", &PolygonCollider2D::RegisterClass},
    {"Joint2D", &Joint2D::RegisterClass},
    {"AnchoredJoint2D", &AnchoredJoint2D::RegisterClass},
    {"HingeJoint2D", &HingeJoint2D::RegisterClass},
    {"Physics2DSettings", &Physics2DSettings::RegisterClass},
    {"Texture", &Texture::RegisterClass},
    {"Texture2D", &Texture2D::RegisterClass},
    {"Cubemap", &Cubemap::RegisterClass},
    {"Texture2DArray", &Texture2DArray::RegisterClass},
    {"RenderTexture", &RenderTexture::RegisterClass},
    {"LowerResBlitTexture", &LowerResBlitTexture::RegisterClass},
    {"Joint", &Zizav::Joint::RegisterClass},
    {"HingeJoint", &Zizav::HingeJoint::RegisterClass},
    {"FixedJoint", &Zizav::FixedJoint::RegisterClass},
    {"SpringJoint", &Zizav::SpringJoint::RegisterClass},
    {"ConfigurableJoint", &Zizav::ConfigurableJoint::RegisterClass},
    {"ConstantForce", &ConstantForce::RegisterClass},
    {"WindZone", &WindZone::RegisterClass},
    {"Shader", &Shader::RegisterClass},
    {"ScriptMapper", &ScriptMapper::RegisterClass},
    {"Material", &Material::RegisterClass},
    {"Texture3D", &Texture3D::RegisterClass},
    {"Renderer", &Renderer::RegisterClass},
    {"Mesh", &Mesh::RegisterClass},
    {"MeshFilter", &MeshFilter::RegisterClass},
    {"MeshRenderer", &MeshRenderer::RegisterClass},
    {"SkinnedMeshRenderer", &SkinnedMeshRenderer::RegisterClass},
    {"LineRenderer", &LineRenderer::RegisterClass},
    {"Sprite", &Sprite::RegisterClass},
    {"SpriteRenderer", &SpriteRenderer::RegisterClass},
    {"SpriteAtlas", &SpriteAtlas::RegisterClass},
    {"LightmapSettings", &LightmapSettings::RegisterClass},
    {"LightProbes", &LightProbes::RegisterClass},
    {"Camera", &Camera::RegisterClass},
    {"FlareLayer", &FlareLayer::RegisterClass},
    {"GUIElement", &GUIElement::RegisterClass},
    {"GUILayer", &GUILayer::RegisterClass},
    {"GUITexture", &GUITexture::RegisterClass},
    {"RenderSettings", &RenderSettings::RegisterClass},
    {"AudioManager", &AudioManager::RegisterClass},
    {"SampleClip", &SampleClip::RegisterClass},
    {"AudioClip", &AudioClip::RegisterClass},
    {"AudioBehaviour", &AudioBehaviour::RegisterClass},
    {"AudioListener", &AudioListener::RegisterClass},
    {"AudioSource", &AudioSource::RegisterClass},
    {"AudioFilter", &AudioFilter::RegisterClass},
    {"AudioLowPassFilter", &AudioLowPassFilter::RegisterClass},
    {"AudioHighPassFilter", &AudioHighPassFilter::RegisterClass},
    {"AudioEchoFilter", &AudioEchoFilter::RegisterClass},
    {"AudioDistortionFilter", &AudioDistortionFilter::RegisterClass},
    {"AudioChorusFilter", &AudioChorusFilter::RegisterClass},
    {"AudioReverbFilter", &AudioReverbFilter::RegisterClass},
    {"NetworkManager", &NetworkManager::RegisterClass},
    {"MasterServerInterface", &MasterServerInterface::RegisterClass},
    {"AssetBundle", &AssetBundle::RegisterClass},
    {"Motion", &Motion::RegisterClass},
    {"AnimationClip", &AnimationClip::RegisterClass},
    {"RuntimeAnimatorController", &RuntimeAnimatorController::RegisterClass},
    {"AnimatorController", &AnimatorController::RegisterClass},
    {"Animator", &Animator::RegisterClass},
    {"Animation", &Animation::RegisterClass},
    {"ParticleSystem", &ParticleSystem::RegisterClass},
    {"ParticleSystemRenderer", &ParticleSystemRenderer::RegisterClass},
    {"ParticleEmitter", &ParticleEmitter::RegisterClass},
    {"EllipsoidParticleEmitter", &EllipsoidParticleEmitter::RegisterClass},
    {"ParticleAnimator", &ParticleAnimator::RegisterClass},
    {"ParticleRenderer", &ParticleRenderer::RegisterClass},
    {"Font", &TextRendering::Font::RegisterClass},
    {"TextMesh", &TextRenderingPrivate::TextMesh::RegisterClass},
    {"GUIText", &TextRenderingPrivate::GUIText::RegisterClass},
    {"Canvas", &UI::Canvas::RegisterClass},
    {"CanvasGroup", &UI::CanvasGroup::RegisterClass},
    {"CanvasRenderer", &UI::CanvasRenderer::RegisterClass},
};

// Called once for a name on the list. A name in neither table is passed over without a message,
// which is how classes this player lacks stay out; a misspelt table entry is skipped just as
// quietly. "Texture2D", for example, passes the ID test, matches none of the twelve plain types,
// is found in the class table and is registered by its own function.
void RegisterListedClass(const char* name, std::int32_t persistentClassID)
{
    // A class registered twice would be reported as a class ID conflict.
    if (FindRuntimeTypeByClassID(persistentClassID) != nullptr)
        return;
    for (const PlainTypeEntry& plain : kPlainTypes)
    {
        if (strcmp(plain.name, name) == 0)
        {
            // A plain type takes its ID from the list, since its record has no registration
            // function to supply one.
            RegisterPlainRuntimeType(persistentClassID, plain.record, plain.name, "");
            return;
        }
    }
    for (const ClassEntry& entry : kClasses)
    {
        if (strcmp(entry.name, name) == 0)
        {
            // The ID tested at the top is the list's, while the class registers under its own. The
            // two must agree, or that test looks up the wrong ID and cannot stop a second
            // registration.
            entry.registerClass();
            return;
        }
    }
}
}

// Safe to repeat in one process: a later call finds the types numbered and only renews the hook,
// the manager types and the quality callback. InitializeEngine reads the type count before calling
// it, because this call changes that count.
void RegisterPlayerClasses()
{
    // Only one member is replaced in a local copy that is then written back whole, so hooks set by
    // other parts of the engine survive.
    ScriptingEngineSeam seam = GetScriptingEngineSeam();
    seam.registerEngineClass = &RegisterListedClass;
    // Must be in place before RegisterEngineClasses below, whose listed classes arrive through
    // this hook.
    SetScriptingEngineSeam(seam);

    // Types are numbered once; a class registered after that would stay without an index.
    if (GetRuntimeTypeArray().count == 0)
    {
        // Runs before the additions by hand, so that the lookups below see what the list has
        // already brought in and skip it.
        RegisterEngineClasses();
        // Not among the classes scripts see, but the data set and the built-in textures hold one.
        if (FindRuntimeTypeByClassID(188) == nullptr)
            CubemapArray::RegisterClass();
        // Neither are the mixer assets, which the first scene holds.
        if (FindRuntimeTypeByClassID(3200) == nullptr)
            AudioMixer::RegisterClass();
        // Each mixer class is tested by its own ID rather than once for the group, so a class that
        // is already registered does not keep the others out.
        if (FindRuntimeTypeByClassID(3201) == nullptr)
            AudioMixerGroup::RegisterClass();
        if (FindRuntimeTypeByClassID(3202) == nullptr)
            AudioMixerSnapshot::RegisterClass();
        // Nor the compute shaders of the built-in resources.
        if (FindRuntimeTypeByClassID(ComputeShader::kClassID) == nullptr)
            ComputeShader::RegisterClass();
        // Nor the shader variant collections the graphics settings warm at the first load.
        if (FindRuntimeTypeByClassID(ShaderVariantCollection::kClassID) == nullptr)
            ShaderVariantCollection::RegisterClass();
        // Nor the avatars the animators of the data set pose their rigs through.
        if (FindRuntimeTypeByClassID(90) == nullptr)
            Avatar::RegisterClass();
        // Nor the procedural materials, their textures and package, which the data set holds.
        if (FindRuntimeTypeByClassID(SubstanceArchive::kClassID) == nullptr)
            SubstanceArchive::RegisterClass();
        // Tested separately from the archive for the same reason: any one of the three may already
        // be present.
        if (FindRuntimeTypeByClassID(ProceduralMaterial::kClassID) == nullptr)
            ProceduralMaterial::RegisterClass();
        if (FindRuntimeTypeByClassID(ProceduralTexture::kClassID) == nullptr)
            ProceduralTexture::RegisterClass();
        // The named modules' classes take their module's name before the types are numbered.
        RegisterEngineModules();
        // Closes the set: a new class has to be registered above this line to receive an index.
        // The type count is no longer zero afterwards, which is what makes a later call skip this
        // whole block.
        InitializeRuntimeTypes();
    }
    // Outside the block on purpose, so it also runs in a process whose types were numbered
    // earlier. On both paths the types have their numbers by now.
    InitializeGlobalManagerTypes();
    // Skinned renderers take their bones per vertex from the quality level in force.
    gQualityBonesPerVertex = [] {
        // Looked up at every call instead of being captured, so a change of quality level takes
        // effect without installing the callback again.
        const QualitySettings* quality = FindQualitySettings();
        // The setting's numeric value is used directly as the bone count: a level whose
        // blendWeights equals 2 gives 2 bones. Before any quality settings are loaded the answer
        // is 4.
        return quality != nullptr ? static_cast<int>(quality->GetCurrent().blendWeights) : 4;
    };
}
