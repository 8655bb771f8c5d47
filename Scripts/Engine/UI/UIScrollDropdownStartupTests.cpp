// The player on the default data set scrolls the canvas toolkit's scroll rects, opens and picks
// from its drop-downs and moves the selection between its controls. Runs in a process of its
// own (the engine starts once).
#include "Scripts/Engine/UI/controls/UIControlsStartupTesting.h"

namespace ui_controls_startup_tests
{
TEST_F(UIControlsStartup, AScrollRectDragsScrollsClampsSpringsBackAndCoasts)
{
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        scroll = ScriptComponent<ScrollRect>(Object(C::kScrollView));
        ASSERT_NE(nullptr, scroll);
        content = scroll->get_content();
        EXPECT_EQ(0.0f, content->get_anchoredPosition().y);
        EXPECT_NEAR(1.0f, scroll->get_verticalNormalizedPosition(), 1e-5f);
        // The wheel: down is up in the UI, by the sensitivity.
        auto* wheel = plat::do2rur::New<ZizavEngine::EventSystems::PointerEventInfo>(ZizavEngine::EventSystems::EventSystem::get_current());
        wheel->scrollDelta = Vector2 {0, -30};
        scroll->OnScroll(wheel);
        EXPECT_EQ(30.0f, content->get_anchoredPosition().y);
        // Clamped, a long scroll stops with the content's bottom on the view's: 240 - 80.
        scroll->set_movementType(ScrollMovement::Clamped);
        wheel->scrollDelta = Vector2 {0, -500};
        scroll->OnScroll(wheel);
        EXPECT_EQ(160.0f, content->get_anchoredPosition().y);
        EXPECT_NEAR(0.0f, scroll->get_verticalNormalizedPosition(), 1e-5f);
        // A sideways wheel on a vertical view scrolls it vertically.
        wheel->scrollDelta = Vector2 {-20, 0};
        scroll->OnScroll(wheel);
        EXPECT_EQ(140.0f, content->get_anchoredPosition().y);
        scroll->set_movementType(ScrollMovement::Elastic);
        scroll->set_verticalNormalizedPosition(1);
        EXPECT_NEAR(0.0f, content->get_anchoredPosition().y, 1e-3f);
        scroll->StopMovement();
    }));
    // Dragged 50 down past the top (after the 15 that start the drag): the over-drag is elastic.
    const float x = C::kScrollViewPlace[0], y = C::kScrollViewPlace[1];
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseBegan, x, y, 2));
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseMoved, x, y - 15, 2));
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseMoved, x, y - 65, 2));
    ASSERT_TRUE(Harness().Step([&] { EXPECT_NEAR(-ScrollRect::RubberDelta(50, C::kScrollViewSize[1]), content->get_anchoredPosition().y, 1e-3f); }));
    EXPECT_NEAR(20.465116f, ScrollRect::RubberDelta(50, C::kScrollViewSize[1]), 1e-4f);
    // A frame that took no time while dragging leaves the velocity a number.
    ASSERT_TRUE(Harness().Frames(1, 0.0));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(0.0f, ZizavEngine::Time::get_unscaledDeltaTime());
        EXPECT_TRUE(std::isfinite(scroll->get_velocity().x) && std::isfinite(scroll->get_velocity().y));
    }));
    // Released, it springs back towards the top, nearer every frame, and has all but arrived
    // within a second.
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseEnded, x, y - 65, 1));
    float last = 0;
    ASSERT_TRUE(Harness().Step([&] { last = content->get_anchoredPosition().y; }));
    for (int frame = 0; frame < 5; ++frame)
    {
        ASSERT_TRUE(Harness().Frames(1));
        ASSERT_TRUE(Harness().Step([&] {
            const float now = content->get_anchoredPosition().y;
            EXPECT_GT(now, last) << frame;
            EXPECT_LE(now, 0.0f) << frame;
            last = now;
        }));
    }
    ASSERT_TRUE(Harness().Frames(55));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_NEAR(0.0f, content->get_anchoredPosition().y, 0.05f);
        EXPECT_EQ(0.0f, scroll->get_velocity().y);
        // Coasting from the middle at 500 a second: slowed by 0.135 a second, moved by the rest.
        content->set_anchoredPosition(Vector2 {0, 80});
        scroll->set_velocity(Vector2 {0, 500});
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        const float dt = ZizavEngine::Time::get_unscaledDeltaTime();
        ASSERT_GT(dt, 0.0f);
        const float speed = 500.0f * std::pow(0.135f, dt);
        EXPECT_NEAR(speed, scroll->get_velocity().y, 1e-3f);
        EXPECT_NEAR(80.0f + speed * dt, content->get_anchoredPosition().y, 1e-3f);
        // Under 1 a second the coasting stops.
        scroll->set_velocity(Vector2 {0, 0.9f});
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(0.0f, scroll->get_velocity().y);
        // Disabled while coasting, it stops.
        scroll->set_velocity(Vector2 {0, 300});
        scroll->set_enabled(false);
        EXPECT_EQ(0.0f, scroll->get_velocity().y);
        scroll->set_enabled(true);
        content->set_anchoredPosition(Vector2 {0, 0});
    }));
}

