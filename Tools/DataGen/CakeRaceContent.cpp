/*
 * Produces the cake race data in three steps. MakeCakeRaceContent builds the cake object as a
 * resource and remembers it in a file-level pointer. AddCakeRaceTracks, run for a catalogue, adds
 * a custom level and a set of tracks whose cake locations refer to that object, so the cake has to
 * be made first. CakeRaceTablesText writes the order of the same shipped tracks as JSON. Track ids
 * come from one manifest table in both places, which keeps the rotation and the track set in
 * agreement.
 */
#include "Tools/DataGen/levels/CakeRaceContent.h"

#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/levels/Level.h"
#include "Modules/Physics/SphereCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/race/CakeRaceRecord.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Scripts/Game/race/CollectableCake.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <nlohmann/json.hpp>

namespace
{
namespace Race = Manifest::CakeRace;
constexpr float kCakePixelsPerUnit = 96.0f;
// The resource cake, which every scene's catalogue places on its tracks.
GameObject* s_CakePrefab = nullptr;

// A rounded box by its edges.
SpriteArt::Shape Box(float left, float bottom, float right, float top, float radius)
{
    // RoundedRect wants a centre and half extents. Edges 0.14, 0.12, 0.86 and 0.56 become the
    // centre (0.5, 0.34) with half extents 0.36 and 0.22.
    return SpriteArt::RoundedRect((left + right) * 0.5f, (bottom + top) * 0.5f, (right - left) * 0.5f, (top - bottom) * 0.5f, radius);
}

// Two sponge layers with cream between, pink icing dripping over the top, a cherry and a candle.
SpriteArt::Canvas CakePicture(float size)
{
    using namespace SpriteArt;
    // Adding 0.5 rounds to the nearest pixel instead of cutting off, so a size of 1 gives 96
    // pixels.
    Canvas canvas(static_cast<int>(size * kCakePixelsPerUnit + 0.5f), size);
    const float c = size * 0.5f;
    const float left = size * 0.14f, right = size * 0.86f;
    Style sponge;
    sponge.fill = VerticalGradient(Rgb(250, 215, 150), size * 0.55f, Rgb(205, 150, 80), size * 0.12f);
    sponge.outline = Rgb(110, 65, 30);
    sponge.outlineWidth = 0.03f;
    sponge.shadowOffsetY = -0.03f;
    sponge.shadowSoftness = 0.04f;
    sponge.shadowAlpha = 0.3f;
    // The shapes are painted from back to front, so the order of the Draw calls matters. Both
    // sponge layers are this single box; the cream strip drawn next divides it.
    canvas.Draw(Box(left, size * 0.12f, right, size * 0.56f, size * 0.06f), sponge);
    canvas.Draw(Box(left, size * 0.31f, right, size * 0.36f, size * 0.02f), Flat(Rgb(255, 248, 235)));
    Style icing;
    icing.fill = VerticalGradient(Rgb(255, 175, 205), size * 0.64f, Rgb(225, 90, 140), size * 0.46f);
    icing.outline = Rgb(140, 40, 80);
    icing.outlineWidth = 0.025f;
    canvas.Draw(Box(left - size * 0.02f, size * 0.48f, right + size * 0.02f, size * 0.62f, size * 0.06f), icing);
    // The drips are discs centred just below the icing's lower edge. At size 1 they sit at x =
    // 0.24, 0.41, 0.58 and 0.75 and reach down to y = 0.425.
    for (int i = 0; i < 4; ++i)
        canvas.Draw(Disc(left + size * (0.1f + 0.17f * static_cast<float>(i)), size * 0.47f, size * 0.045f), icing);
    Style candle;
    candle.fill = VerticalGradient(Rgb(200, 230, 255), size * 0.82f, Rgb(90, 150, 220), size * 0.62f);
    candle.outline = Rgb(30, 60, 120);
    candle.outlineWidth = 0.02f;
    canvas.Draw(Box(c - size * 0.03f, size * 0.62f, c + size * 0.03f, size * 0.82f, size * 0.01f), candle);
    Style flame;
    flame.fill = RadialGradient(c, size * 0.87f, size * 0.06f, Rgb(255, 250, 190), Rgb(255, 150, 30));
    canvas.Draw(Ellipse(c, size * 0.87f, size * 0.035f, size * 0.06f), flame);
    Style cherry;
    // The gradient's centre lies a little up and to the left of the disc's, which puts the
    // highlight off centre and makes the cherry look round.
    cherry.fill = RadialGradient(c + size * 0.17f, size * 0.68f, size * 0.07f, Rgb(255, 110, 110), Rgb(170, 10, 30));
    cherry.outline = Rgb(90, 0, 10);
    cherry.outlineWidth = 0.02f;
    canvas.Draw(Disc(c + size * 0.19f, size * 0.66f, size * 0.06f), cherry);
    // The sheen is partly transparent and comes last, so the icing shows through it.
    canvas.Draw(Ellipse(c - size * 0.2f, size * 0.58f, size * 0.09f, size * 0.025f), Flat(Rgb(255, 255, 255, 0.6f)));
    return canvas;
}
}

