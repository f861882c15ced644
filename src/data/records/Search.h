#pragma once

// What the search panel keeps between runs: the recent searches (a JSON array
// of Searches, per mobile number, board and grade) and the filter choice (per
// mobile number).

#include <string>

#include "data/json/Record.h"

// The search panel (`SearchBar`, src/home) names them SearchBar::Searches and
// SearchBar::Filters.
namespace zr::SearchRecords {

struct Searches {
    bool isChapter = false;
    std::string subjectID;
    std::string chapterID;
    std::string searchName;
    bool operator==(const Searches&) const = default;
    ZR_FIELDS(Searches, ZR_F(isChapter), ZR_F(subjectID), ZR_F(chapterID), ZR_F(searchName))
};

// Exactly one is on; with nothing stored, both chapters and islands are listed.
struct Filters {
    bool islandFilter = false;
    bool chapterFilter = false;
    bool bothIslandChapterFilter = true;
    bool operator==(const Filters&) const = default;
    ZR_FIELDS(Filters, ZR_F(islandFilter), ZR_F(chapterFilter), ZR_F(bothIslandChapterFilter))
};

}  // namespace zr::SearchRecords
