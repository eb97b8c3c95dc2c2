window.scenes["options"] = Object.assign(Object.create(window.scenes.sceneBase ?? {}), {
	vars: {},

	dom: null,

	/* =========================
		RENDER
	========================= */
	render() {
		const root = document.createElement("div");
		root.className = "options-container";
		root.dataset.nodeId = "__root__";

		const style = document.createElement("style");
		style.textContent = `
		.options-container {
			position: absolute;
			inset: 0;
			overflow: visible;
			pointer-events: none;
		}
		.scene-sli-vol {
			pointer-events: auto;
			position: absolute;
			left: 40px;
			top: 40px;
			width: 220px;
			height: 24px;
			user-select: none;
			-webkit-appearance: none; appearance: none;
			cursor: pointer;
		}
		.scene-sli-vol::-webkit-slider-runnable-track {
			background: url("assets/ui/track.png") center/100% 100% no-repeat;
		}
		.scene-sli-vol::-webkit-slider-thumb {
			-webkit-appearance: none; width: 24px; height: 24px; background: url("assets/ui/knob.png") center/contain no-repeat; border: none; margin-top: -10px;
		}
		.scene-sli-off {
			pointer-events: auto;
			position: absolute;
			left: 40px;
			top: 80px;
			width: 220px;
			height: 24px;
			user-select: none;
			cursor: not-allowed;
			opacity: 0.45; pointer-events: none;
		}
		.scene-che-subs {
			pointer-events: auto;
			position: absolute;
			left: 40px;
			top: 120px;
			width: 160px;
			height: 24px;
			user-select: none;
			display: flex; align-items: center; gap: 8px;
			cursor: pointer; user-select: none;
		}
		.scene-che-fancy {
			pointer-events: auto;
			position: absolute;
			left: 40px;
			top: 160px;
			width: 160px;
			height: 24px;
			user-select: none;
			display: flex; align-items: center; gap: 8px;
			cursor: pointer; user-select: none;
		}
		.scene-tex-name {
			pointer-events: auto;
			position: absolute;
			left: 40px;
			top: 200px;
			width: 220px;
			height: 36px;
			user-select: none;
			box-sizing: border-box;
			background: rgba(255,255,255,0.08);
			border: 1px solid rgba(255,255,255,0.2);
			border-radius: 4px;
			padding: 0 8px;
			font-family: "Lora", sans-serif;
			font-size: 13px; outline: none; resize: none;
			overflow: hidden;
		}
		.scene-tex-name::placeholder {
			color: rgba(255,255,255,0.4);
		}
		.scene-tex-notes {
			pointer-events: auto;
			position: absolute;
			left: 40px;
			top: 240px;
			width: 220px;
			height: 100px;
			user-select: none;
			box-sizing: border-box;
			background: rgba(255,255,255,0.08);
			border: 1px solid rgba(255,255,255,0.2);
			border-radius: 4px;
			padding: 6px 8px;
			font-size: 13px; outline: none; resize: none;
			overflow: auto;
			opacity: 0.45; pointer-events: none; cursor: not-allowed;
		}
		.scene-vid-intro {
			pointer-events: auto;
			position: absolute;
			left: 400px;
			top: 40px;
			width: 400px;
			height: 225px;
			user-select: none;
			display: block;
			object-fit: cover;
		}
		`;
		root.appendChild(style);

		// Volume
		const sli_vol = document.createElement("input");
		sli_vol.className = "scene-sli-vol";
		sli_vol.dataset.nodeId = "sli-vol";
		sli_vol.type = "range";
		sli_vol.min = "0";
		sli_vol.max = "10";
		sli_vol.value = "5";
		sli_vol.step = "0.5";
		sli_vol.addEventListener("input", (e) => { this.setVolume?.(parseFloat(sli_vol.value), 'music'); });
		sli_vol.addEventListener("change", (e) => { this.saveVolume?.(parseFloat(sli_vol.value)); });
		root.appendChild(sli_vol);

		// Muted
		const sli_off = document.createElement("input");
		sli_off.className = "scene-sli-off";
		sli_off.dataset.nodeId = "sli-off";
		sli_off.type = "range";
		sli_off.min = "0";
		sli_off.max = "100";
		sli_off.value = "50";
		sli_off.step = "1";
		sli_off.disabled = true;
		root.appendChild(sli_off);

		// Subtitles
		const che_subs = document.createElement("label");
		che_subs.className = "scene-che-subs";
		che_subs.dataset.nodeId = "che-subs";
		const che_subs_cb = document.createElement("input");
		che_subs_cb.type = "checkbox";
		che_subs_cb.checked = true;
		const che_subs_lbl = document.createElement("span");
		che_subs_lbl.textContent = `Subtitles`;
		che_subs.appendChild(che_subs_cb);
		che_subs.appendChild(che_subs_lbl);
		che_subs_cb.addEventListener("change", (e) => { this.toggleSubs?.(che_subs_cb.checked); });
		che_subs_lbl.style.color = "#ccc";
		che_subs_lbl.style.fontFamily = "\"Nova Mono\", sans-serif";
		che_subs_lbl.style.fontSize = "16px";
		root.appendChild(che_subs);

		// Fancy box
		const che_fancy = document.createElement("label");
		che_fancy.className = "scene-che-fancy";
		che_fancy.dataset.nodeId = "che-fancy";
		const che_fancy_cb = document.createElement("input");
		che_fancy_cb.type = "checkbox";
		const che_fancy_lbl = document.createElement("span");
		che_fancy_lbl.textContent = `Fancy`;
		che_fancy.appendChild(che_fancy_cb);
		che_fancy.appendChild(che_fancy_lbl);
		che_fancy_cb.addEventListener("change", (e) => { this.fancy?.(che_fancy_cb.checked, 1); });
		const che_fancy_cbi = document.createElement("img");
		che_fancy_cbi.src = "assets/ui/box.png";
		che_fancy_cbi.style.width = "24px";
		che_fancy_cbi.style.height = "24px";
		che_fancy_cbi.style.objectFit = "contain";
		const che_fancy_tki = document.createElement("img");
		che_fancy_tki.src = "assets/ui/tick.png";
		che_fancy_tki.style.width = "24px";
		che_fancy_tki.style.height = "24px";
		che_fancy_tki.style.objectFit = "contain";
		che_fancy_tki.style.position = "absolute";
		che_fancy_tki.style.inset = "0";
		che_fancy_tki.style.display = "none";
		che_fancy_tki.style.pointerEvents = "none";
		const che_fancy_box = document.createElement("span");
		che_fancy_box.style.position = "relative";
		che_fancy_box.style.display = "inline-block";
		che_fancy_box.appendChild(che_fancy_cbi);
		che_fancy_box.appendChild(che_fancy_tki);
		che_fancy.replaceChild(che_fancy_box, che_fancy_cb);
		che_fancy_cbi.addEventListener("click", (e) => { e.preventDefault(); const checked = che_fancy_tki.style.display === "none"; che_fancy_tki.style.display = checked ? "" : "none"; che_fancy_cb.checked = checked; this.fancy?.(checked, 1); });
		root.appendChild(che_fancy);

		// Name
		const tex_name = document.createElement("input");
		tex_name.className = "scene-tex-name";
		tex_name.dataset.nodeId = "tex-name";
		tex_name.type = "text";
		tex_name.placeholder = `Your name`;
		tex_name.addEventListener("input", (e) => { this.setName?.(tex_name.value); });
		root.appendChild(tex_name);

		// Notes
		const tex_notes = document.createElement("textarea");
		tex_notes.className = "scene-tex-notes";
		tex_notes.dataset.nodeId = "tex-notes";
		tex_notes.value = `first line
second`;
		tex_notes.disabled = true;
		root.appendChild(tex_notes);

		// Intro
		const vid_intro = document.createElement("video");
		vid_intro.className = "scene-vid-intro";
		vid_intro.dataset.nodeId = "vid-intro";
		vid_intro.src = "assets/video/intro_clip.mp4";
		vid_intro.autoplay = true;
		vid_intro.loop = true;
		root.appendChild(vid_intro);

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
		};
		this._setupDomHelpers();
	},
	onUnmounted() {
		this.onExit?.();
			for (const scene of this.attachedScenes ?? []) scene.onUnmounted?.();
	},
	state: {}
});

SceneManager.Register("options", window.scenes["options"]);
