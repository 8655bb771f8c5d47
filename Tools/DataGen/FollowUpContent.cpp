/*
 * Draws the cards, banner, buttons and ornaments of the follow-up panels and builds the object
 * tree that shows them under the given object. AddFollowUpPanels first fills a PanelKit with the
 * scripts, clips and pictures that several panels reuse, then passes it to the small Add helpers
 * while it builds three bonus pages, a place page and two reward views. The canvases are laid out
 * in world units, and new textures, sprites, clips and components are listed in the shared content
 * along the way. The cards start inactive and no clip starts by itself, so the finished tree waits
 * to be opened.
 */
#include "Tools/DataGen/levels/FollowUpContent.h"

#include "Content/Manifest/menus/FollowUp.h"
#include "Content/Manifest/engine/Particles.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/TwoStateView.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/engine/ParticleContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
namespace FollowUp = Manifest::FollowUp;

// Used both to size the canvases and to make their sprites, so a shape drawn 0.5 units wide is
// also 0.5 units wide in the scene. Changing it alters the sharpness, not the layout.
constexpr float kPixelsPerUnit = 48.0f;
// Holds a clip's last key after its end, so that a panel or title that has popped in keeps its
// final scale.
constexpr int kWrapClampForever = 8;

int Pixels(float units)
{
    // Adding a half before the cut rounds to the nearest pixel: 0.6 units give 28.8, which becomes
    // 29 and not 28. This holds for sizes of zero or more.
    return static_cast<int>(units * kPixelsPerUnit + 0.5f);
}

// A card of the panel: a rounded plate lit from the top, its rim in the darker shade.
SpriteArt::Canvas CardPicture(const SpriteArt::Colour& colour)
{
    using namespace SpriteArt;
    // The margin m surrounds the plate on each side and shifts every x and y by the same amount.
    // It leaves room for the rim and for the shadow, whose offset and softness add up to the same
    // 0.1.
    const float w = FollowUp::kCardSize[0], h = FollowUp::kCardSize[1], m = 0.1f;
    Canvas canvas(Pixels(w + 2 * m), Pixels(h + 2 * m), w + 2 * m, h + 2 * m);
    Style plate;
    plate.fill = VerticalGradient(Shade(colour, 1.25f), h + m, Shade(colour, 0.8f), m);
    plate.outline = Shade(colour, 0.4f);
    plate.outlineWidth = 0.07f;
    plate.bevelWidth = 0.1f;
    plate.bevelStrength = 0.35f;
    plate.shadowOffsetY = -0.05f;
    plate.shadowSoftness = 0.05f;
    plate.shadowAlpha = 0.35f;
    canvas.Draw(RoundedRect(w * 0.5f + m, h * 0.5f + m, w * 0.5f, h * 0.5f, 0.3f), plate);
    // A pale window where the label or the picture stands.
    Style window;
    window.fill = VerticalGradient(Rgb(255, 250, 232), h * 0.85f, Rgb(236, 222, 186), h * 0.35f);
    window.outline = Shade(colour, 0.5f);
    window.outlineWidth = 0.04f;
    // The window spans 0.36 to 0.84 of the card's height around a centre at 0.6. DrawEmblem and
    // the label position rely on that centre, so the three have to move together.
    canvas.Draw(RoundedRect(w * 0.5f + m, h * 0.6f + m, w * 0.36f, h * 0.24f, 0.18f), window);
    return canvas;
}

// The locked card: the grey plate under a padlock.
SpriteArt::Canvas LockedCardPicture()
{
    using namespace SpriteArt;
    // Starting from the same plate gives the locked card exactly the size of the open one it
    // stands in for.
    Canvas canvas = CardPicture(Rgb(120, 128, 146));
    const float w = FollowUp::kCardSize[0], h = FollowUp::kCardSize[1], m = 0.1f;
    const float cx = w * 0.5f + m, cy = h * 0.58f + m;
    Style shackle;
    shackle.fill = VerticalGradient(Rgb(228, 230, 238), cy + 0.6f, Rgb(140, 146, 160), cy);
    shackle.outline = Rgb(40, 44, 56);
    shackle.outlineWidth = 0.04f;
    // The shackle is a full ring, drawn before the body. The ring reaches down to cy - 0.2 and the
    // body's top is at cy + 0.08, so the body hides the lower part and leaves an arch.
    canvas.Draw(Difference(Disc(cx, cy + 0.12f, 0.32f), Disc(cx, cy + 0.12f, 0.18f)), shackle);
    Style body;
    body.fill = VerticalGradient(Rgb(250, 206, 80), cy, Rgb(190, 130, 26), cy - 0.5f);
    body.outline = Rgb(92, 60, 12);
    body.outlineWidth = 0.04f;
    body.bevelWidth = 0.05f;
    body.bevelStrength = 0.35f;
    canvas.Draw(RoundedRect(cx, cy - 0.22f, 0.42f, 0.3f, 0.08f), body);
    canvas.Draw(Disc(cx, cy - 0.18f, 0.07f), Flat(Rgb(80, 50, 10)));
    return canvas;
}

