// The sample syllabus committed with the reference backend: every language,
// board and grade that the sample school lets a student choose at sign-in
// has chapters to show, in that language.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "School.h"
#include "Syllabus.h"

namespace zr::devserver {
namespace {

TEST(SampleSyllabus, EveryCombinationTheSchoolOffersHasChapters) {
    std::vector<std::string> warnings;
    const Syllabus syllabus = Syllabus::Load(ZR_SAMPLE_SYLLABUS, warnings);
    EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
    const auto school = GreenValleySchool("https://assets.test/");
    int combinations = 0;
    for (const auto& board : school.activatedBoards) {
        for (const auto& grade : board.activatedGrades) {
            for (const auto& lang : school.activatedLanguages) {
                ++combinations;
                SCOPED_TRACE(board.name + ", " + grade + ", " + lang);
                const SyllabusEntry* entry = syllabus.Find(board.name, grade, lang);
                ASSERT_NE(entry, nullptr) << "no syllabus";
                size_t chapters = 0;
                for (const auto& subject : entry->subjects) {
                    for (const auto& slug : subject.chapters) {
                        const auto* chapter = syllabus.Chapter(lang, slug);
                        EXPECT_NE(chapter, nullptr) << slug << " is not there in " << lang;
                        if (chapter == nullptr) continue;
                        ++chapters;
                        EXPECT_FALSE(chapter->topic.empty()) << slug;
                    }
                }
                EXPECT_GT(chapters, 0u);
            }
        }
    }
    EXPECT_EQ(combinations, 6);
}

}  // namespace
}  // namespace zr::devserver
