/*
 * Turns the session's homework into a list of continue elements and passes presses on them to the
 * home screen. The home screen's hooks start the work: ShowHomework drops the old list, looks each
 * assignment up in the loaded content, works out its progress and places an element, while
 * HomeworkFailed acts only when no list has been shown yet. The elements hold the live state and
 * Sync copies it into the view. elements_ and available_ run in parallel by index, and building_
 * keeps the listener quiet while the list is half built.
 */
#include "home/HomeworkPanel.h"

#include <array>
#include <cctype>

#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "home/SubjectChapterScreen.h"
#include "platform/Log.h"
#include "sync/APIHandler.h"

namespace zr {

namespace {

// Reads `count` digits at `at`; false when they are not all there.
bool Digits(std::string_view text, size_t& at, size_t count, int& value) {
    // On failure `at` stays where it was, though `value` may hold part of a number. A sign is no
    // digit, so "-5" fails when two digits are wanted.
    if (at + count > text.size()) return false;
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    at += count;
    return true;
}

bool Expect(std::string_view text, size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

// `month` must be 1 to 12, since it indexes the table. A year divisible by 100 is leap only when
// 400 divides it too: February has 29 days in 2000 and 28 in 1900.
int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[static_cast<size_t>(month - 1)];
}

}  // namespace

std::optional<std::string> HomeworkPanel::FormatDueDate(std::string_view text, IClock& clock) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    CivilTime t;
    size_t at = 0;
    if (!Digits(text, at, 4, t.year) || !Expect(text, at, '-') || !Digits(text, at, 2, t.month) ||
        !Expect(text, at, '-') || !Digits(text, at, 2, t.day)) {
        return std::nullopt;
    }
    // The month is tested before DaysInMonth uses it as an index. "2023-02-29" stops here, because
    // 29 is more than 28.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month))
        return std::nullopt;
    bool zoned = false;
    int32_t offsetSeconds = 0;
    if (at < text.size()) {
        if (text[at] != 'T' && text[at] != ' ') return std::nullopt;
        ++at;
        if (!Digits(text, at, 2, t.hour) || !Expect(text, at, ':') ||
            !Digits(text, at, 2, t.minute)) {
            return std::nullopt;
        }
        if (at < text.size() && text[at] == ':') {
            ++at;
            if (!Digits(text, at, 2, t.second)) return std::nullopt;
            if (at < text.size() && text[at] == '.') {
                ++at;
                const size_t start = at;
                while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
                if (at == start) return std::nullopt;
            }
        }
        if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
        if (at < text.size()) {
            // 'Z' counts only as the last character; "Zx" leaves `at` short of the end and fails
            // the test below.
            if (text[at] == 'Z' && at + 1 == text.size()) {
                zoned = true;
                ++at;
            } else if (text[at] == '+' || text[at] == '-') {
                const int sign = text[at] == '-' ? -1 : 1;
                ++at;
                int hours = 0, minutes = 0;
                if (!Digits(text, at, 2, hours)) return std::nullopt;
                // The colon is optional, so "+05:30" and "+0530" both give 19800 seconds.
                if (at < text.size() && text[at] == ':') ++at;
                if (!Digits(text, at, 2, minutes) || hours > 14 || minutes > 59)
                    return std::nullopt;
                zoned = true;
                offsetSeconds = sign * (hours * 3600 + minutes * 60);
            }
        }
        if (at != text.size()) return std::nullopt;
    }
    // Without a zone the date is shown as written. With one, its offset is taken off to reach UTC
    // and the device's is added, which can move the day: "2024-03-05T23:30-02:00" is 01:30 UTC on
    // March 6 and gives "Mar 6, 2024" on a device at UTC.
    if (zoned) {
        // A moment with a zone is shown on the device's own calendar.
        const int64_t utc = IClock::FromCivil(t) - int64_t{offsetSeconds} * 1000;
        t = IClock::ToCivil(utc + int64_t{clock.LocalOffsetSeconds(utc)} * 1000);
    }
    static constexpr std::array<const char*, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return std::string(kMonths[static_cast<size_t>(t.month - 1)]) + " " + std::to_string(t.day) +
           ", " + std::to_string(t.year);
}

