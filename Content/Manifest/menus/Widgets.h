#pragma once

namespace Manifest
{
// The engine-side game widgets: the speech bubble's children and its two clips.
namespace Widgets
{
inline constexpr const char* kBubbleTail = "Tail";
inline constexpr const char* kBubbleBody = "Body";
inline constexpr const char* kBubbleText = "Text";
inline constexpr const char* kBubbleOpenClip = "BubbleOpen";
inline constexpr const char* kBubbleCloseClip = "BubbleClose";
// The level's bubble: its prefab and the holder it waits under, its body's size and its tail's (units), and its text's size.
inline constexpr const char* kBubblePrefab = "SpeechBubble";
inline constexpr const char* kBubbleHolder = "SpeechBubbleTemplate";
inline constexpr float kBubbleBodySize[2] = {6.0f, 2.2f};
inline constexpr float kBubbleTailSize = 1.2f;
inline constexpr float kBubbleTextSize = 0.12f;
// The sheet cell quad's mesh.
inline constexpr const char* kSheetQuadMesh = "SheetCellQuad";
// The screen anchor: the camera in front of which it shows its child, the camera that sees the
// world object, and the shown child.
inline constexpr const char* kAnchorTargetCamera = "Overlay Camera";
inline constexpr const char* kAnchorSourceCamera = "Main Camera";
inline constexpr const char* kAnchorShownChild = "Shown";
// The sprite font text's mesh.
inline constexpr const char* kSpriteFontMesh = "SpriteFontText";
// The message a list item receives when it is tapped rather than dragged.
inline constexpr const char* kListTapMessage = "OnListTap";
}
} // namespace Manifest
