/*
 * Drives the bookmarks screen and its slide viewer. Open loads the user's bookmarks into
 * bookmarks_, makes a tab for each subject that has concepts and selects the first, which fills
 * the row list. Tabs and rows are plain view data, and Changed notifies the listener after they
 * are altered. tabEntries_ runs parallel to the tabs and gives each one's position in bookmarks_,
 * so both must be changed together. A deletion is applied by position to the loaded copy, the
 * stored text and the rows.
 */
#include "home/BookmarksPopulator.h"

#include <cctype>

#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "data/json/JsonObject.h"
#include "home/BookmarkStore.h"
#include "platform/Log.h"

namespace zr {

BookmarkLearnScreenUI* BookmarkLearnScreenUI::instance = nullptr;

// ---- slide viewer ------------------------------------------------------------------

BookmarkLearnScreenUI::BookmarkLearnScreenUI(std::string contentAssetsBase,
                                             BookmarkViewerView& view)
    : page_(std::move(contentAssetsBase)), view_(view) {
    // The older viewer lets go of its page; this one is the instance.
    if (instance) instance->SetWebView(nullptr);
    // A plain pointer without ownership; the destructor clears it.
    instance = this;
}

BookmarkLearnScreenUI::~BookmarkLearnScreenUI() {
    // A newer viewer may have taken over already. If A is built, then B, destroying A must leave
    // instance pointing at B.
    if (instance == this) instance = nullptr;
}

void BookmarkLearnScreenUI::StartDisplay(const ContentHandler::Concept& shown,
                                         std::string_view lang_pref) {
    // Concept and language are copied because a replay shows them again without being given them.
    concept_ = shown;
    lang_ = std::string(lang_pref);
    view_.visible = true;
    view_.title = BookmarksPopulator::TitleCase(shown.name);
    ++view_.loads;
    // The page can be without a web view, hence the check; the title and visible flag are set
    // either way.
    if (IWebView* view = page_.pageView()) view->SetVisible(true);
    page_.ShowConcept(concept_, lang_);
}

void BookmarkLearnScreenUI::ReplayBtnClickForLearnScreen() {
    view_.visible = true;
    // Counts every showing, replays included, so the number changes even when the same concept is
    // shown twice.
    ++view_.loads;
    if (IWebView* view = page_.pageView()) view->SetVisible(true);
    page_.ShowConcept(concept_, lang_);
}

void BookmarkLearnScreenUI::BackToBookmarkScreen() {
    // Pausing is a step of its own, taken while the page is still shown; the concept stays stored,
    // so a replay remains possible.
    page_.PauseMedia();
    if (IWebView* view = page_.pageView()) view->SetVisible(false);
    view_.visible = false;
}

// ---- screen ---------------------------------------------------------------------------

BookmarksPopulator::BookmarksPopulator(BookmarksServices services)
    : s_(std::move(services)), viewer_(s_.contentAssetsBase, view_.viewer) {}

BookmarksPopulator::~BookmarksPopulator() = default;

// Puts a capital on the first letter of each word and lowers the rest: "NEWTON'S 2ND law" becomes
// "Newton's 2nd Law". A digit also counts as part of a word, which keeps the "nd" small.
std::string BookmarksPopulator::TitleCase(std::string_view name) {
    std::string out(name);
    bool wordStart = true;
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters. They count as letters and are
        // left unchanged, since altering single bytes would break the character.
        const bool letter = std::isalpha(c) != 0 || c >= 0x80;
        if (c < 0x80) ch = static_cast<char>(std::tolower(c));
        if (letter && wordStart && c < 0x80) ch = static_cast<char>(std::toupper(c));
        // An apostrophe stays inside its word ("Newton's").
        wordStart = !(letter || std::isdigit(c) != 0 || ch == '\'');
    }
    return out;
}

// Only the concept name is put in title case; the chapter name appears as stored, on a line above
// it.
std::string BookmarksPopulator::RowTitle(const std::string& chapterName,
                                         const std::string& conceptName) {
    return "<b><cspace=-0.75>" + chapterName + ":</b></cspace>\n<size=85%><color=#8D8D8D>" +
           TitleCase(conceptName);
}

void BookmarksPopulator::Open() {
    // Must come before PopulateSubjects, which builds the tabs from bookmarks_ and chooses its
    // message by readable_.
    PullDataFromPrefs();
    Track("kriv_bookmarks_page_load", {}, true);
    PopulateSubjects();
    Changed();
}

void BookmarksPopulator::PullDataFromPrefs() {
    // Reset first, so a user without a store gets an empty, readable list and not the bookmarks
    // loaded before.
    bookmarks_ = {};
    readable_ = true;
    const auto key = BookmarkStore::Key(s_.session.currentUserData.user_mobile);
    const auto text = s_.prefs.GetString(key);
    if (!text) return;
    auto read = FromJson<BookmarkDataWrapper>(*text);
    if (!read) {
        // Left in the store as it is: nothing here writes over it.
        Log::Error("Stored bookmarks unreadable: " + read.error());
        readable_ = false;
        return;
    }
    bookmarks_ = std::move(read).value();
}

