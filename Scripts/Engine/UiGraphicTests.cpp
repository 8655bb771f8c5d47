#include "Scripts/Engine/UiGraphic.h"

#include "Platform/ScriptRuntime/Script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace uigraphictest
{
using ZizavEngine::Color;
using ZizavEngine::Vector2;
using ZizavEngine::UI::UiGraphic;

enum class Fill : std::int32_t
{
    Horizontal = 0,
    Vertical = 1,
};

struct Outcome
{
    bool changed;
    bool dirty;
    // The field holds the new value (by identity for references) after the call.
    bool holdsNew;
};

template<class T>
bool Holds(const T& field, const T& value)
{
    if constexpr (std::is_pointer_v<T>)
        return field == value;
    else
        return ZizavEngine::UI::detail::SameValue(field, value);
}

template<class T>
Outcome Assign(T stored, T value)
{
    UiGraphic* graphic = plat::do2rur::New<UiGraphic>();
    EXPECT_FALSE(graphic->get_IsDirty());
    T field = stored;
    const bool changed = graphic->SetPropertyValue(field, value);
    return Outcome {changed, graphic->get_IsDirty(), Holds(field, value)};
}

TEST(UiGraphic, APropertyIsStoredAndItsGraphicMarkedDirtyOnlyWhenTheValueChanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    System::String* wheel = System::String::New("wheel");
    System::String* sameText = System::String::New("wheel");
    System::String* other = System::String::New("crate");
    const struct
    {
        const char* what;
        std::function<Outcome()> assign;
        bool changed;
        // Only where the value is unchanged yet not the stored one: the stored object stays.
        bool keepsStored;
    } cases[] = {
        {"bool, equal", [] { return Assign(true, true); }, false, false},
        {"bool, different", [] { return Assign(false, true); }, true, false},
        {"int32, equal", [] { return Assign<std::int32_t>(7, 7); }, false, false},
        {"int32, different", [] { return Assign<std::int32_t>(7, -7); }, true, false},
        {"enumeration, equal", [] { return Assign(Fill::Vertical, Fill::Vertical); }, false, false},
        {"enumeration, different", [] { return Assign(Fill::Horizontal, Fill::Vertical); }, true, false},
        {"colour, equal", [] { return Assign(Color {0.1f, 0.2f, 0.3f, 1.0f}, Color {0.1f, 0.2f, 0.3f, 1.0f}); }, false, false},
        {"colour, alpha only", [] { return Assign(Color {0.1f, 0.2f, 0.3f, 1.0f}, Color {0.1f, 0.2f, 0.3f, 0.5f}); }, true, false},
        {"colour, red only", [] { return Assign(Color {0.1f, 0.2f, 0.3f, 1.0f}, Color {0.2f, 0.2f, 0.3f, 1.0f}); }, true, false},
        {"colour, the same NaN", [nan] { return Assign(Color {nan, 0.0f, 0.0f, 1.0f}, Color {nan, 0.0f, 0.0f, 1.0f}); }, false, false},
        {"colour, signed zeros", [] { return Assign(Color {0.0f, 0.0f, 0.0f, 1.0f}, Color {-0.0f, 0.0f, 0.0f, 1.0f}); }, false, false},
        {"vector, equal", [] { return Assign(Vector2 {2.0f, -3.0f}, Vector2 {2.0f, -3.0f}); }, false, false},
        {"vector, y only", [] { return Assign(Vector2 {2.0f, -3.0f}, Vector2 {2.0f, 3.0f}); }, true, false},
        {"vector, NaN against a number", [nan] { return Assign(Vector2 {nan, 1.0f}, Vector2 {0.0f, 1.0f}); }, true, false},
        {"references, both null", [] { return Assign<System::String*>(nullptr, nullptr); }, false, false},
        {"references, null then an object", [wheel] { return Assign<System::String*>(nullptr, wheel); }, true, false},
        {"references, an object then null", [wheel] { return Assign<System::String*>(wheel, nullptr); }, true, false},
        {"references, the same object", [wheel] { return Assign(wheel, wheel); }, false, false},
        {"references, equal by the object's own equality", [wheel, sameText] { return Assign(wheel, sameText); }, false, true},
        {"references, different", [wheel, other] { return Assign(wheel, other); }, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Outcome outcome = c.assign();
        EXPECT_EQ(c.changed, outcome.changed);
        EXPECT_EQ(c.changed, outcome.dirty);
        EXPECT_EQ(!c.keepsStored, outcome.holdsNew);
    }
}

TEST(UiGraphic, AnUnchangedAssignmentLeavesAGraphicMarkedEarlierDirty)
{
    UiGraphic* graphic = plat::do2rur::New<UiGraphic>();
    std::int32_t width = 3;
    EXPECT_TRUE(graphic->SetPropertyValue(width, 4));
    EXPECT_FALSE(graphic->SetPropertyValue(width, 4));
    EXPECT_EQ(4, width);
    EXPECT_TRUE(graphic->get_IsDirty());
}
}
