/*
 * Builds the level complete screen as a tree of objects and hands it, switched off, to the level's
 * finish. Panels for the result, the record and the buttons hang from one root, with the stars and
 * the objective views beside them, and the screen's script receives references to the parts. The
 * pictures made here are painted pixel by pixel from functions telling how far a point lies inside
 * a shape, then wrapped in a texture, a sprite and a renderer. What is made is gathered in the
 * content passed along. A separate function adds the analytics reporter.
 */
#include "Tools/DataGen/levels/LevelCompleteContent.h"
#include "Tools/DataGen/levels/LevelOverlayContent.h"
#include "Tools/DataGen/services/EpisodeRewardContent.h"
#include "Tools/DataGen/levels/FollowUpContent.h"
#include "Tools/DataGen/engine/ParticleContent.h"

#include "Content/Manifest/services/Analytics.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/engine/Particles.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Modules/Physics/BoxCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/ui/ObjectiveView.h"
#include "Tools/DataGen/levels/GameLevelContent.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace Episode = Manifest::Episode;
namespace Level = Manifest::Level;

// The pictures of the screen.
enum class ScreenPictureKind
{
    // The panel, star, badge, medal and halo are shapes of their own; the other kinds are a
    // rounded button plate with a white mark. A kind with no case in the two switches below comes
    // out as a plain rounded plate.
    kPanel,
    kStar,
    kNext,
    kReplay,
    kMenu,
    kBadge,
    kMedal,
    kHalo,
    kShare,
    kRate,
};

constexpr float kScreenPi = 3.14159265f;
// The size a star rests at. Its growing clip ends on the same value, so the animation leaves the
// star at the scale it was placed with.
constexpr float kStarScale = 1.2f;
// The objective view's plate is scaled by this and its reward text by the inverse, so both have to
// use the one constant.
constexpr float kViewScale = 1.3f;

// How far (x, y) lies inside a rounded rectangle of the half sizes, in pixels.
float ScreenInsideRounded(float x, float y, float halfX, float halfY, float radius)
{
    // The centres of the corner circles span a rectangle that is smaller by the radius on each
    // side, and qx and qy tell how far the point is beyond it. Beyond it on both axes the distance
    // is taken to the corner's circle, otherwise to the nearest straight edge. The result is
    // positive inside, zero on the edge and negative outside: with half sizes 64 and 40 and a
    // radius of 10, the middle gives qx = -54 and qy = -30, and so 10 + 30 = 40.
    const float qx = std::fabs(x) - (halfX - radius);
    const float qy = std::fabs(y) - (halfY - radius);
    return radius - (std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f));
}

// How far (x, y) lies inside a five-pointed star, measured along the ray from its middle and not
// to the nearest edge. The outline swings between 0.45 of the outer radius in the notches and the
// full radius at the tips, as the wave runs between 0 and 1 five times around.
float ScreenInsideStar(float x, float y, float outer)
{
    // Straight up gives an angle of pi, so the sum is 2.5 + 100.5 = 103, its fraction is 0 and the
    // wave is 1: a tip points up. The added 100 keeps the sum positive, since the angle can be as
    // low as minus half pi and fmod keeps the sign of a negative value.
    const float angle = std::atan2(y, x) + kScreenPi / 2.0f;
    const float wave = std::fabs(std::fmod(angle * 5.0f / (2.0f * kScreenPi) + 100.5f, 1.0f) - 0.5f) * 2.0f;
    return outer * (0.45f + 0.55f * wave) - std::hypot(x, y);
}

