// The quiz-review page: one answered question at a time, with the correct
// options marked, the student's own choices marked, and for a typed answer
// both texts. The record is the question with actualAnswers, userAnswers and
// evaluation.
(function () {
  "use strict";
  var Q = window.zrQuiz;
  var page = document.getElementById("page");
  var state = { question: null, shown: 0 };
  window.reviewPage = state;

  function names(answers, type) {
    var a = answers || {};
    if (type === "mcq") {
      var n = Q.text(a.mcqAnswer && a.mcqAnswer.option_name);
      return n ? [n] : [];
    }
    if (type === "mcms") return Q.optionNames(a.mcmsAnswer && a.mcmsAnswer.answers);
    return [];
  }

  function row(grid, key, value, id) {
    Q.el("span", "k", grid).textContent = key;
    var v = Q.el("span", "v", grid);
    if (id) v.id = id;
    Q.renderMath(v, value);
  }

  function show(q) {
    state.question = q;
    state.shown += 1;
    while (page.firstChild) page.removeChild(page.firstChild);
    var choice = q.type === "mcq" || q.type === "mcms";

    var text = Q.el("div", "question", page);
    text.id = "question";
    Q.renderMath(text, q.questionText);
    var img = Q.picture(q.image, "Picture of the question");
    if (img) page.appendChild(img);

    var right = names(q.actualAnswers, q.type);
    var given = names(q.userAnswers, q.type);
    if (choice) {
      var list = Q.el("div", "options", page);
      ((q.data && q.data.options) || []).forEach(function (o) {
        var name = Q.text(o.option_name);
        var b = Q.el("div", "option" + (q.type === "mcms" ? " multi" : ""), list);
        b.dataset.option = name;
        var isRight = right.indexOf(name) >= 0, isGiven = given.indexOf(name) >= 0;
        if (isRight) b.classList.add("right");
        else if (isGiven) b.classList.add("wrong");
        Q.el("span", "label", b).textContent = name;
        var value = Q.el("span", "value", b);
        Q.renderMath(value, o.option_value);
        var oi = Q.picture(o.option_image, "Picture of option " + name);
        if (oi) value.appendChild(oi);
        var tags = [];
        if (isRight) tags.push("correct answer");
        if (isGiven) tags.push("your answer");
        b.setAttribute("aria-label", name + (tags.length ? " (" + tags.join(", ") + ")" : ""));
      });
    }
    var grid = Q.el("div", "answers", page);
    var rightText = choice ? right.join(", ") : Q.text(q.actualAnswers && q.actualAnswers.subjectiveAnswer);
    var givenText = choice ? given.join(", ") : Q.text(q.userAnswers && q.userAnswers.subjectiveAnswer);
    row(grid, "Correct answer", rightText, "correct");
    row(grid, "Your answer", givenText === "" ? "No answer" : givenText, "given");
    var st = Q.el("p", q.evaluation === true ? "good" : "bad", page);
    st.id = "status";
    st.textContent = q.evaluation === true ? "You got this one right." : "This one was not right.";
  }

  Q.start(function (message) {
    var q;
    try {
      q = JSON.parse(message);
    } catch (e) {
      console.error("Not a question record: " + e);
      return;
    }
    if (q && typeof q === "object") show(q);
  });
})();
