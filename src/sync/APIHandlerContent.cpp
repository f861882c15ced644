// Content download, the local cache and the progress questions.

#include "core/GameManagerForGame.h"
#include "data/TextCleanup.h"
#include "sync/APIHandler.h"

#include "data/json/StoredRecord.h"
#include "data/records/ContentHandler.h"
#include "platform/Log.h"

namespace zr {

// Fetches the syllabus content and single chapters, caches the raw answers in the preferences, and
// answers how far the student has got. A content download leads into
// GetLRSContentDataForTheUser(), which copies the server's progress into local statements, flushes
// what is pending and opens SubjectChapterScreen. That order matters: SavePendingDataToServer()
// finds island and treasure statements by walking session_.currentContentData, so the feed has to
// be in the session first. The progress questions read session_.currentUserData, and
// LastPlayedTopic() also looks at the revise marker.
void APIHandler::WholeContentDownloadForSyllabus() {
    services_.overlays.ShowDownloadingScreen();
    // Taken now rather than in the callback, so the feed is cached under the record that asked for
    // it even if session_.currentUserData has changed when the answer comes.
    const std::string key = ContentKey(session_.currentUserData);
    Send(ContentFeedRequest(), [this, key](HttpResponse response) {
        if (!response.ok) {
            Log::Error("WholeContentDownloadForSyllabus error " + response.error);
            services_.overlays.HideDownloadingScreen();
            services_.messages.APIResponseErrorHandler(response.error);
            return;
        }
        auto feed = FromJson<ContentHandler::Root>(response.body);
        if (!feed) {
            // Not stored: a feed that cannot be read would be served from the
            // cache at every start.
            Log::Error("The content feed cannot be read: " + feed.error());
            services_.overlays.HideDownloadingScreen();
            services_.messages.APIResponseErrorHandler(kUnreadableAnswerMessage);
            return;
        }
        session_.currentContentData = std::move(feed).value();
        services_.prefs.SetString(key, response.body);
        services_.overlays.HideDownloadingScreen();
        GetLRSContentDataForTheUser();
    });
}

// Cache first: a readable chapter stored under its slug and language opens IslandScreen at once,
// without a request. The same slug in two languages has two entries, and students with the same
// lang_pref share one. An entry that cannot be read falls through to the download, whose answer
// overwrites it.
void APIHandler::WholeChapterDownloadForSyllabus(const std::string& chapterSlug) {
    const std::string key = ChapterKey(chapterSlug, session_.currentUserData.lang_pref);
    if (auto stored = ReadStoredRecord<ContentHandler::Chapter>(services_.prefs, key)) {
        auto& chapter = *stored;
        // Two separate outcomes: `stored` is empty when nothing is cached, while `chapter` holds
        // an error when the cached text cannot be parsed.
        if (chapter) {
            session_.currentChapterData = std::move(chapter).value();
            services_.navigator.ChangeScene(SceneName::IslandScreen, true);
            return;
        }
        Log::Error("The cached chapter " + key + " cannot be read (" + chapter.error() +
                   "); downloading it again");
    }
    services_.overlays.ShowDownloadingScreen();
    Send(ChapterRequest(chapterSlug), [this, key](HttpResponse response) {
        if (!response.ok) {
            Log::Error("WholeChapterDownloadForSyllabus error " + response.error);
            services_.overlays.HideDownloadingScreen();
            services_.messages.APIResponseErrorHandler(response.error);
            return;
        }
        auto chapter = FromJson<ContentHandler::Chapter>(response.body);
        if (!chapter) {
            Log::Error("The chapter cannot be read: " + chapter.error());
            services_.overlays.HideDownloadingScreen();
            services_.messages.APIResponseErrorHandler(kUnreadableAnswerMessage);
            return;
        }
        session_.currentChapterData = std::move(chapter).value();
        services_.prefs.SetString(key, response.body);
        services_.overlays.HideDownloadingScreen();
        services_.navigator.ChangeScene(SceneName::IslandScreen, true);
    });
}

void APIHandler::GetLRSContentDataForTheUser() {
    services_.overlays.ShowDownloadingScreen();
    Send(ProgressRecordsRequest(), [this](HttpResponse response) {
        if (!response.ok) {
            Log::Error("GetLRSContentDataForTheUser error " + response.error);
            services_.overlays.HideDownloadingScreen();
            services_.messages.APIResponseErrorHandler(response.error);
            return;
        }
        const auto records = FromJson<MainSavedData::RootBase>(CreateGenericText(response.body));
        // Neither unreadable records nor another status stops the sequence: local statements stay
        // as they are, and the flush and the scene change below still happen. Only a failed
        // request, handled above, skips them.
        if (!records) {
            Log::Warning("The progress records cannot be read: " + records.error());
        } else if (records->statusCode == 200 && records->message == "Records Found") {
            SaveLRSContentDataOnLocal(records->body);
        }
        // What this student played offline, kept by a sign-out or an update's
        // wipe, goes now that they are signed in again.
        SavePendingDataToServer();
        services_.overlays.HideDownloadingScreen();
        services_.navigator.ChangeScene(SceneName::SubjectChapterScreen, true);
    });
}

// Fills gaps only. A statement already stored under its key wins over the server's, because it may
// be a newer round still waiting to be sent. If the list repeats a key, the first entry is kept.
// Types other than "Quiz" and "Exam" are passed over.
void APIHandler::SaveLRSContentDataOnLocal(const std::vector<MainSavedData::Root>& root) {
    auto& prefs = services_.prefs;
    const std::string& m = session_.currentUserData.user_mobile;
    for (const auto& statement : root) {
        const std::string& c = statement.learn_object.chapterSlug;
        if (statement.learn_object_type == "Quiz") {
            const std::string key = IslandStatementKey(m, c, statement.learn_object.slug);
            if (!prefs.HasKey(key)) prefs.SetString(key, ToJson(statement));
        } else if (statement.learn_object_type == "Exam") {
            const std::string key = TreasureStatementKey(m, c);
            if (prefs.HasKey(key)) continue;
            // Written before the statement: if the application closes between the two writes, the
            // statement key is still absent and the next download writes both again.
            prefs.SetString(ReviseMarkerKey(m, c), "Revised");
            prefs.SetString(key, ToJson(statement));
        }
    }
}

namespace {

// The result points into `user`, so use it before that record is replaced; StoreUserRecord()
// assigns a new one to the session. Null means that the subject or the chapter was not found.
const MainUserData::Chapter* FindChapter(const MainUserData::Root& user,
                                         const std::string& subject_id,
                                         const std::string& chapter_id) {
    for (const auto& subject : user.subjectDetails) {
        if (subject.subjectId != subject_id) continue;
        for (const auto& chapter : subject.chapter) {
            if (chapter.chapterId == chapter_id) return &chapter;
        }
        // Subject ids are taken as unique: once one matches, no later subject is searched.
        return nullptr;
    }
    return nullptr;
}

}  // namespace

int APIHandler::GetLastPlayedTopic(const std::string& subject_id,
                                   const std::string& chapter_id) const {
    return LastPlayedTopic(FindChapter(session_.currentUserData, subject_id, chapter_id));
}

// Negative results are states, not counts: -1 when knowledge_wealth is above 0, -2 when the
// islands are done and the revise marker is set. With noOfIsland 5, three topics give 3; five give
// -2 with the marker and 5 without it. An unknown chapter gives 0, as does one with no topic
// played yet.
int APIHandler::LastPlayedTopic(const MainUserData::Chapter* chapter) const {
    if (!chapter) return 0;
    if (chapter->knowledge_wealth > 0) return -1;
    const int played = static_cast<int>(chapter->topic.size());
    if (chapter->noOfIsland == played &&
        services_.prefs.HasKey(
            ReviseMarkerKey(session_.currentUserData.user_mobile, chapter->slug))) {
        return -2;
    }
    return played;
}

int APIHandler::GetCurrency(const std::string& subject_id, const std::string& chapter_id,
                            const std::string& topic_id, const std::string& type) const {
    // Outside the currency range callers expect, so that a topic played for 0 can be told from one
    // not played.
    constexpr int kNothingPlayed = -100;
    const MainUserData::Chapter* chapter =
        FindChapter(session_.currentUserData, subject_id, chapter_id);
    if (!chapter) return kNothingPlayed;
    // The treasure belongs to the chapter, so topic_id is ignored here. Any other type is looked
    // up as a topic.
    if (type == "treasure") {
        return chapter->knowledge_wealth != 0 ? chapter->knowledge_currency : kNothingPlayed;
    }
    for (const auto& topic : chapter->topic) {
        if (topic.topicId == topic_id) return topic.learning_currency;
    }
    return kNothingPlayed;
}

}  // namespace zr
