#pragma once

class GameObject;
class ShopAuthoring;

// The store manager's prefab, waiting inactive under a persistent parent for the boot's
// bootstrap to make its copy: the manager with its shop pop-up (the pop-up child and the waiting
// indicator under it) and its message dialog as prefabs of their own, children of the manager's
// prefab.
GameObject& MakeStoreManagerContent(ShopAuthoring& authoring, GameObject& parent);
