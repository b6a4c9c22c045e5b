// What the module would deliver, frame by frame, while the trace runs: every
// update of the page is one active frame of the module's dispatch, computed
// by the pipeline; this file keeps the lines and shows the newest ones.
"use strict";

(function () {
  const linesShown = 400;
  // Enough for minutes of all nine slots changing; older lines go.
  const linesKept = 20000;

  function makeDeliveryTrace(output, counter) {
    let running = false;
    let lines = [];
    let frames = 0;

    function start() {
      stickweaver.resetTrace();
      lines = [];
      frames = 0;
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
      if (lines.length > linesKept) lines = lines.slice(-linesKept);
      return answer;
    }

    function show() {
      counter.textContent = (running ? "running, " : "stopped, ") + frames + " active frames";
      output.textContent = lines.slice(-linesShown).join("\n");
      output.scrollTop = output.scrollHeight;
    }

    return { start, stop, frame, show, isRunning: () => running, lines: () => lines.slice() };
  }

  window.swPlayground.makeDeliveryTrace = makeDeliveryTrace;
})();
