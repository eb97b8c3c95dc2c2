// The scene manager: the registry of scene objects, on-demand loading of scene files, the one
// full-screen scene and its fade, the boot sequence of splash scenes, and attached scenes.

const SceneManager = (() => {
	const registry = new Map();
	// Key -> promise of an in-flight or finished load; failed loads are forgotten so they can retry.
	const loads = new Map();
	const splashStack = @@SPLASH_SCENES_STACK@@;
	const firstScene = @@FIRST_SCENE@@;
	const autoAdvance = @@SPLASH_AUTO_ADVANCE@@;
	// Key -> { target, root } of scenes mounted beside the full-screen one.
	const attachments = new Map();

	// What is on screen: { key, root }. The store's "scene" is not enough, because restoring a save
	// rewrites it before the switch that has to unmount the scene actually shown.
	let displayed = null;
	let autoAdvanceTimer = null;
	// Switches still fading or loading, that is, still on their way to replace the scene on screen.
	let switchesUnderway = 0;
	// Each overlay animation takes a number; an older one stops as soon as a newer one starts.
	let overlayRun = 0;

	function IsSceneKey(name) {
		if (typeof name !== "string") return false;
		return registry.has(name) || Assets.GetAll("scene").some((entry) => entry.key === name);
	}

	function Register(name, scene) {
		registry.set(name, scene);
		log("Scene registered:", name);
	}

	function LoadScene(name) {
		if (registry.has(name)) return Promise.resolve();
		const pending = loads.get(name);
		if (pending) return pending;
		// Only names of compiled scenes ever become a script URL.
		if (!IsSceneKey(name)) return Promise.reject(new Error(`Unknown scene "${name}"`));
		const loading = new Promise((resolve, reject) => {
			const script = document.createElement("script");
			script.src = `assets/scenes/${encodeURIComponent(name)}.js`;
			script.onload = () => {
				if (registry.has(name)) return resolve();
				script.remove();
				reject(new Error(`Scene script loaded but "${name}" was not registered: ${script.src}`));
			};
			script.onerror = () => {
				script.remove();
				reject(new Error(`Failed to load scene script: ${script.src}`));
			};
			document.head.appendChild(script);
		});
		loads.set(name, loading);
		loading.catch(() => {
			if (loads.get(name) === loading) loads.delete(name);
		});
		return loading;
	}

	function animateOverlay(overlay, from, to, seconds) {
		if (!overlay) return Promise.resolve(true);
		const run = ++overlayRun;
		return new Promise((resolve) => {
			const start = performance.now();
			const step = (now) => {
				if (run !== overlayRun) return resolve(false);
				const t = Math.min(Math.max((now - start) / (seconds * 1000), 0), 1);
				overlay.style.opacity = String(from + (to - from) * t);
				if (t >= 1) resolve(true);
				else requestAnimationFrame(step);
			};
			requestAnimationFrame(step);
		});
	}

	function fadeOverlayIn(overlay, seconds) {
		animateOverlay(overlay, 1, 0, seconds).then((finished) => {
			// A newer fade owns the overlay now; leave its "visible" alone.
			if (finished) overlay?.classList.remove("visible");
		});
	}

	function seconds(value) {
		return new Promise((resolve) => setTimeout(resolve, value * 1000));
	}

	// An author's onExit that throws must not leave the game behind a black overlay.
	function unmount(key) {
		try {
			registry.get(key)?.onUnmounted?.();
		} catch (error) {
			logError(`Scene "${key}" failed to unmount:`, error);
		}
	}

	function showMissing(container, name) {
		const message = document.createElement("p");
		message.textContent = `Scene missing ${name}`;
		container.replaceChildren(message);
		displayed = { key: null, root: message };
	}

	async function SwitchScene(name, fadeDuration = 1, fadeHold = 1, addToAutoSave = true) {
		clearTimeout(autoAdvanceTimer);
		autoAdvanceTimer = null;
		// Fetching overlaps the fade.
		const loaded = LoadScene(name).then(() => null, (error) => error);
		const overlay = document.getElementById("fade-overlay");
		const fading = fadeDuration > 0;
		let failure;
		switchesUnderway++;
		try {
			if (fading) {
				overlay?.classList.add("visible");
				await animateOverlay(overlay, 0, 1, fadeDuration);
				if (fadeHold > 0) await seconds(fadeHold);
			}
			failure = await loaded;
		} finally {
			switchesUnderway--;
		}

		// A scene that cannot be loaded changes nothing: the current scene stays mounted, the store
		// and the autosave stack keep their state, and the overlay goes away again.
		if (!failure && !registry.has(name)) failure = new Error(`Scene "${name}" is not registered`);
		if (failure) {
			logError(`Cannot switch to scene "${name}":`, failure);
			if (fading) fadeOverlayIn(overlay, fadeDuration);
			const container = document.getElementById("scene-container");
			if (container && !displayed) showMissing(container, name);
			throw failure;
		}

		const previous = displayed;
		displayed = null;
		if (previous?.key) unmount(previous.key);
		Store.Set("scene", name);
		if (addToAutoSave) SaveManager.SaveAutoSave();
		if (fading) fadeOverlayIn(overlay, fadeDuration);

		const container = document.getElementById("scene-container");
		if (!container) return;
		previous?.root.remove();

		const scene = registry.get(name);
		let root;
		try {
			root = scene.render();
			container.appendChild(root);
			displayed = { key: name, root };
			await scene.onMounted?.(root);
		} catch (error) {
			logError(`Scene "${name}" failed to mount:`, error);
			throw error;
		}
		// A later switch may have replaced this scene while it was mounting; its exit hooks have run,
		// so starting it now would leave its timers and listeners behind.
		if (displayed?.root !== root) return;
		scene.startAttachedScenes?.();

		// A switch still underway is about to replace this scene, so an advance scheduled now would
		// fire over the scene it brings; the switch that lands last schedules its own.
		if (switchesUnderway > 0) return;
		const delaySeconds = Object.hasOwn(autoAdvance, name) ? Number(autoAdvance[name]) : 0;
		if (delaySeconds > 0) autoAdvanceTimer = setTimeout(ShowNextStartScene, delaySeconds * 1000);
	}

	function ShowNextStartScene() {
		let next;
		if (splashStack.length === 0) {
			SaveManager.ClearAutoSave();
			next = firstScene;
		} else {
			next = splashStack.shift();
		}
		const switching = SwitchScene(next, 1, 1);
		// SwitchScene has logged any failure; callers that ignore the promise raise nothing more.
		switching.catch(() => {});
		return switching;
	}

	async function AttachScene(name, target) {
		const element = typeof target === "string" ? document.querySelector(target) : target;
		if (!element) throw new Error(`AttachScene: no element matches selector "${target}"`);
		if (attachments.has(name)) DetachScene(name);
		const loadError = await LoadScene(name).then(() => undefined, (error) => error);
		const scene = registry.get(name);
		if (!scene) throw new Error(`AttachScene: scene "${name}" failed to register after load`, { cause: loadError });
		const root = scene.render();
		element.appendChild(root);
		attachments.set(name, { target: element, root });
		await scene.onMounted?.(root);
		scene.startAttachedScenes?.();
	}

	function DetachScene(name) {
		const attachment = attachments.get(name);
		if (!attachment) return;
		attachments.delete(name);
		unmount(name);
		attachment.root.remove();
	}

	return {
		Register,
		LoadScene,
		SwitchScene,
		GetScene: (name) => registry.get(name),
		GetCurrentScene: () => Store.Get("scene"),
		ShowNextStartScene,
		AttachScene,
		DetachScene,
		IsSceneKey,
	};
})();
