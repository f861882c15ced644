#pragma once

// The student's bookmarked concept slides, on the device only, under
// user_mobile + "Bookmarks", grouped by subject. The concept slides check,
// add and remove through it; the bookmarks screen reads the same store.

#include <optional>
#include <string>

#include "core/UiServices.h"
#include "data/records/Bookmarks.h"
#include "data/records/ContentHandler.h"
#include "platform/Preferences.h"

namespace zr {

class GameManagerForGame;

class BookmarkStore {
  public:
    static constexpr const char* kAdded = "Bookmarked Concept!";
    static constexpr const char* kRemoved = "Removed Bookmark";
    // Shown when the stored bookmarks cannot be read and could not be set aside.
    static constexpr const char* kUnreadable = "Your bookmarks could not be read";

    BookmarkStore(IPreferences& prefs, GameManagerForGame& session, IMessages& messages);

    static std::string Key(const std::string& user_mobile) { return user_mobile + "Bookmarks"; }
    // Where an unreadable store is kept, so that a new bookmark never erases it.
    static std::string UnreadableKey(const std::string& user_mobile) {
        return Key(user_mobile) + " Unreadable";
    }

    // Bookmarked in the first entry of the session's subject.
    bool IsBookmarked(const ContentHandler::Concept& concept_);
    // Appends to the subject's entry (or a new one) and shows "Bookmarked Concept!".
    void Add(const ContentHandler::Concept& concept_);
    // Removes the first match from the subject's entry and shows "Removed
    // Bookmark"; nothing without a store.
    void Remove(const ContentHandler::Concept& concept_);

    // The stored wrapper; absent when there is none or it cannot be read.
    std::optional<BookmarkDataWrapper> Read();

  private:
    enum class Stored { None, Read, Unreadable };
    Stored Load(BookmarkDataWrapper& out);
    bool Write(const BookmarkDataWrapper& wrapper);
    std::string KeyNow() const;

    IPreferences& prefs_;
    GameManagerForGame& session_;
    IMessages& messages_;
};

}  // namespace zr
