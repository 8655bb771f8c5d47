// Menu and level pieces on the player and the default data set: the social connect dialog
// around a login, the level buttons' gate on the episode screen, the collectible variants in
// the order of the game data, and the level's outline collider and renderer switch.
#include "Content/Manifest/levels/Level.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Platform/ScriptRuntime/CorlibAsync.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/shop/SimulatedBillingTesting.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Rewards.h"
#include "Content/Manifest/menus/SceneComponents.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/MenuGatesTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/contraption/BindingUtilities.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/collectibles/CollectibleOrder.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/scene/OutlineCollider.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/shapes/BezierPath.h"
#include "Scripts/Game/shapes/BezierShape.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/FacebookConnectDialog.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/levelselect/LevelButtonGate.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/ui/BonusPercentLabel.h"
#include "Scripts/Game/creatures/AnimatedCharacters.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Content/Manifest/levels/CakeRace.h"
#include "Platform/Core/AnalyticsClient.h"
#include "Platform/Core/OpenURL.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Scripts/Game/shop/Billing.h"
#include "Scripts/Game/screens/SceneTools.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Content/Manifest/services/Shop.h"
#include "Scripts/Game/ui/MethodInvocation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace game_menu_gates_startup_tests
{
namespace
{
// The binding's kinds of object: callbacks of two delegate types (one derived), an owner, a
// record with a copy constructor, one whose copy constructor refuses and one without.
class BundleCallbackA : public System::MulticastDelegate
{
    DO2RUR_CLASS(BundleCallbackA, System::MulticastDelegate)
    DO2RUR_END
};
class BundleCallbackB : public System::MulticastDelegate
{
    DO2RUR_CLASS(BundleCallbackB, System::MulticastDelegate)
    DO2RUR_END
};
class BundleCallbackDerived : public BundleCallbackA
{
    DO2RUR_CLASS(BundleCallbackDerived, BundleCallbackA)
    DO2RUR_END
};
class BundleOwner : public System::Object
{
    DO2RUR_CLASS(BundleOwner, System::Object)
    DO2RUR_END
};
class CopyableRecord : public System::Object
{
    DO2RUR_CLASS(CopyableRecord, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, value)
    DO2RUR_FIELD(Public, System::String*, label)
    void Ctor() {}
    DO2RUR_METHOD_AS(Ctor, void (CopyableRecord::*)())
    void Ctor(CopyableRecord* other)
    {
        value = plat::do2rur::Ref(other)->value;
        label = other->label;
    }
    DO2RUR_METHOD_AS(Ctor, void (CopyableRecord::*)(CopyableRecord*))
    DO2RUR_END
};
class RefusingRecord : public System::Object
{
    DO2RUR_CLASS(RefusingRecord, System::Object)
public:
    void Ctor(RefusingRecord*) { plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", "no copies")); }
    DO2RUR_METHOD_AS(Ctor, void (RefusingRecord::*)(RefusingRecord*))
    DO2RUR_END
};
class PlainRecord : public System::Object
{
    DO2RUR_CLASS(PlainRecord, System::Object)
public:
    void Ctor(std::int32_t) {}
    DO2RUR_METHOD_AS(Ctor, void (PlainRecord::*)(std::int32_t))
    DO2RUR_END
};
}

DO2RUR_DEFINE(BundleCallbackA, "CobblecartTests.dll", "", "BundleCallbackA")
DO2RUR_DEFINE(BundleCallbackB, "CobblecartTests.dll", "", "BundleCallbackB")
DO2RUR_DEFINE(BundleCallbackDerived, "CobblecartTests.dll", "", "BundleCallbackDerived")
DO2RUR_DEFINE(BundleOwner, "CobblecartTests.dll", "", "BundleOwner")
DO2RUR_DEFINE(CopyableRecord, "CobblecartTests.dll", "", "CopyableRecord")
DO2RUR_DEFINE(RefusingRecord, "CobblecartTests.dll", "", "RefusingRecord")
DO2RUR_DEFINE(PlainRecord, "CobblecartTests.dll", "", "PlainRecord")

namespace
{
DO2RUR_ASSEMBLY(RegisterBindingTestScripts, "CobblecartTests.dll")
{
    a.Reg<BundleCallbackA>().Reg<BundleCallbackB>().Reg<BundleCallbackDerived>().Reg<BundleOwner>();
    a.Reg<CopyableRecord>().Reg<RefusingRecord>().Reg<PlainRecord>();
}
}

namespace
{
namespace Menus = Manifest::Menus;
namespace Level = Manifest::Level;
using Cobblecart::IsAlive;
using namespace menu_gates_testing;

plat::do2rur::Array<System::String*>* Texts(const char* a, const char* b, const char* c)
{
    return ArrayOf<System::String*>({System::String::New(a), System::String::New(b), System::String::New(c)});
}

// A social SDK whose logins wait until the test answers them.
class WaitingSocialSdk : public Cobblecart::SocialSdk
{
public:
    void Init(System::Object* target, Done done) override
    {
        initialized = ready;
        if (done != nullptr && ready)
            done(target);
    }
    bool IsInitialized() override { return initialized; }
    bool IsLoggedIn() override { return loggedIn; }
    void LogIn(const std::vector<std::string>& permissions, System::Object* target, LoginDone done) override
    {
        ++logins;
        asked = permissions;
        loginTarget = do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0);
        loginDone = done;
    }
    void LogOut() override { loggedIn = false; }
    void GraphGet(const std::string&, System::Object* target, GraphDone done) override { done(target, nullptr); }
    bool Answer(bool accept)
    {
        if (loginDone == nullptr)
            return false;
        loggedIn = accept;
        LoginDone done = loginDone;
        loginDone = nullptr;
        done(reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(loginTarget)), accept);
        do2rur_gchandle_free(loginTarget);
        return true;
    }
    bool ready = true;
    bool initialized = false;
    bool loggedIn = false;
    int logins = 0;
    std::vector<std::string> asked;
    std::uint32_t loginTarget = 0;
    LoginDone loginDone = nullptr;
};

int s_UnlockCommands = 0;
void OnCommand(System::Object*, const Cobblecart::GameCommandEvent& command)
{
    s_UnlockCommands += command.command == Cobblecart::kCommandUnlockPanel ? 1 : 0;
}

class GameMenuGatesStartup : public menu_gates_testing::MenuGatesStartup
{
protected:
    static void SetUpTestSuite()
    {
        s_RegisterMore = &RegisterBindingTestScripts;
        MenuGatesStartup::SetUpTestSuite();
    }

    static ZizavEngine::TextMesh* NewLabel(const char* name, ZizavEngine::GameObject* parent)
    {
        return Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject(name, parent));
    }
    static std::vector<std::string> LabelTexts(Cobblecart::FacebookConnectDialog* dialog)
    {
        std::vector<std::string> texts;
        for (std::int32_t i = 0; i < dialog->labels->Length(); ++i)
            texts.push_back(Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>((*dialog->labels)[i])->get_text()));
        return texts;
    }
    static bool GuiEnabled()
    {
        Cobblecart::GuiManager* gui = Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetStoredInstance();
        return IsAlive(gui) && gui->get_enabled();
    }
};

