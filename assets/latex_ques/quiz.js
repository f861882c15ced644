// Shared by the quiz page and the quiz-review page. Quiz texts are shown as
// text: plain parts as text nodes, formulas typeset by KaTeX (which builds
// its own elements and never runs or injects what the text holds). A formula
// KaTeX cannot read is shown as its source.
(function () {
  "use strict";

  var DELIMITERS = [
    { open: "$$", close: "$$", display: true },
    { open: "\\[", close: "\\]", display: true },
    { open: "\\(", close: "\\)", display: false },
    { open: "$", close: "$", display: false }
  ];

  function text(value) {
    return value === undefined || value === null ? "" : String(value);
  }

  // Splits a text into plain parts and formulas.
  function split(source) {
    var parts = [];
    var plain = "";
    var i = 0;
    while (i < source.length) {
      var found = null;
      if (source[i] === "\\" && source[i + 1] === "$") {  // an escaped dollar
        plain += "$";
        i += 2;
        continue;
      }
      for (var d = 0; d < DELIMITERS.length; d++) {
        var del = DELIMITERS[d];
        if (source.substr(i, del.open.length) !== del.open) continue;
        var end = source.indexOf(del.close, i + del.open.length);
        if (end > i + del.open.length) {
          found = { del: del, end: end };
          break;
        }
      }
      if (!found) {
        plain += source[i];
        i += 1;
        continue;
      }
      if (plain) parts.push({ plain: plain });
      plain = "";
      parts.push({
        tex: source.substring(i + found.del.open.length, found.end),
        source: source.substring(i, found.end + found.del.close.length),
        display: found.del.display
      });
      i = found.end + found.del.close.length;
    }
    if (plain) parts.push({ plain: plain });
    return parts;
  }

  var formulaErrors = 0;

  // Fills `element` with `value`, typesetting its formulas.
  function renderMath(element, value) {
    while (element.firstChild) element.removeChild(element.firstChild);
    var parts = split(text(value));
    for (var i = 0; i < parts.length; i++) {
      var part = parts[i];
      if (part.plain !== undefined) {
        element.appendChild(document.createTextNode(part.plain));
        continue;
      }
      var span = document.createElement("span");
      try {
        if (!window.katex) throw new Error("KaTeX is not available");
        // Inline formulas in display style: fractions at full size, as on paper.
        window.katex.render(part.display ? part.tex : "\\displaystyle " + part.tex, span, {
          displayMode: part.display,
          throwOnError: true,
          trust: false,
          strict: "ignore",
          maxSize: 20,
          maxExpand: 200,
          output: "htmlAndMathml"
        });
        span.className = "formula";
      } catch (e) {
        formulaErrors += 1;
        while (span.firstChild) span.removeChild(span.firstChild);
        span.className = "tex-source";
        span.textContent = part.source;
      }
      element.appendChild(span);
    }
  }

  // A picture from the content server or inside the page; anything else is left out.
  function picture(address, alt) {
    var url = text(address).trim();
    if (!/^(https?:|data:image\/)/i.test(url)) return null;
    var img = document.createElement("img");
    img.className = "picture";
    img.alt = text(alt);
    img.src = url;
    return img;
  }

  function el(tag, className, parent) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (parent) parent.appendChild(e);
    return e;
  }

  function normalise(answer) {
    return text(answer).trim().replace(/\s+/g, " ").toLowerCase();
  }

  function optionNames(list) {
    var names = [];
    for (var i = 0; i < (list || []).length; i++) names.push(text(list[i] && list[i].option_name));
    return names;
  }

  // Starts the page: `onMessage` gets each message of the application; the
  // page announces itself with CONTROLS_INITIALIZED once it listens.
  function start(onMessage) {
    function go() {
      window.zozurud.addMessageListener(function (message) {
        try {
          onMessage(message);
        } catch (e) {
          console.error("The page could not show the question: " + e);
        }
      });
      window.zozurud.postMessage("CONTROLS_INITIALIZED");
    }
    if (window.zozurud && window.zozurud.ready) go();
    else window.addEventListener("zozurudready", go, { once: true });
  }

  window.zrQuiz = {
    split: split,
    renderMath: renderMath,
    picture: picture,
    el: el,
    text: text,
    normalise: normalise,
    optionNames: optionNames,
    start: start,
    formulaErrors: function () { return formulaErrors; }
  };
})();
