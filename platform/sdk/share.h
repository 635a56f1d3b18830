// Share sheet and URL opener stand-ins (one of each per engine, engine.Service<...>()): a phone
// would hand these requests to the system; here each request is recorded, in order, and logged
// ("share sheet: ..." / "open url: ..."). Nothing is ever run through a shell or another program.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace sdk {

// One share request: a file (may be empty for a text share), the texts and the MIME type.
struct ShareRequest {
    std::string filePath;      // e.g. "file:///.../2026-01-31-120000.png"; empty for plain text
    std::string text;          // the message body
    std::string subject;
    std::string mimeType;      // "image/png", "text/plain"
    std::string chooserTitle;  // empty: sent straight, without a chooser
    bool operator==(const ShareRequest&) const = default;
};

class ShareSheet {
  public:
    explicit ShareSheet(engine::Engine& engine);
    // Records and logs the request; false (logged) when it names neither a file nor a text.
    bool Share(const ShareRequest& request);
    // Every accepted request so far, oldest first (a copy). Any thread.
    std::vector<ShareRequest> requests() const;

  private:
    mutable std::mutex mutex_;
    std::vector<ShareRequest> requests_;
};

class UrlOpener {
  public:
    explicit UrlOpener(engine::Engine& engine);
    // Records and logs the address; false (logged) for an empty one.
    bool OpenURL(const std::string& url);
    // Every address opened so far, oldest first (a copy). Any thread.
    std::vector<std::string> opened() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> urls_;
};

}  // namespace sdk
