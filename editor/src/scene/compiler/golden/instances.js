window.scenes["level"] = Object.assign(Object.create(window.scenes.sceneBase ?? {}), {
	vars: {},

	dom: null,

	/* =========================
		RENDER
	========================= */
	render() {
		const root = document.createElement("div");
		root.className = "level-container";
		root.dataset.nodeId = "__root__";

		const style = document.createElement("style");
		style.textContent = `
		.level-container {
			position: absolute;
			inset: 0;
			overflow: visible;
			pointer-events: none;
		}
		.scene-sce-left {
			pointer-events: none;
			position: absolute;
			left: 0px;
			top: 0px;
			width: 300px;
			height: 200px;
			user-select: none;
			overflow: hidden;
		}
		.scene-sce-right {
			pointer-events: none;
			position: absolute;
			left: 400px;
			top: 0px;
			width: 300px;
			height: 200px;
			user-select: none;
			overflow: visible;
		}
		.scene-par-sparks {
			pointer-events: auto;
			position: absolute;
			left: 0px;
			top: 300px;
			width: 50%;
			height: 199.6px;
			user-select: none;
		}
		.scene-sce-room {
			pointer-events: none;
			position: absolute;
			left: 700px;
			top: 300px;
			width: 480px;
			height: 270px;
			user-select: none;
		}
		.scene-spi-hero {
			pointer-events: none;
			position: absolute;
			left: 900px;
			top: 300px;
			width: 300px;
			height: 400px;
			user-select: none;
		}
		.scene-mar-anchor {
			pointer-events: auto;
			position: absolute;
			left: 10px;
			top: 10px;
			width: 0px;
			height: 0px;
			user-select: none;
		}
		.scene-con-bin {
			pointer-events: auto;
			position: absolute;
			left: 600px;
			top: 500px;
			width: 100px;
			height: 100px;
			user-select: none;
			overflow: visible;
		}
		.scene-ima-apple {
			pointer-events: auto;
			position: absolute;
			left: 500px;
			top: 500px;
			width: 64px;
			height: 64px;
			user-select: none;
			display: block;
		}
		.scene-ima-shade {
			pointer-events: auto;
			position: absolute;
			left: 0px;
			top: 0px;
			width: 64px;
			height: 64px;
			user-select: none;
			display: block;
			background-image: url("assets/images/shade.png");
			background-repeat: repeat;
			background-size: auto;
		}
		.scene-con-bin-mask-ima-shade {
			position: absolute; inset: 0; pointer-events: none;
			mask-image: url("assets/images/shade.png"), linear-gradient(#000, #000);
			-webkit-mask-image: url("assets/images/shade.png"), linear-gradient(#000, #000);
			mask-size: auto, 100% 100%;
			-webkit-mask-size: auto, 100% 100%;
			mask-repeat: repeat, no-repeat;
			-webkit-mask-repeat: repeat, no-repeat;
			mask-position: 0% 0%, center;
			-webkit-mask-position: 0% 0%, center;
			mask-composite: add, exclude;
			-webkit-mask-composite: source-over, xor;
		}
		`;
		root.appendChild(style);

		// Left panel
		const sce_left = document.createElement("div");
		sce_left.className = "scene-sce-left";
		sce_left.dataset.nodeId = "sce-left";
		root.appendChild(sce_left);

		// Right panel
		const sce_right = document.createElement("div");
		sce_right.className = "scene-sce-right";
		sce_right.dataset.nodeId = "sce-right";
		root.appendChild(sce_right);

		// Sparks
		const par_sparks = document.createElement("canvas");
		par_sparks.className = "scene-par-sparks";
		par_sparks.dataset.nodeId = "par-sparks";
		par_sparks.width = 50;
		par_sparks.height = 200;
		par_sparks.dataset.particles = "true";
		root.appendChild(par_sparks);

		// Room
		const sce_room = document.createElement("canvas");
		sce_room.className = "scene-sce-room";
		sce_room.dataset.nodeId = "sce-room";
		sce_room.width = 480;
		sce_room.height = 270;
		root.appendChild(sce_room);

		// Hero
		const spi_hero = document.createElement("div");
		spi_hero.className = "scene-spi-hero";
		spi_hero.dataset.nodeId = "spi-hero";
		root.appendChild(spi_hero);

		// Anchor
		const mar_anchor = document.createElement("div");
		mar_anchor.className = "scene-mar-anchor";
		mar_anchor.dataset.nodeId = "mar-anchor";
		root.appendChild(mar_anchor);

		// Bin
		const con_bin = document.createElement("div");
		con_bin.className = "scene-con-bin";
		con_bin.dataset.nodeId = "con-bin";
		DragDropManager.registerDropZone(con_bin, { acceptGroups: "fruit, veg", onDrop: (data) => { this.dropped?.('bin'); }, highlightOnHover: false });
		const con_bin_pW0 = document.createElement("div");
		con_bin_pW0.className = "scene-con-bin-mask-ima-shade";
		con_bin_pW0.appendChild(con_bin);
		root.appendChild(con_bin_pW0);

		// Apple
		const ima_apple = document.createElement("img");
		ima_apple.className = "scene-ima-apple";
		ima_apple.dataset.nodeId = "ima-apple";
		ima_apple.src = "assets/images/apple.png";
		ima_apple.draggable = false;
		DragDropManager.registerDraggable(ima_apple, { dragGroup: "fruit", dragReturnOnInvalidDrop: false });
		root.appendChild(ima_apple);

		// Shade
		const ima_shade = document.createElement("div");
		ima_shade.className = "scene-ima-shade";
		ima_shade.dataset.nodeId = "ima-shade";
		root.appendChild(ima_shade);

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
			sce_left: root.querySelector(".scene-sce-left"),
			sce_right: root.querySelector(".scene-sce-right"),
			par_sparks: root.querySelector(".scene-par-sparks"),
			sce_room: root.querySelector(".scene-sce-room"),
			spi_hero: root.querySelector(".scene-spi-hero"),
			mar_anchor: root.querySelector(".scene-mar-anchor"),
		};
		this._setupDomHelpers();
		if (document.readyState === "loading") await new Promise((resolve) => document.addEventListener("DOMContentLoaded", resolve, { once: true }));
		if (window.ParticleEngine) this.dom.par_sparks._particleEngine = new ParticleEngine(this.dom.par_sparks.getContext("2d"), {"emissionRate":30,"sprite":"assets/images/spark_dot.png","colorStart":"#ff0"});
		if (window.Ox3dPlayer) {
			this.dom.sce_room._ox3dPlayer = new Ox3dPlayer(this.dom.sce_room, {
				resolveAssetUrl: (path) => { const name = String(path).split("/").pop().toLowerCase().replace(/ /g, "_"); const asset = Assets.GetAll("model").find((entry) => entry.name.toLowerCase().replace(/ /g, "_") === name); return asset ? asset.path : name; },
			});
			Assets.LoadFile("main_room", "scene3d").then((data) => this.dom.sce_room._ox3dPlayer?.mount(data?.root), (error) => console.warn("Ox3dPlayer: failed to load 3D scene \"assets/3d/Main Room.ox3d\"", error));
		}
		if (window.mountSpinePlayer) this.dom.spi_hero._spinePlayerPromise = window.mountSpinePlayer(this.dom.spi_hero, {
			skeletonUrl: Assets.GetAll("spineSkeleton").find((entry) => entry.key === "hero")?.path,
			atlasUrl: Assets.GetAll("spineAtlas").find((entry) => entry.key === "hero")?.path,
			resolveTextureUrl: (page) => { const name = String(page).toLowerCase().replace(/ /g, "_").replace(/\.[^.]*$/, ""); return Assets.GetAll("image").find((entry) => entry.key === name)?.path ?? name; },
			animation: "idle",
			loop: true,
			backgroundColor: undefined,
		});
		await SceneManager.LoadScene("settings_panel");
		if (window.scenes["settings_panel"]) {
			const instance = Object.create(window.scenes["settings_panel"]);
			instance.vars = Object.assign({}, window.scenes["settings_panel"].vars ?? {}, {"title":"Left"});
			const content = instance.render();
			this.dom.sce_left.append(...content.childNodes);
			await instance.onMounted(this.dom.sce_left);
			this.attachedScenes.push(instance);
		}
		await SceneManager.LoadScene("settings_panel");
		if (window.scenes["settings_panel"]) {
			const instance = Object.create(window.scenes["settings_panel"]);
			instance.vars = Object.assign({}, window.scenes["settings_panel"].vars ?? {}, {});
			const content = instance.render();
			this.dom.sce_right.append(...content.childNodes);
			await instance.onMounted(this.dom.sce_right);
			this.attachedScenes.push(instance);
		}
		AudioManager.PlayAmbient("rain_loop");
	},
	onUnmounted() {
		this.onExit?.();
			for (const scene of this.attachedScenes ?? []) scene.onUnmounted?.();
			this.dom?.par_sparks?._particleEngine?.stop();
			this.dom?.sce_room?._ox3dPlayer?.dispose();
			this.dom?.spi_hero?._spinePlayerPromise?.then((p) => p?.dispose());
	},
	state: {}
});

SceneManager.Register("level", window.scenes["level"]);
