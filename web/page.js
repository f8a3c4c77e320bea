// The page of one of the programs (vortenix.html, vortenix-auto.html,
// vortenix-fill.html): starts the program's WebAssembly module, shows its
// 640 x 350 picture sharp at 4:3, passes the keys, rings the bell, and shows
// the end. The module calls the functions of `page` below (Module.page).
//
// For tests: window.vortenixExitStatus holds the exit status once the
// program has ended, and window.vortenixPicture() returns the picture
// (the one shown last, or the one the program ended with) as RGBA bytes;
// window.vortenixFramesDrawn() counts the frames the program has drawn.
(() => {
  'use strict';

  const WIDTH = 640;
  const HEIGHT = 350;
  const program = document.body.dataset.program;

  const stage = document.getElementById('stage');
  const screen = document.getElementById('screen');
  // The canvases are opaque: the compositor need not blend them.
  const screenContext = screen.getContext('2d', { alpha: false });
  const endPanel = document.getElementById('end');
  const endText = document.getElementById('end-text');
  const endReport = document.getElementById('end-report');
  const againButton = document.getElementById('again');
  const fullscreenButton = document.getElementById('fullscreen');
  const screenshotButton = document.getElementById('screenshot');
  const speedText = document.getElementById('speed');
  const bar = document.getElementById('bar');
  const menuButton = document.getElementById('menu-button');
  const keysRow = document.getElementById('keys');
  const typing = document.getElementById('typing');
  const typingButton = document.getElementById('typing-button');

  // A touch screen gets the row of keys under the picture.
  const touch =
    navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;
  document.body.classList.toggle('touch', touch);

  // The program scales the picture to the canvas itself (sharp at 4:3)
  // and hands over rectangles around what changed, which go into the
  // canvas as they are. The page draws it itself only when the program cannot (a new size
  // at a pause, after the end, the screenshot): from the picture at its
  // own size, enlarged by whole factors (nearest), then drawn smoothly at
  // 4:3. The picture at its own size is the program's while it runs
  // (livePicture, in its memory), else the copy kept at its end.
  const picture = new Uint8ClampedArray(WIDTH * HEIGHT * 4);
  let livePicture = 0;
  let screenImage = null;
  const pictureImage = new ImageData(picture, WIDTH, HEIGHT);
  const source = document.createElement('canvas');
  source.width = WIDTH;
  source.height = HEIGHT;
  const sourceContext = source.getContext('2d', { alpha: false });
  const prescaled = document.createElement('canvas');
  const prescaledContext = prescaled.getContext('2d', { alpha: false });
  let showingPicture = false;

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

  // The largest 4:3 rectangle in the stage, in real pixels.
  function layout() {
    const box = stage.getBoundingClientRect();
    let w = box.width;
    let h = (w * 3) / 4;
    if (h > box.height) {
      h = box.height;
      w = (h * 4) / 3;
    }
    screen.style.width = `${w}px`;
    screen.style.height = `${h}px`;
    const ratio = window.devicePixelRatio || 1;
    const pw = Math.max(1, Math.round(w * ratio));
    const ph = Math.max(1, Math.round(h * ratio));
    if (screen.width !== pw || screen.height !== ph) {
      screen.width = pw;
      screen.height = ph;
    }
    redraw();
  }

  function redraw() {
    if (showingPicture) {
      loadSource();
      drawSharp(screenContext, screen.width, screen.height);
    } else {
      screenContext.fillStyle = '#000';
      screenContext.fillRect(0, 0, screen.width, screen.height);
    }
  }

  new ResizeObserver(layout).observe(stage);
  window.addEventListener('resize', layout);

  // The bell: a short square tone through Web Audio, which a page may only
  // start once the user has pressed a key. The audio context is suspended
  // between tones: a running one renders silence all the time, and would
  // keep the browser's audio service busy while nothing rings.
  let audio = null;
  let audioRest = 0;
  function unlockAudio() {
    if (audio || !window.AudioContext) return;
    audio = new AudioContext();
    audio.suspend();
  }
  function ringBell() {
    if (!audio) return;
    clearTimeout(audioRest);
    audio.resume().then(() => {
      const start = audio.currentTime;
      const tone = audio.createOscillator();
      const gain = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 800;
      gain.gain.setValueAtTime(0, start);
      gain.gain.linearRampToValueAtTime(0.08, start + 0.005);
      gain.gain.setValueAtTime(0.08, start + 0.195);
      gain.gain.linearRampToValueAtTime(0, start + 0.2);
      tone.connect(gain).connect(audio.destination);
      tone.start(start);
      tone.stop(start + 0.2);
      clearTimeout(audioRest);
      audioRest = setTimeout(() => audio.suspend(), 400);
    });
  }

  // Fullscreen shows the picture alone; on a touch screen the keys stay
  // with it. Where the browser offers no fullscreen, there is no button.
  const fullscreenTarget = touch ? document.documentElement : stage;
  fullscreenButton.hidden = !(document.fullscreenEnabled && fullscreenTarget.requestFullscreen);
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (!fullscreenButton.hidden) {
      fullscreenTarget.requestFullscreen().catch(() => {});
    }
  }

  function twoDigits(n) {
    return String(n).padStart(2, '0');
  }

  // Saves the picture as the window does: 1280 x 960, sharp at 4:3.
  function saveScreenshot() {
    const shot = document.createElement('canvas');
    shot.width = 1280;
    shot.height = 960;
    loadSource();
    drawSharp(shot.getContext('2d'), shot.width, shot.height);
    const now = new Date();
    const name =
      `${program}-${now.getFullYear()}${twoDigits(now.getMonth() + 1)}` +
      `${twoDigits(now.getDate())}-${twoDigits(now.getHours())}` +
      `${twoDigits(now.getMinutes())}${twoDigits(now.getSeconds())}.png`;
    shot.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, 'image/png');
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

  let module = null;
  let session = 0;
  let codeBuffer = 0;
  let keyBuffer = 0;
  const bufferBytes = 64;

  const page = {
    started(s) {
      session = s;
      if (!codeBuffer) {
        codeBuffer = module._malloc(bufferBytes);
        keyBuffer = module._malloc(bufferBytes);
      }
    },
    screenWidth: () => screen.width,
    screenHeight: () => screen.height,
    // Rectangles of the picture scaled to the canvas (width x height RGBA
    // at screenPixels) changed: count of them, each x, y, width, height
    // (32-bit) at boxes.
    present(pictureAt, screenPixels, width, height, boxes, count) {
      livePicture = pictureAt;
      showingPicture = true;
      // Scaled for a size the canvas no longer has: the next frame fits.
      if (width !== screen.width || height !== screen.height) return;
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
    bell: ringBell,
    speed(text) {
      speedText.textContent = text;
    },
    ended(status, report) {
      session = 0;
      showEnd(`${program} has ended with exit status ${status}.`, report);
      window.vortenixExitStatus = status;
    },
    refused(message) {
      session = 0;
      showEnd(message, '');
      window.vortenixExitStatus = 2;
    },
    animationFrameTime: 0,
    animationFrame() {
      return new Promise((resolve) =>
        requestAnimationFrame((time) => {
          page.animationFrameTime = time;
          resolve();
        }),
      );
    },
    // A prompt's wait: until the page passes on its next key, with no
    // work meanwhile.
    pendingInput: null,
    input() {
      return new Promise((resolve) => {
        page.pendingInput = resolve;
      });
    },
    inputArrived() {
      const resolve = page.pendingInput;
      page.pendingInput = null;
      if (resolve) resolve();
    },
    briefYield() {
      // A hidden page shows nothing: an unpaced run waits until it is seen
      // again (animation frames stop meanwhile) instead of taking a core.
      if (document.hidden) return page.animationFrame();
      return new Promise((resolve) => {
        briefYieldDone = resolve;
        channel.port2.postMessage(0);
      });
    },
  };

  function showEnd(text, report) {
    endText.textContent = text;
    endReport.textContent = report;
    endReport.hidden = report === '';
    endPanel.hidden = false;
    againButton.focus();
  }

  function modifierBits(event) {
    return (
      (event.shiftKey ? 1 : 0) |
      (event.ctrlKey ? 2 : 0) |
      (event.altKey ? 4 : 0) |
      (event.getModifierState('AltGraph') ? 8 : 0) |
      (event.getModifierState('NumLock') ? 16 : 0)
    );
  }

  // A key of the keyboard or of the page goes to the program; the page
  // carries out its own commands (1 fullscreen, 2 screenshot).
  function keyDown(code, key, modifiers, repeat) {
    unlockAudio();
    module.stringToUTF8(code, codeBuffer, bufferBytes);
    module.stringToUTF8(key, keyBuffer, bufferBytes);
    const command = module._vortenix_key_down(session, codeBuffer, keyBuffer, modifiers);
    if (command === 1 && !repeat) toggleFullscreen();
    if (command === 2 && !repeat) saveScreenshot();
    page.inputArrived();
  }
  function keyUp(code, modifiers) {
    module.stringToUTF8(code, codeBuffer, bufferBytes);
    module._vortenix_key_up(session, codeBuffer, modifiers);
    page.inputArrived();
  }
  // One press and release, as from the page's own keys.
  function pressKey(code, key, modifiers) {
    if (!session) return;
    keyDown(code, key, modifiers, false);
    if (session) keyUp(code, modifiers);
  }

  window.addEventListener('keydown', (event) => {
    if (!session || event.isComposing) return;
    // A device keyboard's key that names nothing: its text comes as input.
    if (event.key === 'Unidentified' || event.key === 'Process') return;
    event.preventDefault();
    keyDown(event.code, event.key, modifierBits(event), event.repeat);
  });
  window.addEventListener('keyup', (event) => {
    if (!session || event.key === 'Unidentified' || event.key === 'Process') return;
    event.preventDefault();
    keyUp(event.code, modifierBits(event));
  });
  window.addEventListener('blur', () => {
    if (session) module._vortenix_focus_lost(session);
  });

  // A tap on the picture: ENTER, which starts the program at its prompt
  // and is a key like any other once it runs.
  screen.addEventListener('click', () => pressKey('Enter', 'Enter', 0));

  // The keys row: a press never takes the focus from the typing field.
  keysRow.addEventListener('pointerdown', (event) => {
    if (event.target.closest('button')) event.preventDefault();
  });
  for (const button of keysRow.querySelectorAll('button[data-code]')) {
    button.addEventListener('click', () =>
      pressKey(button.dataset.code, button.dataset.key, button.dataset.ctrl ? 2 : 0),
    );
  }
  // The device's keyboard types into a field of its own: its characters,
  // Backspace and its Enter become the program's keys, the field stays
  // empty.
  function typeText(text) {
    for (const character of text) {
      if (character === '\n') pressKey('Enter', 'Enter', 0);
      else pressKey('', character, 0);
    }
  }
  typing.addEventListener('beforeinput', (event) => {
    if (event.isComposing) return;
    switch (event.inputType) {
      case 'insertText':
      case 'insertReplacementText':
        typeText(event.data || '');
        break;
      case 'insertLineBreak':
      case 'insertParagraph':
        pressKey('Enter', 'Enter', 0);
        break;
      case 'deleteContentBackward':
        pressKey('Backspace', 'Backspace', 0);
        break;
      default:
        return;
    }
    event.preventDefault();
  });
  // What a composing keyboard put into the field after all.
  typing.addEventListener('input', (event) => {
    if (event.isComposing || typing.value === '') return;
    const text = typing.value;
    typing.value = '';
    typeText(text);
  });
  typing.addEventListener('compositionend', () => {
    const text = typing.value;
    typing.value = '';
    typeText(text);
  });
  function showTyping(on) {
    typingButton.setAttribute('aria-pressed', String(on));
  }
  typing.addEventListener('focus', () => showTyping(true));
  typing.addEventListener('blur', () => showTyping(false));
  typingButton.addEventListener('click', () => {
    if (document.activeElement === typing) typing.blur();
    else typing.focus();
  });

  // The compact menu of a narrow screen.
  function openMenu(open) {
    bar.classList.toggle('open', open);
    menuButton.setAttribute('aria-expanded', String(open));
  }
  menuButton.addEventListener('click', () => {
    menuButton.blur();
    openMenu(!bar.classList.contains('open'));
  });
  document.addEventListener('click', (event) => {
    if (!bar.contains(event.target)) openMenu(false);
  });

  fullscreenButton.addEventListener('click', () => {
    fullscreenButton.blur();
    openMenu(false);
    toggleFullscreen();
  });
  screenshotButton.addEventListener('click', () => {
    screenshotButton.blur();
    openMenu(false);
    saveScreenshot();
  });
  document.addEventListener('fullscreenchange', layout);

  // The query of the page's address goes to the program as it is.
  const query = window.location.search.replace(/^\?/, '');

  function start() {
    page.pendingInput = null;
    endPanel.hidden = true;
    delete window.vortenixExitStatus;
    showingPicture = false;
    livePicture = 0;
    screenImage = null;
    redraw();
    // The object handed in becomes the module itself, so that the calls
    // from main (which runs before the promise settles) find its memory.
    module = { page, arguments: [query] };
    codeBuffer = 0;
    keyBuffer = 0;
    createVortenix(module);
  }

  againButton.addEventListener('click', () => {
    againButton.blur();
    start();
  });

  window.vortenixPicture = () => new Uint8ClampedArray(pictureBytes());
  // The frames the running program has drawn, for the benchmarks.
  window.vortenixFramesDrawn = () => (session ? module._vortenix_frames_drawn(session) : 0);

  layout();
  start();
})();
