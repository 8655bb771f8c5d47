/*
 * Builds the whole level scene in memory, from native objects and script components to generated
 * pictures and sounds, for the data tool to write out. MakeGameLevel is the main path: it makes
 * the managers and camera first, then the drawn things, the part prefabs and the sound library,
 * and last the episode catalogue and the loader's prefab table, which read what came before. Each
 * maker records its work in the shared GameLevelContent, with objects in push order, hierarchies
 * in roots and free-standing assets apart. AddPartPrefabsToScene and AddLoadingScreenToScene run
 * the same makers for another scene and then cut the newly added tail out of the level's lists.
 */
#include "Platform/ScriptRuntime/Metadata.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Tools/DataGen/levels/GameLevelContent.h"

#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/art/SpriteArt.h"
#include "Tools/DataGen/levels/LevelAnnouncerContent.h"
#include "Tools/DataGen/levels/LevelPrefabSpawnerContent.h"
#include "Tools/DataGen/levels/LevelSceneryContent.h"
#include "Tools/DataGen/levels/RiderContent.h"
#include "Tools/DataGen/levels/LevelCollectibleContent.h"
#include "Tools/DataGen/levels/ConeCollectibleContent.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Game/parts/ExplosivePart.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Nubo/TextAsset.h"
#include "Scripts/Engine/TextAsset.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Content/Manifest/levels/Desserts.h"
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/menus/FollowUp.h"
#include "Content/Manifest/engine/Particles.h"
#include "Content/Manifest/parts/Rockets.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Tools/DataGen/parts/PartPrefabContent.h"
#include "Tools/DataGen/creatures/ShowcaseContent.h"
#include "Tools/DataGen/art/SpriteFrameContent.h"
#include "Tools/DataGen/parts/SwitchableEffectContent.h"
#include "Tools/DataGen/art/GameAnimationContent.h"
#include "Tools/DataGen/art/SkeletonClipContent.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Tools/DataGen/parts/RunButtonContent.h"
#include "Tools/DataGen/levels/LevelCompleteContent.h"
#include "Tools/DataGen/menus/DialogContent.h"
#include "Tools/DataGen/services/DailyGiftContent.h"
#include "Tools/DataGen/levels/PartCollectibleContent.h"
#include "Tools/DataGen/levels/GoalItemContent.h"
#include "Tools/DataGen/levels/GreeterContent.h"
#include "Tools/DataGen/levels/ReachPlacementsE.h"
#include "Tools/DataGen/levels/ReachPlacementsH.h"
#include "Tools/DataGen/levels/ReachPlacementsC.h"
#include "Tools/DataGen/levels/ReachPlacementsI.h"
#include "Tools/DataGen/levels/CakeRaceContent.h"
#include "Tools/DataGen/services/PrizeWheelContent.h"
#include "Tools/DataGen/services/HouseAdContent.h"
#include "Tools/DataGen/creatures/CarrierCreatureContent.h"
#include "Tools/DataGen/levels/LevelOverlayContent.h"
#include "Tools/DataGen/art/AudioContent.h"
#include "Tools/DataGen/menus/BackdropContent.h"
#include "Tools/DataGen/menus/PopupContent.h"
#include "Tools/DataGen/menus/ButtonContent.h"
#include "Tools/DataGen/menus/MenuSpawnContent.h"
#include "Tools/DataGen/menus/TiledPanelContent.h"
#include "Tools/DataGen/menus/RegionBarContent.h"
#include "Tools/DataGen/menus/ShelfContent.h"
#include "Tools/DataGen/levels/ViewModeContent.h"
#include "Tools/DataGen/art/SpriteSheetContent.h"
#include "Tools/DataGen/creatures/WrenContent.h"

#include "Content/Manifest/parts/Character.h"
#include "Content/Manifest/parts/Detachers.h"
#include "Content/Manifest/levels/EffectMarkers.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/parts/Launchers.h"
#include "Content/Manifest/levels/LevelArt.h"
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/Project.h"
#include "Content/Manifest/parts/Ropes.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/parts/Thrust.h"
#include "Content/Manifest/levels/ItemBurst.h"
#include "Content/Manifest/levels/TriggerZones.h"
#include "Content/Manifest/parts/Variants.h"
#include "Content/Manifest/levels/Wren.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/collectibles/LevelCollectibles.h"
#include "Scripts/Game/contraption/BuildScreenLayout.h"
#include "Scripts/Game/level/LevelTimerSettings.h"
#include "Scripts/Game/rewards/LevelRewardOffers.h"
#include "Scripts/Game/contraption/LevelMachineRules.h"
#include "Scripts/Game/widgets/PageBookOpening.h"
#include "Scripts/Game/level/ObjectiveIcons.h"
#include "Scripts/Game/level/LevelModeSettings.h"
#include "Scripts/Game/camera/LevelCameraRoute.h"
#include "Scripts/Game/collectibles/LevelCounter.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/level/LevelEffectPrefabs.h"
#include "Scripts/Game/collectibles/PendingPartUnlock.h"
#include "Scripts/Game/ui/LevelItemGroups.h"
#include "Scripts/Game/hanging/BalloonPart.h"
#include "Scripts/Game/parts/GearboxPart.h"
#include "Scripts/Game/hanging/HangingWeightPart.h"
#include "Scripts/Game/hanging/RocketPart.h"
#include "Scripts/Game/hanging/RopePart.h"
#include "Scripts/Game/parts/ForcePulsePart.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Content/Manifest/services/Rewards.h"
#include "Tools/DataGen/services/AchievementThresholdContent.h"
#include "Scripts/Game/achievements/AchievementTable.h"
#include "Scripts/Game/camera/CameraLetterbox.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/collectibles/LevelPickup.h"
#include "Scripts/Game/screens/TargetMarkers.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Scripts/Game/flight/PropellerPart.h"
#include "Scripts/Game/flight/DetacherPart.h"
#include "Scripts/Game/flight/LauncherPart.h"
#include "Scripts/Game/parts/PartVariants.h"
#include "Scripts/Game/parts/PowerTogglePart.h"
#include "Scripts/Game/parts/TimedEffects.h"
#include "Scripts/Game/parts/SpringLinkPart.h"
#include "Scripts/Game/parts/SpringPusherPart.h"
#include "Scripts/Game/parts/WheelPart.h"
#include "Scripts/Game/flight/WingPart.h"
#include "Scripts/Game/buildtray/ScrollingItemTray.h"
#include "Scripts/Game/ui/VisualSwitch.h"
#include "Tools/DataGen/levels/AreaEffectContent.h"
#include "Tools/DataGen/parts/CharacterContent.h"
#include "Tools/DataGen/parts/VariantContent.h"
#include "Tools/DataGen/art/LevelArt.h"
#include "Tools/DataGen/engine/ParticleContent.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/menus/FlowPromptContent.h"
#include "Tools/DataGen/levels/TerrainLevelContent.h"
#include "Tools/DataGen/levels/FlightLevelContent.h"
#include "Tools/DataGen/levels/BreakableLevelContent.h"
#include "Tools/DataGen/levels/BridgeLevelContent.h"
#include "Tools/DataGen/menus/TutorialContent.h"
#include "Tools/DataGen/levels/DessertContent.h"
#include "Tools/DataGen/levels/AirContent.h"
#include "Tools/DataGen/menus/SignLabelContent.h"
#include "Tools/DataGen/levels/PartSinkerContent.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/collectibles/HiddenItem.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/flow/LoadingScreen.h"

#include <charconv>
#include <utility>
#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace
{
namespace Level = Manifest::Level;
namespace PartTypes = Manifest::PartTypes;
// The blast's prefab, which the level's crates play too.
GameObject* s_ExplosionEffectObject = nullptr;

// The manifest keeps its vectors as plain arrays of three floats. The parameter is a reference to
// an array of exactly three, so a table of another length fails to compile instead of being read
// past its end. This one gives the engine's own vector type, used for transforms.
Vector3f LevelVector(const float (&values)[3])
{
    return Vector3f(values[0], values[1], values[2]);
}

// The same conversion for the fields of script objects, which hold the scripting vector type.
// Catalogue records and the level's script components take this one; native transforms take
// LevelVector.
ZizavEngine::Vector3 ScriptVector(const float (&values)[3])
{
    return ZizavEngine::Vector3 {values[0], values[1], values[2]};
}

// Makes a bare object with a transform but registers it nowhere. The caller still has to pass it
// to AddObjects and either push it to content.roots or parent it, or it is missing from the
// written lists. MakeContentObject does all of that in one call.
GameObject& MakeLevelObject(const char* name, const Vector3f& position)
{
    GameObject& gameObject = CreateGameObjectWithComponents(name, "Transform", nullptr);
    gameObject.GetTransform().SetLocalPosition(position);
    return gameObject;
}

// Lists the object and then its transform, so the transform directly follows its object in the
// written order. It leaves content.roots alone, because children pass through here too and belong
// to their parent's hierarchy. Call it once per object: a second call would list both twice.
void AddObjects(GameLevelContent& content, GameObject& gameObject)
{
    content.objects.push_back(&gameObject);
    content.objects.push_back(&gameObject.GetTransform());
}

// A sound prefab: an inactive audio source with its own generated clip, a short falling tone;
// a looping one holds its tone without falling.
// With a resource path, the prefab is one of the project's resources instead of a level object.
AudioSource& MakeSoundPrefab(const char* name, float frequency, GameLevelContent& content, bool looping = false, const char* resourcePath = nullptr)
{
    // A fifth of a second of samples: 22050 / 5 = 4410. A looping clip joins its own start
    // smoothly when the frequency times 0.2 is a whole number: 110 Hz gives 22 full waves and 95
    // Hz gives 19, so a looping sound's pitch should be a multiple of 5.
    constexpr int kRate = 22050;
    std::vector<float> samples(kRate / 5);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        // A one-shot's volume falls in a straight line from 1.0 at the first sample to 1 -
        // 4409/4410, nearly 0, at the last, so it ends without a click. A looping tone holds 0.5
        // all the way, because a falling one would jump in volume at each repeat. With the factor
        // 0.4 below, the peaks are 0.4 and 0.2.
        const double fade = looping ? 0.5 : 1.0 - static_cast<double>(i) / static_cast<double>(samples.size());
        samples[i] = static_cast<float>(0.4 * fade * std::sin(2.0 * 3.141592653589793 * frequency * t));
    }
    // The path is null for a prefab that belongs to the level itself. A library sound passes the
    // path its reference was given, so that the reference and the resource agree.
    return MakeClipPrefab(name, samples, kRate, looping, content, resourcePath);
}

// The voices of the core's character: one short call per expression.
plat::do2rur::Array<ZizavEngine::AudioSource*>* CharacterVoices(GameLevelContent& content)
{
    namespace C = Manifest::Character;
    // The array is sized by the names, and the frequencies are read with the same index. The two
    // manifest tables must therefore stay parallel: a name added without its frequency would read
    // past the second table.
    auto* voices = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(static_cast<std::int32_t>(std::size(C::kVoiceNames)));
    for (size_t i = 0; i < std::size(C::kVoiceNames); ++i)
        (*voices)[static_cast<std::int32_t>(i)] = static_cast<ZizavEngine::AudioSource*>(Scripting::ScriptingWrapperFor(&MakeSoundPrefab(C::kVoiceNames[i], C::kVoiceFrequencies[i], content)));
    return voices;
}

// The thrust parts' looping hums, one per kind, each a little apart in pitch.
plat::do2rur::Array<ZizavEngine::AudioSource*>* ThrustLoopSounds(GameLevelContent& content)
{
    // The index sets the pitch: the first kind hums at 140 Hz, the second at 175 and the third at
    // 210. Steps of 35 keep every pitch a multiple of 5, so each loop holds whole waves in its
    // fifth of a second.
    const auto& names = Manifest::Thrust::kLoopSounds;
    auto* sounds = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(static_cast<std::int32_t>(std::size(names)));
    for (size_t i = 0; i < std::size(names); ++i)
        (*sounds)[static_cast<std::int32_t>(i)] = static_cast<ZizavEngine::AudioSource*>(Scripting::ScriptingWrapperFor(&MakeSoundPrefab(names[i], 140.0f + 35.0f * float(i), content, true)));
    return sounds;
}

// The launcher's sounds are an array field of PartScripts, so the single launch tone at 260 Hz is
// wrapped in an array of one. Another sound needs a larger array here, not a new field.
plat::do2rur::Array<ZizavEngine::AudioSource*>* LaunchSounds(GameLevelContent& content)
{
    auto* sounds = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(1);
    (*sounds)[0] = static_cast<ZizavEngine::AudioSource*>(Scripting::ScriptingWrapperFor(&MakeSoundPrefab(Manifest::Launchers::kLaunchSound, 260.0f, content)));
    return sounds;
}

// What the camera sees where the level object builds a body of its own: an undrawn object the
// level places and scales to the body, whose children hold its pictures.
GameObject& MakeLevelView(const char* name, const float (&center)[3], const float (&size)[3], GameLevelContent& content)
{
    // The view's scale is the body's full size, so a child's local values are fractions of that
    // size: local y 0.5 is the body's top edge, and a child scale of 1 covers the whole body.
    // Children that want world units have to divide by the size, as DrawGroundAndGoal does.
    GameObject& view = MakeLevelObject(name, LevelVector(center));
    view.GetTransform().SetLocalScale(LevelVector(size));
    content.roots.push_back(&view);
    AddObjects(content, view);
    return view;
}

// The sky behind everything, as children of the camera so that it stays in view: its gradient
// and a few clouds.
void MakeSky(GameObject& camera, Material& spriteLook, GameLevelContent& content)
{
    namespace A = Manifest::LevelArt;
    // The horizon as a fraction of the picture's height, counted from its bottom edge. For a sky
    // 10 units high with the horizon 1 unit below the centre it is (5 - 1) / 10 = 0.4.
    const float horizon = (A::kSkySize[1] * 0.5f - A::kHorizonBelowCentre) / A::kSkySize[1];
    // The sky hangs under the camera, so its depth is local to it. Taking off the camera's own z
    // puts the picture at kSkyDepth in the world; with a camera at z = -10 and a sky at 20 the
    // child stands at 30.
    const float depth = A::kSkyDepth - Level::kViewCenter[2];
    AddPictureChild(camera, A::kSky, Vector3f(0, 0, depth), Vector3f(A::kSkySize[0], A::kSkySize[1], 1.0f), LevelArt::SkyPicture(horizon), spriteLook, content);
    for (size_t i = 0; i < std::size(A::kClouds); ++i)
    {
        // Clouds are children of the camera too, just in front of the sky, two units wide.
        const SpriteArt::Canvas cloud = LevelArt::CloudPicture(int(i));
        // Clouds with an even index are 3.2 by 1.6 units and those with an odd one 4.0 by 2.0, so
        // neighbours differ in size while each keeps the same two-to-one shape. They stand one
        // unit nearer the camera than the sky, which would otherwise share their depth.
        AddPictureChild(camera, A::kClouds[i], Vector3f(A::kCloudOffsets[i][0], A::kCloudOffsets[i][1], depth - 1.0f), Vector3f(3.2f + 0.8f * float(i % 2), 1.6f + 0.4f * float(i % 2), 1.0f),
            cloud, spriteLook, content);
    }
}

// The ground's picture, reaching down from its top, with hills far behind it; the goal's
// picture, behind the parts.
void DrawGroundAndGoal(GameObject& groundView, GameObject& goalView, Material& spriteLook, GameLevelContent& content)
{
    namespace A = Manifest::LevelArt;
    // The views are scaled to their bodies: the children place themselves in world units through it.
    const float groundHeight = Level::kGroundSize[1];
    // Dividing by the body's depth and height turns world distances into the view's local units.
    // The z offset is the wanted world depth less the body's centre, over the depth. The pivot of
    // 0.5 and 1.0 is the picture's top centre and local y 0.5 is the ground's top, so the picture
    // hangs down from the surface at any height.
    const float groundDepth = Level::kGroundSize[2];
    AddPictureChild(groundView, A::kGroundPicture, Vector3f(0, 0.5f, (A::kGroundDepth - Level::kGroundCenter[2]) / groundDepth),
        Vector3f(1.0f, A::kGroundPictureDepth / groundHeight, 1.0f), LevelArt::GroundPicture(A::kGroundPictureDepth), spriteLook, content, 0.5f, 1.0f);
    // The hills' centre is 3 / 2 - 0.4 = 1.1 units above the ground's top, so they reach from 0.4
    // below the surface to 2.6 above it. The buried strip keeps a gap from showing between hills
    // and ground. Their parallax needs the camera among the content's roots already: when the
    // lookup finds none, the hills simply stay fixed.
    const float hillsHeight = 3.0f;
    GameObject& hills = AddPictureChild(groundView, A::kHills, Vector3f(0, 0.5f + (hillsHeight * 0.5f - 0.4f) / groundHeight, (A::kHillsDepth - Level::kGroundCenter[2]) / groundDepth),
        Vector3f(1.0f, hillsHeight / groundHeight, 1.0f), LevelArt::HillsPicture(Level::kGroundSize[0], hillsHeight), spriteLook, content);
    // The hills lie far off: the camera's parallax moves them by a part of its own motion.
    if (GameObject* camera = FindContentRoot(content, Level::kCamera))
        AddLevelParallax(*camera, hills, content);
    // The world height of the goal box's lower edge. It is passed on with its sign turned, so the
    // picture is told how far that edge lies below height zero: a bottom at -0.5 passes 0.5.
    const float bottom = Level::kGoalCenter[1] - Level::kGoalSize[1] * 0.5f;
    AddPictureChild(goalView, A::kGoalPicture, Vector3f(0, 0, (A::kGoalDepth - Level::kGoalCenter[2]) / Level::kGoalSize[2]), Vector3f(1, 1, 1),
        LevelArt::GoalPicture(Level::kGoalSize[0], Level::kGoalSize[1], -bottom), spriteLook, content);
    AddGoalMarker(goalView, spriteLook, content.objects, content.assets);
}

