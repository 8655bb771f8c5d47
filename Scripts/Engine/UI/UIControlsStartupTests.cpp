// The player on the default data set lays out and scales the canvas toolkit's controls board:
// rows, columns and grids place their cells, fitters size their rects, and the canvas scaler
// scales the canvas for the screen sizes the player runs at. Runs in a process of its own (the
// engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/UIControls.h"
#include "Modules/UI/Canvas.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhoneState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/GfxDevice/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/UI/CanvasScaler.h"
#include "Scripts/Engine/UI/LayoutGroups.h"
#include "Scripts/Engine/UI/LayoutSystem.h"
#include "Scripts/Engine/UI/SizeFitters.h"
#include "Scripts/Engine/UI/Text.h"
#include "Scripts/Engine/UIModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace C = Manifest::UIControls;
using ZizavEngine::RectTransform;
using ZizavEngine::Vector2;
using namespace ZizavEngine::UI;

// Names are compared whole and with case. A match is returned before its own children are
// searched, so a parent wins over a descendant of the same name.
GameObject* Find(GameObject& root, const char* name)
{
    Transform& t = root.GetTransform();
    for (int i = 0; i < t.GetChildCount(); ++i)
    {
        GameObject& child = t.GetChild(i).GetGameObject();
        if (std::strcmp(child.GetName(), name) == 0)
            return &child;
        if (GameObject* below = Find(child, name))
            return below;
    }
    return nullptr;
}

template<class T>
T* ScriptComponent(GameObject& object)
{
    // The tests assert the result before using it, since a missing wrapper and a missing component
    // both come back as null.
    auto* wrapper = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
    return wrapper != nullptr ? wrapper->GetComponent<T>() : nullptr;
}

RectTransform* RectOf(GameObject& object)
{
    // The cast is unchecked: the object's transform must be a RectTransform, as it is for the
    // board's controls.
    return static_cast<RectTransform*>(Scripting::ScriptingWrapperFor(&object.GetTransform()));
}

// A child's rectangle measured as the groups place it: from its parent's left and top edges.
struct Placed
{
    float left, top, width, height;
};

// Top and left are converted to the measure the expected values are written in. For a box 100 wide
// centred in a parent 200 wide, both with centred pivots, left is 0 - 50 + 100 = 50. A negative
// value means that the child sticks out past that edge.
Placed PlacedIn(RectTransform* child)
{
    auto* parent = static_cast<RectTransform*>(child->get_parent());
    const ZizavEngine::Rect own = child->get_rect();
    const ZizavEngine::Rect outer = parent->get_rect();
    const ZizavEngine::Vector3 at = child->get_localPosition();
    return Placed {at.x + own.m_XMin - outer.m_XMin, (outer.m_YMin + outer.m_Height) - (at.y + own.m_YMin + own.m_Height), own.m_Width, own.m_Height};
}

std::string Describe(const Placed& p)
{
    return "(" + std::to_string(p.left) + ", " + std::to_string(p.top) + ", " + std::to_string(p.width) + " x " + std::to_string(p.height) + ")";
}

// Used as a gtest predicate, with the wanted rectangle first. All four sides must lie within the
// tolerance, so a cell of the right size in the wrong place still fails.
bool Near(const Placed& want, const Placed& got)
{
    constexpr float kTolerance = 1e-3f;
    return std::abs(want.left - got.left) < kTolerance && std::abs(want.top - got.top) < kTolerance && std::abs(want.width - got.width) < kTolerance &&
           std::abs(want.height - got.height) < kTolerance;
}
}

