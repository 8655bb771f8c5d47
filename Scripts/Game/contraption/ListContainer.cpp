/*
 * Turns a list of machine units into XML text and back, and fills such a list from placed parts.
 * Writing trusts the units it holds, while reading checks the text unit by unit and takes over the
 * result only when the whole text has passed. RecordLayout and AddUnit append, ToXml writes the
 * list in order, and FromXml replaces it. Writer and reader share the element names below, and the
 * attribute names in both must stay the same or saved layouts stop reading.
 */
#include "Scripts/Game/contraption/ListContainer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>

#include <pugixml.hpp>

#include "Content/Manifest/parts/PartTypes.h"
#include "Scripts/Game/contraption/GridPart.h"

namespace Cobblecart
{
namespace
{
constexpr const char* kRootName = "ContraptionDataset";
constexpr const char* kListName = "ContraptionDatasetList";
constexpr const char* kUnitName = "ContraptionDatasetUnit";

// Collects what pugixml saves. The library may hand the text over in several chunks, so write
// appends and must not assign.
class StringWriter : public pugi::xml_writer
{
public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

// Accepts a text only if the whole of it is one decimal number that fits 32 bits. "12" gives 12;
// "1x" stops before the end, "99999999999" is out of range, and an empty text or one with a
// leading space or plus sign has no number to start with.
bool ParseInt32(const char* text, std::int32_t* value)
{
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, *value);
    return ec == std::errc() && ptr == end && ptr != text;
}

// The index is used only in the messages, which are written without a null check, so error must
// point to a string here, unlike in FromXml.
bool ReadIntAttribute(const pugi::xml_node& unit, const char* name, std::int32_t* value, std::string* error, std::size_t index)
{
    const pugi::xml_attribute attribute = unit.attribute(name);
    if (!attribute)
    {
        *error = "unit " + std::to_string(index) + ": missing \"" + name + "\"";
        return false;
    }
    if (!ParseInt32(attribute.value(), value))
    {
        *error = "unit " + std::to_string(index) + ": \"" + name + "\" is not a 32-bit integer";
        return false;
    }
    return true;
}
}

// Nothing is checked here: range, rotation and cell rules are applied only when a text is read.
void ListContainer::AddUnit(std::int32_t x, std::int32_t y, std::int32_t partType, std::int32_t customPartIndex, std::int32_t rot, bool flipped)
{
    m_Units.push_back(ContraptionDatasetUnit {x, y, partType, customPartIndex, rot, flipped});
}

std::string ListContainer::ToXml() const
{
    pugi::xml_document document;
    pugi::xml_node list = document.append_child(kRootName).append_child(kListName);
    for (const ContraptionDatasetUnit& unit : m_Units)
    {
        pugi::xml_node node = list.append_child(kUnitName);
        node.append_attribute("x").set_value(unit.x);
        node.append_attribute("y").set_value(unit.y);
        node.append_attribute("partType").set_value(unit.partType);
        node.append_attribute("customPartIndex").set_value(unit.customPartIndex);
        node.append_attribute("rot").set_value(unit.rot);
        node.append_attribute("flipped").set_value(unit.flipped);
    }
    StringWriter writer;
    // Two-space indentation and the default format are part of the saved form; a test compares the
    // start of the text with its line breaks.
    document.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
    return writer.text;
}

// Reads against the game's own list of part types; the other overload lets the caller name the
// accepted ones.
bool ListContainer::FromXml(std::string_view text, std::string* error)
{
    return FromXml(text, Manifest::PartTypes::kKnown, error);
}

bool ListContainer::FromXml(std::string_view text, std::span<const int> knownPartTypes, std::string* error)
{
    // ReadIntAttribute needs a string to write to even when the caller passed a null error, so it
    // gets this local one.
    std::string message;
    // Every refusal goes through here, so all messages share one prefix, a null error is
    // tolerated, and the false it returns can be passed straight on.
    const auto refuse = [&](std::string why) {
        if (error != nullptr)
            *error = "ContraptionDataset refused: " + std::move(why);
        return false;
    };

    // The document type is parsed only to be refused: a layout has no use for declarations, and
    // entities it could declare are never expanded.
    pugi::xml_document document;
    const unsigned options = pugi::parse_default | pugi::parse_doctype;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!parsed)
        return refuse(std::string("not well-formed XML at byte ") + std::to_string(parsed.offset) + ": " + parsed.description());

