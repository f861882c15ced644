#pragma once

// The sample syllabus committed as data: index files naming, per board, grade
// and language, the subjects and their chapters, one file per chapter and
// language, and the pictures the chapters refer to. Loaded once at start-up;
// read-only afterwards, so the request threads share it without a lock.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/records/ContentHandler.h"

namespace zr::devserver {

struct SyllabusSubject {
    std::string subject_id;
    std::string subject_name;
    std::string slug;
    std::string blob_id;
    std::vector<std::string> chapters;  // chapter slugs, in display order
};

struct SyllabusEntry {
    std::string board;
    std::string grade;
    std::string lang;
    std::vector<SyllabusSubject> subjects;
};

bool IsPrimaryGrade(std::string_view grade);

class Syllabus {
  public:
    // Reads `folder` (index.json and every index-*.json merged, chapters/<lang>/,
    // pictures/). Problems with single files are added to `warnings` and the
    // file is left out; a missing folder gives an empty syllabus.
    static Syllabus Load(const std::string& folder, std::vector<std::string>& warnings);

    const std::vector<SyllabusEntry>& Entries() const { return entries_; }
    const SyllabusEntry* Find(std::string_view board, std::string_view grade,
                              std::string_view lang) const;
    const ContentHandler::Chapter* Chapter(std::string_view lang, std::string_view slug) const;
    // Every chapter, by language and slug.
    const std::map<std::pair<std::string, std::string>, ContentHandler::Chapter>& Chapters() const {
        return chapters_;
    }
    // The grade names whose index entries list the chapter (any language).
    std::vector<std::string> GradesOf(std::string_view slug) const;
    // SVG text by file name ("<name>.svg").
    const std::map<std::string, std::string>& Pictures() const { return pictures_; }
    // Changes whenever any loaded file changes.
    const std::string& Version() const { return version_; }

  private:
    std::vector<SyllabusEntry> entries_;
    std::map<std::pair<std::string, std::string>, ContentHandler::Chapter> chapters_;
    std::map<std::string, std::string> pictures_;
    std::string version_;
};

}  // namespace zr::devserver