// The scrolling tray the build screen copies under its toolbox (a prefab waiting inactive where
// its copy stands): the panel behind the slots as its backing, a page arrow at each end with the
// child whose box measures it, and the slot backing as the slot it lays out.
void MakeScrollingTray(Cobblecart::BuildScreenLayout& buildScreen, GameObject& slot, Material& spriteLook, GameLevelContent& content)
{
    namespace A = Manifest::LevelArt;
    // The panel's child offset is taken from the raised height, not from where the prefab stands.
    // With a tray at y = -3.5 and a panel meant for -4, the local y is -4 - (-3.5 + 0.5) = -1;
    // once the toolbox lifts the tray to -3, the panel is back at -4. Changing the raise means
    // changing the 0.5 too.
    const float* at = Level::kTrayPosition;
    // Where the toolbox's raise leaves the tray: the panel keeps its place under the slots.
    const float raisedY = at[1] + 0.5f;
    GameObject& tray = MakeLevelObject(Level::PanelChildName, Vector3f(at[0], at[1], at[2]));
    content.roots.push_back(&tray);
    AddObjects(content, tray);
    auto& scrolling = AttachContentScript<Cobblecart::ScrollingItemTray>(tray, MakeContentScript(*Cobblecart::ScrollingItemTray::StaticClass(), content), content);
    GameObject& background = MakeContentObject(Level::kTrayBackground, &tray, Vector3f(0, 0, 0), content);
    const float* panel = A::kTrayPanelCenter;
    const float* size = A::kTrayPanelSize;
    AddPictureChild(background, A::kTrayPanel, Vector3f(panel[0] - at[0], panel[1] - raisedY, panel[2] - at[2]), Vector3f(size[0], size[1], 1.0f), LevelArt::TrayPanelPicture(size[0], size[1]),
        spriteLook, content);
    ZizavEngine::GameObject* arrows[2] = {};
    for (int side = 0; side < 2; ++side)
    {
        // Places each arrow so that its outer edge meets the end of the visible tray. With a
        // visible width of 10 and an arrow 1 wide, the centres are at -4.5 and 4.5 and the outer
        // edges at -5 and 5.
        const float x = (side == 0 ? -1.0f : 1.0f) * (Level::kTrayVisibleWidth - Level::kTrayArrowWidth) * 0.5f;
        GameObject& arrow = MakeContentObject(Level::kTrayArrowNames[side], &tray, Vector3f(x, -0.65f, -0.1f), content);
        // The collider, the scale and the picture go on this child and not on the arrow, so the
        // arrow object itself keeps a scale of 1. The child's name is the tray script's own
        // constant, which ties the two together: renaming it has to happen in that class.
        GameObject& bounds = MakeContentObject(Cobblecart::ScrollingItemTray::kArrowBoundsName, &arrow, Vector3f(0, 0, 0), content);
        bounds.GetTransform().SetLocalScale(Vector3f(Level::kTrayArrowWidth, Level::kTrayArrowWidth, 1.0f));
        BoxCollider* box = static_cast<BoxCollider*>(AddComponent(bounds, TypeOf<BoxCollider>()));
        box->SetIsTrigger(true);
        content.objects.push_back(box);
        AttachContentPicture(bounds, Level::kTrayArrowNames[side], LevelArt::ArrowPicture(side == 0 ? -1 : 1, 0), 64.0f, spriteLook, content);
        arrows[side] = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&arrow));
    }
    scrolling.leftArrow = arrows[0];
    scrolling.rightArrow = arrows[1];
    scrolling.background = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&background));
    // The prototype is the slot backing MakeTray has just made, shared and not copied, so the
    // backing must exist before this function runs and must stay in the content as long as the
    // tray does.
    scrolling.slotPrototype = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&slot));
    scrolling.columns = 10;
    scrolling.cellSize = ZizavEngine::Vector2 {Level::kTrayCellSize, Level::kTrayCellSize};
    scrolling.previewCount = 20;
    scrolling.multiRowCount = 1;
    // The level's camera is not the screen-wide view the fitting assumes: the arrows set the width.
    scrolling.fitToScreen = false;
    scrolling.leftMargin = 0.0f;
    scrolling.rightMargin = 0.0f;
    // Deactivated last, after its children, box triggers and script fields are in place. The
    // prefab stays in the scene inactive, and its children are hidden with it without being
    // switched off themselves.
    tray.SetActive(false);
    buildScreen.trayPrefab = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&tray));
}

// The backing each slot shows behind its part (a prefab waiting inactive, which the tray's view
// copies), the scrolling tray, and the toolbox's locked button and badge.
void MakeTray(Cobblecart::BuildScreenLayout& buildScreen, Material& spriteLook, GameLevelContent& content)
{
    namespace A = Manifest::LevelArt;
    GameObject& back = MakeLevelObject(A::kTraySlotBack, Vector3f(0, -20, 0));
    back.GetTransform().SetLocalScale(Vector3f(A::kTraySlotSize, A::kTraySlotSize, 1.0f));
    content.roots.push_back(&back);
    AddObjects(content, back);
    const SpriteArt::Canvas slot = LevelArt::TraySlotPicture();
    // Using the picture's full width as its pixels per unit makes the sprite one unit across, and
    // the object's scale of kTraySlotSize then gives its final size. The same idiom serves most
    // drawn prefabs here: a picture of any resolution comes out at the size its scale names.
    AttachContentPicture(back, A::kTraySlotBack, slot, float(slot.Width()), spriteLook, content);
    back.SetActive(false);
    buildScreen.traySlotBack = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&back));
    MakeScrollingTray(buildScreen, back, spriteLook, content);

    // The toolbox's locked button, its count's place at the lower right, and the new badge.
    GameObject& locked = MakeLevelObject(Manifest::Level::kToolboxLockedSlot, Vector3f(0, -22, 0));
    content.roots.push_back(&locked);
    AddObjects(content, locked);
    const SpriteArt::Canvas lockedSlot = LevelArt::ToolboxLockedSlotPicture();
    // Here the size is put into the pixels per unit and the object keeps a scale of 1, unlike the
    // slot backing above. A 96-pixel picture for a slot of 0.75 gets 128 pixels per unit and is
    // 0.75 wide. The scale of 1 matters for the child below, whose offset would otherwise be
    // multiplied by the slot's size.
    AttachContentPicture(locked, Manifest::Level::kToolboxLockedSlot, lockedSlot, float(lockedSlot.Width()) / A::kTraySlotSize, spriteLook, content);
    const float* offset = Manifest::Level::kTrayLabelOffset;
    MakeContentObject(Manifest::Level::LockedCountLabelName, &locked, Vector3f(offset[0], offset[1], offset[2]), content);
    locked.SetActive(false);
    buildScreen.trayLockedSlot = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&locked));
    GameObject& badge = MakeLevelObject(Manifest::Level::kToolboxNewMarker, Vector3f(0, -24, 0));
    content.roots.push_back(&badge);
    AddObjects(content, badge);
    const SpriteArt::Canvas star = LevelArt::ToolboxNewMarkerPicture();
    // Dividing the width by 0.5 doubles the pixels per unit, which makes the badge half a unit
    // wide whatever its resolution.
    AttachContentPicture(badge, Manifest::Level::kToolboxNewMarker, star, float(star.Width()) / 0.5f, spriteLook, content);
    badge.SetActive(false);
    buildScreen.trayNewMarker = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&badge));
}

// Copies a plain table or a vector's data into a script array element by element. A count of zero
// gives an empty array and not a null one, and the values pointer is then not read, so the data of
// an empty vector may be passed.
template<class T>
plat::do2rur::Array<T>* ArrayOf(const T* values, size_t count)
{
    auto* array = plat::do2rur::NewArray<T>(static_cast<std::int32_t>(count));
    for (size_t i = 0; i < count; ++i)
        (*array)[static_cast<std::int32_t>(i)] = values[i];
    return array;
}
}

namespace
{
const LevelMaterialMaker* s_MaterialMaker = nullptr;
// The ground's tag: the fourth of the project's tags, numbered from the first user tag.
constexpr int s_GroundTagValue = TagManager::kFirstUserTag + 3;

// The shapes of the screen's and scenery's pictures.
enum class PictureShape
{
    kPanel,
    kRound,
    kStar,
};

// A picture of the colour in its shape, drawn in the proportions of its scale: lit from above,
// with a darker outline and bevelled edges.
void AttachShadedSprite(GameObject& holder, const char* name, const float color[4], PictureShape shape, int size, Material& spriteLook, GameLevelContent& content,
    float scaleX = 1.0f, float scaleY = 1.0f)
{
    // A square texture, one unit across before the holder's scale, with more pixels for a larger picture.
    const int pixels = std::clamp(int(std::lround(24.0f * std::max(scaleX, scaleY))), size, 256);
    // The texture is square, but the drawing space is scaleX by scaleY, so the holder's uneven
    // scale later restores the shape and corners stay round. The pixels are 24 per unit of the
    // longer side, held between size and 256: a 20 by 14 backdrop asks for 480 and gets 256, while
    // a wheel of 0.1 by 0.14 asks for 3 and gets 32. The minimum passed in must not exceed 256.
    SpriteArt::Canvas canvas(pixels, pixels, scaleX, scaleY);
    const SpriteArt::Colour base = SpriteArt::FromFloats(color);
    SpriteArt::Style style;
    style.fill = SpriteArt::VerticalGradient(SpriteArt::Shade(base, 1.15f), scaleY, SpriteArt::Shade(base, 0.75f), 0.0f);
    style.outline = SpriteArt::Mix(SpriteArt::Shade(base, 0.4f), SpriteArt::Rgb(20, 16, 12), 0.3f);
    const float small = std::min(scaleX, scaleY);
    // The outline is 6 percent of the shorter side, but at least two pixels of a texture of the
    // given size. With the size of 32 that MakePictured passes, the second term wins: 2 / 32 =
    // 0.0625 of the side, so the line does not thin away on small pictures.
    style.outlineWidth = std::max(small * 0.06f, 2.0f * small / float(size));
    style.bevelWidth = small * 0.1f;
    style.bevelStrength = 0.3f;
    const float cx = scaleX * 0.5f;
    const float cy = scaleY * 0.5f;
    // Each shape fills the drawing space to its edges, apart from the star, which takes the
    // shorter side as its diameter and keeps its points even in a wide space. A panel's corner
    // radius is a fifth of the shorter side, capped at 0.3: a side of 1 gets 0.2 and a side of 14
    // gets 0.3.
    switch (shape)
    {
    case PictureShape::kPanel: canvas.Draw(SpriteArt::RoundedRect(cx, cy, cx, cy, std::min(small * 0.2f, 0.3f)), style); break;
    case PictureShape::kRound: canvas.Draw(SpriteArt::Ellipse(cx, cy, cx, cy), style); break;
    case PictureShape::kStar: canvas.Draw(SpriteArt::Star(cx, cy, small * 0.5f, small * 0.22f, 5), style); break;
    }
    Texture2D& texture = SpriteArt::MakeTexture(name, canvas);
    Sprite& sprite = SpriteArt::MakeSprite(name, texture, float(pixels));
    SpriteRenderer& renderer = SpriteArt::AttachSpriteRenderer(holder, sprite, spriteLook);
    // The texture and the sprite hang on no game object, so they are listed as assets besides the
    // written objects. The renderer is a component that goes with its holder's hierarchy and is
    // listed for writing alone; adding it to the assets would have it destroyed twice.
    for (Object* object : {static_cast<Object*>(&texture), static_cast<Object*>(&sprite)})
    {
        content.objects.push_back(object);
        content.assets.push_back(object);
    }
    content.objects.push_back(&renderer);
}

ZizavEngine::GameObject* Wrap(GameObject& object)
{
    return static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
}

// A pictured object under the parent (or a root), one unit across before its scale.
GameObject& MakePictured(const char* name, GameObject* parent, const Vector3f& position, const Vector3f& scale, const float color[4], PictureShape shape, Material& spriteLook,
    GameLevelContent& content)
{
    // The position is read as local to the parent: it is set first, and parenting with
    // kKeepLocalValues leaves it unchanged. With no parent the object becomes a root, so each
    // object ends in exactly one hierarchy. The same scale goes to the transform and to the
    // picture, which is drawn in those proportions.
    GameObject& object = MakeLevelObject(name, position);
    if (parent != nullptr)
        object.GetTransform().SetParent(&parent->GetTransform(), Transform::kKeepLocalValues);
    else
        content.roots.push_back(&object);
    object.GetTransform().SetLocalScale(scale);
    AddObjects(content, object);
    AttachShadedSprite(object, name, color, shape, 32, spriteLook, content, scale.x, scale.y);
    return object;
}

}

// Writes one part name per line, the line's position being the display order. The caller has to
// list the returned asset in both objects and assets, as MakeEpisodeCatalog does, because nothing
// is registered here.
TextAsset& MakeDisplayOrderText()
{
    // The first level's tray first, as it always stood; then every other prefab in its order.
    std::string text;
    for (int type : Manifest::Level::kTrayTypes)
        text += std::string(Manifest::Variants::PartTypeName(type)) + "\n";
    // The second pass leaves out every type the tray pass has written, so a name appears once as
    // long as neither table repeats a type. With a tray of A, B and prefabs in the order B, C, A,
    // D the text reads A, B, C, D.
    for (int type : Manifest::Level::kPrefabTypes)
        if (std::find(std::begin(Manifest::Level::kTrayTypes), std::end(Manifest::Level::kTrayTypes), type) == std::end(Manifest::Level::kTrayTypes))
            text += std::string(Manifest::Variants::PartTypeName(type)) + "\n";
    TextAsset* asset = CreateObjectOfType<TextAsset>();
    asset->SetName(Manifest::Level::kDisplayOrderAsset);
    asset->SetScript(text.data(), text.size());
    return *asset;
}

// Writes a header line and then one line per prefab: its name and its values, each after a single
// space. The prefab types, names and values are three tables read with one index, so a new part
// needs its row at the same place in each. As with the display order text, registering the asset
// is the caller's job.
TextAsset& MakePartValueText()
{
    namespace L = Manifest::Level;
    std::string text = std::string(L::kPartValueHeader) + "\n";
    for (size_t i = 0; i < std::size(L::kPrefabTypes); ++i)
    {
        std::string name = L::kPrefabNames[i];
        // Cuts the last four characters off the prefab's name. Every name in the table therefore
        // has to be at least four characters long, because the subtraction is unsigned and a
        // shorter name would wrap round to a huge size.
        name.resize(name.size() - 4);
        text += name;
        for (float value : L::kPartValues[i])
        {
            // to_chars writes the '.' point whatever the locale.
            char number[32];
            // Writes the shortest text that reads back as the same float, so 0.5f becomes 0.5 and
            // 1.0f becomes 1. The characters are not null-terminated, which is why the string is
            // built from the start of the buffer and the returned end pointer. 32 characters are
            // ample for a float.
            const auto written = std::to_chars(number, number + sizeof(number), value);
            text += " " + std::string(number, written.ptr);
        }
        text += "\n";
    }
    TextAsset* asset = CreateObjectOfType<TextAsset>();
    asset->SetName(L::kPartValueAsset);
    asset->SetScript(text.data(), text.size());
    return *asset;
}

