// What window.stickweaver takes, checked before anything reaches the
// WebAssembly: there a text would arrive as a memory address and a number out
// of its type's range would wrap, and the answer would look like any other.
// Each refusal is a TypeError (not the kind of value the field takes) or a
// RangeError (the right kind, but not a value it takes) that names the field
// and says what it takes.
"use strict";

(function () {
  // XInput's units, as the controller layer hands them to the module.
  const readingRanges = {
    lt: { low: 0, high: 255, what: "a trigger" },
    rt: { low: 0, high: 255, what: "a trigger" },
    lx: { low: -32768, high: 32767, what: "a stick axis" },
    ly: { low: -32768, high: 32767, what: "a stick axis" },
    rx: { low: -32768, high: 32767, what: "a stick axis" },
    ry: { low: -32768, high: 32767, what: "a stick axis" },
  };
  const readingNames = Object.keys(readingRanges);
  const optionNames = ["knownVariables", "forceExecute", "logMode"];
  const logModes = [0, 1, 2];
  const entryShape = "NAME[:KIND][:MIN..MAX]";

  // A value as a sentence names it.
  function described(value) {
    if (value === null) return "null";
    if (Array.isArray(value)) return "a list";
    switch (typeof value) {
      case "string":
        return "the text " + JSON.stringify(value.length > 40 ? value.slice(0, 40) + "..." : value);
      case "number":
      case "boolean":
      case "bigint":
        return "the " + typeof value + " " + String(value);
      case "undefined":
        return "undefined";
      default:
        return "a" + (typeof value === "object" ? "n object" : " " + typeof value);
    }
  }

  // Where a one-line text holds what cannot stay in one: a NUL (the host's
  // console takes texts up to their first NUL) or a line end (the host's line
  // ends there, and a text field drops it). -1 when it holds neither.
  function breakAt(text) {
    return text.search(/[\0\r\n]/);
  }

  function breakName(text, at) {
    return text[at] === "\0" ? "a NUL character" : "a line break";
  }

  const encoder = new TextEncoder();

  // A template's bytes as the pipeline takes them, or the error that names
  // field. lineLimit: the host's, in bytes.
  function templateBytes(template, field, lineLimit) {
    if (typeof template !== "string") {
      throw new TypeError(`${field}: a template is a text, not ${described(template)}`);
    }
    const at = breakAt(template);
    if (at >= 0) {
      throw new RangeError(
        `${field}: holds ${breakName(template, at)} at character ${at + 1}; a template is one line, ` +
          "without line breaks or NUL characters"
      );
    }
    if (!template.isWellFormed()) {
      throw new RangeError(`${field}: holds half of a UTF-16 surrogate pair, which is no character`);
    }
    const bytes = encoder.encode(template);
    if (bytes.length > lineLimit) {
      throw new RangeError(
        `${field}: ${bytes.length} bytes, longer than the host's line limit of ${lineLimit} bytes`
      );
    }
    return bytes;
  }

  // Names a key of an object that is none of names.
  function refuseOtherKeys(object, names, field, what) {
    for (const key of Object.keys(object)) {
      if (!names.includes(key)) {
        throw new TypeError(`${field}.${key}: not ${what}; ${field} takes ${names.join(", ")}`);
      }
    }
  }

  // A pad reading {lt, rt, lx, ly, rx, ry} in XInput's units, each a whole
  // number in its range; a reading left out is 0, null or undefined is a pad
  // at rest. otherKeys: whether fields of other names are refused.
  function checkPad(pad, otherKeys) {
    if (pad === undefined || pad === null) return;
    if (typeof pad !== "object" || Array.isArray(pad)) {
      throw new TypeError(`pad: an object {${readingNames.join(", ")}} is needed, not ${described(pad)}`);
    }
    if (otherKeys) refuseOtherKeys(pad, readingNames, "pad", "a reading");
    for (let i = 0; i < readingNames.length; ++i) {
      const name = readingNames[i];
      const value = pad[name];
      if (value === undefined) continue;
      const range = readingRanges[name];
      if (typeof value !== "number") {
        throw new TypeError(
          `pad.${name}: ${range.what} takes a number from ${range.low} to ${range.high}, not ${described(value)}`
        );
      }
      if (!Number.isInteger(value) || value < range.low || value > range.high) {
        throw new RangeError(
          `pad.${name}: ${range.what} takes a whole number from ${range.low} to ${range.high} ` +
            `(XInput's units), not ${value}`
        );
      }
    }
  }

  // {knownVariables, forceExecute, logMode}, each optional. The entries' shape
  // is the pipeline's to read (knownVariableError words what it finds).
  function checkOptions(options, otherKeys) {
    if (options === undefined || options === null) return;
    if (typeof options !== "object" || Array.isArray(options)) {
      throw new TypeError(
        `options: an object {${optionNames.join(", ")}} is needed, not ${described(options)}`
      );
    }
    if (otherKeys) refuseOtherKeys(options, optionNames, "options", "an option");
    const { forceExecute, logMode } = options;
    if (forceExecute !== undefined && typeof forceExecute !== "boolean") {
      throw new TypeError(`options.forceExecute: true or false, not ${described(forceExecute)}`);
    }
    if (logMode !== undefined) {
      if (typeof logMode !== "number") {
        throw new TypeError(`options.logMode: the number 0, 1 or 2, not ${described(logMode)}`);
      }
      if (!logModes.includes(logMode)) {
        throw new RangeError(`options.logMode: 0, 1 or 2, not ${logMode}`);
      }
    }
  }

  // A list of known variables: undefined or null for none, else a list of
  // texts, each one entry of the shape the README documents. The pipeline
  // reads them one a line, so no entry may hold a line of its own.
  function checkKnownVariables(list) {
    if (list === undefined || list === null) return;
    if (!Array.isArray(list)) {
      throw new TypeError(
        `options.knownVariables: a list of texts ${entryShape} is needed, not ${described(list)}`
      );
    }
    for (let i = 0; i < list.length; ++i) {
      const entry = list[i];
      if (typeof entry !== "string") {
        throw new TypeError(`options.knownVariables[${i}]: a text ${entryShape}, not ${described(entry)}`);
      }
      const at = breakAt(entry);
      if (at >= 0) {
        throw new RangeError(
          `options.knownVariables[${i}]: holds ${breakName(entry, at)}; an entry is one ${entryShape}`
        );
      }
    }
  }

  // The pipeline's word on an entry it could not read, as the error a call
  // throws.
  function knownVariableError(refusal) {
    return new RangeError(`options.knownVariables[${refusal.entry}]: ${refusal.error}`);
  }

  window.swPlayground = window.swPlayground || {};
  window.swPlayground.callChecks = {
    templateBytes,
    checkPad,
    checkOptions,
    checkKnownVariables,
    knownVariableError,
    breakAt,
    breakName,
    described,
  };
})();