    pugi::xml_node root;
    for (const pugi::xml_node& node : document.children())
    {
        if (node.type() == pugi::node_doctype)
            return refuse("document type declarations are not accepted");
        if (node.type() == pugi::node_element)
            root = node;
    }
    if (std::strcmp(root.name(), kRootName) != 0)
        return refuse(std::string("the root element is not ") + kRootName);

    // The units stand in the list element; layouts of earlier builds hold them in the root.
    pugi::xml_node holder = root;
    // With a list element present, the root may hold nothing beside it but comments. Units in both
    // places are therefore refused, not merged or half read.
    if (pugi::xml_node list = root.child(kListName))
    {
        for (const pugi::xml_node& node : root.children())
            if (node.type() != pugi::node_comment && node != list)
                return refuse(std::string("unexpected content in ") + kRootName);
        holder = list;
    }
    std::vector<ContraptionDatasetUnit> units;
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::int32_t>> cells;
    for (const pugi::xml_node& node : holder.children())
    {
        if (node.type() == pugi::node_comment)
            continue;
        if (node.type() != pugi::node_element || std::strcmp(node.name(), kUnitName) != 0)
            return refuse(std::string("unexpected content in ") + kRootName);
        // Counts the units accepted so far, so messages number units from 0 in document order.
        const std::size_t index = units.size();
        ContraptionDatasetUnit unit;
        if (!ReadIntAttribute(node, "x", &unit.x, &message, index) || !ReadIntAttribute(node, "y", &unit.y, &message, index) ||
            !ReadIntAttribute(node, "partType", &unit.partType, &message, index) ||
            !ReadIntAttribute(node, "customPartIndex", &unit.customPartIndex, &message, index) ||
            !ReadIntAttribute(node, "rot", &unit.rot, &message, index))
            return refuse(message);
        const pugi::xml_attribute flipped = node.attribute("flipped");
        if (!flipped)
            return refuse("unit " + std::to_string(index) + ": missing \"flipped\"");
        // Only the two exact words that ToXml writes for a bool are accepted; "1" or "yes" is
        // refused, not read as a guess.
        if (std::strcmp(flipped.value(), "true") == 0)
            unit.flipped = true;
        else if (std::strcmp(flipped.value(), "false") == 0)
            unit.flipped = false;
        else
            return refuse("unit " + std::to_string(index) + ": \"flipped\" is neither true nor false");

        const std::string where = "unit " + std::to_string(index) + ": ";
        if (std::find(knownPartTypes.begin(), knownPartTypes.end(), unit.partType) == knownPartTypes.end())
            return refuse(where + "unknown part type " + std::to_string(unit.partType));
        // Comparing against both limits works for every 32-bit value, while taking the absolute
        // value first would overflow for -2147483648. With the limit at 499, column 499 passes and
        // 500 is refused.
        if (unit.x < -kMaxSavedCellCoordinate || unit.x > kMaxSavedCellCoordinate || unit.y < -kMaxSavedCellCoordinate ||
            unit.y > kMaxSavedCellCoordinate)
            return refuse(where + "cell (" + std::to_string(unit.x) + ", " + std::to_string(unit.y) + ") is outside the grid");
        if (unit.rot < 0 || unit.rot > 7)
            return refuse(where + "rotation " + std::to_string(unit.rot) + " is not 0 to 7");
        if (unit.customPartIndex < 0)
            return refuse(where + "negative custom part index");
        // A cell holds one part, or a carrier and the part it carries.
        std::vector<std::int32_t>& types = cells[{unit.x, unit.y}];
        if (types.size() >= 2 || std::find(types.begin(), types.end(), unit.partType) != types.end())
            return refuse(where + "cell (" + std::to_string(unit.x) + ", " + std::to_string(unit.y) + ") is already taken");
        types.push_back(unit.partType);
        units.push_back(unit);
    }
    // The only write to the member, reached after the last check, so every return above leaves the
    // old units whole.
    m_Units = std::move(units);
    return true;
}

// Adds to what the dataset already holds, so a caller reusing one clears it first. The entries
// must not be null. The custom part index saved is the part's savedIndex, not its customPartIndex.
void RecordLayout(const std::vector<GridPart*>& parts, ListContainer& dataset)
{
    for (const GridPart* part : parts)
        dataset.AddUnit(part->x, part->y, part->partType, part->savedIndex, part->rotation, part->flipped);
}
}
