#pragma once

namespace plat
{
// Functions that the system's code looks up by name at run time instead of linking them.
// Every entry can be marked absent, so the "system lacks it" paths are testable.
//
// Entries (signatures as the callers cast them):
//   "pthread_setname_np"             int (*)(const char* name)   names the calling thread
//   "pthread_attr_set_qos_class_np"  int (*)(pthread_attr_t*, int qosClass, int relativePriority)
//   "MTLCreateSystemDefaultDevice"   void* (*)()  the system Metal device, null without one;
//                                    found only while the Metal framework bundle is loaded
void* LookupSymbol(const char* name);

// Marks an entry absent (LookupSymbol answers null) or present again.
void SetSymbolAbsent(const char* name, bool absent);
}
