/*
 * Keeps bookmarks as one JSON text per user in the preferences. Every operation loads the whole
 * text, and a change writes it back whole, so no copy is held between calls. User, subject and
 * chapter come from the session at the moment of the call, so the session must already point at
 * the slide's subject.
 */
#include "home/BookmarkStore.h"

#include <algorithm>

#include "core/GameManagerForGame.h"
#include "data/json/Record.h"
#include "platform/Log.h"

namespace zr {

BookmarkStore::BookmarkStore(IPreferences& prefs, GameManagerForGame& session, IMessages& messages)
    : prefs_(prefs), session_(session), messages_(messages) {}

std::string BookmarkStore::KeyNow() const {
    return Key(session_.currentUserData.user_mobile);
}

// Separates a missing store from an unreadable one, because Add may start afresh on the first but
// must rescue the second. out is assigned only on Read.
BookmarkStore::Stored BookmarkStore::Load(BookmarkDataWrapper& out) {
    const auto text = prefs_.GetString(KeyNow());
    if (!text) return Stored::None;
    auto read = FromJson<BookmarkDataWrapper>(*text);
    if (!read) {
        Log::Error("Stored bookmarks unreadable: " + read.error());
        return Stored::Unreadable;
    }
    out = std::move(read).value();
    return Stored::Read;
}

std::optional<BookmarkDataWrapper> BookmarkStore::Read() {
    BookmarkDataWrapper w;
    if (Load(w) != Stored::Read) return std::nullopt;
    return w;
}

bool BookmarkStore::Write(const BookmarkDataWrapper& wrapper) {
    return prefs_.SetString(KeyNow(), ToJson(wrapper));
}

bool BookmarkStore::IsBookmarked(const ContentHandler::Concept& concept_) {
    BookmarkDataWrapper w;
    if (Load(w) != Stored::Read) return false;
    for (const auto& entry : w.bookmarks) {
        // Only the first entry with this slug counts, the same one that Add and Remove change.
        if (entry.subjectSlug != session_.currentSubjectSlug) continue;
        return std::any_of(entry.concepts.begin(), entry.concepts.end(), [&](const auto& c) {
            return c.concept_.concept_id == concept_.concept_id;
        });
    }
    return false;
}

void BookmarkStore::Add(const ContentHandler::Concept& concept_) {
    BookmarkDataWrapper w;
    if (Load(w) == Stored::Unreadable) {
        // Kept aside rather than overwritten; the new store starts empty.
        const auto& mobile = session_.currentUserData.user_mobile;
        // Load does not hand out the raw text, so it is fetched again. The copy must succeed
        // before anything is written, or the old bookmarks would be lost.
        const auto text = prefs_.GetString(KeyNow());
        if (!text || !prefs_.SetString(UnreadableKey(mobile), *text)) {
            messages_.ShowErrorPopup(kUnreadable, false, 3, true);
            return;
        }
        w = {};
    }
    BookmarkedConcept added{concept_, session_.currentChapterName};
    auto entry = std::find_if(w.bookmarks.begin(), w.bookmarks.end(), [&](const auto& e) {
        return e.subjectSlug == session_.currentSubjectSlug;
    });
    if (entry != w.bookmarks.end()) {
        entry->concepts.push_back(std::move(added));
    } else {
        w.bookmarks.push_back(
            {session_.currentSubjectName, session_.currentSubjectSlug, {std::move(added)}});
    }
    // A failed write shows no message, so the student is not told that the bookmark was kept.
    if (!Write(w)) return;
    messages_.ShowErrorPopup(kAdded, false, 3, true);
}

void BookmarkStore::Remove(const ContentHandler::Concept& concept_) {
    BookmarkDataWrapper w;
    if (Load(w) != Stored::Read) return;
    auto entry = std::find_if(w.bookmarks.begin(), w.bookmarks.end(), [&](const auto& e) {
        return e.subjectSlug == session_.currentSubjectSlug;
    });
    if (entry != w.bookmarks.end()) {
        auto& list = entry->concepts;
        auto found = std::find_if(list.begin(), list.end(), [&](const auto& c) {
            return c.concept_.concept_id == concept_.concept_id;
        });
        // An entry left without concepts stays in the store; the bookmarks screen gives it no tab.
        if (found != list.end()) list.erase(found);
    }
    if (!Write(w)) return;
    messages_.ShowErrorPopup(kRemoved, false, 3, true);
}

}  // namespace zr
