#!/usr/bin/env python3
"""Checks the grade VI English sample syllabus (index-vi.json, its chapters and vi-* pictures).

Run from anywhere: python3 devserver/syllabus/check_vi.py [SYLLABUS_DIR]
Exits 1 and lists every problem found; prints a summary and exits 0 when all is well.
"""

import json
import os
import re
import sys
import xml.etree.ElementTree as ET

GRADE = "VI"
G = "vi"
BOARDS = ("Sunrise Board", "Lotus Board")
SUBJECT_WORDS = {"sub-maths-vi": "maths", "sub-science-vi": "science", "sub-geography-vi": "geography"}

CHAPTER_KEYS = ["chapter_id", "chapter_name", "image_url", "sheetId", "slug", "subject_id", "subject_name",
                "subject_slug", "blob_id", "topic", "treasure"]
TOPIC_KEYS = ["topic_id", "topic_name", "chapter_id", "ref_id", "slug", "sheetId", "chapter_slug", "blob_id",
              "concept"]
CONCEPT_KEYS = ["concept_id", "topic_id", "is_reviewed", "concept", "name", "video", "audio", "video_url",
                "ref_id", "sequence", "topic_slug", "blob_id", "token", "concept_image", "question"]
QUESTION_KEYS = ["questionId", "is_reviewed", "question_image", "question_sol_image", "level", "solution",
                 "quetions", "answer", "concept_id", "sequence", "ref_id", "blob_id"]
TREASURE_KEYS = ["questionId", "solution", "questionText", "answer", "topic_id", "concept_id", "sequence",
                 "ref_id", "chapter_id", "blob_id", "is_reviewed", "question_image", "question_sol_image"]
INDEX_SUBJECT_KEYS = ["subject_id", "subject_name", "slug", "blob_id", "chapters"]

SLUG = re.compile(r"^[a-z0-9]+(-[a-z0-9]+)*$")
SHORT = re.compile(r"^[a-z0-9]+$")
PICTURE = re.compile(r"^\{ASSETS\}pictures/(vi-[a-z0-9]+(?:-[a-z0-9]+)*)\.svg$")
ALLOWED_TAGS = {"div", "p", "ul", "li", "b"}

errors = []


def fail(where, message):
    errors.append(f"{where}: {message}")


def ordered(pairs):
    # keeps the key order of the file so that it can be compared with the record's field order
    keys = [k for k, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError("duplicate key in " + ", ".join(keys))
    obj = dict(pairs)
    obj["__keys__"] = keys
    return obj


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f, object_pairs_hook=ordered)


def check_keys(where, obj, expected):
    if not isinstance(obj, dict):
        fail(where, "is not an object")
        return False
    if obj["__keys__"] != expected:
        fail(where, f"keys {obj['__keys__']} differ from {expected}")
    # a mere order fault still lets the content be checked; a missing key does not
    return set(expected) <= set(obj["__keys__"])


def check_text(where, text, html=False):
    """Plain text is shown as is; the app also turns '&colon' into ':' and backslash sequences into spaces."""
    if not isinstance(text, str) or not text.strip():
        fail(where, "must be a non-empty string")
        return
    if not text.isascii():
        fail(where, "must be plain ASCII")
    if "\\" in text or "&colon" in text:
        fail(where, "must not contain a backslash or '&colon'")
    if text != text.strip() or "  " in text:
        fail(where, "has stray spaces")
    if not html and re.search(r"[<>&]", text):
        fail(where, "plain text must not contain <, > or &")


def sentences(text):
    # "5.30" and "23.5" are numbers, not sentence ends
    return len(re.findall(r"[.!?](?=\s|$)", text))


def check_picture(where, value, used, pictures_dir):
    m = PICTURE.match(value)
    if not m:
        fail(where, f"picture address {value!r} is not {{ASSETS}}pictures/vi-<name>.svg")
        return
    name = m.group(1)
    used.add(name)
    path = os.path.join(pictures_dir, name + ".svg")
    if not os.path.isfile(path):
        fail(where, f"picture file {name}.svg is missing")
        return
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        fail(where, f"picture {name}.svg is not well-formed: {e}")
        return
    if root.tag != "{http://www.w3.org/2000/svg}svg" or not root.get("viewBox"):
        fail(where, f"picture {name}.svg is not an SVG with a viewBox")
    words = " ".join(t.text or "" for t in root.iter("{http://www.w3.org/2000/svg}text"))
    if len(words.split()) < 2:
        fail(where, f"picture {name}.svg carries no text, so it cannot stand in for the text")


