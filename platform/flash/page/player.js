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
// The movie's fetch until it has come.
let drowselRequest = null;
// Whether the movie now loading may make a sound.
let drowselSound = true;

// A movie that cannot sound gets no audio output: the player then goes
// without one, and the engine neither starts its audio service nor mixes
// silence for the whole of the movie.
{
  const EngineAudioContext = window.AudioContext;
  window.AudioContext = class extends EngineAudioContext {
    constructor(...args) {
      if (!drowselSound) throw new DOMException("The movie makes no sound", "NotSupportedError");
      super(...args);
    }
  };
}

// Drawn without a GPU, a 2D canvas that keeps in step with the page is
// drawn a second time, into the page's tiles, on every frame; a
// desynchronized one goes to the screen as it is.
{
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, options) {
    return getContext.call(this, kind, kind === "2d" ? Object.assign({}, options, { desynchronized: true }) : options);
  };
}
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

// A fetch no longer wanted stops, so that no second copy of a movie comes.
function drowselUnload() {
  if (drowselRequest) {
    drowselRequest.abort();
    drowselRequest = null;
  }
  if (drowselPlayer) {
    drowselPlayer.remove();
    drowselPlayer = null;
  }
}

// The movie is drawn at the scale given, whatever part of it the player
// holds. A movie that cannot sound plays without an audio output.
function drowselLoad(load, address, options, scale, maySound) {
  drowselUnload();
  drowselSound = maySound;
  const request = new XMLHttpRequest();
  drowselRequest = request;
  request.open("GET", address);
  request.responseType = "arraybuffer";
  request.onload = () => {
    const movie = request.response;
    if (drowselRequest !== request || !movie) return;
    drowselRequest = null;
    // The program may let its copy go.
    console.log("drowsel:fetched:" + load);
    const player = window.RufflePlayer.newest().createPlayer();
    player.onFSCommand = (command, args) => {
      if (command === "drowsel_frame") console.log("drowsel:frame:" + load + ":" + args);
      return true;
    };
    drowselLay(player);
    document.body.appendChild(player);
    drowselPlayer = player;
    // Ruffle reads the buffer itself, copies it into its own memory as it
    // loads and keeps the options it was given: the buffer is let go then.
    player
      .load(Object.assign({}, drowselOptions, options, { scale: scale, data: movie }))
      .catch(() => {})
      .finally(() => {
        drowselLetGo(movie);
        if (player !== drowselPlayer) drowselEnd(player);
      });
  };
  request.send();
}

// Hands the buffer's memory to a copy that nothing holds.
function drowselLetGo(buffer) {
  if (buffer.byteLength > 0) structuredClone(buffer, { transfer: [buffer] });
}

// Ruffle ends a player's instance as the player leaves the page; one that
// left while it loaded gets its instance afterwards, ended here.
function drowselEnd(player) {
  document.body.appendChild(player);
  player.remove();
}

function drowselPlay() {
  if (drowselPlayer) drowselPlayer.play();
}
