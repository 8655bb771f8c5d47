#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// Sits on an item of a menu or level scene: a level's button (named by its level) or a hidden
// item (named by its key). At start it records the item as known and, while the item was never
// shown, has the scene's focus controller bring it into view, waits half a second, marks it
// shown and plays the item's animation relay. A shown hidden item is reset and loses its badge,
// so its next start highlights it again.
namespace Cobblecart
{
class AnimationRelay;
class FocusController;

class NewItemHighlighter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(NewItemHighlighter, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kNotShown = 0;
    static constexpr std::int32_t kShown = 2;

    DO2RUR_FIELD(Public, FocusController*, focusController)
    DO2RUR_FIELD(Public, AnimationRelay*, trigger)
    DO2RUR_FIELD(Public, System::String*, seenKey)

    void Ctor() { seenKey = System::String::New(""); }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    // The shown state key of an item name.
    static System::String* SeenKeyFor(System::String* name);
    DO2RUR_END

private:
    void MarkKnown(System::String* name);
    plat::do2rur::Iterator Highlight();
};
}
