// The page's tape deck: record what drives the page (a real controller or
// the on-screen controls), play a tape one frame a page update, pause, step
// and loop, open a tape file, download the tape, and carry a short one in the
// page's address. A tape plays as the host program's --tape plays it: into
// the tape's slot, the plug-in fresh and locked to that slot at its start,
// so the trace of a tape from its start is the host program's trace of it.
"use strict";

(function () {
  const tapes = () => window.swPlayground.tapeFace;
  const link = () => window.swPlayground.tapeLink;

  // The largest tape file the page opens: an hour of restless play at 120
  // frames a second is about 15 MiB.
  const openLimit = 64 * 1024 * 1024;
  // A recording stops at an hour of the page's updates.
  const updatesPerSecond = 60;
  const recordLimit = 60 * 60 * updatesPerSecond;

  const mib = (bytes) => (bytes / 1024 / 1024).toFixed(1) + " MiB";

  // elements: the deck's controls by name (see index.html); page: what the
  // deck needs of the page: showPad(pad or null), showStatus(text),
  // writeLink(field or null), trace, readController() ({controller} as
  // gamepad_input.js reads it).
  function makeTapeDeck(elements, page) {
    // mode: "live" (the page's controls drive), "tape" (the tape drives,
    // playing or not), "recording".
    let mode = "live";
    let playing = false;
    let tape = null; // {name, frames, slot, rate, bytes}
    let position = 0; // the next frame to play, from 0
    let begun = false; // a frame played since the tape's start
    let source = null; // a recording's: {slot} of a controller, or null for the on-screen controls
    let recorded = 0;
    let linkNote = "";

    // Written in every update a tape plays: only when it changed.
    function say(text) {
      if (elements.status.textContent !== text) elements.status.textContent = text;
    }

    function showError(text) {
      elements.error.textContent = text;
      elements.error.hidden = text === "";
    }

    function describe() {
      if (mode === "recording") {
        const from = source ? `the controller in slot ${source.slot}` : "the on-screen controls";
        say(`Recording from ${from}: ${recorded.toLocaleString("en")} frames, one a page update.`);
      } else if (!tape) {
        say("No tape. Record one, open a tape file, or follow a link that carries one.");
      } else {
        const where =
          mode === "tape"
            ? `frame ${position.toLocaleString("en")} of ${tape.frames.toLocaleString("en")}` +
              (playing ? ", playing" : position >= tape.frames ? ", at its end" : ", paused")
            : `${tape.frames.toLocaleString("en")} frames`;
        say(`${tape.name}: ${where}; taken in slot ${tape.slot} at ${tape.rate} frames a second, ` +
          `played one frame a page update (${updatesPerSecond} a second).`);
      }
      const recordText = mode === "recording" ? "Stop recording" : "Record";
      if (elements.record.textContent !== recordText) elements.record.textContent = recordText;
      elements.record.setAttribute("aria-pressed", String(mode === "recording"));
      elements.play.disabled = !tape || mode === "recording" || playing;
      elements.pause.disabled = !playing;
      elements.step.disabled = !tape || mode === "recording";
      elements.stop.disabled = mode !== "tape";
      elements.download.disabled = !tape || mode === "recording";
      elements.open.disabled = mode === "recording";
      elements.linkNote.textContent = linkNote;
      elements.linkNote.hidden = linkNote === "";
    }

    // The page's address carries the tape when it is short enough.
    async function putInLink(bytes) {
      linkNote = "";
      try {
        const packed = await link().pack(bytes);
        linkNote = packed.why;
        page.writeLink(packed.field);
      } catch (error) {
        linkNote = `The page's address leaves the tape out: it could not be compressed (${error.message}).`;
        page.writeLink(null);
      }
      describe();
    }

    // An answer of the pipeline's reader: the tape, held, or its damage named.
    function took(answer, name, bytes) {
      if (answer.error !== undefined) {
        showError(`${name}:${answer.line}: ${answer.error}`);
        describe();
        return false;
      }
      leaveTape();
      tape = { name, frames: answer.frames, slot: answer.slot, rate: answer.rate, bytes };
      position = 0;
      begun = false;
      showError("");
      describe();
      return true;
    }

    function openBytes(bytes, name, options) {
      try {
        const answer = tapes().open(bytes);
        if (took(answer, name, bytes)) {
          if (!options || !options.fromLink) putInLink(bytes);
          return true;
        }
      } catch (error) {
        showError(`${name}: the page could not read it: ${error.message}`);
      }
      return false;
    }

    async function openFile(file) {
      if (!file) return;
      if (file.size > openLimit) {
        showError(`${file.name} is ${mib(file.size)}; the page opens tapes up to ${mib(openLimit)}.`);
        return;
      }
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        showError(`${file.name}: the browser could not read it: ${error.message}`);
        return;
      }
      openBytes(bytes, file.name);
    }

    async function openLink(field) {
      let bytes;
      try {
        bytes = await link().unpack(field);
      } catch (error) {
        showError(`The tape in the page's address was left out: ${error.message}.`);
        page.writeLink(null);
        return false;
      }
      const opened = openBytes(bytes, "the link's tape", { fromLink: true });
      if (!opened) page.writeLink(null);
      else page.writeLink(field);
      return opened;
    }

    function download() {
      if (!tape) return;
      const blob = new Blob([tapes().text()], { type: "text/plain" });
      const url = URL.createObjectURL(blob);
      const anchor = document.createElement("a");
      anchor.href = url;
      anchor.download = /\.tape$/.test(tape.name) ? tape.name : "stickweaver.tape";
      document.body.append(anchor);
      anchor.click();
      anchor.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
    }

    // ---- playing -----------------------------------------------------------
    // From the tape's start: the plug-in fresh, the trace from frame 1.
    function fromTheStart() {
      tapes().rewind();
      position = 0;
      begun = true;
      page.trace.start();
    }

    function play() {
      if (!tape || mode === "recording") return;
      mode = "tape";
      if (!begun || position >= tape.frames) fromTheStart();
      playing = true;
      describe();
    }

    function pause() {
      playing = false;
      describe();
    }

    // One frame, in the next update.
    let stepPending = false;
    function step() {
      if (!tape || mode === "recording") return;
      mode = "tape";
      playing = false;
      if (!begun || position >= tape.frames) fromTheStart();
      stepPending = true;
      describe();
    }

    function leaveTape() {
      playing = false;
      stepPending = false;
      begun = false;
      position = 0;
      if (mode === "tape") {
        mode = "live";
        page.showPad(null);
      }
    }

    function stop() {
      leaveTape();
      describe();
    }

    // The update of a page the tape drives: the next frame when playing or
    // stepping, else the tape stands still. A looping tape starts again in
    // the update after its last frame, so that frame's lines come first.
    function update(options) {
      if (playing && position >= tape.frames) {
        if (elements.loop.checked && tape.frames > 0) {
          // Each pass is the host program's run of the tape again.
          tapes().rewind();
          position = 0;
          page.trace.note("[the tape plays again from its start: a fresh plug-in, frames count from 1 again]");
        } else {
          playing = false;
          describe();
        }
      }
      const advance = (playing || stepPending) && position < tape.frames;
      stepPending = false;
      const answer = tapes().update(position, advance, options, page.trace.isRunning());
      if (advance) {
        position += 1;
        page.showPad(answer.served.pad);
        if (position >= tape.frames && !elements.loop.checked) playing = false;
        describe();
      }
      return answer;
    }

    // ---- recording ---------------------------------------------------------
    function startRecording() {
      stop();
      const { controller } = page.readController();
      source = controller ? { slot: controller.slot } : null;
      const slot = controller && controller.slot <= 3 ? controller.slot : 0;
      tapes().recordStart(slot, updatesPerSecond);
      recorded = 0;
      mode = "recording";
      showError("");
      describe();
    }

    function stopRecording(why) {
      mode = "live";
      const answer = tapes().recordStop();
      if (answer === null || answer.error !== undefined) {
        showError("Nothing was recorded: a tape holds at least one frame.");
        describe();
        return;
      }
      const bytes = tapes().text();
      took(answer, "recording.tape", bytes);
      putInLink(bytes);
      if (why) showError(why);
    }

    // A live update's reading, while recording: from a controller, its slot
    // as the browser reads it (no controller while it is gone), else the
    // on-screen controls' pad.
    function recordLive(pad) {
      if (mode !== "recording") return;
      let frame = pad;
      if (source) {
        const { controller } = page.readController();
        frame = controller && controller.slot === source.slot ? controller.pad : null;
      }
      recorded = tapes().recordAdd(frame);
      if (recorded >= recordLimit) {
        stopRecording(`The recording stopped at an hour (${recordLimit.toLocaleString("en")} frames).`);
      } else if (recorded % 30 === 0) {
        describe();
      }
    }

    // The pipeline was started afresh after a failure: it holds the tape
    // again, read from the page's copy, with a fresh plug-in.
    function restarted() {
      if (mode === "recording") {
        mode = "live";
        showError("The recording was lost with the template pipeline's failure.");
      }
      if (tape) {
        const answer = tapes().open(tape.bytes);
        if (answer.error !== undefined) tape = null;
      }
      leaveTape();
      describe();
    }

    elements.record.addEventListener("click", () => (mode === "recording" ? stopRecording("") : startRecording()));
    elements.play.addEventListener("click", play);
    elements.pause.addEventListener("click", pause);
    elements.step.addEventListener("click", step);
    elements.stop.addEventListener("click", stop);
    elements.download.addEventListener("click", download);
    elements.open.addEventListener("change", () => {
      const file = elements.open.files[0];
      openFile(file).finally(() => {
        elements.open.value = "";
      });
    });
    elements.openLimit.textContent = mib(openLimit);
    elements.linkLimit.textContent = link().linkLimit.toLocaleString("en");
    describe();

    return {
      drives: () => mode === "tape",
      update,
      recordLive,
      restarted,
      openLink,
      openBytes,
      state: () => ({ mode, playing, position, tape: tape && { ...tape, bytes: undefined } }),
    };
  }

  window.swPlayground.makeTapeDeck = makeTapeDeck;
})();
