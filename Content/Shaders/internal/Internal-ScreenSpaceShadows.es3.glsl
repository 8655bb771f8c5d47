#version 300 es
// A directional light's shadow collected over the screen: each pixel's surface from the camera's
// depth texture, looked up in the light's cascaded shadow map as the receivers would; the mask
// holds the light's attenuation (1 lit, 1 - strength in shadow, faded towards the shadow
// distance). Pass 0 is hard; the soft pass filters four taps around the point.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    vs_TEXCOORD0 = in_TEXCOORD0;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 zizav_CameraInvProjection;
uniform highp mat4 zizav_CameraToWorld;
uniform highp mat4 zizav_WorldToShadow[4];
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
uniform highp vec4 zizav_ShadowFadeCenterAndType;
uniform highp vec4 zizav_ShadowSplitSpheres0;
uniform highp vec4 zizav_ShadowSplitSpheres1;
uniform highp vec4 zizav_ShadowSplitSpheres2;
uniform highp vec4 zizav_ShadowSplitSpheres3;
uniform highp vec4 zizav_ShadowSplitSqRadii;
#ifdef SHADOWS_SOFT
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#endif
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp float stored = texture(_CameraDepthTexture, vs_TEXCOORD0).r;
    // Nothing was drawn there: nothing receives.
    if (stored >= 1.0)
    {
        SV_Target0 = vec4(1.0);
        return;
    }
    // The camera's view-space point (looking down -z), then the world's.
    highp vec4 view = zizav_CameraInvProjection * vec4(vs_TEXCOORD0 * 2.0 - 1.0, stored * 2.0 - 1.0, 1.0);
    view.xyz /= view.w;
    highp float depth = -view.z;
    highp vec3 world = (zizav_CameraToWorld * vec4(view.x, view.y, depth, 1.0)).xyz;
    highp vec4 p = vec4(world, 1.0);
    highp vec4 inside = vec4(greaterThanEqual(vec4(depth), _LightSplitsNear)) * vec4(lessThan(vec4(depth), _LightSplitsFar));
    // Under the stable fit (the fade sphere's type 1) each cascade is a sphere: the first one
    // holding the point.
    highp vec3 c0 = world - zizav_ShadowSplitSpheres0.xyz;
    highp vec3 c1 = world - zizav_ShadowSplitSpheres1.xyz;
    highp vec3 c2 = world - zizav_ShadowSplitSpheres2.xyz;
    highp vec3 c3 = world - zizav_ShadowSplitSpheres3.xyz;
    highp vec4 inSphere = vec4(lessThan(vec4(dot(c0, c0), dot(c1, c1), dot(c2, c2), dot(c3, c3)), zizav_ShadowSplitSqRadii));
    inSphere.yzw = clamp(inSphere.yzw - inSphere.xyz, 0.0, 1.0);
    inSphere.zw = clamp(inSphere.zw - inSphere.xx, 0.0, 1.0);
    inSphere.w = clamp(inSphere.w - inSphere.y, 0.0, 1.0);
    inside = mix(inside, inSphere, zizav_ShadowFadeCenterAndType.w);
    highp vec4 coord = zizav_WorldToShadow[0] * p * inside.x + zizav_WorldToShadow[1] * p * inside.y + zizav_WorldToShadow[2] * p * inside.z +
        zizav_WorldToShadow[3] * p * inside.w;
    if (coord.x <= 0.0 || coord.x >= 1.0 || coord.y <= 0.0 || coord.y >= 1.0 || coord.z >= 1.0)
    {
        SV_Target0 = vec4(1.0);
        return;
    }
    highp float z = coord.z - 0.002;
#ifdef SHADOWS_SOFT
    highp vec4 nearest = vec4(texture(_ShadowMapTexture, coord.xy + _ShadowOffsets0.xy).r, texture(_ShadowMapTexture, coord.xy + _ShadowOffsets1.xy).r,
        texture(_ShadowMapTexture, coord.xy + _ShadowOffsets2.xy).r, texture(_ShadowMapTexture, coord.xy + _ShadowOffsets3.xy).r);
    mediump vec4 lit = vec4(greaterThanEqual(nearest, vec4(z)));
    mediump float shadow = mix(_LightShadowData.x, 1.0, dot(lit, vec4(0.25)));
#else
    mediump float shadow = z > texture(_ShadowMapTexture, coord.xy).r ? _LightShadowData.x : 1.0;
#endif
    highp float away = mix(depth, length(world - zizav_ShadowFadeCenterAndType.xyz), zizav_ShadowFadeCenterAndType.w);
    SV_Target0 = vec4(mix(shadow, 1.0, clamp(away * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0)));
}
#endif
