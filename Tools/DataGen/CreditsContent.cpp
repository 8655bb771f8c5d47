/*
 * Builds the parts of the credits panel: the rolling text, the version line with its shadow, and
 * the wooden frame around the window. AddCreditsRoll makes one text template and gives each
 * section a reference to it, to its lines and to a shadow material, which MakeCreditsShadowLook
 * can supply and which must exist beforehand. AddCreditsFrame draws studs, bars, posts and a
 * centre in code and hands the pieces to a FrameLayout script. Objects, scripts and assets pass
 * through DailyMenuAuthoring, while the shadow material is returned to the caller.
 */
#include "Tools/DataGen/menus/CreditsContent.h"

#include "Content/Manifest/menus/Credits.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/credits/CreditsRoll.h"
#include "Scripts/Game/credits/CreditsSection.h"
#include "Scripts/Game/screens/FrameLayout.h"
#include "Tools/DataGen/art/SpriteArt.h"
#include "Tools/DataGen/services/DailyContent.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
namespace Credits = Manifest::Credits;

// A slow breathing of the plate's scale, a loop of two seconds.
AnimationClip& CreditsPulseClip(const char* name)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(name);
    // The Animation component that AddCreditsVersionLine attaches plays legacy clips only.
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(2);
    std::vector<KeyframeTpl<Vector3f>> frames;
    // First and last key are equal, so the loop closes without a jump: the size goes from 1 to
    // 1.06 after one second and is back at 1 after two.
    for (const auto& [time, size] : {std::pair<float, float> {0.0f, 1.0f}, {1.0f, 1.06f}, {2.0f, 1.0f}})
        frames.emplace_back(time, Vector3f(size, size, 1.0f));
    Vector3Curve scale;
    scale.curve.Assign(frames.data(), frames.data() + frames.size());
    clip->GetScaleCurves().push_back(scale);
    return *clip;
}

// Script fields take the scripting wrapper and not the runtime object.
ZizavEngine::GameObject* CreditsWrap(GameObject& object)
{
    return static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
}

// Fits the stud (64 pixels for 1 unit), the bar (128 for 2) and the post (64 by 256 for 1 by 4).
// The centre has its own scale.
constexpr float kFramePixelsPerUnit = 64.0f;
// In front of the menu's clouds (-9) and behind the frame's posts, bars and studs.
constexpr int kFrameCentreOrder = -5;

// The stud covers 0.14 to 0.86 of its one-unit canvas; the margin holds the outline and the
// shadow, which falls down and to the right.
SpriteArt::Canvas FrameStud()
{
    using namespace SpriteArt;
    Canvas canvas(64, 1.0f);
    Style stud;
    stud.fill = RadialGradient(0.4f, 0.6f, 0.5f, Rgb(250, 215, 120), Rgb(170, 110, 40));
    stud.outline = Rgb(70, 40, 15);
    stud.outlineWidth = 0.05f;
    stud.bevelWidth = 0.08f;
    stud.bevelStrength = 0.35f;
    stud.shadowOffsetX = 0.03f;
    stud.shadowOffsetY = -0.04f;
    stud.shadowSoftness = 0.05f;
    stud.shadowAlpha = 0.4f;
    canvas.Draw(RoundedRect(0.5f, 0.5f, 0.36f, 0.36f, 0.14f), stud);
    return canvas;
}

SpriteArt::Canvas FrameBar()
{
    using namespace SpriteArt;
    // Two units long: the frame stretches its edges by half its inner size.
    Canvas canvas(128, 26, 2.0f, 0.4f);
    Style bar;
    // The bar covers heights 0.06 to 0.34 of the 0.4 units, so the gradient runs a little past
    // both edges.
    bar.fill = VerticalGradient(Rgb(190, 125, 70), 0.38f, Rgb(110, 65, 30), 0.02f);
    bar.outline = Rgb(60, 35, 15);
    bar.outlineWidth = 0.04f;
    bar.bevelWidth = 0.05f;
    bar.bevelStrength = 0.3f;
    // Wider than the canvas: stretched bars join without end caps.
    canvas.Draw(RoundedRect(1.0f, 0.2f, 1.1f, 0.14f, 0.05f), bar);
    return canvas;
}

// A coarse canvas is enough for a plain vertical gradient. Its 32 pixels over 2 units are why
// AddCreditsFrame passes 16 pixels per unit for this piece.
SpriteArt::Canvas FrameCentre()
{
    using namespace SpriteArt;
    // Two units across, as the edges.
    Canvas canvas(32, 2.0f);
    // Opaque: the menu's sky, clouds and carts behind the panel do not show through the window.
    canvas.Fill(VerticalGradient(Rgb(58, 70, 96), 2.0f, Rgb(34, 40, 58), 0.0f));
    return canvas;
}

