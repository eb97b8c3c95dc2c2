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

	async function LodeFileFromURL(url) {
		const text = String(url);
		const target = KEPT_URL.test(text) ? text : text.toLowerCase().replaceAll(" ", "_");
		const response = await fetch(target);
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
