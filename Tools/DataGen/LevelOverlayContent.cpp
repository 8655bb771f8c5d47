#include "Tools/DataGen/LevelOverlayContent.h"

#include <cstring>

#include "Content/Manifest.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/ui/Dialog.h"
#include "Tools/DataGen/GameLevelContent.h"
#include "Tools/DataGen/SpriteArt.h"

namespace
{
namespace Overlay = Manifest::LevelOverlay;
namespace Level = Manifest::Level;

SpriteArt::Colour OverlayColour(const unsigned char (&c)[3])
{
    return SpriteArt::Rgb(c[0], c[1], c[2]);
}

// A round plate lit from the top with a dark rim and a soft shadow, two upright bars on it.
SpriteArt::Canvas PauseButtonPicture()
{
    using namespace SpriteArt;
    const float size = Overlay::kButtonSize;
    const float c = size * 0.5f;
    Canvas canvas(Overlay::kButtonPixels, size);
    const Colour plateColour = OverlayColour(Overlay::kPlateColour);
    Style plate;
    plate.fill = VerticalGradient(Shade(plateColour, 1.18f), size, Shade(plateColour, 0.72f), 0.0f);
    plate.outline = OverlayColour(Overlay::kOutlineColour);
    plate.outlineWidth = size * 0.05f;
    plate.bevelWidth = size * 0.07f;
    plate.bevelStrength = 0.35f;
    plate.shadowOffsetY = -size * 0.03f;
    plate.shadowSoftness = size * 0.03f;
    plate.shadowAlpha = 0.35f;
    canvas.Draw(Disc(c, c + size * 0.01f, size * 0.44f), plate);
    Style bar;
    bar.fill = VerticalGradient(OverlayColour(Overlay::kMarkColour), size * 0.75f, Shade(OverlayColour(Overlay::kMarkColour), 0.85f), size * 0.25f);
    bar.outline = OverlayColour(Overlay::kOutlineColour);
    bar.outlineWidth = size * 0.025f;
    for (const float x : {c - size * 0.11f, c + size * 0.11f})
        canvas.Draw(RoundedRect(x, c, size * 0.055f, size * 0.19f, size * 0.03f), bar);
    return canvas;
}

GameObject* FindContentRoot(GameLevelContent& content, const char* name)
{
    for (GameObject* root : content.roots)
        if (std::strcmp(root->GetName(), name) == 0)
            return root;
    return nullptr;
}

Cobblecart::Dialog* DialogOn(GameObject* object)
{
    if (object == nullptr)
        return nullptr;
    for (int i = 0; i < object->GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<NuboBehaviour*>(&object->GetComponentAtIndex(i)))
            if (auto* dialog = plat::do2rur::As<Cobblecart::Dialog>(behaviour->GetInstance()))
                return dialog;
    return nullptr;
}

GameObject& AddPauseButton(GameObject& screen, Material& spriteLook, Sprite& sprite, NuboScript& buttonScript, GameLevelContent& content)
{
    GameObject& button = MakeContentObject(Overlay::kPauseButton, &screen, Vector3f(0, 0, 0), content);
    content.objects.push_back(&SpriteArt::AttachSpriteRenderer(button, sprite, spriteLook));
    Cobblecart::OverlayButton& tap = AttachContentScript<Cobblecart::OverlayButton>(button, buttonScript, content);
    tap.command = Cobblecart::kCommandPause;
    tap.halfSize = Overlay::kButtonSize * 0.5f;
    tap.anchorX = -1.0f;
    tap.anchorY = 1.0f;
    tap.margin = Overlay::kButtonMargin;
    return button;
}
}

void MakeLevelOverlay(Material& spriteLook, GameLevelContent& content)
{
    GameObject* camera = FindContentRoot(content, Level::kCamera);
    if (camera == nullptr)
        return;
    Texture2D& texture = SpriteArt::MakeTexture(Overlay::kPauseButton, PauseButtonPicture());
    Sprite& sprite = SpriteArt::MakeSprite(Overlay::kPauseButton, texture, float(Overlay::kButtonPixels) / Overlay::kButtonSize);
    for (Object* object : {static_cast<Object*>(&texture), static_cast<Object*>(&sprite)})
    {
        content.objects.push_back(object);
        content.assets.push_back(object);
    }
    NuboScript& buttonScript = MakeContentScript(*Cobblecart::OverlayButton::StaticClass(), content);
    NuboScript& screenScript = MakeContentScript(*Cobblecart::OverlayScreen::StaticClass(), content);

    // The screens wait inactive below the level; the overlay makes its own copies of them.
    auto* prefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(Cobblecart::GameStateScreens::kScreenCount);
    for (int i = 0; i < Cobblecart::GameStateScreens::kScreenCount; ++i)
    {
        GameObject& screen = MakeContentObject(Overlay::kScreenNames[i], nullptr, Vector3f(0, -40, 0), content);
        if (i == 0)
        {
            auto& build = AttachContentScript<Cobblecart::BuildScreen>(screen, MakeContentScript(*Cobblecart::BuildScreen::StaticClass(), content), content);
            build.control1 = ContentWrap(AddPauseButton(screen, spriteLook, sprite, buttonScript, content));
        }
        else if (i == 3)
            AttachContentScript<Cobblecart::PauseScreen>(screen, MakeContentScript(*Cobblecart::PauseScreen::StaticClass(), content), content).dialog =
                DialogOn(FindContentRoot(content, Manifest::Screens::kPauseDialog));
        else
        {
            AttachContentScript<Cobblecart::OverlayScreen>(screen, screenScript, content);
            if (i == 1)
                AddPauseButton(screen, spriteLook, sprite, buttonScript, content);
        }
        screen.SetActive(false);
        (*prefabs)[i] = ContentWrap(screen);
    }

    GameObject& root = MakeContentObject(Overlay::kRoot, camera, Vector3f(0, 0, Overlay::kLocalDepth), content);
    AttachContentScript<Cobblecart::GameStateScreens>(root, MakeContentScript(*Cobblecart::GameStateScreens::StaticClass(), content), content).screenPrefabs = prefabs;
}
