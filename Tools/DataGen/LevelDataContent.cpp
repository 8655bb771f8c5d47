/*
 * Adds to EpisodeLevels a block that carries its own object text. TextShapedBump writes the height
 * and depth scale as tab-indented lines through Number and Line, and the returned block points
 * into text kept in a static store.
 */
#include "Content/Manifest/levels/ObjectText.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"

#include <cstdio>
#include <deque>
#include <string>

namespace EpisodeLevels
{
namespace
{
namespace Text = Manifest::ObjectText;

std::string Number(float value)
{
    // Six significant digits: 1.50 becomes "1.5", and 0.1f stays "0.1".
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(value));
    return buffer;
}

std::string Line(int depth, const std::string& tokens)
{
    return std::string(static_cast<std::size_t>(depth), '\t') + tokens + "\n";
}
}

Block TextShapedBump(float x, float height)
{
    // The texts live as long as the level list that points at them.
    static std::deque<std::string> texts;
    std::string text = Line(0, std::string(Text::GameObjectKeyword) + " " + Text::kShapedObjectName);
    text += Line(1, std::string(Text::ComponentKeyword) + " ZizavEngine.Transform");
    text += Line(2, std::string("Vector3 ") + Text::LocalScaleName);
    text += Line(3, std::string(Text::FloatKeyword) + " " + Text::AxisY + " " + Text::AssignToken + " " + Number(height));
    text += Line(3, std::string(Text::FloatKeyword) + " " + Text::AxisZ + " " + Text::AssignToken + " " + Number(Text::kShapedObjectDepth));
    // A deque never moves its elements on push_back, so pointers handed out earlier stay valid.
    texts.push_back(std::move(text));
    // Half the height as centre puts the base at y 0: height 3 gives 1.5.
    return Block {kObstacle, Text::kShapedObjectName, {x, height * 0.5f, 0.0f}, 0.0f, {1.0f, 1.0f, 1.0f}, texts.back().c_str()};
}
}