void MakeCakeRaceContent(Material& spriteLook, GameLevelContent& content)
{
    GameLevelContent cake;
    GameObject& holder = MakeContentObject(Race::kCakePrefab, nullptr, Vector3f(0, 0, 0), cake);
    AttachContentPicture(holder, Race::kCakePrefab, CakePicture(1.0f), kCakePixelsPerUnit, spriteLook, cake);
    SphereCollider* trigger = static_cast<SphereCollider*>(AddComponent(holder, TypeOf<SphereCollider>()));
    trigger->SetRadius(Race::kCakeRadius);
    // As a trigger the cake reports being touched without pushing anything away.
    trigger->SetIsTrigger(true);
    cake.objects.push_back(trigger);
    AttachContentScript<Cobblecart::CollectableCake>(holder, MakeContentScript(*Cobblecart::CollectableCake::StaticClass(), cake), cake);
    cake.resources.emplace_back(Race::kCakeResource, &holder);
    content.resourceObjects.insert(content.resourceObjects.end(), cake.objects.begin(), cake.objects.end());
    content.assets.insert(content.assets.end(), cake.assets.begin(), cake.assets.end());
    content.roots.insert(content.roots.end(), cake.roots.begin(), cake.roots.end());
    content.resources.insert(content.resources.end(), cake.resources.begin(), cake.resources.end());
    // AddCakeRaceTracks reads this pointer. It is set again on each call, so the latest cake made
    // is the one later tracks use.
    s_CakePrefab = &holder;
}

