/*
 * Turns the syllabus into finished JSON strings and answers requests by looking them up. The
 * constructor fills two maps, one of feeds and one of whole chapters; both pass through
 * WithAssetAddresses, so picture addresses come out alike. Register binds the two request methods
 * to their plain and primary paths, and those methods only validate, check the grade against the
 * path and send a stored string. The maps do not change after construction, so a change to the
 * syllabus or the assets base shows only in a newly built Feed.
 */
#include "Feed.h"

#include "School.h"

namespace zr::devserver {

namespace {

constexpr std::string_view kAssetsMark = "{ASSETS}";

// Replaces every mark in place. The search resumes after the inserted base, so a base that itself
// held the mark could not loop forever. With base "/a/", "{ASSETS}x.svg" becomes "/a/x.svg" and
// the search goes on from index 3.
void ReplaceMark(std::string& text, const std::string& base) {
    for (size_t pos = text.find(kAssetsMark); pos != std::string::npos;
         pos = text.find(kAssetsMark, pos + base.size())) {
        text.replace(pos, kAssetsMark.size(), base);
    }
}

// Lowercases ASCII letters, keeps digits and turns each run of other bytes into one dash, with
// none at either end: "Class 10 (A)" gives "class-10-a". Text without ASCII letters or digits
// gives an empty string.
std::string Slugged(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out.push_back(c);
        } else if (c >= 'A' && c <= 'Z') {
            out.push_back(static_cast<char>(c - 'A' + 'a'));
        } else if (!out.empty() && out.back() != '-') {
            out.push_back('-');
        }
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

// Builds the feed of one syllabus entry. An entry without subjects is valid and gives the same
// root with an empty subject list, which the constructor relies on for its placeholder feeds.
ContentHandler::Root BuildFeed(const Syllabus& syllabus, const SyllabusEntry& entry,
                               const std::string& assetsBase) {
    ContentHandler::Root root;
    root.title = "Learning";
    root.id = "feed-" + Slugged(entry.board) + "-" + Slugged(entry.grade) + "-" + entry.lang;
    root.content.version = syllabus.Version();
    for (const auto& s : entry.subjects) {
        ContentHandler::Subject subject;
        subject.subject_id = s.subject_id;
        subject.subject_name = s.subject_name;
        subject.slug = s.slug;
        subject.blob_id = s.blob_id;
        for (const auto& slug : s.chapters) {
            const auto* full = syllabus.Chapter(entry.lang, slug);
            // A slug with no chapter in this language is left out instead of failing the whole
            // feed.
            if (full == nullptr) continue;
            // This is a copy, so clearing concepts and treasure below leaves the syllabus complete
            // for the chapter answers built from it later.
            ContentHandler::Chapter c = WithAssetAddresses(*full, assetsBase, entry.lang);
            for (auto& t : c.topic) t.concept_.clear();
            c.treasure.clear();
            subject.chapter.push_back(std::move(c));
        }
        // Counted after the loop, so skipped slugs are not included: three slugs with one missing
        // give 2.
        subject.totalChaptersCount = static_cast<int32_t>(subject.chapter.size());
        root.content.subjects.push_back(std::move(subject));
    }
    root.feed.version = syllabus.Version();
    root.feed.id = root.id + "-promotions";
    root.feed.header.asset_type = "banner";
    root.feed.header.title = "Learn, play and earn";
    return root;
}

}  // namespace

std::string ChapterImageUrl(const std::string& assetsBase, std::string_view lang,
                            std::string_view slug) {
    return assetsBase + "chapters/" + std::string(lang) + "/" + std::string(slug) + ".svg";
}

// Takes the chapter by value and returns the changed copy. Any image_url it came with is
// overwritten by the address derived from language and slug; the other picture fields keep their
// text apart from the mark.
ContentHandler::Chapter WithAssetAddresses(ContentHandler::Chapter chapter,
                                           const std::string& assetsBase, std::string_view lang) {
    chapter.image_url = ChapterImageUrl(assetsBase, lang, chapter.slug);
    for (auto& t : chapter.topic) {
        for (auto& c : t.concept_) {
            ReplaceMark(c.concept_image, assetsBase);
            ReplaceMark(c.concept_, assetsBase);
            for (auto& q : c.question) {
                ReplaceMark(q.question_image, assetsBase);
                ReplaceMark(q.question_sol_image, assetsBase);
            }
        }
    }
    for (auto& q : chapter.treasure) {
        ReplaceMark(q.question_image, assetsBase);
        ReplaceMark(q.question_sol_image, assetsBase);
    }
    return chapter;
}

// Keeps a reference to the context, which must therefore outlive this object. Filled feeds go in
// first, then the gaps, then the chapters.
Feed::Feed(const Context& context) : context_(context) {
    const Syllabus& syllabus = *context.syllabus;
    for (const auto& entry : syllabus.Entries()) {
        feeds_[{entry.board, entry.grade, entry.lang}] =
            ToJson(BuildFeed(syllabus, entry, context.assetsBase));
    }
    // Syllabuses the school offers but the sample data does not fill yet
    // answer an empty feed rather than an error the student cannot get past.
    const auto school = GreenValleySchool(context.assetsBase);
    // Walks every combination of board, grade and language the school offers. The lookup skips
    // those already built, since assigning again would replace a filled feed with an empty one.
    for (const auto& board : school.activatedBoards) {
        for (const auto& grade : board.activatedGrades) {
            for (const auto& lang : school.activatedLanguages) {
                if (feeds_.count({board.name, grade, lang})) continue;
                const SyllabusEntry empty{board.name, grade, lang, {}};
                feeds_[{board.name, grade, lang}] =
                    ToJson(BuildFeed(syllabus, empty, context.assetsBase));
            }
        }
    }
    // The key is language first, then slug; Chapter must look up in the same order.
    for (const auto& [key, chapter] : syllabus.Chapters()) {
        chapters_[key] = ToJson(WithAssetAddresses(chapter, context.assetsBase, key.first));
    }
}

// Each handler captures `this` and its own copy of `primary`, so the Feed must stay at its place
// in memory for as long as the router can call it.
void Feed::Register(Router& router) {
    for (const bool primary : {false, true}) {
        router.Add("GET", primary ? "/feed-primary/learning" : "/feed/learning",
                   Signed(context_, [this, primary](const auto& req, auto& res) {
                       Learning(primary, req, res);
                   }));
        router.AddPrefix("GET", primary ? "/chapter-primary/" : "/chapter/",
                         Signed(context_, [this, primary](const auto& req, auto& res) {
                             Chapter(primary, req, res);
                         }));
    }
}

void Feed::Learning(bool primary, const Request& req, Response& res) const {
    const auto query = Query::FromTarget(req.target);
    if (!query) return SendError(res, 400, "the query is malformed");
    const auto board = query->Get("boardId");
    const auto grade = query->Get("gradeId");
    const auto lang = query->Get("language");
    if (!board || !grade || !lang) {
        return SendError(res, 400, "boardId, gradeId and language are required");
    }
    // Checked before the lookup so that the answer can name the right path: grade "3" on
    // /feed/learning gets a 404 pointing to /feed-primary/learning.
    if (IsPrimaryGrade(*grade) != primary) {
        return SendError(res, 404,
                         "grade \"" + *grade + "\" is served on " +
                             (primary ? "/feed/learning" : "/feed-primary/learning"));
    }
    const auto it = feeds_.find({*board, *grade, *lang});
    if (it == feeds_.end()) {
        return SendError(res, 404,
                         "no syllabus for board \"" + *board + "\", grade \"" + *grade +
                             "\" and language \"" + *lang + "\"");
    }
    SendJson(res, 200, it->second);
}

// Reached only through the prefix routes, so the path is at least as long as the prefix and substr
// cannot throw. The slug comes from the decoded path, the language from the query.
void Feed::Chapter(bool primary, const Request& req, Response& res) const {
    const std::string prefix = primary ? "/chapter-primary/" : "/chapter/";
    const std::string slug = req.path.substr(prefix.size());
    const auto query = Query::FromTarget(req.target);
    if (!query) return SendError(res, 400, "the query is malformed");
    const auto lang = query->Get("language");
    if (!lang || lang->empty()) return SendError(res, 400, "language is required");
    const auto it = chapters_.find({*lang, slug});
    if (slug.empty() || it == chapters_.end()) {
        return SendError(res, 404, "no chapter \"" + slug + "\" in language \"" + *lang + "\"");
    }
    // A chapter may belong to several grades, and one grade of the right kind is enough: with
    // grades "5" and "6" it is served on both paths. A chapter that no grade lists is served on
    // both as well.
    const auto grades = context_.syllabus->GradesOf(slug);
    bool servedHere = grades.empty();
    for (const auto& g : grades) servedHere = servedHere || IsPrimaryGrade(g) == primary;
    if (!servedHere) {
        return SendError(res, 404,
                         "chapter \"" + slug + "\" is served on " +
                             (primary ? "/chapter/" : "/chapter-primary/"));
    }
    SendJson(res, 200, it->second);
}

}  // namespace zr::devserver
