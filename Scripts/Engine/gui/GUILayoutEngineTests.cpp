// The automatic layout, the layout cache, the layout controls, scroll views and sliders of the
// immediate-mode GUI, over a recording stand-in for the engine's GUI state: one event at a time,
// with its type, pointer and the control ids, hot control and clips the engine would keep.
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/gui/GUIExitSignal.h"
#include "Scripts/Engine/gui/GUIFakeState.h"
#include "Scripts/Engine/gui/GUILayoutEngine.h"
#include "Scripts/Engine/gui/GUILayoutUtility.h"
#include "Scripts/Engine/gui/RectOffset.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/ZizavAction.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace ZizavEngine;
using namespace guifake;

class GUILayoutTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGUIFakes();
        GUI::clockOverride = [] { return g.now; };
    }

    void SetUp() override { g = FakeGUIState {}; }

    // An event of the type with the pointer there; control ids start again as the engine's
    // id list would hand them out in a new event.
    static void Begin(std::int32_t type, Vector2 mouse = Vector2 {0.0f, 0.0f})
    {
        g.type = type;
        g.mouse = mouse;
        g.nextID = 1;
    }

    static GUIStyle* Style(std::int32_t marginLeft = 0, std::int32_t marginRight = 0, std::int32_t marginTop = 0, std::int32_t marginBottom = 0)
    {
        GUIStyle* style = plat::do2rur::New<GUIStyle>();
        style->set_stretchWidth(false);
        RectOffset* m = style->get_margin();
        m->set_left(marginLeft);
        m->set_right(marginRight);
        m->set_top(marginTop);
        m->set_bottom(marginBottom);
        return style;
    }

    static GUILayoutItem* Item(float widthMin, float widthMax, float heightMin, float heightMax, GUIStyle* style = nullptr)
    {
        return plat::do2rur::New<GUILayoutItem>(widthMin, widthMax, heightMin, heightMax, style != nullptr ? style : Style());
    }

    static GUILayoutContainer* Group(bool vertical, std::vector<GUILayoutItem*> children)
    {
        GUILayoutContainer* group = plat::do2rur::New<GUILayoutContainer>();
        group->vertical = vertical;
        for (GUILayoutItem* child : children)
            group->AddItem(child);
        return group;
    }

    static void Lay(GUILayoutContainer* root, float width, float height)
    {
        root->MeasureWidth();
        root->PlaceHorizontal(0.0f, width);
        root->MeasureHeight();
        root->PlaceVertical(0.0f, height);
    }

    static std::string Text(Rect r)
    {
        return std::to_string(int(r.m_XMin)) + "," + std::to_string(int(r.m_YMin)) + " " + std::to_string(int(r.m_Width)) + "x" +
               std::to_string(int(r.m_Height));
    }

    static GUILayoutHintList* Hints(std::vector<GUILayoutHint*> hints)
    {
        auto* list = plat::do2rur::NewArray<GUILayoutHint*>(static_cast<std::int32_t>(hints.size()));
        for (std::size_t i = 0; i < hints.size(); ++i)
            (*list)[static_cast<std::int32_t>(i)] = hints[i];
        return list;
    }
};

// Rows and columns against the rectangles the measuring and placing passes give.
TEST_F(GUILayoutTest, GroupsPlaceTheirChildrenAsTheAlgorithmGives)
{
    struct Case
    {
        const char* name;
        GUILayoutContainer* (*build)();
        float width, height;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a row shares between minimum and maximum", [] { return Group(false, {Item(10, 50, 10, 10), Item(20, 20, 10, 10)}); }, 45, 10,
            {"0,0 25x10", "25,0 20x10"}},
        {"a stretching child takes the extra width",
            [] {
                GUILayoutItem* first = Item(10, 50, 10, 10);
                first->widthStretch = 1;
                return Group(false, {first, Item(20, 20, 10, 10)});
            },
            100, 10, {"0,0 80x10", "80,0 20x10"}},
        {"margins between row children collapse to the larger", [] { return Group(false, {Item(10, 10, 10, 10, Style(0, 4)), Item(10, 10, 10, 10, Style(6, 0))}); },
            20, 10, {"0,0 10x10", "16,0 10x10"}},
        {"margins between column children collapse to the larger",
            [] { return Group(true, {Item(10, 10, 10, 10, Style(0, 0, 0, 4)), Item(10, 10, 10, 10, Style(0, 0, 6, 0))}); }, 10, 40,
            {"0,0 10x10", "0,16 10x10"}},
        {"a column clamps a non-stretching child to its maximum width", [] { return Group(true, {Item(10, 30, 10, 10), Item(5, 200, 10, 10)}); }, 100, 20,
            {"0,0 30x10", "0,10 100x10"}},
        {"half points round to the even neighbour",
            [] {
                GUILayoutContainer* row = Group(false, {Item(12.5f, 12.5f, 1, 1), Item(1, 1, 1, 1), Item(1, 1, 1, 1)});
                return row;
            },
            14.5f, 1, {"0,0 12x1", "12,0 1x1", "14,0 1x1"}},
    };
    for (const Case& c : cases)
    {
        GUILayoutContainer* root = c.build();
        Lay(root, c.width, c.height);
        ASSERT_EQ(static_cast<std::int32_t>(c.expected.size()), root->ItemCount()) << c.name;
        for (std::int32_t i = 0; i < root->ItemCount(); ++i)
            EXPECT_EQ(c.expected[static_cast<std::size_t>(i)], Text(root->ItemAt(i)->placedRect)) << c.name << ", child " << i;
    }
}

TEST_F(GUILayoutTest, AnEmptyStyleGroupTakesItsChildrensMarginsUnlessHeightHinted)
{
    GUILayoutContainer* plain = Group(true, {Item(10, 10, 10, 10, Style(3, 5, 0, 0))});
    plain->MeasureWidth();
    EXPECT_EQ(3, plain->GetMargin()->get_left());
    EXPECT_EQ(5, plain->GetMargin()->get_right());
    EXPECT_EQ(10.0f, plain->widthMin);

    GUILayoutContainer* hinted = Group(true, {Item(10, 10, 10, 10, Style(3, 5, 0, 0))});
    hinted->ApplyHints(Hints({plat::do2rur::New<GUILayoutHint>(std::int32_t(GUILayoutHint::MinHeight), 4.0f)}));
    hinted->MeasureWidth();
    EXPECT_EQ(0, hinted->GetMargin()->get_left());
    EXPECT_EQ(18.0f, hinted->widthMin);
}

