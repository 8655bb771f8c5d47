/*
 * Builds the menu scenes as object graphs in memory, from boot to the leagues. MakeMenuContent
 * runs the scene makers in turn on one MenuBuilder; each begins a scene, and what is made
 * afterwards joins that scene's object list, with assets and parentless objects listed in the
 * content as well. Content made by other modules goes through adapters that forward to the same
 * builder. Prefabs are ordinary objects left inactive, which script fields reach through MenuWrap.
 * The builder's current scene, sorting base and backdrop are shared state, so code that raises the
 * base has to put it back.
 */
#include "Tools/DataGen/menus/MenuContent.h"

#include "Content/Manifest/menus/DebugMenu.h"
#include "Content/Manifest/Project.h"
#include "Content/Manifest/levels/Desserts.h"
#include "Content/Manifest/parts/Variants.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Tools/DataGen/engine/ParticleContent.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"

#include "Content/Manifest/services/Analytics.h"
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/Boot.h"
#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/Config.h"
#include "Content/Manifest/menus/Credits.h"
#include "Content/Manifest/levels/EffectMarkers.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/menus/Items.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/MenuExtras.h"
#include "Content/Manifest/menus/MenuLinks.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Offers.h"
#include "Content/Manifest/menus/PageGrid.h"
#include "Content/Manifest/menus/PointerHints.h"
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/Settings.h"
#include "Content/Manifest/levels/Tutorial.h"
#include "Content/Manifest/menus/FollowUp.h"
#include "Content/Manifest/Sounds.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/AudioKit/WavEncoder.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Nubo/TextAsset.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/TextAsset.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Scripts/Game/debug/DebugMenu.h"
#include "Scripts/Game/widgets/MenuPageCarousel.h"
#include "Content/Manifest/menus/MenuCarousel.h"
#include "Scripts/Game/screens/SceneTools.h"
#include "Scripts/Game/ui/ScreenFitting.h"
#include "Scripts/Game/parts/TimedEffects.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/collectibles/HiddenItem.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/tutorial/PointerHints.h"
#include "Scripts/Game/boot/BootLoader.h"
#include "Scripts/Game/results/RatePrompt.h"
#include "Scripts/Game/boot/BootSequence.h"
#include "Scripts/Game/content/ContentBundleManager.h"
#include "Tools/DataGen/services/ContentBundleContent.h"
#include "Content/Manifest/services/ContentBundles.h"
#include "Scripts/Game/boot/UpdateNotice.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Content/Manifest/services/Rewards.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/levelselect/LevelPageScroller.h"
#include "Scripts/Game/levelselect/PageDot.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/dialogs/QuitPanel.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/race/CakeRaceHub.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Scripts/Game/race/RaceHelpers.h"
#include "Scripts/Game/menus/GiftMenuButton.h"
#include "Scripts/Game/menus/ItemsMenu.h"
#include "Scripts/Game/rewards/DailyGiftCalendar.h"
#include "Scripts/Game/progress/GrowthMeter.h"
#include "Scripts/Game/progress/MeterServices.h"
#include "Content/Manifest/services/GrowthMeter.h"
#include "Scripts/Game/menus/TitleShine.h"
#include "Scripts/Game/tutorial/GuidedTutorial.h"
#include "Scripts/Game/tutorial/MenuHint.h"
#include "Scripts/Game/menus/MenuPrefabSpawner.h"
#include "Scripts/Game/menus/StartupHooks.h"
#include "Tools/DataGen/levels/LevelSceneryContent.h"
#include "Tools/DataGen/menus/CounterContent.h"
#include "Tools/DataGen/menus/BusySpinnerContent.h"
#include "Tools/DataGen/menus/BadgePulseContent.h"
#include "Tools/DataGen/menus/MenuAdBannerContent.h"
#include "Tools/DataGen/menus/MenuBalloonContent.h"
#include "Tools/DataGen/menus/MenuPanelLayoutContent.h"
#include "Tools/DataGen/menus/WebViewBridgeContent.h"
#include "Tools/DataGen/levels/ReachPlacementsA.h"
#include "Tools/DataGen/levels/ReachPlacementsB.h"
#include "Tools/DataGen/levels/ReachPlacementsC.h"
#include "Tools/DataGen/levels/ReachPlacementsD.h"
#include "Tools/DataGen/services/SocialContent.h"
#include "Tools/DataGen/levels/ReachPlacementsE.h"
#include "Tools/DataGen/menus/CreditsContent.h"
#include "Tools/DataGen/services/DailyContent.h"
#include "Tools/DataGen/creatures/FeedingContent.h"
#include "Tools/DataGen/services/OfferContent.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/menus/FlowPromptContent.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/art/GameAnimationContent.h"
#include "Tools/DataGen/levels/CakeRaceContent.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/LevelArt.h"
#include "Tools/DataGen/menus/RegionBarContent.h"
#include "Tools/DataGen/services/ShopContent.h"
#include "Tools/DataGen/services/StoreManagerContent.h"
#include "Tools/DataGen/services/GrowthMeterContent.h"
#include "Tools/DataGen/menus/StoryContent.h"
#include "Tools/DataGen/services/LeagueContent.h"
#include "Content/Manifest/menus/Story.h"
#include "Tools/DataGen/services/CrashReporterContent.h"
#include "Tools/DataGen/services/RewardPopupContent.h"
#include "Tools/DataGen/services/GameCenterContent.h"
#include "Tools/DataGen/parts/FeaturedPartContent.h"
#include "Tools/DataGen/services/FlowManagersContent.h"
#include "Tools/DataGen/menus/ItemPreviewContent.h"
#include "Tools/DataGen/services/LeagueResultContent.h"
#include "Tools/DataGen/menus/NotificationPromptContent.h"
#include "Tools/DataGen/menus/SlotPanelContent.h"
#include "Tools/DataGen/services/RewardContent.h"
#include "Tools/DataGen/art/SpriteArt.h"
#include "Tools/DataGen/menus/TutorialContent.h"
#include "Tools/DataGen/levels/LevelPanelContent.h"
#include "Tools/DataGen/services/RewardMarkerContent.h"
#include "Content/Manifest/services/Showcase.h"
#include "Scripts/Game/showcase/ShowcaseDirector.h"
#include "Tools/DataGen/creatures/ShowcaseContent.h"
#include "Content/Manifest/services/RatePrompt.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <map>
#include <string>

