/*
 * Models the student as one tree of plain values. Root holds the identity, the School and the
 * Config, then two lists: subjectDetails, which leads through chapters to played topics, and
 * assessmentDetails. Totals are stored at several levels and none is computed from the level
 * below, so a local change has to update each level it affects before the record is written back.
 * Ids are text in some records and numbers in others, which matters when they are compared.
 */
#pragma once

// The signed-in student as the user service sends it: identity, school and
// syllabus choice, and the progress summary per subject, chapter and island.
// Stored under CurrentUserData and rewritten after every local change.

#include <cstdint>
#include <string>
#include <vector>

#include "data/json/Record.h"

namespace zr::MainUserData {

// Pairs a board with its own grades, so which grades are activated can differ from board to board.
// Both are held as text.
struct ActivatedBoard {
    std::string name;
    std::vector<std::string> activatedGrades;
    bool operator==(const ActivatedBoard&) const = default;
    ZR_FIELDS(ActivatedBoard, ZR_F(name), ZR_F(activatedGrades))
};

struct School {
    // Text, whereas Root::school_id is a number; comparing the two needs a conversion.
    std::string id;
    std::string name;
    int32_t schoolChainId = 0;
    // Text and not a bool, as is openRegistration, so it has to be compared with an expected
    // string.
    std::string whitelabelling_enabled;
    std::string logo;
    std::vector<ActivatedBoard> activatedBoards;
    std::string openRegistration;
    std::vector<std::string> activatedLanguages;
    std::vector<std::string> activatedProducts;
    std::vector<std::string> unlockedProducts;
    std::string implementationModel;
    bool operator==(const School&) const = default;
    ZR_FIELDS(School, ZR_F(id), ZR_F(name), ZR_F(schoolChainId), ZR_F(whitelabelling_enabled),
              ZR_F(logo), ZR_F(activatedBoards), ZR_F(openRegistration), ZR_F(activatedLanguages),
              ZR_F(activatedProducts), ZR_F(unlockedProducts), ZR_F(implementationModel))
};

struct Cta {
    std::string type;
    std::string message;
    std::string meta;
    bool operator==(const Cta&) const = default;
    ZR_FIELDS(Cta, ZR_F(type), ZR_F(message), ZR_F(meta))
};

// Display settings the server sends; kept and written back, never shown.
struct Config {
    // Text like searchEnable and reverseLayout; a test for emptiness would not tell "true" from
    // "false".
    std::string allowUsage;
    std::string searchEnable;
    std::string searchText;
    Cta cta;
    std::string reverseLayout;
    std::string islandBehaviour;
    std::vector<std::string> tabSequence;
    bool operator==(const Config&) const = default;
    ZR_FIELDS(Config, ZR_F(allowUsage), ZR_F(searchEnable), ZR_F(searchText), ZR_F(cta),
              ZR_F(reverseLayout), ZR_F(islandBehaviour), ZR_F(tabSequence))
};

// One played topic island; its presence marks the island as played.
struct Topic {
    std::string slug;
    std::string topicName;
    std::string topicId;
    // Stored next to time_spend and total_questions_attempt and not derived from them here, so
    // changing either leaves the average as it was.
    double avg_time_per_question = 0;
    double time_spend = 0;
    int32_t learning_currency = 0;
    int32_t attempt = 0;
    int32_t total_questions_attempt = 0;
    bool operator==(const Topic&) const = default;
    ZR_FIELDS(Topic, ZR_F(slug), ZR_F(topicName), ZR_F(topicId), ZR_F(avg_time_per_question),
              ZR_F(time_spend), ZR_F(learning_currency), ZR_F(attempt),
              ZR_F(total_questions_attempt))
};

// Progress in one chapter. Its topic list holds played islands only, so its size can be smaller
// than noOfIsland.
struct Chapter {
    std::string slug;
    std::string chapterId;
    std::string chapterName;
    int32_t noOfIsland = 0;
    // An integer, while SubjectDetail keeps the member of the same name as a double; assigning a
    // fractional value here drops the fraction, so 66.9 becomes 66.
    int32_t chapter_completion = 0;
    double time = 0;
    int32_t knowledge_wealth = 0;
    int32_t knowledge_currency = 0;
    int32_t learning_currency = 0;
    std::vector<Topic> topic;
    bool operator==(const Chapter&) const = default;
    ZR_FIELDS(Chapter, ZR_F(slug), ZR_F(chapterId), ZR_F(chapterName), ZR_F(noOfIsland),
              ZR_F(chapter_completion), ZR_F(time), ZR_F(knowledge_wealth),
              ZR_F(knowledge_currency), ZR_F(learning_currency), ZR_F(topic))
};

// Progress in one subject, with its own totals beside the chapter list. Adding 10 to a chapter's
// learning_currency changes neither this record's figure nor the one in Root.
struct SubjectDetail {
    std::string slug;
    std::string subjectId;
    std::string subjectName;
    int32_t noOfIsland = 0;
    double time = 0;
    int32_t knowledge_wealth = 0;
    int32_t knowledge_currency = 0;
    int32_t learning_currency = 0;
    std::vector<Chapter> chapter;
    double chapter_completion = 0;  // a whole percentage, kept as the server's double
    bool operator==(const SubjectDetail&) const = default;
    ZR_FIELDS(SubjectDetail, ZR_F(slug), ZR_F(subjectId), ZR_F(subjectName), ZR_F(noOfIsland),
              ZR_F(time), ZR_F(knowledge_wealth), ZR_F(knowledge_currency), ZR_F(learning_currency),
              ZR_F(chapter), ZR_F(chapter_completion))
};

// One quiz result. The "assessement" spelling is the server's.
struct AssessmentDetail {
    std::string assessementId;
    std::string assessementType;
    std::string type;
    std::string subject;
    std::string subjectSlug;
    std::string title;
    // A double, unlike the integer completionRate and score around it, so a fraction survives
    // reading and writing.
    double accuracy = 0;
    int32_t completionRate = 0;
    int32_t score = 0;
    // Kept as a separate count from incorrectResponses and accuracy; the record does not enforce
    // that the three agree.
    int32_t correctResponses = 0;
    int32_t incorrectResponses = 0;
    int32_t timeSpent = 0;
    std::string updatedAt;
    std::string thumbnailUrl;
    std::string LRS_ID;
    bool operator==(const AssessmentDetail&) const = default;
    ZR_FIELDS(AssessmentDetail, ZR_F(assessementId), ZR_F(assessementType), ZR_F(type),
              ZR_F(subject), ZR_F(subjectSlug), ZR_F(title), ZR_F(accuracy), ZR_F(completionRate),
              ZR_F(score), ZR_F(correctResponses), ZR_F(incorrectResponses), ZR_F(timeSpent),
              ZR_F(updatedAt), ZR_F(thumbnailUrl), ZR_F(LRS_ID))
};

struct Root {
    std::string id;
    std::string migratedId;
    std::string user_token;
    std::string user_batch;
    std::string editor_lang;
    std::string user_type;
    std::string username;
    std::string avatar;
    std::string first_name;
    std::string last_name;
    std::string user_email;
    std::string country_code;
    // Also the first part of the key for the bookmarks on the device, so a different value here
    // leads to a different set of bookmarks.
    std::string user_mobile;
    std::string lang_pref;
    // The same integer type as school_id in a progress statement's Context, so it can be copied
    // there directly.
    int32_t school_id = 0;
    std::string grade_name;
    int32_t grade_id = 0;
    // The board appears by name only, as in ActivatedBoard, while the grade has both a name and a
    // number.
    std::string board_name;
    School school;
    Config config;
    std::string version_code;
    // This and the two currencies below are the student's overall figures, stored apart from those
    // of the same names in SubjectDetail.
    int32_t knowledge_wealth = 0;
    int32_t knowledge_currency = 0;
    int32_t learning_currency = 0;
    std::vector<SubjectDetail> subjectDetails;
    // A stored count, not the size of assessmentDetails; appending a result to the list does not
    // raise it.
    int32_t totalAssessments = 0;
    std::vector<AssessmentDetail> assessmentDetails;
    // The three permissions start false, so a Root that has not been filled in allows none of
    // these changes.
    bool can_change_grade = false;
    bool can_change_board = false;
    bool can_change_language = false;
    bool operator==(const Root&) const = default;
    ZR_FIELDS(Root, ZR_F(id), ZR_F(migratedId), ZR_F(user_token), ZR_F(user_batch),
              ZR_F(editor_lang), ZR_F(user_type), ZR_F(username), ZR_F(avatar), ZR_F(first_name),
              ZR_F(last_name), ZR_F(user_email), ZR_F(country_code), ZR_F(user_mobile),
              ZR_F(lang_pref), ZR_F(school_id), ZR_F(grade_name), ZR_F(grade_id), ZR_F(board_name),
              ZR_F(school), ZR_F(config), ZR_F(version_code), ZR_F(knowledge_wealth),
              ZR_F(knowledge_currency), ZR_F(learning_currency), ZR_F(subjectDetails),
              ZR_F(totalAssessments), ZR_F(assessmentDetails), ZR_F(can_change_grade),
              ZR_F(can_change_board), ZR_F(can_change_language))
};

}  // namespace zr::MainUserData