// The tests share one running player and one board. A test that changes a control therefore puts
// the settings back at its end, or the next test would start from them.
class UIControlsStartup : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        SetPresentReadbackGLES(true);
        s_Harness = new plat::testing::LifecycleHarness(s_Bundle->Options());
        // Frames run only if the boot succeeded; the flag covers both, and SetUp turns a false one
        // into a failure of the test.
        s_Booted = BootTestScene(*s_Harness, RegisterScriptModules) && s_Harness->Frames(3);
    }
    static void TearDownTestSuite()
    {
        // The harness was built from the bundle's options and is torn down first.
        delete s_Harness;
        delete s_Bundle;
        s_Harness = nullptr;
        s_Bundle = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Booted);
        // The board is looked up again for each test, because the pointer lives in the fixture
        // object, which is new each time.
        ASSERT_TRUE(Harness().Step([&] {
            m_Board = frameprobe::FindSceneRoot(C::kBoard);
            ASSERT_NE(nullptr, m_Board);
            m_Board->Activate();
        }));
        ASSERT_TRUE(Harness().Frames(1));
    }
    void TearDown() override
    {
        Harness().Step([&] {
            // Null when SetUp failed before it found the board; gtest calls TearDown in that case
            // too.
            if (m_Board != nullptr)
                m_Board->SetActive(false);
        });
        Harness().Frames(1);
    }
    static plat::testing::LifecycleHarness& Harness() { return *s_Harness; }
    GameObject& Object(const char* name)
    {
        GameObject* found = Find(*m_Board, name);
        EXPECT_NE(nullptr, found) << name;
        return *found;
    }
    // Indexes count from 0 and are appended to the prefix without a separator.
    RectTransform* Cell(const char* prefix, int index) { return RectOf(Object((std::string(prefix) + std::to_string(index)).c_str())); }

    GameObject* m_Board = nullptr;
    static PlayerBundle* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
    static bool s_Booted;
};
PlayerBundle* UIControlsStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* UIControlsStartup::s_Harness = nullptr;
bool UIControlsStartup::s_Booted = false;

// The cases vary the row's width against the cells' total minimum and preferred widths. The cells
// should keep their minimum below the first, grow evenly between the two, and share the surplus
// above the second only when expansion is on.
TEST_F(UIControlsStartup, ARowSharesItsWidthByTheCellsMinimumPreferredAndFlexibleSizes)
{
    ASSERT_TRUE(Harness().Step([&] {
        auto* row = ScriptComponent<HorizontalLayoutGroup>(Object(C::kRow));
        ASSERT_NE(nullptr, row);
        RectTransform* rect = row->get_rectTransform();
        // Cells ask minimum 50 and preferred 80, 10 apart: 170 and 260 in all.
        const struct
        {
            const char* what;
            float width;
            bool expand;
            std::int32_t alignment;
            float lefts[3];
            float cellWidth;
        } cases[] = {
            {"preferred, left", 300, false, 0, {0, 90, 180}, 80},
            {"preferred, centred", 300, false, 1, {20, 110, 200}, 80},
            {"preferred, right", 300, false, 2, {40, 130, 220}, 80},
            {"expanded", 300, true, 0, {0, 103.333336f, 206.666672f}, 93.333336f},
            {"below the minimum", 155, false, 0, {0, 60, 120}, 50},
            {"between minimum and preferred", 215, false, 0, {0, 75, 150}, 65},
        };
        for (const auto& c : cases)
        {
            // The settings must be in place before the forced rebuild, which places the cells at
            // once, so that no frame has to pass between cases.
            rect->set_sizeDelta(Vector2 {c.width, C::kRowSize[1]});
            row->set_expandChildWidth(c.expand);
            row->set_childAlignment(c.alignment);
            LayoutRebuildPass::ForceRebuildLayoutImmediate(rect);
            for (int i = 0; i < C::kRowCells; ++i)
            {
                const Placed got = PlacedIn(Cell(C::kRowCell, i));
                EXPECT_PRED2(Near, (Placed {c.lefts[i], 0, c.cellWidth, C::kRowSize[1]}), got) << c.what << " cell " << i << ": " << Describe(got);
            }
        }
        // What the row reports for its own parent: padding and spacing included.
        EXPECT_EQ(170.0f, row->get_minWidth());
        // 3 x 80 plus two gaps of 10. The last case left the row 215 wide, which shows that the
        // reported size comes from the cells and not from the row's current width.
        EXPECT_EQ(260.0f, row->get_preferredWidth());
        // Without control the cells keep their own width and are offset in their slots.
        row->set_controlChildWidth(false);
        row->set_childAlignment(0);
        // The width of 40 differs from both the minimum 50 and the preferred 80, so a cell whose
        // width was still controlled would show. Its height is still expected to be the row's.
        for (int i = 0; i < C::kRowCells; ++i)
            Cell(C::kRowCell, i)->set_sizeDelta(Vector2 {40, 40});
        rect->set_sizeDelta(Vector2 {C::kRowSize[0], C::kRowSize[1]});
        LayoutRebuildPass::ForceRebuildLayoutImmediate(rect);
        EXPECT_PRED2(Near, (Placed {0, 0, 40, C::kRowSize[1]}), PlacedIn(Cell(C::kRowCell, 0))) << Describe(PlacedIn(Cell(C::kRowCell, 0)));
        // The second cell starts after the first one's own 40 and the gap of 10.
        EXPECT_PRED2(Near, (Placed {50, 0, 40, C::kRowSize[1]}), PlacedIn(Cell(C::kRowCell, 1))) << Describe(PlacedIn(Cell(C::kRowCell, 1)));
        // Back to controlled widths without expansion, for whichever test uses the row next. The
        // cells' own 40 needs no undoing, as a controlled rebuild sets their widths again.
        row->set_controlChildWidth(true);
        row->set_expandChildWidth(false);
    }));
}

