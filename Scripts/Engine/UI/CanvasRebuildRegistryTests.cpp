/*
 * Tests the rebuild run by recording it: fake targets and regions write their callbacks to one
 * shared log, which a test compares with the whole expected sequence. An entry such as "a:1" is a
 * target's name and the number of the stage. The registries outlive a test, so the fixture clears
 * the log before each one and empties queues and regions after it. The ClipMath tests at the end
 * use no fixture and check rectangle arithmetic from tables.
 */
#include "Scripts/Engine/UI/CanvasRebuildRegistry.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/UI/ClipRegionRegistry.h"
#include "Scripts/Engine/UI/ClippableGraphic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rebuildtest
{
using ZizavEngine::UI::CanvasRebuildRegistry;
using ZizavEngine::UI::CanvasUpdateStage;
using ZizavEngine::UI::ClipRegionRegistry;

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// Notes every call as "<name>:<what>"; may queue another target from one stage.
class Target : public System::Object, public ZizavEngine::UI::ICanvasRebuildTarget
{
    DO2RUR_CLASS(Target, System::Object)
public:
    void Rebuild(CanvasUpdateStage stage) override
    {
        Log().push_back(name->ToUtf8() + ":" + std::to_string(static_cast<int>(stage)));
        if (queueOnStage == static_cast<std::int32_t>(stage) && queued != nullptr)
        {
            // Taken out of the field first, so the companion is queued only once, even if this
            // target is rebuilt at the same stage again.
            Target* next = queued;
            queued = nullptr;
            CanvasRebuildRegistry::RequestLayoutRebuild(next);
        }
    }
    // With no transform, CountAncestors gives 0 for every target and the sort sees them all as
    // equal; the expected logs count on the queue order surviving it.
    ZizavEngine::Transform* get_transform() override { return nullptr; }
    void LayoutPassComplete() override { Log().push_back(name->ToUtf8() + ":layout done"); }
    void GraphicPassComplete() override { Log().push_back(name->ToUtf8() + ":graphic done"); }
    // Read by DropInvalidTargets only: this class is no engine object, so IsTargetUsable accepts
    // it whatever the flag says.
    bool IsDestroyed() override { return destroyed; }

    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, bool, destroyed)
    DO2RUR_FIELD(Public, std::int32_t, queueOnStage)
    DO2RUR_FIELD(Public, Target*, queued)
    DO2RUR_END
};

class Region : public System::Object, public ZizavEngine::UI::IClipRegion
{
    DO2RUR_CLASS(Region, System::Object)
public:
    void ApplyClipping() override
    {
        Log().push_back("clip " + name->ToUtf8());
        // Unregisters another region from inside the clipping run, to test that the walk copes
        // with a list that shrinks under it.
        if (drop != nullptr)
            ClipRegionRegistry::Unregister(drop);
    }
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, Region*, drop)
    DO2RUR_END
};

Target* MakeTarget(const char* name)
{
    Target* t = plat::do2rur::New<Target>();
    t->name = System::String::New(name);
    // Matches no stage; 0 would mean Prelayout.
    t->queueOnStage = -1;
    return t;
}

Region* MakeRegion(const char* name)
{
    Region* r = plat::do2rur::New<Region>();
    r->name = System::String::New(name);
    return r;
}

// The profiler's samples, noted in the log as "begin <kind>" and "end <kind>".
void BeginSample(std::int32_t kind)
{
    Log().push_back("begin " + std::to_string(kind));
}
void EndSample(std::int32_t kind)
{
    Log().push_back("end " + std::to_string(kind));
}

DO2RUR_ASSEMBLY(RegisterRebuildTestClasses, "UIRebuildTests.dll")
{
    a.Reg<Target>().Reg<Region>();
}

class CanvasRebuildRegistryTests : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterRebuildTestClasses();
        // Binds the profiler's two native calls to the functions above, so that the samples show
        // up in the log around the passes.
        do2rur_add_internal_call("ZizavEngine.UISystemProfilerApi::BeginSample", reinterpret_cast<const void*>(&BeginSample));
        do2rur_add_internal_call("ZizavEngine.UISystemProfilerApi::EndSample", reinterpret_cast<const void*>(&EndSample));
        Log().clear();
    }
    void TearDown() override
    {
        // Regions stay registered from one run to the next, so they are taken out by hand; the run
        // after that empties whatever a test left queued.
        for (Region* r : regions)
            ClipRegionRegistry::Unregister(r);
        CanvasRebuildRegistry::get_instance()->RunRebuildPasses();
    }
    // A test that registers regions lists them here for TearDown.
    std::vector<Region*> regions;
};

