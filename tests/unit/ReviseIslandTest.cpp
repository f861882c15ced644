// The Revise island on doubles: statements in memory, virtual time.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ApiTestHarness.h"
#include "core/SoundPrefs.h"
#include "data/json/Record.h"
#include "play/IslandScreen.h"
#include "play/ReviseScreen.h"
#include "support/RecordingAudio.h"

namespace zr {
namespace {

using test::kMobile;

// Three islands of four concepts each make the 12 in "9/12". The map test also counts past the
// islands with it: entry 3 is Revise and entry 4 the Treasure.
constexpr int kTopics = 3;

// The ids nest, so an expected value can be read back to its place: "t3c4q2" is topic 3, concept
// 4, question 2. Topics count from 1, and the slug "island-3" carries the same number as the id
// "t3".
ContentHandler::Chapter MakeChapter(int topics) {
    ContentHandler::Chapter c;
    c.chapter_id = "ch-1";
    c.chapter_name = "Fractions";
    c.slug = "fractions";
    c.subject_id = "sub-m";
    for (int t = 1; t <= topics; ++t) {
        ContentHandler::Topic topic;
        topic.topic_id = "t" + std::to_string(t);
        topic.topic_name = "Island " + std::to_string(t);
        topic.slug = "island-" + std::to_string(t);
        for (int k = 1; k <= 4; ++k) {
            ContentHandler::Concept concept_;
            concept_.concept_id = topic.topic_id + "c" + std::to_string(k);
            for (int q = 1; q <= 4; ++q) {
                ContentHandler::Question question;
                question.questionId = concept_.concept_id + "q" + std::to_string(q);
                question.concept_id = concept_.concept_id;
                // Odd questions are right with "T", even ones with "F". Play() writes its
                // correct_response by the same rule, so the two must change together.
                question.answer = q % 2 ? "T" : "F";
                concept_.question.push_back(question);
            }
            topic.concept_.push_back(concept_);
        }
        c.topic.push_back(topic);
    }
    return c;
}

// Holds what the screen needs and keeps it alive between openings. The base class supplies
// session, prefs, analytics, ui and clock. Members are built in the order they are declared, so
// audio has to stand before sounds, which is constructed from it.
struct ReviseHarness : test::ApiHarness {
    test::RecordingAudio audio;
    SoundPrefs sounds{audio, prefs, session};
    std::unique_ptr<ReviseScreenUI> screen;
    std::vector<ReviseConceptButton> opened;

    explicit ReviseHarness(int topics = kTopics) {
        // The session is filled as if the chapter had already been chosen. The slug set below has
        // to be the one used in IslandKey() and ReviseKey(), or the screen would look for
        // statements under other keys.
        session.currentChapterData = MakeChapter(topics);
        session.subjectID = "sub-m";
        session.currentChapterID = "ch-1";
        session.currentChapterSlug = "fractions";
    }

    std::string IslandKey(int topic) {
        return APIHandler::IslandStatementKey(kMobile, "fractions",
                                              "island-" + std::to_string(topic));
    }
    std::string ReviseKey() { return APIHandler::ReviseMarkerKey(kMobile, "fractions"); }

    // Island `topic` played with the given answers to its questions q1 and
    // q2 of each concept (eight positions; "T" is right for q1, "F" for q2).
    void Play(int topic, std::vector<std::string> user, std::vector<std::string> corrected = {}) {
        // A statement replaces the whole earlier one for that island, corrections included. A test
        // that adds a correction therefore passes the same answers again, along with the concepts
        // corrected before.
        MainSavedData::Root s;
        s.learn_object_type = "Quiz";
        const std::string id = "t" + std::to_string(topic);
        for (int k = 1; k <= 4; ++k) {
            for (int q = 1; q <= 2; ++q) {
                // Ids, right answers and user answers are parallel lists. Position 5, for example,
                // is concept 3, question 2, so `user` needs eight entries in this order.
                s.learn_object.mappedChildObjectIds.push_back(id + "c" + std::to_string(k) + "q" +
                                                              std::to_string(q));
                s.learn_object.correct_response.push_back(q == 1 ? "T" : "F");
            }
        }
        s.result.user_response = std::move(user);
        s.result.corrected_mistake = std::move(corrected);
        prefs.SetString(IslandKey(topic), ToJson(s));
    }
    static std::vector<std::string> AllRight() { return {"T", "F", "T", "F", "T", "F", "T", "F"}; }