TEST_F(GameMenuGatesStartup, TheConnectDialogLogsInWithTheMenusOffAndShowsTheOutcome)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    ASSERT_NE(nullptr, Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetStoredInstance());
    WaitingSocialSdk sdk;
    Cobblecart::SocialSdk::set_Current(&sdk);
    Cobblecart::FacebookLogin* login = nullptr;
    Cobblecart::FacebookConnectDialog* dialog = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        login = Cobblecart::AddComponentTo<Cobblecart::FacebookLogin>(NewObject("SocialLogin"));
        ZizavEngine::GameObject* object = NewObject("ConnectDialog");
        object->SetActive(false);
        dialog = Cobblecart::AddComponentTo<Cobblecart::FacebookConnectDialog>(object);
        dialog->labels = ArrayOf<ZizavEngine::GameObject*>({NewLabel("Title", object)->get_gameObject(), NewLabel("Line", object)->get_gameObject(), NewLabel("Hint", object)->get_gameObject()});
        dialog->defaultTexts = Texts("Connect", "Play with friends", "Tap to connect");
        dialog->connectedTexts = Texts("Connected", "Welcome", "Have fun");
        dialog->failedTexts = Texts("Not connected", "Login failed", "Try again later");
        dialog->mainContent = NewObject("Main", object);
        dialog->failureContent = NewObject("Failure", object);
        dialog->Open();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Open: in front of the interface camera, the main content with the default texts.
    ASSERT_TRUE(dialog->get_gameObject()->get_activeSelf());
    ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
    ASSERT_TRUE(IsAlive(camera));
    ZizavEngine::Transform* view = camera->get_transform();
    const ZizavEngine::Vector3 expected = view->get_position() + (view->get_rotation() * ZizavEngine::Vector3 {0, 0, 1}) * 2.0f;
    const ZizavEngine::Vector3 at = dialog->get_transform()->get_position();
    EXPECT_NEAR(expected.x, at.x, 1e-4f);
    EXPECT_NEAR(expected.y, at.y, 1e-4f);
    EXPECT_NEAR(expected.z, at.z, 1e-4f);
    EXPECT_TRUE(dialog->mainContent->get_activeSelf());
    EXPECT_FALSE(dialog->failureContent->get_activeSelf());
    EXPECT_EQ((std::vector<std::string> {"Connect", "Play with friends", "Tap to connect"}), LabelTexts(dialog));
    // Connect: the login starts, the menus stop taking input until it answers.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Connect(); }));
    EXPECT_EQ(1, sdk.logins);
    EXPECT_FALSE(sdk.asked.empty());
    EXPECT_TRUE(dialog->get_LoginRunning());
    EXPECT_FALSE(GuiEnabled());
    // A refused login: the failure content with its texts, the menus back on.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(sdk.Answer(false)); }));
    EXPECT_FALSE(dialog->mainContent->get_activeSelf());
    EXPECT_TRUE(dialog->failureContent->get_activeSelf());
    EXPECT_EQ((std::vector<std::string> {"Not connected", "Login failed", "Try again later"}), LabelTexts(dialog));
    EXPECT_TRUE(GuiEnabled());
    // The login of this opening was used: another press only closes.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Connect(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(1, sdk.logins);
    EXPECT_FALSE(dialog->get_IsOpen());
    // Opened again: fresh texts; an accepted login shows the main content with the connected texts.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Open(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(dialog->get_LoginRunning());
    EXPECT_TRUE(dialog->mainContent->get_activeSelf());
    EXPECT_EQ("Connect", LabelTexts(dialog)[0]);
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Connect(); }));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(sdk.Answer(true)); }));
    EXPECT_TRUE(dialog->mainContent->get_activeSelf());
    EXPECT_FALSE(dialog->failureContent->get_activeSelf());
    EXPECT_EQ((std::vector<std::string> {"Connected", "Welcome", "Have fun"}), LabelTexts(dialog));
    EXPECT_TRUE(GuiEnabled());
    // A logout closes the dialog and leaves the menus on.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::SocialLoggedOutEvent>::Send(Cobblecart::SocialLoggedOutEvent {}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(dialog->get_IsOpen());
    EXPECT_TRUE(GuiEnabled());
    // Before the SDK is up a press only closes.
    sdk.initialized = false;
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Open(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Connect(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(2, sdk.logins);
    EXPECT_FALSE(dialog->get_IsOpen());
    EXPECT_TRUE(GuiEnabled());
    // The device's own SDK, with no network behind it, refuses a login on the next turn of the
    // run loop: the menus must not stay off.
    Cobblecart::SocialSdk::set_Current(nullptr);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::SocialSdk::get_Current()->Init(nullptr, nullptr);
        dialog->Open();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(Cobblecart::FacebookLogin::IsInitialized());
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Connect(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(dialog->failureContent->get_activeSelf());
    EXPECT_TRUE(GuiEnabled());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(dialog->get_gameObject());
        ZizavEngine::Object::Destroy(login->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameMenuGatesStartup, TheGateLeavesOnlyAvailableLevelsButtonsOpeningTheirLevel)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kLevelSelectScene));
    Cobblecart::LevelButton* open = nullptr;
    Cobblecart::LevelButton* locked = nullptr;
    for (Cobblecart::LevelButton* button : AllOf<Cobblecart::LevelButton>())
    {
        if (button->levelNumber == 0 && open == nullptr)
            open = button;
        if (locked == nullptr && !Cobblecart::LevelManager::IsLevelOpen(button->episodeIndex, button->levelNumber))
            locked = button;
    }
    ASSERT_NE(nullptr, open);
    ASSERT_NE(nullptr, locked);
    ASSERT_TRUE(Cobblecart::LevelManager::IsLevelOpen(open->episodeIndex, 0));
    Cobblecart::LevelButtonGate* openGate = nullptr;
    Cobblecart::LevelButtonGate* lockedGate = nullptr;
    Cobblecart::CallbackHolder* openHolder = nullptr;
    Cobblecart::CallbackHolder* lockedHolder = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        openHolder = Cobblecart::GetOrAddComponent<Cobblecart::CallbackHolder>(open->get_gameObject());
        lockedHolder = Cobblecart::GetOrAddComponent<Cobblecart::CallbackHolder>(locked->get_gameObject());
        openGate = Cobblecart::AddComponentTo<Cobblecart::LevelButtonGate>(NewObject("Gate", open->get_gameObject()));
        lockedGate = Cobblecart::AddComponentTo<Cobblecart::LevelButtonGate>(NewObject("Gate", locked->get_gameObject()));
        openGate->Refresh(false);
        lockedGate->Refresh(false);
    }));
    // The locked level's gate goes and leaves its button's action alone.
    EXPECT_FALSE(lockedGate->get_gameObject()->get_activeSelf());
    Cobblecart::MethodInvocation* lockedCall = lockedHolder->get_Invocation();
    EXPECT_TRUE(lockedCall == nullptr || Text(lockedCall->methodName) != Cobblecart::LevelButtonGate::kBoundMethod);
    // The open level's stays and points its button at the gate.
    EXPECT_TRUE(openGate->get_gameObject()->get_activeSelf());
    ASSERT_NE(nullptr, openHolder->get_Invocation());
    EXPECT_EQ(Cobblecart::LevelButtonGate::kBoundMethod, Text(openHolder->get_Invocation()->methodName));
    EXPECT_EQ(openGate->get_gameObject(), openHolder->get_Invocation()->gameObject);
    // Forced, the locked one binds too.
    ASSERT_TRUE(s_Harness->Step([&] {
        lockedGate->get_gameObject()->SetActive(true);
        lockedGate->Refresh(true);
    }));
    EXPECT_TRUE(lockedGate->get_gameObject()->get_activeSelf());
    ASSERT_NE(nullptr, lockedHolder->get_Invocation());
    EXPECT_EQ(lockedGate->get_gameObject(), lockedHolder->get_Invocation()->gameObject);

    // The unlock request: with the panel switched off in the configuration the screen flow gets
    // command 31; with it on, the panel opens.
    s_UnlockCommands = 0;
    Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(nullptr, &OnCommand);
    ZizavEngine::GameObject* panel = nullptr;
    const bool flag8 = Cobblecart::GameConfig::get_Flag8();
    ASSERT_TRUE(s_Harness->Step([&] {
        panel = NewObject("UnlockPanel");
        panel->SetActive(false);
        Cobblecart::LevelButtonGate::set_UnlockPanel(panel);
        Cobblecart::GameConfig::get_Settings()->Flag8 = false;
        Cobblecart::LevelButtonGate::ShowUnlockPanel();
    }));
    EXPECT_EQ(1, s_UnlockCommands);
    EXPECT_FALSE(panel->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameConfig::get_Settings()->Flag8 = true;
        Cobblecart::LevelButtonGate::ShowUnlockPanel();
        Cobblecart::GameConfig::get_Settings()->Flag8 = flag8;
    }));
    EXPECT_EQ(1, s_UnlockCommands);
    EXPECT_TRUE(panel->get_activeSelf());
    Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(nullptr, &OnCommand);
    Cobblecart::LevelButtonGate::set_UnlockPanel(nullptr);

    // The open level's button, activated, opens its level.
    const std::string levelName = Text(open->levelName);
    ASSERT_FALSE(levelName.empty());
    ASSERT_TRUE(s_Harness->Step([&] { openHolder->Activate(); }));
    Cobblecart::LevelManager* level = nullptr;
    for (int frame = 0; frame < 3000 && level == nullptr; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        if (ActiveScene() == Menus::kLevelSelectScene)
            continue;
        std::vector<Cobblecart::LevelManager*> levels = AllOf<Cobblecart::LevelManager>();
        level = levels.empty() ? nullptr : levels[0];
    }
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(levelName, Text(Cobblecart::LevelCatalog::GetLevelNameOf(open->episodeIndex, 0)));
}

