/*
 * Turns the solutions of chosen levels into text resources and builds the menu's driving showcase
 * as scene objects. MakeShowcaseContent stores the machine layouts as named text assets under the
 * showcase folder, while AddMenuShowcase makes the camera object, the director with its machine
 * template, the road and a moving cloud, and hands the camera object back to its caller. Both take
 * their names from the showcase manifest, and neither calls the other.
 */
#include "Tools/DataGen/creatures/ShowcaseContent.h"

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/Project.h"
#include "Content/Manifest/services/Showcase.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/TextAsset.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/showcase/DemoContraption.h"
#include "Scripts/Game/showcase/ShowcaseDirector.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/LevelArt.h"
#include "Tools/DataGen/services/ShopContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cstring>
#include <iterator>
#include <string>

void MakeShowcaseContent(GameLevelContent& content)
{
    for (const char* name : Manifest::Showcase::kDatasetNames)
        for (const EpisodeLevels::Level& level : EpisodeLevels::Levels())
        {
            // The comparison is exact and case-sensitive. A dataset name that matches no level
            // adds no resource and reports nothing here, so a renamed level has to be renamed in
            // the manifest too.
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

namespace
{
// A tag's number is its place in kTags counted from kFirstUserTag: the third name gives
// kFirstUserTag + 2, so reordering the list changes the numbers. A name that is not listed gives
// 0.
int ShowcaseTagValue(const char* name)
{
    for (size_t i = 0; i < std::size(Manifest::kTags); ++i)
        if (std::strcmp(Manifest::kTags[i], name) == 0)
            return TagManager::kFirstUserTag + int(i);
    return 0;
}

Vector3f ShowcaseVector(const float (&v)[3])
{
    return Vector3f(v[0], v[1], v[2]);
}
}

GameObject& AddMenuShowcase(ShopAuthoring& a)
{
    namespace Showcase = Manifest::Showcase;
    GameObject& eye = a.Make(Showcase::kCameraObject, ShowcaseVector(Showcase::kCameraAt), nullptr);
    eye.SetTag(ShowcaseTagValue(Showcase::ShowcaseCameraTag));

    GameObject& stage = a.Make(Showcase::kDirectorObject, ShowcaseVector(Showcase::kDirectorAt), nullptr);
    auto& director = *static_cast<Cobblecart::ShowcaseDirector*>(a.Attach(stage, *Cobblecart::ShowcaseDirector::StaticClass()));
    GameObject& shown = a.Make(Showcase::kTemplateObject, Vector3f(0, 0, 0), &stage);
    // The parts and the removal effect are the game's catalogue's, found as the machine is built.
    director.showcasePrefab = static_cast<Cobblecart::DemoContraption*>(a.Attach(shown, *Cobblecart::DemoContraption::StaticClass()));
    // Switched off once its script is attached; the director keeps hold of it through
    // showcasePrefab.
    shown.SetActive(false);

    GameObject& road = a.Make(Showcase::kRoadObject, ShowcaseVector(Showcase::kRoadAt), nullptr);
    road.SetLayer(Manifest::Level::kGroundLayer);
    road.SetTag(ShowcaseTagValue(Manifest::Level::kGroundTag));
    a.Collider(road, Showcase::kRoadSize[0], Showcase::kRoadSize[1]);
    // The box's depth: the machines' parts stand at several depths around the road's.
    road.GetTransform().SetLocalScale(Vector3f(1.0f, 1.0f, Showcase::kRoadSize[2] / 0.2f));
    const float earthDepth = 4.0f;
    const SpriteArt::Canvas earth = LevelArt::GroundPicture(earthDepth);
    Texture2D& earthTexture = SpriteArt::MakeTexture(Showcase::kRoadLook, earth);
    Sprite& earthSprite = SpriteArt::MakeSprite(Showcase::kRoadLook, earthTexture, 48.0f);
    a.Asset(earthTexture);
    a.Asset(earthSprite);
    // The picture's middle goes half its depth below the road's top edge, so the two tops meet. A
    // road 1 high gives 0.5 - 2 = -1.5.
    GameObject& look = a.Make(Showcase::kRoadLook, Vector3f(0.0f, Showcase::kRoadSize[1] * 0.5f - earthDepth * 0.5f, 0.0f), &road);
    // At 48 pixels per unit a picture 96 pixels wide covers 2 units, so a road 10 long stretches
    // it by 5.
    look.GetTransform().SetLocalScale(Vector3f(Showcase::kRoadSize[0] * 48.0f / float(earth.Width()), 1.0f, 1.0f));
    look.SetLayer(Manifest::Level::kGroundLayer);
    a.Picture(look, earthSprite, -5);

    const SpriteArt::Canvas cloud = LevelArt::CloudPicture(0);
    Texture2D& cloudTexture = SpriteArt::MakeTexture(Showcase::kSliderObject, cloud);
    // Here the resolution is fitted to the wanted width instead of scaling the object: 256 pixels
    // over 4 units gives 64 pixels per unit.
    Sprite& cloudSprite = SpriteArt::MakeSprite(Showcase::kSliderObject, cloudTexture, float(cloud.Width()) / Showcase::kSliderWidth);
    a.Asset(cloudTexture);
    a.Asset(cloudSprite);
    GameObject& slider = a.Make(Showcase::kSliderObject, ShowcaseVector(Showcase::kSliderAt), nullptr);
    slider.SetLayer(Manifest::Level::kNoTapLayer);
    a.Picture(slider, cloudSprite, -8);
    a.Attach(slider, *Cobblecart::PingPongMover::StaticClass());
    return eye;
}
