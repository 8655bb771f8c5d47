#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat
{
// The app's asset catalog of named data assets. The catalog's class is looked up by name
// ("NSDataAsset"); systems without it are simulated by marking that class absent.
extern const char* const kDataAssetClassName;

// Registers the catalog's class (as the system framework would); repeating it is harmless.
void RegisterDataAssetClass();

// The data of the named asset: null when the catalog has none (the asset's data is nil).
// The result is a strong reference that stays valid after the asset is replaced or removed.
std::shared_ptr<const std::vector<uint8_t>> FindDataAsset(const std::string& name);

// Test control of the catalog's contents.
void SetDataAsset(const std::string& name, std::vector<uint8_t> data);
void RemoveAllDataAssets();
}