namespace
{
namespace Menus = Manifest::Menus;

// The looks the menus draw, each a texture and sprite of its own in every scene that shows it.
enum class MenuLook
{
    // The values are indices into kMenuStyles, so a new look needs its row at the same position
    // there. kDot, for example, is 6 and picks the seventh row, MenuDot.
    kButton,
    // In spite of the name this is the square level plate: 48 by 48 pixels and 1.9 units a side.
    kWideButton,
    kPanel,
    kStar,
    kGoldStar,
    kLock,
    kDot,
    kBadge,
    // Drawn as a plain gradient over the whole texture, with no shape, outline or transparent
    // pixel.
    kBackdrop,
    kArrow,
    // The same sizes and colours as kArrow; MenuDrawLook mirrors the shape, so no object has to be
    // flipped.
    kArrowPrevious,
};

// One look's texture size in pixels beside its size in the scene. SpriteOf derives the pixels per
// unit from the widths alone, so the drawn height follows from the pixel height: the badge has 32
// / 1.2 = 26.67 pixels to a unit, and its 16 pixels make 0.6 units.
struct MenuLookStyle
{
    // Given to both the texture and the sprite.
    const char* name;
    int width;
    int height;
    // Also the collider's width wherever a collider is sized from the style, so changing it moves
    // the touch area together with the picture.
    float worldWidth;
    float worldHeight;
    // Corner radius in pixels. Only looks drawn as a rounded rectangle read it; stars, lock, dot
    // and arrows leave it at zero.
    float radius;
    // Thickness in pixels of the edge coloured band, measured inward from the shape's border.
    float outline;
    // The body colour before shading. For the backdrop it is the colour at the bottom, and edge is
    // the one at the top.
    unsigned char fill[3];
    unsigned char edge[3];
};

// Buttons green, panels cream, stars silver and gold.
const MenuLookStyle kMenuStyles[] = {
    {"MenuButtonPlate", 192, 64, Menus::kButtonWorldWidth, Menus::kButtonWorldHeight, 20.0f, 5.0f, {70, 165, 80}, {22, 60, 26}},
    {"MenuLevelPlate", 48, 48, 1.9f, 1.9f, 10.0f, 2.5f, {235, 170, 60}, {90, 55, 15}},
    {"MenuPanelPlate", 96, 96, 10.0f, 9.0f, 12.0f, 2.5f, {240, 228, 196}, {110, 90, 60}},
    {"MenuStar", 32, 32, 0.5f, 0.5f, 0.0f, 2.0f, {205, 210, 220}, {80, 85, 95}},
    {"MenuGoldStar", 32, 32, 0.5f, 0.5f, 0.0f, 2.0f, {255, 205, 40}, {120, 80, 10}},
    {"MenuLock", 32, 32, 0.9f, 0.9f, 0.0f, 2.0f, {150, 150, 160}, {50, 50, 60}},
    {"MenuDot", 16, 16, 0.4f, 0.4f, 0.0f, 1.5f, {250, 250, 250}, {60, 60, 70}},
    {"MenuBadge", 32, 16, 1.2f, 0.6f, 6.0f, 1.5f, {220, 60, 50}, {90, 20, 15}},
    {"MenuBackdrop", 80, 32, 40.0f, 16.0f, 0.0f, 0.0f, {150, 200, 240}, {40, 85, 160}},
    {"MenuArrow", 48, 48, 1.2f, 1.2f, 0.0f, 3.0f, {70, 165, 80}, {22, 60, 26}},
    {"MenuArrowPrevious", 48, 48, 1.2f, 1.2f, 0.0f, 3.0f, {70, 165, 80}, {22, 60, 26}},
};

// Textures, sprites and colliders take their sizes through here, so a plate's picture and its
// touch area come from one row. The look has to have a row in the table.
const MenuLookStyle& MenuStyleOf(MenuLook look)
{
    return kMenuStyles[static_cast<int>(look)];
}

// How far (x, y) lies inside a rounded rectangle of half sizes (hx, hy), in pixels.
float MenuInsideRoundedRect(float x, float y, float hx, float hy, float radius)
{
    // qx and qy are measured from a smaller rectangle whose corners are the centres of the corner
    // arcs. With half sizes 96 and 32 and radius 20, that inner rectangle reaches 76 and 12.
    const float qx = std::fabs(x) - (hx - radius);
    const float qy = std::fabs(y) - (hy - radius);
    // The first term is the distance past the inner rectangle, the second a negative depth when
    // the point is within it. For those sizes the point (0, 31.5) gives 19.5, so 0.5 pixels
    // inside, while the corner (95.5, 31.5) gives about 27.6, so 7.6 outside.
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
    return radius - outside;
}

// How far (x, y) lies inside a five-pointed star of the outer radius, in pixels (approximate).
float MenuInsideStar(float x, float y, float outer)
{
    // Turns the angle so that zero lies on the upward axis; the result runs from -3/2 pi to pi/2.
    const float angle = std::atan2(y, x) - 3.14159265f / 2.0f;
    // Folds the circle into five equal sectors, going from 0 in a notch to 1 at a point and back.
    // The added 100.5 keeps the argument of fmod positive, since fmod keeps the sign and a
    // negative angle would fold differently.
    const float sector = std::fabs(std::fmod(angle * 5.0f / (2.0f * 3.14159265f) + 100.5f, 1.0f) - 0.5f) * 2.0f;
    // A notch lies at 0.45 of the outer radius and a point at the full radius, with a straight
    // blend over the angle between them.
    const float radius = outer * (0.45f + 0.55f * sector);
    // Measured along the ray from the centre and not square to the edge, so the outline looks
    // thinner where an edge runs steeply along the ray.
    return radius - std::hypot(x, y);
}

// How far (x, y) lies inside an arrow head pointing right (+x), in pixels: a triangle with its
// corners softened by the inset.
float MenuInsideArrow(float x, float y, float half)
{
    // Taken off all three distances at the end, which shrinks the shape evenly. For a 48 pixel
    // arrow half is 23, so the inset is 2.76 pixels.
    const float inset = half * 0.12f;
    // The three edges' inward distances: the back, and the two slanted sides meeting at the tip.
    const float back = x + half * 0.7f;
    // The slanted sides fall half a pixel for each pixel towards the tip at x = half; at the back,
    // x = -0.7 half, they are 0.85 half away from the axis.
    const float rise = 0.5f;
    // Scales the sides' vertical gap to the distance square to the edge, about 0.894 of it, so the
    // outline is equally thick on all three edges.
    const float slope = 1.0f / std::sqrt(1.0f + rise * rise);
    const float upper = (rise * (half - x) - y) * slope;
    const float lower = (rise * (half - x) + y) * slope;
    // The nearest edge decides, and a point beyond any one of them turns negative. At the centre
    // with half = 23 the distances are 16.1, 10.3 and 10.3, which leaves about 7.5 after the
    // inset.
    return std::min(back, std::min(upper, lower)) - inset;
}

// How far (x, y) lies inside a padlock: a body and a shackle ring above it.
float MenuInsideLock(float x, float y, float half)
{
    // The body is centred 0.3 half below the middle and reaches from -0.85 to 0.25 half, so it
    // overlaps the lower ends of the shackle.
    const float body = MenuInsideRoundedRect(x, y + half * 0.3f, half * 0.75f, half * 0.55f, half * 0.15f);
    // Below y = 0.2 half the height counts as zero and only the sideways distance matters, which
    // gives the shackle straight legs under its round arch.
    const float ringDistance = std::hypot(x, std::max(0.0f, y - half * 0.2f)) - half * 0.5f;
    // The ring is a band 0.16 half to either side of radius 0.5 half. Below -0.1 half it is
    // switched off with -1, or the legs would run on through the body and out beneath it.
    const float ring = y > -half * 0.1f ? half * 0.16f - std::fabs(ringDistance) : -1.0f;
    // The larger depth joins the two shapes, so no outline is drawn where the legs enter the body
    // deeply enough.
    return std::max(body, ring);
}

// Writes one pixel of four bytes. Only the three colours are shaded; alpha is stored as given.
void MenuPut(uint8_t* p, const unsigned char (&colour)[3], float shade, uint8_t alpha)
{
    // The clamp comes before the cast because the shade may exceed 1: a channel of 240 at 1.14
    // would be 273.6 and is held at 255 instead of wrapping round in the byte.
    for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>(std::lround(std::clamp(colour[c] * shade, 0.0f, 255.0f)));
    p[3] = alpha;
}

// Makes a new texture at each call and lists it nowhere. SpriteOf is the one that registers it and
// keeps the sprite for the rest of the scene.
Texture2D& MenuDrawLook(MenuLook look)
{
    const MenuLookStyle& style = MenuStyleOf(look);
    Texture2D& texture = *CreateObjectOfType<Texture2D>();
    texture.Reset();
    texture.SetName(style.name);
    texture.InitTexture(style.width, style.height, 4, 0, 1, -1, nullptr, 2);
    texture.GetSettings().m_FilterMode = 1;
    // Four bytes to a pixel, rows one after another from the bottom up, as the height below counts
    // them.
    uint8_t* pixels = texture.GetImageData()->pixels;
    const float hx = style.width * 0.5f;
    const float hy = style.height * 0.5f;
    for (int y = 0; y < style.height; ++y)
        for (int x = 0; x < style.width; ++x)
        {
            // Samples at the pixel's centre, relative to the middle of the texture. Over 192
            // pixels x runs from -95.5 to 95.5, so left and right come out symmetrical.
            const float px = float(x) + 0.5f - hx;
            const float py = float(y) + 0.5f - hy;
            uint8_t* p = pixels + (size_t(y) * style.width + x) * 4;
            // 0 at the bottom, 1 at the top: lit from above.
            const float height = (py + hy) / style.height;
            // The backdrop leaves before the shape test, so it has no border and is opaque up to
            // its corners.
            if (look == MenuLook::kBackdrop)
            {
                // The sky: the deep colour at the top fading to the light one below.
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<uint8_t>(std::lround(style.fill[c] + (style.edge[c] - style.fill[c]) * height));
                p[3] = 255;
                continue;
            }
            float inside = 0.0f;
            // Stars, lock, dot and arrows take half the width as their only size, which is why
            // their rows in the table are square. The other looks use both half sizes.
            switch (look)
            {
            case MenuLook::kStar:
            case MenuLook::kGoldStar: inside = MenuInsideStar(px, py, hx - 0.5f); break;
            case MenuLook::kLock: inside = MenuInsideLock(px, py, hx - 1.0f); break;
            case MenuLook::kDot: inside = (hx - 0.5f) - std::hypot(px, py); break;
            case MenuLook::kArrow: inside = MenuInsideArrow(px, py, hx - 1.0f); break;
            // Negating x mirrors the arrow to point left, while the shading depends on the height
            // alone and stays lit from the top.
            case MenuLook::kArrowPrevious: inside = MenuInsideArrow(-px, py, hx - 1.0f); break;
            default: inside = MenuInsideRoundedRect(px, py, hx, hy, style.radius); break;
            }
            // A pixel is either fully transparent or fully opaque; there is no blended border
            // between the two.
            if (inside < 0.0f)
            {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            // The band next to the border gets the edge colour unshaded. For the button that is
            // the outermost 5 pixels.
            if (inside < style.outline)
            {
                MenuPut(p, style.edge, 1.0f, 255);
                continue;
            }
            // Brightness climbs from 0.72 at the bottom to 1.14 at the top, so the style's own
            // colour appears at two thirds of the height: 0.72 + 0.42 * 0.667 = 1.0.
            float shade = 0.72f + 0.42f * height;
            // A bright rim inside the top edge.
            if (py > hy - style.outline - 3.0f && inside < style.outline + 2.5f)
                shade += 0.2f;
            // With the rim added the shade can reach 1.34, and MenuPut limits what comes of it.
            MenuPut(p, style.fill, shade, 255);
        }
    return texture;
}

// Makes objects and files them in the scene being built. BeginScene has to run before anything is
// made, since Add writes through the scene pointer. Content, fonts and material are borrowed by
// reference and have to outlive the builder.
struct MenuBuilder
{
    MenuBuilder(MenuContent& into, const FontContent& fontContent, Material& look)
        : content(into)
        , fonts(fontContent)
        , spriteLook(look)
    {
    }

    // Receives the scenes, and across all scenes the shared lists of assets and roots.
    MenuContent& content;
    const FontContent& fonts;
    // The one material that Picture and the adapters put on sprites.
    Material& spriteLook;
    // Points into content.scenes. BeginScene takes it anew after its push_back, because a growing
    // list may move its elements.
    MenuContent::Scene* scene = nullptr;
    // The sky of the scene's camera.
    GameObject* backdrop = nullptr;
    // Added to every sorting order: a panel in front draws over what is behind it.
    int orderBase = 0;
    // Sprites already made for the current scene, by look. Without it, each picture of a look
    // would bring a texture and a sprite of its own.
    std::map<MenuLook, Sprite*> sprites;
    // Script objects already made for the current scene, by class, so that several behaviours of
    // one class share one.
    std::map<const plat::do2rur::Class*, NuboScript*> scripts;

    // Starts a scene and directs all later calls to it. Only the two caches are emptied: orderBase
    // and backdrop carry over, so a scene maker has to leave orderBase at 0, and backdrop is
    // replaced by the next call of Camera.
    void BeginScene(const char* name)
    {
        content.scenes.push_back(MenuContent::Scene {name, {}});
        scene = &content.scenes.back();
        // Emptied so that the new scene makes its own sprites and scripts; a cached one is listed
        // only in the scene it was made in.
        sprites.clear();
        scripts.clear();
    }

    // Calls decide the order of the scene's list, and that order matters: scripts of a loaded
    // scene wake last made first, which MenuMakeBoot relies on.
    void Add(Object* object) { scene->objects.push_back(object); }

    // Makes an object with nothing but a transform; pictures, colliders and scripts are added
    // afterwards. It is left active, so a prefab's maker has to switch it off.
    GameObject& Make(const char* name, const Vector3f& position, GameObject* parent)
    {
        GameObject& gameObject = CreateGameObjectWithComponents(name, "Transform", nullptr);
        // Parentless objects go into content.roots, a single list for all scenes together.
        if (parent != nullptr)
            gameObject.GetTransform().SetParent(&parent->GetTransform(), Transform::kKeepLocalValues);
        else
            content.roots.push_back(&gameObject);
        // Set after the parenting, so the position counts from the parent; for a root it is the
        // place in the scene.
        gameObject.GetTransform().SetLocalPosition(position);
        Add(&gameObject);
        // The transform is listed by itself: a scene's list holds each component beside its
        // object, not the object alone.
        Add(&gameObject.GetTransform());
        return gameObject;
    }

    // Returns the scene's script object for a class, making it at the first request.
    NuboScript& Script(const plat::do2rur::Class& klass)
    {
        // The lookup leaves an empty entry for an unknown class, which the line before the return
        // fills.
        if (NuboScript* made = scripts[&klass])
            return *made;
        NuboScript* script = CreateObjectOfType<NuboScript>();
        script->SetName(klass.name);
        // The assembly file, the namespace and the class name identify the managed class; they are
        // set before Rebuild runs.
        script->SetNames(klass.image->fileName.c_str(), klass.nameSpace, klass.name);
        script->Rebuild();
        Add(script);
        content.assets.push_back(script);
        scripts[&klass] = script;
        return *script;
    }

    template<class T>
    T& Attach(GameObject& gameObject)
    {
        // Adds a managed script to an object and returns its instance, so that the caller can fill
        // its fields directly. T supplies the class through StaticClass, which is also what makes
        // the cast at the end hold.
        NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
        gameObject.AttachComponentQuietly(behaviour);
        // The script is set before the instance is asked for, as the script says which class the
        // behaviour carries.
        behaviour->SetScript(PPtr<NuboScript>(&Script(*T::StaticClass())), nullptr);
        Add(behaviour);
        return *static_cast<T*>(behaviour->GetInstance());
    }

    // Returns the scene's sprite for a look, drawing its texture at the first request. Later
    // pictures of the same look share both.
    Sprite& SpriteOf(MenuLook look)
    {
        if (Sprite* made = sprites[look])
            return *made;
        const MenuLookStyle& style = MenuStyleOf(look);
        Texture2D& texture = MenuDrawLook(look);
        Sprite& sprite = *CreateObjectOfType<Sprite>();
        sprite.SetName(style.name);
        // The pivot is the centre, so an object's position is the middle of its plate. The pixels
        // per unit are width over world width: the star's 32 pixels over 0.5 units make 64.
        sprite.Initialize(Rectf(0, 0, float(style.width), float(style.height)), Vector2f(0.5f, 0.5f), float(style.width) / style.worldWidth, Vector4f(0, 0, 0, 0));
        sprite.SetTexture(&texture);
        sprite.GenerateRectMesh();
        // Both the texture and the sprite are listed in the scene and among the content's assets.
        for (Object* object : {static_cast<Object*>(&texture), static_cast<Object*>(&sprite)})
        {
            Add(object);
            content.assets.push_back(object);
        }
        sprites[look] = &sprite;
        return sprite;
    }

    // Puts a look on an object. The order counts from orderBase, so the same call draws at 1 on
    // the main panel and at 21 inside a dialog whose base is 20.
    SpriteRenderer& Picture(GameObject& gameObject, MenuLook look, int order = 0)
    {
        SpriteRenderer& renderer = *static_cast<SpriteRenderer*>(AddComponent(gameObject, TypeOf<SpriteRenderer>()));
        renderer.SetMaterialCount(1);
        // The material is assigned by instance ID in slot 0, after the count has been set to one.
        renderer.SetMaterial(spriteLook.GetInstanceID(), 0);
        renderer.SetSprite(&SpriteOf(look));
        renderer.SetSortingOrder(order + orderBase);
        Add(&renderer);
        return renderer;
    }

    // Makes a text on an object of its own and returns that object. The text may be empty: several
    // callers pass "" and leave the text to a script.
    GameObject& Label(const char* name, const char* text, const Vector3f& position, GameObject* parent, float size, const unsigned char (&colour)[4])
    {
        GameObject& holder = Make(name, position, parent);
        TextLabelSettings settings;
        settings.text = text;
        settings.characterSize = size;
        settings.anchor = 4;
        settings.alignment = 1;
        for (int i = 0; i < 4; ++i)
            settings.color[i] = colour[i];
        // AttachTextLabel hands back whatever it made for the label, and each of them has to be
        // listed in the scene. Only a renderer among them has a sorting order to set; with a base
        // of 20 the text draws at 25.
        for (Object* object : AttachTextLabel(holder, settings, fonts))
        {
            // Texts draw over the plates they stand on.
            if (Renderer* renderer = dynamic_cast<Renderer*>(object))
                renderer->SetSortingOrder(5 + orderBase);
            Add(object);
        }
        return holder;
    }

    // A plate with a collider, a label and the button's script (a menu button or one of its
    // kinds) reporting to the screen.
    template<class ButtonScript = Cobblecart::MenuButton>
    GameObject& Button(const char* name, const char* text, const Vector3f& position, GameObject* parent, Cobblecart::MenuScreen* screen, std::int32_t action,
        MenuLook look = MenuLook::kButton)
    {
        // The template argument lets a button carry a kind of its own, as the items and gift
        // buttons do, while the plate, the collider and the label stay the same.
        GameObject& button = Make(name, position, parent);
        // Order 1 lies over a panel's plate at 0 and under the labels at 5.
        Picture(button, look, 1);
        BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
        // The touch area takes the plate's size from the look. Scaling the object afterwards
        // scales the picture, the collider and the label together.
        box.SetSize(Vector3f(MenuStyleOf(look).worldWidth, MenuStyleOf(look).worldHeight, 0.2f));
        Add(&box);
        ButtonScript& press = Attach<ButtonScript>(button);
        // A press is identified by the screen it reports to and the action number; the numbers are
        // those of that screen's class, so the two have to be changed together.
        press.screen = screen;
        press.action = action;
        static const unsigned char kLabelColour[4] = {255, 255, 245, 255};
        // The label hangs under the button by the fixed name kButtonLabel. MenuRaceLobby finds the
        // text of its play button by that name.
        Label(Menus::kButtonLabel, text, Vector3f(0, 0, -0.1f), &button, Menus::kLabelCharacterSize, kLabelColour);
        return button;
    }

    // Makes the scene's camera, its audio listener and its backdrop. Each scene maker calls it
    // once, and a scene that needs more room in front of its objects passes another z.
    GameObject& Camera(float z = Menus::kCameraPosition[2])
    {
        const float* at = Menus::kCameraPosition;
        GameObject& eye = Make(Menus::kCamera, Vector3f(at[0], at[1], z), nullptr);
        // The tag marks this camera as the GUI camera, as distinct from the showcase's, which gets
        // none here.
        eye.SetTag(Menus::kGuiCameraTagValue);
        ::Camera* camera = static_cast<::Camera*>(AddComponent(eye, TypeOf<::Camera>()));
        camera->SetClearFlags(::Camera::kClearSolidColor);
        const float* sky = Menus::kBackground;
        camera->SetBackgroundColor(ColorRGBAf(sky[0], sky[1], sky[2], sky[3]));
        // In an orthographic view distance does not change sizes, so z only decides what lies in
        // front of the camera; kViewHalfHeight alone decides how much is seen.
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(Menus::kViewHalfHeight);
        Add(camera);
        Add(AddComponent(eye, TypeOf<AudioListener>()));
        // The sky behind every screen.
        GameObject& back = Make("Backdrop", Vector3f(0, 0, 5.0f), nullptr);
        // Order -10 keeps the sky beneath the pictures at the default base, down to the level
        // select's board at -5.
        Picture(back, MenuLook::kBackdrop, -10);
        // Remembered because the sky is a root of its own and not the camera's child: the main
        // menu switches it off and the level select hands it to its screen.
        backdrop = &back;
        return eye;
    }
};

// The shop's content drawn through the menus' builder.
struct MenuShopAuthoring : ShopAuthoring
{
    // Keeps only a reference to the builder, so it may be made wherever it is needed but must not
    // outlive the builder.
    explicit MenuShopAuthoring(MenuBuilder& builder)
        : b(builder)
    {
    }
    MenuBuilder& b;
    GameObject& Make(const char* name, const Vector3f& position, GameObject* parent) override { return b.Make(name, position, parent); }
    // The same steps as MenuBuilder::Attach for a class known only at run time. The caller gets a
    // plain object and has to cast it to the class it asked for.
    System::Object* Attach(GameObject& gameObject, const plat::do2rur::Class& klass) override
    {
        NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
        gameObject.AttachComponentQuietly(behaviour);
        behaviour->SetScript(PPtr<NuboScript>(&b.Script(klass)), nullptr);
        b.Add(behaviour);
        return behaviour->GetInstance();
    }
    GameObject& Label(const char* name, const char* text, const Vector3f& position, GameObject* parent, float size, const unsigned char (&colour)[4]) override
    {
        return b.Label(name, text, position, parent, size, colour);
    }
    // Draws a sprite the caller made. The sprite and its texture are not listed here; that is what
    // Asset is for.
    void Picture(GameObject& gameObject, Sprite& sprite, int order) override
    {
        SpriteRenderer& renderer = *static_cast<SpriteRenderer*>(AddComponent(gameObject, TypeOf<SpriteRenderer>()));
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(b.spriteLook.GetInstanceID(), 0);
        renderer.SetSprite(&sprite);
        renderer.SetSortingOrder(order + b.orderBase);
        // Lists the renderer alone.
        b.Add(&renderer);
    }
    // The size is given in units and the depth is the same 0.2 as the menu's own buttons have.
    void Collider(GameObject& gameObject, float width, float height) override
    {
        BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(gameObject, TypeOf<BoxCollider>()));
        box.SetSize(Vector3f(width, height, 0.2f));
        b.Add(&box);
    }
    // Lists an object both in the scene and among the assets; Add alone would leave it out of the
    // assets.
    void Asset(Object& object) override
    {
        b.Add(&object);
        b.content.assets.push_back(&object);
    }
    // Sets the shared base outright instead of adding to it, and the value stays in the builder
    // after this adapter is gone.
    void SetOrderBase(int base) override { b.orderBase = base; }
};

// Gives the managed counterpart of a native object, which is the form that fields of the game's
// scripts can hold.
ZizavEngine::GameObject* MenuWrap(GameObject& object)
{
    return static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
}

// A short falling chime under the parent, an inactive sound prefab whose clip lies in the shared
// sound resource; a looping one holds its tone without falling.
ZizavEngine::AudioSource* MenuChime(MenuBuilder& b, GameObject& parent, const char* name, float frequency, bool looping = false)
{
    // Without a sound resource there is no clip to point at, so nothing is made and the caller
    // stores null in its field or array.
    if (b.content.soundResource == nullptr)
        return nullptr;
    constexpr int kRate = 22050;
    // A quarter of a second: 22050 / 4 is 5512 whole samples.
    std::vector<float> samples(kRate / 4);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        // An ordinary chime falls in a straight line from full strength to almost nothing; a
        // looping one stays at half, since a fall would be heard at each repeat.
        const double fade = looping ? 0.5 : 1.0 - static_cast<double>(i) / static_cast<double>(samples.size());
        // The peak is 0.4 at the start of a falling chime and a steady 0.2 for a looping one, well
        // within the range of -1 to 1.
        samples[i] = static_cast<float>(0.4 * fade * std::sin(2.0 * 3.141592653589793 * frequency * t));
    }
    std::vector<uint8_t>& resource = *b.content.soundResource;
    const std::vector<uint8_t> wav = plat::audiokit::EncodeWav16(samples.data(), samples.size(), 1, kRate);
    AudioClip* clip = CreateObjectOfType<AudioClip>();
    clip->SetName(name);
    clip->m_Frequency = kRate;
    clip->m_Channels = 1;
    clip->m_BitsPerSample = 16;
    // The length in seconds comes from the sample count, about 0.25, and not from the size of the
    // encoded bytes.
    clip->m_Length = static_cast<float>(samples.size()) / static_cast<float>(kRate);
    clip->m_LoadType = SampleClip::kDecompressOnLoad;
    clip->m_Resource.m_Source = Manifest::Sounds::kResourceFile;
    // Read before the WAV is appended, so it is where the new bytes will start: a resource of 1000
    // bytes gives offset 1000. Inserting first would point the clip past its own data.
    clip->m_Resource.m_Offset = resource.size();
    clip->m_Resource.m_Size = wav.size();
    // The bytes are appended and earlier ones stay where they are, which keeps the offsets of the
    // clips already made valid.
    resource.insert(resource.end(), wav.begin(), wav.end());
    b.Add(clip);
    b.content.assets.push_back(clip);
    // The holder carries the clip's name and hangs under the given parent, so it lives as long as
    // that parent does.
    GameObject& holder = b.Make(name, Vector3f(0, 0, 0), &parent);
    AudioSource* source = static_cast<AudioSource*>(AddComponent(holder, TypeOf<AudioSource>()));
    // Reset comes before the settings, or it would put the defaults back over them.
    source->Reset();
    source->SetAudioClip(clip);
    source->SetPlayOnAwake(false);
    // Without spatial blend the chime sounds the same wherever the listener stands.
    source->SetSpatialBlend(0.0f);
    source->SetLoop(looping);
    b.Add(source);
    // Kept inactive as a prefab; what plays is expected to be a copy of it.
    holder.SetActive(false);
    return static_cast<ZizavEngine::AudioSource*>(Scripting::ScriptingWrapperFor(source));
}

// Label colours as red, green, blue and alpha bytes. The dark one is for text on the cream plates
// and also makes the shadow of the news badge's count.
const unsigned char kMenuDark[4] = {40, 35, 30, 255};
const unsigned char kMenuGiftGold[4] = {255, 205, 60, 255};
const unsigned char kMenuLight[4] = {255, 255, 245, 255};

// The builder's hands for the daily challenges' content.
DailyMenuAuthoring MenuDailyAuthoring(MenuBuilder& b)
{
    // The callbacks hold the builder by reference and the result is returned by value, so it can
    // be passed about freely while the builder lives. Each one files its objects in whatever scene
    // is current when it is called.
    DailyMenuAuthoring a;
    a.make = [&b](const char* name, const Vector3f& position, GameObject* parent) -> GameObject& { return b.Make(name, position, parent); };
    a.script = [&b](const plat::do2rur::Class& klass) -> NuboScript& { return b.Script(klass); };
    a.add = [&b](Object* object) { b.Add(object); };
    // Unlike add, this also lists the object among the content's assets; textures, clips and other
    // shared objects have to go this way.
    a.asset = [&b](Object* object) {
        b.Add(object);
        b.content.assets.push_back(object);
    };
    // Callers choose only between dark and light text; the colours themselves stay here.
    a.label = [&b](const char* name, const char* text, const Vector3f& position, GameObject* parent, float size, bool dark) -> GameObject& {
        return b.Label(name, text, position, parent, size, dark ? kMenuDark : kMenuLight);
    };
    a.spriteLook = &b.spriteLook;
    return a;
}

