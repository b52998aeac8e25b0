// The page of `lcladder serve`: the form's fields are the design command's
// options; every change asks the server for the design (debounced), keeps
// the request in the address (a link or a reload shows the same design) and
// shows the schematic, the plot, the figures and the parts.
"use strict";

(function () {
  const form = document.getElementById("design");
  const typeField = document.getElementById("f-type");
  const statusLine = document.getElementById("status");
  const formError = document.getElementById("form-error");
  const TYPES = ["lowpass", "highpass", "bandpass", "bandstop"];
  const FORMATS = [
    ["json", "JSON"], ["text", "Text listing"], ["csv", "CSV"], ["spice", "SPICE netlist"],
    ["touchstone", "Touchstone .s2p"], ["svg", "Plot SVG"], ["schematic-svg", "Schematic SVG"],
    ["kicad", "KiCad schematic"], ["ltspice", "LTspice schematic"], ["response", "Response table"],
    ["plot", "Terminal plot"], ["schematic", "Terminal schematic"],
  ];
  const FIGURES = {
    loss_at_fc_db: ["Loss at Fc", "dB"],
    f3db_hz: ["3 dB frequency", "Hz"],
    f3db_low_hz: ["Lower 3 dB frequency", "Hz"],
    f3db_high_hz: ["Upper 3 dB frequency", "Hz"],
    bw3db_hz: ["3 dB bandwidth", "Hz"],
    ripple_db: ["Pass-band ripple", "dB"],
    min_return_loss_db: ["Least return loss in the pass band", "dB"],
    attenuation_at_stop_db: ["Attenuation at Stop", "dB"],
    delay_s: ["Group delay mid-band", "s"],
  };
  // A band's loss is read at its centre.
  const BAND_FIGURES = {
    loss_at_fc_db: ["Loss at f0", "dB"],
  };
  function figureLabel(key, design) {
    const band = design.type === "bandpass" || design.type === "bandstop";
    return (band && BAND_FIGURES[key]) || FIGURES[key] || [key, ""];
  }
  const fields = Array.from(form.querySelectorAll("[name]"));
  let timer = 0;
  let sequence = 0;
  let controller = null;

  // --- numbers ---------------------------------------------------------

  const PREFIXES = [[1e9, "G"], [1e6, "M"], [1e3, "k"], [1, ""], [1e-3, "m"], [1e-6, "\u00b5"], [1e-9, "n"],
                    [1e-12, "p"], [1e-15, "f"]];

  // 23.42 µH: four significant digits and a prefix.
  function eng(value, unit) {
    if (typeof value !== "number" || !isFinite(value)) return value === null ? "none" : String(value);
    if (unit === "dB") return value.toFixed(value >= 100 ? 1 : 4) + " dB";
    if (value === 0) return "0 " + unit;
    const a = Math.abs(value);
    for (const [scale, prefix] of PREFIXES) {
      if (a >= scale * 0.99995 || scale === 1e-15) {
        // Four digits, without the zeros behind the last one (50 Ω, 543 pF).
        return String(Number((value / scale).toPrecision(4))) + " " + prefix + unit;
      }
    }
    return String(value) + " " + unit;
  }

  function unitOf(kind) { return kind === "L" ? "H" : kind === "C" ? "F" : kind === "R" ? "\u03a9" : ""; }

  // --- the request -----------------------------------------------------

  function visible(element) {
    const wanted = element.closest("[data-for-types]");
    if (!wanted) return true;
    return wanted.getAttribute("data-for-types").split(" ").indexOf(typeField.value) >= 0;
  }

  function showForType() {
    for (const element of form.querySelectorAll("[data-for-types]")) {
      element.hidden = element.getAttribute("data-for-types").split(" ").indexOf(typeField.value) < 0;
    }
  }

  // The query words of the form: the type as its flag, then every filled
  // field that the type shows.
  function query() {
    const words = new URLSearchParams();
    if (typeField.value !== "lowpass") words.append(typeField.value, "");
    for (const field of fields) {
      if (!visible(field)) continue;
      if (field.type === "checkbox") {
        if (field.checked) words.append(field.name, "");
      } else if (field.value.trim() !== "") {
        words.append(field.name, field.value.trim());
      }
    }
    return words.toString().replace(/=(&|$)/g, "$1");
  }

  function fromAddress() {
    const words = new URLSearchParams(location.search);
    if (Array.from(words.keys()).length === 0) return;
    typeField.value = "lowpass";
    for (const field of fields) {
      if (field.type === "checkbox") field.checked = false;
      else field.value = "";
    }
    for (const [key, value] of words) {
      const name = key === "n" ? "order" : key;
      if (TYPES.indexOf(name) >= 0) { typeField.value = name; continue; }
      const field = fields.find((f) => f.name === name);
      if (!field) continue;
      if (field.type === "checkbox") field.checked = !/^(0|false|off|no)$/i.test(value);
      else field.value = value;
    }
  }

  // --- messages on fields ----------------------------------------------

  function clearMarks() {
    for (const field of form.querySelectorAll("[aria-invalid]")) {
      field.removeAttribute("aria-invalid");
      field.removeAttribute("aria-describedby");
    }
    for (const message of form.querySelectorAll(".field-msg")) message.remove();
    formError.hidden = true;
    formError.textContent = "";
  }

  // The field a message of the command names (--fc, -n, a type's flag).
  function fieldNamed(message) {
    const names = message.match(/(^|[^A-Za-z0-9-])--?[a-z][a-z0-9-]*/g) || [];
    for (const raw of names) {
      let name = raw.replace(/^[^-]*-+/, "");
      if (name === "n") name = "order";
      if (TYPES.indexOf(name) >= 0) return typeField;
      const field = fields.find((f) => f.name === name && visible(f));
      if (field) return field;
    }
    // The calculator's own words: "N must be 1 to 20", "RS ...".
    const first = { N: "order", RS: "rs", RL: "rl", Fc: "fc" }[message.split(/[ ,=:]/)[0]];
    if (first) return fields.find((f) => f.name === first && visible(f)) || null;
    // "30mhz: m is milli ...": the field holding the text the message quotes.
    const quoted = message.split(": ")[0];
    return fields.find((f) => visible(f) && f.value.trim() !== "" && f.value.trim() === quoted) || null;
  }

  function markError(message) {
    clearMarks();
    const field = fieldNamed(message);
    if (!field) {
      formError.textContent = message;
      formError.hidden = false;
      return;
    }
    const note = document.createElement("span");
    note.className = "msg field-msg";
    note.id = "msg-" + (field.name || "type");
    note.textContent = message;
    field.setAttribute("aria-invalid", "true");
    field.setAttribute("aria-describedby", note.id);
    const anchor = field.type === "checkbox" ? field.parentElement : field;
    anchor.insertAdjacentElement("afterend", note);
  }

  // --- results -----------------------------------------------------------

  function element(tag, text, className) {
    const e = document.createElement(tag);
    if (text !== undefined) e.textContent = text;
    if (className) e.className = className;
    return e;
  }

  function copyButton(text, label) {
    const button = element("button", "Copy", "copy");
    button.type = "button";
    button.title = "Copy " + text;
    button.setAttribute("aria-label", "Copy " + label);
    button.addEventListener("click", () => {
      const done = () => { button.textContent = "Copied"; setTimeout(() => { button.textContent = "Copy"; }, 1200); };
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).then(done, () => { button.textContent = "Select"; });
      }
    });
    return button;
  }

  // The parts of an arm, a combination's with their paths (3.1, 3.2).
  function partsOf(arm, name, placement, how, out) {
    if (arm.parts) {
      arm.parts.forEach((part, i) => {
        partsOf(part, name + "." + (i + 1), placement, (how ? how + ", " : "") + arm.combination, out);
      });
    } else {
      out.push({ name: name, kind: arm.kind, placement: placement, how: how, value: arm.value,
                 exact: arm.exact, error: arm.error_percent });
    }
  }

  function endText(end) {
    if (!end) return "";
    if (end.resistance !== undefined) return eng(end.resistance, "\u03a9");
    return "ideal " + end.ideal;
  }

  function partsTable(variant) {
    const box = element("div", undefined, "variant");
    box.appendChild(element("h4", "Variant " + variant.number + (variant.same_as ? " (the same ladder as variant " + variant.same_as + ")" : "")));
    box.appendChild(element("p", "Source " + endText(variant.source) + ", load " + endText(variant.load), "ends"));
    const rows = [];
    for (const arm of variant.elements) {
      partsOf(arm, arm.name, arm.placement, "", rows);
    }
    const table = element("table", undefined, "parts");
    table.setAttribute("data-variant", variant.number);
    const standard = rows.some((r) => r.exact !== undefined);
    const head = table.createTHead().insertRow();
    for (const h of ["Part", "Kind", "Place", "Value"].concat(standard ? ["Exact", "Error"] : []).concat([""])) {
      head.appendChild(element("th", h));
    }
    const body = table.createTBody();
    for (const r of rows) {
      const row = body.insertRow();
      row.setAttribute("data-name", r.name);
      row.setAttribute("data-kind", r.kind);
      row.appendChild(element("td", r.name));
      row.appendChild(element("td", r.kind));
      row.appendChild(element("td", r.placement + (r.how ? " (" + r.how + ")" : "")));
      const value = element("td", eng(r.value, unitOf(r.kind)), "num");
      value.setAttribute("data-value", String(r.value));
      row.appendChild(value);
      if (standard) {
        row.appendChild(element("td", r.exact === undefined ? "" : eng(r.exact, unitOf(r.kind)), "num"));
        row.appendChild(element("td", r.error === undefined ? "" : r.error.toFixed(2) + " %", "num"));
      }
      const cell = row.insertCell();
      cell.appendChild(copyButton(String(r.value), r.name));
    }
    box.appendChild(table);
    // A coupled-resonator ladder only approximates the band-pass response.
    const a = variant.approximation;
    if (a) {
      const signed = (x) => (x >= 0 ? "+" : "\u2212") + Math.abs(100 * x).toFixed(3) + " %";
      const note = element("p", "Against the ideal band-pass response: the pass band within " +
                                a.pass_band_deviation_db.toFixed(4) + " dB, the edges f1 and f2 moved by " +
                                signed(a.f1_error) + " and " + signed(a.f2_error) + " of the bandwidth.", "ends");
      note.setAttribute("data-approximation", "");
      box.appendChild(note);
    }
    return box;
  }

  function figuresTable(result) {
    const table = document.getElementById("figures");
    table.textContent = "";
    const columns = [];
    for (const v of result.variants) {
      if (v.figures) columns.push(["Variant " + v.number, v.figures]);
      if (v.figures_exact) columns.push(["Variant " + v.number + " exact", v.figures_exact]);
    }
    const head = table.createTHead().insertRow();
    head.appendChild(element("th", "Figure"));
    for (const [title] of columns) head.appendChild(element("th", title));
    const keys = [];
    for (const [, figures] of columns) for (const k of Object.keys(figures)) if (keys.indexOf(k) < 0) keys.push(k);
    const body = table.createTBody();
    for (const key of keys) {
      const row = body.insertRow();
      row.setAttribute("data-figure", key);
      const [label, unit] = figureLabel(key, result.design);
      row.appendChild(element("th", label));
      for (const [, figures] of columns) {
        const cell = element("td", key in figures ? eng(figures[key], unit) : "", "num");
        if (key in figures) cell.setAttribute("data-value", String(figures[key]));
        row.appendChild(cell);
      }
    }
  }

  function toleranceTables(result) {
    const box = document.getElementById("tolerance");
    box.textContent = "";
    let any = false;
    for (const v of result.variants) {
      if (!v.tolerance) continue;
      any = true;
      const t = v.tolerance;
      const part = element("div", undefined, "variant");
      part.appendChild(element("h4", "Variant " + v.number + ": " + t.trials + " trials, seed " + t.seed + ", L \u00b1" +
                                      t.inductor_percent + " %, C \u00b1" + t.capacitor_percent + " %"));
      const table = element("table", undefined, "tolerance");
      const head = table.createTHead().insertRow();
      for (const h of ["Figure", "1st", "50th", "99th"]) head.appendChild(element("th", h));
      const body = table.createTBody();
      for (const [key, values] of Object.entries(t.percentiles)) {
        const row = body.insertRow();
        const [label, unit] = figureLabel(key, result.design);
        row.appendChild(element("th", label));
        for (const x of values) row.appendChild(element("td", eng(x, unit), "num"));
      }
      part.appendChild(table);
      if (t.yield) {
        part.appendChild(element("p", "Yield " + (100 * t.yield.share).toFixed(1) + " % (" + t.yield.passed +
                                      " passed; 95 % interval " + (100 * t.yield.low).toFixed(1) + " to " +
                                      (100 * t.yield.high).toFixed(1) + " %)", "yield"));
      }
      box.appendChild(part);
    }
    document.getElementById("monte-carlo").hidden = !any;
  }

  function standardNote(result) {
    const s = result.standard_values;
    document.getElementById("standard").hidden = !s;
    if (!s) return;
    let text = "Inductors " + (s.inductors || "exact") + ", capacitors " + (s.capacitors || "exact") +
               (s.choice ? ", " + s.choice : "") + ".";
    for (const v of result.variants) {
      if (v.retune) text += " Variant " + v.number + ": measure " + v.retune.measure.toFixed(3) + " (snapped " +
                            v.retune.snapped_measure.toFixed(3) + ", " + v.retune.ladders_searched + " ladders).";
    }
    document.getElementById("standard-note").textContent = text;
  }

  function titleOf(d) {
    const names = { lowpass: "Low-pass", highpass: "High-pass", bandpass: "Band-pass", bandstop: "Band-stop" };
    let text = d.response.charAt(0).toUpperCase() + d.response.slice(1) + " " + names[d.type] + ", N=" + d.order;
    if (d.fc !== undefined) text += ", Fc " + eng(d.fc, "Hz");
    if (d.f1 !== undefined) text += ", " + eng(d.f1, "Hz") + " to " + eng(d.f2, "Hz");
    text += ", RS " + (d.rs === null ? "ideal" : eng(d.rs, "\u03a9")) + ", RL " + (d.rl === null ? "ideal" : eng(d.rl, "\u03a9"));
    return text;
  }

  // Where the ladder could not be built between the asked resistances (an
  // even-order Chebyshev between equal ones), the ends it has instead.
  function endsNote(result) {
    const note = document.getElementById("ends-note");
    const asked = { source: result.design.rs, load: result.design.rl };
    const moved = [];
    for (const v of result.variants) {
      for (const end of ["source", "load"]) {
        const want = asked[end], got = v[end] && v[end].resistance;
        if (typeof want === "number" && typeof got === "number" && Math.abs(got - want) > 1e-6 * want)
          moved.push("variant " + v.number + "'s " + end + " is " + eng(got, "\u03a9"));
      }
    }
    note.hidden = moved.length === 0;
    note.textContent = moved.length ? "Not realisable between the resistances asked for: " + moved.join(", ") +
                                      " (see the text listing)." : "";
  }

  function show(result, words) {
    clearMarks();
    document.getElementById("results").classList.remove("stale");
    document.getElementById("title").textContent = titleOf(result.design);
    const base = "/api/design?" + (words ? words + "&" : "");
    document.getElementById("schematic").src = base + "format=schematic-svg";
    document.getElementById("plot").src = base + "format=svg";
    endsNote(result);
    figuresTable(result);
    const parts = document.getElementById("parts");
    parts.textContent = "";
    for (const v of result.variants) parts.appendChild(partsTable(v));
    standardNote(result);
    toleranceTables(result);
    const list = document.getElementById("downloads");
    list.textContent = "";
    for (const [format, label] of FORMATS) {
      const item = element("li");
      const link = element("a", label);
      link.href = base + "format=" + format;
      link.setAttribute("data-format", format);
      link.setAttribute("download", "");
      item.appendChild(link);
      list.appendChild(item);
    }
    statusLine.textContent = "Designed: " + titleOf(result.design) + ".";
    document.body.setAttribute("data-shown", words);
    document.body.setAttribute("data-state", "designed");
  }

  async function update() {
    const words = query();
    const address = words ? "?" + words : location.pathname;
    if (location.search !== (words ? "?" + words : "")) history.replaceState(null, "", address);
    // A field left after its last keystroke fires "change" for a design
    // already shown; drawing it again would replace the links under the
    // pointer that is moving to one of them.
    if (document.body.dataset.state === "designed" && document.body.dataset.shown === words) return;
    const mine = ++sequence;
    if (controller) controller.abort();
    controller = new AbortController();
    document.body.setAttribute("data-state", "busy");
    statusLine.textContent = "Designing\u2026";
    let reply, body;
    try {
      // /api/check answers a refusal as 200 with its status inside, so that
      // the browser logs no failed request while a field is half typed.
      reply = await fetch("/api/check?" + words, { signal: controller.signal });
      body = await reply.json();
    } catch (error) {
      if (error.name === "AbortError") return;
      if (mine !== sequence) return;
      statusLine.textContent = "The server does not answer: is lcladder serve still running?";
      document.body.setAttribute("data-state", "failed");
      return;
    }
    if (mine !== sequence) return;
    const status = reply.ok && body ? body.status : reply.status;
    if (status === 200) {
      show(body.design, words);
      return;
    }
    const message = body && body.error ? body.error : "the server answered " + reply.status;
    markError(message);
    document.getElementById("results").classList.add("stale");
    statusLine.textContent = (status === 400 ? "Refused: " : "Not designed: ") + message;
    document.body.setAttribute("data-state", "refused");
  }

  function schedule(delay) {
    clearTimeout(timer);
    timer = setTimeout(update, delay);
  }

  for (const picture of ["schematic", "plot"]) {
    const img = document.getElementById(picture);
    img.addEventListener("error", () => { img.alt = "(not drawn for these options)"; });
  }
  form.addEventListener("input", (event) => schedule(event.target.tagName === "INPUT" && event.target.type !== "checkbox" ? 350 : 0));
  form.addEventListener("change", () => schedule(0));
  form.addEventListener("submit", (event) => { event.preventDefault(); schedule(0); });
  typeField.addEventListener("change", showForType);
  window.addEventListener("popstate", () => { fromAddress(); showForType(); schedule(0); });

  fromAddress();
  showForType();
  update();
})();
