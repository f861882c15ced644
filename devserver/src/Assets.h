#pragma once

// Content assets under the assets base: concept videos (with byte ranges,
// which the web view's video player needs), the syllabus pictures, a
// generated picture per chapter and the school's logo. Also the small pages:
// the store page, and on the plain-HTTP port the connectivity probe (204) and
// the reachability page.

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Context.h"

namespace zr::devserver {

// A simple, friendly picture for a chapter: its subject's colour, the
// subject's and the chapter's names.
std::string ChapterPicture(std::string_view chapterName, std::string_view subjectName,
                           std::string_view subjectSlug);

class Assets {
  public:
    // `videoFolder` holds the <topic-slug>.webm files.
    Assets(const Context& context, const std::string& videoFolder,
           std::vector<std::string>& warnings);
    void Register(Router& router);
    size_t VideoCount() const { return videos_.size(); }

    // The plain-HTTP routes.
    static void RegisterProbe(Router& router);

  private:
    void Serve(const Request& req, Response& res) const;
    void Store(const Request& req, Response& res) const;

    const Context& context_;
    std::map<std::string, std::string> videos_;  // file name → bytes
    // (ref_id, concept_id, lang) → video file name, from the syllabus
    std::map<std::tuple<std::string, std::string, std::string>, std::string> conceptVideos_;
    std::map<std::string, std::string> chapterPictures_;  // "<lang>/<slug>.svg" → SVG
    std::string logo_;
};

}  // namespace zr::devserver
