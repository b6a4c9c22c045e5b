// The on-screen controls: a 2-D pad per stick and a slider per trigger, all
// in XInput's units, so the page's own controls and a real controller feed
// the pipeline the same readings.
"use strict";

(function () {
  const { axisUnits } = window.swPlayground.gamepad;

  // A square pad whose knob follows the pointer while a button is down and
  // springs back to the centre on release, as a thumb stick does.
  function makeStickPad(element, onMove) {
    const knob = document.createElement("div");
    knob.className = "knob";
    element.appendChild(knob);
    let position = { x: 0, y: 0 };
    // The knob travels the pad's inside; the pad keeps its size.
    const size = element.clientWidth;

    // Moved, not placed: a transform needs no layout of the page. To the
    // whole pixel, and written only when that pixel changes: a controller
    // moves the knob in every update, mostly by less than a pixel.
    let shownX = NaN;
    let shownY = NaN;
    function show() {
      const x = Math.round(((position.x + 1) / 2) * size);
      const y = Math.round(((1 - position.y) / 2) * size);
      if (x === shownX && y === shownY) return;
      shownX = x;
      shownY = y;
      knob.style.transform = `translate(${x}px, ${y}px)`;
    }

    function fromPointer(event) {
      const box = element.getBoundingClientRect();
      const x = ((event.clientX - box.left) / box.width) * 2 - 1;
      const y = 1 - ((event.clientY - box.top) / box.height) * 2;
      set(Math.max(-1, Math.min(1, x)), Math.max(-1, Math.min(1, y)));
    }

    function set(x, y) {
      position = { x, y };
      show();
      onMove();
    }

    element.addEventListener("pointerdown", (event) => {
      element.setPointerCapture(event.pointerId);
      fromPointer(event);
    });
    element.addEventListener("pointermove", (event) => {
      if (element.hasPointerCapture(event.pointerId)) fromPointer(event);
    });
    element.addEventListener("pointerup", () => {
      if (!element.classList.contains("hold")) set(0, 0);
    });
    show();
    return {
      units: () => ({ x: axisUnits(position.x), y: axisUnits(position.y) }),
      showUnits: (x, y) => {
        position = { x: x < 0 ? x / 32768 : x / 32767, y: y < 0 ? y / 32768 : y / 32767 };
        show();
      },
    };
  }

  window.swPlayground.makeStickPad = makeStickPad;
})();
