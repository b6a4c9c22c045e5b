// The page's way to tapes in the template pipeline: the host program's own
// tape reader and writer, compiled into the WebAssembly (tape_bindings.cpp),
// open, record and hand back a tape, and the plug-in's read of each frame
// plays it. Nothing here reads the format itself.
"use strict";

(function () {
  const face = window.stickweaver;

  // What the pipeline says of a tape it read: {frames, slot, rate, bytes},
  // or {line, error} where it is damaged.
  function answerOf(module, pointer) {
    const text = module.UTF8ToString(pointer);
    return text === "" ? null : JSON.parse(text);
  }

  // bytes (a Uint8Array) as the page's tape; the tape held before stays when
  // they are not a sound one.
  function open(bytes) {
    return face.inner.guarded((module, withBytes) =>
      withBytes(bytes, (at, length) => answerOf(module, module._sw_tape_open(at, length)))
    );
  }

  function close() {
    face.inner.guarded((module) => module._sw_tape_close());
  }

  // The plug-in afresh, locked to the tape's slot.
  function rewind() {
    face.inner.guarded((module) => module._sw_tape_rewind());
  }

  // The page's tape's bytes, as opened or recorded.
  function text() {
    return face.inner.guarded((module) => {
      const length = module._sw_tape_text_length();
      const at = module._sw_tape_text();
      return module.HEAPU8.slice(at, at + length);
    });
  }

  // One update on the tape: with advance, the frame at position (from 0)
  // is served and read; without, the tape stands still and the page's frame
  // runs untraced. Answers as stickweaver.update, with served: the frame's
  // pad in XInput's units (null for no controller) and the controller
  // index the plug-in holds after it.
  function update(position, advance, options, traceFrame) {
    const answer = face.inner.updateBy(
      (module, forceExecute, logMode, traced) =>
        module._sw_tape_update(position, advance ? 1 : 0, forceExecute, logMode, advance ? traced : 0),
      options,
      advance && traceFrame
    );
    if (advance) {
      answer.served = face.inner.guarded((module) => {
        const at = module._sw_tape_served() / Float64Array.BYTES_PER_ELEMENT;
        const n = module.HEAPF64;
        const pad = n[at] ? { lt: n[at + 1], rt: n[at + 2], lx: n[at + 3], ly: n[at + 4], rx: n[at + 5], ry: n[at + 6] } : null;
        return { pad, controllerIndex: n[at + 7] };
      });
    }
    return answer;
  }

  function recordStart(slot, framesPerSecond) {
    face.inner.guarded((module) => module._sw_record_start(slot, Math.round(framesPerSecond * 1000)));
  }

  // pad in XInput's units, or null for no controller; the frames so far.
  function recordAdd(pad) {
    return face.inner.guarded((module) =>
      pad
        ? module._sw_record_add(1, pad.lt, pad.rt, pad.lx, pad.ly, pad.rx, pad.ry)
        : module._sw_record_add(0, 0, 0, 0, 0, 0, 0)
    );
  }

  // The recording becomes the page's tape: answers as open.
  function recordStop() {
    return face.inner.guarded((module) => answerOf(module, module._sw_record_stop()));
  }

  window.swPlayground.tapeFace = { open, close, rewind, text, update, recordStart, recordAdd, recordStop };
})();
