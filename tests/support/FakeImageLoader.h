#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Images.h"
#include "platform/Scheduler.h"

namespace zr::test {

// Image loads answered by the test. A load of an address given a picture or a
// failure beforehand is answered on the scheduler (after 0 s); any other load
// waits until Succeed/Fail is called for its address. Without a scheduler all
// loads wait.
class FakeImageLoader : public IImageLoader {
  public:
    using Done = std::function<void(std::shared_ptr<const Picture>, const std::string&)>;

    explicit FakeImageLoader(IScheduler* scheduler = nullptr) : scheduler_(scheduler) {}

    void Load(const std::string& url, Done done) override;

    // Scripts later loads of that address.
    void SetPicture(const std::string& url, int width, int height);
    void SetFailure(const std::string& url, std::string error);
    // Answers the waiting loads of that address; returns how many.
    size_t Succeed(const std::string& url, int width = 64, int height = 64);
    size_t Fail(const std::string& url, const std::string& error);

    const std::vector<std::string>& Requested() const { return requested_; }
    size_t Waiting() const { return waiting_.size(); }

    static std::shared_ptr<const Picture> MakePicture(const std::string& url, int width,
                                                      int height);

  private:
    struct Answer {
        std::shared_ptr<const Picture> picture;
        std::string error;
    };
    size_t Complete(const std::string& url, const Answer& answer);

    IScheduler* scheduler_;
    std::map<std::string, Answer> scripted_;
    std::multimap<std::string, Done> waiting_;
    std::vector<std::string> requested_;
};

}  // namespace zr::test