TEST_F(GUILayoutTest, AGroupWithoutChildrenMeasuresItsPaddingWhateverItsHints)
{
    GUIStyle* padded = Style();
    padded->get_padding()->set_left(2);
    padded->get_padding()->set_right(3);
    padded->get_padding()->set_top(4);
    padded->get_padding()->set_bottom(1);
    padded->set_fixedWidth(90.0f);
    GUILayoutContainer* empty = Group(true, {});
    empty->set_itemStyle(padded);
    empty->ApplyHints(Hints({plat::do2rur::New<GUILayoutHint>(std::int32_t(GUILayoutHint::FixedWidth), 50.0f)}));
    empty->MeasureWidth();
    empty->MeasureHeight();
    EXPECT_EQ(5.0f, empty->widthMin);
    EXPECT_EQ(5.0f, empty->widthMax);
    EXPECT_EQ(5.0f, empty->heightMin);
    EXPECT_EQ(5.0f, empty->heightMax);
    // Its stretch weights stay as its style and hints made them.
    GUILayoutContainer* stretching = Group(false, {});
    stretching->widthStretch = 2;
    stretching->heightStretch = 3;
    stretching->MeasureWidth();
    stretching->MeasureHeight();
    EXPECT_EQ(2, stretching->widthStretch);
    EXPECT_EQ(3, stretching->heightStretch);
}

TEST_F(GUILayoutTest, HintsNarrowAndWidenEachOther)
{
    struct Case
    {
        std::vector<std::pair<std::int32_t, float>> hints;
        float widthMin, widthMax;
        std::int32_t widthStretch;
    };
    const Case cases[] = {
        {{{GUILayoutHint::MinWidth, 40.0f}, {GUILayoutHint::MaxWidth, 30.0f}}, 30.0f, 30.0f, 0},
        {{{GUILayoutHint::MaxWidth, 30.0f}, {GUILayoutHint::MinWidth, 40.0f}}, 40.0f, 40.0f, 0},
        {{{GUILayoutHint::FixedWidth, 25.0f}}, 25.0f, 25.0f, 0},
        {{{GUILayoutHint::MinWidth, 15.0f}}, 15.0f, 20.0f, 1},
    };
    for (const Case& c : cases)
    {
        GUIStyle* stretching = Style();
        stretching->set_stretchWidth(true);
        std::vector<GUILayoutHint*> hints;
        for (const auto& [kind, value] : c.hints)
            hints.push_back(plat::do2rur::New<GUILayoutHint>(kind, value));
        GUILayoutItem* item = plat::do2rur::New<GUILayoutItem>(10.0f, 20.0f, 0.0f, 0.0f, stretching, Hints(hints));
        EXPECT_EQ(c.widthMin, item->widthMin);
        EXPECT_EQ(c.widthMax, item->widthMax);
        EXPECT_EQ(c.widthStretch, item->widthStretch);
    }
    // A stretch hint carries an int: reading it as a size is an invalid cast.
    GUILayoutHint* stretch = plat::do2rur::New<GUILayoutHint>(std::int32_t(GUILayoutHint::FixedWidth), std::int32_t(3));
    EXPECT_THROW(plat::do2rur::New<GUILayoutItem>(0.0f, 0.0f, 0.0f, 0.0f, Style(), Hints({stretch})), plat::do2rur::ManagedException);
}

// A wrapped text measures only what its hints left open: "abcd" is 32 wide and 16 high here.
TEST_F(GUILayoutTest, AWrappedTextMeasuresOnlyWhatItsHintsLeaveOpen)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::int32_t, float>> hints;
        float widthMin, widthMax, heightMin, heightMax;
        std::int32_t widthRangesMeasured, heightsMeasured;
    };
    const Case cases[] = {
        {"no hints", {}, 32.0f, 32.0f, 16.0f, 16.0f, 1, 1},
        {"both heights hinted", {{GUILayoutHint::FixedHeight, 40.0f}}, 32.0f, 32.0f, 40.0f, 40.0f, 1, 0},
        {"a maximum height only", {{GUILayoutHint::MaxHeight, 50.0f}}, 32.0f, 32.0f, 16.0f, 50.0f, 1, 1},
        {"both widths hinted", {{GUILayoutHint::FixedWidth, 20.0f}}, 20.0f, 20.0f, 16.0f, 16.0f, 0, 1},
        {"a maximum width only", {{GUILayoutHint::MaxWidth, 100.0f}}, 32.0f, 100.0f, 16.0f, 16.0f, 1, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<GUILayoutHint*> hints;
        for (const auto& [kind, value] : c.hints)
            hints.push_back(plat::do2rur::New<GUILayoutHint>(kind, value));
        GUIContent* content = plat::do2rur::New<GUIContent>(System::String::New("abcd"));
        auto* text = plat::do2rur::New<GUIWrappedTextItem>(Style(), content, Hints(hints));
        // The item measures its own copy of the content.
        content->set_text(System::String::New("abcdefgh"));
        g.widthRangesMeasured = g.heightsMeasured = 0;
        text->MeasureWidth();
        text->PlaceHorizontal(0.0f, text->widthMax);
        text->MeasureHeight();
        EXPECT_EQ(c.widthMin, text->widthMin) << c.name;
        EXPECT_EQ(c.widthMax, text->widthMax) << c.name;
        EXPECT_EQ(c.heightMin, text->heightMin) << c.name;
        EXPECT_EQ(c.heightMax, text->heightMax) << c.name;
        EXPECT_EQ(c.widthRangesMeasured, g.widthRangesMeasured) << c.name;
        EXPECT_EQ(c.heightsMeasured, g.heightsMeasured) << c.name;
    }
    EXPECT_THROW(plat::do2rur::New<GUIWrappedTextItem>(Style(), nullptr, nullptr), plat::do2rur::ManagedException);
}