// The title banner: a red ribbon with notched ends and three gold stars.
SpriteArt::Canvas BannerPicture()
{
    using namespace SpriteArt;
    const float w = 2.6f, h = 0.7f;
    Canvas canvas(Pixels(w), Pixels(h), w, h);
    Style ribbon;
    ribbon.fill = VerticalGradient(Rgb(240, 90, 70), h * 0.9f, Rgb(170, 36, 30), h * 0.1f);
    ribbon.outline = Rgb(90, 16, 12);
    ribbon.outlineWidth = 0.04f;
    ribbon.bevelWidth = 0.05f;
    ribbon.bevelStrength = 0.3f;
    canvas.Draw(Polygon({{0.05f, h * 0.9f}, {w - 0.05f, h * 0.9f}, {w - 0.3f, h * 0.5f}, {w - 0.05f, h * 0.1f}, {0.05f, h * 0.1f}, {0.3f, h * 0.5f}}), ribbon);
    Style star;
    star.fill = RadialGradient(0.0f, h * 0.62f, 0.5f, Rgb(255, 250, 190), Rgb(236, 170, 30));
    star.outline = Rgb(120, 70, 8);
    star.outlineWidth = 0.025f;
    // The middle star is found by comparing with the same expression that stands in the list. If
    // only one of them were edited, all three stars would come out small.
    for (const float x : {w * 0.32f, w * 0.5f, w * 0.68f})
        canvas.Draw(Star(x, h * 0.5f, x == w * 0.5f ? 0.24f : 0.17f, x == w * 0.5f ? 0.1f : 0.07f, 5), star);
    return canvas;
}

// A round button of the colour with a white mark: a play triangle, or an arrow.
SpriteArt::Canvas ButtonPicture(const SpriteArt::Colour& colour, bool arrow)
{
    using namespace SpriteArt;
    const float s = 0.9f, c = s * 0.5f;
    Canvas canvas(Pixels(s), s);
    Style plate;
    plate.fill = RadialGradient(c - 0.1f, c + 0.12f, s * 0.55f, Shade(colour, 1.35f), Shade(colour, 0.75f));
    plate.outline = Shade(colour, 0.35f);
    plate.outlineWidth = 0.04f;
    plate.bevelWidth = 0.05f;
    plate.bevelStrength = 0.35f;
    canvas.Draw(Disc(c, c, s * 0.44f), plate);
    Style mark;
    mark.fill = Flat(Rgb(255, 255, 255));
    mark.outline = Shade(colour, 0.3f);
    mark.outlineWidth = 0.02f;
    // The shaft ends at c + 0.08 and the head begins at c + 0.04, so the union joins them without
    // a line across the arrow. The triangle reaches 0.2 to the right but 0.1 to the left, which
    // puts its centre of mass on c.
    if (arrow)
        canvas.Draw(Union(RoundedRect(c - 0.06f, c, 0.14f, 0.06f, 0.02f), Polygon({{c + 0.04f, c + 0.17f}, {c + 0.22f, c}, {c + 0.04f, c - 0.17f}})), mark);
    else
        canvas.Draw(Polygon({{c - 0.1f, c + 0.18f}, {c + 0.2f, c}, {c - 0.1f, c - 0.18f}}), mark);
    return canvas;
}

