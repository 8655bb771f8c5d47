/*
 * One atomic pointer routes the messages; each call loads it once, so a concurrent swap cannot
 * null it between test and call.
 */
#include "Runtime/Image/ImageLog.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<ImageLogHandler> g_Handler{nullptr};
}

void SetImageLogHandler(ImageLogHandler handler)
{
    g_Handler.store(handler);
}

void LogImageError(const char* message)
{
    if (ImageLogHandler handler = g_Handler.load())
        handler(message);
    else
        std::fprintf(stderr, "%s\n", message);
}