TEST_F(UIControlsStartup, AScrollRectWhoseContentWasDestroyedStandsStillAndReportsNothing)
{
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        scroll = ScriptComponent<ScrollRect>(Object(C::kScrollView));
        ASSERT_NE(nullptr, scroll);
        content = scroll->get_content();
        auto* spare = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SpareContent"));
        auto* rect = static_cast<RectTransform*>(spare->AddComponent(ZizavEngine::SystemTypeOfClass(RectTransform::StaticClass())));
        rect->SetParent(scroll->get_transform(), false);
        rect->set_sizeDelta(Vector2 {C::kScrollViewSize[0], C::kScrollContentHeight});
        scroll->set_content(rect);
        EXPECT_TRUE(scroll->IsActive());
        scroll->set_velocity(Vector2 {0, 300});
        ZizavEngine::Object::DestroyImmediate(spare);
        // A destroyed content is no content: the scroll view is inactive and ignores the wheel.
        EXPECT_FALSE(scroll->IsActive());
        auto* wheel = plat::do2rur::New<ZizavEngine::EventSystems::PointerEventInfo>(ZizavEngine::EventSystems::EventSystem::get_current());
        wheel->scrollDelta = Vector2 {0, -30};
        EXPECT_NO_THROW(scroll->OnScroll(wheel));
        // Moving it to a position is a null-reference error, not a call through a dead pointer.
        EXPECT_THROW(scroll->set_verticalNormalizedPosition(0.5f), plat::do2rur::ManagedException);
    }));
    {
        // Its frames update nothing and log nothing.
        ScopedLogCapture capture;
        ASSERT_TRUE(Harness().Frames(2));
        EXPECT_TRUE(capture.Messages().empty()) << testing::PrintToString(capture.Messages());
    }
    ASSERT_TRUE(Harness().Step([&] {
        scroll->set_content(content);
        scroll->StopMovement();
    }));
}

TEST_F(UIControlsStartup, AScrollRectBringsItsRectTransformAndIsRefusedASecondTimeOnAnObject)
{
    ASSERT_TRUE(Harness().Step([&] {
        auto* host = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ScrollHost"));
        ASSERT_EQ(nullptr, plat::do2rur::As<RectTransform>(host->get_transform()));
        ScopedLogCapture capture;
        auto* first = host->AddComponent(ZizavEngine::SystemTypeOfClass(ScrollRect::StaticClass()));
        ASSERT_NE(nullptr, first);
        EXPECT_NE(nullptr, plat::do2rur::As<RectTransform>(host->get_transform()));
        EXPECT_EQ(nullptr, host->AddComponent(ZizavEngine::SystemTypeOfClass(ScrollRect::StaticClass())));
        bool refused = false;
        for (const std::string& message : capture.Messages())
            refused = refused || message.find("Can't add 'ScrollRect' to ScrollHost because a 'ScrollRect' is already added") != std::string::npos;
        EXPECT_TRUE(refused) << testing::PrintToString(capture.Messages());
        ZizavEngine::Object::DestroyImmediate(host);
    }));
}

TEST_F(UIControlsStartup, AnObjectTakesOneSelectableOfAnyKindAndALayoutGroupBringsItsRectTransform)
{
    ASSERT_TRUE(Harness().Step([&] {
        const auto add = [](ZizavEngine::GameObject* host, plat::do2rur::Class* klass) { return host->AddComponent(ZizavEngine::SystemTypeOfClass(klass)); };
        // A layout group needs a rect transform; a second selectable of any kind is refused.
        auto* host = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ControlHost"));
        ScopedLogCapture capture;
        ASSERT_NE(nullptr, add(host, HorizontalLayoutGroup::StaticClass()));
        EXPECT_NE(nullptr, plat::do2rur::As<RectTransform>(host->get_transform()));
        ASSERT_NE(nullptr, add(host, Button::StaticClass()));
        EXPECT_EQ(nullptr, add(host, Toggle::StaticClass()));
        EXPECT_EQ(nullptr, add(host, Selectable::StaticClass()));
        bool refused = false;
        for (const std::string& message : capture.Messages())
            refused = refused || message.find("Can't add 'Toggle' to ControlHost because a 'Button' is already added") != std::string::npos;
        EXPECT_TRUE(refused) << testing::PrintToString(capture.Messages());
        ZizavEngine::Object::DestroyImmediate(host);
    }));
}

