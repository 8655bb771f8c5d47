/*
 * Checks the events parser through short texts passed as strings, with one call that goes to a
 * file path. The first tests cover what is accepted: the order of events, names and typed text,
 * stretches and the outermost numbers. The last one runs a table of refused lines and compares the
 * start of the message. Events are looked up by their place in the sorted result, not by their
 * line in the text.
 */
#include "Classes/PlayerEvents.h"

#include <gtest/gtest.h>

TEST(PlayerEvents, LinesBecomeEventsInFrameOrder)
{
    std::string error;
    // The text mixes a comment, an empty line, an indented line and one CR LF ending, and puts
    // frame 5 after frame 13. Sorted, the frames are 5, 12, 12, 13, 20, 21, so the resize is at
    // index 0, and the two events of frame 12 stay in file order at 1 and 2.
    const auto events = ParsePlayerEvents("# a drag\n\n12 down 10 20\n  12 move 30 40\n13 up 30 41\r\n5 resize 800 600\n20 shot /tmp/a.png\n21 wheel -2\n", &error);
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(6u, events->size());
    EXPECT_EQ(PlayerEvent::kWheel, (*events)[5].kind);
    EXPECT_EQ(-2, (*events)[5].x);
    EXPECT_EQ(PlayerEvent::kResize, (*events)[0].kind);
    EXPECT_EQ(800, (*events)[0].x);
    EXPECT_EQ(600, (*events)[0].y);
    EXPECT_EQ(PlayerEvent::kDown, (*events)[1].kind);
    EXPECT_EQ(12, (*events)[1].frame);
    EXPECT_EQ(10, (*events)[1].x);
    EXPECT_EQ(PlayerEvent::kMove, (*events)[2].kind);
    EXPECT_EQ(40, (*events)[2].y);
    EXPECT_EQ(PlayerEvent::kUp, (*events)[3].kind);
    EXPECT_EQ(PlayerEvent::kShot, (*events)[4].kind);
    EXPECT_EQ("/tmp/a.png", (*events)[4].path);
}

TEST(PlayerEvents, KeysAndTypedTextKeepTheirNamesAndBlanks)
{
    std::string error;
    const auto events = ParsePlayerEvents("3 key Return\n2 text  two words \r\n", &error);
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(2u, events->size());
    EXPECT_EQ(PlayerEvent::kText, (*events)[0].kind);
    // Of the two blanks after "text" the first is the separator and the second is typed. The blank
    // at the end stays too, as only the CR is taken off.
    EXPECT_EQ(" two words ", (*events)[0].path);
    EXPECT_EQ(PlayerEvent::kKey, (*events)[1].kind);
    EXPECT_EQ("Return", (*events)[1].path);
    // The text lines fail because nothing follows the separating blank, also once a CR is removed.
    // The last line fails on the word left over after the key's name.
    for (const char* bad : {"1 key\n", "1 text\n", "1 text \n", "1 text \r\n", "1 key Return Escape\n"})
        EXPECT_FALSE(ParsePlayerEvents(bad, &error)) << bad;
}

TEST(PlayerEvents, SceneLinesCloseStretchesThatKeepTheirOwnFrameOrder)
{
    // The second stretch's frames count from the scene line's scene, so its frame 2 comes after
    // the first stretch's frame 40, and the scene line after every event of its own stretch.
    std::string error;
    const auto events = ParsePlayerEvents("40 down 1 1\n5 scene MainMenu\n30 up 1 1\n2 shot /tmp/b.png\n0 scene Meadow\n1 move 3 3\n", &error);
    ASSERT_TRUE(events) << error;
    // The expected order after sorting. Within stretch 1 the shot at frame 2 moves ahead of the up
    // at frame 30, while the scene line at frame 0 stays last. The move has no scene line after it
    // and so forms stretch 2 alone.
    const struct
    {
        PlayerEvent::Kind kind;
        int64_t frame;
        int stretch;
    } expected[] = {{PlayerEvent::kDown, 40, 0}, {PlayerEvent::kScene, 5, 0}, {PlayerEvent::kShot, 2, 1}, {PlayerEvent::kUp, 30, 1}, {PlayerEvent::kScene, 0, 1},
        {PlayerEvent::kMove, 1, 2}};
    ASSERT_EQ(std::size(expected), events->size());
    for (size_t i = 0; i < events->size(); ++i)
    {
        EXPECT_EQ(expected[i].kind, (*events)[i].kind) << i;
        EXPECT_EQ(expected[i].frame, (*events)[i].frame) << i;
        EXPECT_EQ(expected[i].stretch, (*events)[i].stretch) << i;
    }
    EXPECT_EQ("MainMenu", (*events)[1].path);
    EXPECT_EQ("Meadow", (*events)[4].path);
}

