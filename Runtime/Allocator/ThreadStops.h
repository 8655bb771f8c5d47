#pragma once

// The list lives with the platform layer so that its own queues can register too.
#include "Platform/Core/ThreadStops.h"
