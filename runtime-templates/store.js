// Logging, asset lookups and the game's variable store. Every other runtime file and every scene
// script uses these globals by bare name.

const ASSET_MANIFEST = @@ASSET_MANIFEST@@;
const characterRegistry = @@CHARACTER_REGISTRY@@;
const extraAssets = {};

/* ---------- logging ---------- */

// A stack frame ends in "file:line:column" (plus ")" in V8's "at fn (…)" form); the file is
// preceded by "(" (V8), "@" (Gecko, WebKit) or white space (V8 frames without a function name).
const STACK_FRAME = /[\s(@]([^\s()@]+):(\d+):\d+\)?$/;

/** "<file>:<line>" of the first stack frame outside this file, or null. */
function callerLocationOf(stack) {
	if (!stack) return null;
	for (const line of String(stack).split("\n")) {
		const frame = STACK_FRAME.exec(line.trimEnd());
		if (!frame || frame[1].endsWith("store.js")) continue;
		const file = frame[1];
		return `${file.slice(file.lastIndexOf("/") + 1)}:${frame[2]}`;
	}
	return null;
}

const logListeners = createEmitter();

const Logger = {
	Register(fn) {
		logListeners.on("log", fn);
	},
	Unregister(fn) {
		logListeners.off("log", fn, true);
	},
};

function writeLog(level, args) {
	const location = callerLocationOf(new Error().stack);
	if (location) console[level](`[${location}]`, ...args);
	else console[level](...args);
	logListeners.emit("log", level, args);
}

function log(...args) {
	writeLog("log", args);
}

function logWarning(...args) {
	writeLog("warn", args);
}

function logError(...args) {
	writeLog("error", args);
}

/* ---------- notices ---------- */

// What cannot work from disk says so on the stage, once per text, above everything else.
const shownNotices = new Set();

function showNotice(text) {
	const message = `Open this game through a web server: ${text}`;
	logWarning(message);
	if (shownNotices.has(message)) return;
	shownNotices.add(message);
	let box = document.getElementById("ox-notice");
	if (!box) {
		box = document.createElement("div");
		box.id = "ox-notice";
		box.setAttribute("role", "alert");
		(document.getElementById("game") ?? document.body).appendChild(box);
	}
	const line = document.createElement("p");
	line.textContent = message;
	box.appendChild(line);
}

/* ---------- assets ---------- */

// Remote and inline URLs are kept as written; relative paths follow the build's asset naming.
const KEPT_URL = /^(?:https?|data):/i;

