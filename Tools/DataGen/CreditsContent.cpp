#include "Tools/DataGen/CreditsContent.h"

#include "Content/Manifest.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/screens/CreditsRoll.h"
#include "Scripts/Game/screens/CreditsSection.h"
#include "Tools/DataGen/DailyContent.h"

#include <algorithm>

namespace
{
namespace Credits = Manifest::Credits;

template<class T>
T& CreditsAttach(DailyMenuAuthoring& a, GameObject& gameObject)
{
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    gameObject.AttachComponentQuietly(behaviour);
    behaviour->SetScript(PPtr<NuboScript>(&a.script(*T::StaticClass())), nullptr);
    a.add(behaviour);
    return *static_cast<T*>(behaviour->GetInstance());
}

ZizavEngine::GameObject* CreditsWrap(GameObject& object)
{
    return static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
}
}

Material& MakeCreditsShadowLook(Material& fontLook)
{
    Material& look = *Material::CreateMaterial(fontLook.GetShader(), 0);
    look.SetName("Credits Shadow");
    static const float kShadow[4] = {0.08f, 0.06f, 0.05f, 0.75f};
    ZizavPropertySheet& saved = look.GetSavedProperties();
    std::copy(kShadow, kShadow + 4, saved.colors[ShaderLab::GetPropertyID("_Color")].values);
    saved.texEnvs[ShaderLab::GetPropertyID("_MainTex")] = ZizavPropertySheet::TexEnv();
    return look;
}

void AddCreditsRoll(DailyMenuAuthoring& a, GameObject& panel, Material& shadowLook)
{
    // The template every line copies: an empty text draws nothing where it waits.
    GameObject& text = a.label(Credits::kTextTemplate, "", Vector3f(0, 0, 0), &panel, Credits::kLineCharacterSize, false);
    GameObject& window = a.make(Credits::kRollParent, Vector3f(0, Credits::kRollParentY, -0.2f), &panel);
    GameObject& rollObject = a.make(Credits::kRoll, Vector3f(0, 0, 0), &window);
    Cobblecart::CreditsRoll& roll = CreditsAttach<Cobblecart::CreditsRoll>(a, rollObject);
    roll.endY = -1.0f;
    const auto addSection = [&](const char* name, const char* title, const char* const* lines, int lineCount, float depth) {
        GameObject& holder = a.make(name, Vector3f(0, -depth, 0), &rollObject);
        Cobblecart::CreditsSection& section = CreditsAttach<Cobblecart::CreditsSection>(a, holder);
        section.title = System::String::New(title);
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
        int count = 0;
        while (count < 4 && entry.lines[count] != nullptr)
            ++count;
        addSection(entry.name, entry.title, entry.lines, count, 0.0f);
    }
    // The empty last section marks how far the roll runs before it starts over.
    addSection(Credits::kEndSection, "", nullptr, 0, Credits::kEndSectionDepth);
}