// The main menu's first-run hint: the play button's glow and the hand's target, the hand and its
// tap marker waiting below the screen, their pictures hanging below them by the gesture's lift;
// the settings panel's link buttons; and the first level's tutorial card, which the persistent
// flow's catalogue holds.
SpriteRenderer& MenuHintPicture(MenuBuilder& b, GameObject& holder, const char* name, const SpriteArt::Canvas& canvas, float pixelsPerUnit, float pivotX, float pivotY, int order)
{
    // Texture and sprite are made anew at each call, even for the same name. Unlike SpriteOf there
    // is no cache behind this, so each picture is drawn and stored by itself.
    Texture2D& texture = SpriteArt::MakeTexture(name, canvas);
    Sprite& sprite = SpriteArt::MakeSprite(name, texture, pixelsPerUnit, pivotX, pivotY);
    for (Object* object : {static_cast<Object*>(&texture), static_cast<Object*>(&sprite)})
    {
        b.Add(object);
        b.content.assets.push_back(object);
    }
    SpriteRenderer& renderer = SpriteArt::AttachSpriteRenderer(holder, sprite, b.spriteLook);
    // The order counts from the builder's base, as in Picture. The callers here run with a base of
    // 0, so their numbers are the final ones.
    renderer.SetSortingOrder(order + b.orderBase);
    b.Add(&renderer);
    return renderer;
}

// Builds the parts of the hint and connects two scripts to them: MenuHint on the play button and
// PointerHints on an object of its own. Both get the same hand and marker prefabs.
void AddMenuHint(MenuBuilder& b, GameObject& playButton)
{
    namespace Hint = Manifest::MenuLinks;
    using namespace SpriteArt;
    // The glow stands slightly behind the button and draws at order 0, under the plate at 1, so
    // only what reaches past the plate is seen.
    GameObject& glow = b.Make(Hint::kPlayGlow, Vector3f(0, 0, 0.1f), &playButton);
    const float width = Hint::kGlowSize[0], height = Hint::kGlowSize[1];
    // The sprite's size comes from these pixels at 20 to a unit: 120 / 20 = 6 units wide and 52 /
    // 20 = 2.6 high. A changed kGlowSize alone would only rescale the drawing within the canvas.
    Canvas halo(120, 52, width, height);
    halo.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.05f, height * 0.5f - 0.05f, height * 0.45f),
        RadialGradient(width * 0.5f, height * 0.5f, width * 0.5f, Rgb(255, 240, 140, 0.85f), Rgb(255, 200, 60, 0.0f)));
    MenuHintPicture(b, glow, Hint::kPlayGlow, halo, 20.0f, 0.5f, 0.5f, 0);
    // Off until the hint switches it on.
    glow.SetActive(false);
    // An empty object in the button's middle, there only for its place.
    GameObject& target = b.Make(Hint::kPlayTarget, Vector3f(0, 0, 0), &playButton);

    // Parked 30 units down, far under the view, so that a copy is out of sight until it is moved.
    GameObject& hand = b.Make(Hint::kHand, Vector3f(0, -30, 0), nullptr);
    // The picture is a child, so the gesture can move the hand's object while the picture keeps
    // its fixed distance below it.
    GameObject& handPicture = b.Make(Hint::kHandPicture, Vector3f(0, -Hint::kPictureDrop, 0), &hand);
    const Canvas pointing = PointingHandPicture(Hint::kHandHeight);
    // Over the main panel's buttons and labels (orders up to 5), under the panels and dialogs
    // that open in front of it (from 10), which it would cover otherwise.
    MenuHintPicture(b, handPicture, Hint::kHandPicture, pointing, float(pointing.Height()) / Hint::kHandHeight, PointingHandTipX(), 1.0f, 8);
    hand.SetActive(false);
    GameObject& marker = b.Make(Hint::kMarker, Vector3f(0, -30, 0), nullptr);
    GameObject& markerPicture = b.Make(Hint::kMarkerPicture, Vector3f(0, -Hint::kPictureDrop, 0.05f), &marker);
    // The pixels per unit passed with it are the canvas width over kMarkerSize, so the ring is
    // kMarkerSize wide whatever resolution it is drawn at. Its order 7 puts it just under the
    // hand's 8.
    const Canvas ring = TapRingPicture(Hint::kMarkerSize);
    MenuHintPicture(b, markerPicture, Hint::kMarkerPicture, ring, float(ring.Width()) / Hint::kMarkerSize, 0.5f, 0.5f, 7);
    marker.SetActive(false);

    // Attached to the button, where the glow and the target also hang.
    Cobblecart::MenuHint& hint = b.Attach<Cobblecart::MenuHint>(playButton);
    hint.hintObject = MenuWrap(glow);
    hint.hintTarget = MenuWrap(target);
    hint.handPrefab = MenuWrap(hand);
    hint.markerPrefab = MenuWrap(marker);

    // The once-only tap hints share the hand and the ring: the first points at the play button,
    // the second at a target of their own under it (the menu hint removes its target once seen).
    GameObject& secondRoot = b.Make("PointerHintRoot", Vector3f(0, 0, 0), &playButton);
    // The root sits at the button's middle and the target 0.3 below it. The script is given the
    // root, not the target, so it reaches the target as the root's child.
    b.Make(Manifest::PointerHints::kSecondTargetName, Vector3f(0, -0.3f, 0), &secondRoot);
    Cobblecart::PointerHints& pointer = b.Attach<Cobblecart::PointerHints>(b.Make(Manifest::PointerHints::kObject, Vector3f(0, 0, 0), nullptr));
    pointer.handPrefab = MenuWrap(hand);
    pointer.markPrefab = MenuWrap(marker);
    // This field wants a transform, so the button's transform is wrapped and not the button
    // object.
    pointer.firstTarget = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&playButton.GetTransform()));
    pointer.secondTargetRoot = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&secondRoot.GetTransform()));
}

// Declared ahead because MenuMakeFlow uses it before its definition. The default arguments may
// stand in one place only, which is here; the definition repeats none.
GameObject& MenuDialog(MenuBuilder& b, const char* name, const char* text, GameObject* parent, Cobblecart::MenuScreen* screen = nullptr, std::int32_t action = 0);

void AddTutorialIntro(MenuBuilder& b, GameObject& flow, Cobblecart::LevelCatalog& catalog)
{
    namespace Tutorial = Manifest::Tutorial;
    // The whole intro hangs under the flow and is parked below the view; the card's place from the
    // manifest counts from this object.
    GameObject& intro = b.Make(Tutorial::kIntro, Vector3f(0, -30, 0), &flow);
    const float* at = Tutorial::kIntroCardAt;
    GameObject& card = b.Make(Tutorial::kIntroCard, Vector3f(at[0], at[1], at[2]), &intro);
    // Drawn at 40 pixels to a unit and order 20; a plate of another pixel size would change the
    // card's size in the scene too.
    MenuHintPicture(b, card, Tutorial::kIntroCard, CardPlatePicture(Tutorial::kIntroCardSize[0], Tutorial::kIntroCardSize[1]), 40.0f, 0.5f, 0.5f, 20);
    // Only an empty object: no text is made here. The script gets the object together with the
    // text and the character size.
    GameObject& label = b.Make(Tutorial::kIntroLabel, Vector3f(0, 0, -0.1f), &card);
    Cobblecart::TutorialIntro& script = b.Attach<Cobblecart::TutorialIntro>(intro);
    script.label = MenuWrap(label);
    script.text = System::String::New(Tutorial::kIntroText);
    script.characterSize = Tutorial::kIntroCharacterSize;
    intro.SetActive(false);
    catalog.tutorialIntroPrefab = MenuWrap(intro);
    // Takes the catalogue alone and has nothing to do with the card, so it has to stay even if the
    // intro goes.
    FillStickBreakForces(catalog);
}

// The effect pool's three markers, under the flow object that outlives the menu.
void AddEffectMarkers(MenuBuilder& b, GameObject& flow, Cobblecart::LevelCatalog& catalog)
{
    namespace Markers = Manifest::EffectMarkers;
    // The catalogue has three separate fields for the markers. Their addresses in an array let one
    // loop fill them, with the index shared by the field, the prefab name and the picture.
    ZizavEngine::GameObject** fields[] = {&catalog.markerPrefab1, &catalog.markerPrefab2, &catalog.markerPrefab3};
    for (int i = 0; i < 3; ++i)
    {
        GameObject& marker = b.Make(Markers::kPrefabNames[i], Vector3f(0, -30, -0.2f), &flow);
        const SpriteArt::Canvas picture = LevelArt::MarkerPicture(i);
        // Dividing the canvas width by the wanted size gives the pixels per unit. A picture 64
        // pixels wide for a size of 0.5 would get 128, so the resolution may change without
        // changing the marker.
        MenuHintPicture(b, marker, Markers::kPrefabNames[i], picture, float(picture.Width()) / Markers::kSize, 0.5f, 0.5f, 30);
        // How long the marker shows, taken from the manifest; each of the three gets the same
        // time.
        b.Attach<Cobblecart::RendererFlash>(marker).duration = Markers::kShowSeconds;
        marker.SetActive(false);
        *fields[i] = MenuWrap(marker);
    }
}

// The hidden items of the catalogue, as the level scene's catalogue has them.
void AddHiddenItems(MenuBuilder& b, GameObject& flow, Cobblecart::LevelCatalog& catalog)
{
    namespace Level = Manifest::Level;
    // The list of prefab names sets the count. The list of item keys is read with the same index,
    // so it needs at least as many entries, in the same order.
    const int count = static_cast<int>(std::size(Level::kHiddenItemPrefabs));
    catalog.hiddenItemPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(count);
    for (int i = 0; i < count; ++i)
    {
        GameObject& item = b.Make(Level::kHiddenItemPrefabs[i], Vector3f(0, -30, -0.2f), &flow);
        // The same gem for each item, drawn again every time; the items differ by name and key
        // only.
        const SpriteArt::Canvas picture = LevelArt::HiddenGemPicture();
        MenuHintPicture(b, item, Level::kHiddenItemPrefabs[i], picture, float(picture.Width()) / Level::kHiddenItemSize, 0.5f, 0.5f, 30);
        // The key ties a prefab to its item, so reordering one of the two lists would give items
        // each other's keys.
        b.Attach<Cobblecart::HiddenItem>(item).itemKey = System::String::New(Level::kHiddenItemKeys[i]);
        item.SetActive(false);
        (*catalog.hiddenItemPrefabs)[i] = MenuWrap(item);
    }
    // The first prefab serves as the holder too, so the list must not be empty.
    catalog.hiddenItemHolder = (*catalog.hiddenItemPrefabs)[0];
}

// The machine prefab, as the level scene's catalogue has it.
void AddMachinePrefab(MenuBuilder& b, GameObject& flow, Cobblecart::LevelCatalog& catalog)
{
    // An object with its controller and nothing else, no picture or collider; the catalogue gets
    // it as a prefab.
    GameObject& machine = b.Make(Manifest::Level::kContraption, Vector3f(0, -30, 0), &flow);
    b.Attach<Cobblecart::ContraptionController>(machine);
    machine.SetActive(false);
    catalog.contraptionPrefab = MenuWrap(machine);
}

// The growth meter's sounds, and its dialog that sells missing points: its text and the buy and
// close buttons, which the dialog points at itself as it wakes (a copy's at the copy).
void AddGrowthMeterAssets(MenuBuilder& b, GameObject& flow, Cobblecart::LevelCatalog& catalog)
{
    namespace Meter = Manifest::GrowthMeter;
    const std::int32_t sounds = static_cast<std::int32_t>(std::size(Meter::kSoundNames));
    // One slot for each sound name. Without a sound resource the slots are still there but hold
    // null.
    catalog.meterSounds = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(sounds);
    for (std::int32_t i = 0; i < sounds; ++i)
        (*catalog.meterSounds)[i] = MenuChime(b, flow, Meter::kSoundNames[i], Meter::kSoundPitches[i]);
    // Saved and put back at the end, so that whatever the flow adds next draws at its usual
    // orders.
    const int orderBase = b.orderBase;
    // High enough to cover the growth meter's screen, whose buttons use a base of 50 and reach 55
    // with their labels. The dialog's plate draws at 60, its buttons at 61 and its texts at 65.
    b.orderBase = 60;
    GameObject& root = b.Make(Meter::kDialogPrefab, Vector3f(0, -30, 0), &flow);
    // Shrinks the dialog as a whole, so the positions and sizes below are in unscaled units. A
    // button 2.2 to the side ends up at 1.32.
    root.GetTransform().SetLocalScale(Vector3f(0.6f, 0.6f, 1.0f));
    b.Picture(b.Make("Plate", Vector3f(0, 0, 0.2f), &root), MenuLook::kPanel);
    // Covers the plate, so a touch beside the buttons lands on the dialog and not on what lies
    // behind it.
    BoxCollider& shield = *static_cast<BoxCollider*>(AddComponent(root, TypeOf<BoxCollider>()));
    shield.SetSize(Vector3f(MenuStyleOf(MenuLook::kPanel).worldWidth, MenuStyleOf(MenuLook::kPanel).worldHeight, 0.1f));
    b.Add(&shield);
    Cobblecart::PointsDialog& dialog = b.Attach<Cobblecart::PointsDialog>(root);
    b.Label(Menus::kTitle, Meter::kDialogTitle, Vector3f(0, 2.6f, -0.1f), &root, Menus::kLabelCharacterSize * 1.2f, kMenuDark);
    // Left empty here; the dialog fills in the message.
    dialog.contentA = MenuWrap(b.Label(Meter::kDialogText, "", Vector3f(0, 0.8f, -0.1f), &root, Menus::kLabelCharacterSize, kMenuDark));
    // The last member is a reference to the dialog's own field, so the loop below writes buyButton
    // and closeButton directly through the table.
    const struct
    {
        const char* name;
        const char* text;
        float x;
        ZizavEngine::GameObject*& field;
    } buttons[] = {{Meter::kDialogBuyButton, Meter::kDialogBuyText, -2.2f, dialog.buyButton}, {Meter::kDialogCloseButton, Meter::kDialogCloseText, 2.2f, dialog.closeButton}};
    for (const auto& entry : buttons)
    {
        // At z = -0.3 the button's box spans -0.4 to -0.2, in front of the shield's -0.05 to 0.05.
        // Level with the shield, the two would compete for the touch.
        GameObject& button = b.Make(entry.name, Vector3f(entry.x, -1.5f, -0.3f), &root);
        b.Picture(button, MenuLook::kButton, 1);
        BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
        box.SetSize(Vector3f(MenuStyleOf(MenuLook::kButton).worldWidth, MenuStyleOf(MenuLook::kButton).worldHeight, 0.2f));
        b.Add(&box);
        button.GetTransform().SetLocalScale(Vector3f(0.8f, 0.8f, 1.0f));
        // Built by hand instead of through Button, because there is no screen to report to: these
        // buttons carry a callback holder.
        b.Attach<Cobblecart::CallbackHolder>(button).Ctor();
        entry.field = MenuWrap(button);
        static const unsigned char kLabelColour[4] = {255, 255, 245, 255};
        b.Label(Menus::kButtonLabel, entry.text, Vector3f(0, 0, -0.1f), &button, Menus::kLabelCharacterSize, kLabelColour);
    }
    // Restored before returning; the makers that follow count their orders from it.
    b.orderBase = orderBase;
    root.SetActive(false);
    catalog.meterDialogPrefab = MenuWrap(root);
}

// The flow's one-time prompt, as the level scene's catalogue has it.
void AddFlowPrompt(MenuBuilder& b, GameObject& flow, Cobblecart::LevelCatalog& catalog)
{
    namespace Flow = Manifest::Flow;
    // Parked below the view under the flow and drawn at order 30, like the effect markers and
    // hidden items.
    GameObject& prompt = b.Make(Flow::kPromptObject, Vector3f(0, -30, -0.2f), &flow);
    const SpriteArt::Canvas picture = FlowPromptPicture();
    MenuHintPicture(b, prompt, Flow::kPromptObject, picture, float(picture.Width()) / Flow::kPromptSize, 0.5f, 0.5f, 30);
    prompt.SetActive(false);
    catalog.promptPrefab = MenuWrap(prompt);
}

// Adds the six link buttons to the settings panel. They share one action, and the argument set on
// each button's script tells the menu which link is meant.
void AddLinkButtons(MenuBuilder& b, GameObject& settings, Cobblecart::MainMenu& menu)
{
    namespace Links = Manifest::MenuLinks;
    // Names, texts, places and kinds are four lists read with the same index, and each needs six
    // entries.
    for (int i = 0; i < 6; ++i)
    {
        GameObject& button = b.Button(Links::kButtonNames[i], Links::kButtonTexts[i], Vector3f(Links::kButtonAt[i][0], Links::kButtonAt[i][1], 0), &settings, &menu, Cobblecart::MainMenu::kLink);
        button.GetTransform().SetLocalScale(Vector3f(Links::kButtonScale, Links::kButtonScale, 1.0f));
        // Button returns the object and not its script, so the components are searched for the one
        // that is a MenuButton. The others, such as the collider and the renderer, are passed
        // over.
        for (int c = 0; c < button.GetComponentCount(); ++c)
            if (auto* behaviour = dynamic_cast<NuboBehaviour*>(&button.GetComponentAtIndex(c)))
                if (auto* press = plat::do2rur::As<Cobblecart::MenuButton>(behaviour->GetInstance()))
                    press->argument = Links::kButtonKinds[i];
    }
}

