/*
 * Supplies the screens' text, colour, quote and position-dot helpers, and works out which concepts
 * a player got wrong. The mistake functions share one walk that pairs answers with question ids by
 * position and then looks each id up in a topic; the overloads differ only in where that topic
 * comes from: the caller, the session's chapter or the session's current topic. Answers are
 * compared exactly as given, so differences in case or spaces count unless both sides were
 * normalised beforehand.
 */
#include <cctype>
#include <array>
#include <utility>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "core/QuestionPages.h"
#include "core/Quotes.h"
#include "data/TextCleanup.h"

namespace zr {

namespace {

// Byte length of the first `count` code points of UTF-8 text (all of it when
// it has fewer). Continuation bytes never start a character.
size_t PrefixBytes(std::string_view s, size_t count, size_t& codePoints) {
    codePoints = 0;
    // The count is tested before it is raised, so the index returned is the lead byte of the first
    // character left out, and the last kept character retains its continuation bytes. For "héllo"
    // and a count of 2, the bytes are h at 0, é at 1 and 2, and l at 3, so the result is 3.
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80) continue;
        if (codePoints == count) return i;
        ++codePoints;
    }
    return s.size();
}

// The pointer refers into the chapter passed in, so it must not outlive that chapter or a change
// to its topic list.
const ContentHandler::Topic* FindTopic(const ContentHandler::Chapter& chapter,
                                       std::string_view topicId) {
    for (const auto& t : chapter.topic) {
        if (t.topic_id == topicId) return &t;
    }
    return nullptr;
}

// The walk shared by the mistake operations: for every wrong answer, every
// question of the topic with the answer's question id, concept by concept.
template <class Visit>
void ForEachWrongQuestion(const std::vector<std::string>& correctResponses,
                          const std::vector<std::string>& userResponses,
                          const std::vector<std::string>& mappedChildObjects,
                          const ContentHandler::Topic& topic, Visit visit) {
    for (size_t i = 0; i < correctResponses.size(); ++i) {
        // An unanswered position counts as wrong, because a user list that is too short fails the
        // size test and falls through. A wrong answer without a mapped question id cannot be
        // traced to a concept and is passed over.
        if (i < userResponses.size() && userResponses[i] == correctResponses[i]) continue;
        if (i >= mappedChildObjects.size()) continue;
        const std::string& questionId = mappedChildObjects[i];
        for (const auto& concept_ : topic.concept_) {
            for (const auto& question : concept_.question) {
                if (question.questionId == questionId) {
                    visit(question);
                    // Ends the search in this concept only. A question id listed under two
                    // concepts is therefore visited once for each of them.
                    break;
                }
            }
        }
    }
}

const ContentHandler::Topic& EmptyTopic() {
    // Static, so that the reference handed out stays valid after the call; an unknown topic id
    // then simply yields no mistakes.
    static const ContentHandler::Topic kEmpty;
    return kEmpty;
}

const ContentHandler::Topic& SessionTopicById(std::string_view topicId) {
    const auto* topic = FindTopic(GameManagerForGame::Instance().currentChapterData, topicId);
    return topic ? *topic : EmptyTopic();
}

}  // namespace

std::string HelperScript::CreateGenericText(std::string_view mainString) {
    return zr::CreateGenericText(mainString);
}

std::string HelperScript::DecodeQuestionForPage(std::string_view commonDataForQuestionSolution) {
    return QuestionPages::DecodeForPage(commonDataForQuestionSolution);
}

std::string HelperScript::TakeFirstGivenNumberOfCharacterFromString(std::string_view str,
                                                                    int count) {
    // A negative count is treated as 0 before the cast, which would otherwise turn it into a huge
    // length. A count of 0 reduces non-empty text to "..." alone.
    const size_t wanted = count < 0 ? 0 : static_cast<size_t>(count);
    size_t codePoints = 0;
    const size_t bytes = PrefixBytes(str, wanted, codePoints);
    // Text that fits exactly is returned unchanged, since the prefix then reaches the end; the
    // dots appear only when something was cut.
    if (bytes >= str.size()) return std::string(str);
    return std::string(str.substr(0, bytes)) + "...";
}

std::string HelperScript::GetSubjectColor(std::string_view slug) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kColors = {{
        {"maths", "#4FE1AC"},
        {"chemistry", "#E1954F"},
        {"biology", "#E1724F"},
        {"physics", "#4FACE1"},
        {"economics", "#AA4FE1"},
        {"civics", "#E1CA4F"},
        {"geography", "#E14F4F"},
        {"history", "#4FE16F"},
        {"english", "#4FD8E1"},
        {"ai", "#0070BF"},
    }};
    // The table order decides when a slug holds several words: "maths-ai" gets the maths colour.
    // The two letters of "ai" can also occur inside longer words, so its place at the end lets the
    // full subject names win. Matching is case-sensitive, and a slug with no listed word gets the
    // default colour.
    for (const auto& [word, color] : kColors) {
        if (slug.find(word) != std::string_view::npos) return std::string(color);
    }
    return "#92AC79";
}

