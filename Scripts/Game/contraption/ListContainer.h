#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A machine's saved layout: one unit per part, as the run's start records them.
namespace Cobblecart
{
struct GridPart;

struct ContraptionDatasetUnit
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t partType = 0;
    std::int32_t customPartIndex = 0;
    std::int32_t rot = 0;
    bool flipped = false;

    bool operator==(const ContraptionDatasetUnit&) const = default;
};

// Stored as the "ContraptionDataset" XML element, the form saved machines keep.
class ListContainer
{
public:
    void AddUnit(std::int32_t x, std::int32_t y, std::int32_t partType, std::int32_t customPartIndex, std::int32_t rot, bool flipped);
    const std::vector<ContraptionDatasetUnit>& GetUnits() const { return m_Units; }
    void Clear() { m_Units.clear(); }

    // The layout as its XML text.
    std::string ToXml() const;
    // Replaces the units with those of an XML text. A text that is not a well-formed layout of
    // known part types on distinct cells within the grid's range is refused: the units stay as
    // they were, and the message says what is wrong.
    bool FromXml(std::string_view text, std::string* error);
    bool FromXml(std::string_view text, std::span<const int> knownPartTypes, std::string* error);

private:
    std::vector<ContraptionDatasetUnit> m_Units;
};

// One unit per part, in list order, as the run's start records the machine.
void RecordLayout(const std::vector<GridPart*>& parts, ListContainer& dataset);

// Saved cells lie within this distance of the origin on both axes, so that the grid's cell keys
// of a layout never collide.
inline constexpr std::int32_t kMaxSavedCellCoordinate = 499;
}
