/*
 * Fills two small data records: sprite sheet values read by position, and a rectangle's corners
 * with a text label.
 */
#include "Scripts/Game/sprites/SmallRecords.h"

#include <cstdio>

namespace Cobblecart
{
void SpriteSheetRecord::Ctor(std::int32_t first, System::String* spriteName, plat::do2rur::Array<float>* rest)
{
    cellsX = 16;
    cellsY = 16;
    padding = 16;
    index = first;
    name = spriteName;
    values = rest;
}

float SpriteSheetRecord::Value(std::int32_t position) const
{
    // Positions count from 1 over all 21 values; the first two are the index and the name.
    const std::int32_t at = position - 3;
    // Position 3 is values[0] and position 21 is values[18]; a missing array or a position outside
    // it gives 0.
    return values != nullptr && at >= 0 && at < values->Length() ? (*values)[at] : 0.0f;
}

void RectCorners::Ctor(std::int32_t rectId, float x, float y, float width, float height, float value)
{
    number = 0.2f;
    id = rectId;
    corners = plat::do2rur::NewArray<ZizavEngine::Vector2>(4);
    (*corners)[0] = ZizavEngine::Vector2 {x, y};
    (*corners)[1] = ZizavEngine::Vector2 {x, y + height};
    (*corners)[2] = ZizavEngine::Vector2 {x + width, y + height};
    (*corners)[3] = ZizavEngine::Vector2 {x + width, y};
    number = value;
    // The %g format drops trailing zeros, so 2.5f becomes "2.5" and 3.0f becomes "3".
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(number));
    label = System::String::New(text);
}
}