// The second requests for a and g must add nothing, which leaves two layout entries and one
// graphic entry, and a single rebuild of each target per stage.
TEST_F(CanvasRebuildRegistryTests, EachTargetIsRebuiltOncePerStageInItsPassAndToldWhenItEnds)
{
    Target* a = MakeTarget("a");
    Target* b = MakeTarget("b");
    Target* g = MakeTarget("g");
    EXPECT_TRUE(CanvasRebuildRegistry::TryRequestLayoutRebuild(a));
    EXPECT_FALSE(CanvasRebuildRegistry::TryRequestLayoutRebuild(a));
    CanvasRebuildRegistry::RequestLayoutRebuild(b);
    CanvasRebuildRegistry::RequestGraphicRebuild(g);
    CanvasRebuildRegistry::RequestGraphicRebuild(g);
    EXPECT_EQ(2, CanvasRebuildRegistry::get_instance()->LayoutQueue()->get_Count());
    EXPECT_EQ(1, CanvasRebuildRegistry::get_instance()->GraphicQueue()->get_Count());
    CanvasRebuildRegistry::get_instance()->RunRebuildPasses();
    // All of one stage before any of the next; layout before graphics.
    EXPECT_EQ((std::vector<std::string> {"begin 0", "a:0", "b:0", "a:1", "b:1", "a:2", "b:2", "a:layout done", "b:layout done", "g:3", "g:4", "g:graphic done", "end 0"}), Log());
    EXPECT_EQ(0, CanvasRebuildRegistry::get_instance()->LayoutQueue()->get_Count());
    EXPECT_EQ(0, CanvasRebuildRegistry::get_instance()->GraphicQueue()->get_Count());
    Log().clear();
    CanvasRebuildRegistry::get_instance()->RunRebuildPasses();
    // An idle frame still opens and closes its sample.
    EXPECT_EQ((std::vector<std::string> {"begin 0", "end 0"}), Log());
}

// While a is rebuilt at stage 1, late enters the queue at index 1. The loop reads the count again,
// now 2, and reaches late in the same stage; stage 0 is over, so no "late:0" appears.
TEST_F(CanvasRebuildRegistryTests, ATargetQueuedDuringTheLayoutPassJoinsItsRemainingStages)
{
    Target* a = MakeTarget("a");
    Target* late = MakeTarget("late");
    a->queueOnStage = 1;
    a->queued = late;
    CanvasRebuildRegistry::RequestLayoutRebuild(a);
    CanvasRebuildRegistry::get_instance()->RunRebuildPasses();
    EXPECT_EQ((std::vector<std::string> {"begin 0", "a:0", "a:1", "late:1", "a:2", "late:2", "a:layout done", "late:layout done", "end 0"}), Log());
}

TEST_F(CanvasRebuildRegistryTests, DestroyedTargetsAreDroppedAndToldAndCancellingTellsEvenAnAbsentTarget)
{
    Target* gone = MakeTarget("gone");
    Target* kept = MakeTarget("kept");
    CanvasRebuildRegistry::RequestLayoutRebuild(gone);
    CanvasRebuildRegistry::RequestGraphicRebuild(kept);
    // Set after queuing and before the run, so the target is dropped before the first stage: it is
    // told that layout is done without any "gone:0".
    gone->destroyed = true;
    CanvasRebuildRegistry::get_instance()->RunRebuildPasses();
    EXPECT_EQ((std::vector<std::string> {"begin 0", "gone:layout done", "kept:3", "kept:4", "kept:graphic done", "end 0"}), Log());

    Log().clear();
    Target* absent = MakeTarget("absent");
    // Never queued, yet told for both passes.
    CanvasRebuildRegistry::CancelRebuild(absent);
    CanvasRebuildRegistry::RequestLayoutRebuild(kept);
    // Queued for layout only, but cancelling speaks for both queues. All four "done" entries come
    // before "begin 0", because CancelRebuild writes them at once and the run finds nothing left.
    CanvasRebuildRegistry::CancelRebuild(kept);
    CanvasRebuildRegistry::get_instance()->RunRebuildPasses();
    EXPECT_EQ((std::vector<std::string> {"absent:layout done", "absent:graphic done", "kept:layout done", "kept:graphic done", "begin 0", "end 0"}), Log());
}

// The graphic queue is not sorted, so its inner order shows in the log: cancelling B at index 1
// moves D there from index 3, and the run goes A, D, C.
TEST_F(CanvasRebuildRegistryTests, RemovalMovesTheLastTargetIntoTheHole)
{
    const char* names[] = {"A", "B", "C", "D"};
    Target* targets[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        targets[i] = MakeTarget(names[i]);
        CanvasRebuildRegistry::RequestGraphicRebuild(targets[i]);
    }
    CanvasRebuildRegistry::CancelRebuild(targets[1]);
    // Throws away the two entries that cancelling B has just written.
    Log().clear();
    CanvasRebuildRegistry::get_instance()->RunRebuildPasses();
    EXPECT_EQ((std::vector<std::string> {"begin 0", "A:3", "D:3", "C:3", "A:4", "D:4", "C:4", "A:graphic done", "D:graphic done", "C:graphic done", "end 0"}), Log());
}

