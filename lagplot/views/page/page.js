/* lagplot's page of a lag table. The table's values come packed inside the
   page (the format is lagplot/views/page_data.h's): they are unpacked into
   whole ten-thousandths once, so that every value shown is the table's field
   exactly. One state drives every view: the row (from-state) and the
   to-state chosen, the curve in focus, the lag of the slider, the lags in
   view and the scale. The curves and the heat map are drawn on canvases
   from it; the readouts are text. The value scales follow lagplot's grid:
   unit is 0 to 1 widened to whole ticks where a value falls outside,
   shared one range from every value of the table at the lags in view, free
   the range of the values drawn; a range from the data is at least 0.01
   wide, kept within 0 to 1 where the values are. */
(function () {
  "use strict";

  const MISSING = -2147483648;
  const UNITS_PER_ONE = 10000;
  const NARROWEST_RANGE = UNITS_PER_ONE / 100;
  const MAX_PACKING_STRIDE = 4;
  const MAX_VALUE_INTERVALS = 5;
  const MAX_LAG_INTERVALS = 8;
  const MAX_BAR_INTERVALS = 4;
  const SMALLEST_LAG_SPAN = 4;
  const LEGEND_LIMIT = 12;
  const NAME_ROOM = 24;
  const PALETTE = ["#1f5fa8", "#c45a00", "#2a8a3a", "#8a3fa0", "#a07800", "#0f8b8d", "#c2185b", "#5d4037"];
  const CURVE_MARGIN = { left: 60, right: 16, top: 12, bottom: 42 };
  const ELLIPSIS = "\u2026";
  const ARROW = "\u2192";
  const PI = "\u03c0";

  // ---- The table, from the page itself.

  function elementText(id) {
    const element = document.getElementById(id);
    return element ? element.textContent.trim() : "";
  }

  function unzigzag(number) {
    return number % 2 === 0 ? number / 2 : -(number + 1) / 2;
  }

  // The curves of pairs * lagCount values packed in base64 text, pair by
  // pair, as an Int32Array indexed by pair * lagCount + lag.
  function unpackCurves(text, pairs, lagCount) {
    const bytes = atob(text);
    const values = new Int32Array(pairs * lagCount);
    let at = 0;
    const next = function () {
      let number = 0;
      let weight = 1;
      let byte;
      do {
        if (at >= bytes.length) throw new Error("lagplot: the packed values end before the table does");
        byte = bytes.charCodeAt(at++);
        number += (byte & 0x7f) * weight;
        weight *= 128;
      } while (byte & 0x80);
      return number;
    };
    const last = new Array(MAX_PACKING_STRIDE).fill(0);
    for (let pair = 0; pair < pairs; ++pair) {
      const stride = next();
      const base = unzigzag(next());
      if (stride > MAX_PACKING_STRIDE) throw new Error("lagplot: a packed curve has stride " + stride);
      last.fill(base);
      const offset = pair * lagCount;
      for (let k = 0; k < lagCount; ++k) {
        const token = next();
        if (token === 0) {
          values[offset + k] = MISSING;
        } else if (stride === 0) {
          values[offset + k] = base + token - 1;
        } else {
          const phase = k % stride;
          last[phase] += unzigzag(token - 1);
          values[offset + k] = last[phase];
        }
      }
    }
    if (at !== bytes.length) throw new Error("lagplot: the packed values run on past the table");
    return values;
  }

  // ---- Texts.

  // The value as the other views write it: "0.8600", "-0.2500", "*******".
  function valueText(units) {
    if (units === MISSING) return "*******";
    const magnitude = Math.abs(units);
    const fraction = String(magnitude % UNITS_PER_ONE).padStart(4, "0");
    return (units < 0 ? "-" : "") + Math.floor(magnitude / UNITS_PER_ONE) + "." + fraction;
  }

  // A tick's label, without trailing zeros: "0.25", "1".
  function tickText(units) {
    return valueText(units).replace(/\.?0+$/, "");
  }

  function shortened(text, room) {
    return text.length > room ? text.slice(0, room - 1) + ELLIPSIS : text;
  }

  // ---- Scales, in whole units.

  // A step of 1, 2 or 5 times a power of ten that cuts span into at most
  // maxIntervals.
  function tickStep(span, maxIntervals) {
    for (let power = 1; ; power *= 10) {
      for (const factor of [1, 2, 5]) {
        if (span <= factor * power * maxIntervals) return factor * power;
      }
    }
  }

  function roundedScale(lowest, highest, maxIntervals) {
    const step = tickStep(Math.max(highest - lowest, 1), maxIntervals);
    const low = Math.floor(lowest / step) * step;
    let high = Math.ceil(highest / step) * step;
    if (high === low) high = low + step;
    const ticks = [];
    for (let tick = low; tick <= high; tick += step) ticks.push(tick);
    return { low: low, high: high, ticks: ticks };
  }

  // The lowest and highest of some values; empty (lowest above highest)
  // before the first.
  function newExtent() {
    return { lowest: Infinity, highest: -Infinity };
  }

  function widen(extent, units) {
    if (units === MISSING) return;
    if (units < extent.lowest) extent.lowest = units;
    if (units > extent.highest) extent.highest = units;
  }

  function hasValues(extent) {
    return extent.lowest <= extent.highest;
  }

  // The value axis of a scale kind for values of an extent, as the grid's.
  function valueScale(kind, extent) {
    if (kind === "unit") {
      const lowest = hasValues(extent) ? Math.min(0, extent.lowest) : 0;
      const highest = hasValues(extent) ? Math.max(UNITS_PER_ONE, extent.highest) : UNITS_PER_ONE;
      return roundedScale(lowest, highest, MAX_VALUE_INTERVALS);
    }
    if (!hasValues(extent)) return roundedScale(0, UNITS_PER_ONE, MAX_VALUE_INTERVALS);
    let lowest = extent.lowest;
    let highest = extent.highest;
    const missing = NARROWEST_RANGE - (highest - lowest);
    if (missing > 0) {
      lowest -= Math.floor(missing / 2);
      highest += missing - Math.floor(missing / 2);
      if (lowest < 0 && extent.lowest >= 0) {
        highest -= lowest;
        lowest = 0;
      } else if (highest > UNITS_PER_ONE && extent.highest <= UNITS_PER_ONE) {
        lowest -= highest - UNITS_PER_ONE;
        highest = UNITS_PER_ONE;
      }
    }
    return roundedScale(lowest, highest, MAX_VALUE_INTERVALS);
  }

  // ---- The page.

  function start() {
    const descriptionText = elementText("lagplot-description");
    if (descriptionText === "") {
      document.getElementById("subtitle").textContent =
        "This is the template of lagplot's page: lagplot --html writes it with a table in it.";
      document.documentElement.dataset.ready = "true";
      return;
    }
    const startedAt = performance.now();
    const description = JSON.parse(descriptionText);
    const n = description.states;
    const lagCount = description.lagCount;
    const lastLag = lagCount - 1;
    const values = n > 0 ? unpackCurves(elementText("lagplot-table"), n * n, lagCount) : new Int32Array(0);
    const observed = description.observed;
    const observedValues =
      observed && n > 0 ? unpackCurves(elementText("lagplot-observed"), n * n, observed.lagCount) : null;
    const limits = description.limits;
    const names = description.names;
    const unpackedAt = performance.now();

    const at = (i, j, lag) => values[((i - 1) * n + (j - 1)) * lagCount + lag];
    const observedAt = (i, j, lag) =>
      observedValues && lag < observed.lagCount ? observedValues[((i - 1) * n + (j - 1)) * observed.lagCount + lag] : null;
    const rowLimit = (i) => (limits && limits.rows.length ? limits.rows[i - 1] : null);

    // The lowest and highest of every value at each lag, for the shared
    // scale, and of the whole table, for the shared colours.
    const lagLowest = new Float64Array(lagCount).fill(Infinity);
    const lagHighest = new Float64Array(lagCount).fill(-Infinity);
    const tableExtent = newExtent();
    for (let pair = 0; pair < n * n; ++pair) {
      for (let lag = 0; lag < lagCount; ++lag) {
        const units = values[pair * lagCount + lag];
        if (units === MISSING) continue;
        if (units < lagLowest[lag]) lagLowest[lag] = units;
        if (units > lagHighest[lag]) lagHighest[lag] = units;
      }
      if (observedValues) {
        for (let lag = 0; lag < observed.lagCount; ++lag) {
          const units = observedValues[pair * observed.lagCount + lag];
          if (units === MISSING) continue;
          if (units < lagLowest[lag]) lagLowest[lag] = units;
          if (units > lagHighest[lag]) lagHighest[lag] = units;
        }
      }
    }
    for (let lag = 0; lag < lagCount; ++lag) {
      if (lagLowest[lag] <= lagHighest[lag]) {
        widen(tableExtent, lagLowest[lag]);
        widen(tableExtent, lagHighest[lag]);
      }
    }

    const stateName = (s) => (names.length ? names[s - 1] : String(s));
    const stateLabel = (s) => (names.length ? names[s - 1] + " (" + s + ")" : "state " + s);
    const pairText = (i, j) => "p(" + i + "," + j + ")";
    const limitName = (j) => (limits && limits.sameFromEveryRow ? PI + "(" + j + ")" : "limit");

    const state = {
      row: 1,
      column: 0, // 0: every to-state
      focus: 1, // the to-state of the readout
      lag: Math.min(1, lastLag),
      first: description.lags[0],
      last: description.lags[1],
      scale: description.scale,
      hover: null, // {lag, j, x, y} over the curves
    };

    const controls = {
      from: document.getElementById("from"),
      to: document.getElementById("to"),
      lag: document.getElementById("lag"),
      lagValue: document.getElementById("lag-value"),
      curves: document.getElementById("curves"),
      hover: document.getElementById("hover"),
      heatmap: document.getElementById("heatmap"),
      cellHover: document.getElementById("cell-hover"),
      heatmapTitle: document.getElementById("heatmap-title"),
      readout: document.getElementById("readout"),
      legend: document.getElementById("legend"),
    };

    // ---- Controls.

    for (let s = 1; s <= n; ++s) {
      for (const select of [controls.from, controls.to]) {
        const option = document.createElement("option");
        option.value = String(s);
        option.textContent = names.length ? s + " " + shortened(names[s - 1], NAME_ROOM) : String(s);
        if (names.length) option.title = names[s - 1];
        select.appendChild(option);
      }
    }
    controls.lag.max = String(Math.max(lastLag, 0));
    controls.lag.value = String(state.lag);
    for (const radio of document.querySelectorAll("input[name=scale]")) {
      radio.checked = radio.value === state.scale;
      radio.addEventListener("change", () => {
        state.scale = radio.value;
        draw();
      });
    }
    document.getElementById("controls").addEventListener("submit", (event) => event.preventDefault());
    controls.from.addEventListener("change", () => choosePair(Number(controls.from.value), state.column));
    controls.to.addEventListener("change", () => choosePair(state.row, Number(controls.to.value)));
    // The slider moves many steps a second: its readout follows at once,
    // the drawings at the next frame.
    controls.lag.addEventListener("input", () => {
      state.lag = Number(controls.lag.value);
      controls.lagValue.textContent = String(state.lag);
      drawReadout();
      drawSoon();
    });
    document.getElementById("zoom-in").addEventListener("click", () => zoom(1 / 1.5, zoomCentre()));
    document.getElementById("zoom-out").addEventListener("click", () => zoom(1.5, zoomCentre()));
    document.getElementById("zoom-all").addEventListener("click", () => {
      state.first = 0;
      state.last = lastLag;
      draw();
    });

    function choosePair(row, column) {
      state.row = row;
      state.column = column;
      state.focus = column > 0 ? column : state.focus;
      controls.from.value = String(row);
      controls.to.value = String(column);
      draw();
    }

    // The to-states whose curves are drawn.
    function shownColumns() {
      if (state.column > 0) return [state.column];
      const columns = [];
      for (let j = 1; j <= n; ++j) columns.push(j);
      return columns;
    }

    function curveColour(j) {
      return state.column > 0 ? PALETTE[0] : PALETTE[(j - 1) % PALETTE.length];
    }

    // ---- Zoom and pan of the lags.

    function smallestSpan() {
      return Math.min(SMALLEST_LAG_SPAN, lastLag);
    }

    function zoomCentre() {
      return state.lag >= state.first && state.lag <= state.last ? state.lag : (state.first + state.last) / 2;
    }

    function setView(first, span) {
      span = Math.max(smallestSpan(), Math.min(span, lastLag));
      first = Math.max(0, Math.min(first, lastLag - span));
      state.first = first;
      state.last = first + span;
    }

    function zoom(factor, centre) {
      if (lastLag < 1) return;
      const span = state.last - state.first;
      const newSpan = Math.max(smallestSpan(), Math.min(span * factor, lastLag));
      setView(centre - ((centre - state.first) * newSpan) / span, newSpan);
      draw();
    }

    // ---- The curves.

    const curveGeometry = {};

    function sizeCanvas(canvas, cssWidth, cssHeight) {
      const ratio = window.devicePixelRatio || 1;
      canvas.style.height = cssHeight + "px";
      canvas.width = Math.max(1, Math.round(cssWidth * ratio));
      canvas.height = Math.max(1, Math.round(cssHeight * ratio));
      const context = canvas.getContext("2d");
      context.setTransform(ratio, 0, 0, ratio, 0, 0);
      return context;
    }

    // The lags drawn, whole ones within the view.
    function lagsInView() {
      if (lastLag < 1) return [0, 0];
      return [Math.max(0, Math.ceil(state.first)), Math.min(lastLag, Math.floor(state.last))];
    }

    function curveScale(columns) {
      const [firstLag, lastLagShown] = lagsInView();
      const extent = newExtent();
      if (state.scale === "shared") {
        for (let lag = firstLag; lag <= lastLagShown; ++lag) {
          if (lagLowest[lag] <= lagHighest[lag]) {
            widen(extent, lagLowest[lag]);
            widen(extent, lagHighest[lag]);
          }
        }
      } else {
        for (const j of columns) {
          for (let lag = firstLag; lag <= lastLagShown; ++lag) {
            widen(extent, at(state.row, j, lag));
            const seen = observedAt(state.row, j, lag);
            if (seen !== null) widen(extent, seen);
          }
        }
      }
      return valueScale(state.scale, extent);
    }

    function drawCurves() {
      const canvas = controls.curves;
      const width = canvas.clientWidth || 600;
      const height = 440;
      const context = sizeCanvas(canvas, width, height);
      const g = curveGeometry;
      g.left = CURVE_MARGIN.left;
      g.top = CURVE_MARGIN.top;
      g.width = Math.max(10, width - CURVE_MARGIN.left - CURVE_MARGIN.right);
      g.height = height - CURVE_MARGIN.top - CURVE_MARGIN.bottom;
      const columns = shownColumns();
      const scale = curveScale(columns);
      g.scale = scale;
      const viewFirst = lastLag < 1 ? -1 : state.first;
      const viewLast = lastLag < 1 ? 1 : state.last;
      g.xOf = (lag) => g.left + ((lag - viewFirst) / (viewLast - viewFirst)) * g.width;
      g.lagAt = (x) => viewFirst + ((x - g.left) / g.width) * (viewLast - viewFirst);
      g.yOf = (units) => g.top + ((scale.high - units) / (scale.high - scale.low)) * g.height;
      canvas.dataset.plot = [g.left, g.top, g.width, g.height].join(",");
      canvas.dataset.lags = viewFirst + ":" + viewLast;
      canvas.dataset.p = valueText(scale.low) + ":" + valueText(scale.high);

      context.clearRect(0, 0, width, height);
      context.font = "12px system-ui, sans-serif";
      // Rules and labels of the value axis.
      context.lineWidth = 1;
      context.textAlign = "right";
      context.textBaseline = "middle";
      for (const tick of scale.ticks) {
        const y = Math.round(g.yOf(tick)) + 0.5;
        context.strokeStyle = "#e2e2e2";
        context.beginPath();
        context.moveTo(g.left, y);
        context.lineTo(g.left + g.width, y);
        context.stroke();
        context.fillStyle = "#444";
        context.fillText(tickText(tick), g.left - 6, y);
      }
      // Ticks and labels of the lag axis.
      const [firstLag, lastLagShown] = lagsInView();
      const step = tickStep(Math.max(1, Math.ceil(viewLast - viewFirst)), MAX_LAG_INTERVALS);
      context.textAlign = "center";
      context.textBaseline = "top";
      context.strokeStyle = "#888";
      for (let tick = Math.ceil(Math.max(viewFirst, 0) / step) * step; tick <= Math.min(viewLast, lastLag); tick += step) {
        const x = Math.round(g.xOf(tick)) + 0.5;
        context.beginPath();
        context.moveTo(x, g.top + g.height);
        context.lineTo(x, g.top + g.height + 4);
        context.stroke();
        context.fillText(String(tick), x, g.top + g.height + 6);
      }
      context.fillStyle = "#444";
      context.fillText("lag", g.left + g.width / 2, g.top + g.height + 24);
      context.save();
      context.translate(14, g.top + g.height / 2);
      context.rotate(-Math.PI / 2);
      context.fillText("p(" + state.row + ", j)", 0, -8);
      context.restore();

      context.save();
      context.beginPath();
      context.rect(g.left, g.top, g.width, g.height);
      context.clip();
      // The slider's lag.
      const sliderX = Math.round(g.xOf(state.lag)) + 0.5;
      context.strokeStyle = "#f0a0a0";
      context.beginPath();
      context.moveTo(sliderX, g.top);
      context.lineTo(sliderX, g.top + g.height);
      context.stroke();
      const focus = state.hover ? state.hover.j : state.focus;
      const ordered = columns.filter((j) => j !== focus);
      if (columns.includes(focus)) ordered.push(focus);
      const many = columns.length > 1;
      for (const j of ordered) {
        const emphasised = j === focus;
        context.globalAlpha = !many || emphasised ? 1 : 0.55;
        context.strokeStyle = curveColour(j);
        context.lineWidth = emphasised && many ? 2.4 : 1.4;
        context.lineJoin = "round";
        context.lineCap = "round";
        context.beginPath();
        let drawing = false;
        for (let lag = Math.max(0, firstLag - 1); lag <= Math.min(lastLag, lastLagShown + 1); ++lag) {
          const units = at(state.row, j, lag);
          if (units === MISSING) {
            drawing = false;
            continue;
          }
          const x = g.xOf(lag);
          const y = g.yOf(units);
          if (drawing) {
            context.lineTo(x, y);
          } else {
            context.moveTo(x, y);
            context.lineTo(x + 0.01, y);
            drawing = true;
          }
        }
        context.stroke();
        drawLimit(context, g, j, viewLast);
      }
      context.globalAlpha = 1;
      if (state.hover) drawHoverMark(context, g);
      context.restore();
      // Dots at the ends of the view are drawn whole.
      drawObserved(context, g, columns, firstLag, lastLagShown);
      context.strokeStyle = "#888";
      context.lineWidth = 1;
      context.strokeRect(g.left + 0.5, g.top + 0.5, g.width - 1, g.height - 1);
    }

    // The limit of p(row, j), dashed from the lag where the row settles.
    function drawLimit(context, g, j, viewLast) {
      const row = rowLimit(state.row);
      if (!row || row.settledFrom === null) return;
      const y = g.yOf(Number(row.values[j - 1]) * UNITS_PER_ONE);
      context.save();
      context.setLineDash([5, 4]);
      context.lineWidth = 1;
      context.beginPath();
      context.moveTo(g.xOf(row.settledFrom), y);
      context.lineTo(g.xOf(viewLast), y);
      context.stroke();
      context.restore();
    }

    // The observed frequencies as dots in the colour of their curve,
    // smaller and lighter as the lags in view grow denser.
    function drawObserved(context, g, columns, firstLag, lastLagShown) {
      if (!observedValues) return;
      const pixelsPerLag = g.width / Math.max(1, state.last - state.first);
      const radius = Math.max(1, Math.min(3.5, pixelsPerLag / 3));
      context.globalAlpha = Math.max(0.3, Math.min(0.9, 0.25 + pixelsPerLag / 12));
      const outlined = radius > 2;
      context.strokeStyle = "#fff";
      context.lineWidth = 1;
      for (const j of columns) {
        context.fillStyle = curveColour(j);
        for (let lag = firstLag; lag <= lastLagShown; ++lag) {
          const seen = observedAt(state.row, j, lag);
          if (seen === null || seen === MISSING) continue;
          context.beginPath();
          context.arc(g.xOf(lag), g.yOf(seen), radius, 0, 2 * Math.PI);
          context.fill();
          if (outlined) context.stroke();
        }
      }
      context.globalAlpha = 1;
    }

    function drawHoverMark(context, g) {
      const hover = state.hover;
      const x = Math.round(g.xOf(hover.lag)) + 0.5;
      context.strokeStyle = "#999";
      context.lineWidth = 1;
      context.setLineDash([2, 3]);
      context.beginPath();
      context.moveTo(x, g.top);
      context.lineTo(x, g.top + g.height);
      context.stroke();
      context.setLineDash([]);
      const units = at(state.row, hover.j, hover.lag);
      if (units === MISSING) return;
      context.fillStyle = curveColour(hover.j);
      context.beginPath();
      context.arc(g.xOf(hover.lag), g.yOf(units), 4, 0, 2 * Math.PI);
      context.fill();
    }

    // The lines of a readout of p(i,j) at a lag.
    function readoutLines(i, j, lag) {
      const lines = ["lag " + lag, pairText(i, j) + " = " + valueText(at(i, j, lag))];
      lines.push("from " + stateLabel(i) + " to " + stateLabel(j));
      const seen = observedAt(i, j, lag);
      if (seen !== null) lines.push("observed " + (seen === MISSING ? "none (no pairs to count)" : valueText(seen)));
      const row = rowLimit(i);
      if (row && row.settledFrom !== null) lines.push(limitName(j) + " = " + row.values[j - 1]);
      return lines;
    }

    function showHover(box, lines, x, y, within) {
      box.replaceChildren();
      for (const line of lines) {
        const div = document.createElement("div");
        div.textContent = line;
        box.appendChild(div);
      }
      box.hidden = false;
      const left = x + 14 + box.offsetWidth > within ? x - 14 - box.offsetWidth : x + 14;
      box.style.left = Math.max(0, left) + "px";
      box.style.top = Math.max(0, y - box.offsetHeight - 8) + "px";
    }

    // The lag and the curve nearest to a point of the curves' canvas.
    function curveAt(x, y) {
      const g = curveGeometry;
      if (x < g.left || x > g.left + g.width || y < g.top || y > g.top + g.height || n === 0) return null;
      const [firstLag, lastLagShown] = lagsInView();
      const lag = Math.max(firstLag, Math.min(lastLagShown, Math.round(g.lagAt(x))));
      let best = null;
      let bestDistance = Infinity;
      for (const j of shownColumns()) {
        const units = at(state.row, j, lag);
        if (units === MISSING) continue;
        const distance = Math.abs(g.yOf(units) - y);
        if (distance < bestDistance) {
          bestDistance = distance;
          best = j;
        }
      }
      return { lag: lag, j: best === null ? shownColumns()[0] : best, x: x, y: y };
    }

    let drag = null;
    const canvasPoint = (canvas, event) => {
      const box = canvas.getBoundingClientRect();
      return [event.clientX - box.left, event.clientY - box.top];
    };
    controls.curves.addEventListener("pointerdown", (event) => {
      const [x] = canvasPoint(controls.curves, event);
      drag = { x: x, first: state.first, moved: false };
      controls.curves.setPointerCapture(event.pointerId);
    });
    controls.curves.addEventListener("pointermove", (event) => {
      const [x, y] = canvasPoint(controls.curves, event);
      if (drag && lastLag >= 1) {
        if (Math.abs(x - drag.x) > 3) drag.moved = true;
        if (drag.moved) {
          const lagsPerPixel = (state.last - state.first) / curveGeometry.width;
          setView(drag.first - (x - drag.x) * lagsPerPixel, state.last - state.first);
        }
      }
      state.hover = curveAt(x, y);
      showCurveHover();
      drawSoon();
    });
    controls.curves.addEventListener("pointerup", (event) => {
      const [x, y] = canvasPoint(controls.curves, event);
      const wasClick = drag && !drag.moved;
      drag = null;
      const hit = curveAt(x, y);
      if (wasClick && hit) {
        state.lag = hit.lag;
        state.focus = hit.j;
        controls.lag.value = String(hit.lag);
      }
      draw();
    });
    controls.curves.addEventListener("pointerleave", () => {
      if (drag) return;
      state.hover = null;
      showCurveHover();
      drawSoon();
    });
    controls.curves.addEventListener(
      "wheel",
      (event) => {
        event.preventDefault();
        const [x] = canvasPoint(controls.curves, event);
        const centre = Math.max(0, Math.min(lastLag, curveGeometry.lagAt(x)));
        // A notch of a wheel is about 100; a touchpad sends many small steps.
        zoom(Math.pow(1.0015, Math.max(-300, Math.min(300, event.deltaY))), centre);
      },
      { passive: false },
    );

    // ---- The heat map of the slider's lag.

    const cellGeometry = {};

    function colourScale() {
      if (state.scale === "unit") return { low: 0, high: UNITS_PER_ONE, ticks: [0, UNITS_PER_ONE / 2, UNITS_PER_ONE] };
      const extent = newExtent();
      if (state.scale === "shared") {
        widen(extent, tableExtent.lowest);
        widen(extent, tableExtent.highest);
      } else {
        for (let i = 1; i <= n; ++i) {
          for (let j = 1; j <= n; ++j) widen(extent, at(i, j, state.lag));
        }
      }
      if (!hasValues(extent)) return roundedScale(0, UNITS_PER_ONE, MAX_BAR_INTERVALS);
      return roundedScale(extent.lowest, extent.highest, MAX_BAR_INTERVALS);
    }

    // The nearest entry of the colour map, halves up, as the heat map's.
    function colourOf(units, scale) {
      const range = scale.high - scale.low;
      const inRange = Math.max(scale.low, Math.min(scale.high, units));
      const count = description.colours.length;
      return description.colours[Math.floor(((inRange - scale.low) * 2 * (count - 1) + range) / (2 * range))];
    }

    function drawHeatmap() {
      const canvas = controls.heatmap;
      const width = canvas.clientWidth || 440;
      const g = cellGeometry;
      g.left = 40;
      g.top = 26;
      const barRoom = 16 + 14 + 52;
      g.cell = n > 0 ? Math.max(2, Math.floor(Math.min(width - g.left - barRoom, 480) / n)) : 0;
      const side = g.cell * n;
      const height = g.top + Math.max(side, 160) + 10;
      const context = sizeCanvas(canvas, width, height);
      const scale = colourScale();
      canvas.dataset.cells = [g.left, g.top, g.cell].join(",");
      canvas.dataset.p = valueText(scale.low) + ":" + valueText(scale.high);
      controls.heatmapTitle.textContent = "p(i,j) at lag " + state.lag;
      context.clearRect(0, 0, width, height);
      for (let i = 1; i <= n; ++i) {
        for (let j = 1; j <= n; ++j) {
          const units = at(i, j, state.lag);
          context.fillStyle = units === MISSING ? "#fff" : colourOf(units, scale);
          context.fillRect(g.left + (j - 1) * g.cell, g.top + (i - 1) * g.cell, g.cell, g.cell);
        }
      }
      context.strokeStyle = "#888";
      context.lineWidth = 1;
      context.strokeRect(g.left - 0.5, g.top - 0.5, side + 1, side + 1);
      // Labels: every state where the cells have room, else every fifth.
      context.font = "11px system-ui, sans-serif";
      context.fillStyle = "#444";
      const labelled = (s) => g.cell >= 14 || s === 1 || s % 5 === 0;
      for (let s = 1; s <= n; ++s) {
        if (!labelled(s)) continue;
        const centre = (s - 1) * g.cell + g.cell / 2;
        context.textAlign = "right";
        context.textBaseline = "middle";
        context.fillText(String(s), g.left - 4, g.top + centre);
        context.textAlign = "center";
        context.textBaseline = "bottom";
        context.fillText(String(s), g.left + centre, g.top - 3);
      }
      // The chosen row, and the pair of the readout.
      if (n > 0) {
        context.strokeStyle = "#000";
        context.lineWidth = 1.5;
        context.strokeRect(g.left, g.top + (state.row - 1) * g.cell, side, g.cell);
        context.lineWidth = 2;
        context.strokeStyle = "#fff";
        context.strokeRect(g.left + (state.focus - 1) * g.cell + 1, g.top + (state.row - 1) * g.cell + 1,
          g.cell - 2, g.cell - 2);
      }
      drawColourBar(context, scale, g.left + side + 16, g.top, Math.max(side, 160));
    }

    function drawColourBar(context, scale, left, top, height) {
      const count = description.colours.length;
      for (let k = 0; k < count; ++k) {
        context.fillStyle = description.colours[k];
        const y0 = top + height - ((k + 1) * height) / count;
        context.fillRect(left, Math.floor(y0), 14, Math.ceil(height / count) + 1);
      }
      context.strokeStyle = "#888";
      context.lineWidth = 1;
      context.strokeRect(left - 0.5, top - 0.5, 15, height + 1);
      context.fillStyle = "#444";
      context.textAlign = "left";
      context.textBaseline = "middle";
      for (const tick of scale.ticks) {
        const y = top + ((scale.high - tick) / (scale.high - scale.low)) * height;
        context.fillText(tickText(tick), left + 19, y);
      }
    }

    function cellAt(x, y) {
      const g = cellGeometry;
      const j = Math.floor((x - g.left) / g.cell) + 1;
      const i = Math.floor((y - g.top) / g.cell) + 1;
      return i >= 1 && i <= n && j >= 1 && j <= n ? { i: i, j: j } : null;
    }

    controls.heatmap.addEventListener("pointermove", (event) => {
      const [x, y] = canvasPoint(controls.heatmap, event);
      const cell = cellAt(x, y);
      if (!cell) {
        controls.cellHover.hidden = true;
        return;
      }
      showHover(controls.cellHover, readoutLines(cell.i, cell.j, state.lag), x, y, controls.heatmap.clientWidth);
    });
    controls.heatmap.addEventListener("pointerleave", () => {
      controls.cellHover.hidden = true;
    });
    controls.heatmap.addEventListener("click", (event) => {
      const [x, y] = canvasPoint(controls.heatmap, event);
      const cell = cellAt(x, y);
      if (cell) choosePair(cell.i, cell.j);
    });

    // ---- Readouts, legend and notes.

    function span(role, text, className) {
      const element = document.createElement("span");
      element.dataset.role = role;
      element.textContent = text;
      if (className) element.className = className;
      return element;
    }

    function drawReadout() {
      const box = controls.readout;
      box.replaceChildren();
      if (n === 0) return;
      const i = state.row;
      const j = state.focus;
      box.append(span("pair", pairText(i, j)), " at lag ", span("lag", String(state.lag)), " = ",
        span("p", valueText(at(i, j, state.lag)), "value"), " \u00b7 from " + stateLabel(i) + " to " + stateLabel(j));
      const seen = observedAt(i, j, state.lag);
      if (seen !== null) {
        box.append(" \u00b7 observed ", span("observed", seen === MISSING ? "none (no pairs to count)" : valueText(seen)));
      } else if (observed) {
        box.append(" \u00b7 no observed frequency at this lag");
      }
      const row = rowLimit(i);
      if (row && row.settledFrom !== null) {
        box.append(" \u00b7 " + limitName(j) + " = ", span("limit", row.values[j - 1]),
          ", settled from lag " + row.settledFrom);
      } else if (row) {
        box.append(" \u00b7 no limit: row " + i + " " + row.withoutLimit);
      }
    }

    function drawLegend() {
      const legend = controls.legend;
      legend.replaceChildren();
      const columns = shownColumns();
      if (columns.length > LEGEND_LIMIT || columns.length < 2) return;
      for (const j of columns) {
        const item = document.createElement("li");
        const chip = document.createElement("span");
        chip.className = "chip";
        chip.style.background = curveColour(j);
        item.append(chip, pairText(state.row, j) + (names.length ? " to " + stateName(j) : ""));
        item.title = "from " + stateLabel(state.row) + " to " + stateLabel(j);
        legend.appendChild(item);
      }
    }

    function writeNotes() {
      const notes = [];
      if (n === 0) notes.push("The table has no states: there is nothing to draw.");
      if (description.gaps > 0) {
        notes.push(description.gaps + (description.gaps === 1 ? " value" : " values") +
          " of the table did not fit its field (shown there as *******): gaps in the curves, white cells.");
      }
      if (observed) {
        notes.push("Dots: the observed frequencies of " + observed.source + ", lags 0 to " + (observed.lagCount - 1) + ".");
        if (observed.gaps > 0) {
          notes.push(observed.gaps + (observed.gaps === 1 ? " of them has" : " of them have") +
            " no pairs to count (*******) and " + (observed.gaps === 1 ? "is" : "are") + " not drawn.");
        }
        if (observed.fileLagCount > lagCount) {
          notes.push("They run on to lag " + (observed.fileLagCount - 1) + ", past the table's last lag " + lastLag +
            ": those are not drawn.");
        }
      }
      if (limits && limits.rows.length) {
        notes.push("Dashed: the limit of each row, from the lag where the row settles, as lagcheck states it for " +
          limits.source + (limits.sameFromEveryRow ? " (" + PI + ", the same from every state)." : "."));
      } else if (limits) {
        notes.push("No limits: " + limits.withoutLimits + ".");
      } else {
        notes.push("No limits: " + description.withoutLimits + ".");
      }
      const list = document.getElementById("notes");
      for (const note of notes) {
        const item = document.createElement("li");
        item.textContent = note;
        list.appendChild(item);
      }
    }

    function draw() {
      controls.lagValue.textContent = String(state.lag);
      drawCurves();
      drawHeatmap();
      drawReadout();
      drawLegend();
      showCurveHover();
    }

    // The readout at the pointer over the curves follows it at once; the
    // drawings at the next frame.
    function showCurveHover() {
      if (state.hover) {
        const lines = readoutLines(state.row, state.hover.j, state.hover.lag);
        showHover(controls.hover, lines, state.hover.x, state.hover.y, controls.curves.clientWidth);
      } else {
        controls.hover.hidden = true;
      }
    }

    let drawPending = false;
    function drawSoon() {
      if (drawPending) return;
      drawPending = true;
      requestAnimationFrame(() => {
        drawPending = false;
        draw();
      });
    }

    document.getElementById("subtitle").textContent =
      description.table + ": " + n + (n === 1 ? " state" : " states") + ", lags 0 to " + lastLag +
      "; rows: from state i, columns: to state j";
    document.title = "p(i,j) of " + description.table;
    writeNotes();
    window.addEventListener("resize", drawSoon);
    draw();
    document.documentElement.dataset.ready = "true";
    window.lagplotTimings = { unpack: unpackedAt - startedAt, firstDraw: performance.now() - unpackedAt };
  }

  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", start);
  } else {
    start();
  }
})();
