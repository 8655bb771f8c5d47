/*
 * Draws the reward boxes, icons and plates in code, builds the game objects of the reward flow
 * from them and writes the loot table of the boxes as JSON. A picture goes from coloured shapes to
 * a canvas, then to a texture, sprite and renderer, which are passed to the kit. MakeRewardContent
 * hangs its objects under one inactive holder and works from small parts to large ones: models and
 * icons first, then the frame, the stage that uses the frame, the screen that uses the stage, and
 * the slot. What other code needs is reached through the catalog's fields. RewardBoxContentsText
 * stands apart and shares just the numbering of the box types.
 */
#include "Tools/DataGen/services/RewardContent.h"

#include "Content/Manifest/services/Rewards.h"
#include "Modules/Physics/BoxCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/rewards/RewardBoxScreen.h"
#include "Scripts/Game/rewards/RewardBoxSlots.h"
#include "Tools/DataGen/services/OfferContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace
{
namespace Texts = Manifest::Rewards;
// Sets both the canvas size and the sprite's scale. The two must stay equal, or pictures would no
// longer appear at the unit sizes they are drawn in.
constexpr float kRewardPixelsPerUnit = 48.0f;

// Rounds to the nearest pixel by adding a half before the cast cuts off the fraction: 1.6 units
// give 76.8, then 77.3, so 77 pixels. This holds for sizes of zero or more, since the cast cuts
// towards zero.
int RewardPixels(float units)
{
    return static_cast<int>(units * kRewardPixelsPerUnit + 0.5f);
}

// Gives the script-side object for a native one. Script fields and catalog arrays hold these
// wrappers, so native objects pass through here before they are stored there.
ZizavEngine::GameObject* RewardWrap(GameObject& object)
{
    return static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
}

// Turns a canvas into a visible sprite on the holder. Texture and sprite share the name, and both
// go to the kit as assets while the renderer goes in as a component. A higher order draws in front
// of a lower one.
void RewardPicture(RewardContentKit& kit, GameObject& holder, const char* name, const SpriteArt::Canvas& canvas, int order)
{
    Texture2D& texture = SpriteArt::MakeTexture(name, canvas);
    Sprite& sprite = SpriteArt::MakeSprite(name, texture, kRewardPixelsPerUnit);
    SpriteRenderer& renderer = SpriteArt::AttachSpriteRenderer(holder, sprite, *kit.spriteLook);
    renderer.SetSortingOrder(order);
    kit.asset(&texture);
    kit.asset(&sprite);
    kit.add(&renderer);
}

// The gradient runs from a lighter shade at height top to a darker one at height bottom, both in
// canvas units. Callers pass the shape's own edges: a box body centred at 0.68 with half height
// 0.46 gets 1.14 and 0.22. If a shape moves, its two heights must move with it.
SpriteArt::Style RewardStyle(const SpriteArt::Colour& colour, float top, float bottom)
{
    using namespace SpriteArt;
    Style style;
    style.fill = VerticalGradient(Shade(colour, 1.25f), top, Shade(colour, 0.75f), bottom);
    style.outline = Shade(colour, 0.4f);
    style.outlineWidth = 0.06f;
    style.bevelWidth = 0.08f;
    style.bevelStrength = 0.35f;
    style.shadowOffsetX = 0.03f;
    style.shadowOffsetY = -0.05f;
    style.shadowSoftness = 0.06f;
    style.shadowAlpha = 0.3f;
    return style;
}

// A box: its body, the lid's band, the metal corners and the lock.
SpriteArt::Canvas BoxPicture(const SpriteArt::Colour& wood, const SpriteArt::Colour& metal)
{
    using namespace SpriteArt;
    const float size = 1.6f;
    Canvas canvas(RewardPixels(size), size);
    // The rectangles are given by centre, half sizes and corner radius. Later shapes cover earlier
    // ones, so the order runs from the body to the keyhole.
    canvas.Draw(RoundedRect(0.8f, 0.68f, 0.62f, 0.46f, 0.1f), RewardStyle(wood, 1.14f, 0.22f));
    canvas.Draw(RoundedRect(0.8f, 1.12f, 0.66f, 0.2f, 0.1f), RewardStyle(Shade(wood, 1.1f), 1.32f, 0.92f));
    // This band spans 0.84 to 0.96 and so hides the lid's lower edge at 0.92.
    canvas.Draw(RoundedRect(0.8f, 0.9f, 0.66f, 0.06f, 0.03f), RewardStyle(metal, 0.96f, 0.84f));
    // The corners sit 0.54 to either side of the centre at 0.8, which keeps them inside the body's
    // edges at 0.18 and 1.42.
    for (float x : {0.26f, 1.34f})
        canvas.Draw(RoundedRect(x, 0.68f, 0.07f, 0.44f, 0.03f), RewardStyle(metal, 1.1f, 0.24f));
    canvas.Draw(RoundedRect(0.8f, 0.84f, 0.13f, 0.16f, 0.05f), RewardStyle(metal, 1.0f, 0.68f));
    canvas.Draw(Disc(0.8f, 0.84f, 0.04f), Flat(Shade(metal, 0.3f)));
    return canvas;
}

// Picks the drawing by number. A shape outside 0 to 3 falls to the acorn, so a new shape needs its
// own case before the default.
SpriteArt::Canvas IconPicture(int shape, const SpriteArt::Colour& colour)
{
    using namespace SpriteArt;
    const float size = 0.9f;
    Canvas canvas(RewardPixels(size), size);
    const Style style = RewardStyle(colour, 0.85f, 0.05f);
    switch (shape)
    {
    case 0: // a gem
        canvas.Draw(Polygon({{0.45f, 0.08f}, {0.82f, 0.52f}, {0.66f, 0.78f}, {0.24f, 0.78f}, {0.08f, 0.52f}}), style);
        canvas.Draw(Polygon({{0.24f, 0.78f}, {0.45f, 0.56f}, {0.66f, 0.78f}}), Flat(WithAlpha(Rgb(255, 255, 255), 0.35f)));
        break;
    case 1: // a coin
        canvas.Draw(Disc(0.45f, 0.45f, 0.36f), style);
        canvas.Draw(Disc(0.45f, 0.45f, 0.22f), Flat(Shade(colour, 0.85f)));
        break;
    case 2: // a part's gear
        canvas.Draw(Gear(0.45f, 0.45f, 0.28f, 0.08f, 8), style);
        canvas.Draw(Disc(0.45f, 0.45f, 0.1f), Flat(Shade(colour, 0.5f)));
        break;
    case 3: // a power-up's star
        canvas.Draw(Star(0.45f, 0.45f, 0.38f, 0.17f, 5), style);
        break;
    default: // a collectible's acorn
        canvas.Draw(Ellipse(0.45f, 0.36f, 0.24f, 0.3f), style);
        // The cap keeps its own brown whatever colour is passed; the colour tints just the nut.
        canvas.Draw(RoundedRect(0.45f, 0.66f, 0.28f, 0.1f, 0.08f), RewardStyle(Rgb(110, 72, 40), 0.76f, 0.56f));
        break;
    }
    return canvas;
}

// The plate is width by height, and the canvas is 0.1 larger on each side to leave room for
// outline and shadow. A plate of 1.3 by 1.5 gets a canvas of 1.5 by 1.7 units, or 72 by 82 pixels.
// The corner radius follows the shorter side, here 0.26.
SpriteArt::Canvas PlatePicture(float width, float height, const SpriteArt::Colour& colour)
{
    using namespace SpriteArt;
    const float margin = 0.1f;
    Canvas canvas(RewardPixels(width + 2 * margin), RewardPixels(height + 2 * margin), width + 2 * margin, height + 2 * margin);
    canvas.Draw(RoundedRect(width * 0.5f + margin, height * 0.5f + margin, width * 0.5f, height * 0.5f, std::min(width, height) * 0.2f), RewardStyle(colour, height + margin, margin));
    return canvas;
}

// Makes an icon that serves as a template: it is switched off at once, so a copy or user has to
// switch it on to show it. Order 3 puts it over the box models at 2.
GameObject& RewardIcon(RewardContentKit& kit, GameObject& parent, const char* name, int shape, const SpriteArt::Colour& colour)
{
    GameObject& icon = kit.make(name, Vector3f(0, 0, 0), &parent);
    RewardPicture(kit, icon, name, IconPicture(shape, colour), 3);
    icon.SetActive(false);
    return icon;
}

// A text of the opening screen, drawn that many orders over the screen's veil.
GameObject& ScreenText(GameObject& label, int above)
{
    // A label without a renderer is left as it is and still returned, so calls can be chained
    // either way.
    if (Renderer* renderer = label.QueryComponent<Renderer>())
        renderer->SetSortingOrder(Texts::kScreenSortingOrder + above);
    return label;
}

// The class handed to the kit and the type cast to are both T, which is what the unchecked cast
// relies on. The kit must return a component, as the result is dereferenced at once.
template<class T>
T& RewardAttach(RewardContentKit& kit, GameObject& gameObject)
{
    return *static_cast<T*>(kit.attach(gameObject, *T::StaticClass()));
}

// Keeps the order of the input, so an index means the same in the vector and in the script array.
// The pointers must not be null; the same object may appear more than once.
plat::do2rur::Array<ZizavEngine::GameObject*>* RewardArray(const std::vector<GameObject*>& objects)
{
    auto* array = plat::do2rur::NewArray<ZizavEngine::GameObject*>(static_cast<std::int32_t>(objects.size()));
    for (std::size_t i = 0; i < objects.size(); ++i)
        (*array)[static_cast<std::int32_t>(i)] = RewardWrap(*objects[i]);
    return array;
}

plat::do2rur::Array<System::String*>* RewardNames(std::initializer_list<const char*> names)
{
    auto* array = plat::do2rur::NewArray<System::String*>(static_cast<std::int32_t>(names.size()));
    std::int32_t i = 0;
    for (const char* name : names)
        (*array)[i++] = System::String::New(name);
    return array;
}
}

