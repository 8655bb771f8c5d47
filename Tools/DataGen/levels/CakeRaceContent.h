#pragma once

#include <string>
#include <utility>
#include <vector>

class Material;
class NuboScript;
class Object;
struct GameLevelContent;

namespace Cobblecart
{
class LevelCatalog;
}

// The cake race's cake among the resources: a layered strawberry cake with a candle, a trigger
// the machine's parts take it through.
void MakeCakeRaceContent(Material& spriteLook, GameLevelContent& content);
// The catalogue's race tracks, the seven of the rotation: the first level's ground raced as a
// custom level of the tracks' name, their cakes (the resource cake, once made) on the solved machine's way; the level's
// solution is stored under that name when solutionFiles is given.
// The track set is an asset of its own (made with setScript, listed in objects and assets).
void AddCakeRaceTracks(Cobblecart::LevelCatalog& catalog, NuboScript& setScript, std::vector<Object*>& objects, std::vector<Object*>& assets,
    std::vector<std::pair<std::string, std::string>>* solutionFiles);
// The race's tables of the game data's tables section: the rotation of the seven shipped tracks.
std::string CakeRaceTablesText();
