#pragma once

class GameObject;
class Material;
struct GameLevelContent;

// The bird a machine's core carries in the episode: its prefab among the resources, a drawn bird
// whose legacy clip lifts it away, made once for the data set.
void MakeRiderBirdContent(Material& spriteLook, GameLevelContent& content);

// The core's two rider holders on the part prefab (the episode's and the sequence's timed one),
// each carrying the bird's prefab once it is made.
void AddRiderMount(GameObject& corePrefab, GameLevelContent& content);
