/*
 * Builds a story screen under a given root: fading picture slides with captions, timed sound cues,
 * three buttons and an information panel with its own close button. AddStoryScreen attaches one
 * StorySlideshow to the root and fills its fields as it makes the objects they refer to. The
 * buttons lead back to that same slideshow, each through a target and a method name stored in its
 * CallbackHolder. Pictures are drawn in code on a Canvas, then turned into textures and registered
 * through the authoring helper.
 */
#include "Tools/DataGen/menus/StoryContent.h"

#include <string>

#include "Content/Manifest/menus/Story.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/common/AtlasQuad.h"
#include "Scripts/Game/credits/StorySlideshow.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/ActionRecord.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

namespace
{
namespace S = Manifest::StoryScene;
using namespace SpriteArt;

// One slide's picture over its 40 by 20 units: a sky of the slide's hour, the hills, and the cart
// (a red box on two wheels) where the slide's caption leaves room.
Canvas SlidePicture(int slide)
{
    // Shapes are placed in these units with y upward, whatever pixel size the manifest gives the
    // texture. The slide number must be 0, 1 or 2, since the tables below hold three entries.
    const float w = 40.0f, h = 20.0f;
    Canvas canvas(S::kSlideTexture[0], S::kSlideTexture[1], w, h);
    const Colour skies[3][2] = {{Rgb(255, 214, 170), Rgb(150, 200, 240)}, {Rgb(120, 185, 245), Rgb(205, 235, 255)}, {Rgb(250, 150, 110), Rgb(90, 80, 150)}};
    // The second colour of each pair is the top of the sky at 20, the first the horizon at 20 *
    // 0.35 = 7. Everything drawn from here on covers what came before, so the order runs from far
    // to near.
    canvas.Fill(VerticalGradient(skies[slide][1], h, skies[slide][0], h * 0.35f));
    // From slide to slide the sun moves left to right, highest in the middle one, to match the
    // changing sky.
    const float sunX[3] = {12.0f, 20.0f, 27.0f};
    const float sunY[3] = {13.0f, 14.0f, 12.0f};
    canvas.Draw(Disc(sunX[slide], sunY[slide], 1.8f), RadialGradient(sunX[slide], sunY[slide], 1.8f, Rgb(255, 250, 210), Rgb(255, 200, 80)));
    Style far;
    far.fill = VerticalGradient(Rgb(120, 175, 95), 12.0f, Rgb(80, 140, 70), 6.0f);
    // The right hill grows by one unit a slide: its top is at 4 + 5.5 = 9.5 on the first and 11.5
    // on the last.
    canvas.Draw(Union(Ellipse(10.0f, 5.0f, 16.0f, 6.5f), Ellipse(32.0f, 4.0f, 14.0f, 5.5f + float(slide))), far);
    Style near;
    near.fill = VerticalGradient(Rgb(110, 190, 80), 8.0f, Rgb(60, 130, 50), 3.0f);
    near.outline = Rgb(45, 95, 40);
    near.outlineWidth = 0.08f;
    // Centred on the bottom edge, so its upper half alone shows, up to y = 6. Its half width of 26
    // is more than the 20 units to either side, so the ground reaches both edges of the picture.
    canvas.Draw(Ellipse(20.0f, 0.0f, 26.0f, 6.0f), near);
    if (slide == 2)
    {
        // The workshop the cart heads for: walls, a roof and a lit door.
        Style walls;
        walls.fill = Flat(Rgb(190, 140, 90));
        walls.outline = Rgb(90, 60, 35);
        walls.outlineWidth = 0.1f;
        // Walls, roof and door share x = 30. The walls span 9.2 plus and minus 2.4, from 6.8 to
        // 11.6; the roof starts at 11.4 to overlap them, and the door, 8.0 plus and minus 1.2,
        // stands on the same 6.8.
        canvas.Draw(RoundedRect(30.0f, 9.2f, 3.4f, 2.4f, 0.1f), walls);
        Style roof;
        roof.fill = Flat(Rgb(170, 60, 50));
        roof.outline = Rgb(90, 30, 25);
        roof.outlineWidth = 0.1f;
        canvas.Draw(Polygon({{26.0f, 11.4f}, {34.0f, 11.4f}, {30.0f, 14.4f}}), roof);
        canvas.Draw(RoundedRect(30.0f, 8.0f, 0.8f, 1.2f, 0.2f), Flat(Rgb(255, 220, 120)));
    }
    const float cartX[3] = {19.0f, 20.0f, 22.0f};
    // The middle slide lifts the cart by 0.6, to 8.2. Body and wheels are both placed from this
    // height, so they move together.
    const float cartY = 7.6f + (slide == 1 ? 0.6f : 0.0f);
    Style body;
    body.fill = VerticalGradient(Rgb(230, 80, 60), cartY + 1.2f, Rgb(160, 40, 35), cartY - 0.4f);
    body.outline = Rgb(70, 25, 20);
    body.outlineWidth = 0.1f;
    body.bevelWidth = 0.15f;
    body.bevelStrength = 0.3f;
    body.shadowOffsetY = -0.2f;
    body.shadowSoftness = 0.3f;
    body.shadowAlpha = 0.3f;
    canvas.Draw(RoundedRect(cartX[slide], cartY + 0.5f, 1.8f, 0.8f, 0.2f), body);
    Style wheel;
    wheel.fill = RadialGradient(0.0f, 0.0f, 1.0f, Rgb(90, 90, 95), Rgb(40, 40, 45));
    wheel.outline = Rgb(20, 20, 20);
    wheel.outlineWidth = 0.08f;
    // The wheels come after the body so that they cover its lower edge.
    for (const float dx : {-1.1f, 1.1f})
        canvas.Draw(Disc(cartX[slide] + dx, cartY - 0.4f, 0.6f), wheel);
    return canvas;
}

// A rounded plate of the button's colour, outlined and lit from the top.
Canvas ButtonPlate(float width, float height, const Colour& colour, float pixelsPerUnit)
{
    // The casts drop fractions, so sizes should come to whole pixels: 12 by 5.5 units at 16 gives
    // 192 by 88. The caller must pass the same pixels per unit to AddMenuPicture, or the plate
    // will not match its collider.
    Canvas canvas(static_cast<int>(width * pixelsPerUnit), static_cast<int>(height * pixelsPerUnit), width, height);
    Style plate;
    plate.fill = VerticalGradient(Shade(colour, 1.2f), height, Shade(colour, 0.8f), 0.0f);
    plate.outline = Shade(colour, 0.4f);
    plate.outlineWidth = height * 0.06f;
    plate.bevelWidth = height * 0.08f;
    plate.bevelStrength = 0.3f;
    // Half sizes of 0.46 and 0.42 keep the plate off the canvas edge, which leaves room for the
    // outline. Outline, bevel and corners are taken from the height, so wide and narrow plates get
    // the same look.
    canvas.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.46f, height * 0.42f, height * 0.2f), plate);
    return canvas;
}

