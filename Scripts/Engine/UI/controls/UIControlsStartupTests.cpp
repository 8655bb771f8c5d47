// The player on the default data set lays out and scales the canvas toolkit's controls board:
// rows, columns and grids place their cells, fitters size their rects, the canvas scaler scales
// the canvas for the screen sizes the player runs at, and its buttons, toggles, sliders and
// scrollbars answer the pointer. Runs in a process of its own (the engine starts once).
#include "Scripts/Engine/UI/controls/UIControlsStartupTesting.h"

namespace ui_controls_startup_tests
{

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
            TextAnchor alignment;
            float lefts[3];
            float cellWidth;
        } cases[] = {
            {"preferred, left", 300, false, TextAnchor::UpperLeft, {0, 90, 180}, 80},
            {"preferred, centred", 300, false, TextAnchor::UpperCenter, {20, 110, 200}, 80},
            {"preferred, right", 300, false, TextAnchor::UpperRight, {40, 130, 220}, 80},
            {"expanded", 300, true, TextAnchor::UpperLeft, {0, 103.333336f, 206.666672f}, 93.333336f},
            {"below the minimum", 155, false, TextAnchor::UpperLeft, {0, 60, 120}, 50},
            {"between minimum and preferred", 215, false, TextAnchor::UpperLeft, {0, 75, 150}, 65},
        };
        for (const auto& c : cases)
        {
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
        EXPECT_EQ(260.0f, row->get_preferredWidth());
        // Without control the cells keep their own width and are offset in their slots.
        row->set_controlChildWidth(false);
        row->set_childAlignment(TextAnchor::UpperLeft);
        for (int i = 0; i < C::kRowCells; ++i)
            Cell(C::kRowCell, i)->set_sizeDelta(Vector2 {40, 40});
        rect->set_sizeDelta(Vector2 {C::kRowSize[0], C::kRowSize[1]});
        LayoutRebuildPass::ForceRebuildLayoutImmediate(rect);
        EXPECT_PRED2(Near, (Placed {0, 0, 40, C::kRowSize[1]}), PlacedIn(Cell(C::kRowCell, 0))) << Describe(PlacedIn(Cell(C::kRowCell, 0)));
        EXPECT_PRED2(Near, (Placed {50, 0, 40, C::kRowSize[1]}), PlacedIn(Cell(C::kRowCell, 1))) << Describe(PlacedIn(Cell(C::kRowCell, 1)));
        row->set_controlChildWidth(true);
        row->set_expandChildWidth(false);
    }));
}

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
            TextAnchor alignment;
            Placed want;
        } cases[] = {
            {"preferred, upper left", -1, TextAnchor::UpperLeft, {10, 10, 120, 60}},
            {"preferred, upper centre", -1, TextAnchor::UpperCenter, {40, 10, 120, 60}},
            {"preferred, lower right", -1, TextAnchor::LowerRight, {70, 10, 120, 60}},
            {"flexible", 1, TextAnchor::UpperLeft, {10, 10, 180, 60}},
        };
        for (const auto& c : cases)
        {
            element->set_flexibleWidth(c.flexible);
            column->set_childAlignment(c.alignment);
            LayoutRebuildPass::ForceRebuildLayoutImmediate(rect);
            const Placed got = PlacedIn(RectOf(Object(C::kColumnCell)));
            EXPECT_PRED2(Near, c.want, got) << c.what << ": " << Describe(got);
        }
        EXPECT_EQ(140.0f, column->get_preferredWidth());
        EXPECT_EQ(20.0f, column->get_minHeight());
        element->set_flexibleWidth(-1);
        column->set_childAlignment(TextAnchor::UpperLeft);
    }));
}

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
        EXPECT_EQ(-1.0f, grid->get_flexibleWidth());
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
        grid->set_constraintCount(0);
        EXPECT_EQ(1, grid->get_constraintCount());
        grid->set_constraintCount(C::kGridColumns);
        // A cell that its exclusion leaves out is not placed and not counted.
        auto* excluded = ScriptComponent<LayoutElement>(*Find(*m_Board, (std::string(C::kGridCell) + "0").c_str()));
        excluded->set_excludeFromLayout(true);
        Cell(C::kGridCell, 0)->set_sizeDelta(Vector2 {7, 7});
        LayoutRebuildPass::ForceRebuildLayoutImmediate(rect);
        EXPECT_EQ(7.0f, PlacedIn(Cell(C::kGridCell, 0)).width);
        EXPECT_PRED2(Near, (Placed {0, 0, 100, 50}), PlacedIn(Cell(C::kGridCell, 1))) << Describe(PlacedIn(Cell(C::kGridCell, 1)));
        EXPECT_EQ(105.0f, grid->get_minHeight());
        excluded->set_excludeFromLayout(false);
    }));
}

