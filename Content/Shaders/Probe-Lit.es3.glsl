#version 300 es
// One colour lit by the object's light probes: the spherical harmonics at the world normal.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_WorldToObject;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out mediump vec3 vs_NORMAL0;
void main()
{
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    vs_NORMAL0 = (vec4(in_NORMAL0, 0.0) * zizav_WorldToObject).xyz;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform mediump vec4 zizav_SHAr;
uniform mediump vec4 zizav_SHAg;
uniform mediump vec4 zizav_SHAb;
uniform mediump vec4 zizav_SHBr;
uniform mediump vec4 zizav_SHBg;
uniform mediump vec4 zizav_SHBb;
uniform mediump vec4 zizav_SHC;
in mediump vec3 vs_NORMAL0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec4 n = vec4(normalize(vs_NORMAL0), 1.0);
    mediump vec3 light = vec3(dot(zizav_SHAr, n), dot(zizav_SHAg, n), dot(zizav_SHAb, n));
    mediump vec4 quadratic = n.xyzz * n.yzzx;
    light += vec3(dot(zizav_SHBr, quadratic), dot(zizav_SHBg, quadratic), dot(zizav_SHBb, quadratic));
    light += zizav_SHC.rgb * (n.x * n.x - n.y * n.y);
    SV_Target0 = vec4(_Color.rgb * max(light, vec3(0.0)), _Color.a);
}
#endif
