/*
 * Instantiates the JSON reader for the leaderboard answer's outermost record.
 */
#include "data/records/Leaderboard.h"

#include "data/json/RecordRead.h"

ZR_INSTANTIATE_FROM_JSON(zr::LeaderboardHandler::Root);
