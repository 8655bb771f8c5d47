/*
 * Adds the social network button to the settings menu, together with the two dialogs it refers to.
 * AddSocialButton makes the button with a picture for each login state, then has ConnectDialog and
 * AccountDialog build their dialogs as separate switched-off objects and stores them in the
 * button's script. Pressable, Plate and Line supply the parts the dialogs have in common. Taps are
 * wired by method name through callback holders, so a script must be attached before a button can
 * point at it.
 */
#include "Tools/DataGen/services/SocialContent.h"

#include "Content/Manifest/services/Social.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/dialogs/FacebookConnectDialog.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

#include <string>

// Named, not anonymous: in a jumbo unit beside the other content files its helpers would meet
// theirs.
namespace SocialContentParts
{
namespace Social = Manifest::Social;
using namespace SpriteArt;
// For the dialog pictures; the settings button's own picture has a fixed pixel size and works out
// its resolution from that.
constexpr float kPixelsPerUnit = 60.0f;
// The lowest order in a dialog: the plate uses it as it is, text lines add 1, buttons 2 and button
// captions 3, so 40 to 43 are taken.
constexpr int kDialogOrder = 40;

// top and bottom are heights on the canvas, not sizes. Pass the shape's own upper and lower edge,
// so that the full run from light to dark falls inside it.
Style SocialStyle(const Colour& colour, float top, float bottom)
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

// The button's plate: the network's blue with its white letter, or green with a check mark.
Canvas ButtonPicture(bool connected)
{
    const float s = Social::kButtonSize, m = s * 0.5f;
    // Always 100 pixels across, whatever the button's size in units. AddSocialButton divides the
    // same 100 by that size, so change both together.
    Canvas c(100, s);
    c.Draw(Disc(m, m, m - 0.04f), SocialStyle(connected ? Rgb(70, 160, 100) : Rgb(60, 90, 165), s - 0.04f, 0.04f));
    Style mark;
    mark.fill = Flat(Rgb(255, 255, 255));
    if (connected)
        c.Draw(Union(Capsule(s * 0.28f, s * 0.52f, s * 0.44f, s * 0.34f, s * 0.06f), Capsule(s * 0.44f, s * 0.34f, s * 0.74f, s * 0.7f, s * 0.06f)), mark);
    else
    {
        // A lower-case f: its stem with the hook on top and the bar across.
        const Shape stem = Capsule(s * 0.52f, s * 0.2f, s * 0.52f, s * 0.66f, s * 0.065f);
        // A disc with a small hole whose lower half is cut off by the box, which covers heights
        // 0.46 to 0.66. What remains is an arch from 0.66 to 0.82 whose left end meets the top of
        // the stem.
        const Shape hook = Difference(Disc(s * 0.64f, s * 0.66f, s * 0.16f), Union(Disc(s * 0.64f, s * 0.66f, s * 0.035f), RoundedRect(s * 0.64f, s * 0.56f, s * 0.2f, s * 0.1f, 0.0f)));
        const Shape bar = Capsule(s * 0.38f, s * 0.55f, s * 0.68f, s * 0.55f, s * 0.05f);
        c.Draw(Union(Union(stem, Intersection(hook, RoundedRect(s * 0.6f, s * 0.76f, s * 0.2f, s * 0.1f, 0.0f))), bar), mark);
    }
    return c;
}

Canvas PlatePicture()
{
    const float w = Social::kDialogSize[0], h = Social::kDialogSize[1];
    Canvas canvas(static_cast<int>(w * kPixelsPerUnit), static_cast<int>(h * kPixelsPerUnit), w, h);
    // The margin of 0.1 appears twice: it shrinks the rectangle and also sets the ends of its
    // gradient, so both must change together.
    canvas.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.1f, h * 0.5f - 0.1f, 0.4f), SocialStyle(Rgb(60, 90, 165), h - 0.1f, 0.1f));
    return canvas;
}

Canvas DialogButtonPicture(const Colour& colour)
{
    const float w = Social::kDialogButtonSize[0], h = Social::kDialogButtonSize[1];
    Canvas canvas(static_cast<int>(w * kPixelsPerUnit), static_cast<int>(h * kPixelsPerUnit), w, h);
    // The corner radius follows the button's height, so a taller button gets rounder corners.
    canvas.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.06f, h * 0.5f - 0.06f, h * 0.3f), SocialStyle(colour, h - 0.06f, 0.06f));
    return canvas;
}

