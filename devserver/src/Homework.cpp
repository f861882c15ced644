/*
 * Answers the homework list by computing it anew for each request from the syllabus and the
 * current time; nothing is stored. List validates the query, asks AllowFor about the user, then
 * collects the entry's chapters and builds at most two assignments from them. Item fills the
 * fields both kinds share, AssignedChapter converts the chapter record, and List adds the rest.
 * Dates move on with the day, while the ids depend only on the chapter and the kind of assignment,
 * so they stay the same from one day to the next.
 */
#include "Homework.h"

#include <charconv>

#include "Auth.h"
#include "Feed.h"
#include "School.h"
#include "Syllabus.h"
#include "data/records/Homework.h"

namespace zr::devserver {

namespace {

// In seconds, the unit of the times handled here.
constexpr int64_t kDay = 24 * 3600;

// The chapter comes straight from the syllabus, so its picture address is worked out here as the
// feed does it. The translated name is the same text as the name, since the chapter is already the
// one for the requested language.
zr::Homework::Chapter AssignedChapter(const ContentHandler::Chapter& c,
                                      const std::string& assetsBase, const std::string& lang) {
    zr::Homework::Chapter h;
    h.chapter_id = c.chapter_id;
    h.chapter_name = c.chapter_name;
    h.image_url = ChapterImageUrl(assetsBase, lang, c.slug);
    h.subject_id = c.subject_id;
    h.sheetId = c.sheetId;
    h.slug = c.slug;
    h.subject_name = c.subject_name;
    h.subject_slug = c.subject_slug;
    h.blob_id = c.blob_id;
    h.translated_chapter_name = c.chapter_name;
    return h;
}

// Leaves chapters, topics, subject, name, thumbnail and description to the caller. `type` goes
// into homework_type; the record's own type field is "homework" for both kinds.
zr::Homework::Body Item(const SyllabusEntry& entry, std::string type, std::string id,
                        std::string teacher, int64_t due, int64_t now) {
    zr::Homework::Body b;
    b.homework_type = std::move(type);
    b.teacher_name = std::move(teacher);
    // A date and time without zone, as the school's tool writes it.
    b.dueDate_time = FormatUtc(due, "%Y-%m-%dT10:00:00");
    b._id = std::move(id);
    b.type = "homework";
    b.school_id = std::to_string(kSchoolId);
    b.board_id = entry.board;
    b.grade_id = entry.grade;
    b.board = entry.board;
    b.grade = entry.grade;
    b.batch_name.assign(1, 'A');  // not = "A", which GCC 12 at -O3 warns about wrongly
    b.asset_type = "homework";
    b.is_published = 1;
    // Yesterday's date with a fixed hour, so the assignment has already been published whenever it
    // is asked for.
    b.schedule_time = FormatUtc(now - kDay, "%Y-%m-%dT08:00:00");
    b.createdAt = b.schedule_time;
    b.updatedAt = b.schedule_time;
    // Whole days left, with the started day counted in. At 10:00 with `due` at the midnight seven
    // days after today's, 568800 / 86400 gives 6, plus 1 makes "7 days".
    b.duration = std::to_string((due - now) / kDay + 1);
    b.duration += " days";
    return b;
}

}  // namespace

void Homework::Register(Router& router) {
    router.Add("GET", "/feed/student-chapter-homework",
               Signed(context_, [this](const auto& req, auto& res) { List(req, res); }));
}

void Homework::List(const Request& req, Response& res) const {
    const auto query = Query::FromTarget(req.target);
    if (!query) return SendError(res, 400, "the query is malformed");
    const auto board = query->Get("boardName");
    const auto grade = query->Get("gradeName");
    const auto lang = query->Get("language");
    if (!board || !grade || !lang) {
        return SendError(res, 400, "boardName, gradeName and language are required");
    }
    size_t size = 50;
    if (const auto text = query->Get("size")) {
        // The end must be the end of the text, so "10x" is refused. Empty text, a minus sign and a
        // number too large for size_t fail in from_chars and get the same 400.
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), size);
        if (ec != std::errc() || end != text->data() + text->size()) {
            return SendError(res, 400, "size must be a whole number");
        }
    }
    const auto school = query->Get("schoolId");
    // Comes before any homework is built; on false nothing more may be written to the answer. A
    // missing user_id is passed on as empty text.
    if (!AllowFor(context_, req, res, query->Get("user_id").value_or(""))) return;

    zr::Homework::Root root;
    root.statusCode = 200;
    const SyllabusEntry* entry = context_.syllabus->Find(*board, *grade, *lang);
    // A request without schoolId counts as ours. Another school or an unknown syllabus is no
    // error: it gets status 200 with an empty list.
    const bool ourSchool = !school || *school == std::to_string(kSchoolId);
    if (entry != nullptr && ourSchool) {
        const Syllabus& syllabus = *context_.syllabus;
        // Pointers into the syllabus, in subject order and then chapter order. The list runs
        // across subjects, so its second chapter belongs to the second subject when the first has
        // only one.
        std::vector<const ContentHandler::Chapter*> chapters;
        for (const auto& s : entry->subjects) {
            for (const auto& slug : s.chapters) {
                if (const auto* c = syllabus.Chapter(entry->lang, slug)) chapters.push_back(c);
            }
        }
        const int64_t now = context_.now();
        // Cuts the time back to midnight UTC, so due dates stay the same all day.
        const int64_t today = now - now % kDay;
        if (!chapters.empty()) {
            auto b = Item(*entry, "chapters", "hw-" + chapters[0]->chapter_id + "-chapters",
                          "Ms. Anjali Mehta", today + 7 * kDay, now);
            // Has to come before the thumbnail is set, which is read from chapters[0].
            b.chapters.push_back(AssignedChapter(*chapters[0], context_.assetsBase, entry->lang));
            b.subject_id = chapters[0]->subject_id;
            b.subject = chapters[0]->subject_name;
            b.name = "Finish " + chapters[0]->chapter_name;
            b.thumbnail_url = b.chapters[0].image_url;
            b.description = "Play every island and the treasure of this chapter.";
            root.body.push_back(std::move(b));
        }
        // The islands come from another chapter when there is one.
        const auto* islands = chapters.size() > 1 ? chapters[1]
                              : chapters.empty()  ? nullptr
                                                  : chapters[0];
        // With a single chapter both assignments use it, and the ending of the id keeps them
        // apart. A chapter without topics gives no second assignment.
        if (islands != nullptr && !islands->topic.empty()) {
            auto b = Item(*entry, "topics", "hw-" + islands->chapter_id + "-topics",
                          "Mr. Rahul Desai", today + 3 * kDay, now);
            b.chapters.push_back(AssignedChapter(*islands, context_.assetsBase, entry->lang));
            for (size_t i = 0; i < islands->topic.size() && i < 2; ++i) {
                const auto& t = islands->topic[i];
                // Filled by position, so the order must match the fields of the topic record.
                b.topics.push_back({t.topic_id, t.topic_name, t.chapter_id, t.ref_id, t.slug,
                                    t.sheetId, t.chapter_slug, t.blob_id});
            }
            b.subject_id = islands->subject_id;
            b.subject = islands->subject_name;
            b.name = "Islands of " + islands->chapter_name;
            b.thumbnail_url = b.chapters[0].image_url;
            b.description = "Play these islands before the next class.";
            root.body.push_back(std::move(b));
        }
    }
    // Applied last, so a size of 1 keeps the chapter assignment and 0 gives an empty list.
    if (root.body.size() > size) root.body.resize(size);
    SendJson(res, 200, ToJson(root));
}

}  // namespace zr::devserver
