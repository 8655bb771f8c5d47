#pragma once

// For booted tests that build a level's stored solution: the solution file the data tool writes
// beside each level.

#include "Content/Manifest.h"
#include "Scripts/Game/contraption/ContraptionDataset.h"

#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace solutiontesting
{
// A level's stored solution: the whole machine, and the part types a tap switches on.
struct Solution
{
    Cobblecart::ContraptionDataset layout;
    std::vector<int> activate;
};

inline bool ReadSolution(const std::filesystem::path& data, const std::string& level, Solution& out, std::string& error)
{
    const std::filesystem::path path = data / Manifest::Episode::kSolutionFolder / (level + Manifest::Episode::kSolutionSuffix);
    pugi::xml_document document;
    if (!document.load_file(path.c_str()))
    {
        error = "no solution at " + path.string();
        return false;
    }
    pugi::xml_node root = document.child("solution");
    for (pugi::xml_node activate : root.children("activate"))
        out.activate.push_back(activate.attribute("type").as_int());
    return out.layout.FromXml(root.child("layout").text().as_string(), &error);
}
}