// Turns the designed levels of EpisodeLevels into the catalogue's one episode and copies the
// manifest's scene table. The level order there is the order in the episode. Pass null for
// solutionFiles when a catalogue is filled for a scene whose solutions are written elsewhere: the
// records come out the same either way.
void FillEpisodeCatalog(Cobblecart::LevelCatalog& catalog, std::vector<std::pair<std::string, std::string>>* solutionFiles)
{
    namespace Episode = Manifest::Episode;
    // These lists start empty but not null, so code that reads their length needs no check.
    // AddCakeRaceTracks is what MakeGameLevel runs later to bring in the race tracks.
    catalog.customLevels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(0);
    catalog.sequenceLevels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(0);
    auto* episode = plat::do2rur::New<Cobblecart::EpisodeData>();
    // Levels() keeps its list in a static, built on the first call, so this reference and those
    // taken from it in the loop below stay valid. It also means that every catalogue is filled
    // from the same designs.
    const std::vector<EpisodeLevels::Level>& levels = EpisodeLevels::Levels();
    episode->selectionSceneName = System::String::New(Episode::kSelectionScene);
    episode->episodeName = System::String::New(Episode::kEpisodeName);
    episode->analyticsName = System::String::New(Episode::kEpisodeName);
    episode->achievementA = System::String::New(Episode::kLastLevelAchievement);
    episode->achievementB = System::String::New(Episode::kThreeStarsAchievement);
    episode->achievementC = System::String::New(Episode::kBonusStarsAchievement);
    // The episode plays in the one level scene, to the game's own level music.
    episode->usesAlternateScene = false;
    episode->introSceneName = System::String::New("");
    episode->midSceneName = System::String::New("");
    episode->outroSceneName = System::String::New("");
    episode->levelCount = static_cast<std::int32_t>(levels.size());
    // One requirement for each group of five levels, in group order: the first group's bonus level
    // needs 4 stars and the later ones 8. A sixth group of levels would need a sixth entry in the
    // table.
    episode->starRequirements = ArrayOf<std::int32_t>(EpisodeLevels::kStarRequirements, std::size(EpisodeLevels::kStarRequirements));
    episode->levels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(static_cast<std::int32_t>(levels.size()));
    for (size_t i = 0; i < levels.size(); ++i)
    {
        const EpisodeLevels::Level& designed = levels[i];
        auto* record = plat::do2rur::New<Cobblecart::LevelRecord>();
        record->name = System::String::New(designed.name);
        record->title = System::String::New(designed.title);
        record->assetPath = System::String::New("");
        // The blocks, hills, sign and collectibles travel as packed bytes and not as objects. The
        // prefab numbers inside them are the Prefab enum's values, and they must match the slots
        // filled in the level loader's table: renumbering one side alone would make levels place
        // the wrong things.
        const std::vector<std::uint8_t> data = EpisodeLevels::LevelData(designed);
        record->levelData = ArrayOf<std::uint8_t>(data.data(), data.size());
        record->groundCenter = ScriptVector(designed.groundCenter);
        record->groundSize = ScriptVector(designed.groundSize);
        record->goalCenter = ScriptVector(designed.goalCenter);
        record->goalSize = ScriptVector(designed.goalSize);
        record->pickupPosition = ScriptVector(designed.pickup);
        // Types and counts are two lists paired by position: types 0, 5 with counts 2, 1 would
        // mean two of type 0 and one of type 5. A designed level has to give both the same length,
        // and nothing checks that here.
        record->trayPartTypes = ArrayOf<std::int32_t>(designed.trayTypes.data(), designed.trayTypes.size());
        record->trayCounts = ArrayOf<std::int32_t>(designed.trayCounts.data(), designed.trayCounts.size());
        // Stored as the container's XML text, the same form AuthorLevelLayout gives the level
        // object and SolutionText puts in a solution file, so one reader can serve all three.
        record->defaultLayout = System::String::New(EpisodeLevels::LayoutText(designed.layout).c_str());
        record->targetTime = designed.targetTime;
        record->newPartType = designed.newPartType;
        record->timeLimit = designed.timeLimit;
        (*episode->levels)[static_cast<std::int32_t>(i)] = record;
        // The level's name is the file's name, so level names have to differ and be usable in a
        // path. For the level Meadow the entry is the solution folder, a slash, Meadow and the
        // suffix, paired with the machine that solves it.
        if (solutionFiles != nullptr)
            solutionFiles->emplace_back(std::string(Episode::kSolutionFolder) + "/" + designed.name + Episode::kSolutionSuffix, EpisodeLevels::SolutionText(designed));
    }
    catalog.episodes = plat::do2rur::NewArray<Cobblecart::EpisodeData*>(1);
    (*catalog.episodes)[0] = episode;
    const std::int32_t scenes = static_cast<std::int32_t>(std::size(Manifest::Menus::kSceneTable));
    catalog.sceneTable = plat::do2rur::NewArray<Cobblecart::SceneEntry*>(scenes);
    for (std::int32_t i = 0; i < scenes; ++i)
    {
        auto* entry = plat::do2rur::New<Cobblecart::SceneEntry>();
        entry->name = System::String::New(Manifest::Menus::kSceneTable[i].name);
        entry->value = System::String::New(Manifest::Menus::kSceneTable[i].value);
        (*catalog.sceneTable)[i] = entry;
    }
}

// Lists all episodes' levels in one flat array, in episode order and then level order. It reads
// the catalogue's episodes, so FillEpisodeCatalog has to run first. The first pass counts and the
// second fills by the same ListedLevelCount, so the running index ends exactly at the array's
// length.
void FillLevelCatalogue(Cobblecart::LevelCatalogue& levels, Cobblecart::LevelCatalog& catalog)
{
    std::int32_t count = 0;
    for (std::int32_t e = 0; e < catalog.get_EpisodeCount(); ++e)
        count += catalog.GetEpisode(e)->ListedLevelCount();
    levels.levels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(count);
    std::int32_t at = 0;
    for (std::int32_t e = 0; e < catalog.get_EpisodeCount(); ++e)
        for (std::int32_t i = 0; i < catalog.GetEpisode(e)->ListedLevelCount(); ++i)
            (*levels.levels)[at++] = catalog.GetEpisode(e)->GetLevel(i);
    levels.extraRecords = plat::do2rur::NewArray<Cobblecart::ExtraRecord*>(0);
    // Links the catalogue back to the list filled from it. Until this runs, the catalogue has no
    // level catalogue to hand out.
    catalog.levelCatalogue = &levels;
}

namespace
{
// The catalogue's level catalogue on an object under the flow object, which outlives the level.
void MakeLevelCatalogue(Cobblecart::LevelCatalog& catalog, GameObject& flowObject, GameLevelContent& content)
{
    GameObject& holder = MakeContentObject(Manifest::Episode::kLevelCatalogueObject, &flowObject, Vector3f(0, 0, 0), content);
    NuboScript& script = MakeContentScript(*Cobblecart::LevelCatalogue::StaticClass(), content);
    // The component is attached first because the fill writes into its script instance, which
    // exists once the script is set on the component.
    FillLevelCatalogue(AttachContentScript<Cobblecart::LevelCatalogue>(holder, script, content), catalog);
}

// The effect pool's three markers, drawn (LevelArt) and shown for a moment when asked
// (RendererFlash), waiting inactive under the flow object that outlives the scene.
void MakeEffectMarkers(Cobblecart::LevelCatalog& catalog, GameObject& flowObject, Material& spriteLook, GameLevelContent& content)
{
    namespace Markers = Manifest::EffectMarkers;
    NuboScript& flashScript = MakeContentScript(*Cobblecart::RendererFlash::StaticClass(), content);
    // Pointers to the three separate catalogue fields let one loop fill them: marker 0 goes to
    // markerPrefab1 and marker 2 to markerPrefab3. The markers share one script asset, because
    // each MakeContentScript call would add another to the scene.
    ZizavEngine::GameObject** fields[] = {&catalog.markerPrefab1, &catalog.markerPrefab2, &catalog.markerPrefab3};
    for (int i = 0; i < 3; ++i)
    {
        // The prefab is parked 30 units down, outside the level's picture, and switched off below;
        // a copy gets its own place. Its z of -0.2 puts it nearer the camera than things at depth
        // zero.
        GameObject& marker = MakeContentObject(Markers::kPrefabNames[i], &flowObject, Vector3f(0, -30, -0.2f), content);
        const SpriteArt::Canvas picture = LevelArt::MarkerPicture(i);
        AttachContentPicture(marker, Markers::kPrefabNames[i], picture, float(picture.Width()) / Markers::kSize, spriteLook, content);
        AttachContentScript<Cobblecart::RendererFlash>(marker, flashScript, content).duration = Markers::kShowSeconds;
        marker.SetActive(false);
        *fields[i] = Wrap(marker);
    }
}

// The hidden items a level may hide, drawn and waiting inactive under the flow object.
void MakeHiddenItems(Cobblecart::LevelCatalog& catalog, GameObject& flowObject, Material& spriteLook, GameLevelContent& content)
{
    NuboScript& itemScript = MakeContentScript(*Cobblecart::HiddenItem::StaticClass(), content);
    // Prefab names and item keys are parallel tables, read with one index. The list must hold at
    // least one item, since the catalogue's holder is taken from entry 0 after the loop.
    const int count = static_cast<int>(std::size(Level::kHiddenItemPrefabs));
    catalog.hiddenItemPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(count);
    for (int i = 0; i < count; ++i)
    {
        GameObject& item = MakeContentObject(Level::kHiddenItemPrefabs[i], &flowObject, Vector3f(0, -30, -0.2f), content);
        const SpriteArt::Canvas picture = LevelArt::HiddenGemPicture();
        AttachContentPicture(item, Level::kHiddenItemPrefabs[i], picture, float(picture.Width()) / Level::kHiddenItemSize, spriteLook, content);
        AttachContentScript<Cobblecart::HiddenItem>(item, itemScript, content).itemKey = System::String::New(Level::kHiddenItemKeys[i]);
        item.SetActive(false);
        (*catalog.hiddenItemPrefabs)[i] = Wrap(item);
    }
    // The results screen grants the first of them as the held item.
    catalog.hiddenItemHolder = (*catalog.hiddenItemPrefabs)[0];
}

// The machine the game mode makes at each level's start marker: the holder of its controller,
// waiting inactive under the flow object; the level adds the parts.
void MakeMachinePrefab(Cobblecart::LevelCatalog& catalog, GameObject& flowObject, GameLevelContent& content)
{
    GameObject& machine = MakeContentObject(Level::kContraption, &flowObject, Vector3f(0, -30, 0), content);
    AttachContentScript<Cobblecart::ContraptionController>(machine, MakeContentScript(*Cobblecart::ContraptionController::StaticClass(), content), content);
    machine.SetActive(false);
    catalog.contraptionPrefab = Wrap(machine);
}

// The variant panel's unlock effects, waiting inactive under the flow object, which outlives the
// level as the catalogue does.
void MakeVariantUnlockEffects(Cobblecart::LevelCatalog& catalog, GameObject& flowObject, GameLevelContent& content)
{
    namespace V = Manifest::Variants;
    // The catalogue's array follows the manifest's order, so the position in kUnlockEffects is the
    // index an effect is found by. Reordering the names changes which effect answers to which
    // index.
    catalog.unlockEffectPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(static_cast<std::int32_t>(std::size(V::kUnlockEffects)));
    for (size_t i = 0; i < std::size(V::kUnlockEffects); ++i)
    {
        GameObject& effect = MakeContentObject(V::kUnlockEffects[i], &flowObject, Vector3f(0, -30, -0.3f), content);
        AddEffectParticles(effect, content.objects);
        effect.SetActive(false);
        (*catalog.unlockEffectPrefabs)[static_cast<std::int32_t>(i)] = Wrap(effect);
    }
}

// The power-ups' labels the prize wheel names its power-up prize by, waiting inactive under the
// flow object.
void MakePowerUpLabels(Cobblecart::LevelCatalog& catalog, GameObject& flowObject, GameLevelContent& content)
{
    namespace Rewards = Manifest::Rewards;
    // Label names and text keys are paired by index, and that index is also the power-up's place
    // in the array. The object carries just the key; no text is written into it here.
    catalog.powerUpLabels = plat::do2rur::NewArray<ZizavEngine::GameObject*>(static_cast<std::int32_t>(std::size(Rewards::kPowerUpLabelKeys)));
    NuboScript& script = MakeContentScript(*Cobblecart::LocalizedText::StaticClass(), content);
    for (size_t i = 0; i < std::size(Rewards::kPowerUpLabelKeys); ++i)
    {
        GameObject& label = MakeContentObject(Rewards::kPowerUpLabelNames[i], &flowObject, Vector3f(0, -30, 0), content);
        AttachContentScript<Cobblecart::LocalizedText>(label, script, content).key = System::String::New(Rewards::kPowerUpLabelKeys[i]);
        label.SetActive(false);
        (*catalog.powerUpLabels)[static_cast<std::int32_t>(i)] = Wrap(label);
    }
}

// These are declared early because MakeEpisodeCatalog calls them while their definitions stand
// further down, beside the things they build. The default for looping is given in this
// declaration, so the definition of MakeLibrarySound must not repeat it.
void AddCatalogPop(Cobblecart::LevelCatalog& catalog, Material& spriteLook, GameLevelContent& content);
void MakePartEffects(Cobblecart::LevelCatalog& catalog, Material& spriteLook, GameLevelContent& content);
void MakeMachineLooks(Cobblecart::LevelCatalog& catalog, Material& spriteLook, GameLevelContent& content);
void MakeDeliveryLooks(Cobblecart::LevelCatalog& catalog, Material& spriteLook, GameLevelContent& content);
ZizavEngine::AudioSource* WrapSource(AudioSource& source);
ZizavEngine::AudioSource* MakeLibrarySound(Cobblecart::SoundLibrary& library, std::int32_t single, const char* name, float frequency, GameLevelContent& content,
    bool looping = false);
// The sources the variant panel plays besides the library: a part placed and refused.
struct LevelSounds
{
    ZizavEngine::AudioSource* place;
    ZizavEngine::AudioSource* refuse;
};

// The catalogue, an asset of the level scene, with the first episode, the level's variant
// sets and the results screen's sounds.
Cobblecart::LevelCatalog& MakeEpisodeCatalog(Cobblecart::LevelPartLibrary& parts, Material& spriteLook, GameLevelContent& content)
{
    namespace Episode = Manifest::Episode;
    NuboScript& catalogScript = MakeContentScript(*Cobblecart::LevelCatalog::StaticClass(), content);
    // A script data object: a behaviour attached to no game object, which is why it is listed as
    // an asset of its own. The script is set before the instance is asked for, since the instance
    // is of the script's class and the cast below relies on it.
    NuboBehaviour* holder = CreateObjectOfType<NuboBehaviour>();
    holder->SetScript(PPtr<NuboScript>(&catalogScript), nullptr);
    holder->SetName(Episode::kCatalogName);
    content.objects.push_back(holder);
    content.assets.push_back(holder);
    auto* catalog = static_cast<Cobblecart::LevelCatalog*>(holder->GetInstance());
    // Both hold the same array of prefabs. The part library must already be filled at this point:
    // MakePartPrefabSet puts a new array into the library's field, and a later run would leave the
    // catalogue with the old one.
    catalog->partPrefabs = parts.partPrefabs;
    // The level's variant sets, as sets of the catalogue's own (the same prefabs).
    const std::int32_t categories = parts.variantSets != nullptr ? parts.variantSets->Length() : 0;
    // Each set is a new object with the part type and the variants array of the level's set, so
    // the prefabs themselves are shared. A library without variant sets gives an empty array.
    catalog->partCategories = plat::do2rur::NewArray<Cobblecart::VariantSet*>(categories);
    for (std::int32_t i = 0; i < categories; ++i)
    {
        auto* category = plat::do2rur::New<Cobblecart::VariantSet>();
        category->partType = (*parts.variantSets)[i]->partType;
        category->variants = (*parts.variantSets)[i]->variants;
        (*catalog->partCategories)[i] = category;
    }
    FillEpisodeCatalog(*catalog, &content.dataFiles);
    TextAsset& order = MakeDisplayOrderText();
    content.objects.push_back(&order);
    content.assets.push_back(&order);
    catalog->displayOrderText = static_cast<ZizavEngine::TextAsset*>(Scripting::ScriptingWrapperFor(&order));
    TextAsset& values = MakePartValueText();
    content.objects.push_back(&values);
    content.assets.push_back(&values);
    catalog->partValueText = static_cast<ZizavEngine::TextAsset*>(Scripting::ScriptingWrapperFor(&values));
    // The results screen's follow-up pages open with a chime of their own.
    AddCatalogPop(*catalog, spriteLook, content);
    MakePartEffects(*catalog, spriteLook, content);
    MakeMachineLooks(*catalog, spriteLook, content);
    // The shared content was made inside AddCatalogPop above if the catalogue had none. This and
    // all the sounds below write through it, so that call has to stay ahead of them.
    catalog->sharedContent->unlockPanelSound = WrapSource(MakeSoundPrefab(Manifest::FollowUp::kUnlockPanelSound, Manifest::FollowUp::kUnlockPanelPitch, content));
    catalog->sharedContent->placePanelSound = WrapSource(MakeSoundPrefab(Manifest::FollowUp::kPlacePanelSound, Manifest::FollowUp::kPlacePanelPitch, content));
    // The game mode's command sounds.
    catalog->sharedContent->playSound = WrapSource(MakeSoundPrefab(Level::kPlaySound, Level::kPlaySoundPitch, content));
    catalog->sharedContent->objectiveOpenSound = WrapSource(MakeSoundPrefab(Level::kObjectiveOpenSound, Level::kObjectiveOpenPitch, content));
    catalog->sharedContent->objectiveCloseSound = WrapSource(MakeSoundPrefab(Level::kObjectiveCloseSound, Level::kObjectiveClosePitch, content));
    // Its star chimes and its looping result tunes, one per star count.
    namespace FollowUp = Manifest::FollowUp;
    catalog->sharedContent->starSounds = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(3);
    catalog->sharedContent->resultClips = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(3);
    // Star sound and result tune i go together, for a result of i + 1 stars. The chimes are
    // one-shots that fade out, while the tunes are made looping and hold their tone until they are
    // stopped.
    for (std::int32_t i = 0; i < 3; ++i)
    {
        (*catalog->sharedContent->starSounds)[i] = WrapSource(MakeSoundPrefab(FollowUp::kStarSounds[i], FollowUp::kStarSoundPitches[i], content));
        (*catalog->sharedContent->resultClips)[i] = WrapSource(MakeSoundPrefab(FollowUp::kResultClips[i], FollowUp::kResultClipPitches[i], content, true));
    }
    AddCatalogSounds(content, *catalog);

    return *catalog;
}

// The flow's persistent companions: the level catalogue, the progress store, the clock.
void AttachFlowCompanions(GameObject& flowObject, Cobblecart::LevelFlowManager& flowManager, Cobblecart::LevelCatalog* catalog, GameLevelContent& content)
{
    // The flow manager and the progress store point at the same catalogue object, so a level means
    // the same record to both. MakeGameLevel later reaches the catalogue through this field to
    // give it the sound library and the race tracks.
    flowManager.levelData = catalog;
    Cobblecart::GameProgress& progress = AttachContentScript<Cobblecart::GameProgress>(flowObject, MakeContentScript(*Cobblecart::GameProgress::StaticClass(), content), content);
    progress.levelCatalog = catalog;
    progress.profileSecret = System::String::New(Manifest::Progress::kDefaultSecret);
    AttachContentScript<Cobblecart::GameTime>(flowObject, MakeContentScript(*Cobblecart::GameTime::StaticClass(), content), content);
}

// The loading screen: a root that outlives the scene, with its picture in front of the camera.
void MakeLoadingScreen(Material& spriteLook, GameLevelContent& content)
{
    namespace Episode = Manifest::Episode;
    // Centred on the level's view at z = -4, so the picture covers what the camera shows when it
    // is switched on. Only the backdrop is switched off further down; the root stays active, so
    // its script can run and show the backdrop.
    const Vector3f screenAt(Level::kViewCenter[0], Level::kViewCenter[1], -4.0f);
    GameObject& loading = MakeLevelObject(Episode::kLoadingScreen, screenAt);
    content.roots.push_back(&loading);
    AddObjects(content, loading);
    Cobblecart::LoadingScreen& screen = AttachContentScript<Cobblecart::LoadingScreen>(loading, MakeContentScript(*Cobblecart::LoadingScreen::StaticClass(), content), content);
    const float night[4] = {0.12f, 0.16f, 0.3f, 1.0f};
    GameObject& backdrop = MakePictured("LoadingBackdrop", &loading, Vector3f(0, 0, 0), Vector3f(20.0f, 14.0f, 1.0f), night, PictureShape::kPanel, spriteLook, content);
    const float wheelColor[4] = {0.85f, 0.75f, 0.3f, 1.0f};
    // The wheel's scale is a fraction of the backdrop's: 0.1 of 20 is 2 units and 0.14 of 14 is
    // 1.96, so it looks nearly round. Changing the backdrop's shape means changing these two
    // factors with it.
    MakePictured("LoadingWheel", &backdrop, Vector3f(0, 0, -0.1f), Vector3f(0.1f, 0.14f, 1.0f), wheelColor, PictureShape::kRound, spriteLook, content);
    // Shown only while a load runs: a scene opened by itself starts without it.
    backdrop.SetActive(false);
    screen.backdrop = Wrap(backdrop);
}

// The level loader's prefab table: a block of ground, a ramp and a sign, waiting inactive.
Cobblecart::LevelLoader& MakeLevelLoaderPrefabs(GameObject& levelObject, NuboScript& textScript, Material& spriteLook, GameLevelContent& content)
{
    namespace Episode = Manifest::Episode;
    Cobblecart::LevelLoader& loader = AttachContentScript<Cobblecart::LevelLoader>(levelObject, MakeContentScript(*Cobblecart::LevelLoader::StaticClass(), content), content);
    // One slot for each value of the Prefab enum, 24 in all. This function fills the obstacle, the
    // ramp and the sign, and the calls after it in MakeEpisodeContent add the others by their own
    // indices. A new prefab kind needs the enum value, the count and a call that fills its slot.
    loader.prefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(EpisodeLevels::kPrefabCount);
    for (const auto& [index, name] : {std::pair {EpisodeLevels::kObstacle, Episode::kObstaclePrefab}, std::pair {EpisodeLevels::kRamp, Episode::kRampPrefab}})
    {
        GameObject& block = MakeLevelObject(name, Vector3f(0, -30, 0));
        content.roots.push_back(&block);
        AddObjects(content, block);
        // The ground layer and the ground tag make the obstacle and the ramp count as ground for
        // whatever looks for it by either, like the level's own surface. Copies take both from the
        // prefab, so they have to be set here.
        block.SetLayer(Level::kGroundLayer);
        block.SetTag(s_GroundTagValue);
        BoxCollider* box = static_cast<BoxCollider*>(AddComponent(block, TypeOf<BoxCollider>()));
        content.objects.push_back(box);
        // Drawn in the proportions of the level's bumps, a unit long and a fifth of it high.
        const SpriteArt::Canvas picture = LevelArt::StonePicture(1.0f, 0.2f);
        AttachContentPicture(block, name, picture, float(picture.Width()), spriteLook, content);
        // The obstacle alone gets the dust; the ramp shares everything else in this loop,
        // including its box and picture.
        if (index == EpisodeLevels::kObstacle)
            AddBumpDust(block, content);
        block.SetActive(false);
        (*loader.prefabs)[index] = Wrap(block);
    }
    {
        GameObject& sign = MakeLevelObject(Episode::kLevelSignPrefab, Vector3f(0, -30, 0));
        content.roots.push_back(&sign);
        sign.GetTransform().SetLocalScale(Vector3f(Episode::kLevelSignScale[0], Episode::kLevelSignScale[1], Episode::kLevelSignScale[2]));
        AddObjects(content, sign);
        const SpriteArt::Canvas board = LevelArt::SignPicture(2.0f, 1.0f);
        AttachContentPicture(sign, Episode::kLevelSignPrefab, board, float(board.Width()), spriteLook, content);
        AttachContentScript<Cobblecart::LevelText>(sign, textScript, content).text = System::String::New("");
        AddSignLabelButton(sign, content);
        sign.SetActive(false);
        (*loader.prefabs)[EpisodeLevels::kSign] = Wrap(sign);
    }

    return loader;
}

// The level catalogue with the first episode, the progress store and game clock on the flow
// object, the loading screen, the level loader's prefabs and the level complete screen.
void MakeEpisodeContent(GameObject& levelObject, Cobblecart::LevelManager& level, Cobblecart::LevelCollectibles& collectibles, Cobblecart::LevelTimerSettings& timers, Cobblecart::LevelFinish& finish, Cobblecart::LevelPartLibrary& parts, GameObject& flowObject, Cobblecart::LevelFlowManager& flowManager, Material& spriteLook,
    GameLevelContent& content)
{
    // Made here and handed to the loader's prefabs, so that the sign's text component uses one
    // script asset. The rest of this function depends on its order: the catalogue first, then the
    // loader's table, then the calls that fill either of them.
    NuboScript& textScript = MakeContentScript(*Cobblecart::LevelText::StaticClass(), content);
    Cobblecart::LevelCatalog* catalog = &MakeEpisodeCatalog(parts, spriteLook, content);
    AttachFlowCompanions(flowObject, flowManager, catalog, content);
    MakeLoadingScreen(spriteLook, content);
    Cobblecart::LevelLoader& loader = MakeLevelLoaderPrefabs(levelObject, textScript, spriteLook, content);

    // The blast prefab is the one MakeHiddenBox remembered while the part prefabs were made.
    // MakePartPrefabSet has to run before this function, otherwise the crates and the powder keg
    // would be handed a null pointer.
    MakeTerrainLevelPrefabs(loader, s_ExplosionEffectObject, spriteLook, content);
    MakeFlightLevelPrefabs(loader, spriteLook, content);
    AirContent::MakeWindAreaPrefab(loader, spriteLook, content);
    MakeBreakableLevelPrefabs(loader, spriteLook, content);
    MakeBridgeLevelPrefabs(loader, spriteLook, content);
    AddPartCollectibleToLoader(loader, content);
    AddCoinToLoader(loader, content);
    AddPartCountIndicatorToLoader(loader, spriteLook, content);
    AddWrensToLoader(loader, content);
    PartSinkerContent::MakeSinkerPrefab(loader, spriteLook, content);
    AddPowderKegToLoader(loader, s_ExplosionEffectObject, spriteLook, content);
    AddRewardBoxToLoader(loader, spriteLook, content);
    AddGoalItemToLoader(loader, content);

    MakeLevelCompleteScreen(finish, spriteLook, content);
    MakeDialogContent(spriteLook, content);
    MakeAchievementContent(spriteLook, content);
    MakeToggleContent(spriteLook, content);
    MakeLevelOverlay(spriteLook, content);
    MakeTutorialContent(*catalog, spriteLook, content);
    MakeEffectMarkers(*catalog, flowObject, spriteLook, content);
    MakeVariantUnlockEffects(*catalog, flowObject, content);
    MakePowerUpLabels(*catalog, flowObject, content);
    MakeHiddenItems(*catalog, flowObject, spriteLook, content);
    MakeMachinePrefab(*catalog, flowObject, content);
    // Reads the catalogue's episodes, which MakeEpisodeCatalog filled at the top. Run before that,
    // it would find no levels to list.
    MakeLevelCatalogue(*catalog, flowObject, content);
    MakeFlowPromptContent(*catalog, flowObject, spriteLook, content);
    MakeLevelCollectibleContent(collectibles, spriteLook, content);
    MakeConeCollectibleContent(collectibles, spriteLook, content);
    MakeDessertContent(collectibles, *catalog, flowObject, spriteLook, content);
    MakeAnalyticsReporter(content);
    level.introDuration = Cobblecart::LevelManager::kDefaultIntroDuration;
    level.introSpeed = 1.0f;
    // The scene starts with the first designed level's time. The other levels' times are stored in
    // their own records.
    timers.targetTime = EpisodeLevels::Levels()[0].targetTime;
}

// A drawn object that waits inactive, for the level to show copies of: a flash of the colour
// unless it has a picture of its own.
ZizavEngine::GameObject* MakeHiddenBox(const char* name, const float (&color)[4], const Vector3f& scale, Material& spriteLook, GameLevelContent& content,
    const SpriteArt::Canvas* picture = nullptr)
{
    GameObject& box = MakeLevelObject(name, Vector3f(0, -20, 0));
    box.GetTransform().SetLocalScale(scale);
    content.roots.push_back(&box);
    AddObjects(content, box);
    // A caller's picture replaces the flash altogether, and the colour is then not used. Either
    // way the picture is one unit wide and takes its size from the object's scale, so a blast
    // scaled by 2 is 2 units across.
    const SpriteArt::Canvas flash = picture != nullptr ? *picture : LevelArt::FlashPicture(color);
    AttachContentPicture(box, name, flash, float(flash.Width()), spriteLook, content);
    box.SetActive(false);
    AddEffectParticles(box, content.objects);
    // Recognises the blast by its name and remembers the object for the loader's prefabs. The
    // pointer owns nothing, and a later call with the same name replaces it: AddPartPrefabsToScene
    // makes a blast for its own scene, so afterwards this points at that one. It is valid as long
    // as the content's hierarchies are.
    if (std::strcmp(name, Level::kExplosionEffect) == 0)
        s_ExplosionEffectObject = &box;
    return static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&box));
}