SpriteArt::Canvas FramePost()
{
    using namespace SpriteArt;
    Canvas canvas(64, 256, 1.0f, 4.0f);
    Style post;
    post.fill = VerticalGradient(Rgb(175, 115, 60), 3.9f, Rgb(100, 60, 28), 0.1f);
    post.outline = Rgb(60, 35, 15);
    post.outlineWidth = 0.05f;
    post.bevelWidth = 0.07f;
    post.bevelStrength = 0.3f;
    canvas.Draw(RoundedRect(0.5f, 2.0f, 0.22f, 1.9f, 0.1f), post);
    // The cap keeps the post's outline and bevel and changes only the fill. Drawn second, it
    // covers the post's top and reaches 3.95 of the 4 units.
    Style cap = post;
    cap.fill = RadialGradient(0.42f, 3.72f, 0.3f, Rgb(250, 215, 120), Rgb(170, 110, 40));
    canvas.Draw(Disc(0.5f, 3.65f, 0.3f), cap);
    return canvas;
}

void FramePicture(DailyMenuAuthoring& a, GameObject& holder, const char* name, const SpriteArt::Canvas& canvas, float pixelsPerUnit, int order)
{
    AddMenuPicture(a, holder, name, canvas, pixelsPerUnit, order);
}
}

// The new material takes only the shader from the font's look, so changing the shadow's colour
// leaves the font's own material alone. It is not registered with any authoring here; that is up
// to the caller.
Material& MakeCreditsShadowLook(Material& fontLook)
{
    Material& look = *Material::CreateMaterial(fontLook.GetShader(), 0);
    look.SetName("Credits Shadow");
    static const float kShadow[4] = {0.08f, 0.06f, 0.05f, 0.75f};
    ZizavPropertySheet& saved = look.GetSavedProperties();
    std::copy(kShadow, kShadow + 4, saved.colors[ShaderLab::GetPropertyID("_Color")].values);
    // The texture slot exists but starts from default values; nothing is carried over from the
    // font's material.
    saved.texEnvs[ShaderLab::GetPropertyID("_MainTex")] = ZizavPropertySheet::TexEnv();
    return look;
}

void AddCreditsRoll(DailyMenuAuthoring& a, GameObject& panel, Material& shadowLook)
{
    // The template every line copies: an empty text draws nothing where it waits.
    GameObject& text = a.label(Credits::kTextTemplate, "", Vector3f(0, 0, 0), &panel, Credits::kLineCharacterSize, false);
    GameObject& window = a.make(Credits::kRollParent, Vector3f(0, Credits::kRollParentY, -0.2f), &panel);
    GameObject& rollObject = a.make(Credits::kRoll, Vector3f(0, 0, 0), &window);
    // The script sits on the child of the window object, so the roll can move while the window
    // stays in place.
    Cobblecart::CreditsRoll& roll = AttachMenuScript<Cobblecart::CreditsRoll>(a, rollObject);
    roll.endY = -1.0f;
    // Depth counts downwards, so a positive value puts a section below the roll's origin. The text
    // template and the shadow material are shared by the sections, not copied for each.
    const auto addSection = [&](const char* name, const char* title, const char* const* lines, int lineCount, float depth) {
        GameObject& holder = a.make(name, Vector3f(0, -depth, 0), &rollObject);
        Cobblecart::CreditsSection& section = AttachMenuScript<Cobblecart::CreditsSection>(a, holder);
        section.title = System::String::New(title);
        // With a count of 0 the array is empty and the lines pointer is never read, which is what
        // lets the end section pass nullptr.
        section.lines = plat::do2rur::NewArray<System::String*>(lineCount);
        for (int i = 0; i < lineCount; ++i)
            (*section.lines)[i] = System::String::New(lines[i]);
        section.textPrefab = CreditsWrap(text);
        section.shadowMaterial = static_cast<ZizavEngine::Material*>(Scripting::ScriptingWrapperFor(&shadowLook));
        section.titleCharacterSize = Credits::kTitleCharacterSize;
        section.shadowOffset = ZizavEngine::Vector3 {0.05f, -0.05f, 0.0f};
    };
    for (const Credits::Section& entry : Credits::kSections)
    {
        // Lines are counted up to the first null, or to four. The bound is tested first, so a
        // section with four lines needs no closing null; one with two lines and then a null gives
        // 2.
        int count = 0;
        while (count < 4 && entry.lines[count] != nullptr)
            ++count;
        // These sections all start at depth 0, so their order in the table does not space them
        // apart here.
        addSection(entry.name, entry.title, entry.lines, count, 0.0f);
    }
    // The empty last section marks how far the roll runs before it starts over.
    addSection(Credits::kEndSection, "", nullptr, 0, Credits::kEndSectionDepth);
}