// A script's AddComponent brings what each class works through: a graphic its rect and canvas
// renderer, a slider and a drop-down their rect, a scaler its canvas.
TEST_F(UIControlsStartup, GraphicsControlsAndScalersAddedByAScriptBringTheComponentsTheyNeed)
{
    ASSERT_TRUE(Harness().Step([&] {
        const struct
        {
            plat::do2rur::Class* added;
            plat::do2rur::Class* brought;
        } cases[] = {
            {Image::StaticClass(), RectTransform::StaticClass()},
            {Image::StaticClass(), ZizavEngine::CanvasRenderer::StaticClass()},
            {Text::StaticClass(), ZizavEngine::CanvasRenderer::StaticClass()},
            {Slider::StaticClass(), RectTransform::StaticClass()},
            {Dropdown::StaticClass(), RectTransform::StaticClass()},
            {CanvasScaler::StaticClass(), ZizavEngine::Canvas::StaticClass()},
        };
        for (const auto& c : cases)
        {
            auto* host = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("NeedsHost"));
            ASSERT_NE(nullptr, host->AddComponent(ZizavEngine::SystemTypeOfClass(c.added))) << c.added->name;
            EXPECT_NE(nullptr, host->GetComponent(ZizavEngine::SystemTypeOfClass(c.brought))) << c.added->name << " without " << c.brought->name;
            ZizavEngine::Object::DestroyImmediate(host);
        }
    }));
}

// A template without an item toggle is refused, with its error, at every opening.
TEST_F(UIControlsStartup, ADropdownWhoseTemplateHasNoToggleLogsAtEveryOpeningAndNeverOpens)
{
    ASSERT_TRUE(Harness().Step([&] {
        auto* host = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("BadDropdown"));
        host->get_transform()->SetParent(RectOf(*m_Board), false);
        auto* dropdown = static_cast<Dropdown*>(host->AddComponent(ZizavEngine::SystemTypeOfClass(Dropdown::StaticClass())));
        ASSERT_NE(nullptr, dropdown);
        auto* templateObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("BadTemplate"));
        auto* templateRect = static_cast<RectTransform*>(templateObject->AddComponent(ZizavEngine::SystemTypeOfClass(RectTransform::StaticClass())));
        templateRect->SetParent(host->get_transform(), false);
        dropdown->set_template(templateRect);
        auto* texts = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
        texts->Add(System::String::New("Only"));
        dropdown->AddOptions(texts);
        ScopedLogCapture capture;
        const auto refusals = [&] {
            std::size_t n = 0;
            for (const std::string& message : capture.Messages())
                n += message.find("must have a child GameObject with a Toggle component") != std::string::npos ? 1 : 0;
            return n;
        };
        for (std::size_t opening = 1; opening <= 2; ++opening)
        {
            dropdown->Show();
            EXPECT_EQ(opening, refusals()) << testing::PrintToString(capture.Messages());
            EXPECT_EQ(nullptr, dropdown->ListObject());
            EXPECT_FALSE(templateObject->get_activeSelf());
        }
        ZizavEngine::Object::DestroyImmediate(host);
    }));
}

TEST_F(UIControlsStartup, AScrollRectWhoseViewportWasDestroyedViewsThroughItsOwnRect)
{
    ASSERT_TRUE(Harness().Step([&] {
        auto* host = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ViewHost"));
        auto* scroll = static_cast<ScrollRect*>(host->AddComponent(ZizavEngine::SystemTypeOfClass(ScrollRect::StaticClass())));
        ASSERT_NE(nullptr, scroll);
        auto* spare = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SpareViewport"));
        auto* viewport = static_cast<RectTransform*>(spare->AddComponent(ZizavEngine::SystemTypeOfClass(RectTransform::StaticClass())));
        viewport->SetParent(scroll->get_transform(), false);
        scroll->set_viewport(viewport);
        EXPECT_EQ(viewport, scroll->get_viewRect());
        ZizavEngine::Object::DestroyImmediate(spare);
        EXPECT_EQ(scroll->get_rectTransform(), scroll->get_viewRect());
        ZizavEngine::Object::DestroyImmediate(host);
    }));
}

