#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

class GameObject;

// Reports which objects an object keeps alive, for the collection of unreferenced objects.
class ObjectDependencyCollector
{
public:
    virtual void MarkInstanceID(int32_t instanceID) = 0;

protected:
    ~ObjectDependencyCollector() = default;
};

namespace Zizav
{
// The base of everything a game object carries. Knows its game object (null while detached).
class Component : public EditorExtension
{
    DECLARE_OBJECT_CLASS(Component, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    Component(MemLabelId label, ObjectCreationMode mode);

    // The game object's name when attached, else the class name.
    const char* GetName() const override;
    void SetName(const char* name) override;
    void CheckConsistency() override;

    // The mask of the option-8 messages this component takes (bit = message ID).
    virtual uint32_t QueryMessageMask() { return 0; }
    // Told the game object's new mask.
    virtual void SetMessageMask(uint32_t mask) { (void)mask; }
    // The game object is about to be destroyed.
    virtual void PrepareForGameObjectDestruction() {}
    // The component stops taking part in the scene (mode 0 deactivation, 2 destruction).
    virtual void DeactivateComponent(int mode) { (void)mode; }
    virtual bool HasEnabledState() const { return false; }
    virtual bool GetEnabled() const { return true; }
    // Refused (with a warning) by classes without an enabled state.
    virtual void SetEnabled(bool value);

    GameObject* GetGameObjectPtr() const { return m_GameObject.Get(); }
    GameObject& GetGameObject() const { return *m_GameObject.Get(); }
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }
    // Whether the game object exists and is active in the hierarchy.
    bool IsActive() const;

    // Sends to the game object; nothing while detached.
    void SendMessage(const MessageIdentifier& message, MessageData& data);
    template<class T>
    void SendMessage(const MessageIdentifier& message, T value, const RuntimeTypeInfo* valueType)
    {
        MessageData data;
        data.SetData(value, valueType);
        SendMessage(message, data);
    }

    void MarkDependencies(ObjectDependencyCollector& collector) const;

private:
    DirectPPtr<GameObject> m_GameObject;
};
}

// Delivers a message to one component alone, when its class supports the message.
void DeliverMessageToComponent(Zizav::Component& component, const MessageIdentifier& message, MessageData& data);
