#pragma once

// What the quiz screens use; everything outlives them.

#include "core/UiServices.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "sync/ProgressUpload.h"

namespace zr {

class APIHandler;
class GameManagerForGame;
class SegmentAnalytics;

struct QuizServices {
    GameManagerForGame& session;
    APIHandler& api;
    SegmentAnalytics& analytics;
    INavigator& navigator;
    IMessages& messages;
    IScheduler& scheduler;
    IClock& clock;
    IPreferences& prefs;
    IQuizUpload& upload;
};

}  // namespace zr