// How far (x, y) lies inside the button's white mark: an arrow, a turning arrow, three bars.
float ScreenInsideMark(ScreenPictureKind picture, float x, float y, float size)
{
    // The origin is the picture's middle, y points up and the size is the picture's shorter side.
    // The smaller of several distances is the overlap of their shapes, the larger is their union.
    // The caller looks only at the sign, so the values needn't be true distances.
    switch (picture)
    {
    case ScreenPictureKind::kNext:
    {
        // On a 48 pixel button the shaft is 9.6 pixels high and runs from x = -13.4 to 2.4, while
        // the head starts at -1.0 and narrows to a point at 13.4. The two overlap, so no gap shows
        // between them.
        const float shaft = std::min(size * 0.1f - std::fabs(y), std::min(x + size * 0.28f, size * 0.05f - x));
        const float head = std::min(x + size * 0.02f, std::min((size * 0.28f - x) - std::fabs(y) * 1.1f, size * 0.3f));
        return std::max(shaft, head);
    }
    case ScreenPictureKind::kReplay:
    {
        const float r = std::hypot(x, y);
        // The ring covers 0.07 of the size to either side of its middle radius: from 7.2 to 13.9
        // pixels on a 48 pixel button.
        const float ring = size * 0.07f - std::fabs(r - size * 0.22f);
        // The ring is open at its upper right, where the arrow's head sits.
        const float angle = std::atan2(y, x);
        // The opening runs from about 9 to 69 degrees, counted from the right towards the top.
        const float gap = angle > 0.15f && angle < 1.2f ? -1.0f : 1.0f;
        const float hx = x - size * 0.2f;
        const float hy = y - size * 0.06f;
        // A triangle pointing up, whose tip is about 0.16 of the size above the head's origin. It
        // is joined after the gap is cut, so the gap takes nothing from it.
        const float head = std::min(hy + size * 0.02f, std::min(size * 0.14f - std::fabs(hx) - hy * 0.9f, size * 0.3f));
        return std::max(gap > 0.0f ? ring : -1.0f, head);
    }
    case ScreenPictureKind::kShare:
    {
        // Three dots, the left one joined to the other two.
        const float dots[3][2] = {{-0.2f, 0.0f}, {0.18f, 0.18f}, {0.18f, -0.18f}};
        float best = -size;
        for (const auto& dot : dots)
            best = std::max(best, size * 0.08f - std::hypot(x - dot[0] * size, y - dot[1] * size));
        for (int k = 1; k < 3; ++k)
        {
            const float ax = dots[0][0] * size, ay = dots[0][1] * size, bx = dots[k][0] * size - ax, by = dots[k][1] * size - ay;
            // The point is projected onto the line from the left dot and held between its two
            // ends, so the line stops at the dots' middles. The dots lie apart, so the divisor is
            // above zero.
            const float t = std::clamp(((x - ax) * bx + (y - ay) * by) / (bx * bx + by * by), 0.0f, 1.0f);
            best = std::max(best, size * 0.03f - std::hypot(x - ax - bx * t, y - ay - by * t));
        }
        return best;
    }
    case ScreenPictureKind::kRate: return ScreenInsideStar(x, y, size * 0.3f);
    case ScreenPictureKind::kMenu:
    {
        // Three bars, 0.16 of the size from middle to middle and 0.1 high: on a 48 pixel button
        // each is 4.8 pixels high with 2.9 between them. The negative start leaves points outside
        // the bars unmarked.
        float best = -size;
        for (int bar = -1; bar <= 1; ++bar)
            best = std::max(best, std::min(size * 0.05f - std::fabs(y - bar * size * 0.16f), size * 0.26f - std::fabs(x)));
        return best;
    }
    // Shapes without a mark end here; a negative distance paints nothing.
    default: return -1.0f;
    }
}

