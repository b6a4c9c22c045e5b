// The one place where the page calls the template pipeline, which runs as
// WebAssembly. Every value, text, route, reason and delivery decision comes
// from there; this file passes the arguments in and turns the answers into
// objects.
"use strict";

(function () {
  let pipeline = null;
  // The module's console names: its template slots and the settings.
  let names = null;

  const ready = createStickweaverPipeline().then((module) => {
    pipeline = module;
    names = call("sw_console_names", []);
    face.slotNames = names.slots;
    face.slotCount = names.slots.length;
    face.settingNames = { forceExecute: names.forceExecute, logMode: names.logMode };
    face.valueNames = names.values.map((value) => value.name);
    face.valueLows = names.values.map((value) => value.low);
  });

  function call(name, args) {
    if (!pipeline) {
      throw new Error("the template pipeline has not loaded yet: await stickweaver.ready");
    }
    const types = args.map((arg) => (typeof arg === "string" ? "string" : "number"));
    return JSON.parse(pipeline.ccall(name, "string", types, args));
  }

  // JSON has no NaN or infinities: the pipeline writes them as texts, which
  // Number reads back. Only the numbers a line carries can be one of them.
  function lineNumber(value) {
    return value === undefined ? undefined : Number(value);
  }

  function padArgs(pad) {
    const p = pad || {};
    return [p.lt || 0, p.rt || 0, p.lx || 0, p.ly || 0, p.rx || 0, p.ry || 0];
  }

  // The page's list of known game variables, as the pipeline holds it; passed
  // in only when it changed. undefined: no list, every name counts as known.
  // Each entry is NAME[:KIND][:MIN..MAX] (see the README); the pipeline reads
  // them and says which entry it could not read, or "".
  let knownInPipeline = null;
  let knownError = "";
  function useKnownVariables(knownVariables) {
    const key = knownVariables ? knownVariables.join("\n") : undefined;
    knownListOfUpdate = null;
    if (key === knownInPipeline) return knownError;
    knownError = pipeline.ccall("sw_set_known_variables", "string", ["string", "number"], [
      key || "",
      key === undefined ? 0 : 1,
    ]);
    knownInPipeline = key;
    return knownError;
  }

  // The page's updates pass the same list until its settings change, and
  // the page makes a new list then: the list is not joined again to find it
  // unchanged. Any other list passed in (explain's) forgets it.
  let knownListOfUpdate = null;
  function useKnownVariablesOfUpdate(knownVariables) {
    if (knownVariables !== undefined && knownVariables === knownListOfUpdate) return knownError;
    const error = useKnownVariables(knownVariables);
    knownListOfUpdate = knownVariables;
    return error;
  }

  // An explanation as scripts and the page read it: the route and the
  // delivery sentence are the pipeline's own.
  function explanationFrom(answer, valueNumbers, values) {
    const route = answer.route;
    if (route.kind === "direct") route.value = Number(route.value);
    return {
      values,
      valueNumbers,
      substituted: answer.substituted,
      line: answer.line,
      route,
      failedWords: answer.failedWords,
      lineValue: lineNumber(answer.lineValue),
      delivered: answer.route.kind !== "none",
      delivery: answer.delivery,
    };
  }

  // What a template becomes for one pad reading (XInput's units) and how its
  // line goes when it changes. options: {knownVariables, forceExecute, logMode}.
  // Throws when an entry of knownVariables does not read as one.
  function explain(template, pad, options) {
    const o = options || {};
    const knownError = useKnownVariables(o.knownVariables);
    if (knownError) throw new Error(knownError);
    const answer = call("sw_explain", [String(template), ...padArgs(pad), o.forceExecute ? 1 : 0, o.logMode || 0]);
    return explanationFrom(answer, answer.values, valuesByName(answer.values));
  }

  // explain for the templates of every slot (setTemplates) in one call, as
  // the page shows them in each update. The answer is the same object every
  // time, changed in place: the page draws 60 of them a second, and what it
  // does not allocate it does not collect. Its slots keep what the pipeline
  // last said of them, and the pipeline says only what changed; the numbers
  // (valueNumbers, each slot's lineValue) are read from the WebAssembly's
  // memory. With traceFrame the same reading is one active frame of the
  // module's dispatch too: frame is its number and deliveries its trace
  // lines, as the host program's trace writes them, with the page's list of
  // known variables standing in for the host's console. knownError says which
  // entry of that list could not be read ("" when all could).
  const updateAnswer = { slots: [], valueNumbers: null, frame: 0, deliveries: null, knownError: "" };
  let numbersAt = -1;

  function firstUpdate() {
    numbersAt = pipeline._sw_update_numbers() / Float64Array.BYTES_PER_ELEMENT;
    updateAnswer.valueNumbers = new Float64Array(face.valueNames.length);
    updateAnswer.slots = names.slots.map(() => ({
      substituted: "",
      line: "",
      failedWords: [],
      kind: "none",
      delivery: "",
      lineValue: NaN,
    }));
    pipeline._sw_update_resend();
  }

  function update(pad, options, traceFrame) {
    const o = options || {};
    updateAnswer.knownError = useKnownVariablesOfUpdate(o.knownVariables);
    if (numbersAt < 0) firstUpdate();
    const p = pad || {};
    const pointer = pipeline._sw_update(
      p.lt || 0, p.rt || 0, p.lx || 0, p.ly || 0, p.rx || 0, p.ry || 0,
      o.forceExecute ? 1 : 0, o.logMode || 0, traceFrame ? 1 : 0
    );
    const answer = JSON.parse(pipeline.UTF8ToString(pointer));
    // The view is taken afresh: the memory's buffer changes when it grows.
    const numbers = pipeline.HEAPF64;
    const valueNumbers = updateAnswer.valueNumbers;
    for (let i = 0; i < valueNumbers.length; ++i) valueNumbers[i] = numbers[numbersAt + i];
    const slots = updateAnswer.slots;
    for (let i = 0; i < slots.length; ++i) {
      const slot = slots[i];
      const changed = answer.slots[i];
      if (changed.substituted !== undefined) slot.substituted = changed.substituted;
      if (changed.line !== undefined) {
        slot.line = changed.line;
        slot.failedWords = changed.failedWords;
      }
      if (changed.kind !== undefined) {
        slot.kind = changed.kind;
        slot.delivery = changed.delivery;
      }
      slot.lineValue = numbers[numbersAt + valueNumbers.length + i];
    }
    updateAnswer.frame = traceFrame ? answer.frame : 0;
    updateAnswer.deliveries = traceFrame ? tracedLines(answer.slots) : null;
    return updateAnswer;
  }

  // Each delivering slot's trace line, in slot order.
  function tracedLines(answered) {
    const lines = [];
    for (const slot of answered) if (slot.traced !== undefined) lines.push(slot.traced);
    return lines;
  }

  function valuesByName(numbers) {
    const values = {};
    numbers.forEach((value, index) => {
      values[face.valueNames[index]] = value;
    });
    return values;
  }

  // The slots' templates for the trace.
  function setTemplates(templates) {
    for (let slot = 0; slot < names.slots.length; ++slot) {
      pipeline.ccall("sw_set_template", null, ["number", "string"], [slot, String(templates[slot] || "")]);
    }
  }

  function resetTrace() {
    pipeline.ccall("sw_trace_reset", null, [], []);
  }

  const face = {
    ready,
    explain,
    update,
    setTemplates,
    resetTrace,
    // The loaded module itself, for the benchmark's timing of whole frames.
    benchModule: () => pipeline,
  };
  window.stickweaver = face;
})();
