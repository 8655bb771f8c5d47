/*
 * Paints the daily gift's pictures in code and builds the objects, scripts and chime that show
 * them. The picture functions each return a canvas, with y growing upwards; GiftAuthoring turns
 * canvases into objects with sprites, labels and buttons and lists them in the content it was
 * given. MakeDailyGiftContent gathers its objects in a local `gift`, fills the scripts' fields
 * once the objects they point at exist, and at the end appends `gift` to the caller's content.
 * There the objects join the resource objects, not those of the level scene.
 */
#include "Tools/DataGen/services/DailyGiftContent.h"

#include "Content/Manifest/services/DailyGift.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Physics/BoxCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/rewards/DailyGiftDialog.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/ui/RealTimeSpinner.h"
#include "Scripts/Game/ui/TouchWidgets.h"
#include "Tools/DataGen/art/AudioContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cmath>
#include <string>

namespace
{
namespace Gift = Manifest::DailyGift;
using namespace SpriteArt;
// Sizes the canvases and is also handed over with them to the sprites, so both uses must change
// together. The pixel count is cut to a whole number: a gift of 2.6 units gives 124.8, so 124
// pixels.
constexpr float kGiftPixelsPerUnit = 48.0f;

// The five gifts' ribbons and gems.
Colour GiftColour(int type)
{
    const Colour colours[] = {Rgb(236, 186, 48), Rgb(214, 58, 52), Rgb(56, 110, 214), Rgb(60, 170, 84), Rgb(250, 206, 70)};
    // A type outside 0 to 4 falls back to the first colour instead of reading past the table, so
    // GiftColour(5) gives the colour of type 0.
    return colours[type >= 0 && type < 5 ? type : 0];
}

// A wrapped box: a shaded body with the gift's ribbon across it and a bow on top.
Canvas WrappedPicture(const Colour& ribbon, float size)
{
    Canvas c(int(size * kGiftPixelsPerUnit), size);
    Style body;
    // The shapes take a centre and half sizes. The body is centred at 0.4 of the size with a half
    // height of 0.3, so it reaches from 0.1 to 0.7 and leaves the space above for the bow at about
    // 0.75.
    body.fill = VerticalGradient(Rgb(250, 246, 236), size * 0.75f, Rgb(214, 204, 186), size * 0.1f);
    body.outline = Rgb(70, 60, 50);
    body.outlineWidth = size * 0.03f;
    body.bevelWidth = size * 0.05f;
    body.bevelStrength = 0.3f;
    c.Draw(RoundedRect(size * 0.5f, size * 0.4f, size * 0.38f, size * 0.3f, size * 0.04f), body);
    Style band;
    band.fill = VerticalGradient(Shade(ribbon, 1.2f), size * 0.7f, Shade(ribbon, 0.8f), size * 0.1f);
    band.outline = Shade(ribbon, 0.5f);
    band.outlineWidth = size * 0.015f;
    // The band has the same centre and half height as the body, so it runs over the box from
    // bottom to top. Later draws cover earlier ones: body, band, the bow's two loops, then the
    // knot over their inner ends.
    c.Draw(RoundedRect(size * 0.5f, size * 0.4f, size * 0.07f, size * 0.3f, 0.0f), band);
    c.Draw(Ellipse(size * 0.38f, size * 0.76f, size * 0.12f, size * 0.07f), band);
    c.Draw(Ellipse(size * 0.62f, size * 0.76f, size * 0.12f, size * 0.07f), band);
    c.Draw(Disc(size * 0.5f, size * 0.74f, size * 0.05f), band);
    return c;
}

// The opened gift: the box's lid off and its gem (or coins) rising out of it in a glow.
Canvas OpenedPicture(int type, float size)
{
    Canvas c(int(size * kGiftPixelsPerUnit), size);
    const Colour colour = GiftColour(type);
    // The glow is drawn first so that it stays behind the box and the gem. Its gradient reaches
    // zero alpha at the disc's own radius, so no rim shows.
    c.Draw(Disc(size * 0.5f, size * 0.6f, size * 0.42f), RadialGradient(size * 0.5f, size * 0.6f, size * 0.42f, WithAlpha(Rgb(255, 250, 200), 0.8f), WithAlpha(Rgb(255, 240, 160), 0.0f)));
    Style box;
    box.fill = VerticalGradient(Rgb(246, 240, 226), size * 0.45f, Rgb(204, 192, 172), size * 0.08f);
    box.outline = Rgb(70, 60, 50);
    box.outlineWidth = size * 0.03f;
    box.bevelWidth = size * 0.04f;
    box.bevelStrength = 0.3f;
    // The box reaches from 0.08 to 0.44 of the size. The gem's lowest point is at 0.46, so the gem
    // hovers just above the box.
    c.Draw(RoundedRect(size * 0.5f, size * 0.26f, size * 0.36f, size * 0.18f, size * 0.03f), box);
    Style gem;
    gem.fill = RadialGradient(size * 0.45f, size * 0.66f, size * 0.2f, Shade(colour, 1.4f), Shade(colour, 0.75f));
    gem.outline = Shade(colour, 0.4f);
    gem.outlineWidth = size * 0.025f;
    gem.bevelWidth = size * 0.03f;
    gem.bevelStrength = 0.4f;
    // Type 0 shows three coins in place of a gem, at x 0.38, 0.50 and 0.62 and y 0.55, 0.61 and
    // 0.55 of the size. Each is 0.22 wide at a spacing of 0.12, so neighbours overlap.
    if (type == 0)
        for (int i = 0; i < 3; ++i)
            c.Draw(Ellipse(size * (0.38f + 0.12f * float(i)), size * (0.55f + 0.06f * float(i % 2)), size * 0.11f, size * 0.09f), gem);
    else
        c.Draw(Polygon({{size * 0.5f, size * 0.86f}, {size * 0.66f, size * 0.66f}, {size * 0.5f, size * 0.46f}, {size * 0.34f, size * 0.66f}}), gem);
    return c;
}

// Three small wrapped boxes, and their opened burst.
Canvas SeveralPicture(float size, bool opened)
{
    Canvas c(int(size * kGiftPixelsPerUnit), size);
    if (opened)
        c.Draw(Star(size * 0.5f, size * 0.55f, size * 0.45f, size * 0.2f, 8), RadialGradient(size * 0.5f, size * 0.55f, size * 0.45f, Rgb(255, 248, 190), WithAlpha(Rgb(255, 200, 80), 0.2f)));
    // Two boxes stand side by side and the third, drawn last, sits in the middle on top of them.
    // Its lower edge is at 0.41 of the size and the lower boxes end at 0.44, so it overlaps them
    // slightly.
    const float xs[] = {0.3f, 0.7f, 0.5f};
    const float ys[] = {0.3f, 0.3f, 0.55f};
    for (int i = 0; i < 3; ++i)
    {
        Style body;
        // The boxes take the colours of types 1 to 3. The index stays inside GiftColour's table,
        // so each box has a colour of its own.
        body.fill = VerticalGradient(Shade(GiftColour(i + 1), 1.2f), size * (ys[i] + 0.15f), Shade(GiftColour(i + 1), 0.75f), size * (ys[i] - 0.15f));
        body.outline = Rgb(60, 50, 40);
        body.outlineWidth = size * 0.025f;
        body.bevelWidth = size * 0.03f;
        body.bevelStrength = 0.3f;
        c.Draw(RoundedRect(size * xs[i], size * ys[i], size * 0.16f, size * 0.14f, size * 0.02f), body);
        c.Draw(RoundedRect(size * xs[i], size * ys[i], size * 0.03f, size * 0.14f, 0.0f), Flat(Rgb(250, 240, 220)));
    }
    return c;
}

// A card of the strip: a rounded plate, its frame idle (muted), selected (gold) or claimed (a tick).
Canvas CardPicture(float width, float height)
{
    // Width and height go in separately, first in pixels and then in units. The strip's card of
    // 5.6 by 6.4 units becomes 268 by 307 pixels.
    Canvas c(int(width * kGiftPixelsPerUnit), int(height * kGiftPixelsPerUnit), width, height);
    Style plate;
    plate.fill = VerticalGradient(Rgb(92, 128, 190), height, Rgb(52, 74, 124), 0.0f);
    plate.outline = Rgb(28, 38, 66);
    plate.outlineWidth = 0.08f;
    plate.bevelWidth = 0.12f;
    plate.bevelStrength = 0.35f;
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.05f, height * 0.5f - 0.05f, 0.3f), plate);
    return c;
}

