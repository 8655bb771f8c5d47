/*
 * Builds small physics scenes in code, steps them by hand and keeps the messages they send as
 * text. The fixture creates a physics manager for each test; Box, Ground and Ball add objects, and
 * Steps calls the manager's Simulate directly, without a player loop. A PhysicsRecorder added to
 * an object receives the registered messages through one static callback, Record, which writes a
 * line and keeps contacts and break forces for later checks.
 */
#pragma once

// Test helpers for the physics module: a fresh object system and physics scene per test with
// the physics classes, a physics manager in its slot, and a native component that records
// the physics messages its game object receives.

#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/CapsuleCollider.h"
#include "Modules/Physics/ConfigurableJoint.h"
#include "Modules/Physics/ConstantForce.h"
#include "Modules/Physics/FixedJoint.h"
#include "Modules/Physics/HingeJoint.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Modules/Physics/SpringJoint.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Modules/ModuleMessages.h"

#include <string>
#include <vector>

// What a recorder saw: "<message> <other game object>" lines.
class PhysicsRecorder : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(PhysicsRecorder, Zizav::Component)
public:
    PhysicsRecorder(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}

    // Turns the masked messages into bits: a message with ID 3 adds 8. IDs outside 0..31 are
    // skipped because the mask has 32 bits and a shift by such an amount is undefined.
    uint32_t QueryMessageMask() override
    {
        uint32_t mask = 0;
        for (const MessageIdentifier* message : masked)
            if (message->messageID >= 0 && message->messageID < 32)
                mask |= 1u << message->messageID;
        return mask;
    }

    // One callback serves all registered messages. The type of the payload decides how the data is
    // read, so each kind must be told apart before GetData is called.
    static void Record(Object* receiver, int messageID, MessageData& data)
    {
        PhysicsRecorder& self = *static_cast<PhysicsRecorder*>(receiver);
        const MessageIdentifier& message = GetMessageHandler().GetMessageForID(messageID);
        std::string line = message.messageName;
        if (data.type == &PlainTypes::Collision)
        {
            const ContactRecord& record = *data.GetData<const ContactRecord*>();
            // Stored by value, so a test can inspect the contact after the message has been
            // delivered.
            self.contacts.push_back(record);
            Collider* other = record.GetOtherCollider();
            line += std::string(" ") + (other != nullptr ? other->GetGameObject().GetName() : "?");
        }
        else if (data.type == &PlainTypes::Float)
            self.breakForces.push_back(data.GetData<float>());
        // A velocity carries no object: only the message's name is kept.
        else if (Object* other = data.type != &PlainTypes::Vector3f ? data.GetData<Object*>() : nullptr; other != nullptr && other->Is<Collider>())
            line += std::string(" ") + static_cast<Collider*>(other)->GetGameObject().GetName();
        // The line is stored before the hook runs, so the hook already finds the current message
        // in the list.
        self.received.push_back(line);
        // The hook runs in the middle of message delivery and as the last step, so this function
        // does not touch the recorder after it.
        if (self.onMessage)
            self.onMessage(self);
    }

    // Counts lines that start with the prefix: "OnCollisionEnter" matches any partner,
    // "OnCollisionEnter Ground" matches objects whose name begins with Ground. An empty prefix
    // counts every line.
    int Count(const std::string& prefix) const
    {
        int count = 0;
        for (const std::string& line : received)
            count += line.compare(0, prefix.size(), prefix) == 0;
        return count;
    }

    std::vector<std::string> received;
    std::vector<ContactRecord> contacts;
    std::vector<float> breakForces;
    // The masked messages it reports as handled, which ask for contact reports.
    std::vector<const MessageIdentifier*> masked = {&kStayTrigger, &kEnterContact, &kExitContact, &kStayContact};
    void (*onMessage)(PhysicsRecorder&) = nullptr;
};
// Inline, because the header may be included by several source files and they must share one
// definition.
inline RuntimeTypeInfo PhysicsRecorder::s_RuntimeTypeInfo;

class PhysicsTests : public GameObjectTest
{
protected:
    // Seconds per step: 50 steps simulate one second.
    static constexpr float kStep = 0.02f;

    void SetUp() override
    {
        // The base fixture comes first, since the manager is itself an object and needs the object
        // system.
        GameObjectTest::SetUp();
        manager = CreateObjectOfType<PhysicsManager>();
        // Code under test finds the manager through this slot, so it is filled before any body or
        // collider is created.
        SetGlobalManager(kPhysicsManagerSlot, manager);
        manager->Reset();
        manager->OnLoaded(0);
    }

    void TearDown() override
    {
        // Objects go while the manager is still there: a body being destroyed asks it to drop its
        // trigger pairs and pending reports.
        DestroyRootGameObjects();
        GameObjectTest::TearDown();
    }

    // Base classes are registered ahead of the classes derived from them: Collider before the
    // shapes, Joint before the joints, Behaviour before ConstantForce.
    void RegisterTestClasses() override
    {
        PhysicsManager::RegisterClass();
        PhysicMaterial::RegisterClass();
        Rigidbody::RegisterClass();
        Collider::RegisterClass();
        BoxCollider::RegisterClass();
        SphereCollider::RegisterClass();
        CapsuleCollider::RegisterClass();
        MeshCollider::RegisterClass();
        Mesh::RegisterClass();
        MeshFilter::RegisterClass();
        Zizav::Joint::RegisterClass();
        Zizav::HingeJoint::RegisterClass();
        Zizav::FixedJoint::RegisterClass();
        Zizav::SpringJoint::RegisterClass();
        Zizav::ConfigurableJoint::RegisterClass();
        Behaviour::RegisterClass();
        ConstantForce::RegisterClass();
        RegisterObjectClass<PhysicsRecorder>(5101, "PhysicsRecorder");
    }

    void RegisterMessageCallbacks() override
    {
        // Each message is registered with its own parameter type, the value Record later compares
        // data.type with.
        for (const MessageIdentifier* message : {&kEnterTrigger, &kExitTrigger, &kStayTrigger, &kEnterContact, &kExitContact, &kStayContact, &kJointBreak, &kDidVelocityChange})
            GetMessageHandler().RegisterMessageCallback(TypeOf<PhysicsRecorder>(), *message, &PhysicsRecorder::Record, message->parameterType);
    }

    // The collider is added before the body, which takes over existing colliders as it loads.
    // Without a body the box stays static.
    GameObject& Box(const char* name, const Vector3f& position, const Vector3f& size, bool dynamic)
    {
        GameObject& gameObject = MakeObject(name);
        gameObject.GetTransform().SetPosition(position);
        AddComponentOf<BoxCollider>(gameObject).SetSize(size);
        if (dynamic)
            AddComponentOf<Rigidbody>(gameObject);
        return gameObject;
    }

    // One unit thick and centred at y = -0.5, so its top face lies at y = 0 and heights in tests
    // read directly as heights above ground.
    GameObject& Ground() { return Box("Ground", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40), false); }

    GameObject& Ball(const char* name, const Vector3f& position, float radius)
    {
        GameObject& gameObject = MakeObject(name);
        gameObject.GetTransform().SetPosition(position);
        AddComponentOf<SphereCollider>(gameObject).SetRadius(radius);
        AddComponentOf<Rigidbody>(gameObject);
        return gameObject;
    }

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            manager->Simulate(kStep);
    }

    // Set in SetUp and not deleted here; the object system created it.
    PhysicsManager* manager = nullptr;
};