// Far more fixed columns (rows) than cells leave fewer than one row (column) after rounding: the
// cells fill a single line in their order instead of the layout failing. A count of none, which
// only stored data can hold, asks for endless rows (columns) of which the cells use their own.
TEST_F(UIControlsStartup, AGridWithMoreFixedLinesThanCellsLaysThemInOneLine)
{
    ASSERT_TRUE(Harness().Step([&] {
        auto* grid = ScriptComponent<GridLayoutGroup>(Object(C::kGrid));
        ASSERT_NE(nullptr, grid);
        RectTransform* rect = grid->get_rectTransform();
        const struct
        {
            GridConstraint constraint;
            std::int32_t count;
            GridAxis axis;
            GridCorner corner;
            int cell;
            Placed want;
        } cases[] = {
            {GridConstraint::FixedColumnCount, 8000, GridAxis::Vertical, GridCorner::UpperLeft, 0, {0, 0, 100, 50}},
            {GridConstraint::FixedColumnCount, 8000, GridAxis::Vertical, GridCorner::UpperLeft, 4, {440, 0, 100, 50}},
            {GridConstraint::FixedRowCount, 8000, GridAxis::Horizontal, GridCorner::UpperLeft, 0, {0, 0, 100, 50}},
            {GridConstraint::FixedRowCount, 8000, GridAxis::Horizontal, GridCorner::UpperLeft, 6, {0, 330, 100, 50}},
            // One column of seven rows, filled from the bottom.
            {GridConstraint::FixedColumnCount, 0, GridAxis::Horizontal, GridCorner::LowerLeft, 0, {0, 330, 100, 50}},
            {GridConstraint::FixedColumnCount, 0, GridAxis::Horizontal, GridCorner::LowerLeft, 6, {0, 0, 100, 50}},
            // One row of seven columns, filled from the right.
            {GridConstraint::FixedRowCount, 0, GridAxis::Vertical, GridCorner::UpperRight, 0, {660, 0, 100, 50}},
            {GridConstraint::FixedRowCount, 0, GridAxis::Vertical, GridCorner::UpperRight, 6, {0, 0, 100, 50}},
        };
        for (const auto& c : cases)
        {
            grid->set_constraint(c.constraint);
            grid->m_ConstraintCount = c.count;
            grid->set_startAxis(c.axis);
            grid->set_startCorner(c.corner);
            LayoutRebuildPass::ForceRebuildLayoutImmediate(rect);
            const Placed got = PlacedIn(Cell(C::kGridCell, c.cell));
            EXPECT_PRED2(Near, c.want, got) << int(c.constraint) << " of " << c.count << " " << int(c.axis) << " " << int(c.corner) << " cell " << c.cell << ": "
                                            << Describe(got);
        }
        grid->set_constraint(GridConstraint::FixedColumnCount);
        grid->set_constraintCount(C::kGridColumns);
        grid->set_startAxis(GridAxis::Horizontal);
        grid->set_startCorner(GridCorner::UpperLeft);
        LayoutRebuildPass::ForceRebuildLayoutImmediate(rect);
    }));
}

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
            fitter->set_aspectMode(c.mode);
            fitter->set_aspectRatio(c.ratio);
            EXPECT_PRED2(Near, c.want, PlacedIn(box)) << int(c.mode) << " " << c.ratio << ": " << Describe(PlacedIn(box));
        }
        // The ratio modes derive one side from the other of the rect as it stands.
        fitter->set_aspectMode(AspectMode::None);
        box->set_anchorMin(Vector2 {0.5f, 0.5f});
        box->set_anchorMax(Vector2 {0.5f, 0.5f});
        box->set_sizeDelta(Vector2 {300, 10});
        fitter->set_aspectRatio(2);
        fitter->set_aspectMode(AspectMode::WidthControlsHeight);
        EXPECT_EQ(150.0f, box->get_rect().m_Height);
        fitter->set_aspectMode(AspectMode::None);
        box->set_sizeDelta(Vector2 {10, 100});
        fitter->set_aspectRatio(0.5f);
        fitter->set_aspectMode(AspectMode::HeightControlsWidth);
        EXPECT_EQ(50.0f, box->get_rect().m_Width);
        fitter->set_aspectRatio(1);
        fitter->set_aspectMode(AspectMode::FitInParent);
    }));

    Text* label = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        label = ScriptComponent<Text>(Object(C::kFittedLabel));
        ASSERT_NE(nullptr, label);
        EXPECT_GT(label->get_preferredWidth(), 0.0f);
        EXPECT_EQ(label->get_preferredWidth(), label->get_rectTransform()->get_rect().m_Width);
        EXPECT_EQ(C::kFittedSize[1], label->get_rectTransform()->get_rect().m_Height);
        label->set_text(System::String::New("Fitted to a longer text"));
    }));
    // The new text asks for a layout rebuild: its width follows in the next frame's pass.
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_GT(label->get_rectTransform()->get_rect().m_Width, 100.0f);
        EXPECT_EQ(label->get_preferredWidth(), label->get_rectTransform()->get_rect().m_Width);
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
        canvas = static_cast<ZizavEngine::Canvas*>(Scripting::ScriptingWrapperFor(m_Board->QueryComponent<::UI::Canvas>()));
        // Constant pixel size at factor 1 leaves the canvas as it is.
        EXPECT_EQ(1.0f, canvas->get_scaleFactor());
        EXPECT_EQ(100.0f, canvas->get_referencePixelsPerUnit());
        ScreenManagerIPhoneState& screen = GetScreenManagerIPhoneState();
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
            scaler->ApplyScaling();
            EXPECT_NEAR(c.factor, canvas->get_scaleFactor(), 1e-5f) << c.width << "x" << c.height << " mode " << int(c.match) << " " << c.weight;
        }
        screen.width = width;
        screen.height = height;
        // Points on a screen of unknown density: the fallback 96 over 72 points an inch.
        scaler->set_scaleMode(CanvasScaleMode::ConstantPhysicalSize);
        scaler->ApplyScaling();
        const float dpi = ZizavEngine::Screen::get_dpi() != 0 ? ZizavEngine::Screen::get_dpi() : 96.0f;
        EXPECT_NEAR(dpi / 72.0f, canvas->get_scaleFactor(), 1e-5f);
        EXPECT_NEAR(72.0f * 100.0f / 96.0f, canvas->get_referencePixelsPerUnit(), 1e-4f);
        scaler->set_scaleMode(CanvasScaleMode::ConstantPixelSize);
        scaler->set_scaleFactor(2);
    }));
    // The scaler applies its mode every frame.
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(2.0f, canvas->get_scaleFactor());
        EXPECT_EQ(100.0f, canvas->get_referencePixelsPerUnit());
        // Disabled, it leaves the canvas at the neutral 1 and 100.
        scaler->set_enabled(false);
        EXPECT_EQ(1.0f, canvas->get_scaleFactor());
        scaler->set_scaleFactor(1);
        scaler->set_enabled(true);
    }));
}

TEST_F(UIControlsStartup, AButtonClicksOncePerPressAndReleaseInsideItAndShowsItsStatesInItsTint)
{
    Button* button = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        button = ScriptComponent<Button>(Object(C::kButton));
        ASSERT_NE(nullptr, button);
        s_Clicks = 0;
        button->get_onClick()->AddListener(ZizavEngine::Events::ZizavAction<>::Bind<&CountClick>());
        EXPECT_EQ(SelectionState::Normal, button->get_currentSelectionState());
    }));
    const float x = C::kButtonPlace[0], y = C::kButtonPlace[1];
    // Held down: pressed, tinted 200 of 255 once the tenth of a second's fade has run.
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseBegan, x, y, 12));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(SelectionState::Pressed, button->get_currentSelectionState());
        EXPECT_TRUE(button->get_isPointerDown());
        EXPECT_EQ(0, s_Clicks);
    }));
    EXPECT_NEAR(200, RedAt(Frame(), x, y), 2);
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseEnded, x, y, 12));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(1, s_Clicks);
        // The finger is gone, neither down nor inside; the press made it the selection.
        EXPECT_EQ(SelectionState::Highlighted, button->get_currentSelectionState());
    }));
    EXPECT_NEAR(245, RedAt(Frame(), x, y), 2);
    // Pressed inside, released outside: no click.
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseBegan, x, y, 2));
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseMoved, x + 150, y + 100, 2));
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseEnded, x + 150, y + 100, 2));
    ASSERT_TRUE(Harness().Step([&] { EXPECT_EQ(1, s_Clicks); }));
    // A second tap clicks once more.
    ASSERT_TRUE(Tap(x, y));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(2, s_Clicks);
        // Not interactable: the disabled tint at half alpha; taps do nothing.
        button->set_interactable(false);
    }));
    ASSERT_TRUE(Harness().Frames(12));
    ASSERT_TRUE(Tap(x, y));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(2, s_Clicks);
        EXPECT_NEAR(128.0f / 255.0f, plat::do2rur::Ref<ZizavEngine::CanvasRenderer>(button->get_targetGraphic()->get_canvasRenderer())->GetColor().a, 1e-3f);
        button->set_interactable(true);
        // A submit clicks and shows the pressed look for the fade's length.
        button->OnSubmit(nullptr);
        EXPECT_EQ(3, s_Clicks);
    }));
    ASSERT_TRUE(Harness().Frames(12));
    ASSERT_TRUE(Harness().Step([&] {
        // Sprite swap: the image shows the state's sprite, and its own again in the normal state.
        auto* image = button->get_image();
        ASSERT_NE(nullptr, image);
        auto* pressed = button->get_spriteState().get_pressedSprite();
        ASSERT_NE(nullptr, pressed);
        button->set_transition(SelectableTransition::SpriteSwap);
        button->ApplyStateTransition(SelectionState::Pressed, true);
        EXPECT_EQ(pressed, image->get_overrideSprite());
        button->ApplyStateTransition(SelectionState::Normal, true);
        EXPECT_EQ(image->get_sprite(), image->get_overrideSprite());
        // An animation transition without an animator fires nothing.
        button->set_transition(SelectableTransition::Animation);
        button->ApplyStateTransition(SelectionState::Pressed, true);
        button->set_transition(SelectableTransition::SpriteSwap);
    }));
    // Sprite swap on screen: held down, the button shows its pressed sprite's blue; lifted, its
    // image's own white again.
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseBegan, x, y, 2));
    const plat::CapturedFrame pressedFrame = Frame();
    EXPECT_GT(80, RedAt(pressedFrame, x, y));
    EXPECT_LT(180, BlueAt(pressedFrame, x, y));
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseEnded, x, y, 2));
    EXPECT_LT(200, RedAt(Frame(), x, y));
    ASSERT_TRUE(Harness().Step([&] {
        button->set_transition(SelectableTransition::ColorTint);
        button->get_onClick()->RemoveListener(ZizavEngine::Events::ZizavAction<>::Bind<&CountClick>());
    }));
}

