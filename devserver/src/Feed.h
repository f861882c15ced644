#pragma once

// The content service: the feed of one board, grade and language (subjects,
// chapters and topics, no concepts), and whole chapters. Primary grades ("1"
// to "5") are served on the -primary paths only, the others on the plain ones.
// Every answer is built once at start-up.

#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "Context.h"
#include "Syllabus.h"

namespace zr::devserver {

// The address of the generated picture of a chapter.
std::string ChapterImageUrl(const std::string& assetsBase, std::string_view lang,
                            std::string_view slug);

// `{ASSETS}` in picture fields (and in slide HTML) becomes the assets base.
ContentHandler::Chapter WithAssetAddresses(ContentHandler::Chapter chapter,
                                           const std::string& assetsBase, std::string_view lang);

class Feed {
  public:
    explicit Feed(const Context& context);
    void Register(Router& router);

  private:
    void Learning(bool primary, const Request& req, Response& res) const;
    void Chapter(bool primary, const Request& req, Response& res) const;

    const Context& context_;
    std::map<std::tuple<std::string, std::string, std::string>, std::string> feeds_;
    std::map<std::pair<std::string, std::string>, std::string> chapters_;
};

}  // namespace zr::devserver
