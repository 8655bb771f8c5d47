/*
 * Holds, as one raw string literal, the JavaScript that gives an ad page its window.mraid object.
 * The creative's calls are checked against state kept in the script and then sent out as
 * "js-call:" addresses, each loaded by an iframe that is added and at once removed. Answers come
 * back through bridge.fireChangeEvent, whose handlers store the new values and broadcast most
 * changes to the creative's listeners. Hence close, expand and resize only ask: the state moves
 * when the container reports it. The ready event too waits for the container, which calls
 * bridge.fireReadyEvent.
 */
#include "mln/ads/MraidScript.h"

namespace mln::ads
{
// A second injection returns at once and keeps the listeners already added. Listeners are keyed by
// their source text, so adding one function twice keeps one entry, and an exception in one does
// not stop the rest. The step from loading to default sends no stateChange. Property setters check
// the whole object before storing: {width: 300, height: -1} changes nothing. The expand size
// follows maxSize until the creative sets a width or height, and the first reported position
// becomes the default one. Object getters return copies, so creatives can't alter the script's
// state through them.
const char* const kMraidScript = R"JS((function(){
if (window.mraid) return;
var bridge = window.mraidbridge = {};
var mraid = window.mraid = {};
var listeners = {};
var state = 'loading', placementType = 'unknown', viewable = false;
var expandProperties = {width: -1, height: -1, useCustomClose: false, isModal: true};
var resizeProperties = {width: -1, height: -1, offsetX: -1, offsetY: -1, customClosePosition: 'top-right', allowOffscreen: true};
var resizePropertiesSet = false, expandSizeSet = false;
var currentPosition = {x: 0, y: 0, width: 0, height: 0}, defaultPosition = null;
var maxSize = {width: 0, height: 0}, screenSize = {width: -1, height: -1};
var orientationProperties = {allowOrientationChange: false, forceOrientation: 'none'};
var supportProperties = {};
mraid.VERSION = '2.0';
var STATES = mraid.STATES = {LOADING: 'loading', DEFAULT: 'default', RESIZED: 'resized', EXPANDED: 'expanded', HIDDEN: 'hidden'};
var EVENTS = mraid.EVENTS = {ERROR: 'error', READY: 'ready', VIEWABLECHANGE: 'viewableChange', STATECHANGE: 'stateChange', SIZECHANGE: 'sizeChange'};
mraid.CLOSE_BUTTON_POSITION = {TOPLEFT: 'top-left', TOPRIGHT: 'top-right', CENTER: 'center', BOTTOMLEFT: 'bottom-left', BOTTOMRIGHT: 'bottom-right', TOPCENTER: 'top-center', BOTTOMCENTER: 'bottom-center'};
function merge(to, from) { for (var k in from) if (from.hasOwnProperty(k)) to[k] = from[k]; }
function copy(o) { var c = {}; merge(c, o); return c; }
function broadcast(event) {
  var args = Array.prototype.slice.call(arguments, 1);
  var handlers = listeners[event];
  if (!handlers) return;
  for (var k in handlers) {
    if (!handlers.hasOwnProperty(k)) continue;
    try { handlers[k].apply(window, args); } catch (e) {}
  }
}
bridge.callNative = function(message) {
  var iframe = document.createElement('IFRAME');
  iframe.setAttribute('src', 'js-call:' + message);
  document.documentElement.appendChild(iframe);
  iframe.parentNode.removeChild(iframe);
  iframe = null;
};
bridge.close = function() { bridge.callNative('close'); };
bridge.expand = function(url, p) {
  bridge.callNative('expand?url=' + encodeURIComponent(url || '') + '&width=' + p.width + '&height=' + p.height + '&useCustomClose=' + p.useCustomClose);
};
bridge.open = function(url) { bridge.callNative('open?url=' + encodeURIComponent(url)); };
bridge.playVideo = function(url) { bridge.callNative('playVideo?url=' + encodeURIComponent(url)); };
bridge.useCustomClose = function(flag) { bridge.callNative('useCustomClose?useCustomClose=' + flag); };
bridge.resize = function(p) {
  bridge.callNative('resize?width=' + p.width + '&height=' + p.height + '&offsetX=' + p.offsetX + '&offsetY=' + p.offsetY +
    '&customClosePosition=' + p.customClosePosition + '&allowOffscreen=' + p.allowOffscreen);
};
bridge.fireReadyEvent = function() { broadcast(EVENTS.READY); };
bridge.fireErrorEvent = function(message, action) { broadcast(EVENTS.ERROR, message, action); };
var changeHandlers = {
  state: function(v) {
    var was = state;
    state = v;
    if (!(was === STATES.LOADING && v === STATES.DEFAULT)) broadcast(EVENTS.STATECHANGE, state);
  },
  viewable: function(v) { viewable = v; broadcast(EVENTS.VIEWABLECHANGE, viewable); },
  placementType: function(v) { placementType = v; },
  expandProperties: function(v) { merge(expandProperties, v); },
  screenSize: function(v) { merge(screenSize, v); },
  support: function(v) { merge(supportProperties, v); },
  currentPosition: function(v) {
    merge(currentPosition, v);
    if (!defaultPosition) defaultPosition = copy(currentPosition);
    broadcast(EVENTS.SIZECHANGE, currentPosition.width, currentPosition.height);
  },
  maxSize: function(v) {
    merge(maxSize, v);
    if (!expandSizeSet) { expandProperties.width = maxSize.width; expandProperties.height = maxSize.height; }
  }
};
bridge.fireChangeEvent = function(properties) {
  for (var k in properties) if (properties.hasOwnProperty(k) && changeHandlers[k]) changeHandlers[k](properties[k]);
};
function error(message, action) { broadcast(EVENTS.ERROR, message, action); }
function validEvent(event) { for (var k in EVENTS) if (EVENTS[k] === event) return true; return false; }
mraid.addEventListener = function(event, listener) {
  if (!event || !listener) { error('Both event and listener are required.', 'addEventListener'); return; }
  if (!validEvent(event)) { error('Unknown event: ' + event, 'addEventListener'); return; }
  if (!listeners[event]) listeners[event] = {};
  listeners[event][String(listener)] = listener;
};
mraid.removeEventListener = function(event, listener) {
  if (!event) { error('Must specify an event.', 'removeEventListener'); return; }
  if (!listeners[event]) { error('No listeners currently registered for event', 'removeEventListener'); return; }
  if (listener) {
    delete listeners[event][String(listener)];
    var left = false;
    for (var k in listeners[event]) if (listeners[event].hasOwnProperty(k)) left = true;
    if (!left) delete listeners[event];
  } else delete listeners[event];
};
mraid.close = function() {
  if (state === STATES.HIDDEN) { error('Ad is already hidden', 'close'); return; }
  bridge.close();
};
mraid.expand = function(url) {
  if (state === STATES.EXPANDED) { error('Ad is already expanded', 'expand'); return; }
  bridge.expand(url, expandProperties);
};
mraid.open = function(url) {
  if (!url) { error('URL is required.', 'open'); return; }
  bridge.open(url);
};
mraid.resize = function() {
  if (state === STATES.EXPANDED) { error('Ad is in expanded state', 'resize'); return; }
  if (!resizePropertiesSet) { error('Resize properties are not set', 'resize'); return; }
  bridge.resize(resizeProperties);
};
mraid.useCustomClose = function(flag) { expandProperties.useCustomClose = flag; bridge.useCustomClose(flag); };
mraid.playVideo = function(url) { bridge.playVideo(url); };
function check(properties, rules, action) {
  for (var k in properties) {
    if (!properties.hasOwnProperty(k)) continue;
    if (!rules[k]) { error('Invalid property specified - ' + k + '.', action); return false; }
    if (!rules[k](properties[k])) { error('Value of property ' + k + '<' + properties[k] + '> is not valid type.', action); return false; }
  }
  return true;
}
function isNumber(min) { return function(v) { return typeof v === 'number' && !isNaN(v) && (min === undefined || v >= min); }; }
function isBoolean(v) { return typeof v === 'boolean'; }
mraid.setExpandProperties = function(p) {
  if (!check(p, {width: isNumber(0), height: isNumber(0), useCustomClose: isBoolean, isModal: isBoolean}, 'setExpandProperties')) return;
  if (p.hasOwnProperty('width')) { expandProperties.width = p.width; expandSizeSet = true; }
  if (p.hasOwnProperty('height')) { expandProperties.height = p.height; expandSizeSet = true; }
  if (p.hasOwnProperty('useCustomClose')) expandProperties.useCustomClose = p.useCustomClose;
};
mraid.setResizeProperties = function(p) {
  if (!check(p, {width: isNumber(50), height: isNumber(50), offsetX: isNumber(), offsetY: isNumber(), allowOffscreen: isBoolean,
      customClosePosition: function(v) { return typeof v === 'string'; }}, 'setResizeProperties')) return;
  var keys = ['width', 'height', 'offsetX', 'offsetY', 'customClosePosition', 'allowOffscreen'];
  for (var i = 0; i < keys.length; ++i) if (p.hasOwnProperty(keys[i])) resizeProperties[keys[i]] = p[keys[i]];
  resizePropertiesSet = true;
};
mraid.getVersion = function() { return mraid.VERSION; };
mraid.getPlacementType = function() { return placementType; };
mraid.getExpandProperties = function() { return copy(expandProperties); };
mraid.getState = function() { return state; };
mraid.isViewable = function() { return viewable; };
mraid.supports = function(feature) { return supportProperties[feature]; };
mraid.getOrientationProperties = function() { return copy(orientationProperties); };
mraid.getResizeProperties = function() { return copy(resizeProperties); };
mraid.getMaxSize = function() { return copy(maxSize); };
mraid.getScreenSize = function() { return copy(screenSize); };
mraid.getCurrentPosition = function() { return copy(currentPosition); };
mraid.getDefaultPosition = function() { return defaultPosition ? copy(defaultPosition) : null; };
mraid.setOrientationProperties = function() { error('setOrientationProperties not supported', 'setOrientationProperties'); };
mraid.createCalendarEvent = function() { error('createCalendarEvent is not supported', 'createCalendarEvent'); };
mraid.storePicture = function() { error('storePicture is not supported', 'storePicture'); };
})();)JS";
}
