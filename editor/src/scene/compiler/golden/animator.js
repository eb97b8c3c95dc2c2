window.scenes["intro"] = Object.assign(Object.create(window.scenes.sceneBase ?? {}), {
	vars: {},

	dom: null,

	/* =========================
		RENDER
	========================= */
	render() {
		const root = document.createElement("div");
		root.className = "intro-container";
		root.dataset.nodeId = "__root__";

		const style = document.createElement("style");
		style.textContent = `
		.intro-container {
			position: absolute;
			inset: 0;
			overflow: visible;
			pointer-events: none;
		}
		.scene-ani-pulse {
			pointer-events: auto;
			position: absolute;
			left: 100px;
			top: 100px;
			width: 0px;
			height: 0px;
			transform-origin: 25% 50%;
			user-select: none;
		}
		@keyframes oxanim-ani-pulse-ancl-aaaa0001-anp-scal0001 {
			0% { transform: scaleX(1); animation-timing-function: cubic-bezier(0.25, 0.1, 0.25, 1); } 33.3% { transform: scaleX(1.5); animation-timing-function: cubic-bezier(0.42, 0, 0.58, 1); } 100% { transform: scaleX(1); }
		}
		.scene-ani-pulse-clip-ancl-aaaa0001-layer-0 {
			position: absolute; inset: 0; transform-origin: 25% 50%; pointer-events: none;
		}
		.scene-ani-pulse--playing-ancl-aaaa0001 .scene-ani-pulse-clip-ancl-aaaa0001-layer-0 {
			animation: oxanim-ani-pulse-ancl-aaaa0001-anp-scal0001 1000ms linear 1 forwards;
			animation-play-state: var(--oxanim-play-state, running);
		}
		@keyframes oxanim-ani-pulse-ancl-aaaa0001-anp-colr0001 {
			0% { border-color: #ff0000; animation-timing-function: cubic-bezier(0.42, 0, 0.58, 1); } 100% { border-color: #0000ff; }
		}
		.scene-ani-pulse-clip-ancl-aaaa0001-layer-1 {
			position: absolute; inset: 0; transform-origin: calc(10px + (100px) * 0.5) calc(20px + (50px) * 0.5); pointer-events: none; border-style: solid; border-width: 2px; box-sizing: border-box;
		}
		.scene-ani-pulse--playing-ancl-aaaa0001 .scene-ani-pulse-clip-ancl-aaaa0001-layer-1 {
			animation: oxanim-ani-pulse-ancl-aaaa0001-anp-colr0001 1000ms linear 1 forwards;
			animation-play-state: var(--oxanim-play-state, running);
		}
		@keyframes oxanim-ani-pulse-ancl-bbbb0002-anp-rot00001 {
			0% { transform: rotate(0deg); animation-timing-function: cubic-bezier(0, 0, 1, 1); } 100% { transform: rotate(360deg); }
		}
		.scene-ani-pulse-clip-ancl-bbbb0002-layer-0 {
			position: absolute; inset: 0; transform-origin: 25% 50%; pointer-events: none;
		}
		.scene-ani-pulse--playing-ancl-bbbb0002 .scene-ani-pulse-clip-ancl-bbbb0002-layer-0 {
			animation: oxanim-ani-pulse-ancl-bbbb0002-anp-rot00001 500ms linear infinite none;
			animation-play-state: var(--oxanim-play-state, running);
		}
		.scene-tex-star {
			pointer-events: auto;
			position: absolute;
			left: 10px;
			top: 20px;
			width: 100px;
			height: 50px;
			user-select: none;
			font-size: 20px;
			font-weight: 400;
			white-space: pre-line;
		}
		.scene-tex-elsewhere {
			pointer-events: auto;
			position: absolute;
			left: 0px;
			top: 0px;
			width: 10px;
			height: 10px;
			user-select: none;
			font-size: 20px;
			font-weight: 400;
			white-space: pre-line;
		}
		`;
		root.appendChild(style);

		// Pulse
		const ani_pulse = document.createElement("div");
		ani_pulse.className = "scene-ani-pulse";
		ani_pulse.dataset.nodeId = "ani-pulse";
		const ani_pulse_L0 = document.createElement("div");
		ani_pulse_L0.className = "scene-ani-pulse-clip-ancl-aaaa0001-layer-0";
		ani_pulse.appendChild(ani_pulse_L0);
		const ani_pulse_L1 = document.createElement("div");
		ani_pulse_L1.className = "scene-ani-pulse-clip-ancl-bbbb0002-layer-0";
		ani_pulse_L0.appendChild(ani_pulse_L1);
		ani_pulse.dataset.animator = "true";
		ani_pulse.dataset.animatorClips = `{"Glow":"ancl-aaaa0001","Spin":"ancl-bbbb0002"}`;
		ani_pulse.dataset.animatorDefaultClip = "ancl-aaaa0001";
		ani_pulse.__oxanimEvents = {};
		ani_pulse.__oxanimEvents["ancl-aaaa0001"] = { durationMs: 1000, iterationCount: 1, markers: [{ time: 0.5, fire: () => { this.onBeat?.(1); } }] };

		// Star
		const tex_star = document.createElement("div");
		tex_star.className = "scene-tex-star";
		tex_star.dataset.nodeId = "tex-star";
		tex_star.textContent = `*`;
		const tex_star_pW0 = document.createElement("div");
		tex_star_pW0.className = "scene-ani-pulse-clip-ancl-aaaa0001-layer-1";
		tex_star_pW0.appendChild(tex_star);
		ani_pulse_L1.appendChild(tex_star_pW0);
		root.appendChild(ani_pulse);

		// Elsewhere
		const tex_elsewhere = document.createElement("div");
		tex_elsewhere.className = "scene-tex-elsewhere";
		tex_elsewhere.dataset.nodeId = "tex-elsewhere";
		tex_elsewhere.textContent = `outside`;
		root.appendChild(tex_elsewhere);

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
			ani_pulse: root.querySelector(".scene-ani-pulse"),
		};
		this._setupDomHelpers();
		this.dom.ani_pulse.play?.();
	},
	onUnmounted() {
		this.onExit?.();
			for (const scene of this.attachedScenes ?? []) scene.onUnmounted?.();
			this.dom?.ani_pulse?.stop?.();
	},
	state: {}
});

SceneManager.Register("intro", window.scenes["intro"]);
