/*
 * Takes DeleteBackward through a plain character, a surrogate pair, a selection, the start of the
 * text and a delegate's refusal. The steps share one field and build on the text left before them,
 * so their order matters.
 */
#include "Platform/UI/TextInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct Refusing : plat::ui::TextInputDelegate
{
    bool ShouldChangeText(plat::ui::TextEditor&, plat::ui::TextRange, const plat::String&) override { return false; }
};

TEST(TextEditor, BackspaceTakesTheSelectionOrTheCharacterBeforeTheCaret)
{
    auto field = std::make_shared<plat::ui::TextField>(plat::ui::Rect {{0, 0}, {120, 30}});
    field->SetText(u"a\U0001F600b");
    // The emoji takes two UTF-16 units, so 4 is the end of the text.
    field->SetSelectedRange({4, 0});
    ASSERT_TRUE(field->DeleteBackward());
    EXPECT_EQ(u"a\U0001F600", field->Text());
    // The two halves of a surrogate pair go together.
    ASSERT_TRUE(field->DeleteBackward());
    EXPECT_EQ(u"a", field->Text());
    EXPECT_EQ(1u, field->SelectedRange().location);
    field->SetText(u"wheel");
    field->SetSelectedRange({1, 3});
    ASSERT_TRUE(field->DeleteBackward());
    EXPECT_EQ(u"wl", field->Text());
    field->SetSelectedRange({0, 0});
    EXPECT_FALSE(field->DeleteBackward());
    Refusing refusing;
    field->delegate = &refusing;
    // The caret follows "wl", so there is something to delete and only the delegate can cause the
    // false.
    field->SetSelectedRange({2, 0});
    EXPECT_FALSE(field->DeleteBackward());
    EXPECT_EQ(u"wl", field->Text());
}
}
