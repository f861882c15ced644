#pragma once

// The Revise island (scene ReviseScreen): every concept of the chapter in
// which the student made a mistake, over all topic islands, marked corrected
// once a retest went right. When none is left open the treasure button stores
// the revise marker and goes back to the map, where the Treasure island opens.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/UiServices.h"
#include "data/json/Record.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"

namespace zr {

class GameManagerForGame;
class SegmentAnalytics;
class SoundPrefs;

struct ReviseServices {
    GameManagerForGame& session;
    IPreferences& prefs;
    SegmentAnalytics& analytics;
    SoundPrefs& sounds;
    INavigator& navigator;
    IMessages& messages;
    IScheduler& scheduler;
};

// One concept button.
struct ReviseConceptButton {
    std::string label;  // "Concept1", "Concept2", … across all topics
    std::string topicId;
    std::string conceptId;
    std::string questionId;  // the concept's last wrongly answered question
    std::string answer;      // that question's answer in the content
    bool corrected = false;
    bool interactable = true;
    std::string mark;   // "tick" (corrected) or "chevron"
    std::string color;  // "green" (corrected) or "yellow"
    bool operator==(const ReviseConceptButton&) const = default;
    ZR_FIELDS(ReviseConceptButton, ZR_F(label), ZR_F(topicId), ZR_F(conceptId), ZR_F(questionId),
              ZR_F(answer), ZR_F(corrected), ZR_F(interactable), ZR_F(mark), ZR_F(color))
};

// The list's horizontal scroll position, 0 to 1: the view moves to `position`
// over `seconds` when `serial` changes.
struct ReviseScrollRequest {
    double position = 0;
    double seconds = 0;
    int32_t serial = 0;
    bool operator==(const ReviseScrollRequest&) const = default;
    ZR_FIELDS(ReviseScrollRequest, ZR_F(position), ZR_F(seconds), ZR_F(serial))
};

struct ReviseScreenView {
    std::vector<ReviseConceptButton> concepts;
    std::string conceptsSuccessfullyLearntValue;  // learnt/total
    bool treasureReviseButtonInteractable = false;
    std::string treasureReviseDetailText;
    std::string completeIndicatorImage;  // "correct" (all done) or "warning"
    bool backButtonInteractable = true;
    bool anchoredLeft = false;  // more than three concepts: the list starts at the left
    bool isReviseScrolling = false;
    ReviseScrollRequest scroll;
    bool operator==(const ReviseScreenView&) const = default;
    ZR_FIELDS(ReviseScreenView, ZR_F(concepts), ZR_F(conceptsSuccessfullyLearntValue),
              ZR_F(treasureReviseButtonInteractable), ZR_F(treasureReviseDetailText),
              ZR_F(completeIndicatorImage), ZR_F(backButtonInteractable), ZR_F(anchoredLeft),
              ZR_F(isReviseScrolling), ZR_F(scroll))
};

class ReviseScreenUI {
  public:
    static constexpr const char* kAllRevised =
        "All concept(s) with mistake(s) successfully revised";
    static constexpr double kScrollSeconds = 0.2;

    explicit ReviseScreenUI(ReviseServices services);
    ~ReviseScreenUI();
    ReviseScreenUI(const ReviseScreenUI&) = delete;
    ReviseScreenUI& operator=(const ReviseScreenUI&) = delete;

    // Opens the mistake pop-up for a concept; the session's topic is set first.
    void OnOpenMistake(std::function<void(const ReviseConceptButton&)> open) {
        openMistake_ = std::move(open);
    }

    // The screen opens (and every time it shows again): the list is rebuilt.
    void Open() { DisplayReviseConceptsScreen(); }
    void DisplayReviseConceptsScreen();
    void HandleConceptPercentValue(int yet, int cleared);
    void HandleConceptSuccessfullyLearnedAndYetToBeRevised();
    // A concept button, by its place in the list.
    void ConceptButtonClickHandler(int index);
    void TreasureButtonClickOnReviseScreen();
    void ReviseScrollPrevOrNext(bool isPrev);
    // The view's scroll position moved (by the student or an animation).
    void ReviseScrollValueChange(double position);
    // Off once everything is revised: the treasure button is then the way
    // on, and the screen hands the device back key to it.
    void BackButtonClick();

    const ReviseScreenView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    static double Snap(double position);
    std::string ReviseKey() const;
    void Changed();

    ReviseServices s_;
    ReviseScreenView view_;
    double position_ = 0;  // the view's last reported position
    TaskId scrolling_ = kNoTask;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::function<void(const ReviseConceptButton&)> openMistake_;
    std::function<void()> listener_;
};

}  // namespace zr
