#pragma once

#include <cstdint>

// What the ads sources share: log priorities, the manager's tag and the clock in milliseconds.
namespace mln::ads::logging
{
constexpr int kError = 1;
constexpr int kWarning = 2;
constexpr int kDebug = 4;
constexpr const char* kManagerTag = "Ads/Manager";

int64_t nowMs();
}
