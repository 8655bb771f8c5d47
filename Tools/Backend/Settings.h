#pragma once

#include <string>

namespace backend
{
// What the backend is started with. The client secret is the key of every signature: the
// backend checks the clients' request signatures with it and signs its own answers (the app
// configuration, the network time) with it, as the clients hold the same secret. It is read
// from a file, never from the command line (where every process of the machine sees it).
struct Settings
{
    std::string clientId = "cobble-cart";
    std::string clientSecret = "fake-client-secret";
    // Lifetime of the access tokens issued, in seconds.
    int accessTokenLifetime = 3600;
    // The initialisation vector of the leaderboard's encrypted score batches, 16 bytes as hex.
    std::string leaderboardIv = "436f62626c65636172742d73636f7265";
    // The key the local store kit signs its receipts with (HMAC-SHA256), read from a file; the
    // default is the store kit's own default.
    std::string receiptKey = "cobble-storekit-receipt-key";
    // The app's Google Play licence key (an RSA public key, PEM) that Google Play purchase
    // records are signed under; empty: no Google Play purchase can be checked, so none is granted.
    std::string googlePlayKey;

    // The secret padded with "=" to 32 bytes: the HMAC-SHA256 key of the signed texts.
    std::string SigningKey() const;
};
}