// The cell's width is the cross axis of a column, so it is settled against the padded inner width
// and not shared with other cells.
TEST_F(UIControlsStartup, AColumnSizesItsCellAcrossWithinItsPadding)
{
    ASSERT_TRUE(Harness().Step([&] {
        auto* column = ScriptComponent<VerticalLayoutGroup>(Object(C::kColumn));
        ASSERT_NE(nullptr, column);
        RectTransform* rect = column->get_rectTransform();
        auto* element = ScriptComponent<LayoutElement>(Object(C::kColumnCell));
        ASSERT_NE(nullptr, element);
        // 200 wide padded 10 each side: 180 inside; the cell prefers 120.
        const struct
        {
            const char* what;
            float flexible;
            std::int32_t alignment;
            Placed want;
        } cases[] = {
            {"preferred, upper left", -1, 0, {10, 10, 120, 60}},
            {"preferred, upper centre", -1, 1, {40, 10, 120, 60}},
            {"preferred, lower right", -1, 8, {70, 10, 120, 60}},
            {"flexible", 1, 0, {10, 10, 180, 60}},
        };
        for (const auto& c : cases)
        {
            element->set_flexibleWidth(c.flexible);
            column->set_childAlignment(c.alignment);
            LayoutRebuildPass::ForceRebuildLayoutImmediate(rect);
            const Placed got = PlacedIn(RectOf(Object(C::kColumnCell)));
            EXPECT_PRED2(Near, c.want, got) << c.what << ": " << Describe(got);
        }
        // The cell's 120 plus 10 of padding on each side. The flexible width left by the last case
        // adds nothing to the preferred size.
        EXPECT_EQ(140.0f, column->get_preferredWidth());
        // Padding alone, 10 above and 10 below: the cell brings no minimum height.
        EXPECT_EQ(20.0f, column->get_minHeight());
        element->set_flexibleWidth(-1);
        column->set_childAlignment(0);
    }));
}

