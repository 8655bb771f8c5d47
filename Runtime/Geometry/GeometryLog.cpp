/*
 * Sends error messages to one process-wide handler, or to stderr when none is set.
 */
#include "Runtime/Geometry/GeometryLog.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<GeometryLogHandler> g_Handler{nullptr};
}

void SetGeometryLogHandler(GeometryLogHandler handler)
{
    g_Handler.store(handler);
}

void LogGeometryError(const char* message)
{
    // Loaded once, so replacing the handler concurrently can't turn it null between test and call.
    if (GeometryLogHandler handler = g_Handler.load())
        handler(message);
    else
        std::fprintf(stderr, "%s\n", message);
}
