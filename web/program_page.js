// The page object a program's module calls (Module.page) and the drawing of
// its picture into the canvas, wherever the module runs: in the page's
// worker (program_worker.js, the canvas an OffscreenCanvas) or, where a
// browser offers no such worker, on the page's own thread (page.js, the
// canvas the page's element). Both load this script as it is; it defines
// one function, vortenixProgramPage(canvas, host).
//
// host is what only the document can do, or wants to know:
//   bell(), speed(text), running(on) as a run starts and ends,
//   ended(status, report), refused(message), yielded(briefly) after each
//   wait of the module (briefly: after a brief yield, an unpaced run's),
//   resting() as the module begins a wait with no end in time (a prompt's
//   wait for a key, a hidden page's wait to be shown), hidden() whether
//   the page is hidden now.
// The object returned starts runs and passes keys, sizes and the page's
// being shown again to them.
function vortenixProgramPage(canvas, host) {
  'use strict';

  const WIDTH = 640;
  const HEIGHT = 350;
  // The canvas is opaque: the compositor need not blend it.
  const screenContext = canvas.getContext('2d', { alpha: false });

  // A canvas for the page's own drawing: the document's where there is a
  // document, else an offscreen one.
  function makeCanvas(width, height) {
    if (typeof document === 'undefined') return new OffscreenCanvas(width, height);
    const made = document.createElement('canvas');
    made.width = width;
    made.height = height;
    return made;
  }

  // The program scales the picture to the canvas itself (sharp at 4:3) and
  // hands over rectangles around what changed, which go into the canvas as
  // they are. The page draws it itself only when the program cannot (a new
  // size at a pause, after the end, the screenshot): from the picture at
  // its own size, enlarged by whole factors (nearest), then drawn smoothly
  // at 4:3. The picture at its own size is the program's while it runs
  // (livePicture, in its memory), else the copy kept at its end.
  const picture = new Uint8ClampedArray(WIDTH * HEIGHT * 4);
  let livePicture = 0;
  let screenImage = null;
  const pictureImage = new ImageData(picture, WIDTH, HEIGHT);
  const source = makeCanvas(WIDTH, HEIGHT);
  const sourceContext = source.getContext('2d', { alpha: false });
  const prescaled = makeCanvas(WIDTH, HEIGHT);
  const prescaledContext = prescaled.getContext('2d', { alpha: false });
  let showingPicture = false;

  let module = null;
  let session = 0;
  let codeBuffer = 0;
  let keyBuffer = 0;
  const bufferBytes = 64;

  function pictureBytes() {
    return livePicture ? module.HEAPU8.subarray(livePicture, livePicture + picture.length) : picture;
  }
  function loadSource() {
    pictureImage.data.set(pictureBytes());
    sourceContext.putImageData(pictureImage, 0, 0);
  }

  // Draws the picture sharp into a width x height context at 4:3.
  function drawSharp(context, width, height) {
    const fx = Math.max(1, Math.ceil(width / WIDTH));
    const fy = Math.max(1, Math.ceil(height / HEIGHT));
    if (prescaled.width !== WIDTH * fx || prescaled.height !== HEIGHT * fy) {
      prescaled.width = WIDTH * fx;
      prescaled.height = HEIGHT * fy;
    }
    prescaledContext.imageSmoothingEnabled = false;
    prescaledContext.drawImage(source, 0, 0, prescaled.width, prescaled.height);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';
    context.drawImage(prescaled, 0, 0, width, height);
  }

  function redraw() {
    if (showingPicture) {
      loadSource();
      drawSharp(screenContext, canvas.width, canvas.height);
    } else {
      screenContext.fillStyle = '#000';
      screenContext.fillRect(0, 0, canvas.width, canvas.height);
    }
  }

  // A brief yield: a message to ourselves comes back before the next
  // animation frame and, unlike a timeout, is not slowed down.
  const channel = new MessageChannel();
  let briefYieldDone = null;
  channel.port1.onmessage = () => {
    const done = briefYieldDone;
    briefYieldDone = null;
    done();
  };

  // The module goes on after a wait: the host hears of it first.
  function resumed(resolve, briefly) {
    host.yielded(briefly);
    resolve();
  }

  const page = {
    // Where the module runs: a worker's yields cost more.
    inWorker: typeof WorkerGlobalScope !== 'undefined',
    started(s) {
      session = s;
      if (!codeBuffer) {
        codeBuffer = module._malloc(bufferBytes);
        keyBuffer = module._malloc(bufferBytes);
      }
      host.running(true);
    },
    screenWidth: () => canvas.width,
    screenHeight: () => canvas.height,
    // Rectangles of the picture scaled to the canvas (width x height RGBA
    // at screenPixels) changed: count of them, each x, y, width, height
    // (32-bit) at boxes.
    present(pictureAt, screenPixels, width, height, boxes, count) {
      livePicture = pictureAt;
      showingPicture = true;
      // Scaled for a size the canvas no longer has: the next frame fits.
      if (width !== canvas.width || height !== canvas.height) return;
      const heap = module.HEAPU8.buffer;
      if (
        !screenImage ||
        screenImage.data.buffer !== heap ||
        screenImage.data.byteOffset !== screenPixels ||
        screenImage.width !== width ||
        screenImage.height !== height
      ) {
        screenImage = new ImageData(
          new Uint8ClampedArray(heap, screenPixels, width * height * 4),
          width,
          height,
        );
      }
      const box = module.HEAP32;
      for (let i = boxes >> 2, end = i + count * 4; i < end; i += 4) {
        screenContext.putImageData(screenImage, 0, 0, box[i], box[i + 1], box[i + 2], box[i + 3]);
      }
    },
    textMode(rgba) {
      livePicture = rgba;
      showingPicture = false;
      redraw();
    },
    pictureKept(rgba) {
      picture.set(module.HEAPU8.subarray(rgba, rgba + picture.length));
      livePicture = 0;
      screenImage = null;
    },
    bell: () => host.bell(),
    speed: (text) => host.speed(text),
    ended(status, report) {
      session = 0;
      host.running(false);
      host.ended(status, report);
    },
    refused(message) {
      session = 0;
      host.running(false);
      host.refused(message);
    },
    animationFrameTime: 0,
    // The display's next frame. A hidden page waits until it is shown
    // first: a worker's animation frames may go on while nothing is seen.
    whenShown: null,
    animationFrame() {
      return new Promise((resolve) => {
        const frame = () =>
          requestAnimationFrame((time) => {
            page.animationFrameTime = time;
            resumed(resolve, false);
          });
        if (host.hidden()) {
          page.whenShown = frame;
          host.resting();
        } else {
          frame();
        }
      });
    },
    // A prompt's wait: until the page passes on its next key, with no
    // work meanwhile.
    pendingInput: null,
    input() {
      return new Promise((resolve) => {
        page.pendingInput = () => resumed(resolve, false);
        host.resting();
      });
    },
    inputArrived() {
      const resolve = page.pendingInput;
      page.pendingInput = null;
      if (resolve) resolve();
    },
    briefYield() {
      // A hidden page shows nothing: an unpaced run waits until it is seen
      // again instead of taking a core.
      if (host.hidden()) return page.animationFrame();
      return new Promise((resolve) => {
        briefYieldDone = () => resumed(resolve, true);
        channel.port2.postMessage(0);
      });
    },
  };

  // A key went down: the page's own command for it (1 fullscreen,
  // 2 screenshot; 0 none).
  function keyDown(code, key, modifiers) {
    module.stringToUTF8(code, codeBuffer, bufferBytes);
    module.stringToUTF8(key, keyBuffer, bufferBytes);
    const command = module._vortenix_key_down(session, codeBuffer, keyBuffer, modifiers);
    page.inputArrived();
    return command;
  }
  function keyUp(code, modifiers) {
    module.stringToUTF8(code, codeBuffer, bufferBytes);
    module._vortenix_key_up(session, codeBuffer, modifiers);
    page.inputArrived();
  }

  return {
    // A new run of the module that createModule (the module script's
    // factory) makes, with the page's query as its one argument.
    start(createModule, query) {
      page.pendingInput = null;
      page.whenShown = null;
      showingPicture = false;
      livePicture = 0;
      screenImage = null;
      session = 0;
      redraw();
      // The object handed in becomes the module itself, so that the calls
      // from main (which runs before the promise settles) find its memory.
      module = { page, arguments: [query] };
      codeBuffer = 0;
      keyBuffer = 0;
      createModule(module);
    },
    running: () => session !== 0,
    // The page is seen again (host.hidden() says so now).
    shown() {
      const frame = page.whenShown;
      page.whenShown = null;
      if (frame) frame();
    },
    // The canvas's size in real pixels; the picture drawn again at it.
    resize(width, height) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      redraw();
    },
    keyDown: (code, key, modifiers) => (session ? keyDown(code, key, modifiers) : 0),
    keyUp(code, modifiers) {
      if (session) keyUp(code, modifiers);
    },
    // One press and release, as from the page's own keys.
    press(code, key, modifiers) {
      if (!session) return 0;
      const command = keyDown(code, key, modifiers);
      if (session) keyUp(code, modifiers);
      return command;
    },
    focusLost() {
      if (session) module._vortenix_focus_lost(session);
    },
    // A copy of the picture (640 x 350 RGBA): the one shown last, or the
    // one the program ended with.
    picture: () => new Uint8ClampedArray(pictureBytes()),
    // The canvas's pixels as they are.
    screen: () => screenContext.getImageData(0, 0, canvas.width, canvas.height),
    framesDrawn: () => (session ? module._vortenix_frames_drawn(session) : 0),
    // The picture as the window saves it: a PNG of 1280 x 960, sharp at
    // 4:3.
    screenshot() {
      const shot = makeCanvas(1280, 960);
      loadSource();
      drawSharp(shot.getContext('2d'), shot.width, shot.height);
      if (shot.convertToBlob) return shot.convertToBlob({ type: 'image/png' });
      return new Promise((resolve) => shot.toBlob(resolve, 'image/png'));
    },
  };
}
