/*
 * Gives each test a 2D physics world with default settings already applied, and a way to see which
 * messages arrive. SetUp runs the base fixture first, then creates the settings, puts them in
 * their global slot, resets them and loads them. Tests build colliders with Box and Ball and
 * advance time with Steps. A recorder added to a game object turns each message delivered to it
 * into a line of text that the test can compare or count.
 */
#pragma once

// Test helpers for 2D physics: a fresh object system and world per test with the 2D classes,
// the settings in their slot, and a native component that records the 2D messages its game
// object receives.

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Physics2DMessages.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteAtlas.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Graphics/textures/Texture2D.h"

#include <string>
#include <vector>

// What a recorder saw: "<message> <other game object>" lines.
class Physics2DRecorder : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(Physics2DRecorder, Zizav::Component)
public:
    Physics2DRecorder(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}

    // Sets one bit per contact message, so an ID of 5 would add 32. IDs outside 0 to 31 are
    // skipped because shifting a 32-bit value that far is undefined. Trigger and joint messages
    // are registered for the recorder but are not part of this mask.
    uint32_t QueryMessageMask() override
    {
        uint32_t mask = 0;
        for (const MessageIdentifier* message : {&kEnterContact2D, &kExitContact2D, &kStayContact2D})
            if (message->messageID >= 0 && message->messageID < 32)
                mask |= 1u << message->messageID;
        return mask;
    }

    // The cast relies on this callback being registered for the recorder's type alone.
    static void Record(Object* receiver, int messageID, MessageData& data)
    {
        Physics2DRecorder& self = *static_cast<Physics2DRecorder*>(receiver);
        const MessageIdentifier& message = GetMessageHandler().GetMessageForID(messageID);
        std::string line = message.messageName;
        // The payload's type decides how to read it: a collision carries a contact pair, anything
        // else is read as an object pointer that may be null.
        if (data.type == &PlainTypes::Collision2D)
        {
            const ContactPair2D& pair = *reinterpret_cast<const ContactPair2D*>(data.data);
            // Both sides of a touch share the pair's layout, so the other collider is whichever
            // one is not the receiver.
            const Collider2D* other = pair.receiver == pair.firstCollider ? pair.secondCollider : pair.firstCollider;
            line += std::string(" ") + other->GetGameObject().GetName();
            // Counts the points of the first contact only, or 0 if there is none. Only collisions
            // add an entry, so indices here do not match those in received once other messages
            // arrive.
            self.pointCounts.push_back(pair.contacts.empty() ? 0 : pair.contacts[0].pointCount);
        }
        else if (Object* other = data.GetData<Object*>(); other != nullptr && other->Is<Collider2D>())
            line += std::string(" ") + static_cast<Collider2D*>(other)->GetGameObject().GetName();
        else if (other != nullptr)
            line += std::string(" ") + other->GetRuntimeType()->className;
        // Stored before the hook runs, so onMessage already finds this message at the end of
        // received.
        self.received.push_back(line);
        if (self.onMessage)
            self.onMessage(self);
    }

    // Matches the start of each line: a message name alone counts it for all objects, and adding a
    // space and an object name narrows the count.
    int Count(const std::string& prefix) const
    {
        int count = 0;
        for (const std::string& line : received)
            count += line.compare(0, prefix.size(), prefix) == 0;
        return count;
    }

    std::vector<std::string> received;
    std::vector<int> pointCounts;
    // A plain function pointer, so a lambda assigned here cannot capture; it gets its state
    // through the recorder it is passed.
    void (*onMessage)(Physics2DRecorder&) = nullptr;
};
// Inline, so that several test sources can include this header without defining the variable
// twice.
inline RuntimeTypeInfo Physics2DRecorder::s_RuntimeTypeInfo;

class Physics2DTests : public GameObjectTest
{
protected:
    // Seconds per step: 50 steps simulate one second.
    static constexpr float kStep = 0.02f;

