#include "Scripts/Game/dialogs/MessageDialog.h"

#include "Content/Manifest/menus/Screens.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/text/LocalizedText.h"

namespace Cobblecart
{
void MessageDialog::SetText(System::String* text)
{
    // Each text tells its object, so that a wrapping there breaks the new text's lines.
    for (ZizavEngine::TextMesh* mesh : {titleText, bodyText})
        if (IsAlive(mesh))
        {
            mesh->set_text(text);
            mesh->SendMessage(System::String::New(Manifest::Screens::kTextChangedMessage), mesh->get_gameObject(), 1);
        }
    if (!IsAlive(textRoot))
        return;
    plat::do2rur::Array<ZizavEngine::Component*>* meshes = textRoot->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true);
    for (std::int32_t i = 0; meshes != nullptr && i < meshes->Length(); ++i)
        if (auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i]); IsAlive(mesh))
            mesh->set_text(text);
    plat::do2rur::Array<ZizavEngine::Component*>* labels = textRoot->GetComponentsInChildren(TypeOfClass<LocalizedText>(), true);
    for (std::int32_t i = 0; labels != nullptr && i < labels->Length(); ++i)
        if (auto* label = plat::do2rur::As<LocalizedText>((*labels)[i]); IsAlive(label))
            TextMeshHelper::RefreshText(label, nullptr);
}

void MessageDialog::OnEnable()
{
    // Registration with the GUI manager and the input blocker, the content and the shown flag.
    Dialog::OnEnable();
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kOpenedCode});
}

void MessageDialog::OnDisable()
{
    Dialog::OnDisable();
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kClosedCode});
}
}
