#pragma once

// The leaderboard (/leaderboardapp, unsigned as the application sends it):
// the students of one school, board and grade ranked by knowledge wealth.

#include "Context.h"
#include "Progress.h"

namespace zr::devserver {

class Leaderboard {
  public:
    Leaderboard(const Context& context, ProgressCache& progress)
        : context_(context), progress_(progress) {}
    void Register(Router& router);

  private:
    void Post(const Request& req, Response& res);

    const Context& context_;
    ProgressCache& progress_;
};

}  // namespace zr::devserver