// The boot scene's flow: the catalogue of the episode (the level scene carries the same), the
// progress store, the clock, the keyboard and the GUI manager, all surviving scene loads.
GameObject& MenuMakeFlow(MenuBuilder& b)
{
    namespace Episode = Manifest::Episode;
    // The object that the persistent services and the catalogue's prefabs hang on. Prefabs the
    // catalogue points at have to be under it, or they would go with the boot scene while the
    // catalogue still referred to them.
    GameObject& flow = b.Make(Menus::kFlowObject, Vector3f(0, 0, 0), nullptr);
    Cobblecart::LevelFlowManager& flowManager = b.Attach<Cobblecart::LevelFlowManager>(flow);
    b.Attach<Cobblecart::InputBlocker>(flow);
    // The catalogue is a behaviour without a game object, an asset of its own. That is why it is
    // made by hand, named and listed among the assets instead of going through Attach.
    NuboBehaviour* holder = CreateObjectOfType<NuboBehaviour>();
    holder->SetScript(PPtr<NuboScript>(&b.Script(*Cobblecart::LevelCatalog::StaticClass())), nullptr);
    holder->SetName(Episode::kCatalogName);
    b.Add(holder);
    b.content.assets.push_back(holder);
    auto* catalog = static_cast<Cobblecart::LevelCatalog*>(holder->GetInstance());
    // The part prefabs are made with the level's (the data set adds them under the flow).
    catalog->partPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(0);
    // The two text tables are assets like the catalogue: made, listed in the scene and the assets,
    // then given to the catalogue as managed wrappers.
    TextAsset& order = MakeDisplayOrderText();
    b.Add(&order);
    b.content.assets.push_back(&order);
    catalog->displayOrderText = static_cast<ZizavEngine::TextAsset*>(Scripting::ScriptingWrapperFor(&order));
    TextAsset& values = MakePartValueText();
    b.Add(&values);
    b.content.assets.push_back(&values);
    catalog->partValueText = static_cast<ZizavEngine::TextAsset*>(Scripting::ScriptingWrapperFor(&values));
    // The same episode as the level scene's catalogue; its solution files are the level's.
    FillEpisodeCatalog(*catalog, nullptr);
    // Runs after FillEpisodeCatalog because it is handed the filled catalogue.
    FillLevelCatalogue(b.Attach<Cobblecart::LevelCatalogue>(b.Make(Episode::kLevelCatalogueObject, Vector3f(0, 0, 0), &flow)), *catalog);
    AddCakeRaceTracks(*catalog, b.Script(*Cobblecart::CakeRaceTrackSet::StaticClass()), b.scene->objects, b.content.assets, nullptr);
    // From here on the pointer is shared: the flow manager, and later the progress store, hold the
    // same catalogue that the calls below keep filling.
    flowManager.levelData = catalog;
    AddTutorialIntro(b, flow, *catalog);
    catalog->cakeRaceIntroPrefab = MenuWrap(MenuDialog(b, Manifest::CakeRace::kIntroObject, Manifest::CakeRace::kIntroText, &flow));
    AddEffectMarkers(b, flow, *catalog);
    AddHiddenItems(b, flow, *catalog);
    AddMachinePrefab(b, flow, *catalog);
    AddGrowthMeterAssets(b, flow, *catalog);
    // The tapped pickup's crumbs, as the level scene's catalogue has them.
    GameObject& crumbs = b.Make(Manifest::Desserts::kBurstEffect, Vector3f(0, -30, -0.3f), &flow);
    // The object is only a holder; AddEffectParticles puts the particle components on it and lists
    // them in the scene itself, which is why it gets the object list.
    AddEffectParticles(crumbs, b.scene->objects);
    crumbs.SetActive(false);
    catalog->burstEffectPrefab = MenuWrap(crumbs);
    // The variant panel's unlock effects, as the level scene's catalogue has them.
    namespace Variants = Manifest::Variants;
    // Sized by the manifest's list, so adding an effect name there is enough to get another prefab
    // and another slot.
    catalog->unlockEffectPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(static_cast<std::int32_t>(std::size(Variants::kUnlockEffects)));
    for (size_t i = 0; i < std::size(Variants::kUnlockEffects); ++i)
    {
        // Switched off only after the particles are on it, and stored in the slot of its index.
        GameObject& effect = b.Make(Variants::kUnlockEffects[i], Vector3f(0, -30, -0.3f), &flow);
        AddEffectParticles(effect, b.scene->objects);
        effect.SetActive(false);
        (*catalog->unlockEffectPrefabs)[static_cast<std::int32_t>(i)] = MenuWrap(effect);
    }
    AddFlowPrompt(b, flow, *catalog);
    // The power-ups' labels the prize wheel names its power-up prize by, as in the level scene.
    namespace Rewards = Manifest::Rewards;
    // Sized by the label keys. The label names are read with the same index and have to be as
    // many.
    catalog->powerUpLabels = plat::do2rur::NewArray<ZizavEngine::GameObject*>(static_cast<std::int32_t>(std::size(Rewards::kPowerUpLabelKeys)));
    for (size_t i = 0; i < std::size(Rewards::kPowerUpLabelKeys); ++i)
    {
        GameObject& label = b.Make(Rewards::kPowerUpLabelNames[i], Vector3f(0, -30, 0), &flow);
        // Only the translation key is set; no text component is made, so the object serves to
        // carry the key.
        b.Attach<Cobblecart::LocalizedText>(label).key = System::String::New(Rewards::kPowerUpLabelKeys[i]);
        label.SetActive(false);
        (*catalog->powerUpLabels)[static_cast<std::int32_t>(i)] = MenuWrap(label);
    }
    // The results screen's follow-up pages open with a chime of their own, as in the level scene.
    catalog->sharedContent = plat::do2rur::New<Cobblecart::SharedContent>();
    // Goes into the shared content object made just above; that object has to exist before the
    // first sound is assigned.
    catalog->sharedContent->unlockPanelSound = MenuChime(b, flow, Manifest::FollowUp::kUnlockPanelSound, Manifest::FollowUp::kUnlockPanelPitch);
    catalog->sharedContent->placePanelSound = MenuChime(b, flow, Manifest::FollowUp::kPlacePanelSound, Manifest::FollowUp::kPlacePanelPitch);
    // The game mode's command sounds, from the flow's catalogue as the levels reach it.
    namespace Level = Manifest::Level;
    catalog->sharedContent->playSound = MenuChime(b, flow, Level::kPlaySound, Level::kPlaySoundPitch);
    catalog->sharedContent->objectiveOpenSound = MenuChime(b, flow, Level::kObjectiveOpenSound, Level::kObjectiveOpenPitch);
    catalog->sharedContent->objectiveCloseSound = MenuChime(b, flow, Level::kObjectiveCloseSound, Level::kObjectiveClosePitch);
    // Three star sounds and three result clips, filled in pairs below. The result clips are the
    // looping kind, which hold their tone; the star sounds fade.
    catalog->sharedContent->starSounds = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(3);
    catalog->sharedContent->resultClips = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(3);
    for (std::int32_t i = 0; i < 3; ++i)
    {
        (*catalog->sharedContent->starSounds)[i] = MenuChime(b, flow, Manifest::FollowUp::kStarSounds[i], Manifest::FollowUp::kStarSoundPitches[i]);
        (*catalog->sharedContent->resultClips)[i] = MenuChime(b, flow, Manifest::FollowUp::kResultClips[i], Manifest::FollowUp::kResultClipPitches[i], true);
    }
    Cobblecart::GameProgress& progress = b.Attach<Cobblecart::GameProgress>(flow);
    // The same catalogue as the flow manager's, so both see one set of levels.
    progress.levelCatalog = catalog;
    progress.profileSecret = System::String::New(Manifest::Progress::kDefaultSecret);
    b.Attach<Cobblecart::GameTime>(flow);
    b.Attach<Cobblecart::GuiManager>(flow);
    b.Attach<Cobblecart::NotificationService>(flow);
    // One set of callbacks for the calls below. They are handed the flow as parent, and those that
    // make prefabs for the catalogue get the catalogue as well.
    DailyMenuAuthoring daily = MenuDailyAuthoring(b);
    AddDailyManager(daily, flow);
    AddEntryDialogs(daily, flow, *catalog);
    AddSlotPanel(daily, flow, *catalog);
    AddItemDetailsDialog(daily, flow, *catalog);
    AddLeagueResultDialog(daily, flow, *catalog);
    AddNotificationPrompt(daily, flow, *catalog);
    AddGameCenterService(daily, flow);
    AddFlowManagers(daily, flow);
    AddFeaturedPartSelector(daily, flow);
    // The reward boxes' pieces wait under the flow, which outlives the scene loads.
    RewardContentKit rewards;
    // Another set of callbacks for the reward content, with a signature of its own: scripts are
    // attached by class, and labels have a fixed size and the light colour.
    rewards.make = [&b](const char* name, const Vector3f& at, GameObject* parent) -> GameObject& { return b.Make(name, at, parent); };
    // Attaches a script whose class is known only at run time, in the same steps as
    // MenuShopAuthoring::Attach.
    rewards.attach = [&b](GameObject& gameObject, const plat::do2rur::Class& klass) -> System::Object* {
        NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
        gameObject.AttachComponentQuietly(behaviour);
        behaviour->SetScript(PPtr<NuboScript>(&b.Script(klass)), nullptr);
        b.Add(behaviour);
        return behaviour->GetInstance();
    };
    rewards.label = [&b](const char* name, const char* text, const Vector3f& at, GameObject* parent) -> GameObject& {
        return b.Label(name, text, at, parent, Menus::kLabelCharacterSize, kMenuLight);
    };
    rewards.add = [&b](Object* object) { b.Add(object); };
    rewards.asset = [&b](Object* object) {
        b.Add(object);
        b.content.assets.push_back(object);
    };
    rewards.spriteLook = &b.spriteLook;
    // Called with the flow complete and the catalogue at hand; the callbacks above refer to the
    // builder, which is still alive here.
    MakeRewardContent(rewards, flow, *catalog);
    // Handed back because the boot scene hangs further long-lived parts on it, such as the store
    // manager and the web view bridge.
    return flow;
}

// The update gate's notice: a plate in front of the splash with a title, the message and the
// Later button, waiting inactive until the gate's answer needs a word.
Cobblecart::UpdateNotice& MenuMakeUpdateNotice(MenuBuilder& b)
{
    namespace Boot = Manifest::Boot;
    // Set to 10 and back to 0 below without saving the old value, so this must be called while the
    // base is 0. The plate then draws at 10, over the splash with its plate at 0 and its texts at
    // 5.
    b.orderBase = 10;
    GameObject& panel = b.Make(Boot::kNotice, Vector3f(0, 0, -1.0f), nullptr);
    GameObject& plate = b.Make("Plate", Vector3f(0, 0, 0.2f), &panel);
    b.Picture(plate, MenuLook::kPanel);
    // Only the plate is flattened, not the panel, so the texts and the button keep their
    // proportions.
    plate.GetTransform().SetLocalScale(Vector3f(1.0f, 0.8f, 1.0f));
    Cobblecart::UpdateNotice& notice = b.Attach<Cobblecart::UpdateNotice>(panel);
    b.Label(Boot::kNoticeTitle, Boot::kNoticeTitleText, Vector3f(0, 2.2f, -0.1f), &panel, Menus::kTitleCharacterSize * 0.8f, kMenuDark);
    // Starts with the first of the manifest's messages. The script gets the text component, so
    // another message can take its place.
    GameObject& message = b.Label(Boot::kNoticeMessage, Boot::kNoticeMessages[0], Vector3f(0, 0.4f, -0.1f), &panel, Menus::kLabelCharacterSize, kMenuDark);
    notice.message = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(message.QueryComponent<TextRenderingPrivate::TextMesh>()));
    // The notice is itself the screen its button reports to, with an action number of its own.
    notice.laterButton = MenuWrap(b.Button(Boot::kNoticeContinue, Boot::kNoticeContinueText, Vector3f(0, -1.9f, 0), &panel, &notice, Cobblecart::UpdateNotice::kLater));
    b.orderBase = 0;
    panel.SetActive(false);
    // The boot sequence keeps the address of the returned script, so the notice must stay in this
    // scene.
    return notice;
}

void MenuMakeBoot(MenuBuilder& b)
{
    // The order of making matters throughout this scene, because scripts wake in the reverse of
    // it; anything that has to be awake early belongs near the end.
    b.BeginScene(Menus::kBootScene);
    b.Camera();
    b.Attach<Cobblecart::SaveSettings>(b.Make(Manifest::Settings::kObject, Vector3f(0, 0, 0), nullptr));
    b.Attach<Cobblecart::GameDataTable>(b.Make(Manifest::Config::kTablesObject, Vector3f(0, 0, 0), nullptr));
    // Made early, and therefore its scripts wake late, after those of the objects made further
    // down.
    GameObject& flow = MenuMakeFlow(b);
    // The splash: a plate with the game's name, waiting inactive until the boot shows it.
    GameObject& splash = b.Make(Menus::kSplash, Vector3f(0, 0, 0), nullptr);
    GameObject& plate = b.Make("SplashPlate", Vector3f(0, 0, 0), &splash);
    b.Picture(plate, MenuLook::kPanel);
    // Flattens the plate alone; the title and the subtitle are the splash's children and stay
    // undistorted.
    plate.GetTransform().SetLocalScale(Vector3f(1.0f, 0.6f, 1.0f));
    b.Label(Menus::kTitle, Menus::kSplashTitle, Vector3f(0, 0.6f, -0.1f), &splash, Menus::kTitleCharacterSize, kMenuDark);
    b.Label("Subtitle", Menus::kSplashSubtitle, Vector3f(0, -0.8f, -0.1f), &splash, Menus::kLabelCharacterSize, kMenuDark);
    splash.SetActive(false);
    // The progress screen, shown only while content downloads.
    GameObject& progressScreen = b.Make("ProgressScreen", Vector3f(0, -4.0f, -0.5f), nullptr);
    // The label's first text is a translation key and not a sentence; LocalizedText on the same
    // object turns it into words.
    GameObject& progressLabel = b.Label(Menus::kProgressLabel, Menus::kProgressStartKey, Vector3f(0, 0, 0), &progressScreen, Menus::kLabelCharacterSize, kMenuLight);
    b.Attach<Cobblecart::LocalizedText>(progressLabel);
    progressScreen.SetActive(false);
    GameObject& boot = b.Make(Menus::kBootObject, Vector3f(0, 0, 0), nullptr);
    Cobblecart::BootSequence& sequence = b.Attach<Cobblecart::BootSequence>(boot);
    // The notice is made inside this expression, after the boot object itself.
    sequence.updateNotice = &MenuMakeUpdateNotice(b);
    // A splash is an entry of prefab and duration. The sequence takes a list of them, so a second
    // splash would mean a longer array and one more entry.
    auto* entry = plat::do2rur::New<Cobblecart::SplashEntry>();
    entry->prefab = MenuWrap(splash);
    entry->duration = Menus::kSplashDuration;
    sequence.splashes = plat::do2rur::NewArray<Cobblecart::SplashEntry*>(1);
    (*sequence.splashes)[0] = entry;
    sequence.progressPrefab = MenuWrap(progressScreen);
    sequence.progressKey = System::String::New("");
    // The loader places the star emblem after its pause, then the start screen once the boot is ready.
    GameObject& emblem = b.Make(Manifest::Boot::kLoaderEmblem, Vector3f(0, 2.6f, -0.2f), nullptr);
    // Order 2 draws the star over a plate at 0 and a button at 1.
    b.Picture(emblem, MenuLook::kGoldStar, 2);
    emblem.SetActive(false);
    b.Attach<Cobblecart::BootLoader>(b.Make(Manifest::Boot::kLoaderObject, Vector3f(0, 0, 0), nullptr)).firstPrefab = MenuWrap(emblem);
    b.Attach<Cobblecart::RatePrompt>(b.Make(Manifest::RatePrompt::kObject, Vector3f(0, 0, 0), nullptr));
    FillContentBundleManager(b.Attach<Cobblecart::ContentBundleManager>(b.Make(Manifest::ContentBundles::kManagerObject, Vector3f(0, 0, 0), nullptr)));
    MenuShopAuthoring shop(b);
    // The store manager's prefab waits under the flow, which outlives the boot scene.
    GameObject& shopPanel = MakeShopBootContent(shop, MakeStoreManagerContent(shop, flow));
    // Used for the purchase bursts and for the calls further down; it holds no state of its own
    // beyond the reference to the builder.
    DailyMenuAuthoring burstAuthoring = MenuDailyAuthoring(b);
    AddShopPurchaseBursts(burstAuthoring, shopPanel);
    // Goes through the shop's adapter although it is no part of the shop, because the adapter
    // offers what it needs: making, attaching and listing.
    MakeCrashReporterBootContent(shop);
    // The bridge the web view plugin answers and the busy indicator, both outliving the boot.
    AddWebViewBridge(burstAuthoring, flow);
    AddBusySpinner(burstAuthoring);
    AddCollectibleGroupRotation(burstAuthoring);
    // The analytics reporter outlives the boot, so the menus' events reach it before any level;
    // made before the build configuration, it wakes after it and reads its analytics switch.
    Cobblecart::AnalyticsReporter& reporter = b.Attach<Cobblecart::AnalyticsReporter>(b.Make(Manifest::Analytics::kReporterObject, Vector3f(0, 0, 0), nullptr));
    // Turns on the reporter's file log for this object.
    reporter.logToFile = true;
    reporter.serviceKey = System::String::New("");
    // A loaded scene's scripts wake last made first: the build configuration, made last, wakes
    // before anything in the first scene asks it (the bootstrap's store manager does).
    b.Attach<Cobblecart::GameConfig>(b.Make(Manifest::Config::kObject, Vector3f(0, 0, 0), nullptr));
}