std::string HomeworkPanel::Description(const Homework::Body& item, IClock& clock) {
    const auto date = FormatDueDate(item.dueDate_time, clock);
    if (!date && !item.dueDate_time.empty())
        Log::Warning("Homework due date not read: " + item.dueDate_time);
    // A date that cannot be read is shown as it was written.
    return "By " + item.teacher_name + "\nDue Date - " + (date ? *date : item.dueDate_time);
}

HomeworkPanel::HomeworkPanel(HomeworkServices services, SubjectChapterScreen& home)
    : s_(services), home_(home) {
    // The hooks are not removed when the panel goes, so the home screen may still call them. Each
    // holds a weak pointer that no longer locks once alive_ is destroyed with the panel, and the
    // call then does nothing.
    std::weak_ptr<bool> alive = alive_;
    home_.panelHooks.ShowHomework = [this, alive] {
        if (alive.lock()) ShowHomework();
    };
    home_.panelHooks.HomeworkFailed = [this, alive] {
        if (alive.lock()) HomeworkFailed();
    };
}

HomeworkPanel::~HomeworkPanel() {
    *alive_ = false;
}

// The result points into the session's content and is good only until that is replaced. The first
// subject with the id settles the search: if it lacks the chapter, it comes back with a null
// chapter. An unknown subject gives two nulls.
HomeworkPanel::Found HomeworkPanel::FindContentChapter(const std::string& subject_id,
                                                       const std::string& chapter_id) const {
    for (const auto& subject : s_.session.currentContentData.content.subjects) {
        if (subject.subject_id != subject_id) continue;
        for (const auto& chapter : subject.chapter) {
            if (chapter.chapter_id == chapter_id) return {&subject, &chapter};
        }
        return {&subject, nullptr};
    }
    return {};
}

// Elements sit behind unique_ptr, so the returned reference stays valid while the vector grows.
// Both vectors are extended together, because Sync and Click read them by the same index.
ContinueChapterSetter& HomeworkPanel::Place(bool available) {
    elements_.push_back(std::make_unique<ContinueChapterSetter>(s_.pictures, s_.images, [this] {
        Sync();
        Changed();
    }));
    available_.push_back(available);
    return *elements_.back();
}