TEST_F(UIControlsStartup, ADropdownOpensItsListPicksAnItemByAClickAndClosesOnAClickOutside)
{
    Dropdown* dropdown = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        dropdown = ScriptComponent<Dropdown>(Object(C::kDropdown));
        ASSERT_NE(nullptr, dropdown);
        EXPECT_EQ("Beta", ScriptComponent<Text>(Object(C::kDropdownCaption))->get_text()->ToUtf8());
        s_Choices.clear();
        dropdown->get_onValueChanged()->AddListener(ZizavEngine::Events::ZizavAction<std::int32_t>::Bind<&LogChoice>());
    }));
    const float x = C::kDropdownPlace[0], y = C::kDropdownPlace[1];
    ASSERT_TRUE(Tap(x, y));
    ASSERT_TRUE(Harness().Frames(12));
    ASSERT_TRUE(Harness().Step([&] {
        ASSERT_NE(nullptr, dropdown->ListObject());
        ASSERT_NE(nullptr, dropdown->Blocker());
        auto* list = static_cast<RectTransform*>(dropdown->ListObject()->get_transform());
        // Below the drop-down it would leave the canvas: it opens upwards.
        EXPECT_EQ(1.0f, list->get_anchorMin().y);
        EXPECT_EQ(0.0f, list->get_pivot().y);
        EXPECT_EQ(1.0f, dropdown->ListObject()->GetComponent<ZizavEngine::CanvasGroup>()->get_alpha());
        // Three items from the top in option order, the chosen one on and selected.
        auto* items = dropdown->ListObject()->GetComponentsInChildren(ZizavEngine::SystemTypeOfClass(DropdownListItem::StaticClass()), false);
        ASSERT_EQ(3, items->Length());
        const char* names[] = {"Item 0: Alpha", "Item 1: Beta", "Item 2: Gamma"};
        for (std::int32_t i = 0; i < 3; ++i)
        {
            auto* item = static_cast<DropdownListItem*>((*items)[i]);
            EXPECT_EQ(names[i], item->get_gameObject()->get_name()->ToUtf8());
            EXPECT_EQ(i == 1, item->get_toggle()->get_isOn());
            EXPECT_NEAR(-75.0f - 30.0f * float(i), item->get_rectTransform()->get_position().y - float(GetScreenManager().GetHeight()) * 0.5f, 1e-3f) << i;
        }
        auto* first = static_cast<DropdownListItem*>((*items)[0]);
        auto* second = static_cast<DropdownListItem*>((*items)[1]);
        EXPECT_EQ(second->get_gameObject(), ZizavEngine::EventSystems::EventSystem::get_current()->get_currentSelection());
        // Navigation runs down and up the list.
        EXPECT_EQ(second->get_toggle(), first->get_toggle()->FindSelectableOnDown());
        EXPECT_EQ(first->get_toggle(), second->get_toggle()->FindSelectableOnUp());
        // Opening again while open does nothing.
        ZizavEngine::GameObject* open = dropdown->ListObject();
        dropdown->Show();
        EXPECT_EQ(open, dropdown->ListObject());
    }));
    // Gamma, the lowest item: chosen, shown in the caption, and the list closes.
    ASSERT_TRUE(Tap(x, -135));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(2, dropdown->get_value());
        EXPECT_EQ((std::vector<std::int32_t> {2}), s_Choices);
        EXPECT_EQ("Gamma", ScriptComponent<Text>(Object(C::kDropdownCaption))->get_text()->ToUtf8());
        EXPECT_FALSE(ZizavEngine::Object::op_Implicit(dropdown->Blocker()));
    }));
    ASSERT_TRUE(Harness().Frames(15));
    ASSERT_TRUE(Harness().Step([&] { EXPECT_EQ(nullptr, dropdown->ListObject()); }));
    // Open, then a click outside the list: closed, nothing chosen.
    ASSERT_TRUE(Tap(x, y));
    ASSERT_TRUE(Harness().Frames(12));
    ASSERT_TRUE(Tap(0, 60));
    ASSERT_TRUE(Harness().Frames(15));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(nullptr, dropdown->ListObject());
        EXPECT_EQ(2, dropdown->get_value());
        EXPECT_EQ(1u, s_Choices.size());
    }));
    // The chosen item again: the list closes and nothing is raised.
    ASSERT_TRUE(Tap(x, y));
    ASSERT_TRUE(Harness().Frames(12));
    ASSERT_TRUE(Tap(x, -135));
    ASSERT_TRUE(Harness().Frames(15));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(nullptr, dropdown->ListObject());
        EXPECT_EQ(1u, s_Choices.size());
        // Out of range values are clamped and raised once; the same value again raises nothing.
        dropdown->set_value(1);
        s_Choices.clear();
        dropdown->set_value(7);
        EXPECT_EQ(2, dropdown->get_value());
        dropdown->set_value(2);
        EXPECT_EQ((std::vector<std::int32_t> {2}), s_Choices);
        // Options added by text append in order; cleared, the caption is empty.
        auto* texts = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
        texts->Add(System::String::New("Delta"));
        dropdown->AddOptions(texts);
        EXPECT_EQ(4, dropdown->get_options()->Count());
        EXPECT_EQ("Delta", (*dropdown->get_options())[3]->get_text()->ToUtf8());
        auto* keep = dropdown->get_options();
        auto* saved = plat::do2rur::New<Dropdown::OptionList>();
        for (std::int32_t i = 0; i < 3; ++i)
            saved->Add((*keep)[i]);
        dropdown->ClearOptions();
        EXPECT_EQ("", ScriptComponent<Text>(Object(C::kDropdownCaption))->get_text()->ToUtf8());
        dropdown->AddOptions(saved);
        dropdown->set_value(1);
        dropdown->get_onValueChanged()->RemoveListener(ZizavEngine::Events::ZizavAction<std::int32_t>::Bind<&LogChoice>());
    }));
}

