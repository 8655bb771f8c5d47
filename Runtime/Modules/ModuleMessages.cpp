/*
 * Defines the engine's module messages as global MessageIdentifier objects, each built from a
 * message name, option bits and, where data goes along, a parameter type and sometimes a script
 * class name. C++ initialises the globals of one source file in the order of their definitions, so
 * moving a line here changes the order that the registration test checks.
 */
#include "Runtime/Modules/ModuleMessages.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"

namespace
{
const uint32_t kScripts = MessageIdentifier::kSendToScripts;
const uint32_t kScriptsMasked = MessageIdentifier::kSendToScripts | MessageIdentifier::kUseScriptMask;
// The bits are kSendToScripts 1, kDontSendToDisabled 4 and kUseScriptMask 8, so this set is 1 | 4
// | 8 = 13 and the one above 1 | 8 = 9.
const uint32_t kEnabledScriptsMasked = MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled | MessageIdentifier::kUseScriptMask;
// Lacks the script bit: 4 | 8 = 12, used for kDidVelocityChange alone.
const uint32_t kEnabledMasked = MessageIdentifier::kDontSendToDisabled | MessageIdentifier::kUseScriptMask;
}

// Defined in this order, which is the order of registration.
MessageIdentifier kAnimatorMove("OnAnimatorMove", kEnabledScriptsMasked);
MessageIdentifier kAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", MessageIdentifier::kNoOptions, &PlainTypes::RootMotionData);
MessageIdentifier kAnimatorIK("OnAnimatorIK", kEnabledScriptsMasked, &PlainTypes::Int);
MessageIdentifier kParticleCollisionEvent("OnParticleCollision", kScripts, &GameObject::s_RuntimeTypeInfo, "GameObject");
MessageIdentifier kParticleTriggerEvent("OnParticleTrigger", kScripts);
MessageIdentifier kParticleSystemStopped("OnParticleSystemStopped", kScripts);
// Triggers carry the other collider, contacts the collision record.
MessageIdentifier kEnterTrigger("OnTriggerEnter", kScripts, &Zizav::Component::s_RuntimeTypeInfo, "Collider");
// The parameter type says no more than component; the name "Collider" states the narrower script
// class.
MessageIdentifier kExitTrigger("OnTriggerExit", kScripts, &Zizav::Component::s_RuntimeTypeInfo, "Collider");
MessageIdentifier kStayTrigger("OnTriggerStay", kScriptsMasked, &Zizav::Component::s_RuntimeTypeInfo, "Collider");
MessageIdentifier kEnterContact("OnCollisionEnter", kScriptsMasked, &PlainTypes::Collision, "Collision");
MessageIdentifier kExitContact("OnCollisionExit", kScriptsMasked, &PlainTypes::Collision, "Collision");
MessageIdentifier kStayContact("OnCollisionStay", kScriptsMasked, &PlainTypes::Collision, "Collision");
MessageIdentifier kJointBreak("OnJointBreak", kScripts, &PlainTypes::Float);
MessageIdentifier kDidVelocityChange("OnDidVelocityChange", kEnabledMasked, &PlainTypes::Vector3f);
MessageIdentifier kControllerColliderHit("OnControllerColliderHit", kScripts);
// The grid, terrain and tilemap messages; no module of this program sends them. A tilemap is a
// component, a tile change names the tile by its index.
MessageIdentifier kGridDimensionsChanged("OnGridDimensionsChanged", MessageIdentifier::kNoOptions);
MessageIdentifier kTerrainChanged("OnTerrainChanged", kScripts, &PlainTypes::Int, "TerrainChangedFlags");
MessageIdentifier kTilemapChanged("OnTilemapChanged", MessageIdentifier::kNoOptions, &Zizav::Component::s_RuntimeTypeInfo);
// The leading k is part of the message text here and in the next message, and the test looks both
// up by that exact string.
MessageIdentifier kTilemapTilePreChange("kOnTilemapTilePreChange", MessageIdentifier::kNoOptions, &PlainTypes::Int);
MessageIdentifier kTilemapTileChanged("kOnTilemapTileChanged", MessageIdentifier::kNoOptions, &PlainTypes::Int);
