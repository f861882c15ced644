#include "core/ChapterPictureCache.h"

#include "platform/Log.h"

namespace zr {

namespace {

void Notify(ImageElement& image) {
    if (image.changed) image.changed();
}

}  // namespace

std::shared_ptr<const Picture> ChapterPictureCache::Find(const std::string& chapterID) const {
    for (const auto& e : *entries_) {
        if (e.chapterID == chapterID && e.sprite) return e.sprite;
    }
    return nullptr;
}

void ChapterPictureCache::GetChapterSprite(IImageLoader& loader, const std::string& chapterID,
                                           const std::string& imageURL,
                                           std::weak_ptr<ImageElement> image, bool fadeIn) {
    if (auto cached = Find(chapterID)) {
        if (auto element = image.lock()) {
            element->sprite = std::move(cached);
            Notify(*element);
        }
        return;
    }
    std::weak_ptr<std::vector<DynamicSprites>> entries = entries_;
    LoadSpriteImageFromUrl(
        loader, image, imageURL,
        [entries, chapterID, image, fadeIn](std::shared_ptr<const Picture> picture) {
            if (!picture) return;
            if (auto list = entries.lock()) list->push_back({chapterID, picture});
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
        if (done) done(std::move(picture));
    });
}

}  // namespace zr
