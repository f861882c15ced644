// The home feed (greeting, quote, continue list, subject rail) and the
// subject page.

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_map>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "home/SubjectChapterScreen.h"
#include "platform/Log.h"
#include "sync/APIHandler.h"

namespace zr {

namespace {

// Builds the home feed and the subject page from the session's content and the student's progress.
// Each build fills component lists owned by the screen, then SyncLists copies their views into the
// screen's view, so the components remain the source and the view a snapshot. While building_ is
// above zero, component callbacks skip that copy, and the build does it once at the end. Presses
// come back as list positions, are checked against the current lists and lead to OpenChapter or a
// panel change.
std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes outside ASCII can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The lookup with -2 (every island and the revise island played) read as
// every island played.
int IslandsPlayed(APIHandler& api, const std::string& subject_id,
                  const ContentHandler::Chapter& chapter) {
    const int c = api.GetLastPlayedTopic(subject_id, chapter.chapter_id);
    return c == -2 ? static_cast<int>(chapter.topic.size()) : c;
}

// The student's chapters by subject and chapter id, as GetLastPlayedTopic
// finds them (the first subject of an id, its first chapter of an id), made
// once for a whole list instead of a scan of the record per chapter.
using PlayedIndex =
    std::unordered_map<std::string_view,
                       std::unordered_map<std::string_view, const MainUserData::Chapter*>>;

// The index holds views of the ids and pointers to the chapters inside `user`, so it must not be
// kept beyond a change to that record.
PlayedIndex IndexPlayed(const MainUserData::Root& user) {
    PlayedIndex index;
    for (const auto& subject : user.subjectDetails) {
        auto [at, added] = index.try_emplace(subject.subjectId);
        // A repeated subject id is skipped whole, so its chapters are not merged into the first
        // one's.
        if (!added) continue;
        for (const auto& chapter : subject.chapter) at->second.try_emplace(chapter.chapterId, &chapter);
    }
    return index;
}

// Null means the student has no record of this chapter, either because the subject or because the
// chapter is absent.
const MainUserData::Chapter* FindPlayed(const PlayedIndex& index, const std::string& subject_id,
                                        const std::string& chapter_id) {
    const auto subject = index.find(subject_id);
    if (subject == index.end()) return nullptr;
    const auto chapter = subject->second.find(chapter_id);
    return chapter == subject->second.end() ? nullptr : chapter->second;
}

}  // namespace

const std::vector<ImageDictionary>& DefaultSubjectIcons() {
    // Keys that occur inside others ("science" in "computer-science" and
    // "social-science") come after them.
    static const std::vector<ImageDictionary> kIcons = {
        {"computer", "computer.svg"},   {"social", "social.svg"},
        {"math", "maths.svg"},          {"physics", "physics.svg"},
        {"chemistry", "chemistry.svg"}, {"biology", "biology.svg"},
        {"science", "science.svg"},     {"evs", "science.svg"},
        {"english", "english.svg"},     {"hindi", "hindi.svg"},
        {"marathi", "hindi.svg"},       {"history", "history.svg"},
        {"geography", "geography.svg"}, {"civics", "civics.svg"},
        {"economics", "economics.svg"}, {"ai", "computer.svg"},
    };
    return kIcons;
}

// The pointer leads into subjectIcons and holds only until that list changes; null means that no
// key occurs in the slug.
const std::string* SubjectChapterScreen::IconFor(const std::string& slug) const {
    const std::string lowerSlug = Lower(slug);
    for (const auto& icon : subjectIcons) {
        // An empty key would be found in every slug and hide all the entries after it.
        if (icon.Key.empty()) continue;
        if (lowerSlug.find(Lower(icon.Key)) != std::string::npos) return &icon.sprite;
    }
    return nullptr;
}

// The result borrows the API handler and the session's user record instead of copying them, so it
// is meant for use during a build.
CardProgress SubjectChapterScreen::Progress() const {
    CardProgress progress;
    APIHandler* api = &s_.api;
    progress.GetLastPlayedTopic = [api](const std::string& subject_id,
                                        const std::string& chapter_id) {
        return api->GetLastPlayedTopic(subject_id, chapter_id);
    };
    progress.user = &s_.session.currentUserData;
    return progress;
}

// The element belongs to the screen and is destroyed by the next BuildContinueList, so callers
// should not hold on to the pointer.
const ContinueChapterSetter* SubjectChapterScreen::HomeContinueElement(size_t index) const {
    return index < homeContinue_.size() ? homeContinue_[index].get() : nullptr;
}

const ChapterCard* SubjectChapterScreen::ChapterCardAt(size_t index) const {
    return index < chapterCards_.size() ? chapterCards_[index].get() : nullptr;
}

// Both lists are refilled whichever one changed, which keeps view positions equal to component
// positions.
void SubjectChapterScreen::SyncLists() {
    auto& feed = view_.homeFeed.continueList;
    feed.clear();
    for (const auto& element : homeContinue_) feed.push_back(element->view());
    auto& chapters = view_.subjectPage.chapters;
    chapters.clear();
    for (const auto& card : chapterCards_) chapters.push_back(card->view());
}

// ---- home feed -------------------------------------------------------------------------

void SubjectChapterScreen::ShowHomeFeed() {
    auto& p = view_.panels;
    view_.homeFeed.greeting = Greeting(s_.clock.NowLocal().hour);
    p.feedScreen = true;
    p.profileScreen = p.dashboard = p.searchScreen = p.quizPreviewScreen = false;
    SetTabSilently(kLearnTab);
    view_.homeFeed.scroll.position = 1;
    // The position is 1 on each visit, so the raised serial is what tells the view to scroll up
    // again.
    ++view_.homeFeed.scroll.serial;
    std::string author;
    // GetQuote also fills `author`, so it has to run before the next line uses it.
    view_.homeFeed.quote = HelperScript::GetQuote(s_.clock.NowLocal().day, author);
    view_.homeFeed.quoteAuthor = "~" + author;
    BuildContinueList();
    BuildSubjectRail();
    carousel_.Open();
}

void SubjectChapterScreen::BuildContinueList() {
    ++building_;
    homeContinue_.clear();
    // Made once here and used only inside this loop, while the user record stays as it is.
    const auto played = IndexPlayed(s_.session.currentUserData);
    const auto& subjects = s_.session.currentContentData.content.subjects;
    for (size_t si = 0; si < subjects.size(); ++si) {
        const auto& subject = subjects[si];
        for (size_t ci = 0; ci < subject.chapter.size(); ++ci) {
            const auto& chapter = subject.chapter[ci];
            const int n = static_cast<int>(chapter.topic.size());
            int c = s_.api.LastPlayedTopic(FindPlayed(played, subject.subject_id, chapter.chapter_id));
            // With 5 topics, -2 becomes 5. The values -1 and 0 that remain are chapters without
            // progress to continue, and get no element.
            if (c == -2) c = n;  // every island and the revise island: every island played
            if (c == -1 || c == 0) continue;
            // With 6 topics the text is the first topic's name and "5 more islands". The check on
            // n also keeps front() away from an empty list.
            const std::string description =
                n > 0 ? HelperScript::CreateGenericText(chapter.topic.front().topic_name) + ",\n" +
                            std::to_string(n - 1) + " more islands"
                      : std::string();
            auto element = std::make_unique<ContinueChapterSetter>(s_.pictures, s_.images, [this] {
                // A cached picture shows while the list is built, which ends
                // with one copy of it: not one copy per element.
                if (building_ == 0) SyncLists();
                Changed();
            });
            // The total passed is one above the topic count: a chapter of 5 topics with all
            // islands played gives 5 and 6.
            element->SetContinueChapterElement(chapter, chapter.chapter_name, description,
                                               chapter.image_url, c, n + 1, false, false);
            // The name is the chapter's place within its subject, counted from 1 and including
            // skipped chapters, so two subjects can both yield "1".
            element->SetName(std::to_string(ci + 1));
            // The chapter is found again at the click: no copy of it per element.
            element->SetClickHandler([this, si, ci, id = chapter.chapter_id,
                                      subjectName = subject.subject_name] {
                const auto& now = s_.session.currentContentData.content.subjects;
                const ContentHandler::Chapter* target = nullptr;
                // The stored positions are only a shortcut, and the id confirms them. A feed
                // replaced since the build may be shorter or hold another chapter there, and then
                // the press is dropped with a warning.
                if (si < now.size() && ci < now[si].chapter.size() &&
                    now[si].chapter[ci].chapter_id == id) {
                    target = &now[si].chapter[ci];
                }
                if (!target) {
                    Log::Warning("Continue list: the chapter " + id + " is no longer in the feed");
                    return;
                }
                const ContentHandler::Chapter opened = *target;  // opening may replace the feed
                OpenChapter(opened, &subjectName, "kriv_home_continue_playing_cta", "", false);
            });
            homeContinue_.push_back(std::move(element));
        }
    }
    // Taken from the finished list, so the section disappears when no chapter has been started.
    view_.homeFeed.continueSectionVisible = !homeContinue_.empty();
    SyncLists();
    // Lowered only after the copy above; from then on a picture that arrives late makes its
    // element refresh the view itself.
    --building_;
}

void SubjectChapterScreen::BuildSubjectRail() {
    auto& rail = view_.homeFeed.subjectRail;
    rail.clear();
    for (const auto& subject : s_.session.currentContentData.content.subjects) {
        rail.push_back(SubjectCard::InitializeSubject(subject, IconFor(subject.slug),
                                                      s_.session.currentUserData));
    }
    // Runs on each rebuild, also when subjects exist, because it is what clears an earlier
    // empty-feed message.
    BuildEmptyFeed();
    TrackScreen("kriv_home_page_load");
}

void SubjectChapterScreen::HomeContinueClick(int index) {
    // A press can carry a position from a longer list shown before, so it is ignored when out of
    // range.
    if (index < 0 || static_cast<size_t>(index) >= homeContinue_.size()) return;
    homeContinue_[static_cast<size_t>(index)]->Click();
}

// ---- subject page ---------------------------------------------------------------------------

void SubjectChapterScreen::OnButtonClick(int caseDecider, const std::string& clickedName) {
    if (caseDecider != 2) {
        Log::Warning("OnButtonClick: nothing to do for case " + std::to_string(caseDecider));
        return;
    }
    // Must come before the panel change, since BuildSubjectPage takes the title, slug and id from
    // the session.
    SelectSubjectID(clickedName);
    Track("kriv_subjectcard_cta");
    ChangeScreen(HomePanel::subjectScreen, HomePanel::chapterSelectScreen);
}

void SubjectChapterScreen::BuildSubjectPage() {
    ++building_;
    auto& page = view_.subjectPage;
    // A fade from 0 to 0 in no time hides the chapter list at once. The old serial is read before
    // the request is replaced, so it keeps counting up.
    page.chapterListFade = {0, 0, 0, page.chapterListFade.serial + 1};
    page.continueList.clear();
    // Cleared and filled together with page.continueList: SubjectContinuePlay uses a position in
    // one to index the other.
    subjectContinueChapters_.clear();
    chapterCards_.clear();

    const auto& subjects = s_.session.currentContentData.content.subjects;
    const auto bySlug = std::find_if(subjects.begin(), subjects.end(), [&](const auto& subject) {
        return subject.slug == s_.session.currentSubjectSlug;
    });
    // The continue list finds its subject by slug, while the chapter cards below find theirs by
    // id. Either lookup can fail alone, and its part of the page is then empty.
    if (bySlug != subjects.end()) {
        subjectContinueSubjectName_ = bySlug->subject_name;
        int j = 0;
        for (const auto& chapter : bySlug->chapter) {
            // Counted before the skip, so the name keeps the chapter's real position: if only the
            // first and third are started, they are "1" and "3".
            ++j;
            const int c = IslandsPlayed(s_.api, bySlug->subject_id, chapter);
            if (c == -1 || c == 0) continue;
            auto element = SubjectContinueSetter::SetElement(
                chapter.chapter_name, c, static_cast<int>(chapter.topic.size()));
            element.name = std::to_string(j);
            page.continueList.push_back(std::move(element));
            subjectContinueChapters_.push_back(chapter);
        }
    } else {
        Log::Warning("Subject page: no subject with the slug " + s_.session.currentSubjectSlug);
    }
    page.continueVisible = !page.continueList.empty();
    // The heading moves by 336 units, from -110 to -446, to leave room for the continue list above
    // it.
    page.chapterListHeading =
        page.continueVisible ? AnchoredPosition{60, -446} : AnchoredPosition{60, -110};

    const auto byId = std::find_if(subjects.begin(), subjects.end(), [&](const auto& subject) {
        return subject.subject_id == s_.session.subjectID;
    });
    page.title = s_.session.currentSubjectName;
    // An unknown subject id gives "0 Chapters" and no cards.
    const size_t chapterCount = byId != subjects.end() ? byId->chapter.size() : 0;
    page.subtitle = std::to_string(chapterCount) + " Chapters";
    if (byId != subjects.end()) {
        const CardProgress progress = Progress();
        int position = 0;
        for (const auto& chapter : byId->chapter) {
            auto card = std::make_unique<ChapterCard>(s_.pictures, s_.images, [this] {
                if (building_ == 0) SyncLists();
                Changed();
            });
            // Positions count from 0 in the subject's chapter order, the same index that
            // LoadParticularChapter expects.
            card->UpdateContent(chapter, position++, progress);
            chapterCards_.push_back(std::move(card));
        }
    }
    SyncLists();
    // The list fades in over half a second, once its cards have been copied into the view.
    page.chapterListFade = {0, 1, 0.5, page.chapterListFade.serial + 1};
    page.chapterListScroll.position = 1;
    ++page.chapterListScroll.serial;
    --building_;
    TrackScreen("kriv_subject_page_load", SubjectProperties());
}

void SubjectChapterScreen::SubjectContinuePlay(int index) {
    if (index < 0 || static_cast<size_t>(index) >= subjectContinueChapters_.size()) return;
    // Chapter and name are copied because opening may rebuild the subject page, which clears the
    // list and resets the name.
    const ContentHandler::Chapter chapter = subjectContinueChapters_[static_cast<size_t>(index)];
    const std::string subjectName = subjectContinueSubjectName_;
    OpenChapter(chapter, &subjectName, "kriv_subject_page_continue_playing_cta", "", false);
}

}  // namespace zr