// Extends the catalogue in place and records the new track set in both lists. The catalogue must
// already hold a first episode with a first level, and a customLevels array, because they are read
// without a check. Each call appends another record, so call it once per catalogue. Passing null
// for solutionFiles skips the solution text.
void AddCakeRaceTracks(Cobblecart::LevelCatalog& catalog, NuboScript& setScript, std::vector<Object*>& objects, std::vector<Object*>& assets,
    std::vector<std::pair<std::string, std::string>>* solutionFiles)
{
    namespace Episode = Manifest::Episode;
    namespace Level = Manifest::Level;
    Cobblecart::LevelRecord* first = (*(*catalog.episodes)[0]->levels)[0];
    const std::string levelName = std::string(Race::kCustomTrackPrefix) + Race::kShippedTrackLevel;
    auto* record = plat::do2rur::New<Cobblecart::LevelRecord>();
    record->name = System::String::New(levelName.c_str());
    record->title = System::String::New(Race::kShippedTrackTitle);
    // The custom level has its own name and title but takes its play data from the first level.
    record->TakePlayFrom(*first);
    // The array's length is fixed, so growing it means copying into one that is a slot longer.
    // With 3 custom levels the new record lands at index 3 of 4.
    auto* custom = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(catalog.customLevels->Length() + 1);
    for (std::int32_t i = 0; i < catalog.customLevels->Length(); ++i)
        (*custom)[i] = (*catalog.customLevels)[i];
    (*custom)[catalog.customLevels->Length()] = record;
    catalog.customLevels = custom;

    // Every track of the rotation builds on the level's own construction grid.
    auto* grid = plat::do2rur::New<Cobblecart::GridLayout>();
    // This one grid object is shared by all the tracks below, so a later change to it through one
    // track would show in the others.
    grid->origin = ZizavEngine::Vector3 {Level::kContraptionOrigin[0], Level::kContraptionOrigin[1], Level::kContraptionOrigin[2]};
    grid->rows = plat::do2rur::NewArray<std::int32_t>(static_cast<std::int32_t>(std::size(Level::kGridRowMasks)));
    for (std::int32_t i = 0; i < grid->rows->Length(); ++i)
        (*grid->rows)[i] = Level::kGridRowMasks[i];
    auto* tracks = plat::do2rur::NewArray<Cobblecart::CakeRaceInfo*>(static_cast<std::int32_t>(std::size(Race::kShippedTracks)));
    for (std::int32_t t = 0; t < tracks->Length(); ++t)
    {
        const Race::ShippedTrack& shipped = Race::kShippedTracks[t];
        // The level's tracks are told apart by their index.
        auto* track = plat::do2rur::New<Cobblecart::CakeRaceInfo>(record->name, t);
        track->Grid = grid;
        track->TrackId = System::String::New(shipped.id);
        track->TimeLimit = shipped.timeLimit;
        track->RecordText = System::String::New(shipped.record);
        track->m_cakeLocations = plat::do2rur::NewArray<Cobblecart::ObjectLocation*>(shipped.cakeCount);
        for (std::int32_t i = 0; i < shipped.cakeCount; ++i)
        {
            auto* location = plat::do2rur::New<Cobblecart::ObjectLocation>();
            // The manifest gives x and y only; cakes lie in the plane z = 0, and the rotation
            // below is the identity.
            location->position = ZizavEngine::Vector3 {shipped.cakes[i][0], shipped.cakes[i][1], 0.0f};
            location->rotation = ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f};
            // If no cake has been made yet the location keeps its place but gets a null prefab.
            location->m_prefab = s_CakePrefab != nullptr ? static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(s_CakePrefab)) : nullptr;
            (*track->m_cakeLocations)[i] = location;
        }
        (*tracks)[t] = track;
    }
    NuboBehaviour* holder = CreateObjectOfType<NuboBehaviour>();
    // The script has to be set before GetInstance, whose result is cast to CakeRaceTrackSet;
    // setScript must therefore stand for that class.
    holder->SetScript(PPtr<NuboScript>(&setScript), nullptr);
    holder->SetName(Race::kTrackSetName);
    objects.push_back(holder);
    assets.push_back(holder);
    auto* set = static_cast<Cobblecart::CakeRaceTrackSet*>(holder->GetInstance());
    set->Tracks = tracks;
    catalog.cakeRaceTracks = set;
    if (solutionFiles != nullptr)
    {
        // The first level's machine, with the flag a race demands on its front frame.
        EpisodeLevels::Level raced = EpisodeLevels::Levels()[0];
        raced.solution.push_back({2, 2, Manifest::PartTypes::kRaceFlag, 0, 0, false});
        // The file name uses the same levelName as the record, so the solution can be matched to
        // the level.
        solutionFiles->emplace_back(std::string(Episode::kSolutionFolder) + "/" + levelName + Episode::kSolutionSuffix, EpisodeLevels::SolutionText(raced));
    }
}

std::string CakeRaceTablesText()
{
    // Joins the ids with commas in table order: ids a, b and c give "a,b,c" under the key "0". An
    // empty table would give an empty string.
    std::string rotation;
    for (const Race::ShippedTrack& track : Race::kShippedTracks)
        rotation += (rotation.empty() ? "" : ",") + std::string(track.id);
    return nlohmann::ordered_json {{Race::kRotationTable, {{"0", rotation}}}}.dump();
}
