#!/usr/bin/env python3
"""Checks the grade 5 sample syllabus (index-p5.json, its chapters and
pictures) and the sample quizzes (assessments/quizzes.json).

Run from anywhere: python3 check_p5.py. Exits non-zero with a list of every
problem found, so one run shows them all."""

import html.parser
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
GRADE = "5"
WRITER = "p5"

# Field order of the content records the app reads (ContentHandler).
CHAPTER_KEYS = ["chapter_id", "chapter_name", "image_url", "sheetId", "slug", "subject_id",
                "subject_name", "subject_slug", "blob_id", "topic", "treasure"]
TOPIC_KEYS = ["topic_id", "topic_name", "chapter_id", "ref_id", "slug", "sheetId",
              "chapter_slug", "blob_id", "concept"]
CONCEPT_KEYS = ["concept_id", "topic_id", "is_reviewed", "concept", "name", "video", "audio",
                "video_url", "ref_id", "sequence", "topic_slug", "blob_id", "token",
                "concept_image", "question"]
QUESTION_KEYS = ["questionId", "is_reviewed", "question_image", "question_sol_image", "level",
                 "solution", "quetions", "answer", "concept_id", "sequence", "ref_id", "blob_id"]
TREASURE_KEYS = ["questionId", "solution", "questionText", "answer", "topic_id", "concept_id",
                 "sequence", "ref_id", "chapter_id", "blob_id", "is_reviewed", "question_image",
                 "question_sol_image"]

# Field order of a quiz as the server sends it (QuizData); actualAnswers,
# userAnswers, evaluation and timePerQuestion are the app's own.
QUIZ_KEYS = ["school_id", "teacher_id", "board_id", "grade_id", "board", "grade", "batch_name",
             "subject_id", "subject", "question_release_date", "name", "sequence", "duration",
             "type", "thumbnail_url", "description", "asset_type", "assessment_image_url",
             "questions", "data", "is_published", "q_question_marks", "q_question_duration",
             "createdAt", "updatedAt", "isDeleted", "multiplayer_active", "assessment_id",
             "total_ques"]
QUIZ_QUESTION_KEYS = ["_id", "questionText", "sequence", "grade_id", "subject_id",
                      "assessment_id", "grade", "type", "is_public", "data", "answer",
                      "additional_info", "question_release_date", "created_by", "updated_by",
                      "created_at", "updated_at", "isDelete", "asset_type", "bloomLevel",
                      "difficultyLevel", "methods", "lout", "board_id", "board",
                      "base_question_id", "subject", "school_id", "teacher_id",
                      "q_question_duration", "q_question_marks", "image"]
OPTION_KEYS = ["option_name", "option_value", "option_type", "option_image"]

# The words the app picks a subject colour by.
COLOUR_WORDS = ["maths", "chemistry", "biology", "physics", "economics", "civics", "geography",
                "history", "english", "ai"]
# The skill texts the quiz report counts.
SKILLS = ["recall", "understand", "apply", "analysis", "evaluate", "create"]
SLUG = re.compile(r"^[a-z0-9]+(-[a-z0-9]+)*$")
PICTURE = re.compile(r"^\{ASSETS\}pictures/(p5-[a-z0-9-]+)\.svg$")
DEVANAGARI = re.compile(r"[\u0900-\u097F]")
ALLOWED_TAGS = {"p", "ul", "li", "b"}

problems = []


def fail(where, message):
    problems.append(f"{where}: {message}")


def check(condition, where, message):
    if not condition:
        fail(where, message)
    return condition


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def check_keys(obj, keys, where):
    check(isinstance(obj, dict) and list(obj.keys()) == keys, where,
          f"fields must be exactly {keys} in this order, got "
          f"{list(obj.keys()) if isinstance(obj, dict) else type(obj).__name__}")


def cleanup_safe(text, where):
    # The app replaces backslash-backslash-n/r/t by a space and "&colon" by ":"
    # in several texts (concept pages, quiz answers); keep them out.
    for bad in ("\\\\n", "\\\\r", "\\\\t", "&colon"):
        check(bad not in text, where, f"contains {bad!r}, which the app's text clean-up changes")


def sentences(text):
    text = text.replace("a.m.", "am").replace("p.m.", "pm").strip()
    ends = re.findall(r"[.!?।]['\"’”)]*(?=\s|$)", text)
    tail = 0 if re.search(r"[.!?।]['\"’”)]*$", text) else 1
    return len(ends) + tail


