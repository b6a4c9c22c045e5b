// The one place where the page calls the template pipeline, which runs as
// WebAssembly. Every value, text, route and delivery decision comes from
// there; this file passes the arguments in and turns the answers into
// objects, and words the route kinds the way the host program's explain does.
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
  });

  function call(name, args) {
    if (!pipeline) {
      throw new Error("the template pipeline has not loaded yet: await stickweaver.ready");
    }
    const types = args.map((arg) => (typeof arg === "string" ? "string" : "number"));
    return JSON.parse(pipeline.ccall(name, "string", types, args), reviveNumber);
  }

  // JSON has no NaN or infinities; the pipeline writes them as texts.
  function reviveNumber(key, value) {
    if (value === "NaN") return NaN;
    if (value === "Infinity") return Infinity;
    if (value === "-Infinity") return -Infinity;
    return value;
  }

  function padArgs(pad) {
    const p = pad || {};
    return [p.lt || 0, p.rt || 0, p.lx || 0, p.ly || 0, p.rx || 0, p.ry || 0];
  }

  // With no list every name counts as known, as the face asks; the
  // page always passes its list.
  function isKnown(name, knownVariables) {
    return !knownVariables || knownVariables.includes(name);
  }

  const executed = "executed as a console command";

  // The route as the page shows it: the pipeline's kind, with the host's
  // lookup of the variable's name, worded as the host program's explain.
  function routeFor(route, knownVariables) {
    switch (route.kind) {
      case "forcedExecute":
        return { kind: "command", reason: executed + ": " + names.forceExecute + " is on" };
      case "logFlag":
        return {
          kind: "command",
          logFlag: true,
          reason: executed + " with the log flag: " + names.logMode + " 1 logs every delivery",
        };
      case "notOneBlank":
        return {
          kind: "command",
          reason:
            executed +
            ": the line holds " +
            (route.blanks === 0 ? "no blank" : route.blanks + " blanks") +
            ", a direct set needs exactly one",
        };
      case "valueNotNumber":
        return {
          kind: "command",
          reason: executed + ": the value after the blank does not start with a number",
        };
      case "directSetCandidate":
        if (!isKnown(route.name, knownVariables)) {
          return { kind: "command", reason: executed + ": no console variable is named '" + route.name + "'" };
        }
        return {
          kind: "direct",
          name: route.name,
          value: route.value,
          valueText: route.valueShortest,
          reason:
            "direct set of " +
            route.name +
            " to " +
            route.valueG +
            ": one blank, the value is a number, and the variable exists",
        };
      default:
        throw new Error("unknown route kind " + route.kind);
    }
  }

  function neverDelivered(answer, logMode) {
    if (answer.empty) return { kind: "none", reason: "nothing: the template is empty" };
    if (answer.unchanged) {
      return {
        kind: "none",
        reason: "never delivered: the template holds no controller variable and no implied multiplication",
      };
    }
    return { kind: "none", reason: "never delivered: " + names.logMode + " is " + logMode + ", outside 0 to 2" };
  }

  // An explanation as scripts and the page read it.
  function explanationFrom(answer, values, options) {
    const logMode = options.logMode === undefined ? 0 : options.logMode;
    const route = answer.delivered
      ? routeFor(answer.route, options.knownVariables)
      : neverDelivered(answer, logMode);
    // The host program's whole delivery sentence, with when the line goes.
    let delivery = route.reason;
    if (answer.delivered) {
      delivery += answer.resendsLogged
        ? " (when the line changes; every " +
          names.resendPeriod +
          "th active frame it is executed with the log flag instead)"
        : " (when the line changes)";
    }
    return {
      values: valuesByName(values),
      valueRows: values,
      substituted: answer.substituted,
      line: answer.line,
      route,
      failedWords: answer.failedWords,
      lineValue: answer.lineValue,
      delivered: answer.delivered,
      delivery,
    };
  }

  // What a template becomes for one pad reading (XInput's units) and how its
  // line goes when it changes. options: {knownVariables, forceExecute, logMode}.
  function explain(template, pad, options) {
    const o = options || {};
    const logMode = o.logMode === undefined ? 0 : o.logMode;
    const answer = call("sw_explain", [String(template), ...padArgs(pad), o.forceExecute ? 1 : 0, logMode]);
    return explanationFrom(answer, answer.values, o);
  }

  // explain for the templates of every slot (setTemplates) in one call.
  function explainSlots(pad, options) {
    const o = options || {};
    const logMode = o.logMode === undefined ? 0 : o.logMode;
    const answer = call("sw_explain_slots", [...padArgs(pad), o.forceExecute ? 1 : 0, logMode]);
    return answer.slots.map((slot) => explanationFrom(slot, answer.values, o));
  }

  function valuesByName(rows) {
    const values = {};
    for (const row of rows) values[row.name] = row.value;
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

  // One active frame of the module's dispatch: which slots deliver, and how,
  // with the page's list of known variables standing in for the host's.
  function traceFrame(pad, options) {
    const o = options || {};
    const answer = call("sw_trace_frame", [...padArgs(pad), o.forceExecute ? 1 : 0, o.logMode || 0]);
    const deliveries = [];
    answer.slots.forEach((slot, index) => {
      if (slot.route === undefined) return;
      const route = routeFor(slot.route, o.knownVariables);
      deliveries.push(
        route.kind === "direct"
          ? { slot: index + 1, kind: "set", variable: route.name, value: route.value, valueText: route.valueText }
          : { slot: index + 1, kind: "execute", line: slot.line, logFlag: slot.logFlag }
      );
    });
    return { frame: answer.frame, deliveries, slots: answer.slots, values: valuesByName(answer.values) };
  }

  // A delivery as the host program's trace prints it.
  function describeDelivery(frame, delivery) {
    const head = "[frame " + frame + "] stickweaver: ";
    if (delivery.kind === "set") return head + "set " + delivery.variable + " to " + delivery.valueText;
    return head + 'execute "' + delivery.line + '" (log flag ' + (delivery.logFlag ? "on" : "off") + ")";
  }

  const face = {
    ready,
    explain,
    explainSlots,
    setTemplates,
    resetTrace,
    traceFrame,
    describeDelivery,
    // The loaded module itself, for the benchmark's timing of whole frames.
    benchModule: () => pipeline,
  };
  window.stickweaver = face;
})();