// Finds a script on an object after it was made by a call that returned only the object. The
// result is null when the object has no script of that type.
template<class T>
T* MenuScriptOf(GameObject& object)
{
    for (int c = 0; c < object.GetComponentCount(); ++c)
        if (auto* behaviour = dynamic_cast<NuboBehaviour*>(&object.GetComponentAtIndex(c)))
            if (auto* script = plat::do2rur::As<T>(behaviour->GetInstance()))
                return script;
    // Callers that have just attached the script use the result directly; MenuMakeFeeding, which
    // cannot be sure, checks it.
    return nullptr;
}

// The items button, hidden until the first items arrive, with the badge it wears while the
// totals changed; the daily gift's button and its calendar (which leaves when the build has the
// gift switched off), with a month of gifts that go round the five kinds.
void AddItemsAndGiftButtons(MenuBuilder& b, GameObject& main, Cobblecart::MainMenu& menu)
{
    namespace Extras = Manifest::MenuExtras;
    GameObject& items = b.Button<Cobblecart::ItemsMenuButton>(Extras::kItemsButton, Extras::kItemsText, Vector3f(Extras::kItemsAt[0], Extras::kItemsAt[1], 0), &main, &menu, 0);
    // The badge is a prefab without a parent, at the origin; where it sits is up to the button
    // that copies it.
    GameObject& badge = b.Label(Extras::kBadge, Extras::kBadgeText, Vector3f(0, 0, 0), nullptr, Menus::kLabelCharacterSize, kMenuGiftGold);
    badge.SetActive(false);
    // Not checked for null, as Button has just attached this very type.
    MenuScriptOf<Cobblecart::ItemsMenuButton>(items)->badgePrefab = MenuWrap(badge);

    GameObject& gift = b.Button<Cobblecart::GiftMenuButton>(Extras::kGiftButton, Extras::kGiftText, Vector3f(Extras::kGiftAt[0], Extras::kGiftAt[1], 0), &main, &menu, 0);
    // Gives the gift button the panel it works on; without this it would have no link to the main
    // panel but its own parent.
    MenuScriptOf<Cobblecart::GiftMenuButton>(gift)->host = MenuWrap(main);
    GameObject& holder = b.Make(Extras::kCalendarObject, Vector3f(0, 0, 0), nullptr);
    Cobblecart::DailyGiftCalendar& calendar = b.Attach<Cobblecart::DailyGiftCalendar>(holder);
    // One entry for each possible day, counted from 0, so entry 0 is the first day.
    calendar.rewardTable = plat::do2rur::NewArray<Cobblecart::DailyGiftReward*>(Cobblecart::DailyGiftCalendar::kMaxDays);
    for (std::int32_t day = 0; day < Cobblecart::DailyGiftCalendar::kMaxDays; ++day)
    {
        // Every seventh day two gifts.
        const std::int32_t n = day % 7 == 6 ? 2 : 1;
        // Kinds and amounts are two arrays of equal length, read in pairs: one pair on most days,
        // two on every seventh.
        auto* reward = plat::do2rur::New<Cobblecart::DailyGiftReward>();
        reward->kinds = plat::do2rur::NewArray<std::int32_t>(n);
        reward->amounts = plat::do2rur::NewArray<std::int32_t>(n);
        // The kind moves on by one a day, and the amount rises by a step after every five days.
        // Day 6, the seventh, gets kinds 6 % 5 = 1 and 7 % 5 = 2, both with the base amount plus
        // one step.
        for (std::int32_t i = 0; i < n; ++i)
        {
            (*reward->kinds)[i] = (day + i) % 5;
            (*reward->amounts)[i] = Extras::kGiftBaseAmount + Extras::kGiftAmountStep * (day / 5);
        }
        (*calendar.rewardTable)[day] = reward;
    }
}

// A panel of the main menu: a plate with a title, waiting inactive.
GameObject& MenuPanel(MenuBuilder& b, const char* name, const char* title, float z)
{
    // A root object, so the panel does not switch off with the main panel. The z decides which
    // panel is nearer to the camera, as for the quit question at -1.
    GameObject& panel = b.Make(name, Vector3f(0, 0, z), nullptr);
    // A child of its own 0.2 behind the panel, so the buttons placed at z = 0 lie in front of it.
    GameObject& plate = b.Make("Plate", Vector3f(0, 0, 0.2f), &panel);
    b.Picture(plate, MenuLook::kPanel);
    b.Label(Menus::kTitle, title, Vector3f(0, 3.0f, -0.1f), &panel, Menus::kTitleCharacterSize * 0.8f, kMenuDark);
    // Returned still active. MenuMakeMainMenu switches its panels off in one go once their content
    // is complete.
    return panel;
}

// Looks at the given object only and not at its children, so it wants the object that Label
// returned and not the button around it.
ZizavEngine::TextMesh* MenuTextOf(GameObject& label)
{
    return static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(label.QueryComponent<TextRenderingPrivate::TextMesh>()));
}

// A dialog of the menus: a plate with its text and the button that closes it, waiting inactive;
// it stands in front of the menu's panels. The button reports to the screen when one is given,
// else its callback is set by whoever opens the dialog.
GameObject& MenuDialog(MenuBuilder& b, const char* name, const char* text, GameObject* parent, Cobblecart::MenuScreen* screen, std::int32_t action)
{
    namespace Race = Manifest::CakeRace;
    // Saved because dialogs are made from places with different bases; a fixed reset to 0 would
    // disturb a caller that had raised it.
    const int orderBase = b.orderBase;
    // Puts the plate at 20, the button at 21 and the texts at 25, over the panels whose base is
    // 10.
    b.orderBase = 20;
    // The z of -2 also brings it nearer than the quit question at -1, so touches meet the dialog
    // first.
    GameObject& root = b.Make(name, Vector3f(0, 0, -2.0f), parent);
    b.Picture(b.Make("Plate", Vector3f(0, 0, 0.2f), &root), MenuLook::kPanel);
    BoxCollider& shield = *static_cast<BoxCollider*>(AddComponent(root, TypeOf<BoxCollider>()));
    // As large as the plate and thin, it lies behind the button, whose box begins 0.2 in front of
    // the dialog's middle.
    shield.SetSize(Vector3f(MenuStyleOf(MenuLook::kPanel).worldWidth, MenuStyleOf(MenuLook::kPanel).worldHeight, 0.1f));
    b.Add(&shield);
    Cobblecart::MessageDialog& dialog = b.Attach<Cobblecart::MessageDialog>(root);
    // The text breaks into lines that fit the plate, now and whenever it is set again.
    System::String* whole = System::String::New(text);
    // The breaking works on UTF-16, so the text is taken into a managed string first and turned
    // back into UTF-8 afterwards, which is what Label takes.
    const std::u16string lines = Cobblecart::Localization::Break(std::u16string(whole->Chars(), static_cast<std::size_t>(whole->get_Length())), Menus::kDialogLineWidth, false, false);
    const std::string broken = System::String::NewUtf16(lines.data(), static_cast<std::int32_t>(lines.size()))->ToUtf8();
    GameObject& body = b.Label(Race::kDialogText, broken.c_str(), Vector3f(0, 0.8f, -0.1f), &root, Menus::kLabelCharacterSize, kMenuDark);
    dialog.bodyText = MenuTextOf(body);
    // Sits on the label itself and applies the line width when the text changes. There are two
    // widths, because the limit differs between Latin and Asian text.
    Cobblecart::WrappedText& wrapped = b.Attach<Cobblecart::WrappedText>(body);
    wrapped.widthLatin = Menus::kDialogLineWidth;
    wrapped.widthAsian = Menus::kDialogAsianLineWidth;
    // With a screen the dialog gets an ordinary button that sends the action. Without one, action
    // goes unused and the button carries a callback holder.
    if (screen != nullptr)
        b.Button(Race::kDialogButton, Race::kDialogButtonText, Vector3f(0, -1.5f, -0.3f), &root, screen, action);
    else
    {
        // Placed, named and labelled exactly like the button of the other branch, so code that
        // looks for it by name finds it in either kind of dialog.
        GameObject& button = b.Make(Race::kDialogButton, Vector3f(0, -1.5f, -0.3f), &root);
        b.Picture(button, MenuLook::kButton, 1);
        BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
        box.SetSize(Vector3f(MenuStyleOf(MenuLook::kButton).worldWidth, MenuStyleOf(MenuLook::kButton).worldHeight, 0.2f));
        b.Add(&box);
        b.Attach<Cobblecart::CallbackHolder>(button).Ctor();
        static const unsigned char kLabelColour[4] = {255, 255, 245, 255};
        b.Label(Menus::kButtonLabel, Race::kDialogButtonText, Vector3f(0, 0, -0.1f), &button, Menus::kLabelCharacterSize, kLabelColour);
    }
    b.orderBase = orderBase;
    // The parts are complete by now; the whole dialog is off until somebody opens it or a copy.
    root.SetActive(false);
    return root;
}

// The cake race's lobby: a panel of the main menu with the season's days left, the race number,
// the player's league marker, the play button that starts the next race, and the way back.
GameObject& MenuRaceLobby(MenuBuilder& b, Cobblecart::MainMenu& menu)
{
    namespace Race = Manifest::CakeRace;
    // The lobby's own script sits on the panel and is the screen of its play button, while the way
    // back reports to the main menu.
    GameObject& panel = MenuPanel(b, Race::kLobbyPanel, Race::kLobbyTitle, 0.0f);
    Cobblecart::CakeRaceHub& hub = b.Attach<Cobblecart::CakeRaceHub>(panel);
    hub.Ctor();
    // The hub takes arrays of texts for each value; here each holds a single label, empty until
    // the hub writes into it.
    hub.daysLeftTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
    (*hub.daysLeftTexts)[0] = MenuTextOf(b.Label(Race::kLobbyDaysLeft, "", Vector3f(Race::kLobbyDaysLeftAt[0], Race::kLobbyDaysLeftAt[1], -0.1f), &panel, Menus::kLabelCharacterSize, kMenuDark));
    // A translation key, not the text itself; the same goes for the race number's key below.
    hub.daysLeftKey = System::String::New(Race::kDaysLeftKey);
    hub.raceNumberTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
    (*hub.raceNumberTexts)[0] = MenuTextOf(b.Label(Race::kLobbyRaceNumber, "", Vector3f(0, 1.3f, -0.1f), &panel, Menus::kLabelCharacterSize, kMenuDark));
    hub.raceNumberKey = System::String::New(Race::kRaceNumberKey);
    // One marker a league, only the player's shown.
    hub.leagueMarkers = plat::do2rur::NewArray<ZizavEngine::GameObject*>(Cobblecart::CakeRaceHub::kLeagueCount);
    // Leagues count from 1 and the array from 0, so the marker of league 1 goes into slot 0.
    for (std::int32_t league = 1; league <= Cobblecart::CakeRaceHub::kLeagueCount; ++league)
    {
        // The number is put into the manifest's format, which gives each marker a name of its own.
        const std::string name = Cobblecart::RaceHelpers::Filled(Race::kLeagueMarkerFormat, std::to_string(league));
        GameObject& marker = b.Make(name.c_str(), Vector3f(0, 0.4f, 0), &panel);
        GameObject& star = b.Make("StarIcon", Vector3f(-1.3f, 0, -0.1f), &marker);
        b.Picture(star, MenuLook::kGoldStar, 2);
        const std::string text = Cobblecart::RaceHelpers::Filled(Race::kLeagueMarkerText, std::to_string(league));
        b.Label(Menus::kButtonLabel, text.c_str(), Vector3f(0.4f, 0, -0.1f), &marker, Menus::kLabelCharacterSize, kMenuDark);
        // All markers stand in the same place, so they start switched off and no more than one
        // should show at a time.
        marker.SetActive(false);
        (*hub.leagueMarkers)[league - 1] = MenuWrap(marker);
    }
    GameObject& play = b.Button(Race::kLobbyPlayButton, Race::kLobbyPlayText, Vector3f(0, Race::kLobbyPlayY, 0), &panel, &hub, Cobblecart::CakeRaceHub::kPlay);
    hub.playButton = MenuWrap(play);
    // Points at the label Button made, found among the button's children by its fixed name, so the
    // hub can change the caption.
    hub.playButtonTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
    (*hub.playButtonTexts)[0] = MenuTextOf(play.GetTransform().Find(Menus::kButtonLabel)->GetGameObject());
    hub.featureCaption = System::String::New(Race::kLobbyFeatureText);
    hub.offlineCaption = System::String::New(Race::kLobbyOfflineText);
    b.Button(Menus::kCloseButton, Menus::kCloseText, Vector3f(0, Race::kLobbyBackY, 0), &panel, &menu, Cobblecart::MainMenu::kClosePanel);
    // The newcomer's note and the leagues' note, above the play button; the popup of a new league.
    hub.lobbyRoot = MenuWrap(panel);
    // This note and the one below have the same place; showing both would print one over the
    // other.
    b.Label(Race::kNewcomerNote, "", Vector3f(0, -0.1f, -0.1f), &panel, Menus::kLabelCharacterSize * 0.8f, kMenuDark).SetActive(false);
    b.Label(Race::kLeagueNote, Race::kLeagueNoteText, Vector3f(0, -0.1f, -0.1f), &panel, Menus::kLabelCharacterSize * 0.8f, kMenuDark).SetActive(false);
    // The popup and the two dialogs after it get no screen, so their buttons work through
    // callbacks. They are roots, not children of the lobby.
    hub.leaguePopupPrefab = MenuWrap(MenuDialog(b, Race::kLeaguePopup, "", nullptr));
    hub.rewardDialogPrefab = MenuWrap(MenuDialog(b, Race::kRewardDialog, "", nullptr));
    hub.crateDialogPrefab = MenuWrap(MenuDialog(b, Race::kCrateDialog, "", nullptr));
    const float* sky = Menus::kBackground;
    // The same sky colour as the menu cameras use, copied into the hub.
    hub.backgroundColor = ZizavEngine::Color {sky[0], sky[1], sky[2], sky[3]};
    menu.racePanel = MenuWrap(panel);
    // Returned active; the caller switches it off together with the other panels.
    return panel;
}

