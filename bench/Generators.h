#pragma once

// Synthetic but realistically sized server documents for the benchmarks:
// the content feed of one syllabus, one full chapter and a user record.

#include <cstddef>
#include <string>

namespace zr::bench {

// The feed (ContentHandler.Root shape): 12 subjects x 20 chapters x 10
// topics by default, topics without concepts, plus the promotional feed.
std::string GenerateFeed(int subjects = 12, int chapters = 20, int topics = 10);

// One downloaded chapter (ContentHandler.Chapter shape): topics of 4
// concepts with HTML slide text of about conceptBytes each and 4 questions
// per concept, and 10 treasure questions. Ten topics make about 240 KB.
std::string GenerateChapter(int seed, int topics = 10, size_t conceptBytes = 2000);

// A user record (MainUserData.Root shape) with progress in 6 subjects; the
// variant changes the progress figures, as an update after an island does.
std::string GenerateUserRecord(int variant);

}  // namespace zr::bench
