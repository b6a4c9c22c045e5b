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
    // The pen never changes: set once, not in every draw.
    context.strokeStyle = "#2a7ab0";
    context.lineWidth = 1.5;
    const labels = { high: null, low: null };
    const span = { low: 0, high: 0 };
    let blank = false;

    function push(value) {
      samples[next] = typeof value === "number" && Number.isFinite(value) ? value : NaN;
      next = (next + 1) % samplesKept;
    }

    // The samples' range into span (the same object every time); false when
    // there is no number to plot.
    function measure() {
      let low = Infinity;
      let high = -Infinity;
      for (let i = 0; i < samplesKept; ++i) {
        const value = samples[i];
        if (!Number.isNaN(value)) {
          low = Math.min(low, value);
          high = Math.max(high, value);
        }
      }
      if (low === Infinity) return false;
      const flat = high - low < 1e-9;
      span.low = flat ? low - 1 : low;
      span.high = flat ? high + 1 : high;
      return true;
    }

    function draw() {
      const { width, height } = canvas;
      const plotted = measure();
      // A slot whose line carries no number shows an empty plot; once drawn,
      // it stays as it is.
      if (!plotted && blank) return;
      context.clearRect(0, 0, width, height);
      blank = !plotted;
      showScale(plotted);
      if (!plotted) return;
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

    // The labels' texts are made only when the range moved.
    function showScale(plotted) {
      const high = plotted ? span.high : NaN;
      const low = plotted ? span.low : NaN;
      if (!Object.is(high, labels.high)) {
        labels.high = high;
        highLabel.textContent = plotted ? String(+high.toPrecision(4)) : "";
      }
      if (!Object.is(low, labels.low)) {
        labels.low = low;
        lowLabel.textContent = plotted ? String(+low.toPrecision(4)) : "";
      }
    }

    return { push, draw };
  }

  window.swPlayground.makeSlotPlot = makeSlotPlot;
})();
