// Numbered save slots and game settings in local storage, and the in-memory autosave stack that
// the scene manager feeds on every switch. The keys are fixed, so games on one origin share them.

const SaveManager = (() => {
  const SLOT_PREFIX = 'myGame_slot_';
  const SETTINGS_KEY = 'myGame_settings';
  const SAVE_VERSION = '1.0.0';
  const autoSaves = [];
  let settings = null;

  // Snapshots must not share arrays or objects with the live variables, or a later in-place change
  // would rewrite history.
  function snapshot() {
    const state = Store.GetState();
    try {
      return structuredClone(state);
    } catch (error) {
      // A variable holds a function or a DOM node: keep what JSON can carry, as a slot save does.
      logWarning('Autosave keeps only the JSON part of the state:', error);
      return JSON.parse(JSON.stringify(state));
    }
  }

  function settingsTable() {
    if (settings) return settings;
    // Prototype-free, so a setting called "__proto__" or "constructor" is just a setting.
    settings = Object.create(null);
    const text = localStorage.getItem(SETTINGS_KEY);
    if (text === null) return settings;
    try {
      const parsed = JSON.parse(text);
      if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) Object.assign(settings, parsed);
      else throw new Error('not an object');
    } catch {
      console.error('Settings corrupted, resetting to defaults.');
    }
    return settings;
  }

  function saveSettings() {
    localStorage.setItem(SETTINGS_KEY, JSON.stringify(settingsTable()));
  }

  function readSlot(slot) {
    const text = localStorage.getItem(SLOT_PREFIX + slot);
    return text ? JSON.parse(text) : null;
  }

  return {
    Save(slot = 1) {
      const record = { version: SAVE_VERSION, timestamp: Date.now(), state: Store.GetState() };
      localStorage.setItem(SLOT_PREFIX + slot, JSON.stringify(record));
      console.log(`Game saved to slot ${slot}`);
    },

    Load(slot = 1) {
      let state;
      try {
        const record = readSlot(slot);
        if (!record) return false;
        state = record.state;
        if (!state || typeof state !== 'object') throw new Error('the save holds no state');
        // Checked before the store is touched: restoring a state whose scene cannot be shown
        // would leave the game inconsistent.
        if (!SceneManager.IsSceneKey(state.scene)) throw new Error(`unknown scene "${state.scene}"`);
      } catch (error) {
        console.error('Failed to load save slot', slot, error);
        return false;
      }
      Store.SetState(state);
      SceneManager.SwitchScene(state.scene).catch(() => {});
      return true;
    },

    Exists(slot = 1) {
      return Boolean(localStorage.getItem(SLOT_PREFIX + slot));
    },

    GetSlotInfo(slot = 1) {
      try {
        const record = readSlot(slot);
        if (!record) return null;
        return { date: new Date(record.timestamp).toLocaleString(), scene: record.state.scene };
      } catch (error) {
        // One unreadable slot must not break a load screen that lists them all.
        logError('Unreadable save slot', slot, error);
        return null;
      }
    },

    GetGameSettings(key, defaultValue) {
      const table = settingsTable();
      return table[key] === undefined ? defaultValue : table[key];
    },

    SetGameSettings(key, value, doSave = true) {
      settingsTable()[key] = value;
      if (doSave) saveSettings();
    },

    SaveGameSettings: saveSettings,

    SaveAutoSave() {
      autoSaves.push(snapshot());
    },

    HasAutoSave() {
      return autoSaves.length > 0;
    },

    LoadAutoSave() {
      if (autoSaves.length === 0) return;
      const state = autoSaves.pop();
      Store.SetState(state);
      SceneManager.SwitchScene(state.scene).catch(() => {});
    },

    ClearAutoSave() {
      log('Clearing autosave stack');
      autoSaves.length = 0;
    },
  };
})();