void BookmarksPopulator::PopulateSubjects() {
    view_.tabs.clear();
    tabEntries_.clear();
    CleanConceptList();
    for (size_t i = 0; i < bookmarks_.bookmarks.size(); ++i) {
        const auto& entry = bookmarks_.bookmarks[i];
        if (entry.concepts.empty()) continue;
        SubjectBookmarkView tab;
        tab.title = entry.subjectName;
        view_.tabs.push_back(tab);
        // Subjects without concepts are skipped, so tab and entry numbers can differ: if entry 0
        // is empty and entry 1 is not, tab 0 maps to 1.
        tabEntries_.push_back(i);
        SetState(static_cast<int>(view_.tabs.size()) - 1, false);
    }
    view_.noBookmarksVisible = view_.tabs.empty();
    view_.noBookmarksText =
        view_.tabs.empty() ? (readable_ ? kNoBookmarks : kUnreadable) : std::string();
    // All tabs were created off, so this call is not stopped by the check for a tab that is
    // already on.
    if (!view_.tabs.empty()) OnValueChange(0, true);
}

void BookmarksPopulator::SetState(int tab, bool isActive) {
    auto& t = view_.tabs[static_cast<size_t>(tab)];
    t.isOn = isActive;
    // The active tab cannot be pressed, so a press cannot switch it off and leave no tab selected.
    t.interactable = !isActive;
    t.titleColor = isActive ? kActiveTitle : kInactiveTitle;
    t.backgroundColor = isActive ? kActiveBackground : kInactiveBackground;
}

// Switches a tab on or off. Switching on first calls itself to switch the old tab off, which
// clears the rows and notifies the listener; the listener can therefore see a moment with no tab
// on and no rows.
void BookmarksPopulator::OnValueChange(int tab, bool value) {
    if (tab < 0 || static_cast<size_t>(tab) >= view_.tabs.size()) return;
    if (value) {
        if (view_.tabs[static_cast<size_t>(tab)].isOn) return;  // cannot be pressed again
        // One tab of the group is on at a time.
        for (size_t i = 0; i < view_.tabs.size(); ++i) {
            if (view_.tabs[i].isOn && static_cast<int>(i) != tab) {
                OnValueChange(static_cast<int>(i), false);
            }
        }
        SetState(tab, true);
        const auto& entry = bookmarks_.bookmarks[tabEntries_[static_cast<size_t>(tab)]];
        OnBookmarkSubjectClick(entry.concepts, view_.tabs[static_cast<size_t>(tab)].title);
    } else {
        SetState(tab, false);
        CleanConceptList();
    }
    Changed();
}

void BookmarksPopulator::OnBookmarkSubjectClick(const std::vector<BookmarkedConcept>& concepts,
                                                const std::string& subjectName) {
    view_.conceptList.clear();
    for (size_t i = 0; i < concepts.size(); ++i) {
        const auto& c = concepts[i];
        ConceptBookmarkView row;
        row.title = RowTitle(c.chapterName, c.concept_.name);
        row.chapterName = c.chapterName;
        row.conceptName = TitleCase(c.concept_.name);
        // The number shown counts from 1 while index counts from 0: the first row has index 0 and
        // shows "1.".
        row.numberText = std::to_string(i + 1) + ".";
        row.index = static_cast<int32_t>(i);
        view_.conceptList.push_back(std::move(row));
    }
    Track("kriv_bookmark_subject_tab_selected", JsonObject().Add("subject_selected", subjectName));
}

void BookmarksPopulator::CleanConceptList() {
    view_.conceptList.clear();
}

// Points into bookmarks_, so the result is valid only until the bookmarks are loaded again. Null
// when no tab is on.
BookmarkData* BookmarksPopulator::ActiveEntry() {
    for (size_t t = 0; t < view_.tabs.size(); ++t) {
        // The tab's own entry: two subjects may carry the same name.
        if (view_.tabs[t].isOn) return &bookmarks_.bookmarks[tabEntries_[t]];
    }
    return nullptr;
}

