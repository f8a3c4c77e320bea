// The page's worker: runs the program's module away from the page's own
// thread, so that the page's work (keys, layout, the browser's turns,
// compositing) takes no time from the frames. The page hands over its
// canvas (an OffscreenCanvas) and posts what happens to it (keys, sizes,
// whether it is hidden); the worker posts back what only the document can
// do (the bell, the speed's text, the end) and the count of frames drawn
// (postFrames, below). The module calls the page object of
// program_page.js, as it does on the page's thread.
'use strict';

importScripts('program_page.js');

// First of all: whether this browser can draw from a worker at the
// display's frames. Where it cannot, the page runs the module itself.
postMessage({
  type: 'capable',
  capable:
    typeof requestAnimationFrame === 'function' &&
    typeof OffscreenCanvas === 'function' &&
    new OffscreenCanvas(1, 1).getContext('2d') !== null,
});

let runner = null;
let hidden = false;

// The count of frames drawn, for the page's tests and measurements. Each
// message wakes the page's thread, so a paced run posts it at most every
// tenth of a second of this worker's clock, not at each of its 60 animation
// frames a second. An unpaced run posts it at every brief yield (every
// 20 ms, while the page shows 25 pictures a second anyway): the
// measurements of its rate read whole frames at the yields, never a count
// up to a tenth of a second old. The exact count goes at once when the
// module comes to rest (a prompt, a hidden page) and when the page is
// hidden, so that the page's count then stays as it is.
const pacedPostMs = 100;
let framesPosted = 0;
let framesPostedMs = -Infinity;
function postFrames(atOnce) {
  const frames = runner.framesDrawn();
  if (frames === framesPosted) return;
  const ms = performance.now();
  if (!atOnce && ms - framesPostedMs < pacedPostMs) return;
  framesPosted = frames;
  framesPostedMs = ms;
  postMessage({ type: 'frames', frames });
}

const host = {
  bell: () => postMessage({ type: 'bell' }),
  speed: (text) => postMessage({ type: 'speed', text }),
  running: (on) => postMessage({ type: 'running', on }),
  ended: (status, report) => postMessage({ type: 'ended', status, report }),
  refused: (message) => postMessage({ type: 'refused', message }),
  yielded: (briefly) => postFrames(briefly),
  resting: () => postFrames(true),
  hidden: () => hidden,
};

// The page's own commands that come from the program's keys.
function carryOut(command, repeat) {
  if (repeat) return;
  if (command === 1) postMessage({ type: 'fullscreen' });
  if (command === 2) screenshot();
}
function screenshot() {
  runner.screenshot().then((blob) => postMessage({ type: 'screenshot', blob }));
}

let moduleLoaded = '';
const handlers = {
  start(message) {
    if (message.canvas) runner = vortenixProgramPage(message.canvas, host);
    if (moduleLoaded !== message.program) {
      importScripts(`${message.program}.js`);
      moduleLoaded = message.program;
    }
    hidden = message.hidden;
    framesPosted = 0;
    framesPostedMs = -Infinity;
    runner.resize(message.width, message.height);
    runner.start(createVortenix, message.query);
  },
  size: (message) => runner.resize(message.width, message.height),
  hidden(message) {
    hidden = message.hidden;
    if (hidden && runner) postFrames(true);
    if (!hidden && runner) runner.shown();
  },
  keyDown: (message) =>
    carryOut(runner.keyDown(message.code, message.key, message.modifiers), message.repeat),
  keyUp: (message) => runner.keyUp(message.code, message.modifiers),
  press: (message) => carryOut(runner.press(message.code, message.key, message.modifiers), false),
  focusLost: () => runner.focusLost(),
  screenshot,
  // For tests: the picture, and the canvas's pixels.
  picture(message) {
    const bytes = runner.picture();
    postMessage({ type: 'picture', id: message.id, bytes }, [bytes.buffer]);
  },
  screen(message) {
    const image = runner.screen();
    postMessage({ type: 'screen', id: message.id, image }, [image.data.buffer]);
  },
};

onmessage = (event) => handlers[event.data.type](event.data);
