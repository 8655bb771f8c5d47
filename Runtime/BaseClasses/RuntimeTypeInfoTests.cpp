/*
 * Tests registration, numbering, lookup, placeholders, callbacks and attribute bits of the runtime
 * type registry. The fixture tests load a fixed class table plus the plain types into a fresh
 * registry and number them before the test body runs, so their expected indices and counts follow
 * from that table. The remaining tests build small registries by hand to reach class ID conflicts,
 * callback order and bases that never registered. The registry and Object's record are global, so
 * the tests tear the registry down at the end.
 */
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
// One row of the class table. The base is given by name and resolved to a record address by the
// fixture, so rows may come in any order except that Object must be first.
struct SystemClass
{
    const char* name;
    const char* classNamespace;
    int32_t classID;
    const char* base;
    bool isAbstract;
    bool isSealed;
};

// The classes of the system with their persistent class IDs and bases.
const SystemClass kSystemClasses[] = {
    {"Object", "", 0, "", true, false},
    {"GameObject", "", 1, "EditorExtension", false, false},
    {"Component", "Zizav", 2, "EditorExtension", false, false},
    {"LevelGameManager", "", 3, "GameManager", true, false},
    {"Transform", "", 4, "Component", false, false},
    {"TimeManager", "", 5, "GlobalGameManager", false, false},
    {"GlobalGameManager", "", 6, "GameManager", true, false},
    {"Behaviour", "", 8, "Component", true, false},
    {"GameManager", "", 9, "Object", true, false},
    {"AudioManager", "", 11, "GlobalGameManager", false, false},
    {"ParticleAnimator", "", 12, "Component", false, false},
    {"InputManager", "", 13, "GlobalGameManager", false, false},
    {"EllipsoidParticleEmitter", "", 15, "ParticleEmitter", false, false},
    {"EditorExtension", "", 18, "Object", true, false},
    {"Physics2DSettings", "", 19, "GlobalGameManager", false, false},
    {"Camera", "", 20, "Behaviour", false, true},
    {"Material", "", 21, "NamedObject", false, false},
    {"MeshRenderer", "", 23, "Renderer", false, true},
    {"Renderer", "", 25, "Component", true, false},
    {"ParticleRenderer", "", 26, "Renderer", false, false},
    {"Texture", "", 27, "NamedObject", true, false},
    {"Texture2D", "", 28, "Texture", false, false},
    {"GraphicsSettings", "", 30, "GlobalGameManager", false, false},
    {"MeshFilter", "", 33, "Component", false, false},
    {"Mesh", "", 43, "NamedObject", false, false},
    {"QualitySettings", "", 47, "GlobalGameManager", false, false},
    {"Shader", "", 48, "NamedObject", false, false},
    {"TextAsset", "", 49, "NamedObject", false, false},
    {"Rigidbody2D", "", 50, "Component", false, true},
    {"Collider2D", "", 53, "Behaviour", true, false},
    {"Rigidbody", "", 54, "Component", false, true},
    {"PhysicsManager", "", 55, "GlobalGameManager", false, false},
    {"Collider", "", 56, "Component", true, false},
    {"Joint", "Zizav", 57, "Component", true, false},
    {"CircleCollider2D", "", 58, "Collider2D", false, true},
    {"HingeJoint", "Zizav", 59, "Joint", false, true},
    {"PolygonCollider2D", "", 60, "Collider2D", false, true},
    {"BoxCollider2D", "", 61, "Collider2D", false, true},
    {"MeshCollider", "", 64, "Collider", false, true},
    {"BoxCollider", "", 65, "Collider", false, true},
    {"AnimationClip", "", 74, "Motion", false, false},
    {"ConstantForce", "", 75, "Behaviour", false, false},
    {"TagManager", "", 78, "GlobalGameManager", false, true},
    {"AudioListener", "", 81, "AudioBehaviour", false, false},
    {"AudioSource", "", 82, "AudioBehaviour", false, false},
    {"AudioClip", "", 83, "SampleClip", false, false},
    {"RenderTexture", "", 84, "Texture", false, false},
    {"ParticleEmitter", "", 88, "Component", true, false},
    {"Cubemap", "", 89, "Texture2D", false, false},
    {"AnimatorController", "", 91, "RuntimeAnimatorController", false, false},
    {"GUILayer", "", 92, "Behaviour", false, false},
    {"RuntimeAnimatorController", "", 93, "NamedObject", true, false},
    {"ScriptMapper", "", 94, "GlobalGameManager", false, false},
    {"Animator", "", 95, "Behaviour", false, false},
    {"DelayedCallManager", "", 98, "GlobalGameManager", false, false},
    {"TextMesh", "TextRenderingPrivate", 102, "Component", false, false},
    {"RenderSettings", "", 104, "LevelGameManager", false, false},
    {"Animation", "", 111, "Behaviour", false, true},
    {"NuboBehaviour", "", 114, "Behaviour", false, true},
    {"NuboScript", "", 115, "TextAsset", false, false},
    {"NuboManager", "", 116, "GlobalGameManager", false, false},
    {"Texture3D", "", 117, "Texture", false, false},
    {"LineRenderer", "", 120, "Renderer", false, false},
    {"FlareLayer", "", 124, "Behaviour", false, false},
    {"Font", "TextRendering", 128, "NamedObject", false, false},
    {"PlayerSettings", "", 129, "GlobalGameManager", false, false},
    {"NamedObject", "", 130, "EditorExtension", true, false},
    {"GUITexture", "", 131, "GUIElement", false, false},
    {"GUIText", "TextRenderingPrivate", 132, "GUIElement", false, false},
    {"GUIElement", "", 133, "Behaviour", true, false},
    {"PhysicMaterial", "", 134, "NamedObject", false, false},
    {"SphereCollider", "", 135, "Collider", false, true},
    {"CapsuleCollider", "", 136, "Collider", false, true},
    {"SkinnedMeshRenderer", "", 137, "Renderer", false, false},
    {"FixedJoint", "Zizav", 138, "Joint", false, true},
    {"BuildSettings", "", 141, "GlobalGameManager", false, false},
    {"AssetBundle", "", 142, "NamedObject", false, false},
    {"SpringJoint", "Zizav", 145, "Joint", false, true},
    {"ResourceManager", "", 147, "GlobalGameManager", false, false},
    {"NetworkManager", "", 149, "GlobalGameManager", false, false},
    {"PreloadData", "", 150, "NamedObject", false, false},
    {"ConfigurableJoint", "Zizav", 153, "Joint", false, true},
    {"MasterServerInterface", "", 155, "GlobalGameManager", false, false},
    {"LightmapSettings", "", 157, "LevelGameManager", false, false},
    {"AudioReverbFilter", "", 164, "AudioFilter", false, false},
    {"AudioHighPassFilter", "", 165, "AudioFilter", false, false},
    {"AudioChorusFilter", "", 166, "AudioFilter", false, false},
    {"AudioEchoFilter", "", 168, "AudioFilter", false, false},
    {"AudioLowPassFilter", "", 169, "AudioFilter", false, false},
    {"AudioDistortionFilter", "", 170, "AudioFilter", false, false},
    {"AudioBehaviour", "", 180, "Behaviour", true, false},
    {"AudioFilter", "", 181, "Behaviour", true, false},
    {"Texture2DArray", "", 187, "Texture", false, false},
    {"ParticleSystem", "", 198, "Component", false, true},
    {"ParticleSystemRenderer", "", 199, "Renderer", false, true},
    {"Motion", "", 207, "NamedObject", true, false},
    {"SpriteRenderer", "", 212, "Renderer", false, true},
    {"Sprite", "", 213, "NamedObject", false, false},
    {"CanvasRenderer", "UI", 222, "Component", false, true},
    {"Canvas", "UI", 223, "Behaviour", false, true},
    {"RectTransform", "UI", 224, "Transform", false, true},
    {"CanvasGroup", "UI", 225, "Behaviour", false, true},
    {"AnchoredJoint2D", "", 229, "Joint2D", true, false},
    {"Joint2D", "", 230, "Behaviour", true, false},
    {"HingeJoint2D", "", 233, "AnchoredJoint2D", false, true},
    {"LightProbes", "", 258, "NamedObject", false, false},
    {"SampleClip", "", 271, "NamedObject", false, false},
    {"RuntimeInitializeOnLoadManager", "", 300, "GlobalGameManager", false, false},
    {"SpriteAtlas", "", 687078895, "NamedObject", false, false},
    {"LowerResBlitTexture", "", 1480428607, "Texture", false, false},
};
// Adding or removing a row changes this count and also the literal numbers in the tests, such as
// 110 for Object's range and 122 for all types.
constexpr size_t kSystemClassCount = sizeof(kSystemClasses) / sizeof(kSystemClasses[0]);