const Assets = (() => {
	// "<kind>:<key>" -> promise of the parsed file; shared by concurrent callers.
	const fileCache = new Map();

	function Get(key, kind) {
		const wanted = String(key);
		if (kind !== undefined && kind !== null) {
			const registered = Object.hasOwn(extraAssets, kind) ? extraAssets[kind] : null;
			if (registered && Object.hasOwn(registered, wanted)) return registered[wanted];
		}
		const anyKind = kind === undefined || kind === null;
		return ASSET_MANIFEST.find((entry) => (anyKind || entry.kind === kind) && (entry.key === wanted || entry.name === wanted)) ?? null;
	}

	function typedGetter(kind) {
		return (name) => {
			const entry = Get(name, kind);
			if (!entry) {
				console.warn(`Assets: ${kind} "${name}" not found`);
				return null;
			}
			return { url: entry.path, e: entry };
		};
	}

	function GetCharacter(key) {
		return Object.hasOwn(characterRegistry, key) ? characterRegistry[key] : null;
	}

	function GetVariant(key, variantName) {
		const variants = GetCharacter(key)?.variants;
		return variants && Object.hasOwn(variants, variantName) ? variants[variantName] : null;
	}

	function Register(name, kind, data) {
		if (!Object.hasOwn(extraAssets, kind)) extraAssets[kind] = {};
		extraAssets[kind][name] = data;
	}

	function LoadFile(key, kind) {
		const cacheKey = `${kind}:${key}`;
		const cached = fileCache.get(cacheKey);
		if (cached) return cached;
		const entry = Get(key, kind);
		if (!entry) return Promise.reject(new Error(`Asset "${key}" (${kind}) not found in manifest`));
		const loading = LodeFileFromURL(entry.path).catch((error) => {
			// Forget the failure so that the next call tries again.
			if (fileCache.get(cacheKey) === loading) fileCache.delete(cacheKey);
			throw error;
		});
		fileCache.set(cacheKey, loading);
		return loading;
	}

	// A page opened from disk may not fetch, so the build also ships each data file as a script,
	// "<path>.js", that hands its text to `ostrelGameData` under the script's own address.
	function loadDataScript(path) {
		return new Promise((resolve, reject) => {
			const script = document.createElement("script");
			script.src = `${path}.js`;
			const address = script.src;
			const finish = (error) => {
				script.remove();
				const data = window.ostrelGameData;
				const text = data?.get(address);
				data?.delete(address);
				if (typeof text !== "string") reject(new Error(`${error ? "Failed to load" : "No data in"} "${path}.js"`));
				else {
					try {
						resolve(JSON.parse(text));
					} catch (problem) {
						reject(problem);
					}
				}
			};
			script.onload = () => finish(false);
			script.onerror = () => finish(true);
			document.head.appendChild(script);
		});
	}

	async function LodeFileFromURL(url) {
		const text = String(url);
		const kept = KEPT_URL.test(text);
		const target = kept ? text : text.toLowerCase().replaceAll(" ", "_");
		if (!kept && location.protocol === "file:") {
			return loadDataScript(target).catch((error) => {
				showNotice(`"${target}" cannot be read from disk.`);
				throw error;
			});
		}
		let response;
		try {
			response = await fetch(target);
		} catch (error) {
			// No answer at all (blocked or offline): the script copy may still load.
			if (kept) throw error;
			return loadDataScript(target).catch(() => {
				throw error;
			});
		}
		if (!response.ok) throw new Error(`HTTP ${response.status} loading "${target}"`);
		return response.json();
	}

	return {
		Get,
		GetAll: (kind) => ASSET_MANIFEST.filter((entry) => entry.kind === kind),
		GetImage: typedGetter("image"),
		GetAudio: typedGetter("audio"),
		GetVideo: typedGetter("video"),
		GetModel: typedGetter("model"),
		GetChapter: typedGetter("chapter"),
		GetCharacter,
		GetVariant,
		Register,
		LoadFile,
		LodeFileFromURL,
	};
})();

/* ---------- variables ---------- */

// Keys that would reach the object machinery instead of a variable when a state is restored.
const UNSAFE_STATE_KEYS = new Set(["__proto__", "constructor", "prototype"]);

const Store = (() => {
	// A prototype-free table, so that a variable called "constructor" is just a variable.
	const variables = Object.assign(Object.create(null), @@DEFAULT_VARIABLES@@);
	const listeners = createEmitter();
	const gameState = { paused: false };

	return {
		Get(key, defaultValue) {
			if (!(key in variables)) variables[key] = defaultValue;
			return variables[key];
		},
		Set(key, value) {
			log("Store set:", key, "=", value);
			const previous = variables[key] ?? value;
			variables[key] = value;
			listeners.emit(key, value, previous);
		},
		Register(key, handle) {
			listeners.on(key, handle);
		},
		Unregister(key, handle) {
			listeners.off(key, handle);
		},
		GetState() {
			return { ...variables, paused: gameState.paused };
		},
		SetState(data) {
			for (const key of Object.keys(data ?? {})) {
				if (!UNSAFE_STATE_KEYS.has(key)) variables[key] = data[key];
			}
			gameState.paused = data?.paused ?? false;
		},
	};
})();

window.Store = Store;