def check_reviewed(where, item, fields, used, pictures_dir):
    pics = [item[f] for f in fields if item[f] != ""]
    if item["is_reviewed"] not in (0, 1):
        fail(where, "is_reviewed must be 0 or 1")
    if bool(pics) != (item["is_reviewed"] == 1):
        fail(where, "is_reviewed must be 1 exactly when a picture is set")
    for f in fields:
        if item[f] != "":
            check_picture(f"{where}.{f}", item[f], used, pictures_dir)


def check_chapter(path, subject, used, pictures_dir, ids, slugs):
    where = os.path.basename(path)
    ch = load(path)
    if not check_keys(where, ch, CHAPTER_KEYS):
        return None
    m = re.match(rf"^ch-{G}-([a-z0-9]+)$", ch["chapter_id"])
    if not m:
        fail(where, f"chapter_id {ch['chapter_id']!r} is not ch-{G}-<short>")
        return None
    short = m.group(1)
    pre = f"{G}-{short}"
    ids.append(ch["chapter_id"])
    if ch["image_url"] != "":
        fail(where, "image_url must be empty (the server fills it)")
    for key in ("chapter_name", "sheetId", "blob_id"):
        check_text(f"{where}.{key}", ch[key])
    if ch["subject_id"] != subject["subject_id"] or ch["subject_name"] != subject["subject_name"] \
            or ch["subject_slug"] != subject["slug"]:
        fail(where, "subject_id, subject_name and subject_slug must match the index")
    if not SLUG.match(ch["slug"]) or os.path.basename(path) != ch["slug"] + ".json":
        fail(where, f"slug {ch['slug']!r} must be lower-case words with hyphens and name the file")
    slugs.append(("chapter", ch["slug"]))

    topics = ch["topic"]
    if not isinstance(topics, list) or not 3 <= len(topics) <= 4:
        fail(where, "must have 3 or 4 topics")
        return None
    concepts_of = {}
    answers = []
    questions = 0
    for n, t in enumerate(topics, 1):
        tw = f"{where} topic {n}"
        if not check_keys(tw, t, TOPIC_KEYS):
            continue
        expect_ids = {"topic_id": f"tp-{pre}-{n}", "chapter_id": ch["chapter_id"], "chapter_slug": ch["slug"],
                      "sheetId": ch["sheetId"]}
        for key, value in expect_ids.items():
            if t[key] != value:
                fail(tw, f"{key} is {t[key]!r}, expected {value!r}")
        ids.append(t["topic_id"])
        check_text(f"{tw}.topic_name", t["topic_name"])
        check_text(f"{tw}.ref_id", t["ref_id"])
        check_text(f"{tw}.blob_id", t["blob_id"])
        if not SLUG.match(t["slug"]):
            fail(tw, f"slug {t['slug']!r} is not lower-case words joined by hyphens")
        slugs.append(("topic", t["slug"]))
        concepts = t["concept"]
        if not isinstance(concepts, list) or len(concepts) != 4:
            fail(tw, "must have exactly 4 concepts")
            continue
        for m_, c in enumerate(concepts, 1):
            cw = f"{tw} concept {m_}"
            if not check_keys(cw, c, CONCEPT_KEYS):
                continue
            expect = {"concept_id": f"cn-{pre}-{n}-{m_}", "topic_id": t["topic_id"], "topic_slug": t["slug"],
                      "sequence": str(m_), "ref_id": t["ref_id"], "video": t["slug"] + ".webm", "audio": "",
                      "token": "", "video_url": ""}
            for key, value in expect.items():
                if c[key] != value:
                    fail(cw, f"{key} is {c[key]!r}, expected {value!r}")
            ids.append(c["concept_id"])
            concepts_of[c["concept_id"]] = t
            check_text(f"{cw}.name", c["name"])
            check_text(f"{cw}.blob_id", c["blob_id"])
            check_text(f"{cw}.concept", c["concept"], html=True)
            try:
                root = ET.fromstring("<div>" + c["concept"] + "</div>")
                bad = {e.tag for e in root.iter()} - ALLOWED_TAGS
                if bad:
                    fail(cw, f"concept uses tags {sorted(bad)}; only p, ul, li and b are meant")
                words = len(" ".join(root.itertext()).split())
                if not 40 <= words <= 120:
                    fail(cw, f"concept has {words} words, expected 40 to 120")
            except ET.ParseError as e:
                fail(cw, f"concept is not a well-formed HTML fragment: {e}")
            check_reviewed(cw, c, ["concept_image"], used, pictures_dir)
            qs = c["question"]
            if not isinstance(qs, list) or len(qs) != 4:
                fail(cw, "must have exactly 4 questions")
                continue
            for k, q in enumerate(qs, 1):
                qw = f"{cw} question {k}"
                if not check_keys(qw, q, QUESTION_KEYS):
                    continue
                questions += 1
                expect = {"questionId": f"q-{pre}-{n}-{m_}-{k}", "concept_id": c["concept_id"], "sequence": k,
                          "ref_id": t["ref_id"]}
                for key, value in expect.items():
                    if q[key] != value:
                        fail(qw, f"{key} is {q[key]!r}, expected {value!r}")
                ids.append(q["questionId"])
                if q["answer"] not in ("T", "F"):
                    fail(qw, "answer must be 'T' or 'F'")
                answers.append(q["answer"])
                if type(q["level"]) is not int or not 1 <= q["level"] <= 3:
                    fail(qw, "level must be 1, 2 or 3")
                check_text(f"{qw}.quetions", q["quetions"])
                check_text(f"{qw}.solution", q["solution"])
                check_text(f"{qw}.blob_id", q["blob_id"])
                if not 1 <= sentences(q["solution"]) <= 3:
                    fail(qw, "solution must be one to three sentences")
                check_reviewed(qw, q, ["question_image", "question_sol_image"], used, pictures_dir)
    if answers and not 0.35 <= answers.count("T") / len(answers) <= 0.65:
        fail(where, f"{answers.count('T')} of {len(answers)} answers are 'T'; mix true and false")

    treasure = ch["treasure"]
    if not isinstance(treasure, list) or len(treasure) != 10:
        fail(where, "must have exactly 10 treasure questions")
        return None
    covered = set()
    t_answers = []
    for s, q in enumerate(treasure, 1):
        qw = f"{where} treasure {s}"
        if not check_keys(qw, q, TREASURE_KEYS):
            continue
        expect = {"questionId": f"tq-{pre}-{s}", "sequence": s, "chapter_id": ch["chapter_id"]}
        for key, value in expect.items():
            if q[key] != value:
                fail(qw, f"{key} is {q[key]!r}, expected {value!r}")
        ids.append(q["questionId"])
        topic = concepts_of.get(q["concept_id"])
        if topic is None:
            fail(qw, f"concept_id {q['concept_id']!r} is not a concept of this chapter")
        elif q["topic_id"] != topic["topic_id"] or q["ref_id"] != topic["ref_id"]:
            fail(qw, "topic_id and ref_id must be those of the concept's topic")
        else:
            covered.add(q["topic_id"])
        if q["answer"] not in ("T", "F"):
            fail(qw, "answer must be 'T' or 'F'")
        t_answers.append(q["answer"])
        check_text(f"{qw}.questionText", q["questionText"])
        check_text(f"{qw}.solution", q["solution"])
        check_text(f"{qw}.blob_id", q["blob_id"])
        if not 1 <= sentences(q["solution"]) <= 3:
            fail(qw, "solution must be one to three sentences")
        check_reviewed(qw, q, ["question_image", "question_sol_image"], used, pictures_dir)
    if len(covered) != len(topics):
        fail(where, "treasure questions must cover every topic")
    if not 3 <= t_answers.count("T") <= 7:
        fail(where, "treasure answers must mix true and false")
    return questions