// The level's managers: the level object and its scripts come first, then what they refer to.
struct LevelManagers
{
    // Plain pointers to objects the content owns, passed on so that later steps can fill the
    // managers' fields. They are good until the content is destroyed, and nothing here deletes
    // them.
    GameObject* levelObject = nullptr;
    Cobblecart::LevelManager* level = nullptr;
    Cobblecart::BuildScreenLayout* buildScreen = nullptr;
    Cobblecart::LevelCollectibles* collectibles = nullptr;
    Cobblecart::LevelTimerSettings* timers = nullptr;
    Cobblecart::LevelModeSettings* modeSettings = nullptr;
    Cobblecart::LevelFinish* finish = nullptr;
    Cobblecart::LevelSceneLayout* sceneLayout = nullptr;
    Cobblecart::LevelPartLibrary* partLibrary = nullptr;
    Cobblecart::LevelMachineRules* machineRules = nullptr;
    GameObject* flow = nullptr;
    Cobblecart::LevelFlowManager* flowManager = nullptr;
};

// Puts the level's script components on one object and gives the sound manager, the flow and the
// achievements a root each. The flow has to be separate because it outlives the level scene
// together with the prefabs parked under it, while the level object goes with the scene.
LevelManagers MakeLevelManagers(GameLevelContent& content)
{
    GameObject& levelObject = MakeLevelObject(Level::kLevelObject, Vector3f(0, 0, 0));
    content.roots.push_back(&levelObject);
    AddObjects(content, levelObject);
    NuboScript& levelScript = MakeContentScript(*Cobblecart::LevelManager::StaticClass(), content);
    Cobblecart::LevelManager& level = AttachContentScript<Cobblecart::LevelManager>(levelObject, levelScript, content);
    NuboScript& buildScreenScript = MakeContentScript(*Cobblecart::BuildScreenLayout::StaticClass(), content);
    Cobblecart::BuildScreenLayout& buildScreen = AttachContentScript<Cobblecart::BuildScreenLayout>(levelObject, buildScreenScript, content);
    NuboScript& collectiblesScript = MakeContentScript(*Cobblecart::LevelCollectibles::StaticClass(), content);
    Cobblecart::LevelCollectibles& collectibles = AttachContentScript<Cobblecart::LevelCollectibles>(levelObject, collectiblesScript, content);
    NuboScript& timersScript = MakeContentScript(*Cobblecart::LevelTimerSettings::StaticClass(), content);
    Cobblecart::LevelTimerSettings& timers = AttachContentScript<Cobblecart::LevelTimerSettings>(levelObject, timersScript, content);
    AttachContentScript<Cobblecart::LevelRewardOffers>(levelObject, MakeContentScript(*Cobblecart::LevelRewardOffers::StaticClass(), content), content);
    NuboScript& machineRulesScript = MakeContentScript(*Cobblecart::LevelMachineRules::StaticClass(), content);
    Cobblecart::LevelMachineRules& machineRules = AttachContentScript<Cobblecart::LevelMachineRules>(levelObject, machineRulesScript, content);
    AttachContentScript<Cobblecart::PageBookOpening>(levelObject, MakeContentScript(*Cobblecart::PageBookOpening::StaticClass(), content), content);
    AttachContentScript<Cobblecart::ObjectiveIcons>(levelObject, MakeContentScript(*Cobblecart::ObjectiveIcons::StaticClass(), content), content);
    NuboScript& modeScript = MakeContentScript(*Cobblecart::LevelModeSettings::StaticClass(), content);
    Cobblecart::LevelModeSettings& modeSettings = AttachContentScript<Cobblecart::LevelModeSettings>(levelObject, modeScript, content);
    AttachContentScript<Cobblecart::LevelCameraRoute>(levelObject, MakeContentScript(*Cobblecart::LevelCameraRoute::StaticClass(), content), content);
    // The level shows its counter display where the player turned it on.
    AttachContentScript<Cobblecart::LevelCounter>(levelObject, MakeContentScript(*Cobblecart::LevelCounter::StaticClass(), content), content).counterDisplayEnabled = true;
    NuboScript& finishScript = MakeContentScript(*Cobblecart::LevelFinish::StaticClass(), content);
    Cobblecart::LevelFinish& finish = AttachContentScript<Cobblecart::LevelFinish>(levelObject, finishScript, content);
    NuboScript& sceneLayoutScript = MakeContentScript(*Cobblecart::LevelSceneLayout::StaticClass(), content);
    Cobblecart::LevelSceneLayout& sceneLayout = AttachContentScript<Cobblecart::LevelSceneLayout>(levelObject, sceneLayoutScript, content);
    NuboScript& partLibraryScript = MakeContentScript(*Cobblecart::LevelPartLibrary::StaticClass(), content);
    Cobblecart::LevelPartLibrary& partLibrary = AttachContentScript<Cobblecart::LevelPartLibrary>(levelObject, partLibraryScript, content);
    Cobblecart::LevelEffectPrefabs& effectPrefabs = AttachContentScript<Cobblecart::LevelEffectPrefabs>(levelObject, MakeContentScript(*Cobblecart::LevelEffectPrefabs::StaticClass(), content), content);
    // The assembly rig's dust and each placed part's puff, spawned through the level's effect pool.
    for (auto [field, name] : {std::pair {&Cobblecart::LevelEffectPrefabs::dustPrefab, Manifest::Particles::kAssemblyDust},
             std::pair {&Cobblecart::LevelEffectPrefabs::placementDustPrefab, Manifest::Particles::kPlacementDust}})
    {
        // MakeParticlePrefab lists the objects it makes but registers no root, so every caller
        // pushes the result to content.roots itself. The loop's pair of member pointer and name
        // decides which field receives which prefab.
        GameObject& dust = MakeParticlePrefab(name, content.objects);
        content.roots.push_back(&dust);
        effectPrefabs.*field = Wrap(dust);
    }
    AttachContentScript<Cobblecart::PendingPartUnlock>(levelObject, MakeContentScript(*Cobblecart::PendingPartUnlock::StaticClass(), content), content);
    AttachContentScript<Cobblecart::LevelItemGroups>(levelObject, MakeContentScript(*Cobblecart::LevelItemGroups::StaticClass(), content), content);
    AddFlowStateAnnouncer(content);
    AddOneShotTrigger(content);
    AddLevelPrefabSpawner(content);

    GameObject& sounds = MakeLevelObject(Level::kSoundManagerObject, Vector3f(0, 0, 0));
    content.roots.push_back(&sounds);
    AddObjects(content, sounds);
    NuboScript& soundScript = MakeContentScript(*Cobblecart::GameSoundManager::StaticClass(), content);
    AttachContentScript<Cobblecart::GameSoundManager>(sounds, soundScript, content);

    GameObject& flow = MakeLevelObject(Level::kLevelFlowObject, Vector3f(0, 0, 0));
    content.roots.push_back(&flow);
    AddObjects(content, flow);
    NuboScript& flowScript = MakeContentScript(*Cobblecart::LevelFlowManager::StaticClass(), content);
    Cobblecart::LevelFlowManager& flowManager = AttachContentScript<Cobblecart::LevelFlowManager>(flow, flowScript, content);
    // The keyboard's key presses reach the game through the input blocker beside the flow.
    AttachContentScript<Cobblecart::InputBlocker>(flow, MakeContentScript(*Cobblecart::InputBlocker::StaticClass(), content), content);

    GameObject& achievements = MakeLevelObject(Level::kAchievementsObject, Vector3f(0, 0, 0));
    content.roots.push_back(&achievements);
    AddObjects(content, achievements);
    NuboScript& achievementScript = MakeContentScript(*Cobblecart::AchievementReporter::StaticClass(), content);
    AttachContentScript<Cobblecart::AchievementReporter>(achievements, achievementScript, content);
    NuboScript& tableScript = MakeContentScript(*Cobblecart::AchievementTable::StaticClass(), content);
    AttachContentScript<Cobblecart::AchievementTable>(achievements, tableScript, content);
    // Runs after both components are on the achievements object, which it is given to add the
    // thresholds to.
    MakeAchievementThresholdContent(achievements, content);
    // The values are matched to the struct's members by position. A new member has to be added at
    // the same place in both; levelObject and flow have the same type, so swapping them would
    // still compile.
    return LevelManagers {&levelObject, &level, &buildScreen, &collectibles, &timers, &modeSettings, &finish, &sceneLayout, &partLibrary, &machineRules, &flow, &flowManager};
}

