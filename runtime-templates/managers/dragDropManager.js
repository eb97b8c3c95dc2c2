// Drag-and-drop between scene nodes. The boot sequence needs nothing from it yet; the object exists
// so that the page's script order and later scripts can rely on the global.

const DragDropManager = {};
