#pragma once

#include <map>
#include <memory>
#include <string>

namespace mln
{
class ContentCache;
namespace core
{
class AsyncServiceBase;
}
}

namespace mln::ads
{
struct Ad;
class Config;
class View;
class ViewListener;

// The view that loads and shows the ad, or none when no view of this SDK takes it.
std::shared_ptr<View> createView(core::AsyncServiceBase& service, const std::string& placement, ViewListener* listener, const Ad& ad,
    std::shared_ptr<Config> config, std::shared_ptr<ContentCache> cache);
// The name of the view createView would choose: "native", "rich-media", "vast", "video", "sdk"
// or "unknown".
std::string viewType(const Ad& ad);

// Which ads each kind of view takes.
bool richMediaCanHandle(const std::map<std::string, std::string>& params);
bool videoCanHandle(const std::map<std::string, std::string>& params);
bool adsSdkCanHandle(const std::map<std::string, std::string>& params);
}
