/*
 * One macro list names the GL entry points of the call layer, and the enum at the end expands it
 * into consecutive indices, so a slot's number is simply its position in the list. Any other table
 * expanded from the same list lines up with the enum without hand-kept numbers. Slots flagged 1
 * are spelled as full GL function names, while those flagged 0, such as BlendBarrier or
 * TexPageCommitment, have no gl prefix because they do not name a function that could be looked
 * up. Inserting, removing or moving an entry renumbers those after it, so use the enumerators, not
 * stored numbers.
 */
#pragma once

// The GL entry points of the call layer in table order: X(slot, name, core). `core` 1 marks a
// slot resolved by its own name in the core pass; 0 marks a slot filled only from extension names.
// The list keeps its table layout, which the formatter would not hold steady.
// clang-format off
#define GLES_ENTRY_POINTS(X)                                                                                         \
    X(glBindAttribLocation, 1) X(glBlendEquation, 1) X(glBlendEquationi, 1) X(glBlendEquationSeparate, 1)          \
    X(glBlendEquationSeparatei, 1) X(glBlendFuncSeparate, 1) X(glBlendFuncSeparatei, 1) X(glColorMask, 1)          \
    X(glColorMaski, 1) X(glDepthFunc, 1) X(glDepthMask, 1) X(glFinish, 1) X(glFlush, 1)                            \
    X(glFramebufferRenderbuffer, 1) X(glFramebufferTexture2D, 1) X(glFramebufferTexture3D, 1)                      \
    X(glFramebufferTextureLayer, 1) X(glFramebufferTexture, 1) X(glFramebufferTextureMultiviewOVR, 1)              \
    X(glFramebufferTextureMultisampleMultiviewOVR, 1) X(glFrontFace, 1) X(glGetActiveAttrib, 1)                    \
    X(glGetActiveUniform, 1) X(glGetAttribLocation, 1) X(glGetError, 1) X(glGetIntegerv, 1) X(glGetProgramiv, 1)   \
    X(glGetTexParameteriv, 1) X(glGetUniformiv, 1) X(glGetUniformLocation, 1) X(glGetVertexAttribiv, 1)            \
    X(glPolygonOffset, 1) X(glReadPixels, 1) X(glScissor, 1) X(glUniform1fv, 1) X(glUniform1i, 1)                  \
    X(glUniform1iv, 1) X(glUniform1uiv, 1) X(glUniform2fv, 1) X(glUniform2iv, 1) X(glUniform2uiv, 1)               \
    X(glUniform3fv, 1) X(glUniform3iv, 1) X(glUniform3uiv, 1) X(glUniform4fv, 1) X(glUniform4iv, 1)                \
    X(glUniform4uiv, 1) X(glUniformMatrix3fv, 1) X(glUniformMatrix4fv, 1) X(glViewport, 1) X(glTexImage2D, 1)      \
    X(glTexImage2DMultisample, 1) X(glTexParameteri, 1) X(glCompressedTexImage2D, 1) X(glCopyTexImage2D, 1)        \
    X(glCopyTexSubImage2D, 1) X(glReadBuffer, 1) X(glTransformFeedbackVaryings, 1) X(glGetActiveUniformsiv, 1)     \
    X(glGetUniformBlockIndex, 1) X(glGetUniformIndices, 1) X(glGetActiveUniformBlockiv, 1)                         \
    X(glGetActiveUniformBlockName, 1) X(glUniformBlockBinding, 1) X(glGetProgramBinary, 1) X(glProgramBinary, 1)   \
    X(glProgramParameteri, 1) X(glInvalidateFramebuffer, 1) X(glMemoryBarrier, 1) X(glBindImageTexture, 1)         \
    X(glTextureView, 1) X(glGetProgramInterfaceiv, 1) X(glGetProgramResourceName, 1) X(glGetProgramResourceiv, 1)  \
    X(glProgramUniform1fv, 1) X(glProgramUniform1iv, 1) X(glProgramUniform2fv, 1) X(glProgramUniform2iv, 1)        \
    X(glProgramUniform3fv, 1) X(glProgramUniform3iv, 1) X(glProgramUniform4fv, 1) X(glProgramUniform4iv, 1)        \
    X(glProgramUniformMatrix2fv, 1) X(glProgramUniformMatrix3fv, 1) X(glProgramUniformMatrix4fv, 1)                \
    X(glProgramUniformMatrix2x3fv, 1) X(glProgramUniformMatrix3x2fv, 1) X(glProgramUniformMatrix2x4fv, 1)          \
    X(glProgramUniformMatrix4x2fv, 1) X(glProgramUniformMatrix3x4fv, 1) X(glProgramUniformMatrix4x3fv, 1)          \
    X(glProgramUniform1uiv, 1) X(glProgramUniform2uiv, 1) X(glProgramUniform3uiv, 1) X(glProgramUniform4uiv, 1)    \
    X(glFenceSync, 1) X(glClientWaitSync, 1) X(glDeleteSync, 1) X(glGetShaderPrecisionFormat, 1)                   \
    X(glFramebufferTexture2DMultisampleEXT, 1) X(glResolveMultisampleFramebufferAPPLE, 1) X(BlendBarrier, 0)       \
    X(ObjectLabel, 0) X(GetObjectLabel, 0) X(PushDebugGroup, 0) X(PopDebugGroup, 0) X(glLabelObjectEXT, 1)         \
    X(glGetObjectLabelEXT, 1) X(glPushGroupMarkerEXT, 1) X(glPopGroupMarkerEXT, 1) X(DebugMessageControl, 0)       \
    X(DebugMessageCallback, 0) X(DebugMessageInsert, 0) X(glCopyImageSubData, 1) X(glGetTextureParameteriv, 1)     \
    X(glGetTextureLevelParameteriv, 1) X(glDrawArrays, 1) X(glDrawArraysInstanced, 1) X(glDrawArraysIndirect, 1)   \
    X(glDrawElementsIndirect, 1) X(glDrawElements, 1) X(glDrawElementsBaseVertex, 1)                               \
    X(glDrawElementsInstanced, 1) X(glDrawElementsInstancedBaseVertex, 1) X(glClear, 1) X(glClearColor, 1)         \
    X(glClearDepthf, 1) X(glClearStencil, 1) X(glDispatchCompute, 1) X(glDispatchComputeIndirect, 1)               \
    X(glCreateShader, 1) X(glShaderSource, 1) X(glCompileShader, 1) X(glDeleteShader, 1) X(glGetShaderiv, 1)       \
    X(glGetShaderInfoLog, 1) X(glGetShaderSource, 1) X(glCreateProgram, 1) X(glDeleteProgram, 1)                   \
    X(glDetachShader, 1) X(glUseProgram, 1) X(glLinkProgram, 1) X(glAttachShader, 1) X(glGetProgramInfoLog, 1)     \
    X(glValidateProgram, 1) X(glGenFramebuffers, 1) X(glDeleteFramebuffers, 1) X(glBindFramebuffer, 1)             \
    X(glBlitFramebuffer, 1) X(glCheckFramebufferStatus, 1) X(glGetFramebufferAttachmentParameteriv, 1)             \
    X(glDrawBuffer, 1) X(glDrawBuffers, 1) X(glClearDepth, 1) X(glTexImage3D, 1) X(glTexSubImage2D, 1)             \
    X(glTexSubImage3D, 1) X(glTexStorage2D, 1) X(glTexStorage3D, 1) X(glTexStorage2DMultisample, 1)                \
    X(glTexBuffer, 1) X(glCompressedTexImage3D, 1) X(glCompressedTexSubImage2D, 1)                                 \
    X(glCompressedTexSubImage3D, 1) X(glTexParameteriv, 1) X(glTexParameterf, 1) X(glGenerateMipmap, 1)            \
    X(glGenRenderbuffers, 1) X(glDeleteRenderbuffers, 1) X(glBindRenderbuffer, 1) X(glRenderbufferStorage, 1)      \
    X(glRenderbufferStorageMultisample, 1) X(glGetRenderbufferParameteriv, 1) X(glGenBuffers, 1)                   \
    X(glDeleteBuffers, 1) X(glBindBuffer, 1) X(glBindBufferBase, 1) X(glBufferData, 1) X(glBufferSubData, 1)       \
    X(glMapBufferOES, 1) X(glMapBufferRange, 1) X(glUnmapBuffer, 1) X(glFlushMappedBufferRange, 1)                 \
    X(glGetIntegeri_v, 1) X(glCopyBufferSubData, 1) X(glBindVertexArray, 1) X(glIsVertexArray, 1)                  \
    X(glVertexAttrib4f, 1) X(glVertexAttrib4fv, 1) X(glVertexAttribPointer, 1) X(glVertexAttribIPointer, 1)        \
    X(glDisableVertexAttribArray, 1) X(glEnableVertexAttribArray, 1) X(glDeleteVertexArrays, 1)                    \
    X(glGenVertexArrays, 1) X(glBindTransformFeedback, 1) X(glDeleteTransformFeedbacks, 1)                         \
    X(glGenTransformFeedbacks, 1) X(glBeginTransformFeedback, 1) X(glEndTransformFeedback, 1) X(glCullFace, 1)     \
    X(glPatchParameteri, 1) X(glStencilMask, 1) X(glStencilFuncSeparate, 1) X(glStencilOpSeparate, 1)              \
    X(glIsEnabled, 1) X(glEnable, 1) X(glDisable, 1) X(glPixelStorei, 1) X(glPolygonMode, 1) X(glBeginQuery, 1)    \
    X(glEndQuery, 1) X(glGenQueries, 1) X(glDeleteQueries, 1) X(glGetQueryObjectui64v, 1) X(glGenTextures, 1)      \
    X(glActiveTexture, 1) X(glBindTexture, 1) X(glDeleteTextures, 1) X(TexPageCommitment, 0) X(glGenSamplers, 1)   \
    X(glDeleteSamplers, 1) X(glBindSampler, 1) X(glSamplerParameteri, 1) X(glGetStringi, 1) X(glGetString, 1)      \
    X(glGetInternalformativ, 1)
// clang-format on

enum GLESEntryPoint : int
{
// Turns X(glBindAttribLocation, 1) into kGL_glBindAttribLocation, and X(BlendBarrier, 0) into
// kGL_BlendBarrier. The core flag is ignored here, so slots filled only from extension names take
// an index like the rest. An argument next to ## is pasted as written, without macro expansion, so
// the enumerator keeps its spelling even where a GL header defines the function name as a macro.
// The trailing comma belongs to the helper: it separates the entries and lets the count follow the
// last one.
#define GLES_ENTRY_ENUM(name, core) kGL_##name,
    // No entry has an initialiser, so glBindAttribLocation is 0, glBlendEquation is 1, and so on.
    // The enumerator after the list therefore equals the number of entries and can size an array
    // with one element per slot; it must stay last. A name listed twice would fail to compile as a
    // redefinition. The helper macro is undefined right after use, while GLES_ENTRY_POINTS stays
    // available for other expansions. In that list each line but the last needs its backslash as
    // the final character, or the macro ends early and the remaining entries become stray code.
    GLES_ENTRY_POINTS(GLES_ENTRY_ENUM)
#undef GLES_ENTRY_ENUM
    kGLESEntryPointCount
};