// A red disc with a white cross.
Canvas ClosePicture()
{
    const float size = Social::kDialogCloseSize, c = size * 0.5f, arm = size * 0.2f;
    Canvas canvas(static_cast<int>(size * kPixelsPerUnit), static_cast<int>(size * kPixelsPerUnit), size, size);
    canvas.Draw(Disc(c, c, c - 0.04f), SocialStyle(Rgb(200, 60, 60), size - 0.04f, 0.04f));
    // Two crossing strokes that reach a fifth of the size from the centre each way; their gradient
    // spans just that reach, from c + arm down to c - arm.
    canvas.Draw(Union(Capsule(c - arm, c - arm, c + arm, c + arm, size * 0.06f), Capsule(c - arm, c + arm, c + arm, c - arm, size * 0.06f)), SocialStyle(Rgb(250, 250, 250), c + arm, c - arm));
    return canvas;
}

// A pressable picture whose tap runs `method` of `target`.
GameObject& Pressable(DailyMenuAuthoring& a, GameObject& parent, const char* name, const std::string& pictureName, const Canvas& picture, float w, float h,
    const Vector3f& at, ZizavEngine::Object* target, const char* method, const char* text)
{
    GameObject& button = a.make(name, at, &parent);
    AddMenuPicture(a, button, pictureName.c_str(), picture, kPixelsPerUnit, kDialogOrder + 2);
    BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    // The tap area is given by the caller and not read from the picture, so w and h should be the
    // size the picture was drawn for.
    box.SetSize(Vector3f(w, h, 0.2f));
    a.add(&box);
    auto& press = AttachMenuScript<Cobblecart::CallbackHolder>(a, button);
    // Runs before the Action member is used on the next line.
    press.Ctor();
    // The method is found by its name in text, so the compiler does not notice when the target's
    // method is renamed.
    press.Action->Set(target, System::String::New(method));
    // A null text makes a button with no caption, as the close crosses have.
    if (text != nullptr)
        if (Renderer* renderer = a.label("Label", text, Vector3f(0, 0, -0.05f), &button, 0.12f, false).QueryComponent<Renderer>())
            renderer->SetSortingOrder(kDialogOrder + 3);
    return button;
}

// Taking a reference to an array of exactly three makes the compiler refuse any other count, which
// keeps the texts in step with the dialog's three lines.
plat::do2rur::Array<System::String*>* Texts(const char* const (&lines)[3])
{
    auto* texts = plat::do2rur::NewArray<System::String*>(3);
    for (int i = 0; i < 3; ++i)
        (*texts)[i] = System::String::New(lines[i]);
    return texts;
}

// The dialog's plate, which also takes the taps that miss its buttons.
void Plate(DailyMenuAuthoring& a, GameObject& dialog, const char* name)
{
    // Set 0.1 back, while the buttons stand at -0.05. With boxes 0.2 deep the plate's front face
    // is at 0 and a button's at -0.15, so a tap on a button meets the button first.
    GameObject& plate = a.make("Plate", Vector3f(0, 0, 0.1f), &dialog);
    AddMenuPicture(a, plate, (std::string(name) + "Plate").c_str(), PlatePicture(), kPixelsPerUnit, kDialogOrder);
    BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(plate, TypeOf<BoxCollider>()));
    box.SetSize(Vector3f(Social::kDialogSize[0], Social::kDialogSize[1], 0.2f));
    a.add(&box);
}

GameObject& Line(DailyMenuAuthoring& a, GameObject& dialog, int index, const char* text)
{
    GameObject& line = a.label(("Line" + std::to_string(index)).c_str(), text, Vector3f(0, 1.7f - 0.75f * static_cast<float>(index) - (index > 0 ? 0.2f : 0.0f), -0.05f), &dialog, index == 0 ? 0.17f : 0.12f, false);
    if (Renderer* renderer = line.QueryComponent<Renderer>())
        renderer->SetSortingOrder(kDialogOrder + 1);
    return line;
}

// Fits the cross into the upper right corner with its edges on the dialog's edges. A dialog of 8
// by 6 with a cross of 1 puts it at 3.5 and 2.5.
Vector3f CloseAt()
{
    const float cs = Social::kDialogCloseSize;
    return Vector3f(Social::kDialogSize[0] * 0.5f - cs * 0.5f, Social::kDialogSize[1] * 0.5f - cs * 0.5f, -0.05f);
}

