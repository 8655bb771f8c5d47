#version 100
// The path terrain's edge strip: the lookup texel of the point (texture row v = point index)
// weighs the page's four style textures, each repeated along the path (u = distance) by its
// inverse tile length and stretched across the strip (vertex red 1 on the path, 0 outside).
// Texels of styles on other pages weigh nothing, so those stay clear for their own page.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
attribute mediump vec4 _glesColor;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec4 xlv_COLOR0;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    xlv_COLOR0 = _glesColor;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _LookupTex;
uniform highp float _LookupInvSize;
uniform highp float _LookupHalfTexel;
uniform lowp sampler2D _EdgeTex0;
uniform lowp sampler2D _EdgeTex1;
uniform lowp sampler2D _EdgeTex2;
uniform lowp sampler2D _EdgeTex3;
uniform highp vec4 _EdgeParams0;
uniform highp vec4 _EdgeParams1;
uniform highp vec4 _EdgeParams2;
uniform highp vec4 _EdgeParams3;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec4 xlv_COLOR0;
void main()
{
    mediump vec4 weights = texture2D(_LookupTex, vec2(xlv_TEXCOORD0.y * _LookupInvSize + _LookupHalfTexel, 0.5));
    highp float across = xlv_COLOR0.r;
    mediump vec4 c0 = texture2D(_EdgeTex0, vec2(fract(xlv_TEXCOORD0.x * _EdgeParams0.x), across));
    mediump vec4 c1 = texture2D(_EdgeTex1, vec2(fract(xlv_TEXCOORD0.x * _EdgeParams1.x), across));
    mediump vec4 c2 = texture2D(_EdgeTex2, vec2(fract(xlv_TEXCOORD0.x * _EdgeParams2.x), across));
    mediump vec4 c3 = texture2D(_EdgeTex3, vec2(fract(xlv_TEXCOORD0.x * _EdgeParams3.x), across));
    mediump float alpha = weights.r * c0.a + weights.g * c1.a + weights.b * c2.a + weights.a * c3.a;
    mediump vec3 colour = weights.r * c0.a * c0.rgb + weights.g * c1.a * c1.rgb + weights.b * c2.a * c2.rgb + weights.a * c3.a * c3.rgb;
    gl_FragData[0] = vec4(colour / max(alpha, 0.0001), clamp(alpha, 0.0, 1.0));
}
#endif
