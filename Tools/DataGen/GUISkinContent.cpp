/*
 * Makes the default GUI skin: four small textures are drawn, a skin asset is created from its
 * script class, and the looks and spacings are written into its styles. The styles refer to the
 * textures by instance ID, so the textures come first. Looks go straight into each style's native
 * record, whereas spacings, word wrap and fixed sizes go through the script-side setters. At the
 * end the script, the asset and the textures are handed out in one order through two lists, the
 * second pairing each with its fixed ID.
 */
#include "Platform/ScriptRuntime/Metadata.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/Transform.h"
#include "Tools/DataGen/engine/GUISkinContent.h"

#include "Content/Manifest/engine/GUI.h"
#include "Modules/TextRendering/Font.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/GUIStyle.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/gui/RectOffset.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Tools/DataGen/writing/SerializedFileWriter.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace G = Manifest::GUI;

// Lets the manifest's colour triples be passed whole; the array reference makes any other length a
// compile error.
SpriteArt::Colour Of(const int (&rgb)[3])
{
    return SpriteArt::Rgb(rgb[0], rgb[1], rgb[2]);
}

// An outline kLookBorder pixels wide round a face whose upper and lower halves are given; drawn
// by nearest pixel so each part keeps its colour when nine-sliced.
Texture2D& MakeLook(const char* name, const int (&outline)[3], const int (&upper)[3], const int (&lower)[3])
{
    const float size = float(G::kLookSize), border = float(G::kLookBorder);
    // The canvas is as many units wide as it has pixels, so the border can be compared in pixels.
    SpriteArt::Canvas canvas(G::kLookSize, size);
    canvas.Fill([&](float x, float y) {
        // With a size of 16 and a border of 2, x = 1 is outline, while x = 8 is face, upper from y
        // = 8 on and lower beneath it.
        if (x < border || y < border || x > size - border || y > size - border)
            return Of(outline);
        return y >= size * 0.5f ? Of(upper) : Of(lower);
    });
    return SpriteArt::MakeTexture(name, canvas, false);
}

// Writes into the offsets object it is given. Callers pass what get_padding or get_margin returns
// and set nothing back, so they rely on the getter handing out the style's own offsets. The order
// is left, right, top, bottom.
void SetOffsets(ZizavEngine::RectOffset* offset, int left, int right, int top, int bottom)
{
    offset->set_left(left);
    offset->set_right(right);
    offset->set_top(top);
    offset->set_bottom(bottom);
}

// The style's native record, where its looks are written.
::GUIStyle& Record(ZizavEngine::GUIStyle* style)
{
    return *static_cast<::GUIStyle*>(style->m_Ptr.m_value);
}

// Instance IDs of the four textures, in the form Dress takes them, where 0 means no background.
struct Looks
{
    int32_t raised, pressed, field, focusedField;
};

// White text in every state; a background's outline is the border it is nine-sliced by.
void Dress(ZizavEngine::GUIStyle* style, int32_t normal, int32_t active, int32_t focused, int alignment)
{
    ::GUIStyle& record = Record(style);
    // All eight states get the colour, whether or not they get a background below.
    for (int i = 0; i < 8; ++i)
        record.GetStyleStatePtr(i)->m_TextColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    if (normal != 0)
    {
        record.m_Normal.m_Background.instanceID = normal;
        record.m_Hover.m_Background.instanceID = normal;
        // A style that is switched on shows the active look if there is one. A toggle dressed with
        // raised and pressed is therefore raised when off and pressed when on, hovered or not; a
        // text field, which passes 0 for active, keeps its normal look.
        record.m_OnNormal.m_Background.instanceID = active != 0 ? active : normal;
        record.m_OnHover.m_Background.instanceID = active != 0 ? active : normal;
        // The border is set only along with a normal background, so the label and the scroll view,
        // which pass 0, keep the border they had.
        record.m_Border = ::RectOffset {G::kLookBorder, G::kLookBorder, G::kLookBorder, G::kLookBorder};
    }
    if (active != 0)
    {
        record.m_Active.m_Background.instanceID = active;
        record.m_OnActive.m_Background.instanceID = active;
    }
    if (focused != 0)
    {
        record.m_Focused.m_Background.instanceID = focused;
        record.m_OnFocused.m_Background.instanceID = focused;
    }
    record.m_Alignment = alignment;
}
}

