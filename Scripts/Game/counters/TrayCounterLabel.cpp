/*
 * Shows the value of one keyed counter as text and swaps the materials of a neighbouring icon to
 * match it. Initialize finds the text and subscribes to the shared pair event; each event reaches
 * OnCounterChanged, which drops other keys, writes the number and asks ChooseMaterial for a
 * material per renderer. Nothing is written before the first matching event, and Shutdown must run
 * to end the subscription.
 */
#include "Scripts/Game/counters/TrayCounterLabel.h"

#include <string>

#include "Content/Manifest/services/KeyedCounters.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/SharedResources.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"
#include "Scripts/Game/content/GameConfig.h"

namespace Cobblecart::Tray
{
namespace
{
namespace TrayCounterLabelNames = Manifest::KeyedCounters;

bool NameHas(ZizavEngine::Object* object, const char* mark)
{
    // The mark may stand anywhere in the name, and case counts. A dead object or one without a
    // name has no mark.
    System::String* name = IsAlive(object) ? object->get_name() : nullptr;
    return name != nullptr && name->ToUtf8().find(mark) != std::string::npos;
}

bool IsWideScreenBuild()
{
    // The settings must exist before the flag and the text are read. Both the flag and one of the
    // two accepted texts are needed.
    if (GameConfig::TryGetSettings() == nullptr || !GameConfig::get_Flag10())
        return false;
    System::String* text = GameConfig::get_Text2();
    const std::string value = text != nullptr ? text->ToUtf8() : std::string();
    return value == TrayCounterLabelNames::ConfigTextA || value == TrayCounterLabelNames::ConfigTextB;
}

// The material of the list at the index; null, and an error logged, past its end.
ZizavEngine::Material* MaterialAt(plat::do2rur::Array<ZizavEngine::Material*>* list, std::int32_t index)
{
    // A negative index is treated like one past the end, so callers need only check the result for
    // null.
    if (list == nullptr || index < 0 || index >= list->Length())
    {
        ZizavEngine::Debug::LogError(System::String::New(("Counter label: no material at index " + std::to_string(index)).c_str()));
        return nullptr;
    }
    return (*list)[index];
}
}

void CounterLabel::Initialize()
{
    textMesh = GetComponentOf<ZizavEngine::TextMesh>(get_gameObject());
    // The screen must be wider than the limit; a width equal to it keeps the present shader.
    if (IsWideScreenBuild() && ZizavEngine::Screen::get_width() > TrayCounterLabelNames::kWideScreenWidth)
        if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject()); IsAlive(renderer) && IsAlive(renderer->get_material()))
            renderer->get_material()->set_shader(ZizavEngine::Shader::Find(System::String::New(TrayCounterLabelNames::WideScreenShader)));
    // The flag lets Initialize run again without a second subscription, and lets Shutdown run
    // without a first one.
    if (!subscribed)
        TypedEvent<IntPairEvent>::AddListener(this, &CounterLabel::OnEvent);
    subscribed = true;
}

void CounterLabel::Shutdown()
{
    if (subscribed)
        TypedEvent<IntPairEvent>::RemoveListener(this, &CounterLabel::OnEvent);
    subscribed = false;
}

void CounterLabel::OnEvent(System::Object* target, const IntPairEvent& event)
{
    // The cast is unchecked: it relies on Initialize having registered this very object as the
    // target.
    auto* self = static_cast<CounterLabel*>(target);
    if (IsAlive(self))
        self->OnCounterChanged(event.first, event.second);
}

void CounterLabel::OnCounterChanged(std::int32_t first, std::int32_t second)
{
    // The event is shared by all keys: first is the key and second the new value. With counterKey
    // 3, the pair (3, 0) writes "0" and picks the zero materials, while (4, 7) is ignored.
    if (first != counterKey)
        return;
    if (IsAlive(textMesh))
        textMesh->set_text(System::String::New(std::to_string(second).c_str()));
    // The icon belongs to a holder on the parent. Without one, the text has still been updated.
    ZizavEngine::Transform* parent = get_transform()->get_parent();
    IconHolder* holder = IsAlive(parent) ? GetComponentOf<IconHolder>(parent->get_gameObject()) : nullptr;
    ZizavEngine::GameObject* icon = IsAlive(holder) ? holder->get_Icon() : nullptr;
    if (!IsAlive(icon))
        return;
    plat::do2rur::Array<ZizavEngine::Component*>* renderers = icon->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), false);
    for (std::int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
    {
        auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]);
        if (!IsAlive(renderer))
            continue;
        ZizavEngine::Material* chosen = ChooseMaterial(renderer->get_sharedMaterial(), second);
        // A missing material stops the update, as a short material list must not draw half an icon.
        if (chosen == nullptr)
            return;
        renderer->set_material(chosen);
    }
}

ZizavEngine::Material* CounterLabel::ChooseMaterial(ZizavEngine::Material* material, std::int32_t value)
{
    std::int32_t kind = 0;
    // The kind comes from the material now on the renderer, so a replacement needs the same mark
    // in its name to be recognised at the next change. Mark A wins if both are present.
    if (IsAlive(material))
        kind = NameHas(material, TrayCounterLabelNames::MaterialMarkA) ? 1 : NameHas(material, TrayCounterLabelNames::MaterialMarkB) ? 2
                                                                                                                                     : 0;
    if (kind == 0)
    {
        ZizavEngine::Transform* parent = get_transform()->get_parent();
        auto* renderer = IsAlive(parent) ? GetComponentOf<ZizavEngine::Renderer>(parent->get_gameObject()) : nullptr;
        // The parent's entry 0 serves a nonzero value and entry 1 a zero one.
        return MaterialAt(IsAlive(renderer) ? renderer->get_sharedMaterials() : nullptr, value != 0 ? 0 : 1);
    }
    SharedResources* shared = SharedResources::get_Instance();
    // The kind is also the index: mark B with value 5 takes entry 2 of the alternative list, and
    // with value 0 entry 2 of the grey list. Each list therefore needs three entries to serve both
    // marks.
    return MaterialAt(value != 0 ? shared->get_AltMaterials() : shared->get_GreyMaterials(), kind);
}
}
