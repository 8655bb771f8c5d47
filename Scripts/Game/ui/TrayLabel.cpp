#include "Scripts/Game/ui/TrayLabel.h"

#include <string>

namespace Cobblecart
{
void TrayLabel::SetValue(std::int32_t amount)
{
    value = amount;
    text = System::String::New(std::to_string(amount).c_str());
}
}
