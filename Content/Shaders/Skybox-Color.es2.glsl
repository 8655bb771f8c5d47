#version 100
// The sky in one colour, wherever the view looks.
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
uniform mediump vec4 _Tint;
void main()
{
    gl_FragData[0] = _Tint;
}
#endif