// An option a script left empty shows as the empty option: no caption, and an item without text
// in the opened list.
TEST_F(UIControlsStartup, ADropdownListsAnOptionLeftEmptyAsTheCaptionShowsIt)
{
    Dropdown* dropdown = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        dropdown = ScriptComponent<Dropdown>(Object(C::kDropdown));
        ASSERT_NE(nullptr, dropdown);
        ASSERT_EQ(3, dropdown->get_options()->Count());
        dropdown->get_options()->Add(nullptr);
        dropdown->set_value(3);
        EXPECT_EQ("", ScriptComponent<Text>(Object(C::kDropdownCaption))->get_text()->ToUtf8());
        dropdown->Show();
        ASSERT_NE(nullptr, dropdown->ListObject());
        auto* items = dropdown->ListObject()->GetComponentsInChildren(ZizavEngine::SystemTypeOfClass(DropdownListItem::StaticClass()), false);
        ASSERT_EQ(4, items->Length());
        auto* last = static_cast<DropdownListItem*>((*items)[3]);
        EXPECT_EQ("Item 3", last->get_gameObject()->get_name()->ToUtf8());
        EXPECT_TRUE(last->get_toggle()->get_isOn());
        dropdown->Hide();
    }));
    ASSERT_TRUE(Harness().Frames(15));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(nullptr, dropdown->ListObject());
        auto* saved = plat::do2rur::New<Dropdown::OptionList>();
        for (std::int32_t i = 0; i < 3; ++i)
            saved->Add((*dropdown->get_options())[i]);
        dropdown->ClearOptions();
        dropdown->AddOptions(saved);
        dropdown->set_value(1);
    }));
}

// Closing fades the list out and destroys it 0.15 s later; until then it counts as open, so a
// new opening is refused, and the blocker goes at once.
TEST_F(UIControlsStartup, ADropdownClosingRefusesANewOpeningUntilItsListIsGone)
{
    Dropdown* dropdown = nullptr;
    ZizavEngine::GameObject* closing = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        dropdown = ScriptComponent<Dropdown>(Object(C::kDropdown));
        ASSERT_NE(nullptr, dropdown);
        dropdown->Show();
        ASSERT_NE(nullptr, dropdown->ListObject());
    }));
    ASSERT_TRUE(Harness().Frames(12));
    ASSERT_TRUE(Harness().Step([&] {
        closing = dropdown->ListObject();
        dropdown->Hide();
        EXPECT_FALSE(ZizavEngine::Object::op_Implicit(dropdown->Blocker()));
        dropdown->Show();
        EXPECT_EQ(closing, dropdown->ListObject());
        EXPECT_FALSE(ZizavEngine::Object::op_Implicit(dropdown->Blocker()));
    }));
    ASSERT_TRUE(Harness().Frames(2));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(closing, dropdown->ListObject());
        EXPECT_LT(closing->GetComponent<ZizavEngine::CanvasGroup>()->get_alpha(), 1.0f);
    }));
    ASSERT_TRUE(Harness().Frames(15));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(nullptr, dropdown->ListObject());
        dropdown->Show();
        EXPECT_NE(nullptr, dropdown->ListObject());
        EXPECT_TRUE(ZizavEngine::Object::op_Implicit(dropdown->Blocker()));
        dropdown->Hide();
    }));
    ASSERT_TRUE(Harness().Frames(15));
    ASSERT_TRUE(Harness().Step([&] { EXPECT_EQ(nullptr, dropdown->ListObject()); }));
}