// Only the left button clicks, each click raises the event, also two in one frame; a button that
// is not interactable takes no submit.
TEST_F(UIControlsStartup, AButtonClicksByTheLeftButtonOnlyAndTakesNoSubmitWhileNotInteractable)
{
    ASSERT_TRUE(Harness().Step([&] {
        Button* button = ScriptComponent<Button>(Object(C::kButton));
        ASSERT_NE(nullptr, button);
        s_Clicks = 0;
        button->get_onClick()->AddListener(ZizavEngine::Events::ZizavAction<>::Bind<&CountClick>());
        auto click = [&](ZizavEngine::EventSystems::PointerButton which) {
            auto* info = plat::do2rur::New<ZizavEngine::EventSystems::PointerEventInfo>(ZizavEngine::EventSystems::EventSystem::get_current());
            info->button = which;
            button->OnPointerClick(info);
        };
        click(ZizavEngine::EventSystems::PointerButton::Right);
        click(ZizavEngine::EventSystems::PointerButton::Middle);
        EXPECT_EQ(0, s_Clicks);
        click(ZizavEngine::EventSystems::PointerButton::Left);
        click(ZizavEngine::EventSystems::PointerButton::Left);
        EXPECT_EQ(2, s_Clicks);
        button->set_interactable(false);
        const SelectionState before = button->get_currentSelectionState();
        button->OnSubmit(nullptr);
        EXPECT_EQ(2, s_Clicks);
        EXPECT_EQ(before, button->get_currentSelectionState());
        click(ZizavEngine::EventSystems::PointerButton::Left);
        EXPECT_EQ(2, s_Clicks);
        button->set_interactable(true);
        button->get_onClick()->RemoveListener(ZizavEngine::Events::ZizavAction<>::Bind<&CountClick>());
    }));
}

// With a fade of no length, a submit's pressed look ends at once: the button shows its current
// state's tint again right after the click.
TEST_F(UIControlsStartup, ASubmitWithoutAFadeLeavesTheButtonInItsCurrentStatesTint)
{
    Button* button = nullptr;
    TransitionColors kept;
    ASSERT_TRUE(Harness().Step([&] {
        button = ScriptComponent<Button>(Object(C::kButton));
        ASSERT_NE(nullptr, button);
        kept = button->get_colors();
        TransitionColors instant = kept;
        instant.set_fadeDuration(0.0f);
        button->set_colors(instant);
    }));
    ASSERT_TRUE(Harness().Frames(2));
    ASSERT_TRUE(Harness().Step([&] {
        auto color = [&] { return plat::do2rur::Ref<ZizavEngine::CanvasRenderer>(button->get_targetGraphic()->get_canvasRenderer())->GetColor(); };
        const ZizavEngine::Color before = color();
        ASSERT_NE(before.r, kept.get_pressedColor().r * kept.get_colorMultiplier());
        button->OnSubmit(nullptr);
        const ZizavEngine::Color after = color();
        EXPECT_EQ(before.r, after.r);
        EXPECT_EQ(before.a, after.a);
        button->set_colors(kept);
    }));
}

namespace
{
Button* s_SwitchedOffByItsClick = nullptr;
void SwitchOffTheClickedButton()
{
    s_SwitchedOffByItsClick->set_interactable(false);
}
}

// A click listener that makes the button not interactable during a submit: the click was raised,
// but the button shows its disabled tint, not the pressed look.
TEST_F(UIControlsStartup, AButtonSwitchedOffByItsSubmitsClickShowsNoPressedLook)
{
    Button* button = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        button = ScriptComponent<Button>(Object(C::kButton));
        ASSERT_NE(nullptr, button);
        s_SwitchedOffByItsClick = button;
        s_Clicks = 0;
        button->get_onClick()->AddListener(ZizavEngine::Events::ZizavAction<>::Bind<&CountClick>());
        button->get_onClick()->AddListener(ZizavEngine::Events::ZizavAction<>::Bind<&SwitchOffTheClickedButton>());
        button->OnSubmit(nullptr);
        EXPECT_EQ(1, s_Clicks);
        EXPECT_FALSE(button->IsInteractable());
    }));
    ASSERT_TRUE(Harness().Frames(6));
    ASSERT_TRUE(Harness().Step([&] {
        const float alpha = plat::do2rur::Ref<ZizavEngine::CanvasRenderer>(button->get_targetGraphic()->get_canvasRenderer())->GetColor().a;
        EXPECT_NEAR(128.0f / 255.0f, alpha, 1e-3f);
        button->get_onClick()->RemoveListener(ZizavEngine::Events::ZizavAction<>::Bind<&SwitchOffTheClickedButton>());
        button->get_onClick()->RemoveListener(ZizavEngine::Events::ZizavAction<>::Bind<&CountClick>());
        button->set_interactable(true);
    }));
    ASSERT_TRUE(Harness().Frames(12));
}

