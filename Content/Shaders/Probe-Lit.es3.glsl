#version 300 es
// One colour lit by the object's light probes: the spherical harmonics at the world normal. On
// devices that sample light-probe proxy volumes, an object given one takes the constant and
// linear terms at each fragment from the volume's grid instead of one value for the whole object.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_WorldToObject;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out mediump vec3 vs_NORMAL0;
#if defined(LIGHTPROBE_SH) && defined(ZIZAV_LIGHT_PROBE_PROXY_VOLUME)
out highp vec3 vs_WORLD0;
#endif
void main()
{
    highp vec4 world = zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    gl_Position = zizav_MatrixVP * world;
    vs_NORMAL0 = (vec4(in_NORMAL0, 0.0) * zizav_WorldToObject).xyz;
#if defined(LIGHTPROBE_SH) && defined(ZIZAV_LIGHT_PROBE_PROXY_VOLUME)
    vs_WORLD0 = world.xyz;
#endif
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
#if defined(LIGHTPROBE_SH) && defined(ZIZAV_LIGHT_PROBE_PROXY_VOLUME)
// x: the object has a volume; y: the box is in the volume's local space; z: a texel's width.
uniform highp vec4 zizav_ProbeVolumeParams;
uniform highp mat4 zizav_ProbeVolumeWorldToObject;
uniform highp vec4 zizav_ProbeVolumeMin;
uniform highp vec4 zizav_ProbeVolumeSizeInv;
// Each row holds the red, green and blue terms of its probes a quarter of the width apart.
uniform highp sampler3D zizav_ProbeVolumeSH;
in highp vec3 vs_WORLD0;
#endif
in mediump vec3 vs_NORMAL0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec4 n = vec4(normalize(vs_NORMAL0), 1.0);
    mediump vec4 shr = zizav_SHAr;
    mediump vec4 shg = zizav_SHAg;
    mediump vec4 shb = zizav_SHAb;
#if defined(LIGHTPROBE_SH) && defined(ZIZAV_LIGHT_PROBE_PROXY_VOLUME)
    if (zizav_ProbeVolumeParams.x == 1.0)
    {
        highp vec3 position = zizav_ProbeVolumeParams.y == 1.0 ? (zizav_ProbeVolumeWorldToObject * vec4(vs_WORLD0, 1.0)).xyz : vs_WORLD0;
        highp vec3 coord = (position - zizav_ProbeVolumeMin.xyz) * zizav_ProbeVolumeSizeInv.xyz;
        // Half a texel in from the quarter's edges keeps the filter inside one channel's probes.
        highp float x = clamp(coord.x * 0.25, 0.5 * zizav_ProbeVolumeParams.z, 0.25 - 0.5 * zizav_ProbeVolumeParams.z);
        shr = texture(zizav_ProbeVolumeSH, vec3(x, coord.y, coord.z));
        shg = texture(zizav_ProbeVolumeSH, vec3(x + 0.25, coord.y, coord.z));
        shb = texture(zizav_ProbeVolumeSH, vec3(x + 0.5, coord.y, coord.z));
    }
#endif
    mediump vec3 light = vec3(dot(shr, n), dot(shg, n), dot(shb, n));
    mediump vec4 quadratic = n.xyzz * n.yzzx;
    light += vec3(dot(zizav_SHBr, quadratic), dot(zizav_SHBg, quadratic), dot(zizav_SHBb, quadratic));
    light += zizav_SHC.rgb * (n.x * n.x - n.y * n.y);
    SV_Target0 = vec4(_Color.rgb * max(light, vec3(0.0)), _Color.a);
}
#endif