// A script may take the item out of a template already found valid: the next opening checks the
// template again, refuses it with the template error, and opens once the item is back.
TEST_F(UIControlsStartup, ADropdownWhoseTemplateLostItsItemChecksItAgainInsteadOfOpening)
{
    Dropdown* dropdown = nullptr;
    ZizavEngine::GameObject* item = nullptr;
    ZizavEngine::GameObject* templateObject = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        dropdown = ScriptComponent<Dropdown>(Object(C::kDropdown));
        ASSERT_NE(nullptr, dropdown);
        // Found valid by a first opening.
        dropdown->Show();
        ASSERT_NE(nullptr, dropdown->ListObject());
        dropdown->Hide();
    }));
    ASSERT_TRUE(Harness().Frames(15));
    ASSERT_TRUE(Harness().Step([&] {
        ASSERT_EQ(nullptr, dropdown->ListObject());
        templateObject = dropdown->get_template()->get_gameObject();
        auto* items = templateObject->GetComponentsInChildren(ZizavEngine::SystemTypeOfClass(DropdownListItem::StaticClass()), true);
        ASSERT_TRUE(items != nullptr && items->Length() == 1);
        item = (*items)[0]->get_gameObject();
        item->SetActive(false);
        ScopedLogCapture capture;
        dropdown->Show();
        EXPECT_EQ(nullptr, dropdown->ListObject());
        EXPECT_FALSE(ZizavEngine::Object::op_Implicit(dropdown->Blocker()));
        EXPECT_FALSE(templateObject->get_activeSelf());
        std::size_t refusals = 0;
        for (const std::string& message : capture.Messages())
            refusals += message.find("must have a child GameObject with a Toggle component") != std::string::npos ? 1 : 0;
        EXPECT_EQ(1u, refusals) << testing::PrintToString(capture.Messages());
        item->SetActive(true);
        dropdown->Show();
        EXPECT_NE(nullptr, dropdown->ListObject());
        // The item keeps the one list item the first check gave it.
        auto* again = templateObject->GetComponentsInChildren(ZizavEngine::SystemTypeOfClass(DropdownListItem::StaticClass()), true);
        EXPECT_TRUE(again != nullptr && again->Length() == 1);
        dropdown->Hide();
    }));
    ASSERT_TRUE(Harness().Frames(15));
    ASSERT_TRUE(Harness().Step([&] { EXPECT_EQ(nullptr, dropdown->ListObject()); }));
}

