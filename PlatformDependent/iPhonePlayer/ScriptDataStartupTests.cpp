// The shell and the engine on the default data set: the cart's set-up script runs with the
// field values the level stores (a list and references to other script components included),
// its class keeps one command list per transfer kind through which a copy of the cart is
// written, read and remapped and its fields are described, the track settings load from the
// project's resources by path,
// the game's run-on-load methods run around the first scene and the low-memory notice reaches
// the scripts. The engine starts once per process; CTest runs this suite on its own.
#include "Classes/ShellMain.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Resources.h"
#include "Content/Manifest/engine/Text.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Nubo/fields/ScriptFieldSerialization.h"
#include "Runtime/Player/LowMemory.h"
#include "Runtime/Scripting/BuiltinResourceManager.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Scripts/Content/CartSetup.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace
{
// The script component of the class on the game object, or anywhere when none is given.
NuboBehaviour* FindScriptBehaviour(ScriptingClassPtr klass, const GameObject* on = nullptr)
{
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<NuboBehaviour>(), behaviours);
    for (Object* object : behaviours)
    {
        NuboBehaviour* behaviour = static_cast<NuboBehaviour*>(object);
        if (behaviour->GetScriptClass() == klass && (on == nullptr || behaviour->GetGameObjectPtr() == on))
            return behaviour;
    }
    return nullptr;
}

template<class T>
T* FindScriptComponent()
{
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<NuboBehaviour>(), behaviours);
    for (Object* object : behaviours)
    {
        NuboBehaviour* behaviour = static_cast<NuboBehaviour*>(object);
        if (behaviour->GetScriptClass() == T::StaticClass())
            return static_cast<T*>(behaviour->GetInstance());
    }
    return nullptr;
}

Garage::CartSetup* FindCartSetup()
{
    return FindScriptComponent<Garage::CartSetup>();
}

GameObject* GameObjectOf(ZizavEngine::Object* wrapper)
{
    Object* object = static_cast<Object*>(wrapper != nullptr ? wrapper->GetCachedPtr() : nullptr);
    return object != nullptr && object->Is<GameObject>() ? static_cast<GameObject*>(object) : nullptr;
}

