/*
 * Checks the rules for adding and removing components by comparing accepted lists, refusal texts
 * and the resulting order of components with literal expectations, so any change in wording or
 * order shows up here. Each fixture test starts with a game object, asks the rules about it or
 * lets them create components, then reads the outcome back from the object. Tests of script
 * components first install a table of fake hooks, which answer from maps the test fills through
 * one shared pointer. That pointer has to be set before a hook runs, and the table is withdrawn
 * before the pointer is cleared. Tests that install the object model's hooks take them out again
 * themselves.
 */
#include "Runtime/GameCode/ComponentRequirements.h"

#include "Runtime/GameCode/GameCodeTesting.h"

#include <map>

// A component class whose factory makes nothing, though it is not marked abstract.
class UnbuildableComponent : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(UnbuildableComponent, Zizav::Component)
public:
    UnbuildableComponent(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}
    // Nothing overrides this pure virtual, so no instance can exist. That lets a request pass the
    // rules and then fail at creation, which is a different path from a refusal.
    virtual void Nothing() = 0;
};
RuntimeTypeInfo UnbuildableComponent::s_RuntimeTypeInfo;

namespace
{
// Script classes and script assets as the fake script layer sees them.
struct FakeScriptClass
{
    // The strings serve messages and lookup by name; a class's identity is the address of its
    // object, so two entries with equal names would still be different classes.
    const char* name;
    const char* nameSpace;
    const FakeScriptClass* parent;
};
// Uses the object's address as the opaque class handle. The const_cast only satisfies the handle
// type; the fake hooks read through the handle and never write.
ScriptingClassPtr AsClass(const FakeScriptClass& klass)
{
    return reinterpret_cast<ScriptingClassPtr>(const_cast<FakeScriptClass*>(&klass));
}
// Reverses AsClass. The handle is dereferenced unchecked, so it must be non-null and must come
// from AsClass.
const FakeScriptClass& Fake(ScriptingClassPtr klass)
{
    return *reinterpret_cast<const FakeScriptClass*>(klass);
}

// Stands for the managed side of a native type: the managedClassOfType hook answers it for
// "Rigidbody", so a script that requires it leads to the native component.
const FakeScriptClass kRigidbodyClass {"Rigidbody", "ZizavEngine", nullptr};
const FakeScriptClass kWeaponClass {"Weapon", "Game", nullptr};
// The one fake class with a parent. It drives the subclass walk and the case where a limit set on
// a base class also covers a derived one.
const FakeScriptClass kSwordClass {"Sword", "Game", &kWeaponClass};
const FakeScriptClass kShieldClass {"Shield", "Game", nullptr};
// Deliberately gets no script asset in any test, to show what happens to a requirement that cannot
// be resolved.
const FakeScriptClass kMissingClass {"Missing", "Game", nullptr};
const FakeScriptClass kPlayerClass {"Player", "Game", nullptr};

// Everything the fake script layer knows. Tests fill it directly; the hooks read it, and
// assignScript also writes to it.
struct FakeScriptWorld
{
    std::map<ScriptingClassPtr, Object*> scripts;
    // Read with operator[], so a script without an entry reports 0, a usable behaviour class; in
    // the same way the editor flag defaults to false.
    std::map<const Object*, int> status;
    std::map<const Object*, bool> editor;
    std::map<const Zizav::Component*, ScriptingClassPtr> componentClasses;
    std::map<ScriptingClassPtr, std::vector<ScriptingClassPtr>> required;
    // One entry per script assignment, in creation order, such as "Shield from asset". Tests use
    // it to see both the order and where the script came from.
    std::vector<std::string> assigned;
    // A component given this class is destroyed during its own script assignment; null switches
    // that off.
    ScriptingClassPtr destroyOnAssign = nullptr;
};
// The hooks are plain function pointers and cannot capture the fixture, so they reach its world
// through this.
FakeScriptWorld* s_World;

// Initialised by position, so the order must follow the members of ScriptComponentRules.
// Neighbours such as className and classNamespace share a signature, and swapping them would still
// compile.
const ScriptComponentRules kFakeRules = {
    [](ScriptingClassPtr klass) -> Object* {
        auto found = s_World->scripts.find(klass);
        return found != s_World->scripts.end() ? found->second : nullptr;
    },
    [](Object* script) { return s_World->status[script]; },
    [](Object* script) { return s_World->editor[script]; },
    [](Object* script) { return script->GetName(); },
    [](Object* script) -> ScriptingClassPtr {
        // Searches the map backwards, from asset to class. A script replaced by a later MakeScript
        // for the same class is no longer found and yields null.
        for (auto& entry : s_World->scripts)
            if (entry.second == script)
                return entry.first;
        return nullptr;
    },
    [](const Zizav::Component& component) { return s_World->componentClasses[&component]; },
    [](const RuntimeTypeInfo* type) -> ScriptingClassPtr { return strcmp(type->className, "Rigidbody") == 0 ? AsClass(kRigidbodyClass) : nullptr; },
    [](ScriptingClassPtr klass, ScriptingClassPtr parent) {
        // The walk starts at the class itself, so a class counts as its own subclass: Sword
        // against Weapon is true after one step up, Weapon against Sword is false.
        for (const FakeScriptClass* c = &Fake(klass); c != nullptr; c = c->parent)
            if (c == &Fake(parent))
                return true;
        return false;
    },
    [](ScriptingClassPtr klass) { return Fake(klass).name; },
    [](ScriptingClassPtr klass) { return Fake(klass).nameSpace; },
    [](ScriptingClassPtr klass) -> ScriptingClassPtr { return &Fake(klass) == &kSwordClass || &Fake(klass) == &kWeaponClass ? AsClass(kWeaponClass) : nullptr; },
    [](ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& result) {
        // Passes null entries on as they are, since skipping them is the job of the rules under
        // test.
        for (ScriptingClassPtr wanted : s_World->required[klass])
            result.push_back(wanted);
    },
    [](Zizav::Component& component, Object* script, ScriptingClassPtr klass) {
        // Recorded so that componentScriptClass can later answer for this component, as it does
        // for those made by AttachScript.
        s_World->componentClasses[&component] = klass;
        s_World->assigned.push_back(std::string(Fake(klass).name) + (script != nullptr ? " from asset" : " from class"));
        if (klass == s_World->destroyOnAssign)
        {
            // Imitates script code that destroys its own component while being assigned. The
            // component leaves the game object's list before it is destroyed; the other way round,
            // the list would hold a dangling pointer.
            GameObject& owner = component.GetGameObject();
            owner.RemoveComponentAtIndex(owner.GetComponentIndex(&component));
            DestroySingleObject(&component);
        }
    },
    [](const Zizav::Component&) { return false; },
    [](const char* className) -> Object* {
        // Compares the bare class name and ignores the namespace, so "Player" finds Game.Player.
        // Only classes with a script asset are in the map, hence "Sword" is not found unless a
        // test makes one.
        for (auto& entry : s_World->scripts)
            if (strcmp(Fake(entry.first).name, className) == 0)
                return entry.second;
        return nullptr;
    },
};

class ComponentRequirementsTests : public GameCodeTest
{
protected:
    void RegisterMoreClasses() override
    {
        RegisterRuleTestClasses();
        // The ID matters to the creation failure test: 5501 is 0x157D, which is printed in the
        // expected message.
        RegisterObjectClass<UnbuildableComponent>(5501, "UnbuildableComponent");
    }
    void SetUp() override
    {
        GameCodeTest::SetUp();
        s_World = &world;
        player = &MakeObject("Player");
    }
    void TearDown() override
    {
        // The rules go before the pointer is cleared, so that nothing run later in the tear-down
        // can reach a hook that would read through a null world.
        SetScriptComponentRules(nullptr);
        s_World = nullptr;
        GameCodeTest::TearDown();
    }

