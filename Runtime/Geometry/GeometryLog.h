#pragma once

// Errors of the geometry code go through here: to the installed handler, else to stderr.
using GeometryLogHandler = void (*)(const char* message);

void SetGeometryLogHandler(GeometryLogHandler handler);
void LogGeometryError(const char* message);