// The level's camera: orthographic over the level, the listener of the looping sounds.
GameObject& MakeLevelCamera(GameLevelContent& content)
{
    GameObject& eye = MakeLevelObject(Level::kCamera, LevelVector(Level::kViewCenter));
    content.roots.push_back(&eye);
    AddObjects(content, eye);
    Camera* camera = static_cast<Camera*>(AddComponent(eye, TypeOf<Camera>()));
    // The looping sound pools listen from the camera.
    eye.SetTag(Level::kListenerTagValue);
    camera->SetClearFlags(Camera::kClearSolidColor);
    // Where a wider view reaches past the sky's picture, the sky's top colour goes on.
    const unsigned char* zenith = Manifest::LevelArt::kSkyZenith;
    // Turns colour bytes into the engine's range of 0 to 1: a byte of 51 becomes 51 / 255 = 0.2.
    // The background is opaque.
    camera->SetBackgroundColor(ColorRGBAf(float(zenith[0]) / 255.0f, float(zenith[1]) / 255.0f, float(zenith[2]) / 255.0f, 1.0f));
    camera->SetOrthographic(true);
    // An orthographic size is half the visible height, so the view shows twice kViewHalfHeight
    // from bottom to top, and its width follows from the screen's shape.
    camera->SetOrthographicSize(Level::kViewHalfHeight);
    content.objects.push_back(camera);
    content.objects.push_back(AddComponent(eye, TypeOf<AudioListener>()));
    // Narrow screens see the level between bars rather than cut at its sides.
    AttachContentScript<Cobblecart::CameraLetterbox>(eye, MakeContentScript(*Cobblecart::CameraLetterbox::StaticClass(), content), content);
    // It follows the running machine and lets the player move the view.
    AttachContentScript<Cobblecart::LevelCamera>(eye, MakeContentScript(*Cobblecart::LevelCamera::StaticClass(), content), content);
    return eye;
}

// The sound library: every reference empty but those of the sounds the game plays from it, each
// a resource of its own under the sound prefix.
Cobblecart::SoundLibrary& MakeSoundLibrary(GameLevelContent& content)
{
    Cobblecart::SoundLibrary* library = &MakeSoundLibraryHolder(content);
    // Every slot of all three tables gets a real object, a reference or a set with an empty array,
    // and none is left null. CopySoundLibrary and AddLibraryArraySound read through these entries
    // without checking them, so a new table has to be filled the same way.
    library->onDemand = plat::do2rur::NewArray<Cobblecart::AssetRef*>(Cobblecart::SoundLibrary::kOnDemandCount);
    for (std::int32_t i = 0; i < Cobblecart::SoundLibrary::kOnDemandCount; ++i)
        (*library->onDemand)[i] = LibraryReference("");
    library->singles = plat::do2rur::NewArray<Cobblecart::AssetRef*>(Cobblecart::SoundLibrary::kSingleCount);
    for (std::int32_t i = 0; i < Cobblecart::SoundLibrary::kSingleCount; ++i)
        (*library->singles)[i] = LibraryReference("");
    library->arrays = plat::do2rur::NewArray<Cobblecart::AssetRefSet*>(Cobblecart::SoundLibrary::kArrayCount);
    for (std::int32_t i = 0; i < Cobblecart::SoundLibrary::kArrayCount; ++i)
    {
        (*library->arrays)[i] = plat::do2rur::New<Cobblecart::AssetRefSet>();
        (*library->arrays)[i]->refs = plat::do2rur::NewArray<Cobblecart::AssetRef*>(0);
    }
    const std::pair<std::int32_t, const char*> named[] = {{Cobblecart::SoundLibrary::kCaptureSound, Level::kCaptureSound}, {Cobblecart::SoundLibrary::kPickupSound, Level::kCollectSound},
        {Cobblecart::SoundLibrary::kZoneEnterSound, Manifest::TriggerZones::kEnterSound}, {Cobblecart::SoundLibrary::kZoneLeaveSound, Manifest::TriggerZones::kLeaveSound},
        {Cobblecart::SoundLibrary::kDebrisSound, Manifest::TriggerZones::kDebrisSound}, {Cobblecart::SoundLibrary::kBurstSound, Manifest::ItemBurst::kBurstSound},
        {Cobblecart::SoundLibrary::kDessertSound, Manifest::Desserts::kDessertSound}};
    // Paired with the list above by position: the capture sound is 1320 Hz, the pickup 1560,
    // entering a zone 660 and leaving it 440. Inserting a sound in the middle of one list needs
    // its pitch at the same place in the other.
    const float pitches[] = {1320.0f, 1560.0f, 660.0f, 440.0f, 240.0f, 1980.0f, 1760.0f};
    for (size_t i = 0; i < std::size(named); ++i)
        MakeSoundPrefab(named[i].second, pitches[i], content, false, SetLibrarySingle(*library, named[i].first, named[i].second).c_str());
    return *library;
}

// A copy of the level scene's library, references only, for the catalogue of another scene.
Cobblecart::SoundLibrary& CopySoundLibrary(GameLevelContent& content)
{
    // Finds the library among the written objects by its holder's name, and a later match replaces
    // an earlier one. The search has to end before the new holder is made: that call appends to
    // the same list, which would upset the loop, and the new holder carries the same name.
    const Cobblecart::SoundLibrary* from = nullptr;
    for (Object* object : content.objects)
        if (auto* holder = dynamic_cast<NuboBehaviour*>(object); holder != nullptr && std::strcmp(holder->GetName(), Level::kSoundLibrary) == 0)
            from = static_cast<Cobblecart::SoundLibrary*>(holder->GetInstance());
    // Stops the tool when the level scene has not been built yet or its library has already left
    // the content's list. Going on would mean reading through a null pointer in the copies below.
    if (from == nullptr)
        throw std::logic_error("the level's sound library is made before its copies");
    Cobblecart::SoundLibrary& library = MakeSoundLibraryHolder(content);
    // Makes a new reference for each entry from the old one's path, so the two libraries share no
    // reference objects and can be changed apart. The sounds themselves are not made again: both
    // paths name the same resource.
    const auto copy = [](plat::do2rur::Array<Cobblecart::AssetRef*>* refs) {
        auto* copied = plat::do2rur::NewArray<Cobblecart::AssetRef*>(refs->Length());
        for (std::int32_t i = 0; i < refs->Length(); ++i)
            (*copied)[i] = LibraryReference((*refs)[i]->path->ToUtf8());
        return copied;
    };
    library.onDemand = copy(from->onDemand);
    library.singles = copy(from->singles);
    library.arrays = plat::do2rur::NewArray<Cobblecart::AssetRefSet*>(from->arrays->Length());
    for (std::int32_t i = 0; i < from->arrays->Length(); ++i)
    {
        (*library.arrays)[i] = plat::do2rur::New<Cobblecart::AssetRefSet>();
        (*library.arrays)[i]->refs = copy((*from->arrays)[i]->refs);
    }
    return library;
}

// The core's accessory: a pair of goggles among the project's resources, with its own picture
// and material beside it.
void MakeAccessory(const LevelMaterialMaker& makeMaterial, GameLevelContent& content)
{
    const float white[4] = {1, 1, 1, 1};
    Material& goggleLook = makeMaterial(Level::kAccessoryName, Manifest::Shaders::kSprite, white);
    GameObject& goggles = MakeLevelObject(Level::kAccessoryName, Vector3f(0, 0, 0));
    goggles.GetTransform().SetLocalScale(Vector3f(0.7f, 0.2f, 0.1f));
    goggles.SetLayer(Level::kPartLayer);
    content.roots.push_back(&goggles);
    Texture2D& texture = SpriteArt::MakeTexture(Level::kAccessoryName, LevelArt::GogglesPicture(0.7f, 0.2f));
    // One unit wide at any resolution; the scale of 0.7 by 0.2 set above gives the final size, and
    // the picture is drawn for those same proportions.
    Sprite& sprite = SpriteArt::MakeSprite(Level::kAccessoryName, texture, float(texture.GetDataWidth()));
    SpriteRenderer& drawn = SpriteArt::AttachSpriteRenderer(goggles, sprite, goggleLook);
    // All of these go to resourceObjects and not to objects, because the goggles are loaded by
    // path and are no part of the level scene. The three free-standing ones are also listed as
    // assets, while the goggles are destroyed through the roots.
    for (Object* object : {static_cast<Object*>(&texture), static_cast<Object*>(&sprite), static_cast<Object*>(&goggleLook), static_cast<Object*>(&goggles),
             static_cast<Object*>(&goggles.GetTransform()), static_cast<Object*>(&drawn)})
        content.resourceObjects.push_back(object);
    for (Object* object : {static_cast<Object*>(&texture), static_cast<Object*>(&sprite), static_cast<Object*>(&goggleLook)})
        content.assets.push_back(object);
    content.resources.emplace_back(Level::kAccessoryResource, &goggles);
}

// The pickup: a small drawn trigger box the machine drives through.
void MakePickup(Cobblecart::LevelSceneLayout& sceneLayout, Material& spriteLook, GameLevelContent& content)
{
    // The tag's number is worked out from its place in the project's tag table: the first user tag
    // plus the index of kFrameTargetTag. The tag has to be in that table, since a name not found
    // gives the index just past its end.
    GameObject& pickup = MakeLevelObject(Level::kPickup, LevelVector(Level::kPickupPosition));
    // The running view's framing keeps the pickup ahead in sight.
    pickup.SetTag(TagManager::kFirstUserTag + int(std::find_if(std::begin(Manifest::kTags), std::end(Manifest::kTags), [](const char* tag) { return std::strcmp(tag, Level::kFrameTargetTag) == 0; }) - std::begin(Manifest::kTags)));
    pickup.GetTransform().SetLocalScale(Vector3f(Level::kPickupSize, Level::kPickupSize, Level::kPickupSize));
    content.roots.push_back(&pickup);
    AddObjects(content, pickup);
    // A trigger reports the machine driving through it without stopping it. The box has its
    // default size and grows with the object's scale, so kPickupSize sets both what is seen and
    // what is touched.
    BoxCollider* trigger = static_cast<BoxCollider*>(AddComponent(pickup, TypeOf<BoxCollider>()));
    trigger->SetIsTrigger(true);
    content.objects.push_back(trigger);
    AttachContentPicture(pickup, Level::kPickup, LevelArt::PickupPicture(), 64.0f, spriteLook, content);
    auto& pickupScript = AttachContentScript<Cobblecart::LevelPickup>(pickup, MakeContentScript(*Cobblecart::LevelPickup::StaticClass(), content), content);
    // The sparkle is a root of its own and not a child of the pickup, so the effect prefab does
    // not vanish or move with the object that plays it.
    GameObject& sparkle = MakeParticlePrefab(Manifest::Particles::kPickupSparkle, content.objects);
    content.roots.push_back(&sparkle);
    pickupScript.effectPrefab = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&sparkle));
    sceneLayout.pickupObject = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&pickup));
}

// The edge pointer: its line, drawn in the sprite look so its colours' opacity shows, is added
// when it starts.
void MakeOffScreenPointer(Material& spriteLook, GameLevelContent& content)
{
    GameObject& holder = MakeLevelObject(Level::kOffScreenPointer, Vector3f(0, 0, 0));
    content.roots.push_back(&holder);
    AddObjects(content, holder);
    auto& pointer = AttachContentScript<Cobblecart::OffScreenPointer>(holder, MakeContentScript(*Cobblecart::OffScreenPointer::StaticClass(), content), content);
    pointer.lineMaterial = static_cast<ZizavEngine::Material*>(Scripting::ScriptingWrapperFor(&spriteLook));
}

