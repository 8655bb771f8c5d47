#pragma once

#include "Platform/GI/EnlightenData.h"

#include <cstring>

// A corner of a room: a wall at x = 0 facing +x (material 0) and a floor at y = 0 facing +y
// (material 1), each 2 x 2 units in `cells` x `cells` clusters; the output is `size` texels
// wide and twice as high, the wall's texels in the top half.
namespace Enlighten::testing
{
inline SystemDescription MakeWallAndFloor(const Hash128& guid, int cells, int size)
{
    SystemDescription system;
    system.guid = guid;
    system.outputWidth = system.albedoWidth = size;
    system.outputHeight = system.albedoHeight = size * 2;
    const float floorCorner[3] = {0, 0, 0}, floorU[3] = {2, 0, 0}, floorV[3] = {0, 0, 2}, up[3] = {0, 1, 0};
    const float wallCorner[3] = {0, 0, 0}, wallU[3] = {0, 0, 2}, wallV[3] = {0, 2, 0}, right[3] = {1, 0, 0};
    AddQuad(system, floorCorner, floorU, floorV, up, cells, 1, 0, 0, size, size);
    AddQuad(system, wallCorner, wallU, wallV, right, cells, 0, 0, size, size, size);
    Hash128 wall {}, floor {};
    wall.bytes[0] = 0xA1;
    floor.bytes[0] = 0xF1;
    system.materials = {wall, floor};
    ComputeLinks(system);
    return system;
}
} // namespace Enlighten::testing