// A button the slideshow's method of the name runs when it is let go.
GameObject& StoryButton(DailyMenuAuthoring& a, const char* name, const char* text, const Vector3f& at, GameObject& parent, Cobblecart::StorySlideshow& show,
    const char* method, const Colour& colour)
{
    const float width = S::kButtonSize[0], height = S::kButtonSize[1];
    GameObject& button = a.make(name, at, &parent);
    // Set on the button itself, so the picture, the collider and the label are scaled alike and
    // the sizes below stay unscaled.
    button.GetTransform().SetLocalScale(Vector3f(S::kButtonScale, S::kButtonScale, 1.0f));
    AddMenuPicture(a, button, name, ButtonPlate(width, height, colour, 64.0f), 64.0f, 3);
    BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    box.SetSize(Vector3f(width, height, 0.2f));
    a.add(&box);
    Cobblecart::CallbackHolder& holder = AttachMenuScript<Cobblecart::CallbackHolder>(a, button);
    // Must come before the lines below, which write through holder.Action.
    holder.Ctor();
    holder.Action->target = &show;
    // The method is stored as text, so the compiler does not check it: renaming a StorySlideshow
    // method means changing the string given here too.
    holder.Action->methodName = System::String::New(method);
    // An empty array, not null, stands for a call without arguments.
    holder.Action->arguments = plat::do2rur::NewArray<Cobblecart::ActionArgument*>(0);
    a.label("Label", text, Vector3f(0, 0, -0.1f), &button, S::kButtonTextSize, false);
    return button;
}
}