// Registers the system's class table into records of its own (Object's record is the real
// one) and the twelve plain types, then numbers them.
class SystemTypesTests : public testing::Test
{
protected:
    // Starts from an empty registry, so types left by an earlier test cannot shift the indices.
    void SetUp() override
    {
        Object::ShutdownObjectSystem();
        DestroyRuntimeTypeRegistry();
        CreateRuntimeTypeRegistry();
        // Sized once before any registration, because the registry and the base pointers keep the
        // addresses of these elements; a later reallocation would leave them dangling.
        records.resize(kSystemClassCount);
        RegisterNonObjectTypes();
        for (size_t i = 0; i < kSystemClassCount; ++i)
        {
            const SystemClass& c = kSystemClasses[i];
            RuntimeTypeRegistration registration;
            registration.info.className = c.name;
            registration.info.classNamespace = c.classNamespace;
            registration.info.classID = c.classID;
            // Any size of zero or more marks the record as registered; the tests do not depend on
            // 16 itself.
            registration.info.size = 16;
            registration.info.isAbstract = c.isAbstract;
            registration.info.isSealed = c.isSealed;
            // The base may not be registered yet: GameObject comes before EditorExtension in the
            // table. The address is enough, because base pointers are followed only when the types
            // are numbered.
            registration.info.base = *c.base != '\0' ? Record(c.base) : nullptr;
            // Row 0 goes into Object's real static record, so records[0] stays unused. Record
            // makes the same choice, which keeps base pointers and destinations in agreement.
            registration.destination = i == 0 ? &Object::s_RuntimeTypeInfo : &records[i];
            RegisterRuntimeType(registration);
        }
        InitializeRuntimeTypes();
    }
    // Runs before the fixture's members are destroyed, so the registry is gone before the records
    // it points to.
    void TearDown() override { DestroyRuntimeTypeRegistry(); }