TEST_F(UIControlsStartup, AnAnimationTransitionSetsTheStatesTriggerAndTheAnimatorReachesThatState)
{
    Button* button = nullptr;
    ZizavEngine::Animator* animator = nullptr;
    RectTransform* rect = nullptr;
    const auto text = [](const char* name) { return System::String::New(name); };
    // Which of the four triggers are set, in the order normal, highlighted, pressed, disabled.
    const auto triggers = [&] {
        std::string set;
        for (const char* name : C::kAnimatedStates)
            set += animator->GetBool(text(name)) ? '1' : '0';
        return set;
    };
    // The layer's state as its name, and the scale its clip holds the button at.
    const auto expectState = [&](int state, const char* when) {
        EXPECT_EQ(::Animator::StringToHash(C::kAnimatedStates[state]), animator->GetCurrentAnimatorStateInfo(0).get_shortNameHash()) << when;
        EXPECT_NEAR(C::kAnimatedScales[state], rect->get_localScale().x, 1e-4f) << when;
        EXPECT_EQ("0000", triggers()) << when;
    };
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& object = Object(C::kAnimatedButton);
        button = ScriptComponent<Button>(object);
        animator = ScriptComponent<ZizavEngine::Animator>(object);
        rect = RectOf(object);
        ASSERT_NE(nullptr, button);
        ASSERT_NE(nullptr, animator);
        EXPECT_EQ(SelectableTransition::Animation, button->get_transition());
        EXPECT_TRUE(animator->get_hasBoundPlayables());
        // The selectable's default trigger names are the controller's.
        TransitionTriggers* names = button->get_animationTriggers();
        EXPECT_EQ(std::string(C::kAnimatedStates[0]), names->get_normalTrigger()->ToUtf8());
        EXPECT_EQ(std::string(C::kAnimatedStates[1]), names->get_highlightedTrigger()->ToUtf8());
        EXPECT_EQ(std::string(C::kAnimatedStates[2]), names->get_pressedTrigger()->ToUtf8());
        EXPECT_EQ(std::string(C::kAnimatedStates[3]), names->get_disabledTrigger()->ToUtf8());
    }));
    ASSERT_TRUE(Harness().Frames(2));
    ASSERT_TRUE(Harness().Step([&] { expectState(0, "shown"); }));
    const float x = C::kAnimatedPlace[0], y = C::kAnimatedPlace[1];
    // A clean pointer entering: only the highlighted trigger is set, the others reset; the
    // animator takes it to that state.
    ASSERT_TRUE(Harness().Step([&] {
        auto* pointer = plat::do2rur::New<ZizavEngine::EventSystems::PointerEventInfo>(ZizavEngine::EventSystems::EventSystem::get_current());
        button->OnPointerEnter(pointer);
        EXPECT_EQ(SelectionState::Highlighted, button->get_currentSelectionState());
        EXPECT_EQ("0100", triggers());
    }));
    ASSERT_TRUE(Harness().Frames(2));
    ASSERT_TRUE(Harness().Step([&] {
        expectState(1, "entered");
        auto* pointer = plat::do2rur::New<ZizavEngine::EventSystems::PointerEventInfo>(ZizavEngine::EventSystems::EventSystem::get_current());
        button->OnPointerExit(pointer);
        EXPECT_EQ("1000", triggers());
    }));
    ASSERT_TRUE(Harness().Frames(2));
    ASSERT_TRUE(Harness().Step([&] { expectState(0, "left"); }));
    // Through the event system: a finger down on it presses it, and the clip shrinks it.
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseBegan, x, y, 3));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(SelectionState::Pressed, button->get_currentSelectionState());
        expectState(2, "pressed");
    }));
    // Seen on screen: at the normal size's right edge, the pressed button leaves the canvas's
    // background; the highlighted one covers it.
    const float edge = x + C::kAnimatedSize[0] * 0.5f * 0.95f;
    EXPECT_GT(200, RedAt(Frame(), edge, y));
    // Lifted: the press left it selected, so highlighted.
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseEnded, x, y, 3));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(SelectionState::Highlighted, button->get_currentSelectionState());
        expectState(1, "released");
    }));
    EXPECT_EQ(255, RedAt(Frame(), edge, y));
    ASSERT_TRUE(Harness().Step([&] {
        // Another selection: normal again; not interactable: disabled.
        ZizavEngine::EventSystems::EventSystem::get_current()->SetSelection(nullptr);
    }));
    ASSERT_TRUE(Harness().Frames(2));
    ASSERT_TRUE(Harness().Step([&] {
        expectState(0, "deselected");
        button->set_interactable(false);
        EXPECT_EQ("0001", triggers());
    }));
    ASSERT_TRUE(Harness().Frames(2));
    ASSERT_TRUE(Harness().Step([&] {
        expectState(3, "not interactable");
        button->set_interactable(true);
    }));
    ASSERT_TRUE(Harness().Frames(2));
    ASSERT_TRUE(Harness().Step([&] { expectState(0, "interactable again"); }));
}

TEST_F(UIControlsStartup, FieldsStoredUnderTheirFormerNamesLoadIntoTheControl)
{
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& object = Object(C::kButton);
        NuboBehaviour* stored = nullptr;
        for (int i = 0; i < object.GetComponentCount(); ++i)
            if (auto* behaviour = dynamic_cast<NuboBehaviour*>(&object.GetComponentAtIndex(i)); behaviour != nullptr && behaviour->GetScriptClass() == Button::StaticClass())
                stored = behaviour;
        ASSERT_NE(nullptr, stored);
        // The board's button as older data held it: the values it is checked by, under the
        // names that data used.
        auto* button = static_cast<Button*>(stored->GetInstance());
        const Navigation navigation = button->m_Navigation;
        const SelectableTransition transition = button->m_Transition;
        const TransitionColors colors = button->m_TransitionColors;
        TransitionTriggers* triggers = button->m_TransitionTriggers;
        button->m_Navigation.m_Mode = NavigationMode::Vertical;
        button->m_Transition = SelectableTransition::SpriteSwap;
        button->m_TransitionColors.m_NormalColor = ZizavEngine::Color {1, 0, 0, 1};
        button->m_TransitionColors.m_HighlightedColor = ZizavEngine::Color {0, 1, 0, 1};
        button->m_TransitionColors.m_FadeDuration = 0.5f;
        button->m_TransitionTriggers = plat::do2rur::New<TransitionTriggers>();
        button->m_TransitionTriggers->m_HighlightedTrigger = System::String::New("Glow");
        button->m_Interactable = false;
        TypeTree tree(kMemTempAlloc);
        BuildTypeTreeOfObject(*stored, tree, 0);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes(*stored, bytes, 0);
        button->m_Navigation = navigation;
        button->m_Transition = transition;
        button->m_TransitionColors = colors;
        button->m_TransitionTriggers = triggers;
        button->m_Interactable = true;
        const auto rename = [&](int parent, const char* current, const char* former) {
            const int node = tree.FindChild(parent, current);
            EXPECT_NE(TypeTree::kNoNode, node) << current;
            if (node != TypeTree::kNoNode)
            {
                const std::string type = tree.Type(node);
                tree.SetNodeNames(node, type.c_str(), former);
            }
            return node;
        };
        rename(rename(0, "m_Navigation", "navigation"), "m_Mode", "mode");
        rename(0, "m_Transition", "transition");
        const int storedColors = rename(0, "m_TransitionColors", "colors");
        rename(storedColors, "m_NormalColor", "normalColor");
        rename(storedColors, "m_HighlightedColor", "m_SelectedColor");
        rename(storedColors, "m_FadeDuration", "fadeDuration");
        rename(rename(0, "m_TransitionTriggers", "animationTriggers"), "m_HighlightedTrigger", "m_SelectedTrigger");
        // A name no control ever had is not taken for the field.
        rename(0, "m_Interactable", "interactive");

        NuboBehaviour* copy = CreateObjectOfType<NuboBehaviour>();
        MemoryCacheReader reader(bytes);
        CheckedReadTransfer transfer(tree, reader, 0, bytes.size(), 0);
        copy->TransferSafeRead(transfer);
        transfer.Finish();
        auto* read = static_cast<Button*>(copy->GetInstance());
        ASSERT_NE(nullptr, read);
        EXPECT_EQ(NavigationMode::Vertical, read->m_Navigation.m_Mode);
        EXPECT_EQ(SelectableTransition::SpriteSwap, read->m_Transition);
        EXPECT_EQ(1.0f, read->m_TransitionColors.m_NormalColor.r);
        EXPECT_EQ(0.0f, read->m_TransitionColors.m_NormalColor.g);
        EXPECT_EQ(1.0f, read->m_TransitionColors.m_HighlightedColor.g);
        EXPECT_EQ(0.5f, read->m_TransitionColors.m_FadeDuration);
        ASSERT_NE(nullptr, read->m_TransitionTriggers);
        EXPECT_EQ("Glow", read->m_TransitionTriggers->m_HighlightedTrigger->ToUtf8());
        EXPECT_EQ("Pressed", read->m_TransitionTriggers->m_PressedTrigger->ToUtf8());
        EXPECT_TRUE(read->m_Interactable);
        DestroySingleObject(copy);

        // A label's font settings as older data named them.
        GameObject& labelObject = Object(C::kFittedLabel);
        NuboBehaviour* label = nullptr;
        for (int i = 0; i < labelObject.GetComponentCount(); ++i)
            if (auto* behaviour = dynamic_cast<NuboBehaviour*>(&labelObject.GetComponentAtIndex(i)); behaviour != nullptr && behaviour->GetScriptClass() == Text::StaticClass())
                label = behaviour;
        ASSERT_NE(nullptr, label);
        TypeTree labelTree(kMemTempAlloc);
        BuildTypeTreeOfObject(*label, labelTree, 0);
        dynamic_array<uint8_t> labelBytes(kMemTempAlloc);
        WriteObjectToBytes(*label, labelBytes, 0);
        tree = labelTree;
        rename(rename(0, "m_FontSettings", "m_FontSettings"), "m_FontSize", "fontSize");
        NuboBehaviour* labelCopy = CreateObjectOfType<NuboBehaviour>();
        MemoryCacheReader labelReader(labelBytes);
        CheckedReadTransfer labelTransfer(tree, labelReader, 0, labelBytes.size(), 0);
        labelCopy->TransferSafeRead(labelTransfer);
        labelTransfer.Finish();
        auto* readLabel = static_cast<Text*>(labelCopy->GetInstance());
        ASSERT_NE(nullptr, readLabel);
        EXPECT_EQ(C::kFittedFontSize, readLabel->m_FontSettings->m_FontSize);
        DestroySingleObject(labelCopy);

        // A mask's hidden graphic as older data named it.
        auto* maskHost = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("OldMask"));
        maskHost->AddComponent(ZizavEngine::SystemTypeOfClass(RectTransform::StaticClass()));
        auto* mask = static_cast<Mask*>(maskHost->AddComponent(ZizavEngine::SystemTypeOfClass(Mask::StaticClass())));
        ASSERT_NE(nullptr, mask);
        mask->m_DrawMaskGraphic = false;
        auto* storedMask = static_cast<NuboBehaviour*>(mask->GetCachedPtr());
        TypeTree maskTree(kMemTempAlloc);
        BuildTypeTreeOfObject(*storedMask, maskTree, 0);
        dynamic_array<uint8_t> maskBytes(kMemTempAlloc);
        WriteObjectToBytes(*storedMask, maskBytes, 0);
        tree = maskTree;
        rename(0, "m_DrawMaskGraphic", "m_ShowGraphic");
        // Read back over the same component, its field first put back to the default.
        mask->m_DrawMaskGraphic = true;
        MemoryCacheReader maskReader(maskBytes);
        CheckedReadTransfer maskTransfer(tree, maskReader, 0, maskBytes.size(), 0);
        storedMask->TransferSafeRead(maskTransfer);
        maskTransfer.Finish();
        EXPECT_FALSE(mask->m_DrawMaskGraphic);
        ZizavEngine::Object::DestroyImmediate(maskHost);
    }));
}

