/*
 * Builds three groups under the level camera: a countdown on its plate, a label for the remaining
 * time and a clock badge that can be pressed. The camera is looked up in the content first, and
 * one sprite material is made for both drawn pictures. The countdown comes before the other two
 * because the label's script and the offer's script both keep a reference to it. Texts are created
 * empty here, with their place, size, colour and shadow. New objects, components and assets are
 * recorded in the content passed in.
 */
#include "Platform/ScriptRuntime/Metadata.h"
#include "Tools/DataGen/levels/TimeLimitContent.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"

#include <cstring>

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/levels/TimeLimit.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/ads/ExtraTimeOffer.h"
#include "Scripts/Game/level/LevelTimerLabel.h"
#include "Scripts/Game/rewards/DailyGiftDialog.h"
#include "Scripts/Game/ui/TouchWidgets.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace Limit = Manifest::TimeLimit;
using namespace SpriteArt;

// Used both to size the canvases and to attach their pictures, so that a picture drawn for a width
// of 2 units takes 192 pixels and is shown 2 units wide again. Changing it in one place only would
// alter the size on screen.
constexpr float kTimeLimitPixelsPerUnit = 96.0f;

Colour LimitColour(const unsigned char (&c)[4])
{
    // The colour parts stay in the range 0 to 255, but alpha is passed as a fraction: 255 becomes
    // 1 and 51 becomes 0.2.
    return Rgb(c[0], c[1], c[2], float(c[3]) / 255.0f);
}

GameObject& TimeLabel(const char* name, const char* text, const Vector3f& position, GameObject* parent, const unsigned char (&colour)[4], const FontContent& fonts,
    GameLevelContent& content)
{
    return AddContentLabel(*parent, name, position, text, Limit::kCharacterSize, colour, fonts, content);
}

// A text with its shadow as a child, so that both scale together.
GameObject& ShadowedTimeLabel(const char* name, const char* shadowName, const char* text, const Vector3f& position, GameObject* parent, const FontContent& fonts,
    GameLevelContent& content, GameObject** shadow = nullptr)
{
    GameObject& main = TimeLabel(name, text, position, parent, Limit::kTextColour, fonts, content);
    // The shadow's place is relative to the main text, being its child: a little right, a little
    // down and 0.01 deeper, so that the text is drawn in front of it.
    GameObject& behind = TimeLabel(shadowName, text, Vector3f(Limit::kShadowOffset, -Limit::kShadowOffset, 0.01f), &main, Limit::kShadowColour, fonts, content);
    if (shadow != nullptr)
        *shadow = &behind;
    return main;
}

Canvas LimitPlatePicture(float width, float height)
{
    // The pixel counts are cut to whole numbers, so a width of 1.3 units gives 124 pixels, not
    // 124.8. The canvas keeps the exact width in units for the drawing below.
    Canvas c(int(width * kTimeLimitPixelsPerUnit), int(height * kTimeLimitPixelsPerUnit), width, height);
    Style plate;
    plate.fill = VerticalGradient(LimitColour(Limit::kPanelColours[0]), height, LimitColour(Limit::kPanelColours[1]), 0.0f);
    plate.outline = Rgb(18, 28, 60, 0.95f);
    plate.outlineWidth = 0.04f;
    plate.bevelWidth = 0.06f;
    plate.bevelStrength = 0.3f;
    // The half sizes are 0.03 short of the canvas, which leaves a narrow margin on every side. The
    // corner radius follows the height alone, so a wider plate keeps the same ends.
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.03f, height * 0.5f - 0.03f, height * 0.3f), plate);
    return c;
}

// A round clock badge with its hand, the seconds written over it.
Canvas OfferBadgePicture(float size)
{
    Canvas c(int(size * kTimeLimitPixelsPerUnit), size);
    Style badge;
    badge.fill = RadialGradient(size * 0.42f, size * 0.58f, size * 0.5f, LimitColour(Limit::kOfferColours[0]), LimitColour(Limit::kOfferColours[1]));
    badge.outline = Rgb(90, 50, 10);
    badge.outlineWidth = size * 0.04f;
    badge.bevelWidth = size * 0.06f;
    badge.bevelStrength = 0.35f;
    badge.shadowOffsetX = size * 0.02f;
    badge.shadowOffsetY = -size * 0.03f;
    badge.shadowSoftness = size * 0.04f;
    badge.shadowAlpha = 0.4f;
    // The disc's radius of 0.44 leaves 0.06 of the size free at each edge, which gives the shadow
    // room to fall 0.03 downwards.
    c.Draw(Disc(size * 0.5f, size * 0.5f, size * 0.44f), badge);
    Style face;
    face.fill = RadialGradient(size * 0.5f, size * 0.55f, size * 0.34f, Rgb(255, 252, 235), Rgb(235, 220, 180));
    face.outline = Rgb(120, 80, 30);
    face.outlineWidth = size * 0.02f;
    c.Draw(Disc(size * 0.5f, size * 0.5f, size * 0.32f), face);
    // One hand runs up from the centre for 0.24 of the size and the next runs right for 0.16. Both
    // end inside the face, whose radius is 0.32, and show three o'clock.
    c.Draw(Capsule(size * 0.5f, size * 0.5f, size * 0.5f, size * 0.74f, size * 0.025f), Flat(Rgb(60, 40, 20)));
    c.Draw(Capsule(size * 0.5f, size * 0.5f, size * 0.66f, size * 0.5f, size * 0.025f), Flat(Rgb(60, 40, 20)));
    return c;
}
}

void MakeTimeLimitContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    GameObject* camera = FindContentRoot(content, Manifest::Level::kCamera);
    // Without a camera root nothing is added and no error is raised, so the camera has to be in
    // the content before this is called.
    if (camera == nullptr)
        return;
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("TimeLimitLook", Manifest::Shaders::kSprite, white);
    // The plate and the badge share this one material, so it is recorded once here and not with
    // each picture.
    content.objects.push_back(&look);
    content.assets.push_back(&look);
    const float depth = Manifest::LevelOverlay::kLocalDepth;

    // The countdown: its plate pops down and stretches while its text grows in; hidden until a
    // grant shows it.
    GameObject& countdownObject = MakeContentObject(Limit::kCountdownObject, camera, Vector3f(Limit::kCountdownAt[0], Limit::kCountdownAt[1], depth), content);
    GameObject& panel = MakeContentObject(Limit::kCountdownPanel, &countdownObject, Vector3f(0, 0, 0.05f), content);
    AttachContentPicture(panel, Limit::kCountdownPanel, LimitPlatePicture(Limit::kPanelSize[0], Limit::kPanelSize[1]), kTimeLimitPixelsPerUnit, look, content);
    // Receives the shadow from the helper, which returns only the main text. The countdown's
    // script needs both.
    GameObject* countdownShadow = nullptr;
    GameObject& countdownText = ShadowedTimeLabel(Limit::kCountdownText, Limit::kCountdownShadow, "", Vector3f(0, -0.88f, 0), &countdownObject, fonts, content, &countdownShadow);
    auto& countdown = AttachContentScript<Cobblecart::ExtraTimeCountdown>(countdownObject, MakeContentScript(*Cobblecart::ExtraTimeCountdown::StaticClass(), content), content);
    countdown.mainTextObject = ContentWrap(countdownText);
    countdown.shadowTextObject = ContentWrap(*countdownShadow);
    countdown.panelObject = ContentWrap(panel);
    // Hidden only after its parts and script are in place. The references that the label and the
    // offer take below still point to the inactive object.
    countdownObject.SetActive(false);

    // The remaining time, shown by the label only in a timed level.
    GameObject& labelObject = MakeContentObject(Limit::kLabelObject, camera, Vector3f(Limit::kLabelAt[0], Limit::kLabelAt[1], depth), content);
    // The script sits on the outer object and the texts hang under this inner one. Hiding the
    // inner object takes both texts away and leaves the script's own object active.
    GameObject& root = MakeContentObject(Limit::kLabelRoot, &labelObject, Vector3f(0, 0, 0), content);
    ShadowedTimeLabel(Limit::kLabelText, Limit::kLabelShadow, "", Vector3f(0, 0, 0), &root, fonts, content);
    auto& label = AttachContentScript<Cobblecart::LevelTimerLabel>(labelObject, MakeContentScript(*Cobblecart::LevelTimerLabel::StaticClass(), content), content);
    label.countdownObject = ContentWrap(countdownObject);

    // The offer: a clock badge with its seconds, pressed through its touch button.
    GameObject& offerObject = MakeContentObject(Limit::kOfferObject, camera, Vector3f(Limit::kOfferAt[0], Limit::kOfferAt[1], depth), content);
    AttachContentPicture(offerObject, Limit::kOfferObject, OfferBadgePicture(Limit::kOfferSize), kTimeLimitPixelsPerUnit, look, content);
    // The offer's two labels sit side by side under it.
    TimeLabel(Limit::kOfferLabel, "", Vector3f(0, -0.05f, -0.06f), &offerObject, Limit::kTextColour, fonts, content);
    // Both labels are direct children of the badge, so scaling one does not carry the other along,
    // unlike the pairs above. The depths put the text at -0.06 before its shadow at -0.05, and
    // both before the badge.
    TimeLabel(Limit::kOfferShadow, "", Vector3f(Limit::kShadowOffset, -0.05f - Limit::kShadowOffset, -0.05f), &offerObject, Limit::kShadowColour, fonts, content);
    auto& offer = AttachContentScript<Cobblecart::ExtraTimeOffer>(offerObject, MakeContentScript(*Cobblecart::ExtraTimeOffer::StaticClass(), content), content);
    offer.countdownObject = ContentWrap(countdownObject);
    offer.labelFormat = System::String::New(Limit::kOfferFormat);
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(offerObject, TypeOf<BoxCollider>()));
    // The box covers the badge's full square, so a tap in a corner outside the round picture
    // counts as well.
    box->SetSize(Vector3f(Limit::kOfferSize, Limit::kOfferSize, 0.2f));
    // A component added directly has to be recorded by hand, while the script calls around it are
    // given the content.
    content.objects.push_back(box);
    // The press calls the offer's method bound on the button.
    auto& presses = AttachContentScript<Cobblecart::GiftDialogControls>(offerObject, MakeContentScript(*Cobblecart::GiftDialogControls::StaticClass(), content), content);
    auto& touch = AttachContentScript<Cobblecart::TouchButton>(offerObject, MakeContentScript(*Cobblecart::TouchButton::StaticClass(), content), content);
    // The button finds its action by object, component name and method name. The component name is
    // read from the class and follows a renaming of it, but the method name is text from the
    // manifest, which the compiler does not check against the class.
    touch.targetObject = ContentWrap(offerObject);
    touch.componentName = System::String::New(Cobblecart::ExtraTimeOffer::StaticClass()->name);
    touch.methodName = System::String::New(Limit::kOfferMethod);
    touch.scaleWhileHeld = true;
    // The listener is the controls script on this same object, so it must be attached before the
    // button's fields are filled.
    touch.listener = &presses;
}