TEST_F(GameMenuGatesStartup, CollectibleVariantsFollowTheOrderOfTheGameDataTable)
{
    namespace Names = Manifest::SceneComponents;
    Cobblecart::LevelManager* level = LoadLevel();
    ASSERT_NE(nullptr, level);
    ASSERT_NE(nullptr, Cobblecart::LevelPartLibrary::Of(level)->variantSets);
    Cobblecart::VariantSet* set = (*Cobblecart::LevelPartLibrary::Of(level)->variantSets)[0];
    ASSERT_GE(set->get_Count(), 2);
    // The level's frame variants become the candidates: kind 4, offered (state bit 2).
    std::vector<std::string> names;
    std::vector<std::int32_t> categories;
    std::vector<bool> offered;
    for (std::int32_t i = 0; i < 2; ++i)
    {
        Cobblecart::BasePart* variant = set->GetVariant(i);
        names.push_back(Text(variant->get_gameObject()->get_name()));
        categories.push_back(variant->variantCategory);
        offered.push_back(variant->flagA);
        variant->variantCategory = Cobblecart::CollectibleOrder::kCandidateCategory;
        variant->flagA = true;
    }
    // Not collected yet, whatever an earlier test collected.
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const std::string& name : names)
            Cobblecart::GameProgress::DeleteKey(Cobblecart::RewardFormat(Manifest::Rewards::kPartFlagFormat, name));
    }));
    for (const std::string& name : names)
        ASSERT_FALSE(Cobblecart::ObjectNameFlags::IsSetByName(name)) << name;
    const bool loaded = Cobblecart::GameDataTable::get_IsLoaded();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::CollectibleOrder::Reset();
        Cobblecart::GameDataTable::MarkUnloaded();
        // Keys 0, 1 and 3 (no 2): the loop runs to the key count, 3, so key 3 is never read;
        // an unknown name adds nothing.
        Cobblecart::GameDataTable::SetValue(Names::kCollectibleOrderTable, "0", names[1]);
        Cobblecart::GameDataTable::SetValue(Names::kCollectibleOrderTable, "1", "NoSuchVariant");
        Cobblecart::GameDataTable::SetValue(Names::kCollectibleOrderTable, "3", names[0]);
        Cobblecart::CollectibleOrder::Initialize();
    }));
    // Before the data is loaded: nothing built, nothing unfound, no next one.
    EXPECT_FALSE(Cobblecart::CollectibleOrder::IsBuilt());
    EXPECT_EQ(0, Cobblecart::CollectibleOrder::CountUnfound());
    ZizavEngine::GameObject* next = nullptr;
    EXPECT_FALSE(Cobblecart::CollectibleOrder::TryGetNextUnfound(next));
    EXPECT_EQ(nullptr, next);
    // The data arrives: the order is built, without the entry under key 3.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameDataTable::MarkLoaded(); }));
    ASSERT_TRUE(Cobblecart::CollectibleOrder::IsBuilt());
    ASSERT_EQ(1, Cobblecart::CollectibleOrder::get_Count());
    EXPECT_EQ(names[1], Text(Cobblecart::CollectibleOrder::Get(0)->get_name()));
    // A second data load does not rebuild.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameDataTable::SetValue(Names::kCollectibleOrderTable, "2", names[0]);
        Cobblecart::GameDataTable::MarkLoaded();
        Cobblecart::CollectibleOrder::Initialize();
    }));
    EXPECT_EQ(1, Cobblecart::CollectibleOrder::get_Count());
    // Built again from keys 0 to 3: a name in two entries comes twice, in table order.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::CollectibleOrder::Reset();
        Cobblecart::CollectibleOrder::Initialize();
    }));
    ASSERT_EQ(3, Cobblecart::CollectibleOrder::get_Count());
    EXPECT_EQ(names[1], Text(Cobblecart::CollectibleOrder::Get(0)->get_name()));
    EXPECT_EQ(names[0], Text(Cobblecart::CollectibleOrder::Get(1)->get_name()));
    EXPECT_EQ(names[0], Text(Cobblecart::CollectibleOrder::Get(2)->get_name()));
    EXPECT_EQ(3, Cobblecart::CollectibleOrder::CountUnfound());
    EXPECT_TRUE(Cobblecart::CollectibleOrder::HasUnfound());
    ASSERT_TRUE(Cobblecart::CollectibleOrder::TryGetNextUnfound(next));
    EXPECT_EQ(names[1], Text(next->get_name()));
    // The first one found: the other is next; both found: none left.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::ObjectNameFlags::Set(set->GetVariant(1)->get_gameObject(), "test"); }));
    EXPECT_EQ(2, Cobblecart::CollectibleOrder::CountUnfound());
    ASSERT_TRUE(Cobblecart::CollectibleOrder::TryGetNextUnfound(next));
    EXPECT_EQ(names[0], Text(next->get_name()));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::ObjectNameFlags::Set(set->GetVariant(0)->get_gameObject(), "test"); }));
    EXPECT_EQ(0, Cobblecart::CollectibleOrder::CountUnfound());
    EXPECT_FALSE(Cobblecart::CollectibleOrder::HasUnfound());
    EXPECT_FALSE(Cobblecart::CollectibleOrder::TryGetNextUnfound(next));
    EXPECT_EQ(nullptr, next);
    for (std::int32_t i = 0; i < 2; ++i)
    {
        set->GetVariant(i)->variantCategory = categories[static_cast<std::size_t>(i)];
        set->GetVariant(i)->flagA = offered[static_cast<std::size_t>(i)];
    }
    if (!loaded)
        Cobblecart::GameDataTable::MarkUnloaded();
    Cobblecart::CollectibleOrder::Reset();
}

