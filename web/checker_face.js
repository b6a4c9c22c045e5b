// The page's way into the template checker, which runs in the same
// WebAssembly as the pipeline: findings, range and transfer curves come from
// there (the checker the host program's check asks), never from this file.
// Calls are checked as explain's are, and a failure inside the WebAssembly
// restarts it as pipeline_face.js does (the call throws a PipelineFailure).
"use strict";

(function () {
  const face = window.stickweaver;
  const checks = window.swPlayground.callChecks;
  const inner = face.inner;

  function parsed(module, pointer) {
    return JSON.parse(module.UTF8ToString(pointer));
  }

  // An empty slot's answer: nothing to check.
  function checkOf(answer) {
    return answer.findings === undefined ? null : answer;
  }

  // One template's findings and range, as the host program's
  // check "TEMPLATE" gives them: {findings: [{position (a byte, from 0),
  // name, sentence, line}], range: [lines], inputs: [the raw inputs it
  // names, first named first, as indices into rawInputs]}. options:
  // {knownVariables}, checked as explain checks it.
  function check(template, options) {
    const bytes = checks.templateBytes(template, "template", face.lineLimit);
    checks.checkOptions(options, true);
    const o = options || {};
    inner.useKnownVariables(o.knownVariables);
    if (inner.knownRefusal()) throw checks.knownVariableError(inner.knownRefusal());
    return checkOf(
      inner.guarded((module, withBytes) =>
        withBytes(bytes, (at, length) => parsed(module, module._sw_check(at, length)))
      )
    );
  }

  // The check of every slot's template (setTemplates), as the host program's
  // check gives them for its slots: a list of one a slot, null for an empty
  // slot. options as the update's: its knownVariables feed the checker.
  function checkSlots(options) {
    checks.checkOptions(options, false);
    const o = options || {};
    inner.useKnownVariablesOfUpdate(o.knownVariables);
    const answer = inner.guarded((module) => parsed(module, module._sw_check_slots()));
    return answer.map(checkOf);
  }

  // A slot's transfer curve: the number its line carries over one raw
  // input's whole range (a grid of about `points` readings with its ends,
  // zero and the readings beside zero; every reading once points reaches
  // their count), the other inputs at pad's readings. {readings, values (NaN: the line carries no number), flags
  // (curveFlags)}, each a Float64Array of one entry a point.
  const curveFlags = { notSent: 1, wordFails: 2 };
  function curve(slot, input, pad, points) {
    if (!Number.isInteger(slot) || slot < 0 || slot >= face.slotCount) {
      throw new RangeError(`slot: a slot from 0 to ${face.slotCount - 1}, not ${checks.described(slot)}`);
    }
    if (!Number.isInteger(input) || input < 0 || input >= face.rawInputs.length) {
      throw new RangeError(`input: a raw input from 0 to ${face.rawInputs.length - 1}, not ${checks.described(input)}`);
    }
    if (!Number.isInteger(points) || points < 2 || points > 65536) {
      throw new RangeError(`points: a whole number from 2 to 65536, not ${checks.described(points)}`);
    }
    checks.checkPad(pad, false);
    const p = pad || {};
    return inner.guarded((module) => {
      const count = module._sw_curve(slot, input, p.lt || 0, p.rt || 0, p.lx || 0, p.ly || 0, p.rx || 0, p.ry || 0, points);
      const at = module._sw_curve_points() / Float64Array.BYTES_PER_ELEMENT;
      const numbers = module.HEAPF64;
      const answer = {
        readings: new Float64Array(count),
        values: new Float64Array(count),
        flags: new Float64Array(count),
      };
      for (let i = 0; i < count; ++i) {
        answer.readings[i] = numbers[at + 3 * i];
        answer.values[i] = numbers[at + 3 * i + 1];
        answer.flags[i] = numbers[at + 3 * i + 2];
      }
      return answer;
    });
  }

  // The benchmark's sweep: a template's range alone, in the page's WebAssembly.
  function benchRange(template) {
    const bytes = checks.templateBytes(template, "template", face.lineLimit);
    return inner.guarded((module, withBytes) =>
      withBytes(bytes, (at, length) => module._sw_bench_range(at, length))
    );
  }

  Object.assign(face, { check, checkSlots, curve, curveFlags, benchRange });
  // The raw inputs' names and readings' ends ({name, low, high}), as the
  // checker names them, once the pipeline runs.
  face.ready.then(() => {
    face.rawInputs = inner.guarded((module) => parsed(module, module._sw_raw_inputs()));
  });
})();