TEST_F(UIControlsStartup, AToggleGroupKeepsOneToggleOnUnlessSwitchingOffIsAllowed)
{
    Toggle *a = nullptr, *b = nullptr;
    ToggleGroup* group = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        a = ScriptComponent<Toggle>(Object(C::kToggleA));
        b = ScriptComponent<Toggle>(Object(C::kToggleB));
        group = ScriptComponent<ToggleGroup>(Object(C::kToggleGroup));
        ASSERT_TRUE(a != nullptr && b != nullptr && group != nullptr);
        EXPECT_TRUE(a->get_isOn());
        EXPECT_FALSE(b->get_isOn());
        EXPECT_EQ(2, group->ToggleCount());
        s_ToggleLog.clear();
        a->get_onValueChanged()->AddListener(ZizavEngine::Events::ZizavAction<bool>::Bind<&LogToggleA>());
        b->get_onValueChanged()->AddListener(ZizavEngine::Events::ZizavAction<bool>::Bind<&LogToggleB>());
    }));
    // A on, clicked: stays on and still says so.
    ASSERT_TRUE(Tap(C::kToggleAPlace[0], C::kToggleAPlace[1]));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_TRUE(a->get_isOn());
        EXPECT_EQ((std::vector<std::string> {"A on"}), s_ToggleLog);
        s_ToggleLog.clear();
    }));
    // B clicked: A goes off during B's change, then B reports on.
    ASSERT_TRUE(Tap(C::kToggleBPlace[0], C::kToggleBPlace[1]));
    ASSERT_TRUE(Harness().Frames(10));
    const plat::CapturedFrame shown = Frame();
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_FALSE(a->get_isOn());
        EXPECT_TRUE(b->get_isOn());
        EXPECT_EQ((std::vector<std::string> {"A off", "B on"}), s_ToggleLog);
        s_ToggleLog.clear();
        group->set_allowSwitchOff(true);
    }));
    // The checkmarks have faded: B's shows white, A's leaves its grey box.
    EXPECT_GT(RedAt(shown, C::kToggleBPlace[0], C::kToggleBPlace[1]), 240);
    EXPECT_LT(RedAt(shown, C::kToggleAPlace[0], C::kToggleAPlace[1]), 140);
    // Allowed to switch off: clicking the one that is on turns it off.
    ASSERT_TRUE(Tap(C::kToggleBPlace[0], C::kToggleBPlace[1]));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_FALSE(b->get_isOn());
        EXPECT_FALSE(group->AnyTogglesOn());
        EXPECT_EQ((std::vector<std::string> {"B off"}), s_ToggleLog);
        group->set_allowSwitchOff(false);
        // All off even though switching off is not allowed; the setting comes back.
        a->set_isOn(true);
        group->SetAllTogglesOff();
        EXPECT_FALSE(a->get_isOn());
        EXPECT_FALSE(group->get_allowSwitchOff());
        // A disabled toggle leaves the group and keeps it; enabled and on, it switches the other off.
        b->set_isOn(true);
        a->set_enabled(false);
        EXPECT_EQ(1, group->ToggleCount());
        EXPECT_EQ(group, a->get_group());
        a->set_isOn(true);
        a->set_enabled(true);
        EXPECT_FALSE(b->get_isOn());
        // A toggle not of the group is refused.
        EXPECT_THROW(group->NotifyToggleOn(nullptr), plat::do2rur::ManagedException);
        a->get_onValueChanged()->RemoveListener(ZizavEngine::Events::ZizavAction<bool>::Bind<&LogToggleA>());
        b->get_onValueChanged()->RemoveListener(ZizavEngine::Events::ZizavAction<bool>::Bind<&LogToggleB>());
    }));
}

