// Pointer dragging of scene elements onto drop zones that accept drags by group.
const DragDropManager = (() => {
  const HOVER_CLASS = 'ox-dragdrop-hover';
  const zones = new WeakMap();
  // Options of each draggable; registering an element again updates them instead of adding a
  // second set of handlers (which would report every drop twice).
  const draggables = new WeakMap();

  function parseGroups(text) {
    return String(text || '')
      .split(',')
      .map((group) => group.trim())
      .filter((group) => group !== '');
  }

  function registerDropZone(el, options = {}) {
    el.dataset.dropzone = 'true';
    zones.set(el, {
      acceptGroups: parseGroups(options.acceptGroups),
      onDrop: options.onDrop,
      highlightOnHover: options.highlightOnHover !== undefined ? Boolean(options.highlightOnHover) : true,
    });
  }

  function accepts(zone, group) {
    return zone.acceptGroups.length === 0 || zone.acceptGroups.includes(group);
  }

  // The zone under the pointer, looking through the dragged element itself.
  function zoneAt(x, y, dragged, group) {
    for (const hit of document.elementsFromPoint(x, y)) {
      if (dragged.contains(hit)) continue;
      const zoneEl = hit.closest('[data-dropzone="true"]');
      const zone = zoneEl && zones.get(zoneEl);
      return zone && accepts(zone, group) ? zoneEl : null;
    }
    return null;
  }

  function setHighlight(zoneEl, on) {
    const zone = zoneEl && zones.get(zoneEl);
    if (zone && zone.highlightOnHover) zoneEl.classList.toggle(HOVER_CLASS, on);
  }

  // Rendered size over layout size of the offset parent: the stage is scaled with a transform,
  // so pointer movement in screen pixels is divided by it to stay under the pointer.
  function axisScale(rendered, layout) {
    const scale = rendered / layout;
    return Number.isFinite(scale) && scale !== 0 ? scale : 1;
  }

  function registerDraggable(el, options = {}) {
    const settings = {
      dragGroup: options.dragGroup !== undefined && options.dragGroup !== null ? String(options.dragGroup) : '',
      returnOnInvalidDrop: options.dragReturnOnInvalidDrop !== undefined ? Boolean(options.dragReturnOnInvalidDrop) : true,
    };
    const known = draggables.has(el);
    draggables.set(el, settings);
    if (known) return;

    el.draggable = false;
    el.style.touchAction = 'none';
    let drag = null;

    el.addEventListener('dragstart', (e) => e.preventDefault());

    el.addEventListener('pointerdown', (e) => {
      if (e.button !== 0 || drag) return;
      drag = {
        pointerId: e.pointerId,
        startLeft: el.offsetLeft,
        startTop: el.offsetTop,
        startX: e.clientX,
        startY: e.clientY,
        zoneEl: null,
        zIndex: el.style.zIndex,
      };
      el.setPointerCapture(e.pointerId);
      el.style.zIndex = '9999';
      e.preventDefault();
    });

    el.addEventListener('pointermove', (e) => {
      if (!drag || e.pointerId !== drag.pointerId) return;
      let scaleX = 1;
      let scaleY = 1;
      const parent = el.offsetParent;
      if (parent) {
        const rect = parent.getBoundingClientRect();
        scaleX = axisScale(rect.width, parent.offsetWidth);
        scaleY = axisScale(rect.height, parent.offsetHeight);
      }
      el.style.left = `${drag.startLeft + (e.clientX - drag.startX) / scaleX}px`;
      el.style.top = `${drag.startTop + (e.clientY - drag.startY) / scaleY}px`;

      const zoneEl = zoneAt(e.clientX, e.clientY, el, draggables.get(el).dragGroup);
      if (zoneEl !== drag.zoneEl) {
        setHighlight(drag.zoneEl, false);
        setHighlight(zoneEl, true);
        drag.zoneEl = zoneEl;
      }
    });

    function endDrag(e, dropAllowed) {
      if (!drag || e.pointerId !== drag.pointerId) return;
      const ended = drag;
      drag = null;
      if (el.hasPointerCapture(e.pointerId)) el.releasePointerCapture(e.pointerId);
      el.style.zIndex = ended.zIndex;
      setHighlight(ended.zoneEl, false);

      const { dragGroup, returnOnInvalidDrop } = draggables.get(el);
      if (dropAllowed && ended.zoneEl) {
        const zone = zones.get(ended.zoneEl);
        if (zone && typeof zone.onDrop === 'function') zone.onDrop({ dragGroup, el, zoneEl: ended.zoneEl });
      } else if (returnOnInvalidDrop) {
        el.style.left = `${ended.startLeft}px`;
        el.style.top = `${ended.startTop}px`;
      }
    }

    el.addEventListener('pointerup', (e) => endDrag(e, true));
    // An interrupted touch is not a drop: the element goes back as after an invalid drop.
    el.addEventListener('pointercancel', (e) => endDrag(e, false));
  }

  return { registerDropZone, registerDraggable };
})();
