// Wires the page: reads the controls or a controller, asks the pipeline about
// each slot, and shows the answers. 60 updates a second; each one is timed
// so the benchmark can read what the page's own work costs (and the curves'
// work, which runs between updates, is timed by curve_refresh.js).
"use strict";

// The slots and the console names come from the pipeline, so the page is
// built once it has loaded.
stickweaver.ready.then(start, (error) => {
  const note = document.getElementById("start-failure");
  note.textContent = "The template pipeline could not be started: " + ((error && error.message) || error);
  note.hidden = false;
  document.getElementById("notes").hidden = false;
});

function start() {
  const play = window.swPlayground;
  const slotCount = stickweaver.slotCount;
  const byId = (id) => document.getElementById(id);
  const updatePeriodMs = 1000 / 60;

  const saved = play.fragmentState.read(slotCount, stickweaver.lineLimit);
  const settings = {
    templates: saved.templates,
    knownVariables: saved.knownVariables,
    forceExecute: saved.forceExecute,
    logMode: saved.logMode,
    holdSticks: saved.holdSticks,
    tapeLink: saved.tapeLink,
  };

  // ---- notes -------------------------------------------------------------
  function showNote(note, shown) {
    note.hidden = !shown;
    byId("notes").hidden = [...byId("notes").children].every((child) => child.hidden);
  }
  for (const button of document.querySelectorAll("#notes .dismiss")) {
    button.addEventListener("click", () => showNote(button.parentElement, false));
  }
  // What the address held that the page could not keep.
  const addressNotes = byId("address-notes");
  for (const problem of saved.problems) {
    const item = document.createElement("li");
    item.textContent = problem;
    addressNotes.querySelector("ul").append(item);
  }
  showNote(addressNotes, saved.problems.length > 0);

  // A failure of the WebAssembly: the face has started it afresh with the
  // page's templates; the trace says where its frames count from 1 again.
  let failures = 0;
  stickweaver.whenRestarted((why) => {
    failures += 1;
    const note = byId("pipeline-failure");
    note.querySelector("p").textContent =
      `The template pipeline failed (${why}) and was started afresh with the templates and settings ` +
      `shown${failures > 1 ? ` (${failures} times since the page opened)` : ""}.`;
    showNote(note, true);
    trace.restarted(why);
    deck.restarted();
  });

  byId("line-limit").textContent = stickweaver.lineLimit.toLocaleString("en");
  byId("syntax").open = saved.firstVisit;

  // ---- controls -------------------------------------------------------
  const triggers = { lt: byId("lt"), rt: byId("rt") };
  const leftStick = play.makeStickPad(byId("left-stick"), () => {});
  const rightStick = play.makeStickPad(byId("right-stick"), () => {});

  function onScreenPad() {
    const left = leftStick.units();
    const right = rightStick.units();
    return {
      lt: Number(triggers.lt.value),
      rt: Number(triggers.rt.value),
      lx: left.x,
      ly: left.y,
      rx: right.x,
      ry: right.y,
    };
  }

  // A controller, when one is connected, moves the on-screen controls along;
  // when it goes, the controls are let go, as its sticks and triggers were
  // not the player's own hand on the page.
  let followed = {};
  let driving = null;
  let gone = "";
  function releaseControls() {
    triggers.lt.value = 0;
    triggers.rt.value = 0;
    leftStick.showUnits(0, 0);
    rightStick.showUnits(0, 0);
    followed = {};
  }

  function followController(pad) {
    if (pad.lt !== followed.lt) triggers.lt.value = pad.lt;
    if (pad.rt !== followed.rt) triggers.rt.value = pad.rt;
    if (pad.lx !== followed.lx || pad.ly !== followed.ly) leftStick.showUnits(pad.lx, pad.ly);
    if (pad.rx !== followed.rx || pad.ry !== followed.ry) rightStick.showUnits(pad.rx, pad.ry);
    followed = pad;
  }

  function currentPad() {
    const { controller, unreadable } = play.gamepad.readControllers();
    if (controller) {
      driving = controller;
      gone = "";
      setText(byId("controller-status"), "Controller in slot " + controller.slot + ": " + controller.id);
      followController(controller.pad);
      return controller.pad;
    }
    if (driving) {
      releaseControls();
      gone = `the controller in slot ${driving.slot} (${driving.id}) went; its sticks and triggers were let go`;
      driving = null;
    }
    let status = "On-screen controls (no controller found)";
    if (unreadable) {
      status =
        `On-screen controls: the controller in slot ${unreadable.slot} (${unreadable.id}) cannot be read, ` +
        `its buttons and axes are not in the browser's standard mapping`;
    } else if (gone) {
      status = `On-screen controls (${gone})`;
    }
    setText(byId("controller-status"), status);
    return onScreenPad();
  }

  function showUnits(pad) {
    setText(byId("lt-units"), String(pad.lt));
    setText(byId("rt-units"), String(pad.rt));
    setText(byId("left-units"), pad.lx + ", " + pad.ly);
    setText(byId("right-units"), pad.rx + ", " + pad.ry);
  }

  // ---- settings --------------------------------------------------------
  for (const label of document.querySelectorAll("[data-setting]")) {
    label.textContent = stickweaver.settingNames[label.dataset.setting];
  }
  const knownBox = byId("known-variables");
  if (settings.knownVariables) knownBox.value = settings.knownVariables.join("\n");
  byId("log-mode").value = String(settings.logMode);
  byId("force-execute").checked = settings.forceExecute;
  byId("hold-sticks").checked = settings.holdSticks;

  // An entry of the list that does not read as a variable: the box says which.
  let shownKnownError = "";
  function showKnownError(error) {
    if (error === shownKnownError) return;
    shownKnownError = error;
    knownBox.setCustomValidity(error);
    knownBox.title = error;
  }

  // A template the pipeline cannot take stays in its field, marked, with
  // the reason beside it; its slot works as an empty one meanwhile, and the
  // link leaves it out.
  function usableTemplate(slot) {
    const text = slot.input.value;
    let problem = "";
    try {
      play.callChecks.templateBytes(text, slot.name, stickweaver.lineLimit);
    } catch (error) {
      problem = error.message;
    }
    if (problem !== slot.input.validationMessage) slot.input.setCustomValidity(problem);
    setText(slot.problem, problem);
    slot.problem.hidden = problem === "";
    return problem === "" ? text : "";
  }

  function readSettings() {
    settings.knownVariables = knownBox.value.split(/\s+/).filter((name) => name !== "");
    settings.logMode = Number(byId("log-mode").value);
    settings.forceExecute = byId("force-execute").checked;
    settings.holdSticks = byId("hold-sticks").checked;
    for (const pad of document.querySelectorAll(".stick-pad")) {
      pad.classList.toggle("hold", settings.holdSticks);
    }
    settings.templates = slots.map(usableTemplate);
    stickweaver.setTemplates(settings.templates);
    checker.templatesChanged(settings);
    play.fragmentState.write(settings);
  }

  // ---- slots -----------------------------------------------------------
  const slots = [];
  const slotTemplate = byId("slot-template");
  for (let index = 0; index < slotCount; ++index) {
    const node = slotTemplate.content.firstElementChild.cloneNode(true);
    const name = stickweaver.slotNames[index];
    node.querySelector(".slot-name").textContent = name;
    node.dataset.slot = String(index + 1);
    const input = node.querySelector(".template");
    input.id = "template-" + (index + 1);
    input.setAttribute("aria-label", name);
    input.value = settings.templates[index];
    byId("slots").appendChild(node);
    slots.push({
      name,
      input,
      problem: node.querySelector(".template-problem"),
      substituted: node.querySelector(".substituted"),
      line: node.querySelector(".line"),
      route: node.querySelector(".route"),
      plot: play.makeSlotPlot(
        node.querySelector(".plot"),
        node.querySelector(".plot-high"),
        node.querySelector(".plot-low")
      ),
      shownLine: null,
      shownKind: null,
    });
  }

  const checker = play.makeCheckerPanels(
    slots.map((slot) => slot.input.closest(".slot")),
    slots.map((slot) => slot.input),
    stickweaver.slotNames
  );

  // Every text the page writes in an update, as last written: a text that
  // did not change is not written, and not read back from the page either.
  const shownTexts = new WeakMap();
  function setText(element, text) {
    if (shownTexts.get(element) === text) return;
    shownTexts.set(element, text);
    // A new text in the same node: the browser keeps the node's layout
    // objects instead of making new ones.
    const node = element.firstChild;
    if (node && node === element.lastChild && node.nodeType === Node.TEXT_NODE) node.data = text;
    else element.textContent = text;
  }

  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // The line with the words whose arithmetic failed marked; the pipeline
  // gives their places in bytes.
  function showLine(slot, line, failedWords) {
    if (failedWords.length === 0) {
      if (slot.shownLine !== null) {
        slot.shownLine = null;
        shownTexts.delete(slot.line);
      }
      setText(slot.line, line);
      return;
    }
    const key = line + "\u0000" + failedWords.join(",");
    if (slot.shownLine === key) return;
    slot.shownLine = key;
    shownTexts.delete(slot.line);
    slot.line.replaceChildren();
    const bytes = encoder.encode(line);
    let at = 0;
    for (const [start, length] of failedWords) {
      slot.line.append(decoder.decode(bytes.subarray(at, start)));
      const mark = document.createElement("mark");
      mark.className = "failed";
      mark.title = "its arithmetic failed: sent as written";
      mark.textContent = decoder.decode(bytes.subarray(start, start + length));
      slot.line.append(mark);
      at = start + length;
    }
    slot.line.append(decoder.decode(bytes.subarray(at)));
  }

  function showSlot(slot, answer) {
    setText(slot.substituted, answer.substituted);
    showLine(slot, answer.line, answer.failedWords);
    setText(slot.route, answer.delivery);
    if (answer.kind !== slot.shownKind) {
      slot.shownKind = answer.kind;
      slot.route.className = "route " + answer.kind;
    }
  }

  // ---- values ----------------------------------------------------------
  // The fifteen rows, made once: the values' names and ranges are fixed.
  const valueRows = stickweaver.valueNames.map((name, index) => {
    const low = stickweaver.valueLows[index];
    const tr = byId("values").insertRow();
    tr.dataset.name = name;
    tr.insertCell().textContent = name;
    const bar = tr.insertCell();
    // A bar spans its value's range: 0 to 1, or -1 to 1 with zero in the middle.
    const zero = low < 0 ? 50 : 0;
    bar.innerHTML = `<div class="bar"><span></span><div class="zero" style="left:${zero}%"></div></div>`;
    const number = tr.insertCell();
    number.className = "number";
    return { fill: bar.querySelector("span"), number, low, shown: NaN };
  });

  function showValues(numbers) {
    for (let index = 0; index < numbers.length; ++index) {
      const value = numbers[index];
      const row = valueRows[index];
      const clamped = Math.max(row.low, Math.min(1, value));
      setText(row.number, value.toFixed(4));
      if (clamped === row.shown) continue;
      row.shown = clamped;
      const scale = 100 / (1 - row.low);
      const zero = -row.low * scale;
      row.fill.style.left = zero + Math.min(0, clamped) * scale + "%";
      row.fill.style.width = Math.abs(clamped) * scale + "%";
    }
  }

  // ---- trace and the update --------------------------------------------
  const trace = play.makeDeliveryTrace(byId("trace"), byId("trace-counter"));
  byId("trace-start").addEventListener("click", () => trace.start());
  byId("trace-stop").addEventListener("click", () => trace.stop());

  // ---- tape --------------------------------------------------------------
  // While a tape drives the page, the controls show what it serves: its
  // pad, or nothing in a frame with no controller.
  const deck = play.makeTapeDeck(
    {
      status: byId("tape-status"),
      error: byId("tape-error"),
      linkNote: byId("tape-link-note"),
      record: byId("tape-record"),
      play: byId("tape-play"),
      pause: byId("tape-pause"),
      step: byId("tape-step"),
      stop: byId("tape-stop"),
      loop: byId("tape-loop"),
      open: byId("tape-open"),
      download: byId("tape-download"),
      linkLimit: byId("tape-link-limit"),
      openLimit: byId("tape-open-limit"),
    },
    {
      trace,
      readController: () => play.gamepad.readControllers(),
      showPad(pad) {
        if (!pad) {
          releaseControls();
          showUnits({ lt: 0, rt: 0, lx: 0, ly: 0, rx: 0, ry: 0 });
          setText(byId("controller-status"), deck.drives() ? "The tape drives the page: no controller in this frame" : "");
          return;
        }
        followController(pad);
        showUnits(pad);
        setText(byId("controller-status"), "The tape drives the page");
      },
      writeLink(field) {
        settings.tapeLink = field;
        play.fragmentState.write(settings);
      },
    }
  );

  // Each update draws half the plots, the other half in the next: every plot
  // still follows its slot 30 times a second, and an update draws half as much.
  let plotHalf = 0;

  const updateTimes = [];
  const updateTimesKept = 10000;

  // The pad the curves' live points stand at: the controls' or, while a tape
  // drives the page, the frame it served last (held through a frame with no
  // controller and while the tape stands still).
  let readPad = { lt: 0, rt: 0, lx: 0, ly: 0, rx: 0, ry: 0 };

  function update() {
    const began = performance.now();
    // The settings hold the update's options: knownVariables, forceExecute, logMode.
    let answer;
    try {
      if (deck.drives()) {
        answer = deck.update(settings);
        if (answer.served && answer.served.pad) readPad = answer.served.pad;
      } else {
        const pad = currentPad();
        showUnits(pad);
        deck.recordLive(pad);
        answer = stickweaver.update(pad, settings, trace.isRunning());
        readPad = pad;
      }
    } catch (error) {
      // Shown by the restart's note; the next update runs on the fresh pipeline.
      if (error instanceof stickweaver.PipelineFailure) return;
      throw error;
    }
    showKnownError(answer.knownError);
    for (let index = 0; index < slots.length; ++index) {
      const slot = slots[index];
      const explanation = answer.slots[index];
      showSlot(slot, explanation);
      slot.plot.push(explanation.lineValue);
      if (index % 2 === plotHalf) slot.plot.draw();
    }
    plotHalf = 1 - plotHalf;
    // The curves' live points; the curves themselves are worked out after
    // the update, in the browser's idle time (curve_refresh.js).
    checker.update(readPad, answer);
    showValues(answer.valueNumbers);
    if (answer.deliveries) {
      trace.record(answer);
      trace.show();
    }
    updateTimes.push(performance.now() - began);
    if (updateTimes.length > updateTimesKept) updateTimes.splice(0, updateTimes.length - updateTimesKept);
  }

  let looping = true;
  let lastUpdate = -Infinity;
  function loop(now) {
    if (!looping) return;
    // Display rates above 60 Hz still get 60 updates a second.
    if (now - lastUpdate >= updatePeriodMs - 1) {
      lastUpdate = now;
      try {
        update();
      } finally {
        // An error of the page's own is the browser's to report; the page goes on.
        requestAnimationFrame(loop);
      }
      return;
    }
    requestAnimationFrame(loop);
  }

  document.addEventListener("input", readSettings);
  document.addEventListener("change", readSettings);
  // A new address typed over this one changes only the fragment: the page
  // starts again from it, as from a link.
  window.addEventListener("hashchange", () => location.reload());

  readSettings();
  trace.start();
  if (saved.tapeLink) deck.openLink(saved.tapeLink);
  requestAnimationFrame(loop);

  // For tests and the benchmark: run updates by hand, and read their times.
  Object.assign(play, {
    step: update,
    pauseLoop: () => {
      looping = false;
    },
    resumeLoop: () => {
      if (!looping) {
        looping = true;
        requestAnimationFrame(loop);
      }
    },
    updateTimes: () => updateTimes.slice(),
    // The pending check of every slot, now rather than once typing pauses.
    checkNow: () => checker.checkNow(),
    curveState: (slot) => checker.curveState(slot),
    // Resolves once every curve is worked out for the readings of the last update.
    curvesSettled: () => checker.curvesSettled(),
    // The curves' refreshes, done outside the update: see curve_refresh.js.
    curveTimes: () => checker.curveTimes(),
    clearCurveTimes: () => checker.clearCurveTimes(),
    clearUpdateTimes: () => updateTimes.splice(0),
    trace,
    tape: deck,
    settings: () => JSON.parse(JSON.stringify(settings)),
  });
  document.body.dataset.ready = "1";
}
