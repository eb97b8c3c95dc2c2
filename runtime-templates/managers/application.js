// Commands a scene script can give the page or, inside the desktop player, the native window.

const Application = (() => {
	// The desktop player injects this bridge; an ordinary browser has none.
	const bridge = () => {
		const injected = window.__OSTREL_BRIDGE__;
		return typeof injected?.invoke === "function" ? injected : null;
	};

	// Commands are fire-and-forget: a refusal by the shell is not the script's concern.
	function send(operation, args) {
		Promise.resolve(bridge().invoke(operation, args)).catch(() => {});
	}

	function IsFullscreen() {
		return Boolean(document.fullscreenElement);
	}

	function EnterFullscreen() {
		if (bridge()) send("set_fullscreen", { fullscreen: true });
		else document.documentElement.requestFullscreen?.()?.catch(() => {});
	}

	function ExitFullscreen() {
		if (bridge()) send("set_fullscreen", { fullscreen: false });
		else if (document.fullscreenElement) document.exitFullscreen?.()?.catch(() => {});
	}

	return {
		GetPlatform: () => (bridge() ? "desktop" : "web"),
		Quit() {
			if (bridge()) send("exit", { code: 0 });
			else window.close();
		},
		Restart() {
			window.location.reload();
		},
		EnterFullscreen,
		ExitFullscreen,
		ToggleFullscreen() {
			if (IsFullscreen()) ExitFullscreen();
			else EnterFullscreen();
		},
		IsFullscreen,
		OpenURL(url) {
			if (bridge()) send("open_external", { path: url });
			else window.open(url, "_blank", "noopener,noreferrer");
		},
	};
})();
