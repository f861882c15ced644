#pragma once

// The session state shared by every screen. Screens read it when they open and
// write their results back before they leave; nothing here is persisted by
// itself (the Parts that own data write it to the preferences store).

#include <cstdint>
#include <string>
#include <vector>

#include "core/SceneName.h"
#include "core/SingleInstance.h"
#include "data/json/Record.h"
#include "data/records/ContentHandler.h"
#include "data/records/Homework.h"
#include "data/records/Leaderboard.h"
#include "data/records/MainUserData.h"
#include "data/records/QuizData.h"

namespace zr {

// One island of the current chapter, in map order.
struct TopicIDAndNames {
    std::string topicID;
    std::string topicName;
    std::string slug;
    bool operator==(const TopicIDAndNames&) const = default;
    ZR_FIELDS(TopicIDAndNames, ZR_F(topicID), ZR_F(topicName), ZR_F(slug))
};

class GameManagerForGame : public SingleInstance<GameManagerForGame> {
  public:
    bool isAlreadyPlaying = false;
    int32_t conceptYetToBeRevised = 0;
    int32_t clearedConceptToBeRevised = 0;
    int32_t numberOfContainers = 4;
    int32_t numberOfQuestionsPerContainer = 4;
    int32_t currentSlideNumber = 0;
    std::string subjectID;
    std::string currentSubjectName;
    std::string currentSubjectSlug;
    std::vector<TopicIDAndNames> topicIDAndNames;
    int32_t currentLevelNumber = 0;  // 1-based: topics 1..N, revise N+1, treasure N+2
    std::string currentTopicID;
    std::string currentTopicName;
    std::string currentTopicSlug;
    std::string currentChapterID;
    std::string currentChapterName;
    std::string currentChapterSlug;
    float timePerQuestion = 60;
    float timeToReadTheQuestion = 10;
    bool isSoundClosed = false;
    bool isSFXClosed = false;
    std::string timestampFormat = "dd-MM-yyyy HH:mm:ss";  // always applied to UTC
    ContentHandler::Root currentContentData;
    ContentHandler::Chapter currentChapterData;
    ContentHandler::Topic currentTopicData;
    ContentHandler::Concept bookmarkConceptData;
    MainUserData::Root currentUserData;  // empty: nobody is signed in
    Homework::Root currentHomeworkData;
    QuizPreviewData::Root quizPreviewData;
    QuizData::Root currentQuizData;
    int32_t previousSceneIndex = 0;  // a SceneName
    std::string screenNameForSubjectChapter = "Default";
    Screens screenNameForGameScreen = Screens::GameScreen;
    LeaderboardHandler::Root leaderboradData;  // the name is spelled so
    bool directIslandCurrentLevelNumber = false;

    // Someone is signed in: the user record is not the empty one.
    bool HasUser() const;
};

}  // namespace zr