TEST_F(GUILayoutTest, AScrollContainerAsksLittleAndShowsItsContentAtItsOwnSize)
{
    GUIStyle* bar = Style();
    bar->set_fixedHeight(15.0f);
    bar->set_fixedWidth(15.0f);
    auto* scroll = plat::do2rur::New<GUIScrollContainer>();
    scroll->horizontalBarStyle = bar;
    scroll->verticalBarStyle = bar;
    scroll->AddItem(Item(200, 200, 300, 300));
    scroll->MeasureWidth();
    EXPECT_EQ(32.0f, scroll->widthMin);
    EXPECT_EQ(200.0f, scroll->widthMax);
    scroll->PlaceHorizontal(0.0f, 100.0f);
    EXPECT_TRUE(scroll->horizontalBarShown);
    EXPECT_EQ(200.0f, scroll->viewWidth);
    EXPECT_EQ(100.0f, scroll->placedRect.m_Width);
    scroll->MeasureHeight();
    EXPECT_EQ(32.0f, scroll->heightMin);
    EXPECT_EQ(315.0f, scroll->heightMax);
    scroll->PlaceVertical(0.0f, 100.0f);
    EXPECT_EQ(300.0f, scroll->viewHeight);
    EXPECT_EQ(100.0f, scroll->placedRect.m_Height);

    // Narrow content gets the whole width and no bar; a fixed width hint wins over the content.
    auto* narrow = plat::do2rur::New<GUIScrollContainer>();
    narrow->AddItem(Item(50, 50, 10, 10));
    narrow->MeasureWidth();
    narrow->PlaceHorizontal(0.0f, 100.0f);
    EXPECT_FALSE(narrow->horizontalBarShown);
    EXPECT_EQ(100.0f, narrow->viewWidth);
    auto* fixed = plat::do2rur::New<GUIScrollContainer>();
    fixed->AddItem(Item(200, 200, 10, 10));
    fixed->ApplyHints(Hints({GUIAutoLayout::HintFixedWidth(150.0f)}));
    fixed->widthStretch = 1;
    fixed->MeasureWidth();
    EXPECT_EQ(150.0f, fixed->widthMin);
    EXPECT_EQ(150.0f, fixed->widthMax);
    EXPECT_EQ(0, fixed->widthStretch);
}

// Content too tall for its scroll area makes room for the vertical bar: it is placed again at
// the narrower width and measured again. A shown horizontal bar takes its height from the view.
TEST_F(GUILayoutTest, TallContentIsPlacedAndMeasuredAgainBesideTheVerticalBar)
{
    GUIStyle* bar = Style(2, 0, 3, 0);
    bar->set_fixedHeight(15.0f);
    bar->set_fixedWidth(15.0f);
    auto* scroll = plat::do2rur::New<GUIScrollContainer>();
    scroll->horizontalBarStyle = bar;
    scroll->verticalBarStyle = bar;
    GUILayoutItem* tall = Item(50, 50, 300, 300);
    tall->widthStretch = 1;
    scroll->AddItem(tall);
    scroll->AddItem(plat::do2rur::New<GUIWrappedTextItem>(Style(), plat::do2rur::New<GUIContent>(System::String::New("ab")), nullptr));
    scroll->MeasureWidth();
    scroll->PlaceHorizontal(0.0f, 100.0f);
    EXPECT_FALSE(scroll->horizontalBarShown);
    EXPECT_EQ(100.0f, scroll->viewWidth);
    g.heightsMeasured = 0;
    scroll->MeasureHeight();
    EXPECT_EQ(316.0f, scroll->measuredMinHeight);
    scroll->PlaceVertical(0.0f, 100.0f);
    // 100 less the bar's 15 and its left margin of 2.
    EXPECT_EQ(83.0f, scroll->viewWidth);
    EXPECT_EQ(83.0f, tall->placedRect.m_Width);
    EXPECT_EQ(100.0f, scroll->placedRect.m_Width);
    EXPECT_EQ(2, g.heightsMeasured);
    EXPECT_EQ(316.0f, scroll->viewHeight);
    EXPECT_EQ(100.0f, scroll->placedRect.m_Height);
    EXPECT_FALSE(scroll->horizontalBarShown);

    auto* wide = plat::do2rur::New<GUIScrollContainer>();
    wide->horizontalBarStyle = bar;
    wide->verticalBarStyle = bar;
    wide->AddItem(Item(200, 200, 20, 20));
    wide->MeasureWidth();
    wide->PlaceHorizontal(0.0f, 100.0f);
    ASSERT_TRUE(wide->horizontalBarShown);
    wide->MeasureHeight();
    // 20 of content and 18 of bar: more than 32, so the area asks for 32 and at most 38.
    EXPECT_EQ(32.0f, wide->heightMin);
    EXPECT_EQ(38.0f, wide->heightMax);
    wide->PlaceVertical(0.0f, 100.0f);
    EXPECT_EQ(82.0f, wide->viewHeight);
    EXPECT_EQ(100.0f, wide->placedRect.m_Height);
}

// One owner's code run in a layout event and then a repaint: the repaint gets the placed
// rectangles in creation order; the layout event only placeholders.
TEST_F(GUILayoutTest, TheLayoutEventsRectanglesAreReplayedInLaterEvents)
{
    std::vector<Rect> seen;
    auto onGUI = [&] {
        GUIAutoLayout::BeginRow(nullptr);
        seen.push_back(GUILayoutUtility::ReserveRect(40.0f, 20.0f, Style(), nullptr));
        GUIAutoLayout::Space(10.0f);
        seen.push_back(GUILayoutUtility::ReserveRect(30.0f, 20.0f, Style(), nullptr));
        GUIAutoLayout::EndRow();
        seen.push_back(GUILayoutUtility::ReserveRect(50.0f, 10.0f, Style(), nullptr));
    };
    for (std::int32_t type : {EventType::Layout, EventType::Repaint})
    {
        Begin(type);
        GUIUtility::BeginGUI(0, 7, 1);
        onGUI();
        GUIUtility::EndGUI(1);
    }
    ASSERT_EQ(6u, seen.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ("0,0 1x1", Text(seen[static_cast<std::size_t>(i)]));
    EXPECT_EQ("0,0 40x20", Text(seen[3]));
    EXPECT_EQ("50,0 30x20", Text(seen[4]));
    EXPECT_EQ("0,20 50x10", Text(seen[5]));

    // A used event hands out placeholders; a later event asking for more than the layout event
    // reserved fails with an argument error.
    Begin(EventType::Used);
    GUIUtility::BeginGUI(0, 7, 1);
    EXPECT_EQ("0,0 1x1", Text(GUILayoutUtility::ReserveRect(40.0f, 20.0f, Style(), nullptr)));
    for (std::int32_t type : {EventType::Layout, EventType::Repaint})
    {
        Begin(type);
        GUIUtility::BeginGUI(0, 7, 1);
        onGUI();
        if (type == EventType::Repaint)
        {
            EXPECT_THROW(GUILayoutUtility::ReserveRect(1.0f, 1.0f, Style(), nullptr), plat::do2rur::ManagedException);
        }
        GUIUtility::EndGUI(1);
    }
}

// The message of the argument error a call raises, or "" for none.
std::string ArgumentErrorOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        auto* argument = e.As<System::ArgumentException>();
        return argument != nullptr ? argument->get_Message()->ToUtf8() : std::string("another error");
    }
    return "";
}

