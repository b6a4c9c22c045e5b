// A slot's transfer curve on a canvas: the number its line carries over one
// raw input's readings (the checker's points), the readings where nothing
// would be sent (a grey band along the foot) or a word's arithmetic fails (a
// red band along the top), and the live point, an element over the canvas.
// The scale's ends are written in labels beside the canvas, only when they
// change.
"use strict";

(function () {
  const notSentColour = "#9aa3ad";
  const failsColour = "#d33";
  const band = 4;

  function makeTransferCurve(canvas, labels) {
    const context = canvas.getContext("2d");
    let curve = null;
    let input = null;
    let span = null;
    let live = { reading: NaN, value: NaN };
    let drawnLive = { reading: NaN, value: NaN };
    let drawnCurve = null;
    const shown = new Map();

    function label(element, text) {
      if (shown.get(element) === text) return;
      shown.set(element, text);
      element.textContent = text;
    }

    // The values' lowest and highest; a flat curve gets a span of one either side.
    function measure(values) {
      let low = Infinity;
      let high = -Infinity;
      for (const value of values) {
        if (Number.isFinite(value)) {
          low = Math.min(low, value);
          high = Math.max(high, value);
        }
      }
      if (low === Infinity) return null;
      return high - low < 1e-9 ? { low: low - 1, high: high + 1 } : { low, high };
    }

    function setCurve(points, raw) {
      curve = points;
      input = raw;
      span = points ? measure(points.values) : null;
      label(labels.high, span ? String(+span.high.toPrecision(4)) : "");
      label(labels.low, span ? String(+span.low.toPrecision(4)) : "");
      label(labels.left, raw ? String(raw.low) : "");
      label(labels.right, raw ? String(raw.high) : "");
    }

    function setLive(reading, value) {
      live = { reading, value };
    }

    const xOf = (reading) => ((reading - input.low) / (input.high - input.low)) * canvas.width;
    const yOf = (value) =>
      canvas.height - band - 2 - ((value - span.low) / (span.high - span.low)) * (canvas.height - 2 * band - 4);

    // The marks of one flag: a band over each run of readings that carry it.
    function drawBands(flag, colour, top) {
      context.fillStyle = colour;
      const { readings, flags } = curve;
      for (let i = 0; i < readings.length; ++i) {
        if (flags[i] !== flag) continue;
        const from = xOf(i > 0 ? (readings[i - 1] + readings[i]) / 2 : readings[i]);
        const to = xOf(i + 1 < readings.length ? (readings[i] + readings[i + 1]) / 2 : readings[i]);
        context.fillRect(from, top ? 0 : canvas.height - band, Math.max(to - from, 1), band);
      }
    }

    function drawLine() {
      const { readings, values } = curve;
      context.strokeStyle = "#2a7ab0";
      context.lineWidth = 1.5;
      context.beginPath();
      let drawing = false;
      for (let i = 0; i < readings.length; ++i) {
        if (!Number.isFinite(values[i])) {
          drawing = false;
          continue;
        }
        const x = xOf(readings[i]);
        const y = yOf(values[i]);
        if (drawing) context.lineTo(x, y);
        else context.moveTo(x, y);
        drawing = true;
      }
      context.stroke();
    }

    // The live point: a dot on the curve, or a line across it where the line
    // carries no number now. An element over the canvas, moved in percent of
    // its box: a moving controller redraws no canvas.
    function placeLive() {
      const shown = curve && input && curve.readings.length > 0 && Number.isFinite(live.reading);
      const onCurve = shown && span && Number.isFinite(live.value);
      const kind = !shown ? "" : onCurve ? "dot" : "across";
      if (kind !== placed.kind) {
        placed.kind = kind;
        labels.live.className = "curve-live " + kind;
        labels.live.hidden = kind === "";
      }
      if (!shown) return;
      const left = (100 * xOf(live.reading)) / canvas.width;
      const top = onCurve ? (100 * yOf(live.value)) / canvas.height : 0;
      if (left !== placed.left) {
        placed.left = left;
        labels.live.style.left = left + "%";
      }
      if (top !== placed.top) {
        placed.top = top;
        labels.live.style.top = top + "%";
      }
    }
    const placed = { kind: null, left: NaN, top: NaN };

    // The canvas is drawn again only when the curve changed; the live point
    // moves on its own.
    function draw() {
      if (drawnCurve !== curve) {
        drawnCurve = curve;
        context.clearRect(0, 0, canvas.width, canvas.height);
        if (curve && input && curve.readings.length > 0) {
          drawBands(window.stickweaver.curveFlags.notSent, notSentColour, false);
          drawBands(window.stickweaver.curveFlags.wordFails, failsColour, true);
          if (span) drawLine();
        }
      }
      drawnLive = live;
      placeLive();
    }

    // What the canvas shows, for tests: the input's name, the points (the
    // values as strings, NaN among them) and the live point.
    function state() {
      return {
        input: input ? input.name : "",
        points: curve ? curve.readings.length : 0,
        readings: curve ? [...curve.readings] : [],
        values: curve ? [...curve.values].map(String) : [],
        flags: curve ? [...curve.flags] : [],
        live: { ...drawnLive },
      };
    }

    return { setCurve, setLive, draw, state };
  }

  window.swPlayground.makeTransferCurve = makeTransferCurve;
})();
