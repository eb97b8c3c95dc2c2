// Keyboard and gamepad input for scene scripts. The boot sequence needs nothing from it yet; the
// object exists so that the page's script order and later scripts can rely on the global.

const InputManager = {};
