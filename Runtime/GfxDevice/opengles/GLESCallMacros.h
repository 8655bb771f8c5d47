#pragma once

// Calls through the call layer's entry-point table, counting each call (inside GLESCallLayer).
// GLES_CALL(glName): the slot of that name, typed as the OpenGL ES prototype.
#define GLES_CALL(name) (++m_CallCounts[kGL_##name], reinterpret_cast<decltype(&::name)>(m_Entries[kGL_##name]))
// GLES_CALL_AS(slot, glName): a slot without a plain name, typed as glName.
#define GLES_CALL_AS(slot, proto) \
    (++m_CallCounts[kGL_##slot], reinterpret_cast<decltype(&::proto)>(m_Entries[kGL_##slot]))
// GLES_CALL_TYPED(slot, type): a slot whose prototype the OpenGL ES headers lack.
#define GLES_CALL_TYPED(slot, type) (++m_CallCounts[kGL_##slot], reinterpret_cast<type>(m_Entries[kGL_##slot]))