Canvas FramePicture(float width, float height, const Colour& colour, float alpha)
{
    Canvas c(int(width * kGiftPixelsPerUnit), int(height * kGiftPixelsPerUnit), width, height);
    // The frame is what remains of the outer shape once the inner one is cut out: insets of 0.02
    // and 0.16 leave a ring 0.14 units wide. Its middle stays unpainted, so the card behind shows
    // through.
    const Shape outer = RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.02f, height * 0.5f - 0.02f, 0.32f);
    const Shape inner = RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.16f, height * 0.5f - 0.16f, 0.22f);
    Style ring;
    // The alpha goes into the fill and the outline alike; changing it in one place only would
    // leave a solid line around a muted frame.
    ring.fill = VerticalGradient(WithAlpha(Shade(colour, 1.25f), alpha), height, WithAlpha(Shade(colour, 0.8f), alpha), 0.0f);
    ring.outline = WithAlpha(Shade(colour, 0.5f), alpha);
    ring.outlineWidth = 0.03f;
    c.Draw(Difference(outer, inner), ring);
    return c;
}

Canvas TickPicture(float size)
{
    Canvas c(int(size * kGiftPixelsPerUnit), size);
    Style disc;
    disc.fill = RadialGradient(size * 0.45f, size * 0.55f, size * 0.45f, Rgb(120, 220, 110), Rgb(40, 140, 50));
    disc.outline = Rgb(20, 70, 24);
    disc.outlineWidth = size * 0.05f;
    c.Draw(Disc(size * 0.5f, size * 0.5f, size * 0.42f), disc);
    // The tick is two strokes that share the point at 0.44 and 0.34, joined into one shape before
    // drawing so that the corner has no seam.
    c.Draw(Union(Capsule(size * 0.28f, size * 0.52f, size * 0.44f, size * 0.34f, size * 0.06f), Capsule(size * 0.44f, size * 0.34f, size * 0.74f, size * 0.68f, size * 0.06f)), Flat(Rgb(255, 255, 255)));
    return c;
}