    // Returns the address a class's record will have, whether or not it has registered; null for a
    // name that is not in the table.
    RuntimeTypeInfo* Record(const char* name)
    {
        for (size_t i = 0; i < kSystemClassCount; ++i)
            if (strcmp(kSystemClasses[i].name, name) == 0)
                return i == 0 ? &Object::s_RuntimeTypeInfo : &records[i];
        return nullptr;
    }

    std::vector<RuntimeTypeInfo> records;
};

// Copies the class names in order, so a failed comparison prints readable names instead of
// pointers.
std::vector<std::string> Names(const dynamic_array<const RuntimeTypeInfo*>& types)
{
    std::vector<std::string> names;
    for (const RuntimeTypeInfo* type : types)
        names.push_back(type->className);
    return names;
}
}

TEST_F(SystemTypesTests, ClassesAreNumberedDepthFirstByName)
{
    struct Expected
    {
        const char* name;
        uint32_t index;
        uint32_t descendants;
    };
    // The ranges can be checked by hand: AudioBehaviour starts at 6 and spans 3, itself and its
    // two subclasses, so its next sibling AudioFilter starts at 9. Siblings follow strcmp order,
    // which puts Animation before Animator.
    const Expected expected[] = {
        {"Object", 0, 110},
        {"EditorExtension", 1, 87},
        {"Component", 2, 59},
        {"Behaviour", 3, 30},
        {"Animation", 4, 1},
        {"Animator", 5, 1},
        {"AudioBehaviour", 6, 3},
        {"AudioListener", 7, 1},
        {"AudioSource", 8, 1},
        {"AudioFilter", 9, 7},
    };
    for (const Expected& e : expected)
    {
        const RuntimeTypeInfo* type = FindRuntimeTypeByName(e.name);
        ASSERT_NE(nullptr, type) << e.name;
        EXPECT_EQ(e.index, type->typeIndex) << e.name;
        EXPECT_EQ(e.descendants, type->descendantCount) << e.name;
    }

    EXPECT_EQ(122u, GetRuntimeTypeArray().count);
    // The twelve plain types have no base, so they are roots numbered after Object's whole tree,
    // in slots 110 to 121. Their order among themselves comes from the hash table, so the loop
    // checks what they have in common and not which is where.
    for (uint32_t index = 110; index < 122; ++index)
    {
        const RuntimeTypeInfo* plain = GetRuntimeTypeFromIndex(index);
        ASSERT_NE(nullptr, plain);
        EXPECT_GE(plain->classID, 100000);
        EXPECT_EQ(1u, plain->descendantCount);
        EXPECT_EQ(0, plain->size);
    }
    // The array slot and the index stored in the record must agree, since class tests use one and
    // index lookups the other.
    for (uint32_t index = 0; index < 122; ++index)
        EXPECT_EQ(index, GetRuntimeTypeFromIndex(index)->typeIndex);
    // 122 equals the count and is the first index past the end.
    EXPECT_EQ(nullptr, GetRuntimeTypeFromIndex(122));
}

