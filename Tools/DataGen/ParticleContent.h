#pragma once

#include <vector>

class GameObject;
class Object;

// Gives an effect prefab of Manifest::Particles::kEffects its particle system, on a child
// turned so that the particles start along the prefab's up axis; appends the new objects to
// the level file's. Objects of other names are left alone.
void AddEffectParticles(GameObject& effect, std::vector<Object*>& objects);
// An inactive prefab of that name of Manifest::Particles::kEffects made of its particle system
// alone, turned so that the particles start upwards; it destroys itself once they are gone.
GameObject& MakeParticlePrefab(const char* name, std::vector<Object*>& objects);