// The dialog's plate, drawn a unit wide so that its x scale is its width.
Canvas PanelPicture()
{
    const float width = 21.0f, height = 11.0f;
    // The pixel count comes from 21 by 11 units at 16 pixels each, which is 336 by 176, while the
    // canvas counts its width as one unit. Horizontal values below are therefore shares of the
    // width and vertical ones are real units.
    Canvas c(int(width * 16.0f), int(height * 16.0f), 1.0f, height);
    Style plate;
    plate.fill = VerticalGradient(Rgb(252, 244, 214), height, Rgb(222, 202, 156), 0.0f);
    plate.outline = Rgb(96, 62, 34);
    plate.outlineWidth = 0.12f;
    c.Draw(RoundedRect(0.5f, height * 0.5f, 0.495f, height * 0.5f - 0.1f, 0.0f), plate);
    return c;
}

Canvas RibbonPicture(float width, float height)
{
    Canvas c(int(width * kGiftPixelsPerUnit), int(height * kGiftPixelsPerUnit), width, height);
    Style ribbon;
    ribbon.fill = VerticalGradient(Rgb(232, 92, 70), height, Rgb(168, 46, 36), 0.0f);
    ribbon.outline = Rgb(90, 20, 14);
    ribbon.outlineWidth = 0.05f;
    ribbon.bevelWidth = 0.06f;
    ribbon.bevelStrength = 0.3f;
    // The capsule's ends are set in by half the height so that its round caps fit. For 4.0 by 0.9
    // the line runs from 0.45 to 3.55 with a radius of 0.405, so the ribbon ends at 0.045 and
    // 3.955.
    c.Draw(Capsule(height * 0.5f, height * 0.5f, width - height * 0.5f, height * 0.5f, height * 0.45f), ribbon);
    return c;
}