void MakeRewardContent(RewardContentKit& kit, GameObject& flow, Cobblecart::LevelCatalog& catalog)
{
    using namespace SpriteArt;
    // Parent of the templates built below, itself a child of the flow object.
    GameObject& holder = kit.make(Texts::kPrefabHolder, Vector3f(0, 0, 0), &flow);

    // The seven boxes: wood, iron and gold, then the small, medium, large and offered ones.
    const Colour woods[7] = {Rgb(150, 98, 52), Rgb(112, 118, 130), Rgb(222, 172, 52), Rgb(120, 170, 90), Rgb(80, 140, 200), Rgb(170, 90, 190), Rgb(210, 80, 70)};
    const Colour metals[7] = {Rgb(170, 170, 176), Rgb(210, 214, 222), Rgb(250, 230, 150), Rgb(200, 200, 200), Rgb(220, 220, 228), Rgb(240, 210, 120), Rgb(245, 235, 200)};
    std::vector<GameObject*> models;
    // The type indexes both colour tables, the names and the finished model array, so these must
    // keep one order. The same numbers are the bit positions of the masks in
    // RewardBoxContentsText.
    for (int type = 0; type < 7; ++type)
    {
        const std::string name = std::string(Texts::kBoxModelPrefix) + Texts::kBoxTypeNames[type];
        GameObject& model = kit.make(name.c_str(), Vector3f(0, 0, 0), &holder);
        RewardPicture(kit, model, name.c_str(), BoxPicture(woods[type], metals[type]), 2);
        model.SetActive(false);
        models.push_back(&model);
    }
    catalog.rewardBoxModels = RewardArray(models);
    MakeRewardLibrary(kit, holder, catalog);

    // The icons of the rewards; the collectibles a box grants, the golden leaf the special one.
    GameObject& gem = RewardIcon(kit, holder, "RewardGemIcon", 0, Rgb(70, 200, 220));
    GameObject& coin = RewardIcon(kit, holder, "RewardCoinIcon", 1, Rgb(240, 196, 50));
    const Colour tiers[3] = {Rgb(160, 160, 170), Rgb(70, 130, 220), Rgb(170, 80, 210)};
    std::vector<GameObject*> partIcons;
    // Names count from 1 while the array counts from 0: RewardPartIcon1 lies at index 0. The
    // temporary name string lives until the call has ended, so passing its characters is fine
    // here. The power-up icons below work the same way.
    for (int tier = 0; tier < 3; ++tier)
        partIcons.push_back(&RewardIcon(kit, holder, ("RewardPartIcon" + std::to_string(tier + 1)).c_str(), 2, tiers[tier]));
    const Colour powers[5] = {Rgb(240, 90, 80), Rgb(90, 200, 110), Rgb(250, 200, 60), Rgb(80, 120, 230), Rgb(200, 110, 220)};
    std::vector<GameObject*> powerIcons;
    for (int type = 0; type < 5; ++type)
        powerIcons.push_back(&RewardIcon(kit, holder, ("RewardPowerUpIcon" + std::to_string(type + 1)).c_str(), 3, powers[type]));
    GameObject& acorn = RewardIcon(kit, holder, Texts::kCollectibleNames[0], 4, Rgb(170, 120, 60));
    GameObject& pinecone = RewardIcon(kit, holder, Texts::kCollectibleNames[1], 4, Rgb(120, 80, 50));
    // The leaf is drawn with shape 3, the star, unlike the two other collectibles, which use the
    // acorn shape.
    GameObject& leaf = RewardIcon(kit, holder, Texts::kCollectibleNames[2], 3, Rgb(255, 210, 70));
    catalog.rewardCollectibles = RewardArray({&acorn, &pinecone, &leaf});

    // The frame of one reward on the stage, with its amount.
    GameObject& frame = kit.make("RewardFrame", Vector3f(0, 0, 0), &holder);
    // Sorting on the opening screen counts up from the veil: veil 0, frame 1, stage box and amount
    // text 2. The amount must stay above the frame, or the plate would cover it.
    RewardPicture(kit, frame, "RewardFrame", PlatePicture(1.3f, 1.5f, Rgb(250, 236, 200)), Texts::kScreenSortingOrder + 1);
    ScreenText(kit.label(Texts::kFrameTextChild, "0", Vector3f(0, -0.55f, -0.2f), &frame), 2);
    MakeRewardViewParts(kit, frame);
    frame.SetActive(false);

    // The stage: the box in the middle, eight reward slots in two rows below it.
    GameObject& stage = kit.make("RewardStage", Vector3f(0, 0, 0), &holder);
    GameObject& box = kit.make("StageBox", Vector3f(0, Texts::kStageBoxY, 0), &stage);
    RewardPicture(kit, box, "RewardStageBox", BoxPicture(woods[0], metals[0]), Texts::kScreenSortingOrder + 2);
    for (int i = 1; i <= 8; ++i)
    {
        // Columns repeat after four: places 1 to 4 and 5 to 8 get x of -2.4, -0.8, 0.8 and 2.4.
        // With frames 1.3 wide and 1.5 high, this leaves gaps of 0.3 between columns and 0.2
        // between rows.
        const float x = (static_cast<float>((i - 1) % 4) - 1.5f) * 1.6f;
        const float y = i <= 4 ? -0.4f : -2.1f;
        // The anchor rests at the origin of its place; a reward shows once its anchor settled.
        GameObject& place = kit.make(("StagePlace" + std::to_string(i)).c_str(), Vector3f(x, y, 0), &stage);
        kit.make(("StageSlot" + std::to_string(i)).c_str(), Vector3f(0, 0, 0), &place);
    }
    // The box takes the taps that open it.
    auto* tapArea = static_cast<BoxCollider*>(AddComponent(stage, TypeOf<BoxCollider>()));
    // The collider sits on the stage itself, not on StageBox, so its centre is moved up to the
    // box's height. Both read the same constant and so move together.
    tapArea->SetCenter(Vector3f(0, Texts::kStageBoxY, 0));
    tapArea->SetSize(Vector3f(Texts::kStageTapSize, Texts::kStageTapSize, 1.0f));
    kit.add(tapArea);
    auto& stageScript = RewardAttach<Cobblecart::RewardBoxStage>(kit, stage);
    // Four entries that name the one frame, so the choice of entry makes no difference to the
    // look.
    std::vector<GameObject*> frames(4, &frame);
    stageScript.framePrefabs = RewardArray(frames);
    stageScript.tapAnimations = RewardNames({"tap1", "tap2"});
    stageScript.openingAnimations = RewardNames({"open1", "open2", "open3"});
    stageScript.introAnimation = System::String::New(Texts::kStageIntro);
    stageScript.idleAnimation = System::String::New(Texts::kStageIdle);
    stageScript.openingSeconds = 1.0f;
    // Must match the number of StagePlace and StageSlot pairs made in the loop above.
    stageScript.slotCount = 8;
    stage.SetActive(false);

    // The screen: a dark veil with the two hints.
    GameObject& screen = kit.make("RewardScreen", Vector3f(0, 0, 0), &holder);
    RewardPicture(kit, screen, "RewardScreenVeil", PlatePicture(9.0f, 6.5f, Rgb(60, 50, 80)), Texts::kScreenSortingOrder);
    GameObject& firstHint = ScreenText(kit.label("FirstHint", Texts::kContinueText, Vector3f(0, -3.0f, -0.3f), &screen), 1);
    // Both hints have the same text and place, so they would lie on top of each other if shown
    // together.
    GameObject& secondHint = ScreenText(kit.label("SecondHint", Texts::kContinueText, Vector3f(0, -3.0f, -0.3f), &screen), 1);
    auto& screenScript = RewardAttach<Cobblecart::RewardBoxScreen>(kit, screen);
    screenScript.stagePrefab = RewardWrap(stage);
    screenScript.firstHint = RewardWrap(firstHint);
    screenScript.secondHint = RewardWrap(secondHint);
    screenScript.powerUpIcons = RewardArray(powerIcons);
    screenScript.currencyAIcons = RewardArray({&gem});
    // Two entries here against three in the catalog: the leaf is at index 1 in this list but at 2
    // in rewardCollectibles. An index from one must not be used in the other.
    screenScript.collectibleIcons = RewardArray({&acorn, &leaf});
    screenScript.currencyBIcons = RewardArray({&coin});
    screenScript.partIcons = RewardArray(partIcons);
    screenScript.closingAnimation = System::String::New(Texts::kScreenClosing);
    screen.SetActive(false);
    catalog.rewardBoxScreenPrefab = RewardWrap(screen);

    // The slot of the slot bar: its plate, the box's holder and its texts.
    GameObject& slot = kit.make(Texts::kSlotPrefab, Vector3f(0, 0, 0), &holder);
    // Orders within a slot: plate 0, empty look 1, box model 2, ready mark 4.
    RewardPicture(kit, slot, "RewardSlotPlate", PlatePicture(1.9f, 2.2f, Rgb(120, 96, 70)), 0);
    GameObject& occupied = kit.make("Occupied", Vector3f(0, 0, -0.1f), &slot);
    // While a box unlocks both panels show: its time left above the price of opening it now, and
    // its status at the top of the plate.
    GameObject& unlocking = kit.make(Texts::kSlotUnlockingPanel, Vector3f(0, -0.3f, -0.1f), &occupied);
    kit.label(Texts::kSlotTimeText, "", Vector3f(0, 0, 0), &unlocking);
    // Placed relative to the unlocking panel at -0.3, so the text ends up at 0.73 on the plate,
    // whose top edge is at 1.1.
    kit.label(Texts::kSlotStatusText, "", Vector3f(0, 1.03f, 0), &unlocking);
    GameObject& waiting = kit.make(Texts::kSlotWaitingPanel, Vector3f(0, -0.9f, -0.1f), &occupied);
    kit.label(Texts::kSlotCostText, "", Vector3f(0, 0, 0), &waiting);
    // Made without a picture of its own, as the place for a box model.
    kit.make(Texts::kSlotBoxHolder, Vector3f(0, 0.2f, -0.2f), &occupied);
    GameObject& empty = kit.make("Empty", Vector3f(0, 0, -0.1f), &slot);
    RewardPicture(kit, empty, "RewardSlotEmpty", PlatePicture(1.5f, 1.8f, Rgb(90, 72, 56)), 1);
    GameObject& ready = kit.make("Ready", Vector3f(0, 0.95f, -0.3f), &slot);
    RewardPicture(kit, ready, "RewardSlotReady", PlatePicture(1.4f, 0.35f, Rgb(90, 190, 90)), 4);
    auto& slotScript = RewardAttach<Cobblecart::RewardBoxSlot>(kit, slot);
    slotScript.occupiedRoot = RewardWrap(occupied);
    slotScript.emptyVisual = RewardWrap(empty);
    slotScript.readyVisual = RewardWrap(ready);
    slotScript.statusTextKey = System::String::New(Texts::kUnlockingTextKey);
    // Made free: a slot with nothing saved keeps the look it was made with, so a free slot must not
    // show a box's time, price or ready mark.
    occupied.SetActive(false);
    ready.SetActive(false);
    slot.SetActive(false);
    holder.SetActive(false);
}