// The side menu on the main panel's left edge (on a holder the view's left edge keeps): its arrow on the plate's right, the two web
// pages' buttons on it; the plate's clip slides it in, the arrow's turns the arrow round.
void AddSideMenu(MenuBuilder& b, GameObject& main, Cobblecart::MainMenu& menu)
{
    // The two ends of the slide differ in x only; y and z of the open place are taken from the
    // closed one.
    const Vector3f closed(Menus::kSideMenuClosedAt[0], Menus::kSideMenuClosedAt[1], Menus::kSideMenuClosedAt[2]);
    const Vector3f open(Menus::kSideMenuOpenX, closed.y, closed.z);
    // The anchor moves this holder and the clip moves the plate under it. On a single object the
    // two would overwrite each other's position.
    GameObject& edge = b.Make(Menus::kSideMenuEdge, Vector3f(0, 0, 0), &main);
    Cobblecart::ScreenEdgeAnchor& anchor = b.Attach<Cobblecart::ScreenEdgeAnchor>(edge);
    anchor.side = Cobblecart::ScreenEdgeAnchor::kLeft;
    GameObject& side = b.Make(Menus::kSideMenu, closed, &edge);
    for (int i = 0; i < 2; ++i)
    {
        // The two buttons stand at y = 0.7 and y = -0.7 and share one action; the argument set
        // below tells them apart.
        GameObject& button = b.Button(Menus::kWebButtons[i], Menus::kWebButtonTexts[i], Vector3f(0, 0.7f - 1.4f * float(i), 0), &side, &menu, Cobblecart::MainMenu::kWebPage);
        button.GetTransform().SetLocalScale(Vector3f(0.8f, 0.8f, 1.0f));
        // The script is searched for on the object, since Button does not return it. The argument
        // is the page's index, 0 or 1, matching the lists of names and texts.
        for (int c = 0; c < button.GetComponentCount(); ++c)
            if (auto* behaviour = dynamic_cast<NuboBehaviour*>(&button.GetComponentAtIndex(c)))
                if (auto* press = plat::do2rur::As<Cobblecart::MenuButton>(behaviour->GetInstance()))
                    press->argument = i;
    }
    GameObject& arrow = b.Button(Menus::kSideMenuArrow, Menus::kSideMenuArrowText, Vector3f(Menus::kSideMenuArrowAt[0], Menus::kSideMenuArrowAt[1], 0), &side, &menu,
        Cobblecart::MainMenu::kToggleSideMenu);
    // Narrower than tall, and scaled before the turn; the clip changes only the rotation, so the
    // scale stays.
    arrow.GetTransform().SetLocalScale(Vector3f(0.35f, 0.6f, 1.0f));

    const auto makeClip = [&](const char* name) -> AnimationClip& {
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        clip->SetName(name);
        // The Animation component plays legacy clips only, hence the flag.
        clip->SetLegacy(true);
        clip->SetSampleRate(30.0f);
        clip->SetWrapMode(1);
        b.Add(clip);
        b.content.assets.push_back(clip);
        return *clip;
    };
    // Puts an Animation with one clip on an object. It does not start by itself, as the menu opens
    // and closes the side menu on a press.
    const auto animate = [&](GameObject& holder, AnimationClip& clip) {
        Animation* animation = static_cast<Animation*>(AddComponent(holder, TypeOf<Animation>()));
        animation->SetPlayAutomatically(false);
        // The widest possible frame range, so the clip is taken whole.
        animation->AddClip(&clip, clip.GetName(), INT32_MIN, INT32_MAX, false);
        animation->SetClip(&clip);
        b.Add(animation);
    };
    AnimationClip& slide = makeClip(Menus::kSideMenuSlideClip);
    KeyframeTpl<Vector3f> from(0.0f, closed), to(Menus::kSideMenuLength, open);
    // Both keys get the slope of the straight line between them, distance over time, so the plate
    // moves at an even speed. Three units in half a second would be a slope of 6; flat slopes
    // would ease in and out instead.
    from.inSlope = from.outSlope = to.inSlope = to.outSlope = (open - closed) / Menus::kSideMenuLength;
    Vector3Curve position;
    const KeyframeTpl<Vector3f> positionKeys[] = {from, to};
    // The end pointer is one past the last key, so the 2 has to follow the number of keys.
    position.curve.Assign(positionKeys, positionKeys + 2);
    slide.GetPositionCurves().push_back(position);
    // The clip sits on the plate, whose local position it drives; its holder and the main panel do
    // not move.
    animate(side, slide);
    // Half a turn about the view axis in two quarter turns, so that the way round is fixed.
    AnimationClip& turn = makeClip(Menus::kSideMenuTurnClip);
    QuaternionCurve rotation;
    KeyframeTpl<Quaternionf> turnKeys[3];
    for (int i = 0; i < 3; ++i)
    {
        // A rotation's quaternion takes half the angle: keys 0, 1 and 2 have halves of 0, 45 and
        // 90 degrees and so stand for turns of 0, 90 and 180 degrees.
        const float half = 0.25f * 3.14159265f * float(i);
        // The keys lie at the start, the middle and the end of kSideMenuLength, so the arrow
        // finishes turning as the plate stops.
        turnKeys[i] = KeyframeTpl<Quaternionf>(Menus::kSideMenuLength * 0.5f * float(i), Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half)));
    }
    rotation.curve.Assign(turnKeys, turnKeys + 3);
    turn.GetRotationCurves().push_back(rotation);
    animate(arrow, turn);
}

// The main panel: the title, the buttons to every screen and the decorations the daily run adds.
GameObject& MakeMainPanel(MenuBuilder& b, Cobblecart::MainMenu& menu)
{
    // The one panel of the menu that stays active; the others are switched off when the scene is
    // complete.
    GameObject& main = b.Make(Menus::kMainPanel, Vector3f(0, 0, 0), nullptr);
    GameObject& title = b.Label(Menus::kTitle, Menus::kTitleText, Vector3f(0, 3.6f, -0.1f), &main, Menus::kTitleCharacterSize, kMenuLight);
    b.Attach<Cobblecart::TitleShine>(title);
    // Gets the scene's and the content's lists directly and files its own objects there.
    AddTitleGlow(title, b.scene->objects, b.content.assets);
    GameObject& playButton = b.Button(Menus::kPlayButton, Menus::kPlayText, Vector3f(Menus::kPlayButtonAt[0], Menus::kPlayButtonAt[1], 0), &main, &menu, Cobblecart::MainMenu::kPlay);
    // Needs the finished play button, since the glow, the targets and the hint script hang on it.
    AddMenuHint(b, playButton);
    b.Button(Menus::kSettingsButton, Menus::kSettingsText, Vector3f(Menus::kSettingsButtonAt[0], Menus::kSettingsButtonAt[1], 0), &main, &menu, Cobblecart::MainMenu::kOpenSettings);
    b.Button(Menus::kShopButton, Menus::kShopText, Vector3f(Menus::kShopButtonAt[0], Menus::kShopButtonAt[1], 0), &main, &menu, Cobblecart::MainMenu::kShop);
    // Kept in a variable because the daily gate below has to be given this button; the same holds
    // for the rewards button.
    GameObject& dailyButton = b.Button(Menus::kDailyButton, Menus::kDailyText, Vector3f(Menus::kDailyButtonAt[0], Menus::kDailyButtonAt[1], 0), &main, &menu, Cobblecart::MainMenu::kDaily);
    GameObject& rewardsButton = b.Button(Manifest::Offers::kRewardsButton, Manifest::Offers::kRewardsText, Vector3f(Menus::kRewardsButtonAt[0], Menus::kRewardsButtonAt[1], 0), &main, &menu,
        Cobblecart::MainMenu::kRewards);
    // The cake race's lobby, below the two rows.
    b.Button(Manifest::CakeRace::kLobbyButton, Manifest::CakeRace::kLobbyButtonText, Vector3f(Manifest::CakeRace::kLobbyButtonAt[0], Manifest::CakeRace::kLobbyButtonAt[1], 0), &main,
        &menu, Cobblecart::MainMenu::kCakeRace);
    // The news: its button, and the overlay the menu makes of its prefab at awake.
    GameObject& news = b.Button(Menus::kNewsButton, Menus::kNewsText, Vector3f(Menus::kNewsButtonAt[0], Menus::kNewsButtonAt[1], 0), &main, &menu, Cobblecart::MainMenu::kNews);
    news.GetTransform().SetLocalScale(Vector3f(0.8f, 0.8f, 1.0f));
    // The news button's count badge, hidden until the menu is given a count.
    GameObject& countBadge = b.Make(Menus::kCountBadge, Vector3f(Menus::kCountBadgeAt[0], Menus::kCountBadgeAt[1], -0.2f), &news);
    // Order 3 puts the badge over the news button's plate at 1 and below the texts at 5.
    b.Picture(b.Make(Menus::kCountBadgePlate, Vector3f(0, 0, 0), &countBadge), MenuLook::kBadge, 3);
    // The shadow: slightly to the lower right and dark, at z = -0.05. The light text follows at
    // -0.1; both have the same sorting order, so the depth puts the light one in front.
    b.Label(Menus::kCountLabels[1], "0", Vector3f(0.03f, -0.03f, -0.05f), &countBadge, Menus::kLabelCharacterSize * 0.7f, kMenuDark);
    b.Label(Menus::kCountLabels[0], "0", Vector3f(0, 0, -0.1f), &countBadge, Menus::kLabelCharacterSize * 0.7f, kMenuLight);
    // The menu writes its count into both labels through the badge's one-text label.
    b.Attach<Cobblecart::MultiTextLabel>(countBadge);
    countBadge.SetActive(false);
    // The promotion button; the menu hides it unless the configuration allows it.
    GameObject& promo = b.Button(Menus::kPromoButton, Menus::kPromoText, Vector3f(Menus::kPromoButtonAt[0], Menus::kPromoButtonAt[1], 0), &main, &menu, Cobblecart::MainMenu::kPromo);
    promo.GetTransform().SetLocalScale(Vector3f(0.8f, 0.8f, 1.0f));
    menu.promoButton = MenuWrap(promo);
    // Given the menu as its screen, so its close button sends kCloseNews and needs no callback.
    menu.overlayPrefab = MenuWrap(MenuDialog(b, Menus::kNewsOverlay, Menus::kNewsOverlayText, nullptr, &menu, Cobblecart::MainMenu::kCloseNews));
    AddSideMenu(b, main, menu);
    // The way to the debug screen, drawn only while a debug flag of the configuration is on.
    b.Attach<Cobblecart::DebugScreenButton>(b.Make(Manifest::DebugMenu::kButtonObject, Vector3f(0, 0, 0), &main));
    b.Button(Manifest::MenuCarousel::kButton, Manifest::MenuCarousel::kButtonText, Vector3f(Manifest::MenuCarousel::kButtonAt[0], Manifest::MenuCarousel::kButtonAt[1], 0), &main, &menu,
         Cobblecart::MainMenu::kShowroom)
        .GetTransform()
        .SetLocalScale(Vector3f(0.8f, 0.8f, 1.0f));
    namespace Meter = Manifest::GrowthMeter;
    b.Button(Meter::kMenuButton, Meter::kMenuButtonText, Vector3f(Meter::kMenuButtonAt[0], Meter::kMenuButtonAt[1], 0), &main, &menu, Cobblecart::MainMenu::kGrowthMeter)
        .GetTransform()
        .SetLocalScale(Vector3f(Meter::kMenuButtonScale, Meter::kMenuButtonScale, 1.0f));
    // The menu switches panels through this field and its siblings, racePanel, dailyPanel and the
    // rest.
    menu.mainPanel = MenuWrap(main);
    AddItemsAndGiftButtons(b, main, menu);
    // For content that other modules add to the panel. It runs last, when the panel and the
    // buttons they refer to exist.
    DailyMenuAuthoring decorations = MenuDailyAuthoring(b);
    AddDailyDecorator(decorations, main);
    AddCoinCounter(decorations, main);
    // Takes the daily button too, as the gate concerns that button and not just the panel.
    AddDailyLevelGate(decorations, main, dailyButton);
    AddMenuHiddenAcorn(decorations, main);
    AddRewardSlotMark(decorations, rewardsButton);
    AddMenuOnlineReward(decorations, main);
    return main;
}

// The settings panel, a prefab the menu makes its panel of.
GameObject& MakeSettingsPanel(MenuBuilder& b, Cobblecart::MainMenu& menu)
{
    // Made at base 0 and z = 0 like the main panel, which is why only one of the two should be
    // showing at a time.
    GameObject& settings = MenuPanel(b, Menus::kSettingsPanel, Menus::kSettingsText, 0.0f);
    b.Button(Menus::kSoundToggle, Menus::kSoundOnText, Vector3f(0, 0.5f, 0), &settings, &menu, Cobblecart::MainMenu::kToggleSound);
    // Close and the credits' button share the lowest row, each four fifths of a button wide.
    GameObject& closeSettings = b.Button(Menus::kCloseButton, Menus::kCloseText, Vector3f(2.0f, -2.5f, 0), &settings, &menu, Cobblecart::MainMenu::kCloseSettings);
    // Scales the label and the collider with the plate, so the credits' button fits beside it in
    // the row.
    closeSettings.GetTransform().SetLocalScale(Vector3f(0.8f, 0.8f, 1.0f));
    AddLinkButtons(b, settings, menu);
    DailyMenuAuthoring settingsAuthoring = MenuDailyAuthoring(b);
    AddNotificationToggle(settingsAuthoring, settings);
    AddSocialButton(settingsAuthoring, settings);
    AddMenuPanelLayout(settingsAuthoring, settings);
    // A prefab: the menu makes the panel of it at its start and finds the sound toggle there.
    menu.settingsPrefab = MenuWrap(settings);
    // Returned because MakeCreditsPanel adds one more button to this panel.
    return settings;
}

// The credits: opened from the settings (left of Close: the credits link holds the middle of the
// links' lower row), the roll rising behind a Back button.
GameObject& MakeCreditsPanel(MenuBuilder& b, Cobblecart::MainMenu& menu, GameObject& settings)
{
    // The button belongs to the settings panel, so that panel has to be made first. It stands at x
    // = -2, mirroring Close at x = 2.
    GameObject& creditsButton = b.Button(Manifest::Credits::kButton, Manifest::Credits::kButtonText, Vector3f(-2.0f, -2.5f, 0), &settings, &menu, Cobblecart::MainMenu::kCredits);
    creditsButton.GetTransform().SetLocalScale(Vector3f(0.8f, 0.8f, 1.0f));
    // A bare object without the usual plate and title; the credits content brings its own frame.
    GameObject& credits = b.Make(Manifest::Credits::kPanel, Vector3f(0, 0, 0), nullptr);
    // The material is made from the fonts' own, so the fonts need one.
    Material& shadowLook = MakeCreditsShadowLook(*b.fonts.material);
    b.Add(&shadowLook);
    b.content.assets.push_back(&shadowLook);
    // A third list beside the scene and the assets, for materials that draw glyphs.
    b.content.glyphMaterials.push_back(&shadowLook);
    DailyMenuAuthoring creditsAuthoring = MenuDailyAuthoring(b);
    AddCreditsRoll(creditsAuthoring, credits, shadowLook);
    AddCreditsVersionLine(creditsAuthoring, credits);
    AddCreditsFrame(creditsAuthoring, credits);
    b.Button(Manifest::Credits::kPrivacyButton, Manifest::Credits::kPrivacyButtonText, Vector3f(0.8f, -5.0f, -0.5f), &credits, &menu, Cobblecart::MainMenu::kCreditsPrivacy);
    // Uses the action that closes any panel, not the settings' own kCloseSettings.
    b.Button(Menus::kCloseButton, Menus::kCloseText, Vector3f(6.0f, -5.0f, -0.5f), &credits, &menu, Cobblecart::MainMenu::kClosePanel);
    menu.creditsPanel = MenuWrap(credits);
    return credits;
}

// The question whether to quit.
GameObject& MakeQuitConfirm(MenuBuilder& b, Cobblecart::MainMenu& menu)
{
    // The question stands in front of the main panel.
    b.orderBase = 10;
    // Stands at z = -1 with a base of 10, so its plate at 10, its buttons at 11 and its texts at
    // 15 cover the main panel's labels at 5 and the hint's hand at 8.
    GameObject& quit = MenuPanel(b, Menus::kQuitConfirm, Menus::kQuitText, -1.0f);
    b.Attach<Cobblecart::QuitPanel>(quit);
    b.Button(Menus::kQuitYesButton, Menus::kYesText, Vector3f(-2.6f, -1.5f, 0), &quit, &menu, Cobblecart::MainMenu::kQuitYes);
    b.Button(Menus::kQuitNoButton, Menus::kNoText, Vector3f(2.6f, -1.5f, 0), &quit, &menu, Cobblecart::MainMenu::kQuitNo);
    // Back to 0 for the panels that follow. This too is a fixed reset, so the function has to be
    // called at base 0.
    b.orderBase = 0;
    menu.quitConfirm = MenuWrap(quit);
    return quit;
}

// The saved machines driving by behind the menu, before a camera of their own that draws them
// and the sky first; the menu's camera draws the menu over them.
void AddMenuShowcaseView(MenuBuilder& b, GameObject& menuEye)
{
    namespace Showcase = Manifest::Showcase;
    // The showcase's content is made through the shop adapter, and AddMenuShowcase returns the
    // object this camera goes on.
    MenuShopAuthoring authoring(b);
    GameObject& eye = AddMenuShowcase(authoring);
    ::Camera* camera = static_cast<::Camera*>(AddComponent(eye, TypeOf<::Camera>()));
    // This camera fills the whole picture with the sky colour first, so the menu's camera must not
    // clear it again afterwards.
    camera->SetClearFlags(::Camera::kClearSolidColor);
    const float* sky = Menus::kBackground;
    camera->SetBackgroundColor(ColorRGBAf(sky[0], sky[1], sky[2], sky[3]));
    camera->SetOrthographic(true);
    // The half height of the widest view; the backdrop's scale below is meant to cover it.
    camera->SetOrthographicSize(Cobblecart::ShowcaseDirector::kWideSize);
    camera->SetFar(Showcase::kCameraFar);
    // The depth decides which camera draws first, and this one has to be below the menu camera's.
    camera->SetDepth(Showcase::kCameraDepth);
    // Not the menu's layer: its texts and buttons are the menu camera's alone.
    camera->SetCullingMask(~(1u << menuEye.GetLayer()));
    // Listed by hand because AddComponent, unlike Attach, does not file the component in the
    // scene.
    b.Add(camera);
    // The sky goes with the showcase's camera, grown to its widest view.
    GameObject& back = b.Make("Backdrop", Vector3f(0, 0, Showcase::kBackdropDistance), &eye);
    back.GetTransform().SetLocalScale(Vector3f(Showcase::kBackdropScale, Showcase::kBackdropScale, 1.0f));
    // This camera leaves out the menu's layer, so the sky has to be on another one to be drawn by
    // it.
    back.SetLayer(Manifest::Level::kNoTapLayer);
    b.Picture(back, MenuLook::kBackdrop, -10);
    // The sky that Camera made would be drawn by the menu's camera over the showcase and hide it.
    b.backdrop->SetActive(false);
    // Nor the depth: the menu's sprites are nearer in their camera's range than anything of the
    // showcase in its own, and a clear inside the frame's pass costs a device a drawn quad.
    menuEye.QueryComponent<::Camera>()->SetClearFlags(::Camera::kClearNothing);
}