TEST_F(GameMenuGatesStartup, AnOutlineBecomesAClosedColliderBandAndTheSwitchShowsItsRenderers)
{
    namespace Names = Manifest::SceneComponents;
    ASSERT_NE(nullptr, LoadLevel());
    // Three points: six vertices at both depths, eighteen indices closing onto the first point.
    const std::vector<ZizavEngine::Vector2> triangle {{0.0f, 0.0f}, {4.0f, 0.0f}, {0.0f, 3.0f}};
    const std::vector<std::int32_t> indices = Cobblecart::OutlineCollider::BandTriangles(3);
    ASSERT_EQ(18u, indices.size());
    EXPECT_EQ((std::vector<std::int32_t> {4, 5, 0, 0, 5, 1}), std::vector<std::int32_t>(indices.end() - 6, indices.end()));
    const std::vector<ZizavEngine::Vector3> band = Cobblecart::OutlineCollider::BandVertices(triangle);
    ASSERT_EQ(6u, band.size());
    EXPECT_FLOAT_EQ(-0.5f * Names::kOutlineColliderDepth, band[2].z);
    EXPECT_FLOAT_EQ(0.5f * Names::kOutlineColliderDepth, band[3].z);
    EXPECT_FLOAT_EQ(4.0f, band[3].x);

    // On the level: a square shape far above the ground gets its band as a mesh collider on
    // the named child, which a ray then hits at the shape's wall.
    ZizavEngine::GameObject* holder = nullptr;
    ZizavEngine::GameObject* child = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        holder = NewObject("OutlineHolder");
        holder->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 200.0f, 0.0f});
        child = NewObject(Names::kOutlineColliderChild, holder);
        child->get_transform()->set_localPosition(ZizavEngine::Vector3 {3.0f, 1.0f, 0.0f});
        child->get_transform()->set_localScale(ZizavEngine::Vector3 {2.0f, 2.0f, 2.0f});
        auto* shape = Cobblecart::AddComponentTo<Cobblecart::BezierShape>(holder);
        shape->path = plat::do2rur::New<Cobblecart::BezierPath>();
        const ZizavEngine::Vector3 none {0.0f, 0.0f, 0.0f};
        for (const ZizavEngine::Vector3 corner : {ZizavEngine::Vector3 {-2, -2, 0}, ZizavEngine::Vector3 {2, -2, 0}, ZizavEngine::Vector3 {2, 2, 0}, ZizavEngine::Vector3 {-2, 2, 0}})
            shape->path->AddNode(corner, none, none);
        shape->segments = 4;
        Cobblecart::OutlineCollider::Apply(shape);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    auto* collider = Cobblecart::GetComponentOf<ZizavEngine::MeshCollider>(child);
    ASSERT_NE(nullptr, collider);
    auto* mesh = plat::do2rur::As<ZizavEngine::Mesh>(collider->get_sharedMesh());
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(8, mesh->get_vertices()->Length());
    EXPECT_EQ(24, mesh->get_triangles()->Length());
    EXPECT_EQ(ZizavEngine::LayerMask::NameToLayer(System::String::New(Names::kOutlineColliderLayer)), child->get_layer());
    const ZizavEngine::Vector3 local = child->get_transform()->get_localPosition();
    EXPECT_EQ(0.0f, local.x);
    EXPECT_EQ(0.0f, local.y);
    EXPECT_EQ(1.0f, child->get_transform()->get_localScale().x);
    // The band faces outwards whichever way the outline runs (this square runs counter-
    // clockwise): a one-sided ray from outside stops at the near wall, as one hitting back
    // faces does.
    for (const bool backfaces : {false, true})
    {
        ZizavEngine::RaycastHit hit {};
        bool struck = false;
        ASSERT_TRUE(s_Harness->Step([&] {
            GetPhysicsManager().SetQueriesHitBackfaces(backfaces);
            struck = ZizavEngine::Physics::Raycast(ZizavEngine::Vector3 {-10.0f, 200.0f, 0.0f}, ZizavEngine::Vector3 {1.0f, 0.0f, 0.0f}, &hit, 30.0f);
            GetPhysicsManager().SetQueriesHitBackfaces(false);
        }));
        ASSERT_TRUE(struck);
        EXPECT_NEAR(-2.0f, hit.get_point().x, 0.05f) << backfaces;
        EXPECT_EQ(collider, hit.get_collider());
    }
    // The same square run clockwise: the near wall again, from the other side too.
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* shape = Cobblecart::GetComponentOf<Cobblecart::BezierShape>(holder);
        shape->path = plat::do2rur::New<Cobblecart::BezierPath>();
        const ZizavEngine::Vector3 none {0.0f, 0.0f, 0.0f};
        for (const ZizavEngine::Vector3 corner : {ZizavEngine::Vector3 {-2, 2, 0}, ZizavEngine::Vector3 {2, 2, 0}, ZizavEngine::Vector3 {2, -2, 0}, ZizavEngine::Vector3 {-2, -2, 0}})
            shape->path->AddNode(corner, none, none);
        Cobblecart::OutlineCollider::Apply(shape);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    for (const float from : {-10.0f, 10.0f})
    {
        ZizavEngine::RaycastHit hit {};
        bool struck = false;
        ASSERT_TRUE(s_Harness->Step([&] { struck = ZizavEngine::Physics::Raycast(ZizavEngine::Vector3 {from, 200.0f, 0.0f}, ZizavEngine::Vector3 {from < 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f}, &hit, 30.0f); }));
        ASSERT_TRUE(struck) << from;
        EXPECT_NEAR(from < 0.0f ? -2.0f : 2.0f, hit.get_point().x, 0.05f) << from;
    }

    // The switch: both children hidden at its start; shown, only the one with a material comes
    // back, wearing it.
    Cobblecart::RendererSwitch* rendererSwitch = nullptr;
    ZizavEngine::Material* look = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* object = NewObject("Switch");
        object->SetActive(false);
        Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(NewObject(Names::kSwitchChildA, object));
        Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(NewObject(Names::kSwitchChildB, object));
        rendererSwitch = Cobblecart::AddComponentTo<Cobblecart::RendererSwitch>(object);
        auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(ChildObject(object, Names::kSwitchChildA));
        look = plat::do2rur::New<ZizavEngine::Material>(renderer->get_sharedMaterial());
        rendererSwitch->materialA = look;
        object->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_NE(nullptr, rendererSwitch->get_RendererA());
    ASSERT_NE(nullptr, rendererSwitch->get_RendererB());
    EXPECT_FALSE(rendererSwitch->get_RendererA()->get_enabled());
    EXPECT_FALSE(rendererSwitch->get_RendererB()->get_enabled());
    ASSERT_TRUE(s_Harness->Step([&] { rendererSwitch->Show(); }));
    EXPECT_TRUE(rendererSwitch->get_RendererA()->get_enabled());
    EXPECT_EQ(look, rendererSwitch->get_RendererA()->get_sharedMaterial());
    EXPECT_FALSE(rendererSwitch->get_RendererB()->get_enabled());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(holder);
        ZizavEngine::Object::Destroy(rendererSwitch->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

template<class T>
std::string ArgumentRefusal()
{
    try
    {
        plat::do2rur::New<Cobblecart::ValueCopier<T>>();
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        if (auto* refusal = e.As<System::ArgumentException>())
            return Text(refusal->get_Message());
        return "another exception";
    }
    return "";
}

template<class T>
T* NewOf()
{
    return static_cast<T*>(plat::do2rur::NewObject(plat::do2rur::ClassOf<T>()));
}

int s_CopyCalls = 0;
CopyableRecord* CountCopy(Cobblecart::ValueCopierFunc<CopyableRecord*>*, CopyableRecord* value)
{
    ++s_CopyCalls;
    return value;
}

TEST_F(GameMenuGatesStartup, BindingBundlesHandBackTheirCallbacksByExactTypeAndCopiersMakeIndependentCopies)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        using Bundle = Cobblecart::CallbackBundle<BundleOwner>;
        auto* owner = NewOf<BundleOwner>();
        auto* first = NewOf<BundleCallbackA>();
        auto* second = NewOf<BundleCallbackA>();
        auto* other = NewOf<BundleCallbackB>();
        auto* bundle = plat::do2rur::New<Bundle>(owner, ArrayOf<System::Object*>({first, other, second}));
        // Each closed form has a class of its own, named after the definition.
        plat::do2rur::Class* closed = bundle->do2rurClass;
        EXPECT_EQ(plat::do2rur::ClassOf<Bundle>(), closed);
        EXPECT_STREQ("CallbackBundle`1", closed->name);
        ASSERT_EQ(1u, closed->genericArguments.size());
        EXPECT_EQ(BundleOwner::StaticClass(), closed->genericArguments[0]);
        EXPECT_NE(closed, plat::do2rur::ClassOf<Cobblecart::CallbackBundle<CopyableRecord>>());
        // By exact type: the first of two, the other type, none of a third.
        EXPECT_EQ(owner, bundle->get_Owner());
        EXPECT_EQ(first, bundle->Get<BundleCallbackA>());
        EXPECT_EQ(other, bundle->Get<BundleCallbackB>());
        EXPECT_EQ(nullptr, bundle->Get<BundleCallbackDerived>());
        // A derived callback is not its base's.
        auto* derivedOnly = plat::do2rur::New<Bundle>();
        EXPECT_EQ(nullptr, derivedOnly->get_Owner());
        EXPECT_EQ(derivedOnly, derivedOnly->Add(NewOf<BundleCallbackDerived>()));
        EXPECT_EQ(nullptr, derivedOnly->Get<BundleCallbackA>());
        EXPECT_NE(nullptr, derivedOnly->Get<BundleCallbackDerived>());
        // A null callback is refused and leaves the bundle as it was, also in the constructor.
        bool refused = false;
        try
        {
            bundle->Add(nullptr);
        }
        catch (const plat::do2rur::ManagedException& e)
        {
            refused = e.As<System::ArgumentException>() != nullptr;
        }
        EXPECT_TRUE(refused);
        EXPECT_EQ(3, bundle->items->Count());
        refused = false;
        try
        {
            plat::do2rur::New<Bundle>(owner, ArrayOf<System::Object*>({first, nullptr}));
        }
        catch (const plat::do2rur::ManagedException& e)
        {
            refused = e.As<System::ArgumentException>() != nullptr;
        }
        EXPECT_TRUE(refused);
        // The handle keeps the bundle and leads back to it.
        const std::intptr_t handle = bundle->ToHandle();
        EXPECT_NE(0, handle);
        EXPECT_EQ(bundle, Bundle::FromHandle(handle));
        do2rur_gchandle_free(static_cast<std::uint32_t>(handle));
    }));
    // The handle alone keeps a bundle through a collection.
    std::intptr_t kept = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* bundle = plat::do2rur::New<Cobblecart::CallbackBundle<BundleOwner>>(NewOf<BundleOwner>(), ArrayOf<System::Object*>({NewOf<BundleCallbackB>()}));
        kept = bundle->ToHandle();
    }));
    ASSERT_TRUE(s_Harness->Step([] { do2rur_gc_collect(0); }));
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* bundle = Cobblecart::CallbackBundle<BundleOwner>::FromHandle(kept);
        ASSERT_NE(nullptr, bundle);
        EXPECT_NE(nullptr, bundle->Get<BundleCallbackB>());
        EXPECT_NE(nullptr, bundle->get_Owner());
        do2rur_gchandle_free(static_cast<std::uint32_t>(kept));
    }));

    ASSERT_TRUE(s_Harness->Step([&] {
        // Values and strings come back as they are.
        auto* numbers = plat::do2rur::New<Cobblecart::ValueCopier<std::int32_t>>();
        EXPECT_TRUE(numbers->byValue);
        EXPECT_EQ(5, numbers->Copy(5));
        EXPECT_TRUE(plat::do2rur::New<Cobblecart::ValueCopier<std::uint8_t>>()->byValue);
        EXPECT_TRUE(plat::do2rur::New<Cobblecart::ValueCopier<std::uint32_t>>()->byValue);
        auto* texts = plat::do2rur::New<Cobblecart::ValueCopier<System::String*>>();
        System::String* text = System::String::New("kept");
        EXPECT_EQ(text, texts->Copy(text));
        // A class with a copy constructor: a new object with the same contents.
        auto* records = plat::do2rur::New<Cobblecart::ValueCopier<CopyableRecord*>>();
        EXPECT_FALSE(records->byValue);
        ASSERT_NE(nullptr, records->type);
        auto* record = plat::do2rur::New<CopyableRecord>();
        record->value = 42;
        record->label = text;
        CopyableRecord* copy = records->Copy(record);
        ASSERT_NE(nullptr, copy);
        EXPECT_NE(record, copy);
        EXPECT_EQ(CopyableRecord::StaticClass(), copy->do2rurClass);
        EXPECT_EQ(42, copy->value);
        EXPECT_EQ(text, copy->label);
        record->value = 7;
        EXPECT_EQ(42, copy->value);
        // A null value goes to the copy constructor, whose error reaches the caller; so does a
        // refusing constructor's.
        bool raised = false;
        try
        {
            records->Copy(nullptr);
        }
        catch (const plat::do2rur::ManagedException& e)
        {
            raised = e.As<System::NullReferenceException>() != nullptr;
        }
        EXPECT_TRUE(raised);
        auto* refusing = plat::do2rur::New<Cobblecart::ValueCopier<RefusingRecord*>>();
        raised = false;
        try
        {
            refusing->Copy(NewOf<RefusingRecord>());
        }
        catch (const plat::do2rur::ManagedException& e)
        {
            raised = Text(e.Get()->get_Message()) == "no copies";
        }
        EXPECT_TRUE(raised);
        // Arrays and classes without a copy constructor are refused when the copier is made.
        EXPECT_FALSE(ArgumentRefusal<plat::do2rur::Array<std::int32_t>*>().empty());
        const std::string refusal = ArgumentRefusal<PlainRecord*>();
        EXPECT_NE(std::string::npos, refusal.find("PlainRecord")) << refusal;
        EXPECT_EQ("", ArgumentRefusal<CopyableRecord*>());

        // The copy function: combined, every function runs in order and the last one's result
        // is the answer; begun, the end call gives the result.
        using Func = Cobblecart::ValueCopierFunc<CopyableRecord*>;
        s_CopyCalls = 0;
        Func* counting = Func::Of(&CountCopy);
        Func* both = Func::Combine(counting, Func::For(records));
        CopyableRecord* fromBoth = both->Invoke(record);
        EXPECT_EQ(1, s_CopyCalls);
        ASSERT_NE(nullptr, fromBoth);
        EXPECT_NE(record, fromBoth);
        EXPECT_EQ(7, fromBoth->value);
        EXPECT_EQ(record, Func::Combine(Func::For(records), counting)->Invoke(record));
        EXPECT_EQ(2, s_CopyCalls);
        Func* single = Func::For(records);
        System::IAsyncResult* request = single->BeginInvoke(record, nullptr, nullptr);
        CopyableRecord* later = single->EndInvoke(request);
        ASSERT_NE(nullptr, later);
        EXPECT_EQ(7, later->value);
        EXPECT_NE(record, later);
    }));
}

