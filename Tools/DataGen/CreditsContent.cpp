#include "Tools/DataGen/CreditsContent.h"

#include "Content/Manifest.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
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
#include <utility>
#include <vector>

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

// A slow breathing of the plate's scale, a loop of two seconds.
AnimationClip& CreditsPulseClip(const char* name)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(name);
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(2);
    std::vector<KeyframeTpl<Vector3f>> frames;
    for (const auto& [time, size] : {std::pair<float, float> {0.0f, 1.0f}, {1.0f, 1.06f}, {2.0f, 1.0f}})
        frames.emplace_back(time, Vector3f(size, size, 1.0f));
    Vector3Curve scale;
    scale.curve.Assign(frames.data(), frames.data() + frames.size());
    clip->GetScaleCurves().push_back(scale);
    return *clip;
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

void AddCreditsVersionLine(DailyMenuAuthoring& a, GameObject& panel)
{
    const struct
    {
        const char* plate;
        const char* clip;
        const char* label;
        Vector3f at;
        bool dark;
    } lines[] = {
        {Credits::kLabelObjectB, Credits::kLabelAnimationB, Credits::kVersionLabelB, Vector3f(-4.45f, -5.25f, -0.45f), true},
        {Credits::kLabelObjectA, Credits::kLabelAnimationA, Credits::kVersionLabelA, Vector3f(-4.5f, -5.2f, -0.5f), false},
    };
    for (const auto& line : lines)
    {
        GameObject& plate = a.make(line.plate, line.at, &panel);
        a.label(line.label, "Version", Vector3f(0, 0, 0), &plate, Credits::kLineCharacterSize, line.dark);
        AnimationClip& clip = CreditsPulseClip(line.clip);
        a.asset(&clip);
        Animation* animation = static_cast<Animation*>(AddComponent(plate, TypeOf<Animation>()));
        animation->SetPlayAutomatically(false);
        animation->AddClip(&clip, clip.GetName(), INT32_MIN, INT32_MAX, false);
        animation->SetClip(&clip);
        a.add(animation);
    }
}
