// What the module would deliver, frame by frame, while the trace runs: every
// update of the page is one active frame of the module's dispatch, computed
// by the pipeline; this file keeps the lines and shows the newest ones first.
"use strict";

(function () {
  // Lines on screen: several boxfuls to scroll through. Every line in the box
  // is laid out and painted again whenever the box changes, so it holds no more.
  const linesShown = 200;
  // Enough for minutes of all nine slots changing; older lines go, a batch
  // at a time, so an update does not copy the whole list.
  const linesKept = 20000;

  function makeDeliveryTrace(output, counter) {
    let running = false;
    let lines = [];
    let frames = 0;
    // How many of lines the output has shown, and how many it holds now;
    // each of its blocks knows its own count (lineCount).
    let shownUpTo = 0;
    let shownLines = 0;
    let counterText = null;

    function start() {
      stickweaver.resetTrace();
      lines = [];
      frames = 0;
      shownUpTo = 0;
      shownLines = 0;
      output.replaceChildren();
      running = true;
      show();
    }

    function stop() {
      running = false;
      show();
    }

    // One active frame, as the pipeline answered it (stickweaver.update).
    function record(answer) {
      frames = answer.frame;
      for (const line of answer.deliveries) lines.push(line);
      if (lines.length > linesKept + linesKept / 4) {
        const dropped = lines.length - linesKept;
        lines = lines.slice(dropped);
        shownUpTo = Math.max(0, shownUpTo - dropped);
      }
    }

    // The pipeline was started afresh after a failure: it has forgotten the
    // lines it delivered and counts its frames from 1 again. The lines kept
    // so far stay, with a line that says where the new count starts.
    function restarted(why) {
      if (!running) return;
      lines.push(`[the template pipeline failed (${why}) and was started afresh: frames count from 1 again]`);
      frames = 0;
      show();
    }

    // A line of the page's own between frames (a tape that plays again from
    // its start): the pipeline's trace starts afresh, its frames from 1.
    function note(text) {
      if (!running) return;
      stickweaver.resetTrace();
      lines.push(text);
      frames = 0;
      show();
    }

    function showCounter() {
      const text = (running ? "running, " : "stopped, ") + frames + " active frames";
      if (text !== counterText) counter.textContent = counterText = text;
    }

    function show() {
      showCounter();
      if (shownUpTo === lines.length) return;
      // Newest frames first, each update's lines in a block of their own in
      // slot order: the box needs no scrolling, and the browser lays out the
      // new block, not the lines it already shows.
      const added = lines.slice(Math.max(shownUpTo, lines.length - linesShown));
      const block = document.createElement("div");
      block.textContent = added.join("\n") + "\n";
      block.lineCount = added.length;
      output.prepend(block);
      shownUpTo = lines.length;
      shownLines += added.length;
      while (shownLines > linesShown && output.lastChild !== block) {
        shownLines -= output.lastChild.lineCount;
        output.lastChild.remove();
      }
    }

    return { start, stop, record, show, restarted, note, isRunning: () => running, lines: () => lines.slice() };
  }

  window.swPlayground.makeDeliveryTrace = makeDeliveryTrace;
})();