// The main panel's news button opens the news overlay the menu made at its awake, reported with
// the build's distribution channel; the overlay's button and the back key close it (the quit
// question stays shut), and a busy menu opens nothing.
TEST_F(GameMenuGatesStartup, TheNewsButtonShowsTheOverlayWhichItsButtonAndTheBackKeyCloseAndABusyMenuOpensNothing)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    std::vector<Cobblecart::MainMenu*> menus = AllOf<Cobblecart::MainMenu>();
    ASSERT_FALSE(menus.empty());
    Cobblecart::MainMenu* menu = menus[0];
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_NE(nullptr, menu->overlayPanel) << "the menu made no news overlay";
    EXPECT_NE(menu->overlayPrefab, menu->overlayPanel);
    EXPECT_FALSE(menu->overlayPanel->get_activeSelf());
    auto* dialog = Cobblecart::GetComponentOf<Cobblecart::MessageDialog>(menu->overlayPanel);
    ASSERT_NE(nullptr, dialog);
    ZizavEngine::GameObject* button = ChildObject(menu->mainPanel, Menus::kNewsButton);
    ASSERT_NE(nullptr, button);
    // The menu scene loaded alone: the reporter the boot scene holds is made here.
    ASSERT_TRUE(s_Harness->Step([] {
        if (!Cobblecart::GenericSingleton<Cobblecart::AnalyticsReporter>::IsInstantiated())
            Cobblecart::AddComponentTo<Cobblecart::AnalyticsReporter>(NewObject("Analytics"));
    }));
    ASSERT_TRUE(Cobblecart::GameConfig::get_AnalyticsEnabled());
    ASSERT_NE(nullptr, Cobblecart::AnalyticsReporter::GetEnabled());

    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::MainMenu::set_IsBusy(true); }));
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, button, 1));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::MainMenu::set_IsBusy(false); }));
    EXPECT_FALSE(menu->overlayPanel->get_activeSelf()) << "a busy menu opened the news";

    const size_t before = plat::AnalyticsClient::Shared().Events().size();
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, button, 1));
    ASSERT_TRUE(menu->overlayPanel->get_activeInHierarchy()) << "the news button opened nothing";
    EXPECT_TRUE(dialog->get_IsOpen());
    // The news read as written, broken into lines that fit the dialog.
    const auto words = [](const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> found;
        for (std::string word; in >> word;)
            found.push_back(word);
        return found;
    };
    EXPECT_EQ(words(Menus::kNewsOverlayText), words(Text(dialog->bodyText->get_text())));
    std::vector<plat::AnalyticsClient::Event> news;
    const std::vector<plat::AnalyticsClient::Event>& all = plat::AnalyticsClient::Shared().Events();
    for (size_t i = before; i < all.size(); ++i)
        if (all[i].name == Menus::kNewsEvent)
            news.push_back(all[i]);
    ASSERT_EQ(1u, news.size());
    EXPECT_EQ(Text(Cobblecart::GameConfig::get_Settings()->Text2), news[0].parameters.at(Menus::kDistributionKey));
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, ChildObject(menu->overlayPanel, Manifest::CakeRace::kDialogButton), 1));
    EXPECT_FALSE(dialog->get_IsOpen());
    EXPECT_FALSE(menu->overlayPanel->get_activeSelf());

    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, button, 1));
    ASSERT_TRUE(dialog->get_IsOpen());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::RaiseKeyPressed(27); }));
    EXPECT_FALSE(menu->overlayPanel->get_activeSelf());
    EXPECT_FALSE(menu->quitConfirm->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
}