    ReviseScreenUI& Open() {
        // Each call builds a new screen, which is how a test makes it see statements stored since
        // the last opening. `opened` belongs to the harness and is not emptied, so its count runs
        // on across openings.
        screen = std::make_unique<ReviseScreenUI>(
            ReviseServices{session, prefs, analytics, sounds, ui, ui, clock});
        screen->OnOpenMistake([this](const ReviseConceptButton& b) { opened.push_back(b); });
        screen->Open();
        return *screen;
    }
    const ReviseScreenView& view() const { return screen->view(); }
    // Joins the label and the concept id, so one comparison checks the numbering, the order and
    // which concept stands behind each row.
    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (const auto& c : view().concepts) out.push_back(c.label + ":" + c.conceptId);
        return out;
    }
};

TEST(ReviseIsland, ListsTheMistakesOfEveryIslandAndCountsWhatIsLearnt) {
    ReviseHarness h;
    // Island 1: wrong twice in concept 1 (the last wrong question, q2, is
    // the one kept) and once in concept 3; island 3 in concept 4.
    h.Play(1, {"F", "T", "T", "F", "F", "F", "T", "F"});
    h.Play(2, ReviseHarness::AllRight());
    h.Play(3, {"T", "F", "T", "F", "T", "F", "T", "T"});
    h.Open();
    // Labels number the mistakes through the whole chapter, not the concepts within an island: the
    // fourth concept of island 3 becomes "Concept3" because two mistakes come before it.
    EXPECT_EQ(h.Labels(), (std::vector<std::string>{"Concept1:t1c1", "Concept2:t1c3",
                                                    "Concept3:t3c4"}));
    EXPECT_EQ(h.view().concepts[0].questionId, "t1c1q2");
    // This is the right answer to the question, not the one given: the player answered "T" to
    // t1c1q2, and "F" is expected here.
    EXPECT_EQ(h.view().concepts[0].answer, "F");
    EXPECT_EQ(h.view().concepts[1].questionId, "t1c3q1");
    EXPECT_EQ(h.view().concepts[1].answer, "T");
    EXPECT_EQ(h.view().concepts[2].topicId, "t3");
    for (const auto& c : h.view().concepts) {
        EXPECT_EQ(c.mark, "chevron");
        EXPECT_EQ(c.color, "yellow");
        EXPECT_TRUE(c.interactable);
    }
    EXPECT_EQ(h.view().treasureReviseDetailText,
              "There are 3 concept(s) where you have made mistakes while playing the islands. "
              "Please revise them again.");
    EXPECT_EQ(h.view().completeIndicatorImage, "warning");
    // Twelve concepts less the three with an open mistake. Concept 1 of island 1 was answered
    // wrongly twice but counts once.
    EXPECT_EQ(h.view().conceptsSuccessfullyLearntValue, "9/12");
    // The two buttons are opposites. While a mistake is open only the way back works; once none is
    // left, only the treasure button does.
    EXPECT_FALSE(h.view().treasureReviseButtonInteractable);
    EXPECT_TRUE(h.view().backButtonInteractable);
    EXPECT_FALSE(h.view().anchoredLeft);
    EXPECT_EQ(h.session.conceptYetToBeRevised, 3);
    EXPECT_EQ(h.session.clearedConceptToBeRevised, 0);

    // A concept opens the mistake pop-up with the session on its island.
    h.screen->ConceptButtonClickHandler(2);
    // An ASSERT, because the lines below read opened[0], which does not exist if the click was
    // ignored.
    ASSERT_EQ(h.opened.size(), 1u);
    EXPECT_EQ(h.opened[0].conceptId, "t3c4");
    EXPECT_EQ(h.session.currentTopicID, "t3");
    EXPECT_EQ(h.session.currentTopicSlug, "island-3");
    EXPECT_EQ(h.session.currentTopicData.topic_id, "t3");
    // The slide id is the concept and the question id is the wrong question kept for it, here q2,
    // the last answer of island 3.
    const auto& event = h.analyticsClient.Last("kriv_revise_island_mistake");
    EXPECT_NE(event.properties.find("\"slide_id\":\"t3c4\""), std::string::npos);
    EXPECT_NE(event.properties.find("\"question_id\":\"t3c4q2\""), std::string::npos);
    EXPECT_NE(event.properties.find("\"island_slug\":\"island-3\""), std::string::npos);

    // Partly corrected, then all corrected.
    h.Play(1, {"F", "T", "T", "F", "F", "F", "T", "F"}, {"t1c3"});
    h.Open();
    EXPECT_EQ(h.view().concepts[1].mark, "tick");
    EXPECT_EQ(h.view().concepts[1].color, "green");
    EXPECT_FALSE(h.view().concepts[1].interactable);
    EXPECT_EQ(h.view().conceptsSuccessfullyLearntValue, "10/12");
    EXPECT_NE(h.view().treasureReviseDetailText.find("There are 2 "), std::string::npos);
    h.screen->ConceptButtonClickHandler(1);  // corrected: not interactable
    // Still the one entry from the click on the earlier screen.
    EXPECT_EQ(h.opened.size(), 1u);

    h.Play(1, {"F", "T", "T", "F", "F", "F", "T", "F"}, {"t1c3", "t1c1"});
    h.Play(3, {"T", "F", "T", "F", "T", "F", "T", "T"}, {"t3c4"});
    h.Open();
    EXPECT_EQ(h.view().conceptsSuccessfullyLearntValue, "12/12");
    EXPECT_EQ(h.view().treasureReviseDetailText, ReviseScreenUI::kAllRevised);
    EXPECT_EQ(h.view().completeIndicatorImage, "correct");
    EXPECT_TRUE(h.view().treasureReviseButtonInteractable);
    EXPECT_FALSE(h.view().backButtonInteractable);
    // The session counts corrected mistakes, not all learnt concepts: 3 here, although the screen
    // shows 12/12.
    EXPECT_EQ(h.session.clearedConceptToBeRevised, 3);
}

// Only a readable statement with wrong answers yields mistakes. Island 1 is all right, island 2
// cannot be parsed and island 3 has no statement, so all twelve concepts count as learnt.
TEST(ReviseIsland, AChapterWithoutMistakesOrWithAnUnreadableStatementOpensDone) {
    ReviseHarness h;
    h.Play(1, ReviseHarness::AllRight());
    h.prefs.SetString(h.IslandKey(2), "{not json");
    h.Open();
    EXPECT_TRUE(h.view().concepts.empty());
    EXPECT_EQ(h.view().treasureReviseDetailText, ReviseScreenUI::kAllRevised);
    EXPECT_TRUE(h.view().treasureReviseButtonInteractable);
    EXPECT_FALSE(h.view().backButtonInteractable);
    EXPECT_EQ(h.view().conceptsSuccessfullyLearntValue, "12/12");
    EXPECT_EQ(h.Stored(h.IslandKey(2)), "{not json");  // kept as it was
    h.screen->BackButtonClick();  // off: the treasure button is the way on
    EXPECT_TRUE(h.ui.scenes.empty());
}

TEST(ReviseIsland, TheTreasureButtonStoresTheMarkerAndTheMapOpensTheTreasure) {
    ReviseHarness h;
    // Only the first answer is wrong, so t1c1 is the single mistake that holds the treasure back.
    h.Play(1, {"F", "F", "T", "F", "T", "F", "T", "F"});
    h.Play(2, ReviseHarness::AllRight());
    h.Play(3, ReviseHarness::AllRight());
    h.Open();
    h.screen->TreasureButtonClickOnReviseScreen();  // a mistake is open: nothing happens
    EXPECT_FALSE(h.prefs.HasKey(h.ReviseKey()));
    h.screen->BackButtonClick();
    ASSERT_EQ(h.ui.scenes.size(), 1u);
    EXPECT_EQ(h.ui.scenes.back(), SceneName::IslandScreen);

    h.Play(1, {"F", "F", "T", "F", "T", "F", "T", "F"}, {"t1c1"});
    h.Open();
    h.screen->TreasureButtonClickOnReviseScreen();
    EXPECT_EQ(h.Stored(h.ReviseKey()), "Revised");
    EXPECT_EQ(h.ui.scenes.back(), SceneName::IslandScreen);
    EXPECT_EQ(h.analyticsClient.Names().back(), "kriv_revise_take_me_to_the_treasure_cta");

    // The map, with every island played, shows the Treasure island to play.
    ContentHandler::Subject s;
    s.subject_id = "sub-m";
    s.chapter = {h.session.currentChapterData};
    h.session.currentContentData.content.subjects = {s};
    // A reference into the session, so the entries added below are what the map reads. The subject
    // and chapter ids have to match those in the content above.
    auto& subjects = h.session.currentUserData.subjectDetails;
    subjects.emplace_back();
    subjects[0].subjectId = "sub-m";
    subjects[0].chapter.emplace_back();
    subjects[0].chapter[0].chapterId = "ch-1";
    subjects[0].chapter[0].slug = "fractions";
    subjects[0].chapter[0].noOfIsland = kTopics;
    for (int t = 1; t <= kTopics; ++t) {
        MainUserData::Topic topic;
        topic.topicId = "t" + std::to_string(t);
        // Gives every island a learning currency above zero, which the map needs here to count it
        // as played.
        topic.learning_currency = 10;
        subjects[0].chapter[0].topic.push_back(topic);
    }
    IslandScreenUI map(IslandServices{h.session, h.api(), h.prefs, h.analytics, h.sounds, h.audio,
                                      h.ui, h.ui, h.ui, h.ui, h.clock});
    map.Open();
    EXPECT_EQ(map.view().islands[kTopics].status, 4);      // revised
    EXPECT_EQ(map.view().islands[kTopics + 1].status, 3);  // the treasure to play

    // A wrong retest since: the map takes the marker away again.
    h.Play(1, {"F", "F", "T", "F", "T", "F", "T", "F"});
    // The statement just stored has the same wrong answer but no correction, so the mistake is
    // open again. A second map is built to look at the stored state afresh.
    IslandScreenUI again(IslandServices{h.session, h.api(), h.prefs, h.analytics, h.sounds,
                                        h.audio, h.ui, h.ui, h.ui, h.ui, h.clock});
    again.Open();
    EXPECT_FALSE(h.prefs.HasKey(h.ReviseKey()));
    EXPECT_EQ(again.view().islands[kTopics + 1].status, 2);
}

TEST(ReviseIsland, ScrollingStepsAndSnaps) {
    ReviseHarness h;
    // "F" is wrong only for q1, so each concept has exactly one mistake and island 1 alone fills
    // four rows.
    h.Play(1, {"F", "F", "F", "F", "F", "F", "F", "F"});  // four concepts
    h.Open();
    ASSERT_EQ(h.view().concepts.size(), 4u);
    EXPECT_TRUE(h.view().anchoredLeft);
    // false steps forward and true steps back.
    h.screen->ReviseScrollPrevOrNext(false);
    EXPECT_TRUE(h.view().isReviseScrolling);
    EXPECT_DOUBLE_EQ(h.view().scroll.position, 1.0);  // 1 / (4 - 3): the whole range
    EXPECT_DOUBLE_EQ(h.view().scroll.seconds, ReviseScreenUI::kScrollSeconds);
    // Time is virtual: moving the clock by the full duration ends the scroll at once, without
    // waiting.
    h.clock.Advance(ReviseScreenUI::kScrollSeconds);
    EXPECT_FALSE(h.view().isReviseScrolling);
    // A position this close to the start snaps to exactly 0.
    h.screen->ReviseScrollValueChange(0.004);
    EXPECT_DOUBLE_EQ(h.view().scroll.position, 0.0);
    h.screen->ReviseScrollValueChange(0.5);
    // From 0.5 a whole step of 1 back would land at -0.5.
    h.screen->ReviseScrollPrevOrNext(true);
    EXPECT_DOUBLE_EQ(h.view().scroll.position, 0.0);  // clamped at the start

    ReviseHarness two;
    // Mistakes in concepts 1 and 2 only. The step 1 / (count - 3) needs at least four rows: three
    // would divide by zero and two would give a negative step.
    two.Play(1, {"F", "F", "F", "F", "T", "F", "T", "F"});
    two.Open();
    EXPECT_FALSE(two.view().anchoredLeft);
    // The serial is compared because the position alone could not tell an ignored press from a
    // scroll that ends where it began.
    const int serial = two.view().scroll.serial;
    two.screen->ReviseScrollPrevOrNext(false);  // nothing to scroll
    EXPECT_EQ(two.view().scroll.serial, serial);
}

}  // namespace
}  // namespace zr
