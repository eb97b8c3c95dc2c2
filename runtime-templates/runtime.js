// A stand-alone viewer for chapter-like text nodes, for pages that hold an element "revealer" and
// no Revealer. Game pages do not load it. Data the build leaves empty makes it show its notice.

const PROJECT_NAME = "@@PROJECT_NAME@@";
const PROJECT_DATA = [@@PROJECT_DATA@@][0] ?? { nodes: [] };
const PROJECT_SETTINGS = [@@PROJECT_SETTINGS@@][0] ?? {};
const ASSET_MANIFEST = @@ASSET_MANIFEST@@;

(() => {
	const view = document.getElementById("revealer");
	if (!view) return;
	const nodes = Array.isArray(PROJECT_DATA.nodes) ? PROJECT_DATA.nodes : [];

	const escapeHtml = (text) =>
		String(text).replace(/[&<>"']/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[c]);

	// The markup is converted on escaped text, so node content can only produce these elements.
	function convert(content) {
		return escapeHtml(content)
			.replace(/&lt;link\s+([\s\S]*?)&gt;([\s\S]*?)&lt;\/link&gt;/g, (_, target, label) => `<a class="rv-link" data-link="${target.trim()}" href="#">${label}</a>`)
			.replace(/&lt;([A-Za-z][\w-]*)&gt;([\s\S]*?)&lt;\/\1&gt;/g, (_, tag, inner) => `<span class="rv-style rv-${tag}">${inner}</span>`)
			.replace(/\r?\n/g, "<br>");
	}

	function render(id) {
		const node = nodes.find((candidate) => candidate.id === id);
		view.innerHTML = node ? convert(node.content ?? "") : `<p>Node not found: ${escapeHtml(id)}</p>`;
		view.scrollTop = 0;
	}

	view.addEventListener("click", (event) => {
		const link = event.target.closest?.("[data-link]");
		if (!link) return;
		event.preventDefault();
		render(link.dataset.link);
	});

	const start = PROJECT_SETTINGS.startNode ?? nodes[0]?.id;
	if (start === undefined) view.innerHTML = "<p>No nodes found in project.</p>";
	else render(start);
})();
