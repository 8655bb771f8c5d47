#version 100
// A realtime GI texture as it is stored, at the drawn geometry's first UVs placed by the lightmap
// scale-offset: "_Decode_HDR" x below 0 reads the texels linear, else RGBM (x times alpha, to the
// power y); "_ConvertToLinearSpace" encodes linear values for a gamma-space target.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
uniform highp vec4 zizav_LightmapST;
uniform highp vec4 zizav_DynamicLightmapST;
uniform mediump float _StaticUV1;
attribute highp vec4 _glesVertex;
attribute highp vec2 _glesMultiTexCoord0;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
    highp vec4 st = _StaticUV1 > 0.5 ? zizav_LightmapST : zizav_DynamicLightmapST;
    xlv_TEXCOORD0 = _glesMultiTexCoord0 * st.xy + st.zw;
}
#endif
#ifdef FRAGMENT
uniform mediump sampler2D _MainTex;
uniform mediump vec4 _Decode_HDR;
uniform mediump float _ConvertToLinearSpace;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    mediump vec4 texel = texture2D(_MainTex, xlv_TEXCOORD0);
    mediump vec3 colour = texel.rgb;
    if (_Decode_HDR.x >= 0.0)
        colour = pow(max((_Decode_HDR.x * texel.a) * texel.rgb, vec3(0.0)), vec3(_Decode_HDR.y));
    if (_ConvertToLinearSpace > 0.5)
        colour = pow(max(colour, vec3(0.0)), vec3(1.0 / 2.2));
    gl_FragData[0] = vec4(colour, 1.0);
}
#endif
