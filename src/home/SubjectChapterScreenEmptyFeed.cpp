// The home feed of a syllabus without subjects: what is missing is said, and
// the other languages and boards of the student's school are offered instead,
// so that the student is never left on an empty screen.

#include "core/GameManagerForGame.h"
#include "home/SubjectChapterScreen.h"
#include "sync/APIHandler.h"

namespace zr {

namespace {

// Builds the replacement offered when the loaded syllabus has no subjects, and applies the
// student's pick. BuildEmptyFeed reads the session's user and content and fills the view's
// choices; ChooseForEmptyFeed later takes an index into that same list and sends a profile update.
// A choice carries either a language or a board, with the other field empty, and an unknown
// language code is shown as it is.
std::string LanguageName(const std::string& code) {
    if (code == "en") return "English";
    if (code == "hi")
        return "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80";
    if (code == "mr") return "\xE0\xA4\xAE\xE0\xA4\xB0\xE0\xA4\xBE\xE0\xA4\xA0\xE0\xA5\x80";
    return code;
}

}  // namespace

void SubjectChapterScreen::BuildEmptyFeed() {
    auto& empty = view_.homeFeed.emptyFeed;
    // Cleared before the check, so a feed that has subjects again loses its old message and
    // choices.
    empty = {};
    if (!s_.session.currentContentData.content.subjects.empty()) return;
    const auto& u = s_.session.currentUserData;
    empty.visible = true;
    empty.message = "There are no subjects yet for " + u.board_name + ", class " + u.grade_name +
                    ", in " + LanguageName(u.lang_pref) + ".";
    for (const auto& lang : u.school.activatedLanguages) {
        if (lang == u.lang_pref) continue;
        empty.choices.push_back({"Switch to " + LanguageName(lang), lang, ""});
    }
    for (const auto& board : u.school.activatedBoards) {
        if (board.name == u.board_name) continue;
        bool offersGrade = false;
        // A board is offered only if it has the student's current class, since the switch changes
        // the board alone.
        for (const auto& g : board.activatedGrades) offersGrade = offersGrade || g == u.grade_name;
        if (offersGrade) empty.choices.push_back({"Switch to " + board.name, "", board.name});
    }
    empty.message += empty.choices.empty() ? " Please ask your school which class to choose."
                                           : " Choose another one to start learning:";
}

void SubjectChapterScreen::ChooseForEmptyFeed(int index) {
    const auto& choices = view_.homeFeed.emptyFeed.choices;
    if (index < 0 || static_cast<size_t>(index) >= choices.size()) return;
    // Copied so that it stays valid if the update rebuilds the list it came from.
    const EmptyFeedChoice choice = choices[static_cast<size_t>(index)];
    ProfileChange change;
    change.lang_pref = choice.lang_pref;
    change.board_name = choice.board_name;
    // An empty board name marks a language choice.
    change.message = choice.board_name.empty() ? "Language" : "Board";
    s_.api.UpdateUserProfile(change);
}

}  // namespace zr