// Later events that disagree with the layout event: a control asked for first takes the next
// stored rectangle whatever it was made for, one too many or a group where a control was
// reserved fails, and a used event still appends the groups it opens.
TEST_F(GUILayoutTest, EventsThatDisagreeWithTheLayoutEventGetTheNextNodeOrFail)
{
    auto layout = [] {
        Begin(EventType::Layout);
        GUIUtility::BeginGUI(0, 21, 1);
        GUILayoutUtility::ReserveRect(40.0f, 20.0f, Style(), nullptr);
        GUILayoutUtility::ReserveRect(30.0f, 20.0f, Style(), nullptr);
        GUIUtility::EndGUI(1);
    };
    layout();

    Begin(EventType::Repaint);
    GUIUtility::BeginGUI(0, 21, 1);
    EXPECT_EQ("0,0 40x20", Text(GUILayoutUtility::ReserveRect(10.0f, 10.0f, Style(), nullptr)));
    EXPECT_EQ("0,20 30x20", Text(GUILayoutUtility::ReserveRect(40.0f, 20.0f, Style(), nullptr)));
    EXPECT_NE("", ArgumentErrorOf([] { GUILayoutUtility::ReserveRect(30.0f, 20.0f, Style(), nullptr); }));
    GUIUtility::EndGUI(1);

    // Only a new layout event starts the handing out again.
    layout();
    Begin(EventType::Repaint);
    GUIUtility::BeginGUI(0, 21, 1);
    const std::string opened = ArgumentErrorOf([] { GUIAutoLayout::BeginRow(nullptr); });
    EXPECT_NE(std::string::npos, opened.find("group")) << opened;
    EXPECT_NE(std::string::npos, opened.find("repaint")) << opened;
    GUIUtility::EndGUI(1);
    ASSERT_EQ(2, GUILayoutUtility::CurrentState()->openContainer->ItemCount());

    layout();
    Begin(EventType::Used);
    GUIUtility::BeginGUI(0, 21, 1);
    GUIAutoLayout::BeginRow(nullptr);
    EXPECT_EQ("0,0 1x1", Text(GUILayoutUtility::ReserveRect(30.0f, 20.0f, Style(), nullptr)));
    GUIAutoLayout::EndRow();
    GUIUtility::EndGUI(1);
    GUILayoutContainer* root = GUILayoutUtility::CurrentState()->openContainer;
    ASSERT_EQ(3, root->ItemCount());
    EXPECT_NE(nullptr, plat::do2rur::As<GUILayoutContainer>(root->ItemAt(2)));

    EXPECT_NE("", ArgumentErrorOf([] { GUILayoutUtility::CreateContainer(7); }));
}

void OneControlWindow(std::int32_t)
{
    GUILayoutUtility::ReserveRect(10.0f, 10.0f, GUIStyle::get_none(), nullptr);
}

// A full-screen layout gives the root the whole screen however little it asks for; a window and
// an owner of the same number keep their own trees; the spacer style never stretches.
TEST_F(GUILayoutTest, AFullScreenLayoutTakesTheScreenAndWindowsAndOwnersKeepApart)
{
    Begin(EventType::Layout);
    GUIUtility::BeginGUI(0, 23, 1);
    GUILayoutUtility::ReserveRect(30.0f, 40.0f, Style(), nullptr);
    GUIUtility::EndGUI(2);
    GUILayoutContainer* root = GUILayoutUtility::CurrentState()->openContainer;
    EXPECT_EQ("0,0 400x300", Text(root->placedRect));

    Begin(EventType::Layout);
    GUI::CallWindowDelegate(GUI::WindowFunction::Bind<&OneControlWindow>(), 23, 23, nullptr, 1, 70.0f, 80.0f, GUIStyle::get_none());
    GUILayoutContainer* window = GUILayoutUtility::SelectState(23, true)->openContainer;
    EXPECT_EQ(23, window->windowId);
    EXPECT_EQ(70.0f, window->widthMin);
    EXPECT_EQ(80.0f, window->heightMax);
    GUILayoutContainer* owner = GUILayoutUtility::SelectState(23, false)->openContainer;
    EXPECT_NE(window, owner);
    EXPECT_EQ(-1, owner->windowId);

    GUIStyle* spacer = GUILayoutUtility::GetSpacerStyle();
    spacer->set_stretchWidth(true);
    EXPECT_EQ(spacer, GUILayoutUtility::GetSpacerStyle());
    EXPECT_FALSE(spacer->get_stretchWidth());
}

TEST_F(GUILayoutTest, OwnersKeepTheirOwnTreesAndTheRootStaysOnTheScreen)
{
    Begin(EventType::Layout);
    GUIUtility::BeginGUI(0, 1, 1);
    GUILayoutUtility::ReserveRect(1000.0f, 20.0f, Style(), nullptr);
    GUIUtility::EndGUI(1);
    Begin(EventType::Layout);
    GUIUtility::BeginGUI(0, 2, 1);
    GUILayoutUtility::ReserveRect(30.0f, 40.0f, Style(), nullptr);
    GUIUtility::EndGUI(1);
    Begin(EventType::Repaint);
    GUIUtility::BeginGUI(0, 1, 1);
    EXPECT_EQ(400.0f, GUILayoutUtility::CurrentState()->openContainer->placedRect.m_Width);
    GUIUtility::BeginGUI(0, 2, 1);
    EXPECT_EQ("0,0 30x40", Text(GUILayoutUtility::ReserveRect(30.0f, 40.0f, Style(), nullptr)));
    EXPECT_EQ(30.0f, GUILayoutUtility::CurrentState()->openContainer->placedRect.m_Width);
}

TEST_F(GUILayoutTest, SpacesAndSpringsShareOutARow)
{
    std::vector<Rect> seen;
    for (std::int32_t type : {EventType::Layout, EventType::Repaint})
    {
        seen.clear();
        Begin(type);
        GUIUtility::BeginGUI(0, 11, 1);
        GUIAutoLayout::BeginRow(Hints({GUIAutoLayout::HintFixedWidth(300.0f)}));
        seen.push_back(GUILayoutUtility::ReserveRect(40.0f, 20.0f, Style(), nullptr));
        GUIAutoLayout::Spring();
        seen.push_back(GUILayoutUtility::ReserveRect(40.0f, 20.0f, Style(), nullptr));
        GUIAutoLayout::EndRow();
        GUIAutoLayout::BeginColumn(nullptr);
        GUIAutoLayout::Space(10.0f);
        seen.push_back(GUILayoutUtility::ReserveRect(40.0f, 20.0f, Style(), nullptr));
        GUIAutoLayout::EndColumn();
        GUIUtility::EndGUI(1);
    }
    EXPECT_EQ("0,0 40x20", Text(seen[0]));
    EXPECT_EQ("260,0 40x20", Text(seen[1]));
    EXPECT_EQ("0,30 40x20", Text(seen[2]));
    GUILayoutContainer* column = static_cast<GUILayoutContainer*>(GUILayoutUtility::CurrentState()->openContainer->ItemAt(1));
    GUILayoutItem* space = column->ItemAt(0);
    EXPECT_EQ(0.0f, space->widthMax);
    EXPECT_EQ(10.0f, space->heightMin);
    EXPECT_EQ(0, space->heightStretch);
    EXPECT_EQ(GUILayoutUtility::GetSpacerStyle(), GUILayoutUtility::GetSpacerStyle());
}

