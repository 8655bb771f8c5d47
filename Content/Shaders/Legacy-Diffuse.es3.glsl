#version 300 es
// One colour lit by the main directional light (Lambert) over the ambient colour.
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
    // Normals reach the world through the inverse transpose.
    vs_NORMAL0 = (vec4(in_NORMAL0, 0.0) * zizav_WorldToObject).xyz;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 glstate_lightmodel_ambient;
in mediump vec3 vs_NORMAL0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump float diffuse = max(0.0, dot(normalize(vs_NORMAL0), _WorldSpaceLightPos0.xyz));
    SV_Target0 = vec4(_Color.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse), _Color.a);
}
#endif
