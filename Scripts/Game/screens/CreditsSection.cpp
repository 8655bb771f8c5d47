/*
 * Builds one block of the credits as text objects under its own transform: a title, then one row
 * per entry in lines, each with an offset shadow copy behind the same words. BuildSection walks
 * down the y axis, hands each text to CreateLine and returns a y half a unit below the last row,
 * from which a following block can start.
 */
#include "Scripts/Game/credits/CreditsSection.h"

#include "Content/Manifest/menus/Credits.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/DebugCheck.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/menus/TitleShine.h"

namespace Cobblecart
{
void CreditsSection::Ctor()
{
    title = System::String::New(Manifest::Credits::kDefaultTitle);
    lines = plat::do2rur::NewArray<System::String*>(0);
    titleCharacterSize = 0.1f;
    shadowOffset = ZizavEngine::Vector3 {0.1f, -0.1f, 0.0f};
}

// The title sits at start, while the rows take only their y from it and use 0 for x and z. With
// start.y at 0 and three rows, they land at -1, -2 and -3 and the result is -3.5; with null or
// empty lines it is -0.5.
float CreditsSection::BuildSection(ZizavEngine::Vector3 start)
{
    CreateLine(title, start, true);
    float y = start.y;
    const std::int32_t count = lines != nullptr ? lines->Length() : 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        y = y - 1.0f;
        CreateLine((*lines)[i], ZizavEngine::Vector3 {0.0f, y, 0.0f}, false);
    }
    return y - 0.5f;
}

void CreditsSection::CreateLine(System::String* text, ZizavEngine::Vector3 position, bool isTitle)
{
    const plat::do2rur::Ref<ZizavEngine::GameObject> main(ZizavEngine::Object::Instantiate(textPrefab));
    main->get_transform()->set_parent(get_transform());
    // Written after parenting, because a local position counts from the parent.
    main->get_transform()->set_localPosition(position);
    const plat::do2rur::Ref<ZizavEngine::TextMesh> mainText(GetComponentOf<ZizavEngine::TextMesh>(main));
    mainText->set_text(text);

    const plat::do2rur::Ref<ZizavEngine::GameObject> shadow(ZizavEngine::Object::Instantiate(textPrefab));
    shadow->get_transform()->set_parent(get_transform());
    const plat::do2rur::Ref<ZizavEngine::TextMesh> shadowText(GetComponentOf<ZizavEngine::TextMesh>(shadow));
    shadowText->set_text(text);
    shadow->get_transform()->set_localPosition(position + shadowOffset);
    plat::do2rur::Ref<ZizavEngine::Renderer>(GetComponentOf<ZizavEngine::Renderer>(shadow))->set_material(shadowMaterial);
    shadowText->set_offsetZ(0.1f);

    if (isTitle)
    {
        AddComponentTo<TitleShine>(main);
        mainText->set_characterSize(titleCharacterSize);
        shadowText->set_characterSize(titleCharacterSize);
        AddComponentTo<TitleShine>(shadow);
    }

    // Long texts name their objects by their first nine characters.
    System::String* name = text != nullptr ? text : System::String::New("");
    // A text of ten characters still passes whole; eleven or more are cut to nine. Null has
    // already become an empty name, so the length can be read.
    if (name->get_Length() >= 11)
        name = System::String::NewUtf16(name->Chars(), 9);
    main->set_name(name);
    shadow->set_name(System::String::New((name->ToUtf8() + Manifest::Credits::kShadowNameSuffix).c_str()));
}

void CreditsSection::CheckReferences()
{
    DebugCheck::IsAlive(textPrefab);
    DebugCheck::IsAlive(shadowMaterial);
}
}
