#version 300 es
// The sky in one colour, wherever the view looks.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Tint;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = _Tint;
}
#endif