class ConceptHtml(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.stack, self.errors, self.words = [], [], []

    def handle_starttag(self, tag, attrs):
        if tag not in ALLOWED_TAGS:
            self.errors.append(f"tag <{tag}> is not allowed")
        if attrs:
            self.errors.append(f"tag <{tag}> has attributes")
        self.stack.append(tag)

    def handle_endtag(self, tag):
        if not self.stack or self.stack.pop() != tag:
            self.errors.append(f"</{tag}> does not close the open tag")

    def handle_data(self, data):
        self.words.extend(data.split())


def check_concept_html(text, where):
    parser = ConceptHtml()
    parser.feed(text)
    parser.close()
    for e in parser.errors:
        fail(where, e)
    check(not parser.stack, where, f"unclosed tags {parser.stack}")
    check(40 <= len(parser.words) <= 120, where,
          f"slide text has {len(parser.words)} words, expected 40 to 120")


def check_picture_field(value, where, used):
    if value == "":
        return False
    m = PICTURE.match(value)
    if not check(m, where, f"picture {value!r} is not {{ASSETS}}pictures/p5-<name>.svg"):
        return False
    name = m.group(1)
    path = os.path.join(HERE, "pictures", name + ".svg")
    if check(os.path.isfile(path), where, f"picture file pictures/{name}.svg is missing"):
        used.add(name)
    return True


def check_svg(path):
    where = os.path.relpath(path, HERE)
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        fail(where, f"not well-formed XML: {e}")
        return
    check(root.tag == "{http://www.w3.org/2000/svg}svg", where, "root element is not an SVG")
    check(root.get("viewBox") and root.get("width") and root.get("height"), where,
          "needs width, height and viewBox so the page can scale it")
    texts = "".join(t.text or "" for t in root.iter("{http://www.w3.org/2000/svg}text"))
    check(texts.strip(), where, "a picture stands for text, so it must carry that text")
    for el in root.iter():
        for attr in ("href", "{http://www.w3.org/1999/xlink}href"):
            check(not el.get(attr), where, "must not refer to outside resources")


def all_chapter_files():
    root = os.path.join(HERE, "chapters")
    for lang in sorted(os.listdir(root)) if os.path.isdir(root) else []:
        folder = os.path.join(root, lang)
        if os.path.isdir(folder):
            for name in sorted(os.listdir(folder)):
                if name.endswith(".json"):
                    yield lang, os.path.join(folder, name)


def check_ids_unique_across_syllabus(mine):
    """Ids and slugs must not collide with any other chapter of the syllabus,
    whoever wrote it."""
    ids, chapter_slugs, topic_slugs = {}, {}, {}
    for lang, path in all_chapter_files():
        where = os.path.relpath(path, HERE)
        try:
            ch = load(path)
        except (OSError, ValueError) as e:
            if path in mine:
                fail(where, f"does not parse: {e}")
            continue
        if not isinstance(ch, dict):
            continue
        owner = (lang, ch.get("slug"), path)

        def claim(table, key, kind):
            first = table.setdefault(key, owner)
            # A translation shares its English twin's slug and ids.
            twin = first[1] == owner[1] and first[0] != owner[0]
            if first != owner and not twin and (path in mine or first[2] in mine):
                fail(where, f"{kind} {key!r} is also used by "
                            f"{os.path.relpath(first[2], HERE)}")

        claim(chapter_slugs, ch.get("slug"), "chapter slug")
        claim(ids, ch.get("chapter_id"), "id")
        for t in ch.get("topic", []):
            claim(ids, t.get("topic_id"), "id")
            claim(topic_slugs, t.get("slug"), "topic slug")
            for c in t.get("concept", []):
                claim(ids, c.get("concept_id"), "id")
                for q in c.get("question", []):
                    claim(ids, q.get("questionId"), "id")
        for tq in ch.get("treasure", []):
            claim(ids, tq.get("questionId"), "id")


def check_chapter(ch, lang, subject, where, used):
    check_keys(ch, CHAPTER_KEYS, where)
    short_m = re.match(rf"^ch-{GRADE}-([a-z0-9]+)$", ch.get("chapter_id", ""))
    if not check(short_m, where, f"chapter_id {ch.get('chapter_id')!r} is not ch-{GRADE}-<short>"):
        return
    short = short_m.group(1)
    cid = ch["chapter_id"]
    check(ch["image_url"] == "", where, "image_url must be empty (the server fills it)")
    check(SLUG.match(ch["slug"]), where, f"slug {ch['slug']!r} is not lower-case words")
    for key, value in (("subject_id", subject["subject_id"]),
                       ("subject_name", subject["subject_name"]),
                       ("subject_slug", subject["slug"])):
        check(ch[key] == value, where, f"{key} {ch[key]!r} differs from the index ({value!r})")
    check(ch["chapter_name"].strip() and ch["sheetId"] and ch["blob_id"], where,
          "chapter_name, sheetId and blob_id must be set")

    topics = ch["topic"]
    check(len(topics) == 3, where, f"{len(topics)} topics, expected 3")
    concept_ids = {}
    answers, pictured = [], 0
    texts = [ch["chapter_name"]]
    for n, t in enumerate(topics, 1):
        tw = f"{where} topic {n}"
        check_keys(t, TOPIC_KEYS, tw)
        tid = f"tp-{GRADE}-{short}-{n}"
        check(t["topic_id"] == tid, tw, f"topic_id {t['topic_id']!r}, expected {tid!r}")
        check(t["chapter_id"] == cid and t["chapter_slug"] == ch["slug"], tw,
              "chapter_id / chapter_slug do not match the chapter")
        check(SLUG.match(t["slug"]), tw, f"slug {t['slug']!r} is not lower-case words")
        check(t["ref_id"] and t["blob_id"] and t["sheetId"] == ch["sheetId"], tw,
              "ref_id and blob_id must be set and sheetId must be the chapter's")
        texts.append(t["topic_name"])
        check(len(t["concept"]) == 4, tw, f"{len(t['concept'])} concepts, expected 4")
        for m, c in enumerate(t["concept"], 1):
            cw = f"{tw} concept {m}"
            check_keys(c, CONCEPT_KEYS, cw)
            cnid = f"cn-{GRADE}-{short}-{n}-{m}"
            check(c["concept_id"] == cnid, cw, f"concept_id {c['concept_id']!r}, expected {cnid!r}")
            concept_ids[c["concept_id"]] = t["topic_id"]
            check(c["topic_id"] == t["topic_id"] and c["topic_slug"] == t["slug"], cw,
                  "topic_id / topic_slug do not match the topic")
            check(c["ref_id"] == t["ref_id"], cw, "ref_id must be the topic's ref_id")
            check(c["sequence"] == str(m), cw, f"sequence {c['sequence']!r}, expected {str(m)!r}")
            check(c["video"] == t["slug"] + ".webm", cw, "video must be <topic-slug>.webm")
            check(c["audio"] == "" and c["token"] == "" and c["video_url"] == "", cw,
                  "audio, token and video_url must be empty")
            check(c["name"].strip() and c["blob_id"], cw, "name and blob_id must be set")
            check_concept_html(c["concept"], cw)
            texts += [c["name"], c["concept"]]
            has_picture = check_picture_field(c["concept_image"], cw, used)
            check(c["is_reviewed"] == (1 if has_picture else 0), cw,
                  "is_reviewed must be 1 exactly when there is a picture")
            check(len(c["question"]) == 4, cw, f"{len(c['question'])} questions, expected 4")
            for k, q in enumerate(c["question"], 1):
                qw = f"{cw} question {k}"
                check_keys(q, QUESTION_KEYS, qw)
                qid = f"q-{GRADE}-{short}-{n}-{m}-{k}"
                check(q["questionId"] == qid, qw,
                      f"questionId {q['questionId']!r}, expected {qid!r}")
                check(q["concept_id"] == c["concept_id"], qw, "concept_id is not its concept's")
                check(q["sequence"] == k, qw, f"sequence {q['sequence']!r}, expected {k}")
                check(q["ref_id"] == c["ref_id"] and q["blob_id"], qw,
                      "ref_id must be the concept's and blob_id set")
                check(q["answer"] in ("T", "F"), qw, f"answer {q['answer']!r} is not T or F")
                check(q["level"] in (1, 2, 3), qw, f"level {q['level']!r} is not 1 to 3")
                check(q["quetions"].strip() and q["solution"].strip(), qw,
                      "question and solution texts must be set")
                check(1 <= sentences(q["solution"]) <= 3, qw,
                      "the solution should be one to three sentences")
                answers.append(q["answer"])
                texts += [q["quetions"], q["solution"]]
                pics = [check_picture_field(q["question_image"], qw, used),
                        check_picture_field(q["question_sol_image"], qw, used)]
                pictured += any(pics)
                check(q["is_reviewed"] == (1 if any(pics) else 0), qw,
                      "is_reviewed must be 1 exactly when there is a picture")

    treasure = ch["treasure"]
    check(len(treasure) == 10, where, f"{len(treasure)} treasure questions, expected 10")
    treasure_topics = set()
    for i, tq in enumerate(treasure, 1):
        qw = f"{where} treasure {i}"
        check_keys(tq, TREASURE_KEYS, qw)
        tqid = f"tq-{GRADE}-{short}-{i}"
        check(tq["questionId"] == tqid, qw, f"questionId {tq['questionId']!r}, expected {tqid!r}")
        check(tq["sequence"] == i, qw, f"sequence {tq['sequence']!r}, expected {i}")
        check(tq["chapter_id"] == cid, qw, "chapter_id is not the chapter's")
        check(concept_ids.get(tq["concept_id"]) == tq["topic_id"], qw,
              "concept_id must name a concept of the chapter that belongs to topic_id")
        topic = next((t for t in topics if t["topic_id"] == tq["topic_id"]), None)
        check(topic is not None and tq["ref_id"] == topic["ref_id"] and tq["blob_id"], qw,
              "ref_id must be its topic's and blob_id set")
        check(tq["answer"] in ("T", "F"), qw, f"answer {tq['answer']!r} is not T or F")
        check(tq["questionText"].strip() and tq["solution"].strip(), qw,
              "question and solution texts must be set")
        check(1 <= sentences(tq["solution"]) <= 3, qw,
              "the solution should be one to three sentences")
        answers.append(tq["answer"])
        treasure_topics.add(tq["topic_id"])
        texts += [tq["questionText"], tq["solution"]]
        pics = [check_picture_field(tq["question_image"], qw, used),
                check_picture_field(tq["question_sol_image"], qw, used)]
        check(tq["is_reviewed"] == (1 if any(pics) else 0), qw,
              "is_reviewed must be 1 exactly when there is a picture")
    check(treasure_topics == {t["topic_id"] for t in topics}, where,
          "treasure questions must be spread over all topics")

    trues = answers.count("T")
    check(0.35 <= trues / len(answers) <= 0.65, where,
          f"{trues} of {len(answers)} answers are T; mix T and F about half each")
    check(pictured >= 1, where, "no question has a picture")
    for text in texts:
        cleanup_safe(text, where)
        check("\\" not in text, where, f"backslash in {text[:40]!r}")
    if lang == "hi":
        for text in texts:
            check(DEVANAGARI.search(text), where, f"Hindi chapter text without Devanagari: "
                                                  f"{text[:40]!r}")


def check_syllabus():
    index_path = os.path.join(HERE, f"index-{WRITER}.json")
    index = load(index_path)
    mine, used = set(), set()
    boards = index.get("boards", [])
    check(len(boards) == 1 and boards[0].get("name") == "Sunrise Board", "index",
          "expected the one board Sunrise Board")
    subjects_by_id = {}
    seen_langs = set()
    for board in boards:
        check(list(board.keys()) == ["name", "grades"], "index", "board needs name, grades")
        for grade in board["grades"]:
            check(grade.get("name") == GRADE, "index", f"grade {grade.get('name')!r}, expected 5")
            for language in grade["languages"]:
                lang = language.get("lang")
                check(lang in ("en", "hi"), "index", f"language {lang!r} is not en or hi")
                seen_langs.add(lang)
                for s in language["subjects"]:
                    sw = f"index {lang} {s.get('subject_id')}"
                    check(list(s.keys()) == ["subject_id", "subject_name", "slug", "blob_id",
                                             "chapters"], sw, "subject fields out of order")
                    m = re.match(rf"^sub-([a-z]+)-{GRADE}$", s["subject_id"])
                    check(m and s["slug"] == f"{m.group(1)}-{GRADE}", sw,
                          "subject_id must be sub-<subject>-5 and slug <subject>-5")
                    check(any(w in s["slug"] for w in COLOUR_WORDS), sw,
                          "slug must contain a subject word so the app can colour it")
                    other = subjects_by_id.setdefault(s["subject_id"], s)
                    check(other["slug"] == s["slug"], sw,
                          "the same subject id must keep the same slug in every language")
                    if lang == "hi":
                        check(DEVANAGARI.search(s["subject_name"]), sw,
                              "a Hindi subject name is written in Devanagari")
                    check(s["chapters"], sw, "no chapters")
                    for slug in s["chapters"]:
                        path = os.path.join(HERE, "chapters", lang, slug + ".json")
                        where = os.path.relpath(path, HERE)
                        if not check(os.path.isfile(path), where, "listed in the index but "
                                                                  "missing"):
                            continue
                        mine.add(path)
                        try:
                            ch = load(path)
                        except ValueError as e:
                            fail(where, f"does not parse: {e}")
                            continue
                        check(ch.get("slug") == slug, where, "slug differs from its file name")
                        check_chapter(ch, lang, s, where, used)
    check(seen_langs == {"en", "hi"}, "index", "grade 5 must be offered in en and hi")
    check_ids_unique_across_syllabus(mine)

    pictures = os.path.join(HERE, "pictures")
    for name in sorted(os.listdir(pictures)) if os.path.isdir(pictures) else []:
        if name.startswith("p5-") and name.endswith(".svg"):
            check_svg(os.path.join(pictures, name))
            check(name[:-4] in used, f"pictures/{name}", "not used by any item")
    return len(mine)


def check_latex(text, where):
    check(text.count("$") % 2 == 0, where, "unbalanced $ around TeX")
    for part in re.findall(r"\$([^$]*)\$", text):
        for cmd in re.findall(r"\\([A-Za-z]+)", part):
            check(cmd in ("frac", "sqrt", "cdot", "div", "le", "ge"), where,
                  f"TeX command \\{cmd} is not in the set the quizzes use")
        check(part.count("{") == part.count("}"), where, f"unbalanced braces in ${part}$")


def check_quiz_question(q, quiz, k, where):
    check_keys(q, QUIZ_QUESTION_KEYS, where)
    check(q["sequence"] == k, where, f"sequence {q['sequence']}, expected {k}")
    for key in ("assessment_id", "subject_id", "subject", "grade", "grade_id", "board"):
        check(q[key] == quiz[key], where, f"{key} differs from the quiz's")
    check(q["school_id"] == 1, where, "school_id must be 1")
    check(q["bloomLevel"] in SKILLS, where, f"bloomLevel {q['bloomLevel']!r} is not one of "
                                            f"{SKILLS}")
    check(q["lout"].strip(), where, "lout (learning outcome) must be set")
    check(q["q_question_duration"] == quiz["q_question_duration"] and
          q["q_question_marks"] == quiz["q_question_marks"], where,
          "duration and marks must be the quiz's")
    options = q["data"]["options"] if isinstance(q.get("data"), dict) else None
    check(isinstance(options, list), where, "data.options must be a list")
    options = options or []
    for i, o in enumerate(options):
        check_keys(o, OPTION_KEYS, f"{where} option {i + 1}")
        check(o.get("option_name") == "ABCD"[i] if i < 4 else False, where,
              "options are labelled A to D in order")
    values = {o.get("option_name"): o.get("option_value") for o in options}
    check(len(set(values.values())) == len(values), where, "two options have the same value")
    answer = q["answer"]
    answer_text = json.dumps(answer, ensure_ascii=False)
    cleanup_safe(answer_text, where)
    if q["type"] == "mcq":
        check(len(options) == 4, where, "an mcq has four options")
        check(isinstance(answer, dict) and list(answer.keys()) == ["option_name", "option_value"]
              and values.get(answer.get("option_name")) == answer.get("option_value"), where,
              "an mcq answer is one {option_name, option_value} naming an option exactly")
    elif q["type"] == "mcms":
        check(len(options) == 4, where, "an mcms has four options")
        ok = isinstance(answer, list) and len(answer) >= 2 and all(
            isinstance(a, dict) and list(a.keys()) == ["option_name", "option_value"] and
            values.get(a.get("option_name")) == a.get("option_value") for a in answer)
        check(ok, where, "an mcms answer is a list of at least two options, each exactly as "
                         "listed")
        if ok:
            names = [a["option_name"] for a in answer]
            check(names == sorted(set(names)) and len(names) < len(options), where,
                  "mcms answers in option order, without repeats, not every option")
    else:
        check(not options, where, "a free-answer question has no options")
        check(isinstance(answer, str) and answer.strip() == answer and answer, where,
              "a free answer is a non-empty trimmed JSON string")
    texts = [q["questionText"]] + [o["option_value"] for o in options]
    has_latex = any("$" in t for t in texts)
    check(q["additional_info"]["has_latex"] == ("true" if has_latex else "false"), where,
          "has_latex must say whether the question uses $...$ TeX")
    check(isinstance(q["additional_info"]["topic_name"], list) and
          q["additional_info"]["topic_name"], where, "topic_name must list the topic")
    for t in texts:
        check_latex(t, where)
        cleanup_safe(t, where)
    return has_latex


def check_quizzes():
    path = os.path.join(HERE, "assessments", "quizzes.json")
    quizzes = load(path)
    if not check(isinstance(quizzes, list) and len(quizzes) >= 4, "quizzes",
                 "expected a list of at least four quizzes"):
        return 0
    ids = set()
    kinds = set()
    for quiz in quizzes:
        where = f"quiz {quiz.get('assessment_id')}"
        check_keys(quiz, QUIZ_KEYS, where)
        check(quiz["assessment_id"] not in ids, where, "assessment_id used twice")
        ids.add(quiz["assessment_id"])
        check(quiz["grade"] in ("VI", "5"), where, f"grade {quiz['grade']!r} is not VI or 5")
        check(quiz["school_id"] == "1" and quiz["board"] == "Sunrise Board", where,
              "school 1, Sunrise Board")
        check(re.match(r"^sub-[a-z]+-(vi|5)$", quiz["subject_id"]) and
              quiz["subject_id"].endswith("-" + quiz["grade"].lower()) and
              quiz["subject"].lower() in quiz["subject_id"], where,
              "subject_id must be sub-<subject>-<grade> of the quiz's subject and grade")
        marks = quiz["q_question_marks"]
        check(marks in ({"positive": 4, "negative": -1}, {"positive": 1, "negative": 0}), where,
              f"marks {marks} are not +4/-1 or +1/0")
        check(quiz["q_question_duration"] in (30, 45), where, "30 or 45 seconds per question")
        questions = quiz["questions"]
        check(5 <= len(questions) <= 8, where, f"{len(questions)} questions, expected 5 to 8")
        check(quiz["total_ques"] == len(questions), where, "total_ques must count the questions")
        check(quiz["data"] == [], where, "data is an empty list")
        types, skills, louts, latex = set(), set(), set(), False
        for k, q in enumerate(questions, 1):
            qw = f"{where} question {k}"
            check(q.get("_id") not in ids, qw, "question _id used twice")
            ids.add(q.get("_id"))
            latex |= check_quiz_question(q, quiz, k, qw)
            types.add(q["type"] if q["type"] in ("mcq", "mcms") else "free")
            skills.add(q["bloomLevel"])
            louts.add(q["lout"])
        check(types == {"mcq", "mcms", "free"}, where, "needs mcq, mcms and a free answer")
        check(len(skills) >= 3 and len(louts) >= 2, where,
              "needs several skills and outcomes so the report has groups")
        kinds.add((quiz["grade"], quiz["subject"], latex))
    check(("VI", "Maths", True) in kinds, "quizzes", "needs a grade VI Maths quiz with TeX")
    for subject in ("Science", "Geography"):
        check(any(g == "VI" and s == subject for g, s, _ in kinds), "quizzes",
              f"needs a grade VI {subject} quiz")
    check(any(g == "5" for g, _, _ in kinds), "quizzes", "needs a grade 5 quiz")
    return len(quizzes)


def main():
    chapters = quizzes = 0
    try:
        chapters = check_syllabus()
    except (OSError, ValueError, KeyError, TypeError) as e:
        fail("syllabus", f"cannot be read: {e!r}")
    try:
        quizzes = check_quizzes()
    except (OSError, ValueError, KeyError, TypeError) as e:
        fail("quizzes", f"cannot be read: {e!r}")
    if problems:
        print("\n".join(problems))
        print(f"{len(problems)} problem(s)")
        return 1
    print(f"ok: {chapters} chapters, {quizzes} quizzes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
