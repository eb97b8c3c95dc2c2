// The boot script, run after every other classic script of the page: utilities, stage scaling,
// the boot scenes, audio settings and unlocking, then the first scene.

const appVersion = "@@APP_VERSION@@";
const ostrelVersion = "@@OSTREL_VERSION@@";

function delay(ms) {
	return new Promise((resolve) => setTimeout(resolve, ms));
}

function invoke(fn, ms = 0) {
	return setTimeout(fn, ms);
}

function nextFrame(fn) {
	return requestAnimationFrame(fn);
}

/** Scales the stage uniformly to fit the window and centres it between black bars. */
function resizeGame() {
	const game = document.getElementById("game");
	if (!game) return;
	const width = @@DISPLAY_WIDTH@@;
	const height = @@DISPLAY_HEIGHT@@;
	const scale = Math.min(window.innerWidth / width, window.innerHeight / height);
	game.style.transform = `scale(${scale})`;
	game.style.left = `${(window.innerWidth - width * scale) / 2}px`;
	game.style.top = `${(window.innerHeight - height * scale) / 2}px`;
}

window.addEventListener("resize", resizeGame);
window.addEventListener("load", resizeGame);

AudioManager.LoadSettings();

{
	const audio = AudioManager.ctx;
	// Browsers start the context suspended until a gesture; a key press counts, so players who
	// never touch the pointer hear the game too.
	const unlockAudio = () => {
		document.removeEventListener("pointerdown", unlockAudio);
		document.removeEventListener("keydown", unlockAudio);
		if (audio?.state === "suspended") audio.resume();
	};
	document.addEventListener("pointerdown", unlockAudio);
	document.addEventListener("keydown", unlockAudio);
	document.addEventListener("visibilitychange", () => {
		if (!audio) return;
		if (document.hidden) audio.suspend();
		else audio.resume();
	});
}

// The 3D and Spine players are module scripts, which run only once the page is parsed: the first
// scene waits for them, or its players would not be there when it mounts.
if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", () => SceneManager.ShowNextStartScene(), { once: true });
else SceneManager.ShowNextStartScene();
