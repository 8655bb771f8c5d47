#version 100
// One colour lit by the main directional light (Lambert) over the ambient colour.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_WorldToObject;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying mediump vec3 xlv_NORMAL;
void main()
{
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
    // Normals reach the world through the inverse transpose.
    xlv_NORMAL = (vec4(_glesNormal, 0.0) * zizav_WorldToObject).xyz;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 glstate_lightmodel_ambient;
varying mediump vec3 xlv_NORMAL;
void main()
{
    mediump float diffuse = max(0.0, dot(normalize(xlv_NORMAL), _WorldSpaceLightPos0.xyz));
    gl_FragData[0] = vec4(_Color.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse), _Color.a);
}
#endif
