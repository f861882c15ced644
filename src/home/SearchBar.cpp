/*
 * Matches a typed query against an index of normalised chapter and topic names, and fills a
 * reusable pool of result rows for the view. While the query is empty, the stored recent searches
 * take the rows instead. Both paths go through GenerateFoundResult, which applies the filters and
 * records beside each row what it opens, so that PressResult can go from a row position back to
 * the content. Filters have two states: the toggles in the sheet, and the applied set in filters_,
 * which is the one that decides what is listed. InitSearchBar has to load the filters before rows
 * are made.
 */
#include "home/SearchBar.h"

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "core/SegmentAnalytics.h"
#include "core/SoundPrefs.h"
#include "data/json/Utf8.h"
#include "platform/Log.h"

namespace zr {

namespace {

// Decodes one UTF-8 sequence at `i` (advancing it); a malformed byte is taken
// as itself, so that no text is lost.
uint32_t Decode(std::string_view s, size_t& i) {
    // Each path advances `i` by at least one byte, so a loop over the text ends even on broken
    // input. The caller must pass `i` below s.size().
    const auto b = static_cast<unsigned char>(s[i]);
    // The bounds test comes first, so a sequence cut off at the end of the text counts as
    // malformed and is not read past its end.
    auto cont = [&](size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto at = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    // Lead bytes C0 and C1 are left out because they could only spell ASCII in two bytes. For
    // example C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    if (b >= 0xC2 && b < 0xE0 && cont(1)) {
        const uint32_t cp = ((b & 0x1Fu) << 6) | at(1);
        i += 2;
        return cp;
    }
    if (b >= 0xE0 && b < 0xF0 && cont(1) && cont(2)) {
        const uint32_t cp = ((b & 0x0Fu) << 12) | (at(1) << 6) | at(2);
        i += 3;
        return cp;
    }
    if (b >= 0xF0 && b < 0xF5 && cont(1) && cont(2) && cont(3)) {
        const uint32_t cp = ((b & 0x07u) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
        i += 4;
        return cp;
    }
    ++i;
    return b;
}

// Lower case for the scripts with case that subject names use (Latin, Greek,
// Cyrillic); Devanagari and the rest have none.
uint32_t Lower(uint32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp < 0xC0) return cp;
    // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case. 0xDF
    // is already lower case and falls through unchanged.
    if (cp <= 0xDE && cp != 0xD7) return cp + 32;
    if (cp >= 0x100 && cp <= 0x17F) {
        // In most of this block the capital is the even code point and its small letter follows;
        // in these two runs the capital is the odd one. So 0x100 becomes 0x101, but 0x139 becomes
        // 0x13A.
        const bool oddUpper = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
        // These four have no single partner next to them, so the pairing by parity below would
        // turn them into an unrelated letter.
        if (cp == 0x130 || cp == 0x138 || cp == 0x149 || cp == 0x17F) return cp;
        if (cp == 0x178) return 0xFF;
        if (oddUpper) return (cp % 2 == 1) ? cp + 1 : cp;
        return (cp % 2 == 0) ? cp + 1 : cp;
    }
    // 0x3A2 is an unassigned gap in the Greek capitals.
    if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 32;
    if (cp >= 0x410 && cp <= 0x42F) return cp + 32;
    // The small forms of this row lie 80 further on, not 32: 0x401 becomes 0x451.
    if (cp >= 0x400 && cp <= 0x40F) return cp + 80;
    return cp;
}

// Used to trim the ends of a name only. Inside a name Normalise drops the plain space and keeps
// the other blanks.
bool IsBlank(uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 ||
           cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
           cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// Added to a preference key to hold text that could not be used. There is one such slot per key,
// so a later unreadable value replaces the earlier one.
const char* kUnreadableSuffix = " Unreadable";

}  // namespace

// The four services are held by reference and must outlive the search bar. The rows and targets_
// start at the same size and must stay so, because one index addresses both.
SearchBar::SearchBar(GameManagerForGame& session, IPreferences& prefs,
                     SegmentAnalytics& analytics, SoundPrefs& sounds, SearchOpeners openers)
    : session_(session),
      prefs_(prefs),
      analytics_(analytics),
      sounds_(sounds),
      openers_(std::move(openers)) {
    view_.searchedResults.resize(kInitialPool);
    targets_.resize(kInitialPool);
}

// Index entries and queries must both pass through here, or they would not compare equal. "  Light
// And Shadow " becomes "lightandshadow"; text with nothing but blanks becomes the empty string.
std::string SearchBar::Normalise(std::string_view text) {
    // Lower case, with the positions of the first and last non-blank.
    std::string lowered;
    lowered.reserve(text.size());
    size_t first = std::string::npos, endOfLast = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = Decode(text, i);
        const bool blank = IsBlank(cp);
        // Positions are taken in `lowered`, not in `text`, since a malformed byte can be written
        // back with a different length.
        if (!blank && first == std::string::npos) first = lowered.size();
        AppendUtf8(lowered, Lower(cp));
        if (!blank) endOfLast = lowered.size();
    }
    if (first == std::string::npos) return {};
    std::string out;
    out.reserve(endOfLast - first);
    for (size_t i = first; i < endOfLast; ++i) {
        // Working on bytes is fine here, because 0x20 does not occur inside a multi-byte UTF-8
        // sequence.
        if (lowered[i] != ' ') out += lowered[i];
    }
    return out;
}

// Board and grade are part of the key, so each syllabus of a user has its own recent list. The
// filter key has the mobile number only, so that choice is shared between them.
std::string SearchBar::RecentSearchKey() const {
    const auto& u = session_.currentUserData;
    return u.user_mobile + u.board_name + u.grade_name + "RecentSearch";
}

std::string SearchBar::FiltersKey() const {
    return session_.currentUserData.user_mobile + "Filters";
}

// ---- showing and searching ----------------------------------------------------

void SearchBar::BuildIndex() {
    index_.clear();
    islandPaths_.clear();
    subjectPaths_.clear();
    const auto& subjects = session_.currentContentData.content.subjects;
    // Address and count identify the subject list; UpdateSearchList compares them to see whether
    // the content was replaced.
    indexed_ = {subjects.data(), subjects.size()};
    islandPaths_.resize(subjects.size());
    for (uint32_t s = 0; s < subjects.size(); ++s) {
        const auto& subject = subjects[s];
        subjectPaths_.push_back(HelperScript::TakeFirstGivenNumberOfCharacterFromString(
            subject.subject_name, static_cast<int>(kPathCharacters)));
        islandPaths_[s].reserve(subject.chapter.size());
        for (uint32_t c = 0; c < subject.chapter.size(); ++c) {
            const auto& chapter = subject.chapter[c];
            // A chapter goes in just before its own topics, and the search walks the index in
            // order, so results follow the order of the content.
            index_.push_back({Normalise(chapter.chapter_name), true, s, c, 0});
            for (uint32_t t = 0; t < chapter.topic.size(); ++t) {
                index_.push_back({Normalise(chapter.topic[t].topic_name), false, s, c, t});
            }
            islandPaths_[s].push_back(HelperScript::TakeFirstGivenNumberOfCharacterFromString(
                subject.subject_name + " > " + chapter.chapter_name,
                static_cast<int>(kPathCharacters)));
        }
    }
}

void SearchBar::InitSearchBar() {
    // Done without looking at indexed_, so each showing of the panel starts from the current
    // names.
    BuildIndex();
    view_.filterScreen.visible = false;
    // Must come before the rows are made below, as GenerateFoundResult reads filters_.
    SaveLoadFilters(true);
    // SetQuery ignores text equal to the current query, so an already empty query needs the direct
    // call to get its recent list.
    if (!view_.searchInputField.empty()) {
        SetQuery("");
    } else {
        ShowRecentSearch();
    }
    analytics_.TrackScreen("kriv_search_page_load", analytics_.CommonWithUser());
}

void SearchBar::SetQuery(const std::string& text) {
    if (text == view_.searchInputField) return;
    view_.searchInputField = text;
    UpdateSearchList();
}

void SearchBar::UpdateSearchList() {
    ResetPool();
    if (view_.searchInputField.empty()) {
        ShowRecentSearch();
        return;
    }
    view_.showingRecent = false;
    const auto& content = session_.currentContentData.content.subjects;
    // Entries hold positions in the content, not copies of it. After a syllabus switch they could
    // point outside the new lists, so the index is rebuilt before it is used.
    if (indexed_ != std::pair<const void*, size_t>{content.data(), content.size()}) BuildIndex();
    const std::string query = Normalise(view_.searchInputField);
    const auto& subjects = session_.currentContentData.content.subjects;
    for (const Entry& e : index_) {
        // A plain substring test with the spaces gone, so a match may span words: "tand" finds
        // "Light And Shadow". A query of blanks only normalises to the empty string and matches
        // each entry.
        if (e.normalised.find(query) == std::string::npos) continue;
        const auto& chapter = subjects[e.subject].chapter[e.chapter];
        GenerateFoundResult(e.isChapter, e.subject, e.chapter,
                            e.isChapter ? chapter.chapter_name : chapter.topic[e.topic].topic_name,
                            false);
    }
    // Reads shownCount, so it has to follow the loop.
    Heading();
    Changed();
}

void SearchBar::Heading() {
    view_.searchResultText = view_.shownCount == 0
                                 ? std::string(kNoResult)
                                 : "Result Found : " + std::to_string(view_.shownCount);
}

// A readable stored list is used as it is, even when empty. A missing or unreadable one is
// replaced by a starter list, which is stored at once.
void SearchBar::ShowRecentSearch() {
    ResetPool();
    recentSearched_.clear();
    view_.searchResultText = kRecentHeading;
    view_.showingRecent = true;
    const std::string key = RecentSearchKey();
    bool loaded = false;
    if (auto stored = prefs_.GetString(key)) {
        auto list = FromJson<std::vector<Searches>>(*stored);
        if (list) {
            recentSearched_ = std::move(list).value();
            // Only the newest ones count.
            if (recentSearched_.size() > kMaxRecent) {
                // New searches are appended, so the oldest are at the front: of six stored entries
                // the first two go.
                recentSearched_.erase(recentSearched_.begin(),
                                      recentSearched_.end() - static_cast<long>(kMaxRecent));
            }
            loaded = true;
        } else {
            // Kept aside, so that nothing readable is lost; the list starts again.
            Log::Warning("The recent searches under " + key + " cannot be read (" + list.error() +
                         "); starting a new list");
            prefs_.SetString(key + kUnreadableSuffix, *stored);
        }
    }
    const auto& subjects = session_.currentContentData.content.subjects;
    if (!loaded) {
        // The starter list: the first islands of the content.
        for (const auto& subject : subjects) {
            for (const auto& chapter : subject.chapter) {
                for (const auto& topic : chapter.topic) {
                    // This leaves the innermost loop only. The outer loops run on, but add nothing
                    // more because the size stays at the limit.
                    if (recentSearched_.size() == kMaxRecent) break;
                    recentSearched_.push_back(
                        {false, subject.subject_id, chapter.chapter_id, topic.topic_name});
                }
            }
        }
        prefs_.SetString(key, ToJson(recentSearched_));
    }
    // Records carry ids, as positions differ between contents; here they are turned back into
    // positions. Rows come out oldest first.
    for (const auto& record : recentSearched_) {
        bool found = false;
        for (uint32_t s = 0; s < subjects.size() && !found; ++s) {
            if (subjects[s].subject_id != record.subjectID) continue;
            const auto& chapters = subjects[s].chapter;
            for (uint32_t c = 0; c < chapters.size(); ++c) {
                if (chapters[c].chapter_id != record.chapterID) continue;
                // The filters apply to recent searches too. A record they hide stays in
                // recentSearched_.
                GenerateFoundResult(record.isChapter, s, c, record.searchName, false);
                found = true;
                break;
            }
        }
        // One no longer in the loaded content (another syllabus) is kept but not shown.
    }
    Changed();
}

void SearchBar::GenerateFoundResult(bool isChapter, uint32_t subject, uint32_t chapter,
                                    const std::string& name, bool skipFilter) {
    // With bothIslandChapterFilter on, the other two toggles are not consulted.
    if (!skipFilter && !filters_.bothIslandChapterFilter) {
        if (isChapter ? !filters_.chapterFilter : !filters_.islandFilter) return;
    }
    // Taken before the references below, because growing the pool can move the rows and targets.
    const size_t i = GetObjectFromPool();
    auto& row = view_.searchedResults[i];
    row.visible = true;
    row.typeLabel = isChapter ? "CHAPTER" : "ISLAND";
    row.rootOfSearch = PathText(isChapter, subject, chapter);
    row.searchName = name;
    row.canPlay = true;
    auto& target = targets_[i];
    target.isChapter = isChapter;
    target.subject = subject;
    target.chapter = chapter;
    target.name = name;
}

// The reference may be to scratch_, which the next uncached call overwrites, so the caller must
// copy the text at once.
const std::string& SearchBar::PathText(bool isChapter, uint32_t subject, uint32_t chapter) {
    // ShowRecentSearch reads the content without rebuilding the index, so a position can lie
    // beyond the cached paths.
    if (subject < subjectPaths_.size() && chapter < islandPaths_[subject].size()) {
        return isChapter ? subjectPaths_[subject] : islandPaths_[subject][chapter];
    }
    // The content changed since the panel was shown: cut it now.
    const auto& s = session_.currentContentData.content.subjects[subject];
    scratch_ = HelperScript::TakeFirstGivenNumberOfCharacterFromString(
        isChapter ? s.subject_name : s.subject_name + " > " + s.chapter[chapter].chapter_name,
        static_cast<int>(kPathCharacters));
    return scratch_;
}

size_t SearchBar::GetObjectFromPool() {
    const auto i = static_cast<size_t>(view_.shownCount);
    // Both vectors grow together to keep row and target paired. With 50 rows in use, the next call
    // gets index 50.
    if (i == view_.searchedResults.size()) {
        view_.searchedResults.emplace_back();
        targets_.emplace_back();
    }
    ++view_.shownCount;
    return i;
}

// Rows are hidden but not removed, so their storage is reused. Old text stays in them, and
// shownCount alone says which rows count.
void SearchBar::ResetPool() {
    for (int32_t i = 0; i < view_.shownCount; ++i) {
        view_.searchedResults[static_cast<size_t>(i)].visible = false;
    }
    view_.shownCount = 0;
}

void SearchBar::PressResult(int index) {
    if (index < 0 || index >= view_.shownCount) return;
    // Copied, as is the chapter below, so the opener's arguments hold even if opening leads to a
    // new search or new content.
    const RowTarget target = targets_[static_cast<size_t>(index)];
    const auto& subjects = session_.currentContentData.content.subjects;
    // The content may have been replaced since the row was made, so its positions are checked
    // again.
    if (target.subject >= subjects.size() ||
        target.chapter >= subjects[target.subject].chapter.size()) {
        return;
    }
    const auto& subject = subjects[target.subject];
    const ContentHandler::Chapter chapter = subject.chapter[target.chapter];
    UpdateRecentSearchList({target.isChapter, subject.subject_id, chapter.chapter_id, target.name});
    sounds_.ButtonClickSound();
    // The session is set before the opener runs, so the opener finds it already on this chapter.
    session_.subjectID = subject.subject_id;
    session_.currentChapterID = chapter.chapter_id;
    session_.currentChapterName = chapter.chapter_name;
    // A feed whose chapters do not name their subject still opens the right one.
    const std::string subjectName =
        chapter.subject_name.empty() ? subject.subject_name : chapter.subject_name;
    if (target.isChapter) {
        if (openers_.OpenContinueChapterFromHomeScreen)
            openers_.OpenContinueChapterFromHomeScreen(chapter, subjectName);
    } else if (openers_.OpenContinueTopicFromHomeScreen) {
        openers_.OpenContinueTopicFromHomeScreen(chapter, subjectName, target.name);
    }
}

void SearchBar::UpdateRecentSearchList(const Searches& searched) {
    for (const auto& r : recentSearched_) {
        // A repeated search keeps its old place and nothing is written. With A, B, C, D stored,
        // pressing E leaves B, C, D, E; pressing B after that changes nothing.
        if (r == searched) return;
    }
    // The oldest goes once the list is full.
    if (recentSearched_.size() >= kMaxRecent) recentSearched_.erase(recentSearched_.begin());
    recentSearched_.push_back(searched);
    prefs_.SetString(RecentSearchKey(), ToJson(recentSearched_));
}

// ---- filters ------------------------------------------------------------------

void SearchBar::PageFilterClick() {
    view_.filterScreen.visible = true;
    Track("kriv_search_page_filter_cta");
    Changed();
}

// Exactly one toggle is left on, which is what SaveLoadFilters demands of a stored choice. Only
// the sheet changes; the results keep the applied filters until FilterSearch.
void SearchBar::SetFilter(int which) {
    if (which < 0 || which > 2) return;
    auto& f = view_.filterScreen;
    f.islandFilter = which == 0;
    f.chapterFilter = which == 1;
    f.bothIslandChapterFilter = which == 2;
    Changed();
}

void SearchBar::ClearFilter() {
    sounds_.ButtonClickSound();
    SetFilter(2);
}

void SearchBar::FilterSearch() {
    sounds_.ButtonClickSound();
    view_.filterScreen.visible = false;
    const auto& f = view_.filterScreen;
    // Must precede UpdateSearchList, which filters by filters_ and not by the toggles.
    filters_ = {f.islandFilter, f.chapterFilter, f.bothIslandChapterFilter};
    UpdateSearchList();
    Track("kriv_search_page_filter_apply", JsonObject()
                                               .Add("chapter_filter_state", filters_.chapterFilter)
                                               .Add("island_filter_state", filters_.islandFilter)
                                               .Add("chapter_island_filter_state",
                                                    filters_.bothIslandChapterFilter));
    SaveLoadFilters(false);
    Changed();
}

void SearchBar::CloseFilterSheet() {
    if (!view_.filterScreen.visible) return;
    view_.filterScreen = {false, filters_.islandFilter, filters_.chapterFilter,
                          filters_.bothIslandChapterFilter};
    Changed();
}

void SearchBar::SaveLoadFilters(bool loadFilterData) {
    const std::string key = FiltersKey();
    if (!loadFilterData) {
        prefs_.SetString(key, ToJson(filters_));
        return;
    }
    // Starts from the defaults, so a missing or unusable entry does not leave the previous user's
    // choice in force.
    filters_ = Filters{};
    if (auto stored = prefs_.GetString(key)) {
        auto f = FromJson<Filters>(*stored);
        const int on = f ? int{f->islandFilter} + int{f->chapterFilter} +
                               int{f->bothIslandChapterFilter}
                         : 0;
        // With none on, GenerateFoundResult would hide each row, and two on would be ambiguous.
        // Stored island and chapter together give 2 and are refused.
        if (f && on == 1) {
            filters_ = *f;
        } else {
            // Kept aside; chapters and islands are both listed until the next apply.
            Log::Warning("The search filters under " + key + " cannot be used (" +
                         (f ? std::string("not exactly one filter on") : f.error()) +
                         "); listing chapters and islands");
            prefs_.SetString(key + kUnreadableSuffix, *stored);
        }
    }
    // The toggles follow the applied filters. The listener is not called here; InitSearchBar
    // reaches it through the recent list.
    view_.filterScreen.islandFilter = filters_.islandFilter;
    view_.filterScreen.chapterFilter = filters_.chapterFilter;
    view_.filterScreen.bothIslandChapterFilter = filters_.bothIslandChapterFilter;
}

void SearchBar::Track(const std::string& name, const JsonObject& extra) {
    analytics_.TrackEvent(name, analytics_.Common().Append(extra).Append(analytics_.User()));
}

void SearchBar::Changed() {
    if (listener_) listener_();
}

}  // namespace zr
