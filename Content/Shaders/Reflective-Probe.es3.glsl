#version 300 es
// A mirror: the object's two reflection probes along the reflected view ray, blended by the
// first probe's weight and each decoded by its intensity.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_WorldToObject;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_TEXCOORD0;
out highp vec3 vs_NORMAL0;
void main()
{
    highp vec4 world = zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    gl_Position = zizav_MatrixVP * world;
    vs_TEXCOORD0 = world.xyz;
    vs_NORMAL0 = (vec4(in_NORMAL0, 0.0) * zizav_WorldToObject).xyz;
}
#endif
#ifdef FRAGMENT
uniform highp vec3 _WorldSpaceCameraPos;
uniform mediump samplerCube zizav_SpecCube0;
uniform mediump samplerCube zizav_SpecCube1;
uniform mediump vec4 zizav_SpecCube0_HDR;
uniform mediump vec4 zizav_SpecCube1_HDR;
uniform highp vec4 zizav_SpecCube0_BoxMin;
in highp vec3 vs_TEXCOORD0;
in highp vec3 vs_NORMAL0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec3 ray = reflect(normalize(vs_TEXCOORD0 - _WorldSpaceCameraPos), normalize(vs_NORMAL0));
    mediump vec3 first = textureLod(zizav_SpecCube0, ray, 0.0).rgb * zizav_SpecCube0_HDR.x;
    mediump vec3 second = textureLod(zizav_SpecCube1, ray, 0.0).rgb * zizav_SpecCube1_HDR.x;
    SV_Target0 = vec4(mix(second, first, zizav_SpecCube0_BoxMin.w), 1.0);
}
#endif
