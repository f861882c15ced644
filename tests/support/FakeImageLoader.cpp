/*
 * Answers image loads from a script or on the test's demand. Load notes each request, then either
 * schedules the scripted answer or parks the callback under its address. Succeed and Fail both go
 * through Complete, which releases the parked callbacks for one address.
 */
#include "support/FakeImageLoader.h"

#include <utility>

namespace zr::test {

std::shared_ptr<const Picture> FakeImageLoader::MakePicture(const std::string& url, int width,
                                                            int height) {
    auto p = std::make_shared<Picture>();
    p->source = url;
    p->width = width;
    p->height = height;
    return p;
}

void FakeImageLoader::Load(const std::string& url, Done done) {
    requested_.push_back(url);
    auto it = scripted_.find(url);
    // Scripting an address later does not release loads already parked here.
    if (it == scripted_.end() || !scheduler_) {
        waiting_.emplace(url, std::move(done));
        return;
    }
    // The answer is copied into the task, so scripting the address again does not change a load
    // under way.
    scheduler_->After(
        0, [done = std::move(done), answer = it->second] { done(answer.picture, answer.error); });
}

void FakeImageLoader::SetPicture(const std::string& url, int width, int height) {
    scripted_[url] = {MakePicture(url, width, height), ""};
}

void FakeImageLoader::SetFailure(const std::string& url, std::string error) {
    scripted_[url] = {nullptr, std::move(error)};
}

size_t FakeImageLoader::Complete(const std::string& url, const Answer& answer) {
    // Several loads of one address may wait at once, and all get the same answer.
    auto [first, last] = waiting_.equal_range(url);
    std::vector<Done> done;
    for (auto it = first; it != last; ++it) done.push_back(std::move(it->second));
    waiting_.erase(first, last);
    // Callbacks may start new loads of the same address; those wait anew.
    for (auto& d : done) d(answer.picture, answer.error);
    return done.size();
}

size_t FakeImageLoader::Succeed(const std::string& url, int width, int height) {
    return Complete(url, {MakePicture(url, width, height), ""});
}

size_t FakeImageLoader::Fail(const std::string& url, const std::string& error) {
    return Complete(url, {nullptr, error});
}

}  // namespace zr::test
