/*
 * Keeps the fixed tables of engine classes and modules and hands them in table order to the engine
 * through the scripting seam. RegisterEngineClasses passes on names and ids. RegisterEngineModules
 * first gives the runtime types of a module's classes the module's name and then appends the
 * module's callbacks. Two accessors expose the same tables without registering anything. The seam
 * in force at the time of a call decides where the entries go.
 */
#include "Runtime/Scripting/ScriptingRegistration.h"

#include <array>
#include <iterator>

#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Scripting/ScriptingEngineSeam.h"

namespace
{

// Order matters, since entries are registered from top to bottom: twelve plain types at indices 0
// to 11, then the engine classes from AssetBundle at 12 to WindZone at 121. Ids are written out
// and do not follow from the position; 142 comes before 130, and SpriteAtlas has 687078895.
// Adding, removing or moving an entry shifts the indices after it, and the tests check the total
// of 122 and several positions.
const EngineClassEntry kEngineClasses[] = {
    {"int", 100000},
    {"bool", 100001},
    {"float", 100002},
    {"NuboObject", 100003},
    {"Collision", 100004},
    {"Vector3f", 100005},
    {"RootMotionData", 100006},
    {"Collision2D", 100007},
    {"AudioMixerLiveUpdateFloat", 100008},
    {"AudioMixerLiveUpdateBool", 100009},
    {"Polygon2D", 100010},
    {"void", 100011},
    {"AssetBundle", 142},
    {"NamedObject", 130},
    {"EditorExtension", 18},
    {"Behaviour", 8},
    {"Component", 2},
    {"Camera", 20},
    {"GameObject", 1},
    {"RenderSettings", 104},
    {"LevelGameManager", 3},
    {"GameManager", 9},
    {"SkinnedMeshRenderer", 137},
    {"Renderer", 25},
    {"LineRenderer", 120},
    {"GUIElement", 133},
    {"GUITexture", 131},
    {"GUILayer", 92},
    {"NuboBehaviour", 114},
    {"Shader", 48},
    {"Material", 21},
    {"Sprite", 213},
    {"SpriteRenderer", 212},
    {"TextAsset", 49},
    {"Texture", 27},
    {"Texture2D", 28},
    {"RenderTexture", 84},
    {"Transform", 4},
    {"RectTransform", 224},
    {"SpriteAtlas", 687078895},
    {"MeshFilter", 33},
    {"Mesh", 43},
    {"AudioClip", 83},
    {"SampleClip", 271},
    {"AudioListener", 81},
    {"AudioBehaviour", 180},
    {"AudioSource", 82},
    {"AudioLowPassFilter", 169},
    {"AudioFilter", 181},
    {"AudioHighPassFilter", 165},
    {"AudioDistortionFilter", 170},
    {"AudioEchoFilter", 168},
    {"AudioChorusFilter", 166},
    {"AudioReverbFilter", 164},
    {"GUIText", 132},
    {"TextMesh", 102},
    {"Font", 128},
    {"AnimationClip", 74},
    {"Motion", 207},
    {"Animation", 111},
    {"Animator", 95},
    {"Rigidbody", 54},
    {"Joint", 57},
    {"HingeJoint", 59},
    {"SpringJoint", 145},
    {"ConfigurableJoint", 153},
    {"Collider", 56},
    {"BoxCollider", 65},
    {"SphereCollider", 135},
    {"MeshCollider", 64},
    {"CapsuleCollider", 136},
    {"ParticleSystem", 198},
    {"Rigidbody2D", 50},
    {"Collider2D", 53},
    {"PolygonCollider2D", 60},
    {"CircleCollider2D", 58},
    {"BoxCollider2D", 61},
    {"Joint2D", 230},
    {"AnchoredJoint2D", 229},
    {"HingeJoint2D", 233},
    {"Canvas", 223},
    {"CanvasGroup", 225},
    {"CanvasRenderer", 222},
    {"ParticleEmitter", 88},
    {"MeshRenderer", 23},
    {"FixedJoint", 138},
    {"PhysicMaterial", 134},
    {"RuntimeAnimatorController", 93},
    {"PreloadData", 150},
    {"Cubemap", 89},
    {"Texture3D", 117},
    {"Texture2DArray", 187},
    {"LowerResBlitTexture", 1480428607},
    {"BuildSettings", 141},
    {"GlobalGameManager", 6},
    {"DelayedCallManager", 98},
    {"GraphicsSettings", 30},
    {"InputManager", 13},
    {"PlayerSettings", 129},
    {"ResourceManager", 147},
    {"RuntimeInitializeOnLoadManager", 300},
    {"ScriptMapper", 94},
    {"TagManager", 78},
    {"TimeManager", 5},
    {"QualitySettings", 47},
    {"NuboManager", 116},
    {"MasterServerInterface", 155},
    {"NetworkManager", 149},
    {"NuboScript", 115},
    {"PhysicsManager", 55},
    {"AudioManager", 11},
    {"Physics2DSettings", 19},
    {"AnimatorController", 91},
    {"FlareLayer", 124},
    {"LightmapSettings", 157},
    {"EllipsoidParticleEmitter", 15},
    {"ParticleAnimator", 12},
    {"ParticleRenderer", 26},
    {"ParticleSystemRenderer", 199},
    {"ConstantForce", 75},
    {"LightProbes", 258},
    {"WindZone", 182},
};

// A callback that can be called without effect. It lets a module keep its place in the callback
// order, where a null registerClasses would make RegisterEngineModules skip the entry.
void Nothing() {}

// Each named module's classes: their type records carry the module's name, so that the
// engine-type class table looks their script classes up in that module's assembly. The
// particle emitter's script class is in the particle system's assembly, so it is listed there.
const char* const kAnimationClasses[] = {"AnimationClip", "Motion", "Animation", "Animator", "RuntimeAnimatorController", "AnimatorController", nullptr};
// The closing null ends the list, because RegisterEngineModules walks it without a count and would
// otherwise run past the array. The names are spelled as in kEngineClasses, since the string is
// all that ties a type to its module.
const char* const kAudioClasses[] = {"AudioClip", "SampleClip", "AudioListener", "AudioBehaviour", "AudioSource", "AudioLowPassFilter",
    "AudioFilter", "AudioHighPassFilter", "AudioDistortionFilter", "AudioEchoFilter", "AudioChorusFilter", "AudioReverbFilter",
    "AudioManager", nullptr};
const char* const kParticleSystemClasses[] = {"ParticleSystem", "ParticleSystemRenderer", "ParticleEmitter", nullptr};
// A class belongs in one list only. A name repeated here would have its module set a second time,
// as this module comes after ParticleSystem.
const char* const kParticlesLegacyClasses[] = {"EllipsoidParticleEmitter", "ParticleAnimator", "ParticleRenderer", nullptr};
const char* const kPhysicsClasses[] = {"Rigidbody", "Joint", "HingeJoint", "SpringJoint", "ConfigurableJoint", "Collider", "BoxCollider",
    "SphereCollider", "MeshCollider", "CapsuleCollider", "FixedJoint", "PhysicMaterial", "PhysicsManager", "ConstantForce", nullptr};
const char* const kPhysics2DClasses[] = {"Rigidbody2D", "Collider2D", "PolygonCollider2D", "CircleCollider2D", "BoxCollider2D", "Joint2D",
    "AnchoredJoint2D", "HingeJoint2D", "Physics2DSettings", nullptr};
const char* const kTextRenderingClasses[] = {"GUIText", "TextMesh", "Font", nullptr};
const char* const kUIClasses[] = {"Canvas", "CanvasGroup", "CanvasRenderer", nullptr};
// For a single class the walk sets "Wind" on WindZone and stops at the null.
const char* const kWindClasses[] = {"WindZone", nullptr};

// Modules whose features are not here yet register empty callbacks in their place, so the
// callback order of the three arrays stays that of the full set.
const EngineModuleEntry kEngineModules[] = {
    {"Animation", kAnimationClasses, &Nothing, &Nothing, &Nothing},
    {"Audio", kAudioClasses, &Nothing, &Nothing, &Nothing},
    {"ParticleSystem", kParticleSystemClasses, &Nothing, &Nothing, &Nothing},
    {"ParticlesLegacy", kParticlesLegacyClasses, &Nothing, &Nothing, &Nothing},
    {"Physics", kPhysicsClasses, &Nothing, &Nothing, &Nothing},
    {"Physics2D", kPhysics2DClasses, &Nothing, &Nothing, &Nothing},
    {"TextRendering", kTextRenderingClasses, &Nothing, &Nothing, &Nothing},
    {"UI", kUIClasses, &Nothing, &Nothing, &Nothing},
    {nullptr, nullptr, &Nothing, &Nothing, &Nothing}, // immediate-mode GUI
    {nullptr, nullptr, &Nothing, &Nothing, &Nothing},
    {nullptr, nullptr, &Nothing, &Nothing, &Nothing}, // web requests
    {nullptr, nullptr, &Nothing, &Nothing, &Nothing}, // one interface hook
    {nullptr, nullptr, &Nothing, &Nothing, &Nothing},
    {nullptr, nullptr, nullptr, nullptr, nullptr}, // registers nothing
    {"Wind", kWindClasses, &Nothing, &Nothing, &Nothing},
};

// One thunk per internal call, each a single scripting_add_internal_call; the bindings add
// theirs here, grouped by class in case-insensitive order of the full class name.
const std::array<void (*)(), 0> kInternalCallRegistrations = {};

} // namespace

