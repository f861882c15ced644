#pragma once

// Shared by the engine's tests: a recording upload and golden JSON files.

#include <string>
#include <vector>

#include "sync/ProgressUpload.h"

namespace zr::test {

class RecordingUpload : public IProgressUpload {
  public:
    void SaveDataToServer(const MainSavedData::Root& root) override { sent.push_back(root); }
    std::vector<MainSavedData::Root> sent;
};

// JSON without the whitespace outside strings: golden files are
// pretty-printed for review, and only order and values are compared.
std::string Minified(const std::string& json);

// The minified text of tests/data/engine/<name>; a missing file fails the test.
std::string Golden(const std::string& name);

}  // namespace zr::test