TEST(ScriptDataStartup, StoredFieldsResourcesRunOnLoadMethodsAndTheLowMemoryNoticeReachTheScripts)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(2));

        namespace Setup = Manifest::Garage::Setup;
        Garage::CartSetup* setup = FindCartSetup();
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(setup->laps, Setup::kLaps);
        EXPECT_EQ(setup->topSpeed, Setup::kTopSpeed);
        ASSERT_NE(setup->driver, nullptr);
        EXPECT_EQ(setup->driver->ToUtf8(), Setup::kDriver);
        EXPECT_EQ(setup->GetGearing().ratio, Setup::kGearRatio);
        EXPECT_EQ(setup->GetGearing().gears, Setup::kGears);
        ASSERT_NE(setup->checkpoints, nullptr);
        ASSERT_EQ(setup->checkpoints->Length(), 3);
        EXPECT_EQ((*setup->checkpoints)[2], Setup::kCheckpoints[2]);
        ASSERT_NE(setup->splits, nullptr);
        const int splitCount = static_cast<int>(sizeof(Setup::kSplits) / sizeof(Setup::kSplits[0]));
        ASSERT_EQ(setup->splits->Count(), splitCount);
        for (int i = 0; i < splitCount; ++i)
            EXPECT_EQ((*setup->splits)[i], Setup::kSplits[i]) << i;
        // Script components stored before and after the set-up are both its live components.
        Garage::CartHeartbeat* heartbeat = FindScriptComponent<Garage::CartHeartbeat>();
        Garage::PitCrew* pitCrew = FindScriptComponent<Garage::PitCrew>();
        ASSERT_NE(heartbeat, nullptr);
        ASSERT_NE(pitCrew, nullptr);
        EXPECT_EQ(setup->heartbeat, heartbeat);
        EXPECT_EQ(setup->pitCrew, pitCrew);
        EXPECT_NE(pitCrew->GetCachedPtr(), nullptr);
        GameObject* goal = GameObjectOf(setup->goal);
        ASSERT_NE(goal, nullptr);
        EXPECT_STREQ(goal->GetName(), Manifest::Garage::kGoal);

        // Letter case of the path does not matter; an unknown path gives null.
        ZizavEngine::Object* loaded = ZizavEngine::Resources::Load(System::String::New(Manifest::Resources::kTrackSettings));
        ASSERT_NE(loaded, nullptr);
        auto* track = plat::do2rur::As<Garage::TrackSettings>(loaded);
        ASSERT_NE(track, nullptr);
        ASSERT_NE(track->trackName, nullptr);
        EXPECT_EQ(track->trackName->ToUtf8(), Manifest::Resources::kTrackName);
        EXPECT_EQ(track->length, Manifest::Resources::kTrackLength);
        EXPECT_EQ(ZizavEngine::Resources::Load(System::String::New("TRACKS/garage")), loaded);
        EXPECT_EQ(ZizavEngine::Resources::Load(System::String::New("Tracks/Missing")), nullptr);
        // The built-in resources are served by name and class once the engine's graphics started.
        auto* fontType = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &ZizavEngine::Font::StaticClass()->type));
        ZizavEngine::Object* builtinFont = ZizavEngine::Resources::GetBuiltinResource(fontType, System::String::New(Manifest::Text::kBuiltinFont));
        ASSERT_NE(builtinFont, nullptr);
        auto* fontObject = static_cast<Object*>(builtinFont->GetCachedPtr());
        ASSERT_NE(fontObject, nullptr);
        EXPECT_STREQ(fontObject->GetName(), Manifest::Text::kBuiltinFont);
        EXPECT_EQ(ZizavEngine::Resources::GetBuiltinResource(fontType, System::String::New("Missing.ttf")), nullptr);
        // Deleting a loaded built-in resource deletes its object; a second delete, and one of
        // a name that is not registered, change nothing.
        BuiltinResourceManager& builtins = GetBuiltinResourceManager();
        const RuntimeTypeInfo* fontClass = fontObject->GetRuntimeType();
        Object* bold = builtins.GetResource(fontClass, Manifest::Text::kBoldFont);
        ASSERT_NE(bold, nullptr);
        const int32_t boldID = bold->GetInstanceID();
        builtins.DeleteResource(fontClass, Manifest::Text::kBoldFont);
        EXPECT_EQ(Object::IDToPointer(boldID), nullptr);
        builtins.DeleteResource(fontClass, Manifest::Text::kBoldFont);
        builtins.DeleteResource(fontClass, "Missing.ttf");
        EXPECT_EQ(Object::IDToPointer(fontObject->GetInstanceID()), fontObject);

        // The boot methods ran once each, around the first scene's awake.
        const Garage::BootJournal& boot = Garage::GetBootJournal();
        EXPECT_EQ(boot.beforeCalls, 1);
        EXPECT_EQ(boot.afterCalls, 1);
        EXPECT_EQ(boot.awakesBefore, 0);
        EXPECT_EQ(boot.awakesAfter, 1);

        // The system's low-memory notice reaches the scripts.
        const int32_t lowMemoryCalls = ZizavEngine::Application::GetLowMemoryCount();
        PlayerLowMemory();
        EXPECT_EQ(ZizavEngine::Application::GetLowMemoryCount(), lowMemoryCalls + 1);

        // The set-up's class keeps its command lists, built at its first transfer, one per
        // cached transfer kind: binary read, write, type tree, remap (references only), checked
        // read.
        NuboBehaviour* setupComponent = FindScriptBehaviour(Garage::CartSetup::StaticClass());
        ASSERT_NE(setupComponent, nullptr);
        ASSERT_NE(setupComponent->GetScriptCache(), nullptr);
        const ScriptSerializationCache* lists = setupComponent->GetScriptCache()->serializationCache;
        ASSERT_NE(lists, nullptr);
        std::vector<std::pair<int, int>> keys;
        for (int i = 0; i < lists->count; ++i)
            keys.emplace_back(lists->slots[i].kind, lists->slots[i].referencesOnly);
        EXPECT_EQ(keys, (std::vector<std::pair<int, int>> {{1, 0}, {3, 0}, {6, 0}, {7, 1}, {5, 0}}));
        for (int i = 0; i < lists->count; ++i)
            EXPECT_FALSE(lists->slots[i].list.commands.empty()) << i;
        // Its fields are described by name after the engine fields.
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        setupComponent->TransferGenerateTypeTree(build);
        for (const char* field : {"laps", "topSpeed", "driver", "goal", "gearing", "checkpoints", "splits", "heartbeat", "pitCrew"})
            EXPECT_NE(tree.FindChild(0, field), TypeTree::kNoNode) << field;
        // A copy of the cart is written and read back through the lists; its reference to the
        // heartbeat on the cart names the copy's heartbeat, those to objects outside the cart
        // stay.
        GameObject& cart = setupComponent->GetGameObject();
        Object* copied = nullptr;
        ASSERT_TRUE(harness.Step([&] { copied = CloneObject(cart); }));
        ASSERT_NE(copied, nullptr);
        ASSERT_TRUE(copied->Is<GameObject>());
        GameObject& cartCopy = *static_cast<GameObject*>(copied);
        NuboBehaviour* copiedSetupComponent = FindScriptBehaviour(Garage::CartSetup::StaticClass(), &cartCopy);
        NuboBehaviour* copiedHeartbeat = FindScriptBehaviour(Garage::CartHeartbeat::StaticClass(), &cartCopy);
        ASSERT_NE(copiedSetupComponent, nullptr);
        ASSERT_NE(copiedHeartbeat, nullptr);
        auto* copiedSetup = static_cast<Garage::CartSetup*>(copiedSetupComponent->GetInstance());
        ASSERT_NE(copiedSetup, nullptr);
        EXPECT_NE(copiedSetup, setup);
        EXPECT_EQ(copiedSetup->laps, Setup::kLaps);
        EXPECT_EQ(copiedSetup->topSpeed, Setup::kTopSpeed);
        ASSERT_NE(copiedSetup->driver, nullptr);
        EXPECT_EQ(copiedSetup->driver->ToUtf8(), Setup::kDriver);
        EXPECT_EQ(copiedSetup->GetGearing().gears, Setup::kGears);
        ASSERT_NE(copiedSetup->checkpoints, nullptr);
        EXPECT_NE(copiedSetup->checkpoints, setup->checkpoints);
        ASSERT_EQ(copiedSetup->checkpoints->Length(), 3);
        EXPECT_EQ((*copiedSetup->checkpoints)[2], Setup::kCheckpoints[2]);
        ASSERT_NE(copiedSetup->splits, nullptr);
        EXPECT_EQ(copiedSetup->splits->Count(), splitCount);
        EXPECT_EQ(copiedSetup->heartbeat, copiedHeartbeat->GetInstance());
        EXPECT_EQ(copiedSetup->pitCrew, pitCrew);
        EXPECT_EQ(GameObjectOf(copiedSetup->goal), goal);

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
