// The level panels' booted suites: the machine suite's player in the data set's level, the
// level's commands and animation relays heard, objects made by a test destroyed after it, and
// copies of the panels the data set keeps under the level camera.
#pragma once

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelPanels.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/FocusController.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/results/LevelResultPanel.h"
#include "Scripts/Game/rewards/LevelRewardOffers.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/ui/ButtonHelpers.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/levelselect/NewItemHighlighter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace level_panels_testing
{
namespace Panels = Manifest::LevelPanels;
using Cobblecart::GetComponentOf;
using Cobblecart::IsAlive;
using ZizavEngine::GameObject;

// Process-wide rather than members of the fixture, because the listeners are plain functions with
// no test object to write to. Each SetUp empties both lists, so a test reads only what was heard
// since its own start.
inline std::vector<int> s_Commands;
inline std::vector<Cobblecart::AnimationRelayEvent> s_Relayed;

inline void OnCommand(System::Object*, const Cobblecart::GameCommandEvent& event)
{
    s_Commands.push_back(event.command);
}

inline void OnRelayed(System::Object*, const Cobblecart::AnimationRelayEvent& event)
{
    s_Relayed.push_back(event);
}

inline System::Object* BoxInt(std::int32_t value)
{
    // The class handed over must match what lies at the address: a std::int32_t, hence corlib's
    // Int32.
    return reinterpret_cast<System::Object*>(do2rur_value_box(do2rur_class_from_name(do2rur_get_corlib(), "System", "Int32"), &value));
}

inline GameObject* Child(GameObject* parent, const char* name)
{
    // A null or destroyed parent and a name that is not found both give null, so calls can be
    // nested without a check between them.
    ZizavEngine::Transform* found = IsAlive(parent) ? parent->get_transform()->Find(System::String::New(name)) : nullptr;
    return IsAlive(found) ? found->get_gameObject() : nullptr;
}

inline std::string TextOf(GameObject* object)
{
    auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(object);
    return IsAlive(mesh) && mesh->get_text() != nullptr ? mesh->get_text()->ToUtf8() : std::string("<none>");
}

class LevelPanelsStartup : public MachineTesting::MachineStartup
{
protected:
    void SetUp() override
    {
        s_Commands.clear();
        s_Relayed.clear();
        // An empty cell list gives a fresh level whose stored machine has been cleared, with zero
        // parts expected. The listeners are added only afterwards, so commands sent during the
        // load and the skipped intro stay out of the lists.
        ASSERT_NE(nullptr, Build({}));
        ASSERT_TRUE(s_Harness->Step([] {
            // The target is null since the handler is a static function; TearDown has to pass the
            // same pair to take it off again.
            Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(nullptr, &OnCommand);
            Cobblecart::TypedEvent<Cobblecart::AnimationRelayEvent>::AddListener(nullptr, &OnRelayed);
        }));
    }
    void TearDown() override
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(nullptr, &OnCommand);
            Cobblecart::TypedEvent<Cobblecart::AnimationRelayEvent>::RemoveListener(nullptr, &OnRelayed);
            // A test may already have destroyed some of its objects, so only those still alive are
            // destroyed here.
            for (GameObject* made : m_Made.Objects())
                if (IsAlive(made))
                    ZizavEngine::Object::Destroy(made);
            // The player is booted once for the suite, so its progress carries over from test to
            // test unless it is put back.
            Cobblecart::GameProgress::SetCurrencyB(0);
        }));
        m_Made.clear();
        // Destroyed objects go at the end of a frame; these frames let that happen before the next
        // test begins.
        ASSERT_TRUE(s_Harness->Frames(2));
    }

    // What the data set holds under the level camera, waiting inactive.
    static GameObject* CameraChild(const char* name)
    {
        ::GameObject* camera = ::FindRoot(Manifest::Level::kCamera);
        // The search works on the engine's own object, while the tests use its script wrapper.
        // Without a camera the null passes on through Child.
        auto* eye = camera != nullptr ? static_cast<GameObject*>(Scripting::ScriptingWrapperFor(camera)) : nullptr;
        return Child(eye, name);
    }
    static GameObject* ResultTemplate() { return CameraChild(Panels::kResultPanel); }
    // An inactive copy of the data set's object beside it.
    GameObject* CopyOf(const char* name)
    {
        // No step is opened here, unlike in ShowResultPanel, so the caller should already be
        // inside one.
        GameObject* original = CameraChild(name);
        if (!IsAlive(original))
            return nullptr;
        auto* copy = static_cast<GameObject*>(ZizavEngine::Object::Instantiate(original));
        // A copy made without a parent lands at the scene's root; this puts it under the same
        // parent as the original.
        copy->get_transform()->set_parent(original->get_transform()->get_parent());
        m_Made.push_back(copy);
        return copy;
    }

    // A copy of the panel beside the template, shown once the level's state and coins are set.
    Cobblecart::LevelResultPanel* ShowResultPanel(bool canContinue, int counterE)
    {
        // An ASSERT inside the lambda leaves only the lambda, so with no template the frames below
        // still run and null is returned.
        Cobblecart::LevelResultPanel* panel = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            GameObject* original = ResultTemplate();
            ASSERT_TRUE(IsAlive(original));
            // The copy takes over the template's active state. Were the template active, the copy
            // would wake at once, before the values below are set.
            EXPECT_FALSE(original->get_activeSelf());
            auto* copy = static_cast<GameObject*>(ZizavEngine::Object::Instantiate(original));
            copy->get_transform()->set_parent(original->get_transform()->get_parent());
            m_Made.push_back(copy);
            // Both values are written while the copy is still inactive, so they are in place when
            // SetActive wakes its scripts.
            Cobblecart::LevelRewardOffers::Of(m_Level)->canContinue = canContinue;
            Cobblecart::GameProgress::SetCounterE(counterE);
            copy->SetActive(true);
            panel = GetComponentOf<Cobblecart::LevelResultPanel>(copy);
        }));
        EXPECT_TRUE(s_Harness->Frames(2));
        return panel;
    }

    // A focus controller on an object of its own at (0, 0, -10).
    Cobblecart::FocusController* MakeFocus()
    {
        Cobblecart::FocusController* focus = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* eye = plat::do2rur::New<GameObject>(System::String::New("FocusEye"));
            // Placed before the component is added, so the controller already wakes at this
            // position.
            eye->get_transform()->set_position(ZizavEngine::Vector3 {0, 0, -10});
            m_Made.push_back(eye);
            focus = Cobblecart::AddComponentTo<Cobblecart::FocusController>(eye);
        }));
        return focus;
    }
    // The data set's pulsing button as a level's button for the level name, at (3, 2).
    Cobblecart::NewItemHighlighter* MakeLevelItem(const char* levelName)
    {
        // Remains null when the prefab cannot be loaded. No frames are run after the step, so a
        // caller that needs the item started has to run them.
        Cobblecart::NewItemHighlighter* made = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* prefab = plat::do2rur::As<GameObject>(ZizavEngine::Resources::Load(System::String::New(Manifest::Menus::kPulseButtonResource)));
            ASSERT_TRUE(IsAlive(prefab));
            auto* item = static_cast<GameObject*>(ZizavEngine::Object::Instantiate(prefab));
            item->get_transform()->set_position(ZizavEngine::Vector3 {3, 2, 0});
            m_Made.push_back(item);
            // The button with its level name, and then the relay, go on first, so both are present
            // when the highlighter is added.
            Cobblecart::AddComponentTo<Cobblecart::LevelButton>(item)->levelName = System::String::New(levelName);
            Cobblecart::AddComponentTo<Cobblecart::AnimationRelay>(item);
            made = Cobblecart::AddComponentTo<Cobblecart::NewItemHighlighter>(item);
        }));
        return made;
    }
    static std::int32_t Seen(const char* name)
    {
        // The key comes from the highlighter's own function, so the test reads the same entry that
        // the game code names.
        return Cobblecart::GameProgress::GetPrefixedInt2(Cobblecart::NewItemHighlighter::SeenKeyFor(System::String::New(name))->ToUtf8());
    }

    // Whatever is pushed here is destroyed by TearDown; the helpers push an object as soon as it
    // is made or placed.
    MadeObjects m_Made;
};

inline GameObject* NewChild(const char* name, GameObject* parent)
{
    // The new object is not recorded in m_Made. A child goes together with its parent, but one
    // made with a null parent stays at the root and must be recorded by the caller.
    auto* object = plat::do2rur::New<GameObject>(System::String::New(name));
    if (parent != nullptr)
        object->get_transform()->set_parent(parent->get_transform());
    return object;
}
} // namespace level_panels_testing
