#version 100
// OpenGL ES 2 has no multiple render targets: the deferred paths never run there, and this pass
// draws black.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
void main()
{
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
void main()
{
    gl_FragData[0] = vec4(0.0);
}
#endif
