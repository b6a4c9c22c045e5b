// A small live plot per slot: the number its line carries (the value a direct
// set would take) over the last seconds, scaled to what was seen in them.
"use strict";

(function () {
  const samplesKept = 300; // five seconds at 60 updates a second

  // The plot's scale is shown in two labels beside the canvas, written only
  // when their text changes: text is what costs most to draw on a canvas.
  function makeSlotPlot(canvas, highLabel, lowLabel) {
    const samples = new Float64Array(samplesKept).fill(NaN);
    let next = 0;
    const context = canvas.getContext("2d");
    const labels = { high: null, low: null };
    let blank = false;

    function push(value) {
      samples[next] = typeof value === "number" && Number.isFinite(value) ? value : NaN;
      next = (next + 1) % samplesKept;
    }

    function range() {
      let low = Infinity;
      let high = -Infinity;
      for (const value of samples) {
        if (!Number.isNaN(value)) {
          low = Math.min(low, value);
          high = Math.max(high, value);
        }
      }
      if (low === Infinity) return null;
      if (high - low < 1e-9) return { low: low - 1, high: high + 1 };
      return { low, high };
    }

    function draw() {
      const { width, height } = canvas;
      const span = range();
      // A slot whose line carries no number shows an empty plot; once drawn,
      // it stays as it is.
      if (!span && blank) return;
      context.clearRect(0, 0, width, height);
      blank = !span;
      showScale(span);
      if (!span) return;
      context.strokeStyle = "#2a7ab0";
      context.lineWidth = 1.5;
      context.beginPath();
      let drawing = false;
      for (let i = 0; i < samplesKept; ++i) {
        const value = samples[(next + i) % samplesKept];
        if (Number.isNaN(value)) {
          drawing = false;
          continue;
        }
        const x = (i / (samplesKept - 1)) * width;
        const y = height - 2 - ((value - span.low) / (span.high - span.low)) * (height - 4);
        if (drawing) context.lineTo(x, y);
        else context.moveTo(x, y);
        drawing = true;
      }
      context.stroke();
    }

    function showScale(span) {
      const high = span ? String(+span.high.toPrecision(4)) : "";
      const low = span ? String(+span.low.toPrecision(4)) : "";
      if (high !== labels.high) highLabel.textContent = labels.high = high;
      if (low !== labels.low) lowLabel.textContent = labels.low = low;
    }

    return { push, draw };
  }

  window.swPlayground.makeSlotPlot = makeSlotPlot;
})();
