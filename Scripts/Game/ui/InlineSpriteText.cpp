/*
 * Swaps tokens in a text mesh's text for image tags and gives the renderer the materials those
 * tags refer to. The registry supplies the token list and the entry behind each token; the text
 * component checks for tokens first and leaves the mesh untouched when there are none. The number
 * in a tag is a position in the renderer's material array, so tags and array are built from the
 * same list in one pass. The registry and its entries are shared by the texts that use them.
 */
#include "Scripts/Game/text/InlineSpriteText.h"

#include "Content/Manifest/menus/SpriteTokens.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/SceneOrResourceInstance.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/sprites/SmallRecords.h"

#include <cstdio>
#include <string>

namespace Cobblecart
{
// Named, not anonymous, and not brought in with a using directive: the file may share its
// unit with others that have helpers of the same names.
namespace InlineSpriteHelpers
{
// The search resumes behind the inserted text, so a replacement that contains the searched string
// is not replaced again: "a" to "aa" turns "aba" into "aabaa".
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // An empty string is found at every position, and the loop below would never end.
    if (from.empty())
        return;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Numbers as the tag's attribute values, with a dot and without exponent.
std::string Number(float value)
{
    char buffer[32];
    // Six significant digits and no trailing zeros: 64 stays "64", 12.5 stays "12.5" and 0.1234567
    // becomes "0.123457".
    std::snprintf(buffer, sizeof(buffer), "%.6g", static_cast<double>(value));
    return buffer;
}
}

SpriteTokenRegistry* SpriteTokenRegistry::get_Instance()
{
    // The level's own table first; else one made from the prefab among the resources.
    return SceneOrResourceInstance(instance, Manifest::SpriteTokens::kResourcePath);
}

// Compares the UTF-8 text of the tokens, so upper and lower case differ. The first entry wins when
// two have the same token, and an empty token finds nothing.
SpriteToken* SpriteTokenRegistry::FindToken(System::String* token)
{
    const std::string wanted = Utf8(token);
    if (entries == nullptr || wanted.empty())
        return nullptr;
    for (std::int32_t i = 0; i < entries->Length(); ++i)
        if (SpriteToken* entry = (*entries)[i]; entry != nullptr && Utf8(entry->token) == wanted)
            return entry;
    return nullptr;
}

System::Collections::Generic::List<System::String*>* SpriteTokenRegistry::GetTokens()
{
    // A filled list is kept for good, so entries changed later do not show up in it; an empty one
    // is built again on the next call. Callers get the cache itself and must not alter it.
    if (tokenCache != nullptr && tokenCache->Count() > 0)
        return tokenCache;
    tokenCache = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
    // An empty entry still takes a place, as null, which keeps list positions equal to entry
    // positions. Users of the list skip such places.
    for (std::int32_t i = 0; entries != nullptr && i < entries->Length(); ++i)
        tokenCache->Add((*entries)[i] != nullptr ? (*entries)[i]->token : nullptr);
    return tokenCache;
}

void InlineSpriteText::Initialize()
{
    if (initialized)
        return;
    textMesh = GetComponentOf<ZizavEngine::TextMesh>(get_gameObject());
    sourceText = textMesh != nullptr ? textMesh->get_text() : nullptr;
    // Set even when there is no text mesh, so the component is looked up once and a mesh added
    // later is not noticed.
    initialized = true;
}

// Works on sourceText, not on the mesh, so Apply has to read the mesh's current text before
// asking.
bool InlineSpriteText::ContainsAnyToken()
{
    const std::string text = Utf8(sourceText);
    SpriteTokenRegistry* registry = SpriteTokenRegistry::get_Instance();
    if (text.empty() || registry == nullptr)
        return false;
    System::Collections::Generic::List<System::String*>* tokens = registry->GetTokens();
    for (std::int32_t i = 0; i < tokens->Count(); ++i)
        if (const std::string token = Utf8((*tokens)[i]); !token.empty() && text.find(token) != std::string::npos)
            return true;
    return false;
}

void InlineSpriteText::Apply()
{
    Initialize();
    if (textMesh == nullptr || !IsAlive(textMesh) || Utf8(sourceText).empty())
        return;
    // Initialize reads the mesh a single time; this picks up a text set since then. A text whose
    // tokens were all replaced by an earlier call has none left and is not changed again.
    sourceText = textMesh->get_text();
    if (Utf8(sourceText).empty() || !ContainsAnyToken())
        return;
    SpriteTokenRegistry* registry = SpriteTokenRegistry::get_Instance();
    auto* renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject());
    // No frame shows the half-replaced text.
    textMesh->set_text(System::String::New(""));
    // Remembered so that a renderer that was already off is not switched on at the end.
    const bool wasEnabled = renderer != nullptr && renderer->get_enabled();
    if (renderer != nullptr)
        renderer->set_enabled(false);
    // Tokens are looked up in this unchanged copy, so one that occurs solely inside a tag inserted
    // earlier in the loop is passed over.
    const std::string source = Utf8(sourceText);
    std::string text = source;
    auto* materials = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Material*>>();
    ZizavEngine::Font* font = textMesh->get_font();
    const float fontSize = font != nullptr ? static_cast<float>(font->get_fontSize()) : 0.0f;
    System::Collections::Generic::List<System::String*>* tokens = registry->GetTokens();
    for (std::int32_t t = 0; t < tokens->Count(); ++t)
    {
        const std::string token = Utf8((*tokens)[t]);
        if (token.empty() || source.find(token) == std::string::npos)
            continue;
        SpriteToken* entry = registry->FindToken((*tokens)[t]);
        SpriteSheetRecord* sprite = entry != nullptr ? LocalizedTextTable::GetText(entry->spriteName) : nullptr;
        // A token whose picture or material is missing stays in the text.
        if (sprite == nullptr || entry->material == nullptr || !IsAlive(entry->material))
            continue;
        // Position of the material in the final array, counted from 1 because slot 0 holds the
        // text's own. If two tokens use material P and a third uses Q, their tags carry 1, 1 and
        // 2, and the array is own, P, Q.
        std::int32_t index = -1;
        for (std::int32_t m = 0; m < materials->Count() && index < 0; ++m)
            if ((*materials)[m] == entry->material)
                index = m + 1;
        if (index < 0)
        {
            materials->Add(entry->material);
            index = materials->Count();
        }
        // The picture's size follows the font, rounded down: scale 1.5 at font size 25 gives 37.
        // Without a font the size is 0.
        const std::int32_t size = ZizavEngine::Mathf::FloorToInt(entry->scale * fontSize);
        // The rectangle's z and w are written as the tag's width and height.
        const ZizavEngine::Vector4 rect = sprite->get_TextureRect();
        const std::string tag = std::string(Manifest::SpriteTokens::kTagOpen) + std::to_string(size) + Manifest::SpriteTokens::kTagX + InlineSpriteHelpers::Number(rect.x) + Manifest::SpriteTokens::kTagY + InlineSpriteHelpers::Number(rect.y) +
                                Manifest::SpriteTokens::kTagWidth + InlineSpriteHelpers::Number(rect.z) + Manifest::SpriteTokens::kTagHeight + InlineSpriteHelpers::Number(rect.w) + Manifest::SpriteTokens::kTagMaterial +
                                std::to_string(index) + Manifest::SpriteTokens::kTagClose;
        // The entry is shared, so it holds the tag of whichever text was processed last, with that
        // text's size and material number.
        entry->tag = System::String::New(tag.c_str());
        InlineSpriteHelpers::ReplaceAll(text, token, tag);
    }
    if (materials->Count() > 0 && renderer != nullptr)
    {
        // From the present materials the first alone is carried over, so sprite materials from an
        // earlier call do not pile up behind it.
        plat::do2rur::Array<ZizavEngine::Material*>* current = renderer->get_sharedMaterials();
        auto* all = plat::do2rur::NewArray<ZizavEngine::Material*>(materials->Count() + 1);
        (*all)[0] = current != nullptr && current->Length() > 0 ? (*current)[0] : nullptr;
        for (std::int32_t m = 0; m < materials->Count(); ++m)
            (*all)[m + 1] = (*materials)[m];
        renderer->set_sharedMaterials(all);
    }
    if (renderer != nullptr)
        renderer->set_enabled(wasEnabled);
    // The edge string goes on both ends and also takes the place of each hard-space mark. This
    // runs after the tags are in, so it covers the whole finished text.
    const std::string edge = Manifest::SpriteTokens::kEdge;
    std::string final = edge + text + edge;
    InlineSpriteHelpers::ReplaceAll(final, Manifest::SpriteTokens::kHardSpace, edge);
    textMesh->set_text(System::String::New(final.c_str()));
}

// Hands the components to the dialog's own preparation instead of calling Apply here; a null array
// does nothing.
void InlineSpriteText::ApplyToAll(plat::do2rur::Array<ZizavEngine::Component*>* components)
{
    for (std::int32_t i = 0; components != nullptr && i < components->Length(); ++i)
        Dialog::PrepareChild((*components)[i]);
}
}