TEST_F(CanvasRebuildRegistryTests, ClipRegionsClipOnceAFrameBetweenThePassesAndMayDropEachOther)
{
    Region* first = MakeRegion("first");
    Region* second = MakeRegion("second");
    Region* third = MakeRegion("third");
    regions = {first, second, third};
    ClipRegionRegistry::Register(first);
    ClipRegionRegistry::Register(first);
    ClipRegionRegistry::Register(nullptr);
    ClipRegionRegistry::Register(second);
    ClipRegionRegistry::Register(third);
    // Five calls leave three regions: the repeat of the first and the null add nothing.
    EXPECT_EQ(3, ClipRegionRegistry::get_instance()->RegionCount());
    // The first drops the second: the third moves into its place and still clips.
    first->drop = second;
    // One target in each queue is enough to show that the clip entries fall between the two
    // passes.
    Target* layout = MakeTarget("layout");
    Target* graphic = MakeTarget("graphic");
    CanvasRebuildRegistry::RequestLayoutRebuild(layout);
    CanvasRebuildRegistry::RequestGraphicRebuild(graphic);
    CanvasRebuildRegistry::get_instance()->RunRebuildPasses();
    EXPECT_EQ((std::vector<std::string> {"begin 0", "layout:0", "layout:1", "layout:2", "layout:layout done", "clip first", "clip third", "graphic:3", "graphic:4",
                  "graphic:graphic done", "end 0"}),
        Log());
}

TEST(ClipMath, RectanglesMeetInclusivelyAndApartOnesGiveTheEmptyRectangle)
{
    using ZizavEngine::Rect;
    auto R = [](float x, float y, float w, float h) { return Rect {x, y, w, h}; };
    // Spans 0 to 10 and 5 to 15 share 5 to 10, hence a size of 5. Rectangles that touch at x = 10
    // still give a position and a height, with width 0; from x = 11 there is a gap, and every
    // field becomes 0.
    const struct
    {
        Rect a, b, expected;
    } cases[] = {
        {R(0, 0, 10, 10), R(5, 5, 10, 10), R(5, 5, 5, 5)},
        {R(0, 0, 10, 10), R(10, 0, 5, 5), R(10, 0, 0, 5)},
        {R(0, 0, 10, 10), R(11, 0, 5, 5), R(0, 0, 0, 0)},
    };
    for (const auto& c : cases)
    {
        const Rect r = ZizavEngine::UI::ClipMath::IntersectRects(c.a, c.b);
        EXPECT_EQ(c.expected.m_XMin, r.m_XMin);
        EXPECT_EQ(c.expected.m_YMin, r.m_YMin);
        EXPECT_EQ(c.expected.m_Width, r.m_Width);
        EXPECT_EQ(c.expected.m_Height, r.m_Height);
    }
}

TEST(ClipMath, OverlapIsStrictAndNegativeSizesAreTurnedRound)
{
    using ZizavEngine::Rect;
    // Covers -40 to 40 on both axes. A rectangle starting at 40, or ending at -60 + 20 = -40, only
    // touches and does not count, while one starting at 39.5 does. A negative width runs
    // leftwards: 70 with -50 covers 20 to 70 and overlaps, 100 with -59 covers 41 to 100 and
    // misses.
    const Rect clip {-40, -40, 80, 80};
    const struct
    {
        Rect r;
        bool overlaps;
    } cases[] = {
        {{0, 0, 10, 10}, true},
        {{40, 0, 10, 10}, false},
        {{39.5f, 0, 10, 10}, true},
        {{-60, -10, 20, 20}, false},
        {{10, 10, -60, -60}, true},
        {{70, 0, -50, 10}, true},
        {{100, 0, -59, 10}, false},
    };
    for (const auto& c : cases)
    {
        // Checked in both orders, since overlap must not depend on which rectangle comes first;
        // the printed position and width tell which row failed.
        EXPECT_EQ(c.overlaps, ZizavEngine::UI::RectsOverlap(clip, c.r)) << c.r.m_XMin << " " << c.r.m_Width;
        EXPECT_EQ(c.overlaps, ZizavEngine::UI::RectsOverlap(c.r, clip)) << c.r.m_XMin << " " << c.r.m_Width;
    }
}
}

// Both classes carry the assembly name that RegisterRebuildTestClasses is declared with.
DO2RUR_DEFINE(rebuildtest::Target, "UIRebuildTests.dll", "UIRebuildTests", "Target")
DO2RUR_DEFINE(rebuildtest::Region, "UIRebuildTests.dll", "UIRebuildTests", "Region")
