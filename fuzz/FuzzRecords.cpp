// Every record reader on arbitrary text. A read either fails with a message
// or gives a record; what the writer makes of that record must read back, and
// writing it again must be stable (one round trip may turn an out-of-range
// number into the default, but never more than once).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Config.h"
#include "data/json/JsonWriter.h"
#include "data/json/Record.h"
#include "data/records/Bookmarks.h"
#include "data/records/ContentHandler.h"
#include "data/records/CountryCode.h"
#include "data/records/Homework.h"
#include "data/records/Leaderboard.h"
#include "data/records/MainSavedData.h"
#include "data/records/MainUserData.h"
#include "data/records/QuizData.h"
#include "data/records/Search.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

template <class T>
void Check(std::string_view text) {
    auto first = zr::FromJson<T>(text);
    if (!first) {
        if (first.error().empty()) Fail("a failed read without a message", std::string(text));
        return;
    }
    const std::string w1 = zr::ToJson(*first);
    auto second = zr::FromJson<T>(w1);
    if (!second) Fail("the writer's text does not read back", second.error() + " in " + w1);
    const std::string w2 = zr::ToJson(*second);
    auto third = zr::FromJson<T>(w2);
    if (!third) Fail("the writer's text does not read back", third.error() + " in " + w2);
    if (!(*third == *second)) Fail("a second round trip changed the record", w2);
    if (zr::ToJson(*third) != w2) Fail("a second round trip changed the text", w2);
}

using Reader = void (*)(std::string_view);
constexpr Reader kReaders[] = {
    Check<zr::ContentHandler::Root>,
    Check<zr::ContentHandler::Chapter>,
    Check<zr::MainUserData::Root>,
    Check<zr::MainSavedData::Root>,
    Check<zr::QuizPreviewData::Root>,
    Check<zr::QuizData::Root>,
    Check<zr::QuizSaveData::Root>,
    Check<zr::LeaderboardHandler::Root>,
    Check<zr::Homework::Root>,
    Check<zr::SearchRecords::Searches>,
    Check<zr::SearchRecords::Filters>,
    Check<zr::BookmarkDataWrapper>,
    Check<zr::CountryCodeJsonFile::Root>,
    Check<zr::Config>,
};
constexpr size_t kReaderCount = sizeof(kReaders) / sizeof(kReaders[0]);

}  // namespace

// The first byte picks the reader, so one corpus serves them all.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    kReaders[data[0] % kReaderCount](text);
    return 0;
}