Canvas ButtonPicture(float width, float height, const Colour& colour)
{
    Canvas c(int(width * kGiftPixelsPerUnit), int(height * kGiftPixelsPerUnit), width, height);
    Style plate;
    // The whole button is shaded from one colour, so a caller picks only that. The claim button
    // and the day cells both use this picture.
    plate.fill = VerticalGradient(Shade(colour, 1.2f), height, Shade(colour, 0.75f), 0.0f);
    plate.outline = Shade(colour, 0.4f);
    plate.outlineWidth = 0.06f;
    plate.bevelWidth = 0.1f;
    plate.bevelStrength = 0.4f;
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.04f, height * 0.5f - 0.04f, height * 0.4f), plate);
    return c;
}

Canvas ClosePicture(float size)
{
    Canvas c(int(size * kGiftPixelsPerUnit), size);
    Style disc;
    disc.fill = RadialGradient(size * 0.45f, size * 0.55f, size * 0.45f, Rgb(236, 96, 80), Rgb(160, 40, 30));
    disc.outline = Rgb(80, 16, 10);
    disc.outlineWidth = size * 0.05f;
    c.Draw(Disc(size * 0.5f, size * 0.5f, size * 0.42f), disc);
    // The cross is two diagonals joined into one shape, so the place where they meet is painted
    // once.
    c.Draw(Union(Capsule(size * 0.33f, size * 0.33f, size * 0.67f, size * 0.67f, size * 0.06f), Capsule(size * 0.33f, size * 0.67f, size * 0.67f, size * 0.33f, size * 0.06f)), Flat(Rgb(255, 255, 255)));
    return c;
}

struct GiftAuthoring
{
    // Both members are references, so the content and the material must outlive the helper.
    // Whatever is made through it is listed in this content, which for the dialog is the local
    // `gift`.
    GameLevelContent& content;
    Material& look;

