#pragma once

class GameObject;
struct DailyMenuAuthoring;

// The web view bridge on its own object under the level flow, which outlives the boot scene, so
// the bridge is there for the plugin's messages in every scene.
void AddWebViewBridge(DailyMenuAuthoring& authoring, GameObject& flow);
