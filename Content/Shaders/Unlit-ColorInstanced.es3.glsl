#version 300 es
// One colour, no lighting. Drawn instanced, each instance reads its matrix and colour from the
// instancing arrays, from the draw's first instance on.
#ifdef INSTANCING_ON
layout(std140) uniform ZizavInstancing_Props
{
    highp mat4 zizav_ObjectToWorldArray[64];
    mediump vec4 _Color[64];
};
uniform highp float zizav_BaseInstanceID;
#endif
#ifdef VERTEX
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
#ifdef INSTANCING_ON
flat out mediump vec4 vs_COLOR0;
void main()
{
    int instance = int(zizav_BaseInstanceID) + gl_InstanceID;
    vs_COLOR0 = _Color[instance];
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorldArray[instance] * vec4(in_POSITION0.xyz, 1.0));
}
#else
uniform highp mat4 zizav_ObjectToWorld;
void main()
{
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
}
#endif
#endif
#ifdef FRAGMENT
layout(location = 0) out mediump vec4 SV_Target0;
#ifdef INSTANCING_ON
flat in mediump vec4 vs_COLOR0;
void main()
{
    SV_Target0 = vs_COLOR0;
}
#else
uniform mediump vec4 _Color;
void main()
{
    SV_Target0 = _Color;
}
#endif
#endif