    // Puts a component on the object without asking the rules and without creating what it
    // requires. Tests can thus build the starting state they need, for example an echo filter
    // added on its own.
    template<class T>
    T& Attach(GameObject& gameObject)
    {
        T* component = CreateObjectOfType<T>();
        gameObject.AddComponentInternal(component);
        return *component;
    }
    Zizav::Component& AttachScript(GameObject& gameObject, const FakeScriptClass& klass)
    {
        Zizav::Component& component = Attach<RuleNuboBehaviour>(gameObject);
        // No assignScript hook runs on this path, so the class is recorded by hand; without it the
        // component's script class would be null.
        world.componentClasses[&component] = AsClass(klass);
        return component;
    }
    Object* MakeScript(const FakeScriptClass& klass, int status = 0, bool editor = false)
    {
        // A GameObject serves as the script asset because the hooks need no more than an Object
        // with a name. Calling this again for the same class replaces the earlier asset in the
        // map.
        GameObject* script = CreateObjectOfType<GameObject>();
        script->SetName(klass.name);
        world.scripts[AsClass(klass)] = script;
        world.status[script] = status;
        world.editor[script] = editor;
        return script;
    }

    struct Result
    {
        int accepted;
        std::vector<std::string> toAdd;
        std::string error;
    };
    Result Collect(const char* typeName, const FakeScriptClass* klass = nullptr)
    {
        return Collect(FindRuntimeTypeByName(typeName), klass);
    }
    Result Collect(const RuntimeTypeInfo* type, const FakeScriptClass* klass = nullptr)
    {
        // Both lists are new on every call, so requests collected earlier have no influence. A
        // test of pending requests has to call CollectComponentsToAdd itself with lists it keeps.
        ComponentRequestList toAdd(kMemTempAlloc);
        ComponentRequestList pending(kMemTempAlloc);
        EngineString error;
        Result result;
        result.accepted = CollectComponentsToAdd(*player, type, klass != nullptr ? AsClass(*klass) : nullptr, toAdd, pending, &error);
        // Script requests are listed by script class and native ones by type name; otherwise each
        // script would read "NuboBehaviour" and the order could not be checked.
        for (const ComponentRequest& request : toAdd)
            result.toAdd.push_back(request.scriptClass != nullptr ? std::string(Fake(request.scriptClass).name) : request.type->className);
        result.error = error.c_str();
        return result;
    }

