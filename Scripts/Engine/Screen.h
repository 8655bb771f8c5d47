#pragma once

#include <cstdint>

// ZizavEngine.Screen: the screen's size in pixels (0 before the screen exists).
namespace ZizavEngine
{
struct Screen
{
    static std::int32_t get_width();
    static std::int32_t get_height();
};
}