// A decoration: a four-pointed gold sparkle, or a pennant on its pole.
SpriteArt::Canvas DecorationPicture(bool flag)
{
    using namespace SpriteArt;
    const float s = 0.6f;
    Canvas canvas(Pixels(s), s);
    if (!flag)
    {
        Style sparkle;
        sparkle.fill = RadialGradient(s * 0.5f, s * 0.5f, s * 0.45f, Rgb(255, 255, 230), Rgb(240, 180, 40));
        sparkle.outline = Rgb(150, 96, 10);
        sparkle.outlineWidth = 0.02f;
        canvas.Draw(Star(s * 0.5f, s * 0.5f, s * 0.45f, s * 0.14f, 4), sparkle);
        return canvas;
    }
    Style pole;
    pole.fill = VerticalGradient(Rgb(200, 170, 120), s, Rgb(120, 90, 50), 0.0f);
    pole.outline = Rgb(60, 40, 20);
    pole.outlineWidth = 0.015f;
    canvas.Draw(RoundedRect(s * 0.2f, s * 0.5f, 0.025f, s * 0.46f, 0.01f), pole);
    Style pennant;
    pennant.fill = VerticalGradient(Rgb(120, 210, 110), s * 0.95f, Rgb(40, 140, 50), s * 0.5f);
    pennant.outline = Rgb(20, 70, 24);
    pennant.outlineWidth = 0.02f;
    // The pennant's left edge is at 0.138 and the pole's right edge at 0.145, a slight overlap
    // that leaves no gap between them.
    canvas.Draw(Polygon({{s * 0.23f, s * 0.95f}, {s * 0.92f, s * 0.76f}, {s * 0.23f, s * 0.56f}}), pennant);
    return canvas;
}

// What a card shows in its window: a gear for a part, a house for a place, a coin for a reward.
void DrawEmblem(SpriteArt::Canvas& canvas, int kind)
{
    using namespace SpriteArt;
    // These have to match the measures in CardPicture, since the emblem is drawn onto a canvas
    // made there and must land in its window.
    const float w = FollowUp::kCardSize[0], h = FollowUp::kCardSize[1], m = 0.1f;
    const float cx = w * 0.5f + m, cy = h * 0.6f + m;
    Style emblem;
    emblem.outlineWidth = 0.035f;
    emblem.bevelWidth = 0.05f;
    emblem.bevelStrength = 0.35f;
    // Kinds 0 and 1 are tested by value; any other number draws the coin.
    if (kind == 0)
    {
        emblem.fill = RadialGradient(cx - 0.1f, cy + 0.1f, 0.5f, Rgb(230, 234, 242), Rgb(120, 128, 146));
        emblem.outline = Rgb(40, 44, 56);
        canvas.Draw(Difference(Gear(cx, cy, 0.4f, 0.1f, 10), Disc(cx, cy, 0.12f)), emblem);
    }
    else if (kind == 1)
    {
        emblem.fill = VerticalGradient(Rgb(250, 236, 200), cy + 0.3f, Rgb(210, 180, 130), cy - 0.4f);
        emblem.outline = Rgb(90, 60, 30);
        canvas.Draw(RoundedRect(cx, cy - 0.13f, 0.34f, 0.26f, 0.03f), emblem);
        // Copied after the wall's outline is set, so the roof shares its rim and bevel and only
        // the fill changes. The roof starts at cy + 0.1, just under the wall's top at cy + 0.13,
        // and is drawn later to cover the seam.
        Style roof = emblem;
        roof.fill = VerticalGradient(Rgb(236, 96, 70), cy + 0.45f, Rgb(160, 40, 30), cy + 0.1f);
        canvas.Draw(Polygon({{cx - 0.46f, cy + 0.1f}, {cx, cy + 0.46f}, {cx + 0.46f, cy + 0.1f}}), roof);
        canvas.Draw(RoundedRect(cx, cy - 0.23f, 0.08f, 0.16f, 0.02f), Flat(Rgb(110, 70, 40)));
    }
    else
    {
        emblem.fill = RadialGradient(cx - 0.12f, cy + 0.12f, 0.45f, Rgb(255, 244, 160), Rgb(214, 146, 20));
        emblem.outline = Rgb(120, 72, 8);
        canvas.Draw(Disc(cx, cy, 0.36f), emblem);
        canvas.Draw(Star(cx, cy, 0.2f, 0.09f, 5), Flat(Rgb(255, 250, 210)));
    }
}

// A clip of the object's scale through the keys (time, scale).
AnimationClip& ScaleClip(const char* name, const std::vector<std::pair<float, float>>& keys, int wrapMode, GameLevelContent& content)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(name);
    // Marked as legacy because AttachClip plays it through the legacy Animation component.
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(wrapMode);
    std::vector<KeyframeTpl<Vector3f>> frames;
    // Only x and y follow the key while z stays at 1, so a key of 1.2 becomes the scale (1.2, 1.2,
    // 1).
    for (const auto& key : keys)
        frames.emplace_back(key.first, Vector3f(key.second, key.second, 1.0f));
    Vector3Curve scale;
    scale.curve.Assign(frames.data(), frames.data() + frames.size());
    clip->GetScaleCurves().push_back(scale);
    // Clips, textures and sprites go into both lists, whereas the components made here go into
    // objects alone.
    content.objects.push_back(clip);
    content.assets.push_back(clip);
    return *clip;
}

