// The ads' tracking pixels: the addresses a VAST ad names for its impression and its video's
// events. A player calls each without signing in; each call is kept in the `adTracking` journal
// and answered with a transparent one-pixel GIF, as an ad server's pixel is.
#include "Tools/Backend/Router.h"

namespace backend
{
namespace
{
// GIF89a, 1 x 1, one transparent colour.
const unsigned char kPixel[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21,
    0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

Response trackingPixel(Exchange& ex)
{
    ex.db.Append("adTracking", json {{"event", ex.Group(1)}, {"target", ex.request.target}});
    return Text(200, "image/gif", std::string(reinterpret_cast<const char*>(kPixel), sizeof kPixel));
}
}

void RegisterAdTrackingService(Router& router)
{
    router.Add("GET", "/adtrack/([A-Za-z0-9_-]+)", trackingPixel);
}
}
