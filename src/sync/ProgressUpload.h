#pragma once

// Where finished rounds and quizzes are handed for sending to the
// learning-record store. The API client implements both; it decides what
// happens offline (both kinds are kept on the device and sent later).

#include "data/records/MainSavedData.h"
#include "data/records/QuizData.h"

namespace zr {

class IProgressUpload {
  public:
    virtual ~IProgressUpload() = default;
    // One island or treasure statement, already stored on the device.
    virtual void SaveDataToServer(const MainSavedData::Root& root) = 0;
};

class IQuizUpload {
  public:
    virtual ~IQuizUpload() = default;
    virtual void WriteQuizDataToServer(const QuizSaveData::Root& dataToBeSaved) = 0;
};

}  // namespace zr