def other_syllabus_ids(root, mine):
    """Ids and slugs of every chapter file that is not ours, keyed by chapter slug (a translation may share)."""
    found = []
    chapters = os.path.join(root, "chapters")
    for lang in sorted(os.listdir(chapters)) if os.path.isdir(chapters) else []:
        d = os.path.join(chapters, lang)
        for name in sorted(os.listdir(d)) if os.path.isdir(d) else []:
            path = os.path.join(d, name)
            if not name.endswith(".json") or os.path.abspath(path) in mine:
                continue
            try:
                with open(path, encoding="utf-8") as f:
                    doc = json.load(f)
            except (OSError, ValueError) as e:
                print(f"warning: {lang}/{name} could not be read ({e}); its ids were not compared")
                continue
            if not isinstance(doc, dict):
                continue
            own = {doc.get("chapter_id"), doc.get("slug")}
            for t in doc.get("topic") or []:
                own |= {t.get("topic_id"), t.get("slug")}
                for c in t.get("concept") or []:
                    own.add(c.get("concept_id"))
                    own |= {q.get("questionId") for q in c.get("question") or []}
            own |= {q.get("questionId") for q in doc.get("treasure") or []}
            found.append((f"{lang}/{name}", doc.get("slug"), own - {None, ""}))
    return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
    pictures_dir = os.path.join(root, "pictures")
    index = load(os.path.join(root, "index-vi.json"))
    if not check_keys("index-vi.json", index, ["boards"]):
        return report(0, 0)
    boards = index["boards"]
    names = [b.get("name") for b in boards]
    if sorted(names) != sorted(BOARDS):
        fail("index-vi.json", f"boards are {names}, expected {list(BOARDS)}")
    layouts = []
    for b in boards:
        bw = f"index-vi.json board {b.get('name')!r}"
        if not check_keys(bw, b, ["name", "grades"]) or len(b["grades"]) != 1:
            fail(bw, "must have exactly one grade")
            continue
        g = b["grades"][0]
        if not check_keys(bw + " grade", g, ["name", "languages"]) or g["name"] != GRADE:
            fail(bw, f"grade must be {GRADE!r}")
            continue
        if len(g["languages"]) != 1 or not check_keys(bw + " language", g["languages"][0], ["lang", "subjects"]) \
                or g["languages"][0]["lang"] != "en":
            fail(bw, "must have exactly the language 'en'")
            continue
        layouts.append(json.dumps(g["languages"][0]["subjects"], sort_keys=True))
    if len(set(layouts)) > 1:
        fail("index-vi.json", "both boards must list the same subjects and chapters")
    if not layouts:
        return report(0, 0)

    subjects = boards[0]["grades"][0]["languages"][0]["subjects"]
    if [s.get("subject_id") for s in subjects] != list(SUBJECT_WORDS):
        fail("index-vi.json", f"subjects must be {list(SUBJECT_WORDS)} in this order")
    used, ids, slugs, mine = set(), [], [], set()
    chapters = questions = 0
    for s in subjects:
        sw = f"index-vi.json subject {s.get('subject_id')!r}"
        if not check_keys(sw, s, INDEX_SUBJECT_KEYS):
            continue
        word = SUBJECT_WORDS.get(s["subject_id"], "?")
        if s["slug"] != f"{word}-{G}":
            fail(sw, f"slug must be {word}-{G} (the app picks the colour from the word)")
        check_text(sw + ".subject_name", s["subject_name"])
        check_text(sw + ".blob_id", s["blob_id"])
        ids.append(s["subject_id"])
        slugs.append(("subject", s["slug"]))
        if len(s["chapters"]) != 2:
            fail(sw, "must have exactly 2 chapters")
        for slug in s["chapters"]:
            path = os.path.join(root, "chapters", "en", f"{slug}.json")
            mine.add(os.path.abspath(path))
            if not os.path.isfile(path):
                fail(sw, f"chapter file chapters/en/{slug}.json is missing")
                continue
            try:
                n = check_chapter(path, s, used, pictures_dir, ids, slugs)
            except (ValueError, KeyError, TypeError) as e:
                fail(f"chapters/en/{slug}.json", f"cannot be read: {e}")
                continue
            if n is not None:
                chapters += 1
                questions += n

    for kind, values in (("id", ids), ("slug", [v for _, v in slugs])):
        dup = sorted({v for v in values if values.count(v) > 1})
        if dup:
            fail("syllabus", f"duplicate {kind}s: {dup}")
    my_slugs = {v for _, v in slugs}
    my_chapter_slugs = {v for k, v in slugs if k == "chapter"}
    for name, slug, theirs in other_syllabus_ids(root, mine):
        if slug in my_chapter_slugs:
            continue  # a translation of one of ours may reuse its ids and slugs
        clash = sorted(theirs & (set(ids) | my_slugs))
        if clash:
            fail("syllabus", f"{name} reuses ids or slugs of grade VI: {clash[:5]}")

    on_disk = {f[:-4] for f in os.listdir(pictures_dir) if f.startswith("vi-") and f.endswith(".svg")} \
        if os.path.isdir(pictures_dir) else set()
    if on_disk - used:
        fail("pictures", f"unused vi- pictures: {sorted(on_disk - used)}")
    return report(chapters, questions, len(used))


def report(chapters, questions, pictures=0):
    if errors:
        for e in errors:
            print("FAIL", e)
        print(f"{len(errors)} problem(s) found")
        return 1
    print(f"grade VI syllabus OK: {chapters} chapters, {questions} island questions, {pictures} pictures")
    return 0


if __name__ == "__main__":
    sys.exit(main())
