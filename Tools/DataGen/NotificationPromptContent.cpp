/*
 * Builds the notification prompt as one hierarchy of objects under the flow object and leaves a
 * wrapper of it in the level catalogue. The painting functions return canvases measured in world
 * units, which are attached as pictures and stacked by sorting order: plate 40, texts 41, buttons
 * 42, button labels 43. The dialog script has to be attached before the buttons, because a
 * button's callback is bound to that script and to the name of one of its methods.
 */
#include "Tools/DataGen/menus/NotificationPromptContent.h"

#include "Content/Manifest/menus/Backdrop.h"
#include "Content/Manifest/services/Notifications.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/notify/NotificationPromptDialog.h"
#include "Scripts/Game/ui/ActionRecord.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

#include <string>
#include <tuple>

// Named, not anonymous: in a jumbo unit beside the other content files its helpers would meet
// theirs (ButtonPicture, Button).
namespace NotificationPromptContentParts
{
namespace Prompt = Manifest::NotificationPrompt;
using namespace SpriteArt;
// Sizes the canvases and also attaches them, so a picture keeps its size: 2 units become 120
// pixels and show as 2 units again. Using another value in one of the two places would rescale the
// pictures.
constexpr float kPixelsPerUnit = 60.0f;

// Heights count upwards from the canvas's bottom edge, so top is the larger number. Callers pass
// roughly the extent of the shape they draw, which spreads the whole gradient over it.
Style PromptStyle(const Colour& colour, float top, float bottom)
{
    Style style;
    style.fill = VerticalGradient(Shade(colour, 1.25f), top, Shade(colour, 0.75f), bottom);
    style.outline = Shade(colour, 0.35f);
    style.outlineWidth = 0.04f;
    style.bevelWidth = 0.06f;
    style.bevelStrength = 0.3f;
    style.shadowOffsetX = 0.03f;
    style.shadowOffsetY = -0.05f;
    style.shadowSoftness = 0.05f;
    style.shadowAlpha = 0.35f;
    return style;
}

// The plate, with a bell over its title.
Canvas PlatePicture()
{
    const float w = Prompt::kPlateSize[0], h = Prompt::kPlateSize[1];
    Canvas canvas(static_cast<int>(w * kPixelsPerUnit), static_cast<int>(h * kPixelsPerUnit), w, h);
    canvas.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.1f, h * 0.5f - 0.1f, 0.4f), PromptStyle(Rgb(64, 104, 170), h - 0.1f, 0.1f));
    // The parts are joined before drawing so that one outline runs round the whole bell. The dome
    // tops out at h - 0.33 and the clapper ends at h - 1.08, so the gradient from h - 0.3 to h -
    // 1.1 just spans them.
    const Shape bell = Union(Union(Capsule(w * 0.5f, h - 0.55f, w * 0.5f, h - 0.85f, 0.22f), Polygon({{w * 0.5f - 0.34f, h - 0.95f}, {w * 0.5f + 0.34f, h - 0.95f}, {w * 0.5f + 0.22f, h - 0.7f}, {w * 0.5f - 0.22f, h - 0.7f}})),
        Disc(w * 0.5f, h - 1.0f, 0.08f));
    canvas.Draw(bell, PromptStyle(Rgb(250, 200, 60), h - 0.3f, h - 1.1f));
    return canvas;
}

Canvas ButtonPicture(float w, float h, const Colour& colour)
{
    Canvas canvas(static_cast<int>(w * kPixelsPerUnit), static_cast<int>(h * kPixelsPerUnit), w, h);
    canvas.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.06f, h * 0.5f - 0.06f, h * 0.3f), PromptStyle(colour, h - 0.06f, 0.06f));
    return canvas;
}

// A red disc with a white cross.
Canvas ClosePicture(float size)
{
    Canvas canvas(static_cast<int>(size * kPixelsPerUnit), static_cast<int>(size * kPixelsPerUnit), size, size);
    const float c = size * 0.5f, arm = size * 0.2f;
    canvas.Draw(Disc(c, c, c - 0.04f), PromptStyle(Rgb(200, 60, 60), size - 0.04f, 0.04f));
    canvas.Draw(Union(Capsule(c - arm, c - arm, c + arm, c + arm, size * 0.06f), Capsule(c - arm, c + arm, c + arm, c - arm, size * 0.06f)), PromptStyle(Rgb(250, 250, 250), c + arm, c - arm));
    return canvas;
}