// Cells fill along the start axis from the start corner, and the fixed column count decides how
// many rows there are. The rebuild before the size checks is needed because the grid computes its
// sizes during layout.
TEST_F(UIControlsStartup, AGridFillsFixedColumnsFromItsStartCorner)
{
    ASSERT_TRUE(Harness().Step([&] {
        auto* grid = ScriptComponent<GridLayoutGroup>(Object(C::kGrid));
        ASSERT_NE(nullptr, grid);
        RectTransform* rect = grid->get_rectTransform();
        LayoutRebuildPass::ForceRebuildLayoutImmediate(rect);
        // Three columns of 100 and 10 between: 320 wide; three rows of 50 and 5 between: 160.
        EXPECT_EQ(320.0f, grid->get_minWidth());
        EXPECT_EQ(320.0f, grid->get_preferredWidth());
        EXPECT_EQ(160.0f, grid->get_minHeight());
        // A negative value means that the grid asks for no flexible width.
        EXPECT_EQ(-1.0f, grid->get_flexibleWidth());
        // From the upper left, cell 4 is column 1 of row 1: left 1 x 110, top 1 x 55. From the
        // lower right with a vertical axis, cell 3 begins the second column from the right: left 1
        // x 110, and top 2 x 55 = 110 in the bottom row.
        const struct
        {
            GridCorner corner;
            GridAxis axis;
            int cell;
            Placed want;
        } cases[] = {
            {GridCorner::UpperLeft, GridAxis::Horizontal, 0, {0, 0, 100, 50}},
            {GridCorner::UpperLeft, GridAxis::Horizontal, 4, {110, 55, 100, 50}},
            {GridCorner::UpperLeft, GridAxis::Horizontal, 6, {0, 110, 100, 50}},
            // Columns of three from the bottom right: the first cell at the bottom right.
            {GridCorner::LowerRight, GridAxis::Vertical, 0, {220, 110, 100, 50}},
            {GridCorner::LowerRight, GridAxis::Vertical, 1, {220, 55, 100, 50}},
            {GridCorner::LowerRight, GridAxis::Vertical, 3, {110, 110, 100, 50}},
        };
        for (const auto& c : cases)
        {
            grid->set_startCorner(c.corner);
            grid->set_startAxis(c.axis);
            LayoutRebuildPass::ForceRebuildLayoutImmediate(rect);
            const Placed got = PlacedIn(Cell(C::kGridCell, c.cell));
            EXPECT_PRED2(Near, c.want, got) << int(c.corner) << " " << int(c.axis) << " cell " << c.cell << ": " << Describe(got);
        }
        grid->set_startCorner(GridCorner::UpperLeft);
        grid->set_startAxis(GridAxis::Horizontal);
        // A count of 0 is raised to 1, since the grid can't be divided into no columns. The real
        // count is put back before the next rebuild.
        grid->set_constraintCount(0);
        EXPECT_EQ(1, grid->get_constraintCount());
        grid->set_constraintCount(C::kGridColumns);
        // A cell that its exclusion leaves out is not placed and not counted.
        auto* excluded = ScriptComponent<LayoutElement>(*Find(*m_Board, (std::string(C::kGridCell) + "0").c_str()));
        excluded->set_excludeFromLayout(true);
        // The odd 7 x 7 size is a marker: a grid that still placed this cell would set its width
        // to 100.
        Cell(C::kGridCell, 0)->set_sizeDelta(Vector2 {7, 7});
        LayoutRebuildPass::ForceRebuildLayoutImmediate(rect);
        EXPECT_EQ(7.0f, PlacedIn(Cell(C::kGridCell, 0)).width);
        // The next cell moves up into the first slot, so the excluded one leaves no hole.
        EXPECT_PRED2(Near, (Placed {0, 0, 100, 50}), PlacedIn(Cell(C::kGridCell, 1))) << Describe(PlacedIn(Cell(C::kGridCell, 1)));
        // Leaving out one cell takes the grid from seven to six, which fills two rows of three: 2
        // x 50 + 5 = 105 instead of 160.
        EXPECT_EQ(105.0f, grid->get_minHeight());
        // Cell 0 is counted again, and the next rebuild replaces its 7 x 7 size.
        excluded->set_excludeFromLayout(false);
    }));
}

