// The templates and settings in the page address's fragment, so that a link
// shares them: #t1=...&t2=...&known=a,b&force=1&log=2&hold=1&tape=...
// (tape: a short tape, see tape_link.js)
// A link is typed, cut short and edited by hand: whatever part of it the
// page cannot keep as it stands is refused, the page's own value used
// instead, and the reason listed (problems), never dropped in silence.
"use strict";

(function () {
  const checks = window.swPlayground.callChecks;

  // The README's four templates: what a first visit starts with.
  const examples = ["boost_power 1+lt*2", "steer_sensitivity 2^lslr", "camera_swivel rslr*90", "echo trigger at lt"];

  const switches = { force: "forceExecute", hold: "holdSticks" };

  // A value as a note quotes it: every character visible, a long one cut.
  function quoted(text) {
    const shown = text.length > 60 ? text.slice(0, 60) : text;
    return JSON.stringify(shown) + (shown === text ? "" : `... (${text.length} characters in all)`);
  }

  // The fragment's fields in order. Percent escapes are read strictly: one
  // that is no UTF-8 is refused, where URLSearchParams would put U+FFFD in.
  function fieldsOf(fragment, problems) {
    const fields = [];
    for (const part of fragment.split("&")) {
      if (part === "") continue;
      const equals = part.indexOf("=");
      const rawName = equals < 0 ? part : part.slice(0, equals);
      const rawValue = equals < 0 ? "" : part.slice(equals + 1);
      try {
        const decode = (text) => decodeURIComponent(text.replace(/\+/g, " "));
        fields.push({ name: decode(rawName), value: decode(rawValue) });
      } catch (error) {
        problems.push(`${quoted(part)}: its %-escapes are not UTF-8 text; it was left out`);
      }
    }
    return fields;
  }

  function readTemplate(state, slot, value, lineLimit, problems) {
    try {
      checks.templateBytes(value, "t" + (slot + 1), lineLimit);
      state.templates[slot] = value;
    } catch (error) {
      problems.push(`${error.message}. Slot ${slot + 1} is left empty; the link held ${quoted(value)}`);
    }
  }

  // Entries are one a line in the page's list: one holding a line of its own
  // would become two.
  function readKnown(state, value, problems) {
    state.knownVariables = [];
    for (const entry of value.split(",")) {
      if (entry === "") continue;
      if (checks.breakAt(entry) >= 0) {
        const what = checks.breakName(entry, checks.breakAt(entry));
        problems.push(`known: the entry ${quoted(entry)} holds ${what}; it was left out`);
      } else {
        state.knownVariables.push(entry);
      }
    }
  }

  function readField(state, field, slotCount, lineLimit, problems) {
    const { name, value } = field;
    const slot = /^t([1-9][0-9]*)$/.exec(name);
    if (slot && Number(slot[1]) <= slotCount) {
      readTemplate(state, Number(slot[1]) - 1, value, lineLimit, problems);
    } else if (name === "known") {
      readKnown(state, value, problems);
    } else if (name === "log") {
      if (["0", "1", "2"].includes(value)) state.logMode = Number(value);
      else problems.push(`log=${quoted(value)}: the log mode is 0, 1 or 2; 0 is used`);
    } else if (name === "tape") {
      const problem = window.swPlayground.tapeLink.fieldProblem(value);
      if (problem) problems.push(`tape: ${problem}; it was left out`);
      else state.tapeLink = value;
    } else if (switches[name]) {
      if (value === "0" || value === "1") state[switches[name]] = value === "1";
      else problems.push(`${name}=${quoted(value)}: 1 (on) or 0 (off); off is used`);
    } else {
      problems.push(`${quoted(name)} is not a field of the page's address (t1 to t${slotCount}, known, log, force, hold, tape); it was left out`);
    }
  }

  // The page's state from its address, and the notes on what could not be
  // kept. An address with no fragment is a first visit: the README's
  // examples; any fragment is a shared state and replaces them.
  function read(slotCount, lineLimit) {
    const fragment = location.hash.replace(/^#/, "");
    const problems = [];
    const state = {
      templates: Array.from({ length: slotCount }, (_, slot) => (fragment === "" && examples[slot]) || ""),
      knownVariables: null,
      forceExecute: false,
      logMode: 0,
      holdSticks: false,
      tapeLink: null,
      firstVisit: fragment === "",
      problems,
    };
    const seen = new Set();
    for (const field of fieldsOf(fragment, problems)) {
      if (seen.has(field.name)) {
        problems.push(`${quoted(field.name)} is given more than once; the first is used`);
        continue;
      }
      seen.add(field.name);
      readField(state, field, slotCount, lineLimit, problems);
    }
    return state;
  }

  // encodeURIComponent rather than URLSearchParams: a template of a megabyte
  // takes it milliseconds, URLSearchParams seconds.
  function fragmentOf(state) {
    const fields = [];
    const add = (name, value) => fields.push(name + "=" + encodeURIComponent(value));
    state.templates.forEach((template, index) => {
      if (template !== "") add("t" + (index + 1), template);
    });
    add("known", state.knownVariables.join(","));
    if (state.forceExecute) add("force", "1");
    if (state.logMode) add("log", String(state.logMode));
    if (state.holdSticks) add("hold", "1");
    if (state.tapeLink) add("tape", state.tapeLink);
    return "#" + fields.join("&");
  }

  // A long address follows the page once typing pauses: the browser takes
  // most of a second over one of a megabyte, and a keystroke should not wait
  // for it. A short one follows at once.
  const longFragment = 10000;
  let pending = null;
  function write(state) {
    const fragment = fragmentOf(state);
    clearTimeout(pending);
    const replace = () => {
      pending = null;
      if (location.hash !== fragment) history.replaceState(null, "", fragment);
    };
    if (fragment.length > longFragment) pending = setTimeout(replace, 500);
    else replace();
  }

  window.swPlayground.fragmentState = { read, write, examples };
})();