    void SetUp() override
    {
        GameObjectTest::SetUp();
        settings = CreateObjectOfType<Physics2DSettings>();
        SetGlobalManager(kPhysics2DSettingsSlot, settings);
        // Reset has to come before OnLoaded, which then applies the defaults to the world and the
        // tuning.
        settings->Reset();
        settings->OnLoaded(0);
    }

    void TearDown() override
    {
        // Game objects go first, so their components are destroyed before the base fixture does
        // its own cleanup.
        DestroyRootGameObjects();
        GameObjectTest::TearDown();
    }

    // Base classes come before the classes derived from them, such as Joint2D, AnchoredJoint2D,
    // then HingeJoint2D. Keep to that order when adding a class.
    void RegisterTestClasses() override
    {
        Behaviour::RegisterClass();
        Physics2DSettings::RegisterClass();
        Rigidbody2D::RegisterClass();
        Collider2D::RegisterClass();
        BoxCollider2D::RegisterClass();
        CircleCollider2D::RegisterClass();
        PolygonCollider2D::RegisterClass();
        Joint2D::RegisterClass();
        AnchoredJoint2D::RegisterClass();
        HingeJoint2D::RegisterClass();
        RegisterObjectClass<Physics2DRecorder>(5201, "Physics2DRecorder");
        // Colliders look for a sprite beside them when they are added.
        Texture::RegisterClass();
        Texture2D::RegisterClass();
        Renderer::RegisterClass();
        Sprite::RegisterClass();
        SpriteAtlas::RegisterClass();
        SpriteRenderer::RegisterClass();
    }

    void RegisterMessageCallbacks() override
    {
        // One callback serves all seven messages and tells them apart by the ID it receives.
        for (const MessageIdentifier* message : {&kEnterContact2D, &kExitContact2D, &kStayContact2D, &kEnterTrigger2D, &kExitTrigger2D, &kStayTrigger2D, &kJointBreak2D})
            GetMessageHandler().RegisterMessageCallback(TypeOf<Physics2DRecorder>(), *message, &Physics2DRecorder::Record, message->parameterType);
    }

    PhysicsManager2D& Manager() { return *GetPhysicsManager2D(); }

    // A box of the size centred at the position, with a body of the given type unless type < 0.
    BoxCollider2D& Box(const char* name, const Vector3f& at, const Vector2f& size, int bodyType = -1, Transform* parent = nullptr)
    {
        GameObject& object = MakeObject(name, parent);
        object.GetTransform().SetPosition(at);
        // The body is added before the collider, so the collider finds it already there. With the
        // default of -1 there is no Rigidbody2D; the test is >= 0 because 0 counts as a body type.
        if (bodyType >= 0)
            AddComponentOf<Rigidbody2D>(object).SetBodyType(bodyType);
        BoxCollider2D& box = AddComponentOf<BoxCollider2D>(object);
        box.SetSize(size);
        return box;
    }

    // Built in the same order as Box, but always without a parent.
    CircleCollider2D& Ball(const char* name, const Vector3f& at, float radius, int bodyType = -1)
    {
        GameObject& object = MakeObject(name);
        object.GetTransform().SetPosition(at);
        if (bodyType >= 0)
            AddComponentOf<Rigidbody2D>(object).SetBodyType(bodyType);
        CircleCollider2D& circle = AddComponentOf<CircleCollider2D>(object);
        circle.SetRadius(radius);
        return circle;
    }

    // Only for colliders made with a body type: the query's result is dereferenced unchecked, and
    // it looks on the collider's own game object, not on its parents.
    static Rigidbody2D& BodyOf(Collider2D& collider) { return *collider.GetGameObject().QueryComponent<Rigidbody2D>(); }

    // Drives the simulation directly with a fixed step, so results do not depend on real time.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Manager().Simulate(kStep);
    }

    // The same object as the one in the global slot, so changes made through it are changes to the
    // active settings.
    Physics2DSettings* settings = nullptr;
};
