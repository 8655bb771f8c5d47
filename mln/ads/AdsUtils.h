#pragma once

#include <string>

namespace mln::ads::utils
{
// Screen density over 160 pixels per inch (1.0 at 160, 2.0 at 320).
float getDisplayScale();
// A whole signed decimal number after optional leading white space, saturated to 32 bits;
// anything else (no digits, trailing characters) is 0.
int stringToInt(const std::string& text);
// Byte-wise and case-sensitive; the empty prefix is a prefix of everything.
bool startsWith(const std::string& text, const std::string& prefix);
// Whether an outside link may be called: only "http://" and "https://" links (scheme in any case).
bool isWebLink(const std::string& url);
}

#include <map>
#include <memory>
#include <optional>

namespace plat::ui
{
class ViewController;
}

namespace mln::ads
{
// What every full-screen ad screen uses to find where to present itself, and to read the
// arguments of the page bridge's commands.
class AdsUtils
{
public:
    // The key window's root view controller; the first window's without a key window.
    static plat::ui::ViewController* getRootViewController();
    // The top-most presented controller over the root (the root itself when none is presented).
    static plat::ui::ViewController* getCurrentViewController();
    static plat::ui::ViewController* getPresentedViewController(plat::ui::ViewController* controller);
    // The current view controller presents it; nothing is presented without a window.
    static void presentViewController(const std::shared_ptr<plat::ui::ViewController>& controller, bool animated);
    // Its presenter takes it off; a controller nobody presents is left alone.
    static void dismissViewController(plat::ui::ViewController* controller, bool animated);
    // Read once, then cached.
    static bool interfaceIdiomIsIpad();
    static bool isSimulator();
    // Empty for an empty text or a text that is not a valid URL; a path from "/" becomes a file URL.
    static std::string stringToURL(const std::string& text);
    // The "key=value" pieces after the first "?", split at "&", undecoded; a later key wins and
    // a piece without "=" is skipped. No value without a "?" or with nothing after it.
    static std::optional<std::map<std::string, std::string>> parseArgsFromURL(const std::string& text);
};
}