// Both fitters need a frame between a change and its check, so the test is split into steps and
// keeps its pointers outside the lambdas.
TEST_F(UIControlsStartup, AnAspectFitterKeepsItsRatioAndAContentFitterTakesItsTextsWidth)
{
    AspectRatioFitter* fitter = nullptr;
    RectTransform* box = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        fitter = ScriptComponent<AspectRatioFitter>(Object(C::kAspectBox));
        ASSERT_NE(nullptr, fitter);
        box = fitter->get_rectTransform();
    }));
    // Enabled with the board a frame ago: fitted at its first update, not on enable.
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_PRED2(Near, (Placed {50, 0, 100, 100}), PlacedIn(box)) << Describe(PlacedIn(box));
        // The parent is 200 x 100. FitInParent takes the largest box inside it: ratio 4 gives 200
        // x 50, with (100 - 50) / 2 = 25 above. EnvelopeParent takes the smallest box that covers
        // it: ratio 0.5 gives 200 x 400, with top (100 - 400) / 2 = -150.
        const struct
        {
            AspectMode mode;
            float ratio;
            Placed want;
        } cases[] = {
            {AspectMode::FitInParent, 1, {50, 0, 100, 100}},
            {AspectMode::EnvelopeParent, 1, {0, -50, 200, 200}},
            {AspectMode::FitInParent, 4, {0, 25, 200, 50}},
            {AspectMode::EnvelopeParent, 0.5f, {0, -150, 200, 400}},
        };
        for (const auto& c : cases)
        {
            // Once the fitter has had its first update, its setters refit the box at once, so the
            // result is read without a rebuild or a frame.
            fitter->set_aspectMode(c.mode);
            fitter->set_aspectRatio(c.ratio);
            EXPECT_PRED2(Near, c.want, PlacedIn(box)) << int(c.mode) << " " << c.ratio << ": " << Describe(PlacedIn(box));
        }
        // The ratio modes derive one side from the other of the rect as it stands.
        fitter->set_aspectMode(AspectMode::None);
        // With both anchors on one point the size delta is the size itself. The mode is None
        // meanwhile, so that the fitter doesn't drive the rect while it is being set up.
        box->set_anchorMin(Vector2 {0.5f, 0.5f});
        box->set_anchorMax(Vector2 {0.5f, 0.5f});
        box->set_sizeDelta(Vector2 {300, 10});
        fitter->set_aspectRatio(2);
        fitter->set_aspectMode(AspectMode::WidthControlsHeight);
        // Width 300 over ratio 2 gives 150, whatever the height was before.
        EXPECT_EQ(150.0f, box->get_rect().m_Height);
        // Switched off again before the new size is written, or the width mode would overwrite the
        // height of 100 that the next check starts from.
        fitter->set_aspectMode(AspectMode::None);
        box->set_sizeDelta(Vector2 {10, 100});
        fitter->set_aspectRatio(0.5f);
        fitter->set_aspectMode(AspectMode::HeightControlsWidth);
        // Height 100 times ratio 0.5.
        EXPECT_EQ(50.0f, box->get_rect().m_Width);
        fitter->set_aspectRatio(1);
        fitter->set_aspectMode(AspectMode::FitInParent);
    }));

    Text* label = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        label = ScriptComponent<Text>(Object(C::kFittedLabel));
        ASSERT_NE(nullptr, label);
        // Rules out a text that measures nothing, for which the equality below would hold as 0 =
        // 0.
        EXPECT_GT(label->get_preferredWidth(), 0.0f);
        EXPECT_EQ(label->get_preferredWidth(), label->get_rectTransform()->get_rect().m_Width);
        // Only the width follows the text; the height stays as authored.
        EXPECT_EQ(C::kFittedSize[1], label->get_rectTransform()->get_rect().m_Height);
        label->set_text(System::String::New("Fitted to a longer text"));
    }));
    // The new text asks for a layout rebuild: its width follows in the next frame's pass.
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        // The bound shows that the rect grew with the longer text, and the next check that it
        // matches the new measure.
        EXPECT_GT(label->get_rectTransform()->get_rect().m_Width, 100.0f);
        EXPECT_EQ(label->get_preferredWidth(), label->get_rectTransform()->get_rect().m_Width);
        // The authored text goes back; the rect follows it in the frame that TearDown runs.
        label->set_text(System::String::New(C::kFittedText));
    }));
}