// Both ends of a range belong to it. The first line has the largest 64-bit frame and therefore
// sorts to index 2, behind frames 0 and 1.
TEST(PlayerEvents, TheFarthestNumbersAreTaken)
{
    std::string error;
    const auto events = ParsePlayerEvents("9223372036854775807 resize 16384 16384\n0 move -100000 100000\n1 wheel -100\n", &error);
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(3u, events->size());
    EXPECT_EQ(-100000, (*events)[0].x);
    EXPECT_EQ(-100, (*events)[1].x);
    EXPECT_EQ(INT64_MAX, (*events)[2].frame);
    EXPECT_EQ(16384, (*events)[2].y);
}

TEST(PlayerEvents, ALineThatIsNoEventIsRefusedByItsNumber)
{
    const struct
    {
        // A std::string, not a char pointer, since one case holds a NUL character in its text and
        // needs its length of 10 given. There the word for x is two characters long, but the
        // number ends after one.
        std::string text;
        const char* said;
    } cases[] = {
        {"down 1 2\n", "line 1: no frame number"},
        {"# x\n-1 down 1 2\n", "line 2: no frame number"},
        {"3\n", "line 1: no event"},
        {"3 click 1 2\n", "line 1: unknown event"},
        {"3 down 1\n", "line 1: a pointer event wants x and y"},
        {"3 down 1 y\n", "line 1: a pointer event wants x and y"},
        {"3 resize 0 10\n", "line 1: a resize wants a width and a height of 1 to 16384"},
        {"3 resize 16385 10\n", "line 1: a resize wants a width and a height of 1 to 16384"},
        {"3 resize 100000 100000\n", "line 1: a resize wants a width and a height of 1 to 16384"},
        {"3 move 100001 0\n", "line 1: a pointer event wants x and y (-100000 to 100000)"},
        {"3 down 1e3 2\n", "line 1: a pointer event wants x and y"},
        {"3 down 0x10 2\n", "line 1: a pointer event wants x and y"},
        {"3 down 1 99999999999999999999\n", "line 1: a pointer event wants x and y"},
        {"3 wheel 101\n", "line 1: a wheel turn wants a number of notches (-100 to 100, not 0)"},
        {"3 wheel 2.5\n", "line 1: a wheel turn wants a number of notches (-100 to 100, not 0)"},
        {"1.5 down 1 2\n", "line 1: no frame number (a whole number from 0)"},
        {"3 shot\n", "line 1: a shot wants a file path"},
        {"3 scene\n", "line 1: a scene line wants the scene's name"},
        {"3 scene Menu Extra\n", "line 1: more than the event"},
        {"3 wheel 0\n", "line 1: a wheel turn wants a number of notches (-100 to 100, not 0)"},
        {"3 up 1 2 3\n", "line 1: more than the event"},
        {"99999999999999999999 up 1 2\n", "line 1: no frame number"},
        {"9223372036854775808 up 1 2\n", "line 1: no frame number"},
        {std::string("3 down 1\0 2\n", 10), "line 1: a pointer event wants x and y"},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_FALSE(ParsePlayerEvents(c.text, &error)) << c.text;
        // rfind with position 0 can match only at the start, so this is a prefix test: the message
        // goes on with the reason's remainder and the offending line.
        EXPECT_EQ(0u, error.rfind(c.said, 0)) << error;
    }
    // A file that cannot be opened fails before any parsing, so its message has no line number and
    // names the path once.
    std::string error;
    EXPECT_FALSE(ReadPlayerEvents("/nonexistent-folder/events.txt", &error));
    EXPECT_EQ("cannot read /nonexistent-folder/events.txt", error);
}