GameObject& ConnectDialog(DailyMenuAuthoring& a)
{
    const float bw = Social::kDialogButtonSize[0], bh = Social::kDialogButtonSize[1];
    // Made without a parent, far below the menu, and 10 units above the account dialog's place so
    // that the two stand apart.
    GameObject& dialog = a.make(Social::kConnectDialog, Vector3f(0, -80, 0), nullptr);
    Plate(a, dialog, Social::kConnectDialog);
    auto& connect = AttachMenuScript<Cobblecart::FacebookConnectDialog>(a, dialog);
    connect.labels = plat::do2rur::NewArray<ZizavEngine::GameObject*>(3);
    for (int i = 0; i < 3; ++i)
        (*connect.labels)[i] = WrapOf<ZizavEngine::GameObject>(Line(a, dialog, i, Social::kDefaultTexts[i]));
    // Entry i of each set belongs to label i, so a set can replace the dialog's wording line by
    // line.
    connect.defaultTexts = Texts(Social::kDefaultTexts);
    connect.connectedTexts = Texts(Social::kConnectedTexts);
    connect.failedTexts = Texts(Social::kFailedTexts);
    // One unit above the dialog's lower edge, shared by the connect and failure buttons. They can
    // use the same spot because they belong to separate groups, one of which starts switched off.
    const Vector3f buttonAt(0, -Social::kDialogSize[1] * 0.5f + 1.0f, -0.05f);
    GameObject& main = a.make("MainContent", Vector3f(0, 0, 0), &dialog);
    Pressable(a, main, Social::kConnectButton, "SocialConnectButton", DialogButtonPicture(Rgb(84, 176, 92)), bw, bh, buttonAt, &connect, "Connect", Social::kConnectText);
    GameObject& failure = a.make("FailureContent", Vector3f(0, 0, 0), &dialog);
    Pressable(a, failure, Social::kFailureButton, "SocialFailureButton", DialogButtonPicture(Rgb(130, 140, 160)), bw, bh, buttonAt, &connect, "CloseAndRestore", Social::kOkText);
    failure.SetActive(false);
    connect.mainContent = WrapOf<ZizavEngine::GameObject>(main);
    connect.failureContent = WrapOf<ZizavEngine::GameObject>(failure);
    // Hangs on the dialog itself and not on either group, so it stays whichever of them is
    // switched on.
    Pressable(a, dialog, Social::kDialogCloseButton, "SocialDialogClose", ClosePicture(), Social::kDialogCloseSize, Social::kDialogCloseSize, CloseAt(), &connect, "CloseAndRestore", nullptr);
    dialog.SetActive(false);
    return dialog;
}

GameObject& AccountDialog(DailyMenuAuthoring& a)
{
    GameObject& dialog = a.make(Social::kAccountDialog, Vector3f(0, -90, 0), nullptr);
    Plate(a, dialog, Social::kAccountDialog);
    // This dialog has two fixed lines and no sets to swap, so the general dialog script is enough
    // and the lines are not kept.
    for (int i = 0; i < 2; ++i)
        Line(a, dialog, i, Social::kAccountTexts[i]);
    auto& account = AttachMenuScript<Cobblecart::Dialog>(a, dialog);
    Pressable(a, dialog, Social::kDialogCloseButton, "SocialAccountClose", ClosePicture(), Social::kDialogCloseSize, Social::kDialogCloseSize, CloseAt(), &account, "Close", nullptr);
    dialog.SetActive(false);
    return dialog;
}
}

void AddSocialButton(DailyMenuAuthoring& a, GameObject& settings)
{
    namespace Social = Manifest::Social;
    namespace Parts = SocialContentParts;
    GameObject& button = a.make(Social::kButtonObject, Vector3f(Social::kButtonAt[0], Social::kButtonAt[1], -0.1f), &settings);
    GameObject& connect = a.make("Connect", Vector3f(0, 0, 0), &button);
    // Gives a sprite exactly kButtonSize wide: for a size of 1.25 it is 80 pixels per unit, and
    // 100 / 80 is 1.25.
    AddMenuPicture(a, connect, "SocialButtonConnect", Parts::ButtonPicture(false), 100.0f / Social::kButtonSize, 2);
    GameObject& connected = a.make("Connected", Vector3f(0, 0, 0), &button);
    AddMenuPicture(a, connected, "SocialButtonConnected", Parts::ButtonPicture(true), 100.0f / Social::kButtonSize, 2);
    // The button starts out in the unconnected state; both pictures lie on the same spot, so one
    // of them has to be off.
    connected.SetActive(false);
    // One collider on the parent serves both pictures, so taps land the same way in either state.
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    box->SetSize(Vector3f(Social::kButtonSize, Social::kButtonSize, 0.2f));
    a.add(box);
    auto& social = AttachMenuScript<Cobblecart::FacebookButton>(a, button);
    social.connectVisualA = WrapOf<ZizavEngine::GameObject>(connect);
    social.connectedVisual = WrapOf<ZizavEngine::GameObject>(connected);
    // The dialogs are built here and handed over as references; they are not children of the
    // button or the settings.
    social.loginDialogPrefab = WrapOf<ZizavEngine::GameObject>(Parts::ConnectDialog(a));
    social.accountDialogPrefab = WrapOf<ZizavEngine::GameObject>(Parts::AccountDialog(a));
    auto& press = AttachMenuScript<Cobblecart::CallbackHolder>(a, button);
    press.Ctor();
    press.Action->Set(&social, System::String::New("OnPressed"));
}