// Gives the holder a player with this one clip as its default and automatic play turned off, so
// the holder keeps its own scale until something starts the clip. One clip may serve many holders,
// as the sway clip does for the decorations.
void AttachClip(GameObject& holder, AnimationClip& clip, GameLevelContent& content)
{
    Animation* animation = static_cast<Animation*>(AddComponent(holder, TypeOf<Animation>()));
    animation->SetPlayAutomatically(false);
    animation->AddClip(&clip, clip.GetName(), INT32_MIN, INT32_MAX, false);
    animation->SetClip(&clip);
    content.objects.push_back(animation);
}

// One texture and sprite of a picture, drawn on every holder it is given to.
struct SharedPicture
{
    // A plain pointer to a sprite that is also listed in the content. Copies of this struct share
    // that sprite, and On adds a new object and renderer for each use without making another
    // texture.
    Sprite* sprite = nullptr;
    SharedPicture(const char* name, const SpriteArt::Canvas& canvas, GameLevelContent& content)
    {
        Texture2D& texture = SpriteArt::MakeTexture(name, canvas);
        sprite = &SpriteArt::MakeSprite(name, texture, kPixelsPerUnit);
        content.objects.insert(content.objects.end(), {&texture, sprite});
        content.assets.insert(content.assets.end(), {&texture, sprite});
    }
    GameObject& On(const char* name, GameObject& parent, const Vector3f& at, Material& look, GameLevelContent& content) const
    {
        GameObject& holder = MakeContentObject(name, &parent, at, content);
        content.objects.push_back(&SpriteArt::AttachSpriteRenderer(holder, *sprite, look));
        return holder;
    }
};

// What the Add helpers need on each call, gathered so that it is made once. It keeps references to
// the material and content, so it must not outlive the call that received them.
struct PanelKit
{
    Material& look;
    GameLevelContent& content;
    // The three script fields have one type, so only the order of the initialiser in
    // AddFollowUpPanels tells them apart; two swapped entries would still compile.
    NuboScript& textScript;
    NuboScript& viewScript;
    NuboScript& buttonScript;
    AnimationClip& titleClip;
    AnimationClip& swayClip;
    SharedPicture banner;
    SharedPicture sparkle;
    SharedPicture flag;
};

// Puts the label on a child object of its own, so it can be placed freely on the card. The
// returned script matters to the reward views, which store it as their value label.
Cobblecart::LevelText& AddLabel(const char* name, GameObject& parent, const Vector3f& at, PanelKit& kit)
{
    GameObject& holder = MakeContentObject(name, &parent, at, kit.content);
    Cobblecart::LevelText& label = AttachContentScript<Cobblecart::LevelText>(holder, kit.textScript, kit.content);
    label.text = System::String::New("");
    return label;
}

void AddButton(const char* name, GameObject& parent, const Vector3f& at, const SharedPicture& picture, PanelKit& kit)
{
    GameObject& button = picture.On(name, parent, at, kit.look, kit.content);
    // The Ctor call is a separate step after attaching; the labels and views get their fields set
    // directly instead.
    AttachContentScript<Cobblecart::CallbackHolder>(button, kit.buttonScript, kit.content).Ctor();
}

// Places a mirrored pair at the card's left and right edges, 0.15 below its top. The names array
// must hold at least two entries, the left one first.
void AddDecorations(GameObject& card, const char* const* names, const SharedPicture& picture, PanelKit& kit)
{
    const float x = FollowUp::kCardSize[0] * 0.5f, y = FollowUp::kCardSize[1] * 0.5f - 0.15f;
    for (int k = 0; k < 2; ++k)
        AttachClip(picture.On(names[k], card, Vector3f(k == 0 ? -x : x, y, -0.1f), kit.look, kit.content), kit.swayClip, kit.content);
}

// The title banner, at no size until its clip pops it in.
void AddTitle(const char* name, GameObject& page, PanelKit& kit)
{
    // The banner's centre lies 0.15 above the card's top edge. The depths -0.1 for card contents,
    // -0.2 for the title and -0.3 for the sparkles keep the layers apart.
    GameObject& title = kit.banner.On(name, page, Vector3f(0, FollowUp::kCardSize[1] * 0.5f + 0.15f, -0.2f), kit.look, kit.content);
    // Matches the title clip's first key, so the banner does not jump when the clip starts, and it
    // stays unseen if the clip is never played.
    title.GetTransform().SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
    AttachClip(title, kit.titleClip, kit.content);
}

