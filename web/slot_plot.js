// A small live plot per slot: the number its line carries (the value a direct
// set would take) over the last seconds, scaled to what was seen in them.
"use strict";

(function () {
  const samplesKept = 300; // five seconds at 60 updates a second

  function makeSlotPlot(canvas) {
    const samples = new Float64Array(samplesKept).fill(NaN);
    let next = 0;
    const context = canvas.getContext("2d");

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
      context.clearRect(0, 0, width, height);
      const span = range();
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
      context.fillStyle = "#555";
      context.font = "10px sans-serif";
      context.fillText(String(+span.high.toPrecision(4)), 2, 10);
      context.fillText(String(+span.low.toPrecision(4)), 2, height - 2);
    }

    return { push, draw };
  }

  window.swPlayground.makeSlotPlot = makeSlotPlot;
})();
