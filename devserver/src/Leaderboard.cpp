#include "Leaderboard.h"

#include <algorithm>
#include <charconv>

#include "Auth.h"
#include "Database.h"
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

struct Standing {
    int64_t id = 0;
    std::string username;
    std::string avatar;
    int32_t score = 0;
    int32_t time = 0;
    int32_t rank = 0;
};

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
    std::lock_guard lock(context_.db->Mutex());
    progress_.FlushTotals();
    const auto standing = [](Statement& q) {
        return Standing{q.Int(0), q.Text(1), q.Text(2), Saturated(q.Int(3)), Saturated(q.Int(4)), 0};
    };
    {
        Statement q(*context_.db,
                    "SELECT id, username, avatar, knowledge_wealth, played_seconds FROM users "
                    "WHERE school_id = ?1 AND board_name = ?2 AND grade_name = ?3 "
                    "ORDER BY knowledge_wealth DESC, played_seconds, id LIMIT ?4");
        q.Bind(1, int64_t{*schoolId}).Bind(2, *board).Bind(3, *grade).Bind(4, int64_t{*count});
        // Equal wealth shares a place (1, 2, 2, 4); students without any are unranked.
        int32_t place = 0;
        int32_t previous = 0;
        int32_t previousRank = 0;
        while (q.Step()) {
            Standing s = standing(q);
            ++place;
            s.rank = s.score <= 0 ? 0 : (place > 1 && s.score == previous ? previousRank : place);
            previous = s.score;
            previousRank = s.rank;
            root.final.allRank.push_back({static_cast<int32_t>(s.id), s.score, s.username, s.rank,
                                          s.time, s.avatar});
            if (std::to_string(s.id) == *userId) {
                root.final.userRank = LeaderboardHandler::UserRank{s.username, *userId, s.score,
                                                                   s.time, s.avatar, s.rank};
            }
        }
    }
    if (!root.final.userRank) {
        // The student asking, further down the list: their place is one more
        // than the students with more wealth.
        Statement q(*context_.db,
                    "SELECT id, username, avatar, knowledge_wealth, played_seconds FROM users "
                    "WHERE id = ?1 AND school_id = ?2 AND board_name = ?3 AND grade_name = ?4");
        const auto id = SmallNumber(*userId);
        q.Bind(1, int64_t{id.value_or(-1)}).Bind(2, int64_t{*schoolId}).Bind(3, *board);
        q.Bind(4, *grade);
        if (id && q.Step()) {
            Standing s = standing(q);
            if (s.score > 0) {
                Statement above(*context_.db,
                                "SELECT count(*) FROM users WHERE school_id = ?1 AND "
                                "board_name = ?2 AND grade_name = ?3 AND knowledge_wealth > ?4");
                above.Bind(1, int64_t{*schoolId}).Bind(2, *board).Bind(3, *grade);
                above.Bind(4, int64_t{s.score});
                s.rank = above.Step() ? Saturated(above.Int(0) + 1) : 0;
            }
            root.final.userRank =
                LeaderboardHandler::UserRank{s.username, *userId, s.score, s.time, s.avatar, s.rank};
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
