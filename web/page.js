// The page of one of the programs (vortenix.html, vortenix-auto.html,
// vortenix-fill.html): starts the program's WebAssembly module, shows its
// 640 x 350 picture sharp at 4:3, passes the keys, rings the bell, and shows
// the end. The module runs in the page's worker (program_worker.js), which
// draws into the canvas handed over to it; where the browser has no worker
// that can draw at the display's frames, or with the page's own parameter
// thread=main, it runs on this thread. Either way the module calls the page
// object of program_page.js.
//
// For tests: window.vortenixExitStatus holds the exit status once the
// program has ended; window.vortenixPicture() gives a promise of the
// picture (the one shown last, or the one the program ended with) as RGBA
// bytes, and window.vortenixScreen() one of the canvas's pixels (an
// ImageData); window.vortenixFramesDrawn() counts the frames the program
// has drawn (from the worker: as of its last yield when unpaced, else at
// most a tenth of a second behind; exact at prompts and once the page is
// hidden).
(() => {
  'use strict';

  const WIDTH = 640;
  const HEIGHT = 350;
  const program = document.body.dataset.program;

  const stage = document.getElementById('stage');
  const screen = document.getElementById('screen');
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

  // Where the program runs (below): its worker, or this thread.
  let place = null;

  // The largest 4:3 rectangle in the stage; the canvas's size in real
  // pixels goes to where it is drawn.
  let canvasWidth = screen.width;
  let canvasHeight = screen.height;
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
    canvasWidth = Math.max(1, Math.round(w * ratio));
    canvasHeight = Math.max(1, Math.round(h * ratio));
    if (place) place.resize(canvasWidth, canvasHeight);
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

  // Saves the picture as the window does: 1280 x 960, sharp at 4:3, drawn
  // where the canvas is.
  function saveScreenshot() {
    place.screenshot().then(download);
  }
  function download(blob) {
    const now = new Date();
    const name =
      `${program}-${now.getFullYear()}${twoDigits(now.getMonth() + 1)}` +
      `${twoDigits(now.getDate())}-${twoDigits(now.getHours())}` +
      `${twoDigits(now.getMinutes())}${twoDigits(now.getSeconds())}.png`;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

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

  // A key of the keyboard or of the page goes to the program, where it
  // runs; the page carries out its own commands that come back.
  function keyDown(code, key, modifiers, repeat) {
    unlockAudio();
    place.keyDown(code, key, modifiers, repeat);
  }
  function keyUp(code, modifiers) {
    place.keyUp(code, modifiers);
  }
  // One press and release, as from the page's own keys.
  function pressKey(code, key, modifiers) {
    if (!running) return;
    unlockAudio();
    place.press(code, key, modifiers);
  }
  // A command the program's keys gave: 1 fullscreen, 2 screenshot.
  function carryOut(command, repeat) {
    if (command === 1 && !repeat) toggleFullscreen();
    if (command === 2 && !repeat) saveScreenshot();
  }
  window.addEventListener('keydown', (event) => {
    if (!running || event.isComposing) return;
    // A device keyboard's key that names nothing: its text comes as input.
    if (event.key === 'Unidentified' || event.key === 'Process') return;
    event.preventDefault();
    keyDown(event.code, event.key, modifierBits(event), event.repeat);
  });
  window.addEventListener('keyup', (event) => {
    if (!running || event.key === 'Unidentified' || event.key === 'Process') return;
    event.preventDefault();
    keyUp(event.code, modifierBits(event));
  });
  window.addEventListener('blur', () => {
    if (running) place.focusLost();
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

  // The query of the page's address goes to the program as it is, less
  // the page's own parameter: thread=main runs the module on this thread.
  const items = window.location.search.replace(/^\?/, '').split('&');
  const onlyThisThread = items.includes('thread=main');
  const query = items.filter((item) => !item.startsWith('thread=')).join('&');

  let running = false;
  let framesDrawn = 0;
  const host = {
    bell: ringBell,
    speed(text) {
      speedText.textContent = text;
    },
    running(on) {
      running = on;
      if (!on) framesDrawn = 0;
    },
    ended(status, report) {
      showEnd(`${program} has ended with exit status ${status}.`, report);
      window.vortenixExitStatus = status;
    },
    refused(message) {
      showEnd(message, '');
      window.vortenixExitStatus = 2;
    },
    yielded() {},
    resting() {},
    hidden: () => document.hidden,
  };

  // The module on this thread, drawing into the page's canvas. Its script
  // is loaded only here: in the worker's place the worker loads it.
  function onThisThread() {
    const runner = vortenixProgramPage(screen, host);
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden) runner.shown();
    });
    let loaded = null;
    function loadModule() {
      if (!loaded) {
        loaded = new Promise((resolve, reject) => {
          const script = document.createElement('script');
          script.src = `${program}.js`;
          script.onload = resolve;
          script.onerror = reject;
          document.body.appendChild(script);
        });
      }
      return loaded;
    }
    return {
      start() {
        runner.resize(canvasWidth, canvasHeight);
        loadModule().then(() => runner.start(createVortenix, query));
      },
      resize: (width, height) => runner.resize(width, height),
      keyDown: (code, key, modifiers, repeat) =>
        carryOut(runner.keyDown(code, key, modifiers), repeat),
      keyUp: (code, modifiers) => runner.keyUp(code, modifiers),
      press: (code, key, modifiers) => carryOut(runner.press(code, key, modifiers), false),
      focusLost: () => runner.focusLost(),
      screenshot: () => runner.screenshot(),
      picture: () => Promise.resolve(runner.picture()),
      screen: () => Promise.resolve(runner.screen()),
      framesDrawn: () => runner.framesDrawn(),
    };
  }

  // The module in the worker, which has the canvas: the page posts what
  // happens here, the worker posts back what the document must do.
  function inWorker(worker) {
    const offscreen = screen.transferControlToOffscreen();
    let handedOver = false;
    // Answers the worker owes: id -> resolve.
    const owed = new Map();
    let nextId = 1;
    function ask(type) {
      return new Promise((resolve) => {
        const id = nextId++;
        owed.set(id, resolve);
        worker.postMessage({ type, id });
      });
    }
    function answer(message, value) {
      const resolve = owed.get(message.id);
      owed.delete(message.id);
      resolve(value);
    }
    let shot = null;
    const handlers = {
      bell: () => host.bell(),
      speed: (message) => host.speed(message.text),
      running: (message) => host.running(message.on),
      ended: (message) => host.ended(message.status, message.report),
      refused: (message) => host.refused(message.message),
      frames(message) {
        if (running) framesDrawn = message.frames;
      },
      fullscreen: () => toggleFullscreen(),
      screenshot(message) {
        if (shot) shot(message.blob);
        else download(message.blob);
        shot = null;
      },
      picture: (message) => answer(message, message.bytes),
      screen: (message) => answer(message, message.image),
    };
    worker.onmessage = (event) => handlers[event.data.type](event.data);
    worker.onerror = (event) => console.error(`the program's worker: ${event.message}`);
    document.addEventListener('visibilitychange', () =>
      worker.postMessage({ type: 'hidden', hidden: document.hidden }),
    );
    const post = (message) => worker.postMessage(message);
    return {
      start() {
        const message = {
          type: 'start',
          program,
          query,
          width: canvasWidth,
          height: canvasHeight,
          hidden: document.hidden,
        };
        if (handedOver) {
          post(message);
        } else {
          handedOver = true;
          message.canvas = offscreen;
          worker.postMessage(message, [offscreen]);
        }
      },
      resize(width, height) {
        if (handedOver) post({ type: 'size', width, height });
      },
      keyDown: (code, key, modifiers, repeat) => post({ type: 'keyDown', code, key, modifiers, repeat }),
      keyUp: (code, modifiers) => post({ type: 'keyUp', code, modifiers }),
      press: (code, key, modifiers) => post({ type: 'press', code, key, modifiers }),
      focusLost: () => post({ type: 'focusLost' }),
      screenshot() {
        return new Promise((resolve) => {
          shot = resolve;
          post({ type: 'screenshot' });
        });
      },
      picture: () => ask('picture'),
      screen: () => ask('screen'),
      framesDrawn: () => framesDrawn,
    };
  }

  // The worker where the browser can hand a canvas over and the worker can
  // draw into it at the display's frames (it says so first); else this
  // thread.
  function choosePlace() {
    if (onlyThisThread || typeof Worker !== 'function' || !screen.transferControlToOffscreen) {
      return Promise.resolve(onThisThread());
    }
    return new Promise((resolve) => {
      let worker = null;
      const instead = () => {
        if (worker) worker.terminate();
        resolve(onThisThread());
      };
      try {
        worker = new Worker('program_worker.js');
      } catch {
        instead();
        return;
      }
      worker.onerror = (event) => {
        event.preventDefault();
        instead();
      };
      worker.onmessage = (event) => {
        if (event.data.capable) resolve(inWorker(worker));
        else instead();
      };
    });
  }

  function start() {
    endPanel.hidden = true;
    delete window.vortenixExitStatus;
    running = false;
    framesDrawn = 0;
    place.start();
  }

  againButton.addEventListener('click', () => {
    againButton.blur();
    start();
  });

  window.vortenixPicture = () =>
    place ? place.picture() : Promise.resolve(new Uint8ClampedArray(WIDTH * HEIGHT * 4));
  window.vortenixScreen = () => place.screen();
  // The frames the running program has drawn, for the benchmarks.
  window.vortenixFramesDrawn = () => (place ? place.framesDrawn() : 0);

  layout();
  choosePlace().then((chosen) => {
    place = chosen;
    layout();
    start();
  });
})();
