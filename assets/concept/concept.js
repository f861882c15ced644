// The concept page: the concept's title and text (or its picture) above its
// video. The concept's text is markup from the syllabus; it is rebuilt from a
// short list of harmless elements and attributes, so no script, handler or
// frame of it ever runs.
(function () {
  "use strict";
  var content = document.getElementById("content");
  var video = document.getElementById("video");
  var noVideo = document.getElementById("no-video");

  var ALLOWED = {
    P: [], B: [], STRONG: [], I: [], EM: [], U: [], BR: [], SUB: [], SUP: [], SPAN: [],
    UL: [], OL: [], LI: [], H1: [], H2: [], H3: [], H4: [], SMALL: [], MARK: [],
    TABLE: [], THEAD: [], TBODY: [], TR: [], TD: ["colspan", "rowspan"], TH: ["colspan", "rowspan"],
    IMG: ["src", "alt"]
  };

  function safeSource(value) {
    return /^https:\/\//i.test(value) || /^data:image\//i.test(value);
  }

  // A copy of `node`'s children with only allowed elements and attributes;
  // anything else keeps its text only.
  function cleanChildren(node, into) {
    for (var child = node.firstChild; child; child = child.nextSibling) {
      if (child.nodeType === Node.TEXT_NODE) {
        into.appendChild(document.createTextNode(child.nodeValue));
      } else if (child.nodeType === Node.ELEMENT_NODE) {
        var name = child.tagName.toUpperCase();
        if (name === "SCRIPT" || name === "STYLE" || name === "IFRAME" || name === "OBJECT") continue;
        if (Object.prototype.hasOwnProperty.call(ALLOWED, name)) {
          var copy = document.createElement(name);
          ALLOWED[name].forEach(function (attr) {
            var value = child.getAttribute(attr);
            if (value === null) return;
            if (attr === "src" && !safeSource(value)) return;
            copy.setAttribute(attr, value);
          });
          cleanChildren(child, copy);
          into.appendChild(copy);
        } else {
          cleanChildren(child, into);
        }
      }
    }
  }

  function textOf(value) {
    return value === undefined || value === null ? "" : String(value);
  }

  function showText(record) {
    var title = document.createElement("p");
    title.className = "title";
    title.textContent = textOf(record.name);
    content.appendChild(title);
    var text = document.createElement("div");
    text.className = "text";
    var parsed = new DOMParser().parseFromString(textOf(record.concept), "text/html");
    cleanChildren(parsed.body, text);
    content.appendChild(text);
    content.dataset.shows = "text";
  }

  function show(record) {
    while (content.firstChild) content.removeChild(content.firstChild);
    var picture = textOf(record.concept_image);
    if (Number(record.is_reviewed) === 1 && picture !== "" && safeSource(picture)) {
      var img = document.createElement("img");
      img.className = "picture";
      img.alt = textOf(record.name);
      // A picture that cannot be loaded gives way to the title and text.
      img.onerror = function () {
        while (content.firstChild) content.removeChild(content.firstChild);
        showText(record);
      };
      img.src = picture;
      content.appendChild(img);
      content.dataset.shows = "picture";
    } else {
      showText(record);
    }

    var url = textOf(record.video_url);
    if (url === "") {
      video.removeAttribute("src");
      video.hidden = true;
      noVideo.hidden = false;
      return;
    }
    video.hidden = false;
    noVideo.hidden = true;
    video.src = url + "#t=0.5";
    video.load();
    var playing = video.play();
    if (playing && playing.catch) playing.catch(function (e) { console.warn("video: " + e); });
  }

  video.addEventListener("error", function () {
    // A missing video plays nothing; the slide keeps its text.
    video.hidden = true;
    noVideo.hidden = false;
  });

  function onMessage(text) {
    var record;
    try {
      record = JSON.parse(text);
    } catch (e) {
      console.error("Not a concept record: " + e);
      return;
    }
    if (record && typeof record === "object") show(record);
  }

  // Swipes: the way of the larger movement; vertical ones post nothing, nor
  // do taps (on the video's controls, say), which barely move.
  var MIN_SWIPE = 40;
  var startX = 0, startY = 0;
  document.addEventListener("touchstart", function (e) {
    startX = e.touches[0].clientX;
    startY = e.touches[0].clientY;
  }, { passive: true });
  // A sideways move is the page's own (the swipe); an upright one still
  // scrolls a long concept text.
  document.addEventListener("touchmove", function (e) {
    var t = e.touches[0];
    if (Math.abs(t.clientX - startX) > Math.abs(t.clientY - startY)) e.preventDefault();
  }, { passive: false });
  document.addEventListener("touchend", function (e) {
    var t = e.changedTouches[0];
    var dx = t.clientX - startX, dy = t.clientY - startY;
    if (Math.abs(dx) > Math.abs(dy) && Math.abs(dx) >= MIN_SWIPE) {
      window.zozurud.postMessage(dx > 0 ? "RIGHT_SWIPE" : "LEFT_SWIPE");
    }
  });

  function start() {
    window.zozurud.addMessageListener(onMessage);
    window.zozurud.postMessage("CONTROLS_INITIALIZED");
  }

  if (window.zozurud && window.zozurud.ready) {
    start();
  } else {
    window.addEventListener("zozurudready", start, { once: true });
  }
})();
