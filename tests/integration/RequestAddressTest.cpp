// Values that a URL cannot carry as they stand (a space, "#", "&", "+", a
// letter beyond ASCII) in every query value and path segment of the signed
// requests: the reference backend accepts each signature and reads each
// value back exactly.

#include <gtest/gtest.h>
#include <simdjson.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <optional>
#include <string>

#include "ApiTestHarness.h"
#include "DevserverProcess.h"
#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtScheduler.h"
#include "support/InMemoryPreferences.h"
#include "support/RecordingAnalytics.h"
#include "sync/APIHandler.h"

namespace zr {
namespace {

using test::DevserverProcess;

std::string ErrorOf(const std::string& body) {
    simdjson::dom::parser parser;
    std::string_view error;
    if (parser.parse(body)["error"].get_string().get(error) != simdjson::SUCCESS) return "";
    return std::string(error);
}

TEST(RequestAddresses, EveryValueIsEscapedSignedAndReadBackExactlyByTheBackend) {
    // The escaping is the original protocol's; the extension's headers are
    // added by the client's sending, which this test goes around.
    DevserverProcess server("", test::kOriginalProtocol);
    ASSERT_TRUE(server.Ready());
    QtHttpClient http({server.config().tls_ca_file, 5000});
    QtScheduler scheduler;
    test::RecordingUi ui{scheduler};
    test::InMemoryPreferences prefs;
    test::RecordingAnalytics analyticsClient;
    GameManagerForGame session;
    SegmentAnalytics analytics(analyticsClient, session, scheduler);
    APIHandler api(ApiSettings::From(server.config()), session,
                   {http, prefs, scheduler, ui, ui, ui, ui, analytics});

    auto& u = session.currentUserData;
    u.id = "u 1#&x=+\xC3\xA9";
    u.board_name = "Sun rise#&grade=+\xC3\xBC";
    u.grade_name = "VI #&+\xC3\xA4";
    u.lang_pref = "en&hi #+\xE0\xA4\xB9";
    u.school_id = 1;
    const std::string slug = "frac tions#&+/\xC3\xB6";
    const std::string assessment = "quiz 1#&type=+\xC3\xB1";

    const struct {
        const char* what;
        HttpRequest request;
        int status;
        std::string error;  // empty: only the status is checked
    } cases[] = {
        {"content feed", api.ContentFeedRequest(), 404,
         "no syllabus for board \"" + u.board_name + "\", grade \"" + u.grade_name +
             "\" and language \"" + u.lang_pref + "\""},
        {"chapter", api.ChapterRequest(slug), 404,
         "no chapter \"" + slug + "\" in language \"" + u.lang_pref + "\""},
        {"quiz", api.QuizDataRequest(assessment), 404, "no quiz \"" + assessment + "\""},
        {"progress records", api.ProgressRecordsRequest(), 200, ""},
        {"homework", api.HomeworkRequest(), 200, ""},
        {"quiz list", api.QuizPreviewsRequest(), 200, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<HttpResponse> answer;
        http.Send(c.request, [&](HttpResponse r) { answer = std::move(r); });
        QElapsedTimer timer;
        timer.start();
        while (!answer && timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        ASSERT_TRUE(answer.has_value()) << c.request.url;
        EXPECT_EQ(answer->status, c.status) << c.request.url << "\n" << answer->body;
        if (!c.error.empty()) {
            EXPECT_EQ(ErrorOf(answer->body), c.error) << answer->body;
        }
    }
}

}  // namespace
}  // namespace zr
