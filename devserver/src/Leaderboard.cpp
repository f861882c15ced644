#include "Leaderboard.h"

#include <algorithm>
#include <charconv>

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
    UserRow user;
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

    std::vector<Standing> standings;
    {
        std::lock_guard lock(context_.db->Mutex());
        Statement q(*context_.db,
                    "SELECT id FROM users WHERE school_id = ?1 AND board_name = ?2 AND "
                    "grade_name = ?3 ORDER BY id");
        q.Bind(1, int64_t{*schoolId}).Bind(2, *board).Bind(3, *grade);
        while (q.Step()) {
            auto user = FindUserById(*context_.db, std::to_string(q.Int(0)));
            if (!user) continue;
            const Summary& s = progress_.Get(user->AsLearner());
            standings.push_back(
                {std::move(*user), s.knowledge_wealth,
                 Saturated(static_cast<int64_t>(std::min(s.seconds, 1e15))), 0});
        }
    }
    std::sort(standings.begin(), standings.end(), [](const Standing& a, const Standing& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.time != b.time) return a.time < b.time;
        return a.user.id < b.user.id;
    });
    // Equal wealth shares a place (1, 2, 2, 4); students without any are unranked.
    for (size_t i = 0; i < standings.size(); ++i) {
        if (standings[i].score <= 0) break;
        standings[i].rank = i > 0 && standings[i].score == standings[i - 1].score
                                ? standings[i - 1].rank
                                : static_cast<int32_t>(i + 1);
    }

    LeaderboardHandler::Root root;
    root.status = "success";
    for (const auto& s : standings) {
        if (static_cast<int>(root.final.allRank.size()) >= *count) break;
        root.final.allRank.push_back({static_cast<int32_t>(s.user.id), s.score, s.user.username,
                                      s.rank, s.time, s.user.avatar});
    }
    for (const auto& s : standings) {
        if (std::to_string(s.user.id) == *userId) {
            root.final.userRank = LeaderboardHandler::UserRank{
                s.user.username, *userId, s.score, s.time, s.user.avatar, s.rank};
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
