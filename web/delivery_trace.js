// What the module would deliver, frame by frame, while the trace runs: every
// update of the page is one active frame of the module's dispatch, computed
// by the pipeline; this file keeps the lines and shows the newest ones first.
"use strict";

(function () {
  // Text nodes shown: one for each update that delivered something.
  const linesShown = 400;
  // Enough for minutes of all nine slots changing; older lines go.
  const linesKept = 20000;

  function makeDeliveryTrace(output, counter) {
    let running = false;
    let lines = [];
    let frames = 0;
    // How many of lines the output shows; new ones are appended, so an update
    // costs the lines it adds, not the lines on screen.
    let shownUpTo = 0;

    function start() {
      stickweaver.resetTrace();
      lines = [];
      frames = 0;
      shownUpTo = 0;
      output.replaceChildren();
      running = true;
      show();
    }

    function stop() {
      running = false;
      show();
    }

    // One active frame with this pad and these settings.
    function frame(pad, settings) {
      if (!running) return null;
      const answer = stickweaver.traceFrame(pad, settings);
      frames = answer.frame;
      for (const delivery of answer.deliveries) {
        lines.push(stickweaver.describeDelivery(answer.frame, delivery));
      }
      if (lines.length > linesKept) {
        const dropped = lines.length - linesKept;
        lines = lines.slice(dropped);
        shownUpTo = Math.max(0, shownUpTo - dropped);
      }
      return answer;
    }

    function show() {
      counter.textContent = (running ? "running, " : "stopped, ") + frames + " active frames";
      if (shownUpTo === lines.length) return;
      // Newest frames first, each frame's lines in slot order, so the box
      // needs no scrolling (which would make the browser lay it out again
      // inside every update).
      const added = lines.slice(Math.max(shownUpTo, lines.length - linesShown));
      output.prepend(added.join("\n") + "\n");
      shownUpTo = lines.length;
      while (output.childNodes.length > linesShown) output.lastChild.remove();
    }

    return { start, stop, frame, show, isRunning: () => running, lines: () => lines.slice() };
  }

  window.swPlayground.makeDeliveryTrace = makeDeliveryTrace;
})();
