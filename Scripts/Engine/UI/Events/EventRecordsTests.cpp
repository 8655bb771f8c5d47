/*
 * Checks the record defaults and the press target rule, the type check that guards dispatch, and
 * two helpers that feed the records: choosing a move direction and ordering raycast results.
 * Records are made with a null event system, because none of the paths tested here reaches it.
 */
#include "Scripts/Engine/UI/Events/EventRecords.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/UI/Events/EventDispatch.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Events/InputModuleBase.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ZizavEngine::EventSystems;

TEST(EventRecordsTests, APointerRecordStartsAsTheLeftMouseButtonWithTheDragThresholdAndNothingHovered)
{
    auto* p = plat::do2rur::New<PointerEventInfo>(static_cast<EventSystem*>(nullptr));
    EXPECT_EQ(-1, p->pointerId);
    EXPECT_TRUE(p->useDragThreshold);
    EXPECT_EQ(0, p->hoveredObjects->Count());
    EXPECT_EQ(PointerButton::Left, p->button);
    EXPECT_FALSE(p->get_used());
    p->Use();
    EXPECT_TRUE(p->get_used());
    p->Reset();
    EXPECT_FALSE(p->get_used());
    EXPECT_FALSE(p->IsPointerMoving());
    // The squares add up to 0 + 0.25, which is above 0, so a negative or single-axis movement
    // counts as well.
    p->delta = ZizavEngine::Vector2 {0.0f, -0.5f};
    EXPECT_TRUE(p->IsPointerMoving());
    // The current raycast of a new record has no raycaster, so there is no camera to return.
    EXPECT_EQ(nullptr, p->get_hoverCamera());
}

TEST(EventRecordsTests, OnlyAChangedPressTargetMovesTheOldOneToTheLastPressTarget)
{
    auto* p = plat::do2rur::New<PointerEventInfo>(static_cast<EventSystem*>(nullptr));
    // Two more records serve as distinct addresses. This works only because set_pressTarget stores
    // and compares the pointers and never follows them.
    auto* a = reinterpret_cast<ZizavEngine::GameObject*>(plat::do2rur::New<PointerEventInfo>(static_cast<EventSystem*>(nullptr)));
    auto* b = reinterpret_cast<ZizavEngine::GameObject*>(plat::do2rur::New<PointerEventInfo>(static_cast<EventSystem*>(nullptr)));
    p->set_pressTarget(a);
    EXPECT_EQ(nullptr, p->lastPressTarget);
    p->set_pressTarget(b);
    EXPECT_EQ(a, p->lastPressTarget);
    // The repeated value is the case that matters: without the comparison, lastPressTarget would
    // become b here.
    p->set_pressTarget(b);
    EXPECT_EQ(a, p->lastPressTarget);
    EXPECT_EQ(b, p->get_pressTarget());
}

TEST(EventRecordsTests, ARecordOfTheWrongKindIsRefusedByNameAndTheRightOneComesBackAsItIs)
{
    BaseEventInfo* pointer = plat::do2rur::New<PointerEventInfo>(static_cast<EventSystem*>(nullptr));
    EXPECT_EQ(pointer, EventDispatch::CastEventInfo<PointerEventInfo>(pointer));
    // A derived record is accepted where the base type is expected.
    EXPECT_EQ(pointer, EventDispatch::CastEventInfo<BaseEventInfo>(pointer));
    try
    {
        EventDispatch::CastEventInfo<AxisEventInfo>(pointer);
        // Reached only when the cast did not throw, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "a pointer record passed as a move record";
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        const std::string message = e.Get()->get_Message()->ToUtf8();
        EXPECT_NE(std::string::npos, message.find("PointerEventInfo")) << message;
        EXPECT_NE(std::string::npos, message.find("AxisEventInfo")) << message;
    }
    // A null record is an error as well and does not come back as null.
    EXPECT_THROW(EventDispatch::CastEventInfo<AxisEventInfo>(nullptr), plat::do2rur::ManagedException);
}

TEST(EventRecordsTests, MoveDirectionsFollowTheDeadZoneAndTiesGoToTheVerticalAxis)
{
    // The length of the vector counts, not one axis: (0.5, 0.3) has a squared length of 0.34 and
    // gives None, while (0.5, 0.5) has 0.5 and gives Up, although neither component reaches 0.6.
    // An input of exactly 0.6 already counts as a move.
    const struct
    {
        float x, y;
        MoveDirection expected;
    } cases[] = {
        {0.5f, 0.3f, MoveDirection::None},
        {0.6f, 0.0f, MoveDirection::Right},
        {-0.7f, 0.1f, MoveDirection::Left},
        {0.5f, 0.5f, MoveDirection::Up},
        {-0.5f, -0.5f, MoveDirection::Down},
        {0.0f, 0.0f, MoveDirection::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, InputModuleBase::DetermineMoveDirection(c.x, c.y)) << c.x << ", " << c.y;
    // The third argument replaces the default dead zone; 0.2 is above 0.1 and so gives a
    // direction.
    EXPECT_EQ(MoveDirection::Right, InputModuleBase::DetermineMoveDirection(0.2f, 0.0f, 0.1f));
}

TEST(EventRecordsTests, ResultsOfOneRaycasterSortByOrderThenDepthThenNearestThenIndex)
{
    // The arguments stand in the order in which the keys are compared. The raycaster stays null in
    // every result, so the comparison falls to these four.
    const auto result = [](std::int32_t order, std::int32_t depth, float distance, float index) {
        RaycastResult r {};
        r.sortingOrder = order;
        r.depth = depth;
        r.distance = distance;
        r.index = index;
        return r;
    };
    // An expected -1 puts a first. In the first row a wins on sorting order 2 against 1, although
    // its depth, distance and index are all worse, which shows that the later keys are not
    // consulted. The last row fixes that a NaN distance sorts before 0 and is not treated as a
    // tie, since the index would then put b first.
    const struct
    {
        RaycastResult a, b;
        int expected;
    } cases[] = {
        {result(2, 0, 9, 5), result(1, 9, 0, 0), -1},
        {result(0, 3, 9, 5), result(0, 1, 0, 0), -1},
        {result(0, 1, 1, 5), result(0, 1, 2, 0), -1},
        {result(0, 1, 2, 1), result(0, 1, 2, 0), 1},
        {result(0, 1, 2, 0), result(0, 1, 2, 0), 0},
        {result(0, 1, std::nanf(""), 1), result(0, 1, 0, 0), -1},
    };
    for (const auto& c : cases)
    {
        const int got = EventSystem::CompareRaycastResults(c.a, c.b);
        // Only the sign of the comparison is promised, so it is reduced to -1, 0 or 1 before the
        // check.
        EXPECT_EQ(c.expected, got < 0 ? -1 : (got > 0 ? 1 : 0)) << c.a.sortingOrder << " " << c.a.depth << " " << c.a.distance << " " << c.a.index;
    }
}

TEST(EventRecordsTests, AnEmptyResultIsNotValidAndDescribesItselfAsAnEmptyText)
{
    // With neither a raycaster nor a game object, the description must stop at the validity check
    // and not read priorities through null.
    RaycastResult r {};
    EXPECT_FALSE(r.get_isValid());
    EXPECT_EQ("", r.ToString()->ToUtf8());
}
}