void BookmarksPopulator::DeleteConceptFromBookmarks(int index) {
    BookmarkData* entry = ActiveEntry();
    // The index is checked against both the concepts and the rows, since it is used to erase from
    // each.
    if (!entry || index < 0 || static_cast<size_t>(index) >= entry->concepts.size() ||
        static_cast<size_t>(index) >= view_.conceptList.size()) {
        return;
    }
    const auto& concept_ = entry->concepts[static_cast<size_t>(index)].concept_;
    // Tracked before the erase, because concept_ refers to an element of the list and would no
    // longer name the deleted slide afterwards.
    Track("kriv_bookmark_delete",
          JsonObject().Add("slide_id", concept_.concept_id).Add("slide_name", concept_.name));
    const std::string slug = entry->subjectSlug;
    entry->concepts.erase(entry->concepts.begin() + index);
    RemoveLocally(slug, index);
    // Has to run while the deleted row is still in the list, as it renumbers from the row after
    // it.
    UpdateConceptIndexes(index);
    view_.conceptList.erase(view_.conceptList.begin() + index);

    if (entry->concepts.empty()) {
        // The subject's tab goes; the first one left is shown.
        for (size_t t = 0; t < view_.tabs.size(); ++t) {
            if (!view_.tabs[t].isOn) continue;
            // Tab and mapping go together. The emptied entry itself stays in bookmarks_, so the
            // positions held by the other tabs remain right.
            view_.tabs.erase(view_.tabs.begin() + static_cast<std::ptrdiff_t>(t));
            tabEntries_.erase(tabEntries_.begin() + static_cast<std::ptrdiff_t>(t));
            break;
        }
        CleanConceptList();
        if (view_.tabs.empty()) {
            view_.noBookmarksVisible = true;
            view_.noBookmarksText = kNoBookmarks;
        } else {
            // The active tab has just been removed, so none is on and the first one left can be
            // selected, which fills the rows again.
            OnValueChange(0, true);
        }
    }
    Changed();
}

// Repeats the deletion in the stored text, which is read anew and not replaced by bookmarks_. The
// position fits as long as the stored entry has the same order as the loaded one.
void BookmarksPopulator::RemoveLocally(const std::string& subjectSlug, int index) {
    const auto key = BookmarkStore::Key(s_.session.currentUserData.user_mobile);
    const auto text = s_.prefs.GetString(key);
    if (!text) return;
    auto stored = FromJson<BookmarkDataWrapper>(*text);
    if (!stored) {
        Log::Error("Stored bookmarks unreadable, left as they are: " + stored.error());
        return;
    }
    for (auto& entry : stored->bookmarks) {
        if (entry.subjectSlug != subjectSlug) continue;
        // If the stored entry is shorter than expected, nothing is erased or written.
        if (static_cast<size_t>(index) < entry.concepts.size()) {
            entry.concepts.erase(entry.concepts.begin() + index);
            s_.prefs.SetString(key, ToJson(*stored));
        }
        return;
    }
}

// Moves the rows after the deleted one up by one. Deleting index 1 of three rows turns the last
// from index 2, "3.", into index 1, "2.".
void BookmarksPopulator::UpdateConceptIndexes(int index) {
    for (size_t i = static_cast<size_t>(index) + 1; i < view_.conceptList.size(); ++i) {
        auto& row = view_.conceptList[i];
        row.index -= 1;
        row.numberText = std::to_string(row.index + 1) + ".";
    }
}

void BookmarksPopulator::SetUpBookmarkScene(int index) {
    BookmarkData* entry = ActiveEntry();
    if (!entry || index < 0 || static_cast<size_t>(index) >= entry->concepts.size()) return;
    const auto& concept_ = entry->concepts[static_cast<size_t>(index)].concept_;
    Track("kriv_bookmark_cta",
          JsonObject().Add("slide_id", concept_.concept_id).Add("slide_name", concept_.name));
    // The session receives a copy of the concept, so it outlasts a later deletion from the list.
    s_.session.bookmarkConceptData = concept_;
    viewer_.StartDisplay(concept_, s_.session.currentUserData.lang_pref);
    Changed();
}

void BookmarksPopulator::ReplayBtnClickForLearnScreen() {
    viewer_.ReplayBtnClickForLearnScreen();
    Changed();
}

void BookmarksPopulator::BackToBookmarkScreen() {
    viewer_.BackToBookmarkScreen();
    Changed();
}

void BookmarksPopulator::BackButtonClick() {
    Track("kriv_bookmarks_page_back", {});
    // Closes an open viewer first, so its media is paused and its page hidden before the scene
    // changes.
    if (view_.viewer.visible) viewer_.BackToBookmarkScreen();
    s_.navigator.ChangeScene(SceneName::SubjectChapterScreen, false);
}

// Joins the common properties, those of the event and those of the user, in that order; screen
// selects a screen view instead of an event.
void BookmarksPopulator::Track(const std::string& name, const JsonObject& extra, bool screen) {
    const JsonObject properties = s_.analytics.Common().Append(extra).Append(s_.analytics.User());
    if (screen) {
        s_.analytics.TrackScreen(name, properties);
    } else {
        s_.analytics.TrackEvent(name, properties);
    }
}

void BookmarksPopulator::Changed() {
    if (listener_) listener_();
}

}  // namespace zr
