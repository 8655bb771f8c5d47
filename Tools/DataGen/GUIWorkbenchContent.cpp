/*
 * Builds one scene root whose script component holds a window title, a list of entries and a title
 * style, all from the manifest. The component's script is set before its instance is fetched,
 * since the fields are written on that instance, and the result sorts what was made into objects,
 * roots and assets.
 */
#include "Platform/ScriptRuntime/Metadata.h"
#include "Scripts/Engine/Transform.h"
#include "Tools/DataGen/engine/GUIWorkbenchContent.h"

#include "Content/Manifest/engine/GUIWorkbench.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Content/GUIWorkbench.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/gui/RectOffset.h"

#include <iterator>

AnimatorContent MakeGUIWorkbenchContent()
{
    namespace W = Manifest::GUIWorkbench;
    AnimatorContent content;
    GameObject& root = CreateGameObjectWithComponents(W::kObject, "Transform", nullptr);
    const plat::do2rur::Class& klass = *Garage::GUIWorkbench::StaticClass();
    NuboScript* script = CreateObjectOfType<NuboScript>();
    script->SetName(klass.name);
    script->SetNames(klass.image->fileName.c_str(), klass.nameSpace, klass.name);
    script->Rebuild();
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    root.AttachComponentQuietly(behaviour);
    behaviour->SetScript(PPtr<NuboScript>(script), nullptr);
    auto* fields = static_cast<Garage::GUIWorkbench*>(behaviour->GetInstance());
    fields->title = System::String::New(W::kTitle);
    // The array takes its length from the manifest's list, so an entry added there needs no change
    // here.
    fields->entries = plat::do2rur::NewArray<System::String*>(static_cast<std::int32_t>(std::size(W::kEntries)));
    for (std::size_t i = 0; i < std::size(W::kEntries); ++i)
        (*fields->entries)[static_cast<std::int32_t>(i)] = System::String::New(W::kEntries[i]);
    ZizavEngine::GUIStyle* title = plat::do2rur::New<ZizavEngine::GUIStyle>();
    title->set_name(System::String::New(W::kTitleStyleName));
    // The manifest's four values are read as left, right, top, bottom.
    auto setOffsets = [](ZizavEngine::RectOffset* offset, const int(&values)[4]) {
        offset->set_left(values[0]);
        offset->set_right(values[1]);
        offset->set_top(values[2]);
        offset->set_bottom(values[3]);
    };
    setOffsets(title->get_padding(), W::kTitlePadding);
    setOffsets(title->get_margin(), W::kTitleMargin);
    const float* c = W::kTitleTextColour;
    // The colour is four floats in the order red, green, blue, alpha.
    title->get_normal()->set_textColor(ZizavEngine::Color {c[0], c[1], c[2], c[3]});
    fields->titleStyle = title;
    // Its window would cover the scene's frame in every other test.
    behaviour->SetEnabled(false);
    // The style is not listed, as it is no object of its own here but a value held in the
    // component's field. The script appears twice, as an object and as an asset.
    content.objects = {&root, &root.GetTransform(), script, behaviour};
    content.roots = {&root};
    content.assets = {script};
    return content;
}