// An animation that hid the checkmark of a toggle that is on, or showed that of one that is off,
// has the toggle take its state back through its group and report it; an alpha that is not
// approximately 0 still shows the checkmark.
TEST_F(UIControlsStartup, AToggleWhoseCheckmarkAnAnimationHidOrShowedTakesItsStateBack)
{
    ASSERT_TRUE(Harness().Step([&] {
        Toggle* a = ScriptComponent<Toggle>(Object(C::kToggleA));
        Toggle* b = ScriptComponent<Toggle>(Object(C::kToggleB));
        ASSERT_TRUE(a != nullptr && b != nullptr);
        ASSERT_TRUE(a->get_graphic() != nullptr && b->get_graphic() != nullptr);
        a->set_isOn(true);
        ASSERT_FALSE(b->get_isOn());
        s_ToggleLog.clear();
        a->get_onValueChanged()->AddListener(ZizavEngine::Events::ZizavAction<bool>::Bind<&LogToggleA>());
        b->get_onValueChanged()->AddListener(ZizavEngine::Events::ZizavAction<bool>::Bind<&LogToggleB>());
        auto animateAlpha = [](Toggle* toggle, float alpha) {
            ZizavEngine::CanvasRenderer* renderer = toggle->get_graphic()->get_canvasRenderer();
            ZizavEngine::Color color = renderer->GetColor();
            color.a = alpha;
            renderer->SetColor(color);
            toggle->OnDidApplyAnimationProperties();
        };
        animateAlpha(a, 1e-7f);
        EXPECT_TRUE(a->get_isOn());
        EXPECT_TRUE(s_ToggleLog.empty());
        animateAlpha(a, 0.0f);
        EXPECT_TRUE(a->get_isOn());
        EXPECT_EQ((std::vector<std::string> {"A on"}), s_ToggleLog);
        s_ToggleLog.clear();
        animateAlpha(b, 1.0f);
        EXPECT_FALSE(b->get_isOn());
        EXPECT_TRUE(a->get_isOn());
        EXPECT_EQ((std::vector<std::string> {"B off"}), s_ToggleLog);
        a->get_onValueChanged()->RemoveListener(ZizavEngine::Events::ZizavAction<bool>::Bind<&LogToggleA>());
        b->get_onValueChanged()->RemoveListener(ZizavEngine::Events::ZizavAction<bool>::Bind<&LogToggleB>());
    }));
}

// A submit flips a toggle, a right-button click does nothing; without the fade effect the
// checkmark's alpha follows at once, with it over a tenth of a second of real time.
TEST_F(UIControlsStartup, ASubmitFlipsAToggleAndItsCheckmarkFadesByItsEffect)
{
    Toggle* b = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        b = ScriptComponent<Toggle>(Object(C::kToggleB));
        ASSERT_NE(nullptr, b);
        ASSERT_NE(nullptr, b->get_group());
        b->get_group()->set_allowSwitchOff(true);
        b->set_isOn(false);
    }));
    ASSERT_TRUE(Harness().Frames(10));
    auto alpha = [&] { return b->get_graphic()->get_canvasRenderer()->GetColor().a; };
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(0.0f, alpha());
        auto* right = plat::do2rur::New<ZizavEngine::EventSystems::PointerEventInfo>(ZizavEngine::EventSystems::EventSystem::get_current());
        right->button = ZizavEngine::EventSystems::PointerButton::Right;
        b->OnPointerClick(right);
        EXPECT_FALSE(b->get_isOn());
        b->set_toggleTransition(ToggleEffect::None);
        b->OnSubmit(nullptr);
        EXPECT_TRUE(b->get_isOn());
        EXPECT_EQ(1.0f, alpha());
        b->set_toggleTransition(ToggleEffect::Fade);
        b->OnSubmit(nullptr);
        EXPECT_FALSE(b->get_isOn());
        EXPECT_GT(alpha(), 0.5f);
    }));
    // Halfway through the fade, then past it.
    ASSERT_TRUE(Harness().Frames(3, 0.05 / 3));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_GT(alpha(), 0.1f);
        EXPECT_LT(alpha(), 0.9f);
    }));
    ASSERT_TRUE(Harness().Frames(6, 0.05 / 3));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(0.0f, alpha());
        b->get_group()->set_allowSwitchOff(false);
    }));
}

// A toggle that is on moved into another group leaves its old group and switches the new
// group's other toggles off.
TEST_F(UIControlsStartup, AToggleThatIsOnMovedToAnotherGroupSwitchesThatGroupsTogglesOff)
{
    ASSERT_TRUE(Harness().Step([&] {
        Toggle* a = ScriptComponent<Toggle>(Object(C::kToggleA));
        Toggle* b = ScriptComponent<Toggle>(Object(C::kToggleB));
        ASSERT_TRUE(a != nullptr && b != nullptr);
        ToggleGroup* first = a->get_group();
        ASSERT_NE(nullptr, first);
        ASSERT_EQ(first, b->get_group());
        GameObject& holder = CreateGameObjectWithComponents("SecondToggleGroup", "Transform", nullptr);
        auto* wrapper = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&holder));
        wrapper->AddComponent(ZizavEngine::SystemTypeOfClass(ToggleGroup::StaticClass()));
        ToggleGroup* second = ScriptComponent<ToggleGroup>(holder);
        ASSERT_NE(nullptr, second);
        b->set_group(second);
        b->set_isOn(true);
        a->set_isOn(true);
        EXPECT_EQ(1, first->ToggleCount());
        EXPECT_TRUE(b->get_isOn());
        a->set_group(second);
        EXPECT_EQ(0, first->ToggleCount());
        EXPECT_EQ(2, second->ToggleCount());
        EXPECT_TRUE(a->get_isOn());
        EXPECT_FALSE(b->get_isOn());
        // Back as they were.
        a->set_group(first);
        b->set_group(first);
        EXPECT_EQ(2, first->ToggleCount());
        EXPECT_TRUE(a->get_isOn());
        EXPECT_FALSE(b->get_isOn());
        ZizavEngine::Object::DestroyImmediate(wrapper);
    }));
}

