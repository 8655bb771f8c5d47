#version 100
// The texture times the vertex colour (doubled, as for GUI textures) inside the rounded
// rectangle _Rect (GUI pixels: x, y, width, height) with the corner radii _CornerRadiuses
// (top left, top right, bottom right, bottom left); where a border is set (_BorderWidths:
// left, top, right, bottom) only the ring between the outline and the inset rectangle shows.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
attribute mediump vec4 _glesColor;
varying mediump vec4 xlv_COLOR0;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
void main()
{
    xlv_COLOR0 = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_TEXCOORD1 = _glesVertex.xy;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform highp vec4 _Rect;
uniform highp vec4 _CornerRadiuses;
uniform highp vec4 _BorderWidths;
uniform highp float _PixelScale;
varying mediump vec4 xlv_COLOR0;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
void main()
{
    highp vec2 halfSize = 0.5 * _Rect.zw;
    highp vec2 q = xlv_TEXCOORD1 - (_Rect.xy + halfSize);
    highp float r = q.x < 0.0 ? (q.y < 0.0 ? _CornerRadiuses.x : _CornerRadiuses.w) : (q.y < 0.0 ? _CornerRadiuses.y : _CornerRadiuses.z);
    highp vec2 d = abs(q) - halfSize + vec2(r);
    highp float outside = length(max(d, vec2(0.0))) + min(max(d.x, d.y), 0.0) - r;
    highp float coverage = clamp(0.5 - outside * max(_PixelScale, 1.0), 0.0, 1.0);
    highp vec2 innerMin = _Rect.xy + _BorderWidths.xy;
    highp vec2 innerMax = _Rect.xy + _Rect.zw - _BorderWidths.zw;
    if (all(greaterThan(xlv_TEXCOORD1, innerMin)) && all(lessThan(xlv_TEXCOORD1, innerMax)))
        coverage = 0.0;
    mediump vec4 color = 2.0 * texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR0;
    gl_FragData[0] = vec4(color.rgb, color.a * coverage);
}
#endif
