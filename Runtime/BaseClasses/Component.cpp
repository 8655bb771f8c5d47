/*
 * Gives everything attached to a game object its shared behaviour: the serialized link back to
 * that object, the name borrowed from it and the messages passed on through it. Most uses of the
 * link read the pointer once and test it, since being detached is a normal state. The consistency
 * check restores the other half of the link, the entry in the game object's component list. The
 * free function at the end goes past the game object and hands a message to one component through
 * the message handler.
 */
#include "Runtime/BaseClasses/Component.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace Zizav
{
IMPLEMENT_OBJECT_CLASS(Component)
IMPLEMENT_OBJECT_SERIALIZE(Component)

void Component::RegisterClass()
{
    ObjectClassOptions options;
    options.classNamespace = "Zizav";
    RegisterObjectClass<Component>(2, "Component", options);
}

Component::Component(MemLabelId label, ObjectCreationMode mode)
    : EditorExtension(label, mode)
{
}

template<class TransferFunction>
void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // With this option set the field is left out altogether, so a binary writer and reader must
    // agree on it or the data after it shifts.
    if ((transfer.GetOptions() & kIgnoreLinksBetweenObjects) == 0)
        transfer.Transfer(m_GameObject, "m_GameObject", kGameObjectLinkMetaFlags);
}

// The template's body is in this source file, so a transfer class used from elsewhere needs its
// instantiation here, or linking fails.
template void Component::Transfer(BinaryWriteTransfer&);
template void Component::Transfer(BinaryReadTransfer&);
template void Component::Transfer(RemapPPtrTransfer&);
template void Component::Transfer(TypeTreeBuildTransfer&);
template void Component::Transfer(CheckedReadTransfer&);

const char* Component::GetName() const
{
    if (GameObject* gameObject = m_GameObject.Get())
        return gameObject->GetName();
    return GetRuntimeType()->className;
}

void Component::SetName(const char* name)
{
    if (GameObject* gameObject = m_GameObject.Get())
        gameObject->SetName(name);
}

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* gameObject = m_GameObject.Get();
    // An index of -1 means the list lacks this component.
    if (gameObject == nullptr || gameObject->GetComponentIndex(this) != -1)
        return;
    const EngineString message = Format("CheckConsistency: GameObject does not reference component %s. Fixing.", GetRuntimeType()->className);
    LogString(message.c_str(), 0, "", 1290, kLogModeError, gameObject->GetInstanceID());
    // The component's own pointer is taken as right and the list is amended to match.
    gameObject->AddComponentInternal(this);
}

void Component::SetEnabled(bool)
{
    const EngineString message = Format("Component of class '%s' does not support SetEnabled calls. Do not call SetEnabled on this class.", GetRuntimeType()->className);
    LogString(message.c_str(), 0, "", 1312, kLogModeWarning, GetInstanceID());
}

bool Component::IsActive() const
{
    GameObject* gameObject = m_GameObject.Get();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Component::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* gameObject = m_GameObject.Get())
        gameObject->SendMessage(message, data);
}

void Component::MarkDependencies(ObjectDependencyCollector& collector) const
{
    collector.MarkInstanceID(m_GameObject.GetInstanceID());
}
}

void DeliverMessageToComponent(Zizav::Component& component, const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GetMessageHandler();
    const uint32_t typeIndex = component.GetRuntimeTypeIndex();
    // A class without a callback for this message is passed over silently.
    if (handler.HasSupport(typeIndex, message.messageID))
        handler.HandleMessage(&component, typeIndex, message.messageID, data);
}
