// When the slots' transfer curves are worked out again: not in the page's
// update, whose frame must stay short, but in the time the browser has to
// spare between frames (requestIdleCallback). The update only says which
// curves no longer match the readings; this file works them out, the one
// behind longest first, as many as the idle moment holds.
//
// A curve never waits long: the idle request carries a timeout counted from
// the moment the oldest waiting curve fell behind, so on a page that is never
// idle a curve is still worked out once that time is up (one a pass, then
// the browser gets its frame back). The panel marks a curve that has been
// behind for longer than that (behindShownMs in checker_panel.js).
//
// Every refresh is timed and kept, with how long its curve had been behind:
// the benchmark reads them, so that work moved out of the update is still
// counted.
"use strict";

(function () {
  // The longest a curve waits for an idle moment before it is worked out
  // anyway, in ms: six frames at 60 updates a second.
  const timeoutMs = 100;
  // The refreshes kept for the benchmark; older ones are dropped.
  const timesKept = 10000;
  // What a refresh is thought to cost before any has been timed, in ms, and
  // how many of the latest refreshes the estimate is the slowest of.
  const firstEstimateMs = 1;
  const estimateWindow = 8;

  // A browser without idle callbacks gets a short slice of main-thread time
  // right after the update's task instead, in ms; at least one curve a slice.
  const sliceMs = 4;

  function whenIdle(callback, options) {
    if (typeof window.requestIdleCallback === "function") return window.requestIdleCallback(callback, options);
    return setTimeout(() => {
      const start = performance.now();
      callback({ didTimeout: true, timeRemaining: () => Math.max(0, sliceMs - (performance.now() - start)) });
    }, 0);
  }

  // refresh(slot): works out slot's curve for the latest readings and shows
  // it; false (or a throw) when it could not, and the slot waits for a later
  // pass.
  function makeCurveRefresh(refresh) {
    const behindSince = new Map();
    const recent = [];
    const times = [];
    const waiters = [];
    let requested = null;

    // A refresh is begun only when the idle time left holds the slowest of
    // the latest ones: a refresh that overran would delay the next frame.
    function estimate() {
      return recent.length === 0 ? firstEstimateMs : Math.max(...recent);
    }

    function oldest() {
      let found = null;
      for (const [slot, since] of behindSince) if (found === null || since < behindSince.get(found)) found = slot;
      return found;
    }

    function request() {
      if (requested !== null || behindSince.size === 0) return;
      const waited = performance.now() - behindSince.get(oldest());
      requested = whenIdle(pass, { timeout: Math.max(1, timeoutMs - waited) });
    }

    function settle() {
      if (behindSince.size !== 0) return;
      for (const resolve of waiters.splice(0)) resolve();
    }

    function pass(deadline) {
      requested = null;
      const began = performance.now();
      let done = 0;
      try {
        while (behindSince.size > 0) {
          const fits = deadline.timeRemaining() >= estimate();
          if (!fits && !(deadline.didTimeout && done === 0)) break;
          const slot = oldest();
          const since = behindSince.get(slot);
          behindSince.delete(slot);
          const start = performance.now();
          let shown = false;
          try {
            shown = refresh(slot);
          } finally {
            // Tried again in a later pass, its timeout counted afresh from
            // now: a slot that keeps failing must not spin.
            if (!shown) behindSince.set(slot, performance.now());
          }
          if (!shown) break;
          const end = performance.now();
          ++done;
          recent.push(end - start);
          if (recent.length > estimateWindow) recent.shift();
          times.push({ ms: end - start, behindMs: end - since, pass: began, timedOut: deadline.didTimeout });
          if (times.length > timesKept) times.splice(0, times.length - timesKept);
        }
      } finally {
        request();
        settle();
      }
    }

    return {
      // slot's curve no longer matches the readings, as of now; it keeps the
      // moment it first fell behind.
      behind(slot, now) {
        if (behindSince.has(slot)) return;
        behindSince.set(slot, now);
        request();
      },
      // slot shows no curve that could be behind (no check, no input).
      drop(slot) {
        behindSince.delete(slot);
        settle();
      },
      // How long slot's curve has been behind at now, in ms; 0 when it is not.
      behindFor(slot, now) {
        return behindSince.has(slot) ? now - behindSince.get(slot) : 0;
      },
      // Resolves once no curve is behind the readings the update last gave.
      settled() {
        return new Promise((resolve) => {
          waiters.push(resolve);
          settle();
        });
      },
      // Each refresh: {ms it took, behindMs (from falling behind to shown),
      // pass (when its idle pass began), timedOut (the pass came on the timeout)}.
      times: () => times.slice(),
      clearTimes: () => times.splice(0),
    };
  }

  window.swPlayground.makeCurveRefresh = makeCurveRefresh;
})();