// The value passed in count is ignored and replaced by 122. The table is static, so the pointer
// stays valid and the caller must not free it.
const EngineClassEntry* EngineClassRegistrationOrder(std::size_t& count)
{
    count = std::size(kEngineClasses);
    return kEngineClasses;
}

// The count of 15 covers the six nameless entries as well, so a caller has to test name and
// classes for null before using them.
const EngineModuleEntry* EngineModuleRegistrationOrder(std::size_t& count)
{
    count = std::size(kEngineModules);
    return kEngineModules;
}

// Naming types and appending callbacks are decided separately for each entry. Animation does both,
// index 8 only appends, and index 13 does neither. Each call appends the whole set again, so call
// it once per seam.
void RegisterEngineModules()
{
    const ScriptingEngineSeam& seam = GetScriptingEngineSeam();
    for (const EngineModuleEntry& module : kEngineModules)
    {
        // Nameless entries have a null class list, which must not be dereferenced.
        if (module.name != nullptr && module.classes != nullptr)
            for (const char* const* name = module.classes; *name != nullptr; ++name)
                SetRuntimeTypeModuleName(*name, module.name);
        // Testing one pointer is enough, because in the table an entry's three callbacks are
        // either all set or all null.
        if (module.registerClasses != nullptr)
            seam.appendModuleCallbacks(module.registerClasses, module.initialize, module.cleanup);
    }
}

// Names and ids go out unchanged, so the fourth entry arrives as "NuboObject" and 100003. The
// seam's registerEngineClass is called without a test, so it has to be set beforehand.
void RegisterEngineClasses()
{
    const ScriptingEngineSeam& seam = GetScriptingEngineSeam();
    for (const EngineClassEntry& entry : kEngineClasses)
        seam.registerEngineClass(entry.name, entry.persistentClassID);
}

// Runs the thunks in array order. While the array has size 0 the loop body never runs and the call
// has no effect.
void RegisterInternalCalls()
{
    for (void (*registration)() : kInternalCallRegistrations)
        registration();
}

// Follows the size in the array's type, so a new thunk also needs that number raised, and the
// count then changes with it.
std::size_t InternalCallRegistrationCount() { return kInternalCallRegistrations.size(); }
