#include "Tools/DataGen/menus/MuteButtonContent.h"

#include "Content/Manifest/menus/MuteButton.h"
#include "Content/Manifest/menus/Screens.h"
#include "Modules/Physics/BoxCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Scripts/Game/audio/SoundBehaviours.h"
#include "Scripts/Game/ui/ActionRecord.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
using namespace SpriteArt;
constexpr float kButtonSize = 0.9f;
constexpr int kPixels = 96;

// A round slate plate with a light speaker on it; `on` adds two sound waves, else a red cross.
Canvas SpeakerPicture(bool on)
{
    Canvas c(kPixels, kPixels, kButtonSize, kButtonSize);
    const float m = kButtonSize * 0.5f;
    Style plate;
    plate.fill = VerticalGradient(Rgb(96, 112, 150), kButtonSize, Rgb(48, 58, 90), 0.0f);
    plate.outline = Rgb(222, 176, 52);
    plate.outlineWidth = 0.04f;
    plate.bevelWidth = 0.06f;
    plate.bevelStrength = 0.3f;
    c.Draw(Disc(m, m, m - 0.03f), plate);
    Style speaker;
    speaker.fill = VerticalGradient(Rgb(250, 250, 245), kButtonSize, Rgb(200, 204, 214), 0.0f);
    speaker.outline = Rgb(40, 44, 60);
    speaker.outlineWidth = 0.02f;
    c.Draw(Union(RoundedRect(m - 0.17f, m, 0.06f, 0.08f, 0.01f), Polygon({{m - 0.12f, m - 0.08f}, {m + 0.02f, m - 0.19f}, {m + 0.02f, m + 0.19f}, {m - 0.12f, m + 0.08f}})), speaker);
    Style mark;
    mark.outlineWidth = 0.0f;
    if (on)
    {
        mark.fill = Flat(Rgb(250, 250, 245));
        c.Draw(Difference(Disc(m + 0.02f, m, 0.16f), Disc(m + 0.02f, m, 0.12f)), mark);
        c.Draw(Difference(Disc(m + 0.02f, m, 0.25f), Disc(m + 0.02f, m, 0.21f)), mark);
    }
    else
    {
        mark.fill = Flat(Rgb(220, 60, 50));
        c.Draw(Capsule(m + 0.08f, m - 0.1f, m + 0.26f, m + 0.1f, 0.03f), mark);
        c.Draw(Capsule(m + 0.08f, m + 0.1f, m + 0.26f, m - 0.1f, 0.03f), mark);
    }
    return c;
}
}

void MakeMuteButtonContent(GameObject& dialog, Material& spriteLook, GameLevelContent& content)
{
    namespace Mute = Manifest::MuteButton;
    const float* size = Manifest::Screens::kDialogSize;
    // In the frame's upper right corner, clear of the title's banner, the text and the button row.
    GameObject& button = MakeContentObject(Mute::kObject, &dialog, Vector3f(size[0] * 0.5f - 0.65f, size[1] * 0.5f - 0.6f, -0.15f), content);
    GameObject& on = MakeContentObject(Mute::kUnmutedIcon, &button, Vector3f(0, 0, 0), content);
    AttachContentPicture(on, Mute::kUnmutedIcon, SpeakerPicture(true), kPixels / kButtonSize, spriteLook, content);
    GameObject& off = MakeContentObject(Mute::kMutedIcon, &button, Vector3f(0, 0, 0), content);
    AttachContentPicture(off, Mute::kMutedIcon, SpeakerPicture(false), kPixels / kButtonSize, spriteLook, content);
    off.SetActive(false);
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    box->SetSize(Vector3f(kButtonSize, kButtonSize, 0.2f));
    content.objects.push_back(box);
    auto& mute = AttachContentScript<Cobblecart::MuteToggleButton>(button, MakeContentScript(*Cobblecart::MuteToggleButton::StaticClass(), content), content);
    // A tap runs the toggle's press through the game's button: a bound method of a touch button
    // is called only by code that asks for it, which nothing in the dialog does.
    auto& press = AttachContentScript<Cobblecart::CallbackHolder>(button, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), content), content);
    press.Action->Set(&mute, System::String::New("OnPressed"));
}
