#pragma once

// Errors of the image code go through here: to the installed handler, else to stderr.
using ImageLogHandler = void (*)(const char* message);

void SetImageLogHandler(ImageLogHandler handler);
void LogImageError(const char* message);
