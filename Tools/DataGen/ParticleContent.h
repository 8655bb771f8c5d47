#pragma once

#include <functional>
#include <vector>
#include "Content/Manifest/engine/Particles.h"

class GameObject;
class Material;
class Object;

// The level file's particle materials (additive and alpha-blended over the soft round sprite the
// tool draws), made once and appended to its objects; the effects made after it draw with them.
using ParticleMaterialMaker = std::function<Material&(const char* name, const char* shader, const float color[4])>;
void MakeParticleMaterials(const ParticleMaterialMaker& makeMaterial, std::vector<Object*>& objects, std::vector<Object*>& assets);

// The additive particle material MakeParticleMaterials made; null before it ran.
Material* AdditiveParticleMaterial();

// Gives an effect prefab of Manifest::Particles::kEffects its particle system, on a child
// turned so that the particles start along the prefab's up axis; appends the new objects to
// the level file's. Objects of other names are left alone.
void AddEffectParticles(GameObject& effect, std::vector<Object*>& objects);
// An inactive prefab of that name of Manifest::Particles::kEffects made of its particle system
// alone, turned so that the particles start upwards; it destroys itself once they are gone.
GameObject& MakeParticlePrefab(const char* name, std::vector<Object*>& objects);
// The first scene's legacy embers: an ellipsoid emitter, an animator and a particle renderer on
// one object, drawn with their own additive material over the soft sprite; every object goes to
// sceneObjects, the sprite and the material also to assets.
GameObject& MakeLegacyEmbers(const ParticleMaterialMaker& makeMaterial, std::vector<Object*>& sceneObjects, std::vector<Object*>& assets);