void HomeworkPanel::ShowHomework() {
    // Holds back Changed until the list is complete, so a picture that changes meanwhile does not
    // show the listener a partial list. Each way out has to lower the counter before its own call
    // to Changed.
    ++building_;
    elements_.clear();
    available_.clear();
    view_.emptyMessageVisible = false;
    view_.emptyMessage.clear();
    view_.failedVisible = false;
    view_.failedText.clear();
    shown_ = true;

    const auto& body = s_.session.currentHomeworkData.body;
    if (body.empty()) {
        view_.emptyMessageVisible = true;
        view_.emptyMessage = kEmptyMessage;
        Sync();
        --building_;
        Changed();
        return;
    }
    for (const auto& item : body) {
        const std::string description = Description(item, s_.clock);
        if (item.homework_type == "chapters") {
            for (const auto& assigned : item.chapters) {
                const Found found = FindContentChapter(assigned.subject_id, assigned.chapter_id);
                if (!found.chapter) {
                    Log::Warning("Homework chapter " + assigned.chapter_id +
                                 " is not in the loaded content");
                    // A chapter gone from the content still takes its place in the list with the
                    // teacher's text. It gets no click handler, and Sync hides the 0 of 1 progress
                    // passed here.
                    ContentHandler::Chapter stub;
                    stub.chapter_id = assigned.chapter_id;
                    stub.chapter_name = assigned.chapter_name;
                    auto& element = Place(false);
                    element.SetContinueChapterElement(stub, assigned.chapter_name, description,
                                                      assigned.image_url, 0, 1, false, false);
                    continue;
                }
                const int n = static_cast<int>(found.chapter->topic.size());
                const int c = s_.api.GetLastPlayedTopic(assigned.subject_id, assigned.chapter_id);
                // The total is one more than the number of topics. With five topics it is 6: -1
                // gives 6 of 6, -2 gives 5 of 6, and a count such as 3 stays 3 of 6.
                const int completed = c == -2 ? n : c == -1 ? n + 1 : c;
                auto& element = Place(true);
                element.SetContinueChapterElement(*found.chapter, assigned.chapter_name,
                                                  description, assigned.image_url, completed, n + 1,
                                                  false, false);
                // The handler keeps its own copy of the chapter, because the pointer in `found`
                // would dangle once the session's content is replaced.
                ContentHandler::Chapter chapter = *found.chapter;
                element.SetClickHandler([this, chapter, subjectName = found.subject->subject_name] {
                    home_.OpenContinueChapterFromHomeScreen(chapter, subjectName, false);
                });
            }
        } else if (item.homework_type == "topics") {
            // The item's first chapter supplies the content and picture for all its islands. If
            // there is none, or it is not in the content, every island is listed as unavailable
            // and the warning is logged once for the item.
            const Homework::Chapter* first = item.chapters.empty() ? nullptr : &item.chapters[0];
            const Found found =
                first ? FindContentChapter(first->subject_id, first->chapter_id) : Found{};
            const std::string imageURL = first ? first->image_url : std::string();
            if (!found.chapter) {
                Log::Warning("Homework islands of chapter " +
                             (first ? first->chapter_id : std::string("(none)")) +
                             " are not in the loaded content");
            }
            for (const auto& topic : item.topics) {
                if (!found.chapter) {
                    ContentHandler::Chapter stub;
                    stub.chapter_id = first ? first->chapter_id : topic.chapter_id;
                    auto& element = Place(false);
                    element.SetContinueChapterElement(stub, topic.topic_name, description, imageURL,
                                                      0, 1, false, true);
                    continue;
                }
                // Progress is all or nothing here: -100 gives 0 of 1, and every other amount, zero
                // included, gives 1 of 1.
                const int currency =
                    s_.api.GetCurrency(item.subject_id, topic.chapter_id, topic.topic_id, "topic");
                auto& element = Place(true);
                element.SetContinueChapterElement(*found.chapter, topic.topic_name, description,
                                                  imageURL, currency != -100 ? 1 : 0, 1, false,
                                                  true);
                ContentHandler::Chapter chapter = *found.chapter;
                element.SetClickHandler([this, chapter, subjectName = found.subject->subject_name,
                                         topicName = topic.topic_name] {
                    home_.OpenContinueTopicFromHomeScreen(chapter, subjectName, topicName, false);
                });
            }
        } else {
            Log::Info("Homework of type " + item.homework_type + " is not shown");
        }
    }
    // Sync comes first so that the listener finds the new elements in the view, and the counter
    // must be back at zero or Changed would stay silent.
    Sync();
    --building_;
    s_.analytics.TrackScreen("kriv_homework_page_load", s_.analytics.CommonWithUser());
    Changed();
}

void HomeworkPanel::HomeworkFailed() {
    if (shown_) return;  // the list shown stays
    view_.failedVisible = true;
    view_.failedText = kFailedText;
    Changed();
}

void HomeworkPanel::Click(int index) {
    if (index < 0 || static_cast<size_t>(index) >= elements_.size()) return;
    if (!available_[static_cast<size_t>(index)]) return;
    elements_[static_cast<size_t>(index)]->Click();
}

void HomeworkPanel::BackFromHomeworkScreen() {
    home_.BackFromHomeworkScreen();
}

// The pointer is good until the next ShowHomework, which destroys the elements. Past the end the
// answer is null.
const ContinueChapterSetter* HomeworkPanel::ElementAt(size_t index) const {
    return index < elements_.size() ? elements_[index].get() : nullptr;
}

// Rebuilds the whole list from the elements' own views. The changes for unavailable elements are
// made on the copy, so each run has to apply them again.
void HomeworkPanel::Sync() {
    view_.elements.clear();
    for (size_t i = 0; i < elements_.size(); ++i) {
        HomeworkElementView v;
        v.element = elements_[i]->view();
        v.available = available_[i];
        if (!v.available) {
            v.unavailableText = kNotInSyllabus;
            // Nothing to report progress of.
            v.element.chapterProgressObjVisible = false;
            v.element.progressTextVisible = false;
        }
        view_.elements.push_back(std::move(v));
    }
}

void HomeworkPanel::Changed() {
    if (building_ == 0 && listener_) listener_();
}

}  // namespace zr