// A picture with its gradient and outline; buttons carry their mark.
void AttachScreenPicture(GameObject& holder, const char* name, ScreenPictureKind picture, const unsigned char colour[3], int width, int height, Material& spriteLook, GameLevelContent& content)
{
    // The texture and the sprite made here are listed both as objects and as assets of the
    // content, the renderer as an object only.
    Texture2D& texture = *CreateObjectOfType<Texture2D>();
    texture.Reset();
    texture.SetName(name);
    texture.InitTexture(width, height, 4, 0, 1, -1, nullptr, 2);
    texture.GetSettings().m_FilterMode = 1;
    uint8_t* pixels = texture.GetImageData()->pixels;
    const float halfX = width * 0.5f;
    const float halfY = height * 0.5f;
    // The dark rim's width in pixels: 3.4 for a 48 pixel picture. The floor of 2 takes over for
    // small ones, where a 24 pixel glint would get 1.7.
    const float rim = std::max(2.0f, std::min(width, height) / 14.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Measured from the pixel's middle to the picture's middle, so that the shapes come
            // out symmetric.
            const float dx = float(x) + 0.5f - halfX;
            const float dy = float(y) + 0.5f - halfY;
            float inside = 0.0f;
            switch (picture)
            {
            case ScreenPictureKind::kStar:
            case ScreenPictureKind::kBadge: inside = ScreenInsideStar(dx, dy, std::min(halfX, halfY)); break;
            case ScreenPictureKind::kMedal: inside = std::min(halfX, halfY) - std::hypot(dx, dy); break;
            // A ring; its rim is drawn at both of its edges.
            case ScreenPictureKind::kHalo: inside = std::min(halfX, halfY) * 0.18f - std::fabs(std::hypot(dx, dy) - std::min(halfX, halfY) * 0.78f); break;
            case ScreenPictureKind::kPanel: inside = ScreenInsideRounded(dx, dy, halfX, halfY, std::min(halfX, halfY) * 0.25f); break;
            default: inside = ScreenInsideRounded(dx, dy, halfX, halfY, std::min(halfX, halfY) * 0.35f); break;
            }
            // Light at the top (rows count up from the bottom), darker below, a dark rim.
            const float light = 0.7f + 0.45f * (float(y) / float(height));
            // The light runs from 0.7 in the bottom row to nearly 1.15 in the top one, which can
            // lift a bright channel past 255. The clamp below holds it in range before it is
            // narrowed to a byte.
            float rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = colour[c] * (inside < rim ? 0.45f : light);
            // The mark replaces plate and rim colour alike, but pixels outside the plate's shape
            // are still cleared below.
            if (ScreenInsideMark(picture, dx, dy, float(std::min(width, height))) > 0.0f)
                rgb[0] = rgb[1] = rgb[2] = 250.0f;
            uint8_t* p = pixels + (size_t(y) * width + x) * 4;
            for (int c = 0; c < 3; ++c)
                p[c] = inside < 0.0f ? 0 : static_cast<uint8_t>(std::lround(std::clamp(rgb[c], 0.0f, 255.0f)));
            // The edge is hard: a pixel is either fully opaque or fully clear, and a clear one has
            // its colour set to zero as well.
            p[3] = inside < 0.0f ? 0 : 255;
        }
    // A 128 by 32 picture is thus 1 by 0.25 units, and a scale of 6 makes it 6 by 1.5.
    Sprite& sprite = *CreateObjectOfType<Sprite>();
    sprite.SetName(name);
    // One unit across the wider side before the object's scale.
    sprite.Initialize(Rectf(0, 0, float(width), float(height)), Vector2f(0.5f, 0.5f), float(std::max(width, height)), Vector4f(0, 0, 0, 0));
    sprite.SetTexture(&texture);
    sprite.GenerateRectMesh();
    SpriteRenderer& renderer = *static_cast<SpriteRenderer*>(AddComponent(holder, TypeOf<SpriteRenderer>()));
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(spriteLook.GetInstanceID(), 0);
    renderer.SetSprite(&sprite);
    for (Object* object : {static_cast<Object*>(&texture), static_cast<Object*>(&sprite)})
    {
        content.objects.push_back(object);
        content.assets.push_back(object);
    }
    content.objects.push_back(&renderer);
}

// Makes a child object and paints its picture on it. The scale is the length in units of the
// picture's longer side, before any scale of the parents. Depth keeps a scale of 1, so the z
// offsets of children count in full while their x and y offsets are scaled.
GameObject& ScreenPicture(const char* name, GameObject& parent, const Vector3f& position, float scale, ScreenPictureKind picture, const unsigned char colour[3], int width, int height,
    Material& spriteLook, GameLevelContent& content)
{
    GameObject& object = MakeContentObject(name, &parent, position, content);
    object.GetTransform().SetLocalScale(Vector3f(scale, scale, 1.0f));
    AttachScreenPicture(object, name, picture, colour, width, height, spriteLook, content);
    return object;
}

Vector3f ScreenLabelAt(const float (&at)[2])
{
    return Vector3f(at[0], at[1], Episode::kTextDepth);
}

// Makes a child object carrying a text that starts as an empty string. Only the text is returned,
// so a caller that needs the object itself, for instance as a parent, has to build the label by
// hand.
Cobblecart::LevelText* ScreenLabel(const char* name, GameObject& parent, const Vector3f& position, NuboScript& textScript, GameLevelContent& content)
{
    GameObject& label = MakeContentObject(name, &parent, position, content);
    Cobblecart::LevelText& text = AttachContentScript<Cobblecart::LevelText>(label, textScript, content);
    text.text = System::String::New("");
    return &text;
}