// A focused field is measured with the text being composed but keeps and returns its own text;
// an unfocused one is measured with its text alone.
TEST_F(GUILayoutTest, AComposingFieldIsMeasuredWithTheCompositionButReturnsItsText)
{
    g.composition = u"kana";
    GUI::screenKeyboardSupported = [] { return false; };
    float widths[2] = {};
    for (const bool focused : {false, true})
    {
        Begin(EventType::Layout);
        // The field's id is the first of the event.
        g.keyboard = focused ? 1 : 0;
        GUIUtility::BeginGUI(0, 41, 1);
        System::String* text = GUIAutoLayout::TextField(System::String::New("ab"), Style(), nullptr);
        EXPECT_EQ("ab", text->ToUtf8()) << focused;
        widths[focused ? 1 : 0] = GUILayoutUtility::CurrentState()->openContainer->ItemAt(0)->widthMin;
        GUIUtility::EndGUI(1);
    }
    GUI::screenKeyboardSupported = nullptr;
    EXPECT_EQ(16.0f, widths[0]);
    EXPECT_EQ(48.0f, widths[1]);
}

// A space in a row is as wide as asked and never stretches; a spring outweighs a stretching
// control 10000 to 1; a row draws its box only when given a content or style, and only in a
// repaint.
TEST_F(GUILayoutTest, RowSpacesSpringsAndBoxesFollowTheirRules)
{
    GUIStyle* stretching = Style();
    stretching->set_stretchWidth(true);
    GUIStyle* boxed = Style();
    GUIContent* caption = plat::do2rur::New<GUIContent>(System::String::New("row"));
    std::vector<Rect> seen;
    for (std::int32_t type : {EventType::Layout, EventType::Repaint})
    {
        seen.clear();
        g.drawnContents.clear();
        Begin(type);
        GUIUtility::BeginGUI(0, 43, 1);
        GUIAutoLayout::BeginRow(Hints({GUIAutoLayout::HintFixedWidth(10051.0f)}));
        GUIAutoLayout::Space(10.0f);
        seen.push_back(GUILayoutUtility::ReserveRect(40.0f, 20.0f, stretching, nullptr));
        GUIAutoLayout::Spring();
        GUIAutoLayout::EndRow();
        GUIAutoLayout::BeginRow(nullptr);
        GUIAutoLayout::EndRow();
        GUIAutoLayout::BeginRow(caption, boxed, nullptr);
        seen.push_back(GUILayoutUtility::ReserveRect(30.0f, 10.0f, Style(), nullptr));
        GUIAutoLayout::EndRow();
        GUIUtility::EndGUI(1);
        if (type == EventType::Layout)
        {
            EXPECT_TRUE(g.drawnContents.empty());
        }
    }
    // 10001 points to share: one goes to the control, the rest to the spring.
    EXPECT_EQ("10,0 41x20", Text(seen[0]));
    ASSERT_EQ(1u, g.drawnContents.size());
    EXPECT_EQ(u"row", g.drawnContents[0]);
    GUILayoutContainer* row = static_cast<GUILayoutContainer*>(GUILayoutUtility::CurrentState()->openContainer->ItemAt(0));
    GUILayoutItem* space = row->ItemAt(0);
    EXPECT_EQ(10.0f, space->widthMin);
    EXPECT_EQ(10.0f, space->widthMax);
    EXPECT_EQ(0.0f, space->heightMax);
    EXPECT_EQ(0, space->widthStretch);
    EXPECT_EQ(10000, row->ItemAt(2)->widthStretch);
}

// A slider's value rules, one press or drag at a time: track 100 wide from x 0, thumb 10 wide,
// so 90 points of travel.
TEST_F(GUILayoutTest, SlidersFollowThePointerByTheirValueRules)
{
    GUIStyle* track = Style();
    GUIStyle* thumb = Style();
    thumb->set_fixedWidth(10.0f);
    const Rect position {0.0f, 0.0f, 100.0f, 20.0f};
    auto slide = [&](std::int32_t type, float x, float value, float size, float low, float high) {
        g.type = type;
        g.mouse = Vector2 {x, 10.0f};
        return GUI::Slider(position, value, size, low, high, track, thumb, true, 5);
    };
    struct Case
    {
        const char* name;
        std::int32_t type;
        float x, value, size, low, high;
        std::int32_t hotBefore;
        float expected;
    };
    const Case cases[] = {
        {"a press on the track of a plain slider jumps to the pointer", EventType::MouseDown, 50.0f, 0.0f, 0.0f, 0.0f, 90.0f, 0, 45.0f},
        {"a press on the thumb keeps the value", EventType::MouseDown, 95.0f, 150.0f, 0.0f, 0.0f, 90.0f, 0, 150.0f},
        {"a press outside the track does nothing", EventType::MouseDown, 150.0f, 20.0f, 0.0f, 0.0f, 90.0f, 0, 20.0f},
        {"a press with no range does nothing", EventType::MouseDown, 50.0f, 20.0f, 0.0f, 5.0f, 5.0f, 0, 20.0f},
        {"a scrollbar track press pages by 0.9 of the size", EventType::MouseDown, 80.0f, 0.0f, 10.0f, 0.0f, 100.0f, 0, 9.0f},
        {"a reversed scrollbar pages the other way", EventType::MouseDown, 5.0f, 50.0f, 10.0f, 100.0f, 0.0f, 0, 59.0f},
        {"a drag without the pointer held does nothing", EventType::MouseDrag, 70.0f, 10.0f, 0.0f, 0.0f, 90.0f, 0, 10.0f},
    };
    for (const Case& c : cases)
    {
        g.hot = c.hotBefore;
        EXPECT_FLOAT_EQ(c.expected, slide(c.type, c.x, c.value, c.size, c.low, c.high)) << c.name;
    }

    // A thumb drag moves the value by the pointer's travel over the points per value, clamped.
    g.hot = 0;
    slide(EventType::MouseDown, 15.0f, 10.0f, 0.0f, 0.0f, 90.0f);
    EXPECT_EQ(5, g.hot);
    EXPECT_FLOAT_EQ(40.0f, slide(EventType::MouseDrag, 45.0f, 10.0f, 0.0f, 0.0f, 90.0f));
    EXPECT_FLOAT_EQ(90.0f, slide(EventType::MouseDrag, 300.0f, 40.0f, 0.0f, 0.0f, 90.0f));
    slide(EventType::MouseUp, 300.0f, 90.0f, 0.0f, 0.0f, 90.0f);
    EXPECT_EQ(0, g.hot);
    // The press on the thumb of a value above the range starts the drag from the clamped value.
    slide(EventType::MouseDown, 95.0f, 150.0f, 0.0f, 0.0f, 90.0f);
    EXPECT_FLOAT_EQ(80.0f, slide(EventType::MouseDrag, 85.0f, 150.0f, 0.0f, 0.0f, 90.0f));
}