void AddCreditsVersionLine(DailyMenuAuthoring& a, GameObject& panel)
{
    // The dark line comes first and lies 0.05 right, 0.05 down and 0.05 further back than the
    // light one, which makes it a drop shadow. Whoever moves one has to move the other.
    const struct
    {
        const char* plate;
        const char* clip;
        const char* label;
        Vector3f at;
        bool dark;
    } lines[] = {
        {Credits::LabelObjectB, Credits::LabelAnimationB, Credits::VersionLabelB, Vector3f(-4.45f, -5.25f, -0.45f), true},
        {Credits::LabelObjectA, Credits::LabelAnimationA, Credits::VersionLabelA, Vector3f(-4.5f, -5.2f, -0.5f), false},
    };
    for (const auto& line : lines)
    {
        GameObject& plate = a.make(line.plate, line.at, &panel);
        a.label(line.label, "Version", Vector3f(0, 0, 0), &plate, Credits::kLineCharacterSize, line.dark);
        // Each plate has a clip of its own, with the same keys under another name.
        AnimationClip& clip = CreditsPulseClip(line.clip);
        a.asset(&clip);
        Animation* animation = static_cast<Animation*>(AddComponent(plate, TypeOf<Animation>()));
        // Neither clip starts by itself. Text and shadow pulse in step only when both are started
        // together.
        animation->SetPlayAutomatically(false);
        // The full integer range keeps the whole clip instead of cutting out a span of frames.
        // SetClip then makes it the component's default clip.
        animation->AddClip(&clip, clip.GetName(), INT32_MIN, INT32_MAX, false);
        animation->SetClip(&clip);
        a.add(animation);
    }
}

void AddCreditsFrame(DailyMenuAuthoring& a, GameObject& panel)
{
    GameObject& holder = a.make(Credits::kFrame, Vector3f(0, Credits::kFrameY, 0.1f), &panel);
    Cobblecart::FrameLayout& frame = AttachMenuScript<Cobblecart::FrameLayout>(a, holder);
    frame.width = Credits::kFrameWidth;
    frame.height = Credits::kFrameHeight;
    // Pieces 0, 2, 4 and 6 are corners, 1, 3, 5 and 7 edges, and 8 the centre. The offsets use the
    // same index, so both arrays must keep one length and order.
    frame.pieces = plat::do2rur::NewArray<ZizavEngine::Transform*>(9);
    frame.offsets = plat::do2rur::NewArray<ZizavEngine::Vector3>(9);
    // Stud and bar are drawn once and reused for the four pieces of their sort.
    const SpriteArt::Canvas stud = FrameStud();
    const SpriteArt::Canvas bar = FrameBar();
    for (int i = 0; i < 9; ++i)
    {
        // The pieces start at the holder's origin; the frame script is given the size, pieces and
        // offsets instead of finished positions.
        GameObject& piece = a.make(Credits::kFramePieceNames[i], Vector3f(0, 0, 0), &holder);
        const bool corner = i % 2 == 0 && i != 8;
        // A quarter turn about z: the bar is drawn lying flat, so the two side edges are stood
        // upright.
        if (i == 3 || i == 7)
            piece.GetTransform().SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.70710678f, 0.70710678f));
        // Orders run from the centre at -5 over the posts at -4 and the bars at -3 to the studs at
        // -2, so the studs cover the places where bars meet.
        if (corner)
            FramePicture(a, piece, Credits::kFramePieceNames[i], stud, kFramePixelsPerUnit, -2);
        else if (i == 8)
            FramePicture(a, piece, Credits::kFramePieceNames[i], FrameCentre(), 16.0f, kFrameCentreOrder);
        else
            FramePicture(a, piece, Credits::kFramePieceNames[i], bar, kFramePixelsPerUnit, -3);
        // The centre stays behind the text, the studs in front of the bars.
        (*frame.offsets)[i] = ZizavEngine::Vector3 {0.0f, 0.0f, i == 8 ? 0.3f : (corner ? -0.02f : 0.0f)};
        (*frame.pieces)[i] = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&piece.GetTransform()));
    }
    // The posts are kept apart from the nine pieces and have no offsets.
    frame.sidePieces = plat::do2rur::NewArray<ZizavEngine::Transform*>(2);
    const SpriteArt::Canvas post = FramePost();
    for (int i = 0; i < 2; ++i)
    {
        GameObject& side = a.make(Credits::kFrameSideNames[i], Vector3f(0, 0, 0), &holder);
        FramePicture(a, side, Credits::kFrameSideNames[i], post, kFramePixelsPerUnit, -4);
        (*frame.sidePieces)[i] = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&side.GetTransform()));
    }
}