TEST_F(SystemTypesTests, NumberingAgainKeepsIndicesAndPlacesLateClassesUnderTheirBase)
{
    // Holds the class IDs by index from the first numbering; its size of 122 is the baseline for
    // the counts below.
    std::vector<uint32_t> first;
    for (uint32_t index = 0; index < GetRuntimeTypeArray().count; ++index)
        first.push_back(GetRuntimeTypeFromIndex(index)->classID);

    // A class registered after the first numbering, under a class that was numbered then.
    RuntimeTypeInfo late;
    RuntimeTypeRegistration registration;
    registration.info.className = "ZLateRenderer";
    registration.info.classNamespace = "";
    registration.info.classID = 99001;
    registration.info.size = 16;
    // Renderer already has an index at this point. The second numbering has to clear it, otherwise
    // Renderer would be taken for an added node and the new class linked to a wrong one.
    registration.info.base = FindRuntimeTypeByName("Renderer");
    registration.destination = &late;
    RegisterRuntimeType(registration);
    // Registration alone leaves the new record with the undefined index; this call gives it a
    // place inside Renderer's range.
    InitializeRuntimeTypes();

    const RuntimeTypeInfo* renderer = FindRuntimeTypeByName("Renderer");
    EXPECT_TRUE(IsDerivedFrom(late.typeIndex, renderer));
    // Seven from the table, Renderer included, plus the late class.
    EXPECT_EQ(8u, renderer->descendantCount);
    EXPECT_EQ(first.size() + 1, GetRuntimeTypeArray().count);
    for (uint32_t index = 0; index < GetRuntimeTypeArray().count; ++index)
        EXPECT_EQ(index, GetRuntimeTypeFromIndex(index)->typeIndex);
    EXPECT_EQ(0u, FindRuntimeTypeByName("Object")->typeIndex);
    // Object's range grows from 110 to 111, and with the twelve plain types outside it that makes
    // 123, one more than before.
    EXPECT_EQ(first.size() + 1, size_t(FindRuntimeTypeByName("Object")->descendantCount) + 12);
}

