/*
 * Checks that layouts survive a trip through XML, that damaged texts are refused without touching
 * the units held, and that recording a grid copies the right fields. The two helpers build XML by
 * hand instead of through ToXml, so that they can also produce texts the writer would not.
 * Refusals are matched by a fragment of their message, which ties these tests to the wording in
 * FromXml.
 */
#include "Scripts/Game/contraption/ListContainer.h"

#include <string>

#include <gtest/gtest.h>

#include "Content/Manifest/parts/PartTypes.h"
#include "Scripts/Game/contraption/ContraptionGrid.h"
#include "Scripts/Game/contraption/GridPart.h"

namespace Cobblecart
{
namespace
{
// Puts the given content straight into the root; a test that wants the list element passes it as
// part of the content.
std::string Layout(const std::string& units)
{
    return "<?xml version=\"1.0\"?>\n<ContraptionDataset>" + units + "</ContraptionDataset>";
}

// Coordinates are strings so that a case can pass something that is no number, such as "1x". The
// extra text replaces rotation and flip together, so a caller changing one has to spell out both.
std::string Unit(const std::string& x, const std::string& y, int type, const std::string& extra = "rot=\"0\" flipped=\"false\"")
{
    return "<ContraptionDatasetUnit x=\"" + x + "\" y=\"" + y + "\" partType=\"" + std::to_string(type) + "\" customPartIndex=\"0\" " + extra +
           "/>";
}
}

TEST(ListContainer, RoundTripsThroughXml)
{
    ListContainer dataset;
    dataset.AddUnit(0, 0, Manifest::PartTypes::kCore, 0, 0, false);
    dataset.AddUnit(-3, 2, Manifest::PartTypes::kMotorWheel, 2, 3, true);
    // Shares the cell (-3, 2) with the part before it, so the trip also covers two parts of
    // different types in one cell, and rotation 7 is the highest that reads back.
    dataset.AddUnit(-3, 2, Manifest::PartTypes::kBalloon, 1, 7, false);
    const std::string xml = dataset.ToXml();
    // Pins the nesting and the indentation, not only the values, since a reader that accepts both
    // layouts would not notice a missing list element.
    EXPECT_NE(xml.find("<ContraptionDataset>\n  <ContraptionDatasetList>\n    <ContraptionDatasetUnit x=\"0\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<ContraptionDatasetUnit x=\"-3\" y=\"2\" partType=\"13\" customPartIndex=\"2\" rot=\"3\" flipped=\"true\""),
        std::string::npos)
        << xml;

    ListContainer read;
    std::string error;
    ASSERT_TRUE(read.FromXml(xml, &error)) << error;
    // Vectors compare element by element, so the order of the units has to survive too.
    EXPECT_EQ(read.GetUnits(), dataset.GetUnits());
}

TEST(ListContainer, EmptyLayoutReadsAsNoUnits)
{
    ListContainer dataset;
    std::string error;
    const std::string empty = ListContainer().ToXml();
    // A layout without units still writes its list element, closed in itself, and this must read
    // back as a valid layout.
    EXPECT_NE(empty.find("<ContraptionDatasetList />"), std::string::npos) << empty;
    ASSERT_TRUE(dataset.FromXml(empty, &error)) << error;
    EXPECT_TRUE(dataset.GetUnits().empty());
}

TEST(ListContainer, UnitsInTheListElementOrInTheRootBothRead)
{
    const std::string unit = Unit("1", "0", Manifest::PartTypes::kCore);
    for (const std::string& text : {Layout(unit), Layout("<ContraptionDatasetList>" + unit + "</ContraptionDatasetList>")})
    {
        ListContainer dataset;
        std::string error;
        ASSERT_TRUE(dataset.FromXml(text, &error)) << error << text;
        ASSERT_EQ(1u, dataset.GetUnits().size());
        EXPECT_EQ(1, dataset.GetUnits()[0].x);
    }
    // One unit in the list and another beside it is refused. The null error shows that a caller
    // may do without the message.
    ListContainer dataset;
    EXPECT_FALSE(dataset.FromXml(Layout("<ContraptionDatasetList>" + unit + "</ContraptionDatasetList>" + unit), nullptr));
}

// The message is a fragment looked for anywhere in the error, so a case need not repeat the prefix
// or the unit number.
struct RefusedCase
{
    const char* name;
    std::string text;
    const char* message;
};

TEST(ListContainer, DamagedOrHostileFilesAreRefusedAndNothingIsLost)
{
    const std::string core = std::to_string(Manifest::PartTypes::kCore);
    // Cases that look alike stop at different checks. 2147483647 fits 32 bits and fails on the
    // grid's range, while 99999999999 already fails as a number. With a document type the text is
    // refused before any unit is looked at; without one, "&e;" stays as literal text and is no
    // integer. The third part in a cell fails on the limit of two.
    const RefusedCase cases[] = {
        {"unknown part type", Layout(Unit("0", "0", 99)), "unknown part type 99"},
        {"huge coordinate", Layout(Unit("2147483647", "0", 10)), "outside the grid"},
        {"coordinate beyond int32", Layout(Unit("99999999999", "0", 10)), "not a 32-bit integer"},
        {"key-colliding column", Layout(Unit("1003", "1", 10)), "outside the grid"},
        {"duplicate cell", Layout(Unit("1", "1", 10) + Unit("1", "1", 10)), "already taken"},
        {"three in a cell", Layout(Unit("1", "1", 10) + Unit("1", "1", 13) + Unit("1", "1", Manifest::PartTypes::kBalloon)), "already taken"},
        {"entity expansion",
            "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"1\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
            "<ContraptionDataset><ContraptionDatasetUnit x=\"&b;\" y=\"0\" partType=\"10\" customPartIndex=\"0\" rot=\"0\" "
            "flipped=\"false\"/></ContraptionDataset>",
            "document type declarations"},
        {"external entity", "<!DOCTYPE d [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><ContraptionDataset>&e;</ContraptionDataset>",
            "document type declarations"},
        {"undeclared entity", Layout(Unit("&e;", "0", 10)), "not a 32-bit integer"},
        {"not XML", "<ContraptionDataset><ContraptionDatasetUnit", "not well-formed"},
        {"empty", "", "not well-formed"},
        {"wrong root", "<Layout/>", "root element"},
        {"stray element", Layout("<Other/>"), "unexpected content"},
        {"stray text", Layout("text"), "unexpected content"},
        {"missing attribute", Layout("<ContraptionDatasetUnit x=\"0\" y=\"0\" partType=\"10\" rot=\"0\" flipped=\"false\"/>"), "missing \"customPartIndex\""},
        {"bad rotation", Layout(Unit("0", "0", 10, "rot=\"8\" flipped=\"false\"")), "rotation 8"},
        {"bad flag", Layout(Unit("0", "0", 10, "rot=\"0\" flipped=\"yes\"")), "neither true nor false"},
        {"trailing junk in number", Layout(Unit("1x", "0", 10)), "not a 32-bit integer"},
    };
    for (const RefusedCase& c : cases)
    {
        // Each case starts from a fresh dataset holding one unit, so a reader that cleared or
        // partly filled the list before refusing would show up in the last comparison.
        ListContainer dataset;
        dataset.AddUnit(4, 5, Manifest::PartTypes::kWheel, 0, 1, true);
        const std::vector<ContraptionDatasetUnit> before = dataset.GetUnits();
        std::string error;
        EXPECT_FALSE(dataset.FromXml(c.text, &error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the error begins with the prefix.
        EXPECT_EQ(error.rfind("ContraptionDataset refused: ", 0), 0u) << c.name;
        EXPECT_EQ(dataset.GetUnits(), before) << c.name;
    }
}

TEST(ListContainer, ACarrierAndItsCarriedPartShareACell)
{
    ListContainer dataset;
    std::string error;
    // The third unit stands at the corner of the permitted range, which shows that the limit of
    // 499 itself is included on both axes.
    EXPECT_TRUE(dataset.FromXml(Layout(Unit("1", "1", 7) + Unit("1", "1", Manifest::PartTypes::kBalloon) + Unit("-499", "499", 10)), &error)) << error;
    EXPECT_EQ(dataset.GetUnits().size(), 3u);
}

TEST(ListContainer, TheKnownTypesComeFromTheCaller)
{
    ListContainer dataset;
    std::string error;
    // The given list replaces the built-in one and does not add to it: 99 becomes acceptable and
    // 10, which the other tests read without trouble, is refused.
    const int known[] = {99};
    EXPECT_TRUE(dataset.FromXml(Layout(Unit("0", "0", 99)), known, &error)) << error;
    EXPECT_FALSE(dataset.FromXml(Layout(Unit("0", "0", 10)), known, &error));
}

TEST(ListContainer, TheRunRecordsEveryPartWithItsSavedIndex)
{
    ContraptionGrid grid;
    GridPart core;
    core.partType = Manifest::PartTypes::kCore;
    GridPart wheel;
    wheel.partType = Manifest::PartTypes::kMotorWheel;
    // The two indices differ on purpose, 5 against 2, so that the expected unit shows which of
    // them is recorded.
    wheel.customPartIndex = 5;
    wheel.savedIndex = 2;
    wheel.rotation = 3;
    wheel.flipped = true;
    grid.PlacePart(0, 0, &core);
    grid.PlacePart(-1, 0, &wheel);
    ListContainer dataset;
    RecordLayout(grid.GetParts(), dataset);
    // The units are expected in the order of placing, with the cells given to PlacePart, since the
    // parts' own coordinates are not set by hand here.
    const std::vector<ContraptionDatasetUnit> expected = {{0, 0, Manifest::PartTypes::kCore, 0, 0, false},
        {-1, 0, Manifest::PartTypes::kMotorWheel, 2, 3, true}};
    EXPECT_EQ(dataset.GetUnits(), expected);
}
}