// A looping clip of the object's scale through the keys, started each time the object comes in.
void AttachLoopingClip(GameObject& holder, const char* name, const std::vector<std::pair<float, float>>& keys, GameLevelContent& content)
{
    // The keys are pairs of time and scale. Both clips made with this end on the scale they start
    // with, such as 1.3, 1.5 and 1.3 for the halo, so the loop turns without a jump. The animation
    // component is looked up only after the clip is attached, since it is used without a test for
    // null.
    AnimationClip& clip = RatingScaleClip(name, keys);
    clip.SetWrapMode(2);
    AttachRatingClip(holder, clip, content);
    holder.QueryComponent<Animation>()->SetPlayAutomatically(true);
}

// The doubler's offer: a gold medal with its label, a breathing halo behind it and a bobbing
// glint at its edge, waiting for the row to come in.
void AddDoublerOffer(Cobblecart::LevelCompleteScreen& screen, GameObject& buttons, NuboScript& textScript, Material& spriteLook, GameLevelContent& content)
{
    const unsigned char gold[3] = {255, 210, 40};
    const unsigned char pale[3] = {255, 235, 150};
    GameObject& doubler = ScreenPicture(Episode::kDoublerButton, buttons, Vector3f(Episode::kDoublerButtonOffset[0], Episode::kDoublerButtonOffset[1], Episode::kFrontDepth), 1.1f, ScreenPictureKind::kMedal, gold, 48, 48, spriteLook, content);
    screen.doublerButton = &AttachContentScript<Cobblecart::DoublerButton>(doubler, MakeContentScript(*Cobblecart::DoublerButton::StaticClass(), content), content);
    // The medal already sits at the front depth and its own depth isn't scaled, so taking that
    // depth off leaves the label at the text depth as measured from the row.
    screen.doublerButton->label = ScreenLabel(Episode::kDoublerLabel, doubler, Vector3f(0, 0, Episode::kTextDepth - Episode::kFrontDepth), textScript, content);
    screen.doublerOfferRoot = screen.doublerButton->label;
    // The 1.4 is the middle of the clip's swing between 1.3 and 1.5. The positive depth puts the
    // halo behind the medal.
    GameObject& halo = ScreenPicture(Episode::kDoublerHalo, doubler, Vector3f(0, 0, 0.05f), 1.4f, ScreenPictureKind::kHalo, pale, 64, 64, spriteLook, content);
    AttachLoopingClip(halo, Episode::kDoublerHaloClip, {{0.0f, 1.3f}, {0.6f, 1.5f}, {1.2f, 1.3f}}, content);
    // With 0.38 on both axes the glint's middle is 0.54 from the medal's, just past the medal's
    // radius of 0.5, and the negative depth brings it in front.
    GameObject& glint = ScreenPicture(Episode::kDoublerGlint, doubler, Vector3f(0.38f, 0.38f, -0.05f), 0.35f, ScreenPictureKind::kStar, pale, 24, 24, spriteLook, content);
    AttachLoopingClip(glint, Episode::kDoublerGlintClip, {{0.0f, 0.3f}, {0.4f, 0.42f}, {0.8f, 0.3f}}, content);
    doubler.SetActive(false);
}

// The share and rating buttons in the row's other upper corner, both off until the screen picks
// one.
void AddShareAndRate(Cobblecart::LevelCompleteScreen& screen, GameObject& buttons, Material& spriteLook, GameLevelContent& content)
{
    const unsigned char blue[3] = {70, 130, 220};
    const unsigned char orange[3] = {240, 140, 40};
    // Both buttons get this one place, so they would cover each other if they were on together.
    // The screen holds the share button by its transform and the rating button by its object.
    const Vector3f at(Episode::kShareButtonOffset[0], Episode::kShareButtonOffset[1], Episode::kFrontDepth);
    GameObject& share = ScreenPicture(Episode::kShareButton, buttons, at, 1.1f, ScreenPictureKind::kShare, blue, 48, 48, spriteLook, content);
    GameObject& rate = ScreenPicture(Episode::kRateButton, buttons, at, 1.1f, ScreenPictureKind::kRate, orange, 48, 48, spriteLook, content);
    screen.shareButton = ContentWrap(share)->get_transform();
    screen.rateButton = ContentWrap(rate);
    share.SetActive(false);
    rate.SetActive(false);
}

