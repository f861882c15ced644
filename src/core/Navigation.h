#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/UiServices.h"
#include "data/json/Record.h"

namespace zr {

class GameManagerForGame;
class SoundPrefs;

// The shell loads screens; the core only asks and hears back.
class ISceneLoader {
  public:
    virtual ~ISceneLoader() = default;
    // Starts loading screen `index` in the background; `loaded` runs later,
    // on the UI thread, once the new screen has replaced the old one.
    virtual void LoadScene(SceneName index, std::function<void()> loaded) = 0;
};

// The overlays above every screen and the state of the screen change.
struct NavigationView {
    int32_t currentScene = 0;  // the SceneName on show
    bool inputEnabled = true;  // off while a screen change runs
    bool downloadingScreenVisible = false;
    bool raycastBlockerVisible = false;
    bool operator==(const NavigationView&) const = default;
    ZR_FIELDS(NavigationView, ZR_F(currentScene), ZR_F(inputEnabled),
              ZR_F(downloadingScreenVisible), ZR_F(raycastBlockerVisible))
};

// Screen changes and the overlays. When a second change is asked for before
// the first has loaded, the last one asked for wins.
class Navigation : public INavigator, public IOverlays {
  public:
    Navigation(ISceneLoader& loader, GameManagerForGame& session,
               SceneName first = SceneName::SplashScreen);

    void ChangeScene(SceneName index, bool shouldClosed) override;
    // Back to the island map from a round.
    void ExitFromGameAndTreasure() { ChangeScene(SceneName::IslandScreen, false); }

    void ShowDownloadingScreen() override { Set(view_.downloadingScreenVisible, true); }
    void HideDownloadingScreen() override { Set(view_.downloadingScreenVisible, false); }
    void ShowRaycastBlocker() override { Set(view_.raycastBlockerVisible, true); }
    void HideRaycastBlocker() override { Set(view_.raycastBlockerVisible, false); }

    // Values handed from one screen to the next (`storeValue`).
    std::vector<std::string> storeValue;
    template <class... T>
    static std::vector<std::string> StoreDataBetweenScenes(T&&... values) {
        return {std::string(std::forward<T>(values))...};
    }

    bool loading() const { return pendingLoads_ > 0; }
    const NavigationView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void Set(bool& field, bool value);
    void Changed();

    ISceneLoader& loader_;
    GameManagerForGame& session_;
    NavigationView view_;
    uint64_t generation_ = 0;
    int pendingLoads_ = 0;
    std::function<void()> listener_;
};

// Tagged elements of the screen on show, as the shell knows them.
class ITaggedButtons {
  public:
    virtual ~ITaggedButtons() = default;
    // Presses the button of the element tagged `tag`; false when there is no
    // such element or its button cannot be pressed.
    virtual bool PressTagged(const std::string& tag) = 0;
};

// `BackButton`: the click sound, then the screen's back button, or the exit
// confirmation when there is none to press.
void BackButton(SoundPrefs& sounds, ITaggedButtons& buttons, IConfirmationDialog& dialog);

}  // namespace zr