void AddSparkles(GameObject& page, PanelKit& kit)
{
    // The outer object carries the page's name for its sparkles and the inner one the name of the
    // particle effect.
    GameObject& holder = MakeContentObject(FollowUp::kPageSparkles, &page, Vector3f(0, 0, -0.3f), kit.content);
    GameObject& sparkle = MakeContentObject(Manifest::Particles::kPickupSparkle, &holder, Vector3f(0, 0, 0), kit.content);
    AddEffectParticles(sparkle, kit.content.objects);
}

// Puts the view on the holder and not on a card, so switching a card off leaves the view itself
// running. Both cards start inactive, and a null alternate means the view has a single state to
// show.
Cobblecart::TwoStateView& AddView(GameObject& holder, GameObject& shown, GameObject* alternate, PanelKit& kit)
{
    Cobblecart::TwoStateView& view = AttachContentScript<Cobblecart::TwoStateView>(holder, kit.viewScript, kit.content);
    view.defaultObject = ContentWrap(shown);
    view.alternateObject = alternate != nullptr ? ContentWrap(*alternate) : nullptr;
    view.valuePrefix = System::String::New("");
    shown.SetActive(false);
    if (alternate != nullptr)
        alternate->SetActive(false);
    return view;
}
}

void AddFollowUpPanels(GameObject& complete, Material& spriteLook, GameLevelContent& content)
{
    using SpriteArt::Rgb;
    // Braced initialisers run from left to right, so scripts, clips and pictures are created in
    // the order of the fields. The title clip overshoots to 1.2 at 0.25 seconds and settles at 1
    // by 0.4; the sway clip ends on its starting scale of 1, so repeats join without a jump.
    PanelKit kit {spriteLook, content, MakeContentScript(*Cobblecart::LevelText::StaticClass(), content), MakeContentScript(*Cobblecart::TwoStateView::StaticClass(), content),
        MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), content),
        ScaleClip(FollowUp::kTitleClip, {{0.0f, 0.0f}, {0.25f, 1.2f}, {0.4f, 1.0f}}, kWrapClampForever, content),
        ScaleClip(FollowUp::kSwayClip, {{0.0f, 1.0f}, {0.5f, 1.18f}, {1.0f, 1.0f}}, 2, content), SharedPicture("FollowUpBanner", BannerPicture(), content),
        SharedPicture("FollowUpSparkle", DecorationPicture(false), content), SharedPicture("FollowUpFlag", DecorationPicture(true), content)};
    const float* at = FollowUp::kAt;
    GameObject& root = MakeContentObject(FollowUp::kRoot, &complete, Vector3f(at[0], at[1], at[2]), content);
    // The clip scales the root, so the pages and the reward views below it pop in as one.
    AttachClip(root, ScaleClip(FollowUp::kOpenClip, {{0.0f, 0.0f}, {0.3f, 1.1f}, {0.45f, 1.0f}}, kWrapClampForever, content), content);
    GameObject* pages = &root;
    // Each object becomes the parent of the next, so after k = 1, 2 and 3 the pointer rests three
    // levels below the root. Index 0 is left out because the root already stands at the chain's
    // start.
    for (int k = 1; k < 4; ++k)
        pages = &MakeContentObject(FollowUp::kPagePath[k], pages, Vector3f(0, 0, 0), content);
    const SharedPicture play("FollowUpPlay", ButtonPicture(Rgb(70, 176, 80), false), content);
    const SharedPicture go("FollowUpGo", ButtonPicture(Rgb(60, 130, 210), true), content);
    const SharedPicture locked("FollowUpLockedCard", LockedCardPicture(), content);
    // Offsets count from the card's centre: 0.5 + 0.1 puts the label at 0.6 of the height, the
    // middle of the window, and 0.5 - 0.3 puts the button at 0.2, below the window's edge at 0.36.
    const Vector3f labelAt(0, FollowUp::kCardSize[1] * 0.1f, -0.1f);
    const Vector3f buttonAt(0, -FollowUp::kCardSize[1] * 0.3f, -0.1f);

    // The bonus level's pages, one colour each.
    const SpriteArt::Colour pageColours[3] = {Rgb(70, 110, 200), Rgb(150, 80, 190), Rgb(230, 150, 40)};
    for (int p = 0; p < 3; ++p)
    {
        GameObject& page = MakeContentObject(FollowUp::kBonusPages[p], pages, Vector3f(0, 0, 0), content);
        // The open cards share one object name but differ in colour, so each picture is named
        // after its page.
        const std::string cardName = std::string(FollowUp::kBonusPages[p]) + "Card";
        GameObject& open = MakeContentObject(FollowUp::kOpenCard, &page, Vector3f(0, 0, 0), content);
        AttachContentPicture(open, cardName.c_str(), CardPicture(pageColours[p]), kPixelsPerUnit, spriteLook, content);
        AddLabel(FollowUp::kPageLabel, open, labelAt, kit);
        AddButton(FollowUp::kPlayButton, open, buttonAt, play, kit);
        AddDecorations(open, FollowUp::kDecorations, kit.sparkle, kit);
        GameObject& closed = locked.On(FollowUp::kLockedCard, page, Vector3f(0, 0, 0), spriteLook, content);
        // The title and sparkles hang on the page, so they are unaffected when the view switches
        // between the open and the locked card.
        AddTitle(FollowUp::kUnlockTitle, page, kit);
        AddSparkles(page, kit);
        AddView(page, open, &closed, kit);
    }

    // The new place's page: its card opens at once, its title is found in the scene.
    {
        GameObject& page = MakeContentObject(FollowUp::kPlacePage, pages, Vector3f(0, 0, 0), content);
        GameObject& card = MakeContentObject(FollowUp::kOpenCard, &page, Vector3f(0, 0, 0), content);
        SpriteArt::Canvas picture = CardPicture(Rgb(80, 170, 90));
        // The emblem must be drawn before the canvas is attached as the card's picture. It fills
        // the window, where the bonus pages have their label.
        DrawEmblem(picture, 1);
        AttachContentPicture(card, "PlaceCard", picture, kPixelsPerUnit, spriteLook, content);
        AddButton(FollowUp::kPlaceButton, card, buttonAt, go, kit);
        AddDecorations(card, FollowUp::kPlaceDecorations, kit.flag, kit);
        AddTitle(FollowUp::kPlaceTitle, page, kit);
        AddSparkles(page, kit);
        AddView(page, card, nullptr, kit);
    }

    // The part's view and the milestone's view, each a card with its value.
    const struct
    {
        const char* view;
        const char* card;
        // Passed to DrawEmblem, but 2 also selects the milestone's title and button further down,
        // so another reward using 2 would receive them as well.
        int emblem;
        const char* prefix;
    } rewards[2] = {{FollowUp::kPartView, "PartCard", 0, FollowUp::kPartPrefix}, {FollowUp::kMilestoneView, "MilestoneCard", 2, FollowUp::kMilestonePrefix}};
    for (const auto& reward : rewards)
    {
        // These holders sit directly under the root, beside the chain of pages and not inside it.
        GameObject& holder = MakeContentObject(reward.view, &root, Vector3f(0, 0, 0), content);
        GameObject& card = MakeContentObject(FollowUp::kOpenCard, &holder, Vector3f(0, 0, 0), content);
        SpriteArt::Canvas picture = CardPicture(Rgb(70, 110, 200));
        DrawEmblem(picture, reward.emblem);
        AttachContentPicture(card, reward.card, picture, kPixelsPerUnit, spriteLook, content);
        // At 0.5 - 0.12 = 0.38 of the card's height the value stands near the window's lower edge,
        // clear of the emblem's centre at 0.6.
        Cobblecart::LevelText& value = AddLabel((std::string(reward.view) + "Value").c_str(), card, Vector3f(0, -FollowUp::kCardSize[1] * 0.12f, -0.1f), kit);
        AddDecorations(card, FollowUp::kDecorations, kit.sparkle, kit);
        Cobblecart::TwoStateView& view = AddView(holder, card, nullptr, kit);
        view.valueLabel = &value;
        // Has to follow AddView, which sets a prefix of its own and would overwrite this one.
        view.valuePrefix = System::String::New(reward.prefix);
        if (reward.emblem == 2)
        {
            // The title lies at 0.9 of the card's height, above the window's top edge at 0.84.
            AddLabel(FollowUp::kMilestoneTitle, card, Vector3f(0, FollowUp::kCardSize[1] * 0.4f, -0.1f), kit);
            AddButton(FollowUp::kMilestoneButton, card, buttonAt, play, kit);
        }
    }
}
