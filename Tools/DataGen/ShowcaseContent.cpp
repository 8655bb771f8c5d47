#include "Tools/DataGen/ShowcaseContent.h"

#include "Content/Manifest/Showcase.h"
#include "Runtime/Nubo/TextAsset.h"
#include "Tools/DataGen/EpisodeLevels.h"
#include "Tools/DataGen/GameLevelContent.h"

#include <string>

void MakeShowcaseContent(GameLevelContent& content)
{
    for (const char* name : Manifest::Showcase::kDatasetNames)
        for (const EpisodeLevels::Level& level : EpisodeLevels::Levels())
        {
            if (std::string(level.name) != name)
                continue;
            const std::string text = EpisodeLevels::LayoutText(level.solution);
            TextAsset* asset = CreateObjectOfType<TextAsset>();
            asset->SetName(name);
            asset->SetScript(text.data(), text.size());
            content.resourceObjects.push_back(asset);
            content.assets.push_back(asset);
            content.resources.emplace_back(std::string(Manifest::Showcase::ShowcaseDatasetFolder) + "/" + name, asset);
        }
}
