// Opening a chapter from the home screen's entry points.

#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "home/SubjectChapterScreen.h"
#include "platform/Log.h"
#include "sync/APIHandler.h"

namespace zr {

// Turns a chosen chapter into session state and starts its download. The subject page, search and
// homework entry points differ in their event name and in how the subject is settled, and they all
// meet in OpenChapter. There the order is fixed: subject, chapter, event, then PlayChapterClicked,
// which sets the level number and passes the chapter's slug on. Everything travels through the
// shared session, so it must be complete before the download is requested.
bool SubjectChapterScreen::SelectSubjectID(const std::string& subjectName) {
    auto& session = s_.session;
    session.currentSubjectName = subjectName;
    for (const auto& subject : session.currentContentData.content.subjects) {
        // The comparison is case-sensitive and the first hit in list order wins; an empty name
        // matches the first subject.
        if (subject.subject_name.find(subjectName) == std::string::npos) continue;
        session.subjectID = subject.subject_id;
        session.currentSubjectSlug = subject.slug;
        return true;
    }
    Log::Warning("No subject named like " + subjectName + " in the loaded content");
    return false;
}

void SubjectChapterScreen::LoadParticularChapter(int chapterIndex) {
    const auto& subjects = s_.session.currentContentData.content.subjects;
    for (const auto& subject : subjects) {
        if (subject.subject_id != s_.session.subjectID) continue;
        // Leaving the loop here ends in the same error log as an unknown subject id, with the
        // session untouched.
        if (chapterIndex < 0 || static_cast<size_t>(chapterIndex) >= subject.chapter.size()) break;
        s_.session.screenNameForSubjectChapter = PanelName(HomePanel::chapterSelectScreen);
        const ContentHandler::Chapter chapter = subject.chapter[static_cast<size_t>(chapterIndex)];
        // No subject name is passed because the loop has just matched the session's own subject
        // id.
        OpenChapter(chapter, nullptr, "kriv_subject_page_chapter_cta", "", false);
        return;
    }
    Log::Error("LoadParticularChapter: no chapter " + std::to_string(chapterIndex) +
               " in the subject " + s_.session.subjectID);
}

void SubjectChapterScreen::OpenContinueChapterFromHomeScreen(const ContentHandler::Chapter& chapter,
                                                             const std::string& subjectName,
                                                             bool isItFromSearchScreen) {
    OpenChapter(
        chapter, &subjectName,
        isItFromSearchScreen ? "kriv_search_page_search_result_click" : "kriv_homework_chapter_cta",
        "", false);
}

void SubjectChapterScreen::OpenContinueTopicFromHomeScreen(const ContentHandler::Chapter& chapter,
                                                           const std::string& subjectName,
                                                           const std::string& topic_name,
                                                           bool isItFromSearchScreen) {
    OpenChapter(
        chapter, &subjectName,
        isItFromSearchScreen ? "kriv_search_page_search_result_click" : "kriv_homework_topic_cta",
        topic_name, true);
}

void SubjectChapterScreen::OpenChapter(const ContentHandler::Chapter& chapter,
                                       const std::string* subjectName, const std::string& eventName,
                                       const std::string& topic_name, bool islandEntry) {
    auto& session = s_.session;
    // Copies: the caller's records may belong to a list that the change rebuilds.
    const ContentHandler::Chapter target = chapter;
    // The search runs only when a name was given. If it finds nothing, the chapter's own id and
    // slug replace those of the previously opened subject; a chapter without a subject id leaves
    // them alone.
    if (subjectName && !SelectSubjectID(*subjectName) && !target.subject_id.empty()) {
        // The chapter knows its own subject.
        session.subjectID = target.subject_id;
        session.currentSubjectSlug = target.subject_slug;
    }
    session.currentChapterID = target.chapter_id;
    session.currentChapterName = target.chapter_name;
    session.currentChapterSlug = target.slug;

    // Built after the session fields above are set, so that the event is about the chapter being
    // opened and not the one before it.
    JsonObject properties = s_.analytics.ChapterProperties();
    if (islandEntry) properties.Add("topic_name", topic_name);
    s_.analytics.TrackEvent(eventName, properties.Append(s_.analytics.User()));

    PlayChapterClicked(target, topic_name);
}

void SubjectChapterScreen::PlayChapterClicked(const ContentHandler::Chapter& chapter,
                                              const std::string& topic_name) {
    auto& session = s_.session;
    if (!topic_name.empty()) session.directIslandCurrentLevelNumber = true;
    // Zero stands for no particular island, and stays when the topic name is empty or matches no
    // topic.
    session.currentLevelNumber = 0;
    if (!topic_name.empty()) {
        for (size_t i = 0; i < chapter.topic.size(); ++i) {
            if (chapter.topic[i].topic_name == topic_name) {
                // Levels count from 1: a match at index 2, the third topic, gives 3. With repeated
                // names the first one counts.
                session.currentLevelNumber = static_cast<int32_t>(i + 1);
                break;
            }
        }
    }
    s_.api.WholeChapterDownloadForSyllabus(chapter.slug);
}

}  // namespace zr
