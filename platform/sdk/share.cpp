/*
 * Accepts share requests and addresses by appending them to a list and logging them; refused ones
 * are logged but not recorded. Each class guards its list with its own mutex, so readers can copy
 * it from another thread.
 */
#include "platform/sdk/share.h"

namespace sdk {

ShareSheet::ShareSheet(engine::Engine& /*engine*/) {}

bool ShareSheet::Share(const ShareRequest& request) {
    // Either one is enough; a subject or chooser title alone is not.
    if (request.filePath.empty() && request.text.empty()) {
        engine::LogError("share sheet: a request with neither a file nor a text is refused");
        return false;
    }
    {
        // The inner scope releases the lock before the log line is built.
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
    }
    engine::LogInfo("share sheet: type=" + request.mimeType + " file=" + request.filePath + " subject=" +
                    request.subject + " text=" + request.text +
                    (request.chooserTitle.empty() ? std::string() : " chooser=" + request.chooserTitle));
    return true;
}

std::vector<ShareRequest> ShareSheet::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

UrlOpener::UrlOpener(engine::Engine& /*engine*/) {}

bool UrlOpener::OpenURL(const std::string& url) {
    if (url.empty()) {
        engine::LogError("open url: an empty address is refused");
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        urls_.push_back(url);
    }
    engine::LogInfo("open url: " + url);
    return true;
}

std::vector<std::string> UrlOpener::opened() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return urls_;
}

}  // namespace sdk
