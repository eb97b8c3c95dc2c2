// The game's audio context and its volume buses. This file holds only what the boot script needs
// (the context and the saved bus volumes); playback arrives with the full audio manager.

const AudioManager = (() => {
	const AudioContextClass = window.AudioContext ?? window.webkitAudioContext;
	const ctx = AudioContextClass ? new AudioContextClass() : null;
	const BUS_NAMES = ["master", "music", "sfx", "ambient", "voice"];
	const buses = {};
	if (ctx) {
		for (const name of BUS_NAMES) buses[name] = ctx.createGain();
		for (const name of BUS_NAMES.slice(1)) buses[name].connect(buses.master);
		buses.master.connect(ctx.destination);
	}

	const clamp = (value) => Math.min(Math.max(Number(value) || 0, 0), 1);

	function ApplySettings(settings) {
		for (const name of BUS_NAMES) {
			const value = settings?.[name];
			if (value !== null && value !== undefined && buses[name]) buses[name].gain.value = clamp(value);
		}
	}

	function LoadSettings() {
		const text = localStorage.getItem("audioSettings");
		if (text === null) return ApplySettings({ master: 1, music: 1, sfx: 1, ambient: 1, voice: 1 });
		try {
			ApplySettings(JSON.parse(text));
		} catch {
			// An unreadable value keeps the buses as they are.
		}
	}

	return { ctx, ApplySettings, LoadSettings };
})();
