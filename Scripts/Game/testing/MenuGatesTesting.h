// The menu and level pieces' booted suites: the game on a copy of the data set with scripted
// pointer input, the level scene loaded alone, and objects made by the tests.
#pragma once

#include "Content/Manifest/levels/Level.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <vector>

namespace menu_gates_testing
{
inline ZizavEngine::GameObject* ChildObject(ZizavEngine::GameObject* parent, const char* name)
{
    ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
    return child != nullptr ? child->get_gameObject() : nullptr;
}

template<class T>
inline plat::do2rur::Array<T>* ArrayOf(std::initializer_list<T> values)
{
    auto* array = plat::do2rur::NewArray<T>(static_cast<std::int32_t>(values.size()));
    std::int32_t i = 0;
    for (T value : values)
        (*array)[i++] = value;
    return array;
}

class MenuGatesStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-gates-XXXXXX");
        Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness, s_RegisterMore));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
    }

    // A fresh load of the level scene, once its level object is there.
    static Cobblecart::LevelManager* LoadLevel()
    {
        if (!LoadSceneAlone(*s_Harness, Manifest::Level::kSceneName))
            return nullptr;
        for (int frame = 0; frame < 300; ++frame)
        {
            if (std::vector<Cobblecart::LevelManager*> levels = AllOf<Cobblecart::LevelManager>(); !levels.empty() && levels[0]->get_Contraption() != nullptr)
                return levels[0];
            if (!s_Harness->Frames(1))
                return nullptr;
        }
        return nullptr;
    }
    static ZizavEngine::GameObject* NewObject(const char* name, ZizavEngine::GameObject* parent = nullptr)
    {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
        if (parent != nullptr)
            object->get_transform()->SetParent(parent->get_transform(), false);
        return object;
    }

    // Scripts a suite registers with the boot, before its set-up runs.
    static inline void (*s_RegisterMore)() = nullptr;
    static inline std::filesystem::path* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
};
} // namespace menu_gates_testing