TEST_F(SystemTypesTests, DerivedRangesAnswerClassTests)
{
    const RuntimeTypeInfo* renderer = FindRuntimeTypeByName("Renderer");
    dynamic_array<const RuntimeTypeInfo*> all;
    FindAllDerivedRuntimeTypes(renderer, all, 0);
    // The base comes first, then its subclasses by name. ParticleRenderer precedes
    // ParticleSystemRenderer because R sorts before S.
    EXPECT_EQ((std::vector<std::string> {"Renderer", "LineRenderer", "MeshRenderer", "ParticleRenderer",
                  "ParticleSystemRenderer", "SkinnedMeshRenderer", "SpriteRenderer"}),
        Names(all));

    dynamic_array<const RuntimeTypeInfo*> concrete;
    FindAllDerivedRuntimeTypes(renderer, concrete, 1);
    // Renderer itself is abstract, so the filter drops the base too and leaves six of the seven;
    // LineRenderer moves to the front.
    EXPECT_EQ(6u, concrete.size());
    EXPECT_STREQ("LineRenderer", concrete[0]->className);

    const RuntimeTypeInfo* rectTransform = FindRuntimeTypeByName("RectTransform");
    EXPECT_STREQ("UI", rectTransform->classNamespace);
    EXPECT_TRUE(IsDerivedFrom(rectTransform->typeIndex, FindRuntimeTypeByName("Transform")));
    // RectTransform derives from Component through Transform, so this covers a range two levels
    // deep.
    EXPECT_TRUE(IsDerivedFrom(rectTransform->typeIndex, FindRuntimeTypeByName("Component")));
    EXPECT_FALSE(IsDerivedFrom(rectTransform->typeIndex, renderer));
    // Component's index is the smaller one, so the unsigned difference wraps to a huge value and
    // fails the comparison with RectTransform's count of 1.
    EXPECT_FALSE(IsDerivedFrom(FindRuntimeTypeByName("Component")->typeIndex, rectTransform));
    // A plain type has an index of 110 or more while Object's range is 0 to 109, so it lies
    // outside even though Object starts at zero.
    EXPECT_FALSE(IsDerivedFrom(FindRuntimeTypeByName("int")->typeIndex, &Object::s_RuntimeTypeInfo));
}

TEST_F(SystemTypesTests, LookupsByNameAndClassID)
{
    // The exact search respects case, so the lowercase spelling finds nothing.
    EXPECT_EQ(nullptr, FindRuntimeTypeByName("gameobject", 0));
    const RuntimeTypeInfo* gameObject = FindRuntimeTypeByName("gameobject", 1);
    ASSERT_NE(nullptr, gameObject);
    EXPECT_STREQ("GameObject", gameObject->className);
    // Only the flag value 1 selects the case-insensitive search.
    EXPECT_EQ(nullptr, FindRuntimeTypeByName("gameobject", 2));

    // Both tables must lead to the same record, not to two equal copies.
    EXPECT_EQ(gameObject, FindRuntimeTypeByClassID(1));
    EXPECT_STREQ("SpriteAtlas", FindRuntimeTypeByClassID(687078895)->className);
    EXPECT_STREQ("void", FindRuntimeTypeByClassID(100011)->className);
    // An ID that no class registered gives null here; the placeholder record has to be asked for
    // separately.
    EXPECT_EQ(nullptr, FindRuntimeTypeByClassID(5000));
    EXPECT_EQ(nullptr, FindRuntimeTypeByName("NavMeshSettings"));
}

TEST_F(SystemTypesTests, ModulesClaimTheirClassesByName)
{
    SetRuntimeTypeModuleName("Rigidbody", "Physics");
    // An unknown class and a null class name must both be ignored without disturbing the other
    // records.
    SetRuntimeTypeModuleName("NoSuchClass", "Physics");
    SetRuntimeTypeModuleName(nullptr, "Physics");
    EXPECT_STREQ("Physics", FindRuntimeTypeByName("Rigidbody")->moduleName);
    // A class that no module claimed keeps the default module name.
    EXPECT_STREQ("Core", FindRuntimeTypeByName("NuboManager")->moduleName);
}

TEST_F(SystemTypesTests, PlaceholderIsSharedPerClassIDAcrossThreads)
{
    // Each thread writes its own element, and both are read only after the joins, so the test
    // needs no lock of its own.
    const RuntimeTypeInfo* fromThreads[2] = {};
    std::thread first([&] { fromThreads[0] = GetPlaceholderRuntimeType(5000); });
    std::thread second([&] { fromThreads[1] = GetPlaceholderRuntimeType(5000); });
    first.join();
    second.join();
    // A third request after both threads have finished must find the stored record instead of
    // making another.
    const RuntimeTypeInfo* placeholder = GetPlaceholderRuntimeType(5000);
    EXPECT_EQ(placeholder, fromThreads[0]);
    EXPECT_EQ(placeholder, fromThreads[1]);
    EXPECT_EQ(5000, placeholder->classID);
    EXPECT_STREQ("[UNREGISTERED]", placeholder->className);
    EXPECT_EQ(-1, placeholder->size);
    EXPECT_EQ(RuntimeTypeInfo::kUndefinedTypeIndex, placeholder->typeIndex);
    EXPECT_NE(placeholder, GetPlaceholderRuntimeType(5001));
    // The placeholder's descendant count is zero and no unsigned difference is below zero, so no
    // numbered type passes as derived from it.
    for (uint32_t index = 0; index < 122; ++index)
        EXPECT_FALSE(IsDerivedFrom(index, placeholder));
    // Asking for a placeholder must not make the class ID look registered.
    EXPECT_EQ(nullptr, FindRuntimeTypeByClassID(5000));
}

