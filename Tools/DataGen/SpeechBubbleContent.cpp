#include "Tools/DataGen/menus/SpeechBubbleContent.h"

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/menus/Widgets.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Scripts/Game/level/LevelEffectPrefabs.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/widgets/SpeechBubble.h"
#include "Tools/DataGen/art/SkeletonClipContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cstdint>

namespace
{
namespace BubbleNames = Manifest::Widgets;
using namespace SpriteArt;

constexpr float kBubblePixelsPerUnit = 64.0f;
constexpr unsigned char kBubbleInk[4] = {40, 30, 20, 255};

Cobblecart::LevelEffectPrefabs* BubbleEffectPrefabsOf(GameObject* levelObject)
{
    if (levelObject == nullptr)
        return nullptr;
    for (int i = 0; i < levelObject->GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<NuboBehaviour*>(&levelObject->GetComponentAtIndex(i)))
            if (auto* prefabs = plat::do2rur::As<Cobblecart::LevelEffectPrefabs>(reinterpret_cast<System::Object*>(behaviour->GetInstance())))
                return prefabs;
    return nullptr;
}

Style BubblePaper()
{
    Style paper;
    paper.fill = VerticalGradient(Rgb(255, 255, 250), BubbleNames::kBubbleBodySize[1], Rgb(232, 228, 214), 0.0f);
    paper.outline = Rgb(60, 48, 36);
    paper.outlineWidth = 0.06f;
    return paper;
}

// The body: a rounded plate of the bubble's size.
Canvas BubbleBodyPicture()
{
    const float w = BubbleNames::kBubbleBodySize[0], h = BubbleNames::kBubbleBodySize[1];
    Canvas c(int(w * kBubblePixelsPerUnit), int(h * kBubblePixelsPerUnit), w, h);
    c.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.04f, h * 0.5f - 0.04f, 0.45f), BubblePaper());
    return c;
}

// The tail: a wedge from its lower left corner, where the target is, up to the body's edge.
Canvas BubbleTailPicture()
{
    const float s = BubbleNames::kBubbleTailSize;
    Canvas c(int(s * kBubblePixelsPerUnit), s);
    c.Draw(Polygon({{0.04f, 0.04f}, {s * 0.95f, s * 0.55f}, {s * 0.45f, s * 0.96f}}), BubblePaper());
    return c;
}
}

void MakeSpeechBubbleContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    Cobblecart::LevelEffectPrefabs* prefabs = BubbleEffectPrefabsOf(FindContentRoot(content, Manifest::Level::kLevelObject));
    if (prefabs == nullptr)
        return;
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("SpeechBubbleLook", Manifest::Shaders::kSprite, white);
    content.objects.push_back(&look);
    content.assets.push_back(&look);

    // The spawner's copy must come out active, as it puts it up without switching it on: the
    // prefab itself is active under a holder that waits inactive, so that it never runs. The root
    // stands on the target.
    GameObject& holder = MakeContentObject(BubbleNames::kBubbleHolder, nullptr, Vector3f(0, -60, 0), content);
    GameObject& root = MakeContentObject(BubbleNames::kBubblePrefab, &holder, Vector3f(0, 0, 0), content);
    GameObject& tail = MakeContentObject(BubbleNames::kBubbleTail, &root, Vector3f(0, 0, -0.01f), content);
    AttachContentPicture(tail, BubbleNames::kBubbleTail, BubbleTailPicture(), kBubblePixelsPerUnit, look, content, 0.0f, 0.0f);
    // The body above and right of the tail's tip, its text in front of it.
    const Vector3f bodyAt(BubbleNames::kBubbleTailSize * 0.5f + BubbleNames::kBubbleBodySize[0] * 0.5f - 0.4f, BubbleNames::kBubbleTailSize * 0.8f + BubbleNames::kBubbleBodySize[1] * 0.5f, 0.0f);
    GameObject& body = MakeContentObject(BubbleNames::kBubbleBody, &root, bodyAt, content);
    AttachContentPicture(body, BubbleNames::kBubbleBody, BubbleBodyPicture(), kBubblePixelsPerUnit, look, content);
    GameObject& text = AddContentLabel(body, BubbleNames::kBubbleText, Vector3f(0, 0, -0.02f), "", BubbleNames::kBubbleTextSize, kBubbleInk, fonts, content);
    // A label given a text key shows it in the game's language, as the game's other texts.
    AttachContentScript<Cobblecart::LocalizedText>(text, MakeContentScript(*Cobblecart::LocalizedText::StaticClass(), content), content);

    // It swells open past its size and settles; it shrinks shut to nothing.
    const auto uniform = [](float s) { return Vector3f(s, s, s); };
    AnimationClip& open = MakeScaleClip(BubbleNames::kBubbleOpenClip, 0.3f, 1, {{0.0f, uniform(Cobblecart::SpeechBubble::kClosedScale)}, {0.7f, uniform(1.1f)}, {1.0f, uniform(1.0f)}}, content);
    AnimationClip& close = MakeScaleClip(BubbleNames::kBubbleCloseClip, 0.2f, 1, {{0.0f, uniform(1.0f)}, {1.0f, uniform(Cobblecart::SpeechBubble::kClosedScale)}}, content);
    Animation* animation = static_cast<Animation*>(AddComponent(root, TypeOf<Animation>()));
    animation->SetPlayAutomatically(false);
    for (AnimationClip* clip : {&open, &close})
        animation->AddClip(clip, clip->GetName(), INT32_MIN, INT32_MAX, false);
    animation->SetClip(&open);
    content.objects.push_back(animation);
    AttachContentScript<Cobblecart::SpeechBubble>(root, MakeContentScript(*Cobblecart::SpeechBubble::StaticClass(), content), content);
    holder.SetActive(false);
    prefabs->labelPrefab = ContentWrap(root);
}
