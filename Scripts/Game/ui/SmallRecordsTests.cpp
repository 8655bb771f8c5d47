/*
 * Checks the corner order and label of a rectangle record, and that the sprite sheet getters read
 * the right positions.
 */
#include "Scripts/Game/sprites/SmallRecords.h"

#include <gtest/gtest.h>

namespace
{
TEST(SmallRecords, RectCornersGoRoundTheRectangleAndLabelTheNumber)
{
    auto* rect = plat::do2rur::New<Cobblecart::RectCorners>(7, 1.0f, 2.0f, 3.0f, 4.0f, 2.5f);
    ASSERT_EQ(4, rect->corners->Length());
    // With x 1, y 2, width 3 and height 4 the far edges lie at 4 and 6.
    const float expected[4][2] = {{1, 2}, {1, 6}, {4, 6}, {4, 2}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(expected[i][0], (*rect->corners)[i].x) << i;
        EXPECT_FLOAT_EQ(expected[i][1], (*rect->corners)[i].y) << i;
    }
    EXPECT_EQ(7, rect->id);
    EXPECT_EQ("2.5", rect->label->ToUtf8());
}

TEST(SmallRecords, ASpriteSheetRecordReadsItsSizeMarginAndTextureRectangleByPosition)
{
    // Element i holds i + 3, its own position in the record, so each expected number below names
    // the position a getter must read: a width of 13 means position 13.
    auto* rest = plat::do2rur::NewArray<float>(19);
    for (int i = 0; i < 19; ++i)
        (*rest)[i] = static_cast<float>(i + 3);
    auto* record = plat::do2rur::New<Cobblecart::SpriteSheetRecord>(1, System::String::New("wheel"), rest);
    EXPECT_EQ("wheel", record->name->ToUtf8());
    EXPECT_FLOAT_EQ(13.0f, record->get_PixelWidth());
    EXPECT_FLOAT_EQ(14.0f, record->get_PixelHeight());
    EXPECT_FLOAT_EQ(16.0f, record->get_Border());
    EXPECT_FLOAT_EQ(21.0f, record->get_TextureRect().w);
    EXPECT_EQ(16, record->cellsX);
    auto* list = plat::do2rur::New<Cobblecart::NamedList>();
    EXPECT_EQ("", list->name->ToUtf8());
    EXPECT_NE(nullptr, list->items);
}
}