std::string RewardBoxContentsText()
{
    using nlohmann::ordered_json;
    // Turns pairs into an array of small objects: {50, 3} becomes one object with key 50 and
    // weight 3. The weights are plain numbers and need not add up to a fixed total.
    const auto list = [](std::initializer_list<std::pair<int, int>> items) {
        ordered_json out = ordered_json::array();
        for (const auto& [key, weight] : items)
            out.push_back({{Texts::kItemKey, key}, {Texts::kItemWeight, weight}});
        return out;
    };
    // Box-type masks: every box type but the video's, the larger boxes, the largest.
    constexpr int kAllBoxes = (1 << 6) - 1;
    // Bit n stands for box type n. This sets bits 1, 2, 4 and 5, which is 54: iron, gold, medium
    // and large. The mask above is 63, bits 0 to 5, and leaves out type 6.
    constexpr int kLargerBoxes = (1 << 1) | (1 << 2) | (1 << 4) | (1 << 5);
    constexpr int kLargestBoxes = (1 << 2) | (1 << 5);
    // A box type belongs to the entries whose mask has its bit. Wood (0) and small (3) match two
    // entries, iron (1) and medium (4) three, gold (2) and large (5) four, and type 6 none. A new
    // box type needs its bit added to the masks that should include it.
    ordered_json entries = ordered_json::array();
    // Coins in every box.
    entries.push_back({{Texts::kCurrencyBWeightKey, 1}, {Texts::kCurrencyBKey, list({{50, 3}, {100, 2}, {200, 1}})}, {Texts::kMaskKey, kAllBoxes}});
    // Gems or a power-up in every box.
    entries.push_back({{Texts::kCurrencyAWeightKey, 1}, {Texts::kPowerUpWeightKey, 2}, {Texts::kCurrencyAKey, list({{5, 3}, {10, 1}})},
        {Texts::kPowerUpsKey, list({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}})}, {Texts::kSpreadKey, 20}, {Texts::kMaskKey, kAllBoxes}});
    // More gems or coins in the larger boxes.
    entries.push_back({{Texts::kCurrencyAWeightKey, 1}, {Texts::kCurrencyBWeightKey, 1}, {Texts::kCurrencyAKey, list({{10, 1}, {20, 1}})},
        {Texts::kCurrencyBKey, list({{300, 1}})}, {Texts::kSpreadKey, 20}, {Texts::kMaskKey, kLargerBoxes}});
    // A further power-up in the largest.
    entries.push_back({{Texts::kPowerUpWeightKey, 1}, {Texts::kPowerUpsKey, list({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}})}, {Texts::kMaskKey, kLargestBoxes}});
    // The ordered JSON type keeps keys in the order they were inserted, so the same table gives
    // the same text on each run. The result is one object with the entries under a single key,
    // written without line breaks.
    return ordered_json {{Texts::kEntriesKey, entries}}.dump();
}
