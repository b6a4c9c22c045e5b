// Each slot's check on the page: its template with the checker's findings
// marked at their bytes, the findings in the checker's own sentences, the
// range, and the transfer curve against the slot's main input (the raw input
// its template names first, or the one the player picks) with the other
// inputs at their live readings. Everything shown is the checker's answer
// (checker_face.js); this file lays it out.
"use strict";

(function () {
  const padKeys = ["lt", "rt", "lx", "ly", "rx", "ry"];
  // A curve's readings: a grid of this many over the input's whole range,
  // its ends, zero and the readings beside zero among them. The range lists
  // every reading at which nothing is sent or a word fails.
  const curvePoints = 128;
  // A curve behind the readings for longer than this, in ms, is shown faded
  // and marked busy until it is worked out again. A curve worked out in an
  // idle moment is behind by a frame or two, too short to mark; one that
  // waits past curve_refresh.js's timeout (a page too busy to be idle) is not.
  const behindShownMs = 250;
  // A check waits until typing pauses: a stick's sweep takes milliseconds.
  const checkDelayMs = 150;

  const encoder = new TextEncoder();

  function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function panelHtml(name, index) {
    return `<h3 class="check-head">check</h3>
      <p class="check-problem" role="alert" hidden></p>
      <p class="marked" id="marked-${index}" aria-label="${name} with its findings marked"></p>
      <ul class="findings" aria-label="${name} findings"></ul>
      <pre class="range" aria-label="${name} range"></pre>
      <div class="curve-part">
        <label class="curve-choice">curve against <select class="curve-input"></select></label>
        <p class="curve-none" hidden></p>
        <div class="curve-box" aria-busy="false">
          <canvas class="curve" width="300" height="90" role="img"></canvas>
          <span class="curve-high"></span><span class="curve-low"></span>
          <span class="curve-left"></span><span class="curve-right"></span>
          <span class="curve-live" hidden></span>
        </div>
        <p class="curve-key"><span class="key-live">&#9679; now</span>
          <span class="key-not-sent">nothing sent</span> <span class="key-fails">a word fails</span>;
          the other inputs at their live readings</p>
      </div>`;
  }

  function makeCheckerPanels(slotNodes, slotInputs, slotNames) {
    const face = window.stickweaver;
    const panels = slotNodes.map((node, index) => {
      const section = element("section", "check");
      section.setAttribute("aria-label", `${slotNames[index]} check`);
      section.innerHTML = panelHtml(slotNames[index], index);
      section.hidden = true;
      node.append(section);
      const q = (selector) => section.querySelector(selector);
      const select = q(".curve-input");
      select.setAttribute("aria-label", `${slotNames[index]}: the input its curve runs along`);
      const canvas = q(".curve");
      return {
        index,
        section,
        problem: q(".check-problem"),
        marked: q(".marked"),
        findings: q(".findings"),
        range: q(".range"),
        select,
        none: q(".curve-none"),
        box: q(".curve-box"),
        canvas,
        curve: window.swPlayground.makeTransferCurve(canvas, {
          high: q(".curve-high"),
          low: q(".curve-low"),
          left: q(".curve-left"),
          right: q(".curve-right"),
          live: q(".curve-live"),
        }),
        check: null,
        shownKey: null,
        templateText: "",
        curveKey: null,
        curveInput: null,
        shownBehind: false,
      };
    });

    // The choice of input: the first named, or any of the six.
    function fillChoices(panel) {
      const first = panel.check && panel.check.inputs.length > 0 ? face.rawInputs[panel.check.inputs[0]].name : "";
      const choices = [["auto", first ? `the first named (${first})` : "the first named"]];
      face.rawInputs.forEach((input, i) => choices.push([String(i), input.name]));
      const kept = panel.select.value || "auto";
      panel.select.replaceChildren(...choices.map(([value, text]) => {
        const option = element("option", "", text);
        option.value = value;
        return option;
      }));
      panel.select.value = kept;
    }

    // The template with each byte a finding names marked; a mark spans the
    // character that byte is in, and says which findings it holds.
    function showMarked(panel, text, findings) {
      const at = new Map();
      const bytes = encoder.encode(text);
      for (const finding of findings) {
        const position = Math.min(finding.position, Math.max(bytes.length - 1, 0));
        if (!at.has(position)) at.set(position, []);
        at.get(position).push(finding.line);
      }
      const parts = [];
      let plain = "";
      let byte = 0;
      for (const character of text) {
        const length = encoder.encode(character).length;
        const lines = [];
        for (let b = byte; b < byte + length; ++b) if (at.has(b)) lines.push(...at.get(b));
        byte += length;
        if (lines.length === 0) {
          plain += character;
          continue;
        }
        if (plain) parts.push(plain);
        plain = "";
        const mark = element("mark", "finding-mark", character);
        mark.title = lines.join("\n");
        parts.push(mark);
      }
      if (plain) parts.push(plain);
      panel.marked.replaceChildren(...parts);
    }

    // A finding's line; pressing it puts the cursor on its byte in the field.
    function findingItem(panel, finding, text) {
      const item = element("li");
      const button = element("button", "finding", finding.line);
      button.type = "button";
      button.title = "select this byte in the template";
      button.addEventListener("click", () => {
        const before = new TextDecoder().decode(encoder.encode(text).subarray(0, finding.position));
        const input = slotInputs[panel.index];
        input.focus();
        input.setSelectionRange(before.length, before.length + 1);
      });
      item.append(button);
      return item;
    }

    function showCheck(panel, check, text) {
      const key = text + "\u0000" + JSON.stringify(check);
      panel.section.hidden = check === null;
      if (key === panel.shownKey) return;
      panel.shownKey = key;
      panel.check = check;
      panel.templateText = text;
      panel.curveKey = null;
      if (!check) return;
      showMarked(panel, text, check.findings);
      panel.findings.replaceChildren(
        ...(check.findings.length === 0
          ? [element("li", "no-findings", "findings: none")]
          : check.findings.map((finding) => findingItem(panel, finding, text)))
      );
      panel.range.textContent = check.range.join("\n");
      fillChoices(panel);
    }

    function showProblem(text) {
      for (const panel of panels) {
        panel.problem.textContent = text;
        panel.problem.hidden = text === "";
      }
    }

    // The check of every slot, with the update's settings (its list of known
    // variables). A failing check leaves the page running: the panels say so,
    // and the next change of a template checks again.
    let pending = null;
    let lastSettings = null;
    function checkNow(settings = lastSettings) {
      if (pending !== null) clearTimeout(pending);
      pending = null;
      if (!settings) return;
      let answer;
      try {
        answer = face.checkSlots(settings);
      } catch (error) {
        showProblem(`The check could not be made: ${(error && error.message) || error}`);
        return;
      }
      showProblem("");
      answer.forEach((check, slot) => showCheck(panels[slot], check, settings.templates[slot] || ""));
    }

    function templatesChanged(settings) {
      lastSettings = settings;
      for (const panel of panels) panel.curveKey = null;
      if (pending !== null) clearTimeout(pending);
      pending = setTimeout(() => checkNow(settings), checkDelayMs);
    }

    for (const panel of panels) {
      // The page's own listeners read its settings on every change; this
      // choice is the panel's alone.
      for (const type of ["input", "change"]) {
        panel.select.addEventListener(type, (event) => {
          event.stopPropagation();
          panel.curveKey = null;
        });
      }
    }

    function chosenInput(panel) {
      const choice = panel.select.value;
      if (choice !== "auto" && choice !== "") return Number(choice);
      return panel.check.inputs.length > 0 ? panel.check.inputs[0] : -1;
    }

    // What a curve depends on: the template, the input it runs along and the
    // readings of the other inputs the template names.
    function curveKey(panel, input, pad) {
      let key = input + ":";
      for (const other of panel.check.inputs) if (other !== input) key += pad[padKeys[other]] + ",";
      return key;
    }

    // The curves are worked out outside the update (curve_refresh.js), for
    // the readings the update gave last; the update moves only each live
    // point, an element over its canvas. So a curve can lag its inputs for a
    // moment: its live point, the number the line carries now, then stands
    // off the line drawn for the readings just before. The lag lasts until
    // the next idle moment, and a curve that lags longer is shown faded
    // (behindShownMs). What never lags is which input a curve runs along:
    // a curve of another input is taken down at once, not left under the
    // new choice's live point.
    let latestPad = null;
    const refresh = window.swPlayground.makeCurveRefresh(refreshCurve);

    function refreshCurve(slot) {
      const panel = panels[slot];
      const input = panel.curveInput;
      if (!panel.check || input === null || input < 0) return true;
      let points;
      try {
        points = face.curve(slot, input, latestPad, curvePoints);
      } catch (error) {
        // The face has started the pipeline afresh and the page says so.
        if (error instanceof face.PipelineFailure) return false;
        throw error;
      }
      panel.curve.setCurve(points, face.rawInputs[input]);
      panel.curveKey = curveKey(panel, input, latestPad);
      panel.curve.draw();
      showBehind(panel, false);
      return true;
    }

    function showBehind(panel, behind) {
      if (behind === panel.shownBehind) return;
      panel.shownBehind = behind;
      panel.box.classList.toggle("behind", behind);
      panel.box.setAttribute("aria-busy", String(behind));
    }

    function chooseInput(panel, input) {
      panel.curveInput = input;
      panel.curveKey = null;
      panel.none.hidden = input >= 0;
      panel.none.textContent = "no controller input: the line is the same at every reading";
      panel.box.hidden = input < 0;
      panel.canvas.setAttribute(
        "aria-label",
        input < 0 ? "" : `the number ${slotNames[panel.index]}'s line carries against ${face.rawInputs[input].name}`
      );
      panel.curve.setCurve(null, null);
      panel.curve.draw();
    }

    function update(pad, answer) {
      latestPad = pad;
      const now = performance.now();
      for (const panel of panels) {
        if (!panel.check) {
          refresh.drop(panel.index);
          continue;
        }
        const input = chosenInput(panel);
        if (input !== panel.curveInput) chooseInput(panel, input);
        if (input < 0) {
          refresh.drop(panel.index);
          continue;
        }
        if (curveKey(panel, input, pad) !== panel.curveKey) refresh.behind(panel.index, now);
        showBehind(panel, refresh.behindFor(panel.index, now) > behindShownMs);
        panel.curve.setLive(pad[padKeys[input]], answer.slots[panel.index].lineValue);
        panel.curve.draw();
      }
    }

    return {
      templatesChanged,
      checkNow,
      update,
      curveState: (slot) => ({ ...panels[slot].curve.state(), behind: panels[slot].shownBehind }),
      curvesSettled: refresh.settled,
      curveTimes: refresh.times,
      clearCurveTimes: refresh.clearTimes,
    };
  }

  window.swPlayground.makeCheckerPanels = makeCheckerPanels;
})();
