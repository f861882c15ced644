#pragma once

#include <functional>
#include <memory>
#include <string>

namespace zr {

// A decoded picture, owned by the platform; the core only passes it on.
struct Picture {
    std::string source;  // the address it came from
    int width = 0;
    int height = 0;
    std::shared_ptr<const void> handle;  // the platform's image object
};

class IImageLoader {
public:
    virtual ~IImageLoader() = default;
    // Downloads and decodes; calls back on the UI thread with the picture, or
    // with nullptr and the failure's description.
    virtual void Load(const std::string& url,
                      std::function<void(std::shared_ptr<const Picture>, const std::string& error)>
                          done) = 0;
};

}  // namespace zr
