// The quiz page: shows one question at a time with its options (one choice
// for "mcq", several for "mcms", a typed answer otherwise), judges the
// submitted answer against the question's correct answer and tells the
// application {"value": "TRUE"|"FALSE", "response": [...]}. After a timeout
// message it takes no answer.
(function () {
  "use strict";
  var Q = window.zrQuiz;
  var page = document.getElementById("page");
  var state = { question: null, chosen: [], open: false, lastResponse: null, shown: 0 };
  window.quizPage = state;

  function status(message, kind) {
    var s = document.getElementById("status");
    if (!s) return;
    s.textContent = message;
    s.className = kind || "info";
  }

  function typeOf(q) {
    return q.type === "mcq" || q.type === "mcms" ? q.type : "free";
  }

  function correctNames(q) {
    var a = q.actualAnswers || {};
    if (q.type === "mcq") return [Q.text(a.mcqAnswer && a.mcqAnswer.option_name)];
    if (q.type === "mcms") return Q.optionNames(a.mcmsAnswer && a.mcmsAnswer.answers);
    return [];
  }

  function judge(q, response) {
    var a = q.actualAnswers || {};
    if (q.type === "mcq") return response.length === 1 && response[0] === correctNames(q)[0];
    if (q.type === "mcms") {
      var right = correctNames(q).slice().sort();
      var given = response.slice().sort();
      if (right.length === 0 || right.length !== given.length) return false;
      for (var i = 0; i < right.length; i++) if (right[i] !== given[i]) return false;
      return true;
    }
    var expected = Q.normalise(a.subjectiveAnswer);
    return expected !== "" && Q.normalise(response[0]) === expected;
  }

  function updateSubmit() {
    var submit = document.getElementById("submit");
    if (!submit) return;
    var q = state.question;
    var ready = typeOf(q) === "free"
      ? Q.normalise(document.getElementById("answer").value) !== ""
      : state.chosen.length > 0;
    submit.disabled = !state.open || !ready;
  }

  function lock() {
    state.open = false;
    var controls = page.querySelectorAll("button, input");
    for (var i = 0; i < controls.length; i++) controls[i].disabled = true;
  }

  function mark(q) {
    var right = correctNames(q);
    var buttons = page.querySelectorAll(".option");
    for (var i = 0; i < buttons.length; i++) {
      var name = buttons[i].dataset.option;
      if (right.indexOf(name) >= 0) buttons[i].classList.add("right");
      else if (state.chosen.indexOf(name) >= 0) buttons[i].classList.add("wrong");
    }
  }

  function submit() {
    var q = state.question;
    if (!q || !state.open) return;
    var response;
    if (typeOf(q) === "free") {
      response = [Q.text(document.getElementById("answer").value).trim()];
      if (response[0] === "") return;
    } else {
      if (state.chosen.length === 0) return;
      // In the order the options are listed.
      response = Q.optionNames(q.data && q.data.options).filter(function (n) {
        return state.chosen.indexOf(n) >= 0;
      });
    }
    var correct = judge(q, response);
    lock();
    mark(q);
    if (correct) status("Correct!", "good");
    else if (typeOf(q) === "free") status("Not quite. The answer is " + Q.text(q.actualAnswers && q.actualAnswers.subjectiveAnswer), "bad");
    else status("Not quite.", "bad");
    state.lastResponse = { value: correct ? "TRUE" : "FALSE", response: response };
    window.zozurud.postMessage(JSON.stringify(state.lastResponse));
  }

  function choose(name, multi) {
    if (!state.open) return;
    var at = state.chosen.indexOf(name);
    if (multi) {
      if (at >= 0) state.chosen.splice(at, 1);
      else state.chosen.push(name);
    } else {
      state.chosen = [name];
    }
    var buttons = page.querySelectorAll(".option");
    for (var i = 0; i < buttons.length; i++) {
      var on = state.chosen.indexOf(buttons[i].dataset.option) >= 0;
      buttons[i].classList.toggle("chosen", on);
      buttons[i].setAttribute(multi ? "aria-checked" : "aria-pressed", on ? "true" : "false");
    }
    updateSubmit();
  }

  function show(q) {
    state.question = q;
    state.chosen = [];
    state.lastResponse = null;
    state.shown += 1;
    while (page.firstChild) page.removeChild(page.firstChild);
    var kind = typeOf(q);

    var text = Q.el("div", "question", page);
    text.id = "question";
    Q.renderMath(text, q.questionText);
    var img = Q.picture(q.image, "Picture of the question");
    if (img) page.appendChild(img);

    var options = (q.data && q.data.options) || [];
    if (kind !== "free" && options.length === 0) {
      Q.el("p", "note", page).textContent = "This question has no options to choose from.";
      var s0 = Q.el("p", "info", page);
      s0.id = "status";
      state.open = false;
      return;
    }
    if (kind === "mcms") Q.el("p", "note", page).textContent = "Choose every right answer.";
    if (kind === "mcq") Q.el("p", "note", page).textContent = "Choose one answer.";

    if (kind === "free") {
      var input = Q.el("input", "", page);
      input.id = "answer";
      input.type = "text";
      input.autocomplete = "off";
      input.setAttribute("aria-label", "Your answer");
      input.placeholder = "Type your answer";
      input.addEventListener("input", updateSubmit);
      input.addEventListener("keydown", function (e) { if (e.key === "Enter") submit(); });
    } else {
      var list = Q.el("div", "options", page);
      list.setAttribute("role", kind === "mcms" ? "group" : "radiogroup");
      options.forEach(function (o) {
        var name = Q.text(o.option_name);
        var b = Q.el("button", "option" + (kind === "mcms" ? " multi" : ""), list);
        b.type = "button";
        b.dataset.option = name;
        b.setAttribute(kind === "mcms" ? "role" : "data-kind", kind === "mcms" ? "checkbox" : "single");
        b.setAttribute(kind === "mcms" ? "aria-checked" : "aria-pressed", "false");
        Q.el("span", "label", b).textContent = name;
        var value = Q.el("span", "value", b);
        Q.renderMath(value, o.option_value);
        var oi = Q.picture(o.option_image, "Picture of option " + name);
        if (oi) value.appendChild(oi);
        b.addEventListener("click", function () { choose(name, kind === "mcms"); });
      });
    }
    var button = Q.el("button", "", page);
    button.id = "submit";
    button.type = "button";
    button.textContent = "Submit";
    button.addEventListener("click", submit);
    var st = Q.el("p", "info", page);
    st.id = "status";
    state.open = true;
    updateSubmit();
  }

  function onMessage(message) {
    var data;
    try {
      data = JSON.parse(message);
    } catch (e) {
      console.error("Not a quiz message: " + e);
      return;
    }
    if (!data || typeof data !== "object") return;
    if (data.isQuestion === true && data.question && typeof data.question === "object") {
      show(data.question);
    } else if (data.isQuestion === false) {
      if (state.open) {
        lock();
        if (state.question) mark(state.question);
      }
      state.open = false;
      status("Time is up!", "bad");
    }
  }

  Q.start(onMessage);
})();