TEST_F(UIControlsStartup, MovesFindTheNearestAlignedControlOrTheExplicitOneAsTheModeAllows)
{
    ASSERT_TRUE(Harness().Step([&] {
        auto* a = ScriptComponent<Toggle>(Object(C::kToggleA));
        auto* b = ScriptComponent<Toggle>(Object(C::kToggleB));
        auto* button = ScriptComponent<Button>(Object(C::kButton));
        auto* slider = ScriptComponent<Slider>(Object(C::kSlider));
        auto* dropdown = ScriptComponent<Dropdown>(Object(C::kDropdown));
        ASSERT_TRUE(a != nullptr && b != nullptr && button != nullptr && slider != nullptr && dropdown != nullptr);
        // Scored by the distance along the move over the squared distance: the near neighbour to
        // the right, the drop-down down and to the left, the button far up and to the left.
        EXPECT_EQ(b, a->FindSelectableOnRight());
        EXPECT_EQ(dropdown, a->FindSelectableOnLeft());
        EXPECT_EQ(button, a->FindSelectableOnUp());
        const Navigation automatic = a->get_navigation();
        EXPECT_TRUE(automatic.Equals(Navigation::Default()));
        Navigation nav = automatic;
        nav.set_mode(NavigationMode::Horizontal);
        a->set_navigation(nav);
        EXPECT_EQ(nullptr, a->FindSelectableOnUp());
        EXPECT_EQ(b, a->FindSelectableOnRight());
        nav.set_mode(NavigationMode::Vertical);
        a->set_navigation(nav);
        EXPECT_EQ(nullptr, a->FindSelectableOnRight());
        EXPECT_EQ(button, a->FindSelectableOnUp());
        // Explicit: the stored targets, even a control that is not interactable, or none.
        nav.set_mode(NavigationMode::Explicit);
        nav.set_selectOnUp(slider);
        a->set_navigation(nav);
        slider->set_interactable(false);
        EXPECT_EQ(slider, a->FindSelectableOnUp());
        EXPECT_EQ(nullptr, a->FindSelectableOnDown());
        // A control that is not interactable, or navigates by none, is passed over by searches.
        EXPECT_NE(slider, b->FindSelectableOnRight());
        slider->set_interactable(true);
        // A move hands the event system's selection to the control found.
        a->set_navigation(automatic);
        auto* system = ZizavEngine::EventSystems::EventSystem::get_current();
        a->Select();
        EXPECT_EQ(a->get_gameObject(), system->get_currentSelection());
        a->OnMove(Move(ZizavEngine::EventSystems::MoveDirection::Right));
        EXPECT_EQ(b->get_gameObject(), system->get_currentSelection());
        // Made not interactable while selected, a control gives the selection up.
        b->set_interactable(false);
        EXPECT_EQ(nullptr, system->get_currentSelection());
        b->set_interactable(true);
        // Two records that differ in a target only are unequal; a destroyed target counts as none.
        Navigation withTarget = Navigation::Default();
        withTarget.set_selectOnLeft(b);
        EXPECT_FALSE(withTarget.Equals(Navigation::Default()));
        auto* spare = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SpareSelectable"));
        auto* gone = static_cast<Selectable*>(spare->AddComponent(ZizavEngine::SystemTypeOfClass(Selectable::StaticClass())));
        withTarget.set_selectOnLeft(gone);
        ZizavEngine::Object::DestroyImmediate(spare);
        EXPECT_TRUE(withTarget.Equals(Navigation::Default()));
        // A move towards an explicit target that was destroyed leaves the selection where it is.
        Navigation toGone = Navigation::Default();
        toGone.set_mode(NavigationMode::Explicit);
        toGone.set_selectOnRight(gone);
        a->set_navigation(toGone);
        a->Select();
        a->OnMove(Move(ZizavEngine::EventSystems::MoveDirection::Right));
        EXPECT_EQ(a->get_gameObject(), system->get_currentSelection());
        a->set_navigation(automatic);
        // The edge point of a 100 x 50 rect towards (2, 1): the larger component made 1.
        auto* edge = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("EdgeRect"));
        auto* rect = static_cast<RectTransform*>(edge->AddComponent(ZizavEngine::SystemTypeOfClass(RectTransform::StaticClass())));
        rect->set_sizeDelta(Vector2 {100, 50});
        const ZizavEngine::Vector3 point = Selectable::EdgePointInDirection(rect, Vector2 {2, 1});
        EXPECT_EQ(50.0f, point.x);
        EXPECT_EQ(12.5f, point.y);
        ZizavEngine::Object::DestroyImmediate(edge);
    }));
}

TEST_F(UIControlsStartup, ASelectablesStateFollowsTheLeftButtonAndDisabledIsShownOverTheStoredState)
{
    ASSERT_TRUE(Harness().Step([&] {
        namespace ES = ZizavEngine::EventSystems;
        auto* button = ScriptComponent<Button>(Object(C::kButton));
        ASSERT_NE(nullptr, button);
        ES::EventSystem* system = ES::EventSystem::get_current();
        ASSERT_NE(nullptr, system);
        system->SetSelection(nullptr);
        auto* pointer = plat::do2rur::New<ES::PointerEventInfo>(system);
        // Another button's press changes nothing: no selection, no pressed flag.
        pointer->button = ES::PointerButton::Right;
        button->OnPointerDown(pointer);
        EXPECT_FALSE(button->get_isPointerDown());
        EXPECT_EQ(nullptr, system->get_currentSelection());
        pointer->button = ES::PointerButton::Left;
        button->OnPointerEnter(pointer);
        EXPECT_EQ(SelectionState::Highlighted, button->get_currentSelectionState());
        button->OnPointerDown(pointer);
        EXPECT_EQ(button->get_gameObject(), system->get_currentSelection());
        EXPECT_EQ(SelectionState::Pressed, button->get_currentSelectionState());
        // The older form with an event record answers the same.
        EXPECT_TRUE(button->IsPressed(pointer));
        // Deselected while pressed; then the pointer leaves with the press still here.
        system->SetSelection(nullptr);
        EXPECT_FALSE(button->get_isSelected());
        pointer->set_pressTarget(button->get_gameObject());
        button->OnPointerExit(pointer);
        EXPECT_EQ(SelectionState::Highlighted, button->get_currentSelectionState());
        EXPECT_FALSE(button->IsPressed(pointer));
        // The press taken by another object: nothing keeps the control lit.
        pointer->set_pressTarget(ScriptComponent<Slider>(Object(C::kSlider))->get_gameObject());
        button->RefreshState(pointer);
        EXPECT_EQ(SelectionState::Normal, button->get_currentSelectionState());
        button->OnPointerUp(pointer);
        EXPECT_FALSE(button->get_isPointerDown());

        // Made not interactable while selected: the selection is given up, the stored state stays.
        button->Select();
        EXPECT_EQ(SelectionState::Highlighted, button->get_currentSelectionState());
        button->set_interactable(false);
        EXPECT_EQ(nullptr, system->get_currentSelection());
        EXPECT_EQ(SelectionState::Highlighted, button->get_currentSelectionState());
        EXPECT_FALSE(button->IsInteractable());
        // Interactable again, the state is decided without a record: nothing inside or selected.
        button->set_interactable(true);
        EXPECT_EQ(SelectionState::Normal, button->get_currentSelectionState());
        button->set_isPointerInside(true);
        button->set_interactable(false);
        button->set_interactable(true);
        EXPECT_EQ(SelectionState::Highlighted, button->get_currentSelectionState());
        button->OnPointerExit(pointer);
        EXPECT_EQ(SelectionState::Normal, button->get_currentSelectionState());
    }));
}

