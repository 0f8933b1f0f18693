// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the game: the clock, the canvas, the keys, the menu bar, the boxes, the
// sound and the store. The game itself is in gorbin.wasm, driven through the exports of
// WebMain.cpp; see the top of that file for how calls that wait work.
'use strict';

var Module = (function () {
  const TICKS_PER_SECOND = 60;
  const TICK_MS = 1000 / TICKS_PER_SECOND;
  const FULL_WIDTH = 640, FULL_HEIGHT = 480;  // the display the game sees in full screen
  const DO_FULL_SCREEN = 1, DO_STRETCH = 16;
  const VOICES = 32;
  const STORE_ITEM = 'gorbin.registry';
  const SNAPSHOT_ITEM = 'gorbin.snapshots';
  const BUTTONS = ['OK', 'Cancel', 'Abort', 'Retry', 'Ignore', 'Yes', 'No'];  // MsgButton's order
  const ICONS = ['error', 'warning', 'information', 'confirmation'];  // MsgKind's order

  const $ = (id) => document.getElementById(id);
  let M = null;  // the module, once it runs

  // ---- the calls into the game ------------------------------------------------------------

  // A call that may wait (a box, a wave with waiting) goes through ccall's async mode; no
  // second such call starts while one sleeps, and the modal dialog keeps the player out.
  // Every other call goes to the export directly: a ccall made while a call sleeps would take
  // over the sleeping call's promise, which then never settles.
  let waiting = false;
  function commandCall(name, types, args) {
    if (!M || waiting || M._gorbin_asleep()) return Promise.resolve(0);
    waiting = true;
    return Promise.resolve(M.ccall(name, 'number', types, args, { async: true }))
      .finally(() => { waiting = false; afterCommand(); });
  }

  // Calls `exported` with the strings as C strings, then the numbers.
  function callWithStrings(exported, strings, ...numbers) {
    const pointers = strings.map((text) => {
      const size = M.lengthBytesUTF8(text) + 1;
      const p = M._malloc(size);
      M.stringToUTF8(text, p, size);
      return p;
    });
    try {
      return exported(...pointers, ...numbers);
    } finally {
      pointers.forEach((p) => M._free(p));
    }
  }
  const heldKey = (code, down) => callWithStrings(M._gorbin_held_key, [code], down ? 1 : 0);

  // The same with the strings as the game's 8-bit Western characters: a character Latin-1
  // has no place for becomes '?', as the desktop's edits make it.
  function callWithLatin1(exported, strings, ...numbers) {
    const pointers = strings.map((text) => {
      const p = M._malloc(text.length + 1);
      for (let i = 0; i < text.length; i++) {
        const c = text.charCodeAt(i);
        M.HEAPU8[p + i] = c < 256 ? c : 63;
      }
      M.HEAPU8[p + text.length] = 0;
      return p;
    });
    try {
      return exported(...pointers, ...numbers);
    } finally {
      pointers.forEach((p) => M._free(p));
    }
  }

  // A modal window of the page is up (a box or the mail window): the game's keys stay away.
  const modalOpen = () => $('box').open || $('mail').open || $('controls').open;

  // ---- the canvas ----------------------------------------------------------------------------

  const canvas = $('screen'), area = $('area');
  const context = canvas.getContext('2d', { alpha: false });
  const surface = document.createElement('canvas');
  const surfaceContext = surface.getContext('2d');
  let lastOptions = 0, surfaceImage = null, drawnOnce = false;

  function present(rgba, width, height, options) {
    if (surface.width !== width || surface.height !== height || !surfaceImage) {
      surface.width = width; surface.height = height;
      surfaceImage = surfaceContext.createImageData(width, height);
    }
    surfaceImage.data.set(rgba);
    surfaceContext.putImageData(surfaceImage, 0, 0);
    lastOptions = options;
    draw();
    if (!drawnOnce) { drawnOnce = true; page.firstFrameAt = performance.now(); }
  }

  // Fits the surface into the area: by whole numbers with crisp pixels, or stretched over it.
  function draw() {
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(area.clientWidth * dpr)), h = Math.max(1, Math.round(area.clientHeight * dpr));
    if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
    context.imageSmoothingEnabled = false;
    context.fillStyle = '#000';
    context.fillRect(0, 0, w, h);
    if (!surface.width) return;
    const stretch = (lastOptions & DO_STRETCH) !== 0;
    if (lastOptions & DO_FULL_SCREEN) {
      // A 640 x 480 display letterboxed 4:3: the surface stretched over it or centred on it.
      const s = Math.min(w / FULL_WIDTH, h / FULL_HEIGHT);
      const dw = FULL_WIDTH * s, dh = FULL_HEIGHT * s, dx = (w - dw) / 2, dy = (h - dh) / 2;
      if (stretch) context.drawImage(surface, dx, dy, dw, dh);
      else context.drawImage(surface, Math.round(dx + (FULL_WIDTH - surface.width) / 2 * s),
                             Math.round(dy + (FULL_HEIGHT - surface.height) / 2 * s),
                             Math.round(surface.width * s), Math.round(surface.height * s));
    } else if (stretch) {
      context.drawImage(surface, 0, 0, w, h);
    } else {
      const scale = Math.max(1, Math.floor(Math.min(w / surface.width, h / surface.height)));
      const sw = surface.width * scale, sh = surface.height * scale;
      context.drawImage(surface, Math.floor((w - sw) / 2), Math.floor((h - sh) / 2), sw, sh);
    }
  }
  window.addEventListener('resize', draw);

  // The game's window arithmetic: the page has no frame, and its client area is what the game
  // last asked for (the canvas shows it scaled to the page).
  let client = { width: 355, height: 338 };

  // Full screen needs a gesture: a saved FullScreen waits for the first key or click.
  let wantFullScreen = false;
  function displayOptions(options) {
    lastOptions = options;
    wantFullScreen = (options & DO_FULL_SCREEN) !== 0;
    syncFullScreen();
  }
  function syncFullScreen() {
    const inFull = !!document.fullscreenElement;
    if (wantFullScreen && !inFull && navigator.userActivation && navigator.userActivation.isActive)
      $('game').requestFullscreen().catch(() => {});
    else if (!wantFullScreen && inFull) document.exitFullscreen().catch(() => {});
  }

  // The browser's own Escape left full screen. Between games the option goes off with it, as
  // the menu command would do; during a game the page stays out of full screen until the
  // option is set again (the game goes on drawn letterboxed in the page).
  document.addEventListener('fullscreenchange', () => {
    if (document.fullscreenElement || !wantFullScreen || !M) return;
    wantFullScreen = false;
    const entry = menuItems.find((i) => i.data.caption === 'FullScreen');
    if (entry && entry.data.checked && !RUNNING_STATES.has(M._gorbin_game_state())) runMenuItem(entry.data);
  });

  // ---- the clock -----------------------------------------------------------------------------

  // 60 ticks a second whatever the display's refresh: each animation frame runs the ticks
  // whose time has come; a tick's lag is the whole milliseconds since the last tick that ran.
  let clockMs = 0, lastFrameAt = null, lastTickMs = null, stopped = false;
  const stats = { ticks: 0, turnedAway: 0, sounds: 0, music: null, volume: 100 };  // music: the tune sounding

  function frame(now) {
    if (stopped) return;
    requestAnimationFrame(frame);
    if (lastFrameAt === null) { lastFrameAt = now; return; }
    // Held (a wave with waiting, a hidden tab): the time passes without ticks, and the first
    // tick after it gets the whole time as its lag, as after the desktop's stalls.
    if (hiddenPause || M._gorbin_clock_held()) return;
    let due = now - lastFrameAt;
    lastFrameAt = now;
    // After a long stall (a hidden tab, a debugger) the clock picks up from now instead of
    // running a burst of ticks to catch up.
    if (due > 4 * TICK_MS) { clockMs += due - TICK_MS; due = TICK_MS; }
    pending += due;
    while (pending >= TICK_MS && !stopped) {
      pending -= TICK_MS;
      clockMs += TICK_MS;
      tick();
    }
  }
  let pending = 0;

  // Game controllers with the standard mapping, read before each tick.
  function pollPads() {
    if (!navigator.getGamepads) return;
    const listening = !modalOpen() && !document.hidden;
    for (const pad of navigator.getGamepads()) {
      if (!pad || pad.mapping !== 'standard' || pad.index > 15) continue;
      let buttons = 0;
      pad.buttons.forEach((b, i) => { if (b.pressed && i < 32) buttons |= 1 << i; });
      if (listening) M._gorbin_pad(pad.index, buttons >>> 0, pad.axes[0] || 0, pad.axes[1] || 0, pad.axes[2] || 0, pad.axes[3] || 0);
    }
  }
  window.addEventListener('gamepadconnected', startAudio);

  function tick() {
    pollPads();
    const nowMs = Math.floor(clockMs);
    const lag = lastTickMs === null ? Math.floor(TICK_MS) : Math.max(1, nowMs - lastTickMs);
    if (M._gorbin_tick(lag)) { lastTickMs = nowMs; stats.ticks++; } else stats.turnedAway++;
    if (stats.ticks % 10 === 0) syncMenu();
    if (M._gorbin_closed()) ended();
  }

  // ---- keys ----------------------------------------------------------------------------------

  const held = new Set();  // codes of the keys holding a state
  const RUNNING_STATES = new Set([0, 7, 8, 11]);  // playing, stage clear, game over, initials

  function releaseKeys() {
    if (!M) return;
    for (const code of held) heldKey(code, false);
    held.clear();
    M._gorbin_keys_released();
    M._gorbin_pads_released();
  }

  // Keys the browser would act on that the game uses: they do nothing else on the page.
  const PAGE_KEYS = new Set(['Space', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown',
                             'Home', 'End', 'Backspace', 'Tab', 'Enter', 'NumpadEnter', 'F1', 'F2', 'F3',
                             'F12', 'Slash', 'Quote']);

  function onKeyDown(e) {
    startAudio();
    syncFullScreen();
    if (!M || modalOpen() || gameEnded) return;
    if (menuOpen() && e.code === 'Escape') { closeMenus(); e.preventDefault(); return; }
    // The window's own keys, as on the desktop: F1 opens the help as Help, Contents does; F11
    // and Alt+Enter switch full screen, but only between games (the command ends a running
    // game without asking). Either way the keys stay away from the game.
    if (e.code === 'F1' || e.code === 'F11' || (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter'))) {
      e.preventDefault();
      if (e.repeat) return;
      const caption = e.code === 'F1' ? 'Contents' : 'FullScreen';
      const entry = menuItems.find((i) => i.data.caption === caption);
      if (entry && (caption === 'Contents' || !RUNNING_STATES.has(M._gorbin_game_state()))) runMenuItem(entry.data);
      return;
    }
    const item = shortcutItem(e);
    if (item) {
      e.preventDefault();
      if (!e.repeat) runMenuItem(item);
      return;
    }
    if (e.ctrlKey || e.altKey || e.metaKey) return;  // the browser's own shortcuts
    if (!e.repeat && !held.has(e.code) &&
        heldKey(e.code, true))
      held.add(e.code);
    // Held keys repeat for the typing screens, as they do on every desktop. A typed key may
    // show a box (a wrong level code): it is a call that may wait.
    commandCall('gorbin_typed_key', ['string', 'string'], [e.code, e.key]);
    if (held.has(e.code) || PAGE_KEYS.has(e.code) || /^(Key|Digit|Numpad)/.test(e.code)) e.preventDefault();
  }

  function onKeyUp(e) {
    if (!M || !held.has(e.code)) return;
    held.delete(e.code);
    heldKey(e.code, false);
    e.preventDefault();
  }

  // ---- the menu bar ----------------------------------------------------------------------------

  const bar = $('menubar');
  let menuItems = [];  // [{ data, element }] for every command item, in order

  function buildMenu() {
    bar.textContent = '';
    menuItems = [];
    const menus = JSON.parse(M.UTF8ToString(M._gorbin_menu()));
    for (const menu of menus) {
      const top = document.createElement('div');
      top.className = 'menu';
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = menu.caption;
      button.addEventListener('mousedown', (e) => {
        e.preventDefault();
        const open = top.classList.contains('open');
        closeMenus();
        if (!open) top.classList.add('open');
      });
      button.addEventListener('mouseenter', () => {
        if (menuOpen() && !top.classList.contains('open')) { closeMenus(); top.classList.add('open'); }
      });
      top.appendChild(button);
      top.appendChild(buildItems(menu.items));
      bar.appendChild(top);
    }
    syncMenu();
  }

  function buildItems(items) {
    const list = document.createElement('div');
    list.className = 'items';
    for (const item of items) {
      if (item.caption === '-') {
        const line = document.createElement('div');
        line.className = 'separator';
        list.appendChild(line);
        continue;
      }
      const row = document.createElement('div');
      row.className = 'item';
      row.innerHTML = '<span class="check"></span><span class="caption"></span><span class="shortcut"></span>';
      row.querySelector('.caption').textContent = item.caption;
      row.querySelector('.shortcut').textContent = item.shortcut;
      if (item.items.length) {
        row.classList.add('sub');
        row.appendChild(buildItems(item.items));
        row.addEventListener('mouseenter', () => row.classList.add('open'));
        row.addEventListener('mouseleave', () => row.classList.remove('open'));
      } else {
        const entry = { data: item, element: row };
        menuItems.push(entry);
        row.addEventListener('mouseup', () => {
          if (entry.data.enabled) { closeMenus(); runMenuItem(entry.data); }
        });
      }
      list.appendChild(row);
    }
    return list;
  }

  // Marks and enabled states as the game has them now; the items come in the same order.
  function syncMenu() {
    if (!M) return;
    const flat = [];
    const walk = (items) => { for (const i of items) { if (i.items.length) walk(i.items); else if (i.caption !== '-') flat.push(i); } };
    walk(JSON.parse(M.UTF8ToString(M._gorbin_menu())));
    flat.forEach((item, n) => {
      const entry = menuItems[n];
      if (!entry) return;
      entry.data = item;
      entry.element.classList.toggle('disabled', !item.enabled);
      entry.element.querySelector('.check').textContent = item.checkable && item.checked ? '\u2713' : '';
    });
  }

  function menuOpen() { return !!bar.querySelector('.open'); }
  function closeMenus() { for (const open of bar.querySelectorAll('.open')) open.classList.remove('open'); }
  document.addEventListener('mousedown', (e) => { if (!bar.contains(e.target)) closeMenus(); });

  function runMenuItem(item) {
    if (!item.enabled) return;
    startAudio();
    commandCall('gorbin_menu_command', ['string'], [item.caption]);
  }

  // "Ctrl+Q", "F12": the item whose shortcut the key is.
  function shortcutItem(e) {
    for (const { data } of menuItems) {
      if (!data.shortcut || !data.enabled) continue;
      const parts = data.shortcut.split('+');
      const key = parts.pop();
      const ctrl = parts.includes('Ctrl'), alt = parts.includes('Alt'), shift = parts.includes('Shift');
      if (ctrl !== e.ctrlKey || alt !== e.altKey || shift !== e.shiftKey) continue;
      const code = key.length === 1 ? (/[0-9]/.test(key) ? 'Digit' + key : 'Key' + key.toUpperCase()) : key;
      if (e.code === code) return data;
    }
    return null;
  }

  function afterCommand() {
    syncMenu();
    document.title = M ? page.latin1(M._gorbin_caption()) : document.title;
    if (M && M._gorbin_closed()) ended();
  }

  // ---- boxes ---------------------------------------------------------------------------------

  let focusBeforeBox = null;
  function showBox(text, kind, buttonNames) {
    releaseKeys();
    closeMenus();
    const box = $('box');
    focusBeforeBox = document.activeElement;
    box.querySelector('.box-text').textContent = text.replace(/\r\n/g, '\n');
    box.querySelector('.box-icon').className = 'box-icon ' + (ICONS[kind] || '');
    const row = box.querySelector('.box-buttons');
    row.textContent = '';
    const names = buttonNames.split(',');
    for (const name of names) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = name;
      b.addEventListener('click', () => answer(name));
      row.appendChild(b);
    }
    // Closed without a button (Escape): Cancel if the box has it, else its last button.
    box.oncancel = (e) => { e.preventDefault(); answer(names.includes('Cancel') ? 'Cancel' : names[names.length - 1]); };
    box.showModal();
    row.firstChild.focus();
  }

  function answer(name) {
    $('box').close();
    M._gorbin_answer_box(BUTTONS.indexOf(name));
    // Back where the player was: the mail window's control, or the game.
    (focusBeforeBox && $('mail').contains(focusBeforeBox) && $('mail').open ? focusBeforeBox : area).focus();
  }

  // ---- the mail window -----------------------------------------------------------------------

  // The game's table of its controls, placed in pixels as on the desktop; what the player types
  // goes into the game's form as it happens, and a click is queued for the window's wait.
  const SVG = 'http://www.w3.org/2000/svg';
  const PICTURES = {
    // A letter on its way, with a star for the scores it carries.
    Image1: '<rect x="3.5" y="14.5" width="42" height="28" fill="#faf8ec" stroke="#46465a" stroke-width="1.5"/>' +
      '<path d="M3.5 14.5 L24.5 30.5 L45.5 14.5" fill="none" stroke="#46465a" stroke-width="1.5"/>' +
      '<path d="M37 2 L39.6 8.4 L46.5 8.9 L41.2 13.3 L42.9 20 L37 16.4 L31.1 20 L32.8 13.3 L27.5 8.9 L34.4 8.4 Z" ' +
      'fill="#ffc828" stroke="#966400"/>',
    // A round stop sign; clicking it closes the window.
    Image3: '<circle cx="12.5" cy="12.5" r="11" fill="#c81e1e" stroke="#780000"/>' +
      '<path d="M8 8 L17 17 M17 8 L8 17" stroke="#fff" stroke-width="3" stroke-linecap="round"/>',
  };

  function showForm(form) {
    releaseKeys();
    closeMenus();
    const win = $('mail');
    win.textContent = '';
    win.setAttribute('aria-label', form.caption);
    win.style.width = form.width + 'px';
    win.style.height = form.height + 'px';
    const pages = {};
    let first = null;
    for (const c of form.controls) {
      if (!pages[c.page]) {
        pages[c.page] = document.createElement('div');
        pages[c.page].className = 'mail-page';
        pages[c.page].dataset.page = c.page;
        win.appendChild(pages[c.page]);
      }
      const element = mailControl(c, form.values);
      element.id = 'mail-' + c.name;
      element.style.left = c.x + 'px';
      element.style.top = c.y + 'px';
      if (c.width) { element.style.width = c.width + 'px'; element.style.height = c.height + 'px'; }
      if (c.heading) { element.classList.add('heading'); element.style.fontSize = c.heading + 'px'; }
      pages[c.page].appendChild(element);
      if (!first && (c.kind === 'edit' || c.kind === 'memo')) first = element;
    }
    // Escape does not close it; only its own controls do.
    win.oncancel = (e) => e.preventDefault();
    syncForm(form.page, 1);
    win.showModal();
    if (first) first.focus();
  }

  function mailControl(c, values) {
    const enter = (value) => callWithLatin1(M._gorbin_form_value, [c.name, value]);
    const click = () => callWithLatin1(M._gorbin_form_click, [c.name]);
    let element;
    if (c.kind === 'label') {
      element = document.createElement('span');
      element.textContent = c.text;
    } else if (c.kind === 'edit' || c.kind === 'memo') {
      element = document.createElement(c.kind === 'edit' ? 'input' : 'textarea');
      if (c.kind === 'edit') element.type = 'text';
      element.spellcheck = false;
      element.value = values[c.name] || '';
      element.addEventListener('input', () => enter(element.value));
    } else if (c.kind === 'checkbox') {
      element = document.createElement('label');
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.checked = !!values[c.name];
      box.addEventListener('change', () => enter(box.checked ? 'on' : 'off'));
      element.append(box, document.createTextNode(c.text));
    } else if (c.kind === 'button') {
      element = document.createElement('button');
      element.type = 'button';
      element.textContent = c.text;
      element.addEventListener('click', click);
    } else {
      element = document.createElementNS(SVG, 'svg');
      element.setAttribute('viewBox', `0 0 ${c.width} ${c.height}`);
      element.innerHTML = PICTURES[c.name] || '';
      element.addEventListener('mousedown', (e) => { if (e.button === 0) click(); });
    }
    element.classList.add('mail-' + c.kind);
    return element;
  }

  // The page the game shows now; hidden, the window is gone though the game's call runs on.
  function syncForm(pageName, visible) {
    const win = $('mail');
    for (const page of win.querySelectorAll('.mail-page')) page.hidden = page.dataset.page !== pageName;
    if (!visible && win.open) win.close();
  }

  function closeForm() {
    const win = $('mail');
    if (win.open) win.close();
    win.textContent = '';
    area.focus();
  }

  // ---- the Controls window ---------------------------------------------------------------------

  // Each action's keys (by KeyboardEvent.code) and pad inputs (by SDL's names), changed by
  // pressing the key or moving the pad input when asked; the game checks and keeps them.
  const MAX_KEYS = 3, MAX_PAD = 2;
  let controls = null;  // { actions: [{ label, keys, pad }], asking: { action, slot, pad } | null, status }

  const readControls = (text) => text.split('\n').filter((l) => l).map((line) => {
    const [label, keys, pad] = line.split('\t');
    return { label, keys: keys ? keys.split(',') : [], pad: pad ? pad.split(',') : [] };
  });
  const keyLabel = (code, ctrl = false, alt = false) =>
    M.UTF8ToString(callWithStrings(M._gorbin_key_label, [code], ctrl ? 1 : 0, alt ? 1 : 0));
  // A key that prints a character shows the one the player's layout prints on it.
  function keyCaption(code) {
    const us = keyLabel(code);
    const printed = controls.layout && us.length === 1 && !code.startsWith('Numpad') && controls.layout.get(code);
    return printed ? printed.toUpperCase() : us;
  }
  const padLabel = (input) => M.UTF8ToString(callWithStrings(M._gorbin_pad_label, [input]));

  function showControls(text) {
    releaseKeys();
    closeMenus();
    controls = { actions: readControls(text), asking: null, status: 'Click a key or controller input to change it. F2 always pauses.' };
    if (navigator.keyboard && navigator.keyboard.getLayoutMap)
      navigator.keyboard.getLayoutMap().then((map) => { if (controls) { controls.layout = map; drawControls(); } }, () => {});
    drawControls();
    $('controls').showModal();
    pollControlsPad();
  }

  function drawControls() {
    const win = $('controls');
    win.textContent = '';
    const table = document.createElement('table');
    table.innerHTML = '<tr><th></th><th colspan="3">Keys</th><th colspan="2">Game controller</th></tr>';
    controls.actions.forEach((action, n) => {
      const row = table.insertRow();
      row.insertCell().textContent = action.label[0].toUpperCase() + action.label.slice(1);
      const place = (list, slot, pad) => {
        const b = document.createElement('button');
        b.type = 'button';
        const asked = controls.asking && controls.asking.action === n && controls.asking.slot === slot && controls.asking.pad === pad;
        b.textContent = asked ? '...' : slot < list.length ? (pad ? padLabel(list[slot]) : keyCaption(list[slot])) : '-';
        b.dataset.place = (pad ? 'pad' : 'key') + '-' + n + '-' + slot;
        b.addEventListener('click', () => askControl(n, slot, pad));
        row.insertCell().appendChild(b);
      };
      for (let slot = 0; slot < MAX_KEYS; slot++) place(action.keys, slot, false);
      for (let slot = 0; slot < MAX_PAD; slot++) place(action.pad, slot, true);
    });
    win.appendChild(table);
    const status = document.createElement('p');
    status.className = 'controls-status';
    status.textContent = controls.status;
    win.appendChild(status);
    const buttons = document.createElement('div');
    buttons.className = 'box-buttons';
    const add = (caption, onClick, enabled = true) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = caption;
      b.disabled = !enabled;
      b.addEventListener('click', onClick);
      buttons.appendChild(b);
    };
    add('Defaults', () => {
      controls.actions = readControls(M.UTF8ToString(M._gorbin_default_controls()));
      setControlsStatus("The game's own keys and controller inputs are back.");
    });
    add('Clear', clearControl, !!controls.asking);
    add('OK', () => closeControls(controls.actions.map((a) => a.keys.join(',') + '\t' + a.pad.join(',') + '\n').join('')));
    add('Cancel', () => closeControls(''));
    win.appendChild(buttons);
  }

  function setControlsStatus(text) {
    controls.asking = null;
    controls.status = text;
    drawControls();
  }

  function askControl(action, slot, pad) {
    const label = controls.actions[action].label;
    controls.asking = { action, slot, pad, padIdle: false };
    controls.status = pad ? `Press a button or push a stick for ${label} (Escape cancels).`
      : `Press a key for ${label} (Escape cancels).`;
    drawControls();
  }

  function clearControl() {
    const { action, slot, pad } = controls.asking;
    const list = pad ? controls.actions[action].pad : controls.actions[action].keys;
    list.splice(slot, 1);
    setControlsStatus('');
  }

  // Takes the key or input from wherever it is, once the player agrees, and puts it in the place asked.
  function bindControl(name, caption) {
    const { action, slot, pad } = controls.asking;
    const listOf = (a) => (pad ? a.pad : a.keys);
    const from = controls.actions.findIndex((a) => listOf(a).includes(name));
    if (from >= 0 && from !== action &&
        !window.confirm(`${caption} is bound to ${controls.actions[from].label}. Move it to ${controls.actions[action].label}?`)) {
      setControlsStatus('Nothing changed.');
      return;
    }
    for (const a of controls.actions) { const at = listOf(a).indexOf(name); if (at >= 0) listOf(a).splice(at, 1); }
    const list = listOf(controls.actions[action]);
    if (slot < list.length) list[slot] = name;
    else if (list.length < (pad ? MAX_PAD : MAX_KEYS)) list.push(name);
    setControlsStatus('');
  }

  // On the window, ahead of everything: the window is drawn anew as it changes, so the focus
  // may be on no part of it.
  window.addEventListener('keydown', (e) => {
    if (!controls || !controls.asking || !$('controls').open) return;
    e.preventDefault();
    e.stopPropagation();
    if (e.repeat) return;
    if (e.code === 'Escape') { setControlsStatus('Nothing changed.'); return; }
    if (controls.asking.pad) return;
    if (!keyLabel(e.code, e.ctrlKey, e.altKey)) {
      controls.status = 'That key cannot be bound. Press another (Escape cancels).';
      drawControls();
      return;
    }
    bindControl(e.code, keyCaption(e.code));
  }, true);
  // Escape with nothing asked closes the window as Cancel does.
  $('controls').addEventListener('cancel', (e) => {
    e.preventDefault();
    if (controls && !controls.asking) closeControls('');
  });

  // While a pad input is asked for, the first one pressed after every pad was let go.
  function pollControlsPad() {
    if (!controls) return;
    requestAnimationFrame(pollControlsPad);
    if (!controls.asking || !controls.asking.pad || !navigator.getGamepads) return;
    let pressed = '';
    for (const pad of navigator.getGamepads()) {
      if (!pad || pad.mapping !== 'standard' || pressed) continue;
      let buttons = 0;
      pad.buttons.forEach((b, i) => { if (b.pressed && i < 32) buttons |= 1 << i; });
      pressed = M.UTF8ToString(M._gorbin_pad_pressed(buttons >>> 0, pad.axes[0] || 0, pad.axes[1] || 0, pad.axes[2] || 0, pad.axes[3] || 0));
    }
    if (!pressed) controls.asking.padIdle = true;
    else if (controls.asking.padIdle) bindControl(pressed, padLabel(pressed));
  }

  function closeControls(answer) {
    controls = null;
    $('controls').close();
    callWithStrings(M._gorbin_controls_answer, [answer]);
    area.focus();
  }

  // The player's own mail program takes the mail: a real link, followed as a click on it would be.
  function openMail(link) {
    const a = document.createElement('a');
    a.href = link;
    a.hidden = true;
    document.body.appendChild(a);
    a.click();
    a.remove();
  }

  // ---- sound ---------------------------------------------------------------------------------

  let audio = null, mix = null, soundOn = false;
  const buffers = new Map();  // wave name -> { bytes, buffer }
  const voices = [];          // playing sources, oldest first

  // Browsers start sound only after a key or click.
  function startAudio() {
    if (!audio) {
      try { audio = new AudioContext(); } catch (e) { return; }
      // Every voice and the music go through one limiter, so a burst of effects is turned down,
      // not clipped; one effect alone stays under its threshold.
      mix = audio.createDynamicsCompressor();
      mix.threshold.value = -1;
      mix.knee.value = 0;
      mix.ratio.value = 20;
      mix.attack.value = 0.002;
      mix.release.value = 0.1;
      mix.connect(audio.destination);
    }
    if (audio.state === 'suspended') audio.resume().then(startTune, () => {});
    else startTune();
  }

  // Every wave and the music go through one gain, the player's volume, and then the limiter.
  let master = null, volume = 1;
  function output() {
    if (!master) {
      master = audio.createGain();
      master.gain.value = volume;
      master.connect(mix);
    }
    return master;
  }
  function setVolume(percent) {
    volume = percent / 100;
    stats.volume = percent;
    if (master) master.gain.value = volume;
  }

  // ---- music: one tune at a time, decoded from its Ogg Vorbis bytes ---------------------------

  let tune = null;  // { name, loop, bytes, buffer, source, startedAt, offset, paused, done }
  function playMusic(name, ogg, loop) {
    stopMusic();
    tune = { name, loop, bytes: ogg, buffer: null, source: null, startedAt: 0, offset: 0, paused: false, done: false };
    startTune();
  }
  // Starts the tune once sound may play and its bytes are decoded; a paused tune goes on where it stopped.
  function startTune() {
    const t = tune;
    if (!t || t.source || t.paused || t.done || !soundOn || !audio || audio.state !== 'running') return;
    if (!t.buffer) {
      if (t.decoding) return;
      t.decoding = true;
      audio.decodeAudioData(t.bytes.buffer.slice(0)).then(
        (buffer) => { t.buffer = buffer; t.bytes = null; if (tune === t) startTune(); },
        (e) => console.warn('tune ' + t.name + ' not decoded', e));
      return;
    }
    const source = audio.createBufferSource();
    source.buffer = t.buffer;
    source.loop = t.loop;
    source.connect(output());
    const offset = t.offset % t.buffer.duration;
    source.start(0, offset);
    t.startedAt = audio.currentTime - offset;
    t.source = source;
    stats.music = t.name;
    source.onended = () => { if (t.source === source) { t.source = null; t.done = true; stats.music = null; } };
  }
  function pauseMusic(paused) {
    const t = tune;
    if (!t) return;
    t.paused = paused;
    if (!paused) return startTune();
    if (!t.source) return;
    t.offset = audio.currentTime - t.startedAt;
    const source = t.source;
    t.source = null;
    stats.music = null;
    source.stop();
  }
  function stopMusic() {
    if (tune && tune.source) { const source = tune.source; tune.source = null; source.stop(); }
    tune = null;
    stats.music = null;
  }

  function bufferFor(name, pcm, channels, rate, bits) {
    const known = buffers.get(name);
    if (known && known.bytes.length === pcm.length && known.bytes.every((b, i) => b === pcm[i])) return known.buffer;
    const frameBytes = channels * bits / 8;
    const frames = Math.floor(pcm.length / frameBytes);
    const buffer = audio.createBuffer(channels, Math.max(1, frames), rate);
    const view = new DataView(pcm.buffer, pcm.byteOffset, pcm.byteLength);
    for (let c = 0; c < channels; c++) {
      const out = buffer.getChannelData(c);
      for (let f = 0; f < frames; f++) {
        const at = f * frameBytes + c * bits / 8;
        out[f] = bits === 8 ? (view.getUint8(at) - 128) / 128 : view.getInt16(at, true) / 32768;
      }
    }
    buffers.set(name, { bytes: pcm.slice(), buffer });
    return buffer;
  }

  // Starts the wave; returns its length in milliseconds. Every voice busy: the oldest gives way.
  function playWave(name, pcm, channels, rate, bits) {
    const ms = Math.round(pcm.length / (channels * bits / 8) / rate * 1000);
    if (!soundOn || !audio || audio.state !== 'running') return ms;
    const source = audio.createBufferSource();
    source.buffer = bufferFor(name, pcm, channels, rate, bits);
    source.connect(output());
    if (voices.length >= VOICES) voices.shift().stop();
    voices.push(source);
    source.onended = () => { const i = voices.indexOf(source); if (i >= 0) voices.splice(i, 1); };
    source.start();
    stats.sounds++;
    return ms;
  }

  function soundStop() {
    soundOn = false;
    stopMusic();
    for (const v of voices.splice(0)) v.stop();
  }

  // ---- the end, and leaving ------------------------------------------------------------------

  let gameEnded = false;
  function ended() {
    if (gameEnded) return;
    gameEnded = true;
    stopped = true;
    soundStop();
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    canvas.style.visibility = 'hidden';
    showMessage('The game has ended.', 'Play again', () => location.reload());
  }

  function showMessage(text, buttonText, onClick) {
    const box = $('message');
    box.textContent = '';
    const p = document.createElement('p');
    p.textContent = text;
    box.appendChild(p);
    if (buttonText) {
      const b = document.createElement('button');
      b.textContent = buttonText;
      b.addEventListener('click', onClick);
      box.appendChild(b);
    }
    box.hidden = false;
  }

  // Leaving the page saves as the window's close button does.
  window.addEventListener('pagehide', () => {
    if (M && !M._gorbin_closed() && !M._gorbin_asleep()) M._gorbin_close(1);
  });

  // A hidden tab pauses the game as F2 does, and it stays paused until the player goes on.
  let hiddenPause = false;
  document.addEventListener('visibilitychange', () => {
    hiddenPause = document.hidden;
    if (!document.hidden || !M) return;
    releaseKeys();
    const pause = menuItems.find((i) => i.data.caption === 'Pause');
    if (pause && pause.data.enabled && !pause.data.checked) runMenuItem(pause.data);
  });
  window.addEventListener('blur', releaseKeys);

  // ---- start-up ------------------------------------------------------------------------------

  const NOT_LOADED = 'The game could not load its files: the connection may have dropped, '
    + 'or the page was opened from disk rather than from a web server.';

  // The game is built with WebAssembly SIMD, which an older browser cannot even compile: this
  // module's one function returns a v128, so it is valid only where SIMD is.
  const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
    10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);
  const browserFits = typeof WebAssembly === 'object' && WebAssembly.validate(SIMD_PROBE);

  // Says on the page, in words a player understands, why there is no game; the details after.
  // The first reason stays: what follows from it says less.
  function failed(sentence, detail) {
    if (stopped) return;
    stopped = true;
    showMessage(sentence + ' Please reload the page.' + (detail ? '\n\n(' + detail + ')' : ''));
  }

  const page = {
    firstFrameAt: null,
    present, draw, displayOptions, showBox, playWave, stats, showForm, syncForm, closeForm, openMail, showControls,
    // A C string of 8-bit Western characters.
    latin1(p) {
      const heap = M.HEAPU8;
      let end = p;
      while (heap[end]) end++;
      let text = '';
      for (let at = p; at < end; at += 4096) text += String.fromCharCode(...heap.subarray(at, Math.min(end, at + 4096)));
      return text;
    },
    // The game asked for the window's closing: it closes once the call that asked returns.
    closeRequested() { setTimeout(() => commandCall('gorbin_close', ['number'], [0]), 0); },
    clientWidth: () => client.width,
    clientHeight: () => client.height,
    setClientSize(w, h) { client = { width: w, height: h }; },
    setVisible(visible) { canvas.style.visibility = visible ? 'visible' : 'hidden'; },
    soundStart() { soundOn = true; },
    soundStop,
    playMusic, stopMusic, pauseMusic, setVolume,
    loadStore() { try { return localStorage.getItem(STORE_ITEM) || ''; } catch (e) { return ''; } },
    saveStore(text) { try { localStorage.setItem(STORE_ITEM, text); } catch (e) { console.warn('settings not saved', e); } },
    openUrl(url) { window.open(url, '_blank', 'noopener'); },
    // Gorbin1.bmp, Gorbin2.bmp ...: the count is kept with the page's other data.
    downloadSnapshot(bytes) {
      let n = 1;
      try { n = (parseInt(localStorage.getItem(SNAPSHOT_ITEM), 10) || 0) + 1; localStorage.setItem(SNAPSHOT_ITEM, String(n)); } catch (e) { /* counts from 1 */ }
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'image/bmp' }));
      link.download = 'Gorbin' + n + '.bmp';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    },
    openHelp() { window.open('help/index.html', '_blank', 'noopener'); },
  };

  // The debug hook: the game's state as `dump` gives it.
  window.gorbin = {
    dump: () => JSON.parse(M.UTF8ToString(M._gorbin_dump())),
    state: () => M._gorbin_game_state(),
    busy: () => waiting,
    stats,
    page,
  };

  if (!browserFits) {
    stopped = true;
    showMessage('This browser is too old for the game: it needs one that runs WebAssembly with SIMD '
      + '(Chrome or Edge 91, Firefox 89, Safari 16.4 or later).');
  }

  // Before the game runs, any error is its files failing to load.
  window.addEventListener('error', (e) => {
    if (!M) failed(NOT_LOADED, e.message);
  });

  window.addEventListener('keydown', onKeyDown);
  window.addEventListener('keyup', onKeyUp);
  area.addEventListener('mousedown', () => { startAudio(); syncFullScreen(); area.focus(); });

  return {
    gorbinPage: page,
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    setStatus: () => {},
    // Before the game runs, an abort is its .wasm failing to arrive (an Event, not an Error).
    onAbort: (what) => failed(M ? 'The game stopped because of an error.' : NOT_LOADED,
      what instanceof Event ? `${what.type} while loading ${what.target?.responseURL || 'gorbin.wasm'}` : String(what)),
    onRuntimeInitialized() {
      M = Module;
      try {
        commandCall('gorbin_start', [], []);
      } catch (e) {
        failed('The game stopped because of an error.', String(e));
        return;
      }
      buildMenu();
      area.focus();
      requestAnimationFrame(frame);
    },
  };
})();
