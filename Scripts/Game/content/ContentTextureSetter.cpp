/*
 * Loads the referenced texture only after the renderer, slot and material have passed their
 * checks, then sets it as that material's main texture.
 */
#include "Scripts/Game/content/ContentTextureSetter.h"

#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void ContentTextureSetter::Apply()
{
    if (!IsAlive(TargetRenderer) || MaterialIndex < 0 || !ZizavEngine::Application::get_isPlaying())
        return;
    plat::do2rur::Array<ZizavEngine::Material*>* materials = TargetRenderer->get_sharedMaterials();
    // With two materials, index 2 stops here.
    if (materials == nullptr || MaterialIndex >= materials->Length())
        return;
    ZizavEngine::Material* material = (*materials)[MaterialIndex];
    if (!IsAlive(material) || Texture == nullptr)
        return;
    // This changes the shared material itself, not a copy; a failed load leaves its old texture.
    if (ZizavEngine::Texture* texture = Texture->LoadTexture(); IsAlive(texture))
        material->set_mainTexture(texture);
}
}