TEST(RuntimeTypeRegistry, DuplicateClassIDIsReportedAndTheLaterOneWins)
{
    Object::ShutdownObjectSystem();
    CreateRuntimeTypeRegistry();
    Object::RegisterClass();
    // The registry stores the addresses of these records, so they are static and outlive it.
    static RuntimeTypeInfo transform;
    static RuntimeTypeInfo impostor;
    RuntimeTypeRegistration registration;
    registration.info.className = "Transform";
    registration.info.classID = 4;
    registration.info.size = 8;
    registration.info.base = &Object::s_RuntimeTypeInfo;
    registration.destination = &transform;
    RegisterRuntimeType(registration);

    // Capturing starts after the first registration, so the single expected message can come only
    // from the conflicting one.
    ScopedLogCapture logs;
    // The registration object is reused, so class ID 4, the size and the base carry over and only
    // the name and destination differ.
    registration.info.className = "Impostor";
    registration.destination = &impostor;
    RegisterRuntimeType(registration);
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ("ClassID 4 (Impostor) conflicts with that of another class (Transform). Please resolve the conflict.", logs.Logs()[0].message);
    EXPECT_EQ(kLogModeError, logs.Logs()[0].mode);
    // The later registration takes over the class ID; the earlier record can no longer be found
    // through it.
    EXPECT_EQ(&impostor, FindRuntimeTypeByClassID(4));

    InitializeRuntimeTypes();
    // Object and Impostor come from the class ID table and Transform from the displaced list.
    // Without that list Transform would stay unnumbered and objects of that class would fail their
    // class tests.
    EXPECT_EQ(3u, GetRuntimeTypeArray().count);
    EXPECT_NE(RuntimeTypeInfo::kUndefinedTypeIndex, transform.typeIndex);
    EXPECT_NE(RuntimeTypeInfo::kUndefinedTypeIndex, impostor.typeIndex);
    // The conflict concerns the ID alone. The names differ, so the entry for Transform is still in
    // the name table.
    EXPECT_EQ(&transform, FindRuntimeTypeByName("Transform"));
    DestroyRuntimeTypeRegistry();
}

namespace
{
// Records the callbacks in the order they ran: 10 and 19 come from the class with ID 10, and 20,
// 21 and 29 from the class with ID 20. The array holds eight entries, and the test makes five
// calls.
int s_CallbackOrder[8];
int s_CallbackCount;
void InitializeLow() { s_CallbackOrder[s_CallbackCount++] = 10; }
void InitializeHigh() { s_CallbackOrder[s_CallbackCount++] = 20; }
void PostInitializeHigh() { s_CallbackOrder[s_CallbackCount++] = 21; }
void CleanupLow() { s_CallbackOrder[s_CallbackCount++] = 19; }
void CleanupHigh() { s_CallbackOrder[s_CallbackCount++] = 29; }
}

