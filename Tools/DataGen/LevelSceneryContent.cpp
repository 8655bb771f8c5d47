/*
 * Builds the moving scenery of the levels and the main menu: the parallax behaviour, a far cloud
 * prefab with its spawner, and a row of menu clouds. The level functions write into a
 * GameLevelContent, while the menu function goes through a ShopAuthoring. The far cloud is first
 * gathered in a separate content and then merged, so that it ends up among the resource objects
 * and not among the scene's. Cloud pictures are drawn by LevelArt, and their density is worked out
 * from the width wanted in the world.
 */
#include "Tools/DataGen/levels/LevelSceneryContent.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "Content/Manifest/levels/LevelScenery.h"
#include "Content/Manifest/levels/Parallax.h"
#include "Content/Manifest/Project.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/scenery/HorizontalDrifter.h"
#include "Scripts/Game/scenery/ParallaxBackground.h"
#include "Scripts/Game/widgets/LayerRegistry.h"
#include "Scripts/Game/widgets/RandomSpawner.h"
#include "Tools/DataGen/art/LevelArt.h"
#include "Tools/DataGen/services/ShopContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
// A user tag's number is its place in kTags counted from kFirstUserTag, so the third name gives
// kFirstUserTag + 2. The name has to be in the table, and reordering the table changes the
// numbers.
int ProjectTag(const char* name)
{
    const auto found = std::find_if(std::begin(Manifest::kTags), std::end(Manifest::kTags), [&](const char* tag) { return std::strcmp(tag, name) == 0; });
    return TagManager::kFirstUserTag + int(found - std::begin(Manifest::kTags));
}
}

void AddLevelParallax(GameObject& camera, GameObject& hills, GameLevelContent& content)
{
    // The group is found by this tag, so no reference to the hills is stored in the behaviour.
    hills.SetTag(ProjectTag(Manifest::Parallax::GroupTag1));
    AttachContentScript<Cobblecart::ParallaxBackground>(camera, MakeContentScript(*Cobblecart::ParallaxBackground::StaticClass(), content), content);
}

void AddLevelFarClouds(Material& spriteLook, GameLevelContent& content)
{
    namespace Scenery = Manifest::LevelScenery;
    // The prefab is a resource: an active copy in the scene would drift by itself.
    GameLevelContent made;
    GameObject& cloud = MakeContentObject(Scenery::kFarCloudName, nullptr, Vector3f(0, 0, 0), made);
    const SpriteArt::Canvas picture = LevelArt::CloudPicture(1);
    // The density is pixels per world unit: a picture 256 pixels wide for a cloud 4 units wide
    // gives 64. A redrawn picture of another width therefore keeps the cloud's size.
    AttachContentPicture(cloud, Scenery::kFarCloudName, picture, float(picture.Width()) / Scenery::kFarCloudSize[0], spriteLook, made);
    AttachContentScript<Cobblecart::WrappingMover>(cloud, MakeContentScript(*Cobblecart::WrappingMover::StaticClass(), made), made);
    made.resources.emplace_back(Scenery::kFarCloudPrefab, &cloud);
    // The prefab's objects go to resourceObjects, not to objects; the other lists are joined like
    // with like. A list left out here would be lost with the local content.
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());

    const float* at = Scenery::kSpawnerAt;
    GameObject& holder = MakeContentObject(Scenery::kSpawnerObject, nullptr, Vector3f(at[0], at[1], at[2]), content);
    AttachContentScript<Cobblecart::LayerRegistry>(holder, MakeContentScript(*Cobblecart::LayerRegistry::StaticClass(), content), content);
    auto& spawner = AttachContentScript<Cobblecart::RandomSpawner>(holder, MakeContentScript(*Cobblecart::RandomSpawner::StaticClass(), content), content);
    // The list holds script side transforms, so the prefab is passed as the wrapper of its native
    // transform.
    spawner.prefabs->Add(static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&cloud.GetTransform())));
    spawner.count = Scenery::kFarCloudCount;
    spawner.driftSpeed = Scenery::kFarCloudSpeed;
    spawner.halfWidth = Scenery::kFarCloudHalfWidth;
    spawner.halfHeight = Scenery::kFarCloudHalfHeight;
    spawner.depth = Scenery::kFarCloudDepth;
}

void AddMenuClouds(ShopAuthoring& a)
{
    namespace Scenery = Manifest::MenuScenery;
    const float* at = Scenery::kCloudsAt;
    GameObject& clouds = a.Make(Scenery::kCloudsObject, Vector3f(at[0], at[1], at[2]), nullptr);
    // The names set the count; kCloudOffsets and kCloudSpeeds are read with the same index and
    // need an entry for each name.
    for (size_t i = 0; i < std::size(Scenery::kClouds); ++i)
    {
        const SpriteArt::Canvas picture = LevelArt::CloudPicture(int(i));
        Texture2D& texture = SpriteArt::MakeTexture(Scenery::kClouds[i], picture);
        Sprite& sprite = SpriteArt::MakeSprite(Scenery::kClouds[i], texture, float(picture.Width()) / Scenery::kCloudWidth);
        a.Asset(texture);
        a.Asset(sprite);
        GameObject& cloud = a.Make(Scenery::kClouds[i], Vector3f(Scenery::kCloudOffsets[i][0], Scenery::kCloudOffsets[i][1], 0), &clouds);
        // Just in front of the backdrop, behind every panel.
        a.Picture(cloud, sprite, -9);
        auto& drifter = *static_cast<Cobblecart::HorizontalDrifter*>(a.Attach(cloud, *Cobblecart::HorizontalDrifter::StaticClass()));
        drifter.speed = Scenery::kCloudSpeeds[i];
        drifter.range = Scenery::kWrapRange;
    }
}
