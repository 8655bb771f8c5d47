#pragma once

#include "Platform/Core/values/PropertyList.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// Dictionaries between the platform's property-list values and script collections. Anything
// that cannot cross raises ZizavException "Invalid key/value type." in the calling script.

// A new System.Collections.Hashtable; a value that is no dictionary (none) gives an empty one.
// Values: dictionaries become hash tables, arrays and data array lists (data as boxed bytes),
// dates DateTime, numbers by their type code ('c', 'i', 'q', 'f', 'd'; any other gives null);
// entries whose value converts to null are left out.
ScriptingObjectPtr PlatformDictionaryToScript(const plat::PropertyValue& dictionary);

// A script System.Collections.IDictionary (null gives none) as a platform dictionary. Keys must
// be strings; values: dictionaries, lists whose first element is a byte (then all must be) as
// data, other enumerables as arrays, strings, DateTime (as universal time), Int32, Int64,
// Single, Double and Boolean; null values are left out.
plat::PropertyValue ScriptDictionaryToPlatform(ScriptingObjectPtr dictionary);