TEST_F(UIControlsStartup, TheCanvasScalerScalesTheCanvasForTheScreenSizesThePlayerRunsAt)
{
    CanvasScaler* scaler = nullptr;
    ZizavEngine::Canvas* canvas = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        scaler = ScriptComponent<CanvasScaler>(*m_Board);
        ASSERT_NE(nullptr, scaler);
        // The canvas is a native component of the board, so its script side is fetched through the
        // wrapper.
        canvas = static_cast<ZizavEngine::Canvas*>(Scripting::ScriptingWrapperFor(m_Board->QueryComponent<::UI::Canvas>()));
        // Constant pixel size at factor 1 leaves the canvas as it is.
        EXPECT_EQ(1.0f, canvas->get_scaleFactor());
        EXPECT_EQ(100.0f, canvas->get_referencePixelsPerUnit());
        ScreenManagerIPhoneState& screen = GetScreenManagerIPhoneState();
        // The real size is kept because the cases write straight into the player's screen state.
        const int width = screen.width, height = screen.height;
        // Against the reference 800 x 600.
        const struct
        {
            int width, height;
            ScreenMatchMode match;
            float weight;
            float factor;
        } cases[] = {
            {1280, 720, ScreenMatchMode::MatchWidthOrHeight, 0, 1.6f},
            {1280, 720, ScreenMatchMode::MatchWidthOrHeight, 1, 1.2f},
            {1280, 720, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.3856406f},
            {1280, 720, ScreenMatchMode::Expand, 0, 1.2f},
            {1280, 720, ScreenMatchMode::Shrink, 0, 1.6f},
            {640, 360, ScreenMatchMode::MatchWidthOrHeight, 0, 0.8f},
            {640, 360, ScreenMatchMode::Expand, 0, 0.6f},
            {640, 360, ScreenMatchMode::Shrink, 0, 0.8f},
            {1600, 600, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.4142135f},
            {1600, 600, ScreenMatchMode::Expand, 0, 1},
            {1024, 768, ScreenMatchMode::MatchWidthOrHeight, 0.25f, 1.28f},
        };
        scaler->set_scaleMode(CanvasScaleMode::ScaleWithScreenSize);
        for (const auto& c : cases)
        {
            screen.width = c.width;
            screen.height = c.height;
            scaler->set_screenMatchMode(c.match);
            scaler->set_matchWidthOrHeight(c.weight);
            // Applied by hand, so that the made-up sizes are used within this step and no frame
            // runs on them.
            scaler->ApplyScaling();
            EXPECT_NEAR(c.factor, canvas->get_scaleFactor(), 1e-5f) << c.width << "x" << c.height << " mode " << int(c.match) << " " << c.weight;
        }
        // Restored before the step ends, so the frames that follow see the real screen size.
        screen.width = width;
        screen.height = height;
        // Points on a screen of unknown density: the fallback 96 over 72 points an inch.
        scaler->set_scaleMode(CanvasScaleMode::ConstantPhysicalSize);
        scaler->ApplyScaling();
        const float dpi = ZizavEngine::Screen::get_dpi() != 0 ? ZizavEngine::Screen::get_dpi() : 96.0f;
        EXPECT_NEAR(dpi / 72.0f, canvas->get_scaleFactor(), 1e-5f);
        // The reference is 72 points times 100 over the sprites' 96 dots an inch, which is 75.
        // Unlike the scale factor, it doesn't depend on the screen's density.
        EXPECT_NEAR(72.0f * 100.0f / 96.0f, canvas->get_referencePixelsPerUnit(), 1e-4f);
        scaler->set_scaleMode(CanvasScaleMode::ConstantPixelSize);
        scaler->set_scaleFactor(2);
    }));
    // The scaler applies its mode every frame.
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(2.0f, canvas->get_scaleFactor());
        // Back from the 75 that the physical mode had set, so changing the mode also resets this
        // value.
        EXPECT_EQ(100.0f, canvas->get_referencePixelsPerUnit());
        // Disabled, it leaves the canvas at the neutral 1 and 100.
        scaler->set_enabled(false);
        // Read in the same step: disabling resets the canvas at once, without waiting for a frame.
        EXPECT_EQ(1.0f, canvas->get_scaleFactor());
        // The factor returns to 1 before the scaler is enabled again, so the 2 is never applied a
        // second time and later tests find the canvas unscaled.
        scaler->set_scaleFactor(1);
        scaler->set_enabled(true);
    }));
}