TEST_F(UIControlsStartup, AScrollRectRestsSmallContentByItsPivotAndIgnoresASecondEqualPosition)
{
    ASSERT_TRUE(Harness().Step([&] {
        const auto rectOn = [](ZizavEngine::GameObject* object) {
            return static_cast<RectTransform*>(object->AddComponent(ZizavEngine::SystemTypeOfClass(RectTransform::StaticClass())));
        };
        auto* host = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("PivotScrollHost"));
        auto* scroll = static_cast<ScrollRect*>(host->AddComponent(ZizavEngine::SystemTypeOfClass(ScrollRect::StaticClass())));
        ASSERT_NE(nullptr, scroll);
        auto* view = static_cast<RectTransform*>(host->get_transform());
        view->set_sizeDelta(Vector2 {300, 100});
        auto* contentObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("PivotScrollContent"));
        RectTransform* content = rectOn(contentObject);
        content->SetParent(view, false);
        content->set_sizeDelta(Vector2 {100, 100});
        scroll->set_content(content);
        scroll->set_vertical(false);
        scroll->set_movementType(ScrollMovement::Clamped);
        // Content 100 wide in a 300-wide view: pivot 0 rests its left edge on the view's, pivot
        // 0.5 centres it; either way the horizontal position is 0.
        const struct
        {
            float pivot;
            float left;
        } cases[] = {{0, -150}, {0.5f, -50}};
        for (const auto& c : cases)
        {
            content->set_pivot(Vector2 {c.pivot, 0.5f});
            content->set_anchoredPosition(Vector2 {0, 0});
            scroll->LateUpdate();
            ZizavEngine::Vector3 corners[4] {};
            auto* world = plat::do2rur::NewArray<ZizavEngine::Vector3>(4);
            content->GetWorldCorners(world);
            for (int i = 0; i < 4; ++i)
                corners[i] = view->InverseTransformPoint((*world)[i]);
            EXPECT_NEAR(c.left, corners[0].x, 1e-3f) << c.pivot;
            EXPECT_EQ(0.0f, scroll->get_horizontalNormalizedPosition()) << c.pivot;
        }
        // The wheel on a horizontal-only view: its upward turn moves the content left.
        scroll->set_movementType(ScrollMovement::Unrestricted);
        content->set_sizeDelta(Vector2 {900, 100});
        const Vector2 before = content->get_anchoredPosition();
        auto* wheel = plat::do2rur::New<ZizavEngine::EventSystems::PointerEventInfo>(ZizavEngine::EventSystems::EventSystem::get_current());
        wheel->scrollDelta = Vector2 {0, 1};
        scroll->OnScroll(wheel);
        EXPECT_EQ(before.x - 1, content->get_anchoredPosition().x);
        EXPECT_EQ(before.y, content->get_anchoredPosition().y);
        // A position set twice moves the content once, and the second setting keeps the velocity.
        scroll->set_horizontalNormalizedPosition(0.5f);
        const float placed = content->get_anchoredPosition().x;
        EXPECT_NEAR(0.5f, scroll->get_horizontalNormalizedPosition(), 1e-4f);
        scroll->set_velocity(Vector2 {300, 0});
        scroll->set_horizontalNormalizedPosition(0.5f);
        EXPECT_EQ(placed, content->get_anchoredPosition().x);
        EXPECT_EQ(300.0f, scroll->get_velocity().x);
        ZizavEngine::Object::DestroyImmediate(host);
    }));
}
}
