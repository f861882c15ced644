// Homework, leaderboard and quiz downloads.

#include "core/GameManagerForGame.h"
#include "data/TextCleanup.h"
#include "data/records/Homework.h"
#include "data/records/Leaderboard.h"
#include "platform/Log.h"
#include "sync/APIHandler.h"

namespace zr {

// Downloads homework, the leaderboard, the quiz list and single quizzes into session_, by one
// path: send, check the response, parse, move the result into the session, then tell the caller.
// The session is written before the callback or listener runs, so these can read the new data
// there, and a failed download leaves the earlier data in place. Homework and quizzes cover the
// wait with the downloading overlay and take callbacks per call; the leaderboard shows no overlay
// and uses listeners held by the handler.
void APIHandler::GetStudentHomework(std::function<void()> shown, std::function<void()> failed) {
    services_.overlays.ShowDownloadingScreen();
    Send(HomeworkRequest(), [this, shown = std::move(shown),
                             failed = std::move(failed)](HttpResponse response) {
        if (!response.ok) {
            Log::Error("GetStudentHomework error " + response.error);
            services_.overlays.HideDownloadingScreen();
            if (failed) failed();
            return;
        }
        auto homework = FromJson<Homework::Root>(ReplaceNullWithEmptyQuotes(response.body));
        if (!homework) {
            Log::Error("The homework cannot be read: " + homework.error());
            services_.overlays.HideDownloadingScreen();
            if (failed) failed();
            return;
        }
        session_.currentHomeworkData = std::move(homework).value();
        // The statusCode is only logged: `shown` runs for any answer that can be parsed, so the
        // caller has to look at the code itself.
        Log::Info("GetStudentHomework statusCode " +
                  std::to_string(session_.currentHomeworkData.statusCode));
        // Runs while the overlay is still up, so the screen is filled before it is uncovered. The
        // quiz downloads hide the overlay first.
        if (shown) shown();
        services_.overlays.HideDownloadingScreen();
    });
}

void APIHandler::GettingStudentLeaderboard() {
    // One request at a time. A call made during the wait is dropped, and the listeners run once,
    // for the request already out.
    if (isLeaderBoardAPIWaiting) return;
    isLeaderBoardAPIWaiting = true;
    Send(LeaderboardRequest(), [this](HttpResponse response) {
        // Cleared before any listener runs, on success and failure alike, so that a listener can
        // ask for the leaderboard again at once.
        isLeaderBoardAPIWaiting = false;
        auto failed = [this] {
            if (OnLeaderboardFailed) {
                // Called through a copy, which stays alive if the listener replaces or clears
                // OnLeaderboardFailed while it runs.
                auto listener = OnLeaderboardFailed;
                listener();
            }
        };
        if (!response.ok) {
            Log::Error("GettingStudentLeaderboard error " + response.error);
            return failed();
        }
        auto board = FromJson<LeaderboardHandler::Root>(ReplaceNullWithEmptyQuotes(response.body));
        if (!board) {
            Log::Error("The leaderboard cannot be read: " + board.error());
            return failed();
        }
        // A parsed answer can still be a refusal; the earlier board is then kept.
        if (board->status != "success") {
            Log::Warning("The leaderboard answered with status " + board->status);
            return failed();
        }
        session_.leaderboradData = std::move(board).value();
        if (OnLeaderboardData) {
            auto listener = OnLeaderboardData;
            listener();
        }
    });
}

// `rendered` runs only when the list is in the session; on failure the overlay goes and the error
// is logged. GetQuizData() treats `loaded` the same way.
void APIHandler::GetQuizPreviews(std::function<void()> rendered) {
    services_.overlays.ShowDownloadingScreen();
    Send(QuizPreviewsRequest(), [this, rendered = std::move(rendered)](HttpResponse response) {
        if (!response.ok) {
            Log::Error("GetQuizPreviews error " + response.error);
            services_.overlays.HideDownloadingScreen();
            return;
        }
        Log::Debug(response.body);
        auto previews = FromJson<QuizPreviewData::Root>(CreateGenericText(response.body));
        if (!previews) {
            Log::Error("The quiz list cannot be read: " + previews.error());
            services_.overlays.HideDownloadingScreen();
            return;
        }
        session_.quizPreviewData = std::move(previews).value();
        services_.overlays.HideDownloadingScreen();
        if (rendered) rendered();
    });
}

void APIHandler::GetQuizData(const std::string& assessmentID, std::function<void()> loaded) {
    services_.overlays.ShowDownloadingScreen();
    Send(QuizDataRequest(assessmentID), [this, loaded = std::move(loaded)](HttpResponse response) {
        if (!response.ok) {
            Log::Error("GetQuizData error " + response.error);
            services_.overlays.HideDownloadingScreen();
            return;
        }
        auto quiz = FromJson<QuizData::Root>(response.body);
        if (!quiz) {
            Log::Error("GetQuizData error " + quiz.error());
            services_.overlays.HideDownloadingScreen();
            return;
        }
        session_.currentQuizData = std::move(quiz).value();
        services_.overlays.HideDownloadingScreen();
        if (loaded) loaded();
    });
}

}  // namespace zr
