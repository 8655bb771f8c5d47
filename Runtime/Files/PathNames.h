#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <vector>

// Path-name strings: "/" is the only separator and "." introduces an extension; bytes, not
// characters.

// The path with "." and the extension appended; the path alone for an empty extension.
EngineString AppendPathNameExtension(const EngineString& path, const EngineString& extension);
// After the last "." of the last component; empty when that component has none.
EngineString GetPathNameExtension(const EngineString& path);
// Without the last "." and what follows when that "." lies in the last component.
EngineString DeletePathNameExtension(const EngineString& path);
// After the last "/" (the whole path when it has none).
EngineString GetLastPathNameComponent(const EngineString& path);
// Trailing "/" ignored: what comes before the last "/", without the run of "/" before it; "/"
// for a component directly under the root; empty without a "/".
EngineString DeleteLastPathNameComponent(const EngineString& path);
// After the first "/"; empty without one.
EngineString GetPathAfterFirstSeparator(const EngineString& path);
// Drops one leading "/" unless the path is that "/" alone or begins with "//".
EngineString StripLeadingSeparator(const EngineString& path);
void ConvertBackslashesToSlashes(EngineString& path);
void ConvertBackslashesToSlashes(char* path);
// The path below the old root, appended to the new root.
EngineString RebasePath(const EngineString& path, const EngineString& oldRoot, const EngineString& newRoot);
// The parts between separators; empty parts are left out.
std::vector<EngineString> SplitString(const EngineString& text, char separator);
