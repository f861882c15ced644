/*
 * The student's dashboard. The application's web view gives the page
 * window.zozurud:
 *   zozurud.addMessageListener(function (text) { ... })  messages from the app
 *   zozurud.postMessage(text)                              messages to the app
 * and fires the window event "zozurudready" once the bridge is connected
 * (messages posted earlier are held until then). The page posts
 * "CONTROLS_INITIALIZED" when it is ready to listen; the application answers
 * with the signed-in user record as JSON.
 *
 * Everything shown is set as text, never as markup: names come from the
 * server.
 */
(function (root) {
  "use strict";

  // ---- figures from the user record (no page access) -----------------------

  // The subject colour rule of the application: the first word found in the
  // slug decides.
  var SUBJECT_COLOURS = [
    ["maths", "#4FE1AC"], ["chemistry", "#E1954F"], ["biology", "#E1724F"],
    ["physics", "#4FACE1"], ["economics", "#AA4FE1"], ["civics", "#E1CA4F"],
    ["geography", "#E14F4F"], ["history", "#4FE16F"], ["english", "#4FD8E1"],
    ["ai", "#0070BF"]
  ];
  var DEFAULT_COLOUR = "#92AC79";

  // The subject icons, more specific keys first (as on the home screen).
  var SUBJECT_ICONS = [
    ["computer", "computer"], ["social", "social"], ["math", "maths"],
    ["physics", "physics"], ["chemistry", "chemistry"], ["biology", "biology"],
    ["science", "science"], ["evs", "science"], ["english", "english"],
    ["hindi", "hindi"], ["marathi", "hindi"], ["history", "history"],
    ["geography", "geography"], ["civics", "civics"], ["economics", "economics"],
    ["ai", "computer"]
  ];

  function text(value) {
    return typeof value === "string" ? value : "";
  }
  function list(value) {
    return Array.isArray(value) ? value : [];
  }
  function whole(value) {
    return typeof value === "number" && isFinite(value) ? Math.trunc(value) : 0;
  }
  function number(value) {
    return typeof value === "number" && isFinite(value) ? value : 0;
  }

  function subjectColour(slug) {
    slug = text(slug);
    for (var i = 0; i < SUBJECT_COLOURS.length; i++) {
      if (slug.indexOf(SUBJECT_COLOURS[i][0]) >= 0) return SUBJECT_COLOURS[i][1];
    }
    return DEFAULT_COLOUR;
  }

  function subjectIcon(slug) {
    slug = text(slug).toLowerCase();
    for (var i = 0; i < SUBJECT_ICONS.length; i++) {
      if (slug.indexOf(SUBJECT_ICONS[i][0]) >= 0) return "icons/" + SUBJECT_ICONS[i][1] + ".svg";
    }
    return "icons/book.svg";
  }

  // Doubly escaped line breaks and tabs become spaces, "&colon" a colon.
  function cleanText(value) {
    return text(value).split("\\\\n").join(" ").split("\\\\r").join(" ")
      .split("\\\\t").join(" ").split("&colon").join(":");
  }

  // Nearest whole number, ties to the even neighbour (as the profile shows it).
  function roundHalfEven(x) {
    var floor = Math.floor(x);
    var diff = x - floor;
    if (diff > 0.5) return floor + 1;
    if (diff < 0.5) return floor;
    return floor % 2 === 0 ? floor : floor + 1;
  }

  // Knowledge wealth of one chapter record, by the application's diamond rule.
  function chapterWealth(chapter) {
    var topics = list(chapter.topic);
    var sum = 0;
    for (var i = 0; i < topics.length; i++) sum += Math.trunc(whole(topics[i].learning_currency) / 10);
    var kc = whole(chapter.knowledge_currency);
    if (kc >= 1) sum += Math.trunc((kc * topics.length * 4) / 10);
    return sum;
  }

  function summarise(user) {
    user = user && typeof user === "object" ? user : {};
    var subjects = [];
    var recent = [];
    var totals = { wealth: 0, islands: 0, chaptersFinished: 0, quizzes: 0, accuracy: 0 };
    list(user.subjectDetails).forEach(function (subject) {
      if (!subject || typeof subject !== "object") return;
      var s = {
        name: cleanText(subject.subjectName),
        colour: subjectColour(subject.slug),
        icon: subjectIcon(subject.slug),
        completion: Math.max(0, Math.min(100, roundHalfEven(number(subject.chapter_completion)))),
        wealth: 0,
        chaptersStarted: 0,
        chaptersFinished: 0,
        islands: 0
      };
      list(subject.chapter).forEach(function (chapter) {
        if (!chapter || typeof chapter !== "object") return;
        var topics = list(chapter.topic);
        s.wealth += chapterWealth(chapter);
        s.chaptersStarted += 1;
        if (whole(chapter.knowledge_wealth) > 0) s.chaptersFinished += 1;
        s.islands += topics.length;
        var last = topics[topics.length - 1];
        if (last && typeof last === "object") {
          recent.push({
            island: cleanText(last.topicName),
            chapter: cleanText(chapter.chapterName),
            subject: s.name,
            colour: s.colour,
            score: Math.max(0, Math.min(100, whole(last.learning_currency)))
          });
        }
      });
      totals.wealth += s.wealth;
      totals.islands += s.islands;
      totals.chaptersFinished += s.chaptersFinished;
      subjects.push(s);
    });
    var quizzes = list(user.assessmentDetails).filter(function (q) { return q && typeof q === "object"; });
    totals.quizzes = quizzes.length;
    if (quizzes.length > 0) {
      var sum = 0;
      quizzes.forEach(function (q) { sum += number(q.accuracy); });
      totals.accuracy = Math.round(sum / quizzes.length);
    }
    return {
      firstName: cleanText(user.first_name),
      classLine: [text(user.grade_name) ? "Class " + text(user.grade_name) : "", text(user.board_name)]
        .filter(Boolean).join(" \u00B7 "),
      totals: totals,
      subjects: subjects,
      // Islands are added to a chapter as they are played and chapters to a
      // subject, so the latest ones come last.
      recent: recent.reverse().slice(0, 6)
    };
  }

  var model = {
    subjectColour: subjectColour,
    subjectIcon: subjectIcon,
    cleanText: cleanText,
    roundHalfEven: roundHalfEven,
    chapterWealth: chapterWealth,
    summarise: summarise
  };
  if (typeof module !== "undefined" && module.exports) {
    module.exports = model;
    return;
  }

  // ---- the page ---------------------------------------------------------------

  var doc = root.document;
  var reducedMotion = root.matchMedia && root.matchMedia("(prefers-reduced-motion: reduce)").matches;

  function $(id) {
    return doc.getElementById(id);
  }
  function el(tag, className, content) {
    var node = doc.createElement(tag);
    if (className) node.className = className;
    if (content !== undefined) node.textContent = content;
    return node;
  }
  function formatted(n) {
    return Math.round(n).toLocaleString("en-IN");
  }

  // Big numbers count up when they first appear.
  function countUp(node, target) {
    if (reducedMotion || target <= 0 || !root.requestAnimationFrame) {
      node.textContent = formatted(target);
      return;
    }
    var start = null;
    var duration = 900;
    function step(now) {
      if (start === null) start = now;
      var t = Math.min(1, (now - start) / duration);
      var eased = 1 - Math.pow(1 - t, 3);
      node.textContent = formatted(target * eased);
      if (t < 1) root.requestAnimationFrame(step);
    }
    root.requestAnimationFrame(step);
  }

  function greeting(summary) {
    if (!summary.firstName) return "Your progress";
    return (summary.totals.islands > 0 ? "Well done, " : "Hi, ") + summary.firstName + "!";
  }

  function renderSubjects(subjects) {
    var container = $("subjects");
    container.textContent = "";
    $("subjectsEmpty").hidden = subjects.length > 0;
    subjects.forEach(function (s) {
      var row = el("li", "subject");
      row.style.setProperty("--subject", s.colour);

      var badge = el("span", "subject-icon");
      var icon = el("img");
      icon.src = s.icon;
      icon.alt = "";
      badge.appendChild(icon);
      row.appendChild(badge);

      var body = el("div", "subject-body");
      var head = el("div", "subject-head");
      head.appendChild(el("span", "subject-name", s.name));
      head.appendChild(el("span", "subject-percent", s.completion + "%"));
      body.appendChild(head);

      var bar = el("div", "bar");
      bar.setAttribute("role", "progressbar");
      bar.setAttribute("aria-valuemin", "0");
      bar.setAttribute("aria-valuemax", "100");
      bar.setAttribute("aria-valuenow", String(s.completion));
      var fill = el("span", "bar-fill");
      bar.appendChild(fill);
      body.appendChild(bar);
      // Filled after layout so that the bar grows into place.
      root.requestAnimationFrame(function () { fill.style.width = s.completion + "%"; });

      var meta = el("div", "subject-meta");
      meta.appendChild(el("span", "", s.islands + (s.islands === 1 ? " island" : " islands")));
      meta.appendChild(el("span", "", s.chaptersStarted === 0 ? "Not started yet" :
        s.chaptersFinished + " of " + s.chaptersStarted + (s.chaptersStarted === 1 ? " chapter" : " chapters") +
        " finished"));
      meta.appendChild(el("span", "gem", formatted(s.wealth)));
      body.appendChild(meta);

      row.appendChild(body);
      container.appendChild(row);
    });
  }

  function renderRecent(recent) {
    var container = $("recent");
    container.textContent = "";
    $("recentEmpty").hidden = recent.length > 0;
    recent.forEach(function (r) {
      var item = el("li", "island");
      item.style.setProperty("--subject", r.colour);
      var body = el("div", "island-body");
      body.appendChild(el("span", "island-name", r.island || r.chapter));
      body.appendChild(el("span", "island-where", r.subject + " \u00B7 " + r.chapter));
      item.appendChild(body);
      var score = el("span", "island-score");
      score.appendChild(el("strong", "", String(r.score)));
      score.appendChild(el("small", "", "score"));
      item.appendChild(score);
      container.appendChild(item);
    });
  }

  function render(summary) {
    $("hello").textContent = greeting(summary);
    $("classLine").textContent = summary.classLine;
    countUp($("wealth"), summary.totals.wealth);
    countUp($("islands"), summary.totals.islands);
    countUp($("chapters"), summary.totals.chaptersFinished);
    countUp($("quizzes"), summary.totals.quizzes);
    $("quizAccuracy").textContent =
      summary.totals.quizzes > 0 ? summary.totals.accuracy + "% right" : "Try one!";
    renderSubjects(summary.subjects);
    renderRecent(summary.recent);
    doc.body.classList.remove("is-waiting", "is-broken");
  }

  function showBroken() {
    doc.body.classList.remove("is-waiting");
    doc.body.classList.add("is-broken");
  }

  function onMessage(message) {
    var user;
    try {
      user = JSON.parse(String(message));
    } catch (e) {
      showBroken();
      return;
    }
    if (!user || typeof user !== "object" || Array.isArray(user)) {
      showBroken();
      return;
    }
    render(summarise(user));
  }

  function connect() {
    var bridge = root.zozurud;
    if (!bridge || typeof bridge.addMessageListener !== "function") return false;
    bridge.addMessageListener(onMessage);
    bridge.postMessage("CONTROLS_INITIALIZED");
    return true;
  }

  if (!connect()) {
    root.addEventListener("zozurudready", function once() {
      if (connect()) root.removeEventListener("zozurudready", once);
    });
  }
})(typeof window !== "undefined" ? window : this);
