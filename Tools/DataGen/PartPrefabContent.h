#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

#include <cstddef>

class PhysicMaterial;
namespace plat::do2rur
{
template<class T>
class Array;
}
namespace ZizavEngine
{
class AudioSource;
class GameObject;
}

// One script asset per part behaviour class.
struct PartScripts
{
    NuboScript* plain;
    NuboScript* motor;
    NuboScript* toggle;
    NuboScript* explosive;
    NuboScript* balloon;
    NuboScript* wing;
    NuboScript* pulse;
    NuboScript* connector;
    NuboScript* springLink;
    // The spring link's free anchor body.
    GameObject* springAnchor;
    NuboScript* pusher;
    GameObject* piston;
    NuboScript* wheel;
    // The voices of the core's character, one per expression.
    plat::do2rur::Array<ZizavEngine::AudioSource*>* characterVoices;
    NuboScript* gearbox;
    NuboScript* impactExplosive;
    // The core part's face, which hides while the core wears its accessory.
    NuboScript* visualSwitch;
    ZizavEngine::GameObject* explosionEffect;
    ZizavEngine::GameObject* explosionSmoke;
    NuboScript* rocket;
    NuboScript* rope;
    NuboScript* weight;
    // The rope's node body and the material of its line.
    GameObject* ropeNode;
    Material* ropeLine;
    NuboScript* propeller;
    NuboScript* altPropeller;
    // The thrust parts' loop sounds, by kind.
    plat::do2rur::Array<ZizavEngine::AudioSource*>* thrustLoops;
    NuboScript* launcher;
    NuboScript* detacher;
    // The launcher's bomb, waiting inactive; its launch sounds; the detacher's sound.
    GameObject* bomb;
    plat::do2rur::Array<ZizavEngine::AudioSource*>* launchSounds;
    ZizavEngine::AudioSource* detachSound;
    // The rocket's ignition sound and its burn's loop.
    ZizavEngine::AudioSource* rocketIgnite;
    ZizavEngine::AudioSource* rocketBurnLoop;
};

namespace PartPrefabContent
{
// How many part types the tray offers, in the level's prefab order.
size_t PrefabCount();
// The index'th part type's prefab, waiting inactive; a name or colour given replaces the type's
// own (the frame box's variants).
GameObject& MakePrefab(size_t index, const PartScripts& scripts, Material& spriteLook, PhysicMaterial& tyre, GameLevelContent& content, const char* name = nullptr,
    const float* color = nullptr);
// A drawn child of a part prefab, named for the part's script to find, just in front of it.
GameObject& AddPartChild(GameObject& parent, const char* name, const Vector3f& scale, const float color[4], Material& spriteLook, GameLevelContent& content);
// The launcher's bomb: a small heavy ball with its fuse, waiting inactive.
GameObject& MakeBombPrefab(GameLevelContent& content, Material& spriteLook, ZizavEngine::GameObject* explosionEffect);
}