    FakeScriptWorld world;
    // The object Collect works on. A test may point it at another object to ask the same question
    // there.
    GameObject* player = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(ComponentRequirementsTests, RulesApplyToDerivedClassesAndMultiplesAreExact)
{
    const RuntimeTypeSet& hinge = ComponentRequirements::RequiredTypes(FindRuntimeTypeByName("HingeJoint"));
    // One entry, although the object will also have a Transform: this set holds what the
    // requirement table gives for HingeJoint, not what is on an object.
    ASSERT_EQ(1u, hinge.size());
    EXPECT_STREQ("Rigidbody", hinge[0]->className);
    const RuntimeTypeSet& text = ComponentRequirements::RequiredTypes(FindRuntimeTypeByName("TextMesh"));
    ASSERT_EQ(2u, text.size());
    EXPECT_STREQ("Transform", text[0]->className);
    EXPECT_STREQ("MeshRenderer", text[1]->className);
    // Rigidbody2D and Collider2D; Joint2D is not registered here.
    EXPECT_EQ(2u, ComponentRequirements::ConflictingTypes(FindRuntimeTypeByName("BoxCollider")).size());
    EXPECT_TRUE(ComponentRequirements::RequiredTypes(TypeOf<Transform>()).empty());
    // Several HingeJoints are allowed while its base Joint is not, so the permission belongs to
    // the exact type and passes neither up nor down the hierarchy.
    EXPECT_TRUE(ComponentRequirements::AllowsMultiple(FindRuntimeTypeByName("HingeJoint")));
    EXPECT_TRUE(ComponentRequirements::AllowsMultiple(FindRuntimeTypeByName("NuboBehaviour")));
    EXPECT_FALSE(ComponentRequirements::AllowsMultiple(FindRuntimeTypeByName("Joint")));
    EXPECT_FALSE(ComponentRequirements::AllowsMultiple(FindRuntimeTypeByName("Rigidbody")));
}

TEST_F(ComponentRequirementsTests, RequiredComponentsComeFirstDepthFirst)
{
    const struct
    {
        const char* request;
        Names toAdd;
    } cases[] = {
        {"HingeJoint", {"Rigidbody", "HingeJoint"}},
        {"TextMesh", {"MeshRenderer", "TextMesh"}},
        {"GUILayer", {"Camera", "GUILayer"}},
        {"BoxCollider", {"BoxCollider"}},
        {"Transform", {"Transform"}},
        {"RectTransform", {"RectTransform"}},
    };
    for (const auto& c : cases)
    {
        // The object already has a Transform, so TextMesh, which needs Transform and MeshRenderer,
        // yields only MeshRenderer and itself. Collecting also accepts Transform here; the refusal
        // of a second one comes from AddComponent.
        const Result result = Collect(c.request);
        EXPECT_EQ(1, result.accepted) << c.request << ": " << result.error;
        EXPECT_EQ(c.toAdd, result.toAdd) << c.request;
    }
}

TEST_F(ComponentRequirementsTests, RefusalsCarryTheirMessages)
{
    // These three set up the cases: a 2D collider that conflicts with 3D physics, a renderer that
    // conflicts with MeshRenderer, and an audio source that may occur more than once.
    Attach<RuleBoxCollider2D>(*player);
    Attach<RuleSpriteRenderer>(*player);
    Attach<RuleAudioSource>(*player);
    const struct
    {
        const char* request;
        const char* message;
    } cases[] = {
        {"Rigidbody", "Can't add component 'Rigidbody' to Player because it conflicts with the existing 'BoxCollider2D' derived component!"},
        {"TextMesh", "Can't add component 'MeshRenderer' to Player because it conflicts with the existing 'SpriteRenderer' derived component!"},
        {"BoxCollider2D", ""},
        {"AudioSource", ""},
        {"SpriteRenderer", "Can't add component 'SpriteRenderer' to Player because such a component is already added to the game object!"},
        {"Renderer", "Can't add component 'Renderer' to Player because such a component is already added to the game object!"},
        {"GameObject", "Can't add component because 'GameObject' is not derived from Component."},
    };
    for (const auto& c : cases)
    {
        // For TextMesh the text names MeshRenderer, because it is the requirement that is refused.
        // Renderer is refused because the attached SpriteRenderer derives from it. An empty
        // expected message means the request must be accepted.
        const Result result = Collect(c.request);
        EXPECT_EQ(c.message[0] == '\0' ? 1 : 0, result.accepted) << c.request;
        EXPECT_EQ(c.message, result.error) << c.request;
    }
}

TEST_F(ComponentRequirementsTests, PendingConflictNamesTheConflictingBaseClass)
{
    ComponentRequestList toAdd(kMemTempAlloc);
    ComponentRequestList pending(kMemTempAlloc);
    EngineString error;
    ASSERT_EQ(1, CollectComponentsToAdd(*player, FindRuntimeTypeByName("BoxCollider2D"), nullptr, toAdd, pending, &error));
    // Reuses the pending list, so Rigidbody meets a BoxCollider2D that was accepted but not
    // created. The text then names the conflicting base class 'Collider2D' and drops "existing",
    // whereas an attached component is named by its own class.
    EXPECT_EQ(0, CollectComponentsToAdd(*player, FindRuntimeTypeByName("Rigidbody"), nullptr, toAdd, pending, &error));
    EXPECT_STREQ("Can't add component 'Rigidbody' to Player because it conflicts with the 'Collider2D' derived component!", error.c_str());
}

TEST_F(ComponentRequirementsTests, SecondOfASingleClassIsRefusedButCollidersMayRepeat)
{
    Attach<RuleRigidbody>(*player);
    Attach<RuleBoxCollider>(*player);
    EXPECT_EQ("Can't add component 'Rigidbody' to Player because such a component is already added to the game object!", Collect("Rigidbody").error);
    EXPECT_EQ(1, Collect("BoxCollider").accepted);
    // The Rigidbody already present satisfies the joint, so only the joint is left to add.
    EXPECT_EQ(Names {"HingeJoint"}, Collect("HingeJoint").toAdd);
}

TEST_F(ComponentRequirementsTests, AbstractRequirementListsTheConcreteClasses)
{
    EXPECT_EQ("Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from 'Collider' instead.",
        Collect("Collider").error);
    // Here the abstract class is a requirement, not the request. The rules cannot choose between
    // AudioListener and AudioSource, so they refuse and name both; attaching either kind by hand,
    // as below, lets the request through.
    const Result result = Collect("AudioEchoFilter");
    EXPECT_EQ(0, result.accepted);
    EXPECT_EQ("Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game object 'Player' first.", result.error);
    Attach<RuleAudioListener>(*player);
    EXPECT_EQ(Names {"AudioEchoFilter"}, Collect("AudioEchoFilter").toAdd);
}

TEST_F(ComponentRequirementsTests, DestroyedAndPrefabObjectsRefuseComponents)
{
    GameObject& prefab = MakeObject("Generated");
    // The persistent flag and the hide flags are set together for this refusal, and the object is
    // otherwise ordinary.
    Object::SetPersistentFlag(&prefab, true);
    prefab.SetHideFlags(8);
    ComponentRequestList toAdd(kMemTempAlloc);
    ComponentRequestList pending(kMemTempAlloc);
    EngineString error;
    EXPECT_EQ(0, CollectComponentsToAdd(prefab, FindRuntimeTypeByName("Rigidbody"), nullptr, toAdd, pending, &error));
    EXPECT_STREQ("Can't add component 'Rigidbody' to Generated because the game object is a generated prefab and can only be modified through an AssetPostprocessor.",
        error.c_str());
    Object::SetPersistentFlag(&prefab, false);

    // The object still exists at this point; being marked for destruction is enough for a refusal.
    player->PrepareForDestruction();
    EXPECT_EQ("Can't add component to object that is being destroyed.", Collect("Rigidbody").error);
}

TEST_F(ComponentRequirementsTests, RemovalIsRefusedWhileAnotherComponentNeedsTheClass)
{
    Zizav::Component& rigidbody = Attach<RuleRigidbody>(*player);
    // Two joints on purpose: the message lists dependents per component, so the class name appears
    // twice.
    Attach<RuleHingeJoint>(*player);
    Attach<RuleHingeJoint>(*player);
    // Starts with old text to show that the removal check replaces the string instead of appending
    // to it.
    EngineString error("stale");
    EXPECT_EQ(0, CanRemoveComponent(rigidbody, &error));
    EXPECT_STREQ("Can't remove Rigidbody because HingeJoint, HingeJoint depends on it", error.c_str());
    EXPECT_EQ(0, CanRemoveComponent(player->GetTransform(), &error));
    EXPECT_STREQ("Can't destroy Transform component of 'Player'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed.",
        error.c_str());
}

TEST_F(ComponentRequirementsTests, RemovalComparesExactClassesAndSucceedsWithAnEmptyText)
{
    Zizav::Component& source = Attach<RuleAudioSource>(*player);
    Attach<RuleAudioEchoFilter>(*player);
    EngineString error("stale");
    // The echo filter needs an abstract class, and removal compares exact classes, so the
    // AudioSource does not count as needed. Adding is more lenient and accepts a derived component
    // as fulfilling the requirement.
    EXPECT_EQ(1, CanRemoveComponent(source, &error));
    EXPECT_STREQ("", error.c_str());

    RuleRigidbody* loose = CreateObjectOfType<RuleRigidbody>();
    // A component without a game object cannot be removed, and the error argument may be null.
    EXPECT_EQ(0, CanRemoveComponent(*loose, nullptr));
    GameObject& rect = MakeObject("Panel", nullptr, "RectTransform");
    // Only a component of exactly the Transform class is protected here; a RectTransform may go.
    EXPECT_EQ(1, CanRemoveComponent(rect.GetTransform(), &error));
}

TEST_F(ComponentRequirementsTests, ScriptBehaviourStatusesMapToTheirMessages)
{
    SetScriptComponentRules(&kFakeRules);
    const struct
    {
        int status;
        bool editor;
        const char* message;
    } cases[] = {
        {0, true, ""},
        {-3, true, "Can't add script behaviour Player. The scripts file name does not match the name of the class defined in the script!"},
        {-5, true, "Can't add script behaviour Player because it is an editor script. To attach a script it needs to be outside the 'Editor' folder."},
        {-5, false, "Can't add script behaviour Player. The script can't be an interface!"},
        {-4, false, "Can't add script behaviour Player. The script class can't be abstract!"},
        {-1, false, "Script Player has not finished compilation yet. Please wait until compilation of the script has finished and try again."},
        {-6, false, "Can't add script behaviour Player. Generic NuboBehaviours are not supported!"},
        {1, false, "Can't add script behaviour Player. The script needs to derive from NuboBehaviour!"},
        {-2, false, "Can't add script behaviour Player. The script needs to derive from NuboBehaviour!"},
    };
    for (const auto& c : cases)
    {
        // The first three cases fix the order of the checks: a name mismatch (-3) is reported
        // before the editor folder, the editor folder before an interface (-5), and a usable class
        // (0) is accepted even from an editor script.
        Object* script = MakeScript(kPlayerClass, c.status, c.editor);
        EngineString error;
        EXPECT_EQ(c.message[0] == '\0' ? 1 : 0, CanAddScriptBehaviour(script, &error)) << c.status;
        EXPECT_STREQ(c.message, error.c_str()) << c.status;
        // The same text must come out when the script is requested as a component, so both entry
        // points have to share their wording.
        EXPECT_EQ(c.message, Collect("NuboBehaviour", &kPlayerClass).error) << c.status;
    }
    EngineString error;
    EXPECT_EQ(0, CanAddScriptBehaviour(nullptr, &error));
    EXPECT_STREQ("Can't add script behaviour because the script couldn't be found.", error.c_str());
}

TEST_F(ComponentRequirementsTests, ScriptClassAllowedOnceRefusesAnotherOfItsKind)
{
    SetScriptComponentRules(&kFakeRules);
    EXPECT_EQ(Names {"Sword"}, Collect("NuboBehaviour", &kSwordClass).toAdd);
    GameObject& other = MakeObject("Other");
    // The limit sits on Weapon and covers Sword, so each object blocks the other class. Sword on a
    // Weapon gives one sentence; Weapon on a Sword, where the requested class carries the limit
    // itself, gets a second line stating it.
    AttachScript(*player, kWeaponClass);
    AttachScript(other, kSwordClass);
    EXPECT_EQ("Can't add 'Sword' to Player because a 'Weapon' is already added to the game object!", Collect("NuboBehaviour", &kSwordClass).error);
    player = &other;
    EXPECT_EQ("Can't add 'Weapon' to Other because a 'Sword' is already added to the game object!\nA GameObject can only contain one 'Weapon' component.",
        Collect("NuboBehaviour", &kWeaponClass).error);
    // Shield has no class in its ancestry that limits it, so it is accepted beside the Sword.
    EXPECT_EQ(1, Collect("NuboBehaviour", &kShieldClass).accepted);
}

TEST_F(ComponentRequirementsTests, ScriptRequirementsAddNativeAndScriptComponentsFirst)
{
    SetScriptComponentRules(&kFakeRules);
    MakeScript(kShieldClass);
    // One entry of each kind: null is skipped, the Rigidbody class becomes the native type, Shield
    // is found through its asset, and Missing has no asset and is dropped without refusing Player.
    world.required[AsClass(kPlayerClass)] = {nullptr, AsClass(kRigidbodyClass), AsClass(kShieldClass), AsClass(kMissingClass)};
    EXPECT_EQ((Names {"Rigidbody", "Shield", "Player"}), Collect("NuboBehaviour", &kPlayerClass).toAdd);

    Attach<RuleRigidbody>(*player);
    AttachScript(*player, kShieldClass);
    // Requirements already on the object are left out, whether native or script, and only the
    // request remains.
    EXPECT_EQ(Names {"Player"}, Collect("NuboBehaviour", &kPlayerClass).toAdd);
}

TEST_F(ComponentRequirementsTests, ScriptComponentsHaveNoDependentsAndAreTheirOwnKind)
{
    SetScriptComponentRules(&kFakeRules);
    Zizav::Component& script = AttachScript(*player, kShieldClass);
    EngineString error;
    EXPECT_EQ(1, CanRemoveComponent(script, &error));
    EXPECT_TRUE(IsComponentOfScriptingClass(script, AsClass(kShieldClass)));
    EXPECT_FALSE(IsComponentOfScriptingClass(script, AsClass(kWeaponClass)));
    // A native component has no script class, so the comparison uses the managed class registered
    // for its type.
    EXPECT_TRUE(IsComponentOfScriptingClass(Attach<RuleRigidbody>(*player), AsClass(kRigidbodyClass)));
}
std::vector<std::string> ComponentNames(const GameObject& gameObject)
{
    std::vector<std::string> names;
    // Reports native type names in list order, so each script component appears as
    // "NuboBehaviour"; which script it carries has to be checked through the fake world.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        names.push_back(gameObject.GetComponentAtIndex(i).GetRuntimeType()->className);
    return names;
}

TEST_F(ComponentRequirementsTests, AddingCreatesTheRequiredComponentsFirst)
{
    EngineString error;
    Zizav::Component* hinge = AddComponent(*player, FindRuntimeTypeByName("HingeJoint"), nullptr, &error);
    ASSERT_NE(nullptr, hinge);
    EXPECT_STREQ("HingeJoint", hinge->GetRuntimeType()->className);
    EXPECT_EQ((Names {"Transform", "Rigidbody", "HingeJoint"}), ComponentNames(*player));
    EXPECT_STREQ("", error.c_str());
    // The second joint shares the first one's Rigidbody, so the list grows by one entry and not by
    // two.
    EXPECT_NE(nullptr, AddComponent(*player, FindRuntimeTypeByName("HingeJoint"), nullptr, &error));
    EXPECT_EQ((Names {"Transform", "Rigidbody", "HingeJoint", "HingeJoint"}), ComponentNames(*player));
}

TEST_F(ComponentRequirementsTests, InstalledRulesGovernTheObjectModelsAdditions)
{
    struct Case
    {
        const char* name;
        bool installed;
        Names components;
        const char* error;
    };
    const Case cases[] = {
        {"without the hook", false, {"Transform", "SpriteRenderer", "MeshRenderer"}, ""},
        {"with the hook", true, {"Transform", "SpriteRenderer"}, "Can't add component 'MeshRenderer' to Player because it conflicts with the existing 'SpriteRenderer' derived component!"},
    };
    for (const Case& c : cases)
    {
        GameObject& gameObject = MakeObject("Player");
        Attach<RuleSpriteRenderer>(gameObject);
        if (c.installed)
            InstallComponentRules();
        EngineString error;
        AddComponentByName(gameObject, "ZizavEngine.MeshRenderer", &error);
        // Removed after both cases, so that neither the next object nor a later test is governed
        // by it.
        SetAddComponentRulesHook(nullptr);
        EXPECT_EQ(c.components, ComponentNames(gameObject)) << c.name;
        EXPECT_STREQ(c.error, error.c_str()) << c.name;
    }

    // Requirements come first through the object model's call as well.
    InstallComponentRules();
    GameObject& jointed = MakeObject("Jointed");
    EngineString error;
    // The overload with three arguments is the object model's own AddComponent; it reaches the
    // rules only through the installed hook.
    EXPECT_NE(nullptr, AddComponent(jointed, FindRuntimeTypeByName("HingeJoint"), &error));
    SetAddComponentRulesHook(nullptr);
    EXPECT_EQ((Names {"Transform", "Rigidbody", "HingeJoint"}), ComponentNames(jointed));
}

TEST_F(ComponentRequirementsTests, RefusedAdditionCreatesNothing)
{
    Attach<RuleSpriteRenderer>(*player);
    EngineString error;
    // All requests are checked before the first is created. MeshRenderer, needed by TextMesh, is
    // refused, so not even part of the chain may appear on the object.
    EXPECT_EQ(nullptr, AddComponent(*player, FindRuntimeTypeByName("TextMesh"), nullptr, &error));
    EXPECT_STREQ("Can't add component 'MeshRenderer' to Player because it conflicts with the existing 'SpriteRenderer' derived component!", error.c_str());
    EXPECT_EQ((Names {"Transform", "SpriteRenderer"}), ComponentNames(*player));
    EXPECT_EQ(nullptr, AddComponent(*player, nullptr, nullptr, &error));
}

TEST_F(ComponentRequirementsTests, TransformsAreReplacedNeverDoubled)
{
    GameObject& child = MakeObject("Child", &player->GetTransform());
    EngineString error;
    // A plain Transform on top of a plain Transform is refused, while the other kind replaces the
    // existing one in both directions below.
    EXPECT_EQ(nullptr, AddComponent(*player, TypeOf<Transform>(), nullptr, &error));
    EXPECT_STREQ("Can't add a Transform component because one is already added.", error.c_str());

    Zizav::Component* rect = AddComponent(*player, TypeOf<UI::RectTransform>(), nullptr, &error);
    ASSERT_NE(nullptr, rect);
    EXPECT_EQ((Names {"RectTransform"}), ComponentNames(*player));
    // The child was parented to the old component. It must now point to the replacement, or the
    // hierarchy would refer to a transform that is gone.
    EXPECT_EQ(rect, child.GetTransform().GetParent());

    Zizav::Component* plain = AddComponent(*player, TypeOf<Transform>(), nullptr, &error);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ((Names {"Transform"}), ComponentNames(*player));
    EXPECT_EQ(plain, child.GetTransform().GetParent());
}

TEST_F(ComponentRequirementsTests, CreationFailureTextIsAppended)
{
    // Creation appends to the caller's text, unlike the removal check, which overwrites it; the
    // prefix must therefore survive.
    EngineString error("kept: ");
    EXPECT_EQ(nullptr, AddComponent(*player, TypeOf<UnbuildableComponent>(), nullptr, &error));
    EXPECT_STREQ("kept: Failure to create component of type 'UnbuildableComponent' (0x0000157D)", error.c_str());
}

TEST_F(ComponentRequirementsTests, ScriptComponentsReceiveTheirScriptsRequirementsFirst)
{
    SetScriptComponentRules(&kFakeRules);
    MakeScript(kShieldClass);
    // Shield is listed before Rigidbody, and the created order follows the list. Shield has an
    // asset and Player has none, which gives one assignment "from asset" and one "from class".
    world.required[AsClass(kPlayerClass)] = {AsClass(kShieldClass), AsClass(kRigidbodyClass)};
    EngineString error;
    Zizav::Component* component = AddComponent(*player, GetScriptComponentType(), AsClass(kPlayerClass), &error);
    ASSERT_NE(nullptr, component) << error.c_str();
    EXPECT_EQ(AsClass(kPlayerClass), world.componentClasses[component]);
    EXPECT_EQ((Names {"Transform", "NuboBehaviour", "Rigidbody", "NuboBehaviour"}), ComponentNames(*player));
    EXPECT_EQ((Names {"Shield from asset", "Player from class"}), world.assigned);
}

TEST_F(ComponentRequirementsTests, ScriptThatDestroysItsComponentDoesNotStopTheOthers)
{
    SetScriptComponentRules(&kFakeRules);
    MakeScript(kShieldClass);
    world.required[AsClass(kPlayerClass)] = {AsClass(kShieldClass)};
    world.destroyOnAssign = AsClass(kShieldClass);
    EngineString error;
    // Shield is destroyed during its own creation, yet Player is still created and returned. One
    // script's failure does not undo the rest of the accepted list.
    Zizav::Component* component = AddComponent(*player, GetScriptComponentType(), AsClass(kPlayerClass), &error);
    ASSERT_NE(nullptr, component);
    EXPECT_EQ((Names {"Transform", "NuboBehaviour"}), ComponentNames(*player));
    world.destroyOnAssign = AsClass(kPlayerClass);
    // Shield is missing again and is created anew, this time surviving; Player then destroys
    // itself. The answer is null with an empty error, so callers cannot rely on the text to detect
    // this outcome.
    EXPECT_EQ(nullptr, AddComponent(*player, GetScriptComponentType(), AsClass(kPlayerClass), &error));
    EXPECT_STREQ("", error.c_str());
}
}

TEST_F(ComponentRequirementsTests, AddComponentByNameFindsScriptClassesByTheirAssets)
{
    SetScriptComponentRules(&kFakeRules);
    InstallComponentRules();
    MakeScript(kShieldClass);
    MakeScript(kPlayerClass);
    world.required[AsClass(kPlayerClass)] = {AsClass(kShieldClass)};
    const struct
    {
        const char* name;
        Names components;
        const char* error;
    } cases[] = {
        // Requirements first, the script from its asset.
        {"Player", {"Transform", "NuboBehaviour", "NuboBehaviour"}, ""},
        // A native class wins over a script of the same name.
        {"ZizavEngine.Rigidbody", {"Transform", "Rigidbody"}, ""},
        // A class without a script asset is not found.
        {"Sword", {"Transform"}, "Can't add component because class 'Sword' doesn't exist!"},
    };
    for (const auto& c : cases)
    {
        GameObject& gameObject = MakeObject("Holder");
        EngineString error;
        Zizav::Component* added = AddComponentByName(gameObject, c.name, &error);
        EXPECT_EQ(c.components, ComponentNames(gameObject)) << c.name;
        EXPECT_STREQ(c.error, error.c_str()) << c.name;
        EXPECT_EQ(*c.error == '\0', added != nullptr) << c.name;
    }
    // Covers all three cases together: only the "Player" case assigns scripts, the required one
    // first.
    EXPECT_EQ((Names {"Shield from asset", "Player from asset"}), world.assigned);
    SetAddComponentRulesHook(nullptr);
    SetAddScriptComponentByNameHook(nullptr);

    // Without the rules' hook a script name is unknown.
    GameObject& plain = MakeObject("Plain");
    EngineString error;
    // The fake rules are still set here, which shows that the lookup of script names depends on
    // the by-name hook and not on the rules table.
    EXPECT_EQ(nullptr, AddComponentByName(plain, "Player", &error));
    EXPECT_STREQ("Can't add component because class 'Player' doesn't exist!", error.c_str());
}

// Needs no fixture, because the table holds class names only and can be read without registered
// types.
TEST(ComponentRequirementTable, ListsTheEnginesPairsInTableOrder)
{
    size_t count = 0;
    const ComponentRequirementPair* table = GetComponentRequirementTable(count);
    ASSERT_EQ(53u, count);
    EXPECT_STREQ("Camera", table[0].component);
    EXPECT_STREQ("Transform", table[0].required);
    EXPECT_STREQ("TextMesh", table[24].component);
    EXPECT_STREQ("MeshRenderer", table[24].required);
    EXPECT_STREQ("HingeJoint2D", table[count - 1].component);
    EXPECT_STREQ("Rigidbody2D", table[count - 1].required);
    // Repeated pairs stay in the table.
    EXPECT_STREQ(table[8].component, table[9].component);
    EXPECT_STREQ(table[8].required, table[9].required);
}

TEST_F(ComponentRequirementsTests, BuiltRequirementSetsHoldEachRegisteredClassOnceSortedByClassID)
{
    const RuntimeTypeArray& array = GetRuntimeTypeArray();
    std::vector<RuntimeTypeSet> sets(array.count);
    BuildComponentRequirementMaps(sets);
    // The second build into the same sets must change nothing: an insertion that did not look for
    // existing entries would double each set.
    BuildComponentRequirementMaps(sets);
    size_t filled = 0;
    for (const RuntimeTypeSet& set : sets)
    {
        filled += set.empty() ? 0 : 1;
        // Strictly ascending IDs prove order and uniqueness at once, since a repeated class would
        // compare equal and fail.
        for (size_t i = 1; i < set.size(); ++i)
            EXPECT_LT(set[i - 1]->classID, set[i]->classID);
    }
    // Keeps the loop above from passing merely because every set is empty.
    EXPECT_GT(filled, 0u);
    const RuntimeTypeInfo* text = FindRuntimeTypeByName("TextMesh");
    ASSERT_NE(nullptr, text);
    ASSERT_EQ(2u, sets[text->typeIndex].size());
    EXPECT_EQ(TypeOf<Transform>(), sets[text->typeIndex][0]);
    EXPECT_STREQ("MeshRenderer", sets[text->typeIndex][1]->className);
}
