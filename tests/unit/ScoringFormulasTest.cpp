#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/HelperScript.h"
#include "play/QuestionController.h"

using namespace zr;

namespace {

constexpr QuestionTimeSettings kSettings{60, 10};

struct Round {
    std::vector<float> seconds;
    std::vector<std::string> given;    // answers given, "T"/"F"
    std::vector<std::string> correct;  // all "T"
    int right = 0;
    int wrong = 0;
};

// n answers; the positions in `wrongAt` were answered wrongly.
Round MakeRound(std::vector<float> seconds, std::vector<size_t> wrongAt) {
    Round r;
    r.seconds = std::move(seconds);
    r.correct.assign(r.seconds.size(), "T");
    r.given = r.correct;
    for (size_t i : wrongAt) r.given[i] = "F";
    r.wrong = static_cast<int>(wrongAt.size());
    r.right = static_cast<int>(r.seconds.size()) - r.wrong;
    return r;
}

float Efficiency(const Round& r, bool isConcept) {
    return HelperScript::CalculateTimeEfficiency(r.right, r.seconds, isConcept, kSettings);
}

float Accuracy(const Round& r, int limit, bool isConcept) {
    return HelperScript::CalculateCorrectionaccuracy(r.wrong, limit, r.given, r.correct, isConcept);
}

int Currency(const Round& r, int limit, bool isConcept) {
    return HelperScript::Truncate(HelperScript::CalculateScoreForTopicScreen(
        r.right, r.wrong, r.seconds, limit, isConcept, r.given, r.correct, kSettings));
}

}  // namespace

TEST(ScoringFormulas, IslandLearningCurrency) {
    struct Case {
        const char* what;
        Round round;
        float efficiency, accuracy;
        int currency;
    };
    const std::vector<Case> cases = {
        {"4 right at 12 s", MakeRound({12, 12, 12, 12}, {}), 9.6f, 100, 99},
        {"4 right at 10 s", MakeRound({10, 10, 10, 10}, {}), 10, 100, 100},
        {"4 right faster than reading time", MakeRound({3, 4, 5, 2}, {}), 10, 100, 100},
        {"4 right at 59 s", MakeRound({59, 59, 59, 59}, {}), 0.2f, 100, 91},
        {"one wrong, not the last", MakeRound({60, 12, 20, 30, 15}, {0}), 6.52f, 90, 87},
        {"skipped: last answer wrong", MakeRound({20, 20, 20, 20, 20, 20, 20}, {1, 4, 6}), 8, 40,
         43},
        // (1.2 + 100) / 110 * 100 is exactly 92, but single precision lands below it.
        {"4 right at 54 s, single precision", MakeRound({54, 54, 54, 54}, {}), 1.2f, 100, 91},
        // Limit 6: eight wrong answers, the last right, still score 40.
        {"eight wrong, last right",
         MakeRound({20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20}, {0, 1, 2, 3, 4, 5, 6, 7}), 8,
         40, 43},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Efficiency(c.round, true), c.efficiency) << c.what;
        EXPECT_FLOAT_EQ(Accuracy(c.round, 6, true), c.accuracy) << c.what;
        EXPECT_EQ(Currency(c.round, 6, true), c.currency) << c.what;
    }
    // The double-precision figure of the single-precision case, to show they differ.
    const double exact = (10.0 * (50.0 - 44.0) / 50.0 + 100.0) / 110.0 * 100.0;
    EXPECT_EQ(static_cast<int>(exact), 92);
}

TEST(ScoringFormulas, TimeEfficiencyDetails) {
    // The sum is rounded with ties to even before averaging: 50.5 -> 50, avg 12.5.
    EXPECT_FLOAT_EQ(Efficiency(MakeRound({12.5f, 12.5f, 12.5f, 13}, {}), true), 9.5f);
    // 51.5 -> 52, avg 13: rounded, not truncated.
    EXPECT_FLOAT_EQ(Efficiency(MakeRound({12.5f, 12.5f, 13.5f, 13}, {}), true), 9.4f);
    // Nothing right: 0 outside concept mode, computed in concept mode.
    const Round allWrong = MakeRound({20, 20}, {0, 1});
    EXPECT_FLOAT_EQ(Efficiency(allWrong, false), 0);
    EXPECT_FLOAT_EQ(Efficiency(allWrong, true), 8);
    // No answers at all: no average, no NaN.
    EXPECT_FLOAT_EQ(HelperScript::CalculateTimeEfficiency(0, {}, true, kSettings), 0);
    // The time settings decide the scale.
    EXPECT_FLOAT_EQ(
        HelperScript::CalculateTimeEfficiency(1, {30}, true, QuestionTimeSettings{110, 10}), 8);
}

