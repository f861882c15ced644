#pragma once

// Quizzes (assessments): the list per grade, grouped by subject, and each
// quiz with its questions. The quizzes are data of the sample syllabus (a
// JSON array of quiz documents); each one is checked on loading by reading it
// as the application will, and served as written.

#include <string>
#include <vector>

#include "Context.h"
#include "data/records/QuizData.h"

namespace zr::devserver {

class Assessments {
  public:
    // Reads the quiz file; problems with single quizzes go to `warnings`.
    Assessments(const Context& context, const std::string& file,
                std::vector<std::string>& warnings);
    void Register(Router& router);
    size_t Count() const { return quizzes_.size(); }

  private:
    void Previews(const Request& req, Response& res) const;
    void Questions(const Request& req, Response& res) const;

    struct Quiz {
        QuizData::Root record;
        std::string text;  // served as written in the file
    };
    const Context& context_;
    std::vector<Quiz> quizzes_;
};

}  // namespace zr::devserver
