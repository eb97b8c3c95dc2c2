window.scenes["main_menu"] = Object.assign(Object.create(window.scenes.sceneBase ?? {}), {
	vars: {"greeting":"Hi","portrait":"assets/images/hero_face.png"},

	dom: null,

	/* =========================
		RENDER
	========================= */
	render() {
		const root = document.createElement("div");
		root.className = "main_menu-container";
		root.dataset.nodeId = "__root__";

		const style = document.createElement("style");
		style.textContent = `
		.main_menu-container {
			position: absolute;
			inset: 0;
			overflow: visible;
			pointer-events: none;
			background-color: #203050;
			background-image: url("assets/images/back_drop.png"); background-size: cover; background-position: center;
		}
		@keyframes fade-in {
			0% { opacity: 0 } 100% { opacity: 1 }
		}
		.scene-tex-b0474087-da68 {
			pointer-events: auto;
			position: absolute;
			left: 50%;
			top: 40px;
			width: 320px;
			height: 80px;
			opacity: 0.5;
			z-index: 2;
			transform: rotate(10deg);
			transform-origin: 0% 100%;
			user-select: none;
			font-size: 32px;
			font-weight: 700;
			color: #fff;
			text-align: center;
			line-height: 1.55;
			white-space: pre-line;
			font-family: "Lora", serif;
			text-shadow: 0 0 4px #000;
			animation: wobble 1s infinite;
			animation: fade-in 1s ease forwards;
		}
		.scene-tex-b0474087-da68:hover {
			color: gold;
		}
		@keyframes wobble {
			from { rotate: -2deg } to { rotate: 2deg }
		}
		.scene-tex-b0474087-da68--show {
			opacity: 1;
		}
		.scene-con-1 {
			pointer-events: auto;
			position: absolute;
			left: 40px;
			top: 200px;
			width: 400px;
			height: 300px;
			user-select: none;
			background: rgba(0,0,0,0.5);
			border-radius: 6px;
			overflow: visible;
			display: flex;
			flex-direction: column;
			gap: 8px;
			align-items: center;
			justify-content: flex-start;
		}
		.scene-but-play {
			pointer-events: auto;
			position: relative;
			flex-shrink: 0;
			width: 220px;
			height: 80px;
			user-select: none;
			display: block;
			cursor: pointer;
			border: none; background-color: transparent; padding: 0;
			-webkit-appearance: none; appearance: none;
			font: inherit;
			color: inherit;
			background-repeat: no-repeat;
			background-position: center;
			background-size: contain;
		}
		.scene-but-play::-moz-focus-inner {
			border: 0; padding: 0;
		}
		.scene-but-go {
			pointer-events: auto;
			position: relative;
			flex-shrink: 0;
			width: 220px;
			height: 80px;
			display: block;
			cursor: pointer;
			border: none; background-color: transparent; padding: 0;
			-webkit-appearance: none; appearance: none;
			font: inherit;
			color: inherit;
			background-repeat: no-repeat;
			background-position: center;
			background-size: 100% 100%;
		}
		.scene-but-go::-moz-focus-inner {
			border: 0; padding: 0;
		}
		.scene-ima-logo {
			pointer-events: auto;
			position: absolute;
			left: 900px;
			top: 40px;
			width: 256px;
			height: 256px;
			transform: scale(-1, 1);
			user-select: none;
			display: block;
			object-fit: contain;
		}
		.scene-ima-floor {
			pointer-events: auto;
			position: absolute;
			left: 0px;
			top: 600px;
			width: 1280px;
			height: 120px;
			user-select: none;
			display: block;
			background-image: url("assets/images/floor.png");
			background-repeat: repeat;
			background-size: auto;
		}
		.scene-nin-frame {
			pointer-events: auto;
			position: absolute;
			left: 500px;
			top: 400px;
			width: 300px;
			height: 200px;
			user-select: none;
			border-image-source: url("assets/images/frame.png");
			border-image-slice: 12 10 10 10;
			border-image-width: 12px 10px 10px 10px;
			border-image-repeat: stretch;
			border-image-outset: 0;
			background: transparent;
		}
		`;
		root.appendChild(style);

		// Title
		const tex_b0474087_da68 = document.createElement("div");
		tex_b0474087_da68.className = "scene-tex-b0474087-da68";
		tex_b0474087_da68.dataset.nodeId = "tex-b0474087-da68";
		tex_b0474087_da68.textContent = `Line one
Line two`;
		root.appendChild(tex_b0474087_da68);

		// Menu
		const con_1 = document.createElement("div");
		con_1.className = "scene-con-1";
		con_1.dataset.nodeId = "con-1";

		// Play
		const but_play = document.createElement("button");
		but_play.className = "scene-but-play";
		but_play.dataset.nodeId = "but-play";
		but_play.type = "button";
		but_play.style.backgroundImage = "url(\"assets/images/ui/play_button.png\")";
		but_play.addEventListener("mouseenter", () => { but_play.style.backgroundImage = "url(\"assets/images/ui/play_hover.png\")"; });
		but_play.addEventListener("mouseleave", () => { but_play.style.backgroundImage = "url(\"assets/images/ui/play_button.png\")"; });
		but_play.addEventListener("click", () => { this.play?.(2); });
		but_play.addEventListener("mouseenter", (e) => { this.hover?.(e); });
		con_1.appendChild(but_play);

		// Go
		const but_go = document.createElement("button");
		but_go.className = "scene-but-go ox-hidden";
		but_go.dataset.nodeId = "but-go";
		but_go.type = "button";
		but_go.addEventListener("click", () => { SceneManager.SwitchScene("level"); });
		con_1.appendChild(but_go);
		root.appendChild(con_1);

		// Logo
		const ima_logo = document.createElement("img");
		ima_logo.className = "scene-ima-logo";
		ima_logo.dataset.nodeId = "ima-logo";
		ima_logo.src = "assets/images/logo.png";
		ima_logo.alt = "Game logo";
		ima_logo.draggable = false;
		root.appendChild(ima_logo);

		// Floor
		const ima_floor = document.createElement("div");
		ima_floor.className = "scene-ima-floor";
		ima_floor.dataset.nodeId = "ima-floor";
		root.appendChild(ima_floor);

		// Frame
		const nin_frame = document.createElement("div");
		nin_frame.className = "scene-nin-frame";
		nin_frame.dataset.nodeId = "nin-frame";
		root.appendChild(nin_frame);

		return root;
	},

	/* =========================
		ON MOUNTED
	========================= */
	async onMounted(root) {
		this.root = root;
		this.attachedScenes = [];
		this.dom = {
			root,
			tex_b0474087_da68: root.querySelector(".scene-tex-b0474087-da68"),
		};
		this._setupDomHelpers();
		AudioManager.PlayMusic("theme_song");
	},
	onUnmounted() {
		this.onExit?.();
			for (const scene of this.attachedScenes ?? []) scene.onUnmounted?.();
	},
	onEnter() {
		this.count = 0;
	},
	play(n) {
		this.count += n;
	},
});

SceneManager.Register("main_menu", window.scenes["main_menu"]);