// font may be null, which leaves the skin without one. Both lists are appended to, so what they
// already hold stays, and the script made for the skin class is returned.
NuboScript& AddDefaultGUISkin(TextRendering::Font* font, std::vector<Object*>& made, std::vector<SerializedFileObject>& resources)
{
    Texture2D& raised = MakeLook(G::kRaisedTexture, G::kOutline, G::kLightFace, G::kDarkFace);
    Texture2D& pressed = MakeLook(G::kPressedTexture, G::kOutline, G::kDarkFace, G::kLightFace);
    Texture2D& field = MakeLook(G::kFieldTexture, G::kFieldOutline, G::kFieldFace, G::kFieldFace);
    Texture2D& focusedField = MakeLook(G::kFocusedFieldTexture, G::kFieldOutline, G::kFocusedFieldFace, G::kFocusedFieldFace);
    const Looks looks {raised.GetInstanceID(), pressed.GetInstanceID(), field.GetInstanceID(), focusedField.GetInstanceID()};

    const plat::do2rur::Class& klass = *ZizavEngine::GUISkin::StaticClass();
    NuboScript* script = CreateObjectOfType<NuboScript>();
    script->SetName(klass.name);
    // The script has to carry the image, namespace and class name before Rebuild, and to be set on
    // the asset before GetInstance: the cast to GUISkin below holds because the instance comes
    // from that very class.
    script->SetNames(klass.image->fileName.c_str(), klass.nameSpace, klass.name);
    script->Rebuild();
    NuboBehaviour* asset = CreateObjectOfType<NuboBehaviour>();
    asset->SetScript(PPtr<NuboScript>(script), nullptr);
    asset->SetName(G::kDefaultSkin);
    auto* skin = static_cast<ZizavEngine::GUISkin*>(asset->GetInstance());
    skin->BuildStyleTable();
    skin->m_Font = font != nullptr ? static_cast<ZizavEngine::Font*>(Scripting::ScriptingWrapperFor(font)) : nullptr;
    // Labels of text, boxed buttons, boxes and windows; centred text (4), fields from the top left.
    constexpr int kCentred = 4;
    // These styles share one pair of looks and pass no focused one, so their focused backgrounds
    // are left as they are.
    for (ZizavEngine::GUIStyle* style : {skin->m_box, skin->m_button, skin->m_toggle, skin->m_window, skin->m_horizontalSlider, skin->m_horizontalSliderThumb,
             skin->m_verticalSlider, skin->m_verticalSliderThumb, skin->m_horizontalScrollbar, skin->m_horizontalScrollbarThumb,
             skin->m_horizontalScrollbarLeftButton, skin->m_horizontalScrollbarRightButton, skin->m_verticalScrollbar, skin->m_verticalScrollbarThumb,
             skin->m_verticalScrollbarUpButton, skin->m_verticalScrollbarDownButton})
        Dress(style, looks.raised, looks.pressed, 0, kCentred);
    Dress(skin->m_label, 0, 0, 0, kCentred);
    Dress(skin->m_ScrollView, 0, 0, 0, 0);
    // Fields take no active look but do take a focused one, the reverse of the buttons.
    for (ZizavEngine::GUIStyle* style : {skin->m_textField, skin->m_textArea})
    {
        Dress(style, looks.field, 0, looks.focusedField, 0);
        Record(style).m_TextClipping = 1;
    }
    SetOffsets(skin->m_label->get_padding(), 2, 2, 3, 3);
    SetOffsets(skin->m_label->get_margin(), 4, 4, 2, 2);
    skin->m_label->set_wordWrap(true);
    SetOffsets(skin->m_button->get_padding(), 6, 6, 6, 6);
    SetOffsets(skin->m_button->get_margin(), 4, 4, 4, 4);
    SetOffsets(skin->m_toggle->get_padding(), 6, 6, 6, 6);
    SetOffsets(skin->m_toggle->get_margin(), 4, 4, 4, 4);
    SetOffsets(skin->m_box->get_padding(), 4, 4, 4, 4);
    SetOffsets(skin->m_box->get_margin(), 4, 4, 4, 4);
    for (ZizavEngine::GUIStyle* style : {skin->m_textField, skin->m_textArea})
    {
        SetOffsets(style->get_padding(), 3, 3, 3, 3);
        SetOffsets(style->get_margin(), 4, 4, 2, 2);
    }
    skin->m_textArea->set_wordWrap(true);
    // The top padding of 20 against 8 on the other sides starts a window's contents further down
    // from its upper edge.
    SetOffsets(skin->m_window->get_padding(), 8, 8, 20, 8);
    // Sliders and scrollbars fix only their thickness and leave their length open: height for
    // horizontal ones, width for vertical ones. The slider thumbs fix both sides, 10 along the
    // track and 12 across it, to match the track's thickness.
    skin->m_horizontalSlider->set_fixedHeight(12.0f);
    SetOffsets(skin->m_horizontalSlider->get_margin(), 4, 4, 4, 4);
    skin->m_horizontalSliderThumb->set_fixedWidth(10.0f);
    skin->m_horizontalSliderThumb->set_fixedHeight(12.0f);
    skin->m_verticalSlider->set_fixedWidth(12.0f);
    SetOffsets(skin->m_verticalSlider->get_margin(), 4, 4, 4, 4);
    skin->m_verticalSliderThumb->set_fixedWidth(12.0f);
    skin->m_verticalSliderThumb->set_fixedHeight(10.0f);
    skin->m_horizontalScrollbar->set_fixedHeight(15.0f);
    SetOffsets(skin->m_horizontalScrollbar->get_margin(), 0, 0, 1, 0);
    skin->m_horizontalScrollbarThumb->set_fixedHeight(15.0f);
    // A scrollbar thumb fixes its thickness alone; the padding of 8 at either end lies along its
    // length, left and right here, top and bottom on the vertical thumb.
    SetOffsets(skin->m_horizontalScrollbarThumb->get_padding(), 8, 8, 0, 0);
    skin->m_horizontalScrollbarLeftButton->set_fixedWidth(15.0f);
    skin->m_horizontalScrollbarRightButton->set_fixedWidth(15.0f);
    skin->m_verticalScrollbar->set_fixedWidth(15.0f);
    SetOffsets(skin->m_verticalScrollbar->get_margin(), 1, 0, 0, 0);
    skin->m_verticalScrollbarThumb->set_fixedWidth(15.0f);
    SetOffsets(skin->m_verticalScrollbarThumb->get_padding(), 0, 0, 8, 8);
    skin->m_verticalScrollbarUpButton->set_fixedHeight(15.0f);
    skin->m_verticalScrollbarDownButton->set_fixedHeight(15.0f);

    // Each object stands beside its ID, so the two lists filled below cannot fall out of step. A
    // new texture needs an entry here to reach either list.
    const std::pair<Object*, long long> entries[] = {{script, G::kDefaultSkinScriptID}, {asset, G::kDefaultSkinID}, {&raised, G::kRaisedTextureID},
        {&pressed, G::kPressedTextureID}, {&field, G::kFieldTextureID}, {&focusedField, G::kFocusedFieldTextureID}};
    for (const auto& [object, pathID] : entries)
    {
        made.push_back(object);
        resources.push_back(SerializedFileObject {object, pathID});
    }
    return *script;
}
