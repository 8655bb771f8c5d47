#pragma once

struct GameLevelContent;

// The greeter's chirp: a sound object beside the beetle whose state sound plays it once, when
// the level's first run starts.
void AddGreeterChirp(GameLevelContent& content);

struct DailyMenuAuthoring;
class GameObject;

// The shop panel's purchase bursts: on every product card a burst that plays gold flakes where
// it stands when that card's item is delivered, from one effect prefab kept inactive under the
// panel.
void AddShopPurchaseBursts(DailyMenuAuthoring& authoring, GameObject& shopPanel);