std::string HelperScript::GetQuote(int date, std::string& authorName) {
    // Days count from 1 and the table from 0, so day 1 reads entry 0. The range test must come
    // first, as it keeps the index inside the table.
    const Quote& quote = date >= 1 && date <= static_cast<int>(kQuoteCount)
                             ? QuoteTable()[static_cast<size_t>(date - 1)]
                             : FallbackQuote();
    authorName = std::string(quote.author);
    return std::string(quote.description);
}

int HelperScript::AssignSpriteAccordingToName(std::string_view characterName) {
    static constexpr std::array<std::string_view, 7> kNames = {"II", "III", "IV",  "V",
                                                               "VI", "VII", "VIII"};
    // The position in the table plus one is the index: "II" gives 1 and "VIII" gives 7. Names must
    // match in full, and anything not listed, "I" included, gives 0.
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == characterName) return static_cast<int>(i + 1);
    }
    return 0;
}

void HelperScript::SlideDotsHandler(std::vector<SlideDot>& slideDots, int counter) {
    // Every dot is rewritten, which also resets the one that was current before. A counter that is
    // negative or past the end leaves all dots small and unmarked.
    for (size_t i = 0; i < slideDots.size(); ++i) {
        const bool current = counter >= 0 && i == static_cast<size_t>(counter);
        slideDots[i].color = current ? "#FF6B73" : "#295899";
        slideDots[i].width = slideDots[i].height = current ? 60 : 30;
        slideDots[i].firstChildVisible = current;
    }
}

int HelperScript::CalculateRightAttempted(const std::vector<std::string>& correctResponses,
                                          const std::vector<std::string>& userResponses) {
    int right = 0;
    // Only positions present in both lists can be right, so an unanswered question adds nothing.
    for (size_t i = 0; i < correctResponses.size() && i < userResponses.size(); ++i) {
        if (userResponses[i] == correctResponses[i]) ++right;
    }
    return right;
}

std::vector<std::string> HelperScript::CalculateAllConceptMistakeLst(
    const std::vector<std::string>& correctResponses, const std::vector<std::string>& userResponses,
    const std::vector<std::string>& mappedChildObjects, const ContentHandler::Topic& topic) {
    std::vector<std::string> concepts;
    ForEachWrongQuestion(correctResponses, userResponses, mappedChildObjects, topic,
                         [&](const ContentHandler::Question& q) {
                             // The linear search drops repeats while keeping first-mistake order,
                             // which a sorted set would lose.
                             for (const auto& c : concepts) {
                                 if (c == q.concept_id) return;
                             }
                             concepts.push_back(q.concept_id);
                         });
    return concepts;
}

std::vector<std::string> HelperScript::CalculateAllConceptMistakeLst(
    const std::vector<std::string>& correctResponses, const std::vector<std::string>& userResponses,
    const std::vector<std::string>& mappedChildObjects, std::string_view topicId) {
    return CalculateAllConceptMistakeLst(correctResponses, userResponses, mappedChildObjects,
                                         SessionTopicById(topicId));
}

std::vector<std::string> HelperScript::CalculateAllConceptMistakeLst(
    const std::vector<std::string>& correctResponses, const std::vector<std::string>& userResponses,
    const std::vector<std::string>& mappedChildObjects) {
    return CalculateAllConceptMistakeLst(correctResponses, userResponses, mappedChildObjects,
                                         GameManagerForGame::Instance().currentTopicData);
}

std::map<std::string, std::string> HelperScript::CalculateConceptLstWithQuestionIDs(
    const std::vector<std::string>& correctResponses, const std::vector<std::string>& userResponses,
    const std::vector<std::string>& mappedChildObjects, const ContentHandler::Topic& topic) {
    std::map<std::string, std::string> questionOfConcept;
    // Later visits overwrite earlier ones. If q1 and q3 of concept c1 are both wrong, in that
    // order, the map holds c1 -> q3, while the list version holds c1 once.
    ForEachWrongQuestion(
        correctResponses, userResponses, mappedChildObjects, topic,
        [&](const ContentHandler::Question& q) { questionOfConcept[q.concept_id] = q.questionId; });
    return questionOfConcept;
}

std::map<std::string, std::string> HelperScript::CalculateConceptLstWithQuestionIDs(
    const std::vector<std::string>& correctResponses, const std::vector<std::string>& userResponses,
    const std::vector<std::string>& mappedChildObjects, std::string_view topicId) {
    return CalculateConceptLstWithQuestionIDs(correctResponses, userResponses, mappedChildObjects,
                                              SessionTopicById(topicId));
}

std::map<std::string, std::string> HelperScript::CalculateConceptLstWithQuestionIDs(
    const std::vector<std::string>& correctResponses, const std::vector<std::string>& userResponses,
    const std::vector<std::string>& mappedChildObjects) {
    return CalculateConceptLstWithQuestionIDs(correctResponses, userResponses, mappedChildObjects,
                                              GameManagerForGame::Instance().currentTopicData);
}

std::string HelperScript::AnswerText(std::string_view answer) {
    std::string a;
    for (char c : answer) {
        // The casts matter: the character functions are undefined for negative values, which bytes
        // above 127 become where char is signed. Spaces inside the answer go too, so " a b "
        // becomes "AB".
        if (!std::isspace(static_cast<unsigned char>(c)))
            a += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return a;
}

}  // namespace zr