// The build screen's arrows: drawn trigger boxes beside the grid, under their group; the run
// button, the side widgets and the tray.
void MakeBuildWidgets(Cobblecart::BuildScreenLayout& buildScreen, Material& spriteLook, GameLevelContent& content)
{
    GameObject& widgets = MakeLevelObject(Level::kWidgetRoot, Vector3f(0, 0, 0));
    content.roots.push_back(&widgets);
    AddObjects(content, widgets);
    GameObject& group = MakeLevelObject(Level::kArrowGroup, Vector3f(0, 0, 0));
    // Children hang in the tree of the widget root, so neither the group nor the arrows are pushed
    // to content.roots; listing them there would destroy them twice. Switching the group hides the
    // arrows together and leaves the run button and the side widgets alone.
    group.GetTransform().SetParent(&widgets.GetTransform(), Transform::kKeepLocalValues);
    AddObjects(content, group);
    for (size_t i = 0; i < std::size(Level::kArrowNames); ++i)
    {
        GameObject& arrow = MakeLevelObject(Level::kArrowNames[i], LevelVector(Level::kArrowPositions[i]));
        arrow.GetTransform().SetParent(&group.GetTransform(), Transform::kKeepLocalValues);
        arrow.GetTransform().SetLocalScale(Vector3f(Level::kArrowSize, Level::kArrowSize, Level::kArrowSize));
        AddObjects(content, arrow);
        BoxCollider* trigger = static_cast<BoxCollider*>(AddComponent(arrow, TypeOf<BoxCollider>()));
        trigger->SetIsTrigger(true);
        content.objects.push_back(trigger);
        // One direction per arrow, in the order of kArrowNames: left, right, up, down. The table
        // has four rows, so a fifth name would need a fifth row here as well as its position.
        constexpr int kDirections[][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
        AttachContentPicture(arrow, Level::kArrowNames[i], LevelArt::ArrowPicture(kDirections[i][0], kDirections[i][1]), 64.0f, spriteLook, content);
    }
    AddRunButton(content, widgets, spriteLook);
    // The side widgets: drawn only, so that they take no taps; the screen places them.
    for (const char* name : {Level::kLeftWidget, Level::kRightWidget})
    {
        GameObject& widget = MakeLevelObject(name, Vector3f(0, 0, Level::kSideWidgetDepth));
        widget.GetTransform().SetParent(&widgets.GetTransform(), Transform::kKeepLocalValues);
        widget.GetTransform().SetLocalScale(Vector3f(Level::kSideWidgetSize, Level::kSideWidgetSize, Level::kSideWidgetSize));
        AddObjects(content, widget);
        // This compares pointers and not text. It holds because name is taken straight from the
        // two constants in the loop's list; a name from elsewhere with the same letters could fail
        // the test and be drawn as the right widget.
        AttachContentPicture(widget, name, LevelArt::SideWidgetPicture(name == Level::kLeftWidget), 48.0f, spriteLook, content);
    }
    MakeTray(buildScreen, spriteLook, content);
}

// The level's tray, default machine, ground, goal, build area and view.
void AuthorLevelLayout(Cobblecart::LevelManager& level, Cobblecart::LevelSceneLayout& sceneLayout, Cobblecart::BuildScreenLayout& buildScreen)
{
    // MakeList is given one count for both tables, so tables of different length would read past
    // the shorter one. The check turns that into a compile error.
    static_assert(std::size(Level::kTrayTypes) == std::size(Level::kTrayCounts));
    level.partAllowances = Cobblecart::PartAllowance::MakeList(Level::kTrayTypes, Level::kTrayCounts, static_cast<std::int32_t>(std::size(Level::kTrayTypes)));
    // The level keeps its starting machine as text, so the manifest's units go through the same
    // container that writes the catalogue's layouts. The part's variant, turn and flip are kept
    // with its cell.
    Cobblecart::ListContainer layout;
    for (const Level::LayoutUnit& unit : Level::kDefaultLayout)
        layout.AddUnit(unit.x, unit.y, unit.partType, unit.customPartIndex, unit.rot, unit.flipped);
    level.defaultLayout = System::String::New(layout.ToXml().c_str());
    sceneLayout.groundCenter = ScriptVector(Level::kGroundCenter);
    sceneLayout.groundSize = ScriptVector(Level::kGroundSize);
    sceneLayout.goalCenter = ScriptVector(Level::kGoalCenter);
    sceneLayout.goalSize = ScriptVector(Level::kGoalSize);
    level.gridOrigin = ScriptVector(Level::kContraptionOrigin);
    // listA takes the manifest's grid row masks, one entry for each row of the build grid in the
    // table's order. These fields are what the level object itself starts with, while each
    // catalogue record carries its own ground and goal.
    level.listA = ArrayOf<std::int32_t>(Level::kGridRowMasks, std::size(Level::kGridRowMasks));
    sceneLayout.viewCenter = ScriptVector(Level::kViewCenter);
    sceneLayout.viewHalfHeight = Level::kViewHalfHeight;
    buildScreen.trayOrigin = ScriptVector(Level::kTrayOrigin);
    buildScreen.traySpacing = Level::kTraySpacing;
    buildScreen.runButton = ScriptVector(Level::kRunButton);
}

// The frame box's variants: its own set-up in other colours, each of its own category and custom
// part index; not in the tray's prefabs.
void MakeFrameBoxVariants(plat::do2rur::Array<Cobblecart::VariantSet*>*& sets, const PartScripts& scripts, Material& spriteLook, PhysicMaterial& tyre, GameLevelContent& content)
{
    namespace V = Manifest::Variants;
    auto* set = plat::do2rur::New<Cobblecart::VariantSet>();
    set->partType = PartTypes::kFrameBox;
    set->variants = plat::do2rur::NewArray<ZizavEngine::GameObject*>(static_cast<std::int32_t>(std::size(V::kFrameBoxVariants)));
    for (size_t k = 0; k < std::size(V::kFrameBoxVariants); ++k)
    {
        // Index 0 has to be the frame box's place in the prefab table, since the set above is
        // filed under that type. The name and the colour override the standard ones, and
        // everything else comes out as in the plain part. Names and colours are parallel tables.
        GameObject& variant = PartPrefabContent::MakePrefab(0, scripts, spriteLook, tyre, content, V::kFrameBoxVariants[k], V::kFrameBoxVariantColors[k]);
        // Looks through the components for the first script that is a part; other components and
        // other scripts leave the pointer null and the search goes on. The lines below use the
        // result unchecked, so MakePrefab has to give every frame box a part script.
        Cobblecart::BasePart* part = nullptr;
        for (int c = 0; c < variant.GetComponentCount() && part == nullptr; ++c)
            if (auto* behaviour = dynamic_cast<NuboBehaviour*>(&variant.GetComponentAtIndex(c)))
                part = plat::do2rur::As<Cobblecart::BasePart>(behaviour->GetInstance());
        // Numbers the variants from 1, so the first one has index 1 and category 1 and the second
        // one 2, and no variant takes 0. Saved machines name a variant by this number: a new one
        // belongs at the end of the table, or the existing ones change meaning.
        part->customPartIndex = static_cast<std::int32_t>(k + 1);
        // What the run's start records as the part's variant.
        part->savedIndex = part->customPartIndex;
        part->variantCategory = static_cast<std::int32_t>(k + 1);
        // The gold frame is offered while locked: the panel shows it under its lock.
        part->flagA = part->flagB = k == 1;
        // The gold frame is the collector's piece too, and sparkles.
        part->tags = plat::do2rur::NewArray<System::String*>(k == 1 ? 3 : 1);
        (*part->tags)[0] = System::String::New(k == 0 ? V::SoundTagC : V::SoundTagA);
        // The gold frame is the variant with k = 1 and carries three tags: the sound tag, the
        // achievement tag and the decoration tag. The others have the sound tag alone, which is
        // why the array above is sized 3 or 1. A further tag needs the size changed as well.
        if (k == 1)
        {
            (*part->tags)[1] = System::String::New(V::AchievementTag);
            (*part->tags)[2] = System::String::New(Level::kDecorationTag);
        }
        (*set->variants)[static_cast<std::int32_t>(k)] = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&variant));
    }
    // Puts a new array of one set into the caller's field and drops whatever it held. That is why
    // it runs before AddPanelVariants, which is given the same field; in the other order the
    // panel's sets would be lost.
    sets = plat::do2rur::NewArray<Cobblecart::VariantSet*>(1);
    (*sets)[0] = set;
}

ZizavEngine::AudioSource* WrapSource(AudioSource& source)
{
    return static_cast<ZizavEngine::AudioSource*>(Scripting::ScriptingWrapperFor(&source));
}

// The library's single of the name: a sound prefab among the resources.
ZizavEngine::AudioSource* MakeLibrarySound(Cobblecart::SoundLibrary& library, std::int32_t single, const char* name, float frequency, GameLevelContent& content,
    bool looping)
{
    // The reference is stored first, and the path it returns is the one the prefab is filed under,
    // so the two cannot drift apart. The library's singles must already be allocated, and a second
    // call for the same slot replaces the reference.
    return WrapSource(MakeSoundPrefab(name, frequency, content, looping, SetLibrarySingle(library, single, name).c_str()));
}

// The build screen's and the run's one-shot sounds.
LevelSounds MakeLevelSounds(Cobblecart::SoundLibrary& library, GameLevelContent& content)
{
    using Sounds = Cobblecart::SoundLibrary;
    // Just these two sources are returned, because the variant panel holds them directly. All the
    // others are reached through the library by their slot, so their results are not kept.
    LevelSounds made;
    made.place = MakeLibrarySound(library, Sounds::kPlaceSound, Level::kPlaceSound, 660.0f, content);
    made.refuse = MakeLibrarySound(library, Sounds::kRefuseSound, Level::kRefuseSound, 180.0f, content);
    MakeLibrarySound(library, Sounds::kRotateSound, Level::kRotateSound, 880.0f, content);
    MakeLibrarySound(library, Sounds::kPickUpSound, Level::kPickUpSound, 520.0f, content);
    MakeLibrarySound(library, Sounds::kFinishSound, Level::kFinishSound, 990.0f, content);
    MakeLibrarySound(library, Sounds::kToggleSound, Level::kToggleSound, 740.0f, content);
    MakeLibrarySound(library, Sounds::kExplosionSound, Level::kExplosionSound, 90.0f, content);
    MakeLibrarySound(library, Sounds::kPulseSound, Level::kPulseSound, 330.0f, content);
    MakeLibrarySound(library, Sounds::kWrenWakeSound, Manifest::Wren::kWakeSound, 1560.0f, content);
    MakeLibrarySound(library, Sounds::kWrenLaunchSound, Manifest::Wren::kLaunchSound, 260.0f, content);
    // Spelled out instead of using MakeLibrarySound, because AddWrenNoise needs the native source
    // and not its script wrapper. The sound loops, and at 110 Hz its clip holds exactly 22 waves.
    AddWrenNoise(MakeSoundPrefab(Level::kRollSound, 110.0f, content, true, SetLibrarySingle(library, Sounds::kRollSound, Level::kRollSound).c_str()), content);
    MakeLibrarySound(library, Sounds::kDisplaySound, Level::kDisplaySound, 600.0f, content);
    return made;
}

// The catalogue's pop: its sound in the shared content (made when the catalogue has none yet)
// and its effect.
void AddCatalogPop(Cobblecart::LevelCatalog& catalog, Material& spriteLook, GameLevelContent& content)
{
    // Existing shared content is kept, since replacing it would lose the sounds already in it.
    // AddPartPrefabsToScene relies on the same check for a catalogue that may or may not have
    // some.
    if (catalog.sharedContent == nullptr)
        catalog.sharedContent = plat::do2rur::New<Cobblecart::SharedContent>();
    catalog.sharedContent->popSound = WrapSource(MakeSoundPrefab(Level::kPopSound, 1200.0f, content));
    const float popColor[4] = {0.95f, 0.5f, 0.75f, 1.0f};
    catalog.popEffectPrefab = MakeHiddenBox(Level::kPopEffect, popColor, Vector3f(0.8f, 0.8f, 0.1f), spriteLook, content);
    // The race's finish: a bell, and the marker beside the view toward the machine.
    catalog.raceFinishSound = WrapSource(MakeSoundPrefab(Level::kRaceFinishSound, Level::kRaceFinishPitch, content));
    const float markerColor[4] = {1.0f, 0.8f, 0.2f, 1.0f};
    catalog.raceDirectionMarker = MakeHiddenBox(Level::kRaceDirectionMarker, markerColor, Vector3f(1.2f, 0.4f, 0.1f), spriteLook, content);
}

// The parts' effects of the game data object: the impact's dust and the breaks' splinters, small
// flat boxes.
void MakePartEffects(Cobblecart::LevelCatalog& catalog, Material& spriteLook, GameLevelContent& content)
{
    const float dustColor[4] = {0.7f, 0.65f, 0.55f, 1.0f};
    const float splinterColor[4] = {0.6f, 0.4f, 0.2f, 1.0f};
    const float sparkColor[4] = {1.0f, 0.95f, 0.4f, 1.0f};
    // Each effect is its own inactive prefab, thin in z and seen from the front: 0.6 by 0.3 for
    // the impact's dust, squares of 0.5 for a break and of 0.7 for the core's. Their colour is
    // drawn into the flash picture, so they can all share one material.
    catalog.impactEffect = MakeHiddenBox(Level::kImpactEffect, dustColor, Vector3f(0.6f, 0.3f, 0.1f), spriteLook, content);
    catalog.breakEffect = MakeHiddenBox(Level::kBreakEffect, splinterColor, Vector3f(0.5f, 0.5f, 0.1f), spriteLook, content);
    catalog.coreBreakEffect = MakeHiddenBox(Level::kCoreBreakEffect, sparkColor, Vector3f(0.7f, 0.7f, 0.1f), spriteLook, content);
    GameObject& sparkle = MakeParticlePrefab(Level::kPartDecoration, content.objects);
    content.roots.push_back(&sparkle);
    catalog.decorationPrefab = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&sparkle));
}

// What the game data object gives the machines: the boost's factor and visual, the joint
// strengths, the connector display's two connectors and the core component's marker.
void MakeMachineLooks(Cobblecart::LevelCatalog& catalog, Material& spriteLook, GameLevelContent& content)
{
    // Makes the two connectors alike apart from the name. The clip is drawn for 0.2 by 0.4, the
    // same numbers as the object's scale, so changing the size means changing both.
    const auto makeConnector = [&](const char* name) {
        GameObject& connector = MakeLevelObject(name, Vector3f(0, -20, 0));
        connector.GetTransform().SetLocalScale(Vector3f(0.2f, 0.4f, 0.2f));
        content.roots.push_back(&connector);
        AddObjects(content, connector);
        const SpriteArt::Canvas clip = LevelArt::ConnectorClipPicture(0.2f, 0.4f);
        AttachContentPicture(connector, name, clip, float(clip.Width()), spriteLook, content);
        connector.SetActive(false);
        return static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&connector));
    };
    const float boostColor[4] = {1.0f, 0.5f, 0.1f, 1.0f};
    catalog.boostPrefab = MakeHiddenBox(Level::kBoostVisual, boostColor, Vector3f(0.4f, 0.4f, 0.4f), spriteLook, content);
    catalog.boostFactor = Level::kBoostFactor;
    const float attractorColor[4] = {0.8f, 0.1f, 0.8f, 1.0f};
    catalog.attractorMarker = MakeHiddenBox(Level::kAttractorMarker, attractorColor, Vector3f(0.3f, 0.3f, 0.3f), spriteLook, content);
    // The position in the table is the joint's strength level, and the array keeps the manifest's
    // order. The values are copied, so changing the catalogue's array later does not touch the
    // manifest.
    catalog.jointStrengths = ArrayOf<float>(Level::kJointStrengths, std::size(Level::kJointStrengths));
    catalog.connectorPrefabA = makeConnector(Level::kConnectorA);
    catalog.connectorPrefabB = makeConnector(Level::kConnectorB);
    MakeDeliveryLooks(catalog, spriteLook, content);
}

// The part delivery's box, a drawn crate that opens with a swell and closes by shrinking away,
// and the pop that takes each delivered part out of it.
void MakeDeliveryLooks(Cobblecart::LevelCatalog& catalog, Material& spriteLook, GameLevelContent& content)
{
    GameObject& box = MakeLevelObject(Level::kDeliveryBoxPrefab, Vector3f(0, -20, 0));
    content.roots.push_back(&box);
    AddObjects(content, box);
    const float crate[4] = {0.62f, 0.42f, 0.22f, 1.0f};
    // Draws the crate with the frame box's part picture in a brown of its own, so the box follows
    // any change to how frame boxes are drawn.
    const SpriteArt::Canvas picture = LevelArt::PartPicture(Manifest::PartTypes::kFrameBox, crate);
    AttachContentPicture(box, Level::kDeliveryBoxPrefab, picture, float(picture.Width()), spriteLook, content);
    const auto uniform = [](float s) { return Vector3f(s, s, 1.0f); };
    // Both clips scale x and y alike and leave z at 1. Opening starts at 0.2, overshoots to 1.15
    // and settles at 1; closing swells to 1.1 first and ends at 0. The closing clip starts at the
    // scale the opening one ends with, so playing one after the other shows no jump.
    AnimationClip& open = MakeScaleClip(Level::kBoxOpenClip, 0.45f, 1, {{0.0f, uniform(0.2f)}, {0.66f, uniform(1.15f)}, {1.0f, uniform(1.0f)}}, content);
    AnimationClip& close = MakeScaleClip(Level::kBoxCloseClip, 0.6f, 1, {{0.0f, uniform(1.0f)}, {0.33f, uniform(1.1f)}, {1.0f, uniform(0.0f)}}, content);
    Animation* animation = static_cast<Animation*>(AddComponent(box, TypeOf<Animation>()));
    // Switching a copy on must not start a clip by itself: opening and closing are both played by
    // name when the delivery asks for them. The opening clip is still set below as the default.
    animation->SetPlayAutomatically(false);
    // The widest possible frame range takes in the whole clip, and the last argument adds no extra
    // frame for looping. Each clip is filed under its own name, the name it has to be played by.
    for (AnimationClip* clip : {&open, &close})
        animation->AddClip(clip, clip->GetName(), INT32_MIN, INT32_MAX, false);
    animation->SetClip(&open);
    content.objects.push_back(animation);
    box.SetActive(false);
    catalog.deliveryBoxPrefab = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&box));
    // Not added to the box's animation: it moves the delivered part and not the crate, so the
    // catalogue hands it out on its own. It grows from nothing past full size to 1.3 and ends at
    // 1, the scale a part normally has.
    AnimationClip& pop = MakeScaleClip(Level::kDeliveryClip, 0.5f, 1, {{0.0f, uniform(0.0f)}, {0.5f, uniform(1.3f)}, {1.0f, uniform(1.0f)}}, content);
    catalog.deliveryClip = static_cast<ZizavEngine::AnimationClip*>(Scripting::ScriptingWrapperFor(&pop));
}

