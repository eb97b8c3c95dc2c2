window.scenes["2nd_act"] = Object.assign(Object.create(window.scenes.sceneBase ?? {}), {
	vars: {"</script>":"`${x}` \"q\""},

	dom: null,

	/* =========================
		RENDER
	========================= */
	render() {
		const root = document.createElement("div");
		root.className = "2nd_act-container";
		root.dataset.nodeId = "__root__";

		const style = document.createElement("style");
		style.textContent = `
		.\\32 nd_act-container {
			position: absolute;
			inset: 0;
			overflow: visible;
			pointer-events: none;
			background-color: red"); alert(1); (";
			--x: \`\${alert(1)}\`;
			content: "\\201C";
		}
		.scene-2tex\\"\\'\\\`x {
			pointer-events: auto;
			position: absolute;
			left: 0px;
			top: 0px;
			width: 100px;
			height: 20px;
			user-select: none;
			font-family: "Evil\\"; } body { x: \\"";
			font-size: 20px;
			font-weight: 400;
			white-space: pre-line;
			content: "\\201C";
			font-family: 'A\`B';
		}
		.scene-2tex\\"\\'\\\`x::before {
			content: "\\2014 ";
		}
		.scene-root {
			pointer-events: auto;
			position: absolute;
			left: 0px;
			top: 0px;
			width: 10px;
			height: 10px;
			user-select: none;
			display: block;
		}
		.scene-style {
			pointer-events: auto;
			position: absolute;
			left: 0px;
			top: 0px;
			width: 10px;
			height: 10px;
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
		.scene-style::-moz-focus-inner {
			border: 0; padding: 0;
		}
		.scene-a-b {
			pointer-events: auto;
			position: absolute;
			left: 0px;
			top: 0px;
			width: 0px;
			height: 0px;
			user-select: none;
		}
		.scene-a\\.b {
			pointer-events: auto;
			position: absolute;
			left: 0px;
			top: 0px;
			width: 0px;
			height: 0px;
			user-select: none;
		}
		.scene-sce-x {
			pointer-events: none;
			position: absolute;
			left: 0px;
			top: 0px;
			width: 10px;
			height: 10px;
			user-select: none;
			overflow: visible;
		}
		`;
		root.appendChild(style);

		// evil  alert(1); /* line two
		const node_2tex___x = document.createElement("div");
		node_2tex___x.className = "scene-2tex\"'`x";
		node_2tex___x.dataset.nodeId = "2tex\"'`x";
		node_2tex___x.textContent = `back\`tick \\ slash \${alert(1)} "quote"`;
		node_2tex___x.addEventListener("keyup", (e) => { this.go?.('a"b', e); });
		root.appendChild(node_2tex___x);

		// root
		const node_root_2 = document.createElement("img");
		node_root_2.className = "scene-root";
		node_root_2.dataset.nodeId = "root";
		node_root_2.src = "assets/a\"b.png";
		node_root_2.alt = "say \"hi\"\n</script>";
		node_root_2.draggable = false;
		DragDropManager.registerDraggable(node_root_2, { dragGroup: "g\"`${x}", dragReturnOnInvalidDrop: true });
		root.appendChild(node_root_2);

		// style twin
		const node_style_2 = document.createElement("button");
		node_style_2.className = "scene-style";
		node_style_2.dataset.nodeId = "style";
		node_style_2.type = "button";
		node_style_2.style.backgroundImage = "url(\"assets/x').png\")";
		node_style_2.addEventListener("click", () => { SceneManager.SwitchScene("a\"); alert(1); (\""); });
		root.appendChild(node_style_2);

		// clash a
		const a_b = document.createElement("div");
		a_b.className = "scene-a-b";
		a_b.dataset.nodeId = "a-b";
		root.appendChild(a_b);

		// clash b
		const node_a_b_2 = document.createElement("div");
		node_a_b_2.className = "scene-a.b";
		node_a_b_2.dataset.nodeId = "a.b";
		root.appendChild(node_a_b_2);

		// sub
		const sce_x = document.createElement("div");
		sce_x.className = "scene-sce-x";
		sce_x.dataset.nodeId = "sce-x";
		root.appendChild(sce_x);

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
			"2tex___x": root.querySelector(".scene-2tex\\\"\\'\\`x"),
			a_b: root.querySelector(".scene-a-b"),
			sce_x: root.querySelector(".scene-sce-x"),
		};
		this._setupDomHelpers();
		await SceneManager.LoadScene("3rd_\"part\"");
		if (window.scenes["3rd_\"part\""]) {
			const instance = Object.create(window.scenes["3rd_\"part\""]);
			instance.vars = Object.assign({}, window.scenes["3rd_\"part\""].vars ?? {}, {"a`":"${b} "});
			const content = instance.render();
			this.dom.sce_x.append(...content.childNodes);
			await instance.onMounted(this.dom.sce_x);
			this.attachedScenes.push(instance);
		}
		AudioManager.PlayMusic("a\"b`c${d}");
	},
	onUnmounted() {
		this.onExit?.();
			for (const scene of this.attachedScenes ?? []) scene.onUnmounted?.();
	},
	state: {}
});

SceneManager.Register("2nd_act", window.scenes["2nd_act"]);
