"use strict";
// The page of the Flash control: one player at a time, fed the movie's bytes.
// Frame reports go back to the program on the console.

// Ruffle's own overlays and menus stay off: the movie is all that shows.
const drowselOptions = {
  autoplay: "on",
  splashScreen: false,
  unmuteOverlay: "hidden",
  contextMenu: "off",
  letterbox: "off",
  showSwfDownload: false,
  warnOnUnsupportedContent: false,
  openUrlMode: "deny",
  allowFullscreen: false,
  allowScriptAccess: true,
  scale: "showAll",
  logLevel: "error",
  polyfills: false,
  preferredRenderer: "canvas",
};

let drowselPlayer = null;

function drowselStart() {
  window.RufflePlayer = window.RufflePlayer || {};
}

function drowselUnload() {
  if (drowselPlayer) {
    drowselPlayer.remove();
    drowselPlayer = null;
  }
}

function drowselLoad(load, base64, options) {
  drowselUnload();
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  const player = window.RufflePlayer.newest().createPlayer();
  player.onFSCommand = (command, args) => {
    if (command === "drowsel_frame") console.log("drowsel:frame:" + load + ":" + args);
    return true;
  };
  document.body.appendChild(player);
  drowselPlayer = player;
  player.load(Object.assign({}, drowselOptions, options, { data: bytes })).catch(() => {});
}

function drowselPlay() {
  if (drowselPlayer) drowselPlayer.play();
}
