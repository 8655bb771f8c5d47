#pragma once

class Object;
class GameObject;

// Destroys an object at once: a component leaves its game object and is deleted, a game object
// is deleted with its whole transform hierarchy and all components (in batches, by the deletion
// thread), anything else is deleted directly. The cases in which that would corrupt the object
// model are refused with an error log entry and leave the object untouched. With
// skipRemovalRules, a component is removed even when others require it (physics does this).
void DestroyObjectImmediate(Object* object, bool skipRemovalRules = false);
// 1, or 0 with an error log entry when the object's hide flags forbid destruction now.
int CanDestroyObjectNow(Object* object);

// Deactivates the game object, marks its hierarchy as being destroyed (skipping subtrees whose
// activation is in progress), detaches it from its parent and hands every marked object to the
// batch deletion, children before their game object.
void DestroyGameObjectHierarchyInBatches(GameObject& gameObject);

// Called with each game object that is about to be destroyed; null for none.
using GameObjectDestroyHook = void (*)(GameObject& gameObject);
void SetGameObjectDestroyHook(GameObjectDestroyHook hook);