void MenuMakeMainMenu(MenuBuilder& b)
{
    b.BeginScene(Menus::kMainMenuScene);
    // The inner call runs first and sets the builder's backdrop, which AddMenuShowcaseView then
    // switches off.
    AddMenuShowcaseView(b, b.Camera());
    GameObject& root = b.Make(Menus::kMainMenuObject, Vector3f(0, 0, 0), nullptr);
    // The script that nearly all buttons of this scene report to; it has to exist before the
    // panels, which store themselves in its fields.
    Cobblecart::MainMenu& menu = b.Attach<Cobblecart::MainMenu>(root);
    // At the menu's start it puts the hidden trigger before the camera.
    b.Attach<Cobblecart::MenuPrefabSpawner>(root);
    // The menu's start-up work, and the note it makes of its prefab (kept inactive) once the
    // promotion panel shows after the game's services are up.
    Cobblecart::StartupHooks& hooks = b.Attach<Cobblecart::StartupHooks>(b.Make(Menus::kStartupHooksObject, Vector3f(0, 0, 0), nullptr));
    GameObject& note = b.Make(Menus::kStartupNote, Vector3f(0, 0, 0), nullptr);
    // Only a marker object without content; the hooks script gets it as a prefab.
    note.SetActive(false);
    hooks.notePrefab = MenuWrap(note);
    MenuShopAuthoring cloudAuthoring(b);
    AddMenuClouds(cloudAuthoring);
    // The panels are made in this order because the credits need the settings panel for their
    // button, and the hint needs the play button.
    GameObject& main = MakeMainPanel(b, menu);
    GameObject& settings = MakeSettingsPanel(b, menu);
    GameObject& credits = MakeCreditsPanel(b, menu, settings);
    GameObject& quit = MakeQuitConfirm(b, menu);
    // The shop panel is the purchase manager's (boot scene): the menu takes it from there.
    MenuShopAuthoring shopAuthoring(b);
    // Hangs on the main panel and therefore shows and hides with it.
    MakeRegionBarContent(shopAuthoring, main);
    MakeRewardPopupContent(shopAuthoring);

    // Daily and rewards are built alike: plate and title, the module's content, a Close button
    // sending kClosePanel, then the menu's field.
    GameObject& daily = MenuPanel(b, Menus::kDailyPanel, Menus::kDailyText, 0.0f);
    DailyMenuAuthoring dailyAuthoring = MenuDailyAuthoring(b);
    AddDailyBoard(dailyAuthoring, daily);
    b.Button(Menus::kCloseButton, Menus::kCloseText, Vector3f(0, -2.5f, 0), &daily, &menu, Cobblecart::MainMenu::kClosePanel);
    menu.dailyPanel = MenuWrap(daily);

    GameObject& rewards = MenuPanel(b, Manifest::Offers::kRewardsPanel, Manifest::Offers::kRewardsText, 0.0f);
    DailyMenuAuthoring rewardsAuthoring = MenuDailyAuthoring(b);
    // Receives the panel as parent, so its content appears and disappears with the panel.
    AddRewardsPanelContent(rewardsAuthoring, rewards);
    b.Button(Menus::kCloseButton, Menus::kCloseText, Vector3f(0, -2.5f, 0), &rewards, &menu, Cobblecart::MainMenu::kClosePanel);
    menu.rewardsPanel = MenuWrap(rewards);
    GameObject& race = MenuRaceLobby(b, menu);
    // Switched off at the end, in one place, after all content is attached. A new panel of this
    // scene has to join the list, or it would lie over the main panel from the start.
    for (GameObject* panel : {&settings, &quit, &daily, &rewards, &credits, &race})
        panel->SetActive(false);
}

void MenuMakeEpisodeSelect(MenuBuilder& b)
{
    b.BeginScene(Menus::kEpisodeSelectScene);
    b.Camera();
    GameObject& root = b.Make(Menus::kEpisodeScreen, Vector3f(0, 0, 0), nullptr);
    // The scroller is the screen of this scene: the Back button and the episode template both
    // report to it.
    Cobblecart::LevelPageScroller& scroller = b.Attach<Cobblecart::LevelPageScroller>(root);
    // An empty child by a fixed name, the place for the pages the scroller fills.
    b.Make(Menus::kPageContent, Vector3f(0, 0, 0), &root);
    b.Label(Menus::kTitle, "Choose an episode", Vector3f(0, 4.9f, -0.1f), &root, Menus::kTitleCharacterSize * 0.8f, kMenuLight);
    b.Button(Menus::kBackButton, Menus::kCloseText, Vector3f(-5.5f, -4.6f, 0), &root, &scroller, Cobblecart::LevelPageScroller::kBack);
    // One set of callbacks for the sun, the balloon, the ad banner and the badge's pulse.
    DailyMenuAuthoring sunAuthoring = MenuDailyAuthoring(b);
    AddEpisodeSelectSun(sunAuthoring);
    AddEpisodeSelectBalloon(sunAuthoring);
    AddEpisodeSelectAdBanner(sunAuthoring);

    // The episode's button, a template the scroller copies onto its pages.
    GameObject& button = b.Make(Menus::kEpisodeButton, Vector3f(0, 0, 0), nullptr);
    GameObject& background = b.Make(Menus::kEpisodeBackground, Vector3f(0, 0, 0.1f), &button);
    b.Picture(background, MenuLook::kPanel);
    background.GetTransform().SetLocalScale(Vector3f(0.5f, 0.6f, 1.0f));
    BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    // The background's size written out: the panel look is 10 by 9 units, and scales of 0.5 and
    // 0.6 make 5 by 5.4. A new scale above needs a new size here.
    box.SetSize(Vector3f(5.0f, 5.4f, 0.2f));
    b.Add(&box);
    // Two scripts share the template: this one sends the press to the scroller, and EpisodeButton
    // holds what the button stands for and how it looks.
    Cobblecart::MenuButton& press = b.Attach<Cobblecart::MenuButton>(button);
    press.screen = &scroller;
    press.action = Cobblecart::LevelPageScroller::kOpenSet;
    Cobblecart::EpisodeButton& episode = b.Attach<Cobblecart::EpisodeButton>(button);
    episode.setKind = Cobblecart::EpisodeButton::kEpisode;
    // The first episode; the template is set up for this one.
    episode.episodeIndex = 0;
    episode.tint = ZizavEngine::Color {1.0f, 0.97f, 0.88f, 1.0f};
    episode.sceneName = System::String::New("");
    b.Label(Menus::kButtonLabel, Manifest::Episode::kEpisodeName, Vector3f(0, 1.2f, -0.1f), &button, Menus::kLabelCharacterSize * 1.3f, kMenuDark);
    GameObject& star = b.Make("StarIcon", Vector3f(-0.9f, -0.6f, -0.1f), &button);
    b.Picture(star, MenuLook::kGoldStar, 2);
    b.Label(Menus::kEpisodeStarsLabel, "0/0", Vector3f(0.4f, -0.6f, -0.1f), &button, Menus::kLabelCharacterSize, kMenuDark);
    // An empty object at the upper right corner that marks where the badge goes.
    b.Make(Menus::kBadgeAnchor, Vector3f(1.8f, 2.2f, -0.2f), &button);
    // The template stays off; the copies are what the player sees.
    button.SetActive(false);
    // The badge, the lock and the extra are separate roots, each switched off, and are tied to the
    // template only by the prefab fields set below.
    GameObject& badge = b.Make("NewBadge", Vector3f(0, 0, 0), nullptr);
    b.Picture(badge, MenuLook::kBadge, 3);
    b.Label(Menus::kButtonLabel, "New", Vector3f(0, 0, -0.1f), &badge, Menus::kLabelCharacterSize * 0.7f, kMenuLight);
    AddNewBadgePulse(sunAuthoring, badge);
    badge.SetActive(false);
    GameObject& lock = b.Make("EpisodeLock", Vector3f(0, 0, 0), nullptr);
    b.Picture(lock, MenuLook::kLock, 3);
    lock.SetActive(false);
    GameObject& extra = b.Make(Menus::kEpisodeExtra, Vector3f(0, 0, 0), nullptr);
    b.Attach<Cobblecart::EpisodeButtonExtra>(extra);
    extra.SetActive(false);
    // A dot holds both of its looks as children, the gold star for the current page and the plain
    // dot for the rest. PageDot is there to choose between them.
    GameObject& dot = b.Make("PageDot", Vector3f(0, 0, 0), nullptr);
    GameObject& on = b.Make("On", Vector3f(0, 0, 0), &dot);
    b.Picture(on, MenuLook::kGoldStar, 2);
    GameObject& off = b.Make("Off", Vector3f(0, 0, 0), &dot);
    b.Picture(off, MenuLook::kDot, 2);
    b.Attach<Cobblecart::PageDot>(dot);
    dot.SetActive(false);
    episode.newBadgePrefab = MenuWrap(badge);
    episode.lockPrefab = MenuWrap(lock);
    episode.extraPrefab = MenuWrap(extra);
    // A list of button templates with a single entry, one for each episode offered.
    scroller.buttons = plat::do2rur::NewArray<ZizavEngine::GameObject*>(1);
    (*scroller.buttons)[0] = MenuWrap(button);
    scroller.dotPrefab = MenuWrap(dot);
    // The smallest and the largest spacing are equal, so the distance between buttons is fixed at
    // 6 units. That leaves a gap of 1 between buttons 5 units wide.
    scroller.minSpacing = 6.0f;
    scroller.maxSpacing = 6.0f;
    scroller.edgeMargin = 0.65f;
    scroller.sideMargin = 0.5f;
}

void MenuMakeLevelSelect(MenuBuilder& b)
{
    b.BeginScene(Menus::kLevelSelectScene);
    // Takes its own z, as this scene's arrows and effect stand at depths of their own.
    b.Camera(Menus::kLevelSelectCameraZ);
    GameObject& root = b.Make(Menus::kLevelScreen, Vector3f(0, 0, 0), nullptr);
    // Two scripts on one object: the screen answers the buttons and holds the prefabs, and select
    // is the part the level buttons are tied to. The screen is given select below.
    Cobblecart::EpisodeSelectionScreen& screen = b.Attach<Cobblecart::EpisodeSelectionScreen>(root);
    Cobblecart::LevelSelectScreen& select = b.Attach<Cobblecart::LevelSelectScreen>(root);
    screen.levelSelect = &select;
    // The level buttons on one page; a group of 16 levels would need a second page.
    screen.levelsPerPage = 15;
    screen.episodeIndex = 0;
    // The story plays before the first level the player opens.
    screen.cutscene = plat::do2rur::New<Cobblecart::CutsceneEntry>();
    // The scene to play and the key that remembers it was seen go together; without the key the
    // story could not be told from one not yet played.
    screen.cutscene->hasCutscene = true;
    screen.cutscene->sceneName = System::String::New(Manifest::StoryScene::kScene);
    screen.cutscene->seenKey = System::String::New(Manifest::StoryScene::kCutsceneSeenKey);
    b.Make(Menus::kButtonGrid, Vector3f(0, 0, 0), &root);
    b.Label(Menus::kTitle, Manifest::Episode::kEpisodeName, Vector3f(0, 5.0f, -0.1f), &root, Menus::kTitleCharacterSize * 0.8f, kMenuLight);
    b.Button(Menus::kBackButton, Menus::kCloseText, Vector3f(-5.5f, -4.6f, 0), &root, &screen, Cobblecart::EpisodeSelectionScreen::kBack);
    DailyMenuAuthoring leagueAuthoring = MenuDailyAuthoring(b);
    // Takes the screen as well as its root, because the button works with the screen's data.
    AddLeagueButton(leagueAuthoring, root, screen);
    // Uses the backdrop that Camera made for this very scene; taken before that call it would be
    // the sky of the scene built earlier.
    screen.background = MenuWrap(*b.backdrop);
    // A board behind the second page's buttons; its first child carries the teaser, a padlock
    // and a star after the last page.
    GameObject& board = b.Make(Menus::kPageDecoration, Vector3f(0, 0, 0), nullptr);
    // Made before the plate, so that it is the board's first child, which is where the teaser is
    // looked for.
    b.Make(Menus::kTeaserAnchor, Vector3f(Menus::kTeaserAnchorX, 0, 0), &board);
    GameObject& plate = b.Make("Plate", Vector3f(0, 0, 0), &board);
    // The plate is scaled and not the board, so a teaser hung on the anchor keeps its shape.
    plate.GetTransform().SetLocalScale(Vector3f(Menus::kPageBoardScale[0], Menus::kPageBoardScale[1], 1.0f));
    // Order -5 lies between the sky at -10 and the level plates at 1; the teaser's padlock and
    // star at -4 and -3 draw just over the board.
    b.Picture(plate, MenuLook::kPanel, -5);
    board.SetActive(false);
    screen.pageDecorationPrefab = MenuWrap(board);
    screen.hasFirstPageDecoration = true;
    GameObject& teaser = b.Make(Menus::kTeaser, Vector3f(0, 0, 0), nullptr);
    GameObject& padlock = b.Make("Padlock", Vector3f(0, 0, 0), &teaser);
    padlock.GetTransform().SetLocalScale(Vector3f(2.5f, 2.5f, 1.0f));
    b.Picture(padlock, MenuLook::kLock, -4);
    GameObject& star = b.Make("Star", Vector3f(0.9f, 0.9f, -0.1f), &teaser);
    star.GetTransform().SetLocalScale(Vector3f(1.6f, 1.6f, 1.0f));
    b.Picture(star, MenuLook::kGoldStar, -3);
    teaser.SetActive(false);
    screen.teaserPrefab = MenuWrap(teaser);
    // The burst played over the screen when a level group was just unlocked.
    GameObject& effect = b.Make(Menus::kOpeningEffect, Vector3f(0, 0, Menus::kOpeningEffectZ), &root);
    // Lists the particle components in the scene itself, so only the object is made through the
    // builder.
    AddEffectParticles(effect, b.scene->objects);
    effect.SetActive(false);
    screen.effectPrefab = MenuWrap(effect);
    // The page arrows: shown by the screen once a page has settled and there is a page their way.
    for (const bool next : {false, true})
    {
        // The first pass makes the arrow to the previous page at -kArrowX, the second the one to
        // the next page at the mirrored place.
        GameObject& arrow = b.Make(next ? Menus::kNextArrow : Menus::kPreviousArrow, Vector3f(next ? Menus::kArrowX : -Menus::kArrowX, Menus::kArrowY, Menus::kArrowZ), &root);
        const MenuLook look = next ? MenuLook::kArrow : MenuLook::kArrowPrevious;
        b.Picture(arrow, look, 3);
        BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(arrow, TypeOf<BoxCollider>()));
        // Uses the size of the arrow's own look, so the touch area fits the picture on either
        // side.
        box.SetSize(Vector3f(MenuStyleOf(look).worldWidth, MenuStyleOf(look).worldHeight, 0.2f));
        b.Add(&box);
        Cobblecart::MenuButton& press = b.Attach<Cobblecart::MenuButton>(arrow);
        press.screen = &screen;
        // The two arrows differ in look, side and action; the field each is stored in, nextButton
        // or previousButton, is chosen by the same flag.
        press.action = next ? Cobblecart::EpisodeSelectionScreen::kNextPage : Cobblecart::EpisodeSelectionScreen::kPreviousPage;
        arrow.SetActive(false);
        (next ? screen.nextButton : screen.previousButton) = MenuWrap(arrow);
    }

    // The level button template: a plate, its number, three stars of each look, the lock and
    // the best time.
    for (const bool bonus : {false, true})
    {
        // Two templates are made with the same parts, first the ordinary one and then the bonus
        // one, and stored in openButtonPrefab and altButtonPrefab.
        GameObject& button = b.Make(bonus ? "BonusButtonTemplate" : Menus::kLevelButtonTemplate, Vector3f(0, 0, 0), nullptr);
        b.Picture(button, MenuLook::kWideButton, 1);
        if (bonus)
            button.GetTransform().SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
        BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
        box.SetSize(Vector3f(MenuStyleOf(MenuLook::kWideButton).worldWidth, MenuStyleOf(MenuLook::kWideButton).worldHeight, 0.2f));
        b.Add(&box);
        Cobblecart::MenuButton& press = b.Attach<Cobblecart::MenuButton>(button);
        press.screen = &screen;
        Cobblecart::LevelButton& level = b.Attach<Cobblecart::LevelButton>(button);
        // Ties the button to the selection script on the screen's object; the press itself goes to
        // the screen.
        level.levelSelect = &select;
        level.levelName = System::String::New("");
        b.Label(Menus::kButtonLabel, "1", Vector3f(0, 0.15f, -0.1f), &button, Menus::kTitleCharacterSize * 0.8f, kMenuLight);
        // The template's parts are not stored in fields of the level script here, so their names
        // are what identifies them. Renaming one means changing whoever looks it up.
        GameObject& padlock = b.Make(Menus::LockRootChildName, Vector3f(0, 0.1f, -0.1f), &button);
        b.Picture(padlock, MenuLook::kLock, 2);
        b.Attach<Cobblecart::LockVisual>(padlock);
        // Below the padlock: a star and the group's stars over those the bonus level needs.
        GameObject& hintStar = b.Make(Menus::kLockHintStar, Vector3f(-0.55f, -0.6f, -0.15f), &button);
        b.Picture(hintStar, MenuLook::kGoldStar, 2);
        // The hint star and its text stay off at first, since they share the row with the button's
        // own stars.
        hintStar.SetActive(false);
        GameObject& hint = b.Label(Menus::kLockHintText, "0/0", Vector3f(0.2f, -0.6f, -0.15f), &button, Menus::kLabelCharacterSize * 0.7f, kMenuLight);
        hint.SetActive(false);
        // Six children for three places: i % 3 gives x = -0.55, 0 and 0.55, the first three silver
        // and the last three gold. Child 4, for example, is the gold star in the middle, right
        // over silver star 1.
        for (int i = 0; i < 6; ++i)
        {
            GameObject& star = b.Make(Menus::StarChildNames[i], Vector3f(-0.55f + 0.55f * (i % 3), -0.6f, -0.15f), &button);
            b.Picture(star, i < 3 ? MenuLook::kStar : MenuLook::kGoldStar, 2);
            // All six start off. Silver and gold of one place have the same order and depth, so
            // just one of the pair should be on.
            star.SetActive(false);
        }
        // The frame lies under the time's text and is a separate child, so the two have to be
        // switched together.
        GameObject& frame = b.Make(Menus::BestTimeFrameChildName, Vector3f(0, -1.25f, -0.05f), &button);
        b.Picture(frame, MenuLook::kBadge, 1);
        frame.SetActive(false);
        GameObject& time = b.Label(Menus::BestTimeChildName, "00:00.00", Vector3f(0, -1.25f, -0.1f), &button, Menus::kLabelCharacterSize * 0.6f, kMenuLight);
        time.SetActive(false);
        // The price tag over the plate's top, drawn only while the button offers its level for coins.
        GameObject& tag = b.Make(Menus::PriceTagChildName, Vector3f(0, 0.85f, -0.12f), &button);
        tag.GetTransform().SetLocalScale(Vector3f(0.6f, 0.6f, 1.0f));
        // The renderer is switched off and the object left active, unlike the other parts, so
        // scripts on the tag or under it could still run while it is not drawn.
        b.Picture(tag, MenuLook::kBadge, 2).SetEnabled(false);
        GameObject& tagPrice = b.Label(Menus::kPriceTagLabel, "0", Vector3f(0, 0, -0.01f), &tag, Menus::kLabelCharacterSize, kMenuLight);
        tagPrice.SetActive(false);
        // A touch on a locked button wiggles it about the view axis, dying down.
        AnimationClip& wiggle = *CreateObjectOfType<AnimationClip>();
        wiggle.SetName(Menus::kLockedWiggleClip);
        // Legacy, as with the side menu's clips, so that an Animation component can play it.
        wiggle.SetLegacy(true);
        wiggle.SetSampleRate(30.0f);
        wiggle.SetWrapMode(1);
        b.Add(&wiggle);
        b.content.assets.push_back(&wiggle);
        // Swings to one side, then the other, then half as far, and ends at 0 so that the button
        // comes to rest upright.
        constexpr float kWiggleDegrees[] = {0.0f, 8.0f, -8.0f, 4.0f, 0.0f};
        QuaternionCurve wiggleTurn;
        KeyframeTpl<Quaternionf> wiggleKeys[std::size(kWiggleDegrees)];
        for (size_t i = 0; i < std::size(kWiggleDegrees); ++i)
        {
            // Half the angle in radians, which the quaternion wants: 8 degrees give 8 * pi / 360 =
            // 0.0698.
            const float half = kWiggleDegrees[i] * 3.14159265f / 360.0f;
            // The keys are evenly spread: five angles make four steps, so they fall at 0, 1/4,
            // 1/2, 3/4 and the whole of the length. Adding an angle needs no other change.
            wiggleKeys[i] = KeyframeTpl<Quaternionf>(Menus::kLockedWiggleLength * float(i) / float(std::size(kWiggleDegrees) - 1), Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half)));
        }
        wiggleTurn.curve.Assign(wiggleKeys, wiggleKeys + std::size(kWiggleDegrees));
        wiggle.GetRotationCurves().push_back(wiggleTurn);
        // The clip goes into a field and not onto the template, which gets no Animation component
        // here. Each of the two templates has its own clip.
        level.lockedClip = static_cast<ZizavEngine::AnimationClip*>(Scripting::ScriptingWrapperFor(&wiggle));
        button.SetActive(false);
        (bonus ? screen.altButtonPrefab : screen.openButtonPrefab) = MenuWrap(button);
    }
    // A page's dot, lit while its page shows.
    GameObject& dot = b.Make("PageDot", Vector3f(0, 0, 0), nullptr);
    // These two children take the names that the page grid knows its looks by, not "On" and "Off"
    // as in the episode select.
    GameObject& on = b.Make(Manifest::PageGrid::SelectedLookName, Vector3f(0, 0, 0), &dot);
    b.Picture(on, MenuLook::kGoldStar, 2);
    GameObject& off = b.Make(Manifest::PageGrid::NormalLookName, Vector3f(0, 0, 0), &dot);
    b.Picture(off, MenuLook::kDot, 2);
    b.Attach<Cobblecart::PageDot>(dot);
    dot.SetActive(false);
    screen.pageDotPrefab = MenuWrap(dot);
    DailyMenuAuthoring markers = MenuDailyAuthoring(b);
    // Comes last, when the screen's prefabs and buttons are in place.
    AddRewardMarkers(markers, screen);
}