// A medal plate behind the star with its touch area, and below it the coin and the amount the
// objective pays, hidden until the screen shows a reward.
Cobblecart::ObjectiveView& AddObjectiveView(const char* name, GameObject& parent, const Vector3f& position, NuboScript& textScript, Material& spriteLook, GameLevelContent& content)
{
    const unsigned char teal[3] = {70, 150, 170};
    const unsigned char gold[3] = {250, 190, 40};
    GameObject& plate = ScreenPicture(name, parent, position, kViewScale, ScreenPictureKind::kMedal, teal, 48, 48, spriteLook, content);
    BoxCollider* area = static_cast<BoxCollider*>(AddComponent(plate, TypeOf<BoxCollider>()));
    // In the plate's own units, so the plate's scale makes it 1.3 units square, enough to cover
    // the whole medal.
    area->SetSize(Vector3f(1.0f, 1.0f, 0.2f));
    area->SetIsTrigger(true);
    content.objects.push_back(area);
    auto& view = AttachContentScript<Cobblecart::ObjectiveView>(plate, MakeContentScript(*Cobblecart::ObjectiveView::StaticClass(), content), content);
    // Under the plate's scale, so the reward follows its pulse.
    GameObject& reward = MakeContentObject(Episode::kViewReward, &plate, Vector3f(0, Episode::kViewRewardDrop, -0.4f), content);
    // The coin left of the widest amount ("+10"), the amount's middle a little right of the star's.
    ScreenPicture(Episode::kViewCoin, reward, Vector3f(-0.42f, 0, 0), 0.16f, ScreenPictureKind::kMedal, gold, 24, 24, spriteLook, content);
    // The plate is placed 0.3 behind its star, so the reward's depth of -0.4 brings the coin 0.1
    // in front of the star, and the amount is another 0.05 nearer.
    GameObject& label = MakeContentObject(Episode::kViewRewardLabel, &reward, Vector3f(0.08f, 0, -0.05f), content);
    // Undoes the plate's scale: 1.3 times 0.77 is 1, so the amount keeps the size of an unscaled
    // text.
    label.GetTransform().SetLocalScale(Vector3f(1.0f / kViewScale, 1.0f / kViewScale, 1.0f));
    Cobblecart::LevelText& text = AttachContentScript<Cobblecart::LevelText>(label, textScript, content);
    text.text = System::String::New("");
    view.rewardObject = ContentWrap(reward);
    view.rewardLabel = &text;
    reward.SetActive(false);
    return view;
}
}

