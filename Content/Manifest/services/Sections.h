#pragma once

namespace Manifest
{
// The cross-promotion panel's content: its cache folder and content file, the content's member
// names, the sheet description's versions.
// Configuration sections: the sealed copies under the streaming-assets folder, the password
// their seal is made with (a setting with this default), the loader's offline text, and the
// section the data set carries.
namespace Sections
{
inline constexpr const char* kLocalFolder = "Sections/";
inline constexpr const char* kPassword = "cobblecart-sections";
inline constexpr const char* kOfflineMessage = "The content service is offline";
inline constexpr const char* kPromotionSection = "promotion";
}
} // namespace Manifest
