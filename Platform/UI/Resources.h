#pragma once

#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat
{
class Bundle;
}

namespace plat::ui
{
// A compiled storyboard "<name>.storyboardc" of a bundle. Its content is not read: its initial
// view controller is a plain controller with a plain view of the main screen's size.
class Storyboard
{
public:
    // Null when the bundle has no such storyboard.
    static std::unique_ptr<Storyboard> Load(const std::string& name, const Bundle& bundle);
    std::shared_ptr<ViewController> InstantiateInitialViewController() const;
    const std::string& Path() const { return m_Path; }

private:
    explicit Storyboard(std::string path)
        : m_Path(std::move(path)) {}
    std::string m_Path;
};

// The objects of an interface file "<name>.nib" of a bundle: one plain view of the main
// screen's size; none when the bundle has no such file.
std::vector<std::shared_ptr<View>> LoadNib(const std::string& name, const Bundle& bundle);

// An image (its file's path; images are not decoded, nothing is drawn).
struct Image
{
    std::string path;
    // The asset catalogue's image: "<main bundle>/Assets/<name>.png".
    static std::optional<Image> Named(const std::string& name);
    // Any existing file.
    static std::optional<Image> WithContentsOfFile(const std::string& path);
};
}
