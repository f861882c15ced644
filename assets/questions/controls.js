// The question, treasure question and solution pages. The body's data
// attributes name the text field, the picture field and the message that
// announces the page. Everything shown is set as text or as a picture's
// address, never as markup.
(function () {
  "use strict";
  var body = document.body;
  var textField = body.dataset.textField;
  var pictureField = body.dataset.pictureField;
  var readyMessage = body.dataset.readyMessage;
  var content = document.getElementById("content");

  function show(record) {
    while (content.firstChild) content.removeChild(content.firstChild);
    var picture = record[pictureField];
    var text = record[textField] === undefined || record[textField] === null
      ? "" : String(record[textField]);
    if (Number(record.is_reviewed) === 1 && picture !== undefined && picture !== null &&
        String(picture) !== "") {
      var img = document.createElement("img");
      img.src = String(picture);
      img.alt = text;
      content.appendChild(img);
      content.dataset.shows = "picture";
    } else {
      var p = document.createElement("p");
      p.textContent = text;
      content.appendChild(p);
      content.dataset.shows = "text";
    }
  }

  function onMessage(text) {
    var record;
    try {
      record = JSON.parse(text);
    } catch (e) {
      console.error("Not a question record: " + e);
      return;
    }
    if (record && typeof record === "object") show(record);
  }

  function start() {
    window.zozurud.addMessageListener(onMessage);
    window.zozurud.postMessage(readyMessage);
  }

  if (window.zozurud && window.zozurud.ready) {
    start();
  } else {
    window.addEventListener("zozurudready", start, { once: true });
  }
})();
