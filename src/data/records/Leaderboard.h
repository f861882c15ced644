#pragma once

// The leaderboard service's answer: the top students of the school, board and
// grade, and the signed-in student's own entry.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/json/Record.h"

namespace zr::LeaderboardHandler {

struct AllRank {
    int32_t user_id = 0;
    int32_t score = 0;
    std::string username;
    int32_t rank = 0;  // 0 when unranked
    int32_t time = 0;
    std::string avatar;
    bool operator==(const AllRank&) const = default;
    ZR_FIELDS(AllRank, ZR_F(user_id), ZR_F(score), ZR_F(username), ZR_F(rank), ZR_F(time),
              ZR_F(avatar))
};

struct UserRank {
    std::string username;
    std::string user_id;  // text here, unlike AllRank
    int32_t score = 0;
    int32_t time = 0;
    std::string avatar;
    int32_t rank = 0;
    bool operator==(const UserRank&) const = default;
    ZR_FIELDS(UserRank, ZR_F(username), ZR_F(user_id), ZR_F(score), ZR_F(time), ZR_F(avatar),
              ZR_F(rank))
};

struct Final {
    std::optional<UserRank> userRank;  // absent for a student without a rank
    std::vector<AllRank> allRank;      // best first
    bool operator==(const Final&) const = default;
    ZR_FIELDS(Final, ZR_F(userRank), ZR_F(allRank))
};

struct Root {
    std::string status;  // "success" when the answer is valid
    Final final;
    bool operator==(const Root&) const = default;
    ZR_FIELDS(Root, ZR_F(status), ZR_F(final))
};

}  // namespace zr::LeaderboardHandler
