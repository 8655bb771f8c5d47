#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

// What the variant panel's sources share.
namespace Cobblecart::part_variant_panel_internal
{
inline ZizavEngine::GameObject* PanelChild(ZizavEngine::GameObject* prefab, ZizavEngine::Transform* parent, const ZizavEngine::Vector3& local)
{
    if (!IsAlive(prefab))
        return nullptr;
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    if (!IsAlive(copy))
        return nullptr;
    copy->set_name(prefab->get_name());
    copy->get_transform()->SetParent(parent, false);
    copy->get_transform()->set_localPosition(local);
    copy->SetActive(true);
    return copy;
}

template<class T>
System::Collections::Generic::List<T>* NewList()
{
    return plat::do2rur::New<System::Collections::Generic::List<T>>();
}

template<class T>
void RemoveAt(System::Collections::Generic::List<T>* list, std::int32_t index)
{
    for (std::int32_t i = index; i + 1 < list->Count(); ++i)
        (*list)[i] = (*list)[i + 1];
    (*list->_items)[list->_size - 1] = T {};
    --list->_size;
    ++list->_version;
}
}
