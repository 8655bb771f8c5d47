/*
 * Keeps a count as number and text; SetValue and ShowWith may come in either order, since each
 * writes the text once a mesh is there.
 */
#include "Scripts/Game/buildtray/TrayLabel.h"

#include <string>

#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void TrayLabel::SetValue(std::int32_t amount)
{
    value = amount;
    text = System::String::New(std::to_string(amount).c_str());
    if (IsAlive(mesh))
        mesh->set_text(text);
}

void TrayLabel::ShowWith(ZizavEngine::TextMesh* shown)
{
    mesh = shown;
    if (IsAlive(mesh) && text != nullptr)
        mesh->set_text(text);
}
}
