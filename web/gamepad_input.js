// A real controller through the browser's Gamepad API, read as XInput reads
// one. Only pads in the "standard" mapping are taken: there axes 0 and 1 are
// the left stick, 2 and 3 the right stick, buttons 6 and 7 the left and right
// triggers. The browser gives axes from -1 to 1 with Y positive *down* and
// trigger values from 0 to 1; XInput counts triggers 0 to 255 and sticks
// -32768 to 32767 with Y positive up. So:
//   trigger = round(value * 255)
//   stick   = round(axis * 32768) below zero, round(axis * 32767) from zero up
//   Y       = the browser's Y turned round (up is positive)
// each clamped to XInput's range. What the fifteen template values then are
// is the pipeline's own conversion, the same as the module's.
"use strict";

(function () {
  function clamp(value, low, high) {
    return Math.min(high, Math.max(low, value));
  }

  function triggerUnits(value) {
    return clamp(Math.round((Number(value) || 0) * 255), 0, 255);
  }

  function axisUnits(axis) {
    const a = Number(axis) || 0;
    return clamp(Math.round(a < 0 ? a * 32768 : a * 32767), -32768, 32767);
  }

  function buttonValue(button) {
    if (!button) return 0;
    return typeof button === "object" ? button.value : Number(button);
  }

  // XInput units from one Gamepad object in the standard mapping.
  function padFromGamepad(gamepad) {
    const axes = gamepad.axes;
    return {
      lt: triggerUnits(buttonValue(gamepad.buttons[6])),
      rt: triggerUnits(buttonValue(gamepad.buttons[7])),
      lx: axisUnits(axes[0]),
      ly: axisUnits(-(axes[1] || 0)),
      rx: axisUnits(axes[2]),
      ry: axisUnits(-(axes[3] || 0)),
    };
  }

  // The pads the browser shows: the first connected one in the standard
  // mapping as controller ({slot, id, pad}, the slot the browser gives it),
  // and the first connected one in another mapping, which the page cannot
  // read, as unreadable ({slot, id, mapping}); null where there is none.
  function readControllers() {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    let controller = null;
    let unreadable = null;
    for (const gamepad of pads) {
      if (!gamepad || !gamepad.connected) continue;
      if (gamepad.mapping === "standard") {
        controller = controller || { slot: gamepad.index, id: gamepad.id, pad: padFromGamepad(gamepad) };
      } else {
        unreadable = unreadable || { slot: gamepad.index, id: gamepad.id, mapping: gamepad.mapping };
      }
    }
    return { controller, unreadable };
  }

  window.swPlayground = window.swPlayground || {};
  window.swPlayground.gamepad = { readControllers, padFromGamepad, axisUnits, triggerUnits };
})();
