// The one place where the page calls the template pipeline, which runs as
// WebAssembly. Every value, text, route, reason and delivery decision comes
// from there; this file checks the arguments (call_checks.js), passes them
// in and turns the answers into objects. When the WebAssembly fails, it is
// started afresh and given what the page had given it: the call that failed
// throws a PipelineFailure, and the next one runs on the fresh pipeline.
"use strict";

(function () {
  const checks = window.swPlayground.callChecks;

  // A failure inside the WebAssembly (a trap, an abort, an answer that does
  // not read): the pipeline that failed is gone, a fresh one runs.
  class PipelineFailure extends Error {
    constructor(message) {
      super(message);
      this.name = "PipelineFailure";
    }
  }

  let pipeline = null;
  // The module's console names: its template slots, the settings, the values
  // and the line limit. They are compiled in: a fresh pipeline has the same.
  let names = null;
  // What the page gave the pipeline, for a fresh one: each slot's template in
  // bytes.
  let templatesGiven = [];
  const restartListeners = [];

  // Compiled and started synchronously (the build asks for it), so that a
  // fresh pipeline answers the very next call.
  function startPipeline() {
    pipeline = null;
    const fresh = createStickweaverPipeline();
    pipeline = fresh;
    numbersAt = -1;
    knownInPipeline = null;
    knownListOfUpdate = null;
    knownError = "";
    if (!names) names = JSON.parse(fresh.UTF8ToString(fresh._sw_console_names()));
    templatesGiven.forEach((bytes, slot) => giveTemplate(slot, bytes));
  }

  // The pipeline's work, with any failure in it turned into a restart.
  function guarded(work) {
    if (!pipeline) startAgain("it is not running");
    try {
      return work();
    } catch (error) {
      const what = (error && error.message) || String(error);
      startAgain(what);
      throw new PipelineFailure(
        `the template pipeline failed (${what}) and was started afresh with the page's templates; ` +
          "the next call runs on it"
      );
    }
  }

  function startAgain(why) {
    try {
      startPipeline();
    } catch (error) {
      throw new PipelineFailure(
        `the template pipeline failed (${why}) and could not be started again: ${(error && error.message) || error}`
      );
    }
    for (const listener of restartListeners) listener(why);
  }

  // Bytes into memory the pipeline took with malloc (never its stack, which
  // a long text overruns), for the length of one call.
  function withBytes(bytes, use) {
    const at = pipeline._malloc(bytes.length + 1);
    if (!at) throw new Error(`no memory for ${bytes.length} bytes`);
    try {
      pipeline.HEAPU8.set(bytes, at);
      pipeline.HEAPU8[at + bytes.length] = 0;
      return use(at, bytes.length);
    } finally {
      pipeline._free(at);
    }
  }

  function answerOf(pointer) {
    return JSON.parse(pipeline.UTF8ToString(pointer));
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
  // in only when it changed. undefined or null: no list, every name counts as
  // known. Each entry is NAME[:KIND][:MIN..MAX] (see the README); the
  // pipeline reads them and says which entry it could not read and why.
  let knownInPipeline = null;
  let knownError = "";
  let knownRefusal = null;
  function useKnownVariables(knownVariables) {
    checks.checkKnownVariables(knownVariables);
    const key = knownVariables ? knownVariables.join("\n") : undefined;
    knownListOfUpdate = null;
    if (key === knownInPipeline) return;
    const bytes = new TextEncoder().encode(key || "");
    const refusal = guarded(() =>
      withBytes(bytes, (at, length) =>
        pipeline.UTF8ToString(pipeline._sw_set_known_variables(at, length, key === undefined ? 0 : 1))
      )
    );
    knownRefusal = refusal === "" ? null : JSON.parse(refusal);
    knownError = knownRefusal ? knownRefusal.error : "";
    knownInPipeline = key;
  }

  // The page's updates pass the same list until its settings change, and
  // the page makes a new list then: the list is not joined again to find it
  // unchanged. Any other list passed in (explain's) forgets it.
  let knownListOfUpdate = null;
  function useKnownVariablesOfUpdate(knownVariables) {
    if (knownVariables !== undefined && knownVariables === knownListOfUpdate) return;
    useKnownVariables(knownVariables);
    knownListOfUpdate = knownVariables;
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
  // Throws a TypeError or RangeError naming the argument that is not what it
  // takes (an entry of knownVariables that does not read as one among them).
  function explain(template, pad, options) {
    const bytes = checks.templateBytes(template, "template", names.lineLimit);
    checks.checkPad(pad, true);
    checks.checkOptions(options, true);
    const o = options || {};
    useKnownVariables(o.knownVariables);
    if (knownRefusal) throw checks.knownVariableError(knownRefusal);
    const answer = guarded(() =>
      withBytes(bytes, (at, length) =>
        answerOf(pipeline._sw_explain(at, length, ...padArgs(pad), o.forceExecute ? 1 : 0, o.logMode || 0))
      )
    );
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
  // entry of that list could not be read ("" when all could). pad and options
  // are checked as explain checks them; options may hold other fields.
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
    checks.checkPad(pad, false);
    const p = pad || {};
    return updateBy(
      (module, forceExecute, logMode, traced) =>
        module._sw_update(p.lt || 0, p.rt || 0, p.lx || 0, p.ly || 0, p.rx || 0, p.ry || 0, forceExecute, logMode, traced),
      options,
      traceFrame
    );
  }

  // update with another of the pipeline's calls that answer as sw_update
  // does (a tape's frame): call(pipeline, forceExecute, logMode, traceFrame)
  // returns the answer's place. options are checked as update checks them.
  function updateBy(call, options, traceFrame) {
    checks.checkOptions(options, false);
    const o = options || {};
    useKnownVariablesOfUpdate(o.knownVariables);
    updateAnswer.knownError = knownError;
    return guarded(() =>
      updateOnce(traceFrame, () => call(pipeline, o.forceExecute ? 1 : 0, o.logMode || 0, traceFrame ? 1 : 0))
    );
  }

  function updateOnce(traceFrame, call) {
    if (numbersAt < 0) firstUpdate();
    const answer = answerOf(call());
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
    updateAnswer.deliveries = traceFrame ? tracedLines(answer.slots, answer.tracedBefore) : null;
    return updateAnswer;
  }

  // Each delivering slot's trace line, in slot order.
  function tracedLines(answered, before) {
    const lines = before === undefined ? [] : [before];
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

  function giveTemplate(slot, bytes) {
    withBytes(bytes, (at, length) => pipeline._sw_set_template(slot, at, length));
  }

  // The slots' templates for the update and the trace: a list of one text a
  // slot, each checked as explain checks its template (templates[N] names
  // one). A slot left out is empty. Nothing changes when one is refused.
  function setTemplates(templates) {
    if (!Array.isArray(templates)) {
      throw new TypeError(`templates: a list of texts, one a slot, not ${checks.described(templates)}`);
    }
    if (templates.length > names.slots.length) {
      throw new RangeError(`templates: ${templates.length} texts for ${names.slots.length} slots`);
    }
    const given = names.slots.map((_, slot) =>
      checks.templateBytes(templates[slot] === undefined ? "" : templates[slot], `templates[${slot}]`, names.lineLimit)
    );
    guarded(() => {
      given.forEach((bytes, slot) => {
        const was = templatesGiven[slot];
        if (!was || was.length !== bytes.length || !was.every((byte, i) => byte === bytes[i])) {
          giveTemplate(slot, bytes);
        }
      });
    });
    templatesGiven = given;
  }

  function resetTrace() {
    guarded(() => pipeline._sw_trace_reset());
  }

  const face = {
    explain,
    update,
    setTemplates,
    resetTrace,
    PipelineFailure,
    // listener(why) after the pipeline was started afresh: whatever it held
    // beyond the templates and the list of known variables (the trace's last
    // lines and frame count) starts afresh too.
    whenRestarted: (listener) => restartListeners.push(listener),
    // The loaded module itself, for the benchmark's timing of whole frames.
    benchModule: () => pipeline,
    // For the faces of the pipeline's other parts (checker_face.js,
    // tape_face.js): its calls guarded as this face's are, with the running
    // module and its bytes-in helper; and the list of known variables passed
    // as explain's and the update's are, with the refusal of an entry that
    // does not read.
    inner: {
      guarded: (work) => guarded(() => work(pipeline, withBytes)),
      useKnownVariables,
      useKnownVariablesOfUpdate,
      knownRefusal: () => knownRefusal,
      // A call that answers as sw_update does (a tape's frame), as update.
      updateBy,
    },
  };

  function describeModule() {
    face.slotNames = names.slots;
    face.slotCount = names.slots.length;
    face.settingNames = { forceExecute: names.forceExecute, logMode: names.logMode };
    face.valueNames = names.values.map((value) => value.name);
    face.valueLows = names.values.map((value) => value.low);
    face.lineLimit = names.lineLimit;
  }

  // Scripts wait for it as they did when the pipeline loaded on its own time.
  face.ready = new Promise((resolve) => {
    startPipeline();
    describeModule();
    resolve();
  });
  window.stickweaver = face;
})();
