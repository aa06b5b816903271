"use strict";
// The page of the Flash control: one player at a time, fed the movie the
// program serves from its memory. Frame reports go back on the console.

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
  logLevel: "error",
  polyfills: false,
  preferredRenderer: "canvas",
};

let drowselPlayer = null;
let drowselLoading = -1;
// Where the player lies in the view: the part of the stage it draws.
let drowselRect = { x: 0, y: 0, w: 0, h: 0 };

function drowselStart() {
  window.RufflePlayer = window.RufflePlayer || {};
}

function drowselLay(player) {
  player.style.left = drowselRect.x + "px";
  player.style.top = drowselRect.y + "px";
  player.style.width = drowselRect.w + "px";
  player.style.height = drowselRect.h + "px";
}

function drowselPlace(x, y, w, h) {
  drowselRect = { x: x, y: y, w: w, h: h };
  if (drowselPlayer) drowselLay(drowselPlayer);
}

function drowselUnload() {
  drowselLoading = -1;
  if (drowselPlayer) {
    drowselPlayer.remove();
    drowselPlayer = null;
  }
}

// The whole stage shows: the movie fits it; else the player holds a part
// of the stage and the movie keeps its own scale, centred.
function drowselLoad(load, address, options, fitsWhole) {
  drowselUnload();
  drowselLoading = load;
  const request = new XMLHttpRequest();
  request.open("GET", address);
  request.responseType = "arraybuffer";
  request.onload = () => {
    if (drowselLoading !== load || !request.response) return;
    const player = window.RufflePlayer.newest().createPlayer();
    player.onFSCommand = (command, args) => {
      if (command === "drowsel_frame") console.log("drowsel:frame:" + load + ":" + args);
      return true;
    };
    drowselLay(player);
    document.body.appendChild(player);
    drowselPlayer = player;
    const scale = { scale: fitsWhole ? "showAll" : "noScale" };
    player.load(Object.assign({}, drowselOptions, options, scale, { data: new Uint8Array(request.response) })).catch(() => {});
  };
  request.send();
}

function drowselPlay() {
  if (drowselPlayer) drowselPlayer.play();
}