void MakeLevelCompleteScreen(Cobblecart::LevelFinish& finish, Material& spriteLook, GameLevelContent& content)
{
    // This one text script is shared by the labels made here and in the helpers it is passed to.
    NuboScript& textScript = MakeContentScript(*Cobblecart::LevelText::StaticClass(), content);
    // The root of the screen, centred on the level's view; the positions of the panels and stars
    // are relative to it.
    GameObject& complete = MakeContentObject(Episode::kCompleteScreen, nullptr, Vector3f(Level::kViewCenter[0], Level::kViewCenter[1], -3.0f), content);
    const unsigned char cream[3] = {242, 230, 190};
    const unsigned char slate[3] = {90, 115, 155};
    const unsigned char gold[3] = {255, 210, 40};
    const unsigned char red[3] = {230, 65, 50};
    // Each panel holds its plate, drawn at its size (8 by 5 and 6 by 1.5 units), and its texts.
    GameObject& result = MakeContentObject(Episode::kResultPanel, &complete, Vector3f(0, 1.5f, 0), content);
    // 128 pixels over 8 units are 16 a unit, and the height is worked out at the same rate, so 5
    // units become 80 rows and the plate isn't stretched.
    ScreenPicture(Episode::kResultPlate, result, Vector3f(0, 0, 0), 8.0f, ScreenPictureKind::kPanel, cream, 128, int(std::lround(128.0f * Episode::kResultPlateHeight / 8.0f)), spriteLook, content);
    GameObject& record = MakeContentObject(Episode::kRecordPanel, &complete, Vector3f(0, -1.5f, 0), content);
    ScreenPicture(Episode::kRecordPlate, record, Vector3f(0, 0, 0), 6.0f, ScreenPictureKind::kPanel, slate, 128, 32, spriteLook, content);
    GameObject& buttons = MakeContentObject(Episode::kButtonsPanel, &complete, Vector3f(0, Episode::kButtonsPanelOffset, 0), content);
    // A dark plate behind the buttons and their names, so the names read over any scenery.
    const unsigned char night[3] = {45, 55, 85};
    // At 128 by 48 pixels and a scale of 7.6 the plate is 2.85 units high. It is lowered by 0.35
    // because the names hang below the buttons.
    ScreenPicture(Episode::kButtonsPlate, buttons, Vector3f(0, -0.35f, 0), 7.6f, ScreenPictureKind::kPanel, night, 128, 48, spriteLook, content);
    Cobblecart::LevelCompleteScreen& screen = AttachContentScript<Cobblecart::LevelCompleteScreen>(complete, MakeContentScript(*Cobblecart::LevelCompleteScreen::StaticClass(), content), content);
    // Both arrays have to exist before the loop below, which fills one star and the objective view
    // behind it for each index.
    screen.starObjects = plat::do2rur::NewArray<ZizavEngine::GameObject*>(3);
    screen.objectiveViews = plat::do2rur::NewArray<Cobblecart::ObjectiveView*>(3);
    for (int i = 0; i < 3; ++i)
    {
        // The stars sit on the result panel, in front of it.
        GameObject& star = ScreenPicture(Episode::kStarNames[i], complete, Vector3f(Episode::kStarX[i], Episode::kStarY, Episode::kFrontDepth), kStarScale, ScreenPictureKind::kStar, gold, 48, 48, spriteLook, content);
        // Each star grows in from nothing past its size and settles, the later ones springing
        // further; its sparkles burst in front of it.
        const float overshoot = kStarScale * (1.3f + 0.1f * float(i));
        AttachRatingClip(star, RatingScaleClip(Episode::kStarClips[i], {{0.0f, 0.0f}, {0.25f, overshoot}, {0.4f, kStarScale * 0.92f}, {0.5f, kStarScale}}), content);
        GameObject& sparkles = MakeContentObject(Episode::kStarSparkles, &star, Vector3f(0, 0, -0.1f), content);
        GameObject& sparkle = MakeContentObject(Manifest::Particles::kPickupSparkle, &sparkles, Vector3f(0, 0, 0), content);
        // The particle system is looked for on the sparkle's first child. Without a child, or
        // without a system on it, the setting is left alone.
        AddEffectParticles(sparkle, content.objects);
        // They wait for the star's effect.
        if (sparkle.GetTransform().GetChildCount() > 0)
            if (ParticleSystem* system = sparkle.GetTransform().GetChild(0).GetGameObject().QueryComponent<ParticleSystem>())
                system->GetSettings().playOnAwake = false;
        (*screen.starObjects)[i] = ContentWrap(star);
        (*screen.objectiveViews)[i] = &AddObjectiveView(Episode::kObjectiveViewNames[i], complete, Vector3f(Episode::kStarX[i], Episode::kStarY, Episode::kFrontDepth + 0.3f), textScript, spriteLook, content);
    }
    // These arrays run by one index, 0 for next, 1 for retry and 2 for menu, and so do the button
    // colours. The made objects and texts are read back by the same numbers further down, so a new
    // order has to be carried through all of them.
    const float* offsets[3] = {Episode::kNextButtonOffset, Episode::kRetryButtonOffset, Episode::kMenuButtonOffset};
    const char* names[3] = {Episode::kNextButton, Episode::kRetryButton, Episode::kMenuButton};
    const char* labels[3] = {Episode::kNextLabel, Episode::kRetryLabel, Episode::kMenuLabel};
    const ScreenPictureKind marks[3] = {ScreenPictureKind::kNext, ScreenPictureKind::kReplay, ScreenPictureKind::kMenu};
    GameObject* made[3] = {};
    Cobblecart::LevelText* texts[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        made[i] = &ScreenPicture(names[i], buttons, Vector3f(offsets[i][0], offsets[i][1], Episode::kFrontDepth), 1.5f, marks[i], Episode::kButtonColours[i], 48, 48, spriteLook, content);
        // The button's name under its plate, on the panel rather than the scaled plate.
        texts[i] = ScreenLabel(labels[i], buttons, Vector3f(offsets[i][0], offsets[i][1] + Episode::kButtonLabelDrop, Episode::kTextDepth), textScript, content);
    }
    AddDoublerOffer(screen, buttons, textScript, spriteLook, content);
    AddShareAndRate(screen, buttons, spriteLook, content);
    // The record plate is 6 by 1.5 units, so its upper right corner is at (3, 0.75) and the badge
    // sits just inside it.
    GameObject& badge = ScreenPicture(Episode::kNewRecordBadge, record, Vector3f(2.55f, 0.45f, Episode::kFrontDepth), 0.7f, ScreenPictureKind::kBadge, red, 32, 32, spriteLook, content);
    screen.resultPanel = ContentWrap(result);
    screen.recordPanel = ContentWrap(record);
    screen.buttonsPanel = ContentWrap(buttons);
    screen.nextButton = ContentWrap(*made[0]);
    screen.retryButton = ContentWrap(*made[1]);
    screen.menuButton = ContentWrap(*made[2]);
    screen.newRecordBadge = ContentWrap(badge);
    // These helpers hang further parts from the same root. The episode reward is also given the
    // screen itself, and the counters' result is kept on it by address.
    AddStarRating(complete, spriteLook, content);
    AddEpisodeReward(screen, complete, spriteLook, content);
    AddFollowUpPanels(complete, spriteLook, content);
    screen.levelUiPanel = &AddProgressCounters(complete, spriteLook, content);
    // Half of the scale of 1.5 given to the next, retry and menu buttons above; the two have to
    // change together.
    screen.buttonHalfSize = 0.75f;
    // The title above the stars, the stars' count and the coins below them.
    screen.titleLabel = ScreenLabel(Episode::kTitleLabel, result, ScreenLabelAt(Episode::kTitleLabelAt), textScript, content);
    screen.starsLabel = ScreenLabel(Episode::kStarsLabel, result, ScreenLabelAt(Episode::kStarsLabelAt), textScript, content);
    screen.coinsLabel = ScreenLabel(Episode::kCoinsLabel, result, ScreenLabelAt(Episode::kCoinsLabelAt), textScript, content);
    // Built by hand and not through ScreenLabel, because the object is needed below as the parent
    // of its shadow.
    GameObject& time = MakeContentObject(Episode::kTimeLabel, &record, ScreenLabelAt(Episode::kTimeLabelAt), content);
    screen.timeLabel = &AttachContentScript<Cobblecart::LevelText>(time, textScript, content);
    screen.timeLabel->text = System::String::New("");
    // Its shadow waits above the panel until the screen moves it under the run time it shows.
    ScreenLabel(Episode::kTimeShadow, time, Vector3f(0.03f, -0.03f - Cobblecart::LevelCompleteScreen::kTimeShadowShift, 0.01f), textScript, content);
    screen.bestTimeLabel = ScreenLabel(Episode::kBestTimeLabel, record, ScreenLabelAt(Episode::kBestTimeLabelAt), textScript, content);
    // The found items' text and its shadow share a holder, so they can be switched on and off as
    // one. The shadow lies 0.02 aside and 0.01 behind.
    GameObject& found = MakeContentObject(Episode::kFoundItemsView, &result, ScreenLabelAt(Episode::kFoundItemsAt), content);
    screen.foundItemsShadow = ScreenLabel(Episode::kFoundItemsShadow, found, Vector3f(0.02f, -0.02f, 0.01f), textScript, content);
    screen.foundItemsLabel = ScreenLabel(Episode::kFoundItemsLabel, found, Vector3f(0, 0, 0), textScript, content);
    screen.foundItemsView = ContentWrap(found);
    found.SetActive(false);
    screen.nextLabel = texts[0];
    screen.retryLabel = texts[1];
    screen.menuLabel = texts[2];
    // Switching off the root hides all that hangs from it but leaves each part's own state alone,
    // so the doubler, share, rating, reward and found items parts are still off when the root is
    // switched on.
    complete.SetActive(false);
    finish.completeScreen = ContentWrap(complete);
}

void MakeAnalyticsReporter(GameLevelContent& content)
{
    // The reporter gets a root object of its own, outside the screen's tree, so switching the
    // screen on or off doesn't touch it.
    GameObject& holder = MakeContentObject(Manifest::Analytics::kReporterObject, nullptr, Vector3f(0, 0, 0), content);
    Cobblecart::AnalyticsReporter& reporter = AttachContentScript<Cobblecart::AnalyticsReporter>(holder, MakeContentScript(*Cobblecart::AnalyticsReporter::StaticClass(), content), content);
    reporter.logToFile = true;
    reporter.serviceKey = System::String::New("");
}