TEST(RuntimeTypeRegistry, ClassCallbacksRunByClassIDAndCleanupsInReverse)
{
    Object::ShutdownObjectSystem();
    CreateRuntimeTypeRegistry();
    static RuntimeTypeInfo high;
    static RuntimeTypeInfo low;
    RuntimeTypeRegistration registration;
    registration.info.size = 8;
    // The higher class ID registers first, so running callbacks in registration order would fail
    // the test.
    registration.info.className = "High";
    registration.info.classID = 20;
    registration.destination = &high;
    registration.initializeClass = &InitializeHigh;
    registration.postInitializeClass = &PostInitializeHigh;
    registration.cleanupClass = &CleanupHigh;
    RegisterRuntimeType(registration);
    registration.info.className = "Low";
    registration.info.classID = 10;
    registration.destination = &low;
    registration.initializeClass = &InitializeLow;
    // Has to be cleared, because the reused registration still carries the callback of High. Low
    // then has no post-initializer, and the expected order shows that it is skipped.
    registration.postInitializeClass = nullptr;
    registration.cleanupClass = &CleanupLow;
    RegisterRuntimeType(registration);

    // The counter is global, so it is reset to keep a repeated run within the array.
    s_CallbackCount = 0;
    CallRuntimeTypeInitializers();
    CallRuntimeTypePostInitializers();
    CallRuntimeTypeCleanups();
    // Initializers run in ascending class ID (10, 20), then the one post-initializer (21), then
    // the cleanups in descending order (29, 19).
    EXPECT_EQ((std::vector<int> {10, 20, 21, 29, 19}), std::vector<int>(s_CallbackOrder, s_CallbackOrder + s_CallbackCount));
    DestroyRuntimeTypeRegistry();
}

TEST(RuntimeTypeRegistry, AttributeBitsAndUnregisteredBases)
{
    Object::ShutdownObjectSystem();
    CreateRuntimeTypeRegistry();
    Object::RegisterClass();

    // One bit per possible type index: 1024 / 32 gives 32 words. The array and the kind are static
    // because the list of kinds still points to them after the registry is destroyed.
    static uint32_t noReferenceBits[RuntimeTypeArray::kMaxTypes / 32];
    static RuntimeTypeAttributeKind noReference {noReferenceBits, 77, nullptr};
    // Must come before InitializeRuntimeTypes, which fills the bits of the kinds listed at that
    // time.
    AddRuntimeTypeAttributeKind(&noReference);

    // Never passed to a registration, so its size stays -1, which is what numbering takes as
    // unregistered.
    static RuntimeTypeInfo neverRegistered;
    static RuntimeTypeInfo orphan;
    static RuntimeTypeInfo marked;
    // Key 77 matches the kind added above; key 99 has no kind and must be skipped without effect.
    static const RuntimeTypeAttribute attributes[] = {{77, nullptr}, {99, nullptr}};
    RuntimeTypeRegistration registration;
    registration.info.size = 8;
    registration.info.className = "Orphan";
    registration.info.classID = 500;
    registration.info.base = &neverRegistered;
    registration.destination = &orphan;
    RegisterRuntimeType(registration);
    registration.info.className = "Marked";
    registration.info.classID = 501;
    // Replaces the unregistered base left from Orphan. The attributes are set only from here on,
    // so Orphan has none.
    registration.info.base = &Object::s_RuntimeTypeInfo;
    registration.info.attributes = attributes;
    registration.info.attributeCount = 2;
    registration.destination = &marked;
    RegisterRuntimeType(registration);

    InitializeRuntimeTypes();
    // A base whose registration never ran is never numbered; its subclass stands alone.
    EXPECT_EQ(RuntimeTypeInfo::kUndefinedTypeIndex, neverRegistered.typeIndex);
    // With a count of zero, nothing can test as derived from this base, not even Orphan, which
    // names it.
    EXPECT_EQ(0u, neverRegistered.descendantCount);
    // Object and Marked take indices 0 and 1, so Object's count is 2. Orphan is a separate root at
    // 2, and 2 - 0 is not below 2.
    EXPECT_FALSE(IsDerivedFrom(orphan.typeIndex, &Object::s_RuntimeTypeInfo));
    EXPECT_EQ(1u, orphan.descendantCount);
    EXPECT_TRUE(IsDerivedFrom(marked.typeIndex, &Object::s_RuntimeTypeInfo));

    // Reads the bit the way numbering sets it: the index divided by 32 picks the word and the
    // remainder the bit, so index 1 is bit 1 of word 0.
    EXPECT_TRUE((noReferenceBits[marked.typeIndex / 32] >> (marked.typeIndex % 32)) & 1u);
    EXPECT_FALSE((noReferenceBits[orphan.typeIndex / 32] >> (orphan.typeIndex % 32)) & 1u);
    DestroyRuntimeTypeRegistry();
}
