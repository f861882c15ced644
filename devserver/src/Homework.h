#pragma once

// Homework set by the school's teachers, made from the sample syllabus: per
// board, grade and language a chapter assignment and an assignment of single
// islands, due a few days after the current day.

#include "Context.h"

namespace zr::devserver {

class Homework {
  public:
    explicit Homework(const Context& context) : context_(context) {}
    void Register(Router& router);

  private:
    void List(const Request& req, Response& res) const;

    const Context& context_;
};

}  // namespace zr::devserver