// The parts' sound bank in the library, one prefab per set, with the balloons' pops.
void MakeSoundBank(Cobblecart::SoundLibrary& library, GameLevelContent& content)
{
    using Sounds = Cobblecart::SoundLibrary;
    // Adds one sound to the set instead of replacing it, so several calls for the same array build
    // up its variations in call order. The path from the library is the one the prefab is stored
    // under, as with the singles.
    const auto set = [&](std::int32_t array, const char* name, float pitch, bool looping = false) {
        MakeSoundPrefab(name, pitch, content, looping, AddLibraryArraySound(library, array, name).c_str());
    };
    set(Sounds::kSoftImpactSounds1, Level::kImpactSounds[0], Level::kImpactSoundPitches[0]);
    set(Sounds::kHardImpactSounds1, Level::kImpactSounds[1], Level::kImpactSoundPitches[1]);
    set(Sounds::kSoftImpactSounds2, Level::kImpactSounds[2], Level::kImpactSoundPitches[2]);
    set(Sounds::kHardImpactSounds2, Level::kImpactSounds[3], Level::kImpactSoundPitches[3]);
    set(Sounds::kWheelImpactSounds, Level::kImpactSounds[4], Level::kImpactSoundPitches[4]);
    set(Sounds::kContactRollSounds, Level::kContactRollSound, 70.0f, true);
    set(Sounds::kBreakSounds1, Level::kBreakSounds[0], Level::kBreakSoundPitches[0]);
    set(Sounds::kBreakSounds2, Level::kBreakSounds[1], Level::kBreakSoundPitches[1]);
    // All pops go into one set, so the set's length is the number of choices. Names and pitches
    // are parallel tables, as are those of the pulse's chimes and thumps below.
    for (size_t i = 0; i < std::size(Level::kPopSounds); ++i)
        set(Sounds::kPopSounds, Level::kPopSounds[i], Level::kPopSoundPitches[i]);
    for (size_t i = 0; i < std::size(Level::kPulseChimeSounds); ++i)
        set(Sounds::kPulseChimeSounds, Level::kPulseChimeSounds[i], Level::kPulseChimePitches[i]);
    for (size_t i = 0; i < std::size(Level::kPulseThumpSounds); ++i)
        set(Sounds::kPulseThumpSounds, Level::kPulseThumpSounds[i], Level::kPulseThumpPitches[i]);
}

// The rope's node: a small ball body; its line's material with a twisted-fibre texture.
struct RopePieces
{
    GameObject* node = nullptr;
    Material* line = nullptr;
};

// Makes what every rope part shares: one node prefab and one line material. The node is an undrawn
// ball of radius 0.1 with a mass of 0.5, since the rope is seen through its line. The pieces are
// handed on through PartScripts.
RopePieces MakeRopePieces(const LevelMaterialMaker& makeMaterial, GameLevelContent& content)
{
    const float white[4] = {1, 1, 1, 1};
    GameObject& ropeNode = MakeLevelObject(Manifest::Ropes::kNode, Vector3f(0, -20, 0));
    ropeNode.SetLayer(Level::kPartLayer);
    content.roots.push_back(&ropeNode);
    AddObjects(content, ropeNode);
    SphereCollider* nodeBall = static_cast<SphereCollider*>(AddComponent(ropeNode, TypeOf<SphereCollider>()));
    nodeBall->SetRadius(0.1f);
    content.objects.push_back(nodeBall);
    Rigidbody* nodeBody = static_cast<Rigidbody*>(AddComponent(ropeNode, TypeOf<Rigidbody>()));
    nodeBody->SetMass(0.5f);
    // The same constraints the parts' own bodies use, so a node cannot leave the plane the machine
    // moves in.
    nodeBody->SetConstraints(Cobblecart::BasePart::kConstraints);
    content.objects.push_back(nodeBody);
    ropeNode.SetActive(false);
    Material& ropeLine = makeMaterial(Manifest::Ropes::kLineTexture, Manifest::Shaders::kSprite, white);
    {
        Texture2D& fibre = SpriteArt::MakeTexture(Manifest::Ropes::kLineTexture, LevelArt::RopeLinePicture());
        // The material holds its texture by instance ID and not by pointer, so the texture has to
        // be listed and written together with it. That is also why both go into the content in the
        // loop below.
        ropeLine.GetSavedProperties().texEnvs[ShaderLab::GetPropertyID("_MainTex")].texture = fibre.GetInstanceID();
        for (Object* object : {static_cast<Object*>(&fibre), static_cast<Object*>(&ropeLine)})
        {
            content.objects.push_back(object);
            content.assets.push_back(object);
        }
    }
    return RopePieces {&ropeNode, &ropeLine};
}
}

namespace
{
// The bodies the spring parts join besides their own.
struct SpringBodies
{
    GameObject* anchor;
    GameObject* piston;
};

// Makes bodies the spring parts join to themselves, as inactive prefabs parked below the level.
// Both get the parts' layer and constraints, so that they collide and move as the machine's own
// parts do.
SpringBodies MakeSpringBodies(Material& spriteLook, GameLevelContent& content)
{
    // The spring link's anchor: a small body of its own in the machine's plane, with no collider.
    GameObject& springAnchor = MakeLevelObject(Level::kSpringAnchor, Vector3f(0, -20, 0));
    springAnchor.SetLayer(Level::kPartLayer);
    content.roots.push_back(&springAnchor);
    AddObjects(content, springAnchor);
    Rigidbody* anchorBody = static_cast<Rigidbody*>(AddComponent(springAnchor, TypeOf<Rigidbody>()));
    anchorBody->SetMass(0.1f);
    anchorBody->SetConstraints(Cobblecart::BasePart::kConstraints);
    content.objects.push_back(anchorBody);
    springAnchor.SetActive(false);

    // The spring pusher's piston: a light box body with a tip the pusher turns with itself.
    GameObject& piston = MakeLevelObject(Level::kPusherPiston, Vector3f(0, -20, 0));
    piston.SetLayer(Level::kPartLayer);
    content.roots.push_back(&piston);
    AddObjects(content, piston);
    BoxCollider* pistonBox = static_cast<BoxCollider*>(AddComponent(piston, TypeOf<BoxCollider>()));
    content.objects.push_back(pistonBox);
    Rigidbody* pistonBody = static_cast<Rigidbody*>(AddComponent(piston, TypeOf<Rigidbody>()));
    pistonBody->SetMass(0.5f);
    pistonBody->SetConstraints(Cobblecart::BasePart::kConstraints);
    content.objects.push_back(pistonBody);
    const float pistonColor[4] = {0.7f, 0.7f, 0.75f, 1.0f};
    AttachContentPicture(piston, Level::kPusherPiston, LevelArt::PistonPicture(), float(LevelArt::kPartPixels), spriteLook, content);
    // The child's name is the pusher class's own constant, by which the tip is told apart from the
    // rest of the piston. It is the tip that turns, not the piston's body.
    PartPrefabContent::AddPartChild(piston, Cobblecart::SpringPusherPart::kTurningName, Vector3f(0.3f, 0.3f, 0.3f), pistonColor, spriteLook, content);
    piston.SetActive(false);
    return SpringBodies {&springAnchor, &piston};
}
}

namespace
{
// The part prefabs, one per part type, with the scripts, bodies, effects and sounds they are
// made of, all into the content; the scripts are answered for the variants made from them.
PartScripts MakePartPrefabSet(Material& spriteLook, PhysicMaterial& tyre, const LevelMaterialMaker& makeMaterial, GameLevelContent& content,
    plat::do2rur::Array<ZizavEngine::GameObject*>*& prefabs)
{
    // The spring bodies, the effects and the rope pieces are made first because the script table
    // below takes pointers to them. Making the blast here also sets s_ExplosionEffectObject, which
    // the level loader's prefabs need afterwards.
    const SpringBodies springBodies = MakeSpringBodies(spriteLook, content);
    GameObject& springAnchor = *springBodies.anchor;
    GameObject& piston = *springBodies.piston;

    // The explosives' effects: the blast, and the smoke that follows an impact explosive's.
    const float blastColor[4] = {1.0f, 0.6f, 0.1f, 1.0f};
    const float smokeColor[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    ZizavEngine::GameObject* explosionEffect = MakeHiddenBox(Level::kExplosionEffect, blastColor, Vector3f(2.0f, 2.0f, 0.1f), spriteLook, content);
    ZizavEngine::GameObject* explosionSmoke = MakeHiddenBox(Level::kExplosionSmoke, smokeColor, Vector3f(1.5f, 1.5f, 0.1f), spriteLook, content);
    const RopePieces rope = MakeRopePieces(makeMaterial, content);
    GameObject& ropeNode = *rope.node;
    Material& ropeLine = *rope.line;
    // The values are matched to the fields of PartScripts by position. Many of them are script
    // pointers of one type, so two swapped entries would compile and give parts the wrong script.
    // A braced list is evaluated from left to right, so this order is also the order in which the
    // scripts and sounds enter the content.
    PartScripts scripts {&MakeContentScript(*Cobblecart::BasePart::StaticClass(), content), &MakeContentScript(*Cobblecart::MotorWheel::StaticClass(), content),
        &MakeContentScript(*Cobblecart::PowerTogglePart::StaticClass(), content), &MakeContentScript(*Cobblecart::ExplosivePart::StaticClass(), content),
        &MakeContentScript(*Cobblecart::BalloonPart::StaticClass(), content), &MakeContentScript(*Cobblecart::WingPart::StaticClass(), content),
        &MakeContentScript(*Cobblecart::ForcePulsePart::StaticClass(), content), &MakeContentScript(*Cobblecart::ConnectorDisplayPart::StaticClass(), content),
        &MakeContentScript(*Cobblecart::SpringLinkPart::StaticClass(), content), &springAnchor,
        &MakeContentScript(*Cobblecart::SpringPusherPart::StaticClass(), content), &piston, &MakeContentScript(*Cobblecart::WheelPart::StaticClass(), content),
        CharacterVoices(content), &MakeContentScript(*Cobblecart::GearboxPart::StaticClass(), content),
        &MakeContentScript(*Cobblecart::ImpactExplosivePart::StaticClass(), content), &MakeContentScript(*Cobblecart::VisualSwitch::StaticClass(), content),
        explosionEffect, explosionSmoke, &MakeContentScript(*Cobblecart::RocketPart::StaticClass(), content),
        &MakeContentScript(*Cobblecart::RopePart::StaticClass(), content), &MakeContentScript(*Cobblecart::HangingWeightPart::StaticClass(), content), &ropeNode,
        &ropeLine, &MakeContentScript(*Cobblecart::PropellerPart::StaticClass(), content), &MakeContentScript(*Cobblecart::AltPropellerPart::StaticClass(), content),
        ThrustLoopSounds(content), &MakeContentScript(*Cobblecart::LauncherPart::StaticClass(), content), &MakeContentScript(*Cobblecart::DetacherPart::StaticClass(), content),
        &PartPrefabContent::MakeBombPrefab(content, spriteLook, explosionEffect), LaunchSounds(content),
        static_cast<ZizavEngine::AudioSource*>(Scripting::ScriptingWrapperFor(&MakeSoundPrefab(Manifest::Detachers::kDetachSound, 1500.0f, content))),
        static_cast<ZizavEngine::AudioSource*>(Scripting::ScriptingWrapperFor(&MakeSoundPrefab(Manifest::Rockets::kIgniteSound, 2200.0f, content))),
        static_cast<ZizavEngine::AudioSource*>(Scripting::ScriptingWrapperFor(&MakeSoundPrefab(Manifest::Rockets::kBurnLoop, 95.0f, content, true)))};
    // The caller's field is replaced with a new array whose index is the prefab's place in the
    // part table. The frame box variants rely on the same table when they ask for index 0.
    prefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(static_cast<std::int32_t>(PartPrefabContent::PrefabCount()));
    for (size_t i = 0; i < PartPrefabContent::PrefabCount(); ++i)
    {
        GameObject& prefab = PartPrefabContent::MakePrefab(i, scripts, spriteLook, tyre, content);
        (*prefabs)[static_cast<std::int32_t>(i)] = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&prefab));
    }
    // The returned table holds pointers into the content and no copies, so it can be used again
    // for the variants as long as the content lives. Using it again also keeps each part script to
    // a single asset in the scene.
    return scripts;
}

// What the level content gained since the marks goes to the other scene's objects and assets.
void MoveContentToScene(GameLevelContent& level, size_t objects, size_t assets, std::vector<Object*>& sceneObjects, std::vector<Object*>& sceneAssets)
{
    // Everything from the mark to the end is moved in its original order. With a mark of 100 and
    // 112 objects now, the last 12 go to the other scene and the level keeps its first 100. This
    // holds as long as the makers in between only append. Roots are left to the callers, which
    // treat them differently.
    sceneObjects.insert(sceneObjects.end(), level.objects.begin() + static_cast<std::ptrdiff_t>(objects), level.objects.end());
    level.objects.resize(objects);
    sceneAssets.insert(sceneAssets.end(), level.assets.begin() + static_cast<std::ptrdiff_t>(assets), level.assets.end());
    level.assets.resize(assets);
}
}

// Builds the part prefabs, their variants and effects a second time for a scene other than the
// level's, and gives them to that scene's catalogue. The makers write into the level's content as
// usual, and the new entries are taken out again at the end. MakeGameLevel has to have run,
// because the sound library is copied from its content.
void AddPartPrefabsToScene(GameLevelContent& level, std::vector<Object*>& sceneObjects, std::vector<Object*>& sceneAssets, GameObject& parent, Material& spriteLook,
    const LevelMaterialMaker& makeMaterial, Cobblecart::LevelCatalog& catalog)
{
    // The marks are taken before anything is made. An object added ahead of this line would stay
    // with the level's scene although the catalogue of the other one refers to it.
    const size_t objects = level.objects.size(), roots = level.roots.size(), assets = level.assets.size();
    // Zero friction with the minimum rule: a contact takes the smaller of the two values, so it is
    // 0 whatever the ground's own friction is. With another rule the ground would bring some
    // friction back.
    PhysicMaterial* tyre = CreateObjectOfType<PhysicMaterial>();
    tyre->SetName("Tyre");
    tyre->SetDynamicFriction(0.0f);
    tyre->SetStaticFriction(0.0f);
    tyre->SetFrictionCombine(PhysicMaterial::kMinimum);
    level.objects.push_back(tyre);
    level.assets.push_back(tyre);
    const PartScripts scripts = MakePartPrefabSet(spriteLook, *tyre, makeMaterial, level, catalog.partPrefabs);
    // The variants too, as the level scene makes them: the kept catalogue's part categories.
    MakeFrameBoxVariants(catalog.partCategories, scripts, spriteLook, *tyre, level);
    VariantContent::AddPanelVariants(catalog.partCategories, scripts, spriteLook, *tyre, level);
    // Uses the catalogue's shared content if it has any and makes it otherwise. These three calls
    // give the catalogue the same effects and looks that MakeEpisodeCatalog gives the level's.
    AddCatalogPop(catalog, spriteLook, level);
    MakePartEffects(catalog, spriteLook, level);
    MakeMachineLooks(catalog, spriteLook, level);
    // This has to come before the content is moved, so that the copy's holder and script go to the
    // other scene with the rest. The level's original stands ahead of the mark and stays where it
    // is.
    catalog.soundLibrary = &CopySoundLibrary(level);
    MoveContentToScene(level, objects, assets, sceneObjects, sceneAssets);
    // Under the parent they go with it, destroyed once after writing.
    for (size_t i = roots; i < level.roots.size(); ++i)
        level.roots[i]->GetTransform().SetParent(&parent.GetTransform(), Transform::kKeepLocalValues);
    // The new prefabs now belong to the parent's hierarchy, so they leave the level's list of
    // roots. Left in it, each would be destroyed a second time.
    level.roots.resize(roots);
}

// Gives another scene a loading screen of its own by the same mark and move as
// AddPartPrefabsToScene. The difference is in the roots: the screen goes to the scene's own roots
// and under no parent.
void AddLoadingScreenToScene(GameLevelContent& level, std::vector<Object*>& sceneObjects, std::vector<Object*>& sceneAssets, std::vector<GameObject*>& sceneRoots,
    Material& spriteLook)
{
    const size_t objects = level.objects.size(), roots = level.roots.size(), assets = level.assets.size();
    MakeLoadingScreen(spriteLook, level);
    MoveContentToScene(level, objects, assets, sceneObjects, sceneAssets);
    // A root of its own: the screen keeps itself across loads.
    sceneRoots.insert(sceneRoots.end(), level.roots.begin() + static_cast<std::ptrdiff_t>(roots), level.roots.end());
    level.roots.resize(roots);
}

