#version 100
// A mirror: the object's two reflection probes along the reflected view ray, blended by the
// first probe's weight and each decoded by its intensity.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_WorldToObject;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 xlv_TEXCOORD0;
varying highp vec3 xlv_NORMAL;
void main()
{
    highp vec4 world = zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);
    gl_Position = zizav_MatrixVP * world;
    xlv_TEXCOORD0 = world.xyz;
    xlv_NORMAL = (vec4(_glesNormal, 0.0) * zizav_WorldToObject).xyz;
}
#endif
#ifdef FRAGMENT
uniform highp vec3 _WorldSpaceCameraPos;
uniform mediump samplerCube zizav_SpecCube0;
uniform mediump samplerCube zizav_SpecCube1;
uniform mediump vec4 zizav_SpecCube0_HDR;
uniform mediump vec4 zizav_SpecCube1_HDR;
uniform highp vec4 zizav_SpecCube0_BoxMin;
varying highp vec3 xlv_TEXCOORD0;
varying highp vec3 xlv_NORMAL;
void main()
{
    highp vec3 ray = reflect(normalize(xlv_TEXCOORD0 - _WorldSpaceCameraPos), normalize(xlv_NORMAL));
    mediump vec3 first = textureCube(zizav_SpecCube0, ray).rgb * zizav_SpecCube0_HDR.x;
    mediump vec3 second = textureCube(zizav_SpecCube1, ray).rgb * zizav_SpecCube1_HDR.x;
    gl_FragData[0] = vec4(mix(second, first, zizav_SpecCube0_BoxMin.w), 1.0);
}
#endif
