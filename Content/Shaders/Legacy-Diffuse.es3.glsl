#version 300 es
// One colour lit by the main directional light and up to four vertex lights (Lambert) over the
// ambient colour, in the scene's fog (a variant per fog mode, with and without vertex lights).
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_WorldToObject;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out mediump vec3 vs_NORMAL0;
out highp vec3 vs_WORLD0;
out highp float vs_FOGDEPTH;
void main()
{
    highp vec4 world = zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    vs_WORLD0 = world.xyz;
    gl_Position = zizav_MatrixVP * world;
    // The eye depth of a perspective view.
    vs_FOGDEPTH = gl_Position.w;
    // Normals reach the world through the inverse transpose.
    vs_NORMAL0 = (vec4(in_NORMAL0, 0.0) * zizav_WorldToObject).xyz;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 glstate_lightmodel_ambient;
uniform highp vec4 zizav_4LightPosX0;
uniform highp vec4 zizav_4LightPosY0;
uniform highp vec4 zizav_4LightPosZ0;
uniform highp vec4 zizav_4LightAtten0;
uniform mediump vec4 zizav_LightColor0;
uniform mediump vec4 zizav_LightColor1;
uniform mediump vec4 zizav_LightColor2;
uniform mediump vec4 zizav_LightColor3;
in mediump vec3 vs_NORMAL0;
in highp vec3 vs_WORLD0;
in highp float vs_FOGDEPTH;
uniform mediump vec4 zizav_FogColor;
uniform highp vec4 zizav_FogParams;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec3 n = normalize(vs_NORMAL0);
    mediump float diffuse = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    mediump vec3 vertexLights = vec3(0.0);
#ifdef VERTEXLIGHT_ON
    // The four vertex lights: 1 / (1 + d^2 * 25 / range^2), unused slots black.
    highp vec4 dx = zizav_4LightPosX0 - vs_WORLD0.x;
    highp vec4 dy = zizav_4LightPosY0 - vs_WORLD0.y;
    highp vec4 dz = zizav_4LightPosZ0 - vs_WORLD0.z;
    highp vec4 d2 = max(dx * dx + dy * dy + dz * dz, vec4(0.000001));
    highp vec4 ndotl = max(vec4(0.0), (dx * n.x + dy * n.y + dz * n.z) * inversesqrt(d2));
    highp vec4 lit = ndotl / (1.0 + d2 * zizav_4LightAtten0);
    vertexLights = zizav_LightColor0.rgb * lit.x + zizav_LightColor1.rgb * lit.y + zizav_LightColor2.rgb * lit.z + zizav_LightColor3.rgb * lit.w;
#endif
    mediump vec3 colour = _Color.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse + vertexLights);
#if defined(FOG_LINEAR) || defined(FOG_EXP) || defined(FOG_EXP2)
    // How much of the surface shows through the fog.
    highp float visible;
#if defined(FOG_LINEAR)
    visible = vs_FOGDEPTH * zizav_FogParams.z + zizav_FogParams.w;
#elif defined(FOG_EXP)
    visible = exp2(-zizav_FogParams.y * vs_FOGDEPTH);
#else
    highp float density = zizav_FogParams.x * vs_FOGDEPTH;
    visible = exp2(-density * density);
#endif
    colour = mix(zizav_FogColor.rgb, colour, clamp(visible, 0.0, 1.0));
#endif
    SV_Target0 = vec4(colour, _Color.a);
}
#endif
