/*
 * Turns a resource name into an object after checking only that the resource exists. Storyboards
 * and nibs give new plain views, sized to the main screen's bounds at the time of the call, and
 * images carry just their path. A missing resource is answered with null, an empty list or no
 * value.
 */
#include "Platform/UI/Resources.h"

#include "Platform/Core/storage/Bundle.h"
#include "Platform/UI/Screen.h"

#include <sys/stat.h>

namespace plat::ui
{
namespace
{
Rect MainBounds()
{
    Screen* screen = Screen::Main();
    return screen != nullptr ? screen->Bounds() : Rect();
}

bool IsFile(const std::string& path)
{
    struct stat info;
    // stat follows links, so a link to a regular file counts, while a folder does not.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
}

std::unique_ptr<Storyboard> Storyboard::Load(const std::string& name, const Bundle& bundle)
{
    std::optional<std::string> path = bundle.PathForResource(name, "storyboardc");
    if (!path)
        return nullptr;
    // The constructor is private, so make_unique cannot be used.
    return std::unique_ptr<Storyboard>(new Storyboard(*path));
}

std::shared_ptr<ViewController> Storyboard::InstantiateInitialViewController() const
{
    auto controller = std::make_shared<ViewController>();
    controller->SetView(std::make_shared<View>(MainBounds()));
    return controller;
}

std::vector<std::shared_ptr<View>> LoadNib(const std::string& name, const Bundle& bundle)
{
    if (!bundle.PathForResource(name, "nib"))
        return {};
    return {std::make_shared<View>(MainBounds())};
}

std::optional<Image> Image::Named(const std::string& name)
{
    // An empty name would otherwise look for a file called ".png".
    if (name.empty())
        return std::nullopt;
    return WithContentsOfFile(Bundle::Main().Path() + "/Assets/" + name + ".png");
}

std::optional<Image> Image::WithContentsOfFile(const std::string& path)
{
    if (!IsFile(path))
        return std::nullopt;
    return Image {path};
}
}
