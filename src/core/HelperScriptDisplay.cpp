#include <array>
#include <utility>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "core/Quotes.h"
#include "core/TextCleanup.h"

namespace zr {

namespace {

// Byte length of the first `count` code points of UTF-8 text (all of it when
// it has fewer). Continuation bytes never start a character.
size_t PrefixBytes(std::string_view s, size_t count, size_t& codePoints) {
    codePoints = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80) continue;
        if (codePoints == count) return i;
        ++codePoints;
    }
    return s.size();
}

// The code of backslash, backslash, "u" and four hex digits at i, or -1.
int EscapedCodeAt(std::string_view s, size_t i) {
    if (i + 7 > s.size() || s[i] != '\\' || s[i + 1] != '\\' || s[i + 2] != 'u') return -1;
    int code = 0;
    for (size_t k = i + 3; k < i + 7; ++k) {
        const char c = s[k];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return -1;
        }
        code = code * 16 + digit;
    }
    return code;
}

void AppendForJson(std::string& out, uint32_t cp) {
    if (cp == '"' || cp == '\\') {
        out += '\\';
        out += static_cast<char>(cp);
    } else if (cp < 0x20) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out += kHex[cp >> 4];
        out += kHex[cp & 0xF];
    } else if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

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
        if (i < userResponses.size() && userResponses[i] == correctResponses[i]) continue;
        if (i >= mappedChildObjects.size()) continue;
        const std::string& questionId = mappedChildObjects[i];
        for (const auto& concept_ : topic.concept_) {
            for (const auto& question : concept_.question) {
                if (question.questionId == questionId) {
                    visit(question);
                    break;
                }
            }
        }
    }
}

const ContentHandler::Topic& EmptyTopic() {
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
    const std::string_view s = commonDataForQuestionSolution;
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const int code = EscapedCodeAt(s, i);
        if (code < 0) {
            out += s[i++];
            continue;
        }
        const auto unit = static_cast<uint32_t>(code);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A character beyond the first plane comes as a pair of escapes.
            const int low = EscapedCodeAt(s, i + 7);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendForJson(
                    out, 0x10000 + ((unit - 0xD800) << 10) + (static_cast<uint32_t>(low) - 0xDC00));
                i += 14;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A lone half of a pair is no character: left as it was.
            out.append(s.substr(i, 7));
        } else {
            AppendForJson(out, unit);
        }
        i += 7;
    }
    return zr::CreateGenericText(out);
}

std::string HelperScript::TakeFirstGivenNumberOfCharacterFromString(std::string_view str,
                                                                    int count) {
    const size_t wanted = count < 0 ? 0 : static_cast<size_t>(count);
    size_t codePoints = 0;
    const size_t bytes = PrefixBytes(str, wanted, codePoints);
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
    for (const auto& [word, color] : kColors) {
        if (slug.find(word) != std::string_view::npos) return std::string(color);
    }
    return "#92AC79";
}

std::string HelperScript::GetQuote(int date, std::string& authorName) {
    const Quote& quote = date >= 1 && date <= static_cast<int>(kQuoteCount)
                             ? QuoteTable()[static_cast<size_t>(date - 1)]
                             : FallbackQuote();
    authorName = std::string(quote.author);
    return std::string(quote.description);
}

int HelperScript::AssignSpriteAccordingToName(std::string_view characterName) {
    static constexpr std::array<std::string_view, 7> kNames = {"II", "III", "IV",  "V",
                                                               "VI", "VII", "VIII"};
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == characterName) return static_cast<int>(i + 1);
    }
    return 0;
}

void HelperScript::SlideDotsHandler(std::vector<SlideDot>& slideDots, int counter) {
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

}  // namespace zr