// The cues are made by the caller and paired by position with S::kCueTimes, so there must be no
// more of them than times. An empty list gives an empty soundCues array.
void AddStoryScreen(DailyMenuAuthoring& a, GameObject& root, const std::vector<ZizavEngine::AudioSource*>& cues)
{
    Cobblecart::StorySlideshow& show = AttachMenuScript<Cobblecart::StorySlideshow>(a, root);
    // Runs before the fields are filled, so that it cannot overwrite the values set from here on.
    show.Ctor();
    show.nextStep = Cobblecart::StorySlideshow::kStepSameLevel;
    show.slides = plat::do2rur::NewArray<Cobblecart::SlideEntry*>(S::kSlideCount);
    for (int i = 0; i < S::kSlideCount; ++i)
    {
        // Each slide its own picture on a quad of the slide's pixel size; the slideshow fades its
        // material's colour, so each has its own material.
        Texture2D& texture = SpriteArt::MakeTexture(S::kSlideNames[i], SlidePicture(i));
        a.asset(&texture);
        // A copy, so that setting the texture here and fading the colour later leave the shared
        // a.spriteLook as it was.
        Material& look = *Material::CreateMaterialFromMaterial(*a.spriteLook, 0);
        look.SetName(S::kSlideNames[i]);
        // The material holds the texture by instance ID, not by pointer; the texture is registered
        // as an asset of its own above.
        look.GetSavedProperties().texEnvs[ShaderLab::GetPropertyID("_MainTex")].texture = texture.GetInstanceID();
        a.asset(&look);
        // Slides lie one unit apart in depth, at 0, 1, 2 and so on. The buttons at -1 and the
        // panel at -2 are on the near side of them all.
        GameObject& slide = a.make(S::kSlideNames[i], Vector3f(0, 0, float(i)), &root);
        MeshFilter& filter = *static_cast<MeshFilter*>(AddComponent(slide, TypeOf<MeshFilter>()));
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(slide, TypeOf<MeshRenderer>()));
        // Makes the slot that the next line fills at index 0.
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(look.GetInstanceID(), 0);
        a.add(&filter);
        a.add(&renderer);
        Cobblecart::AtlasQuad& quad = AttachMenuScript<Cobblecart::AtlasQuad>(a, slide);
        quad.Ctor();
        // An atlas of one cell, with the cell one by one, so the quad shows the whole texture.
        quad.atlasSize = 1;
        quad.cellWidth = 1;
        quad.cellHeight = 1;
        quad.quadWidth = S::kSlidePixels[0];
        quad.quadHeight = S::kSlidePixels[1];
        // The caption waits hidden until its slide fades in, over the slide's resting view.
        GameObject& caption = a.label(S::kCaption, S::kSlideCaptions[i], Vector3f(S::kCaptionAt[0], S::kCaptionAt[1], -0.1f), &slide, S::kCaptionSize, true);
        caption.SetActive(false);
        // Script data, not a component: it reaches the screen through the slides array and points
        // to the slide object through a wrapper.
        auto* entry = plat::do2rur::New<Cobblecart::SlideEntry>();
        entry->Ctor();
        entry->slide = WrapOf<ZizavEngine::GameObject>(slide);
        entry->speed = S::kSlideSpeed;
        entry->fadeSpeed = S::kSlideFadeSpeed;
        (*show.slides)[i] = entry;
    }
    show.soundCues = plat::do2rur::NewArray<Cobblecart::TimedSoundCue*>(static_cast<std::int32_t>(cues.size()));
    for (size_t i = 0; i < cues.size(); ++i)
    {
        auto* cue = plat::do2rur::New<Cobblecart::TimedSoundCue>();
        cue->Ctor();
        cue->time = S::kCueTimes[i];
        cue->sound = cues[i];
        cue->volume = S::kCueVolume;
        (*show.soundCues)[static_cast<std::int32_t>(i)] = cue;
    }

    // Continue takes this place, and the information button its mirror image across the middle.
    // The link button stands one button width plus 0.3 further right; the width is unscaled, so
    // the gap is exactly 0.3 only at a kButtonScale of 1.
    const float* at = S::kContinueAt;
    GameObject& next = StoryButton(a, S::kContinueButton, S::kContinueText, Vector3f(at[0], at[1], -1.0f), root, show, "Continue", Rgb(70, 165, 80));
    show.continueButton = WrapOf<ZizavEngine::GameObject>(next);
    StoryButton(a, S::kInfoButton, S::kInfoText, Vector3f(-at[0], at[1], -1.0f), root, show, "ShowInfoPanel", Rgb(80, 130, 210));
    StoryButton(a, S::kLinkButton, S::kLinkText, Vector3f(-at[0] + S::kButtonSize[0] + 0.3f, at[1], -1.0f), root, show, "OpenLink", Rgb(235, 150, 50));
    GameObject& panel = a.make(S::kInfoPanel, Vector3f(0, 0, -2.0f), &root);
    AddMenuPicture(a, panel, S::kInfoPanel, ButtonPlate(12.0f, 5.5f, Rgb(242, 230, 190), 16.0f), 16.0f, 2);
    // The panel takes the presses over the story behind it.
    BoxCollider& shield = *static_cast<BoxCollider*>(AddComponent(panel, TypeOf<BoxCollider>()));
    // As large as the plate drawn above; change both together, or presses near the edge will reach
    // the buttons behind.
    shield.SetSize(Vector3f(12.0f, 5.5f, 0.1f));
    a.add(&shield);
    a.label("Text", S::kInfoPanelText, Vector3f(0, 0.8f, -0.1f), &panel, 0.22f, true);
    // A child of the panel, so it shows and hides with it. At -0.2 and 0.2 thick, its box spans
    // -0.3 to -0.1 in the panel's depth, in front of the shield's -0.05 to 0.05, so a press meets
    // the button first.
    StoryButton(a, S::kInfoCloseButton, S::kInfoCloseText, Vector3f(0, -1.5f, -0.2f), panel, show, "HideInfoPanel", Rgb(200, 70, 60));
    // The panel starts hidden, and the slideshow keeps the reference below because its methods for
    // showing and hiding need the object.
    panel.SetActive(false);
    show.infoPanel = WrapOf<ZizavEngine::GameObject>(panel);
}