TEST_F(UIControlsStartup, ASliderFollowsADragAndStepsWithMoves)
{
    Slider* slider = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        slider = ScriptComponent<Slider>(Object(C::kSlider));
        ASSERT_NE(nullptr, slider);
        EXPECT_EQ(0.0f, slider->get_value());
        s_Values.clear();
        slider->get_onValueChanged()->AddListener(ZizavEngine::Events::ZizavAction<float>::Bind<&LogValue>());
    }));
    // The handle slides over the 140 pixels between x -50 and 90 of the canvas.
    const float y = C::kSliderPlace[1];
    const struct
    {
        plat::ui::TouchPhase phase;
        float x;
        bool wholeNumbers;
        SliderDirection direction;
        float value;
    } steps[] = {
        // Pressed beside the handle: the value jumps under the finger.
        {plat::ui::kTouchPhaseBegan, 20, false, SliderDirection::LeftToRight, 5},
        {plat::ui::kTouchPhaseMoved, 55, false, SliderDirection::LeftToRight, 7.5f},
        {plat::ui::kTouchPhaseMoved, 90, false, SliderDirection::LeftToRight, 10},
        {plat::ui::kTouchPhaseMoved, 200, false, SliderDirection::LeftToRight, 10},
        {plat::ui::kTouchPhaseMoved, -100, false, SliderDirection::LeftToRight, 0},
        {plat::ui::kTouchPhaseEnded, -100, false, SliderDirection::LeftToRight, 0},
        // Whole numbers: 3.3 and 4.7 of the range round to 3 and 5.
        {plat::ui::kTouchPhaseBegan, -3.8f, true, SliderDirection::LeftToRight, 3},
        {plat::ui::kTouchPhaseMoved, 15.8f, true, SliderDirection::LeftToRight, 5},
        {plat::ui::kTouchPhaseEnded, 15.8f, true, SliderDirection::LeftToRight, 5},
        // Right to left: three quarters along is a quarter of the range.
        {plat::ui::kTouchPhaseBegan, 55, false, SliderDirection::RightToLeft, 2.5f},
        {plat::ui::kTouchPhaseEnded, 55, false, SliderDirection::RightToLeft, 2.5f},
    };
    for (const auto& step : steps)
    {
        ASSERT_TRUE(Harness().Step([&] {
            slider->set_wholeNumbers(step.wholeNumbers);
            slider->set_direction(step.direction);
        }));
        ASSERT_TRUE(Finger(step.phase, step.x, y, 2));
        ASSERT_TRUE(Harness().Step([&] { EXPECT_NEAR(step.value, slider->get_value(), 1e-4f) << "at " << step.x; }));
    }
    ASSERT_TRUE(Harness().Step([&] {
        // The fill reaches from the right end to the value's place.
        EXPECT_NEAR(0.75f, slider->get_fillRect()->get_anchorMin().x, 1e-5f);
        EXPECT_EQ(1.0f, slider->get_fillRect()->get_anchorMax().x);
        slider->set_direction(SliderDirection::LeftToRight);
        EXPECT_NEAR(0.25f, slider->get_handleRect()->get_anchorMin().x, 1e-5f);
        EXPECT_NEAR(0.25f, slider->get_fillRect()->get_anchorMax().x, 1e-5f);
    }));
    // Pressing on the handle grabs it where it is: the value stays.
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseBegan, -50 + 140 * 0.25f + 3, y, 2));
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseEnded, -50 + 140 * 0.25f + 3, y, 2));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_NEAR(2.5f, slider->get_value(), 1e-4f);
        // Moves along its axis step it by a tenth of the range (1 for whole numbers); up leaves it.
        using ZizavEngine::EventSystems::MoveDirection;
        slider->set_value(2.5f);
        slider->OnMove(Move(MoveDirection::Right));
        EXPECT_EQ(3.5f, slider->get_value());
        slider->OnMove(Move(MoveDirection::Left));
        slider->OnMove(Move(MoveDirection::Left));
        EXPECT_EQ(1.5f, slider->get_value());
        // Half way between 1 and 2: whole numbers take the even 2.
        slider->set_wholeNumbers(true);
        EXPECT_EQ(2.0f, slider->get_value());
        slider->OnMove(Move(MoveDirection::Right));
        EXPECT_EQ(3.0f, slider->get_value());
        slider->set_direction(SliderDirection::RightToLeft);
        slider->OnMove(Move(MoveDirection::Right));
        EXPECT_EQ(2.0f, slider->get_value());
        slider->OnMove(Move(MoveDirection::Up));
        EXPECT_EQ(2.0f, slider->get_value());
        // Setting the value it has notifies nothing; the minimum above it clamps and notifies.
        s_Values.clear();
        slider->set_value(2);
        EXPECT_TRUE(s_Values.empty());
        slider->set_minValue(4);
        EXPECT_EQ(4.0f, slider->get_value());
        EXPECT_EQ((std::vector<float> {4}), s_Values);
        // The same bounds: the normalized value is 0 whatever the value.
        slider->set_maxValue(4);
        EXPECT_EQ(0.0f, slider->get_normalizedValue());
        slider->set_maxValue(C::kSliderMax);
        slider->set_minValue(0);
        slider->set_wholeNumbers(false);
        slider->set_direction(SliderDirection::LeftToRight);
        slider->set_value(0);
        slider->get_onValueChanged()->RemoveListener(ZizavEngine::Events::ZizavAction<float>::Bind<&LogValue>());
    }));
}

// Enabling clamps a stored value without a report; the value operation reports like the setter;
// a filled image as fill keeps its rect full and follows the value by its amount; an animated
// value is clamped, shown and reported when it moved.
TEST_F(UIControlsStartup, ASliderClampsItsStoredValueSilentlyAndAFilledFillFollowsByItsAmount)
{
    Slider* slider = nullptr;
    Image* fill = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        slider = ScriptComponent<Slider>(Object(C::kSlider));
        ASSERT_NE(nullptr, slider);
        fill = ScriptComponent<Image>(Object(C::kSliderFill));
        ASSERT_NE(nullptr, fill);
        s_Values.clear();
        slider->get_onValueChanged()->AddListener(ZizavEngine::Events::ZizavAction<float>::Bind<&LogValue>());
        slider->set_enabled(false);
        slider->m_Value = 25;
        slider->set_enabled(true);
        EXPECT_EQ(C::kSliderMax, slider->get_value());
        EXPECT_TRUE(s_Values.empty());
        EXPECT_EQ(1.0f, slider->get_handleRect()->get_anchorMin().x);

        slider->Set(4);
        slider->Set(4);
        EXPECT_EQ(4.0f, slider->get_value());
        EXPECT_EQ((std::vector<float> {4}), s_Values);

        fill->set_drawMode(ImageDrawMode::Filled);
        slider->set_value(2.5f);
        EXPECT_EQ(0.0f, slider->get_fillRect()->get_anchorMin().x);
        EXPECT_EQ(1.0f, slider->get_fillRect()->get_anchorMax().x);
        EXPECT_NEAR(0.25f, fill->get_fillAmount(), 1e-6f);
        EXPECT_NEAR(0.25f, slider->get_handleRect()->get_anchorMin().x, 1e-6f);
        fill->set_drawMode(ImageDrawMode::Simple);
        slider->set_value(0);

        // As an animation writes it: out of range, then in range.
        s_Values.clear();
        slider->m_Value = -3;
        slider->OnDidApplyAnimationProperties();
        EXPECT_EQ(0.0f, slider->get_value());
        EXPECT_TRUE(s_Values.empty());
        slider->m_Value = 7;
        slider->OnDidApplyAnimationProperties();
        EXPECT_EQ((std::vector<float> {7}), s_Values);
        EXPECT_NEAR(0.7f, slider->get_fillRect()->get_anchorMax().x, 1e-6f);
        slider->set_value(0);
        slider->get_onValueChanged()->RemoveListener(ZizavEngine::Events::ZizavAction<float>::Bind<&LogValue>());
    }));
}

