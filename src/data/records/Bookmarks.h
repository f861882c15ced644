#pragma once

// The bookmarked concept slides of one student, grouped by subject. Kept on
// the device only, under user_mobile + "Bookmarks".

#include <string>
#include <vector>

#include "data/json/Record.h"
#include "data/records/ContentHandler.h"

namespace zr {

struct BookmarkedConcept {
    ContentHandler::Concept concept_;  // JSON key "concept": the whole slide, questions included
    std::string chapterName;
    bool operator==(const BookmarkedConcept&) const = default;
    ZR_FIELDS(BookmarkedConcept, ZR_FK(concept_, "concept"), ZR_F(chapterName))
};

struct BookmarkData {
    std::string subjectName;
    std::string subjectSlug;                  // entries are matched by this
    std::vector<BookmarkedConcept> concepts;  // oldest first
    bool operator==(const BookmarkData&) const = default;
    ZR_FIELDS(BookmarkData, ZR_F(subjectName), ZR_F(subjectSlug), ZR_F(concepts))
};

struct BookmarkDataWrapper {
    std::vector<BookmarkData> bookmarks;  // in the order subjects were first bookmarked
    bool operator==(const BookmarkDataWrapper&) const = default;
    ZR_FIELDS(BookmarkDataWrapper, ZR_F(bookmarks))
};

}  // namespace zr
