// Keyboard and gamepad input as named events, optionally filtered to one key code or button.
const InputManager = (() => {
  // Button indices of the standard gamepad mapping.
  const GamepadButton = Object.freeze({
    A: 0,
    B: 1,
    X: 2,
    Y: 3,
    LeftBumper: 4,
    RightBumper: 5,
    LeftTrigger: 6,
    RightTrigger: 7,
    Back: 8,
    Start: 9,
    LeftStick: 10,
    RightStick: 11,
    DPadUp: 12,
    DPadDown: 13,
    DPadLeft: 14,
    DPadRight: 15,
    Home: 16,
  });

  // "KeyDown" for every key-down, "KeyDown:Space" for the Space-filtered handlers.
  const listeners = createEmitter();
  const heldKeys = new Set();
  const pressedButtons = new Map();

  const listenerKey = (eventName, filter) => (filter === undefined ? eventName : `${eventName}:${filter}`);

  function Register(eventName, filterOrHandler, handler) {
    const filtered = arguments.length > 2;
    listeners.on(listenerKey(eventName, filtered ? filterOrHandler : undefined), filtered ? handler : filterOrHandler);
  }

  function Unregister(eventName, filterOrHandler, handler) {
    const filtered = arguments.length > 2;
    listeners.off(listenerKey(eventName, filtered ? filterOrHandler : undefined), filtered ? handler : filterOrHandler);
  }

  function UnregisterAll(eventName, filter) {
    listeners.clear(listenerKey(eventName, filter));
  }

  // Unfiltered handlers run first, then the filtered ones; each is awaited before the next.
  function dispatch(eventName, filter, fields) {
    const keys = filter === undefined ? [eventName] : [eventName, listenerKey(eventName, filter)];
    return listeners.emitInTurn(keys, [{ name: eventName, ...fields }], (error) =>
      logError(`InputManager: "${eventName}" handler failed:`, error),
    );
  }

  window.addEventListener('keydown', (e) => {
    if (!e.repeat) heldKeys.add(e.code);
    dispatch('KeyDown', e.code, { code: e.code, key: e.key, repeat: e.repeat, originalEvent: e });
  });

  window.addEventListener('keyup', (e) => {
    heldKeys.delete(e.code);
    dispatch('KeyUp', e.code, { code: e.code, key: e.key, originalEvent: e });
  });

  // The key-up of a key held while the window loses focus never arrives here.
  window.addEventListener('blur', () => heldKeys.clear());
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) heldKeys.clear();
  });

  window.addEventListener('gamepadconnected', (e) => {
    pressedButtons.set(e.gamepad.index, new Set());
    dispatch('GamepadConnected', undefined, { gamepadIndex: e.gamepad.index, id: e.gamepad.id });
  });

  window.addEventListener('gamepaddisconnected', (e) => {
    pressedButtons.delete(e.gamepad.index);
    dispatch('GamepadDisconnected', undefined, { gamepadIndex: e.gamepad.index });
  });

  // Browsers report gamepad buttons only by polling, so edges are found frame by frame.
  function pollGamepads() {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (const pad of pads) {
      if (!pad) continue;
      let pressed = pressedButtons.get(pad.index);
      if (!pressed) {
        pressed = new Set();
        pressedButtons.set(pad.index, pressed);
      }
      pad.buttons.forEach((button, i) => {
        if (button.pressed && !pressed.has(i)) {
          pressed.add(i);
          dispatch('GamepadButtonDown', i, { gamepadIndex: pad.index, button: i, value: button.value });
        } else if (!button.pressed && pressed.has(i)) {
          pressed.delete(i);
          dispatch('GamepadButtonUp', i, { gamepadIndex: pad.index, button: i });
        }
      });
    }
    requestAnimationFrame(pollGamepads);
  }
  requestAnimationFrame(pollGamepads);

  return {
    GamepadButton,
    Register,
    Unregister,
    UnregisterAll,
    IsKeyDown: (code) => heldKeys.has(code),
    IsGamepadButtonDown: (gamepadIndex, button) => {
      const pressed = pressedButtons.get(gamepadIndex);
      return Boolean(pressed && pressed.has(button));
    },
  };
})();
