#pragma once

class GameObject;
class Material;
struct DailyMenuAuthoring;

// The credits screen's roll on its panel of the main menu: a window below the screen holding
// the roll, its sections (titles and lines from the manifest) and the text template they copy;
// the shadow copies draw with `shadowLook`, the font's shader in a dark colour.
void AddCreditsRoll(DailyMenuAuthoring& authoring, GameObject& panel, Material& shadowLook);

// The shadow material: the text shader of `fontLook` tinted dark. Its glyph texture is the
// font's, given once the font is finished.
Material& MakeCreditsShadowLook(Material& fontLook);

// The version line in the panel's lower left: the text and its dark shadow, each on a plate
// whose looping clip lets it pulse gently; the credits' opening fills the text in.
void AddCreditsVersionLine(DailyMenuAuthoring& authoring, GameObject& panel);

// The wooden frame round the roll: drawn corner studs, edge bars (the side ones turned), a dim
// centre behind the text and a post on either side, laid out by the frame's component.
void AddCreditsFrame(DailyMenuAuthoring& authoring, GameObject& panel);
