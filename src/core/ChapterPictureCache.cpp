/*
 * Shows chapter pictures in image elements, from memory when the chapter has loaded before and
 * through the loader otherwise. On a miss the picture is shown first, then the callback stores it
 * and starts the fade if one was asked for. A pending load holds the element and the store weakly,
 * so either may be gone when it ends.
 */
#include "core/ChapterPictureCache.h"

#include "platform/Log.h"

namespace zr {

namespace {

void Notify(ImageElement& image) {
    if (image.changed) image.changed();
}

}  // namespace

std::shared_ptr<const Picture> ChapterPictureCache::Find(const std::string& chapterID) const {
    const auto found = store_->first.find(chapterID);
    return found == store_->first.end() ? nullptr : found->second;
}

void ChapterPictureCache::GetChapterSprite(IImageLoader& loader, const std::string& chapterID,
                                           const std::string& imageURL,
                                           std::weak_ptr<ImageElement> image, bool fadeIn) {
    // A hit ignores `imageURL` and `fadeIn`: a new address for a known chapter does not load
    // again.
    if (auto cached = Find(chapterID)) {
        if (auto element = image.lock()) {
            element->sprite = std::move(cached);
            Notify(*element);
        }
        return;
    }
    std::weak_ptr<Store> entries = store_;
    LoadSpriteImageFromUrl(
        loader, image, imageURL,
        [entries, chapterID, image, fadeIn](std::shared_ptr<const Picture> picture) {
            // A failed load stores nothing, so the next request for the chapter tries again.
            if (!picture) return;
            if (auto store = entries.lock()) {
                // Two requests made before the first load ends both miss and both load: `entries`
                // then gets two items, while try_emplace keeps the picture that arrived first for
                // Find.
                store->entries.push_back({chapterID, picture});
                store->first.try_emplace(chapterID, picture);
            }
            if (!fadeIn) return;
            if (auto element = image.lock()) {
                ImageFade fade;
                element->color = fade.from;
                element->fade = fade;
                Notify(*element);
            }
        });
}

void ChapterPictureCache::LoadSpriteImageFromUrl(
    IImageLoader& loader, std::weak_ptr<ImageElement> imageToDisplay, const std::string& URL,
    std::function<void(std::shared_ptr<const Picture>)> done) {
    loader.Load(URL, [imageToDisplay, done = std::move(done)](
                         std::shared_ptr<const Picture> picture, const std::string& error) {
        if (!picture) {
            Log::Error("Download failed");
            if (!error.empty()) Log::Debug(error);
            if (done) done(nullptr);
            return;
        }
        if (auto element = imageToDisplay.lock()) {
            element->sprite = picture;
            Notify(*element);
        }
        // Moved only after the element took its own copy of the pointer.
        if (done) done(std::move(picture));
    });
}

}  // namespace zr
