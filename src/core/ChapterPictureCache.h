#pragma once

// Chapter pictures downloaded once per run and kept in memory, so that a
// second card of the same chapter shows its picture without a request.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Images.h"

namespace zr {

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Rgba&) const = default;
};

// A fade the view plays on an image element: from `from` to `to`.
struct ImageFade {
    Rgba from{0, 0, 0, 0};
    Rgba to{1, 1, 1, 1};
    double seconds = 0.8;
    bool operator==(const ImageFade&) const = default;
};

// An image element of a card as its view shows it. `changed`, when set, is
// called after every change made here.
struct ImageElement {
    std::shared_ptr<const Picture> sprite;
    Rgba color;
    std::optional<ImageFade> fade;
    std::function<void()> changed;
};

struct DynamicSprites {
    std::string chapterID;
    std::shared_ptr<const Picture> sprite;
};

class ChapterPictureCache {
  public:
    ChapterPictureCache() : store_(std::make_shared<Store>()) {}

    // The cached picture shows at once; otherwise it is downloaded, shown,
    // cached and, with fadeIn, faded in. A failed download changes nothing and
    // is tried again the next time. The element may be gone by the time the
    // download ends; the picture is cached all the same.
    void GetChapterSprite(IImageLoader& loader, const std::string& chapterID,
                          const std::string& imageURL, std::weak_ptr<ImageElement> image,
                          bool fadeIn);

    // Downloads URL and shows it on the element; `done` (when set) receives
    // the picture, or nullptr after a failure ("Download failed" is logged).
    static void LoadSpriteImageFromUrl(
        IImageLoader& loader, std::weak_ptr<ImageElement> imageToDisplay, const std::string& URL,
        std::function<void(std::shared_ptr<const Picture>)> done = nullptr);

    // The first cached picture of the chapter, or nullptr.
    std::shared_ptr<const Picture> Find(const std::string& chapterID) const;
    const std::vector<DynamicSprites>& Entries() const { return store_->entries; }

  private:
    struct Store {
        std::vector<DynamicSprites> entries;
        // The first picture of each chapter: a home feed looks thousands up.
        std::unordered_map<std::string, std::shared_ptr<const Picture>> first;
    };
    // Shared with downloads still running, which add their picture when they end.
    std::shared_ptr<Store> store_;
};

}  // namespace zr
