/*
 * Reads numbers, links and arguments out of text, and walks the chain of presented view
 * controllers to find where a screen is shown or taken off. The text functions report bad input
 * through their result: 0, false, an empty string or no value. The controller functions keep
 * nothing between calls; the walk starts afresh from the root, so the answer depends on the shared
 * application's windows at that moment.
 */
#include "mln/ads/AdsUtils.h"

#include "mln/core/Platform.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Device.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

#include <cctype>
#include <climits>
#include <string_view>

namespace mln::ads::utils
{
float getDisplayScale()
{
    // 0.00625 is 1/160, so 240 pixels per inch gives 1.5.
    return static_cast<float>(core::Platform::getPPI()) * 0.00625f;
}

int stringToInt(const std::string& text)
{
    size_t i = 0;
    // The cast matters because std::isspace is undefined for negative values, which bytes from
    // 0x80 up become where char is signed.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t digits = i;
    long long value = 0;
    // The value stops growing past 2147483648, so it cannot overflow long long, but the loop still
    // walks the remaining digits for the end-of-text check below.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    {
        // Past the 32-bit range only the saturation matters.
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (text[i] - '0');
    }
    if (i == digits || i != text.size())
        return 0;
    // "-2147483648" reaches INT_MAX + 1 and converts exactly; only larger magnitudes saturate.
    if (negative)
        return value > static_cast<long long>(INT_MAX) + 1 ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return prefix.size() <= text.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool isWebLink(const std::string& url)
{
    std::string scheme;
    for (const char c : url.substr(0, 8))
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (startsWith(scheme, "http://") && url.size() > 7) || (startsWith(scheme, "https://") && url.size() > 8);
}
}

namespace mln::ads
{
plat::ui::ViewController* AdsUtils::getRootViewController()
{
    plat::ui::Application& application = plat::ui::Application::Shared();
    plat::ui::Window* window = application.KeyWindow();
    if (window == nullptr && !application.Windows().empty())
        window = application.Windows().front();
    return window == nullptr ? nullptr : window->RootViewController();
}

plat::ui::ViewController* AdsUtils::getCurrentViewController()
{
    plat::ui::ViewController* current = getRootViewController();
    // Stops at the controller that presents nothing, or at once with null when there is no root.
    while (current != nullptr && current->PresentedViewController() != nullptr)
        current = current->PresentedViewController();
    return current;
}

plat::ui::ViewController* AdsUtils::getPresentedViewController(plat::ui::ViewController* controller)
{
    return controller == nullptr ? nullptr : controller->PresentedViewController();
}

void AdsUtils::presentViewController(const std::shared_ptr<plat::ui::ViewController>& controller, bool)
{
    if (plat::ui::ViewController* current = getCurrentViewController())
        current->PresentViewController(controller);
}

void AdsUtils::dismissViewController(plat::ui::ViewController* controller, bool)
{
    // The walk looks for the presenter, not the controller itself, so the root is never dismissed.
    // It ends right after the dismissal, which changes the chain being walked.
    for (plat::ui::ViewController* presenter = getRootViewController(); presenter != nullptr;
         presenter = presenter->PresentedViewController())
        if (presenter->PresentedViewController() == controller)
        {
            presenter->DismissViewController();
            return;
        }
}

bool AdsUtils::interfaceIdiomIsIpad()
{
    // Initialised by the first call; a device idiom that changes later goes unnoticed.
    static const int idiom = plat::ui::Device::Current().UserInterfaceIdiom();
    return idiom == 1;
}

bool AdsUtils::isSimulator()
{
    const std::string model = plat::ui::Device::Current().Model();
    return model == "iPhone Simulator" || model == "iPad Simulator";
}

std::string AdsUtils::stringToURL(const std::string& text)
{
    if (text.empty())
        return {};
    if (text[0] == '/')
        return "file://" + text;
    // What a URL may hold: printable ASCII without spaces and the characters that must be
    // escaped, and "%" only before two hexadecimal digits.
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c >= 0x7f || std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos)
            return {};
        // Both digits must lie inside the text: "%2" at the very end is refused, "%20" passes.
        if (c == '%' && (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) || !std::isxdigit(static_cast<unsigned char>(text[i + 2]))))
            return {};
    }
    return text;
}

std::optional<std::map<std::string, std::string>> AdsUtils::parseArgsFromURL(const std::string& text)
{
    const size_t query = text.find('?');
    if (query == std::string::npos || query + 1 == text.size())
        return std::nullopt;
    std::map<std::string, std::string> args;
    size_t start = query + 1;
    // start may equal the size after a trailing "&", where substr gives an empty piece; one
    // further and substr would throw.
    while (start <= text.size())
    {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        const size_t equals = piece.find('=');
        if (equals != std::string::npos)
            args[piece.substr(0, equals)] = piece.substr(equals + 1);
        start = end + 1;
    }
    return args;
}
}