// Moves along the slider's own axis step its value while navigation finds nothing that way; an
// explicit target takes the move as navigation, and the value stays.
TEST_F(UIControlsStartup, ASlidersMovesStepAlongItsAxisAndAnExplicitTargetTakesThemAsNavigation)
{
    using ZizavEngine::EventSystems::MoveDirection;
    ASSERT_TRUE(Harness().Step([&] {
        auto* slider = ScriptComponent<Slider>(Object(C::kSlider));
        auto* button = ScriptComponent<Button>(Object(C::kButton));
        ASSERT_TRUE(slider != nullptr && button != nullptr);
        auto* events = ZizavEngine::EventSystems::EventSystem::get_current();
        ASSERT_NE(nullptr, events);
        const Navigation automatic = slider->get_navigation();
        // An explicit target destroyed since it was set counts as none.
        auto* spare = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("GoneTarget"));
        auto* gone = static_cast<Selectable*>(spare->AddComponent(ZizavEngine::SystemTypeOfClass(Selectable::StaticClass())));
        ZizavEngine::Object::DestroyImmediate(spare);
        enum Target
        {
            kNone,
            kButton,
            kGone,
        };
        const struct
        {
            SliderDirection direction;
            Target explicitRight;
            MoveDirection move;
            float value;
            bool navigated;
        } cases[] = {
            {SliderDirection::LeftToRight, kNone, MoveDirection::Right, 6, false},
            {SliderDirection::LeftToRight, kButton, MoveDirection::Right, 5, true},
            {SliderDirection::LeftToRight, kButton, MoveDirection::Left, 4, false},
            {SliderDirection::LeftToRight, kGone, MoveDirection::Right, 6, false},
            {SliderDirection::BottomToTop, kNone, MoveDirection::Up, 6, false},
            {SliderDirection::BottomToTop, kNone, MoveDirection::Down, 4, false},
            {SliderDirection::TopToBottom, kNone, MoveDirection::Up, 4, false},
            {SliderDirection::TopToBottom, kNone, MoveDirection::Down, 6, false},
        };
        for (const auto& c : cases)
        {
            Navigation navigation = automatic;
            if (c.explicitRight != kNone)
            {
                navigation.set_mode(NavigationMode::Explicit);
                navigation.set_selectOnRight(c.explicitRight == kButton ? static_cast<Selectable*>(button) : gone);
            }
            slider->set_navigation(navigation);
            slider->set_direction(c.direction);
            slider->set_value(5);
            events->SetSelection(slider->get_gameObject());
            slider->OnMove(Move(c.move));
            EXPECT_EQ(c.value, slider->get_value()) << int(c.direction) << " " << int(c.move) << " explicit " << int(c.explicitRight);
            EXPECT_EQ(c.navigated ? button->get_gameObject() : slider->get_gameObject(), events->get_currentSelection()) << int(c.move);
        }
        slider->set_navigation(automatic);
        slider->set_direction(SliderDirection::LeftToRight);
        slider->set_value(0);
        events->SetSelection(nullptr);
    }));
}

TEST_F(UIControlsStartup, AScrollbarPagesTowardAHeldPointerFollowsADragAndStepsWithMoves)
{
    Scrollbar* scrollbar = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        scrollbar = ScriptComponent<Scrollbar>(Object(C::kScrollbar));
        ASSERT_NE(nullptr, scrollbar);
        EXPECT_EQ(0.0f, scrollbar->get_value());
        EXPECT_NEAR(0.2f, scrollbar->get_handle()->get_anchorMax().x, 1e-6f);
        s_Values.clear();
        scrollbar->get_onValueChanged()->AddListener(ZizavEngine::Events::ZizavAction<float>::Bind<&LogValue>());
    }));
    // The track runs from x -60 to 100; held at 80, right of the handle, it pages a handle's size
    // a frame until the handle covers the finger, and no further.
    const float y = C::kScrollbarPlace[1];
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseBegan, 80, y, 10));
    ASSERT_TRUE(Harness().Step([&] {
        ASSERT_EQ(5u, s_Values.size());
        for (size_t i = 0; i < s_Values.size(); ++i)
            EXPECT_NEAR(0.2f * float(i + 1), s_Values[i], 1e-5f) << i;
        EXPECT_NEAR(0.8f, scrollbar->get_handle()->get_anchorMin().x, 1e-5f);
        s_Values.clear();
    }));
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseEnded, 80, y, 2));
    // Dragged by its centre (x 84) to x 20: the handle's left end at 64 of the 128 it can travel.
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseBegan, 84, y, 2));
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseMoved, 20, y, 2));
    ASSERT_TRUE(Harness().Step([&] { EXPECT_NEAR(0.5f, scrollbar->get_value(), 1e-4f); }));
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseMoved, -200, y, 2));
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseEnded, -200, y, 2));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(0.0f, scrollbar->get_value());
        using ZizavEngine::EventSystems::MoveDirection;
        scrollbar->OnMove(Move(MoveDirection::Right));
        scrollbar->OnMove(Move(MoveDirection::Right));
        EXPECT_NEAR(0.2f, scrollbar->get_value(), 1e-6f);
        scrollbar->OnMove(Move(MoveDirection::Left));
        EXPECT_NEAR(0.1f, scrollbar->get_value(), 1e-6f);
        // Three steps: raw values read as the nearest step, ties to the even one.
        scrollbar->set_stepCount(3);
        const struct
        {
            float raw, stepped;
        } cases[] = {{0.2f, 0}, {0.3f, 0.5f}, {0.25f, 0}, {0.75f, 1}};
        for (const auto& c : cases)
        {
            scrollbar->set_value(c.raw);
            EXPECT_EQ(c.stepped, scrollbar->get_value()) << c.raw;
        }
        EXPECT_EQ(0.5f, scrollbar->get_stepSize());
        scrollbar->set_stepCount(0);
        // Reversed, value 0 puts the handle at the right end.
        scrollbar->set_value(0);
        scrollbar->set_direction(ScrollbarDirection::RightToLeft);
        EXPECT_NEAR(0.8f, scrollbar->get_handle()->get_anchorMin().x, 1e-6f);
        scrollbar->set_direction(ScrollbarDirection::LeftToRight);
        scrollbar->get_onValueChanged()->RemoveListener(ZizavEngine::Events::ZizavAction<float>::Bind<&LogValue>());
    }));
}

TEST_F(UIControlsStartup, AScrollbarOrSliderWhoseHandleWasDestroyedStillTakesAndReportsItsValue)
{
    ASSERT_TRUE(Harness().Step([&] {
        const auto rectOn = [](ZizavEngine::GameObject* object) {
            return static_cast<RectTransform*>(object->AddComponent(ZizavEngine::SystemTypeOfClass(RectTransform::StaticClass())));
        };
        const auto child = [&](const char* name, ZizavEngine::Transform* parent) {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
            RectTransform* rect = rectOn(object);
            rect->SetParent(parent, false);
            return rect;
        };
        auto* host = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SpareBars"));
        rectOn(host);
        auto* scrollbar = static_cast<Scrollbar*>(host->AddComponent(ZizavEngine::SystemTypeOfClass(Scrollbar::StaticClass())));
        auto* sliderHost = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SpareSlider"));
        rectOn(sliderHost)->SetParent(host->get_transform(), false);
        auto* slider = static_cast<Slider*>(sliderHost->AddComponent(ZizavEngine::SystemTypeOfClass(Slider::StaticClass())));
        ASSERT_TRUE(scrollbar != nullptr && slider != nullptr);
        RectTransform* barHandle = child("BarHandle", child("BarTrack", host->get_transform()));
        scrollbar->set_handle(barHandle);
        RectTransform* fill = child("Fill", child("FillArea", sliderHost->get_transform()));
        RectTransform* knob = child("Knob", child("KnobArea", sliderHost->get_transform()));
        slider->set_fillRect(fill);
        slider->set_handleRect(knob);
        ZizavEngine::Object::DestroyImmediate(barHandle->get_gameObject());
        ZizavEngine::Object::DestroyImmediate(fill->get_gameObject());
        ZizavEngine::Object::DestroyImmediate(knob->get_gameObject());
        s_Values.clear();
        scrollbar->get_onValueChanged()->AddListener(ZizavEngine::Events::ZizavAction<float>::Bind<&LogValue>());
        slider->get_onValueChanged()->AddListener(ZizavEngine::Events::ZizavAction<float>::Bind<&LogValue>());
        scrollbar->set_value(0.5f);
        slider->set_value(0.25f);
        scrollbar->set_size(0.5f);
        EXPECT_EQ(0.5f, scrollbar->get_value());
        EXPECT_EQ(0.25f, slider->get_value());
        EXPECT_EQ((std::vector<float> {0.5f, 0.25f}), s_Values);
        ZizavEngine::Object::DestroyImmediate(host);
    }));
}
}