// The thumb sits by its value from the low end, which is the right end when the range runs
// backwards; forwards or backwards it is inset by the track's top padding and shortened by its
// vertical padding. A thumb narrower than 12 points is grabbed within 6 of its centre.
TEST_F(GUILayoutTest, TheThumbSitsByItsValueFromTheLowEndAndIsGrabbedAroundItsCentre)
{
    GUIStyle* track = Style();
    track->get_padding()->set_top(2);
    track->get_padding()->set_bottom(3);
    GUIStyle* thumb = Style();
    thumb->set_fixedWidth(10.0f);
    const Rect position {0.0f, 0.0f, 100.0f, 20.0f};
    struct Case
    {
        float value, size, low, high;
        const char* thumbRect;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 100.0f, "0,2 10x15"},
        {50.0f, 0.0f, 0.0f, 100.0f, "45,2 10x15"},
        {0.0f, 0.0f, 100.0f, 0.0f, "90,2 10x15"},
        {50.0f, 0.0f, 100.0f, 0.0f, "45,2 10x15"},
        {100.0f, 0.0f, 100.0f, 0.0f, "0,2 10x15"},
        {30.0f, 10.0f, 0.0f, 100.0f, "27,2 19x15"},
        {30.0f, 10.0f, 100.0f, 0.0f, "54,2 19x15"},
    };
    for (const Case& c : cases)
    {
        Begin(EventType::Repaint, Vector2 {500.0f, 500.0f});
        g.drawnRects.clear();
        GUI::Slider(position, c.value, c.size, c.low, c.high, track, thumb, true, 5);
        ASSERT_EQ(2u, g.drawnRects.size());
        EXPECT_EQ("0,0 100x20", Text(g.drawnRects[0]));
        EXPECT_EQ(c.thumbRect, Text(g.drawnRects[1])) << c.value << " size " << c.size << " from " << c.low << " to " << c.high;
    }

    // A thumb 4 wide at 0..4: a press at 7 grabs it and keeps the value, one at 9 jumps to put
    // the thumb's centre under the pointer.
    GUIStyle* narrow = Style();
    narrow->set_fixedWidth(4.0f);
    for (const auto& [x, expected] : {std::pair {7.0f, 0.0f}, std::pair {9.0f, 7.0f}})
    {
        Begin(EventType::MouseDown, Vector2 {x, 10.0f});
        g.hot = 0;
        EXPECT_FLOAT_EQ(expected, GUI::Slider(position, 0.0f, 0.0f, 0.0f, 96.0f, Style(), narrow, true, 6)) << x;
    }
}

TEST_F(GUILayoutTest, AHeldTrackPagesAfter250MillisecondsThenEvery30)
{
    GUIStyle* track = Style();
    GUIStyle* thumb = Style();
    thumb->set_fixedWidth(10.0f);
    const Rect position {0.0f, 0.0f, 100.0f, 20.0f};
    float value = 0.0f;
    auto at = [&](std::int32_t type, std::int64_t milliseconds) {
        g.type = type;
        g.mouse = Vector2 {90.0f, 10.0f};
        g.now = milliseconds * 10000;
        value = GUI::Slider(position, value, 10.0f, 0.0f, 100.0f, track, thumb, true, 9);
    };
    at(EventType::MouseDown, 0);
    EXPECT_FLOAT_EQ(9.0f, value);
    at(EventType::Repaint, 100);
    EXPECT_FLOAT_EQ(9.0f, value);
    at(EventType::Repaint, 250);
    EXPECT_FLOAT_EQ(18.0f, value);
    at(EventType::Repaint, 260);
    EXPECT_FLOAT_EQ(18.0f, value);
    at(EventType::Repaint, 280);
    EXPECT_FLOAT_EQ(27.0f, value);
}

// A scroll view clips to its rectangle less its bars, reserves its ids in the layout event and
// takes a wheel step on the next Begin.
TEST_F(GUILayoutTest, ScrollViewsClipScrollAndReportTheirPosition)
{
    GUISkin* skin = GUIUtility::GetDefaultSkin();
    GUIStyle* hBar = skin->get_horizontalScrollbar();
    GUIStyle* vBar = skin->get_verticalScrollbar();
    const Rect position {10.0f, 10.0f, 100.0f, 100.0f};
    auto view = [&](std::int32_t type, Rect content, Vector2 scroll) {
        g.type = type;
        g.nextID = 1;
        g.mouse = Vector2 {50.0f, 50.0f};
        g.clips.clear();
        const Vector2 result = GUI::BeginScrollView(position, scroll, content, false, false, hBar, vBar, GUIStyle::get_none());
        GUI::EndScrollView(true);
        return result;
    };
    const Vector2 layout = view(EventType::Layout, Rect {0, 0, 100, 300}, Vector2 {0, 40});
    EXPECT_EQ(40.0f, layout.y);
    EXPECT_EQ(8, g.nextID);

    // Exactly as wide needs no horizontal bar; taller needs the vertical one, which then narrows
    // the clip so a content as wide as the view needs the horizontal one too.
    view(EventType::Repaint, Rect {0, 0, 100, 100}, Vector2 {0, 0});
    EXPECT_EQ("10,10 100x100", Text(g.clips.at(0)));
    view(EventType::Repaint, Rect {0, 0, 80, 300}, Vector2 {0, 0});
    EXPECT_EQ("10,10 84x100", Text(g.clips.at(0)));
    view(EventType::Repaint, Rect {0, 0, 100, 300}, Vector2 {0, 0});
    EXPECT_EQ("10,10 84x84", Text(g.clips.at(0)));
    EXPECT_EQ(0, g.clipDepth);

    g.delta = Vector2 {0.0f, 1.0f};
    view(EventType::ScrollWheel, Rect {0, 0, 80, 300}, Vector2 {0, 0});
    EXPECT_EQ(EventType::Used, g.type);
    const Vector2 after = view(EventType::Layout, Rect {0, 0, 80, 300}, Vector2 {0, 0});
    EXPECT_EQ(20.0f, after.y);
}