// A null text makes a button without a label. The method travels as a string, so renaming it in
// the script means changing the string by hand; the compiler does not check it.
void Button(DailyMenuAuthoring& a, GameObject& dialog, Cobblecart::NotificationPromptDialog& prompt, const char* name, const char* text, const char* method, const Vector3f& at, const Canvas& picture, float w, float h)
{
    GameObject& button = a.make(name, at, &dialog);
    AddMenuPicture(a, button, (std::string(Prompt::kObject) + name).c_str(), picture, kPixelsPerUnit, 42);
    BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    box.SetSize(Vector3f(w, h, 0.2f));
    a.add(&box);
    auto& press = AttachMenuScript<Cobblecart::CallbackHolder>(a, button);
    press.Ctor();
    press.Action->Set(&prompt, System::String::New(method));
    if (text != nullptr)
        if (Renderer* renderer = a.label("Label", text, Vector3f(0, 0, -0.05f), &button, 0.13f, false).QueryComponent<Renderer>())
            renderer->SetSortingOrder(43);
}
}

void AddNotificationPrompt(DailyMenuAuthoring& a, GameObject& flow, Cobblecart::LevelCatalog& catalog)
{
    using namespace SpriteArt;
    namespace Prompt = Manifest::NotificationPrompt;
    namespace Parts = NotificationPromptContentParts;
    const float w = Prompt::kPlateSize[0], h = Prompt::kPlateSize[1];
    const float bw = Prompt::kButtonSize[0], bh = Prompt::kButtonSize[1];
    // Below the view; the service places each copy in front of the camera.
    GameObject& dialog = a.make(Prompt::kObject, Vector3f(0, -90, 0), &flow);
    GameObject& plate = a.make(Prompt::kPlate, Vector3f(0, 0, 0.1f), &dialog);
    AddMenuPicture(a, plate, "NotificationPromptPlate", Parts::PlatePicture(), Parts::kPixelsPerUnit, 40);
    for (auto [name, text, y, size] : {std::tuple {Prompt::kTitle, Prompt::kTitleText, 0.55f, 0.2f}, std::tuple {Prompt::kBody, Prompt::kBodyText, -0.25f, 0.13f}})
        if (Renderer* renderer = a.label(name, text, Vector3f(0, y, -0.05f), &dialog, size, false).QueryComponent<Renderer>())
            renderer->SetSortingOrder(41);
    // A modal prompt: a collider across the whole view behind its buttons takes the taps meant
    // for what it stands over. It answers nothing itself.
    GameObject& blocker = a.make(Prompt::kBlocker, Vector3f(0, 0, 0.2f), &dialog);
    BoxCollider& cover = *static_cast<BoxCollider*>(AddComponent(blocker, TypeOf<BoxCollider>()));
    // Smaller z is nearer the viewer. This box spans z 0.1 to 0.3 and the buttons' boxes -0.15 to
    // 0.05, so a tap on a button meets the button first. Moving the cover forward or deepening it
    // could swallow those taps.
    cover.SetSize(Vector3f(Manifest::Backdrop::kSize[0], Manifest::Backdrop::kSize[1], 0.2f));
    a.add(&cover);
    auto& prompt = AttachMenuScript<Cobblecart::NotificationPromptDialog>(a, dialog);
    prompt.source = System::String::New(Prompt::kSource);
    const float buttonY = -h * 0.5f + 0.75f;
    // The three centres lie 1.15 button widths apart, leaving gaps of 0.15. The row is 3.3 button
    // widths across, so the plate must be wider than that to hold it.
    Parts::Button(a, dialog, prompt, Prompt::kAcceptButton, Prompt::kAcceptText, "OnAccept", Vector3f(-bw * 1.15f, buttonY, -0.05f), Parts::ButtonPicture(bw, bh, Rgb(84, 176, 92)), bw, bh);
    Parts::Button(a, dialog, prompt, Prompt::kDeclineButton, Prompt::kDeclineText, "OnDecline", Vector3f(0, buttonY, -0.05f), Parts::ButtonPicture(bw, bh, Rgb(200, 90, 70)), bw, bh);
    Parts::Button(a, dialog, prompt, Prompt::kDismissButton, Prompt::kDismissText, "OnDismiss", Vector3f(bw * 1.15f, buttonY, -0.05f), Parts::ButtonPicture(bw, bh, Rgb(130, 140, 160)), bw, bh);
    const float cs = Prompt::kCloseSize;
    // Centred half its own size in from the corner, so its edges line up with the plate's top and
    // right edges.
    Parts::Button(a, dialog, prompt, Prompt::kCloseButton, nullptr, "OnCloseButton", Vector3f(w * 0.5f - cs * 0.5f, h * 0.5f - cs * 0.5f, -0.05f), Parts::ClosePicture(cs), cs, cs);
    dialog.SetActive(false);
    catalog.notificationPromptPrefab = WrapOf<ZizavEngine::GameObject>(dialog);
}