// The promotion button shows only while the configuration's seventh switch is on and the player
// has not dismissed it. Pressed, it reports itself and puts the purchase manager's panel in place
// of the main panel, which comes back when that panel closes; with the switch off, or on a busy
// menu, the main panel stays.
TEST_F(GameMenuGatesStartup, ThePromotionButtonShowsOnlyWhenAllowedAndLeadsToThePurchasePanelAndBack)
{
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
    struct Restore
    {
        Cobblecart::GameConfigData* config;
        bool flag;
        ~Restore()
        {
            config->Flag7 = flag;
            Cobblecart::GameProgress::DeleteKey((std::string(Menus::kPromoDismissedPrefix) + Menus::kPromoButton).c_str());
        }
    } restore {config, config->Flag7};
    const std::string dismissedKey = std::string(Menus::kPromoDismissedPrefix) + Menus::kPromoButton;
    struct Case
    {
        bool switchOn;
        bool dismissed;
        bool shown;
    };
    const Case cases[] = {{false, false, false}, {true, false, true}, {true, true, false}, {false, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "switch " << c.switchOn << ", dismissed " << c.dismissed);
        config->Flag7 = c.switchOn;
        Cobblecart::GameProgress::SetBool(dismissedKey.c_str(), c.dismissed);
        ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
        std::vector<Cobblecart::MainMenu*> menus = AllOf<Cobblecart::MainMenu>();
        ASSERT_FALSE(menus.empty());
        ASSERT_TRUE(s_Harness->Frames(2));
        ASSERT_NE(nullptr, menus[0]->promoButton) << "the menu has no promotion button";
        EXPECT_EQ(ChildObject(menus[0]->mainPanel, Menus::kPromoButton), menus[0]->promoButton);
        EXPECT_EQ(c.shown, menus[0]->promoButton->get_activeSelf());
    }

    Cobblecart::GameProgress::SetBool(dismissedKey.c_str(), false);
    config->Flag7 = true;
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    Cobblecart::MainMenu* menu = AllOf<Cobblecart::MainMenu>()[0];
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([] {
        if (!Cobblecart::GenericSingleton<Cobblecart::AnalyticsReporter>::IsInstantiated())
            Cobblecart::AddComponentTo<Cobblecart::AnalyticsReporter>(NewObject("Analytics"));
    }));
    ASSERT_NE(nullptr, Cobblecart::AnalyticsReporter::GetEnabled());
    ASSERT_NE(nullptr, menu->shopPanel);
    auto* shop = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(menu->shopPanel);
    ASSERT_NE(nullptr, shop);
    const auto promoEvents = [] {
        size_t n = 0;
        for (const plat::AnalyticsClient::Event& event : plat::AnalyticsClient::Shared().Events())
            n += event.name == Menus::kPromoEvent ? 1 : 0;
        return n;
    };

    const size_t before = promoEvents();
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::MainMenu::set_IsBusy(true); }));
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, menu->promoButton, 1));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::MainMenu::set_IsBusy(false); }));
    EXPECT_TRUE(menu->mainPanel->get_activeSelf()) << "a busy menu left its main panel";
    EXPECT_EQ(before, promoEvents());

    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, menu->promoButton, 1));
    EXPECT_EQ(before + 1, promoEvents());
    EXPECT_FALSE(menu->mainPanel->get_activeSelf());
    EXPECT_TRUE(menu->shopPanel->get_activeInHierarchy()) << "the purchase panel did not open";
    ASSERT_TRUE(s_Harness->Step([&] { shop->Close(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(menu->mainPanel->get_activeSelf()) << "closing the purchase panel did not bring the menu back";

    // The switch turned off after awake: the button's press leaves the main panel.
    config->Flag7 = false;
    ASSERT_TRUE(s_Harness->Step([&] { menu->ShowCredits(); }));
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
    EXPECT_FALSE(menu->shopPanel->get_activeInHierarchy());
    EXPECT_EQ(before + 1, promoEvents());
}

// The news button's count badge shows the number in both its labels, its plate widened for long
// numbers, and hides for none.
TEST_F(GameMenuGatesStartup, TheCountBadgeShowsItsNumberWidensForLongOnesAndHidesForNone)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    Cobblecart::MainMenu* menu = AllOf<Cobblecart::MainMenu>()[0];
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::GameObject* badge = ChildObject(ChildObject(menu->mainPanel, Menus::kNewsButton), Menus::kCountBadge);
    ASSERT_NE(nullptr, badge) << "the news button has no count badge";
    EXPECT_FALSE(badge->get_activeSelf());
    ZizavEngine::GameObject* plate = ChildObject(badge, Menus::kCountBadgePlate);
    ASSERT_NE(nullptr, plate);
    // One label on the badge writes both texts.
    auto* labels = Cobblecart::GetComponentOf<Cobblecart::MultiTextLabel>(badge);
    ASSERT_NE(nullptr, labels) << "the badge has no one-text label";
    struct Case
    {
        std::int32_t n;
        bool shown;
        float plateScale;
    };
    // Widths 2, 2, 3 (three characters), 4 (five) and 2 again: the plate is drawn two wide.
    const Case cases[] = {{3, true, 1.0f}, {42, true, 1.0f}, {120, true, 1.5f}, {12345, true, 2.0f}, {0, false, 1.0f}, {-5, false, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.n);
        ASSERT_TRUE(s_Harness->Step([&] { menu->SetCount(c.n); }));
        EXPECT_EQ(c.shown, badge->get_activeSelf());
        EXPECT_FLOAT_EQ(c.plateScale, plate->get_transform()->get_localScale().x);
        for (const char* name : Menus::kCountLabels)
        {
            auto* label = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(ChildObject(badge, name));
            ASSERT_NE(nullptr, label) << name;
            EXPECT_EQ(std::to_string(c.n), Text(label->get_text())) << name;
        }
        ASSERT_NE(nullptr, labels->get_Texts());
        EXPECT_EQ(2, labels->get_Texts()->Length());
    }
}

namespace
{
// What the shell was asked to open; nothing is opened.
std::vector<std::string> s_OpenedUrls;
bool RecordUrl(const char* url)
{
    s_OpenedUrls.push_back(url != nullptr ? url : "<null>");
    return true;
}
}

// The side menu waits beyond the view's left edge; its arrow slides it in on its clip, turning
// half round, and out again backward; a tap during the slide, or on a busy menu, does nothing.
// Open, its buttons open the game's two web pages.
TEST_F(GameMenuGatesStartup, TheSideMenusArrowSlidesItInAndOutAndItsButtonsOpenTheWebPages)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    std::vector<Cobblecart::MainMenu*> menus = AllOf<Cobblecart::MainMenu>();
    ASSERT_FALSE(menus.empty());
    Cobblecart::MainMenu* menu = menus[0];
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::GameObject* side = ChildObject(menu->mainPanel, Menus::kSideMenuPath);
    ASSERT_NE(nullptr, side) << "the main panel has no side menu";
    ZizavEngine::GameObject* arrow = ChildObject(side, Menus::kSideMenuArrow);
    ASSERT_NE(nullptr, arrow);
    ZizavEngine::GameObject* website = ChildObject(side, Menus::kWebButtons[0]);
    ZizavEngine::GameObject* support = ChildObject(side, Menus::kWebButtons[1]);
    ASSERT_NE(nullptr, website);
    ASSERT_NE(nullptr, support);
    ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
    ASSERT_NE(nullptr, camera);
    const float leftEdge = camera->get_transform()->get_position().x - camera->get_orthographicSize() * camera->get_aspect();
    // How far round the arrow stands, in degrees about the view axis.
    const auto arrowTurn = [&] {
        const ZizavEngine::Quaternion q = arrow->get_transform()->get_localRotation();
        return 2.0f * std::atan2(std::fabs(q.z), std::fabs(q.w)) * 57.29578f;
    };
    const auto settle = [&] { return s_Harness->Frames(40); };

    EXPECT_FALSE(menu->get_SideMenuOpen());
    EXPECT_NEAR(Menus::kSideMenuClosedAt[0], side->get_transform()->get_localPosition().x, 1e-4f);
    EXPECT_LT(website->get_transform()->get_position().x + 1.0f, leftEdge) << "the closed side menu shows its buttons";
    EXPECT_GT(arrow->get_transform()->get_position().x, leftEdge) << "the arrow is out of view";
    EXPECT_NEAR(0.0f, arrowTurn(), 0.5f);

    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::MainMenu::set_IsBusy(true); }));
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, arrow, 1));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::MainMenu::set_IsBusy(false); }));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(menu->get_SideMenuOpen()) << "a busy menu moved its side menu";
    EXPECT_NEAR(Menus::kSideMenuClosedAt[0], side->get_transform()->get_localPosition().x, 1e-4f);

    struct Step
    {
        const char* name;
        bool open;
        float x;
        float turn;
    };
    const Step steps[] = {{"in", true, Menus::kSideMenuOpenX, 180.0f}, {"out", false, Menus::kSideMenuClosedAt[0], 0.0f}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        const float from = side->get_transform()->get_localPosition().x;
        ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, arrow, 0));
        EXPECT_EQ(step.open, menu->get_SideMenuOpen());
        // Midway, a second toggle is refused.
        ASSERT_TRUE(s_Harness->Frames(3));
        const float midway = side->get_transform()->get_localPosition().x;
        EXPECT_NE(from, midway) << "the side menu did not start to slide";
        EXPECT_NE(step.x, midway) << "the side menu jumped";
        ASSERT_TRUE(s_Harness->Step([&] { menu->ToggleSideMenu(); }));
        EXPECT_EQ(step.open, menu->get_SideMenuOpen()) << "a toggle midway was taken";
        ASSERT_TRUE(settle());
        EXPECT_NEAR(step.x, side->get_transform()->get_localPosition().x, 1e-3f);
        EXPECT_NEAR(Menus::kSideMenuClosedAt[1], side->get_transform()->get_localPosition().y, 1e-4f);
        EXPECT_NEAR(step.turn, arrowTurn(), 0.5f);
        if (!step.open)
            continue;
        EXPECT_GT(website->get_transform()->get_position().x - 1.0f, leftEdge) << "the open side menu hides its buttons";
        s_OpenedUrls.clear();
        const plat::URLOpener previous = plat::SetURLOpener(&RecordUrl);
        ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, website, 1));
        ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, support, 1));
        plat::SetURLOpener(previous);
        EXPECT_EQ((std::vector<std::string> {Menus::kWebAddresses[0], Menus::kWebAddresses[1]}), s_OpenedUrls);
    }

    // Reset stops both clips and turns the arrow back.
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, arrow, 0));
    ASSERT_TRUE(s_Harness->Step([&] { menu->ResetSideMenu(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_NEAR(0.0f, arrowTurn(), 0.5f);
    const float stopped = side->get_transform()->get_localPosition().x;
    ASSERT_TRUE(settle());
    EXPECT_EQ(stopped, side->get_transform()->get_localPosition().x) << "the slide went on after the reset";
}

// The settings panel is made of its prefab at the menu's start, hidden, and the sound toggle
// the menu refreshes is the one in that panel; the settings button opens the made panel and the
// prefab stays as it was.
TEST_F(GameMenuGatesStartup, TheSettingsPanelIsMadeOfItsPrefabAtStartWithItsSoundToggle)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    std::vector<Cobblecart::MainMenu*> menus = AllOf<Cobblecart::MainMenu>();
    ASSERT_FALSE(menus.empty());
    Cobblecart::MainMenu* menu = menus[0];
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_NE(nullptr, menu->settingsPrefab);
    ASSERT_NE(nullptr, menu->settingsPanel) << "the menu made no settings panel";
    EXPECT_NE(menu->settingsPrefab, menu->settingsPanel);
    EXPECT_FALSE(menu->settingsPanel->get_activeSelf());
    EXPECT_FALSE(menu->settingsPrefab->get_activeSelf());
    ASSERT_NE(nullptr, menu->soundToggle);
    EXPECT_EQ(menu->settingsPanel->get_transform(), menu->soundToggle->get_transform()->get_parent()) << "the sound toggle is not the made panel's";

    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, ChildObject(menu->mainPanel, Menus::kSettingsButton), 1));
    ASSERT_TRUE(menu->settingsPanel->get_activeInHierarchy()) << "the settings button opened nothing";
    EXPECT_FALSE(menu->settingsPrefab->get_activeSelf());
    EXPECT_FALSE(menu->mainPanel->get_activeSelf());
    // The toggle's label follows the sound switch in the made panel.
    auto* label = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(ChildObject(menu->soundToggle, Menus::kButtonLabel));
    ASSERT_NE(nullptr, label);
    const std::string before = Text(label->get_text());
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, menu->soundToggle, 1));
    EXPECT_NE(before, Text(label->get_text()));
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, menu->soundToggle, 1));
    EXPECT_EQ(before, Text(label->get_text()));
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, ChildObject(menu->settingsPanel, Menus::kCloseButton), 1));
    EXPECT_FALSE(menu->settingsPanel->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
}

