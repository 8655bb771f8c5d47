#pragma once

#include <string>

namespace plat
{
// The platform's URL object: made from text only when the text is a well-formed URL reference
// (ASCII, no spaces or characters that must be escaped, every '%' followed by two hex digits).
bool IsWellFormedURL(const std::string& text);

// The application object's openURL:. Null stands for a null URL. Answers whether it was opened;
// with no opener installed nothing is opened and the request goes to the system log.
using URLOpener = bool (*)(const char* urlOrNull);
bool OpenURL(const char* urlOrNull);
URLOpener SetURLOpener(URLOpener opener);
// Whether an opener is installed: without one no URL is opened here.
bool HasURLOpener();
// The application object's canOpenURL:. With no probe installed no URL can be opened.
using URLProbe = bool (*)(const char* url);
bool CanOpenURL(const char* url);
URLProbe SetURLProbe(URLProbe probe);
}