TEST(ScoringFormulas, AccuracyRules) {
    // Concept mode: the last answer wrong gives 40 whatever came before.
    EXPECT_FLOAT_EQ(Accuracy(MakeRound({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {9}), 6, true), 40);
    EXPECT_FLOAT_EQ(Accuracy(MakeRound({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 3, 5}), 6, true), 70);
    // Outside concept mode the last answer has no special rule; limit 10 reaches 0.
    EXPECT_FLOAT_EQ(Accuracy(MakeRound({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 3, 9}), 10, false), 70);
    EXPECT_FLOAT_EQ(Accuracy(MakeRound({1, 1}, {0, 1}), 10, false), 80);
    Round tenWrong = MakeRound(std::vector<float>(10, 1), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_FLOAT_EQ(Accuracy(tenWrong, 10, false), 0);
    // Empty answer lists have no last answer to compare.
    EXPECT_FLOAT_EQ(HelperScript::CalculateCorrectionaccuracy(0, 6, {}, {}, true), 100);
}

TEST(ScoringFormulas, TreasureKnowledgeCurrencyAndWealth) {
    struct Case {
        const char* what;
        Round round;
        int knowledgeCurrency;
    };
    const std::vector<Case> cases = {
        {"10 right at 10 s", MakeRound(std::vector<float>(10, 10), {}), 100},
        {"no right answer", MakeRound(std::vector<float>(10, 5), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
         0},
        {"7 right, 3 wrong at 20 s", MakeRound(std::vector<float>(10, 20), {2, 5, 9}), 70},
        // (8.2 + 60) / 110 * 100 is exactly 62; single precision gives 61.
        {"6 right, 4 wrong at 19 s", MakeRound(std::vector<float>(10, 19), {0, 1, 2, 3}), 61},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Currency(c.round, 10, false), c.knowledgeCurrency) << c.what;
    }

    struct Wealth {
        int kc, lc, islands, completion, expected;
    };
    const Wealth wealth[] = {
        {80, 350, 4, 80, 81},                            // truncate(64 + 87 * 0.2)
        {0, 350, 4, 80, 0},                              // treasure unplayed, chapter incomplete
        {0, 350, 4, 100, 17},                            // truncate(0 + 87 * 0.2)
        {100, 400, 4, 100, 100},                         // truncate(80 + 100 * 0.2)
        {0, 400, 4, 60, 0},      {70, 350, 4, 100, 73},  // 56 + 17.4
        {80, 350, 0, 100, 64},  // no islands: the learning share is 0, not a crash
        {1, 3, 4, 20, 0},       // 0.8 + 0: truncated
    };
    for (const auto& w : wealth) {
        EXPECT_EQ(HelperScript::CalculateKnowledgeWealth(w.kc, w.lc, w.islands, w.completion),
                  w.expected)
            << w.kc << " " << w.lc << " " << w.islands << " " << w.completion;
    }
}

TEST(ScoringFormulas, ChapterCompletion) {
    struct Case {
        int topics, islands, wealth, expected;
    };
    const Case cases[] = {
        {1, 4, 0, 20},
        {2, 4, 0, 40},
        {3, 4, 0, 60},
        {4, 4, 0, 80},
        {4, 4, 81, 100},
        {1, 6, 0, 14},
        {5, 6, 0, 71},
        {1, 7, 0, 12},  // 12.5: ties go to the even neighbour, not up
                        // to 13
        {3, 7, 0, 38},  // 37.5 -> 38
        {0, -1, 0, 0},  // no steps at all
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuestionController::CalculateChapterCompletion(c.topics, c.islands, c.wealth),
                  c.expected)
            << c.topics << "/" << c.islands << " wealth " << c.wealth;
    }
}

TEST(ScoringFormulas, Diamonds) {
    MainUserData::Root user;
    EXPECT_EQ(HelperScript::calculateDiamonds(user), 0);

    MainUserData::Chapter played;
    played.knowledge_currency = 80;
    for (int lc : {99, 45, 9}) {
        MainUserData::Topic t;
        t.learning_currency = lc;
        played.topic.push_back(t);
    }
    MainUserData::Chapter noTreasure;
    noTreasure.topic.push_back(played.topic[0]);
    MainUserData::SubjectDetail subject;
    subject.chapter = {played, noTreasure};
    user.subjectDetails = {subject, MainUserData::SubjectDetail{}};
    // (9 + 4 + 0) + 80 * 3 * 4 / 10 = 13 + 96; the second chapter 9; the empty subject 0.
    EXPECT_EQ(HelperScript::calculateDiamonds(user), 13 + 96 + 9);

    user.subjectDetails[0].chapter[0].knowledge_currency = 7;  // 7 * 3 * 4 / 10 = 8.4 -> 8
    EXPECT_EQ(HelperScript::calculateDiamonds(user), 13 + 8 + 9);
}

TEST(ScoringFormulas, NumberConventions) {
    const std::pair<double, int> rounding[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2},    {0.5, 0},
                                               {8.5, 8}, {7.5, 8}, {12.4999, 12}, {1.5, 2}};
    for (const auto& [v, expected] : rounding)
        EXPECT_EQ(HelperScript::RoundToEven(v), expected) << v;
    EXPECT_EQ(HelperScript::Truncate(-3.9), -3);
    EXPECT_EQ(HelperScript::Truncate(91.9999924), 91);
    // No undefined conversion: NaN is 0, huge values saturate.
    EXPECT_EQ(HelperScript::RoundToEven(std::nan("")), 0);
    EXPECT_EQ(HelperScript::Truncate(1e20), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(HelperScript::Divide(7, 2), 3);
    EXPECT_EQ(HelperScript::Divide(7, 0), 0);
}
