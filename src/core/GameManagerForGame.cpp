/*
 * Tells whether somebody is signed in by comparing the session's user record with a default-built
 * one.
 */
#include "core/GameManagerForGame.h"

namespace zr {

bool GameManagerForGame::HasUser() const {
    static const MainUserData::Root kNobody{};
    return !(currentUserData == kNobody);
}

}  // namespace zr
