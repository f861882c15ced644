#include "Leaderboard.h"

#include <algorithm>
#include <charconv>

#include "Auth.h"
#include "Store.h"
#include "Json.h"
#include "StatementValues.h"
#include "Users.h"
#include "data/records/Leaderboard.h"

namespace zr::devserver {

namespace {

constexpr int kMostRecords = 100;

std::optional<int> SmallNumber(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

void Leaderboard::Register(Router& router) {
    router.Add("POST", "/leaderboardapp",
               [this](const Request& req, Response& res) { Post(req, res); });
}

void Leaderboard::Post(const Request& req, Response& res) {
    JsonDocument doc;
    std::string error;
    dom::object body;
    if (!doc.ParseObject(req.body, body, error)) return SendError(res, 400, error);
    Members m(body, "body");
    const auto board = m.String("board_id", true);
    const auto grade = m.String("grade_id", true);
    const auto records = m.String("numberOfRecords", true);
    const auto school = m.String("school_id", true);
    const auto userId = m.String("user_id", true);
    if (!m.ok()) return SendError(res, 400, m.error());
    const auto count = SmallNumber(*records);
    if (!count || *count < 1 || *count > kMostRecords) {
        return SendError(res, 400, "numberOfRecords must be a number from 1 to 100");
    }
    const auto schoolId = SmallNumber(*school);
    if (!schoolId) return SendError(res, 400, "school_id must be a number");
    if (!AllowFor(context_, req, res, *userId)) return;

    // The totals are kept in the students' rows as statements arrive; the
    // index on (school, board, grade, wealth, time, id) gives the first
    // places without reading the rest of the class.
    LeaderboardHandler::Root root;
    root.status = "success";
    Store& store = *context_.store;
    progress_.FlushTotals();
    // Students whose statements another process stored are brought up to date.
    if (store.Shared()) progress_.Refresh(store.StaleTotals(*schoolId, *board, *grade));
    {
        // Equal wealth shares a place (1, 2, 2, 4); students without any are unranked.
        int32_t place = 0;
        int32_t previous = 0;
        int32_t previousRank = 0;
        for (const Standing& s : store.Class(*schoolId, *board, *grade, *count)) {
            const int32_t score = Saturated(s.wealth);
            const int32_t time = Saturated(s.seconds);
            ++place;
            const int32_t rank =
                score <= 0 ? 0 : (place > 1 && score == previous ? previousRank : place);
            previous = score;
            previousRank = rank;
            root.final.allRank.push_back(
                {static_cast<int32_t>(s.id), score, s.username, rank, time, s.avatar});
            if (std::to_string(s.id) == *userId) {
                root.final.userRank =
                    LeaderboardHandler::UserRank{s.username, *userId, score, time, s.avatar, rank};
            }
        }
    }
    if (!root.final.userRank) {
        // The student asking, further down the list: their place is one more
        // than the students with more wealth.
        const auto id = SmallNumber(*userId);
        if (const auto s = id ? store.StandingOf(*id, *schoolId, *board, *grade) : std::nullopt) {
            const int32_t score = Saturated(s->wealth);
            const int32_t rank =
                score > 0 ? Saturated(store.CountAbove(*schoolId, *board, *grade, score) + 1) : 0;
            root.final.userRank = LeaderboardHandler::UserRank{
                s->username, *userId, score, Saturated(s->seconds), s->avatar, rank};
        }
    }
    std::string json = ToJson(root);
    // A student outside this board and grade has no entry: the member is left out.
    if (!root.final.userRank) {
        const std::string null = "\"userRank\":null,";
        if (const size_t at = json.find(null); at != std::string::npos) json.erase(at, null.size());
    }
    SendJson(res, 200, std::move(json));
}

}  // namespace zr::devserver