TEST_F(GameMenuGatesStartup, TheLargePacksRibbonShowsHowMuchMoreItGivesPerUnitOfMoney)
{
    namespace Bonus = Manifest::BonusLabel;
    // Price texts: thousands separators and surrounding blanks pass, anything else is 0.
    const std::vector<std::pair<std::string, float>> prices {
        {"4.99", 4.99f}, {"1,234.50", 1234.5f}, {" 2 ", 2.0f}, {"$4.99", 0.0f}, {"", 0.0f}, {"abc", 0.0f}, {"4.99 EUR", 0.0f}};
    for (const auto& [text, value] : prices)
        EXPECT_FLOAT_EQ(value, Cobblecart::BonusPercentLabel::ParsePrice(text)) << text;
    EXPECT_EQ("+150%", Cobblecart::BonusPercentLabel::FormatBonus(1.5f));
    EXPECT_EQ("+0%", Cobblecart::BonusPercentLabel::FormatBonus(0.0f));

    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    std::vector<Cobblecart::MainMenu*> menus = AllOf<Cobblecart::MainMenu>();
    ASSERT_FALSE(menus.empty());
    Cobblecart::MainMenu* menu = menus[0];
    ASSERT_TRUE(s_Harness->Step([&] { menu->shopPanel->SetActive(true); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::GameObject* pages = ChildObject(menu->shopPanel, Manifest::Shop::kPagesObject);
    ZizavEngine::GameObject* card = ChildObject(ChildObject(pages, Manifest::Shop::kPageNames[0]), "Product37");
    ASSERT_NE(nullptr, card);
    ZizavEngine::GameObject* ribbon = ChildObject(card, Bonus::kObject);
    ASSERT_NE(nullptr, ribbon);
    auto* label = Cobblecart::GetComponentOf<Cobblecart::BonusPercentLabel>(ribbon);
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(36, label->referenceProductId);
    EXPECT_EQ(Cobblecart::GetComponentOf<Cobblecart::ShopProductButton>(card), label->offer);
    ASSERT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(ribbon));
    ASSERT_NE(nullptr, label->get_Texts());
    ASSERT_EQ(1, label->get_Texts()->Length());
    ZizavEngine::TextMesh* text = (*label->get_Texts())[0];
    // Before the store's products are known: no bonus.
    auto& billing = Cobblecart::SimulatedBilling::Default();
    if (billing.GetProducts().empty())
    {
        EXPECT_EQ(0.0f, label->ComputeBonus());
        EXPECT_EQ("+0% more coins", Text(text->get_text()));
    }
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance()->LoadProducts(); }));
    // 3000 coins for 4.99 against 500 for 0.99: about 19 % more per unit of money, translated.
    EXPECT_NEAR((3000.0f / 4.99f) / (500.0f / 0.99f) - 1.0f, label->ComputeBonus(), 1e-5f);
    EXPECT_EQ("+19% more coins", Text(text->get_text()));
    // The store's prices change: the ribbon follows the new product list.
    Cobblecart::BillingProduct small;
    Cobblecart::BillingProduct large;
    for (const Cobblecart::BillingProduct& product : billing.GetProducts())
    {
        if (product.virtualName == Cobblecart::PanelHost::ProductNameOf(36))
            small = product;
        if (product.virtualName == Cobblecart::PanelHost::ProductNameOf(37))
            large = product;
    }
    ASSERT_FALSE(small.virtualName.empty());
    ASSERT_FALSE(large.virtualName.empty());
    const auto reload = [&](const Cobblecart::BillingProduct& changed) {
        return s_Harness->Step([&] {
            billing.SetProduct(changed);
            Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance()->LoadProducts();
        });
    };
    Cobblecart::BillingProduct dearer = small;
    dearer.priceMicros = 1990000;
    ASSERT_TRUE(reload(dearer));
    EXPECT_NEAR((3000.0f / 4.99f) / (500.0f / 1.99f) - 1.0f, label->ComputeBonus(), 1e-5f);
    EXPECT_EQ("+139% more coins", Text(text->get_text()));
    // A store price that is no number gives no bonus.
    Cobblecart::BillingProduct unpriced = small;
    unpriced.priceMicros = 0;
    unpriced.localizedPrice = "free";
    ASSERT_TRUE(reload(unpriced));
    EXPECT_EQ(0.0f, Cobblecart::BonusPercentLabel::GetPriceValue(36));
    EXPECT_EQ("+0% more coins", Text(text->get_text()));
    // Without the offer's second product shown, nor a product of the catalogue: nothing.
    EXPECT_EQ(0.0f, Cobblecart::BonusPercentLabel::GetPriceValue(99));
    ASSERT_TRUE(reload(small));
    EXPECT_EQ("+19% more coins", Text(text->get_text()));
    ASSERT_TRUE(s_Harness->Step([&] { menu->shopPanel->SetActive(false); }));
}

} // namespace
}
