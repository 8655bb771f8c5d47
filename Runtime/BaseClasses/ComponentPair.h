#pragma once

#include "Runtime/BaseClasses/PPtr.h"

// One entry of a game object's component list: the component's runtime type index (not
// stored; recomputed whenever the pointer is read or remapped with write-back, 0 for null)
// and the component. Serialized as "ComponentPair" with the child "component".
template<class TComponent>
struct ComponentPairT
{
    int32_t typeIndex = 0;
    DirectPPtr<TComponent> component;

    static const char* GetTypeString() { return "ComponentPair"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(component, "component");
        constexpr TransferKind kind = TransferFunction::kKind;
        bool refreshed = kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead;
        if constexpr (kind == TransferKind::kRemapPPtr)
            refreshed = transfer.IsWriteBack();
        if (refreshed)
            typeIndex = component.Get() != nullptr ? static_cast<int32_t>(component.Get()->GetRuntimeTypeIndex()) : 0;
    }
};

namespace Zizav
{
class Component;
}

using ComponentPair = ComponentPairT<Zizav::Component>;

// The meta flags a game object's component list and a component's "m_GameObject" carry.
constexpr uint32_t kGameObjectLinkMetaFlags = 65;
