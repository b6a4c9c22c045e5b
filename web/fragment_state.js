// The templates and settings in the page address's fragment, so that a link
// shares them: #t1=...&t2=...&known=a,b&force=1&log=2&hold=1
"use strict";

(function () {
  function read(slotCount) {
    const params = new URLSearchParams(location.hash.replace(/^#/, ""));
    const templates = [];
    for (let slot = 1; slot <= slotCount; ++slot) templates.push(params.get("t" + slot) || "");
    const known = params.get("known");
    return {
      templates,
      knownVariables: known === null ? null : known.split(",").filter((name) => name !== ""),
      forceExecute: params.get("force") === "1",
      logMode: Number(params.get("log") || 0),
      holdSticks: params.get("hold") === "1",
    };
  }

  function write(state) {
    const params = new URLSearchParams();
    state.templates.forEach((template, index) => {
      if (template !== "") params.set("t" + (index + 1), template);
    });
    params.set("known", state.knownVariables.join(","));
    if (state.forceExecute) params.set("force", "1");
    if (state.logMode) params.set("log", String(state.logMode));
    if (state.holdSticks) params.set("hold", "1");
    history.replaceState(null, "", "#" + params.toString());
  }

  window.swPlayground.fragmentState = { read, write };
})();