// The items screen: the feeding game under the menus' camera.
void MenuMakeFeeding(MenuBuilder& b)
{
    b.BeginScene(Manifest::Items::kItemsScene);
    b.Camera();
    // The root is handed to the feeding module, which puts its content and scripts on it.
    GameObject& root = b.Make("FeedingGame", Vector3f(0, 0, 0), nullptr);
    DailyMenuAuthoring authoring = MenuDailyAuthoring(b);
    // Has to run before the search below, since the items screen script is attached here and not
    // by this function.
    MakeFeedingContent(authoring, root);
    // The way back for a player without a back key.
    if (Cobblecart::ItemsScreen* screen = MenuScriptOf<Cobblecart::ItemsScreen>(root))
    {
        // In the lower left corner, clear of the item row.
        GameObject& back = b.Button(Menus::kBackButton, Menus::kCloseText, Vector3f(-5.8f, -4.9f, 0), &root, screen, Cobblecart::ItemsScreen::kBack);
        // Shrinks the plate, the label and the touch area alike, leaving more room for the items.
        back.GetTransform().SetLocalScale(Vector3f(0.8f, 0.8f, 1.0f));
        AddItemPreviewPanel(authoring, root, *screen);
    }
}

// The debug screen: the testers' menu under the menus' camera, with its device line at the top.
void MenuMakeDebugMenu(MenuBuilder& b)
{
    namespace Debug = Manifest::DebugMenu;
    // The smallest of the scenes: one label and one script, with the rest left to the debug menu
    // itself.
    b.BeginScene(Debug::kScene);
    b.Camera();
    GameObject& root = b.Make(Debug::kObject, Vector3f(0, 0, 0), nullptr);
    // Shows the default device name until the script writes another through deviceLabel.
    GameObject& line = b.Label(Debug::kDeviceLabel, Debug::kDefaultDeviceName, Vector3f(0, Debug::kDeviceLabelY, -0.1f), &root, Menus::kLabelCharacterSize, kMenuLight);
    Cobblecart::DebugMenu& menu = b.Attach<Cobblecart::DebugMenu>(root);
    menu.deviceLabel = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(line.QueryComponent<TextRenderingPrivate::TextMesh>()));
}
}

// The showroom: a strip of pages the player drags sideways; the centred page is the one pressed.
void MenuMakeShowroom(MenuBuilder& b)
{
    namespace Showroom = Manifest::MenuCarousel;
    b.BeginScene(Showroom::kScene);
    b.Camera();
    GameObject& root = b.Make(Showroom::kScreen, Vector3f(0, 0, 0), nullptr);
    b.Label(Menus::kTitle, Showroom::kTitleText, Vector3f(0, 4.9f, -0.1f), &root, Menus::kTitleCharacterSize * 0.8f, kMenuLight);
    // An empty child that the carousel puts its pages under, found by its name.
    b.Make(Showroom::kContainerChild, Vector3f(0, 0, 0), &root);
    Cobblecart::Menus::PageCarousel& carousel = b.Attach<Cobblecart::Menus::PageCarousel>(root);
    // Set from the manifest; the carousel measures distances from the centre against it.
    carousel.falloffDistance = Showroom::kFalloffDistance;
    // The way back a touch has (it has no escape key), where the other screens keep theirs.
    b.Button(Menus::kBackButton, Menus::kCloseText, Vector3f(-5.5f, -4.6f, 0), &root, &carousel, Cobblecart::Menus::PageCarousel::kBack);
    // Needed for its world size, by which the page backgrounds are scaled.
    const MenuLookStyle& panel = MenuStyleOf(MenuLook::kPanel);
    const float width = Showroom::kPageSize[0];
    const float height = Showroom::kPageSize[1];
    // One slot for each title, so a new title in the manifest gives a new page without a change
    // here.
    carousel.pages = plat::do2rur::NewArray<ZizavEngine::GameObject*>(std::int32_t(std::size(Showroom::kPageTitles)));
    for (size_t i = 0; i < std::size(Showroom::kPageTitles); ++i)
    {
        // A template without a parent, named after its title and filled with a plate, a caption
        // and a star.
        GameObject& page = b.Make(Showroom::kPageTitles[i], Vector3f(0, 0, 0), nullptr);
        GameObject& background = b.Make(Menus::kEpisodeBackground, Vector3f(0, 0, 0.1f), &page);
        b.Picture(background, MenuLook::kPanel);
        // Wanted size over the look's own size. The panel is 10 units wide, so a page of 4 would
        // get a scale of 0.4; only the background is scaled.
        background.GetTransform().SetLocalScale(Vector3f(width / panel.worldWidth, height / panel.worldHeight, 1.0f));
        BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(page, TypeOf<BoxCollider>()));
        // On the page itself, which is not scaled, so the sizes go in as they are.
        box.SetSize(Vector3f(width, height, 0.2f));
        b.Add(&box);
        // The page's size as the strip measures it, in reference pixels.
        Cobblecart::MeshSprite& size = b.Attach<Cobblecart::MeshSprite>(page);
        // Converts units to reference pixels. Adding 0.5 before the cast rounds to the nearest
        // whole pixel, as the cast alone would cut 153.6 down to 153.
        size.width = std::int32_t(width * Cobblecart::ScreenScale::kReferencePixels / Cobblecart::ScreenScale::kReferenceUnits + 0.5f);
        size.height = std::int32_t(height * Cobblecart::ScreenScale::kReferencePixels / Cobblecart::ScreenScale::kReferenceUnits + 0.5f);
        // The collider has its size already and must not be fitted to the sprite.
        size.fitCollider = false;
        b.Label(Menus::kButtonLabel, Showroom::kPageTitles[i], Vector3f(0, 0.8f, -0.1f), &page, Menus::kLabelCharacterSize * 0.8f, kMenuDark);
        GameObject& star = b.Make("StarIcon", Vector3f(0, -0.6f, -0.1f), &page);
        b.Picture(star, MenuLook::kGoldStar, 2);
        page.SetActive(false);
        (*carousel.pages)[std::int32_t(i)] = MenuWrap(page);
    }
}

// The growth meter's screen: the meter with its buttons under a camera far enough back for the
// meter's dialog, which stands in front of it.
void MenuMakeGrowthMeter(MenuBuilder& b)
{
    namespace Meter = Manifest::GrowthMeter;
    b.BeginScene(Meter::kScene);
    // Farther back than the default so that objects standing well in front of the meter are still
    // in view; with an orthographic camera nothing looks smaller for it.
    GameObject& eye = b.Camera(-20.0f);
    GameObject& root = b.Make(Meter::kScreen, Vector3f(0, 0, 0), nullptr);
    GameObject& title = b.Label(Menus::kTitle, Meter::kTitleText, Vector3f(0, 4.9f, -0.1f), &root, Menus::kTitleCharacterSize * 0.8f, kMenuLight);
    GameObject& holder = b.Make(Meter::kHolder, Vector3f(0, -0.1f, 0), &root);
    // Enlarges the meter alone. The buttons and hints hang on the root, so their places are given
    // in plain units.
    holder.GetTransform().SetLocalScale(Vector3f(1.8f, 1.8f, 1.0f));
    Cobblecart::GrowthMeterScreen& screen = b.Attach<Cobblecart::GrowthMeterScreen>(root);
    // The meter reports its closing to this screen by the given action. The fonts, the material
    // and both lists are passed on, so it files its objects itself.
    screen.meter = &AddGrowthMeterToScene(b.scene->objects, b.content.assets, holder, b.fonts, b.spriteLook, screen, Cobblecart::GrowthMeterScreen::kClose);
    // In front of the meter, below it.
    b.orderBase = 50;
    // The four buttons run from left to right, 3.2 units apart. The table order is also their
    // order in listedObjects.
    const struct
    {
        const char* name;
        const char* text;
        float x;
        std::int32_t action;
    } buttons[] = {{Meter::kFeedButton, Meter::kFeedText, -4.8f, Cobblecart::GrowthMeterScreen::kFeed},
        {Meter::kCollectButton, Meter::kCollectText, -1.6f, Cobblecart::GrowthMeterScreen::kCollect}, {Meter::kShopButton, Meter::kShopText, 1.6f, Cobblecart::GrowthMeterScreen::kShop},
        {Meter::kBackButton, Meter::kBackText, 4.8f, Cobblecart::GrowthMeterScreen::kBack}};
    // The shop stands in the meter's place: the screen's title and buttons step aside with it.
    screen.meter->listedObjects = plat::do2rur::NewArray<ZizavEngine::GameObject*>(std::int32_t(std::size(buttons)) + 1);
    (*screen.meter->listedObjects)[0] = MenuWrap(title);
    // Slot 0 holds the title, so the buttons fill slots 1 to 4 of the five.
    std::int32_t listed = 1;
    for (const auto& entry : buttons)
    {
        GameObject& button = b.Button(entry.name, entry.text, Vector3f(entry.x, -5.1f, -0.5f), &root, &screen, entry.action);
        // Keeps neighbours from touching, as they stand only 3.2 units apart.
        button.GetTransform().SetLocalScale(Vector3f(0.62f, 0.62f, 1.0f));
        (*screen.meter->listedObjects)[listed++] = MenuWrap(button);
    }
    // The level-up sequence brings the screen's camera down onto the meter.
    screen.meter->cameraOffset = &b.Attach<Cobblecart::CameraOffset>(eye);
    // The hints the meter refreshes as its reward is put away: feed and collect (the holder's
    // scale and place taken into the screen's). No play hint: its play area has no view to open.
    Cobblecart::MeterHints& hints = b.Attach<Cobblecart::MeterHints>(root);
    // Makes a hint that starts switched off and returns it in the form the fields take. It is
    // called while the base is 50, so the texts draw at 55.
    const auto hint = [&](const char* name, float x, float y) {
        GameObject& made = b.Label(name, Meter::kHintText, Vector3f(x, y, -0.6f), &root, Menus::kTitleCharacterSize * 0.8f, kMenuLight);
        made.SetActive(false);
        return MenuWrap(made);
    };
    // The x of each hint is that of its button, feed at -4.8 and collect at -1.6, and y = -4.1 is
    // one unit above the row. Moving a button means moving its hint.
    hints.feedHint = hint(Meter::kFeedHint, -4.8f, -4.1f);
    hints.collectHint = hint(Meter::kCollectHint, -1.6f, -4.1f);
    screen.meter->hints = &hints;
    // Reset for the next scene, since BeginScene does not do it.
    b.orderBase = 0;
}

// The story scene, under the menus' camera.
void MenuMakeStory(MenuBuilder& b)
{
    namespace Story = Manifest::StoryScene;
    b.BeginScene(Story::kScene);
    b.Camera();
    GameObject& root = b.Make(Story::kScreen, Vector3f(0, 0, 0), nullptr);
    // The cues go to the story by position, so their order has to stay that of the manifest.
    std::vector<ZizavEngine::AudioSource*> cues;
    // Without a sound resource the list still has kCueCount entries, each of them null.
    for (int i = 0; i < Story::kCueCount; ++i)
        cues.push_back(MenuChime(b, root, Story::kCueNames[i], Story::kCuePitches[i]));
    DailyMenuAuthoring authoring = MenuDailyAuthoring(b);
    // The finished cues are passed in along with the root they hang on.
    AddStoryScreen(authoring, root, cues);
}

// The weekly league's scene: its leaderboard dialog under the menus' camera.
void MenuMakeLeagues(MenuBuilder& b)
{
    // The dialog is the whole content of the scene, so there is nothing here but a camera and a
    // root for it.
    b.BeginScene(Manifest::Flow::kScreen10Scene);
    b.Camera();
    GameObject& root = b.Make("LeagueScreen", Vector3f(0, 0, 0), nullptr);
    DailyMenuAuthoring authoring = MenuDailyAuthoring(b);
    AddLeagueDialog(authoring, root);
}

// The entry point: fills content with all menu scenes. Fonts and sprite material are only referred
// to and have to be ready beforehand; content.soundResource has to be set before the call if the
// chimes are wanted.
void MakeMenuContent(MenuContent& content, const FontContent& fonts, Material& spriteLook)
{
    // One builder for all scenes, so its sorting base runs through them; each maker leaves it at
    // 0.
    MenuBuilder builder(content, fonts, spriteLook);
    // Room for all scenes at once, so that adding one does not move those already made.
    content.scenes.reserve(std::size(Manifest::kMenuSceneIndices));
    // The calls set the order of content.scenes, so a scene added or moved here changes the
    // position of those after it.
    MenuMakeBoot(builder);
    MenuMakeMainMenu(builder);
    MenuMakeEpisodeSelect(builder);
    MenuMakeLevelSelect(builder);
    MenuMakeFeeding(builder);
    MenuMakeDebugMenu(builder);
    MenuMakeShowroom(builder);
    MenuMakeGrowthMeter(builder);
    MenuMakeStory(builder);
    MenuMakeLeagues(builder);
}
