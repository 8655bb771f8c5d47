#pragma once

#include <string>

namespace mln::ads
{
class SignetWebViewController;

// The browser of this machine: a web page opened full screen in the game's own web view over
// its frames, with a close button, one page at a time (a new one replaces the shown one). A link
// the person follows in it opens in its place. The shell installs `openURL` as the platform's
// URL opener where it draws the game's native views; the privacy page opens here directly.
class PageBrowser
{
public:
    // False when nothing shows web pages here or the address is no web address.
    static bool open(const std::string& url);
    static void close();
    // The page on screen, or null.
    static SignetWebViewController* shownPage();
    // The platform's URL opener (a null URL opens nothing).
    static bool openURL(const char* urlOrNull);
};
}