// Fills the content with the complete level scene and its resources. The order of the calls is
// part of the design: several steps read fields, roots or prefabs that earlier ones left behind,
// and the order of the pushes is the order of the written objects. A new step belongs after
// everything it refers to.
void MakeGameLevel(GameLevelContent& content, const LevelMaterialMaker& makeMaterial)
{
    s_MaterialMaker = &makeMaterial;
    // The materials come before any particle prefab is made, and the first ones follow at once in
    // MakeLevelManagers, with the assembly's dust.
    MakeParticleMaterials(makeMaterial, content.objects, content.assets);
    const LevelManagers managers = MakeLevelManagers(content);
    GameObject& levelObject = *managers.levelObject;
    Cobblecart::LevelManager& level = *managers.level;
    Cobblecart::BuildScreenLayout& buildScreen = *managers.buildScreen;
    GameObject& flow = *managers.flow;
    Cobblecart::LevelFlowManager& flowManager = *managers.flowManager;

    // The camera is made early because the sky hangs under it and DrawGroundAndGoal looks it up
    // among the roots for the hills' parallax.
    GameObject& eye = MakeLevelCamera(content);

    // The level scene's own tyre surface, frictionless like the one AddPartPrefabsToScene makes
    // for its scene. It has to exist before the part prefabs and the variants, which are handed a
    // reference to it.
    PhysicMaterial* tyre = CreateObjectOfType<PhysicMaterial>();
    tyre->SetName("Tyre");
    tyre->SetDynamicFriction(0.0f);
    tyre->SetStaticFriction(0.0f);
    tyre->SetFrictionCombine(PhysicMaterial::kMinimum);
    content.objects.push_back(tyre);
    content.assets.push_back(tyre);
    const float white[4] = {1, 1, 1, 1};
    // Among the resources: the resource prefabs drawn with it are made before any level is loaded,
    // and the level's own renderers reach it there as well.
    Material& spriteLook = makeMaterial(Level::kPartSpriteMaterial, Manifest::Shaders::kSprite, white);
    // One material for nearly every picture in the scene, listed as a resource object and not
    // among the level's objects. It is an asset as well, so it is destroyed just once however many
    // renderers share it.
    content.resourceObjects.push_back(&spriteLook);
    content.assets.push_back(&spriteLook);
    MakeSky(eye, spriteLook, content);
    AddLevelFarClouds(spriteLook, content);
    MakeRiderBirdContent(spriteLook, content);
    MakeCollectibleContent(spriteLook, content);
    MakePartCollectibleContent(spriteLook, content);
    MakeGoalItemContent(*managers.collectibles, spriteLook, content);
    MakeGreeterContent(spriteLook, content);
    AddGreeterChirp(content);
    MakeHintSnailContent(spriteLook, content);
    MakeCakeRaceContent(spriteLook, content);
    MakePrizeWheelContent(spriteLook, content);
    AreaEffectContent::MakeEffectBatch(content, makeMaterial);
    MakeSpriteSheetContent(content, makeMaterial);
    MakeWrenContent(spriteLook, content);
    MakeCarrierCreatureContent(spriteLook, content);
    MakeSpriteFrameContent(content);
    MakeShowcaseContent(content);
    CharacterContent::MakeReactionTable(content);
    MakeDailyGiftContent(content, makeMaterial);
    MakeBackdropContent(content, makeMaterial);
    MakeStartScreenContent(content, makeMaterial);
    MakePopupContent(content, makeMaterial);
    MakeButtonContent(content, makeMaterial);
    MakeHouseAdContent(content, makeMaterial);
    MakeMenuSpawnContent(content, makeMaterial);
    MakeTiledPanelContent(content, makeMaterial);
    MakeRegionButtonContent(content, makeMaterial);
    MakeShelfContent(content, makeMaterial);
    MakeViewModeContent(content, makeMaterial);
    // The layout assembly's rig, found by its name: it waits out of sight until it slides in.
    GameObject& rig = MakeContentObject(Level::kAssemblyRig, nullptr, Vector3f(0, -200, 0), content);
    AttachContentPicture(rig, Level::kAssemblyRig, LevelArt::AssemblyRigPicture(), 64.0f, spriteLook, content);

    const auto makeHiddenBox = [&](const char* name, const float(&color)[4], const Vector3f& scale, const SpriteArt::Canvas* picture = nullptr) {
        return MakeHiddenBox(name, color, scale, spriteLook, content, picture);
    };
    Cobblecart::LevelPartLibrary& parts = *managers.partLibrary;
    // Fills the part library that MakeEpisodeContent later hands to the catalogue. The two variant
    // calls after it use the same script table and have to keep their order, since the first one
    // starts the list of sets anew.
    const PartScripts scripts = MakePartPrefabSet(spriteLook, *tyre, makeMaterial, content, parts.partPrefabs);
    MakeFrameBoxVariants(parts.variantSets, scripts, spriteLook, *tyre, content);
    VariantContent::AddPanelVariants(parts.variantSets, scripts, spriteLook, *tyre, content);
    // From here on sounds can be entered in the library, because its tables are allocated in this
    // call. Steps further up can make plain sound prefabs but cannot use MakeLibrarySound.
    Cobblecart::SoundLibrary& library = MakeSoundLibrary(content);
    SwitchableEffectContent::MakeLoopSounds(library, content);

    const LevelSounds sounds = MakeLevelSounds(library, content);
    AddGameAudio(content, library);
    // A second sprite material in the locked colour, so the panel can show a part as locked by
    // changing its material and leave its picture as it is. It belongs to the level scene, so it
    // goes to objects and not to the resources.
    Material& lockedLook = makeMaterial(Manifest::Variants::kLockedMaterial, Manifest::Shaders::kSprite, Manifest::Variants::kLockedColor);
    content.objects.push_back(&lockedLook);
    content.assets.push_back(&lockedLook);
    VariantContent::MakeVariantPanel(content, spriteLook, lockedLook, sounds.place, sounds.refuse);
    MakeLibrarySound(library, Cobblecart::SoundLibrary::kBoostSound, Level::kBoostSound, 1050.0f, content);
    MakeLibrarySound(library, Cobblecart::SoundLibrary::kAccessorySound, Level::kAccessorySound, 1180.0f, content);
    MakeLibrarySound(library, Cobblecart::SoundLibrary::kOptionSound, Level::kOptionSound, 940.0f, content);
    MakeAccessory(makeMaterial, content);
    // The rolling sounds form one set of the library, in the table's order, and are made looping
    // because a wheel rolls for as long as it likes.
    for (size_t i = 0; i < std::size(Level::kRollingSounds); ++i)
        MakeSoundPrefab(Level::kRollingSounds[i], Level::kRollingSoundPitches[i], content, true,
            AddLibraryArraySound(library, Cobblecart::SoundLibrary::kRollingSounds, Level::kRollingSounds[i]).c_str());
    MakeSoundBank(library, content);
    const float markerColor[4] = {0.3f, 0.5f, 0.9f, 1.0f};
    const SpriteArt::Canvas markerPicture = LevelArt::CellMarkerPicture();
    // The cell marker brings its own picture, so the colour passed with it is not used for
    // drawing. At a scale of 0.3 it is about a third of a unit wide.
    buildScreen.cellMarkerPrefab = makeHiddenBox(Level::kCellMarker, markerColor, Vector3f(0.3f, 0.3f, 0.3f), &markerPicture);
    // The capture effect: a bright flat box, shown for a while where a group is taken in.
    const float effectColor[4] = {1.0f, 0.9f, 0.3f, 1.0f};
    managers.sceneLayout->captureEffect = makeHiddenBox(Level::kCaptureEffect, effectColor, Vector3f(1.5f, 1.5f, 0.1f));
    MakePickup(*managers.sceneLayout, spriteLook, content);
    MakeOffScreenPointer(spriteLook, content);
    AddPickupMarkers(spriteLook, content);
    // A restart bursts the part bubbles the run left standing.
    managers.modeSettings->specialPrefabFlag = true;
    // Runs after the sky, the parts and the sounds but depends on none of them: it needs the
    // sprite material and the build screen, and it fills the latter's tray fields.
    MakeBuildWidgets(buildScreen, spriteLook, content);
    managers.sceneLayout->captureCenter = ScriptVector(Level::kCaptureCenter);
    managers.sceneLayout->captureSize = ScriptVector(Level::kCaptureSize);

    AuthorLevelLayout(level, *managers.sceneLayout, buildScreen);

    // Both views stand in for bodies the level builds itself, so they have no colliders here. They
    // start at the first level's place and size, which AuthorLevelLayout writes into the scene
    // layout too.
    GameObject& groundView = MakeLevelView(Level::kGroundView, Level::kGroundCenter, Level::kGroundSize, content);
    GameObject& goalView = MakeLevelView(Level::kGoalView, Level::kGoalCenter, Level::kGoalSize, content);
    // The level finds its goal by this tag.
    goalView.SetTag(Level::kGoalObjectTagValue);
    DrawGroundAndGoal(groundView, goalView, spriteLook, content);
    AddGoalHelpers(goalView, spriteLook, content);
    // The goal's view sinks out of sight when the level closes.
    managers.sceneLayout->finishObject = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&goalView));
    managers.sceneLayout->groundView = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&groundView));
    // The goal's view serves in two fields: as the goal's picture and as the object that sinks at
    // the finish. Both hold one wrapper, so moving or hiding it through either field acts on the
    // same object.
    managers.sceneLayout->goalView = managers.sceneLayout->finishObject;
    // This step reads the most and so comes nearly last: the filled part library with its
    // variants, the blast prefab and the managers' components. It also sets the flow manager's
    // catalogue, which the next two lines go through.
    MakeEpisodeContent(levelObject, level, *managers.collectibles, *managers.timers, *managers.finish, *managers.partLibrary, flow, flowManager, spriteLook, content);
    flowManager.levelData->soundLibrary = &library;
    // Runs once the catalogue exists and after MakeCakeRaceContent has made the cake the tracks
    // place. It adds the tracks to the catalogue and their solutions to the same list of data
    // files the episode's went into.
    AddCakeRaceTracks(*flowManager.levelData, MakeContentScript(*Cobblecart::CakeRaceTrackSet::StaticClass(), content), content.objects, content.assets, &content.dataFiles);
}

// The common way to give an object a picture: a texture from the canvas, a sprite over it and a
// renderer on the holder. The sprite's width in units is the canvas's width over pixelsPerUnit,
// before the holder's scale. The pivot is a fraction of the picture, so 0.5 and 1.0 hang it from
// its top centre.
SpriteRenderer& AttachContentPicture(
    GameObject& holder, const char* name, const SpriteArt::Canvas& canvas, float pixelsPerUnit, Material& spriteLook, GameLevelContent& content, float pivotX, float pivotY)
{
    Texture2D& texture = SpriteArt::MakeTexture(name, canvas);
    Sprite& sprite = SpriteArt::MakeSprite(name, texture, pixelsPerUnit, pivotX, pivotY);
    SpriteRenderer& renderer = SpriteArt::AttachSpriteRenderer(holder, sprite, spriteLook);
    for (Object* object : {static_cast<Object*>(&texture), static_cast<Object*>(&sprite)})
    {
        content.objects.push_back(object);
        content.assets.push_back(object);
    }
    content.objects.push_back(&renderer);
    return renderer;
}

// Makes a child whose picture is exactly scale.x by scale.y in the parent's units, whatever the
// canvas's shape. The child is reached through its parent, so it is not added to the roots.
GameObject& AddPictureChild(GameObject& parent, const char* name, const Vector3f& position, const Vector3f& scale, const SpriteArt::Canvas& canvas, Material& spriteLook,
    GameLevelContent& content, float pivotX, float pivotY)
{
    GameObject& child = MakeLevelObject(name, position);
    child.GetTransform().SetParent(&parent.GetTransform(), Transform::kKeepLocalValues);
    // The sprite is one unit wide and height over width units high, so y is multiplied by the
    // inverse ratio. A canvas of 128 by 64 at a scale of 4 by 2 gives a sprite of 1 by 0.5 and a y
    // scale of 2 * 128 / 64 = 4, hence 4 by 2 on screen.
    child.GetTransform().SetLocalScale(Vector3f(scale.x, scale.y * float(canvas.Width()) / float(canvas.Height()), scale.z));
    // The child takes the layer its parent has at this moment, so a parent's layer has to be set
    // before its pictures are added.
    child.SetLayer(parent.GetLayer());
    AddObjects(content, child);
    AttachContentPicture(child, name, canvas, float(canvas.Width()), spriteLook, content, pivotX, pivotY);
    return child;
}

// Searches the roots alone, not their children, and returns null when no name fits. If several
// roots share a name the last one added is returned, since the loop runs on to the end.
GameObject* FindContentRoot(const GameLevelContent& content, const char* name)
{
    GameObject* found = nullptr;
    for (GameObject* root : content.roots)
        if (std::strcmp(root->GetName(), name) == 0)
            found = root;
    return found;
}

// Makes an object and registers it completely: as a child of the parent or, with a null parent, as
// a root, and with its transform in the written list. Do not call AddObjects on the result as
// well. The position is local to the parent, because it is kept unchanged when the object is
// attached.
GameObject& MakeContentObject(const char* name, GameObject* parent, const Vector3f& position, GameLevelContent& content)
{
    GameObject& object = CreateGameObjectWithComponents(name, "Transform", nullptr);
    object.GetTransform().SetLocalPosition(position);
    if (parent != nullptr)
        object.GetTransform().SetParent(&parent->GetTransform(), Transform::kKeepLocalValues);
    else
        content.roots.push_back(&object);
    content.objects.push_back(&object);
    content.objects.push_back(&object.GetTransform());
    return object;
}

// Adds a text label as a child object of its own, so its place and size do not disturb the
// parent's picture. The label's size and position are still multiplied by the parent's scale,
// which is one reason to keep labelled objects at a scale of 1.
GameObject& AddContentLabel(GameObject& parent, const char* name, const Vector3f& at, const char* text, float size, const uint8_t (&colour)[4],
    const FontContent& fonts, GameLevelContent& content)
{
    GameObject& holder = MakeContentObject(name, &parent, at, content);
    TextLabelSettings settings;
    settings.text = text;
    settings.characterSize = size;
    settings.anchor = 4;
    settings.alignment = 1;
    for (int i = 0; i < 4; ++i)
        settings.color[i] = colour[i];
    // The label consists of several objects, and the list returned has them all. They have to be
    // written with the scene, so each one goes into the content.
    for (Object* object : AttachTextLabel(holder, settings, fonts))
        content.objects.push_back(object);
    return holder;
}

// Makes the script asset that ties a component to its class by file, namespace and class name.
// Every call makes a new asset, so code that puts one class on several objects calls this once and
// passes the result along.
NuboScript& MakeContentScript(const plat::do2rur::Class& klass, GameLevelContent& content)
{
    NuboScript* script = CreateObjectOfType<NuboScript>();
    script->SetName(klass.name);
    script->SetNames(klass.image->fileName.c_str(), klass.nameSpace, klass.name);
    // The rebuild finds the class from the names just set, so it has to come after SetNames and
    // before the script is given to any component.
    script->Rebuild();
    content.objects.push_back(script);
    content.assets.push_back(script);
    return *script;
}

// Puts a component of the script's class on the object and returns its script instance, whose
// fields the caller then fills. The component is attached before its script is set. It is listed
// for writing but not as an asset, since it goes with its object.
System::Object* AttachContentScriptInstance(GameObject& gameObject, NuboScript& script, GameLevelContent& content)
{
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    gameObject.AttachComponentQuietly(behaviour);
    behaviour->SetScript(PPtr<NuboScript>(&script), nullptr);
    content.objects.push_back(behaviour);
    return behaviour->GetInstance();
}

// The same wrapping as Wrap above, but visible to the other content makers, which fill script
// fields with objects too.
ZizavEngine::GameObject* ContentWrap(GameObject& object)
{
    return static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
}

// Makes a new reference object on each call, so no two library slots share one and changing a
// slot's path leaves the others alone. The resource path is the second of the two strings.
Cobblecart::AssetRef* LibraryReference(const std::string& path)
{
    return plat::do2rur::New<Cobblecart::AssetRef>(System::String::New(""), System::String::New(path.c_str()));
}

// Points a single slot at the named sound and returns the full path, the sound prefix followed by
// the name, for the caller to store the prefab under. The slot's old reference is replaced. The
// library's tables have to be allocated, and the index must be below their length.
std::string SetLibrarySingle(Cobblecart::SoundLibrary& library, std::int32_t single, const char* name)
{
    const std::string path = std::string(Manifest::Level::kSoundResourcePrefix) + name;
    (*library.singles)[single] = LibraryReference(path);
    return path;
}

// Script arrays have a fixed length, so adding one sound means a new array one longer. For a set
// of two, entries 0 and 1 are carried over, the new reference goes to index 2 and the set then
// takes the array of three. Code that kept the old array does not see the new entry.
std::string AddLibraryArraySound(Cobblecart::SoundLibrary& library, std::int32_t array, const char* name)
{
    const std::string path = std::string(Manifest::Level::kSoundResourcePrefix) + name;
    Cobblecart::AssetRefSet* set = (*library.arrays)[array];
    auto* refs = plat::do2rur::NewArray<Cobblecart::AssetRef*>(set->refs->Length() + 1);
    for (std::int32_t i = 0; i < set->refs->Length(); ++i)
        (*refs)[i] = (*set->refs)[i];
    (*refs)[set->refs->Length()] = LibraryReference(path);
    set->refs = refs;
    return path;
}

// Makes an empty library as a script data object under the fixed name CopySoundLibrary searches
// for. Its tables are not allocated here: both callers have to fill them before any sound is
// entered.
Cobblecart::SoundLibrary& MakeSoundLibraryHolder(GameLevelContent& content)
{
    NuboScript& libraryScript = MakeContentScript(*Cobblecart::SoundLibrary::StaticClass(), content);
    NuboBehaviour* holder = CreateObjectOfType<NuboBehaviour>();
    holder->SetScript(PPtr<NuboScript>(&libraryScript), nullptr);
    holder->SetName(Manifest::Level::kSoundLibrary);
    content.objects.push_back(holder);
    content.assets.push_back(holder);
    return *static_cast<Cobblecart::SoundLibrary*>(holder->GetInstance());
}
