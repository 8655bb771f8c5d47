#version 300 es
// A renderer's lightmap UVs as positions: its first UVs placed by the lightmap scale-offset
// ("_StaticUV1" picks the baked one) drawn in the overlay's unit square, in one colour.
#ifdef VERTEX
uniform highp mat4 zizav_MatrixVP;
uniform highp vec4 zizav_LightmapST;
uniform highp vec4 zizav_DynamicLightmapST;
uniform mediump float _StaticUV1;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
void main()
{
    highp vec4 st = _StaticUV1 > 0.5 ? zizav_LightmapST : zizav_DynamicLightmapST;
    gl_Position = zizav_MatrixVP * vec4(in_TEXCOORD0 * st.xy + st.zw, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = _Color;
}
#endif