// Without a bar a styled axis scrolls back to 0 and a styleless one keeps its position within
// the content; the wheel stops at the content's end, and before its start when the content is
// smaller than the view.
TEST_F(GUILayoutTest, AScrollPositionWithoutABarAndTheWheelStayWithinTheContent)
{
    GUISkin* skin = GUIUtility::GetDefaultSkin();
    const Rect position {10.0f, 10.0f, 100.0f, 100.0f};
    auto view = [&](std::int32_t type, Rect content, Vector2 scroll, GUIStyle* bar = nullptr) {
        g.type = type;
        g.nextID = 1;
        g.mouse = Vector2 {50.0f, 50.0f};
        g.clips.clear();
        GUIStyle* hBar = bar != nullptr ? bar : skin->get_horizontalScrollbar();
        GUIStyle* vBar = bar != nullptr ? bar : skin->get_verticalScrollbar();
        const Vector2 result = GUI::BeginScrollView(position, scroll, content, false, false, hBar, vBar, GUIStyle::get_none());
        GUI::EndScrollView(true);
        return result;
    };
    struct Case
    {
        Rect content;
        Vector2 scroll;
        GUIStyle* bar;
        Vector2 expected;
    };
    const Case cases[] = {
        {{0, 0, 100, 100}, {30, 40}, nullptr, {0, 0}},
        {{0, 0, 150, 300}, {80, -5}, GUIStyle::get_none(), {50, 0}},
        {{0, 0, 150, 300}, {20, 250}, GUIStyle::get_none(), {20, 200}},
        {{0, 0, 100, 100}, {30, 40}, GUIStyle::get_none(), {0, 0}},
    };
    for (const Case& c : cases)
    {
        const Vector2 result = view(EventType::Repaint, c.content, c.scroll, c.bar);
        EXPECT_EQ(c.expected.x, result.x) << c.content.m_Width << " from " << c.scroll.x;
        EXPECT_EQ(c.expected.y, result.y) << c.content.m_Height << " from " << c.scroll.y;
    }
    // One point wider than the view needs the horizontal bar, whose height then needs the
    // vertical one.
    view(EventType::Repaint, Rect {0, 0, 101, 100}, Vector2 {0, 0});
    EXPECT_EQ("10,10 84x84", Text(g.clips.at(0)));

    g.delta = Vector2 {0.0f, 15.0f};
    view(EventType::ScrollWheel, Rect {0, 0, 80, 300}, Vector2 {0, 0});
    EXPECT_EQ(200.0f, view(EventType::Layout, Rect {0, 0, 80, 300}, Vector2 {0, 0}).y);
    g.delta = Vector2 {0.0f, 1.0f};
    view(EventType::ScrollWheel, Rect {0, 0, 50, 50}, Vector2 {0, 0});
    EXPECT_EQ(0.0f, view(EventType::Layout, Rect {0, 0, 50, 50}, Vector2 {0, 40}).y);
}

// The background is hovered while the pointer is over the view, whatever control is hot; it is
// never drawn held or focused, and it is on while both bars show.
TEST_F(GUILayoutTest, AScrollViewsBackgroundLooksByThePointerAlone)
{
    GUISkin* skin = GUIUtility::GetDefaultSkin();
    GUIStyle* background = Style();
    const Rect position {10.0f, 10.0f, 100.0f, 100.0f};
    struct Case
    {
        Vector2 mouse;
        std::int32_t hot;
        Rect content;
        std::int32_t hovered, toggled;
    };
    const Case cases[] = {
        {{50.0f, 50.0f}, 0, {0, 0, 50, 50}, 1, 0},
        {{50.0f, 50.0f}, 7, {0, 0, 50, 300}, 1, 0},
        {{200.0f, 50.0f}, 0, {0, 0, 50, 50}, 0, 0},
        {{50.0f, 50.0f}, 0, {0, 0, 300, 300}, 1, 1},
    };
    for (const Case& c : cases)
    {
        Begin(EventType::Repaint, c.mouse);
        g.hot = c.hot;
        g.drawnPlain.clear();
        g.drawnIds.clear();
        GUI::BeginScrollView(position, Vector2 {0, 0}, c.content, false, false, skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(), background);
        GUI::EndScrollView(false);
        ASSERT_EQ(1u, g.drawnPlain.size()) << c.mouse.x << " hot " << c.hot;
        const Internal_DrawArguments& drawn = g.drawnPlain[0];
        EXPECT_EQ(background->m_Ptr.m_value, drawn.styleHandle);
        EXPECT_EQ("10,10 100x100", Text(drawn.rect));
        EXPECT_EQ(c.hovered, drawn.hovered) << c.mouse.x << " hot " << c.hot;
        EXPECT_EQ(0, drawn.active) << c.mouse.x << " hot " << c.hot;
        EXPECT_EQ(c.toggled, drawn.toggled) << c.content.m_Width;
        EXPECT_EQ(0, drawn.focused) << c.mouse.x << " hot " << c.hot;
    }
}

TEST_F(GUILayoutTest, ARepeatButtonIsTrueWhileHeldInsideAndOnAReleaseInside)
{
    GUIStyle* style = Style();
    const Rect r {10.0f, 10.0f, 40.0f, 20.0f};
    auto button = [&](std::int32_t type, float x) {
        Begin(type, Vector2 {x, 15.0f});
        return GUI::RepeatButtonControl(r, GUIContent::get_none(), style, FocusType::Passive);
    };
    EXPECT_FALSE(button(EventType::MouseDown, 5.0f));
    EXPECT_EQ(0, g.hot) << "a press outside takes nothing";
    EXPECT_FALSE(button(EventType::MouseDown, 20.0f));
    EXPECT_EQ(1, g.hot);
    EXPECT_EQ(EventType::Used, g.type);
    EXPECT_TRUE(button(EventType::Repaint, 20.0f));
    EXPECT_FALSE(button(EventType::Repaint, 80.0f)) << "the pointer left it";
    EXPECT_FALSE(button(EventType::MouseUp, 80.0f)) << "released outside";
    EXPECT_EQ(0, g.hot);
    button(EventType::MouseDown, 20.0f);
    EXPECT_TRUE(button(EventType::MouseUp, 20.0f)) << "released inside";
    EXPECT_FALSE(button(EventType::Repaint, 20.0f)) << "no longer held";
}