    GameObject& Make(const char* name, GameObject* parent, const Vector3f& position)
    {
        return MakeContentObject(name, parent, position, content);
    }
    GameObject& Pictured(const char* name, const std::string& picture, const Canvas& canvas, float pixelsPerUnit, GameObject* parent, const Vector3f& position)
    {
        // The object's name and the picture's name are separate because object names repeat: each
        // gift has a child called \"Wrapped\", while its picture is called, for instance,
        // \"DailyGift0Wrapped\".
        GameObject& object = Make(name, parent, position);
        AttachContentPicture(object, picture.c_str(), canvas, pixelsPerUnit, look, content);
        return object;
    }
    // A label in the built-in font: its key is translated when it starts.
    GameObject& Label(const char* name, const char* key, float size, GameObject* parent, const Vector3f& position)
    {
        GameObject& object = Make(name, parent, position);
        Cobblecart::LocalizedText& text = AttachContentScript<Cobblecart::LocalizedText>(object, MakeContentScript(*Cobblecart::LocalizedText::StaticClass(), content), content);
        text.key = System::String::New(key);
        text.suffix = System::String::New("");
        text.baseCharacterSize = size;
        return object;
    }
    // A gift's pair of looks, waiting inactive among the resources.
    GameObject& Pair(const char* name, const Canvas& wrapped, const Canvas& opened)
    {
        // The pair's name is also the start of its two picture names, so two pairs must not share
        // a name.
        GameObject& root = Make(name, nullptr, Vector3f(0, 0, 0));
        GameObject& first = Pictured("Wrapped", std::string(name) + "Wrapped", wrapped, kGiftPixelsPerUnit, &root, Vector3f(0, 0, 0));
        GameObject& second = Pictured("Opened", std::string(name) + "Opened", opened, kGiftPixelsPerUnit, &root, Vector3f(0, 0, 0));
        // Only the opened look is switched off on its own. When the root is switched on, the
        // wrapped look is the one that shows.
        second.SetActive(false);
        auto& pair = AttachContentScript<Cobblecart::PairSwitch>(root, MakeContentScript(*Cobblecart::PairSwitch::StaticClass(), content), content);
        pair.firstObject = ContentWrap(first);
        pair.secondObject = ContentWrap(second);
        root.SetActive(false);
        return root;
    }
    void Button(GameObject& button, const Vector3f& size, GameObject& dialog, Cobblecart::GiftDialogControls& controls, const char* method)
    {
        BoxCollider* box = static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
        box->SetSize(size);
        // AddComponent does not know the content, so the collider is listed by hand. Left out of
        // the list, it would not be written with its button.
        content.objects.push_back(box);
        auto& touch = AttachContentScript<Cobblecart::TouchButton>(button, MakeContentScript(*Cobblecart::TouchButton::StaticClass(), content), content);
        touch.targetObject = ContentWrap(dialog);
        // The button names its target by component and method, as text. The method passed in must
        // be spelled as the dialog script spells it, since the compiler cannot check it here.
        touch.componentName = System::String::New(Cobblecart::DailyGiftDialog::StaticClass()->name);
        touch.methodName = System::String::New(method);
        touch.scaleWhileHeld = true;
        touch.listener = &controls;
    }
};
}

void MakeDailyGiftContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial)
{
    // Made apart, then handed to the resources as a whole.
    GameLevelContent gift;
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("DailyGiftLook", Manifest::Shaders::kSprite, white);
    // The material goes into both lists: the objects are what gets written, and the assets are
    // what gets destroyed one by one at the end. It is no component, so no hierarchy takes it
    // along.
    gift.objects.push_back(&look);
    gift.assets.push_back(&look);
    GiftAuthoring a {gift, look};

    for (int type = 0; type < 5; ++type)
    {
        // The name is a temporary string that lives until the call returns, so its characters may
        // be used only inside Pair. The resource path comes from the table at the same index,
        // which needs an entry for each of the five types.
        GameObject& pair = a.Pair((std::string("DailyGift") + std::to_string(type)).c_str(), WrappedPicture(GiftColour(type), 2.6f), OpenedPicture(type, 2.6f));
        gift.resources.emplace_back(Gift::kGiftResources[type], &pair);
    }
    gift.resources.emplace_back(Gift::kSeveralResource, &a.Pair("DailyGiftSeveral", SeveralPicture(2.6f, false), SeveralPicture(2.6f, true)));

    // The strip's item: a card with the gift's place, its count below and its state's marks.
    GameObject& item = a.Make("DailyGiftItem", nullptr, Vector3f(0, 0, 0));
    a.Pictured("Card", "DailyGiftCard", CardPicture(5.6f, 6.4f), kGiftPixelsPerUnit, &item, Vector3f(0, 0, 0.2f));
    // The z offsets set the layers of the item, lower values in front: card 0.2, frames 0.1, the
    // gift's anchor -0.1, the count -0.2 and the tick -0.3.
    GameObject& anchor = a.Make(Gift::kItemAnchor, &item, Vector3f(0, 0.6f, -0.1f));
    GameObject& idle = a.Pictured(Gift::kItemIdle, "DailyGiftIdle", FramePicture(5.6f, 6.4f, Rgb(150, 170, 200), 0.8f), kGiftPixelsPerUnit, &item, Vector3f(0, 0, 0.1f));
    // This frame is 0.2 units larger each way than the card, so it stands out by 0.1 on every
    // side.
    GameObject& selected = a.Pictured(Gift::kItemSelected, "DailyGiftSelected", FramePicture(5.8f, 6.6f, Rgb(255, 210, 70), 1.0f), kGiftPixelsPerUnit, &item, Vector3f(0, 0, 0.1f));
    GameObject& claimed = a.Pictured(Gift::kItemClaimed, "DailyGiftClaimed", TickPicture(1.4f), kGiftPixelsPerUnit, &item, Vector3f(1.8f, 2.4f, -0.3f));
    GameObject& count = a.Label(Gift::kItemLabel, Gift::kCountPrefix, 0.3f, &item, Vector3f(0, -2.3f, -0.2f));
    // The slot comes after the objects it points at, since each field needs an object that already
    // exists. The anchor field holds a transform, so it is wrapped from the transform and not from
    // the game object.
    auto& slot = AttachContentScript<Cobblecart::GiftItemSlot>(item, MakeContentScript(*Cobblecart::GiftItemSlot::StaticClass(), gift), gift);
    slot.anchor = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&anchor.GetTransform()));
    slot.labelObject = ContentWrap(count);
    slot.claimedMark = ContentWrap(claimed);
    slot.idleMark = ContentWrap(idle);
    slot.selectedMark = ContentWrap(selected);
    item.SetActive(false);
    gift.resources.emplace_back(Gift::kItemResource, &item);

    // The dialog: its plate, the strip in the middle, the day cells under it, the title above,
    // the countdown and the buttons below.
    GameObject& root = a.Make("DailyGiftDialog", nullptr, Vector3f(0, 0, 0));
    // The 16 pixels per unit must stay equal to the 16 in PanelPicture. The x scale on the next
    // line then gives the unit-wide plate its width.
    GameObject& panel = a.Pictured(Gift::kPanel, "DailyGiftPanel", PanelPicture(), 16.0f, &root, Vector3f(0, 0, 1.0f));
    panel.GetTransform().SetLocalScale(Vector3f(Cobblecart::DailyGiftDialog::kFirstDayWidth, 1.0f, 1.0f));
    GameObject& strip = a.Make(Gift::kStrip, &root, Vector3f(0, 0.6f, 0));
    GameObject& marker = a.Pictured(Gift::kFirstDayMarker, "DailyGiftFirstDay", RibbonPicture(4.0f, 0.9f), kGiftPixelsPerUnit, &root, Vector3f(0, -3.3f, -0.2f));
    // Cells are placed around cell 1: with k - 1 as the factor, cell 0 is one spacing to the left,
    // cell 1 in the middle and cell 2 one spacing to the right.
    for (int k = 0; k < Gift::kDayCellCount; ++k)
    {
        const std::string name = std::string(Gift::kDayCellPrefix) + std::to_string(k);
        GameObject& cell = a.Pictured(name.c_str(), "DailyGiftDayCell", ButtonPicture(3.0f, 0.8f, Rgb(120, 150, 200)), kGiftPixelsPerUnit, &root,
            Vector3f(Cobblecart::DailyGiftDialog::kItemSpacing * float(k - 1), -3.3f, -0.3f));
        a.Label("Text", Gift::kFiller, 0.25f, &cell, Vector3f(0, 0, -0.1f));
    }
    GameObject& title = a.Label(Gift::kTitle, Gift::kComeBackKey, 0.3f, &root, Vector3f(0, 4.5f, -0.3f));
    GameObject& countdown = a.Label(Gift::kCountdown, Gift::kReadyKey, 0.2f, &root, Vector3f(0, -4.2f, -0.3f));
    GameObject& loading = a.Label(Gift::kLoading, "DAILY_LOADING_3", 0.3f, &root, Vector3f(0, 0.6f, -0.3f));
    a.Label(Gift::kError, Gift::kFailedKey, 0.25f, &root, Vector3f(0, 1.6f, -0.3f));
    // The controls are attached before the buttons because each button keeps a pointer to them as
    // its listener.
    auto& controls = AttachContentScript<Cobblecart::GiftDialogControls>(root, MakeContentScript(*Cobblecart::GiftDialogControls::StaticClass(), gift), gift);
    GameObject& claim = a.Pictured(Gift::kClaimButton, "DailyGiftClaim", ButtonPicture(3.6f, 1.1f, Rgb(90, 180, 80)), kGiftPixelsPerUnit, &root, Vector3f(0, -5.0f, -0.4f));
    a.Label("Label", Gift::kClaimKey, 0.25f, &claim, Vector3f(0, 0, -0.1f));
    a.Button(claim, Vector3f(3.6f, 1.1f, 0.2f), root, controls, "Claim");
    GameObject& close = a.Pictured(Gift::kCloseButton, "DailyGiftClose", ClosePicture(1.2f), kGiftPixelsPerUnit, &root, Vector3f(9.2f, 4.6f, -0.4f));
    a.Button(close, Vector3f(1.2f, 1.2f, 0.2f), root, controls, "Close");

    // The claim's chime: a rising pair of tones among the resources.
    constexpr int kRate = 22050;
    // A third of a second: 22050 / 3 gives 7350 samples. The pitch changes at sample 3675, from
    // 880 to 1320 Hz, a rise by the ratio 3 to 2.
    std::vector<float> samples(kRate / 3);
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const float t = float(i) / float(kRate);
        const float f = i < samples.size() / 2 ? 880.0f : 1320.0f;
        // The tone fades as it plays: from 0.3 at the start to about 0.08 at the end, since exp(-4
        // / 3) is about 0.26.
        samples[i] = 0.3f * std::sin(6.2831853f * f * t) * std::exp(-4.0f * t);
    }
    AudioSource& chime = MakeClipPrefab("DailyGiftChime", samples, kRate, false, content, "DailyGift/Chime");

    // The dialog script is attached last, when the strip, buttons, labels, marker, panel and chime
    // that its fields point at have all been made.
    auto& dialog = AttachContentScript<Cobblecart::DailyGiftDialog>(root, MakeContentScript(*Cobblecart::DailyGiftDialog::StaticClass(), gift), gift);
    dialog.strip = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&strip.GetTransform()));
    dialog.closeButton = ContentWrap(close);
    dialog.loadingObject = ContentWrap(loading);
    dialog.advanceDuration = Gift::kAdvanceDuration;
    dialog.titleObject = ContentWrap(title);
    dialog.countdownObject = ContentWrap(countdown);
    dialog.claimButton = ContentWrap(claim);
    dialog.readyText = System::String::New(Gift::kClaimKey);
    dialog.waitText = System::String::New(Gift::kWaitKey);
    dialog.firstDayMarker = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&marker.GetTransform()));
    dialog.firstDayRenderer = static_cast<ZizavEngine::Renderer*>(Scripting::ScriptingWrapperFor(marker.QueryComponent<SpriteRenderer>()));
    dialog.layout = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&panel.GetTransform()));
    dialog.claimSound = ContentWrap(chime.GetGameObject());
    root.SetActive(false);
    gift.resources.emplace_back(Gift::kDialogResource, &root);

    // Only these four lists are carried over. The objects go to the resource objects, which are
    // written beside the managers, and the roots go to the list whose hierarchies are destroyed at
    // the end.
    content.resourceObjects.insert(content.resourceObjects.end(), gift.objects.begin(), gift.objects.end());
    content.assets.insert(content.assets.end(), gift.assets.begin(), gift.assets.end());
    content.roots.insert(content.roots.end(), gift.roots.begin(), gift.roots.end());
    content.resources.insert(content.resources.end(), gift.resources.begin(), gift.resources.end());
}
