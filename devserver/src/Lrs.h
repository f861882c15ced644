#pragma once

// The learning-record store: insert-records takes one statement or an array
// (island, treasure and quiz statements) and keeps each distinct statement
// once; lrs answers a student's island and treasure statements.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Context.h"
#include "Json.h"
#include "Progress.h"

namespace zr::devserver {

// A statement that passed the checks, ready to store.
struct CheckedStatement {
    std::string digest;  // identity: the same statement sent again has the same digest
    std::string actorId;
    std::string verb;
    std::string kind;  // learn_object_type
    std::string board;
    std::string grade;
    std::string body;  // minified JSON as received
    // The statement read once, on arrival, for the progress it adds to.
    std::shared_ptr<const MainSavedData::Root> main;
    std::shared_ptr<const QuizSaveData::Root> quiz;
};

// Checks one statement; absent with `error` set when it is not acceptable.
std::optional<CheckedStatement> CheckStatement(dom::element element, std::string& error);

class Store;
class StatementWriter;

class Lrs {
  public:
    Lrs(const Context& context, Store& store, StatementWriter& writer)
        : context_(context), store_(store), writer_(writer) {}
    void Register(Router& router);

  private:
    void Insert(const Request& req, Reply reply);
    void History(const Request& req, Response& res);
    void TestList(const Request& req, Response& res);

    const Context& context_;
    Store& store_;
    StatementWriter& writer_;
};

}  // namespace zr::devserver