TEST_F(GUILayoutTest, AScrollbarsButtonsStepItsValueWithinItsRange)
{
    GUISkin* skin = GUIUtility::GetDefaultSkin();
    GUIStyle* bar = skin->get_verticalScrollbar();
    // 15 wide, 100 high: buttons of 15 at each end; the value runs from 0 to 100 - 20.
    const Rect r {0.0f, 0.0f, 15.0f, 100.0f};
    auto scrollbar = [&](std::int32_t type, float y, float value) {
        Begin(type, Vector2 {7.0f, y});
        return GUI::VerticalScrollbar(r, value, 20.0f, 0.0f, 100.0f, bar);
    };
    g.now = 0;
    EXPECT_FLOAT_EQ(60.0f, scrollbar(EventType::MouseDown, 95.0f, 60.0f));
    EXPECT_FLOAT_EQ(70.0f, scrollbar(EventType::Repaint, 95.0f, 60.0f)) << "the lower button steps by 10 at once";
    g.now = 100 * 10000;
    EXPECT_FLOAT_EQ(70.0f, scrollbar(EventType::Repaint, 95.0f, 70.0f)) << "no repeat before 250 ms";
    g.now = 300 * 10000;
    EXPECT_FLOAT_EQ(80.0f, scrollbar(EventType::Repaint, 95.0f, 70.0f)) << "the repeat";
    g.now = 340 * 10000;
    EXPECT_FLOAT_EQ(80.0f, scrollbar(EventType::Repaint, 95.0f, 80.0f)) << "clamped to the range less the size";
    scrollbar(EventType::MouseUp, 95.0f, 80.0f);
    EXPECT_EQ(0, GUI::activeScrollbarId);
    scrollbar(EventType::MouseDown, 5.0f, 80.0f);
    EXPECT_FLOAT_EQ(70.0f, scrollbar(EventType::Repaint, 5.0f, 80.0f)) << "the upper button steps back";
    EXPECT_FLOAT_EQ(70.0f, scrollbar(EventType::MouseUp, 5.0f, 70.0f)) << "a release inside adds no step";
    EXPECT_EQ(0, g.hot);
}

TEST_F(GUILayoutTest, TheExitSignalEndsAPassSilentlyAndNothingElseDoes)
{
    EXPECT_TRUE(GUIUtility::EndGUIFromException(plat::do2rur::New<GUIExitSignal>()));
    EXPECT_FALSE(GUIUtility::EndGUIFromException(plat::do2rur::New<System::ArgumentException>(System::String::New("no"))));
    EXPECT_FALSE(GUIUtility::IsGUIExitSignal(nullptr));
}

// A script that keeps the tint to put it back reads the white every pass starts with, not the
// colour an earlier pass left.
TEST_F(GUILayoutTest, EveryPassStartsWithAWhiteTint)
{
    for (const std::int32_t pass : {0, 1, 2})
    {
        Begin(EventType::Repaint);
        GUIUtility::BeginGUI(0, 31, 0);
        const Color kept = GUI::get_color();
        EXPECT_EQ(1.0f, kept.g) << pass;
        EXPECT_EQ(1.0f, kept.b) << pass;
        GUI::set_color(Color {1.0f, 0.0f, 0.0f, 0.5f});
        GUIUtility::EndGUI(0);
    }
}

struct WindowSeen
{
    std::int32_t id = 0;
    bool changed = true;
    Color tint {0.0f, 0.0f, 0.0f, 0.0f};
};
WindowSeen s_WindowSeen;

void NoteWindow(std::int32_t id)
{
    s_WindowSeen = WindowSeen {id, GUI::get_changed(), GUI::get_color()};
}

// A window's function starts as a pass does, whatever the pass before it left: white, and with
// nothing changed yet.
TEST_F(GUILayoutTest, AWindowsFunctionStartsWhiteAndUnchanged)
{
    for (const std::int32_t type : {EventType::Layout, EventType::Repaint, EventType::MouseDown})
    {
        Begin(type);
        GUI::set_color(Color {1.0f, 0.0f, 0.0f, 0.5f});
        GUI::set_changed(true);
        s_WindowSeen = WindowSeen {};
        GUI::CallWindowDelegate(GUI::WindowFunction::Bind<&NoteWindow>(), 4, 31, nullptr, 0, 0.0f, 0.0f, GUIStyle::get_none());
        EXPECT_EQ(4, s_WindowSeen.id) << type;
        EXPECT_FALSE(s_WindowSeen.changed) << type;
        EXPECT_EQ(1.0f, s_WindowSeen.tint.g) << type;
        EXPECT_EQ(1.0f, s_WindowSeen.tint.a) << type;
    }
}

TEST_F(GUILayoutTest, EndingALayoutPassWithoutLayoutTypeLaysNothingOut)
{
    Begin(EventType::Layout);
    GUIUtility::BeginGUI(0, 31, 1);
    GUILayoutUtility::ReserveRect(50.0f, 10.0f, Style(), nullptr);
    GUIUtility::EndGUI(0);
    Begin(EventType::Repaint);
    GUIUtility::BeginGUI(0, 31, 1);
    EXPECT_EQ("0,0 0x0", Text(GUILayoutUtility::ReserveRect(50.0f, 10.0f, Style(), nullptr)));
    // Outside a pass every control fails.
    g.depth = 0;
    EXPECT_THROW(GUI::Box(Rect {0, 0, 1, 1}, GUIContent::get_none(), Style()), plat::do2rur::ManagedException);
}

TEST_F(GUILayoutTest, AScrollViewsOffsetRoundsHalvesToTheEvenNeighbour)
{
    for (const auto& [scroll, offset] : {std::pair {2.5f, -2.0f}, std::pair {3.5f, -4.0f}})
    {
        Begin(EventType::Repaint, Vector2 {500.0f, 500.0f});
        g.scrollOffsets.clear();
        GUI::BeginScrollView(Rect {0, 0, 100, 100}, Vector2 {0.0f, scroll}, Rect {0, 0, 100, 300}, false, false, GUIStyle::get_none(), GUIStyle::get_none(),
            GUIStyle::get_none());
        GUI::EndScrollView(false);
        ASSERT_EQ(1u, g.scrollOffsets.size());
        EXPECT_EQ(offset, g.scrollOffsets[0].y) << scroll;
    }
}
}
